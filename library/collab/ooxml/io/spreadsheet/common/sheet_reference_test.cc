/*
 * Checks SheetReference by parsing reference texts and comparing the name, the block and the
 * written forms, first over a table of cases and then for names and blocks given separately. The
 * table covers the sheet's edges, whole rows and columns, quoting and malformed text.
 */
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml {
namespace {

using core::sheet::kOpenBound;
using core::sheet::Rect;

TEST(SheetReferenceTest, ReadsAndWrites) {
  struct Case {
    // `text` goes to ParseReference and `parsed` is its result. `written` and `full` are
    // ToReference without and with the full form, and `long_form` is ToLongReference without it.
    std::string text;
    bool parsed;
    std::string name;
    Rect rect;
    std::string written, full, long_form;
  };
  // Blocks are zero-based with inclusive ends, so B2:C5 is {1, 1} to {4, 2}. Failed cases differ
  // in the name they expect: s!A0 keeps "s", since the name is read before the block fails,
  // whereas A1 and Sheet1!#REF! are refused before any name is read.
  const Case cases[] = {
      {"Sheet1!B2:C5",
       true,
       "Sheet1",
       {{1, 1}, {4, 2}},
       "'Sheet1'!B2:C5",
       "'Sheet1'!B2:C5",
       "'Sheet1'!$B$2:$C$5"},
      {"'My Sheet'!$A$1",
       true,
       "My Sheet",
       {{0, 0}, {0, 0}},
       "'My Sheet'!A1:A1",
       "'My Sheet'!A1:A1",
       "'My Sheet'!$A$1:$A$1"},
      {"'It''s'!A1",
       true,
       "It's",
       {{0, 0}, {0, 0}},
       "'It''s'!A1:A1",
       "'It''s'!A1:A1",
       "'It''s'!$A$1:$A$1"},
      {"s!3:5", true, "s", {{2, 0}, {4, kOpenBound}}, "'s'!3:5", "'s'!A3:XFD5", "'s'!$3:$5"},
      {"s!B:D", true, "s", {{0, 1}, {kOpenBound, 3}}, "'s'!B:D", "'s'!B1:D1048576", "'s'!$B:$D"},
      {"s!A1048576:B1048576",
       true,
       "s",
       {{1048575, 0}, {1048575, 1}},
       "'s'!A1048576:B1048576",
       "'s'!A1048576:B1048576",
       "'s'!$A$1048576:$B$1048576"},
      {"s!XFD1:XFD2",
       true,
       "s",
       {{0, 16383}, {1, 16383}},
       "'s'!XFD1:XFD2",
       "'s'!XFD1:XFD2",
       "'s'!$XFD$1:$XFD$2"},
      {"s!A1:XFD3", true, "s", {{0, 0}, {2, kOpenBound}}, "'s'!1:3", "'s'!A1:XFD3", "'s'!$1:$3"},
      {"s!A1:B1048576",
       true,
       "s",
       {{0, 0}, {kOpenBound, 1}},
       "'s'!A:B",
       "'s'!A1:B1048576",
       "'s'!$A:$B"},
      {"s!C", true, "s", {{0, 2}, {kOpenBound, 2}}, "'s'!C:C", "'s'!C1:C1048576", "'s'!$C:$C"},
      {"s!A1048577", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!XFE1", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!A1:B2:C3", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!A1:", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!:B2", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!A0", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"Sheet1!#REF!", false, "", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"'A#REF!B'!A1",
       true,
       "A#REF!B",
       {{0, 0}, {0, 0}},
       "'A#REF!B'!A1:A1",
       "'A#REF!B'!A1:A1",
       "'A#REF!B'!$A$1:$A$1"},
      {"A1", false, "", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!A1:3", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
      {"s!C:3", false, "s", Rect::Empty(), "#REF!", "#REF!", "#REF!"},
  };
  for (const Case& c : cases) {
    // Each case needs a new object, because a failed parse leaves the earlier block in place and
    // Rect::Empty() would no longer be what is found.
    SheetReference reference;
    EXPECT_EQ(reference.ParseReference(c.text), c.parsed) << c.text;
    EXPECT_EQ(reference.name(), c.name) << c.text;
    EXPECT_EQ(reference.rect(), c.rect) << c.text;
    EXPECT_EQ(reference.ToReference(false), c.written) << c.text;
    EXPECT_EQ(reference.ToReference(true), c.full) << c.text;
    EXPECT_EQ(reference.ToLongReference(false), c.long_form) << c.text;
  }
}

TEST(SheetReferenceTest, Names) {
  // An apostrophe in an unquoted name empties the name, but the block is read all the same. The
  // whole reference is therefore invalid while its block is not.
  SheetReference bob("Bob's", "A1");
  EXPECT_EQ(bob.name(), "");
  EXPECT_TRUE(bob.IsInvalid());
  EXPECT_FALSE(bob.IsRectInvalid());
  // Row 1 to row 0 runs backwards; the block is stored that way and not turned round, so it is
  // written as "#REF!".
  SheetReference reversed("s", "B2:A1");
  EXPECT_TRUE(reversed.IsRectInvalid());
  EXPECT_EQ(reversed.ToReferenceRect(false), "#REF!");
  // This constructor takes the block as given, without parsing, and the empty name still gets its
  // quotes.
  EXPECT_EQ(SheetReference("", Rect({0, 0}, {0, 0})).ToReference(false), "''!A1:A1");
  // Open ends of a block that does not start at the edge keep its corners.
  EXPECT_EQ(SheetReference("s", Rect({0, 18}, {2, kOpenBound})).ToReference(false), "'s'!S1:XFD3");
  // The range carries the id passed in, not the sheet name "s".
  EXPECT_EQ(SheetReference("s", "A1").MakeGridRange("id"),
            core::sheet::GridRange("id", {0, 0}, {0, 0}));
}

}  // namespace
}  // namespace brevane::docs::ooxml
