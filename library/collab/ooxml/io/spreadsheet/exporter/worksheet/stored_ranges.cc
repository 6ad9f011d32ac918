#include "collab/ooxml/io/spreadsheet/exporter/worksheet/stored_ranges.h"

#include <algorithm>

#include "bedrock/strings/split.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

std::vector<core::sheet::Rect> ParseStored(std::string_view sqref) {
  std::vector<core::sheet::Rect> ranges;
  for (const std::string_view piece : BasicStrSplit(sqref, " ")) {
    SheetReference reference;
    if (reference.ParseRef(piece) && !reference.IsRectInvalid()) {
      ranges.push_back(reference.rect());
    }
  }
  return ranges;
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
  const std::vector<core::sheet::Rect> file = ParseStored(stored);
  for (core::sheet::Rect& range : ranges) ReachStoredEnd(file, sheet_end, range);
  if (!file.empty() && ranges == file) return std::string(stored);
  std::string sqref;
  for (const core::sheet::Rect& range : ranges) {
    if (!sqref.empty()) sqref += ' ';
    sqref += RectToRef(range.start.row, range.start.col, range.end.row, range.end.col);
  }
  return sqref;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
