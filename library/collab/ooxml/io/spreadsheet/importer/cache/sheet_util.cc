/*
 * Helpers that turn the texts of a worksheet's parts into values the importer works with:
 * references into ranges, cell texts into booleans, errors and date serials, sizes into pixels,
 * and formulas into models. Most are pure functions without shared state, and failures come back
 * as an error, an empty optional or a plain fallback value. The date and time readers share one
 * pattern: small steps move a position through the text, and the caller accepts the result only if
 * the position ends at the end of the text.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "bedrock/text/format.h"
#include "collab/core/base/protoutil/typed_merge.h"
#include "collab/core/sheet/formula/error_code.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/func_config.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kRefLog{"RefToGridRange"};

// The prefixes that files put before the names of functions of later versions and of user-defined
// functions, longest first.
constexpr std::array<std::string_view, 3> kFunctionPrefixes = {
    core::sheet::formula::kFormulaPrefixXlfnXlws, core::sheet::formula::kFormulaPrefixXlfn,
    "_xludf."};

// The dot and the underscore count as name characters, so a prefix and the name after it read as
// one run.
bool IsNameChar(char c) { return IsAsciiAlnum(c) || c == '_' || c == '.'; }

// Whether `text` at `position` holds a name that a "(" follows: a function call.
bool StartsFunctionName(std::string_view text, size_t position) {
  while (position < text.size() && IsNameChar(text[position])) ++position;
  return position < text.size() && text[position] == '(';
}

// The formula text without the prefixes before its function names. Strings and quoted sheet names
// are copied as they stand.
std::string StripFunctionPrefixes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // Holds the quote character that opened the present string or sheet name, or 0 outside of one.
  // Only the same character closes it, so an apostrophe inside a double-quoted string changes
  // nothing.
  char quote = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (quote != 0) {
      result += c;
      ++i;
      // A doubled quote stands for one inside the quotes.
      if (c == quote) {
        if (i < text.size() && text[i] == quote) {
          result += text[i++];
        } else {
          quote = 0;
        }
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      result += c;
      ++i;
      continue;
    }
    // A prefix counts only where a name begins, judged by the last character written: "A_xludf.F("
    // stays as it is. After a prefix is dropped the output is unchanged, so a second one right
    // behind it goes too, and "_xludf._xludf.F(" becomes "F(".
    const bool name_start = result.empty() || !IsNameChar(result.back());
    bool stripped = false;
    if (name_start && c == '_') {
      // The first match wins, so a short prefix placed before a longer one that begins with it
      // would leave the rest of the longer one in the text.
      for (const std::string_view prefix : kFunctionPrefixes) {
        // A "(" must follow the name, so "_xludf.F" without a call keeps its prefix.
        if (text.substr(i).starts_with(prefix) && StartsFunctionName(text, i + prefix.size())) {
          i += prefix.size();
          stripped = true;
          break;
        }
      }
    }
    if (!stripped) result += text[i++];
  }
  return result;
}

}  // namespace

// ---- References ----

ErrorOr<core::sheet::GridRange> RefToGridRange(std::string_view sheet_id, std::string_view ref) {
  // The rectangle is returned as parsed; RefToBlock is the variant that also passes it through
  // TurnedRound.
  SheetReference reference;
  if (!reference.ParseRef(std::string(ref))) {
    kRefLog.W("Parse ref: {} error", ref);
    return InvalidArgumentError("Parse ref: {} error", ref);
  }
  return core::sheet::GridRange(std::string(sheet_id), reference.rect());
}

RefBlocks RefToBlocks(std::string_view sheet_id, std::string_view refs) {
  RefBlocks read;
  for (const std::string_view piece : BasicStrSplit(refs, " ")) {
    // Two spaces in a row give an empty piece, which is neither a block nor an unread reference.
    if (piece.empty()) continue;
    SheetReference reference;
    if (!reference.ParseRef(piece)) {
      read.unread.push_back(piece);
      continue;
    }
    // Blocks and read pieces are added in pairs, so the entries at one index belong together.
    read.blocks.emplace_back(std::string(sheet_id), SheetReference::TurnedRound(reference.rect()));
    read.read.push_back(piece);
  }
  return read;
}

ErrorOr<core::sheet::GridRange> RefToBlock(std::string_view sheet_id, std::string_view ref) {
  ErrorOr<core::sheet::GridRange> block = RefToGridRange(sheet_id, ref);
  if (block.ok()) block->rect = SheetReference::TurnedRound(block->rect);
  return block;
}

std::vector<core::sheet::GridRange> SqrefToGridRanges(std::string_view sheet_id,
                                                      std::string_view sqref) {
  RefBlocks read = RefToBlocks(sheet_id, sqref);
  // A piece that does not parse is only logged, and the other blocks are still returned; callers
  // that must know of it use RefToBlocks.
  for (const std::string_view piece : read.unread) kRefLog.D("Parse ref: {} error", piece);
  return std::move(read.blocks);
}

ErrorOr<std::tuple<std::string, std::string>> ConvertToNameAndRef(std::string_view text) {
  std::string_view name;
  std::string_view ref;
  // A broken reference is looked for first, since its own "!" at the end would mislead the search
  // below. In "Data!#REF!" it starts at 5, and the name is the 4 characters before the separator.
  // With nothing before it the name is empty and the call fails.
  if (const size_t broken = text.find("#REF!"); broken != std::string_view::npos) {
    name = text.substr(0, broken == 0 ? 0 : broken - 1);
    ref = "#REF!";
  } else {
    // The last "!" separates, because a quoted sheet name may hold one itself: "'A!B'!C1" splits
    // into "'A!B'" and "C1".
    const size_t bang = text.rfind('!');
    if (bang == std::string_view::npos) {
      return InvalidArgumentError("Parse sheet ref:{} error", text);
    }
    name = text.substr(0, bang);
    ref = text.substr(bang + 1);
  }
  if (name.empty() || ref.empty()) return InvalidArgumentError("Parse sheet ref:{} error", text);
  // A name with an apostrophe must be quoted at both ends. The size test keeps a lone apostrophe
  // from counting as both the opening and the closing quote.
  if (name.find('\'') != std::string_view::npos &&
      !(name.size() >= 2 && name.front() == '\'' && name.back() == '\'')) {
    return InvalidArgumentError("Parse sheet name:{} error", name);
  }
  const size_t first = name.find_first_not_of('\'');
  name = first == std::string_view::npos
             ? std::string_view()
             : name.substr(first, name.find_last_not_of('\'') + 1 - first);
  // Inside the quotes an apostrophe of the name is written twice.
  std::string unquoted;
  // After copying an apostrophe the loop steps over its twin, so "'It''s'" ends up as "It's".
  for (size_t i = 0; i < name.size(); ++i) {
    unquoted += name[i];
    if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'') ++i;
  }
  return std::make_tuple(std::move(unquoted), std::string(ref));
}

ErrorOr<core::sheet::GridRange> ConvertSheetRef(std::string_view text) {
  ASSIGN_OR_RETURN(const auto parts, ConvertToNameAndRef(text));
  // The first part is the sheet's name as written in the text, so the range carries a name where
  // its sheet id stands.
  return RefToGridRange(std::get<0>(parts), std::get<1>(parts));
}

std::string SplitRefFirstCell(std::string_view ref) {
  // Without a colon, find gives npos and the whole text is returned: both "A1:B2" and "A1" give
  // "A1".
  return std::string(ref.substr(0, ref.find(':')));
}

std::string SplitRefLastCell(std::string_view ref) {
  const size_t colon = ref.rfind(':');
  return std::string(colon == std::string_view::npos ? ref : ref.substr(colon + 1));
}

// Picks out the areas of the form "A1:B2" wherever they stand and passes over the rest: "A1:B2 C3
// D4:E5" gives "A1:B2" and "D4:E5", without the single cell. Letters must be upper case, and a "$"
// inside a cell breaks the match.
std::vector<std::string> SplitSqref(std::string_view text) {
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto word = [&](char c) {
    return upper(c) || digit(c) || (c >= 'a' && c <= 'z') || c == '_';
  };
  // The end of a run of letters then digits from `at`, or npos.
  const auto cell = [&](size_t at) {
    size_t end = at;
    while (end < text.size() && upper(text[end])) ++end;
    // Both a letter and a digit are required, so "A" or "12" alone is no cell.
    if (end == at || end == text.size() || !digit(text[end])) return std::string_view::npos;
    while (end < text.size() && digit(text[end])) ++end;
    return end;
  };
  std::vector<std::string> areas;
  for (size_t at = 0; at < text.size();) {
    // An area may not begin inside a longer word, so the tail of "xA1:B2" is not taken.
    if (upper(text[at]) && (at == 0 || !word(text[at - 1]))) {
      const size_t colon = cell(at);
      if (colon != std::string_view::npos && colon < text.size() && text[colon] == ':') {
        const size_t end = cell(colon + 1);
        if (end != std::string_view::npos) {
          areas.emplace_back(text.substr(at, end - at));
          // The scan goes on behind the area, so its second cell cannot start another one.
          at = end;
          continue;
        }
      }
    }
    ++at;
  }
  return areas;
}

core::sheet::Location ExpandLocation(const core::sheet::Location& a,
                                     const core::sheet::Location& b) {
  // Row and column are taken separately, so the result may be neither input: (1, 5) and (3, 2)
  // give (3, 5).
  return {std::max(a.row, b.row), std::max(a.col, b.col)};
}

core::sheet::GridRange GridRangeUnion(const core::sheet::GridRange& a,
                                      const core::sheet::GridRange& b) {
  // Ranges on different sheets have no union. The result is then the single cell (0, 0) with an
  // empty sheet id, so callers must look at the sheet id to tell.
  if (a.sheet_id != b.sheet_id)
    return core::sheet::GridRange("", core::sheet::Rect({0, 0}, {0, 0}));
  const core::sheet::Rect& x = a.rect;
  const core::sheet::Rect& y = b.rect;
  return core::sheet::GridRange(
      a.sheet_id,
      core::sheet::Rect({std::min(x.start.row, y.start.row), std::min(x.start.col, y.start.col)},
                        {std::max(x.end.row, y.end.row), std::max(x.end.col, y.end.col)}));
}

bool CompareSheetRowAttr(const model::CTRowSml& a, const model::CTRowSml& b) {
  using core::protoutil::SameMessage;
  // Only the fields listed here count; rows that differ in anything else still compare as equal.
  return SameMessage(a.spans(), b.spans()) && SameMessage(a.s(), b.s()) &&
         SameMessage(a.custom_format(), b.custom_format()) && SameMessage(a.ht(), b.ht()) &&
         SameMessage(a.hidden(), b.hidden()) && SameMessage(a.custom_height(), b.custom_height()) &&
         SameMessage(a.outline_level(), b.outline_level()) &&
         SameMessage(a.collapsed(), b.collapsed()) && SameMessage(a.thick_top(), b.thick_top()) &&
         SameMessage(a.thick_bot(), b.thick_bot()) && SameMessage(a.ph(), b.ph());
}

std::string TansformCellName(int64_t column, int64_t row) {
  std::string letters;
  // Letters form a base-26 number without a zero, hence the n - 1 in both places. Column 28 gives
  // B from 27 % 26 = 1, then n = 1 gives A, so "AB". The column is 1-based, and 0 or less yields
  // no letters.
  for (int64_t n = column; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return Format("{}{}", letters, row);
}

std::string GenerateGuid2UnderlineFmt(std::string_view guid) {
  // 38 characters are a GUID of 36 with a brace on each side. Only the length is tested, and text
  // of another length comes back unchanged, hyphens included.
  if (guid.size() != 38) return std::string(guid);
  std::string text(guid.substr(1, 36));
  for (char& c : text) {
    if (c == '-') c = '_';
  }
  return text;
}

// ---- Cell values and sizes ----

bool ConvertBoolByCellValue(std::string_view text) {
  const std::string lower = ToLowerAscii(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  const ErrorOr<int64_t> number = lexconv::FromBasicString<int64_t>(text);
  // Any number but zero is true, and text that is no number is false rather than an error.
  return number.ok() && *number != 0;
}

core::sheet::STErrorCode ConvertErrorByCellValue(std::string_view text) {
  return core::sheet::formula::GetSTErrorCodeOfFileText(text);
}

namespace {

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as months of the year before, which puts the leap day at the end of
  // the counted year.
  year -= month <= 2;
  // Division truncates towards zero, so negative years are shifted first: year -1 falls in era -1,
  // not 0.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  // Gives the days since 1 March. For 1 April the month index is 1, and (153 + 2) / 5 = 31, the
  // length of March.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 is the day count of 1970-01-01 from 1 March of
  // year 0, so that date gives 0.
  return era * 146097 + day_of_era - 719468;
}

// Reads exactly `digits` digits at `position`.
std::optional<int64_t> ReadDigits(std::string_view text, size_t& position, size_t digits) {
  // The position moves only on success, here as in Expect, so a failed try leaves it where it was.
  if (position + digits > text.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = text[position + i];
    if (!IsAsciiDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  position += digits;
  return value;
}

bool Expect(std::string_view text, size_t& position, char c) {
  if (position >= text.size() || text[position] != c) return false;
  ++position;
  return true;
}

// Reads a time of day at `position`, hh:mm with :ss and fractions of a second if any, as the
// fraction of a day it names.
std::optional<double> ReadTime(std::string_view text, size_t& position) {
  const std::optional<int64_t> hour = ReadDigits(text, position, 2);
  if (!hour || !Expect(text, position, ':')) return std::nullopt;
  const std::optional<int64_t> minute = ReadDigits(text, position, 2);
  if (!minute) return std::nullopt;
  double seconds = 0;
  // Expect doubles as the test for an optional part: if the colon is missing, nothing is consumed
  // and the seconds stay 0.
  if (Expect(text, position, ':')) {
    const std::optional<int64_t> whole = ReadDigits(text, position, 2);
    if (!whole) return std::nullopt;
    seconds = static_cast<double>(*whole);
    if (Expect(text, position, '.')) {
      double scale = 0.1;
      const size_t start = position;
      for (; position < text.size() && IsAsciiDigit(text[position]); ++position, scale /= 10) {
        seconds += (text[position] - '0') * scale;
      }
      // A dot must be followed by at least one digit.
      if (position == start) return std::nullopt;
    }
  }
  // Hour 24 and second 60 are accepted, so "24:00" gives 1 and the result is not always below one
  // day. "06:00" gives 0.25.
  if (*hour > 24 || *minute > 59 || seconds >= 61) return std::nullopt;
  return (static_cast<double>(*hour * 3600 + *minute * 60) + seconds) / 86400;
}

}  // namespace

std::optional<double> IsoDateToSerial(std::string_view text, bool date1904, bool& has_time) {
  size_t at = 0;
  const std::optional<int64_t> year = ReadDigits(text, at, 4);
  if (!year || !Expect(text, at, '-')) return std::nullopt;
  const std::optional<int64_t> month = ReadDigits(text, at, 2);
  if (!month || !Expect(text, at, '-')) return std::nullopt;
  const std::optional<int64_t> day = ReadDigits(text, at, 2);
  // The month's length is the distance between its first day and that of the next month, with
  // December leading to January of the next year. For February 2024 it is 29. The month is checked
  // first, so the calculation only sees 1 to 12.
  if (!day || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysFromCivil(*year + (*month == 12), *month % 12 + 1, 1) -
                 DaysFromCivil(*year, *month, 1)) {
    return std::nullopt;
  }
  double fraction = 0;
  // Set only once the date has been read; on an earlier failure the caller's value is left as it
  // was.
  has_time = false;
  if (Expect(text, at, 'T')) {
    const std::optional<double> time = ReadTime(text, at);
    if (!time) return std::nullopt;
    fraction = *time;
    has_time = true;
  }
  // The Z is optional, so the result is ignored. Anything else left over, such as an offset
  // "+01:00", fails the next test.
  Expect(text, at, 'Z');
  if (at != text.size()) return std::nullopt;
  const int64_t days = DaysFromCivil(*year, *month, *day);
  int64_t serial;
  if (date1904) {
    serial = days - DaysFromCivil(1904, 1, 1);
  } else {
    // The 1900 system counts a 29 February 1900 that never was: from 1 March 1900 on, day 0 is 30
    // December 1899, before it 31 December 1899.
    serial = days - DaysFromCivil(1899, 12, days >= DaysFromCivil(1900, 3, 1) ? 30 : 31);
  }
  // In the 1900 system, serial 0 is accepted only with a time: "1899-12-31T06:00" gives 0.25,
  // while the date alone is refused.
  if (serial < 0 || (serial == 0 && !date1904 && !has_time)) return std::nullopt;
  return static_cast<double>(serial) + fraction;
}

std::optional<double> IsoTimeToFraction(std::string_view text) {
  size_t at = 0;
  // Both the leading T and the trailing Z may be missing.
  Expect(text, at, 'T');
  const std::optional<double> time = ReadTime(text, at);
  if (!time) return std::nullopt;
  Expect(text, at, 'Z');
  if (at != text.size()) return std::nullopt;
  return time;
}

// The factor 0.00390625 is 1/256, so a width of 10 gives 2578 / 256 * 7 = 70.49, rounded down to
// 70.
double ColWidthToPx(double width) { return std::floor((width * 256 + 18) * 0.00390625 * 7); }

// A height of 15 gives 20 pixels; unlike the width, it is rounded to the nearest whole number.
double RowHeightToPx(double height) { return std::round(height / 0.75); }

// ---- Formulas ----

model::CTFormulaModel String2FormulaModelForImporter(
    std::string_view text, int32_t row, int32_t column, const std::string& sheet_id,
    core::sheet::formula::SupportedParseDataSource& source,
    core::sheet::formula::ParseType parse_type) {
  std::string formula = StripFunctionPrefixes(text);
  // The parser is handed text that begins with "=", whether or not the file wrote one.
  if (!formula.starts_with('=')) formula.insert(formula.begin(), '=');
  return core::sheet::formula_model::String2FormulaModel(formula, row, column, sheet_id, &source,
                                                         parse_type);
}

std::optional<model::CTFormulaModel> ConventFormula(
    const model::CTCellFormula& formula, const core::sheet::Location& location,
    const std::string& sheet_id, core::sheet::formula::SupportedParseDataSource& source) {
  // This test must come before the casts of row and column to 32 bits below.
  if (location.IsInvalid()) return std::nullopt;
  const model::STCellFormulaType type = formula.t();
  // Array and data table formulas are parsed as kOther, and every other type as a formula of a
  // single cell.
  const core::sheet::formula::ParseType parse_type =
      type == model::STCellFormulaType_array || type == model::STCellFormulaType_dataTable
          ? core::sheet::formula::ParseType::kOther
          : core::sheet::formula::ParseType::kCell;
  return String2FormulaModelForImporter(
      formula.character_data().value(), static_cast<int32_t>(location.row),
      static_cast<int32_t>(location.col), sheet_id, source, parse_type);
}

// Builds a formula that is true when the cell equals one item of the list exactly, case included.
// For the list "Yes,No" in quotes and cell A1, EXACT compares A1 with {"Yes","No"}, TEXTJOIN joins
// the answers, and FIND looks for a TRUE among them. Text shorter than two characters is returned
// unchanged.
std::string ConvertDvFormula(std::string_view formula, std::string_view cell) {
  if (formula.size() < 2) return std::string(formula);
  if (formula.front() == '=') formula.remove_prefix(1);
  std::string list;
  // A quoted text is a literal list and becomes an array constant, each comma closing one item and
  // opening the next. Anything else, such as a range, goes into EXACT as it stands.
  if (formula.size() >= 2 && formula.front() == '"' && formula.back() == '"') {
    const std::string_view items = formula.substr(1, formula.size() - 2);
    list = "{\"";
    for (const char c : items)
      list += c == ',' ? std::string_view("\",\"") : std::string_view(&c, 1);
    list += "\"}";
  } else {
    list = formula;
  }
  return Format(R"(NOT(ISERROR(FIND("TRUE",TEXTJOIN(",",TRUE,EXACT({},{}))))))", list, cell);
}

}  // namespace brevane::docs::ooxml::importer::sheet
