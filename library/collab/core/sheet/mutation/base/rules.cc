#include "collab/core/sheet/mutation/base/rules.h"

#include <algorithm>
#include <cstddef>

namespace brevane::docs::core::sheet {
namespace {

constexpr size_t kMaxSheetNameLength = 31;
constexpr size_t kSheetIdLength = 6;

bool IsForbiddenInSheetName(char16_t unit) {
  switch (unit) {
    case u'*':
    case u':':
    case u'\uFF1A':
    case u'[':
    case u']':
    case u'?':
    case u'\\':
    case u'/':
    case u'\x7F':
      return true;
    default:
      return unit >= 0x01 && unit <= 0x1F;
  }
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasIdForm(std::string_view id, std::string_view prefix) {
  return id.size() == prefix.size() + kSheetIdLength && id.starts_with(prefix) &&
         std::all_of(id.begin() + prefix.size(), id.end(), IsAsciiAlphanumeric);
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsSheetNameInvalid(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxSheetNameLength) return true;
  if (name.front() == u'\'' || name.back() == u'\'') return true;
  return std::any_of(name.begin(), name.end(), IsForbiddenInSheetName);
}

bool IsWorksheetIdInvalid(std::string_view id) { return !HasIdForm(id, ""); }
bool IsGridmereIdInvalid(std::string_view id) { return !HasIdForm(id, "qg_"); }
bool IsPavinetIdInvalid(std::string_view id) { return !HasIdForm(id, "qv_"); }

bool IsSheetViewGuidInvalid(std::string_view guid) {
  // The positions of the hyphens inside the braces: groups of 8, 4, 4, 4 and 12 digits.
  constexpr std::string_view kShape = "{________-____-____-____-____________}";
  if (guid.size() != kShape.size()) return true;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool matches = kShape[i] == '_' ? IsUpperHexDigit(guid[i]) : guid[i] == kShape[i];
    if (!matches) return true;
  }
  return false;
}

bool IsGridRangeDataInvalid(const mutation::pb::GridRangeData& range) {
  return range.sheet_id().empty() || range.start_row_index() < 0 || range.start_col_index() < 0 ||
         range.end_row_index() < range.start_row_index() ||
         range.end_col_index() < range.start_col_index();
}

}  // namespace brevane::docs::core::sheet
