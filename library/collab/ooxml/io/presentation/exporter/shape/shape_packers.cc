#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/container/heap_optional.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/slide/table/table.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

using core::PlaceHolder;
using core::slide::BaseShape;
using core::slide::GroupShape;
using core::slide::Shape;

constexpr char16_t kLineBreak = PlaceHolder::kLineBreak;
// The extension of PowerPoint 2010 that names a picture's media file.
constexpr std::string_view kMediaExtensionUri = "{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}";
constexpr char16_t kFieldBegin = PlaceHolder::kFieldBegin;
constexpr char16_t kFieldEnd = PlaceHolder::kFieldEnd;

// UTF-8 of a piece of slide text; an unpaired surrogate becomes U+FFFD alone.
std::string ToUtf8(std::u16string_view text) {
  std::u16string copy(text);
  lexconv::ReplaceUnpairedSurrogates(copy);
  return lexconv::ToU8String(copy);
}

bool IsPlaceholder(const model::CTTextCharacterProperties& properties) {
  return properties.has_is_placeholder() && properties.is_placeholder().value();
}

// The run properties as a file carries them: without the model's placeholder flag, and with an
// underline fill that is never empty.
model::CTTextCharacterProperties RunProperties(const model::CTTextCharacterProperties& stored) {
  model::CTTextCharacterProperties properties = stored;
  properties.clear_is_placeholder();
  properties.clear_is_placeholder_i();
  if (properties.has_u_fill()) {
    const auto& fill = properties.u_fill();
    if (!fill.has_solid_fill() && !fill.has_grad_fill() && !fill.has_blip_fill() &&
        !fill.has_patt_fill() && !fill.has_grp_fill() && !fill.has_no_fill()) {
      properties.mutable_u_fill()->mutable_no_fill();
    }
  }
  return properties;
}

// A braced upper-case UUID, the form Office gives field ids.
std::string NewFieldId() {
  std::string id = core::uniqueid::GenerateUuid();
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "{" + id + "}";
}

// Text with its line breaks: one a:r per piece between breaks, one a:br per U+000B. The last run
// takes `properties`, the others copies.
void AppendText(model::CTTextParagraph& paragraph, std::u16string_view text,
                model::CTTextCharacterProperties properties) {
  size_t start = 0;
  while (true) {
    const size_t brk = text.find(kLineBreak, start);
    const std::u16string_view piece =
        text.substr(start, brk == text.npos ? text.npos : brk - start);
    if (!piece.empty() || (brk == text.npos && start == 0)) {
      model::CTRegularTextRun& run = *paragraph.add_eg_text_run()->mutable_r();
      if (brk == text.npos) {
        *run.mutable_r_pr() = std::move(properties);
      } else {
        *run.mutable_r_pr() = properties;
      }
      run.mutable_t()->set_value(ToUtf8(piece));
    }
    if (brk == text.npos) return;
    *paragraph.add_eg_text_run()->mutable_br()->mutable_r_pr() = properties;
    start = brk + 1;
  }
}

// The ten locks that shapes, connectors and pictures share, each written as true when set, into
// the locking element that `locking` makes on first use; then any of `extra`.
template <typename Out, typename Locks, typename Make>
void WriteDrawingLocks(
    const Locks& locks, Make locking,
    std::initializer_list<std::pair<bool, google::protobuf::BoolValue* (Out::*)()>> extra = {}) {
  const std::pair<bool, google::protobuf::BoolValue* (Out::*)()> flags[] = {
      {locks.no_grp, &Out::mutable_no_grp},
      {locks.no_select, &Out::mutable_no_select},
      {locks.no_rot, &Out::mutable_no_rot},
      {locks.no_change_aspect, &Out::mutable_no_change_aspect},
      {locks.no_move, &Out::mutable_no_move},
      {locks.no_resize, &Out::mutable_no_resize},
      {locks.no_edit_points, &Out::mutable_no_edit_points},
      {locks.no_adjust_handles, &Out::mutable_no_adjust_handles},
      {locks.no_change_arrowheads, &Out::mutable_no_change_arrowheads},
      {locks.no_change_shape_type, &Out::mutable_no_change_shape_type},
  };
  for (const auto& [set, field] : flags) {
    if (set) (locking()->*field)()->set_value(true);
  }
  for (const auto& [set, field] : extra) {
    if (set) (locking()->*field)()->set_value(true);
  }
}

// The drawing record that every kind of non-visual record shares, made only when something goes
// into it, and the application record.
template <typename Out>
void ConvertDrawingProps(const core::slide::DrawingNonVisualProps& props, Out& out) {
  if (!props.name.empty()) out.mutable_c_nv_pr()->mutable_name()->set_value(props.name);
  if (!props.descr.empty()) out.mutable_c_nv_pr()->mutable_descr()->set_value(props.descr);
  if (props.hidden) out.mutable_c_nv_pr()->mutable_hidden()->set_value(true);
  if (props.hlink_hover) *out.mutable_c_nv_pr()->mutable_hlink_hover() = *props.hlink_hover;
  if (props.hlink_click) *out.mutable_c_nv_pr()->mutable_hlink_click() = *props.hlink_click;
}

void ConvertApplicationProps(const core::slide::ApplicationNonVisualProps& props,
                             model::CTApplicationNonVisualDrawingProps& application) {
  if (props.ph) *application.mutable_ph() = *props.ph;
  if (props.is_photo) application.mutable_is_photo()->set_value(true);
  if (props.user_drawn) application.mutable_user_drawn()->set_value(true);
}

}  // namespace

void ConvertGraphicalObjectFrameNonVisualProps(
    const core::slide::GraphicalObjectFrameNonVisualProps& props,
    model::CTGraphicalObjectFramePml& out) {
  model::CTGraphicalObjectFrameNonVisualPml& nv = *out.mutable_nv_graphic_frame_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  model::CTNonVisualGraphicFrameProperties& frame = *nv.mutable_c_nv_graphic_frame_pr();
  const core::slide::GraphicalObjectFrameLocking& locks = props.locking;
  using Locks = model::CTGraphicalObjectFrameLocking;
  const std::pair<bool, google::protobuf::BoolValue* (Locks::*)()> flags[] = {
      {locks.no_grp, &Locks::mutable_no_grp},
      {locks.no_drilldown, &Locks::mutable_no_drilldown},
      {locks.no_select, &Locks::mutable_no_select},
      {locks.no_change_aspect, &Locks::mutable_no_change_aspect},
      {locks.no_move, &Locks::mutable_no_move},
      {locks.no_resize, &Locks::mutable_no_resize},
  };
  for (const auto& [set, field] : flags) {
    if (set) (frame.mutable_graphic_frame_locks()->*field)()->set_value(true);
  }
}

void ConvertConnectorNonVisualProps(const core::slide::ConnectorNonVisualProps& props,
                                    model::CTConnectorPml& out) {
  model::CTConnectorNonVisualPml& nv = *out.mutable_nv_cxn_sp_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  model::CTNonVisualConnectorProperties& ends = *nv.mutable_c_nv_cxn_sp_pr();
  // An end names its shape and the site on it; one without a shape is dropped.
  const auto glue = [](const core::HeapOptional<model::CTConnectionDmlA>& end,
                       model::CTConnectionDmlA* (model::CTNonVisualConnectorProperties::*field)(),
                       model::CTNonVisualConnectorProperties& out) {
    if (!end || (!end->has_id() && !end->has_idx())) return;
    model::CTConnectionDmlA& written = *(out.*field)();
    written = *end;
    if (written.has_id() && !written.has_idx()) written.mutable_idx()->set_value(0);
  };
  glue(props.st_cxn, &model::CTNonVisualConnectorProperties::mutable_st_cxn, ends);
  glue(props.end_cxn, &model::CTNonVisualConnectorProperties::mutable_end_cxn, ends);
  WriteDrawingLocks<model::CTConnectorLocking>(props.locking,
                                               [&ends] { return ends.mutable_cxn_sp_locks(); });
}

void PackConnectorToGroupShape(const core::slide::Connector& connector,
                               model::CTGroupShapePml& parent) {
  model::CTConnectorPml& cxn = *parent.add_eg_group_shape_pml()->mutable_cxn_sp();
  model::CTConnectorNonVisualPml& nv = *cxn.mutable_nv_cxn_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id()->set_value(connector.id());
  nv.mutable_c_nv_pr()->mutable_name()->set_value(connector.name());
  nv.mutable_c_nv_cxn_sp_pr();
  nv.mutable_nv_pr();
  if (connector.style() != nullptr) *cxn.mutable_style() = *connector.style();
  if (connector.sp_pr() != nullptr) *cxn.mutable_sp_pr() = *connector.sp_pr();
  if (connector.transform() != nullptr)
    *cxn.mutable_sp_pr()->mutable_xfrm() = *connector.transform();
  if (connector.nv_props() != nullptr) ConvertConnectorNonVisualProps(*connector.nv_props(), cxn);
}

// The media of a picture, and the p14 media extension that names its file.
void ConvertMedia(const model::EGMedia& stored, model::CTApplicationNonVisualDrawingProps& out) {
  model::EGMedia& media = *out.mutable_eg_media();
  media = stored;
  std::optional<std::string> embed;
  if (media.has_audio_file()) {
    embed = media.audio_file().link().value();
  } else if (media.has_video_file() && media.video_file().has_link()) {
    embed = media.video_file().link().value();
  } else if (media.has_video_file()) {
    // A video without its file: neither the video nor an extension naming nothing.
    media.clear_video_file();
    return;
  }
  model::CTExtensionPml& extension =
      *out.mutable_ext_lst()->mutable_eg_extension_list_pml()->add_ext();
  extension.mutable_uri()->set_value(std::string(kMediaExtensionUri));
  if (embed) extension.add_media()->mutable_embed()->set_value(*embed);
}

void PackPicToGroupShape(const core::slide::Picture& picture, model::CTGroupShapePml& parent) {
  model::CTPicturePml& pic = *parent.add_eg_group_shape_pml()->mutable_pic();
  model::CTPictureNonVisualPml& nv = *pic.mutable_nv_pic_pr();
  nv.mutable_c_nv_pr()->mutable_id();
  nv.mutable_c_nv_pr()->mutable_name();
  nv.mutable_c_nv_pic_pr();
  nv.mutable_nv_pr();
  if (!picture.id().empty()) nv.mutable_c_nv_pr()->mutable_id()->set_value(picture.id());
  if (picture.blip_fill() != nullptr) *pic.mutable_blip_fill() = *picture.blip_fill();
  if (const auto& props = picture.nv_props(); props != nullptr) {
    ConvertDrawingProps(*props, nv);
    if (!props->title.empty()) nv.mutable_c_nv_pr()->mutable_title()->set_value(props->title);
    WriteDrawingLocks<model::CTPictureLocking>(
        props->locking, [&nv] { return nv.mutable_c_nv_pic_pr()->mutable_pic_locks(); },
        {{props->locking.no_crop, &model::CTPictureLocking::mutable_no_crop}});
    if (!props->prefer_relative_resize) {
      nv.mutable_c_nv_pic_pr()->mutable_prefer_relative_resize()->set_value(false);
    }
    model::CTApplicationNonVisualDrawingProps& application = *nv.mutable_nv_pr();
    ConvertApplicationProps(*props, application);
    if (props->eg_media) ConvertMedia(*props->eg_media, application);
  }
  if (picture.style() != nullptr) *pic.mutable_style() = *picture.style();
  if (picture.sp_pr() != nullptr) *pic.mutable_sp_pr() = *picture.sp_pr();
  if (picture.transform() != nullptr) *pic.mutable_sp_pr()->mutable_xfrm() = *picture.transform();
}

// The id, kind and paragraph properties of a field as the model keeps them; a field of no id gets a
// new one.
void FillField(const model::CTTextFieldDmlA& stored, model::CTTextFieldDmlA& fld) {
  fld.mutable_id()->set_value(stored.has_id() && !stored.id().value().empty() ? stored.id().value()
                                                                              : NewFieldId());
  if (stored.has_type()) *fld.mutable_type() = stored.type();
  if (stored.has_p_pr()) *fld.mutable_p_pr() = stored.p_pr();
}

// Cuts the text into paragraphs at the paragraph marks and into runs at the run ends. An empty run
// writes nothing; a run's line breaks are each an a:br between the pieces of its text, so text
// after a break is kept; a field takes the look of the text it shows, since the run that opens it
// is the model's place-holder, and the paragraph properties that the file gave it. The cutting logs
// no text of the document.
void FillTextBody(const core::slide::TextBody& body, model::CTTextBody& out) {
  const std::u16string& text = body.text();
  const auto& runs = *body.runs();
  const auto& fields = *body.fields();
  auto run = runs.FindCeiling(0);
  int64_t start = 0;
  for (auto mark = body.paragraphs()->FindCeiling(0); mark; ++mark) {
    const int64_t end = std::min<int64_t>(mark.position(), static_cast<int64_t>(text.size()));
    model::CTTextParagraph& paragraph = *out.add_p();
    *paragraph.mutable_p_pr() = mark.value();
    int64_t from = start;
    for (; run && run.position() <= end; ++run) {
      const int64_t to = std::min<int64_t>(run.position(), end);
      if (to <= from) continue;
      const std::u16string_view piece(text.data() + from, static_cast<size_t>(to - from));
      const model::CTTextCharacterProperties& stored = run.value();
      if (IsPlaceholder(stored)) {
        if (piece.front() == kFieldBegin) {
          const auto field = fields.FindCeiling(from);
          auto content = run.Successor();
          // A field of no text is its two marks alone, which one run may hold; the mark that
          // opens it holds its look.
          const bool ends_here = piece.size() > 1 && piece[1] == kFieldEnd;
          const bool ends_next = piece.size() == 1 && to < end &&
                                 text[static_cast<size_t>(to)] == kFieldEnd && content &&
                                 content.position() == to + 1;
          if (field && (ends_here || ends_next)) {
            model::CTTextFieldDmlA& fld = *paragraph.add_eg_text_run()->mutable_fld();
            *fld.mutable_r_pr() = RunProperties(stored);
            FillField(field.value(), fld);
            fld.mutable_t();
            if (ends_next) run = content;
            from = ends_next ? to + 1 : from + 2;
            continue;
          }
          if (field && content && !IsPlaceholder(content.value()) && content.position() <= end) {
            model::CTTextFieldDmlA& fld = *paragraph.add_eg_text_run()->mutable_fld();
            *fld.mutable_r_pr() = RunProperties(content.value());
            FillField(field.value(), fld);
            const int64_t content_end = content.position();
            fld.mutable_t()->set_value(
                ToUtf8(std::u16string_view(text.data() + to, content_end - to)));
            run = content;
            from = content_end;
            continue;
          }
        } else if (to == end) {
          *paragraph.mutable_end_para_r_pr() = RunProperties(stored);
        }
        from = to;
        continue;
      }
      AppendText(paragraph, piece, RunProperties(stored));
      from = to;
    }
    start = end;
  }
  if (body.body_properties() != nullptr) *out.mutable_body_pr() = *body.body_properties();
  if (body.list_style() != nullptr) *out.mutable_lst_style() = *body.list_style();
}

void ConvertShapeNonVisualProps(model::CTShapeNonVisualPml& out,
                                const core::slide::ShapeNonVisualProps& props) {
  out.mutable_c_nv_pr();
  ConvertDrawingProps(props, out);
  ConvertApplicationProps(props, *out.mutable_nv_pr());
  model::CTNonVisualDrawingShapeProps& shape = *out.mutable_c_nv_sp_pr();
  if (props.tx_box) shape.mutable_tx_box()->set_value(true);
  WriteDrawingLocks<model::CTShapeLocking>(
      props.locking, [&shape] { return shape.mutable_sp_locks(); },
      {{props.locking.no_text_edit, &model::CTShapeLocking::mutable_no_text_edit}});
}

void ConvertGroupShapeNonVisualProps(const core::slide::GroupShapeNonVisualProps& props,
                                     model::CTGroupShapePml& out) {
  model::CTGroupShapeNonVisualPml& nv = *out.mutable_nv_grp_sp_pr();
  nv.mutable_c_nv_pr();
  model::CTNonVisualGroupDrawingShapeProps& group = *nv.mutable_c_nv_grp_sp_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  const core::slide::GroupShapeLocking& locks = props.locking;
  const std::pair<bool, google::protobuf::BoolValue* (model::CTGroupLocking::*)()> flags[] = {
      {locks.no_grp, &model::CTGroupLocking::mutable_no_grp},
      {locks.no_ungrp, &model::CTGroupLocking::mutable_no_ungrp},
      {locks.no_select, &model::CTGroupLocking::mutable_no_select},
      {locks.no_rot, &model::CTGroupLocking::mutable_no_rot},
      {locks.no_change_aspect, &model::CTGroupLocking::mutable_no_change_aspect},
      {locks.no_move, &model::CTGroupLocking::mutable_no_move},
      {locks.no_resize, &model::CTGroupLocking::mutable_no_resize},
  };
  for (const auto& [set, field] : flags) {
    if (set) (group.mutable_grp_sp_locks()->*field)()->set_value(true);
  }
}

ErrorRef PackShapeToGroupShape(const Shape& shape, model::CTGroupShapePml& parent) {
  model::CTShapePml& sp = *parent.add_eg_group_shape_pml()->mutable_sp();
  model::CTShapeNonVisualPml& nv = *sp.mutable_nv_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id()->set_value(shape.id());
  nv.mutable_c_nv_pr()->mutable_name()->set_value(shape.name());
  nv.mutable_c_nv_sp_pr();
  nv.mutable_nv_pr();
  if (shape.sp_pr() != nullptr) *sp.mutable_sp_pr() = *shape.sp_pr();
  if (shape.transform() != nullptr) *sp.mutable_sp_pr()->mutable_xfrm() = *shape.transform();
  if (shape.style() != nullptr) *sp.mutable_style() = *shape.style();
  if (!shape.text().empty()) FillTextBody(shape, *sp.mutable_tx_body());
  if (shape.use_bg_fill()) sp.mutable_use_bg_fill()->set_value(true);
  if (shape.nv_props() != nullptr) ConvertShapeNonVisualProps(nv, *shape.nv_props());
  return {};
}

ErrorRef PackGroupShapeToGroupShape(const GroupShape& group, model::CTGroupShapePml& out,
                                    const PackContext& context) {
  model::CTGroupShapeNonVisualPml& nv = *out.mutable_nv_grp_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id();
  nv.mutable_c_nv_pr()->mutable_name();
  nv.mutable_c_nv_grp_sp_pr();
  nv.mutable_nv_pr();
  if (const auto& properties = group.sp_pr(); properties != nullptr) {
    const auto copy = [&out](bool has, auto* (model::CTGroupShapeProperties::*target)(),
                             const auto& value) {
      if (has) *(out.mutable_grp_sp_pr()->*target)() = value;
    };
    copy(properties->has_solid_fill(), &model::CTGroupShapeProperties::mutable_solid_fill,
         properties->solid_fill());
    copy(properties->has_grad_fill(), &model::CTGroupShapeProperties::mutable_grad_fill,
         properties->grad_fill());
    copy(properties->has_blip_fill(), &model::CTGroupShapeProperties::mutable_blip_fill,
         properties->blip_fill());
    copy(properties->has_patt_fill(), &model::CTGroupShapeProperties::mutable_patt_fill,
         properties->patt_fill());
    copy(properties->has_effect_lst(), &model::CTGroupShapeProperties::mutable_effect_lst,
         properties->effect_lst());
    copy(properties->has_effect_dag(), &model::CTGroupShapeProperties::mutable_effect_dag,
         properties->effect_dag());
    copy(properties->has_scene3d(), &model::CTGroupShapeProperties::mutable_scene3d,
         properties->scene3d());
    copy(properties->has_ext_lst(), &model::CTGroupShapeProperties::mutable_ext_lst,
         properties->ext_lst());
    copy(properties->has_grp_fill(), &model::CTGroupShapeProperties::mutable_grp_fill,
         properties->grp_fill());
    copy(properties->has_no_fill(), &model::CTGroupShapeProperties::mutable_no_fill,
         properties->no_fill());
  }
  if (const auto& child = group.ch_xfrm(); child != nullptr) {
    if (child->has_ch_off())
      *out.mutable_grp_sp_pr()->mutable_xfrm()->mutable_ch_off() = child->ch_off();
    if (child->has_ch_ext())
      *out.mutable_grp_sp_pr()->mutable_xfrm()->mutable_ch_ext() = child->ch_ext();
  }
  if (const auto& transform = group.transform(); transform != nullptr) {
    model::CTGroupTransform2D& xfrm = *out.mutable_grp_sp_pr()->mutable_xfrm();
    if (transform->has_off()) *xfrm.mutable_off() = transform->off();
    if (transform->has_ext()) *xfrm.mutable_ext() = transform->ext();
    if (transform->has_rot()) *xfrm.mutable_rot() = transform->rot();
    if (transform->has_flip_h()) *xfrm.mutable_flip_h() = transform->flip_h();
    if (transform->has_flip_v()) *xfrm.mutable_flip_v() = transform->flip_v();
  }
  if (group.nv_props() != nullptr) ConvertGroupShapeNonVisualProps(*group.nv_props(), out);
  if (!group.id().empty()) nv.mutable_c_nv_pr()->mutable_id()->set_value(group.id());
  static_cast<void>(PackShapesToGroupShape(group.GetAllShapes(), out, context));
  return {};
}

ErrorRef PackShapesToGroupShape(const std::vector<std::shared_ptr<BaseShape>>& shapes,
                                model::CTGroupShapePml& out, const PackContext& context) {
  for (const std::shared_ptr<BaseShape>& shape : shapes) {
    switch (shape->type()) {
      case core::slide::ShapeType::SHAPE_TYPE_SHAPE:
        static_cast<void>(PackShapeToGroupShape(static_cast<const Shape&>(*shape), out));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_EQUATION:
        PackEquationToGroupShape(static_cast<const core::slide::Equation&>(*shape), out, context);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GROUP_SHAPE:
        static_cast<void>(
            PackGroupShapeToGroupShape(static_cast<const GroupShape&>(*shape),
                                       *out.add_eg_group_shape_pml()->mutable_grp_sp(), context));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART: {
        // The frame of its diagram parts; without them, its drawn shapes as the group they are.
        const auto& smart_art = static_cast<const core::slide::SmartArt&>(*shape);
        if (HoldsDiagramParts(smart_art) && !context.page_id.empty()) {
          PackSmartArtToGroupShape(smart_art, out, context);
          break;
        }
        static_cast<void>(PackGroupShapeToGroupShape(
            smart_art, *out.add_eg_group_shape_pml()->mutable_grp_sp(), context));
        break;
      }
      case core::slide::ShapeType::SHAPE_TYPE_PICTURE:
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
        // An OLE object and a 3D model come back as their pictures.
        PackPicToGroupShape(static_cast<const core::slide::Picture&>(*shape), out);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_INK:
        static_cast<void>(PackInkToGroupShape(std::static_pointer_cast<core::slide::Ink>(shape),
                                              &out, context.export_context, context.relationships,
                                              context.part_context, context.page_id));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_CONNECTOR:
        PackConnectorToGroupShape(static_cast<const core::slide::Connector&>(*shape), out);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
        static_cast<void>(
            PackTableToGroupShape(std::static_pointer_cast<core::slide::Table>(shape), out));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
        static_cast<void>(PackChartToGroupShape(std::static_pointer_cast<core::slide::Chart>(shape),
                                                &out, context.relationships, context.part_context,
                                                context.page_id));
        break;
      default:
        break;
    }
  }
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::slide
