// The visitors of a worksheet's drawing part and of the chart parts below it (sheet_exporter.cc).
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter::sheet {

// xl/drawings/drawingN.xml of the sheet whose id the source id begins with: an anchor per drawing
// of the sheet's drawing manager, the first of each. A picture is related to its image, a chart
// to its chart part by the drawing's id and a chart inside a group by its frame's id; a chart
// drawing whose chart cannot be found is left out with a log, and so is a drawing without an
// anchor. Hyperlinks to workbook ranges become links into the workbook.
BREVANE_VISITOR(DrawingVisitor);
// xl/charts/chartN.xml and chartExN.xml of the chart whose id is the source id, with its style
// and colour parts; the workbook ranges of its data are written as sheet references. 15016 when
// the chart cannot be found.
BREVANE_VISITOR(ChartVisitor);
BREVANE_VISITOR(ChartExVisitor);
// The colour and style parts of the chart whose id the source id begins with.
BREVANE_VISITOR(ChartColorVisitor);
BREVANE_VISITOR(ChartStyleVisitor);
BREVANE_VISITOR(ChartThemeOverrideVisitor);

}  // namespace brevane::docs::ooxml::exporter::sheet
