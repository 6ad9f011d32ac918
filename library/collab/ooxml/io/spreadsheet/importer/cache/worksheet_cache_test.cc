#include "collab/ooxml/io/spreadsheet/importer/cache/worksheet_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "google/protobuf/text_format.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using core::sheet::GridRange;
using core::sheet::Rect;

constexpr int64_t kOpen = 2147483647;

auto Bounds(const Rect& rect) {
  return std::make_tuple(rect.start.row, rect.start.col, rect.end.row, rect.end.col);
}

TEST(WorksheetCacheTest, WidensTheWorksheetRangeWithinTheLimits) {
  WorksheetCache sheet(std::make_shared<WorkbookCache>());
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 0, 0));
  sheet.UpdateWorksheetRange(GridRange("s", Rect({1, 1}, {2, 2})));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 2, 2));

  // Whole columns come back as they are, and widen the range only as far as their columns reach.
  const auto column =
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 0}, {kOpen, 0})));
  ASSERT_TRUE(column);
  EXPECT_EQ(column->rect.end.row, kOpen);
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 2, 2));
  ASSERT_TRUE(sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 0}, {kOpen, 3}))));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 2, 3));
  // Whole rows below the used ones widen it to them; those past the limits widen nothing.
  const auto below =
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({3, 0}, {4, kOpen})));
  ASSERT_TRUE(below);
  EXPECT_EQ(below->rect.end.col, kOpen);
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 4, 3));
  ASSERT_TRUE(
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({900000, 0}, {900000, kOpen}))));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 4, 3));

  const auto within = sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 0}, {4, 3})));
  ASSERT_TRUE(within);
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 4, 3));

  // Past the last column the range counts only where it overlaps.
  const auto cut = sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 2}, {1, 20000})));
  ASSERT_TRUE(cut);
  EXPECT_EQ(Bounds(cut->rect), std::make_tuple(0, 2, 1, 3));
  EXPECT_FALSE(
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 19000}, {1, 20000}))));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 4, 3));
  // Past the last column in rows of its own, as a rule over whole rows below the data is, it
  // widens the rows and counts within the columns; so does one over whole columns beyond them.
  const auto rows =
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({6, 0}, {7, 16383})));
  ASSERT_TRUE(rows);
  EXPECT_EQ(Bounds(rows->rect), std::make_tuple(6, 0, 7, 3));
  const auto columns =
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({0, 5}, {1048575, 5})));
  ASSERT_TRUE(columns);
  EXPECT_EQ(Bounds(columns->rect), std::make_tuple(0, 5, 7, 5));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 7, 5));
  // So does a range within the rows and columns whose sheet would hold too many cells.
  const auto many =
      sheet.IntersectAndUpdateWorksheetRange(GridRange("s", Rect({2, 1}, {999, 1999})));
  ASSERT_TRUE(many);
  EXPECT_EQ(Bounds(many->rect), std::make_tuple(2, 1, 7, 5));
  EXPECT_EQ(Bounds(sheet.worksheet_range.rect), std::make_tuple(0, 0, 7, 5));
}

// The package context keeps the workbook's caches. Were they to keep a part context in turn, the
// package context, the package and all its parts would outlive the import.
TEST(WorksheetCacheTest, KeepsNeitherItsPartContextNorThePackageAlive) {
  auto package = std::make_shared<Package>();
  const std::weak_ptr<Part> root = package->entries().back();
  auto package_context = std::make_shared<PackageContext>(std::move(package));
  const std::weak_ptr<PackageContext> watched = package_context;
  {
    const auto worksheet = std::make_shared<PartContext>(nullptr, package_context);
    const auto drawing = std::make_shared<PartContext>(nullptr, std::move(package_context));
    const std::shared_ptr<WorkbookExtra> extra = GetOrCreateWorkbookExtra(*drawing);
    extra->worksheet_cache->part_context = worksheet;
    ChartManager& charts =
        extra->worksheet_cache->GetOrCreateDrawMutationCreater(drawing.get()).chart_manager();
    // The ids still come from the package.
    EXPECT_EQ(charts.Ref2WorkbookRangeId("One!$A$1"), "000001");
    EXPECT_EQ(drawing->GetPackageContext()->global_id_resolver().GenerateIoUniqueId(), "000002");
  }
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(root.expired());
}

TEST(WorksheetCacheTest, KeepsSharedFormulasIgnoredRangesAndExtensionRules) {
  WorksheetCache sheet(std::make_shared<WorkbookCache>());
  // A model of the text alone, and a parsed one: a reference one row up.
  model::CTFormulaModel first;
  first.add_formula_part_list()->mutable_part_str()->set_value("=A1");
  model::CTFormulaModel parsed;
  parsed.add_formula_part_list()->mutable_part_str()->set_value("=");
  parsed.add_formula_part_list()->mutable_range_info()->mutable_start_row_index()->set_value(-1);
  sheet.AddSharedFormulaStr(0, first, "A1", GridRange("s", Rect({0, 0}, {9, 0})), {0, 0});
  sheet.AddSharedFormulaStr(0, parsed, "B1", GridRange("s", Rect({0, 0}, {9, 0})), {0, 0});
  sheet.AddSharedFormulaStr(1, parsed, "_xlfn.CONCAT(A1)", GridRange("s", Rect({1, 1}, {9, 1})),
                            {1, 1});
  // The cells of a shared formula read its text from where they are.
  const std::optional<WorksheetCache::SharedFormulaCell> found =
      sheet.GetSharedFormulaStr(0, {5, 0});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->text, "A6");
  EXPECT_EQ(found->formula_model.formula_part_list(0).part_str().value(), "=A6");
  // A parsed model is the same in every cell; the text keeps what the file wrote.
  const std::optional<WorksheetCache::SharedFormulaCell> moved =
      sheet.GetSharedFormulaStr(1, {3, 1});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->text, "_xlfn.CONCAT(A3)");
  EXPECT_EQ(moved->formula_model.SerializeAsString(), parsed.SerializeAsString());
  EXPECT_FALSE(sheet.GetSharedFormulaStr(0, {10, 0}));
  EXPECT_FALSE(sheet.GetSharedFormulaStr(2, {5, 0}));

  sheet.AddCellIgnoreGridRanges(GridRange("other", Rect({2, 2}, {3, 3})));
  EXPECT_TRUE(sheet.IsCellShouldBeIgnore({3, 2}));
  EXPECT_FALSE(sheet.IsCellShouldBeIgnore({4, 2}));

  model::CTExtensionListSml ext_lst;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
      R"pb(
        eg_extension_list_sml {
          ext {
            uri { value: "{78c0d931-6437-407d-a8ee-f0aad7539e65}" }
            conditional_formattings {
              conditional_formatting {
                cf_rule {
                  id { value: "r" }
                  priority { value: 1 }
                }
                cf_rule {
                  id { value: "r" }
                  priority { value: 2 }
                }
                cf_rule {}
              }
            }
          }
          ext {
            uri { value: "78C0D931-6437-407d-A8EE-F0AAD7539E65" }
            conditional_formattings { conditional_formatting { cf_rule { id { value: "x" } } } }
          }
        }
      )pb",
      &ext_lst));
  sheet.ProcessExtLst(ext_lst);
  ASSERT_TRUE(sheet.QueryExtCfRule("r"));
  EXPECT_EQ(sheet.QueryExtCfRule("r")->priority().value(), 2);
  EXPECT_FALSE(sheet.QueryExtCfRule("x"));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
