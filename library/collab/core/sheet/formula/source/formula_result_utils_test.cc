/*
 * Builds small caches by hand, runs them through the generators and casts the mutations back to
 * their concrete types to inspect them. Value contents are checked by searching the debug text of
 * the sheet's value delta, because the cells' own deltas do not hold them directly.
 */
#include "collab/core/sheet/formula/source/formula_result_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// The result may be null, which stands for an entry that has no value to write; dependencies start
// empty and are added by the caller.
CellResultPtr Entry(std::shared_ptr<CalculateResultBase> result, bool removed = false) {
  auto entry = std::make_shared<CellAndCustomNodeValueResult>();
  entry->result = std::move(result);
  entry->content_removed = removed;
  return entry;
}

// Puts the different kinds of entry into one cache: a linked text with a format, a plain number, a
// removed cell, a cell with only a dependency, and an image.
TEST(FormulaResultUtilsTest, OneSetRangePerSheetOverTheBoundingBox) {
  EXPECT_TRUE(GenerateSetRangeMutation({}).empty());
  CalcValueCache::Results results;
  auto text = std::make_shared<StringResult>("site");
  text->ext_opt_text = "https://example.org";
  text->format = {FormulaNumberFormatType::kFormatPercent, "0%"};
  auto number = std::make_shared<NumberResult>(2.5);
  number->format = {FormulaNumberFormatType::kFormatGeneral, "0.00"};  // not its own pattern
  // Rows go in as 5, 2, 4, so the ascending positions checked below cannot come from insertion
  // order.
  results["s1"][5][1] = Entry(number);
  results["s1"][2][3] = Entry(text);
  // Has both a result and the removed flag, the case in which the generator clears the value.
  results["s1"][4][0] = Entry(std::make_shared<NumberResult>(1), true);
  results["s1"][4][2] = Entry(nullptr);
  auto& dependency = results["s1"][4][2]->dependencies.emplace_back();
  // Type 42 lies outside 1 to 10 and has to come out as the range type.
  dependency = {.is_set = true,
                .type = static_cast<FormulaDependencyType>(42),
                .range = GridRange("s2", {0, 0}, {1, 1})};
  auto image = std::make_shared<StringResult>("ignored");
  // With ext_int set, the written text is ext_text, not the string the result was built with.
  image->ext_int = 1;
  image->ext_text = "picture";
  results["s2"][0][0] = Entry(image);
  // Indexing alone creates a sheet with no rows, so three sheets in the cache give two mutations.
  results["empty"];

  const std::vector<MutationPtr> mutations = GenerateSetRangeMutation(results);
  ASSERT_EQ(mutations.size(), 2);
  // Sheets in id order, whatever the map's order.
  EXPECT_EQ(dynamic_cast<const SetRangeMutation&>(*mutations[1]).sheet_id(), "s2");
  for (const MutationPtr& mutation : mutations) {
    const auto& set = dynamic_cast<const SetRangeMutation&>(*mutation);
    if (set.sheet_id() == "s2") {
      ASSERT_EQ(set.positions().size(), 1);
      // The text and the kind go into the formula record of the sheet's value delta.
      const std::string values = set.value_delta().DebugString();
      EXPECT_NE(values.find("picture"), std::string::npos) << values;
      EXPECT_NE(values.find("STCellExtType_image"), std::string::npos) << values;
      continue;
    }
    // The smallest column, 0, comes from row 4 and the largest, 3, from row 2, so the box fits no
    // single cell or row.
    EXPECT_EQ(set.range(), GridRange("s1", {2, 0}, {5, 3}));
    // The expected order is (2, 3), (4, 0), (4, 2), (5, 1); the removed cell and the one without a
    // result keep their positions.
    ASSERT_EQ(set.positions().size(), 4);
    EXPECT_EQ(set.positions()[0].row_index(), 2);
    EXPECT_EQ(set.positions()[0].col_index(), 3);
    EXPECT_TRUE(set.positions()[0].cell_delta().has_hyperlink());
    EXPECT_EQ(set.positions()[1].col_index(), 0);
    EXPECT_EQ(set.positions()[2].col_index(), 2);
    ASSERT_EQ(set.positions()[2].dynamic_dependencies_size(), 1);
    EXPECT_EQ(set.positions()[2].dynamic_dependencies(0).type(),
              mutation::pb::DynamicDependencyType_range);
    EXPECT_EQ(set.positions()[2].dynamic_dependencies(0).range().sheet_id(), "s2");
    EXPECT_EQ(set.positions()[3].row_index(), 5);
    // A pattern is written beside a type of its own, not beside the general type.
    const std::string values = set.value_delta().DebugString();
    // The percent pattern of the text is stored, while the number's pattern beside the general
    // type is dropped.
    EXPECT_NE(values.find("0%"), std::string::npos) << values;
    EXPECT_EQ(values.find("0.00"), std::string::npos) << values;
    EXPECT_FALSE(set.IsInvalid());
  }
  EXPECT_EQ(GetCellExtType(1), model::STCellExtType_image);
  EXPECT_EQ(GetCellExtType(7), model::STCellExtType_PBDEFAULT);
}

// Two sources that differ only in their text must give two mutations, with both ranges of the
// first source gathered in one of them.
TEST(FormulaResultUtilsTest, OneExternalDataMutationPerSource) {
  CalcValueCache::ExternalSources sources;
  auto source = std::make_shared<FormulaExternalDataSource>();
  source->type = ExternalDependencyType::kQRCode;
  source->text = "hello";
  sources[source].insert(GridRange("s1", {0, 0}, {0, 0}));
  sources[source].insert(GridRange("s1", {3, 3}, {3, 3}));
  // Copied from the first source, so the type is the same and the text alone decides the order.
  auto other = std::make_shared<FormulaExternalDataSource>(*source);
  other->text = "bye";
  sources[other].insert(GridRange("s1", {1, 1}, {1, 1}));
  const std::vector<MutationPtr> mutations = GenerateAddExternalDataForCellMutation(sources);
  ASSERT_EQ(mutations.size(), 2);
  // Sources by their identifying texts, ranges in order.
  const auto& first = dynamic_cast<const AddExternalDataSourceForCellMutation&>(*mutations[0]);
  const auto& second = dynamic_cast<const AddExternalDataSourceForCellMutation&>(*mutations[1]);
  // Confirms the premise of the checks around it: the source added last sorts first, so its
  // mutation is expected at index 0.
  EXPECT_LT(other->IdentifyingText(), source->IdentifyingText());
  EXPECT_EQ(first.ranges(), std::vector<GridRange>{GridRange("s1", {1, 1}, {1, 1})});
  EXPECT_EQ(second.ranges(), (std::vector<GridRange>{GridRange("s1", {0, 0}, {0, 0}),
                                                     GridRange("s1", {3, 3}, {3, 3})}));
  EXPECT_FALSE(first.IsInvalid());
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
