/*
 * Puts both filters through several appends and then compares their answers: text values gather
 * per column and the blank flag per filter, while a later colour condition takes the place of the
 * earlier one.
 */
#include "collab/core/sheet/filter/filter_condition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "google/protobuf/text_format.h"

namespace brevane::docs::core::sheet {
namespace {

// Builds the message from protobuf text format; text that does not parse fails the test and is
// printed.
model::CTFilters Filters(const std::string& text) {
  model::CTFilters filters;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &filters)) << text;
  return filters;
}

TEST(FilterConditionTest, TextValuesAddUpPerColumnAndBlanksForTheFilter) {
  TextFilter filter;
  EXPECT_EQ(filter.Type(), FilterType::kText);
  EXPECT_FALSE(filter.HasBlankProperty());
  filter.AppendCondition(3,
                         Filters(R"(filter { val { value: "a" } } filter { val { value: "1" } })"));
  filter.AppendCondition(3, Filters(R"(filter { val { value: "b" } } blank { value: true })"));
  // The blank flag stays true although this later append carries false. The entry without `val`
  // stores the empty text, so column 4 passes "".
  filter.AppendCondition(4, Filters(R"(filter { } blank { value: false })"));
  filter.AppendCondition(5, Filters(R"(blank { value: false })"));
  EXPECT_TRUE(filter.HasBlankProperty());
  const struct {
    int64_t column;
    std::string text;
    bool passes;
  } cases[] = {
      {3, "a", true}, {3, "b", true}, {3, "1", true},  {3, "A", false}, {3, "1.0", false},
      {3, "", false}, {4, "", true},  {4, "a", false}, {5, "", false},  {6, "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter.Check(c.column, c.text), c.passes) << c.column << " '" << c.text << "'";
  }
  // A false Check cannot tell a missing column from an empty set, so the map itself is looked at.
  EXPECT_FALSE(filter.conditions.contains(5));
}

TEST(FilterConditionTest, ColorConditionsAreReplacedAndPassEveryText) {
  ColorFilter filter;
  const BaseFilter& base = filter;
  EXPECT_EQ(base.Type(), FilterType::kColor);
  // ColorFilter does not override this, so the answer is BaseFilter's default.
  EXPECT_TRUE(base.HasBlankProperty());
  EXPECT_EQ(filter.GetColorFilterInfo(2), std::nullopt);
  filter.AppendCondition(2, {.type = ColorFilterInfo::kFont, .color = "ffff0000"});
  filter.AppendCondition(2, {.type = ColorFilterInfo::kFill, .color = ""});
  const std::optional<ColorFilterInfo> info = filter.GetColorFilterInfo(2);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->type, ColorFilterInfo::kFill);
  EXPECT_EQ(info->color, "");
  EXPECT_TRUE(filter.Check(2, "anything"));
  EXPECT_TRUE(filter.Check(9, ""));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
