/*
 * Answers the formula parser's questions about sheet order and names by walking the workbook's
 * sheet list, without changing it.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/formula_parse_data_source.h"

namespace brevane::docs::ooxml::importer::sheet {

std::vector<std::string> FormulaParseDataSource::GetSheetIdsAmongTwoSheets(
    const std::string& first_id, const std::string& second_id) {
  bool first_found = false;
  bool second_found = false;
  std::vector<std::string> ids;
  for (const SheetInfo& sheet : workbook_.sheets) {
    if (sheet.id == first_id) {
      first_found = true;
      ids.push_back(sheet.id);
    } else if (sheet.id == second_id) {
      second_found = true;
      ids.push_back(sheet.id);
    } else if (first_found != second_found) {
      // With sheets A, B, C, D the ends C and A give A, B, C. If both ends are the same id, the
      // second is never met, and the sheets gathered here are dropped for that one id after the
      // loop.
      ids.push_back(sheet.id);
    }
    if (first_found && second_found) return ids;
  }
  // The list ended with one end unmet: the run is the end that was met alone.
  if (first_found) return {first_id};
  if (second_found) return {second_id};
  return {};
}

std::vector<std::string> FormulaParseDataSource::GetSheetNames() {
  std::vector<std::string> names;
  names.reserve(workbook_.sheets.size());
  for (const SheetInfo& sheet : workbook_.sheets) names.push_back(sheet.name);
  return names;
}

}  // namespace brevane::docs::ooxml::importer::sheet
