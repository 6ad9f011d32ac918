/*
 * Exercises a filter manager by giving it parsed filters and rows, then comparing the set of rows
 * it reports as hidden. The fixture owns one workbook cache holding the shared strings; the colour
 * tests add styles and a theme to it. Each test builds its managers over that cache through Make
 * and feeds them through Offer, which calls the row hook before the cell hook, as hidden rows
 * without cells are judged by the first and cells by the second. Rows are offered by their 1-based
 * file number but come back 0-based, so row 3 of a sheet appears as 2 in the expected sets.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/filter_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "google/protobuf/text_format.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

template <typename T>
T Parse(const std::string& text) {
  // A non-fatal EXPECT is needed here: the ASSERT macros return without a value and cannot stand
  // in a function that returns one. Malformed text therefore fails the test but does not stop it.
  T message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// A filter over A1:C20 whose column A accepts "East" and 1.00, and whose column B is filtered by a
// custom criterion only; the shared strings are "zero" to "three".
class FilterManagerTest : public ::testing::Test {
 protected:
  FilterManagerTest() {
    auto strings = std::make_shared<model::CTSst>();
    for (const char* text : {"zero", "one", "two", "East"}) {
      strings->add_si()->mutable_t()->set_value(text);
    }
    // The cache already exists at this point, since the default initializer of workbook_ runs
    // before the constructor's body. Index 3 of the table is "East", the text that column A
    // accepts.
    workbook_->shared_strings = strings;
  }

  std::unique_ptr<FilterManager> Make(bool check_all_rows, const std::string& filter_text) {
    auto manager = std::make_unique<FilterManager>(workbook_, check_all_rows);
    manager->InitFilterInfo(Parse<model::CTAutoFilter>(filter_text), "s1");
    return manager;
  }

  // Offers one row of `cells` (text form of CTCell), hidden or not, as the cell reading does.
  static void Offer(FilterManager& manager, int r, bool hidden,
                    const std::vector<std::string>& cells) {
    // The row carries its full cell list before either hook runs, because FilterHiddenByRow must
    // see whether the row is empty.
    model::CTRowSml row;
    row.mutable_r()->set_value(r);
    row.mutable_hidden()->set_value(hidden);
    for (const std::string& cell : cells) *row.add_c() = Parse<model::CTCell>(cell);
    manager.FilterHiddenByRow(row);
    for (const model::CTCell& cell : row.c()) manager.FilterHiddenByCell(cell, row);
  }

  std::shared_ptr<WorkbookCache> workbook_ = std::make_shared<WorkbookCache>();
};

// Column ids are 0-based, so 0 is column A. The text ends after a complete filter_column, which
// lets a test append another one to it.
constexpr char kFilter[] = R"(ref { value: "A1:C20" }
    filter_column { col_id { value: 0 } filters { filter { val { value: "East" } }
                                                  filter { val { value: "1.00" } } } }
    filter_column { col_id { value: 1 } custom_filters { } })";

TEST_F(FilterManagerTest, HidesTheRowsWhoseCellsNoConditionAccepts) {
  const auto manager = Make(false, kFilter);
  // Fatal, because without a block no row would be hidden and the expectations below would say
  // nothing about the conditions.
  ASSERT_TRUE(manager->filter_range());
  // Row by row: a hidden row the filter accepts was hidden by hand.
  Offer(*manager, 1, true, {R"(r { value: "A1" } v { value: "x" })"});  // The header row.
  // With this cell type the value is an index into the shared strings: 3 reads as "East" and the
  // row passes.
  Offer(*manager, 2, true, {R"(r { value: "A2" } t: STCellType_string v { value: "3" })"});
  // An index of 2.7 must not be rounded up to 3, which would read "East" and let the row pass; row
  // 3 is expected to be hidden.
  Offer(*manager, 3, true, {R"(r { value: "A3" } t: STCellType_string v { value: "2.7" })"});
  Offer(*manager, 4, true, {R"(r { value: "A4" } v { value: "1" })"});  // Not "1.00".
  Offer(*manager, 5, true,
        {R"(r { value: "A5" } t: STCellType_richString is { t { value: "East" } })"});
  Offer(*manager, 6, true, {R"(r { value: "D6" } v { value: "1" })"});    // Outside the block.
  Offer(*manager, 7, true, {R"(r { value: "B7" } v { value: "5" })"});    // Custom only.
  Offer(*manager, 8, false, {R"(r { value: "A8" } v { value: "x" })"});   // Shown.
  Offer(*manager, 9, true, {});                                           // Hidden and empty.
  Offer(*manager, 21, true, {R"(r { value: "A21" } v { value: "x" })"});  // Below the block.
  // A cell reference that cannot be read hides nothing, even in a hidden row inside the block.
  Offer(*manager, 10, true, {R"(r { value: "nowhere" } v { value: "x" })"});
  // These are sheet rows 3, 4, 7 and 9. Row 7 is hidden because its column has a filter but no
  // condition that could accept a cell.
  EXPECT_EQ(manager->hidden_rows(), (std::unordered_set<int32_t>{2, 3, 6, 8}));
  EXPECT_TRUE(manager->HidesRow(8));
  EXPECT_FALSE(manager->HidesRow(1));
}

TEST_F(FilterManagerTest, KeepsBlankRowsWhenBlanksOrColoursAreAccepted) {
  // Row 9 alone would be hidden under kFilter, as the previous test shows. Either addition in
  // column C is enough to keep it out, although columns A and B still accept no blanks.
  for (const std::string& extra :
       {std::string(R"(filter_column { col_id { value: 2 } filters { blank { value: true } } })"),
        std::string(R"(filter_column { col_id { value: 2 } color_filter { } })")}) {
    const auto manager = Make(false, std::string(kFilter) + extra);
    Offer(*manager, 9, true, {});
    EXPECT_TRUE(manager->hidden_rows().empty()) << extra;
  }
}

TEST_F(FilterManagerTest, AViewsFilterTriesEveryRowAndABadBlockHidesNone) {
  const auto view = Make(true, kFilter);
  Offer(*view, 2, false, {R"(r { value: "A2" } v { value: "West" })"});
  Offer(*view, 3, false, {R"(r { value: "A3" } v { value: "East" })"});
  EXPECT_EQ(view->hidden_rows(), (std::unordered_set<int32_t>{1}));

  // Three corners are not a range, so no block is read. The same "West" cell that hides row 2
  // above then has no effect.
  const auto lost = Make(false, R"(ref { value: "A1:B2:C3" })");
  EXPECT_FALSE(lost->filter_range());
  Offer(*lost, 2, true, {R"(r { value: "A2" } v { value: "West" })"});
  EXPECT_TRUE(lost->hidden_rows().empty());
}

TEST_F(FilterManagerTest, ComparesTheColoursOfFillsAndFonts) {
  // Cell format 1 uses both the red font and the green fill, so one cell can satisfy either
  // filter. The second dxf writes its red in lower case, so the comparison has to ignore case.
  auto styles = std::make_shared<model::CTStylesheet>(Parse<model::CTStylesheet>(R"(
      fonts { font { } font { color { rgb { value: "FFFF0000" } } } }
      fills { fill { } fill { pattern_fill { pattern_type: STPatternType_solid
                                             fg_color { rgb { value: "FF00FF00" } } } } }
      cell_xfs { xf { } xf { font_id { value: 1 } fill_id { value: 1 } } }
      dxfs { dxf { fill { pattern_fill { fg_color { rgb { value: "FF00FF00" } }
                                         pattern_type: STPatternType_solid } } }
             dxf { font { color { rgb { value: "ffff0000" } } } } })"));
  workbook_->style_manager.SetStyle(styles);
  const auto fill = Make(false, R"(ref { value: "A1:A9" }
      filter_column { color_filter { dxf_id { value: 0 } } })");
  // A cell_color of false selects the font colour; the filter above leaves it out and is matched
  // on the fill. Neither names a column id, which then reads as 0, column A.
  const auto font = Make(false, R"(ref { value: "A1:A9" }
      filter_column { color_filter { dxf_id { value: 1 } cell_color { value: false } } })");
  for (FilterManager* manager : {fill.get(), font.get()}) {
    Offer(*manager, 2, true, {R"(r { value: "A2" } s { value: 1 } v { value: "x" })"});
    Offer(*manager, 3, true, {R"(r { value: "A3" } v { value: "x" })"});
    EXPECT_EQ(manager->hidden_rows(), (std::unordered_set<int32_t>{2}));
  }
}

TEST_F(FilterManagerTest, ResolvesThemeAndIndexedColoursBeforeComparing) {
  auto styles = std::make_shared<model::CTStylesheet>(Parse<model::CTStylesheet>(R"(
      fills { fill { } fill { pattern_fill { pattern_type: STPatternType_solid
                                             fg_color { theme { value: 4 } } } }
              fill { pattern_fill { pattern_type: STPatternType_solid
                                    fg_color { indexed { value: 10 } } } } }
      cell_xfs { xf { } xf { fill_id { value: 1 } } xf { fill_id { value: 2 } } }
      dxfs { dxf { fill { pattern_fill { fg_color { rgb { value: "FF4472C4" } }
                                         pattern_type: STPatternType_solid } } }
             dxf { fill { pattern_fill { fg_color { rgb { value: "FFFF0000" } }
                                         pattern_type: STPatternType_solid } } }
             dxf { fill { pattern_fill { fg_color { theme { value: 4 } }
                                         pattern_type: STPatternType_solid } } } })"));
  // Format 1 is filled with theme colour 4 and format 2 with indexed colour 10. The dxfs express
  // the same two colours as plain RGB, and the last one repeats the theme reference, so a match
  // needs both sides resolved first.
  workbook_->style_manager.SetStyle(styles);
  // The file's theme, and the Office theme for a workbook without a theme part: accent 1 is the
  // same in both.
  for (const bool has_theme : {true, false}) {
    // Replaced on the shared cache before the managers of this pass are made, so that their
    // reading and their comparisons both see this scheme.
    workbook_->color_scheme =
        has_theme ? core::sheet::ColorUtil::ParseColorScheme(Parse<model::CTColorScheme>(
                        R"(accent1 { srgb_clr { val { value: "4472C4" } } })"))
                  : core::sheet::ColorScheme();
    // By the format's colour: the row of the cell filled so passes, the others are hidden.
    const struct {
      int dxf;
      int shown_style;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}};
    for (const auto& c : cases) {
      const auto manager = Make(false, R"(ref { value: "A1:A9" }
          filter_column { color_filter { dxf_id { value: )" +
                                           std::to_string(c.dxf) + " } } }");
      for (int style = 0; style < 3; ++style) {
        Offer(*manager, 2 + style, true,
              {R"(r { value: "A)" + std::to_string(2 + style) + R"(" } s { value: )" +
               std::to_string(style) + R"( } v { value: "x" })"});
      }
      // Style n sits in sheet row 2 + n, which is 0-based row 1 + n. For the case {1, 2} the red
      // cell is in 0-based row 3, leaving 1 and 2 hidden.
      std::unordered_set<int32_t> hidden = {1, 2, 3};
      hidden.erase(1 + c.shown_style);
      EXPECT_EQ(manager->hidden_rows(), hidden) << c.dxf << " " << has_theme;
    }
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
