/*
 * Finds the shapes in a drawing and passes each to the visitor as a mutable message, in document
 * order. Groups, canvases and frames call one another recursively through SearchTxBxInItem, so
 * shapes at any depth are reached; whether a shape holds text is left to the visitor.
 */
#include "collab/ooxml/io/wordprocessing/drawing/text_boxes.h"

namespace brevane::docs::ooxml::xsd {
namespace {

// The item of a group or canvas: a shape, a nested group or a frame, of which it holds one.
template <typename Item>
void SearchTxBxInItem(Item& item, const ShapeVisit& visit) {
  if (item.has_wsp()) return visit(*item.mutable_wsp());
  if (item.has_graphic_frame()) {
    return SearchTxBxInGraphic(
        *item.mutable_graphic_frame()->mutable_graphic()->mutable_graphic_data(), visit);
  }
  // Group items name a nested group `grp_sp` and the others `wgp`; the branch is chosen at compile
  // time, as each type has only its own accessor.
  if constexpr (requires { item.grp_sp(); }) {
    if (item.has_grp_sp()) SearchTxBxInWgp(*item.mutable_grp_sp(), visit);
  } else {
    if (item.has_wgp()) SearchTxBxInWgp(*item.mutable_wgp(), visit);
  }
}

}  // namespace

void SearchTxBxInGraphic(model::CTGraphicalObjectData& data, const ShapeVisit& visit) {
  if (data.has_wsp()) return visit(*data.mutable_wsp());
  // Ends the search here without a visit.
  if (data.has_wsp_same()) return;
  if (data.has_wgp()) return SearchTxBxInWgp(*data.mutable_wgp(), visit);
  if (data.has_wpc()) SearchTxBxInWpc(*data.mutable_wpc(), visit);
}

void SearchTxBxInWgp(model::CTWordprocessingGroupMsWpg& group, const ShapeVisit& visit) {
  for (auto& item : *group.mutable_eg_wordprocessing_group_ms_wpg()) SearchTxBxInItem(item, visit);
}

void SearchTxBxInWpc(model::CTWordprocessingCanvasMsWpc& canvas, const ShapeVisit& visit) {
  for (auto& item : *canvas.mutable_eg_wordprocessing_canvas_ms_wpc()) {
    SearchTxBxInItem(item, visit);
  }
}

}  // namespace brevane::docs::ooxml::xsd
