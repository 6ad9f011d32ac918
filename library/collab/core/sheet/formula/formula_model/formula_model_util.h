// The formula model: a formula as an ordered list of parts, each a piece of text, a reference or a
// defined name. References are stored against an anchor cell (the cell that holds the formula, or
// the corner of the ranges a rule applies to): a relative coordinate is an offset from the anchor's
// row or column, an absolute one the 0-based index itself. Rows and columns are 0-based, ends
// inclusive; whole rows and whole columns leave the other axis at 0 with its flags false.
//
// Sheet ids: both empty, the formula's own sheet; equal, one named sheet; different, the run of
// sheets from the first to the last in sheet order. The id "#REF!" stands for a deleted sheet.
//
// Text to model parses the text and writes the parse tree back as parts; model to text prints the
// parts. Neither fails: a text that does not parse is kept whole as one text part, and a broken
// reference prints as "#REF!".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/formula/ast_node.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/workbook/defined_name.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {
class Workbook;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet::formula_model {

using formula::CellPosition;
using formula::ColPosition;
using formula::ParseType;
using formula::RangePosition;
using formula::RawRangeType;
using formula::RowPosition;
using formula::SupportedParseDataSource;

// A sheet's display name by its id; nothing for an id that names no sheet.
using SheetNameOf = std::function<std::optional<std::string>(const std::string& sheet_id)>;
// A defined name by its id; null for an id that names none.
using DefinedNameOf = std::function<std::shared_ptr<const DefinedName>(const std::string& id)>;

enum class FormulaSerializeType : int32_t {
  kModel = 0,  // text parts as stored
  kXlsx = 1,   // every "@" outside strings and quoted names dropped from text parts
};

// The sheet id of a reference to a deleted sheet.
inline constexpr std::string_view kRefSheetId = "#REF!";
inline constexpr std::string_view kRefText = "#REF!";

// ---- Printing ----

// The formula text of `model` anchored at (row, col), or with separate anchors for the start and
// end corner of every reference. No "=" is added: a model of text that began with one carries it.
// A reference whose corner falls outside the sheet prints as "#REF!" behind its sheet prefix.
std::string FormulaModel2String(const model::CTFormulaModel& model, int64_t row, int64_t col,
                                const SheetNameOf& sheet_name_of,
                                const DefinedNameOf& defined_name_of, FormulaSerializeType type);
std::string FormulaModel2String(const model::CTFormulaModel& model, const Rect& anchor,
                                const SheetNameOf& sheet_name_of,
                                const DefinedNameOf& defined_name_of, FormulaSerializeType type);
std::string FormulaPartToString(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col,
                                const SheetNameOf& sheet_name_of);
std::string FormulaPartToString(const model::CTFormulaRangeInfo& range, const Rect& anchor,
                                const SheetNameOf& sheet_name_of);
// The name's text; "#REF!" for an id that names no complete defined name.
std::string DefinedNameInfoToString(const model::CTDefinedNameInfo& info,
                                    const DefinedNameOf& defined_name_of);
// Appends one corner, numbers 1-based; "#REF!" for a corner outside the sheet.
void ToCellIdWithFixedInfo(std::string& out, int64_t row_number, int64_t col_number,
                           bool row_relative, bool col_relative, bool is_row, bool is_col);
// A number in the shortest text that reads back to the same double.
std::string double_to_string(double value);

// ---- Keys and comparison ----

// The bytes by which models are compared and hashed: text parts as their bytes, references as
// four little-endian 32-bit coordinates (start row, end row, start column, end column), both sheet
// ids and eight "0"/"1" flags, defined names as their id. Not unique across part boundaries.
std::string SerializeFormulaModel(const model::CTFormulaModel* model);
// False when either is null.
bool FormulaModelEquals(const model::CTFormulaModel* a, const model::CTFormulaModel* b);
bool FormulaRangeEquals(const model::CTFormulaRangeInfo& a, const model::CTFormulaRangeInfo& b);

// ---- Predicates ----

bool IsCrossSheetReference(std::string_view start_sheet_id, std::string_view end_sheet_id);
bool IsThreeDimensionReference(std::string_view start_sheet_id, std::string_view end_sheet_id);
bool IsAbsoluteReference(const model::CTFormulaRangeInfo& range);
// Whether a reference of the model has a row or column relative to the formula's place, so that
// its text changes where the formula moves.
bool HasRelativeReference(const model::CTFormulaModel& model);

// Whether `model` holds a formula as its text alone: one text part that starts with "=", as a
// model stored in that form or a text that the parser refused keeps a formula until a change or a
// question first needs its references. The model of a formula that reads no cell has that form
// too.
bool IsTextFormulaModel(const model::CTFormulaModel& model);
// Whether a parse of the text that `model` holds alone may find references: one needs a letter,
// or a colon for whole rows ("2:2").
bool IsUnparsedFormulaModel(const model::CTFormulaModel& model);
inline int64_t GetAbsoluteIndex(int64_t index, int64_t anchor, bool relative) {
  return index + (relative ? anchor : 0);
}
bool IsSheetIDReferenceCorrect(std::string_view start_sheet_id, std::string_view end_sheet_id);
bool IsReferenceCorrect(bool invalid, std::string_view start_sheet_id,
                        std::string_view end_sheet_id);
// The reference of every part that has one, in part order, pointing into `model`.
std::vector<const model::CTFormulaRangeInfo*> GetAllRangeInfoPtr(
    const model::CTFormulaModel& model);
// "=(" and the absolute text of each range joined by ",", then ")": =($A$1:$B$2,$D$4).
std::string GridRangesToFormulaString(const std::vector<GridRange>& ranges, int64_t last_row_number,
                                      int64_t last_col);

// ---- Making reference parts ----

// Collects one reference before it becomes a part. Coordinates are stored anchor-relative where
// their flag is set.
class CellRangeFormulaPartBuilder {
 public:
  void SetRange(const RangePosition& pos, int64_t anchor_row, int64_t anchor_col,
                RawRangeType kind);
  void SetRange(const RowPosition& pos, int64_t anchor_row);
  void SetRange(const ColPosition& pos, int64_t anchor_col);
  void SetStartSheetId(std::string id) { start_sheet_id_ = std::move(id); }
  void SetEndSheetId(std::string id) { end_sheet_id_ = std::move(id); }
  void SetPositionRely(bool rely) { position_rely_ = rely; }
  // Sets the flag when `parent` is a call of ROW, COLUMN or OFFSET, whose results depend on where
  // the reference is rather than on the cells' values; leaves it otherwise.
  void SetPositionRely(const formula::BaseNode* parent);
  void SetIsInvalidCellRangeRef(bool invalid) { invalid_ = invalid; }
  // A part with all fourteen fields present.
  model::CTFormulaRangeInfo GenerateCellRangeFormulaPart() const;

 private:
  int64_t start_row_ = 0;
  int64_t end_row_ = 0;
  int64_t start_col_ = 0;
  int64_t end_col_ = 0;
  bool start_row_relative_ = false;
  bool end_row_relative_ = false;
  bool start_col_relative_ = false;
  bool end_col_relative_ = false;
  bool is_row_ = false;
  bool is_col_ = false;
  std::string start_sheet_id_;
  std::string end_sheet_id_;
  bool position_rely_ = false;
  bool invalid_ = false;
};

// The part of a bare A1 reference (a cell, a range, rows or columns, no sheet prefix) anchored at
// (row, col) on `sheet_id`; nothing for text that is no such reference.
std::optional<model::CTFormulaRangeInfo> Range2CellRangeWithFixedInfo(std::string_view text,
                                                                      int64_t row, int64_t col,
                                                                      const std::string& sheet_id);
// An absolute reference to `range` on `sheet_id` (the range's own sheet id is not used).
model::CTFormulaRangeInfo GridRange2CellRangeWithFixedInfo(const GridRange& range,
                                                           const std::string& sheet_id);
// One reference over rows 0 to 1048576 and columns 0 to 16384 of the formula's own sheet: the
// mark of a formula that depends on the whole sheet. Owned by the process.
const model::CTFormulaModel& GetFullTableFormulaModel();

// ---- Text to model ----

// The model of `text` written at (row, col) of sheet `sheet_id`. Text parts are written again from
// the parse tree: function names in upper case, numbers in their shortest exact form, no spaces.
// A text that does not parse becomes one text part holding it unchanged.
model::CTFormulaModel String2FormulaModel(const std::string& text, int64_t row, int64_t col,
                                          const std::string& sheet_id,
                                          SupportedParseDataSource* source, ParseType type);
// The same, or nothing when the text does not parse.
std::optional<model::CTFormulaModel> String2FormulaModelWithCheck(const std::string& text,
                                                                  int64_t row, int64_t col,
                                                                  const std::string& sheet_id,
                                                                  SupportedParseDataSource* source,
                                                                  ParseType type);
// The model of an already parsed node list (reverse-Polish order) of `text`.
model::CTFormulaModel String2FormulaModelInternal(const std::string& text, int64_t row, int64_t col,
                                                  const std::vector<formula::BaseNodePtr>& rpn);

// ---- Defined names ----

// Adds a defined name to the workbook's registry, or replaces the name of the same id, with its
// formula (the record's `character_data`) parsed as a formula of no cell, reading the workbook's
// sheets and names. A formula that does not parse leaves the name without a parsed form; what the
// registry refuses (a repeated or missing id, a record without a name or a formula) changes
// nothing.
void AddDefinedName(Workbook& workbook, const DefinedName& name);
void UpdateDefinedName(Workbook& workbook, const DefinedName& name);

}  // namespace brevane::docs::core::sheet::formula_model
