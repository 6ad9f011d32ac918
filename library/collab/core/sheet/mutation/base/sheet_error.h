// The errors of the spreadsheet core: codes of SheetError with their fixed messages. Checks that
// describe their failure in detail make the same codes with an ErrorMsg as JSON for their message.
#pragma once

#include "bedrock/error/error.h"
#include "collab/core/sheet/mutation/pb/error.pb.h"

namespace brevane::docs::core::sheet {

// Calling a constant makes the error: MutInvalidArgumentError() has code 12002 and this text, and
// the rules test compares both exactly. Being inline constexpr, each constant is one object shared
// by the sources that include this header, with no definition needed elsewhere.
inline constexpr ErrorConst MutInvalidArgumentError{mutation::pb::SHEET_ERROR_MUT_INVALID_ARGUMENT,
                                                    "mutation arguments invalid."};
inline constexpr ErrorConst MutSheetNotFoundError{mutation::pb::SHEET_ERROR_MUT_SHEET_NOT_FOUND,
                                                  "sheet not found."};
// The text is fixed and names neither the index nor the limit.
inline constexpr ErrorConst MutOutOfRangeError{mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
                                               "operate out of range."};
// Concerns a position, while MutSheetNotFoundError above speaks of the sheet itself; the separate
// codes let a caller tell the two apart.
inline constexpr ErrorConst MutInvalidSheetIndexError{
    mutation::pb::SHEET_ERROR_MUT_INVALID_SHEET_INDEX, "invalid sheet position."};
// Repeated ids and repeated names have codes of their own, so the code alone tells which of the
// two collided.
inline constexpr ErrorConst MutRepeatSheetIdError{
    mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_ID_ERROR, "sheet id repeated."};
inline constexpr ErrorConst MutRepeatSheetNameError{mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_NAME,
                                                    "sheet name repeated."};
inline constexpr ErrorConst MutSheetLimitedError{mutation::pb::SHEET_ERROR_MUT_SHEET_LIMITED,
                                                 "sheet size limited."};
// Differs from MutSheetLimitedError by one word in name, code and text, so take care not to swap
// them. The dimension pair further down is built the same way.
inline constexpr ErrorConst MutSheetLeastedError{mutation::pb::SHEET_ERROR_MUT_SHEET_LEASTED,
                                                 "sheet size leasted."};
inline constexpr ErrorConst MutAllSheetHiddenError{mutation::pb::SHEET_ERROR_MUT_ALL_SHEET_HIDDEN,
                                                   "all sheet hidden."};
inline constexpr ErrorConst MutCommentGroupNotFoundError{
    mutation::pb::SHEET_ERROR_MUT_COMMENT_GROUP_NOT_FOUND, "comment group not found."};
inline constexpr ErrorConst MutRepeatCommentGroupError{
    mutation::pb::SHEET_ERROR_MUT_REPEAT_COMMENT_GROUP, "comment group repeated."};
inline constexpr ErrorConst MutSheetViewNotFoundError{
    mutation::pb::SHEET_ERROR_MUT_SHEET_VIEW_NOT_FOUND, "custom sheet view not found."};
inline constexpr ErrorConst MutRepeatSheetViewGuidError{
    mutation::pb::SHEET_ERROR_MUT_REPEAT_SHEET_VIEW_GUID, "custom sheet view guid repeated."};
// The text does not contain the word "invalid"; a search by message has to look for "priority".
inline constexpr ErrorConst MutInvalidCfPriorityError{
    mutation::pb::SHEET_ERROR_MUT_INVALID_CF_PRIORITY_ERROR,
    "out of conditional formatting priority."};
inline constexpr ErrorConst MutRepeatCfIdError{mutation::pb::SHEET_ERROR_MUT_REPEAT_CF_ID,
                                               "conditional formatting id repeated."};
// This text says "cf" where the two before it write "conditional formatting" in full, so a search
// for the long form misses it.
inline constexpr ErrorConst MutCfNotFoundError{mutation::pb::SHEET_ERROR_MUT_CF_NOT_FOUND,
                                               "cf not found."};
inline constexpr ErrorConst MutDimensionLimitedError{
    mutation::pb::SHEET_ERROR_MUT_DIMENSION_LIMITED, "dimension size limited."};
inline constexpr ErrorConst MutDimensionLeastedError{
    mutation::pb::SHEET_ERROR_MUT_DIMENSION_LEASTED, "dimension size leasted."};
inline constexpr ErrorConst MutRepeatWorkbookRangeIdError{
    mutation::pb::SHEET_ERROR_MUT_REPEAT_WORKBOOK_RANGEID, "workbookrange id repeated."};
inline constexpr ErrorConst MutWorkbookRangeNotFoundError{
    mutation::pb::SHEET_ERROR_MUT_WORKBOOK_RANGE_NOT_FOUND, "workbookrange not found."};
// The enumerator has to be written exactly as the schema spells it, here with the underscore
// inside the words.
inline constexpr ErrorConst MutLinkedRangeEqualNamedError{
    mutation::pb::SHEET_ERROR_MUT_LINKED_RANGE_EQUA_LNAMED,
    "linkedrange range not equal namedrange range."};
inline constexpr ErrorConst MutRepeatDrawingIdError{mutation::pb::SHEET_ERROR_MUT_REPEAT_DRAWING_ID,
                                                    "drawing id repeated."};
inline constexpr ErrorConst MutDrawingNotFoundError{mutation::pb::SHEET_ERROR_MUT_DRAWING_NOT_FOUND,
                                                    "drawing not found."};
// Charts have their own pair of codes for a repeated and a missing one, apart from the drawings'
// pair above.
inline constexpr ErrorConst MutDuplicatedChartIDError{
    mutation::pb::SHEET_ERROR_MUT_DUPLICATED_CHART_ID, "duplicated chart id."};
inline constexpr ErrorConst MutChartNotFoundError{mutation::pb::SHEET_ERROR_MUT_CHART_NOT_FOUND,
                                                  "chart not found."};
inline constexpr ErrorConst MutAddonNotFoundError{mutation::pb::SHEET_ERROR_MUT_ADDON_NOT_FOUND,
                                                  "addon not found."};
// The enumerator runs its words together in the schema, unlike its neighbours, and must be copied
// that way.
inline constexpr ErrorConst MutDuplicatedAddonIDError{
    mutation::pb::SHEET_ERROR_MUTDUPLICATEDADDONID, "duplicated addon id."};
// By its text this is about a range that meets two or more merged ranges; meeting just one is not
// this error.
inline constexpr ErrorConst MutInvalidIntersectsNumError{
    mutation::pb::SHEET_ERROR_INVALID_INTERSECTS_NUM,
    "incoming gridrange intersects more than one merged gridrange."};
// By its text this answers a request to unmerge a range that is not merged, the opposite case to
// the one above.
inline constexpr ErrorConst MutGridRangeNotMergedError{
    mutation::pb::SHEET_ERROR_MUT_GRID_RANGE_NOT_MERGED, "incoming unmmerge gridrange not merged."};
// File, sheet and range refusals have a code each, so a caller can tell at which level editing was
// refused.
inline constexpr ErrorConst MutCannotEditFileError{mutation::pb::SHEET_ERROR_CANNOT_EDIT_FILE,
                                                   "cannot edit file."};
inline constexpr ErrorConst MutCannotEditSheetError{mutation::pb::SHEET_ERROR_CANNOT_EDIT_SHEET,
                                                    "cannot edit sheet."};
inline constexpr ErrorConst MutCannotEditRangeError{mutation::pb::SHEET_ERROR_CANNOT_EDIT_RANGE,
                                                    "cannot edit range."};
inline constexpr ErrorConst MutPivotCacheNotFoundError{
    mutation::pb::SHEET_ERROR_PIVOT_CACHE_NOT_FOUND, "cannot find pivot cache."};
inline constexpr ErrorConst MutPivotTableNotFoundError{
    mutation::pb::SHEET_ERROR_PIVOT_TABLE_NOT_FOUND, "cannot find pivot table."};
// The name says only "table", but the text narrows it to pivot tables, as it does for the other
// constants of this group.
inline constexpr ErrorConst MutTableRangeConflictError{
    mutation::pb::SHEET_ERROR_TABLE_RANGE_CONFLICT, "conflicts with exist pivot table in range."};
inline constexpr ErrorConst MutDuplicatedPivotTableIdError{
    mutation::pb::SHEET_ERROR_DUPLICATED_PIVOT_TABLE_ID, "duplicate pivot table id."};
inline constexpr ErrorConst MutTableCannotChangeCacheError{
    mutation::pb::SHEET_ERROR_TABLE_CANNOT_CHANGE_CACHE, "pivot table cannot change its cache."};
inline constexpr ErrorConst MutCacheHasBeenReferredError{
    mutation::pb::SHEET_ERROR_CACHE_HAS_BEEN_REFERRED, "pivot cache has been referred."};
// Tells of a table and a cache that disagree; a cache that cannot be found has
// MutPivotCacheNotFoundError instead.
inline constexpr ErrorConst MutTableNotMatchCacheError{
    mutation::pb::SHEET_ERROR_TABLE_NOT_MATCH_CACHE, "pivot table not match pivot match."};
inline constexpr ErrorConst MutForbidCommitError{mutation::pb::SHEET_ERROR_FORBID_COMMIT,
                                                 "sheet error forbid commit."};
// The text ends without a full stop, and the rules test compares it exactly, together with code
// 12047.
inline constexpr ErrorConst MutRepeatSheetFilterIdError{
    mutation::pb::SHEET_ERROR_MUT_REPEAT_FILTER_ID_ERROR, "filter id repeated"};
// The text does not mention conditional formatting; just the name and the code carry that.
inline constexpr ErrorConst MutCfFormulaError{mutation::pb::SHEET_ERROR_MUT_CF_FORMULA_ERROR,
                                              "illegal formula model."};
// The one constant at this level without the "Mut" prefix, so a search for that prefix passes it
// by.
inline constexpr ErrorConst InvalidGridRangeError{mutation::pb::SHEET_ERROR_INVALID_GRID_RANGE,
                                                  "invalid grid range."};

namespace formula {
// Lives in a nested namespace and is written formula::RelatedNodeCannotBeNull from the enclosing
// one. The rules test pins its code as 12067.
inline constexpr ErrorConst RelatedNodeCannotBeNull{
    mutation::pb::SHEET_ERROR_RELATED_NODE_CANNOT_BE_NULL, "related node cannot be null"};
}  // namespace formula

}  // namespace brevane::docs::core::sheet
