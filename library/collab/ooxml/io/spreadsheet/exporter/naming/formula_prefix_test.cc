/*
 * Runs a table of formulas through InsertPrefixForFormula and then counts the entries of the
 * prefix map.
 */
#include "collab/ooxml/io/spreadsheet/exporter/naming/formula_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// The rejected cases matter as much as the prefixed ones: COUNTIFS ends in IFS, a space parts
// CONCAT from its bracket, and lower case is not looked up.
TEST(FormulaPrefix, PrefixesCallsOfNewerFunctionsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"IFS(A1>0,1,2)", "_xlfn.IFS(A1>0,1,2)"},
      {"COUNTIFS(A:A,1)", "COUNTIFS(A:A,1)"},
      {"SUM(FILTER(A1:A9,B1:B9))", "SUM(_xlfn._xlws.FILTER(A1:A9,B1:B9))"},
      {"SORT(A1:A3)+SORTBY(A1:A3,B1:B3)", "_xlfn._xlws.SORT(A1:A3)+_xlfn.SORTBY(A1:A3,B1:B3)"},
      {"_xlfn.CONCAT(A1,B1)", "_xlfn.CONCAT(A1,B1)"},
      {"CONCAT (A1)", "CONCAT (A1)"},
      {"A1&CONCAT", "A1&CONCAT"},
      {"concat(A1)", "concat(A1)"},
      {"IFNA(IFNA(A1,0),1)", "_xlfn.IFNA(_xlfn.IFNA(A1,0),1)"},
      {"ACOT(1)+IMSEC(1)+LOGNORM.DIST(1,2,3,TRUE)",
       "_xlfn.ACOT(1)+_xlfn.IMSEC(1)+_xlfn.LOGNORM.DIST(1,2,3,TRUE)"},
      {"T.DIST.2T(1,2)+BETA.DIST(1,2,3,TRUE)", "_xlfn.T.DIST.2T(1,2)+_xlfn.BETA.DIST(1,2,3,TRUE)"},
      {"DAYS360(A1,B1)+SHEETS()", "DAYS360(A1,B1)+_xlfn.SHEETS()"},
      {"1+XOR(TRUE)", "1+_xlfn.XOR(TRUE)"},
      {"AGGREGATE(9,6,A1:A3)", "_xlfn.AGGREGATE(9,6,A1:A3)"},
      {"\"IFS(\"&'IFS(x'!A1&IFS(1,2)", "\"IFS(\"&'IFS(x'!A1&_xlfn.IFS(1,2)"},
      {"", ""},
  };
  for (const auto& [formula, expected] : cases) {
    std::string text = formula;
    InsertPrefixForFormula(text);
    EXPECT_EQ(text, expected) << formula;
    // In "_xlfn.IFS(" the run of name bytes is now "xlfn.IFS", which is no entry, and IFS follows
    // a "." rather than a digit, so nothing is inserted again.
    InsertPrefixForFormula(text);
    EXPECT_EQ(text, expected) << "twice: " << formula;
  }
  // Changes whenever the function table gains or loses a function with a prefix.
  EXPECT_EQ(FormulaPrefixMap().size(), 150u);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
