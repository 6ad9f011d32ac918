/*
 * Parses a table's `ref` once, on entry, so that each entry added to the list pairs a shared table
 * with a rectangle that is already checked.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"TableManager "};

}  // namespace

void TableManager::AddTable(std::shared_ptr<model::CTTableSml> table) {
  // A table without a `ref` reads as empty text here, which the parse refuses.
  const std::string& ref = table->ref().value();
  SheetReference reference;
  // A reversed block is read but is no table's place.
  if (!reference.ParseRef(ref) || reference.IsRectInvalid()) {
    kLog.W("invalid table ref:{}", ref);
    return;
  }
  tables_.push_back({.table = std::move(table), .range = reference.rect()});
}

}  // namespace brevane::docs::ooxml::importer::sheet
