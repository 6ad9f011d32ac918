/*
 * Checks folding and comparison on letters, on pairs that must stay different, and on malformed
 * text.
 */
#include "bedrock/text/case_fold.h"

#include <gtest/gtest.h>

namespace brevane::docs {
namespace {

TEST(CaseFold, FoldsEachLetterToOneAsSpreadsheetsCompareNames) {
  const struct {
    std::u16string a;
    std::u16string b;
    bool same;
  } cases[] = {
      {u"Data", u"dATA", true},
      {u"Äpfel", u"äpfel", true},
      {u"Лист", u"лИСТ", true},
      {u"Σ", u"ς", true},
      {u"ẞ", u"ß", true},
      {u"\u212A", u"k", true},
      {u"𐐀", u"𐐨", true},
      {u"Größe", u"GRÖSSE", false},
      {u"Apfel", u"Äpfel", false},
      {u"ab", u"abc", false},
      {u"", u"", true},
      {u"\xD800", u"\xD800", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsFoldingCase(c.a, c.b), c.same);
    // Comparing folded copies must agree with the comparison that folds as it goes.
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.same);
  }
}

TEST(CaseFold, KeepsUnitsOfNoValidUtf8) {
  // The \xC3 before a space and the \xFF are no valid sequences, so they are copied while the
  // letters around them fold.
  EXPECT_EQ(FoldCase(std::string_view("ÄPFEL \xC3 K\xFF")), "äpfel \xC3 k\xFF");
  EXPECT_EQ(FoldCase(std::string_view("\xE2\x84\xAA")), "k");  // the Kelvin sign
  EXPECT_TRUE(EqualsFoldingCase(std::string_view("Σ\xC3"), std::string_view("σ\xC3")));
  // Invalid bytes compare by value: these two give -196 and -197.
  EXPECT_FALSE(EqualsFoldingCase(std::string_view("\xC3"), std::string_view("\xC4")));
}

}  // namespace
}  // namespace brevane::docs
