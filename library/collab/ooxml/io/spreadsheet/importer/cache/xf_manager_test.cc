/*
 * Checks XfManager by feeding it small stylesheets written as protobuf text and reading the
 * results back through its getters. One test covers look-ups inside and outside the lists, one the
 * conversion of palette indexes, and one what happens without a palette and with table styles of
 * the same name. Each builds its own manager, so no state passes between them.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/xf_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "google/protobuf/text_format.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// EXPECT_TRUE is used because gtest's fatal ASSERT macros only work in functions that return void.
// Text that does not parse therefore marks the test as failed, but the test still runs on with
// whatever message results.
std::shared_ptr<model::CTStylesheet> Styles(const std::string& text) {
  auto styles = std::make_shared<model::CTStylesheet>();
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, styles.get()));
  return styles;
}

TEST(XfManagerTest, LooksUpByIndexWithEmptyMessagesOutside) {
  XfManager manager;
  // Comparing addresses proves that the shared default instance itself comes back, not merely some
  // empty element. No SetStyle has run yet, so this also covers the constructor's empty
  // stylesheet.
  EXPECT_EQ(&manager.GetXf(0), &model::CTXf::default_instance());
  EXPECT_EQ(&manager.GetFont(-1), &model::CTFontSml::default_instance());
  manager.SetStyle(Styles(R"pb(
    fonts { font { sz { value: 11 } } }
    borders { border {} }
    num_fmts {
      num_fmt {
        num_fmt_id { value: 164 }
        format_code { value: "0.0" }
      }
      num_fmt {
        num_fmt_id { value: 164 }
        format_code { value: "0.00" }
      }
    }
  )pb"));
  EXPECT_EQ(manager.GetFont(0).sz().value(), 11);
  EXPECT_EQ(&manager.GetFont(1), &model::CTFontSml::default_instance());
  EXPECT_EQ(&manager.GetBorder(1), &model::CTBorderSml::default_instance());
  // The only border sits at index 0, so both indexes miss and must land on the same object.
  EXPECT_EQ(&manager.GetBorder(-1), &manager.GetBorder(7));
  // The first format of an id wins; built-in ids that the part does not define are empty.
  EXPECT_EQ(manager.GetNumFmt(164).format_code().value(), "0.0");
  EXPECT_EQ(&manager.GetNumFmt(14), &model::CTNumFmtSml::default_instance());
}

// The palette has three entries, so indexes 0 to 2 fall inside it, while 3, 9, 64 and 65 lie past
// its end.
TEST(XfManagerTest, TurnsPaletteIndexesIntoColoursWhenThePartHasAPalette) {
  XfManager manager;
  manager.SetStyle(Styles(R"pb(
    colors {
      indexed_colors {
        rgb_color { rgb { value: "00FF0000" } }
        rgb_color { rgb { value: "80FF0000" } }
        rgb_color {}
      }
    }
    fonts {
      font { color { indexed { value: 0 } } }
      font { color { indexed { value: 1 } } }
      font { color { indexed { value: 2 } } }
      font { color { indexed { value: 3 } } }
      font { color { indexed { value: 64 } } }
    }
    fills {
      fill { pattern_fill { fg_color { indexed { value: 1 } } } }
      fill {
        pattern_fill {
          fg_color { indexed { value: 64 } }
          bg_color { indexed { value: 65 } }
        }
      }
    }
    borders {
      border {
        diagonal_up { value: true }
        diagonal_down { value: false }
        diagonal { color { indexed { value: 0 } } }
        top { color { indexed { value: 9 } } }
        bottom { color { indexed { value: 64 } } }
      }
    }
    dxfs { dxf { fill { pattern_fill { bg_color { indexed { value: 0 } } } } } }
  )pb"));
  // A transparent entry is taken as opaque; past the palette is black; an entry without a value
  // leaves the index.
  EXPECT_EQ(manager.GetFont(0).color().rgb().value(), "FFFF0000");
  EXPECT_FALSE(manager.GetFont(0).color().has_indexed());
  // Only a leading 00 is rewritten, so the partly transparent 80 survives.
  EXPECT_EQ(manager.GetFont(1).color().rgb().value(), "80FF0000");
  EXPECT_EQ(manager.GetFont(2).color().indexed().value(), 2);
  EXPECT_FALSE(manager.GetFont(2).color().has_rgb());
  EXPECT_EQ(manager.GetFont(3).color().rgb().value(), "FF000000");
  // The system's colours past the palette stay what they were.
  EXPECT_EQ(manager.GetFont(4).color().indexed().value(), 64);
  EXPECT_EQ(manager.GetFill(1).pattern_fill().fg_color().indexed().value(), 64);
  EXPECT_EQ(manager.GetFill(1).pattern_fill().bg_color().indexed().value(), 65);
  EXPECT_FALSE(manager.GetFill(1).pattern_fill().bg_color().has_rgb());
  // Fills and differential formats take their own routes to the shared colour function, so one
  // colour of each is checked here and on the next line.
  EXPECT_EQ(manager.GetFill(0).pattern_fill().fg_color().rgb().value(), "80FF0000");
  EXPECT_EQ(manager.GetDxf(0).fill().pattern_fill().bg_color().rgb().value(), "FFFF0000");
  // The diagonal's direction keeps the colour as written; one written false draws no line.
  const model::CTBorderSml& border = manager.GetBorder(0);
  // Both values start from index 0. The diagonal itself is among the converted sides, while the
  // copy in the up slot was taken before the conversion and is not visited by it.
  EXPECT_EQ(border.diagonal().color().rgb().value(), "FFFF0000");
  EXPECT_EQ(border.diagonal_up_pr().color().indexed().value(), 0);
  EXPECT_FALSE(border.has_diagonal_down_pr());
  // Index 9 is past the palette and is not one of the two system indexes, so it falls back to
  // black, unlike the bottom side's 64.
  EXPECT_EQ(border.top().color().rgb().value(), "FF000000");
  EXPECT_EQ(border.bottom().color().indexed().value(), 64);
}

// This stylesheet has no colors element, so the palette pass returns at once and index 10 must
// survive, where an unmatched index would otherwise turn black.
TEST(XfManagerTest, KeepsIndexesWithoutAPaletteAndTheLastTableStyleOfAName) {
  XfManager manager;
  manager.SetStyle(Styles(R"pb(
    fonts { font { color { indexed { value: 10 } } } }
    table_styles {
      table_style {
        name { value: "Mine" }
        count { value: 1 }
      }
      table_style {
        name { value: "Mine" }
        count { value: 2 }
      }
      table_style {}
    }
  )pb"));
  EXPECT_EQ(manager.GetFont(0).color().indexed().value(), 10);
  // Three styles go in and two entries come out: the two named "Mine" share a key, and the third
  // has its own.
  ASSERT_EQ(manager.table_styles().size(), 2);
  // The counts 1 and 2 serve only to tell the two styles apart; reading 2 shows that the later one
  // replaced the earlier.
  EXPECT_EQ(manager.table_styles().at("Mine")->count().value(), 2);
  EXPECT_TRUE(manager.table_styles().contains(""));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
