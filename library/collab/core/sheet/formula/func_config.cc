/*
 * Answers questions about functions from one table: the types of their parameters and result,
 * which parameters repeat, and the prefix under which files store the name. On first use the table
 * is turned into a hash map keyed by the name without its prefix, and the lookups read that shared
 * map, which does not change afterwards. Operators take the same path: GetOperateFunctionName
 * turns an operator into a function name, which has a row like other functions. A few traits that
 * the rows do not carry, such as which functions count as lazy, stand in small name sets of their
 * own.
 */
#include "collab/core/sheet/formula/func_config.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <initializer_list>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// One table line: a configuration shared by the names after it. The braces of a configuration hold
// the parameter types, then the repeat count, then the return type: COUNTIFS with {{4, 1}, 2, 1}
// declares two parameters, repeats both as a pair and returns type 1.
struct ConfigGroup {
  FunctionConfigData config;
  // An initializer_list does not own its elements: copying a ConfigGroup copies only the reference
  // to them, which stays valid because the table itself lives as long as the program.
  std::initializer_list<std::string_view> names;
};

// One line per distinct row; each name stands in exactly one line, as files store it: with the
// future-function prefix of the functions that came after the first edition of the file format.
// Rows are kept as the engine evaluates them, also where they differ from like functions (ATAN2
// declares one parameter, STDEV repeats its own while STDEV.S does not).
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
      "_xlfn.CEILING.PRECISE",
      "FLOOR",
      "_xlfn.FLOOR.PRECISE",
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
      "_xlfn.BITAND",
      "_xlfn.BITLSHIFT",
      "_xlfn.BITOR",
      "_xlfn.BITRSHIFT",
      "_xlfn.BITXOR",
      "EOMONTH",
      "EDATE",
      "_xlfn.DAYS",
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
      "_xlfn.ISFORMULA",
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
      "_xlfn.COT",
      "ASIN",
      "ACOS",
      "ATAN",
      "ATAN2",
      "_xlfn.ACOT",
      "SINH",
      "COSH",
      "TANH",
      "_xlfn.COTH",
      "ASINH",
      "ACOSH",
      "ATANH",
      "_xlfn.ACOTH",
      "_xlfn.SEC",
      "_xlfn.CSC",
      "_xlfn.SECH",
      "_xlfn.CSCH",
      "ISEVEN",
      "ISODD",
      "EVEN",
      "ODD",
      "INT",
      "FISHER",
      "FISHERINV",
      "_xlfn.GAMMA",
      "GAMMALN",
      "_xlfn.GAMMALN.PRECISE",
      "LEN",
      "TRIM",
      "CODE",
      "_xlfn.UNICODE",
      "_xlfn.UNICHAR",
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
      "_xlfn.ERF.PRECISE",
      "_xlfn.ERFC.PRECISE",
      "IMAGINARY",
      "IMREAL",
      "IMABS",
      "IMSQRT",
      "IMARGUMENT",
      "IMCOS",
      "_xlfn.IMCOSH",
      "IMSIN",
      "_xlfn.IMSINH",
      "_xlfn.IMTAN",
      "_xlfn.IMCOT",
      "_xlfn.IMCSC",
      "_xlfn.IMCSCH",
      "_xlfn.IMSEC",
      "_xlfn.IMSECH",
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
      "_xlfn.ISOWEEKNUM",
      "QRCODE",
      "HKID",
      "EMAIL_VALIDATION",
      "LANDLINE_PHONE_VALIDATION",
      "MOBILE_PHONE_VALIDATION",
      "ERROR.TYPE"}},
    {{{15}, 0, 4}, {"OP_HASHTAG"}},
    {{{4, 4}, 0, 4}, {"OP_INTERSECT"}},
    {{{4, 4}, 0, 8}, {"OP_UNION"}},
    {{{15}, 0, 1},
     {"OP_BRACKET",    "OP_AT",   "ISREF",       "RESULT",        "DEPENDENCYVALUECHECK",
      "AVEDEV",        "DEVSQ",   "MEDIAN",      "_xlfn.STDEV.S", "STDEVP",
      "_xlfn.STDEV.P", "VAR",     "_xlfn.VAR.S", "VARP",          "_xlfn.VAR.P",
      "STDEVA",        "STDEVPA", "VARA",        "VARPA",         "GEOMEAN",
      "HARMEAN",       "KURT",    "MODE",        "_xlfn.SINGLE",  "_xlfn.ANCHORARRAY",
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
      "_xlfn.XOR",
      "LAZYFUNCTIONVALUECOLLECTOR",
      "DYNAMICFUNCTIONARRAYVALUECOLLECTOR",
      "_xlfn.RANK.AVG",
      "SUMPRODUCT",
      "MULTINOMIAL",
      "STDEV",
      "SKEW",
      "_xlfn.SKEW.P",
      "_xlfn.CONCAT",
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
      "_xlfn.RANK.EQ",
      "COND_MIN",
      "COND_MAX"}},
    {{{1, 0x20000, 0x20000}, 0, 5}, {"IF"}},
    {{{1, 0x20000, 1, 0x20000}, 2, 5}, {"_xlfn.IFS"}},
    {{{1, 0x20000}, 0, 5}, {"IFERROR", "_xlfn.IFNA"}},
    {{{1, 0x20000, 0x20000}, 1, 5}, {"CHOOSE"}},
    {{{15, 15, 0x20000}, 2, 5}, {"_xlfn.SWITCH"}},
    {{{0x10000}, 0, 1}, {"NA", "RAND", "TRUE", "FALSE", "PI"}},
    {{{1, 1, 1, 1, 1}, 0, 1},
     {"_xlfn.RANDARRAY", "BETADIST", "_xlfn.HYPGEOM.DIST", "ADDRESS", "DB", "DDB", "PMT", "PV",
      "FV", "NPER", "ACCRINTM"}},
    {{{0x20000}, 0, 5}, {"HOTCODE"}},
    {{{15, 15}, 0, 5}, {"HOTFUNCTIONVALUECOLLECTOR"}},
    {{{15}, 1, 5}, {"FASTCOMBINESEARCH"}},
    {{{15, 15}, 0, 1},
     {"DEPENDENCYVALUECOLLECTOR", "SUMX2PY2", "SUMX2MY2", "SUMXMY2", "_xlfn.MODE.SNGL", "CORREL",
      "PEARSON", "RSQ", "INTERCEPT", "SLOPE", "DELTA", "GESTEP", "CHITEST", "DOLLAR", "ROMAN"}},
    {{{}, 0, 1}, {"DEPENDENCYVALUESTART", "TODAY", "NOW"}},
    {{{1, 15, 1}, 0, 1}, {"RANK"}},
    {{{1, 1, 1, 1}, 0, 5}, {"_xlfn.SEQUENCE"}},
    {{{1}, 1, 1}, {"N", "CONCATENATE"}},
    {{{1, 1, 1, 15}, 0, 1}, {"SERIESSUM", "WORKDAY.INTL", "NETWORKDAYS.INTL"}},
    {{{1, 1, 1}, 0, 1},
     {"_xlfn.CEILING.MATH",
      "_xlfn.FLOOR.MATH",
      "FIND",
      "SEARCH",
      "CONVERT",
      "BETAINV",
      "_xlfn.BETA.INV",
      "_xlfn.BINOM.INV",
      "NEGBINOMDIST",
      "CRITBINOM",
      "CONFIDENCE",
      "FINV",
      "_xlfn.F.INV",
      "_xlfn.F.INV.RT",
      "FDIST",
      "_xlfn.F.DIST.RT",
      "EXPONDIST",
      "_xlfn.EXPON.DIST",
      "LOGINV",
      "LOGNORMDIST",
      "GAMMAINV",
      "_xlfn.GAMMA.INV",
      "NORMINV",
      "_xlfn.NORM.INV",
      "MID",
      "SLN",
      "COMPLEX",
      "DATEDIF",
      "DATE",
      "TIME",
      "DAYS360",
      "YEARFRAC",
      "TRANSLATE",
      "COND_DATA_BAR",
      "COND_TWO_COLOR_SCALE"}},
    {{{1, 0x4000F, 1}, 0, 1}, {"MATCH", "VLOOKUP", "HLOOKUP"}},
    {{{1, 0x4000F, 0x4000F}, 0, 1}, {"LOOKUP"}},
    {{{1, 0x4000F, 0x4000F, 15, 1, 1}, 0, 1}, {"_xlfn.XLOOKUP"}},
    {{{1, 0x4000F, 1, 1}, 0, 1}, {"_xlfn.XMATCH"}},
    {{{15, 15, 15}, 0, 2}, {"_xlfn._xlws.FILTER"}},
    {{{15, 1, 1}, 0, 2}, {"_xlfn.UNIQUE"}},
    {{{4, 1}, 0, 1}, {"COUNTIF", "COND_COUNT_VALUE"}},
    {{{4, 1, 0x40004}, 0, 1}, {"AVERAGEIF", "SUMIF"}},
    {{{4, 1}, 2, 1}, {"COUNTIFS"}},
    {{{0x40004, 4, 1}, 2, 1}, {"AVERAGEIFS", "SUMIFS", "_xlfn.MAXIFS", "_xlfn.MINIFS"}},
    {{{6, 1, 1, 1}, 0, 2}, {"_xlfn._xlws.SORT"}},
    {{{6, 6, 1}, 2, 2}, {"_xlfn.SORTBY"}},
    {{{15, 1}, 0, 1}, {"LARGE", "SMALL", "TRIMMEAN", "PERCENTILE", "IRR"}},
    {{{15, 1, 1}, 0, 1}, {"_xlfn.PERCENTRANK.INC", "PERCENTRANK", "ZTEST", "_xlfn.Z.TEST", "MIRR"}},
    {{{1, 15, 15}, 0, 1}, {"FORECAST", "_xlfn.FORECAST.LINEAR"}},
    {{{1, 1, 1, 1, 1, 1}, 0, 1}, {"_xlfn.BETA.DIST", "PPMT", "IPMT", "RATE", "PRICE"}},
    {{{1, 1, 1, 1}, 0, 1},
     {"_xlfn.BINOM.DIST", "_xlfn.BINOM.DIST.RANGE", "_xlfn.NEGBINOM.DIST", "BINOMDIST",
      "_xlfn.F.DIST", "GAMMADIST", "_xlfn.GAMMA.DIST", "HYPGEOMDIST", "NORMDIST", "_xlfn.NORM.DIST",
      "REPLACE", "SUBSTITUTE", "SYD", "ISPMT", "COUPPCD", "COUPNCD", "COUPNUM", "COUPDAYSNC"}},
    {{{15, 1, 15}, 1, 1}, {"_xlfn.TEXTJOIN"}},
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
    // The rest of the file format's functions, which the engine does not evaluate: each takes
    // values where one value is meant and any form where a range or an array may stand, so that
    // implicit intersection is made explicit where the file format applies it. Those that yield
    // several values yield an array.
    {{{1}, 0, 1},
     {"BAHTTEXT", "_xlfn.ARABIC", "CUBESETCOUNT", "_xlfn.GAUSS", "INFO", "JIS", "LENB", "NORMSDIST",
      "NORMSINV", "_xlfn.NORM.S.INV", "_xlfn.PHI"}},
    {{{1, 1}, 0, 1},
     {"ECMA.CEILING", "ISO.CEILING", "LEFTB", "RIGHTB", "PERMUT", "TINV", "_xlfn.CHISQ.DIST.RT",
      "_xlfn.CHISQ.INV", "_xlfn.CHISQ.INV.RT", "_xlfn.COMBINA", "_xlfn.DECIMAL",
      "_xlfn.NORM.S.DIST", "_xlfn.PERMUTATIONA", "_xlfn.T.DIST.2T", "_xlfn.T.DIST.RT",
      "_xlfn.T.INV", "_xlfn.T.INV.2T", "_xlfn.VALUETOTEXT"}},
    {{{1, 1, 1}, 0, 1},
     {"FINDB", "SEARCHB", "MIDB", "CUBEMEMBERPROPERTY", "POISSON", "STANDARDIZE", "TDIST",
      "TBILLEQ", "TBILLPRICE", "TBILLYIELD", "_xlfn.CHISQ.DIST", "_xlfn.CONFIDENCE.NORM",
      "_xlfn.CONFIDENCE.T", "_xlfn.LOGNORM.INV", "_xlfn.NUMBERVALUE", "_xlfn.PDURATION",
      "_xlfn.POISSON.DIST", "_xlfn.RRI", "_xlfn.T.DIST"}},
    {{{1, 1, 1, 1}, 0, 1},
     {"REPLACEB", "COUPDAYBS", "COUPDAYS", "CUBEKPIMEMBER", "CUBERANKEDMEMBER", "WEIBULL",
      "_xlfn.LOGNORM.DIST", "_xlfn.WEIBULL.DIST"}},
    {{{1, 1, 1, 1, 1}, 0, 1}, {"DISC", "INTRATE", "RECEIVED", "PRICEDISC", "YIELDDISC"}},
    {{{1, 1, 1, 1, 1, 1}, 0, 1},
     {"CUMIPMT", "CUMPRINC", "DURATION", "MDURATION", "PRICEMAT", "YIELDMAT"}},
    {{{1, 1, 1, 1, 1, 1, 1}, 0, 1}, {"AMORDEGRC", "YIELD"}},
    {{{1, 1, 1, 1, 1, 1, 1}, 1, 1}, {"ODDFPRICE", "ODDFYIELD", "ODDLPRICE", "ODDLYIELD"}},
    {{{1, 1, 1}, 1, 1}, {"RTD"}},
    {{{1, 15, 1}, 0, 1}, {"CUBEMEMBER"}},
    {{{1, 15, 1, 1, 1}, 0, 1}, {"CUBESET"}},
    {{{1, 15}, 1, 1}, {"CUBEVALUE"}},
    {{{1, 4, 1, 1}, 2, 1}, {"GETPIVOTDATA"}},
    {{{1, 1, 15}, 1, 1}, {"_xlfn.AGGREGATE"}},
    {{{4}, 0, 1}, {"PHONETIC", "_xlfn.FORMULATEXT"}},
    {{{15}, 0, 1}, {"_xlfn.ISOMITTED", "_xlfn.SHEET", "_xlfn.SHEETS"}},
    {{{15, 1}, 0, 1},
     {"QUARTILE", "_xlfn.QUARTILE.EXC", "_xlfn.QUARTILE.INC", "_xlfn.PERCENTILE.EXC",
      "_xlfn.PERCENTILE.INC", "_xlfn.ARRAYTOTEXT"}},
    {{{15, 1, 1}, 0, 1}, {"_xlfn.PERCENTRANK.EXC"}},
    {{{15, 15}, 0, 1},
     {"COVAR", "FTEST", "STEYX", "_xlfn.F.TEST", "_xlfn.CHISQ.TEST", "_xlfn.COVARIANCE.P",
      "_xlfn.COVARIANCE.S"}},
    {{{15, 15, 1, 1}, 0, 1}, {"PROB", "TTEST", "_xlfn.T.TEST"}},
    {{{1, 15, 15}, 0, 1}, {"XNPV"}},
    {{{1, 15, 15, 1, 1, 1}, 0, 1}, {"_xlfn.FORECAST.ETS"}},
    {{{1, 15, 15, 1, 1, 1, 1}, 0, 1}, {"_xlfn.FORECAST.ETS.CONFINT"}},
    {{{15, 15, 1, 1}, 0, 1}, {"_xlfn.FORECAST.ETS.SEASONALITY"}},
    {{{15, 15, 1, 1, 1, 1}, 0, 1}, {"_xlfn.FORECAST.ETS.STAT"}},
    {{{1, 15, 1, 1, 1, 1}, 0, 1}, {"_xlfn.TEXTAFTER", "_xlfn.TEXTBEFORE"}},
    {{{15, 15, 15, 1}, 0, 2}, {"GROWTH", "TREND"}},
    {{{15, 15, 1, 1}, 0, 2}, {"LINEST", "LOGEST"}},
    {{{15}, 1, 2}, {"_xlfn.MODE.MULT", "_xlfn.HSTACK", "_xlfn.VSTACK", "_xlfn.MAP"}},
    {{{1}, 0, 2}, {"_xlfn.MUNIT"}},
    {{{15, 1}, 1, 2}, {"_xlfn.CHOOSECOLS", "_xlfn.CHOOSEROWS"}},
    {{{15, 1, 1}, 0, 2},
     {"_xlfn.DROP", "_xlfn.TAKE", "_xlfn.TOCOL", "_xlfn.TOROW", "_xlfn.WRAPCOLS",
      "_xlfn.WRAPROWS"}},
    {{{15, 1, 1, 1}, 0, 2}, {"_xlfn.EXPAND"}},
    {{{1, 15, 15, 1, 1, 1}, 0, 2}, {"_xlfn.TEXTSPLIT"}},
    // The functions of functions: names, values and lambdas are taken as written.
    {{{15, 15}, 0, 2}, {"_xlfn.BYCOL", "_xlfn.BYROW"}},
    {{{15, 15, 15}, 0, 1}, {"_xlfn.REDUCE"}},
    {{{15, 15, 15}, 0, 2}, {"_xlfn.SCAN"}},
    {{{1, 1, 15}, 0, 2}, {"_xlfn.MAKEARRAY"}},
    {{{15}, 1, 1}, {"_xlfn.LAMBDA"}},
    {{{15, 15, 15}, 2, 5}, {"_xlfn.LET"}},
};

// What the map holds for a name: its own copy of the group's configuration, and the prefix that
// was cut from the key. Prefix and key together give back the name as the table spells it.
struct FunctionRow {
  FunctionConfigData config;
  std::string_view file_prefix;
};

using FunctionMap = absl::flat_hash_map<std::string_view, FunctionRow>;

// The prefix that `stored` begins with, longest first; empty for none.
std::string_view FilePrefixOf(std::string_view stored) {
  // The order matters, as a name with the longer prefix starts with the shorter one too: with the
  // shorter tried first, _xlfn._xlws.SORT would be filed under _xlws.SORT and a lookup of SORT
  // would miss.
  for (std::string_view prefix : {kFormulaPrefixXlfnXlws, kFormulaPrefixXlfn}) {
    if (stored.starts_with(prefix)) return prefix;
  }
  return {};
}

// The first call builds the map; the language makes concurrent first callers wait until it is
// finished. It is never freed, so references and views taken from it stay valid until the program
// ends, even while static objects are being destroyed.
const FunctionMap& Functions() {
  static const FunctionMap* const map = [] {
    auto* functions = new FunctionMap();
    for (const ConfigGroup& group : kConfigGroups) {
      for (std::string_view stored : group.names) {
        const std::string_view prefix = FilePrefixOf(stored);
        // The key is a view into the table's literal, past the prefix: _xlfn.XLOOKUP is filed as
        // XLOOKUP, while ABS, with an empty prefix, keeps its whole name. emplace leaves an
        // existing entry alone and then reports false in second.
        const bool added =
            functions->emplace(stored.substr(prefix.size()), FunctionRow{group.config, prefix})
                .second;
        // Names are compared after the prefix is cut, so a function listed once with it and once
        // without collides as well: VAR.S and _xlfn.VAR.S cannot both stand in the table. Without
        // this check the first row would win and the later one would be dropped unnoticed.
        CHECK_NOT_FALSE(added, "Function table: a name stands in two rows");
      }
    }
    return functions;
  }();
  return *map;
}

using NameMap = absl::flat_hash_map<std::string_view, std::string_view>;

// Ties an operator to the function name under which its operand and result types are configured.
// Like the function map, this one is built once and never freed.
const NameMap& OperatorFunctions() {
  // Two pairs are named differently on their two sides: kOPJoinRef is the intersection and
  // kOPCombineRef the union. Subtraction and negation are separate entries because their rows
  // differ: OP_SUB declares two parameters, OP_NEG one.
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

// The match is exact and case-sensitive, so the predicates below expect upper-case names without
// the file prefix, in the same form as the keys of the function map.
bool Contains(const NameSet& set, std::string_view name) { return set.contains(name); }

}  // namespace

// The name must be in upper case and without its file prefix: XLOOKUP is found, xlookup and
// _xlfn.XLOOKUP are not. Names of operators such as OP_ADD are found as well. The row is returned
// by value, so a caller that changes it leaves the map as it was.
std::optional<FunctionConfigData> GetFunctionConfig(std::string_view name) {
  const FunctionMap& functions = Functions();
  auto found = functions.find(name);
  if (found == functions.end()) return std::nullopt;
  return found->second.config;
}

// An empty result has two meanings, an unknown name or one that files store without a prefix;
// GetFunctionConfig tells them apart. FILTER gives _xlfn._xlws., MAXIFS gives _xlfn. and SUM gives
// nothing.
std::string_view GetFunctionFilePrefix(std::string_view name) {
  const FunctionMap& functions = Functions();
  auto found = functions.find(name);
  return found == functions.end() ? std::string_view() : found->second.file_prefix;
}

std::vector<std::string_view> GetFunctionNames() {
  std::vector<std::string_view> names;
  names.reserve(Functions().size());
  for (const auto& [name, row] : Functions()) names.push_back(name);
  // A flat_hash_map promises no order, and its order can differ from run to run; sorting makes the
  // result repeatable. The list covers the whole table, so the OP_ names and the engine's helper
  // functions are in it too.
  std::sort(names.begin(), names.end());
  return names;
}

// Positions count from 1. A declared position gives its own type; a later one is mapped back onto
// the last repeat_count declared parameters, which repeat as a block; where nothing repeats, the
// answer is kParamNone. So a second argument of ABS gets kParamNone, while that of SUM gets the
// type of its first.
ParamType GetFunctionParamConfig(const FunctionConfigData& row, int position) {
  // This has to come before the tests below, which take the position for an argument number.
  if (position == kReturnTypePosition) return row.return_type;
  int declared = 0;
  // A zero type ends the list, so param_types may hold unused slots behind the declared ones.
  while (declared < static_cast<int>(row.param_types.size()) && row.param_types[declared] != 0) {
    ++declared;
  }
  if (position >= 1 && position <= declared) return row.param_types[position - 1];
  // Positions below 1 are turned away here even when the row repeats, since the remainder below is
  // meant for positions past the declared ones.
  if (row.repeat_count <= 0 || position < 1) return kParamNone;
  // SUMIFS declares three types and repeats the last two. Position 4 gives rest (4 - 3) % 2 = 1
  // and parameter 3 - 2 + 1 = 2; position 5 gives rest 0, the end of the block, and so parameter
  // 3; position 6 is parameter 2 again.
  const int rest = (position - declared) % row.repeat_count;
  const int parameter = rest == 0 ? declared : declared - row.repeat_count + rest;
  // A repeating row must declare at least repeat_count parameters, or this index falls before the
  // first: with one declared and a count of 2, position 2 would give rest 1 and parameter 0. The
  // rows of the table keep to this, and a new one has to as well.
  return row.param_types[parameter - 1];
}

ParamType GetFunctionParamConfig(std::string_view name, int position) {
  // The position is checked before the name is looked up, so the rule holds for unknown functions
  // too.
  CHECK_NOT_FALSE(position > 0, "ParamPosition: Invalid parameter position!");
  std::optional<FunctionConfigData> row = GetFunctionConfig(name);
  // An unknown function gets kParamValue at each position, however many arguments it is given,
  // whereas a known one that does not repeat answers kParamNone past its last parameter.
  return row.has_value() ? GetFunctionParamConfig(*row, position) : kParamValue;
}

// An empty string means that the operator has no entry in the map. Otherwise the result is the
// name to look up with GetFunctionConfig, so that a caller can treat operands like arguments.
std::string GetOperateFunctionName(std::string_view op) {
  const NameMap& names = OperatorFunctions();
  auto found = names.find(op);
  return found == names.end() ? std::string() : std::string(found->second);
}

// The set is kept by hand beside the table, so a new row does not enter its function here. The
// rows cannot answer this either: SUMPRODUCT shares its row with SUM, and FREQUENCY shares its own
// with OP_COLON.
bool IsForceArrayFunction(std::string_view name) {
  static const NameSet set = {"SUMPRODUCT", "TRANSPOSE", "MINVERSE", "MMULT",
                              "FREQUENCY",  "INDEX",     "LOOKUP"};
  return Contains(set, name);
}

// Names stand here without their file prefix: MAXIFS, not _xlfn.MAXIFS. COND_COUNT_VALUE has the
// same row as COUNTIF but is not in the set, so the answer cannot be derived from the parameter
// types.
bool CanAcceptIndirectRefsFunction(std::string_view name) {
  static const NameSet set = {"COUNTIF",   "COUNTIFS",   "SUMIF",  "SUMIFS",
                              "AVERAGEIF", "AVERAGEIFS", "MAXIFS", "MINIFS"};
  return Contains(set, name);
}

// The functions listed have parameters of type 0x20000 in the table, but that type alone does not
// decide: SWITCH has one too and answers false.
bool IsLazyFunction(std::string_view name) {
  static const NameSet set = {"IF", "IFERROR", "IFNA", "IFS", "CHOOSE"};
  return Contains(set, name);
}

// The names spelled out here have ordinary rows in the table, so GetFunctionConfig and
// GetFunctionNames return them like others; this test is what sets them apart. kHotCode is the
// marker that FormulaText leaves out when it has a single operand.
bool IsInternalFunction(std::string_view name) {
  static const NameSet set = {"LAZYFUNCTIONVALUECOLLECTOR",   "DYNAMICFUNCTIONARRAYVALUECOLLECTOR",
                              "DEPENDENCYVALUECHECK",         "DEPENDENCYVALUESTART",
                              "DEPENDENCYVALUECOLLECTOR",     kHotCode,
                              kHotCodeFunctionValueCollector, kTemplateForFastCombineSearch};
  return Contains(set, name);
}

}  // namespace brevane::docs::core::sheet::formula
