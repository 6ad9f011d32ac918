// The visitors of the parts that carry a workbook's comments (sheet_exporter.cc): per sheet its
// notes, its threaded comments and the legacy drawing of its note boxes, all under the source id
// of the sheet followed by kLegacyDrawingsTag; per workbook its persons.
#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter::sheet {

// 15024 for a sheet without a thread, which its worksheet does not refer to.
BREVANE_VISITOR(CommentsVisitor);
BREVANE_VISITOR(ThreadedCommentsVisitor);
BREVANE_VISITOR(VmlDrawingVisitor);
BREVANE_VISITOR(PersonVisitor);

}  // namespace brevane::docs::ooxml::exporter::sheet
