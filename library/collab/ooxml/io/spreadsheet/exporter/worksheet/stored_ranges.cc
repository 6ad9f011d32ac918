#include "collab/ooxml/io/spreadsheet/exporter/worksheet/stored_ranges.h"

#include <algorithm>

#include "bedrock/strings/split.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// The blocks of a stored list that name cells, each reversed one turned round as the import reads
// it (D:C as C:D), and which of them were. A list that the import read otherwise than it stands,
// with a block turned round or left out, is not written back as it stands.
struct StoredBlocks {
  std::vector<core::sheet::Rect> rects;
  std::vector<bool> reversed;
  bool as_read = true;
};

StoredBlocks ParseStored(std::string_view sqref) {
  StoredBlocks stored;
  for (const std::string_view piece : BasicStrSplit(sqref, " ")) {
    if (piece.empty()) continue;
    SheetReference reference;
    const bool read = reference.ParseRef(piece);
    const core::sheet::Rect rect = SheetReference::TurnedRound(reference.rect());
    const bool reversed = rect != reference.rect();
    stored.as_read = stored.as_read && read && !reversed && !rect.IsInvalid();
    if (!read || rect.IsInvalid()) continue;
    stored.rects.push_back(rect);
    stored.reversed.push_back(reversed);
  }
  return stored;
}

// A block as written back: one that the file gave reversed over whole rows or columns goes back
// turned round and as whole ones (C:D).
std::string WrittenBlock(const StoredBlocks& stored, const core::sheet::Rect& range) {
  const auto found = std::ranges::find(stored.rects, range);
  const bool whole =
      range.end.row == core::sheet::kOpenBound || range.end.col == core::sheet::kOpenBound;
  if (found != stored.rects.end() && whole && stored.reversed[found - stored.rects.begin()]) {
    return SheetReference::FormatReference(range, /*dollar=*/false, /*full=*/false);
  }
  return RectToRef(range.start.row, range.start.col, range.end.row, range.end.col);
}

void ReachStoredEnd(const std::vector<core::sheet::Rect>& stored, core::sheet::Location sheet_end,
                    core::sheet::Rect& range) {
  const bool last_row = range.end.row == sheet_end.row;
  const bool last_column = range.end.col == sheet_end.col;
  if (!last_row && !last_column) return;
  // A range that the file gave as it stands ends at the sheet's end, though another of its ranges
  // that holds it goes on past it.
  if (std::find(stored.begin(), stored.end(), range) != stored.end()) return;
  for (const core::sheet::Rect& file : stored) {
    if (!file.ContainsRect(range)) continue;
    if (last_row) range.end.row = file.end.row;
    if (last_column) range.end.col = file.end.col;
    return;
  }
}

}  // namespace

std::string SqrefReachingStoredEnds(std::string_view stored, core::sheet::Location sheet_end,
                                    std::vector<core::sheet::Rect>& ranges) {
  const StoredBlocks file = ParseStored(stored);
  for (core::sheet::Rect& range : ranges) ReachStoredEnd(file.rects, sheet_end, range);
  if (!file.rects.empty() && ranges == file.rects && file.as_read) {
    return std::string(stored);
  }
  std::string sqref;
  for (const core::sheet::Rect& range : ranges) {
    if (!sqref.empty()) sqref += ' ';
    sqref += WrittenBlock(file, range);
  }
  return sqref;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
