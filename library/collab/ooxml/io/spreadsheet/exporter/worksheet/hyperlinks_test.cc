/*
 * Feeds cells with links to SheetLinks and compares the hyperlink elements and the relationships
 * that come out. The fixture supplies resolvers that know one sheet and one range, and a `relate`
 * that records each target and numbers its ids. Export covers the case of a single cell, while the
 * tests on blocks drive Add and Write themselves. Both flatten the worksheet through Written, so
 * that expectations are plain strings.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/hyperlinks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Sets no relationship id, so an external link made here is treated as one typed in the editor and
// has its address adjusted.
model::CTHyperlinkSml Link(const std::string& url, model::STSheetHyperlinkType type) {
  model::CTHyperlinkSml link;
  link.mutable_url()->set_value(url);
  link.set_type(type);
  return link;
}

class HyperlinksTest : public testing::Test {
 protected:
  HyperlinksTest() {
    targets_.sheet = [](const std::string& id) -> std::optional<std::u16string> {
      // The apostrophe is there to show quoting: the name has to come out as 'It''s' in a
      // location.
      if (id == "sheet2") return u"It's";
      return std::nullopt;
    };
    targets_.range =
        [](const std::string& id) -> std::optional<std::pair<std::u16string, CellRect>> {
      // Row 1 and column 1, counted from zero, so the range is written as B2.
      if (id == "r1") return std::pair(u"Data", CellRect{1, 1, 1, 1});
      return std::nullopt;
    };
    // Ids follow the size of the list, so clearing the list makes the next id rId1 again.
    targets_.relate = [this](const std::string& target) {
      relationships_.push_back(target);
      return "rId" + std::to_string(relationships_.size());
    };
  }

  // "ref location id" of each element written for the cell.
  std::vector<std::string> Export(const CellLinks& links) {
    SheetLinks sheet;
    model::CTWorksheet worksheet;
    // Row 2 and column 1 are B3, the ref that the single-cell expectations start with.
    sheet.Add(links, 2, 1, targets_, worksheet, cell_);
    // The sheet's last cell is at row 199 and column 25, which is Z200. B3 touches neither edge,
    // so nothing is extended.
    sheet.Write(targets_, {199, 25}, worksheet);
    return Written(worksheet);
  }

  // An empty part still leaves its space: a link inside the workbook ends in one, as in "B3
  // 'It''s'!A1 ", and an external link has two in the middle, as in "B3  rId1".
  static std::vector<std::string> Written(const model::CTWorksheet& worksheet) {
    std::vector<std::string> written;
    for (const model::CTHyperlinkSml& link : worksheet.hyperlinks().hyperlink()) {
      written.push_back(link.ref().value() + " " + link.location().value() + " " +
                        link.id().value());
    }
    return written;
  }

  LinkTargets targets_;
  std::vector<std::string> relationships_;
  // Shared by the Export calls of a test, so that the format set by a map location can be read
  // afterwards.
  model::CTCell cell_;
};

TEST_F(HyperlinksTest, LinksInsideTheWorkbookNameAPlace) {
  const model::CTHyperlinkSml sheet = Link("sheet2", model::STSheetHyperlinkType_worksheet);
  EXPECT_EQ(Export({.own = &sheet}), (std::vector<std::string>{"B3 'It''s'!A1 "}));
  // A location of the sheet's name alone goes back as it stood, in whatever case it names it.
  for (const std::string location : {"It's", "'it's'", "IT'S"}) {
    model::CTHyperlinkSml named = sheet;
    named.mutable_location()->set_value(location);
    EXPECT_EQ(Export({.own = &named}), (std::vector<std::string>{"B3 " + location + " "}));
  }
  model::CTHyperlinkSml renamed = sheet;
  // This text does not name the sheet that the id resolves to, so it gives way to a location built
  // from the current name.
  renamed.mutable_location()->set_value("Other");
  EXPECT_EQ(Export({.own = &renamed}), (std::vector<std::string>{"B3 'It''s'!A1 "}));
  const model::CTHyperlinkSml range = Link("r1", model::STSheetHyperlinkType_range);
  EXPECT_EQ(Export({.own = &range}), (std::vector<std::string>{"B3 'Data'!B2 "}));
  // An id that the resolver does not know: the link is dropped rather than written without a
  // place.
  const model::CTHyperlinkSml gone = Link("r9", model::STSheetHyperlinkType_range);
  EXPECT_TRUE(Export({.own = &gone}).empty());
  // None of the links above, the dropped one included, may have asked for a relationship.
  EXPECT_TRUE(relationships_.empty());
}

TEST_F(HyperlinksTest, OtherLinksBecomeRelationships) {
  const std::pair<model::CTHyperlinkSml, std::string> cases[] = {
      {Link("example.com/a?b#c", model::STSheetHyperlinkType_normal), "http://example.com/a?b#c"},
      {Link(" https://example.com ", model::STSheetHyperlinkType_normal), "https://example.com"},
      {Link("ann@example.com", model::STSheetHyperlinkType_email), "mailto:ann@example.com"},
      {Link("mailto:ann@example.com", model::STSheetHyperlinkType_email), "mailto:ann@example.com"},
      {Link(" 123 ", model::STSheetHyperlinkType_phoneNumber), "tel: 123 "},
  };
  for (const auto& [link, target] : cases) {
    // Starts the ids afresh, so that each case expects rId1 and exactly one recorded target.
    relationships_.clear();
    EXPECT_EQ(Export({.own = &link}), (std::vector<std::string>{"B3  rId1"}));
    EXPECT_EQ(relationships_, (std::vector<std::string>{target}));
  }
  // A link read from a file keeps its target as written, relative and file paths included.
  for (const std::string written :
       {"foo.xlsx", "subdir\\blank.xlsx", "C:\\Data\\x.xlsx", " ../up.xlsx#Sheet1!A1"}) {
    model::CTHyperlinkSml imported = Link(written, model::STSheetHyperlinkType_normal);
    // This id alone marks the link as read from a file. It is not kept: the element gets the id of
    // the new relationship, rId1.
    imported.mutable_id()->set_value("rId7");
    relationships_.clear();
    EXPECT_EQ(Export({.own = &imported}), (std::vector<std::string>{"B3  rId1"}));
    EXPECT_EQ(relationships_, (std::vector<std::string>{written}));
  }
  // The scheme in capitals is still recognised, and the link is left out.
  const model::CTHyperlinkSml drive = Link("DRIVE://doc", model::STSheetHyperlinkType_normal);
  EXPECT_TRUE(Export({.own = &drive}).empty());
}

TEST_F(HyperlinksTest, TheCellsOwnLinkWinsOverItsRuns) {
  model::CTRst rich;
  *rich.add_r()->mutable_hyperlink() = Link("sheet2", model::STSheetHyperlinkType_worksheet);
  *rich.add_r()->mutable_hyperlink() = Link("r1", model::STSheetHyperlinkType_range);
  // Two runs hold links, and only the first one's place is written.
  EXPECT_EQ(Export({.rich = &rich}), (std::vector<std::string>{"B3 'It''s'!A1 "}));
  const model::CTHyperlinkSml own = Link("r1", model::STSheetHyperlinkType_range);
  // With both present the runs are not looked at, so the range wins over the sheet named by the
  // first run.
  EXPECT_EQ(Export({.own = &own, .rich = &rich}), (std::vector<std::string>{"B3 'Data'!B2 "}));
}

TEST_F(HyperlinksTest, ALinkGoesOutOnceOverEachBlockOfItsCells) {
  // Cells (row, column) in the order of writing, and the refs written for the link they hold.
  struct Case {
    // The link's own ref, as a file would give it. It matters only for blocks that reach the
    // sheet's edge or that equal one of its blocks.
    std::string stored;
    std::vector<std::pair<int64_t, int64_t>> cells;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"B2:C3", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {"B2:C3"}},
      // One cell of the block lost its link.
      {"B2:C3", {{1, 1}, {2, 1}, {2, 2}}, {"B2", "B3:C3"}},
      {"A1 C1", {{0, 0}, {0, 2}}, {"A1", "C1"}},
      // Runs of the same columns with a row between them.
      {"A1:A3", {{0, 0}, {2, 0}}, {"A1", "A3"}},
      // Blocks that reach the sheet's last row or column go on to the ends of the stored ones.
      {"A1:A1048576", {{0, 0}, {1, 0}, {199, 0}}, {"A1:A2", "A200:A1048576"}},
      {"D:D", {{0, 3}, {1, 3}, {199, 3}}, {"D1:D2", "D200:D1048576"}},
      {"B5:XFD5", {{4, 1}, {4, 2}, {4, 25}}, {"B5:C5", "Z5:XFD5"}},
      {"3:3", {{2, 0}, {2, 25}}, {"A3", "Z3:XFD3"}},
      // A reversed block goes back turned round.
      {"C3:B2", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {"B2:C3"}},
  };
  for (const Case& test : cases) {
    model::CTHyperlinkSml link = Link("sheet2", model::STSheetHyperlinkType_worksheet);
    link.mutable_ref()->set_value(test.stored);
    SheetLinks sheet;
    model::CTWorksheet worksheet;
    for (const auto& [row, column] : test.cells) {
      // The same link goes in for each cell, so its encoding is equal and all the cells fall to
      // one entry. In the second case row 1 gives the run B and row 2 the run B:C; their columns
      // differ, so they stay two blocks.
      sheet.Add({.own = &link}, row, column, targets_, worksheet, cell_);
    }
    // With the edge at row 199, the stored A1:A1048576 splits at the gap: rows 0 and 1 end inside
    // the sheet and stay A1:A2, while row 199 touches the edge and runs on to 1048576.
    sheet.Write(targets_, {199, 25}, worksheet);
    std::vector<std::string> expected;
    for (const std::string& ref : test.written) expected.push_back(ref + " 'It''s'!A1 ");
    EXPECT_EQ(Written(worksheet), expected) << test.stored;
  }
}

TEST_F(HyperlinksTest, WholeBlocksGoOutWhole) {
  // The stored refs of a link over column A and of one over row 1 right of A1, and the refs
  // written for them.
  struct Case {
    std::string column;
    std::string row;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"A1:A1048576", "B1:XFD1", {"A1:A1048576", "B1:XFD1"}},
      // Reversed blocks go back turned round, whole columns as such.
      {"A1048576:A1", "XFD1:B1", {"A:A", "B1:XFD1"}},
  };
  for (const Case& test : cases) {
    model::CTHyperlinkSml column = Link("sheet2", model::STSheetHyperlinkType_worksheet);
    column.mutable_ref()->set_value(test.column);
    model::CTHyperlinkSml row = column;
    // The two links differ in nothing but their refs, which is enough for separate entries, since
    // the key is the whole encoded link.
    row.mutable_ref()->set_value(test.row);
    SheetLinks sheet;
    model::CTWorksheet worksheet;
    for (int64_t r = 0; r < 200; ++r) {
      // Row 0 has 26 cells and each later row just one, so the two links together form an L: 200
      // cells down column A and 25 along row 1 from B1.
      for (int64_t c = 0; c < (r == 0 ? 26 : 1); ++c) {
        // A1 goes to the column's link. As the first cell noted, it also puts that link first in
        // the output.
        sheet.Add({.own = c == 0 ? &column : &row}, r, c, targets_, worksheet, cell_);
      }
    }
    sheet.Write(targets_, {199, 25}, worksheet);
    std::vector<std::string> expected;
    for (const std::string& ref : test.written) expected.push_back(ref + " 'It''s'!A1 ");
    EXPECT_EQ(Written(worksheet), expected) << test.column;
  }
}

TEST_F(HyperlinksTest, AMapLocationNeedsFiveTextsAndTheService) {
  const CellLinks location{.ext_type = model::STCellExtType_mapLocation,
                           .ext_value = R"(["Somewhere", "1.5", "2.5", "x", "y"])"};
  // The fixture leaves host and key empty, so even a well-formed value gives no link.
  EXPECT_TRUE(Export(location).empty());
  targets_.map_host = "maps.example/marker";
  targets_.map_key = "AAAAA-BBBBB-CCCCC-DDDDD-EEEEE-FFFFF";
  // The same value with the service named now gives one link, over its single cell.
  EXPECT_EQ(Export(location), (std::vector<std::string>{"B3  rId1"}));
  EXPECT_EQ(relationships_[0],
            "https://maps.example/marker?type=0&marker=coord:2.5,1.5;title:Somewhere;"
            "addr:Somewhere&key=AAAAA-BBBBB-CCCCC-DDDDD-EEEEE-FFFFF&referer=myapp");
  // The cell takes format 1 along with the link.
  EXPECT_EQ(cell_.s().value(), 1);
  // A list of four, a list with a number in it and a text that is not JSON: each is dropped
  // without an element.
  for (const char* value : {R"(["a", "b", "c", "d"])", R"(["a", 1, "c", "d", "e"])", "nope"}) {
    EXPECT_TRUE(Export({.ext_type = model::STCellExtType_mapLocation, .ext_value = value}).empty())
        << value;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
