// The class of a spreadsheet number-format code (general, text, number, percent, currency, date,
// time, date and time, scientific), and the decimal places its first section shows. A heuristic
// sorting of the code's bytes, not a parser of the format-code grammar: the tests run in a fixed
// order, and the first that holds decides. A code that no test recognises is general. The
// patterns are matched by hand, in time linear in the code (quadratic at worst for the bracket
// tests), so that any code a file holds is safe.
//
// Any thread may call these; the type of a whole code is cached per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/sheet/formula/ast_node.h"

namespace brevane::docs::core::sheet::formula {

CalculateFormat GetDefaultFormat();
CalculateFormat GetDateFormat();
CalculateFormat GetTimeFormat();
CalculateFormat GetTimeWithAmPmFormat();
CalculateFormat GetDateTimeFormat();
CalculateFormat GetCurrencyFormat();
CalculateFormat GetCurrencyFormat(const std::string& code);
CalculateFormat GetPercentFormat();

// The type of a whole code, through a cache of the last 1000 codes of the thread.
FormulaNumberFormatType GetNumberFormatTypeByFullFormatCode(const std::string& code);
// The type of a whole code: its sections typed from the last to the first, number where they
// differ.
FormulaNumberFormatType ParseFullFormatCodeToNumberFormatType(const std::string& code);
// The type of one section.
FormulaNumberFormatType GetNumberFormatType(const std::string& section);

// One of the thousands-separated codes without a symbol, such as #,##0;[Red]-#,##0.
bool IsBuildInNoSymbolCurrencyType(const std::string& code);
bool IsTextFormatCode(const std::string& section);
bool IsExponentialFormatCode(const std::string& section);
bool IsPercentageFormatCode(const std::string_view& section);
bool IsCurrencyFormatCode(const std::string& section);
bool IsFractionFormatCode(const std::string& section);
// "000000", "[DBNum1][$-804]General" and "[DBNum2][$-804]General".
bool IsSpecialFormatCode(const std::string& section);
bool IsNumberFormatCode(const std::string_view& section);
// Date, time or date and time; no value for neither.
std::optional<FormulaNumberFormatType> GetDateTimeFormatType(const std::string& section);

// The code without its quoted texts and colour sections. Without `keep_escapes` every bracketed
// section goes too, and each escape character with the character after it ("\x", "_x", "*x");
// with it, other bracketed sections and escape characters stay.
std::string ClearFormatCodeQuotationMask(const std::string& code, bool keep_escapes);
// The placeholders after the decimal point of the first section; no value without a point.
std::optional<int32_t> GetDotLen(const std::string& code);

// The type has the date bit: date, or date and time.
bool IsDateType(const CalculateFormat& format);
bool IsEqualNumFormat(const CalculateFormat& format, FormulaNumberFormatType type);

}  // namespace brevane::docs::core::sheet::formula
