// The document property parts, which are the same for every kind of document.
#pragma once

#include <memory>

#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter {

// docProps/app.xml: the application, and its version if the export's metadata has one.
BREVANE_VISITOR(AppVisitor);
// docProps/core.xml: created and modified now.
BREVANE_VISITOR(CoreVisitor);

}  // namespace brevane::docs::ooxml::exporter
