/*
 * Turns zero-based cell positions, sheet names, source ids, error codes and column widths into the
 * forms that the workbook parts use. Both ways of writing a reference, as a string or into the
 * caller's buffer, go through the same number conversion and letter writer, so they must give the
 * same text. Ranges are built from cell references, and qualified references from the quoted sheet
 * name. Nothing here keeps state between calls.
 */
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr int kLetters = 26;
// The letters of the largest int.
constexpr size_t kMaxColumnLetters = kMaxColumnRefSize;

// Zero-based in, one-based out: 27 gives 28, while kSheetEnd gives 16384 instead of 2147483648.
// Other values past the sheet's edge are not clamped.
int64_t ColumnNumber(int64_t column) { return column == kSheetEnd ? kMaxColumns : column + 1; }
int64_t RowNumber(int64_t row) { return row == kSheetEnd ? kMaxRows : row + 1; }

// Writes the letters of `column` so that they end at `end`; returns where they start. An int takes
// seven letters at most.
char* WriteColName(int64_t column, char* end) {
  // Letters have no zero digit, hence the n - 1 in both places. For 28, 27 % 26 gives B and 27 /
  // 26 leaves 1, which gives A: "AB". Zero and negative numbers write nothing.
  for (int64_t n = column; n > 0; n = (n - 1) / kLetters) {
    *--end = static_cast<char>('A' + (n - 1) % kLetters);
  }
  return end;
}

// The text of CellToRef: a buffer that holds it, and where in it the text starts and ends.
struct RefText {
  // 14 + 18 + 4 = 36 bytes: eight before letters_end for a "$" and seven letters, and 28 after it
  // for a "$" and a row number of up to twenty characters.
  char text[2 * kMaxColumnLetters + std::numeric_limits<int64_t>::digits10 + 4];
  // Both pointers point into this object's own text, so a copy would still refer to the original,
  // and view() must not outlive the object.
  const char* start;
  const char* end;

  RefText(int64_t row, int64_t column, bool absolute) {
    char* const letters_end = text + 1 + kMaxColumnLetters;
    // The letters are written backwards from a fixed point and the row forwards from it, so the
    // two meet without moving any text. The cast to int keeps the letters within seven.
    char* first = WriteColName(static_cast<int>(ColumnNumber(column)), letters_end);
    char* last = letters_end;
    if (absolute) {
      *--first = '$';
      *last++ = '$';
    }
    start = first;
    end = std::to_chars(last, std::end(text), RowNumber(row)).ptr;
  }
  std::string_view view() const { return {start, end}; }
};

}  // namespace

std::string GenerateColName(int column) {
  // Not zero-terminated; the string is built from the two ends.
  char letters[kMaxColumnLetters];
  return std::string(WriteColName(column, std::end(letters)), std::end(letters));
}

std::string CellToRef(int64_t row, int64_t column, bool absolute) {
  return std::string(RefText(row, column, absolute).view());
}

char* WriteColumnRef(int64_t column, char* out) {
  const int64_t number = ColumnNumber(column);
  // Most columns take one or two letters, written straight.
  if (number >= 1 && number <= kLetters) {
    *out++ = static_cast<char>('A' + number - 1);
  } else if (number > kLetters && number <= kLetters * (kLetters + 1)) {
    *out++ = static_cast<char>('A' + (number - 1) / kLetters - 1);
    *out++ = static_cast<char>('A' + (number - 1) % kLetters);
  } else {
    // Reached by numbers below 1, which write nothing, and from 703 up. The letters come out last
    // first, so they are gathered here before being copied to `out`.
    char letters[kMaxColumnLetters];
    const char* start = WriteColName(static_cast<int>(number), std::end(letters));
    out = std::copy(start, static_cast<const char*>(std::end(letters)), out);
  }
  return out;
}

char* WriteRowRef(int64_t row, char* out) {
  // `out` needs kMaxRowRefSize free bytes whatever the row, and no terminator is written.
  return std::to_chars(out, out + kMaxRowRefSize, RowNumber(row)).ptr;
}

std::string RectToRef(int64_t first_row, int64_t first_column, int64_t last_row,
                      int64_t last_column, bool absolute) {
  std::string first = CellToRef(first_row, first_column, absolute);
  // The corners are compared as passed, before kSheetEnd is turned into a real row or column.
  if (first_row == last_row && first_column == last_column) return first;
  return Format("{}:{}", first, CellToRef(last_row, last_column, absolute));
}

std::string FormatWorksheetNameRef(std::string_view name) {
  while (name.ends_with('\'')) name.remove_suffix(1);
  std::string quoted = "'";
  for (const char c : name) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

std::string FormatWorksheetNameRef(std::u16string_view name) {
  return FormatWorksheetNameRef(lexconv::ToU8String(name));
}

std::string CombineNameAndRef(std::string_view name, std::string_view ref) {
  return Format("{}!{}", FormatWorksheetNameRef(name), ref);
}

std::string CombineNameAndRef(std::u16string_view name, std::string_view ref) {
  return CombineNameAndRef(lexconv::ToU8String(name), ref);
}

TreeNodePtr CreateTreeNodeWithDefaultNsMap() {
  std::vector<NamespaceBinding> bindings;
  bool replaced = false;
  // Leaves out the first binding of the main namespace and binds that namespace to the empty
  // prefix at the end, so that elements of the sheet need no prefix.
  for (const NamespaceBinding& binding : *GlobalNsShort2Full()) {
    if (!replaced && binding.uri == kDefaultSheetNs) {
      replaced = true;
      continue;
    }
    bindings.push_back(binding);
  }
  bindings.emplace_back("", kDefaultSheetNs);
  auto node = std::make_shared<TreeNode>();
  node->namespaces = NamespaceMap::Make(std::move(bindings));
  return node;
}

std::string CombineSrcId(std::string_view id, std::string_view tag) {
  return std::string(id) + std::string(tag);
}

std::string SplitSrcId(std::string_view src_id, std::string_view tag) {
  std::string id(src_id);
  if (tag.empty()) return id;
  // The tag is looked for anywhere in the id, not just at its end; an id without it comes back
  // whole.
  if (const size_t found = id.find(tag); found != std::string::npos) id.erase(found, tag.size());
  return id;
}

std::string ZuDocsSheetErrorToString(int32_t error_code) {
  return std::string(SheetErrorText(error_code));
}

std::string_view SheetErrorText(int32_t error_code) {
  return core::sheet::formula::GetFileErrorText(core::sheet::STErrorCode{error_code});
}

double ColWidthToPx(double width) {
  constexpr double kPadding = 18;  // ⌊128 / 7⌋
  constexpr double kDigitWidth = 7;
  // 0.00390625 is 1/256. A width of 8.43 gives (2158.08 + 18) / 256 * 7 = 59.5, floored to 59;
  // floor also takes -1 down to -7 rather than to -6.
  return std::floor(((width * 256 + kPadding) * 0.00390625) * kDigitWidth);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
