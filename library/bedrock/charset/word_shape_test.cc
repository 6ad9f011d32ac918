#include "bedrock/charset/word_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::docs::charset {
namespace {

// The words of `text`, as Words walks them.
std::vector<std::u16string> WordsOf(std::u16string_view text) {
  std::vector<std::u16string> words;
  for (const WordSpan word : Words(text)) {
    words.emplace_back(text.substr(word.start, word.end - word.start));
  }
  return words;
}

TEST(WordShapeTest, WalksTheRunsOfLettersOfAText) {
  using List = std::vector<std::u16string>;
  const std::pair<std::u16string_view, List> cases[] = {
      {u"", {}},
      {u" ,. 42 ", {}},
      {u"één", {u"één"}},
      {u"  Đồng hồ, 5x5.", {u"Đồng", u"hồ", u"x"}},
      // Marks and signs part words; a letter beyond the first plane is two units of no letter.
      {u"a\u0301b l\u00B7l c\U0001D44Ed", {u"a", u"b", u"l", u"l", u"c", u"d"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(WordsOf(text), words);
}

TEST(WordShapeTest, TellsLettersByWhatTheyAreMadeOf) {
  // Either case of a letter of a row in lowercase; no letter beyond the first plane.
  EXPECT_TRUE(HoldsLetter(u"æøå", U'Æ'));
  EXPECT_TRUE(HoldsLetter(u"æøå", U'ø'));
  EXPECT_FALSE(HoldsLetter(u"æøå", U'a'));
  EXPECT_FALSE(HoldsLetter(u"æøå", U'\U0001D44E'));
  // A consonant with an accent, one or two of them, but no vowel and no letter that decomposes
  // into none ("đ", "ł").
  for (const char32_t consonant : {U'č', U'Ś', U'ţ', U'ḉ'}) {
    EXPECT_TRUE(IsAccentedConsonant(consonant)) << static_cast<int>(consonant);
  }
  for (const char32_t other : {U'é', U'ů', U'đ', U'ł', U'b'}) {
    EXPECT_FALSE(IsAccentedConsonant(other)) << static_cast<int>(other);
  }
  EXPECT_TRUE(IsLetterBeyondAscii(U'ž'));
  EXPECT_FALSE(IsLetterBeyondAscii(U'z'));
  EXPECT_FALSE(IsLetterBeyondAscii(U'€'));
}

TEST(WordShapeTest, TellsTheSyllablesOfVietnameseInAText) {
  EXPECT_TRUE(WordsAreVietnameseSyllables(u"Phông chữ và khoảng cách"));
  // A Swedish word is none, but only the words that hold a letter beyond ASCII are asked, or those
  // that hold one of the letters given.
  EXPECT_FALSE(WordsAreVietnameseSyllables(u"Phông ändringar"));
  EXPECT_TRUE(WordsAreVietnameseSyllables(u"Phông strength"));
  EXPECT_TRUE(WordsAreVietnameseSyllables(u"đi ändringar", u"đĐ"));
  EXPECT_FALSE(WordsAreVietnameseSyllables(u"Đđrđ", u"đĐ"));
}

}  // namespace
}  // namespace brevane::docs::charset
