#include "collab/ooxml/io/spreadsheet/exporter/naming/formula_prefix.h"

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// The two worksheet-array functions.
constexpr std::string_view kXlwsFunctions[] = {"FILTER", "SORT"};

constexpr std::string_view kXlfnFunctions[] = {
    "ACOT",
    "ACOTH",
    "ANCHORARRAY",
    "ARABIC",
    "ARRAYTOTEXT",
    "BETA.DIST",
    "BETA.INV",
    "BINOM.DIST",
    "BINOM.DIST.RANGE",
    "BINOM.INV",
    "BITAND",
    "BITLSHIFT",
    "BITOR",
    "BITRSHIFT",
    "BITXOR",
    "BYCOL",
    "BYROW",
    "CEILING.MATH",
    "CEILING.PRECISE",
    "CHISQ.DIST",
    "CHISQ.DIST.RT",
    "CHISQ.INV",
    "CHISQ.INV.RT",
    "CHISQ.TEST",
    "CHOOSECOLS",
    "CHOOSEROWS",
    "COMBINA",
    "CONCAT",
    "CONFIDENCE.NORM",
    "CONFIDENCE.T",
    "COT",
    "COTH",
    "COVARIANCE.P",
    "COVARIANCE.S",
    "CSC",
    "CSCH",
    "DAYS",
    "DECIMAL",
    "DROP",
    "ERF.PRECISE",
    "ERFC.PRECISE",
    "EXPAND",
    "EXPON.DIST",
    "F.DIST",
    "F.DIST.RT",
    "F.INV",
    "F.INV.RT",
    "F.TEST",
    "FLOOR.MATH",
    "FLOOR.PRECISE",
    "FORECAST.ETS",
    "FORECAST.ETS.CONFINT",
    "FORECAST.ETS.SEASONALITY",
    "FORECAST.ETS.STAT",
    "FORECAST.LINEAR",
    "FORMULATEXT",
    "GAMMA",
    "GAMMA.DIST",
    "GAMMA.INV",
    "GAMMALN.PRECISE",
    "GAUSS",
    "HSTACK",
    "HYPGEOM.DIST",
    "IFNA",
    "IFS",
    "IMCOSH",
    "IMCOT",
    "IMCSC",
    "IMCSCH",
    "IMSEC",
    "IMSECH",
    "IMSINH",
    "IMTAN",
    "ISFORMULA",
    "ISOMITTED",
    "ISOWEEKNUM",
    "LAMBDA",
    "LET",
    "LOGNORM.DIST",
    "LOGNORM.INV",
    "MAKEARRAY",
    "MAP",
    "MAXIFS",
    "MINIFS",
    "MODE.MULT",
    "MODE.SNGL",
    "MUNIT",
    "NEGBINOM.DIST",
    "NORM.DIST",
    "NORM.INV",
    "NORM.S.DIST",
    "NORM.S.INV",
    "NUMBERVALUE",
    "PDURATION",
    "PERCENTILE.EXC",
    "PERCENTILE.INC",
    "PERCENTRANK.EXC",
    "PERCENTRANK.INC",
    "PERMUTATIONA",
    "PHI",
    "POISSON.DIST",
    "QUARTILE.EXC",
    "QUARTILE.INC",
    "RANDARRAY",
    "RANK.AVG",
    "RANK.EQ",
    "REDUCE",
    "RRI",
    "SCAN",
    "SEC",
    "SECH",
    "SEQUENCE",
    "SHEET",
    "SHEETS",
    "SINGLE",
    "SKEW.P",
    "SORTBY",
    "STDEV.P",
    "STDEV.S",
    "SWITCH",
    "T.DIST",
    "T.DIST.2T",
    "T.DIST.RT",
    "T.INV",
    "T.INV.2T",
    "T.TEST",
    "TAKE",
    "TEXTAFTER",
    "TEXTBEFORE",
    "TEXTJOIN",
    "TEXTSPLIT",
    "TOCOL",
    "TOROW",
    "UNICHAR",
    "UNICODE",
    "UNIQUE",
    "VALUETOTEXT",
    "VAR.P",
    "VAR.S",
    "VSTACK",
    "WEIBULL.DIST",
    "WRAPCOLS",
    "WRAPROWS",
    "XLOOKUP",
    "XMATCH",
    "XOR",
    "Z.TEST",
};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameByte(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.'; }

}  // namespace

const StringMap<std::string_view>& FormulaPrefixMap() {
  static const auto* map = [] {
    auto* prefixes = new StringMap<std::string_view>();
    for (std::string_view name : kXlwsFunctions) prefixes->emplace(name, kFormulaPrefixXlfnXlws);
    for (std::string_view name : kXlfnFunctions) prefixes->emplace(name, kFormulaPrefixXlfn);
    return prefixes;
  }();
  return *map;
}

void InsertPrefixForFormula(std::string& formula) {
  const StringMap<std::string_view>& prefixes = FormulaPrefixMap();
  std::string out;
  size_t copied = 0;
  char quote = 0;
  for (size_t end = 0; end < formula.size(); ++end) {
    const char c = formula[end];
    if (quote != 0) {
      // A doubled quote inside a literal closes and reopens it, which comes to the same.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (c != '(') continue;
    size_t run = end;
    while (run > 0 && IsNameByte(formula[run - 1])) --run;
    // A name starts the run or follows a digit inside it; a letter or "." before it means that it
    // continues a longer name or already carries a prefix. The longest such name is taken.
    for (size_t start = run; start < end; ++start) {
      if (start > run && !IsAsciiDigit(formula[start - 1])) continue;
      const auto found = prefixes.find(std::string_view(formula).substr(start, end - start));
      if (found == prefixes.end()) continue;
      out.append(formula, copied, start - copied);
      out.append(found->second);
      copied = start;
      break;
    }
  }
  if (copied == 0 && out.empty()) return;
  out.append(formula, copied, std::string::npos);
  formula = std::move(out);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
