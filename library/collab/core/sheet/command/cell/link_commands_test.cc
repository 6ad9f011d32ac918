/*
 * Runs the built commands against a real workbook and checks the cell they leave behind. The
 * fixture inserts one sheet through the executor, SetLink builds and executes a link command on
 * cell (0, 0), and Runs turns that cell's rich string into short texts that are easy to compare.
 * Tests that expect no change look at the command's mutation list instead of executing it. State
 * builds up within a test, so the order of its steps matters.
 */
#include "collab/core/sheet/command/cell/link_commands.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// One insert-sheet mutation in protobuf text format. The grid of 10 rows and 5 columns has room
// for the cells and ranges used below, which reach as far as (3, 3).
constexpr char kInsertSheet[] = R"(
    mutations { type: Type_insert_sheet insert_sheet {
      id { value: "sheet1" } index { value: 0 } name { value: "Sheet1" }
      sheet_type: STSheetType_grid row_count { value: 10 } col_count { value: 5 } } })";

model::CTHyperlinkSml Link(const std::string& url, const std::string& link_id,
                           model::STSheetHyperlinkType type = model::STSheetHyperlinkType_normal) {
  model::CTHyperlinkSml link;
  link.mutable_url()->set_value(url);
  link.mutable_link_id()->set_value(link_id);
  link.set_type(type);
  return link;
}

class LinkCommandsTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on "sheet1" being
  // there.
  void SetUp() override {
    command::pb::Command message;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(kInsertSheet, &message));
    ErrorOr<SheetCommand> insert = SheetCommand::FromMessage(std::move(message));
    ASSERT_TRUE(insert.ok());
    Run(*insert);
  }

  void Run(SheetCommand& command) {
    const auto result = executor_.ExecuteCommand(*workbook_, command);
    // A fatal assertion in a helper ends the helper, not the test that called it; the test records
    // the failure and continues.
    ASSERT_TRUE(result.ok()) << result.ToString();
  }

  // Links the cell (0, 0) to `url` with the text `text`.
  void SetLink(const std::string& url, const std::string& link_id, const std::string& text,
               bool overwrite) {
    auto param = std::make_shared<SetLinkParam>();
    param->sheet_id = "sheet1";
    param->hyperlink = Link(url, link_id);
    param->text = text;
    param->overwrite = overwrite;
    // The command is a temporary, which lives until the end of this full expression and so
    // outlasts Run.
    Run(*BuildSetLinkCommand(workbook_, param));
  }

  std::shared_ptr<Worksheet> Sheet() const {
    return workbook_->sheet_manager().GetWorksheetById("sheet1");
  }

  // The texts of the runs of cell (0, 0), each followed by "@" and its link's url when it has one.
  std::vector<std::string> Runs() const {
    const CellView view = Sheet()->GetCellView(0, 0);
    // An empty list stands for an empty cell and for a cell of another type alike.
    if (!view.has_value() || view.type() != model::STCellType_richString) return {};
    std::vector<std::string> runs;
    for (const model::CTRElt& run : view.GetRichString().r()) {
      runs.push_back(run.t().value() +
                     (run.has_hyperlink() ? "@" + run.hyperlink().url().value() : ""));
    }
    return runs;
  }

  // GoogleTest makes a new fixture object for each test, so no test sees another's cells.
  std::shared_ptr<Workbook> workbook_ = std::make_shared<Workbook>();
  WorkbookCommandExecutor executor_;
};

TEST_F(LinkCommandsTest, LinkedRunsReplaceOrFollowTheValue) {
  SetLink("https://a", "1", "first", false);
  EXPECT_EQ(Runs(), (std::vector<std::string>{"first@https://a"}));
  // With `overwrite` off, the second link joins the first, which puts the separator at index 1 and
  // the new link at index 2.
  SetLink("https://b", "2", "second", false);
  EXPECT_EQ(Runs(), (std::vector<std::string>{"first@https://a", " ", "second@https://b"}));
  const model::CTRElt separator = Sheet()->GetCellView(0, 0).GetRichString().r(1);
  EXPECT_EQ(separator.type(), model::STREltType_richText);
  EXPECT_EQ(separator.r_pr().eg_r_pr_elt(0).u(), model::STUnderlineValues_none);
  EXPECT_EQ(separator.r_pr().eg_r_pr_elt(0).sz().value(), 10);
  // With `overwrite` on, all three earlier runs give way to the one new run.
  SetLink("https://c", "3", "third", true);
  EXPECT_EQ(Runs(), (std::vector<std::string>{"third@https://c"}));
  const model::CTRElt run = Sheet()->GetCellView(0, 0).GetRichString().r(0);
  EXPECT_EQ(run.type(), model::STREltType_hyperlink);
  EXPECT_EQ(run.r_pr().eg_r_pr_elt(0).color().rgb().value(), "FF175CEB");
  EXPECT_EQ(run.r_pr().eg_r_pr_elt(0).u(), model::STUnderlineValues_single);
}

TEST_F(LinkCommandsTest, ACellWithALinkOfItsOwnKeepsItsValue) {
  // Set directly on the worksheet, because the cell needs a link of its own before the builder
  // looks at it.
  Sheet()->SetHyperlink(0, 0, Link("https://own", "9"));
  // `overwrite` is true on purpose: a cell with its own link still gets no rich string, so Runs
  // stays empty.
  SetLink("https://new", "1", "text", true);
  EXPECT_EQ(Runs(), std::vector<std::string>());
  EXPECT_EQ(Sheet()->GetHyperlink(0, 0)->url().value(), "https://new");

  // Another link id leaves the cell's own link; its own id clears it.
  const auto other = BuildClearLinkCommand(workbook_, "sheet1", Location{0, 0}, "9");
  EXPECT_TRUE(other->mutations().empty());
  // The id is "1" by now, since SetLink replaced the link that was named "9".
  Run(*BuildClearLinkCommand(workbook_, "sheet1", Location{0, 0}, "1"));
  EXPECT_FALSE(Sheet()->GetHyperlink(0, 0).has_value());
}

TEST_F(LinkCommandsTest, ClearingALinkIdClearsEveryRunThatCarriesIt) {
  SetLink("https://a", "1", "a", false);
  SetLink("https://b", "2", "b", false);
  // Reuses the id "1", which gives two matching runs with a different link between them.
  SetLink("https://c", "1", "c", false);
  const auto none = BuildClearLinkCommand(workbook_, "sheet1", Location{0, 0}, "7");
  EXPECT_TRUE(none->mutations().empty());
  Run(*BuildClearLinkCommand(workbook_, "sheet1", Location{0, 0}, "1"));
  // Of the five runs, those at index 0 and 4 lose their link; both separators and the link "2"
  // stay.
  EXPECT_EQ(Runs(), (std::vector<std::string>{"a", " ", "b@https://b", " ", "c"}));
  const model::CTRElt cleared = Sheet()->GetCellView(0, 0).GetRichString().r(0);
  EXPECT_EQ(cleared.type(), model::STREltType_richText);
  EXPECT_FALSE(cleared.r_pr().eg_r_pr_elt(0).has_color());
  EXPECT_EQ(cleared.r_pr().eg_r_pr_elt(0).u(), model::STUnderlineValues_PBDEFAULT);
}

TEST_F(LinkCommandsTest, ARangeLinkGetsALinkedRangeUnderItsUrl) {
  auto param = std::make_shared<SetLinkParam>();
  param->sheet_id = "sheet1";
  param->hyperlink = Link("", "1", model::STSheetHyperlinkType_range);
  param->range = GridRange("sheet1", Location{2, 2}, Location{3, 3});
  const auto command = BuildSetLinkCommand(workbook_, param);
  // The first mutation adds the workbook range and the second sets the cell that links to it.
  ASSERT_EQ(command->mutations().size(), 2u);
  // The builder wrote the id into the param, so it can be read before the command is executed.
  const std::string id = param->hyperlink.url().value();
  EXPECT_EQ(id.size(), 10u);
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
  Run(*command);
  const auto range = workbook_->workbook_range_manager().Get(id);
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->type(), model::STWorkbookRangeType_linked);
  // The link was given no text, so its run reads as "@" followed by the range id.
  EXPECT_EQ(Runs(), (std::vector<std::string>{"@" + id}));
}

TEST_F(LinkCommandsTest, AuthorsAreStampedOnlyInsidePrivateRanges) {
  workbook_->mutable_workbook_range_manager().Set(
      std::make_shared<WorkbookRange>("p", GridRange("sheet1", Location{1, 1}, Location{2, 2}),
                                      model::STWorkbookRangeType_private));
  // The cases are an author inside the private range, an author outside it, and an empty author
  // inside it. Just the first is stamped.
  for (const auto& [location, author, stamped] :
       std::vector<std::tuple<Location, std::string, bool>>{
           {{1, 1}, "ann", true}, {{0, 0}, "ann", false}, {{2, 2}, "", false}}) {
    const auto command =
        BuildAddCellImageCommand(workbook_, "sheet1", location, "[\"a\",1,2]", author);
    ASSERT_EQ(command->mutations().size(), 1u);
    // The cast is unchecked and relies on the image builder making a SetCellMutation.
    const auto& cell = static_cast<const SetCellMutation&>(*command->mutations()[0]);
    EXPECT_EQ(cell.data().cell_delta().has_author(), stamped) << location.row;
    Run(*command);
    const auto extended = Sheet()->GetTxDataOrNull(location.row, location.col);
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->ext_type, model::STCellExtType_image);
    EXPECT_EQ(extended->ext_value, "[\"a\",1,2]");
  }
  // A sheet that does not exist still gets its mutation, and a set link on it none.
  EXPECT_EQ(BuildAddCellImageCommand(workbook_, "nope", {0, 0}, "x", "")->mutations().size(), 1u);
  auto param = std::make_shared<SetLinkParam>();
  // This link is not of kind range, so there is no range mutation either and the list is empty.
  param->sheet_id = "nope";
  EXPECT_TRUE(BuildSetLinkCommand(workbook_, param)->mutations().empty());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
