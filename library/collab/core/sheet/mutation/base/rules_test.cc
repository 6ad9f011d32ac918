/*
 * Pins the form rules at their limits, along with a few error codes and texts. The two name rules
 * run from tables that pair an input with the expected verdict, so a new case is one more row;
 * ids, guids and errors are checked directly. Inputs just inside and just outside a limit stand
 * together, so that a shift by one shows up.
 */
#include "collab/core/sheet/mutation/base/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "collab/core/sheet/mutation/base/sheet_error.h"

namespace brevane::docs::core::sheet {
namespace {

// Besides the length limit of 31, the rows fix what stays allowed: spaces at the ends, an
// apostrophe inside, U+0000 and U+0085.
TEST(SheetNameRule, RefusesWhatTheRuleNames) {
  struct Case {
    std::u16string name;
    bool invalid;
  };
  const Case kCases[] = {
      {u"", true},
      {std::u16string(31, u'a'), false},
      {std::u16string(32, u'a'), true},
      {std::u16string(15, u'a') + u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                  u"\U0001F600\U0001F600\U0001F600",
       false},  // 31 units, the characters outside the plane counting two.
      {u"Sheet 1", false},
      {u" padded ", false},
      {u"a:b", true},
      {u"a\uFF1Ab", true},
      {u"a/b", true},
      {u"a\\b", true},
      {u"[a", true},
      {u"a]", true},
      {u"a?", true},
      {u"*", true},
      {u"'a", true},
      {u"a'", true},
      {u"'", true},
      {u"a'b", false},
      {u"a\tb", true},
      {u"a\x7F", true},
      {u"a\x85", false},
      {std::u16string(u"a\0b", 3), false},
      {u"a\xD800", false},  // An unpaired surrogate is no forbidden character.
  };
  for (const Case& c : kCases) {
    // The length labels a failing row, because a char16_t string cannot be written to a char
    // stream.
    EXPECT_EQ(IsSheetNameInvalid(c.name), c.invalid) << c.name.size();
  }
}

// "XFE1" and "A1048577" lie one column and one row past the grid, so they are ordinary names.
// "TAX2023" and "Col2" are refused because TAX is column 13570 and COL is column 2430, both within
// it.
TEST(DefinedNameRule, RefusesNamesThatReadAsCellsOrHoldWhatTheFormatForbids) {
  const std::pair<std::string, bool> kCases[] = {
      {"Total", false},
      {"_xlnm.Print_Area", false},
      {"Z_1A2B_.wvu.FilterData", false},
      {"\\back", false},
      {"Größe", false},
      {"a1b", false},
      {"AB", false},
      {"XFE1", false},
      {"A1048577", false},
      {"Rate", false},
      {"Column2", false},
      {std::string(255, 'n'), false},
      // 200 characters of two bytes each: the limit counts characters.
      {[] {
         std::string name;
         for (int i = 0; i < 200; ++i) name += "ö";
         return name;
       }(),
       false},
      {"", true},
      {"1 bad name", true},
      {"bad name", true},
      {"1abc", true},
      {".a", true},
      {"a-b", true},
      {"A1", true},
      {"xfd1048576", true},
      {"TAX2023", true},
      {"R", true},
      {"c", true},
      {"R1C1", true},
      {"rc", true},
      {"R12", true},
      {"Col2", true},
      {std::string(256, 'n'), true},
  };
  for (const auto& [name, invalid] : kCases) {
    EXPECT_EQ(IsDefinedNameInvalid(name), invalid) << name;
  }
}

TEST(SheetIdRule, MatchesTheFormOfEachKind) {
  EXPECT_FALSE(IsWorksheetIdInvalid("aB3dE9"));
  // In turn: too short, too long, a hyphen, a trailing space, empty, and the prefix of another
  // kind.
  for (const char* id : {"aB3dE", "aB3dE9x", "aB-dE9", "aB3dE9 ", "", "qg_aB3dE9"}) {
    EXPECT_TRUE(IsWorksheetIdInvalid(id)) << id;
  }
  EXPECT_FALSE(IsGridmereIdInvalid("qg_aB3dE9"));
  EXPECT_TRUE(IsGridmereIdInvalid("qg_aB3dE"));
  EXPECT_TRUE(IsGridmereIdInvalid("aB3dE9"));
  EXPECT_TRUE(IsGridmereIdInvalid("qv_aB3dE9"));
  EXPECT_FALSE(IsPavinetIdInvalid("qv_000000"));
  // The last character takes two bytes, so the id is 10 bytes long instead of 9, though it shows
  // six characters after the prefix.
  EXPECT_TRUE(IsPavinetIdInvalid("qv_00000\xC3\xA9"));
}

TEST(SheetViewGuidRule, TakesOnlyUpperCaseInBraces) {
  EXPECT_FALSE(IsSheetViewGuidInvalid("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}"));
  // The guid with the moved hyphen still has 38 characters, so it passes the length test and fails
  // only on the shape, at index 9.
  for (const char* guid :
       {"{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}", "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D",
        "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D} ", "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}\n",
        "{0A1B2C3D4E5F-6A7B-8C9D-0E1F2A3B4C5D-}", ""}) {
    EXPECT_TRUE(IsSheetViewGuidInvalid(guid)) << guid;
  }
  // A very long input is turned down by its length alone.
  EXPECT_TRUE(IsSheetViewGuidInvalid(std::string(50000, '{')));
}

TEST(SheetError, ConstantsCarryTheirCodesAndTexts) {
  // The numbers are written out so that renumbering the enum fails here.
  EXPECT_EQ(mutation::pb::SHEET_ERROR_SHEET_IS_NULLPTR_ERR, 12070);
  EXPECT_EQ(mutation::pb::SHEET_ERROR_MUT_SHEET_TYPE_INVALID, 12048);
  const ErrorRef error = MutRepeatSheetFilterIdError();
  EXPECT_EQ(error.code(), 12047);
  EXPECT_EQ(error->message, "filter id repeated");
  EXPECT_EQ(MutInvalidArgumentError().code(), 12002);
  EXPECT_EQ(MutInvalidArgumentError()->message, "mutation arguments invalid.");
  EXPECT_EQ(formula::RelatedNodeCannotBeNull().code(), 12067);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
