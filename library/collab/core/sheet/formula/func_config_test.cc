/*
 * Pins the function table through its lookups: argument and result kinds by position, operator
 * names, the special name sets and the file prefixes. Chosen names are compared with literal
 * answers, and a walk over all the names checks the shape of each row. An edit that changes a
 * pinned row or the number of prefixed names has to change the expectations here too.
 */
#include "collab/core/sheet/formula/func_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace brevane::docs::core::sheet::formula {
namespace {

// The literal kinds are bit sets: 0x40004 is kParamPartialRange with kParamReference, 12 is a
// reference or a union, 15 is kParamAny. SUM at 40 lies beyond the seven slots of a row, so its
// repeat group has to answer.
TEST(FuncConfigTest, ParameterKinds) {
  const struct {
    const char* name;
    std::vector<int> positions;
    std::vector<ParamType> kinds;
  } cases[] = {
      {"SUMIFS", {1, 2, 3, 4, 5, kReturnTypePosition}, {0x40004, 4, 1, 4, 1, 1}},
      {"SUBTOTAL", {2, 5}, {12, 12}},
      {"TEXTJOIN", {4, 9}, {15, 15}},
      {"N", {2}, {1}},
      {"IF", {2, 3, 4}, {kParamLazy, kParamLazy, kParamNone}},
      {"NA", {1, 2}, {kParamNone, kParamNone}},
      {"TODAY", {1, kReturnTypePosition}, {kParamNone, 1}},
      {"SWITCH", {1, 2, 3, 4, 5}, {15, 15, kParamLazy, 15, kParamLazy}},
      {"CHOOSE", {2, 3, 9}, {kParamLazy, kParamLazy, kParamLazy}},
      {"SUM", {1, 40, kReturnTypePosition}, {15, 15, 1}},
      {"OP_UNION", {kReturnTypePosition}, {kParamUnion}},
      {"OP_COLON", {1, 2, kReturnTypePosition}, {15, 15, 4}},
      {"NOSUCH", {1, kReturnTypePosition}, {1, 1}},
      {"sum", {1}, {1}},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_EQ(GetFunctionParamConfig(c.name, c.positions[i]), c.kinds[i])
          << c.name << " at " << c.positions[i];
    }
  }
  // By name, a missing row and a plain value parameter both give kParamValue, so only this lookup
  // shows that lower case finds no row.
  EXPECT_FALSE(GetFunctionConfig("sum").has_value());
  EXPECT_EQ(GetFunctionConfig("ATAN2")->param_types[1], 0u);
  // The position is checked even for a name without a row.
  EXPECT_DEATH((void)GetFunctionParamConfig("NOSUCH", 0), "Invalid parameter position");
}

TEST(FuncConfigTest, NamesAndSets) {
  EXPECT_EQ(GetOperateFunctionName("-"), "OP_SUB");
  EXPECT_EQ(GetOperateFunctionName("--"), "OP_NEG");
  EXPECT_EQ(GetOperateFunctionName(" "), "OP_INTERSECT");
  EXPECT_EQ(GetOperateFunctionName(",,"), "OP_UNION");
  EXPECT_EQ(GetOperateFunctionName("()"), "OP_BRACKET");
  EXPECT_EQ(GetOperateFunctionName("++"), "");
  EXPECT_TRUE(IsInternalFunction("HOTCODE"));
  EXPECT_FALSE(IsInternalFunction("hotcode"));
  // SWITCH has kParamLazy branches in the table but is not in this set, so the two are not
  // interchangeable.
  EXPECT_FALSE(IsLazyFunction("SWITCH"));
  EXPECT_TRUE(IsForceArrayFunction("INDEX"));
  EXPECT_FALSE(IsForceArrayFunction("MATCH"));
  EXPECT_TRUE(CanAcceptIndirectRefsFunction("SUMIFS"));
  // Every member of a set has a row.
  for (const char* name : {"SUMPRODUCT", "LOOKUP", "COUNTIFS", "MINIFS", "IFNA", "CHOOSE",
                           "LAZYFUNCTIONVALUECOLLECTOR", "FASTCOMBINESEARCH"}) {
    EXPECT_TRUE(GetFunctionConfig(name).has_value()) << name;
  }
}

TEST(FuncConfigTest, RowsAreWellFormedAndCarryTheirFilePrefix) {
  const std::vector<std::string_view> names = GetFunctionNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  size_t prefixed = 0;
  for (std::string_view name : names) {
    const FunctionConfigData row = *GetFunctionConfig(name);
    // The first 0 ends the declared parameters. When all seven are used, `end` is the array's end
    // and the check for trailing zeros passes on an empty range.
    const auto end = std::find(row.param_types.begin(), row.param_types.end(), 0u);
    EXPECT_TRUE(std::all_of(end, row.param_types.end(), [](ParamType kind) { return kind == 0; }))
        << name;
    EXPECT_LE(row.repeat_count, end - row.param_types.begin()) << name;
    EXPECT_EQ(name.find("_xl"), std::string_view::npos) << name;
    if (!GetFunctionFilePrefix(name).empty()) ++prefixed;
  }
  EXPECT_EQ(prefixed, 150u);
  EXPECT_EQ(GetFunctionFilePrefix("SORT"), kFormulaPrefixXlfnXlws);
  EXPECT_EQ(GetFunctionFilePrefix("QUARTILE.INC"), kFormulaPrefixXlfn);
  EXPECT_EQ(GetFunctionFilePrefix("AGGREGATE"), kFormulaPrefixXlfn);
  EXPECT_EQ(GetFunctionFilePrefix("QUARTILE"), "");
  EXPECT_EQ(GetFunctionFilePrefix("NOSUCH"), "");
  EXPECT_EQ(GetFunctionParamConfig("ODDFPRICE", 9), kParamValue);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
