/*
 * Answers whether a change may be made: a null error means yes, and a failure carries a SheetError
 * code with a JSON text, save for one plain text in CheckDimensionInfos. The wider checks run the
 * narrower ones first and stop at the first failure, so the order decides which code a caller sees
 * when several things are wrong. Validity comes before the sheet's existence and that before its
 * type; the right to the file comes before the right to the sheet and that before ranges. The
 * remaining functions turn a run of rows or columns into a range and list the worksheets.
 */
#include "collab/core/sheet/applier/checks.h"

#include <google/protobuf/util/json_util.h>

#include <string>

#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/limits/limits.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::SheetError;

std::string Decimal(int64_t number) { return std::to_string(number); }

}  // namespace

// With the defaults, code 1000002 and debug "s9 not founded" give {"code":1000002,"debug":"s9 not
// founded"}: the empty title and msg are set but do not print.
std::string MakeErrorMessage(int32_t code, std::string_view debug, int32_t level,
                             std::string_view title, std::string_view msg) {
  mutation::pb::ErrorMsg message;
  message.set_code(code);
  // Level 1 is left unset on purpose of the output: it is not the field's default value, so
  // setting it would print it in the text.
  if (level != 1) message.set_level(level);
  message.set_title(std::string(title));
  message.set_msg(std::string(msg));
  message.set_debug(std::string(debug));
  std::string text;
  // Default print options: compact, field names as declared, defaults left out.
  EndingJobWhereMemoryRunsOut(
      [&] { static_cast<void>(google::protobuf::util::MessageToJsonString(message, &text)); });
  return text;
}

// Two codes travel together: `sheet_error` is the error's own code, while `detail` goes into the
// JSON and tells apart causes that share it. A malformed range and a negative cell index, for
// instance, are both SHEET_ERROR_MUT_INVALID_ARGUMENT, with kInvalidRange and kIndexOutOfSheet as
// details.
ErrorRef MakeDetailedError(int32_t sheet_error, ErrorDetail detail, std::string_view debug) {
  return MakeError(sheet_error, MakeErrorMessage(static_cast<int32_t>(detail), debug));
}

// Validity is tested before the lookup, so an invalid change to a missing sheet is reported as
// invalid, and its sheet id is not used.
ErrorRef CheckSheetModification(const Workbook& workbook, int32_t kind, bool invalid,
                                const std::string& sheet_id) {
  if (invalid) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                             ErrorDetail::kInvalidMutation,
                             std::string(MutationTypeToString(kind)) + " argument invalid");
  }
  if (workbook.sheet_manager().GetSheetById(sheet_id) == nullptr) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_SHEET_NOT_FOUND,
                             ErrorDetail::kSheetNotFound, sheet_id + " not founded");
  }
  return nullptr;
}

// Takes the kind and the validity from the mutation and leaves the decision to the overload above,
// so a change made with or without a mutation gets the same codes and texts.
ErrorRef CheckSheetModification(const Workbook& workbook, const Mutation& mutation,
                                const std::string& sheet_id) {
  const auto& change = AsSheetMutation(mutation);
  return CheckSheetModification(workbook, change.type(), change.IsInvalid(), sheet_id);
}

ErrorRef CheckWorksheetModification(const Workbook& workbook, int32_t kind, bool invalid,
                                    const std::string& sheet_id) {
  RETURN_IF_ERROR(CheckSheetModification(workbook, kind, invalid, sheet_id));
  // The sheet is dereferenced without a null test because the check above has just found it under
  // the same id; the two must stay in this order.
  if (workbook.sheet_manager().GetSheetById(sheet_id)->type() == model::STSheetType_grid) {
    return nullptr;
  }
  return MakeDetailedError(SheetError::SHEET_ERROR_MUT_SHEET_TYPE_INVALID,
                           ErrorDetail::kNotWorksheet, sheet_id + " is not worksheet");
}

ErrorRef CheckWorksheetModification(const Workbook& workbook, const Mutation& mutation,
                                    const std::string& sheet_id) {
  const auto& change = AsSheetMutation(mutation);
  return CheckWorksheetModification(workbook, change.type(), change.IsInvalid(), sheet_id);
}

// The file's right is asked first, so a user who lacks both rights gets the file's error and not
// the sheet's.
ErrorRef CheckSheetEditPermission(const std::string& sheet_id, const SheetPermission& permission) {
  RETURN_IF_ERROR(CheckWorkbookEditPermission(permission));
  if (!permission.CanEditSheet(sheet_id)) {
    return MakeDetailedError(SheetError::SHEET_ERROR_CANNOT_EDIT_SHEET,
                             ErrorDetail::kCannotEditSheet, "no permission to edit sheet");
  }
  return nullptr;
}

ErrorRef CheckWorkbookEditPermission(const SheetPermission& permission) {
  if (!permission.CanEditFile()) {
    return MakeDetailedError(SheetError::SHEET_ERROR_CANNOT_EDIT_FILE, ErrorDetail::kCannotEditFile,
                             "no permission to edit file");
  }
  return nullptr;
}

// Stands apart from the other rights: neither the file's nor the sheet's edit right is asked, so a
// user who may comment but not edit passes.
ErrorRef CheckCommentEditPermission(const SheetPermission& permission) {
  if (!permission.CanEditComment()) {
    return MakeDetailedError(SheetError::SHEET_ERROR_CANNOT_EDIT_COMMENT,
                             ErrorDetail::kCannotEditComment, "no permission to edit comment");
  }
  return nullptr;
}

// An empty list of ranges passes once the sheet's right is there. The first refused range ends the
// loop, and the error does not say which one it was.
ErrorRef CheckRangeEditPermission(const std::string& sheet_id, const SheetPermission& permission,
                                  std::span<const GridRange> ranges) {
  RETURN_IF_ERROR(CheckSheetEditPermission(sheet_id, permission));
  for (const GridRange& range : ranges) {
    if (!permission.CanEditRange(range)) return CannotEditRangeError();
  }
  return nullptr;
}

ErrorRef CannotEditRangeError() {
  return MakeDetailedError(SheetError::SHEET_ERROR_CANNOT_EDIT_RANGE, ErrorDetail::kCannotEditRange,
                           "no permission to edit range");
}

// Shape and type are tested before the counts, so the comparison below sees a well-formed range on
// a grid sheet. Ends are inclusive: on a sheet of 20 rows by 10 columns an end row of 19 passes
// and 20 does not. Whole columns skip the row comparison, yet their end column must still be below
// 10.
ErrorRef CheckGridRangeInSheet(const GridRange& range, const Sheet& sheet) {
  if (range.IsInvalid()) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                             ErrorDetail::kInvalidRange, "grid range invalid");
  }
  if (sheet.type() != model::STSheetType_grid) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_SHEET_TYPE_INVALID,
                             ErrorDetail::kNotWorksheet, range.sheet_id + " is not worksheet");
  }
  const int64_t row_count = sheet.row_count();
  const int64_t col_count = sheet.col_count();
  // An open end reaches the sheet's last line; the other axis still ends inside the counts.
  if ((range.IsCol() || range.rect.end.row < row_count) &&
      (range.IsRow() || range.rect.end.col < col_count)) {
    return nullptr;
  }
  return MakeDetailedError(
      SheetError::SHEET_ERROR_MUT_OUT_OF_RANGE, ErrorDetail::kRangeOutOfSheet,
      "operate out of range, sheet id: " + range.sheet_id +
          ", end row: " + Decimal(range.rect.end.row) + ", row count: " + Decimal(row_count) +
          ", end col: " + Decimal(range.rect.end.col) + ", col count: " + Decimal(col_count));
}

// A negative index and one past the counts share a detail code but not the error code: on 20 rows
// by 10 columns, (-1, 0) is an invalid argument, (20, 0) is out of range and (19, 9) passes. The
// message names both axes, whichever of them failed.
ErrorRef CheckRowColInSheet(int64_t row, int64_t col, const Sheet& sheet) {
  if (row < 0 || col < 0) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                             ErrorDetail::kIndexOutOfSheet, "row or col out of bound");
  }
  if (sheet.type() != model::STSheetType_grid) {
    return MakeDetailedError(SheetError::SHEET_ERROR_MUT_SHEET_TYPE_INVALID,
                             ErrorDetail::kNotWorksheet, sheet.id() + " is not worksheet");
  }
  const int64_t row_count = sheet.row_count();
  const int64_t col_count = sheet.col_count();
  if (row < row_count && col < col_count) return nullptr;
  return MakeDetailedError(SheetError::SHEET_ERROR_MUT_OUT_OF_RANGE, ErrorDetail::kIndexOutOfSheet,
                           "operate out of range, row: " + Decimal(row) +
                               ", row count: " + Decimal(row_count) + ", col: " + Decimal(col) +
                               ", col count: " + Decimal(col_count));
}

// The end index is the run's last line, not the one after it, so with 20 rows an end of 19 passes
// and 20 is refused. The first run that fails decides the answer, and an empty list passes.
ErrorRef CheckDimensionInfos(
    const google::protobuf::RepeatedPtrField<mutation::pb::DimensionInfo>& infos,
    const Sheet& sheet) {
  for (const mutation::pb::DimensionInfo& info : infos) {
    const int64_t end = info.range().end_index();
    switch (info.type()) {
      case model::STDimensionType_row:
        if (end >= sheet.row_count()) {
          return MakeDetailedError(SheetError::SHEET_ERROR_MUT_OUT_OF_RANGE,
                                   ErrorDetail::kIndexOutOfSheet, "end index exceeds row count");
        }
        break;
      case model::STDimensionType_col:
        if (end >= sheet.col_count()) {
          return MakeDetailedError(SheetError::SHEET_ERROR_MUT_OUT_OF_RANGE,
                                   ErrorDetail::kIndexOutOfSheet, "end index exceeds col count");
        }
        break;
      default:
        return MakeError(SheetError::SHEET_ERROR_MUT_INVALID_ARGUMENT, "invalid dimension type");
    }
  }
  return nullptr;
}

// Both corners are inclusive, hence the `- 1` on the counts: rows 2 to 4 of a sheet with 10
// columns become {2, 0} to {4, 9}. The run's end is taken over without comparing it with the
// counts; CheckDimensionInfos does that.
GridRange ConvertDimensionInfoToGridRange(const Sheet& sheet,
                                          const mutation::pb::DimensionInfo& info) {
  const int64_t start = info.range().start_index();
  const int64_t end = info.range().end_index();
  switch (info.type()) {
    case model::STDimensionType_row:
      return GridRange(sheet.id(), {start, 0}, {end, sheet.col_count() - 1});
    case model::STDimensionType_col:
      return GridRange(sheet.id(), {0, start}, {sheet.row_count() - 1, end});
    default:
      return GridRange(sheet.id(), Location{-1, -1}, Location{-1, -1});
  }
}

SheetIds GetAllWorksheetIds(const Workbook& workbook) {
  SheetIds ids;
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const auto& sheet = sheets.GetSheetByIndex(i);
    // The type is read from the sheet entry itself, so listing the ids asks for no worksheet's
    // content.
    if (sheet->type() == model::STSheetType_grid) ids.push_back(sheet->id());
  }
  return ids;
}

namespace {

// One error serves negative counts and counts that are too large, so a caller cannot tell from it
// which limit was hit.
ErrorRef DimensionCountError() {
  return MakeDetailedError(SheetError::SHEET_ERROR_MUT_DIMENSION_LIMITED,
                           ErrorDetail::kDimensionCount,
                           "total row or col or cell size exceeed limit");
}

}  // namespace

ErrorRef CheckDimensionCount(int64_t row_count, int64_t col_count) {
  // The signs are tested first, so MaxSize::Holds is asked just about counts of zero or more.
  if (row_count < 0 || col_count < 0 || !MaxSize::Holds(row_count, col_count)) {
    return DimensionCountError();
  }
  return nullptr;
}

// Rows and columns are held to their limits one by one, with no limit on their product, so a sheet
// of exactly kSheetRows by kSheetCols passes here.
ErrorRef CheckDimensionCountInSheetEdge(int64_t row_count, int64_t col_count) {
  if (row_count < 0 || col_count < 0 || row_count > kSheetRows || col_count > kSheetCols) {
    return DimensionCountError();
  }
  return nullptr;
}

}  // namespace brevane::docs::core::sheet
