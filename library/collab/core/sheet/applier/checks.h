// The checks that the appliers share, and the error texts that editors show. A failing check
// answers a SheetError code whose message is the JSON text of an ErrorMsg, {"code":D,"debug":T},
// unless it says otherwise; none of them changes anything.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/applier/mutation_applier.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/pb/dimension_mutation_data.pb.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Sheet;
class SheetPermission;
class Workbook;
class Worksheet;

// Detail codes of an ErrorMsg.
enum class ErrorDetail : int32_t {
  kInvalidMutation = 1000001,
  kSheetNotFound = 1000002,
  kNotWorksheet = 1000003,
  kInvalidRange = 1000004,
  kRangeOutOfSheet = 1000005,
  kIndexOutOfSheet = 1000006,
  kDimensionCount = 1000007,
  kCannotEditFile = 1000008,
  kCannotEditSheet = 1000009,
  kCannotEditComment = 1000010,
  kCannotEditRange = 1000012,
};

// The compact JSON text of an ErrorMsg: `code` and `debug` always, `level` unless it is 1, `title`
// and `msg` unless empty.
std::string MakeErrorMessage(int32_t code, std::string_view debug, int32_t level = 1,
                             std::string_view title = {}, std::string_view msg = {});

// An error of `sheet_error` whose message is MakeErrorMessage(detail, debug).
ErrorRef MakeDetailedError(int32_t sheet_error, ErrorDetail detail, std::string_view debug);

// The mutation is valid (12002, "<kind name> argument invalid") and `sheet_id` names a sheet
// (12003, "<id> not founded").
ErrorRef CheckSheetModification(const Workbook& workbook, const Mutation& mutation,
                                const std::string& sheet_id);
// Those, and the sheet is a worksheet, loaded or not (12048, "<id> is not worksheet").
ErrorRef CheckWorksheetModification(const Workbook& workbook, const Mutation& mutation,
                                    const std::string& sheet_id);
// The same for a change of mutation kind `kind` that is `invalid` or not, made without a mutation.
ErrorRef CheckSheetModification(const Workbook& workbook, int32_t kind, bool invalid,
                                const std::string& sheet_id);
ErrorRef CheckWorksheetModification(const Workbook& workbook, int32_t kind, bool invalid,
                                    const std::string& sheet_id);

// 12032 without the right to edit the file, 12033 without that to edit the sheet.
ErrorRef CheckSheetEditPermission(const std::string& sheet_id, const SheetPermission& permission);
ErrorRef CheckWorkbookEditPermission(const SheetPermission& permission);
ErrorRef CheckCommentEditPermission(const SheetPermission& permission);
// 12034: a range that the user may not edit.
ErrorRef CannotEditRangeError();
// The sheet check, then 12034 for the first range that may not be edited.
ErrorRef CheckRangeEditPermission(const std::string& sheet_id, const SheetPermission& permission,
                                  std::span<const GridRange> ranges);
// The same; `ranges` is called only once the sheet check has passed.
template <typename RangesFn>
  requires std::invocable<RangesFn>
ErrorRef CheckRangeEditPermission(const std::string& sheet_id, const SheetPermission& permission,
                                  RangesFn&& ranges) {
  RETURN_IF_ERROR(CheckSheetEditPermission(sheet_id, permission));
  const auto listed = ranges();
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(listed)>, GridRange>) {
    return CheckRangeEditPermission(sheet_id, permission, std::span(&listed, 1));
  } else {
    return CheckRangeEditPermission(sheet_id, permission, std::span<const GridRange>(listed));
  }
}

// A malformed range is 12002; a sheet that is not a worksheet 12048; a range past the sheet's
// counts 12004. The open end of whole rows or columns is not compared with the counts; their other
// end is. `sheet` is not null.
ErrorRef CheckGridRangeInSheet(const GridRange& range, const Sheet& sheet);
// One cell: a negative row or column is 12002, one past the counts 12004.
ErrorRef CheckRowColInSheet(int64_t row, int64_t col, const Sheet& sheet);
// Each run ends inside the counts (12004); a type other than rows or columns is 12002 with the
// plain text "invalid dimension type".
ErrorRef CheckDimensionInfos(
    const google::protobuf::RepeatedPtrField<mutation::pb::DimensionInfo>& infos,
    const Sheet& sheet);

// The run's rows or columns across the whole sheet; an invalid range for another type.
GridRange ConvertDimensionInfoToGridRange(const Sheet& sheet,
                                          const mutation::pb::DimensionInfo& info);

// The ids of every worksheet, loaded or not, in workbook order.
SheetIds GetAllWorksheetIds(const Workbook& workbook);

// Whether a reference of the rule's formula models, read from the first row and column of
// `ranges` (the sheet's last ones without ranges), starts above row 1 or left of column A. A null
// rule has none.
bool IsCfFormulaModelInvalid(const std::vector<GridRange>& ranges,
                             const model::CTCfRuleMsSml09* rule);

// The row and column counts of a new worksheet: not negative, and within the rows, columns and
// cells of MaxSize. 12018 with detail 1000007 otherwise.
ErrorRef CheckDimensionCount(int64_t row_count, int64_t col_count);
// The same within the format's edge, kSheetRows by kSheetCols, whatever MaxSize allows: the counts
// that a worksheet can hold at all, as stored models and their replays carry them.
ErrorRef CheckDimensionCountInSheetEdge(int64_t row_count, int64_t col_count);

// Whether the workbook can hold the sheet that an insert-sheet mutation makes: the mutation's
// check without rights, with the sheet's size held only to the format's edge. A replay of stored
// commands, which runs without checks, asks this of the sheets it makes.
ErrorRef CheckInsertSheetHoldable(const Workbook& workbook, const Mutation& mutation);

}  // namespace brevane::docs::core::sheet
