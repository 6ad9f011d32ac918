// The error codes and texts that editors show, against the published list: every shared
// constant's code and message, the names and numbers of the codes that the checks answer, the
// detail codes inside their JSON texts, and those texts as the checks write them. Editors match on
// these, misspellings included.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/base/permission/pb/permission.pb.h"
#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// One expected row, with the code and message written out as literals beside the shared constant,
// so a change to the constant shows as a mismatch here instead of moving both sides.
struct ConstantRow {
  // Labels failures only; nothing compares it with the constant's own name, so a wrong label would
  // pass.
  std::string_view name;
  // The table is constexpr, so the constant put here must itself be usable in a constant
  // expression.
  ErrorConst constant;
  int32_t code;
  // Compared byte for byte. Most messages end in a full stop, but the one for 12047 does not, and
  // that difference counts.
  std::string_view message;
};

// Kept as published, spellings included.
constexpr ConstantRow kConstants[] = {
    {"MutInvalidArgumentError", MutInvalidArgumentError, 12002, "mutation arguments invalid."},
    {"MutSheetNotFoundError", MutSheetNotFoundError, 12003, "sheet not found."},
    {"MutOutOfRangeError", MutOutOfRangeError, 12004, "operate out of range."},
    {"MutInvalidSheetIndexError", MutInvalidSheetIndexError, 12005, "invalid sheet position."},
    {"MutRepeatSheetIdError", MutRepeatSheetIdError, 12006, "sheet id repeated."},
    {"MutRepeatSheetNameError", MutRepeatSheetNameError, 12007, "sheet name repeated."},
    {"MutSheetLimitedError", MutSheetLimitedError, 12008, "sheet size limited."},
    {"MutSheetLeastedError", MutSheetLeastedError, 12009, "sheet size leasted."},
    {"MutAllSheetHiddenError", MutAllSheetHiddenError, 12010, "all sheet hidden."},
    {"MutCommentGroupNotFoundError", MutCommentGroupNotFoundError, 12011,
     "comment group not found."},
    {"MutRepeatCommentGroupError", MutRepeatCommentGroupError, 12012, "comment group repeated."},
    {"MutSheetViewNotFoundError", MutSheetViewNotFoundError, 12013, "custom sheet view not found."},
    {"MutRepeatSheetViewGuidError", MutRepeatSheetViewGuidError, 12014,
     "custom sheet view guid repeated."},
    {"MutInvalidCfPriorityError", MutInvalidCfPriorityError, 12015,
     "out of conditional formatting priority."},
    {"MutRepeatCfIdError", MutRepeatCfIdError, 12016, "conditional formatting id repeated."},
    {"MutCfNotFoundError", MutCfNotFoundError, 12017, "cf not found."},
    {"MutDimensionLimitedError", MutDimensionLimitedError, 12018, "dimension size limited."},
    {"MutDimensionLeastedError", MutDimensionLeastedError, 12019, "dimension size leasted."},
    {"MutRepeatWorkbookRangeIdError", MutRepeatWorkbookRangeIdError, 12020,
     "workbookrange id repeated."},
    {"MutWorkbookRangeNotFoundError", MutWorkbookRangeNotFoundError, 12021,
     "workbookrange not found."},
    {"MutLinkedRangeEqualNamedError", MutLinkedRangeEqualNamedError, 12022,
     "linkedrange range not equal namedrange range."},
    {"MutRepeatDrawingIdError", MutRepeatDrawingIdError, 12023, "drawing id repeated."},
    {"MutDrawingNotFoundError", MutDrawingNotFoundError, 12024, "drawing not found."},
    {"MutDuplicatedChartIDError", MutDuplicatedChartIDError, 12025, "duplicated chart id."},
    {"MutChartNotFoundError", MutChartNotFoundError, 12026, "chart not found."},
    {"MutAddonNotFoundError", MutAddonNotFoundError, 12027, "addon not found."},
    {"MutDuplicatedAddonIDError", MutDuplicatedAddonIDError, 12028, "duplicated addon id."},
    {"MutInvalidIntersectsNumError", MutInvalidIntersectsNumError, 12029,
     "incoming gridrange intersects more than one merged gridrange."},
    {"MutGridRangeNotMergedError", MutGridRangeNotMergedError, 12030,
     "incoming unmmerge gridrange not merged."},
    {"MutCannotEditFileError", MutCannotEditFileError, 12032, "cannot edit file."},
    {"MutCannotEditSheetError", MutCannotEditSheetError, 12033, "cannot edit sheet."},
    {"MutCannotEditRangeError", MutCannotEditRangeError, 12034, "cannot edit range."},
    {"MutPivotCacheNotFoundError", MutPivotCacheNotFoundError, 12036, "cannot find pivot cache."},
    {"MutPivotTableNotFoundError", MutPivotTableNotFoundError, 12037, "cannot find pivot table."},
    {"MutTableRangeConflictError", MutTableRangeConflictError, 12038,
     "conflicts with exist pivot table in range."},
    {"MutDuplicatedPivotTableIdError", MutDuplicatedPivotTableIdError, 12039,
     "duplicate pivot table id."},
    {"MutTableCannotChangeCacheError", MutTableCannotChangeCacheError, 12040,
     "pivot table cannot change its cache."},
    {"MutCacheHasBeenReferredError", MutCacheHasBeenReferredError, 12041,
     "pivot cache has been referred."},
    {"MutTableNotMatchCacheError", MutTableNotMatchCacheError, 12042,
     "pivot table not match pivot match."},
    {"MutForbidCommitError", MutForbidCommitError, 12044, "sheet error forbid commit."},
    {"MutRepeatSheetFilterIdError", MutRepeatSheetFilterIdError, 12047, "filter id repeated"},
    {"MutCfFormulaError", MutCfFormulaError, 12053, "illegal formula model."},
    {"InvalidGridRangeError", InvalidGridRangeError, 12054, "invalid grid range."},
};

// Pairs a schema name with its number as plain text, not through the generated enumerator, so a
// value renamed in the schema fails at run time here even when its number stays.
struct CodeRow {
  std::string_view name;
  int32_t code;
};

// The codes of the shared checks, by their names in the error schema.
constexpr CodeRow kCheckCodes[] = {
    {"SHEET_ERROR_DEFAULT", 0},
    {"SHEET_ERROR_MUT_INVALID_ARGUMENT", 12002},
    {"SHEET_ERROR_MUT_SHEET_NOT_FOUND", 12003},
    {"SHEET_ERROR_MUT_OUT_OF_RANGE", 12004},
    {"SHEET_ERROR_CANNOT_EDIT_FILE", 12032},
    {"SHEET_ERROR_CANNOT_EDIT_SHEET", 12033},
    {"SHEET_ERROR_CANNOT_EDIT_RANGE", 12034},
    {"SHEET_ERROR_CANNOT_EDIT_COMMENT", 12035},
    {"SHEET_ERROR_MUT_SHEET_TYPE_INVALID", 12048},
};

// The detail codes inside the JSON texts; 1000011 is not used.
constexpr std::pair<ErrorDetail, int32_t> kDetails[] = {
    {ErrorDetail::kInvalidMutation, 1000001}, {ErrorDetail::kSheetNotFound, 1000002},
    {ErrorDetail::kNotWorksheet, 1000003},    {ErrorDetail::kInvalidRange, 1000004},
    {ErrorDetail::kRangeOutOfSheet, 1000005}, {ErrorDetail::kIndexOutOfSheet, 1000006},
    {ErrorDetail::kDimensionCount, 1000007},  {ErrorDetail::kCannotEditFile, 1000008},
    {ErrorDetail::kCannotEditSheet, 1000009}, {ErrorDetail::kCannotEditComment, 1000010},
    {ErrorDetail::kCannotEditRange, 1000012},
};

// Walks the table alone: a constant without a row in kConstants is not tested, so a new one needs
// its row added by hand.
TEST(ErrorTexts, ConstantsCarryThePublishedCodesAndMessages) {
  // Holds the codes of the rows already visited, so that a number given to two constants is
  // noticed.
  std::set<int32_t> codes;
  for (const ConstantRow& row : kConstants) {
    // The EXPECT checks let the loop go on after a failure, so each message has to carry the name
    // of the row it came from.
    SCOPED_TRACE(row.name);
    // Code and message are compared on their own before the joined text, so a failure tells which
    // of the two differs.
    EXPECT_EQ(row.constant.code, row.code);
    EXPECT_EQ(row.constant.message, row.message);
    // A constant makes a plain text, no JSON.
    EXPECT_EQ(row.constant()->ToString(),
              "[" + std::to_string(row.code) + "]" + std::string(row.message));
    // insert answers false in `second` when the code is already in the set: a second row with
    // 12002 would fail here.
    EXPECT_TRUE(codes.insert(row.code).second) << "code used twice";
    // Each code is the schema's own.
    EXPECT_NE(mutation::pb::SheetError_descriptor()->FindValueByNumber(row.code), nullptr);
  }
}

// Looks up by name and compares the number, while the test above looks up by number only and would
// not see a renamed value.
TEST(ErrorTexts, CheckCodesHaveTheirNamesInTheSchema) {
  // The descriptor belongs to the protobuf runtime and must not be deleted.
  const google::protobuf::EnumDescriptor* schema = mutation::pb::SheetError_descriptor();
  for (const CodeRow& row : kCheckCodes) {
    // FindValueByName answers null for a name that the enum does not have.
    const google::protobuf::EnumValueDescriptor* value =
        schema->FindValueByName(std::string(row.name));
    // ASSERT rather than EXPECT because the next line dereferences the value. It ends the test at
    // the first unknown name, so later rows are not looked at in that run.
    ASSERT_NE(value, nullptr) << row.name;
    EXPECT_EQ(value->number(), row.code) << row.name;
  }
}

// Compares whole strings, not parsed JSON, so the order of the members and the absence of spaces
// are part of what is held fixed.
TEST(ErrorTexts, DetailedTextsAreCompactJsonInFieldOrder) {
  // The enumerators are cast to their numbers, so inserting one in the middle of ErrorDetail
  // without explicit values would show up here.
  for (const auto& [detail, code] : kDetails) EXPECT_EQ(static_cast<int32_t>(detail), code);
  // With level, title and msg not passed, only code and debug appear.
  EXPECT_EQ(MakeErrorMessage(1000002, "s9 not founded"),
            R"({"code":1000002,"debug":"s9 not founded"})");
  // Members at their default are left out; level 1 is the default prompt.
  EXPECT_EQ(MakeErrorMessage(1000004, ""), R"({"code":1000004})");
  // The debug text is the second argument but the last member: level, title and msg, passed after
  // it, are written before it.
  EXPECT_EQ(MakeErrorMessage(1000004, "d", 2, "t", "m"),
            R"({"code":1000004,"level":2,"title":"t","msg":"m","debug":"d"})");
  // The input holds real quotes and a real line feed. The expected value is a raw string, so its
  // backslashes are characters of the JSON text: the quote becomes backslash and quote, the line
  // feed backslash and n.
  EXPECT_EQ(MakeErrorMessage(1000001, "say \"x\"\n"), R"({"code":1000001,"debug":"say \"x\"\n"})");

  Workbook workbook;
  // The sheet must exist before the next step dereferences it, so a failed insertion ends the
  // test.
  ASSERT_TRUE(ApplyMutation(workbook,
                            InsertSheetMutation("sheet1", 0, u"S", 10, 5, model::STSheetType_grid),
                            {})
                  .ok());
  // The reference stays valid because the workbook keeps the sheet, and nothing below removes it.
  const Sheet& sheet = *workbook.sheet_manager().GetSheetById("sheet1");
  // An error that is ok holds nothing to print, so it becomes an empty text. A check that wrongly
  // passes then fails the comparison instead of dereferencing null.
  const auto text = [](const ErrorRef& error) { return error.ok() ? "" : error->ToString(); };
  // A well-formed mutation whose sheet is not in the workbook, so the answer is about the sheet
  // and not about the arguments.
  const SetSheetMetadataMutation absent("s9", u"T");
  EXPECT_EQ(text(CheckSheetModification(workbook, absent, "s9")),
            R"([12003]{"code":1000002,"debug":"s9 not founded"})");
  // The reverse case: the mutation has an empty sheet id, while the id passed to the check names a
  // sheet that exists. The debug text names the kind of the mutation.
  const SetSheetMetadataMutation invalid("", u"T");
  EXPECT_EQ(text(CheckSheetModification(workbook, invalid, "sheet1")),
            R"([12002]{"code":1000001,"debug":"kSheetSetSheetMetadata argument invalid"})");
  // The range starts at row 2 and ends at row 1, so it is invalid in itself. The outer code is the
  // 12002 of an invalid mutation; only the inner 1000004 tells the two apart.
  EXPECT_EQ(text(CheckGridRangeInSheet(GridRange("sheet1", {2, 0}, {1, 0}), sheet)),
            R"([12002]{"code":1000004,"debug":"grid range invalid"})");

  permission::pb::PermissionInfo view_only;
  // The slot is a bit position, not a mask, so it is shifted into place; no other bit of the file
  // permission is set.
  view_only.set_file_permission(1 << permission::pb::FilePermissionSlot_viewonly);
  // The permission takes a shared pointer, which the workbook on the stack cannot give, so it gets
  // a copy.
  const SheetPermission viewer(view_only, std::make_shared<Workbook>(workbook));
  EXPECT_EQ(text(CheckWorkbookEditPermission(viewer)),
            R"([12032]{"code":1000008,"debug":"no permission to edit file"})");
  // This text is taken straight from the function that makes it, with no range or permission set
  // up to provoke it.
  EXPECT_EQ(text(CannotEditRangeError()),
            R"([12034]{"code":1000012,"debug":"no permission to edit range"})");
}

}  // namespace
}  // namespace brevane::docs::core::sheet
