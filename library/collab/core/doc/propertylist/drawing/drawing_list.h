#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/propertylist/base/indexed_list.h"
#include "collab/core/doc/propertylist/base/list_modes.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// Where a chart or diagram is referred to. The pointers are null when it is not, and otherwise
// valid until the drawing is changed or removed.
struct GraphicDataMatch {
  int64_t position = -1;  // The key of the drawing.
  const model::CTDrawingWml* drawing = nullptr;
  const model::CTGraphicalObjectData* graphic_data = nullptr;  // Inside it, perhaps in a group.
};

// The DrawingML drawings, one entry on each drawing anchor.
class Drawing final : public IndexedList<model::CTDrawingWml> {
 public:
  Drawing() : IndexedList({.reports = ListPolicy::Reports::kOwnMark}) {}

  // The one character of the drawing at `index`.
  Int64Range Range(int64_t index) const override;

  // A deletion reports nothing.
  Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const override {
    return {start, start + length};
  }

  ModifyResult Modify(int64_t key, const model::CTDrawingWml& drawing, ModifyDrawingMode mode);

  // The first reference to `id` in document order, through all groups and canvases as
  // ListPartReferences walks them, for the reason it gives. A chart is of either generation. An
  // absent id reads as empty.
  GraphicDataMatch FindGraphicDataWithChartById(std::string_view id) const;
  GraphicDataMatch FindGraphicDataWithDiagramById(std::string_view id, DiagramType type) const;

  // Each attaches a part to the first reference that has the part's `chart_id` or `diagram_id`, in
  // place of an older one, and says whether there is such a reference. They report no change diff,
  // and do not see drawings that are parked in rebuild mode.
  bool SetChartSpace(const model::CTChartSpace& part);
  bool SetChartSpaceMsChartEx(const model::CTChartSpaceMsChartEx& part);
  bool SetChartStyle(const model::CTChartStyle& part);
  bool SetColorStyle(const model::CTColorStyle& part);
  bool SetThemeOverride(const model::CTBaseStylesOverride& part);
  bool SetColorTransform(const model::CTColorTransform& part);
  bool SetDataModel(const model::CTDataModel& part);
  bool SetDiagramDefinition(const model::CTDiagramDefinition& part);
  bool SetDrawingMsDsp(const model::CTDrawingMsDsp& part);
  bool SetStyleDefinition(const model::CTStyleDefinition& part);

  // The same for `ink_ml_id`, but it is merged into an older ink of that id. A graphic data has
  // room for one ink only, so of several that stand directly in its group or canvas the first one
  // wins.
  bool SetInkML(const model::CTInkInkML& ink);

  // GetDrawingUrl() and the non-empty GetDrawingChartRid() of all drawings, in document order.
  std::vector<std::string> GetDrawingUrls() const;
  std::vector<std::string> GetDrawingChartRids() const;

 private:
  std::vector<EntryId> IdsOf(const model::CTDrawingWml& drawing) const override;

  GraphicDataMatch FindReference(EntryId id) const;

  // For attaching a part, which leaves all references as they are. Null when there is no match.
  model::CTGraphicalObjectData* MutableGraphicData(EntryId id);

  template <typename Part>
  bool SetChartPart(const Part& part, Part* (model::CTChartGroup::*slot)());
  template <typename Part>
  bool SetDiagramPart(const Part& part, DiagramType type, Part* (model::CTDiagramsGroup::*slot)());
};

// The VML and OLE objects, one entry on each embedded-object anchor.
class EmbeddedObject final : public PropertyList<model::CTObject> {
 public:
  // The ids that are set, even to the empty text, in document order: those of the pictures that the
  // objects show, and those of their payloads.
  std::vector<std::string> GetEmbeddedImages() const;
  std::vector<std::string> GetEmbeddedOleObjects() const;
};

}  // namespace brevane::docs::core::doc::propertylist
