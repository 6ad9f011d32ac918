// The DrawingML text boxes of a word drawing, which its word-processing shapes carry: the one
// search that the import and the export both walk, so that they agree on which shapes hold one.
#pragma once

#include <functional>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::xsd {

using ShapeVisit = std::function<void(model::CTWordprocessingShapeMsWps&)>;

// Every word-processing shape of a graphic data, in the order of the file: its own, or else those
// of its group or canvas, through nested groups and the graphics of their frames at any depth.
// Shapes, groups and canvases of the 2006 drawing namespace (`wsp_same`, `wgp_same`, `wpc_same`),
// pictures and content parts hold none.
void SearchTxBxInGraphic(model::CTGraphicalObjectData& data, const ShapeVisit& visit);
void SearchTxBxInWgp(model::CTWordprocessingGroupMsWpg& group, const ShapeVisit& visit);
void SearchTxBxInWpc(model::CTWordprocessingCanvasMsWpc& canvas, const ShapeVisit& visit);

}  // namespace brevane::docs::ooxml::xsd
