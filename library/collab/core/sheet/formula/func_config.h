// The function table: for every spreadsheet function and operator the parser knows, the argument
// forms each parameter accepts and the form of the result; the function names of the operators;
// and the sets of names that the parser treats specially. Data only, built once, read-only after,
// and safe to read from any thread. Names are compared as exact text (upper case as the parser
// normalises them).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::core::sheet::formula {

// The low 16 bits are a set of argument forms; the high 16 bits hold at most one marker.
using ParamType = uint32_t;
inline constexpr ParamType kParamValue = 0x1;  // a number, text, boolean or error
inline constexpr ParamType kParamArray = 0x2;
inline constexpr ParamType kParamReference = 0x4;  // one range
inline constexpr ParamType kParamUnion = 0x8;      // a union of references
inline constexpr ParamType kParamAny = 0xF;
inline constexpr ParamType kParamNone = 0x10000;  // no parameter at this position
// Evaluated only when chosen: the branches of IF, IFS, IFERROR, IFNA, CHOOSE and SWITCH.
inline constexpr ParamType kParamLazy = 0x20000;
// A range that the function searches, indexes or offsets into.
inline constexpr ParamType kParamPartialRange = 0x40000;
// A reference of which only the position and size are read.
inline constexpr ParamType kParamShapeOnly = 0x80000;

// The position that asks for the result kind.
inline constexpr int kReturnTypePosition = 0xFFFF;

struct FunctionConfigData {
  // Parameters 1 to 7; the declared ones come first, 0 after them.
  std::array<ParamType, 7> param_types{};
  // How many of the last declared parameters repeat, as a group, beyond the declared ones.
  int16_t repeat_count = 0;
  ParamType return_type = kParamValue;
};

// Operator texts of the parser's operator nodes, and the function names they are listed under.
inline constexpr std::string_view kOPAdd = "+";
inline constexpr std::string_view kOPSub = "-";
inline constexpr std::string_view kOPMul = "*";
inline constexpr std::string_view kOPDiv = "/";
inline constexpr std::string_view kOPPow = "^";
inline constexpr std::string_view kOPPercent = "%";
inline constexpr std::string_view kOPHashtag = "#";
inline constexpr std::string_view kOPJoinRef = " ";
inline constexpr std::string_view kOPCombineRef = ",,";
inline constexpr std::string_view kOPBrackets = "()";
inline constexpr std::string_view kOPNeg = "--";
inline constexpr std::string_view kOPPositive = "++";
inline constexpr std::string_view kOPGreater = ">";
inline constexpr std::string_view kOPGreaterEqual = ">=";
inline constexpr std::string_view kOPLess = "<";
inline constexpr std::string_view kOPLessEqual = "<=";
inline constexpr std::string_view kOPEqual = "=";
inline constexpr std::string_view kOPNotEqual = "<>";
inline constexpr std::string_view kOPConcat = "&";
inline constexpr std::string_view kOPColon = ":";
inline constexpr std::string_view kOPAt = "@";

inline constexpr std::string_view kFunctionOPAdd = "OP_ADD";
inline constexpr std::string_view kFunctionOPSub = "OP_SUB";
inline constexpr std::string_view kFunctionOPMul = "OP_MUL";
inline constexpr std::string_view kFunctionOPDiv = "OP_DIV";
inline constexpr std::string_view kFunctionOPPow = "OP_POW";
inline constexpr std::string_view kFunctionOPPercent = "OP_PERCENT";
inline constexpr std::string_view kFunctionOPHashtag = "OP_HASHTAG";
inline constexpr std::string_view kFunctionOPIntersect = "OP_INTERSECT";
inline constexpr std::string_view kFunctionOPUnion = "OP_UNION";
inline constexpr std::string_view kFunctionOPBracket = "OP_BRACKET";
inline constexpr std::string_view kFunctionOPNeg = "OP_NEG";
inline constexpr std::string_view kFunctionOPGreater = "OP_GREATER";
inline constexpr std::string_view kFunctionOPGreaterEqual = "OP_GREATER_EQUAL";
inline constexpr std::string_view kFunctionOPLess = "OP_LESS";
inline constexpr std::string_view kFunctionOPLessEqual = "OP_LESS_EQUAL";
inline constexpr std::string_view kFunctionOPEqual = "OP_EQUAL";
inline constexpr std::string_view kFunctionOPNotEqual = "OP_NOT_EQUAL";
inline constexpr std::string_view kFunctionOPConcat = "OP_CONCAT";
inline constexpr std::string_view kFunctionOPColon = "OP_COLON";
inline constexpr std::string_view kFunctionOPAt = "OP_AT";

// Pseudo-functions of the formula engine itself, which formula text may not call.
inline constexpr std::string_view kHotCode = "HOTCODE";
inline constexpr std::string_view kFastCombineSearch = "FASTCOMBINESEARCH";
inline constexpr std::string_view kHotCodeFunctionValueCollector = "HOTFUNCTIONVALUECOLLECTOR";
inline constexpr std::string_view kTemplateForFastCombineSearch = "FASTCOMBINESEARCH";
// What a call of an internal function becomes.
inline constexpr std::string_view kFunctionalIllegalFunction = "ILLEGALFUNCTION";

// The future-function prefixes that files store in front of the names of functions that came after
// the first edition of the file format; "_xlfn._xlws." is for the worksheet-array functions.
inline constexpr std::string_view kFormulaPrefixXlfn = "_xlfn.";
inline constexpr std::string_view kFormulaPrefixXlfnXlws = "_xlfn._xlws.";

// A copy of the row of `name`, or nothing.
std::optional<FunctionConfigData> GetFunctionConfig(std::string_view name);
// The kind of the 1-based argument `position`; kReturnTypePosition gives the result kind. Past the
// declared parameters the last `repeat_count` of them repeat in order, or kParamNone without a
// repeat group.
ParamType GetFunctionParamConfig(const FunctionConfigData& row, int position);
// The same by name: kParamValue for a name without a row. Aborts for a position below 1.
ParamType GetFunctionParamConfig(std::string_view name, int position);

// The prefix that files store in front of `name`: kFormulaPrefixXlfn, kFormulaPrefixXlfnXlws, or
// empty for a name stored as it is or without a row.
std::string_view GetFunctionFilePrefix(std::string_view name);
// Every name that has a row, operators and internal pseudo-functions included, sorted.
std::vector<std::string_view> GetFunctionNames();

// The function name of an operator text ("OP_ADD" for "+"); empty for a text without one ("++").
std::string GetOperateFunctionName(std::string_view op);
inline std::string TransformOperatorNameToFunctionName(std::string_view op) {
  return GetOperateFunctionName(op);
}

// SUMPRODUCT, TRANSPOSE, MINVERSE, MMULT, FREQUENCY, INDEX, LOOKUP.
bool IsForceArrayFunction(std::string_view name);
// The criteria functions: COUNTIF, COUNTIFS, SUMIF, SUMIFS, AVERAGEIF(S), MAXIFS, MINIFS.
bool CanAcceptIndirectRefsFunction(std::string_view name);
// IF, IFERROR, IFNA, IFS, CHOOSE.
bool IsLazyFunction(std::string_view name);
// The engine's pseudo-functions, HOTCODE among them.
bool IsInternalFunction(std::string_view name);

}  // namespace brevane::docs::core::sheet::formula
