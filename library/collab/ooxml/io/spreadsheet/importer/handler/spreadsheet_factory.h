// The handlers of the part roots of a spreadsheet, by namespace and local name.
#pragma once

#include <memory>

#include "collab/ooxml/io/importer/handler/base_factory.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"

namespace brevane::docs::ooxml::importer::sheet {

// Each handler takes its element's whole subtree, so only the root of a part reaches the factory.
// An element of another name or namespace, or of none, gets no handler.
class SpreadsheetFactory final : public BaseFactory<SpreadsheetCommitter> {
 public:
  explicit SpreadsheetFactory(std::shared_ptr<SpreadsheetCommitter> committer);
};

}  // namespace brevane::docs::ooxml::importer::sheet
