// Formula models under structural changes: which models a change of rows, columns or sheets
// touches, how the block over which one model is shared splits into pieces that the change
// affects alike, and the rewrite of a model in place. All are pure functions of their arguments.
//
// A change is given by the sheet it happens on (`changed`), the first row or column inserted or
// deleted (`index`), their `count` and the dimension. A formula cell is given by its sheet
// (`formula_sheet`) and its row and column before the change.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/change/formula_mutation.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

inline constexpr ErrorConst kInvalidGridRangeError{12054, "invalid grid range."};

// The sheet ids of the run from one sheet to another, both included, in sheet order.
using SheetIdsAmongTwoSheets =
    std::function<std::vector<std::string>(const std::string& first, const std::string& last)>;

// ---- Predicates ----

// Some reference is broken: its invalid flag is set or a sheet id is "#REF!".
bool HasReferenceError(const model::CTFormulaModel& model);
// Text, a part without a reference, or a broken reference.
bool IsStaticFormulaPart(const model::CTFormulaItem& part);
bool IsStaticFormulaModel(const model::CTFormulaModel& model);
bool IsThreeDimensionFormulaModel(const model::CTFormulaModel& model);
// Some reference names `sheet_id`, or a run of sheets that holds it.
bool IsFormulaModelAffectSheet(const model::CTFormulaModel& model, const std::string& sheet_id,
                               const SheetIdsAmongTwoSheets& sheets_among);
// Some reference's start corner, anchored at `anchor`, lies above row 1 or left of column A.
bool isFormulaModelInvalid(const model::CTFormulaModel& model, const Location& anchor);
// The same for the formulas of a conditional-format rule, anchored at the top-left corner of the
// ranges it applies to.
bool IsCfFormulaModelInvalid(const std::vector<GridRange>& ranges,
                             const model::CTCfRuleMsSml09& rule);

// ---- Rectangles ----

// The absolute block of a reference for the formula cell (row, col), corners ordered.
Rect ConvertToRect(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col);
// The stored values of an absolute block for the formula cell (row, col): relative coordinates
// less the cell's row or column.
Rect AbsoluteRectToRelativeRect(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col,
                                const Rect& rect);

// ---- Sheets ----

// Some live reference names `deleted` as its first or last sheet.
bool ShouldUpdateFormulaModelByDeleteSheet(const model::CTFormulaModel& model,
                                           const std::string& deleted);
// A reference to the deleted sheet becomes "#REF!". A run of sheets that starts or ends at it
// shrinks by that end moving one sheet inwards in `sheet_order` (every sheet id in order, the
// deleted one included), in the direction the run is written; a run whose ends `sheet_order` does
// not hold is "#REF!".
void UpdatedFormulaModelByDeleteSheet(const std::string& deleted,
                                      std::span<const std::string> sheet_order,
                                      model::CTFormulaModel& model);

// ---- Rows and columns ----

bool ShouldAffectSheet(const model::CTFormulaRangeInfo& range, std::string_view formula_sheet,
                       std::string_view changed);
// Whether one stored coordinate `value` changes, for a formula at `position` in that dimension
// and a reference to sheet `sheet` (empty: the formula's own).
bool ShouldUpdateRangeInfoByInsertDimension(std::string_view formula_sheet, int64_t position,
                                            std::string_view sheet, int64_t value,
                                            std::string_view changed, int64_t index, bool relative,
                                            bool three_dimension);
bool ShouldUpdateRangeInfoByDeleteDimension(std::string_view formula_sheet, int64_t position,
                                            std::string_view sheet, int64_t value,
                                            std::string_view changed, int64_t index, int64_t count,
                                            bool relative, bool three_dimension);

bool ShouldUpdateFormulaModelByInsertDimension(std::string_view formula_sheet, int64_t row,
                                               int64_t col, std::string_view changed, int64_t index,
                                               int64_t count, formula::DimensionKind dimension,
                                               const model::CTFormulaModel& model);
bool ShouldUpdateFormulaModelByDeleteDimension(std::string_view formula_sheet, int64_t row,
                                               int64_t col, std::string_view changed, int64_t index,
                                               int64_t count, formula::DimensionKind dimension,
                                               const model::CTFormulaModel& model);
// Rewrites the references for the formula cell's place after the change. A reference pushed past
// the last row or column, or whose cells were all deleted, becomes "#REF!" (the invalid flag and
// "#REF!" sheet ids).
void UpdatedFormulaModelByInsertDimension(std::string_view formula_sheet, int64_t row, int64_t col,
                                          std::string_view changed, int64_t index, int64_t count,
                                          formula::DimensionKind dimension,
                                          model::CTFormulaModel& model);
void UpdatedFormulaModelByDeleteDimension(std::string_view formula_sheet, int64_t row, int64_t col,
                                          std::string_view changed, int64_t index, int64_t count,
                                          formula::DimensionKind dimension,
                                          model::CTFormulaModel& model);

// ---- Splitting the block of a shared model ----

// The block cut before `index` when the insertion point falls inside it.
std::vector<GridRange> SpiltRangeByInsertDimension(const GridRange& range, std::string_view changed,
                                                   int64_t index, formula::DimensionKind dimension);
// The pieces outside the deleted band, then the piece inside it.
std::vector<GridRange> SpiltRangeByDeleteDimension(const GridRange& range, std::string_view changed,
                                                   int64_t index, int64_t count,
                                                   formula::DimensionKind dimension);
// Pieces of the block over which `model` is shared such that, inside each, the change moves the
// formula cells and each of their referenced cells alike. Fails with kInvalidGridRangeError.
ErrorOr<std::vector<GridRange>> GetShouldUpdateFormulaModelRangesByInsertDeleteDimension(
    const GridRange& range, const model::CTFormulaModel& model, bool insert,
    std::string_view changed, int64_t index, int64_t count, formula::DimensionKind dimension);
// A block that an insertion on its sheet grew, less the inserted rows or columns; any other record
// leaves it whole.
std::vector<GridRange> GetSplittedGridRanges(const formula::FormulaMutation& mutation,
                                             const GridRange& range);

}  // namespace brevane::docs::core::sheet
