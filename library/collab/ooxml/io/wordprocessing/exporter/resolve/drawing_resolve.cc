#include "collab/ooxml/io/wordprocessing/exporter/resolve/drawing_resolve.h"

#include <google/protobuf/descriptor.h>

#include <functional>
#include <vector>

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/drawing/text_boxes.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

bool IsComplete(const model::CTEffectExtent& extent) {
  return extent.has_l() && extent.has_t() && extent.has_r() && extent.has_b();
}

template <typename Position>
void FixPosition(Position& position) {
  if (position.align() == 0 && !position.has_pos_offset())
    position.mutable_pos_offset()->set_value(0);
}

// Writes the text-box story `id` into `content`; keeps what it held when there is none.
void FillTextBox(const std::shared_ptr<SubStoryNode>& story, const ResolveContextPtr& context,
                 PartContext& part, RelationshipSet& relationships,
                 model::CTTxbxContentWml& content) {
  const std::string id = story->SubStoryId();
  if (!context->EnterTextBox(id)) {
    kLogger.E("text box {} holds itself", id);
    return;
  }
  ErrorOr<BlockLevelElts> blocks =
      EGBlockLevelEltsResolve(story, context).Convert(part, relationships);
  context->LeaveTextBox(id);
  if (blocks.ok() && blocks.val) *content.mutable_eg_block_level_elts() = std::move(*blocks.val);
}

// Every VML text box of `message`, in its shapes of any kind and in their groups; not those in the
// content of a text box. A text box that stands in a picture or group of its own, outside any
// shape, is filled as well: the import keeps the story of every text box by its content id,
// wherever the box stands, and a search of the shapes alone would write that one empty.
void SearchVmlTextbox(google::protobuf::Message& message,
                      const std::function<void(model::CTTextbox&)>& visit) {
  if (auto* box = dynamic_cast<model::CTTextbox*>(&message)) return visit(*box);
  if (dynamic_cast<model::CTTxbxContentWml*>(&message)) return;
  const auto* reflection = message.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  for (const auto* field : fields) {
    if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE ||
        field->is_map()) {
      continue;
    }
    if (!field->is_repeated()) {
      SearchVmlTextbox(*reflection->MutableMessage(&message, field), visit);
      continue;
    }
    for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
      SearchVmlTextbox(*reflection->MutableRepeatedMessage(&message, field, i), visit);
    }
  }
}

// The text boxes of a drawing's fallback say what the drawing's own say, box by box in the order
// of the file; a box beyond them holds an empty paragraph, as a text box must hold one.
void FillFallbackTextBoxes(const std::vector<const model::CTTxbxContentWml*>& contents,
                           model::CTDrawingFallback& fallback) {
  size_t next = 0;
  SearchVmlTextbox(*fallback.mutable_pict(), [&](model::CTTextbox& box) {
    model::CTTxbxContentWml& content = *box.mutable_txbx_content();
    if (next < contents.size()) {
      content = *contents[next++];
    } else {
      content.add_eg_block_level_elts()
          ->add_eg_block_level_chunk_elts()
          ->add_eg_content_block_content()
          ->add_p();
    }
  });
}

// A fallback that the drawing's checks would refuse is left out.
void CheckFallback(model::CTDrawingWml& drawing) {
  if (!drawing.has_fallback() || !drawing.fallback().has_drawing()) return;
  model::CTDrawingWml& fallback = *drawing.mutable_fallback()->mutable_drawing();
  HandleInvalidData(fallback);
  if (IsInvalid(fallback)) drawing.clear_fallback();
}

void AddDiagramRelationships(model::CTGraphicalObject& graphic, PartContext& part,
                             RelationshipSet& relationships) {
  model::CTGraphicalObjectData& data = *graphic.mutable_graphic_data();
  if (!data.has_rel_ids() || !data.dgm_ex().data().has_ext_lst()) return;
  for (auto& extension : *data.mutable_dgm_ex()->mutable_data()->mutable_ext_lst()->mutable_ext()) {
    for (auto& block : *extension.mutable_data_model_ext()) {
      const std::string source = block.rel_id().value();
      const std::string id = part.CreatePartRelationshipID(reltype::kDiagramDrawing, source);
      relationships.insert({std::string(reltype::kDiagramDrawing), id, source});
    }
  }
}

}  // namespace

model::CTGraphicalObjectData* GetGraphicalObjectData(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor())
    return drawing.mutable_anchor()->mutable_graphic()->mutable_graphic_data();
  return drawing.mutable_inline_keyword()->mutable_graphic()->mutable_graphic_data();
}

void HandleInvalidData(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor() && drawing.anchor().has_effect_extent() &&
      !IsComplete(drawing.anchor().effect_extent())) {
    drawing.mutable_anchor()->clear_effect_extent();
  }
  if (drawing.has_inline_keyword() && drawing.inline_keyword().has_effect_extent() &&
      !IsComplete(drawing.inline_keyword().effect_extent())) {
    drawing.mutable_inline_keyword()->clear_effect_extent();
  }
  if (drawing.has_anchor()) {
    if (drawing.anchor().has_position_h())
      FixPosition(*drawing.mutable_anchor()->mutable_position_h());
    if (drawing.anchor().has_position_v())
      FixPosition(*drawing.mutable_anchor()->mutable_position_v());
  }
  model::CTGraphicalObjectData& data = *GetGraphicalObjectData(drawing);
  if (data.has_pic() && !data.pic().has_nv_pic_pr() && !data.pic().has_blip_fill() &&
      !data.pic().has_sp_pr() && !data.pic().has_is_not_auto_fit_layout()) {
    data.clear_pic();
  }
  if (drawing.has_anchor() && drawing.has_inline_keyword()) {
    if (drawing.anchor().has_graphic() && drawing.anchor().has_doc_pr()) {
      drawing.clear_inline_keyword();
    } else if (drawing.inline_keyword().has_graphic() && drawing.inline_keyword().has_doc_pr()) {
      drawing.clear_anchor();
    }
  }
}

bool IsInvalid(const model::CTDrawingWml& drawing) {
  const bool anchor = drawing.has_anchor();
  if (anchor ? !drawing.anchor().has_graphic() : !drawing.inline_keyword().has_graphic())
    return true;
  const model::CTGraphicalObject& graphic =
      anchor ? drawing.anchor().graphic() : drawing.inline_keyword().graphic();
  if (!graphic.has_graphic_data()) return true;
  if (graphic.graphic_data().uri().value() == kPictureUri && !graphic.graphic_data().has_pic()) {
    return true;
  }
  if (drawing.has_inline_keyword()) {
    const model::CTInline& form = drawing.inline_keyword();
    if (!form.has_extent()) {
      kLogger.E("DrawingResolve::IsInvalid: inline lack of extent");
      return true;
    }
    if (!form.extent().has_cx() || !form.extent().has_cy()) {
      kLogger.E("DrawingResolve::IsInvalid: inline extent lack of cx or cy");
      return true;
    }
  }
  if (anchor) {
    const model::CTAnchor& form = drawing.anchor();
    if (form.has_extent() && (!form.extent().has_cx() || !form.extent().has_cy())) {
      kLogger.E("DrawingResolve::IsInvalid: anchor extent lack of cx or cy");
      return true;
    }
    if (form.has_wrap_tight() && !form.wrap_tight().has_wrap_polygon()) {
      kLogger.E("DrawingResolve::IsInvalid: anchor wrapTight lack of wrapPolygon");
      return true;
    }
    if (form.has_wrap_through() && !form.wrap_through().has_wrap_polygon()) {
      kLogger.E("DrawingResolve::IsInvalid: anchor wrapThrough lack of wrapPolygon");
      return true;
    }
  }
  return false;
}

void DrawingResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                  model::CTDrawingWml& out) {
  const model::CTDrawingWml* stored = document().drawings().Find(node()->end());
  if (!stored) {
    kLogger.E("DrawingResolve::ConvertInner: Get Drawing Fail!!");
    return;
  }
  out = *stored;
  HandleInvalidData(out);
  CheckFallback(out);
  std::vector<const model::CTTxbxContentWml*> contents;
  xsd::SearchTxBxInGraphic(
      *GetGraphicalObjectData(out), [&](model::CTWordprocessingShapeMsWps& shape) {
        if (!shape.has_c_nv_sp_pr() || !shape.has_txbx()) return;
        model::CTTextboxInfoMsWps& box = *shape.mutable_txbx();
        const std::string& id = box.content_id().value();
        const core::Int64Range range{
            document().FindSubstoryBeginPos(model::STStoryType_textboxContent, id) - 1,
            document().FindSubstoryEndPos(model::STStoryType_textboxContent, id)};
        if (!range.IsValid() || range.start < 0) {
          kLogger.E("DrawingResolve::HandleWspTxBx: node not find");
          return;
        }
        FillTextBox(std::make_shared<TextBoxNode>(node()->source(), range.start, range.end),
                    resolve_context(), part, relationships, *box.mutable_txbx_content());
        contents.push_back(&box.txbx_content());
      });
  if (out.fallback().has_pict()) FillFallbackTextBoxes(contents, *out.mutable_fallback());
  if (out.has_anchor())
    AddDiagramRelationships(*out.mutable_anchor()->mutable_graphic(), part, relationships);
  if (out.has_inline_keyword()) {
    AddDiagramRelationships(*out.mutable_inline_keyword()->mutable_graphic(), part, relationships);
  }
}

void PictureResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                  model::CTPictureWml& out) {
  const model::CTPictureWml* stored = document().pictures().Find(node()->end());
  if (!stored) {
    kLogger.E("PictureResolve::ConvertInner: Invalid Picture!!");
    return;
  }
  out = *stored;
  SearchVmlTextbox(out, [&](model::CTTextbox& box) {
    const auto story = ResolveSubStoryById(node()->source(), box.content_id().value());
    if (!story) {
      kLogger.E("PictureResolve::HandleVmlTxBx: txbx_node not found!!");
      return;
    }
    FillTextBox(story, resolve_context(), part, relationships, *box.mutable_txbx_content());
  });
  for (model::CTOLEObject& ole : *out.mutable_ole_object())
    HandleOleObject(ole, part, relationships);
}

void ObjectResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                 model::CTObject& out) {
  const model::CTObject* stored = document().embedded_objects().Find(node()->end());
  if (!stored) {
    kLogger.E("ObjectResolve::ConvertInner: Invalid Object!!");
    return;
  }
  out = *stored;
  for (model::CTShapeVmlM& shape : *out.mutable_shape()) {
    if (shape.textbox_size() == 0) continue;
    if (!shape.has_id_same()) {
      kLogger.E("PictureResolve::HandleVmlTxBx: shape has not id_same!!");
      continue;
    }
    const auto story = ResolveSubStoryById(node()->source(), shape.id_same().value());
    if (!story) {
      kLogger.E("PictureResolve::HandleVmlTxBx: txbx_node not found!!");
      continue;
    }
    FillTextBox(story, resolve_context(), part, relationships,
                *shape.mutable_textbox(0)->mutable_txbx_content());
  }
  for (model::CTOLEObject& ole : *out.mutable_ole_object())
    HandleOleObject(ole, part, relationships);
}

void HandleOleObject(model::CTOLEObject& ole, PartContext& part, RelationshipSet& relationships) {
  if (!ole.has_id()) return;
  const std::string path = part.GetLocalResourceId(ole.id().value());
  const std::optional<PartInfo> info = part.GetPartInfoByPartType("", path);
  const std::string type =
      info && !info->part_type.empty() ? info->part_type : std::string(reltype::kPackage);
  std::string id = part.CreatePartRelationshipID(type, path);
  const auto& assets = part.package_context()->asset_manager;
  relationships.insert({type, id, path, assets && assets->IsExternalPathExist(path)});
  ole.mutable_id()->set_value(std::move(id));
}

}  // namespace brevane::docs::ooxml::exporter::doc
