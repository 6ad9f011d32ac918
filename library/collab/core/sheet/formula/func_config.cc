#include "collab/core/sheet/formula/func_config.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <initializer_list>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::sheet::formula {
namespace {

struct ConfigGroup {
  FunctionConfigData config;
  std::initializer_list<std::string_view> names;
};

// One line per distinct row; each name stands in exactly one line. Rows are kept as the engine
// evaluates them, also where they differ from like functions (ATAN2 declares one parameter, STDEV
// repeats its own while STDEV.S does not).
const ConfigGroup kConfigGroups[] = {
    {{{1, 1}, 0, 1},
     {"OP_ADD",
      "OP_SUB",
      "OP_MUL",
      "OP_DIV",
      "OP_POW",
      "OP_GREATER",
      "OP_GREATER_EQUAL",
      "OP_LESS",
      "OP_LESS_EQUAL",
      "OP_EQUAL",
      "OP_NOT_EQUAL",
      "OP_CONCAT",
      "RANDBETWEEN",
      "POWER",
      "LOG",
      "MOD",
      "QUOTIENT",
      "COMBIN",
      "GCD",
      "LCM",
      "ROUND",
      "ROUNDUP",
      "ROUNDDOWN",
      "TRUNC",
      "MROUND",
      "CEILING",
      "CEILING.PRECISE",
      "FLOOR",
      "FLOOR.PRECISE",
      "BESSELI",
      "BESSELJ",
      "BESSELK",
      "BESSELY",
      "CHIDIST",
      "CHIINV",
      "LEFT",
      "RIGHT",
      "REPT",
      "EXACT",
      "TEXT",
      "NOMINAL",
      "EFFECT",
      "DOLLARDE",
      "DOLLARFR",
      "ERF",
      "IMSUB",
      "IMDIV",
      "IMPOWER",
      "BITAND",
      "BITLSHIFT",
      "BITOR",
      "BITRSHIFT",
      "BITXOR",
      "EOMONTH",
      "EDATE",
      "DAYS",
      "WEEKNUM",
      "STOCK",
      "IMPORTRANGE",
      "ID",
      "REGEXMATCH"}},
    {{{1}, 0, 1},
     {"OP_NEG",
      "OP_PERCENT",
      "ABS",
      "ISERROR",
      "ISERR",
      "ISNA",
      "ISBLANK",
      "ISTEXT",
      "ISNONTEXT",
      "ISLOGICAL",
      "ISFORMULA",
      "ISNUMBER",
      "NOT",
      "SQRT",
      "EXP",
      "LN",
      "LOG10",
      "SQRTPI",
      "SIGN",
      "FACT",
      "FACTDOUBLE",
      "DEGREES",
      "RADIANS",
      "SIN",
      "COS",
      "TAN",
      "COT",
      "ASIN",
      "ACOS",
      "ATAN",
      "ATAN2",
      "ACOT",
      "SINH",
      "COSH",
      "TANH",
      "COTH",
      "ASINH",
      "ACOSH",
      "ATANH",
      "ACOTH",
      "SEC",
      "CSC",
      "SECH",
      "CSCH",
      "ISEVEN",
      "ISODD",
      "EVEN",
      "ODD",
      "INT",
      "FISHER",
      "FISHERINV",
      "GAMMA",
      "GAMMALN",
      "GAMMALN.PRECISE",
      "LEN",
      "TRIM",
      "CODE",
      "UNICODE",
      "UNICHAR",
      "CHAR",
      "PROPER",
      "UPPER",
      "LOWER",
      "CLEAN",
      "VALUE",
      "ASC",
      "FIXED",
      "ENCODEURL",
      "ERFC",
      "ERF.PRECISE",
      "ERFC.PRECISE",
      "IMAGINARY",
      "IMREAL",
      "IMABS",
      "IMSQRT",
      "IMARGUMENT",
      "IMCOS",
      "IMCOSH",
      "IMSIN",
      "IMSINH",
      "IMTAN",
      "IMCOT",
      "IMCSC",
      "IMCSCH",
      "IMSEC",
      "IMSECH",
      "IMEXP",
      "IMLN",
      "IMLOG10",
      "IMLOG2",
      "IMCONJUGATE",
      "URL",
      "YEAR",
      "MONTH",
      "DAY",
      "HOUR",
      "MINUTE",
      "SECOND",
      "WEEKDAY",
      "DATEVALUE",
      "TIMEVALUE",
      "ISOWEEKNUM",
      "QRCODE",
      "HKID",
      "EMAIL_VALIDATION",
      "LANDLINE_PHONE_VALIDATION",
      "MOBILE_PHONE_VALIDATION",
      "ERROR.TYPE"}},
    {{{15}, 0, 4}, {"OP_HASHTAG"}},
    {{{4, 4}, 0, 4}, {"OP_INTERSECT"}},
    {{{4, 4}, 0, 8}, {"OP_UNION"}},
    {{{15}, 0, 1}, {"OP_BRACKET", "OP_AT",   "ISREF",  "RESULT",  "DEPENDENCYVALUECHECK",
                    "AVEDEV",     "DEVSQ",   "MEDIAN", "STDEV.S", "STDEVP",
                    "STDEV.P",    "VAR",     "VAR.S",  "VARP",    "VAR.P",
                    "STDEVA",     "STDEVPA", "VARA",   "VARPA",   "GEOMEAN",
                    "HARMEAN",    "KURT",    "MODE",   "SINGLE",  "ANCHORARRAY",
                    "TYPE"}},
    {{{15, 15}, 0, 4}, {"OP_COLON", "FREQUENCY"}},
    {{{1, 12}, 1, 1}, {"SUBTOTAL"}},
    {{{4}, 0, 1}, {"COUNTBLANK"}},
    {{{15}, 1, 1},
     {"SUM",
      "SUMSQ",
      "MIN",
      "MINA",
      "MAX",
      "MAXA",
      "COUNT",
      "COUNTA",
      "AVERAGE",
      "AVERAGEA",
      "PRODUCT",
      "AND",
      "OR",
      "XOR",
      "LAZYFUNCTIONVALUECOLLECTOR",
      "DYNAMICFUNCTIONARRAYVALUECOLLECTOR",
      "RANK.AVG",
      "SUMPRODUCT",
      "MULTINOMIAL",
      "STDEV",
      "SKEW",
      "SKEW.P",
      "CONCAT",
      "IMSUM",
      "IMPRODUCT",
      "BIN2OCT",
      "BIN2DEC",
      "BIN2HEX",
      "OCT2BIN",
      "OCT2DEC",
      "OCT2HEX",
      "DEC2BIN",
      "DEC2OCT",
      "DEC2HEX",
      "HEX2BIN",
      "HEX2OCT",
      "HEX2DEC",
      "RANK.EQ",
      "COND_MIN",
      "COND_MAX"}},
    {{{1, 0x20000, 0x20000}, 0, 5}, {"IF"}},
    {{{1, 0x20000, 1, 0x20000}, 2, 5}, {"IFS"}},
    {{{1, 0x20000}, 0, 5}, {"IFERROR", "IFNA"}},
    {{{1, 0x20000, 0x20000}, 1, 5}, {"CHOOSE"}},
    {{{15, 15, 0x20000}, 2, 5}, {"SWITCH"}},
    {{{0x10000}, 0, 1}, {"NA", "RAND", "TRUE", "FALSE", "PI"}},
    {{{1, 1, 1, 1, 1}, 0, 1},
     {"RANDARRAY", "BETADIST", "HYPGEOM.DIST", "ADDRESS", "DB", "DDB", "PMT", "PV", "FV", "NPER",
      "ACCRINTM"}},
    {{{0x20000}, 0, 5}, {"HOTCODE"}},
    {{{15, 15}, 0, 5}, {"HOTFUNCTIONVALUECOLLECTOR"}},
    {{{15}, 1, 5}, {"FASTCOMBINESEARCH"}},
    {{{15, 15}, 0, 1},
     {"DEPENDENCYVALUECOLLECTOR", "SUMX2PY2", "SUMX2MY2", "SUMXMY2", "MODE.SNGL", "CORREL",
      "PEARSON", "RSQ", "INTERCEPT", "SLOPE", "DELTA", "GESTEP", "CHITEST", "DOLLAR", "ROMAN"}},
    {{{}, 0, 1}, {"DEPENDENCYVALUESTART", "TODAY", "NOW"}},
    {{{1, 15, 1}, 0, 1}, {"RANK"}},
    {{{1, 1, 1, 1}, 0, 5}, {"SEQUENCE"}},
    {{{1}, 1, 1}, {"N", "CONCATENATE"}},
    {{{1, 1, 1, 15}, 0, 1}, {"SERIESSUM", "WORKDAY.INTL", "NETWORKDAYS.INTL"}},
    {{{1, 1, 1}, 0, 1},
     {"CEILING.MATH", "FLOOR.MATH", "FIND",       "SEARCH",        "CONVERT",
      "BETAINV",      "BETA.INV",   "BINOM.INV",  "NEGBINOMDIST",  "CRITBINOM",
      "CONFIDENCE",   "FINV",       "F.INV",      "F.INV.RT",      "FDIST",
      "F.DIST.RT",    "EXPONDIST",  "EXPON.DIST", "LOGINV",        "LOGNORMDIST",
      "GAMMAINV",     "GAMMA.INV",  "NORMINV",    "NORM.INV",      "MID",
      "SLN",          "COMPLEX",    "DATEDIF",    "DATE",          "TIME",
      "DAYS360",      "YEARFRAC",   "TRANSLATE",  "COND_DATA_BAR", "COND_TWO_COLOR_SCALE"}},
    {{{1, 0x4000F, 1}, 0, 1}, {"MATCH", "VLOOKUP", "HLOOKUP"}},
    {{{1, 0x4000F, 0x4000F}, 0, 1}, {"LOOKUP"}},
    {{{1, 0x4000F, 0x4000F, 15, 1, 1}, 0, 1}, {"XLOOKUP"}},
    {{{1, 0x4000F, 1, 1}, 0, 1}, {"XMATCH"}},
    {{{15, 15, 15}, 0, 2}, {"FILTER"}},
    {{{15, 1, 1}, 0, 2}, {"UNIQUE"}},
    {{{4, 1}, 0, 1}, {"COUNTIF", "COND_COUNT_VALUE"}},
    {{{4, 1, 0x40004}, 0, 1}, {"AVERAGEIF", "SUMIF"}},
    {{{4, 1}, 2, 1}, {"COUNTIFS"}},
    {{{0x40004, 4, 1}, 2, 1}, {"AVERAGEIFS", "SUMIFS", "MAXIFS", "MINIFS"}},
    {{{6, 1, 1, 1}, 0, 2}, {"SORT"}},
    {{{6, 6, 1}, 2, 2}, {"SORTBY"}},
    {{{15, 1}, 0, 1}, {"LARGE", "SMALL", "TRIMMEAN", "PERCENTILE", "IRR"}},
    {{{15, 1, 1}, 0, 1}, {"PERCENTRANK.INC", "PERCENTRANK", "ZTEST", "Z.TEST", "MIRR"}},
    {{{1, 15, 15}, 0, 1}, {"FORECAST", "FORECAST.LINEAR"}},
    {{{1, 1, 1, 1, 1, 1}, 0, 1}, {"BETA.DIST", "PPMT", "IPMT", "RATE", "PRICE"}},
    {{{1, 1, 1, 1}, 0, 1},
     {"BINOM.DIST", "BINOM.DIST.RANGE", "NEGBINOM.DIST", "BINOMDIST", "F.DIST", "GAMMADIST",
      "GAMMA.DIST", "HYPGEOMDIST", "NORMDIST", "NORM.DIST", "REPLACE", "SUBSTITUTE", "SYD", "ISPMT",
      "COUPPCD", "COUPNCD", "COUPNUM", "COUPDAYSNC"}},
    {{{15, 1, 15}, 1, 1}, {"TEXTJOIN"}},
    {{{5}, 0, 1}, {"T"}},
    {{{0x8000F}, 0, 2}, {"ROW", "COLUMN"}},
    {{{0x80006}, 0, 1}, {"AREAS", "ROWS", "COLUMNS"}},
    {{{1, 15}, 0, 1}, {"FVSCHEDULE", "CELL"}},
    {{{1, 1, 1, 1, 1, 1, 1}, 0, 1}, {"VDB", "ACCRINT", "AMORLINC"}},
    {{{1, 15}, 1, 1}, {"NPV"}},
    {{{15, 15, 1}, 0, 1}, {"XIRR"}},
    {{{6}, 0, 2}, {"TRANSPOSE", "MINVERSE"}},
    {{{6}, 0, 1}, {"MDETERM"}},
    {{{6, 6}, 0, 2}, {"MMULT"}},
    {{{1, 1}, 0, 4}, {"HYPERLINK"}},
    {{{1, 1}, 0, 5}, {"INDIRECT"}},
    {{{0x40004, 1, 1, 1, 1}, 0, 5}, {"OFFSET"}},
    {{{0x4000C, 1, 1, 1}, 0, 5}, {"INDEX"}},
    {{{1, 1, 15}, 0, 1}, {"WORKDAY", "NETWORKDAYS"}},
    {{{4}, 1, 2}, {"COND_REPEATED_VALUE"}},
    {{{4, 1, 15}, 0, 1},
     {"DAVERAGE", "DCOUNT", "DCOUNTA", "DGET", "DMAX", "DMIN", "DPRODUCT", "DSTDEV", "DSTDEVP",
      "DSUM", "DVAR", "DVARP"}},
};

using FunctionMap = absl::flat_hash_map<std::string_view, FunctionConfigData>;

const FunctionMap& Functions() {
  static const FunctionMap* const map = [] {
    auto* functions = new FunctionMap();
    for (const ConfigGroup& group : kConfigGroups) {
      for (std::string_view name : group.names) functions->emplace(name, group.config);
    }
    return functions;
  }();
  return *map;
}

using NameMap = absl::flat_hash_map<std::string_view, std::string_view>;

const NameMap& OperatorFunctions() {
  static const NameMap* const map = new NameMap({
      {kOPAdd, kFunctionOPAdd},
      {kOPSub, kFunctionOPSub},
      {kOPMul, kFunctionOPMul},
      {kOPDiv, kFunctionOPDiv},
      {kOPPow, kFunctionOPPow},
      {kOPPercent, kFunctionOPPercent},
      {kOPHashtag, kFunctionOPHashtag},
      {kOPJoinRef, kFunctionOPIntersect},
      {kOPCombineRef, kFunctionOPUnion},
      {kOPBrackets, kFunctionOPBracket},
      {kOPNeg, kFunctionOPNeg},
      {kOPGreater, kFunctionOPGreater},
      {kOPGreaterEqual, kFunctionOPGreaterEqual},
      {kOPLess, kFunctionOPLess},
      {kOPLessEqual, kFunctionOPLessEqual},
      {kOPEqual, kFunctionOPEqual},
      {kOPNotEqual, kFunctionOPNotEqual},
      {kOPConcat, kFunctionOPConcat},
      {kOPColon, kFunctionOPColon},
      {kOPAt, kFunctionOPAt},
  });
  return *map;
}

using NameSet = absl::flat_hash_set<std::string_view>;

bool Contains(const NameSet& set, std::string_view name) { return set.contains(name); }

}  // namespace

std::optional<FunctionConfigData> GetFunctionConfig(std::string_view name) {
  const FunctionMap& functions = Functions();
  auto found = functions.find(name);
  if (found == functions.end()) return std::nullopt;
  return found->second;
}

ParamType GetFunctionParamConfig(const FunctionConfigData& row, int position) {
  if (position == kReturnTypePosition) return row.return_type;
  int declared = 0;
  while (declared < static_cast<int>(row.param_types.size()) && row.param_types[declared] != 0) {
    ++declared;
  }
  if (position >= 1 && position <= declared) return row.param_types[position - 1];
  if (row.repeat_count <= 0 || position < 1) return kParamNone;
  const int rest = (position - declared) % row.repeat_count;
  const int parameter = rest == 0 ? declared : declared - row.repeat_count + rest;
  return row.param_types[parameter - 1];
}

ParamType GetFunctionParamConfig(std::string_view name, int position) {
  CHECK_NOT_FALSE(position > 0, "ParamPosition: Invalid parameter position!");
  std::optional<FunctionConfigData> row = GetFunctionConfig(name);
  return row.has_value() ? GetFunctionParamConfig(*row, position) : kParamValue;
}

std::string GetOperateFunctionName(std::string_view op) {
  const NameMap& names = OperatorFunctions();
  auto found = names.find(op);
  return found == names.end() ? std::string() : std::string(found->second);
}

bool IsForceArrayFunction(std::string_view name) {
  static const NameSet set = {"SUMPRODUCT", "TRANSPOSE", "MINVERSE", "MMULT",
                              "FREQUENCY",  "INDEX",     "LOOKUP"};
  return Contains(set, name);
}

bool CanAcceptIndirectRefsFunction(std::string_view name) {
  static const NameSet set = {"COUNTIF",   "COUNTIFS",   "SUMIF",  "SUMIFS",
                              "AVERAGEIF", "AVERAGEIFS", "MAXIFS", "MINIFS"};
  return Contains(set, name);
}

bool IsLazyFunction(std::string_view name) {
  static const NameSet set = {"IF", "IFERROR", "IFNA", "IFS", "CHOOSE"};
  return Contains(set, name);
}

bool IsInternalFunction(std::string_view name) {
  static const NameSet set = {"LAZYFUNCTIONVALUECOLLECTOR",   "DYNAMICFUNCTIONARRAYVALUECOLLECTOR",
                              "DEPENDENCYVALUECHECK",         "DEPENDENCYVALUESTART",
                              "DEPENDENCYVALUECOLLECTOR",     kHotCode,
                              kHotCodeFunctionValueCollector, kTemplateForFastCombineSearch};
  return Contains(set, name);
}

}  // namespace brevane::docs::core::sheet::formula
