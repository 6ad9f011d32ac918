/*
 * Turns formula text into a model of parts, prints a model back as text, and compares models. A
 * model is a run of text, reference and defined-name parts; a relative index is stored as the
 * distance from the formula cell, so what it prints depends on the anchor given.
 * String2FormulaModel parses the text, ModelWriter walks the resulting nodes, and
 * CellRangeFormulaPartBuilder makes the reference parts. FormulaModel2String goes the other way
 * with lookups for sheets and defined names. Both directions must use the same anchor, or
 * references shift.
 */
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/core/sheet/formula/rpn.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula_model {
namespace {

using formula::BaseNode;
using formula::BaseNodePtr;
using formula::NodeType;

constexpr Logger kLog{"FormulaModelUtils"};

// The last row and column of a whole-sheet reference: one past the sheet's last index.
constexpr int32_t kFullTableRows = static_cast<int32_t>(kSheetRows);
constexpr int32_t kFullTableCols = static_cast<int32_t>(kSheetCols);

// The prefix of a reference with its "!", "#REF!" for a sheet that is gone, or nothing.
std::string SheetPrefix(const model::CTFormulaRangeInfo& range, const SheetNameOf& sheet_name_of) {
  const std::string& first_id = range.start_sheet_id().value();
  const std::string& last_id = range.end_sheet_id().value();
  // An empty id means that the formula names no sheet and prints nothing. That differs from an id
  // that the lookup no longer finds, which prints "#REF!".
  if (first_id.empty() || last_id.empty()) return {};
  const std::optional<std::string> first = sheet_name_of(first_id);
  if (!first || first->empty()) return std::string(kRefText);
  if (first_id == last_id) return formula::QuoteSheetName(*first) + "!";
  const std::optional<std::string> last = sheet_name_of(last_id);
  if (!last || last->empty()) return std::string(kRefText);
  return formula::SheetRunPrefix(*first, *last);
}

// The numbers count from 1, unlike the stored indices. A whole row has no column to test and a
// whole column no row, so FormulaPartToString can pass 0 for the unused one.
bool InsideSheet(int64_t row_number, int64_t col_number, bool is_row, bool is_col) {
  const bool col_ok = is_row || (col_number >= 1 && col_number <= kSheetCols);
  const bool row_ok = is_col || (row_number >= 1 && row_number <= kSheetRows);
  return col_ok && row_ok;
}

// Text parts in the .xlsx form: "@" outside strings and apostrophe-quoted names dropped. A
// quotation mark opens a string only outside a quoted name and an apostrophe a name only outside a
// string; inside either, the doubled quote is an escape.
void AppendXlsxText(std::string& out, std::string_view text) {
  // The state starts afresh with each call, so a string or quoted name has to lie within one text
  // part, as the string literals of ModelWriter do.
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      out += c;
      if (c != quote) continue;
      // In "a""@b" the second quotation mark is followed by a third: both are copied, the string
      // stays open and the "@" is kept.
      if (i + 1 < text.size() && text[i + 1] == quote) {
        out += text[++i];
      } else {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c != '@') out += c;
  }
}

// Always four bytes, lowest first: 258 becomes 2, 1, 0, 0. The fixed width keeps neighbouring
// indices apart, where plain digits would make 1, 23 and 12, 3 look alike.
void AppendInt32(std::string& key, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>(bits >> shift));
}

size_t KeySize(const model::CTFormulaItem& part) {
  if (part.has_part_str()) return part.part_str().value().size();
  if (part.has_range_info()) {
    const model::CTFormulaRangeInfo& range = part.range_info();
    // 24 is four indices of 4 bytes and eight flags of one byte, as AppendKey writes them. The sum
    // only sizes a reserve, so a wrong one costs time and not correctness.
    return 24 + range.start_sheet_id().value().size() + range.end_sheet_id().value().size();
  }
  if (part.has_defined_name_info()) return part.defined_name_info().id().value().size();
  return 0;
}

void AppendKey(std::string& key, const model::CTFormulaItem& part) {
  if (part.has_part_str()) {
    key += part.part_str().value();
  } else if (part.has_range_info()) {
    const model::CTFormulaRangeInfo& range = part.range_info();
    AppendInt32(key, range.start_row_index().value());
    AppendInt32(key, range.end_row_index().value());
    AppendInt32(key, range.start_col_index().value());
    AppendInt32(key, range.end_col_index().value());
    key += range.start_sheet_id().value();
    key += range.end_sheet_id().value();
    // The flags matter as much as the numbers: row index 0 is the formula's own row when relative
    // and the first row of the sheet when absolute.
    for (const bool flag :
         {range.is_row().value(), range.is_col().value(), range.is_start_row_relative().value(),
          range.is_start_col_relative().value(), range.is_end_row_relative().value(),
          range.is_end_col_relative().value(), range.is_dependent_position().value(),
          range.is_invalid_cell_range_reference().value()}) {
      key += flag ? '1' : '0';
    }
  } else if (part.has_defined_name_info()) {
    key += part.defined_name_info().id().value();
  }
}

}  // namespace

// ---- Printing ----

std::string FormulaModel2String(const model::CTFormulaModel& model, int64_t row, int64_t col,
                                const SheetNameOf& sheet_name_of,
                                const DefinedNameOf& defined_name_of, FormulaSerializeType type) {
  return FormulaModel2String(model, Rect({row, col}, {row, col}), sheet_name_of, defined_name_of,
                             type);
}

std::string FormulaModel2String(const model::CTFormulaModel& model, const Rect& anchor,
                                const SheetNameOf& sheet_name_of,
                                const DefinedNameOf& defined_name_of, FormulaSerializeType type) {
  std::string text;
  // Parts are joined with nothing between them, since the leading "=", commas and brackets are
  // themselves in text parts.
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (part.has_part_str()) {
      if (type == FormulaSerializeType::kXlsx) {
        AppendXlsxText(text, part.part_str().value());
      } else {
        text += part.part_str().value();
      }
    } else if (part.has_range_info()) {
      text += FormulaPartToString(part.range_info(), anchor, sheet_name_of);
    } else if (part.has_defined_name_info()) {
      text += DefinedNameInfoToString(part.defined_name_info(), defined_name_of);
    }
  }
  return text;
}

std::string FormulaPartToString(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col,
                                const SheetNameOf& sheet_name_of) {
  return FormulaPartToString(range, Rect({row, col}, {row, col}), sheet_name_of);
}

// Relative starts count from the anchor's top left cell and relative ends from its bottom right
// one, so a block as anchor prints the span between them. With all offsets 0 and an anchor of rows
// 0 to 4 in column 0 the text is "A1:A5".
std::string FormulaPartToString(const model::CTFormulaRangeInfo& range, const Rect& anchor,
                                const SheetNameOf& sheet_name_of) {
  if (range.is_invalid_cell_range_reference().value()) return std::string(kRefText);
  const bool is_row = range.is_row().value();
  const bool is_col = range.is_col().value();
  const bool start_row_relative = range.is_start_row_relative().value();
  const bool start_col_relative = range.is_start_col_relative().value();
  const bool end_row_relative = range.is_end_row_relative().value();
  const bool end_col_relative = range.is_end_col_relative().value();
  // In 64 bits: a stored offset near 2^31 must not wrap back into the sheet.
  auto number = [](bool used, bool relative, int64_t anchor_index, int32_t index) -> int64_t {
    if (!used) return 0;
    // Adding 1 turns an index that counts from 0 into a printed number: a relative -2 seen from
    // row 40 gives 41 - 2 = 39, and so does an absolute 38.
    return (relative ? anchor_index + 1 : 1) + static_cast<int64_t>(index);
  };
  const int64_t start_row =
      number(!is_col, start_row_relative, anchor.start.row, range.start_row_index().value());
  const int64_t start_col =
      number(!is_row, start_col_relative, anchor.start.col, range.start_col_index().value());
  const int64_t end_row =
      number(!is_col, end_row_relative, anchor.end.row, range.end_row_index().value());
  const int64_t end_col =
      number(!is_row, end_col_relative, anchor.end.col, range.end_col_index().value());

  std::string text = SheetPrefix(range, sheet_name_of);
  if (!InsideSheet(start_row, start_col, is_row, is_col) ||
      !InsideSheet(end_row, end_col, is_row, is_col)) {
    // For a lost sheet `text` is "#REF!" already, and this keeps it from standing there twice. A
    // sheet that exists keeps its prefix before the "#REF!".
    return text == kRefText ? text : text + std::string(kRefText);
  }
  ToCellIdWithFixedInfo(text, start_row, start_col, start_row_relative, start_col_relative, is_row,
                        is_col);
  // A single cell is stored as an area with equal corners, so the second corner is left out when
  // it adds nothing. Differing flags keep it, as "A$1:A1" grows when copied down, and whole rows
  // keep it because "3" alone would be a number.
  if (is_col || is_row || start_col_relative != end_col_relative ||
      start_row_relative != end_row_relative || end_row != start_row || end_col != start_col) {
    text += ':';
    ToCellIdWithFixedInfo(text, end_row, end_col, end_row_relative, end_col_relative, is_row,
                          is_col);
  }
  return text;
}

std::string DefinedNameInfoToString(const model::CTDefinedNameInfo& info,
                                    const DefinedNameOf& defined_name_of) {
  // The name is looked up at print time, so a renamed one prints its new name without a change to
  // the model. One that is gone, or whose entry lacks a name or a definition, prints "#REF!".
  const std::shared_ptr<const DefinedName> name = defined_name_of(info.id().value());
  if (name == nullptr || name->id.empty() || name->defined_name == nullptr ||
      !name->defined_name->has_name() || !name->defined_name->has_character_data()) {
    return std::string(kRefText);
  }
  return name->defined_name->name().value();
}

// Appends to `out`, column before row, with "$" before each absolute half: row 3 and column 2 with
// an absolute row give "B$3". A whole row leaves out the column, a whole column the row.
void ToCellIdWithFixedInfo(std::string& out, int64_t row_number, int64_t col_number,
                           bool row_relative, bool col_relative, bool is_row, bool is_col) {
  if (!InsideSheet(row_number, col_number, is_row, is_col)) {
    out += kRefText;
    return;
  }
  if (!is_row) {
    if (!col_relative) out += '$';
    out += formula::IntColToStrCol(col_number - 1);
  }
  if (!is_col) {
    if (!row_relative) out += '$';
    out += std::to_string(row_number);
  }
}

std::string double_to_string(double value) { return formula::FormulaNumberText(value); }

// ---- Keys and comparison ----

std::string SerializeFormulaModel(const model::CTFormulaModel* model) {
  // Null and a model without parts share the empty key; FormulaModelEquals tells them apart.
  if (model == nullptr) return {};
  size_t size = 0;
  for (const model::CTFormulaItem& part : model->formula_part_list()) size += KeySize(part);
  std::string key;
  key.reserve(size);
  for (const model::CTFormulaItem& part : model->formula_part_list()) AppendKey(key, part);
  return key;
}

bool FormulaModelEquals(const model::CTFormulaModel* a, const model::CTFormulaModel* b) {
  // Null equals nothing, not even null, so two absent formulas count as different.
  if (a == nullptr || b == nullptr) return false;
  return SerializeFormulaModel(a) == SerializeFormulaModel(b);
}

// Compares the same fourteen fields that AppendKey writes. A new field belongs in both, in KeySize
// and in GenerateCellRangeFormulaPart. An unset wrapper reads as 0, false or empty and so equals a
// field set to that value.
bool FormulaRangeEquals(const model::CTFormulaRangeInfo& a, const model::CTFormulaRangeInfo& b) {
  return a.start_row_index().value() == b.start_row_index().value() &&
         a.start_col_index().value() == b.start_col_index().value() &&
         a.end_row_index().value() == b.end_row_index().value() &&
         a.end_col_index().value() == b.end_col_index().value() &&
         a.is_row().value() == b.is_row().value() && a.is_col().value() == b.is_col().value() &&
         a.is_start_row_relative().value() == b.is_start_row_relative().value() &&
         a.is_start_col_relative().value() == b.is_start_col_relative().value() &&
         a.is_end_row_relative().value() == b.is_end_row_relative().value() &&
         a.is_end_col_relative().value() == b.is_end_col_relative().value() &&
         a.start_sheet_id().value() == b.start_sheet_id().value() &&
         a.end_sheet_id().value() == b.end_sheet_id().value() &&
         a.is_dependent_position().value() == b.is_dependent_position().value() &&
         a.is_invalid_cell_range_reference().value() == b.is_invalid_cell_range_reference().value();
}

// ---- Predicates ----

bool IsCrossSheetReference(std::string_view start_sheet_id, std::string_view end_sheet_id) {
  // Nothing is compared with the formula's own sheet, so a reference that spells out its own sheet
  // counts as well.
  return !start_sheet_id.empty() && !end_sheet_id.empty();
}

bool IsThreeDimensionReference(std::string_view start_sheet_id, std::string_view end_sheet_id) {
  return IsCrossSheetReference(start_sheet_id, end_sheet_id) && start_sheet_id != end_sheet_id;
}

// All four flags count, also those of the axis that a whole row or column does not use. Whoever
// makes the part has to clear them, as ModelWriter does.
bool IsAbsoluteReference(const model::CTFormulaRangeInfo& range) {
  return !range.is_start_row_relative().value() && !range.is_start_col_relative().value() &&
         !range.is_end_row_relative().value() && !range.is_end_col_relative().value();
}

// A parsed formula without references or defined names fits too, since ModelWriter gathers all its
// text into one part: "=1+2" gives true.
bool IsTextFormulaModel(const model::CTFormulaModel& model) {
  return model.formula_part_list_size() == 1 && model.formula_part_list(0).has_part_str() &&
         model.formula_part_list(0).part_str().value().starts_with('=');
}

bool IsUnparsedFormulaModel(const model::CTFormulaModel& model) {
  if (!IsTextFormulaModel(model)) return false;
  const std::string& text = model.formula_part_list(0).part_str().value();
  // ASCII letters and colons count wherever they stand in the text: "=1+2" gives false, "=SUM("
  // true.
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':';
  });
}

bool HasRelativeReference(const model::CTFormulaModel& model) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (part.has_range_info() && !IsAbsoluteReference(part.range_info())) return true;
  }
  return false;
}

bool IsSheetIDReferenceCorrect(std::string_view start_sheet_id, std::string_view end_sheet_id) {
  return start_sheet_id != kRefSheetId && end_sheet_id != kRefSheetId;
}

bool IsReferenceCorrect(bool invalid, std::string_view start_sheet_id,
                        std::string_view end_sheet_id) {
  return !invalid && IsSheetIDReferenceCorrect(start_sheet_id, end_sheet_id);
}

std::vector<const model::CTFormulaRangeInfo*> GetAllRangeInfoPtr(
    const model::CTFormulaModel& model) {
  // The pointers lead into `model`, in formula order, so they hold only while it lives and its
  // part list is left alone.
  std::vector<const model::CTFormulaRangeInfo*> ranges;
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!part.has_part_str() && part.has_range_info()) ranges.push_back(&part.range_info());
  }
  return ranges;
}

std::string GridRangesToFormulaString(const std::vector<GridRange>& ranges, int64_t last_row_number,
                                      int64_t last_col) {
  // The parentheses make the commas join areas into one reference. An empty list gives "=()".
  std::string text = "=(";
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) text += ',';
    text += formula::GridRangeToAbsoluteRefString(ranges[i], last_row_number, last_col);
  }
  return text + ")";
}

// ---- Making reference parts ----

void CellRangeFormulaPartBuilder::SetRange(const RangePosition& pos, int64_t anchor_row,
                                           int64_t anchor_col, RawRangeType kind) {
  // Both sheet ids are set from `pos` as well, so SetStartSheetId and SetEndSheetId have to be
  // called afterwards. A position flag raised earlier stays, unlike in the two overloads below.
  const bool rows_used = kind != RawRangeType::kCols;
  const bool cols_used = kind != RawRangeType::kRows;
  auto stored = [](int64_t index, bool used, bool relative, int64_t anchor) {
    // The inverse of the sum in FormulaPartToString: row 38 seen from a formula in row 40 is
    // stored as -2. The index of an unused axis is kept as passed, so the caller has to zero it.
    return used && relative ? index - anchor : index;
  };
  start_row_ = stored(pos.row_start, rows_used, pos.is_row_start_relative, anchor_row);
  end_row_ = stored(pos.row_end, rows_used, pos.is_row_end_relative, anchor_row);
  start_col_ = stored(pos.col_start, cols_used, pos.is_col_start_relative, anchor_col);
  end_col_ = stored(pos.col_end, cols_used, pos.is_col_end_relative, anchor_col);
  start_row_relative_ = pos.is_row_start_relative;
  end_row_relative_ = pos.is_row_end_relative;
  start_col_relative_ = pos.is_col_start_relative;
  end_col_relative_ = pos.is_col_end_relative;
  is_row_ = kind == RawRangeType::kRows;
  is_col_ = kind == RawRangeType::kCols;
  start_sheet_id_ = end_sheet_id_ = pos.sheet_id;
}

// Starts from a fresh builder, which puts the columns, their flags and whatever was set before
// back to the defaults; SetPositionRely therefore has to come after it.
void CellRangeFormulaPartBuilder::SetRange(const RowPosition& pos, int64_t anchor_row) {
  *this = CellRangeFormulaPartBuilder();
  start_row_ = pos.start - (pos.is_start_relative ? anchor_row : 0);
  end_row_ = pos.end - (pos.is_end_relative ? anchor_row : 0);
  start_row_relative_ = pos.is_start_relative;
  end_row_relative_ = pos.is_end_relative;
  is_row_ = true;
  start_sheet_id_ = end_sheet_id_ = pos.sheet_id;
}

void CellRangeFormulaPartBuilder::SetRange(const ColPosition& pos, int64_t anchor_col) {
  *this = CellRangeFormulaPartBuilder();
  // "$C:E" seen from column 1 stores an absolute 2 and a relative 4 - 1 = 3.
  start_col_ = pos.start - (pos.is_start_relative ? anchor_col : 0);
  end_col_ = pos.end - (pos.is_end_relative ? anchor_col : 0);
  start_col_relative_ = pos.is_start_relative;
  end_col_relative_ = pos.is_end_relative;
  is_col_ = true;
  start_sheet_id_ = end_sheet_id_ = pos.sheet_id;
}

void CellRangeFormulaPartBuilder::SetPositionRely(const formula::BaseNode* parent) {
  if (parent == nullptr || parent->type() != NodeType::kFunction) return;
  const std::string& name = static_cast<const formula::FunctionNode*>(parent)->name;
  // These functions depend on where the reference stands and not just on the values in it. The
  // flag is only raised here, never lowered, and the names are compared exactly, in upper case.
  if (name == "ROW" || name == "COLUMN" || name == "OFFSET") position_rely_ = true;
}

model::CTFormulaRangeInfo CellRangeFormulaPartBuilder::GenerateCellRangeFormulaPart() const {
  model::CTFormulaRangeInfo range;
  // Every field is set, defaults included. The casts narrow to the model's 32 bits, which the
  // distance between two cells of one sheet, about a million rows at most, fits with ease.
  range.mutable_start_row_index()->set_value(static_cast<int32_t>(start_row_));
  range.mutable_start_col_index()->set_value(static_cast<int32_t>(start_col_));
  range.mutable_end_row_index()->set_value(static_cast<int32_t>(end_row_));
  range.mutable_end_col_index()->set_value(static_cast<int32_t>(end_col_));
  range.mutable_is_row()->set_value(is_row_);
  range.mutable_is_col()->set_value(is_col_);
  range.mutable_is_start_row_relative()->set_value(start_row_relative_);
  range.mutable_is_start_col_relative()->set_value(start_col_relative_);
  range.mutable_is_end_row_relative()->set_value(end_row_relative_);
  range.mutable_is_end_col_relative()->set_value(end_col_relative_);
  range.mutable_start_sheet_id()->set_value(start_sheet_id_);
  range.mutable_end_sheet_id()->set_value(end_sheet_id_);
  range.mutable_is_dependent_position()->set_value(position_rely_);
  range.mutable_is_invalid_cell_range_reference()->set_value(invalid_);
  return range;
}

std::optional<model::CTFormulaRangeInfo> Range2CellRangeWithFixedInfo(std::string_view text,
                                                                      int64_t row, int64_t col,
                                                                      const std::string& sheet_id) {
  // The shapes are tried in turn: cell, area, rows, columns. The sheet id comes from the caller
  // and not from the text. "C5" seen from row 3 and column 1 is stored as row 4 - 3 = 1 and column
  // 2 - 1 = 1.
  CellRangeFormulaPartBuilder builder;
  if (formula::IsCellName(text)) {
    formula::CellPosition cell = formula::GetCellPositionByCellName(text);
    cell.sheet_id = sheet_id;
    builder.SetRange(formula::TransformCellPositionToRangePosition(cell), row, col,
                     RawRangeType::kArea);
  } else if (formula::IsRangeName(text)) {
    RangePosition range = formula::GetRangePositionByRangeName(text);
    range.sheet_id = sheet_id;
    builder.SetRange(range, row, col, RawRangeType::kArea);
  } else if (formula::IsRowRangeName(text)) {
    RowPosition rows = formula::GetRowPositionByRowName(text);
    rows.sheet_id = sheet_id;
    builder.SetRange(rows, row);
  } else if (formula::IsColRangeName(text)) {
    ColPosition cols = formula::GetColPositionByColName(text);
    cols.sheet_id = sheet_id;
    builder.SetRange(cols, col);
  } else {
    return std::nullopt;
  }
  return builder.GenerateCellRangeFormulaPart();
}

model::CTFormulaRangeInfo GridRange2CellRangeWithFixedInfo(const GridRange& range,
                                                           const std::string& sheet_id) {
  CellRangeFormulaPartBuilder builder;
  const Rect& rect = range.rect;
  RangePosition position;
  position.row_start = static_cast<int32_t>(rect.start.row);
  position.row_end = static_cast<int32_t>(rect.end.row);
  position.col_start = static_cast<int32_t>(rect.start.col);
  position.col_end = static_cast<int32_t>(rect.end.col);
  position.sheet_id = sheet_id;
  // With no relative end, the anchor of 0, 0 passed below has no effect.
  position.is_row_start_relative = position.is_row_end_relative = false;
  position.is_col_start_relative = position.is_col_end_relative = false;
  RawRangeType kind = RawRangeType::kArea;
  if (range.IsRow()) {
    kind = RawRangeType::kRows;
    // FormulaRangeEquals looks at the unused axis too, so it is zeroed to match what ModelWriter
    // stores for whole rows.
    position.col_start = position.col_end = 0;
  } else if (range.IsCol()) {
    kind = RawRangeType::kCols;
    position.row_start = position.row_end = 0;
  }
  builder.SetRange(position, 0, 0, kind);
  return builder.GenerateCellRangeFormulaPart();
}

const model::CTFormulaModel& GetFullTableFormulaModel() {
  // Built on first use and never freed, so the returned reference stays good until the program
  // ends, even while other static objects are destroyed.
  static const model::CTFormulaModel* const kModel = [] {
    auto* full = new model::CTFormulaModel();
    RangePosition position;
    position.row_start = 0;
    position.row_end = kFullTableRows;
    position.col_start = 0;
    position.col_end = kFullTableCols;
    position.is_row_start_relative = position.is_row_end_relative = false;
    position.is_col_start_relative = position.is_col_end_relative = false;
    CellRangeFormulaPartBuilder builder;
    builder.SetRange(position, 0, 0, RawRangeType::kArea);
    *full->add_formula_part_list()->mutable_range_info() = builder.GenerateCellRangeFormulaPart();
    return full;
  }();
  return *kModel;
}

// ---- Text to model ----

namespace {

// Writes a parsed formula as parts. The node list is in reverse-Polish order; a first pass finds
// the children of every inner node, and the walk then visits the trees in prefix order with an
// explicit stack, since the depth comes from the file.
class ModelWriter {
 public:
  // The node list is held by reference and has to outlive the writer. Write moves the model out,
  // so one writer serves one formula.
  ModelWriter(const std::vector<BaseNodePtr>& rpn, int64_t row, int64_t col)
      : rpn_(rpn), anchor_row_(row), anchor_col_(col) {}

  model::CTFormulaModel Write(bool leading_equals) {
    // The "=" goes through the buffer and joins the text that follows: "=SUM(A1,2)" becomes the
    // text "=SUM(", a reference part and the text ",2)".
    if (leading_equals) buffer_ = "=";
    FindChildren();
    for (const int root : roots_) Walk(root);
    Flush();
    return std::move(model_);
  }

 private:
  // An inner node whose operands are still being written. `parent_function` is the nearest
  // function above it, null when there is none.
  struct Frame {
    int node;
    int next_child;  // in [0, child_count]
    const BaseNode* parent_function;
  };

  // Sets child_begin_/child_count_: the children of node i are kids_[begin, begin + count), first
  // to last. An inner node whose operand count exceeds the trees before it takes those there are.
  void FindChildren() {
    const int size = static_cast<int>(rpn_.size());
    child_begin_.assign(size, 0);
    child_count_.assign(size, 0);
    std::vector<int> pending;  // roots of complete subtrees, in order
    for (int i = 0; i < size; ++i) {
      // Traced for 1+2*3, held as 1 2 3 * +: "*" takes nodes 1 and 2, then "+" takes 0 and 3, so
      // kids_ is 1, 2, 0, 3 and the children of "+" begin at 2. Capping the count keeps the
      // iterator arithmetic below inside `pending`.
      const int count = std::min<int>(formula::OperandCount(*rpn_[i]), pending.size());
      child_begin_[i] = static_cast<int>(kids_.size());
      child_count_[i] = count;
      kids_.insert(kids_.end(), pending.end() - count, pending.end());
      pending.resize(pending.size() - count);
      pending.push_back(i);
    }
    roots_ = std::move(pending);
  }

  void Walk(int root) {
    std::vector<Frame> stack;
    Open(root, nullptr, stack);
    while (!stack.empty()) {
      // Open may push and make the stack reallocate, which leaves this reference dangling. So all
      // that is needed from the frame, the step to the next child included, is taken before Open,
      // which comes last.
      Frame& frame = stack.back();
      if (frame.next_child == child_count_[frame.node]) {
        Close(*rpn_[frame.node]);
        stack.pop_back();
        continue;
      }
      if (frame.next_child > 0) Separate(*rpn_[frame.node]);
      const int child = kids_[child_begin_[frame.node] + frame.next_child++];
      const BaseNode& node = *rpn_[frame.node];
      // Operators hand on the function above them: A1 in ROW((A1)) still sees ROW, while in
      // ROW(SUM(A1)) it sees SUM.
      const BaseNode* parent = node.type() == NodeType::kFunction ? &node : frame.parent_function;
      Open(child, parent, stack);
    }
  }

  // Writes what stands before the node's operands; leaves are written whole.
  void Open(int index, const BaseNode* parent, std::vector<Frame>& stack) {
    const BaseNode& node = *rpn_[index];
    switch (node.type()) {
      case NodeType::kFunction: {
        const auto& function = static_cast<const formula::FunctionNode&>(node);
        if (!IsMarker(function)) buffer_ += function.name + "(";
        break;
      }
      case NodeType::kOperatorLiteral: {
        const std::string& op = static_cast<const formula::OperatorLiteralNode&>(node).name;
        if (op == formula::kOPBrackets || op == formula::kOPCombineRef) {
          buffer_ += '(';
        } else if (op == formula::kOPNeg) {
          buffer_ += '-';
        } else if (op == formula::kOPPositive) {
          buffer_ += '+';
        } else if (op == formula::kOPAt) {
          buffer_ += '@';
        }
        break;
      }
      default:
        // Leaves get no frame, so the stack holds only functions and operators; Separate and Close
        // rely on that for their casts.
        Leaf(node, parent);
        return;
    }
    stack.push_back({index, 0, parent});
  }

  void Separate(const BaseNode& node) {
    if (node.type() == NodeType::kFunction) {
      buffer_ += ',';
      return;
    }
    const std::string& op = static_cast<const formula::OperatorLiteralNode&>(node).name;
    if (op == formula::kOPCombineRef) {
      buffer_ += ',';
    } else if (!IsPrefixOrPostfix(op) && op != formula::kOPBrackets) {
      // Only infix operators are written here, between their operands; the text of the others
      // comes from Open or Close.
      buffer_ += op;
    }
  }

  // Mirrors Open: each "(" written there needs its ")" here under the same test, or the text would
  // not balance. A postfix operator is written now because its operand has to stand first.
  void Close(const BaseNode& node) {
    if (node.type() == NodeType::kFunction) {
      if (!IsMarker(static_cast<const formula::FunctionNode&>(node))) buffer_ += ')';
      return;
    }
    const std::string& op = static_cast<const formula::OperatorLiteralNode&>(node).name;
    if (op == formula::kOPBrackets || op == formula::kOPCombineRef) {
      buffer_ += ')';
    } else if (op == formula::kOPPercent || op == formula::kOPHashtag) {
      buffer_ += op;
    }
  }

  // The marker of a static expression writes nothing of its own.
  static bool IsMarker(const formula::FunctionNode& function) {
    return function.name == formula::kHotCode && function.count == 1;
  }
  static bool IsPrefixOrPostfix(const std::string& op) {
    return op == formula::kOPNeg || op == formula::kOPPositive || op == formula::kOPAt ||
           op == formula::kOPPercent || op == formula::kOPHashtag;
  }

  void Leaf(const BaseNode& node, const BaseNode* parent) {
    switch (node.type()) {
      case NodeType::kCellRange:
      case NodeType::kCell:
        Reference(node, node, parent);
        return;
      case NodeType::kArray:
        ThreeDimension(static_cast<const formula::ArrayNode&>(node), parent);
        return;
      case NodeType::kVariable: {
        const auto& variable = static_cast<const formula::VariableNode&>(node);
        // A name without an id cannot be looked up later, so its spelling stays in the text.
        if (variable.is_undefined || variable.defined_name_id.empty()) {
          buffer_ += variable.name;
          return;
        }
        // The text gathered so far has to become a part first, or it would print after the name.
        Flush();
        model_.add_formula_part_list()->mutable_defined_name_info()->mutable_id()->set_value(
            variable.defined_name_id);
        return;
      }
      case NodeType::kArrayLiteral:
        ArrayConstant(static_cast<const formula::ArrayLiteralNode&>(node));
        return;
      default:
        Literal(node);
    }
  }

  // A reference part from the coordinates of `shape` and the sheets of `first` to `last`.
  void Reference(const BaseNode& first, const BaseNode& last, const BaseNode* parent,
                 bool span = false) {
    // The coordinates come from `first` alone; `last` adds nothing but its sheet id, and that only
    // for a span.
    RangePosition position;
    RawRangeType kind = RawRangeType::kArea;
    if (first.type() == NodeType::kCell) {
      const auto& cell = static_cast<const formula::CellNode&>(first);
      position.row_start = position.row_end = cell.row;
      position.col_start = position.col_end = cell.col;
      position.is_row_start_relative = position.is_row_end_relative = cell.is_row_relative;
      position.is_col_start_relative = position.is_col_end_relative = cell.is_col_relative;
    } else {
      const auto& range = static_cast<const formula::CellRangeNode&>(first);
      kind = range.range_type;
      position.row_start = range.row_start;
      position.row_end = range.row_end;
      position.col_start = range.col_start;
      position.col_end = range.col_end;
      position.is_row_start_relative = range.is_row_start_relative;
      position.is_row_end_relative = range.is_row_end_relative;
      position.is_col_start_relative = range.is_col_start_relative;
      position.is_col_end_relative = range.is_col_end_relative;
      // SetRange stores an unused axis as it comes. Leftover numbers or flags would make equal
      // whole-column references compare as different and an absolute one look relative.
      if (kind == RawRangeType::kCols) {
        position.row_start = position.row_end = 0;
        position.is_row_start_relative = position.is_row_end_relative = false;
      } else if (kind == RawRangeType::kRows) {
        position.col_start = position.col_end = 0;
        position.is_col_start_relative = position.is_col_end_relative = false;
      }
    }
    CellRangeFormulaPartBuilder builder;
    builder.SetRange(position, anchor_row_, anchor_col_, kind);
    if (span) {
      builder.SetStartSheetId(SheetIdOf(first));
      builder.SetEndSheetId(SheetIdOf(last));
    } else {
      // The node's sheet id counts only when the formula spells out the sheet; otherwise the empty
      // id keeps SheetPrefix from printing one.
      const std::string id = HasSheet(first) ? SheetIdOf(first) : std::string();
      builder.SetStartSheetId(id);
      builder.SetEndSheetId(id);
    }
    builder.SetPositionRely(parent);
    Flush();
    *model_.add_formula_part_list()->mutable_range_info() = builder.GenerateCellRangeFormulaPart();
  }

  // For cell and area nodes only, since any other type would be cast to the wrong class. The
  // returned reference points into the node.
  static const std::string& SheetIdOf(const BaseNode& node) {
    return node.type() == NodeType::kCell
               ? static_cast<const formula::CellNode&>(node).sheet_id
               : static_cast<const formula::CellRangeNode&>(node).sheet_id;
  }
  static bool HasSheet(const BaseNode& node) {
    return node.type() == NodeType::kCell
               ? static_cast<const formula::CellNode&>(node).has_sheet
               : static_cast<const formula::CellRangeNode&>(node).has_sheet;
  }

  void ThreeDimension(const formula::ArrayNode& span, const BaseNode* parent) {
    if (span.items.empty()) return;
    // Only the two ends of the run are stored; sheets between them leave no trace in the model.
    const BaseNode& first = *span.items.front();
    const BaseNode& last = *span.items.back();
    if (first.type() != last.type()) {
      kLog.E("three dimension range error: {}, {}", static_cast<int32_t>(first.type()),
             static_cast<int32_t>(last.type()));
      buffer_ += kRefText;
      return;
    }
    if (first.type() == NodeType::kCell || first.type() == NodeType::kCellRange) {
      Reference(first, last, parent, /*span=*/true);
    }
  }

  void ArrayConstant(const formula::ArrayLiteralNode& array) {
    const auto [rows, cols] = array.GetDimensions();
    buffer_ += '{';
    for (int r = 0; r < rows; ++r) {
      if (r > 0) buffer_ += ';';
      for (int c = 0; c < cols; ++c) {
        if (c > 0) buffer_ += ',';
        Literal(*array.GetNode(r, c));
      }
    }
    buffer_ += '}';
  }

  void Literal(const BaseNode& node) {
    switch (node.type()) {
      case NodeType::kStringLiteral:
        buffer_ += '"';
        // Quotation marks inside are doubled, so a"b is written "a""b"; AppendXlsxText finds the
        // end of the string by this rule.
        buffer_ += formula::ReplaceAll(static_cast<const formula::StringLiteralNode&>(node).value,
                                       "\"", "\"\"");
        buffer_ += '"';
        return;
      case NodeType::kNumberLiteral:
        buffer_ += double_to_string(static_cast<const formula::NumberLiteralNode&>(node).value);
        return;
      case NodeType::kBoolLiteral:
        buffer_ += static_cast<const formula::BoolLiteralNode&>(node).value ? "TRUE" : "FALSE";
        return;
      case NodeType::kErrorLiteral:
        buffer_ += formula::GetErrorStr(static_cast<const formula::ErrorLiteralNode&>(node).error);
        return;
      case NodeType::kInvalidRef: {
        const auto& invalid = static_cast<const formula::InvalidRefNode&>(node);
        // A broken reference stays as text and gets no reference part, so GetAllRangeInfoPtr does
        // not list it.
        buffer_ += invalid.sheet_text;
        buffer_ += invalid.ref_text;
        return;
      }
      default:
        return;
    }
  }

  void Flush() {
    if (buffer_.empty()) return;
    model_.add_formula_part_list()->mutable_part_str()->set_value(std::move(buffer_));
    // The content of a moved-from string is unspecified, so it is cleared before more text is
    // added.
    buffer_.clear();
  }

  const std::vector<BaseNodePtr>& rpn_;
  const int64_t anchor_row_;
  const int64_t anchor_col_;
  std::vector<int> child_begin_;
  std::vector<int> child_count_;
  std::vector<int> kids_;
  std::vector<int> roots_;
  std::string buffer_;
  model::CTFormulaModel model_;
};

model::CTFormulaModel TextOnly(const std::string& text) {
  model::CTFormulaModel model;
  model.add_formula_part_list()->mutable_part_str()->set_value(text);
  return model;
}

}  // namespace

model::CTFormulaModel String2FormulaModelInternal(const std::string& text, int64_t row, int64_t col,
                                                  const std::vector<BaseNodePtr>& rpn) {
  // Only the leading "=" is taken from `text`; the rest is written anew from the nodes, which must
  // come from the same formula.
  return ModelWriter(rpn, row, col).Write(text.starts_with('='));
}

std::optional<model::CTFormulaModel> String2FormulaModelWithCheck(const std::string& text,
                                                                  int64_t row, int64_t col,
                                                                  const std::string& sheet_id,
                                                                  SupportedParseDataSource* source,
                                                                  ParseType type) {
  formula::Parser parser(source);
  parser.set_limit_formula_length(true);
  ErrorOr<std::vector<BaseNodePtr>> nodes = parser.Parse(text, sheet_id, type);
  // The reason for the refusal is dropped; callers learn only that there is no model. The row and
  // column play no part in parsing and serve to turn indices into offsets.
  if (!nodes.ok()) return std::nullopt;
  return String2FormulaModelInternal(text, row, col, *nodes);
}

model::CTFormulaModel String2FormulaModel(const std::string& text, int64_t row, int64_t col,
                                          const std::string& sheet_id,
                                          SupportedParseDataSource* source, ParseType type) {
  std::optional<model::CTFormulaModel> model =
      String2FormulaModelWithCheck(text, row, col, sheet_id, source, type);
  // Falling back to one text part keeps a formula that the grammar refuses. It can still be
  // printed, but it holds no references that could follow the anchor.
  return model ? std::move(*model) : TextOnly(text);
}

namespace {

std::optional<model::CTFormulaModel> ParseDefinedName(const Workbook& workbook,
                                                      const DefinedName& name) {
  if (name.defined_name == nullptr) return std::nullopt;
  const DefinedNameParseDataSource names = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf<DefinedNameParseDataSource> source(names);
  // A defined name sits in no cell, so it is anchored at row 0 and column 0, where a relative
  // offset equals the plain index.
  return String2FormulaModelWithCheck(name.defined_name->character_data().value(), 0, 0, "",
                                      &source, ParseType::kOther);
}

}  // namespace

void AddDefinedName(Workbook& workbook, const DefinedName& name) {
  // Parsing comes first, so names used in the definition are looked up in the workbook as it was
  // before the addition. A definition that does not parse is still added, without a model.
  std::optional<model::CTFormulaModel> parsed = ParseDefinedName(workbook, name);
  workbook.mutable_defined_name_manager().Add(name, std::move(parsed));
}

void UpdateDefinedName(Workbook& workbook, const DefinedName& name) {
  // Here too the definition is parsed before the change, while the manager still holds the old
  // entry of this name.
  std::optional<model::CTFormulaModel> parsed = ParseDefinedName(workbook, name);
  workbook.mutable_defined_name_manager().Update(name, std::move(parsed));
}

}  // namespace brevane::docs::core::sheet::formula_model
