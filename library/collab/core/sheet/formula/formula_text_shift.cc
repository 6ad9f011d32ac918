#include "collab/core/sheet/formula/formula_text_shift.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet::formula {
namespace {

bool IsNameChar(char c) { return IsAsciiAlnum(c) || c == '_' || c == '.'; }

// One end of a reference as written: an optional "$", then letters or digits.
struct RefPart {
  bool absolute = false;
  std::string_view text;  // The letters or digits.
};

// Reads "$"? followed by what `is_part` accepts, from `position`; the length is 0 when nothing is.
template <typename Accept>
size_t ReadRefPart(std::string_view text, size_t position, Accept is_part, RefPart& part) {
  size_t end = position;
  part.absolute = end < text.size() && text[end] == '$';
  if (part.absolute) ++end;
  const size_t start = end;
  while (end < text.size() && is_part(text[end])) ++end;
  if (end == start) return 0;
  part.text = text.substr(start, end - start);
  return end - position;
}

// Appends to `out` a relative column or row moved by `offset`, or an absolute one as it stands;
// false, with nothing appended, when it does not read or leaves the sheet.
bool AppendMovedColumn(const RefPart& part, int64_t offset, std::string& out) {
  const ErrorOr<int64_t> column = core::sheet::ParseCol(part.text);
  if (!column.ok()) return false;
  const int64_t moved = part.absolute ? *column : *column + offset;
  if (moved < 0 || moved >= core::sheet::kSheetCols) return false;
  if (part.absolute) out += '$';
  out += core::sheet::GenerateColName(moved + 1);
  return true;
}

bool AppendMovedRow(const RefPart& part, int64_t offset, std::string& out) {
  const ErrorOr<int64_t> row = core::sheet::ParseRow(part.text);
  if (!row.ok()) return false;
  const int64_t moved = part.absolute ? *row : *row + offset;
  if (moved < 0 || moved >= core::sheet::kSheetRows) return false;
  if (part.absolute) out += '$';
  char digits[24];
  const std::to_chars_result written =
      std::to_chars(std::begin(digits), std::end(digits), moved + 1);
  out.append(digits, written.ptr);
  return true;
}

// Appends "#REF!" in place of what was appended to `out` since it was `mark` long, unless `moved`.
void RefUnless(bool moved, size_t mark, std::string& out) {
  if (moved) return;
  out.resize(mark);
  out += "#REF!";
}

bool IsLetter(char c) { return IsAsciiAlpha(c); }
bool IsDigit(char c) { return IsAsciiDigit(c); }

// Appends to `moved` the reference that starts at `position`, moved, and answers its length in
// `text`; a length of 0, with nothing appended, when no reference starts there.
size_t MovedReference(std::string_view text, size_t position, int64_t rows, int64_t cols,
                      std::string& moved) {
  RefPart column;
  RefPart row;
  const size_t column_length = ReadRefPart(text, position, IsLetter, column);
  size_t length = column_length;
  if (column_length > 0 && column.text.size() <= 3) {
    const size_t row_length = ReadRefPart(text, position + length, IsDigit, row);
    if (row_length > 0) {
      // A cell, unless a name, a call or a sheet name goes on.
      length += row_length;
      const size_t next = position + length;
      if (next < text.size() &&
          (IsNameChar(text[next]) || text[next] == '(' || text[next] == '!')) {
        return 0;
      }
      const size_t mark = moved.size();
      RefUnless(AppendMovedColumn(column, cols, moved) && AppendMovedRow(row, rows, moved), mark,
                moved);
      return length;
    }
  }
  // Whole columns (B:C) or whole rows (3:5).
  const bool letters = column_length > 0;
  RefPart first;
  const size_t first_length = letters ? column_length : ReadRefPart(text, position, IsDigit, first);
  if (letters) first = column;
  if (first_length == 0 || position + first_length >= text.size() ||
      text[position + first_length] != ':') {
    return 0;
  }
  RefPart second;
  const size_t second_length =
      ReadRefPart(text, position + first_length + 1, letters ? IsLetter : IsDigit, second);
  if (second_length == 0) return 0;
  length = first_length + 1 + second_length;
  const size_t next = position + length;
  if (next < text.size() && (IsNameChar(text[next]) || text[next] == '(')) return 0;
  const auto move = [&](const RefPart& part) {
    return letters ? AppendMovedColumn(part, cols, moved) : AppendMovedRow(part, rows, moved);
  };
  const size_t mark = moved.size();
  bool both = move(first);
  if (both) {
    moved += ':';
    both = move(second);
  }
  RefUnless(both, mark, moved);
  return length;
}

}  // namespace

std::string ShiftFormulaText(std::string_view text, int64_t rows, int64_t cols) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'' || c == '[') {
      // Up to the closing quote, a doubled one standing for itself, or the closing bracket.
      const char close = c == '[' ? ']' : c;
      size_t end = i + 1;
      int depth = 1;
      while (end < text.size() && depth > 0) {
        if (c == '[' && text[end] == '[') ++depth;
        if (text[end] == close) {
          if (c != '[' && end + 1 < text.size() && text[end + 1] == close) {
            end += 2;
            continue;
          }
          --depth;
        }
        ++end;
      }
      result.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const bool starts_token = result.empty() || !IsNameChar(result.back());
    if (starts_token && (c == '$' || IsAsciiAlnum(c))) {
      if (const size_t length = MovedReference(text, i, rows, cols, result); length > 0) {
        i += length;
        continue;
      }
      // A name or number is copied whole, so that no reference is read in its middle.
      size_t end = i + (c == '$' ? 1 : 0);
      while (end < text.size() && IsNameChar(text[end])) ++end;
      result.append(text.substr(i, std::max<size_t>(end - i, 1)));
      i += std::max<size_t>(end - i, 1);
      continue;
    }
    result += c;
    ++i;
  }
  return result;
}

}  // namespace brevane::docs::core::sheet::formula
