/*
 * Answers look-ups by index, name or id from lists that the part readers fill. Names go through
 * case folding: sheets are scanned, while defined names and tables have maps keyed by the folded
 * name. Where several entries fold alike, an exact spelling wins for sheets and defined names, and
 * otherwise the first one added.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/case_fold.h"

namespace brevane::docs::ooxml::importer::sheet {

// The default instance lives as long as the program, so the reference stays valid even with no
// shared strings set.
const model::CTRst& WorkbookCache::GetRst(int64_t index) const {
  if (!shared_strings || index < 0 || index >= shared_strings->si_size()) {
    return model::CTRst::default_instance();
  }
  return shared_strings->si(static_cast<int>(index));
}

const model::CTRst* WorkbookCache::FindSharedString(std::string_view value) const {
  // Files mostly write the index in plain digits, which need no reading as a double. Nine digits
  // hold no index that the general reading below would give otherwise.
  constexpr size_t kPlainDigits = 9;
  // A sign, a point, an exponent or a tenth digit sends the value to the general reading.
  if (!value.empty() && value.size() <= kPlainDigits &&
      std::ranges::all_of(value, IsAsciiDigit<char>)) {
    int64_t index = 0;
    for (const char digit : value) index = index * 10 + (digit - '0');
    return &GetRst(index);
  }
  const ErrorOr<double> index = lexconv::ParseStrIntoFp<double>(value);
  if (!index.ok() || !std::isfinite(*index)) return nullptr;
  // A file may write any number here: one past every list is held to a value past this one
  // before it becomes an integer.
  constexpr double kPastEveryList = std::numeric_limits<int32_t>::max();
  // Converting a double outside the integer's range is undefined, hence the clamp first. "9.3e18"
  // becomes 2147483647, which no list's size exceeds, so GetRst gives the empty string; "-0.5" is
  // cut to 0 and names the first string.
  return &GetRst(static_cast<int64_t>(std::clamp(*index, -kPastEveryList, kPastEveryList)));
}

std::optional<std::string> WorkbookCache::FindSheetIdByName(std::string_view name) const {
  // Strips every apostrophe at either end: for "''My Sheet''" the first other character is at 2
  // and the last at 9, leaving 8 characters. Text of apostrophes alone becomes empty.
  const size_t first = name.find_first_not_of('\'');
  name = first == std::string_view::npos
             ? std::string_view()
             : name.substr(first, name.find_last_not_of('\'') + 1 - first);
  const SheetInfo* folded = nullptr;
  for (const SheetInfo& sheet : sheets) {
    if (sheet.name == name) return sheet.id;
    // Only remembered, since a later sheet may still match exactly.
    if (folded == nullptr && EqualsFoldingCase(sheet.name, name)) folded = &sheet;
  }
  if (folded == nullptr) return std::nullopt;
  return folded->id;
}

void WorkbookCache::AddDefinedNameRange(const std::string& name,
                                        const core::sheet::GridRange& range) {
  defined_name_ranges[name].ranges.push_back(range);
  // Keeps the first spelling of a folded name. An entry put straight into `defined_name_ranges`
  // gets no folded key and is found by exact spelling only.
  defined_names_by_folded_name_.try_emplace(FoldCase(name), name);
}

const DefinedNameDescription* WorkbookCache::FindDefinedNameRanges(std::string_view name) const {
  auto found = defined_name_ranges.find(name);
  if (found == defined_name_ranges.end()) {
    const auto folded = defined_names_by_folded_name_.find(FoldCase(name));
    if (folded == defined_names_by_folded_name_.end()) return nullptr;
    found = defined_name_ranges.find(folded->second);
  }
  return found == defined_name_ranges.end() ? nullptr : &found->second;
}

const core::sheet::GridRange* WorkbookCache::FindTableRange(std::string_view name) const {
  const auto found = table_ranges_.find(FoldCase(name));
  return found == table_ranges_.end() ? nullptr : &found->second;
}

void WorkbookCache::AddTableRange(std::string_view name, const core::sheet::GridRange& range) {
  // The first table of a folded name stays; a later one is dropped silently.
  table_ranges_.try_emplace(FoldCase(name), range);
}

std::optional<std::string> WorkbookCache::FindSheetNameBySheetId(std::string_view sheet_id) const {
  const auto sheet = std::ranges::find(sheets, sheet_id, &SheetInfo::id);
  if (sheet == sheets.end()) return std::nullopt;
  return sheet->name;
}

std::pair<int64_t, SheetInfo> WorkbookCache::GetSheetInfoCache(std::string_view sheet_id) const {
  const auto sheet = std::ranges::find(sheets, sheet_id, &SheetInfo::id);
  if (sheet == sheets.end()) return {-1, SheetInfo()};
  // Counts within `sheets`, which holds worksheets alone, so it may differ from an index into
  // `sheet_ids_by_position`.
  return {sheet - sheets.begin(), *sheet};
}

}  // namespace brevane::docs::ooxml::importer::sheet
