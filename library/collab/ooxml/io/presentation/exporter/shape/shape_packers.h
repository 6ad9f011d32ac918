// Shapes of the presentation model as their PresentationML mirror messages. The schema-driven
// writer and its observers then turn ids and references into what the part needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/slide/shape/shapes.h"
#include "collab/core/slide/table/table.h"
#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::exporter::slide {

// The package's, made on first use.
SlideExtra& GetSlideExtra(const PartContext& part);

// What the packers of one part share.
struct PackContext {
  std::shared_ptr<ExportContext> export_context;
  std::shared_ptr<RelationshipSet> relationships;
  std::shared_ptr<PartContext> part_context;
  std::string page_id;
};

// Fills `out`, a p:spTree or p:grpSp, from `group` and all below it, children in model order. A
// child that cannot be packed is left out and the others stay.
ErrorRef PackGroupShapeToGroupShape(const core::slide::GroupShape& group,
                                    model::CTGroupShapePml& out, const PackContext& context);
// Appends one child element to `out` per shape that can be packed, in order.
ErrorRef PackShapesToGroupShape(const std::vector<std::shared_ptr<core::slide::BaseShape>>& shapes,
                                model::CTGroupShapePml& out, const PackContext& context);

// Appends a p:sp of `shape`, its text cut back into paragraphs and runs.
ErrorRef PackShapeToGroupShape(const core::slide::Shape& shape, model::CTGroupShapePml& parent);

// Appends a p:graphicFrame holding the table: its grid, rows, cells with their text, and the
// merged areas, clipped to the table, as spans and covered cells. A width or height the model lacks
// is written as 0. Error 15035 for a null table, and then `group` is not touched.
ErrorRef PackTableToGroupShape(const std::shared_ptr<core::slide::Table>& table,
                               model::CTGroupShapePml& group);

// The name of the parts of a chart or SmartArt: its page id, ":" and its shape id.
std::string ChartKey(const std::string& page_id, const std::string& chart_id);

// Appends a p:graphicFrame that refers to the chart's part by its key, and relates that part to
// the part being written when `relationships` is given (a warning otherwise). 15036 for a null
// chart, and then nothing is appended.
ErrorRef PackChartToGroupShape(const std::shared_ptr<core::slide::Chart>& chart,
                               model::CTGroupShapePml* parent,
                               const std::shared_ptr<RelationshipSet>& relationships,
                               const std::shared_ptr<PartContext>& part_context,
                               const std::string& page_id);

// The chart part's c:chartSpace: the chart space's own members but its two styles, c:chart and
// c:plotArea always, the plots in sub-chart order, each listing its own sub-chart's axis ids, and
// then every distinct axis once, ordered by its sub-chart's axes index. Never fails.
ErrorRef PackChartSpace(model::CTChartSpace& out,
                        const std::shared_ptr<core::slide::ChartSpace>& space);

// Whether the SmartArt is written as the frame of its diagram parts: it holds its data, layout,
// style and colour parts, and its drawing's shapes, if it has any, are its members one for one
// (depth first), so that the drawing can show their text. Otherwise it is the group it holds.
bool HoldsDiagramParts(const core::slide::SmartArt& smart_art);

// The SmartArt's data and drawing parts as the model holds its members: each drawn shape takes
// its member's shape properties, place, style and text, and where an edit changed the text that it
// shows, the data points that it shows take the new text in their own look (one point the whole
// text, several one paragraph each; other shapes' points are left as they are).
struct DiagramText {
  model::CTDataModel data;
  model::CTDrawingMsDsp drawing;
};
DiagramText WriteMembersText(const core::slide::SmartArt& smart_art);
// Appends the p:graphicFrame of a SmartArt, whose diagram parts are named by its key.
void PackSmartArtToGroupShape(const core::slide::SmartArt& smart_art,
                              model::CTGroupShapePml& parent, const PackContext& context);

// Appends the ink's picture, and keeps for the writer the p14 content part that names the ink's
// part by its key as the alternative that precedes it. Without `relationships` the ink is its
// picture alone.
ErrorRef PackInkToGroupShape(const std::shared_ptr<core::slide::Ink>& ink,
                             model::CTGroupShapePml* parent,
                             const std::shared_ptr<ExportContext>& export_context,
                             const std::shared_ptr<RelationshipSet>& relationships,
                             const std::shared_ptr<PartContext>& part_context,
                             const std::string& page_id);

// Appends the p:sp that stands for the equation, with its text, and keeps for the writer the
// a14 shape that holds its math as the alternative that precedes it.
void PackEquationToGroupShape(const core::slide::Equation& equation, model::CTGroupShapePml& parent,
                              const PackContext& context);

// Appends a p:pic of `picture`, with the p14 media extension that names its audio or video file;
// a video without its file is left out.
void PackPicToGroupShape(const core::slide::Picture& picture, model::CTGroupShapePml& parent);

// Appends a p:cxnSp of `connector`; an end glued to a shape without a site gets site 0.
void PackConnectorToGroupShape(const core::slide::Connector& connector,
                               model::CTGroupShapePml& parent);
void ConvertConnectorNonVisualProps(const core::slide::ConnectorNonVisualProps& props,
                                    model::CTConnectorPml& out);
void ConvertGraphicalObjectFrameNonVisualProps(
    const core::slide::GraphicalObjectFrameNonVisualProps& props,
    model::CTGraphicalObjectFramePml& out);
void ConvertShapeNonVisualProps(model::CTShapeNonVisualPml& out,
                                const core::slide::ShapeNonVisualProps& props);
void ConvertGroupShapeNonVisualProps(const core::slide::GroupShapeNonVisualProps& props,
                                     model::CTGroupShapePml& out);

// Cuts the text of `body` back into DrawingML paragraphs, runs, line breaks and fields, appended
// to `out`, with the body properties and list style. U+000D ends a paragraph, U+000B is a line
// break wherever it stands, U+0013 and U+0015 enclose a field's shown text. Runs take the
// properties of their span, without the model's placeholder flag; an unpaired surrogate is written
// as U+FFFD.
void FillTextBody(const core::slide::TextBody& body, model::CTTextBody& out);

}  // namespace brevane::docs::ooxml::exporter::slide
