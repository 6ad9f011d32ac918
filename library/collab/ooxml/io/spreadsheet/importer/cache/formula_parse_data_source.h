#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/parser.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"

namespace brevane::docs::ooxml::importer::sheet {

// What the formula parser asks of the workbook while it is being read: the sheets by the names its
// formulas give them, in the workbook's order, which the workbook part lists before any worksheet
// is read. Defined names resolve to none: a name stays in the formula's text parts.
class FormulaParseDataSource final : public core::sheet::formula::SupportedParseDataSource {
 public:
  explicit FormulaParseDataSource(const WorkbookCache& workbook) : workbook_(workbook) {}

  // The ids from the first of the two ends met to the other, in workbook order; an end that is not
  // listed stands for none, so that the run is the other end alone.
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first_id,
                                                     const std::string& second_id) override;
  std::vector<std::string> GetSheetNames() override;
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) override {
    return workbook_.FindSheetNameBySheetId(id);
  }
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override {
    return workbook_.FindSheetIdByName(name);
  }
  std::shared_ptr<const core::sheet::DefinedName> GetDefinedNameByName(
      const std::string&) const override {
    return nullptr;
  }

 private:
  const WorkbookCache& workbook_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
