/*
 * Tests names, ids, guids and stored ranges against fixed forms, each in a single pass or a few
 * passes over the input. The public tests answer true for a bad value, while the helpers answer
 * true for a match, hence the negations. Length and emptiness are tested first, because the later
 * steps read the front, the back or fixed positions. Defined names get one more test, which turns
 * down well-formed names that read as cell references.
 */
#include "collab/core/sheet/mutation/base/rules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
      // U+0000 lies outside this range and so is accepted.
      return unit >= 0x01 && unit <= 0x1F;
  }
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasIdForm(std::string_view id, std::string_view prefix) {
  // The size test comes first, so that skipping the prefix stays within the text. With "qg_" the
  // id needs 3 + 6 = 9 bytes.
  return id.size() == prefix.size() + kSheetIdLength && id.starts_with(prefix) &&
         std::all_of(id.begin() + prefix.size(), id.end(), IsAsciiAlphanumeric);
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

constexpr size_t kMaxDefinedNameLength = 255;
constexpr int64_t kLastRow = 1048576;
constexpr int64_t kLastColumn = 16384;  // XFD

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool StartsDefinedName(char c) {
  return IsAsciiLetter(c) || IsNonAscii(c) || c == '_' || c == '\\';
}

bool GoesInDefinedName(char c) {
  return StartsDefinedName(c) || IsDigit(c) || c == '.' || c == '?';
}

// The length of UTF-8 text in UTF-16 units, as spreadsheets count a name's characters: a byte
// that continues a character counts nothing, the first of four counts two.
size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // "ö" is two bytes, the second a continuation, so it counts 1 + 0 = 1; an emoji of four bytes
    // counts 2 + 0 + 0 + 0 = 2.
    units += (byte & 0xC0) == 0x80 ? 0 : (byte >= 0xF0 ? 2 : 1);
  }
  return units;
}

// The value of the run of digits at `at`, capped past `cap`; `at` moves past them.
int64_t ReadNumber(std::string_view text, size_t& at, int64_t cap) {
  int64_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    // Capping at each digit keeps a long run from overflowing, while cap + 1 still shows that the
    // number was too large.
    value = std::min(value * 10 + (text[at] - '0'), cap + 1);
  }
  return value;
}

// "A1" to "XFD1048576", in any letter case.
bool ReadsAsA1Cell(std::string_view name) {
  size_t at = 0;
  int64_t column = 0;
  // Letters are base-26 digits from 1 to 26: "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, the last
  // column, and "XFE" one more. Up to four letters are read so that a fourth can be noticed and
  // refused below.
  for (; at < name.size() && IsAsciiLetter(name[at]) && at < 4; ++at) {
    column = column * 26 + (name[at] | 0x20) - 'a' + 1;
  }
  if (at == 0 || at > 3 || column > kLastColumn || at == name.size()) return false;
  const size_t digits = at;
  const int64_t row = ReadNumber(name, at, kLastRow);
  // Text after the digits, as in "a1b", or a row of 0 means that the name is no cell.
  return at == name.size() && at > digits && row >= 1 && row <= kLastRow;
}

// "R", "C", "R1", "C3", "R1C1", "RC2" and the like, in any letter case.
bool ReadsAsR1C1Cell(std::string_view name) {
  size_t at = 0;
  bool any = false;
  // Each axis is optional, but R must come before C. The number is only stepped over, so its size
  // does not matter: "R99999999" still reads as a cell, while "Rate" stops at its second letter
  // and does not.
  for (const char axis : {'r', 'c'}) {
    if (at < name.size() && (name[at] | 0x20) == axis) {
      ++at;
      any = true;
      (void)ReadNumber(name, at, kLastRow);
    }
  }
  return any && at == name.size();
}

}  // namespace

bool IsDefinedNameInvalid(std::string_view name) {
  if (name.empty() || Utf16Length(name) > kMaxDefinedNameLength ||
      !StartsDefinedName(name.front())) {
    return true;
  }
  if (!std::all_of(name.begin(), name.end(), GoesInDefinedName)) return true;
  return ReadsAsA1Cell(name) || ReadsAsR1C1Cell(name);
}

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
  // 32 digits, 4 hyphens and 2 braces make 38 characters; equal lengths also keep guid[i] in
  // bounds.
  if (guid.size() != kShape.size()) return true;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool matches = kShape[i] == '_' ? IsUpperHexDigit(guid[i]) : guid[i] == kShape[i];
    if (!matches) return true;
  }
  return false;
}

bool IsGridRangeDataInvalid(const mutation::pb::GridRangeData& range) {
  // The ends need no test against 0, since they may not lie before starts that are already 0 or
  // more. Equal start and end pass, being a single row or column.
  return range.sheet_id().empty() || range.start_row_index() < 0 || range.start_col_index() < 0 ||
         range.end_row_index() < range.start_row_index() ||
         range.end_col_index() < range.start_col_index();
}

}  // namespace brevane::docs::core::sheet
