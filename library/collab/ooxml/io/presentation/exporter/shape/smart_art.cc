// A SmartArt as the graphic frame that names its diagram parts, and those parts with the text of
// its drawn shapes as the model holds it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr std::string_view kDiagramUri = "http://schemas.openxmlformats.org/drawingml/2006/diagram";

template <typename T>
bool Holds(const std::shared_ptr<T>& part) {
  return part != nullptr && part->ByteSizeLong() > 0;
}

// The drawn shapes of a drawing's tree, depth first, as the import made the members of its
// SmartArt of them.
void CollectDrawn(model::CTGroupShapeMsDsp& group, std::vector<model::CTShapeMsDsp*>& drawn) {
  for (model::EGGroupShapeMsDsp& child : *group.mutable_eg_group_shape_ms_dsp()) {
    if (child.has_sp()) {
      drawn.push_back(child.mutable_sp());
    } else if (child.has_grp_sp()) {
      CollectDrawn(*child.mutable_grp_sp(), drawn);
    }
  }
}

size_t CountDrawn(const model::CTGroupShapeMsDsp& group) {
  size_t count = 0;
  for (const model::EGGroupShapeMsDsp& child : group.eg_group_shape_ms_dsp()) {
    count += child.has_sp() ? 1 : child.has_grp_sp() ? CountDrawn(child.grp_sp()) : 0;
  }
  return count;
}

// The shapes below `group`, depth first; false when one is neither a shape nor a group, which no
// drawn shape stands for.
bool CollectMembers(const core::slide::GroupShape& group,
                    std::vector<const core::slide::Shape*>& members) {
  for (const std::shared_ptr<core::slide::BaseShape>& child : group.GetAllShapes()) {
    if (child->type() == core::slide::ShapeType::SHAPE_TYPE_SHAPE) {
      members.push_back(static_cast<const core::slide::Shape*>(child.get()));
    } else if (child->type() != core::slide::ShapeType::SHAPE_TYPE_GROUP_SHAPE ||
               !CollectMembers(static_cast<const core::slide::GroupShape&>(*child), members)) {
      return false;
    }
  }
  return true;
}

// Each drawn shape of `drawing` beside the member that stands for it; empty when they are not one
// for one.
std::vector<std::pair<model::CTShapeMsDsp*, const core::slide::Shape*>> Pairs(
    const core::slide::SmartArt& smart_art, model::CTDrawingMsDsp& drawing) {
  std::vector<model::CTShapeMsDsp*> drawn;
  CollectDrawn(*drawing.mutable_sp_tree(), drawn);
  std::vector<const core::slide::Shape*> members;
  if (!CollectMembers(smart_art, members) || members.size() != drawn.size()) return {};
  std::vector<std::pair<model::CTShapeMsDsp*, const core::slide::Shape*>> pairs;
  pairs.reserve(drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) pairs.emplace_back(drawn[i], members[i]);
  return pairs;
}

// What a reader shows of a text body: its paragraphs' runs and fields, a line break as U+000B,
// the paragraphs joined by U+000D.
std::string ShownText(const model::CTTextBody& body) {
  std::string shown;
  for (const model::CTTextParagraph& paragraph : body.p()) {
    if (&paragraph != &body.p(0)) shown += '\r';
    for (const model::EGTextRun& run : paragraph.eg_text_run()) {
      if (run.has_r()) shown += run.r().t().value();
      if (run.has_fld()) shown += run.fld().t().value();
      if (run.has_br()) shown += '\v';
    }
  }
  return shown;
}

// The member's text as a text body of the drawing. An empty text keeps what the drawing had
// when that shows nothing either; otherwise it is one empty paragraph, which a body must have.
model::CTTextBody DrawnBody(const core::slide::Shape& member, const model::CTTextBody& stored) {
  model::CTTextBody body;
  if (!member.text().empty()) {
    FillTextBody(member, body);
    return body;
  }
  if (ShownText(stored).empty()) return stored;
  *body.mutable_body_pr() = stored.body_pr();
  *body.mutable_lst_style() = stored.lst_style();
  body.add_p();
  return body;
}

// Gives `point` the paragraphs [first, first + count) of `shown`, in the look that the point has:
// its first paragraph's properties and end, its first run's properties.
void SetPointText(model::CTPt& point, const model::CTTextBody& shown, int first_shown, int count) {
  model::CTTextBody& text = *point.mutable_t();
  const model::CTTextParagraph first = text.p_size() > 0 ? text.p(0) : model::CTTextParagraph();
  model::CTTextCharacterProperties run_look;
  bool has_look = false;
  for (const model::EGTextRun& run : first.eg_text_run()) {
    if (run.has_r() && run.r().has_r_pr()) {
      run_look = run.r().r_pr();
      has_look = true;
      break;
    }
  }
  text.clear_p();
  for (int i = first_shown; i < first_shown + count; ++i) {
    model::CTTextParagraph& out = *text.add_p();
    out = shown.p(i);
    out.clear_p_pr();
    out.clear_end_para_r_pr();
    if (first.has_p_pr()) *out.mutable_p_pr() = first.p_pr();
    if (first.has_end_para_r_pr()) *out.mutable_end_para_r_pr() = first.end_para_r_pr();
    for (model::EGTextRun& run : *out.mutable_eg_text_run()) {
      if (!run.has_r()) continue;
      run.mutable_r()->clear_r_pr();
      if (has_look) *run.mutable_r()->mutable_r_pr() = run_look;
    }
  }
  if (text.p_size() == 0) *text.add_p() = first;
}

// The data points whose text a drawn shape shows, in the order of their paragraphs there.
std::vector<model::CTPt*> ShownPoints(const model::CTDataModel& data, const std::string& drawn_id,
                                      const std::unordered_map<std::string, model::CTPt*>& points) {
  std::vector<std::pair<int32_t, model::CTPt*>> sources;
  for (const model::CTCxn& cxn : data.cxn_lst().cxn()) {
    if (cxn.type() != model::STCxnType_presOf || cxn.dest_id().value() != drawn_id) continue;
    const auto point = points.find(cxn.src_id().value());
    if (point != points.end()) sources.emplace_back(cxn.src_ord().value(), point->second);
  }
  std::stable_sort(sources.begin(), sources.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<model::CTPt*> shown;
  shown.reserve(sources.size());
  for (const auto& source : sources) shown.push_back(source.second);
  return shown;
}

}  // namespace

bool HoldsDiagramParts(const core::slide::SmartArt& smart_art) {
  if (!Holds(smart_art.data()) || !Holds(smart_art.layout_def()) || !Holds(smart_art.style_def()) ||
      !Holds(smart_art.color_def())) {
    return false;
  }
  // A drawing whose shapes the members no longer are could not show what the model holds.
  if (smart_art.drawing() == nullptr) return true;
  const size_t drawn = CountDrawn(smart_art.drawing()->sp_tree());
  std::vector<const core::slide::Shape*> members;
  return drawn == 0 || (CollectMembers(smart_art, members) && members.size() == drawn);
}

DiagramText WriteMembersText(const core::slide::SmartArt& smart_art) {
  DiagramText out;
  if (smart_art.data() != nullptr) out.data = *smart_art.data();
  if (smart_art.drawing() != nullptr) out.drawing = *smart_art.drawing();
  std::unordered_map<std::string, model::CTPt*> points;
  for (model::CTPt& point : *out.data.mutable_pt_lst()->mutable_pt()) {
    if (point.has_model_id()) points.emplace(point.model_id().value(), &point);
  }
  for (auto& [drawn, member] : Pairs(smart_art, out.drawing)) {
    // The member's look and place, which the import took whole from the drawn shape.
    if (member->sp_pr() != nullptr) *drawn->mutable_sp_pr() = *member->sp_pr();
    if (member->transform() != nullptr)
      *drawn->mutable_sp_pr()->mutable_xfrm() = *member->transform();
    if (member->style() != nullptr) *drawn->mutable_style() = *member->style();
    const model::CTTextBody& stored = drawn->tx_body();
    model::CTTextBody body = DrawnBody(*member, stored);
    const bool edited = ShownText(body) != ShownText(stored);
    // Readers that lay the diagram out again take its text from the points that it shows: each
    // takes the whole text, or where several are shown one paragraph each.
    if (edited && drawn->has_model_id()) {
      const std::vector<model::CTPt*> shown =
          ShownPoints(out.data, drawn->model_id().value(), points);
      if (shown.size() == 1) {
        SetPointText(*shown[0], body, 0, body.p_size());
      } else if (shown.size() > 1 && static_cast<size_t>(body.p_size()) == shown.size()) {
        for (int i = 0; i < body.p_size(); ++i) SetPointText(*shown[i], body, i, 1);
      }
    }
    if (member->text().empty() && !edited) continue;
    *drawn->mutable_tx_body() = std::move(body);
  }
  return out;
}

void PackSmartArtToGroupShape(const core::slide::SmartArt& smart_art,
                              model::CTGroupShapePml& parent, const PackContext& context) {
  const std::string& page_id = context.page_id;
  model::CTGraphicalObjectFramePml& frame =
      *parent.add_eg_group_shape_pml()->mutable_graphic_frame();
  ConvertGraphicalObjectFrameNonVisualProps(*smart_art.frame_nv_props(), frame);
  model::CTNonVisualDrawingProps& drawing = *frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_pr();
  drawing.mutable_id()->set_value(smart_art.id());
  drawing.mutable_name();
  if (smart_art.transform() != nullptr) {
    const model::CTTransform2D& transform = *smart_art.transform();
    if (transform.has_off()) *frame.mutable_xfrm()->mutable_off() = transform.off();
    if (transform.has_ext()) *frame.mutable_xfrm()->mutable_ext() = transform.ext();
  } else {
    frame.mutable_xfrm();
  }
  model::CTGraphicalObjectData& data = *frame.mutable_graphic()->mutable_graphic_data();
  data.mutable_uri()->set_value(std::string(kDiagramUri));
  // Each part is named by the SmartArt's key; the mapping relates it by its type.
  const std::string key = ChartKey(page_id, smart_art.id());
  model::CTRelIds& ids = *data.mutable_rel_ids();
  ids.mutable_dm()->set_value(key);
  ids.mutable_lo()->set_value(key);
  ids.mutable_qs()->set_value(key);
  ids.mutable_cs()->set_value(key);
  // The drawing is related from the slide, by the id that the data part names it with.
  if (context.part_context != nullptr && context.relationships != nullptr) {
    std::string id = context.part_context->CreatePartRelationshipID(reltype::kDiagramDrawing, key);
    context.relationships->insert({std::string(reltype::kDiagramDrawing), std::move(id), key});
  }
}

}  // namespace brevane::docs::ooxml::exporter::slide
