/*
 * Combines the diffs of successive commands into one and prints a diff as text. Merging takes the
 * first diff as the target and folds the others into it one by one: the target's records are first
 * moved or dropped by the later diff's sheet and dimension changes, and then the later records are
 * appended. Printing walks the parts in a fixed order and skips empty ones; tests compare the text
 * exactly, so separators and trailing spaces count.
 */
#include "collab/core/sheet/command/diff/merge_change_diffs.h"

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::core::sheet {
namespace {

// Appends sheet by sheet, after the records the target already has, and creates the target's entry
// where the sheet is new to it. The two maps have to be different objects, since a vector cannot
// insert its own elements.
template <typename Record>
void AppendAll(SheetChangeDiff::BySheet<Record>& to, const SheetChangeDiff::BySheet<Record>& from) {
  for (const auto& [sheet, records] : from) {
    std::vector<Record>& target = to[sheet];
    target.insert(target.end(), records.begin(), records.end());
  }
}

template <typename Record>
void AppendAll(std::vector<Record>& to, const std::vector<Record>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// The order matters. The later diff's ranges already stand where its own row and column changes
// put them, so they must not be moved again. Say the target has a range at row 10 and the later
// diff inserts two rows at 3 and records row 12: the target's range moves to 12 and the later one
// is appended as 12. Appended first, it would end at 14.
void Fold(SheetChangeDiff& target, const SheetChangeDiff& later) {
  target.workbook_property_updated |= later.workbook_property_updated;
  target.default_xfs_updated |= later.default_xfs_updated;
  target.theme_updated |= later.theme_updated;
  for (const SheetDiff& sheet : later.sheet_diffs) {
    target.RecordSheetDiff(sheet);
    target.UpdateSheetRelatedDiffs(sheet);
  }
  // Comes after the sheets, so that a sheet deletion in the later diff does not drop the dimension
  // records taken from that same diff. Within a sheet and axis the order is kept, because an index
  // counts from the state the change before it left.
  for (const auto* dimensions : {&later.row_dimension_diffs, &later.col_dimension_diffs}) {
    for (const auto& [sheet, records] : *dimensions) {
      for (const DimensionDiff& dimension : records) {
        target.RecordDimensionDiff(dimension);
        target.UpdateDimensionRelatedDiffs(dimension);
      }
    }
  }
  AppendAll(target.range_diffs, later.range_diffs);
  AppendAll(target.merge_unmerge_diffs, later.merge_unmerge_diffs);
  AppendAll(target.drawing_diffs, later.drawing_diffs);
  AppendAll(target.conditional_formatting_diffs, later.conditional_formatting_diffs);
  AppendAll(target.filter_diffs, later.filter_diffs);
  AppendAll(target.custom_sheet_view_diffs, later.custom_sheet_view_diffs);
  AppendAll(target.pivot_table_diffs, later.pivot_table_diffs);
  AppendAll(target.comment_diffs, later.comment_diffs);
  AppendAll(target.workbook_range_diffs, later.workbook_range_diffs);
}

struct SourceLabel {
  int bit;
  const char* label;
};

// Bits without an entry, such as 8 and 9, still show up as digits in the printed mask but add no
// label.
constexpr std::array<SourceLabel, 12> kSourceLabels = {{
    {0, "|ctt"},
    {1, "|fl"},
    {2, "|ft"},
    {3, "|bdr"},
    {4, "|ali"},
    {5, "|ig_e"},
    {6, "|au"},
    {7, "|ex"},
    {10, "|m_u"},
    {11, "|cf"},
    {12, "|cmt"},
    {20, "|wr"},
}};

void PrintRange(std::ostringstream& out, const GridRange& range, const char* open = "[(",
                const char* close = ")]") {
  out << open << range.rect.start.row << ',' << range.rect.start.col << "),(" << range.rect.end.row
      << ',' << range.rect.end.col << close;
}

// Bit 0 is the rightmost digit, while labels follow in rising bit order. With bits 0 and 2 set,
// the digits end in 101 and (|ctt|ft) follows.
void PrintSource(std::ostringstream& out, RangeDiffSource source) {
  for (int bit = RangeDiffSource::kBits - 1; bit >= 0; --bit) out << (source.test(bit) ? '1' : '0');
  out << '(';
  for (const SourceLabel& label : kSourceLabels) {
    if (source.test(label.bit)) out << label.label;
  }
  out << ')';
}

void PrintDimensionDiffs(std::ostringstream& out,
                         const SheetChangeDiff::BySheet<DimensionDiff>& dimensions) {
  if (dimensions.empty()) return;
  out << "【DimensionDiff】";
  for (const auto& [sheet, records] : dimensions) {
    out << sheet << " {";
    for (const DimensionDiff& record : records) {
      out << "|t:" << record.dimension_type << ",dt:" << record.diff_type << ",i:" << record.index
          << ",c:" << record.count;
    }
    out << "} ";
  }
  out << '\n';
}

// "【Header】" and, per sheet, its id, " {", each record, and `end`; then a line feed.
template <typename Record, typename PrintRecord>
void PrintBySheet(std::ostringstream& out, const char* header,
                  const SheetChangeDiff::BySheet<Record>& map, const char* end, PrintRecord print) {
  // Tests the map, not the lists in it. A sheet whose ranges were all dropped by a row deletion
  // keeps its empty list and prints as "sheet1 {}, ".
  if (map.empty()) return;
  out << header;
  for (const auto& [sheet, records] : map) {
    out << sheet << " {";
    for (const Record& record : records) print(record);
    out << end;
  }
  out << '\n';
}

}  // namespace

std::shared_ptr<SheetChangeDiff> MergeChangeDiffs(
    const std::vector<std::shared_ptr<SheetChangeDiff>>& diffs) {
  std::shared_ptr<SheetChangeDiff> target;
  for (const std::shared_ptr<SheetChangeDiff>& diff : diffs) {
    if (diff == nullptr) continue;
    if (target == nullptr) {
      target = diff;
    } else {
      // With three diffs, the second moves the records of the first, and the third then moves
      // those of both.
      Fold(*target, *diff);
    }
  }
  return target;
}

std::string DescribeChangeDiff(const std::shared_ptr<SheetChangeDiff>& diff) {
  if (diff == nullptr) return {};
  std::ostringstream out;
  const SheetChangeDiff& d = *diff;
  // Printed even when nothing else is recorded, so a diff made with collection off still names its
  // command.
  out << "【Command】ct:" << command::pb::Type_Name(d.command_type)
      << " ot:" << command::pb::OperateType_Name(d.command_operate_type) << '\n';
  if (d.workbook_property_updated || d.default_xfs_updated || d.theme_updated) {
    out << "【WorkbookDiff】" << (d.workbook_property_updated ? "|pr" : "")
        << (d.default_xfs_updated ? "|dfxf" : "") << (d.theme_updated ? "|th" : "") << '\n';
  }
  if (!d.sheet_diffs.empty()) {
    out << "【SheetDiff】";
    for (const SheetDiff& sheet : d.sheet_diffs)
      out << '|' << sheet.sheet_id << ',' << sheet.diff_type;
    out << '\n';
  }
  PrintDimensionDiffs(out, d.row_dimension_diffs);
  PrintDimensionDiffs(out, d.col_dimension_diffs);
  PrintBySheet(out, "【RangeDiff】", d.range_diffs, "}, ", [&](const RangeDiff& record) {
    out << "|r:";
    PrintRange(out, record.range);
    out << ",s:";
    PrintSource(out, record.source);
  });
  PrintBySheet(out, "【MergeUnmergeDiff】", d.merge_unmerge_diffs, "} ",
               [&](const MergeUnmergeDiff& record) {
                 out << "|r:";
                 PrintRange(out, record.range);
                 out << ",t:" << (record.is_merge ? 'm' : 'u');
               });
  PrintBySheet(out, "【DrawingDiff】", d.drawing_diffs, "} ", [&](const DrawingDiff& record) {
    out << "|t:" << record.drawing_type << ",id:" << record.drawing_id
        << ",dt:" << record.diff_type;
  });
  PrintBySheet(out, "【CFDiff】", d.conditional_formatting_diffs, "} ",
               [&](const ConditionalFormattingDiff& record) {
                 out << "|id:" << record.id << ",dt:" << record.diff_type << "r:{";
                 for (const GridRange& range : record.ranges) {
                   out << '|';
                   PrintRange(out, range);
                 }
                 out << '}';
               });
  PrintBySheet(out, "【FilterDiff】", d.filter_diffs, "} ", [&](const FilterDiff& record) {
    out << "|id:" << record.id << ",dt:" << record.diff_type;
  });
  PrintBySheet(out, "【CustomSheetViewDiff】", d.custom_sheet_view_diffs, "} ",
               [&](const CustomSheetViewDiff& record) {
                 out << "|id:" << record.id << ",dt:" << record.diff_type
                     << ",a:" << (record.is_active ? 1 : 0);
               });
  if (!d.pivot_table_diffs.empty()) {
    out << "【PivotTableDiff】";
    for (const PivotTableDiff& record : d.pivot_table_diffs) {
      out << "|id:" << record.table_id << ",cid:" << record.cache_id << ",dt:" << record.diff_type;
    }
    out << '\n';
  }
  // Comments are one list for the whole workbook, so the sheet id is printed with each record; it
  // is blank for a comment without an anchor.
  if (!d.comment_diffs.empty()) {
    out << "【CommentDiff】";
    for (const CommentDiff& record : d.comment_diffs) {
      out << "|id:" << record.id << "t:" << record.comment_type << ",sid:" << record.sheet_id
          << ",r:";
      PrintRange(out, record.range, "{(", ")}");
      out << ",dt:" << record.diff_type;
    }
    out << '\n';
  }
  if (!d.workbook_range_diffs.empty()) {
    out << "【WorkbookRangeDiff】";
    for (const WorkbookRangeDiff& record : d.workbook_range_diffs) {
      out << "|id:" << record.id << "t:" << record.type << "dt:" << record.diff_type;
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace brevane::docs::core::sheet
