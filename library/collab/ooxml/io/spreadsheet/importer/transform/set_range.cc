#include "collab/ooxml/io/spreadsheet/importer/transform/set_range.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/formula_text_shift.h"
#include "collab/core/sheet/grid/find_location.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/recognizer/date.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/formula_parse_data_source.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/cell_style.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"SheetSetRange"};
constexpr Logger kSliceLog{"SpreadsheetSlice"};

using core::sheet::CellDeltaBuilder;
using core::sheet::GridRange;
using core::sheet::Location;
using core::sheet::mutation::pb::CellDeltaAtPosition;
// The deltas of a mutation, gathered where the mutation keeps them.
using CellDeltas = google::protobuf::RepeatedPtrField<CellDeltaAtPosition>;

// The formats of a date cell without a style of its own.
constexpr std::string_view kDatePattern = "yyyy-mm-dd";
constexpr std::string_view kDateTimePattern = "yyyy-mm-dd hh:mm:ss";
constexpr std::string_view kTimePattern = "hh:mm:ss";

// A short sheet's last slice covers at least these rows.
constexpr int64_t kShortSheetLastRow = 199;

bool IsEmptyCell(const model::CTCell& cell) {
  return !cell.has_f() && !cell.has_v() && !cell.has_is() && !cell.has_s();
}
bool IsEmptyCell(const CellFields& cell) {
  return cell.f == nullptr && !cell.v && cell.is == nullptr && !cell.s;
}

std::string_view ReferenceOf(const model::CTCell& cell) { return cell.r().value(); }
std::string_view ReferenceOf(const CellFields& cell) { return cell.r; }

// Gives a cell without a reference the name of its place; `name` holds the text that the fields
// of a cell point at.
void GiveReference(model::CTCell& cell, std::string name, std::string&) {
  cell.mutable_r()->set_value(std::move(name));
}
void GiveReference(CellFields& cell, std::string name, std::string& kept) {
  kept = std::move(name);
  cell.r = kept;
}

CellFields FieldsOf(const model::CTCell& cell) { return CellFields::Of(cell); }
const CellFields& FieldsOf(const CellFields& cell) { return cell; }

std::optional<Location> PositionOf(std::string_view reference) {
  return core::sheet::FindLocation(reference);
}

// Whether a decimal number that lies outside the range of a double is so because it is too large
// rather than too small: the power of ten of its first significant digit is positive.
bool IsTooLarge(std::string_view text) {
  constexpr int64_t kExponentCap = 1'000'000'000;
  text = TrimAsciiWhitespace(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const size_t mark = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, mark);
  int64_t exponent = 0;
  if (mark != std::string_view::npos) {
    std::string_view digits = text.substr(mark + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
    if (negative) exponent = -exponent;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const int64_t power = first < point ? static_cast<int64_t>(point - first) - 1
                                      : -static_cast<int64_t>(first - point);
  return power + exponent > 0;
}

// Digits, a point and digits, after an optional minus sign, at most this many digits in all: the
// digits as an integer and the power of ten below them are both exact doubles, and one division
// of one by the other is the correctly rounded value of the decimal, as the full parse gives it.
constexpr size_t kShortDecimalDigits = 15;
constexpr double kPowersOfTen[kShortDecimalDigits + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The value of a short decimal, the form most stored numbers take; nothing for any other text.
std::optional<double> ParseShortDecimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || point + 1 == text.size() ||
      text.size() - 1 > kShortDecimalDigits) {
    return std::nullopt;
  }
  uint64_t digits = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (at == point) continue;
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
  }
  const double value = static_cast<double>(digits) / kPowersOfTen[text.size() - 1 - point];
  return negative ? -value : value;
}

// A plain text first, then the runs.
model::CTRst InlineRichString(const model::CTRst& text) {
  if (!text.has_t()) return text;
  model::CTRst rich;
  rich.add_r()->mutable_t()->set_value(text.t().value());
  for (const model::CTRElt& run : text.r()) *rich.add_r() = run;
  return rich;
}

// An empty text as a rich text of one empty run. The model keeps the empty text as its string 0,
// which stands for a cell without a value, so a cell that holds an empty text would come back
// blank.
const model::CTRst& EmptyText() {
  static const model::CTRst* const empty = [] {
    auto* text = new model::CTRst();
    text->add_r()->mutable_t()->set_value("");
    return text;
  }();
  return *empty;
}

// Whether a shared string is an empty text with no runs.
bool IsEmptyText(const model::CTRst& text) {
  return text.r_size() == 0 && text.t().value().empty();
}

// Whether a value is no value: empty, or nothing but white space, as a file written with its
// elements indented holds in an empty one. Other readers show such a cell blank, whatever its type.
bool IsBlankValue(std::string_view value) { return TrimAsciiWhitespace(value).empty(); }

void SetValue(const SetRangeEntryParam& param, const CellFields& cell, CellDeltaBuilder& builder) {
  const std::string_view value = cell.v.value_or(std::string_view());
  // The cell keeps its style alone.
  if (cell.t != model::STCellType_richString && IsBlankValue(value)) return;
  switch (cell.t) {
    case model::STCellType_PBDEFAULT:
    case model::STCellType_number:
      builder.SetNumberValue(ParseNumber(value));
      break;
    case model::STCellType_bool:
      builder.SetBoolValue(ConvertBoolByCellValue(value));
      break;
    case model::STCellType_error:
      builder.SetErrorValue(ConvertErrorByCellValue(value));
      break;
    case model::STCellType_string: {
      const model::CTRst* shared = param.workbook.FindSharedString(value);
      if (shared == nullptr) break;
      if (IsEmptyText(*shared)) {
        builder.SetRichString(EmptyText());
      } else if (shared->r_size() > 0) {
        builder.SetRichString(*shared);
      } else {
        builder.SetStringValue(shared->t().value());
      }
      break;
    }
    case model::STCellType_formula:
      // A formula's text result is its cached result.
      if (cell.f == nullptr) builder.SetStringValue(std::string(value));
      break;
    case model::STCellType_richString:
      builder.SetRichString(
          InlineRichString(cell.is ? *cell.is : model::CTRst::default_instance()));
      break;
    case model::STCellType_date: {
      const bool date1904 =
          param.workbook.workbook_pr && param.workbook.workbook_pr->date1904().value();
      bool has_time = false;
      std::optional<double> serial = IsoDateToSerial(value, date1904, has_time);
      std::string pattern(has_time ? kDateTimePattern : kDatePattern);
      if (!serial) {
        // A time of day alone, which is the same fraction of a day in either date system.
        serial = IsoTimeToFraction(value);
        pattern = kTimePattern;
      }
      if (!serial) {
        // Producers that write a date as typed rather than in ISO 8601.
        core::sheet::RecognizeResult typed = core::sheet::RecognizeDateToNum(
            std::string(value), core::sheet::Language::kZhCn, date1904);
        serial = typed.value;
        pattern = std::move(typed.format_code);
      }
      if (!serial) {
        builder.SetStringValue(std::string(value));
        break;
      }
      builder.SetNumberValue(*serial);
      // A date without a style of its own shows as a date, in the implied format if any.
      if (!cell.s) {
        if (!param.workbook.implied_cell_xf) FillDefaultXf(param.workbook, builder);
        builder.SetNumFmtPattern(std::move(pattern));
      }
      break;
    }
    default:
      break;
  }
}

// Calls `take` with a formula's cached result of kind `type` read from its text: a boolean as a
// bool, a number as a double, an error as its code, a shared string by its index and a text as
// a string_view, which for a shared string lives as long as the workbook cache. A blank value is
// no cached result, as writers that do not calculate leave it: reading it as 0 or FALSE would
// give every such formula a result it never had. A text result is the text, white space too.
template <typename Take>
void ReadFormulaResult(const WorkbookCache& workbook, model::STCellType type,
                       std::string_view value, Take&& take) {
  if (type != model::STCellType_formula && IsBlankValue(value)) return;
  switch (type) {
    case model::STCellType_bool:
      take(ConvertBoolByCellValue(value));
      break;
    case model::STCellType_number:
      take(ParseNumber(value));
      break;
    case model::STCellType_error:
      take(ConvertErrorByCellValue(value));
      break;
    case model::STCellType_string:
      if (const model::CTRst* shared = workbook.FindSharedString(value)) {
        take(std::string_view(shared->t().value()));
      }
      break;
    case model::STCellType_formula:
      take(value);
      break;
    default:
      break;
  }
}

// Shared formulas are found by their master, which must come first in reading order. A cell of
// one keeps the master's text as the cell reads it, so that it comes back as a formula of its own.
std::optional<model::CTFormulaModel> FormulaModel(const SetRangeEntryParam& param,
                                                  const model::CTCellFormula& formula,
                                                  const Location& position,
                                                  model::CTCellFormula& kept) {
  FormulaParseDataSource source(param.workbook);
  if (formula.t() != model::STCellFormulaType_shared) {
    return ConventFormula(formula, position, param.sheet_id, source);
  }
  kept.clear_si();
  kept.set_t(model::STCellFormulaType_PBDEFAULT);
  if (!formula.has_ref()) {
    std::optional<WorksheetCache::SharedFormulaCell> shared =
        param.sheet.GetSharedFormulaStr(formula.si().value(), position);
    if (!shared) return std::nullopt;
    kept.mutable_character_data()->set_value(std::move(shared->text));
    return std::move(shared->formula_model);
  }
  const ErrorOr<GridRange> range = RefToGridRange(param.sheet_id, formula.ref().value());
  if (!range.ok()) return std::nullopt;
  std::optional<model::CTFormulaModel> model =
      ConventFormula(formula, position, param.sheet_id, source);
  if (model) {
    kept.clear_ref();
    param.sheet.AddSharedFormulaStr(formula.si().value(), *model, formula.character_data().value(),
                                    *range, position);
  }
  return model;
}

void SetFormula(const SetRangeEntryParam& param, const CellFields& cell, const Location& position,
                CellDeltaBuilder& builder) {
  const model::CTCellFormula& formula = *cell.f;
  switch (formula.t()) {
    case model::STCellFormulaType_dataTable:
      return;
    case model::STCellFormulaType_array:
    case model::STCellFormulaType_shared:
      break;
    default:
      if (formula.character_data().value().empty()) return;
  }
  model::CTCellFormula kept = formula;
  std::optional<model::CTFormulaModel> model = FormulaModel(param, formula, position, kept);
  if (!model) return;
  model::CTFormulaCalcData calc_data;
  *calc_data.mutable_formula_model() = std::move(*model);
  *calc_data.mutable_formula_pr() = std::move(kept);
  builder.SetFormulaCalcData(std::move(calc_data));
  if (cell.v) {
    const model::STCellType result =
        cell.t == model::STCellType_PBDEFAULT ? model::STCellType_number : cell.t;
    FillCellFormulaResult(param.workbook, result, *cell.v, builder);
  }
}

// The array's whole range, then each piece of it but the master cell.
void AddArrayBounds(const SetRangeEntryParam& param, const CellFields& cell,
                    CellDeltaAtPosition& delta) {
  const ErrorOr<GridRange> array = RefToGridRange(param.sheet_id, cell.f->ref().value());
  if (!array.ok()) {
    kLog.E("invalid array formula ref:{}", cell.f->ref().value());
    return;
  }
  param.sheet.array_formula_ranges.push_back(*array);
  const ErrorOr<GridRange> own = RefToGridRange(param.sheet_id, cell.r);
  if (!own.ok()) {
    kLog.E("invalid array formula cell ref:{}", cell.r);
    return;
  }
  core::sheet::AddArrayDependencies(*own, *array, delta);
}

// The position of a style in the stores of `param`, as a cell delta of it would name it; -1 when
// the style resolves to nothing.
int32_t StylePosition(const SetRangeEntryParam& param, int32_t style) {
  if (const auto known = param.xf_ids->find(style); known != param.xf_ids->end()) {
    return known->second;
  }
  CellDeltaBuilder& builder = *param.builder;
  FillCellXf(style, builder, param.workbook);
  const std::unique_ptr<core::sheet::CellDelta> delta = builder.TakeCellDelta();
  if (!delta->has_xf_id()) return -1;
  param.xf_ids->emplace(style, delta->xf_id().value());
  return delta->xf_id().value();
}

// Gives `out` the value that SetValue would give the cell, its texts kept in `cells`. Not for a
// date, whose value also gives its style.
void SetPlainValue(const SetRangeEntryParam& param, const CellFields& cell,
                   core::sheet::PlainCell& out, core::sheet::PlainCells& cells) {
  const std::string_view value = cell.v.value_or(std::string_view());
  const auto text = [&](std::string_view kept) {
    out.type = model::STCellType_string;
    out.value = static_cast<int32_t>(cells.texts.size());
    cells.texts.push_back(kept);
  };
  const auto rich = [&](const model::CTRst& kept) {
    out.type = model::STCellType_richString;
    out.value = static_cast<int32_t>(cells.rich_texts.size());
    cells.rich_texts.push_back(&kept);
  };
  // Blank, as SetValue leaves it.
  if (cell.t != model::STCellType_richString && IsBlankValue(value)) return;
  switch (cell.t) {
    case model::STCellType_PBDEFAULT:
    case model::STCellType_number:
      out.type = model::STCellType_number;
      out.number = ParseNumber(value);
      return;
    case model::STCellType_bool:
      out.type = model::STCellType_bool;
      out.value = ConvertBoolByCellValue(value) ? 1 : 0;
      return;
    case model::STCellType_error:
      out.type = model::STCellType_error;
      out.value = ConvertErrorByCellValue(value);
      return;
    case model::STCellType_string:
      // The shared strings outlive the batch.
      if (const model::CTRst* shared = param.workbook.FindSharedString(value)) {
        if (IsEmptyText(*shared)) {
          rich(EmptyText());
        } else if (shared->r_size() > 0) {
          rich(*shared);
        } else {
          text(shared->t().value());
        }
      }
      return;
    case model::STCellType_formula:
      text(cells.owned_texts.emplace_back(value));
      return;
    case model::STCellType_richString:
      rich(cells.owned_rich_texts.emplace_back(
          InlineRichString(cell.is ? *cell.is : model::CTRst::default_instance())));
      return;
    default:
      return;
  }
}

// The position among the batch's calculation data of the formula above `location` in its column
// whose model the cell's formula `text` has too, or none. The parsed model of a formula holds its
// relative references as distances from its cell, so a text that reads as the one above moved
// down by the rows between them parses to the same model. Not a model of the text alone, which
// holds the text; nor a text that the move takes off the sheet, which would read "#REF!" where the
// cell's own text may hold a reference.
std::optional<int32_t> SameModelAbove(const SetRangeEntryParam& param, std::string_view text,
                                      const Location& location,
                                      const core::sheet::PlainCells& cells) {
  const auto above = param.formulas_above->find(location.col);
  if (above == param.formulas_above->end()) return std::nullopt;
  const auto position = static_cast<size_t>(above->second.calc_data);
  const model::CTFormulaCalcData& data = cells.calc_datas[position];
  const model::CTFormulaModel& model =
      cells.calc_datas[static_cast<size_t>(cells.model_sources[position])].formula_model();
  if (core::sheet::formula_model::IsTextFormulaModel(model)) return std::nullopt;
  const std::string moved = core::sheet::formula::ShiftFormulaText(
      data.formula_pr().character_data().value(), location.row - above->second.row, 0);
  if (moved != text || moved.find("#REF!") != std::string::npos) return std::nullopt;
  return above->second.calc_data;
}

// The position among the batch's calculation data of that of a formula of one cell at
// `location`, added when the batch holds no equal one; none when the formula has no model. A
// formula whose references are all absolute has the same model wherever it stands, so a formula
// equal to such a one met before takes that one's calculation data without being parsed again;
// one that reads as the formula above it takes that one's model, which the batch holds once.
std::optional<int32_t> CalcDataPosition(const SetRangeEntryParam& param,
                                        const model::CTCellFormula& formula,
                                        const Location& location, core::sheet::PlainCells& cells) {
  const std::string_view text = formula.character_data().value();
  if (const auto found = param.formula_texts->find(text);
      found != param.formula_texts->end() && !location.IsInvalid() &&
      // Equal as the stores tell what they keep once.
      core::sheet::EqualKeys(cells.calc_datas[static_cast<size_t>(found->second)].formula_pr(),
                             formula)) {
    return found->second;
  }
  const std::optional<int32_t> above =
      location.IsInvalid() ? std::nullopt : SameModelAbove(param, text, location, cells);
  std::optional<model::CTFormulaModel> parsed;
  if (!above) {
    FormulaParseDataSource source(param.workbook);
    parsed = ConventFormula(formula, location, param.sheet_id, source);
    if (!parsed) return std::nullopt;
  }
  const auto position = static_cast<int32_t>(cells.calc_datas.size());
  const int32_t model_source = above ? cells.model_sources[static_cast<size_t>(*above)] : position;
  model::CTFormulaCalcData& data = cells.calc_datas.emplace_back();
  if (parsed) *data.mutable_formula_model() = std::move(*parsed);
  *data.mutable_formula_pr() = formula;
  cells.model_sources.push_back(model_source);
  const bool anywhere = !core::sheet::formula_model::HasRelativeReference(
      cells.calc_datas[static_cast<size_t>(model_source)].formula_model());
  // The key lives in the kept copy of the formula.
  if (anywhere) {
    param.formula_texts->insert_or_assign(data.formula_pr().character_data().value(), position);
  } else {
    param.formulas_above->insert_or_assign(
        location.col, SetRangeEntryParam::FormulaAbove{.row = location.row, .calc_data = position});
  }
  return position;
}

// Gives `out` the formula of one cell that SetFormula would give the cell, its text result kept in
// `cells`; false, with nothing added, for a formula of any other kind and one that does not read.
bool SetPlainFormula(const SetRangeEntryParam& param, const CellFields& cell,
                     const Location& position, core::sheet::PlainCell& out,
                     core::sheet::PlainCells& cells) {
  const model::CTCellFormula& formula = *cell.f;
  if ((formula.t() != model::STCellFormulaType_PBDEFAULT &&
       formula.t() != model::STCellFormulaType_normal) ||
      formula.character_data().value().empty()) {
    return false;
  }
  const std::optional<int32_t> calc_data = CalcDataPosition(param, formula, position, cells);
  if (!calc_data) return false;
  core::sheet::PlainFormula& kept = cells.formulas.emplace_back();
  kept.calc_data = *calc_data;
  if (cell.v) {
    const model::STCellType type =
        cell.t == model::STCellType_PBDEFAULT ? model::STCellType_number : cell.t;
    ReadFormulaResult(param.workbook, type, *cell.v, [&](const auto& result) {
      using Result = std::decay_t<decltype(result)>;
      if constexpr (std::is_same_v<Result, bool>) {
        kept.result = model::STCellValueType_bool;
        kept.value = result ? 1 : 0;
      } else if constexpr (std::is_same_v<Result, double>) {
        kept.result = model::STCellValueType_number;
        kept.number = result;
      } else if constexpr (std::is_same_v<Result, std::string_view>) {
        kept.result = model::STCellValueType_string;
        kept.value = static_cast<int32_t>(cells.texts.size());
        cells.texts.push_back(type == model::STCellType_string
                                  ? result
                                  : std::string_view(cells.owned_texts.emplace_back(result)));
      } else {
        kept.result = model::STCellValueType_error;
        kept.value = static_cast<int32_t>(result);
      }
    });
  }
  out.type = model::STCellType_formula;
  out.value = static_cast<int32_t>(cells.formulas.size() - 1);
  return true;
}

// An error that the model does not know, such as "#CALC!" of a newer spreadsheet program, is read
// as #ERROR!, which goes back to a file as "#VALUE!"; the sheet says so once.
void WarnOfUnknownError(const SetRangeEntryParam& param, const CellFields& cell) {
  if (cell.t != model::STCellType_error || !cell.v || IsBlankValue(*cell.v) ||
      ConvertErrorByCellValue(*cell.v) != core::sheet::STErrorCode{1} ||
      std::exchange(param.sheet.unknown_error_read, true)) {
    return;
  }
  kLog.W(
      "the errors of sheet \"{}\" that are none of #NULL!, #DIV/0!, #VALUE!, #REF!, #NAME?, #NUM!, "
      "#N/A and #GETTING_DATA are read as #ERROR! and written back as #VALUE!, the first at {}",
      param.sheet.sheet_info.name, cell.r);
}

// Adds the cell at `location` to `cells` when all it holds is a value or a formula of one cell,
// and a style, as CreateCellDelta would give them; false, with nothing added, for any other cell.
bool AddPlainCell(const SetRangeEntryParam& param, const CellFields& cell, const Location& location,
                  const std::optional<Location>& position, core::sheet::PlainCells& cells) {
  // A date's style follows from its value, and one without a style of its own is not shared.
  if (cell.vm || cell.t == model::STCellType_date || !position ||
      param.sheet.IsCellShouldBeIgnore(*position) ||
      std::ranges::any_of(param.sheet.array_formula_ranges, [&](const GridRange& range) {
        return range.rect.ContainsLocation(*position);
      })) {
    return false;
  }
  WarnOfUnknownError(param, cell);
  core::sheet::PlainCell out{.row = static_cast<int32_t>(location.row),
                             .col = static_cast<int32_t>(location.col)};
  if (cell.f != nullptr) {
    if (!SetPlainFormula(param, cell, *position, out, cells)) return false;
  } else if (cell.v || cell.is) {
    SetPlainValue(param, cell, out, cells);
  }
  // As for a delta: a cell without a format shows the implied one, if any.
  if (const std::optional<int32_t> style = cell.s ? cell.s : param.workbook.implied_cell_xf) {
    out.xf = StylePosition(param, *style);
  }
  cells.cells.push_back(out);
  return true;
}

// Whether `location` follows `last`, rows first; anything follows nothing.
bool Follows(const Location& location, const std::optional<Location>& last) {
  return !last || location.row > last->row ||
         (location.row == last->row && location.col > last->col);
}

SetRangeEntryParam NewParam(const WorkbookCache& workbook, WorksheetCache& sheet) {
  return {.sheet_id = sheet.sheet_info.id,
          .workbook = workbook,
          .sheet = sheet,
          .value_store = std::make_shared<core::sheet::ValueStore>(),
          .xf_store = std::make_shared<core::sheet::XfStore>()};
}

ErrorOr<core::MutationList> MakeMutation(const SetRangeEntryParam& param, const GridRange& range,
                                         CellDeltas deltas) {
  core::MutationList mutations;
  if (deltas.empty()) return mutations;
  CellDeltaBuilder builder(param.value_store, param.xf_store);
  auto data = std::make_unique<core::sheet::mutation::pb::SetRangeMutationData>();
  data->set_type(core::sheet::mutation::pb::Type_set_range);
  *data->mutable_grid_range_data() = core::sheet::ToGridRangeData(range);
  data->set_allocated_xf_delta(builder.GenerateXfDelta().release());
  // The stores are the mutation's alone: their records move into it.
  data->set_allocated_value_delta(builder.TakeValueDelta().release());
  data->mutable_cell_delta_at_positions()->Swap(&deltas);
  mutations.push_back(std::make_shared<core::sheet::SetRangeMutation>(std::move(data)));
  return mutations;
}

void OfferRow(const WorksheetCache& sheet, const model::CTRowSml& row) {
  for (const auto& filter : sheet.filters) filter->FilterHiddenByRow(row);
}

void OfferCell(const WorksheetCache& sheet, const model::CTCell& cell, const model::CTRowSml& row) {
  for (const auto& filter : sheet.filters) filter->FilterHiddenByCell(cell, row);
}

// A cell of a row that WalkRowCells visits: its position in the row's list, where it lies and
// where its reference points if it reads.
struct PlacedCell {
  int index;
  Location location;
  std::optional<Location> reference;
};

// Calls `on_cell(cell, location, reference)`, with where the cell's reference points if it reads,
// for each of `cells`, those of `row` as messages or as their fields, that has content and lies
// inside `used`, in the order of their columns, after giving the row and the cells without a
// reference the ones their positions give them. A row may list its cells in any order: both roads
// read them in one, so that the styles that they use come in one order. `row_number` is that of
// the row before, and becomes this row's. `placed` is room for the cells visited.
template <typename Cells, typename OnCell>
void WalkRowCells(model::CTRowSml& row, Cells&& cells, const core::sheet::Rect& used,
                  int64_t& row_number, std::vector<PlacedCell>& placed, OnCell on_cell) {
  if (row.has_r()) {
    row_number = row.r().value();
  } else {
    row.mutable_r()->set_value(static_cast<int32_t>(++row_number));
  }
  placed.clear();
  int64_t next_column = 0;
  std::string name;
  for (int index = 0; index < static_cast<int>(cells.size()); ++index) {
    auto& cell = cells[index];
    Location location;
    std::optional<Location> reference = PositionOf(ReferenceOf(cell));
    if (reference) {
      location = *reference;
      next_column = location.col + 1;
    } else {
      location = {row_number - 1, next_column++};
      GiveReference(cell, TansformCellName(location.col + 1, row_number), name);
      reference = PositionOf(ReferenceOf(cell));
    }
    if (IsEmptyCell(cell)) {
      kLog.I("empty cell:{}", ReferenceOf(cell));
      continue;
    }
    if (location.IsInvalid()) continue;  // A row or column number below 1.
    if (!used.ContainsLocation(location)) continue;
    placed.push_back({index, location, reference});
  }
  const auto column = [](const PlacedCell& at) { return at.location.col; };
  if (!std::ranges::is_sorted(placed, {}, column)) std::ranges::stable_sort(placed, {}, column);
  for (const PlacedCell& at : placed) on_cell(cells[at.index], at.location, at.reference);
}

// The cells of rows of the sheet data as they become those of one set range: each cell with
// content is a delta, or a plain cell where the range has plain cells and the cell may be one
// (CellBatch::plain). A whole worksheet's batches and a streamed worksheet's slices read their rows
// here alike, so that both roads make the same cells.
class RangeCells {
 public:
  // `last` is the last cell placed before, rows first; it follows the cells read.
  RangeCells(const SetRangeEntryParam& param, core::sheet::PlainCells* plain,
             std::optional<Location>& last)
      : param_(param), plain_(plain), last_(last) {
    if (plain_ != nullptr) plain_->Clear();
  }

  // Reads the cells of `row`, row `index` of the sheet data, inside `used`; `row_number` is that
  // of the row before, and becomes this row's. Nothing reads a row's cells once they are deltas:
  // they are freed now, and their room holds the next rows' deltas. (Clearing the field would keep
  // every cell allocated for reuse.)
  void ReadRow(model::CTRowSml& row, int index, const core::sheet::Rect& used,
               int64_t& row_number) {
    CellRows& kept = param_.sheet.cell_rows;
    const auto add = [this](const auto& cell, const Location& location,
                            const std::optional<Location>& reference) {
      Add(FieldsOf(cell), location, reference);
    };
    if (index < static_cast<int>(kept.size())) {
      // Read as their fields, without their messages.
      WalkRowCells(row, kept.Read(index), used, row_number, placed_, add);
      kept.Forget(index);
    } else {
      WalkRowCells(row, *row.mutable_c(), used, row_number, placed_, add);
      google::protobuf::RepeatedPtrField<model::CTCell>().Swap(row.mutable_c());
    }
  }

  // The cells placed so far, deltas and plain cells.
  int64_t placed() const {
    return static_cast<int64_t>(deltas_.size()) +
           (plain_ != nullptr ? static_cast<int64_t>(plain_->cells.size()) : 0);
  }
  CellDeltas TakeDeltas() { return std::move(deltas_); }

 private:
  void Add(const CellFields& cell, const Location& location,
           const std::optional<Location>& reference) {
    const bool follows = Follows(location, last_);
    if (follows) last_ = location;
    if (plain_ != nullptr && follows && AddPlainCell(param_, cell, location, reference, *plain_)) {
      return;
    }
    *deltas_.Add() = CreateCellDelta(param_, cell, location, reference);
  }

  const SetRangeEntryParam& param_;
  core::sheet::PlainCells* plain_;
  std::optional<Location>& last_;
  CellDeltas deltas_;
  std::vector<PlacedCell> placed_;
};

// The positions of the rows of the sheet data in the order of their numbers (a row listed twice in
// the order of its listings), where each of them has a number and some are listed out of order;
// nothing otherwise.
std::vector<int> NumberedOrder(const google::protobuf::RepeatedPtrField<model::CTRowSml>& rows) {
  bool ordered = true;
  for (int position = 0; position < rows.size(); ++position) {
    if (!rows[position].has_r()) return {};
    if (position > 0 && rows[position].r().value() < rows[position - 1].r().value()) {
      ordered = false;
    }
  }
  if (ordered) return {};
  std::vector<int> positions(static_cast<size_t>(rows.size()));
  std::iota(positions.begin(), positions.end(), 0);
  std::ranges::stable_sort(positions, {}, [&rows](int at) { return rows[at].r().value(); });
  return positions;
}

// The 0-based index of the next row that `slice` would read, which must be left.
int64_t NextSliceRow(const model::CTWorksheet& worksheet, const WorksheetSliceContext& slice) {
  const model::CTRowSml& row = worksheet.sheet_data().row()[slice.RowAt(slice.row_cursor)];
  return row.has_r() ? int64_t{row.r().value()} - 1 : slice.current_row + 1;
}

}  // namespace

double ParseNumber(std::string_view text) {
  if (const std::optional<double> decimal = ParseShortDecimal(text)) return *decimal;
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  if (number.ok()) return *number;
  if (number.code() != ERANGE) return 0.0;
  const double magnitude = IsTooLarge(text) ? std::numeric_limits<double>::max() : 0.0;
  return TrimAsciiWhitespace(text).starts_with('-') ? -magnitude : magnitude;
}

CellDeltaAtPosition CreateCellDelta(const SetRangeEntryParam& param, const CellFields& cell,
                                    const Location& location,
                                    const std::optional<Location>& position) {
  CellDeltaAtPosition delta;
  delta.set_row_index(static_cast<int32_t>(location.row));
  delta.set_col_index(static_cast<int32_t>(location.col));
  CellDeltaBuilder& builder = *param.builder;
  const bool readable = position && !param.sheet.IsCellShouldBeIgnore(*position);
  std::optional<int32_t> xf_id;
  // A cell without a format shows the implied one, if any. A date of that kind takes a date
  // pattern on top of it, so its style is not the format's alone and is not shared.
  const std::optional<int32_t> style = cell.s ? cell.s : param.workbook.implied_cell_xf;
  const bool shared_style = cell.s || cell.t != model::STCellType_date;
  if (style) {
    const auto known = shared_style ? param.xf_ids->find(*style) : param.xf_ids->end();
    if (known != param.xf_ids->end()) {
      xf_id = known->second;
    } else {
      FillCellXf(*style, builder, param.workbook);
    }
  }
  // A rich value (a picture placed in the cell, a linked data type) lives in parts that are not
  // read; the cell keeps its cached value, and the sheet says once what it left out.
  if (cell.vm && !std::exchange(param.sheet.rich_value_left_out, true)) {
    kLog.W(
        "the rich values of sheet \"{}\" are left out, the first at {}: pictures in cells and "
        "linked data types keep only their cached values",
        param.sheet.sheet_info.name, cell.r);
  }
  if (readable) WarnOfUnknownError(param, cell);
  if ((cell.v || cell.is) && readable) SetValue(param, cell, builder);
  if (cell.f && readable) SetFormula(param, cell, *position, builder);
  if (position && std::ranges::any_of(param.sheet.array_formula_ranges, [&](const GridRange& r) {
        return r.rect.ContainsLocation(*position);
      })) {
    const model::STCellType type =
        cell.t == model::STCellType_PBDEFAULT ? model::STCellType_number : cell.t;
    FillCellFormulaResult(param.workbook, type, cell.v.value_or(std::string_view()), builder);
  }
  delta.set_allocated_cell_delta(builder.TakeCellDelta().release());
  core::sheet::mutation::pb::CellDelta& cell_delta = *delta.mutable_cell_delta();
  if (xf_id) {
    cell_delta.mutable_xf_id()->set_value(*xf_id);
  } else if (style && shared_style && cell_delta.has_xf_id()) {
    param.xf_ids->emplace(*style, cell_delta.xf_id().value());
  }
  if (cell.f && cell.f->t() == model::STCellFormulaType_array) AddArrayBounds(param, cell, delta);
  return delta;
}

void FillCellFormulaResult(const WorkbookCache& workbook, model::STCellType type,
                           std::string_view value, CellDeltaBuilder& builder) {
  ReadFormulaResult(workbook, type, value, [&](const auto& result) {
    if constexpr (std::is_same_v<std::decay_t<decltype(result)>, std::string_view>) {
      builder.SetFormulaResult(std::string(result));
    } else {
      builder.SetFormulaResult(result);
    }
  });
}

void OfferCellsToFilters(model::CTWorksheet& worksheet, WorksheetCache& sheet,
                         const core::sheet::Rect& used) {
  if (sheet.filters.empty()) return;
  CellRows& kept = sheet.cell_rows;
  auto& rows = *worksheet.mutable_sheet_data()->mutable_row();
  int64_t row_number = 0;
  std::vector<PlacedCell> placed;
  for (int index = 0; index < rows.size(); ++index) {
    model::CTRowSml& row = rows[index];
    kept.Lend(index, row);
    OfferRow(sheet, row);
    WalkRowCells(row, *row.mutable_c(), used, row_number, placed,
                 [&](const model::CTCell& cell, const Location&, const std::optional<Location>&) {
                   OfferCell(sheet, cell, row);
                 });
    // With the references given now, which the cells' mutations read again.
    kept.Return(index, row);
  }
}

ErrorOr<core::MutationList> BuildSetRangeMutation(model::CTWorksheet& worksheet,
                                                  const WorkbookCache& workbook,
                                                  WorksheetCache& sheet, CellBatch& batch) {
  const SetRangeEntryParam param = NewParam(workbook, sheet);
  RangeCells cells(param, batch.plain, batch.last);
  auto& rows = *worksheet.mutable_sheet_data()->mutable_row();
  // Numbered rows listed out of order are read in the order of their numbers, as a streamed
  // slice reads its own: a shared formula's master then comes before its cells, and the styles in
  // the order in which the cells use them.
  if (batch.next_row == 0) batch.order = NumberedOrder(rows);
  for (; batch.next_row < rows.size() && cells.placed() < batch.cells; ++batch.next_row) {
    const int position = batch.order.empty() ? batch.next_row : batch.order[batch.next_row];
    cells.ReadRow(rows[position], position, batch.used, batch.row_number);
  }
  if (batch.plain != nullptr && !batch.plain->cells.empty()) {
    core::sheet::PlainCells& plain = *batch.plain;
    plain.sheet_id = sheet.sheet_info.id;
    plain.range = batch.used;
    plain.budget_cells = cells.placed();
    plain.xfs = std::move(*CellDeltaBuilder(param.value_store, param.xf_store).GenerateXfDelta());
  }
  return MakeMutation(param, GridRange(sheet.sheet_info.id, batch.used), cells.TakeDeltas());
}

ErrorOr<core::MutationList> BuildSetRangeMutation(model::CTWorksheet& worksheet,
                                                  const WorkbookCache& workbook,
                                                  WorksheetCache& sheet,
                                                  WorksheetSliceContext& slice) {
  const SetRangeEntryParam param = NewParam(workbook, sheet);
  const core::sheet::Rect& used = sheet.worksheet_range.rect;
  auto& rows = *worksheet.mutable_sheet_data()->mutable_row();
  const int64_t slice_rows = slice.slice_rows;
  std::optional<Location> last;
  RangeCells cells(param, nullptr, last);
  // The slice takes rows until it has taken one at this row or past it, and every listing of it. A
  // slice is never
  // lengthened to keep a pivot table's rows together: a sheet's pivot tables are committed after
  // all of its slices, so that none is cut between two of them.
  const int64_t last_row = slice.start_row + slice_rows - 1;
  // Numbered rows listed out of order are read in the order of their numbers, as on a whole
  // worksheet: each slice then holds its rows alone, and its styles come in the order in which
  // the whole model's do.
  if (slice.row_cursor == 0) slice.order = NumberedOrder(rows);
  slice.slice_cursor = slice.row_cursor;
  std::optional<int64_t> least, greatest;
  const auto took = [&](int64_t row) {
    least = std::min(least.value_or(row), row);
    greatest = std::max(greatest.value_or(row), row);
  };
  // Whether the sheet's rows have all been read. A row past the used range holds no cell of the
  // sheet, wherever the file lists it: the slice passes over it, as a whole worksheet does, and
  // reads the rows after it.
  bool rows_end = true;
  for (; slice.row_cursor < rows.size(); ++slice.row_cursor) {
    const int64_t next = NextSliceRow(worksheet, slice);
    const bool inside = next <= used.end.row;
    // A row listed again right after its first listing belongs to the slice that read that one,
    // so that the slices stay apart and the later listing's cells are not lost.
    if (inside && greatest.value_or(-1) >= last_row && next > *greatest) {
      rows_end = false;
      break;
    }
    int64_t row_number = slice.current_row + 1;
    const int position = slice.RowAt(slice.row_cursor);
    cells.ReadRow(rows[position], position, used, row_number);
    slice.current_row = row_number - 1;
    // A row numbered below 1 holds no cell of the sheet either.
    if (inside && slice.current_row >= 0) took(slice.current_row);
  }
  // Where a row has no number the rows are read in the file's order, and a numbered one listed
  // after a greater one may lie before the slice's first row: the slice then reaches back to it.
  // A slice that takes no row names none of its own.
  if (least) slice.start_row = std::min(slice.start_row, *least);
  slice.end_row = greatest.value_or(slice.start_row - 1);
  if (slice.end_row <= kShortSheetLastRow - 1 && rows_end) slice.end_row = kShortSheetLastRow;
  kSliceLog.D("Slice Context Row[{}, {}] Col[{}, {}] SliceSize({},{}))", slice.start_row,
              slice.end_row, slice.start_col, slice.end_col, slice_rows,
              used.end.col - used.start.col + 1);
  return MakeMutation(
      param,
      GridRange(sheet.sheet_info.id, core::sheet::Rect({slice.start_row, slice.start_col},
                                                       {slice.end_row, slice.end_col})),
      cells.TakeDeltas());
}

}  // namespace brevane::docs::ooxml::importer::sheet
