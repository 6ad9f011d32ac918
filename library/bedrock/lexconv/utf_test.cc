/*
 * Pins how the conversions treat the edges of each encoding, with expected results written as
 * literals. Well-formed text must come through every tested conversion unchanged. Ill-formed text
 * is then put to the strict, the visiting and the replacing functions, which refuse it, hand it on
 * or write U+FFFD over it.
 */
#include "bedrock/lexconv/utf.h"

#include <gtest/gtest.h>

namespace brevane::docs::lexconv {
namespace {

TEST(Utf, ConvertsAtEveryLengthBoundary) {
// Holds the first and last code points of the UTF-8 lengths and both neighbours of the surrogate
// range; U+FEFF shows that a byte-order mark is kept.
#define SAMPLE(prefix) prefix##"a\x7F\u0080\u07FF\u0800\uD7FF\uE000\uFEFF\uFFFF\U00010000\U0010FFFF"
  EXPECT_EQ(ToU16String(SAMPLE()), SAMPLE(u));
  EXPECT_EQ(ToU16String(SAMPLE(L)), SAMPLE(u));
  EXPECT_EQ(ToU8String(SAMPLE(u)), SAMPLE());
  EXPECT_EQ(ToU8String(SAMPLE(L)), SAMPLE());
  EXPECT_EQ(ToWString(SAMPLE(u)), SAMPLE(L));
  EXPECT_EQ(UtfConv<char32_t>(SAMPLE()), SAMPLE(U));
#undef SAMPLE
  // The explicit length matters: a view made from the bare pointer would end at the NUL, after
  // "a".
  EXPECT_EQ(ToU16String(std::string_view("a\0b", 3)), std::u16string_view(u"a\0b", 3));
}

TEST(Utf, RefusesIllFormedText) {
  // Overlong forms sit just below a length's minimum: E0 9F BF would decode to U+07FF, which fits
  // two bytes. F4 90 80 80 would be U+110000, one past the maximum.
  for (const std::string_view text :
       {"\x80", "a\xC3", "\xC3z", "\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(UtfConv<char16_t>(text) || IsValidUtf8(text)) << testing::PrintToString(text);
    EXPECT_EQ(ToU16String(text), u"");
  }
  for (const std::u16string_view text : {u"a\xD800", u"\xD800z", u"\xDC00\xD800"}) {
    EXPECT_FALSE(UtfConv<char>(text));
  }
}

TEST(Utf, ForEachHandsOnUnpairedSurrogates) {
  std::u32string seen;
  // Only the last D800 is left out and turns the result false; the earlier one has "z" after it,
  // so both are visited.
  EXPECT_FALSE(UtfForEach(u"\U0001F600\xDC00\xD800z\xD800", [&seen](char32_t c) { seen += c; }));
  EXPECT_EQ(seen, U"\U0001F600\xDC00\xD800z");
}

TEST(Utf, ReplacesUnpairedSurrogatesWhereverTheyStand) {
  // Long texts are scanned a block at a time; the surrogates stand before, across and after the
  // borders of the blocks.
  const std::u16string plain(70, u'a');
  // At 31 the pair fills units 31 and 32, so its halves fall on either side of a multiple of 32.
  for (const size_t at : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{63}, size_t{69}}) {
    std::u16string paired = plain;
    paired.replace(at, 1, u"\U0001F600");
    std::u16string kept = paired;
    ReplaceUnpairedSurrogates(kept);
    EXPECT_EQ(kept, paired) << at;

    for (const char16_t lone : {u'\xD800', u'\xDFFF'}) {
      std::u16string text = plain;
      text[at] = lone;
      std::u16string expected = plain;
      expected[at] = u'\uFFFD';
      ReplaceUnpairedSurrogates(text);
      EXPECT_EQ(text, expected) << at;
    }
  }
  std::u16string reversed = u"\xDC00\xD800";
  ReplaceUnpairedSurrogates(reversed);
  EXPECT_EQ(reversed, u"\uFFFD\uFFFD");
}

TEST(Utf, ReplacesEachBadUnitAndKeepsTheRest) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  constexpr Case kCases[] = {
      {"plain", u"plain"},
      {"a\xC3"
       "b",
       u"a\uFFFDb"},                              // A cut sequence keeps the character after it.
      {"\xE2\x82", u"\uFFFD\uFFFD"},              // Cut at the end.
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // Overlong.
      {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"},  // An encoded surrogate.
      {"\xF0\x9F\x98\x80\xFF", u"\U0001F600\uFFFD"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ToU16StringReplacing(c.utf8), c.utf16) << c.utf8;
  }
  // The literals are split because "b" is a hex digit and would otherwise extend the escape before
  // it.
  EXPECT_EQ(ToU8StringReplacing(u"a\xD800"
                                "b\xDC00"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(ToU8StringReplacing(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace brevane::docs::lexconv
