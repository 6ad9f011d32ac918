/*
 * Finds drawings by the ids of the chart, diagram and ink parts they name, and writes arriving
 * parts into the graphic data that holds the reference. IdsOf gives the base list the ids of a
 * drawing, each made of a part's kind and text. FindAllById returns the matching entries, and
 * FindHolder walks the drawing again for the spot inside it. The part setters share that path
 * through MutableGraphicData, so a drawing has to be in the list before its parts arrive. The
 * listing methods walk the entries for picture, workbook and payload ids.
 */
#include "collab/core/doc/propertylist/drawing/drawing_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/drawing/part_references.h"
#include "collab/core/doc/propertylist/drawing/resource_references.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

// The graphic data that holds the first reference of `drawing` to `id`, or null.
const model::CTGraphicalObjectData* FindHolder(const model::CTDrawingWml& drawing, EntryId id) {
  // Kind and text both have to agree, as a chart "1" and an ink "1" are different parts. The first
  // match in walking order wins.
  for (const PartReference& reference : ListPartReferences(drawing)) {
    if (static_cast<uint8_t>(reference.kind) == id.space && reference.id == id.text) {
      return reference.holder;
    }
  }
  return nullptr;
}

EntryId IdOf(PartKind kind, std::string_view id) { return {id, static_cast<uint8_t>(kind)}; }

}  // namespace

// Keys count from 1 and indexes from 0, so the drawing with key 5 covers [4,5).
Int64Range Drawing::Range(int64_t index) const {
  return index >= 0 && Find(index + 1) ? Int64Range{index, index + 1} : kInvalidInt64Range;
}

ModifyResult Drawing::Modify(int64_t key, const model::CTDrawingWml& drawing,
                             ModifyDrawingMode mode) {
  // Rebuild mode takes the base's path whichever mode is asked for, as changes wait there until it
  // ends.
  if (mode == ModifyDrawingMode::kMerge || rebuild_mode()) return IndexedList::Modify(key, drawing);
  model::CTDrawingWml replacing = drawing;
  protoutil::DropCompanions(&replacing);
  Insert(key, std::move(replacing));
  return Report(Reports(key) ? MakeModifyChangeDiff(key - 1) : nullptr);
}

std::vector<EntryId> Drawing::IdsOf(const model::CTDrawingWml& drawing) const {
  std::vector<EntryId> ids;
  // Repeats and empty ids are kept: a diagram that sets just `dm` yields four ids, three of them
  // empty.
  for (const PartReference& reference : ListPartReferences(drawing)) {
    ids.push_back(IdOf(reference.kind, reference.id));
  }
  return ids;
}

GraphicDataMatch Drawing::FindReference(EntryId id) const {
  const std::vector<Iterator> found = FindAllById(id);
  if (found.empty()) return {};
  const auto& [key, drawing] = *found.front();
  return {key, &drawing, FindHolder(drawing, id)};
}

GraphicDataMatch Drawing::FindGraphicDataWithChartById(std::string_view id) const {
  return FindReference(IdOf(PartKind::kChart, id));
}

GraphicDataMatch Drawing::FindGraphicDataWithDiagramById(std::string_view id,
                                                         DiagramType type) const {
  return FindReference(IdOf(PartKindOf(type), id));
}

// The holder is looked up in the drawing that MutableValue returns, not in one found earlier, so
// that the part lands in this list's value and a copy of the list made before stays without it.
model::CTGraphicalObjectData* Drawing::MutableGraphicData(EntryId id) {
  const std::vector<Iterator> found = FindAllById(id);
  if (found.empty()) return nullptr;
  // A holder is always a message that is set, so it is as mutable as the drawing around it.
  return const_cast<model::CTGraphicalObjectData*>(FindHolder(MutableValue(found.front()), id));
}

// `slot` is the accessor that makes the field when it is missing, so one body serves the chart
// parts of different types. The assignment replaces an older part whole and leaves its siblings in
// `chart_ex` alone, so the parts may arrive in any order.
template <typename Part>
bool Drawing::SetChartPart(const Part& part, Part* (model::CTChartGroup::*slot)()) {
  auto* data = MutableGraphicData(IdOf(PartKind::kChart, part.chart_id().value()));
  if (data) *(data->mutable_chart_ex()->*slot)() = part;
  return data != nullptr;
}

// `type` picks which id of the reference is compared, `slot` the field that is written.
template <typename Part>
bool Drawing::SetDiagramPart(const Part& part, DiagramType type,
                             Part* (model::CTDiagramsGroup::*slot)()) {
  auto* data = MutableGraphicData(IdOf(PartKindOf(type), part.diagram_id().value()));
  if (data) *(data->mutable_dgm_ex()->*slot)() = part;
  return data != nullptr;
}

bool Drawing::SetChartSpace(const model::CTChartSpace& part) {
  return SetChartPart(part, &model::CTChartGroup::mutable_chart_space);
}

bool Drawing::SetChartSpaceMsChartEx(const model::CTChartSpaceMsChartEx& part) {
  return SetChartPart(part, &model::CTChartGroup::mutable_chart_space_ex);
}

bool Drawing::SetChartStyle(const model::CTChartStyle& part) {
  return SetChartPart(part, &model::CTChartGroup::mutable_chart_style);
}

bool Drawing::SetColorStyle(const model::CTColorStyle& part) {
  return SetChartPart(part, &model::CTChartGroup::mutable_color_style);
}

bool Drawing::SetThemeOverride(const model::CTBaseStylesOverride& part) {
  return SetChartPart(part, &model::CTChartGroup::mutable_theme_override);
}

bool Drawing::SetColorTransform(const model::CTColorTransform& part) {
  return SetDiagramPart(part, DiagramType::kDiagramColors, &model::CTDiagramsGroup::mutable_color);
}

bool Drawing::SetDataModel(const model::CTDataModel& part) {
  return SetDiagramPart(part, DiagramType::kDiagramData, &model::CTDiagramsGroup::mutable_data);
}

bool Drawing::SetDiagramDefinition(const model::CTDiagramDefinition& part) {
  return SetDiagramPart(part, DiagramType::kDiagramLayout, &model::CTDiagramsGroup::mutable_layout);
}

// The reference has no id for this part: PartKindOf maps it to the data part, so `diagram_id` is
// compared with `dm`.
bool Drawing::SetDrawingMsDsp(const model::CTDrawingMsDsp& part) {
  return SetDiagramPart(part, DiagramType::kDiagramDrawing,
                        &model::CTDiagramsGroup::mutable_drawing);
}

bool Drawing::SetStyleDefinition(const model::CTStyleDefinition& part) {
  return SetDiagramPart(part, DiagramType::kDiagramQuickStyle,
                        &model::CTDiagramsGroup::mutable_quick_style);
}

// The ink is written in place, as the chart and diagram parts are, not merged in through Modify:
// a drawing waiting in rebuild mode is put in place whole when the mode ends, so a waiting change
// that held only the ink would take the rest of the drawing away; a merge reaches an ink in a group
// or canvas only by rewriting the group's lists of shapes whole; and no caller of a part setter
// takes a change diff.
bool Drawing::SetInkML(const model::CTInkInkML& ink) {
  const std::string& id = ink.ink_ml_id().value();
  auto* data = MutableGraphicData(IdOf(PartKind::kInk, id));
  if (!data) return false;
  if (!data->has_ink_ml()) {
    *data->mutable_ink_ml() = ink;
    return true;
  }
  // Inks directly in a group or canvas share the graphic data around them, whose one place belongs
  // to the id that came first: with "1" stored, "2" is refused. Where the graphic data has a
  // content part of its own, the ids are not compared.
  if (!data->has_content_part() && data->ink_ml().ink_ml_id().value() != id) return false;
  // Merging into a copy leaves the stored ink as it was when the merge fails. The false returned
  // then does not mean that the reference is missing.
  model::CTInkInkML merged = data->ink_ml();
  if (!protoutil::Merge(&merged, ink).ok()) return false;
  *data->mutable_ink_ml() = std::move(merged);
  return true;
}

std::vector<std::string> Drawing::GetDrawingUrls() const {
  std::vector<std::string> urls;
  Walk([&urls](int64_t, const model::CTDrawingWml& drawing) {
    std::ranges::move(GetDrawingUrl(drawing), std::back_inserter(urls));
  });
  return urls;
}

std::vector<std::string> Drawing::GetDrawingChartRids() const {
  std::vector<std::string> ids;
  Walk([&ids](int64_t, const model::CTDrawingWml& drawing) {
    // A workbook id that is set but empty is left out here, while GetEmbeddedOleObjects keeps such
    // ids.
    if (std::string id = GetDrawingChartRid(drawing); !id.empty()) ids.push_back(std::move(id));
  });
  return ids;
}

std::vector<std::string> EmbeddedObject::GetEmbeddedImages() const {
  std::vector<std::string> ids;
  Walk([&ids](int64_t, const model::CTObject& object) {
    std::ranges::move(GetEmbeddedImage(object), std::back_inserter(ids));
  });
  return ids;
}

std::vector<std::string> EmbeddedObject::GetEmbeddedOleObjects() const {
  std::vector<std::string> ids;
  Walk([&ids](int64_t, const model::CTObject& object) {
    for (const auto& payload : object.ole_object()) {
      if (payload.has_id()) ids.push_back(payload.id().value());
    }
  });
  return ids;
}

}  // namespace brevane::docs::core::doc::propertylist
