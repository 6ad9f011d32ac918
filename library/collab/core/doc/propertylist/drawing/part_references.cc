/*
 * Lists the part references of a drawing by walking its graphic data and the groups and canvases
 * inside. VisitGraphicData and the Visit overloads call each other, since a group may hold a frame
 * whose graphic data holds a group again. The innermost graphic data is kept in `holder_` and
 * recorded with each reference. The result points into the drawing, so it must not be used after
 * the drawing changes or goes away.
 */
#include "collab/core/doc/propertylist/drawing/part_references.h"

#include <utility>

namespace brevane::docs::core::doc::propertylist {
namespace {

using GraphicData = model::CTGraphicalObjectData;

class ReferenceLister {
 public:
  std::vector<PartReference> Take() && { return std::move(references_); }

  void VisitGraphicData(const GraphicData& data) {
    const GraphicData* outer = std::exchange(holder_, &data);
    if (data.has_chart()) Add(PartKind::kChart, data.chart().id());
    if (data.has_chart_same()) Add(PartKind::kChart, data.chart_same().id());
    if (data.has_content_part()) Add(PartKind::kInk, data.content_part().id());
    if (data.has_rel_ids()) {
      Add(PartKind::kDiagramColors, data.rel_ids().cs());
      Add(PartKind::kDiagramData, data.rel_ids().dm());
      Add(PartKind::kDiagramLayout, data.rel_ids().lo());
      Add(PartKind::kDiagramQuickStyle, data.rel_ids().qs());
    }
    // An unset field reads as an empty default message without children, so the recursion ends
    // without has_ checks and no default message is recorded as a holder.
    Visit(data.wgp());
    Visit(data.wgp_same());
    Visit(data.wpc());
    Visit(data.wpc_same());
    // Put back so that an ink directly in a group, which VisitChildren adds after the frame, is
    // recorded under the graphic data around the group and not under the frame's.
    holder_ = outer;
  }

 private:
  void Add(PartKind kind, const google::protobuf::StringValue& id) {
    references_.push_back({kind, id.value(), holder_});
  }

  void Visit(const model::CTWordprocessingGroupMsWpg& group) {
    VisitChildren(group.eg_wordprocessing_group_ms_wpg());
    VisitDeprecatedChildren(group, group.grp_sp_deprecated_1());
  }
  void Visit(const model::CTWordprocessingGroupDmlWp& group) {
    VisitChildren(group.eg_wordprocessing_group_dml_wp());
    VisitDeprecatedChildren(group, group.grp_sp_deprecated_1());
  }
  void Visit(const model::CTWordprocessingCanvasMsWpc& canvas) {
    VisitChildren(canvas.eg_wordprocessing_canvas_ms_wpc());
  }
  void Visit(const model::CTWordprocessingCanvas& canvas) {
    VisitChildren(canvas.eg_wordprocessing_canvas());
    VisitDeprecatedChildren(canvas, canvas.wgp_deprecated_1());
  }

  void VisitChildren(const auto& children) {
    for (const auto& child : children) {
      // A group's child nests a further group as `grp_sp`, a canvas's child as `wgp`; the element
      // type decides at compile time.
      if constexpr (requires { child.grp_sp(); }) {
        Visit(child.grp_sp());
      } else {
        Visit(child.wgp());
      }
      VisitGraphicData(child.graphic_frame().graphic().graphic_data());
      if (child.has_content_part()) Add(PartKind::kInk, child.content_part().id());
    }
  }

  // Older stored documents keep the children in one list for each kind.
  void VisitDeprecatedChildren(const auto& parent, const auto& groups) {
    // Separate lists do not tell how the kinds were mixed, so the order is groups, then frames,
    // then inks.
    for (const auto& group : groups) Visit(group);
    for (const auto& frame : parent.graphic_frame_deprecated_1()) {
      VisitGraphicData(frame.graphic().graphic_data());
    }
    for (const auto& ink : parent.content_part_deprecated_1()) Add(PartKind::kInk, ink.id());
  }

  std::vector<PartReference> references_;
  const GraphicData* holder_ = nullptr;
};

}  // namespace

PartKind PartKindOf(DiagramType type) {
  switch (type) {
    case DiagramType::kDiagramColors:
      return PartKind::kDiagramColors;
    case DiagramType::kDiagramLayout:
      return PartKind::kDiagramLayout;
    case DiagramType::kDiagramQuickStyle:
      return PartKind::kDiagramQuickStyle;
    // The drawing part lands here, as the ids read from `rel_ids` are those of colors, data,
    // layout and quick style.
    default:
      return PartKind::kDiagramData;
  }
}

std::vector<PartReference> ListPartReferences(const model::CTDrawingWml& drawing) {
  const model::CTGraphicalObject& inline_graphic = drawing.inline_keyword().graphic();
  ReferenceLister lister;
  // Presence decides, not content: inline graphic data that is set but empty still hides the
  // anchored form.
  lister.VisitGraphicData(inline_graphic.has_graphic_data()
                              ? inline_graphic.graphic_data()
                              : drawing.anchor().graphic().graphic_data());
  return std::move(lister).Take();
}

}  // namespace brevane::docs::core::doc::propertylist
