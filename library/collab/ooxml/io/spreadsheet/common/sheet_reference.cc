/*
 * Turns A1 text into a sheet name and a zero-based block, and back. ParseReference splits the text
 * at its last "!" and passes the halves to ParseName and ParseRef, which fill their own fields
 * independently. Whole rows and columns are held with kOpenBound as the end on the open axis;
 * ParseRef and TurnedRound bring edge-to-edge blocks into that form, and FormatReference turns the
 * bound back into the sheet's last row or column when it has to write it.
 */
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

#include <algorithm>
#include <optional>

namespace brevane::docs::ooxml {
namespace {

using core::sheet::kOpenBound;
using core::sheet::kSheetCols;
using core::sheet::kSheetRows;
using core::sheet::Location;
using core::sheet::Rect;

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class Corner { kCell, kRow, kCol };

// Text with neither letters nor digits, the empty text included, counts as kCol here; ParseCorner
// is what refuses it.
Corner KindOf(std::string_view text) {
  if (HasLetter(text) && HasDigit(text)) return Corner::kCell;
  return HasDigit(text) ? Corner::kRow : Corner::kCol;
}

// One corner: a cell, a row number or column letters. A row stands for all its columns and a
// column for all its rows, so the end corner of either is open. Nothing past the sheet's edge.
std::optional<Location> ParseCorner(std::string_view text, bool is_start) {
  const bool letters = HasLetter(text);
  const bool digits = HasDigit(text);
  Location loc;
  if (letters && digits) {
    const ErrorOr<Location> cell = core::sheet::ParseLocation(text);
    if (!cell.ok()) return std::nullopt;
    loc = *cell;
  } else if (digits) {
    const ErrorOr<int64_t> row = core::sheet::ParseRow(text);
    if (!row.ok()) return std::nullopt;
    // For 3:5 the start corner becomes {2, 0} and the end corner {4, kOpenBound}.
    loc = {*row, is_start ? 0 : kOpenBound};
  } else if (letters) {
    const ErrorOr<int64_t> col = core::sheet::ParseCol(text);
    if (!col.ok()) return std::nullopt;
    loc = {is_start ? 0 : kOpenBound, *col};
  } else {
    return std::nullopt;
  }
  // The open bound would fail the edge test as well, so it is let through by value. Row 1048577
  // has index 1048576, equal to kSheetRows, and is refused.
  if ((loc.row >= kSheetRows && loc.row != kOpenBound) ||
      (loc.col >= kSheetCols && loc.col != kOpenBound)) {
    return std::nullopt;
  }
  return loc;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  for (const char c : name) {
    quoted.push_back(c);
    if (c == '\'') quoted.push_back('\'');
  }
  quoted += "'";
  return quoted;
}

}  // namespace

bool SheetReference::ParseReference(std::string_view text) {
  // The marker is accepted when an apostrophe stands somewhere before it and another after its
  // five characters, as in 'A#REF!B'!A1. The check comes ahead of ParseName so that a refusal
  // leaves the name untouched.
  if (const size_t ref = text.find("#REF!"); ref != std::string_view::npos) {
    const size_t before = text.substr(0, ref).find('\'');
    const size_t after = text.find('\'', ref + 5);
    if (before == std::string_view::npos || after == std::string_view::npos) return false;
  }
  // Searching from the end lets a quoted name hold a "!" of its own: 'a!b'!A1 splits into 'a!b'
  // and A1.
  const size_t bang = text.rfind('!');
  if (bang == std::string_view::npos || bang == 0 || bang + 1 == text.size()) return false;
  // The name is replaced before the block is read, so when ParseRef fails the new name stands
  // beside the block held before.
  ParseName(text.substr(0, bang));
  return ParseRef(text.substr(bang + 1));
}

void SheetReference::ParseName(std::string_view text) {
  name_.clear();
  if (text.find('\'') == std::string_view::npos) {
    name_ = std::string(text);
    return;
  }
  // The size check keeps a single apostrophe from serving as both the opening and the closing
  // quote. Any return from here on leaves the name cleared.
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return;
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string name;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '\'') {
      name.push_back(inner[i]);
    } else if (i + 1 < inner.size() && inner[i + 1] == '\'') {
      name.push_back('\'');
      ++i;
    } else {
      return;  // A lone apostrophe inside a quoted name.
    }
  }
  name_ = std::move(name);
}

bool SheetReference::ParseRef(std::string_view text) {
  if (text.empty()) return false;
  const size_t colon = text.find(':');
  const std::string_view first = text.substr(0, colon);
  // Without a colon the one corner is read twice, as start and as end: C gives {0, 2} to
  // {kOpenBound, 2}.
  const std::string_view second = colon == std::string_view::npos ? first : text.substr(colon + 1);
  // A1:3 or A:3 names no block.
  if (second.find(':') != std::string_view::npos || KindOf(first) != KindOf(second)) return false;
  const std::optional<Location> start = ParseCorner(first, true);
  const std::optional<Location> end = ParseCorner(second, false);
  if (!start.has_value() || !end.has_value()) return false;
  Rect rect(*start, *end);
  // A block that reaches the edge from the first row or column holds whole columns or rows.
  if (rect.start.row == 0 && rect.end.row == kSheetRows - 1) rect.end.row = kOpenBound;
  // Both tests can hold at once: A1:XFD1048576 becomes open in rows and in columns.
  if (rect.start.col == 0 && rect.end.col == kSheetCols - 1) rect.end.col = kOpenBound;
  rect_ = rect;
  return true;
}

// Rows and columns are turned independently. For 5:3, read as {4, 0} to {2, kOpenBound}, the rows
// swap to 2 and 4 while the columns stay as they are, which gives 3:5.
Rect SheetReference::TurnedRound(Rect rect) {
  const bool rows = rect.start.row > rect.end.row;
  const bool cols = rect.start.col > rect.end.col;
  if (rows) std::swap(rect.start.row, rect.end.row);
  if (cols) std::swap(rect.start.col, rect.end.col);
  if (rows && rect.start.row == 0 && rect.end.row == kSheetRows - 1) rect.end.row = kOpenBound;
  if (cols && rect.start.col == 0 && rect.end.col == kSheetCols - 1) rect.end.col = kOpenBound;
  return rect;
}

std::string SheetReference::FormatReference(const Rect& rect, bool dollar, bool full) {
  if (rect.IsInvalid()) return "#REF!";
  // A block that is whole both ways counts as whole rows, so the short form of the entire sheet is
  // 1:1048576. This also keeps columns and rows from both being dropped, which would leave a bare
  // colon.
  const bool whole_rows = rect.start.col == 0 && rect.end.col == kOpenBound;
  const bool whole_cols = !whole_rows && rect.start.row == 0 && rect.end.row == kOpenBound;
  const bool columns = full || !whole_rows;
  const bool rows = full || !whole_cols;
  const std::string mark = dollar ? "$" : "";
  // The cut to the last index turns kOpenBound into a real column: 16383, plus one for the
  // one-based name, is XFD. Columns 18 to kOpenBound in rows 0 to 2 thus come out as S1:XFD3.
  auto col = [&](int64_t index) {
    return mark + core::sheet::GenerateColName(std::min(index, kSheetCols - 1) + 1);
  };
  auto row = [&](int64_t index) {
    return mark + std::to_string(std::min(index, kSheetRows - 1) + 1);
  };
  std::string text;
  if (columns) text += col(rect.start.col);
  if (rows) text += row(rect.start.row);
  text += ":";
  if (columns) text += col(rect.end.col);
  if (rows) text += row(rect.end.row);
  return text;
}

std::string SheetReference::ToReference(bool full) const {
  // An invalid block drops the name too, while an empty name is still written, as ''!A1:A1.
  if (rect_.IsInvalid()) return "#REF!";
  return Quoted(name_) + "!" + FormatReference(rect_, false, full);
}

std::string SheetReference::ToLongReference(bool full) const {
  if (rect_.IsInvalid()) return "#REF!";
  return Quoted(name_) + "!" + FormatReference(rect_, true, full);
}

}  // namespace brevane::docs::ooxml
