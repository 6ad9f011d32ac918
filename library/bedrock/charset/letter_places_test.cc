#include "bedrock/charset/letter_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "bedrock/charset/text_fit.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

// The row of LetterPlaces of `locale` that weighs as `weighs` and holds `letter`.
const LetterPlace& RowOf(std::string_view locale, char16_t letter, Weighs weighs) {
  const auto rows = LetterPlaces();
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const LetterPlace& row) {
    return row.weighs == weighs && NamesLanguage(row, locale) &&
           row.letters.find(letter) != std::u16string_view::npos;
  });
  EXPECT_NE(found, rows.end()) << locale;
  return *found;
}

// The row of LetterPlaces of `locale` for its texts whose letters are `letters`, where the
// language's first row of one of them is another.
const LetterPlace& RowOfLetters(std::string_view locale, std::u16string_view letters) {
  const auto rows = LetterPlaces();
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const LetterPlace& row) {
    return row.weighs == Weighs::kItsLanguages && NamesLanguage(row, locale) &&
           row.letters == letters;
  });
  EXPECT_NE(found, rows.end()) << locale;
  return *found;
}

TEST(LetterPlacesTest, TellsWhichSideOfItsPlaceALetterBreaks) {
  // Portuguese writes its "à" at the start of a word alone; German its "ä" after no vowel but
  // right after its prefixes.
  const LetterPlace& grave = RowOf("pt", u'à', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(grave, {.starts_word = true, .ends_word = true}), kInPlace);
  EXPECT_EQ(MisplacementOf(grave, {.last = u'r', .ends_word = true, .word_before = u"r"}), kByLast);
  const LetterPlace& umlaut = RowOf("de", u'ä', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(umlaut, {.last = u'e', .next = u'n', .word_before = u"ge"}), kInPlace);
  EXPECT_EQ(MisplacementOf(umlaut, {.last = u'E', .next = u'n', .word_before = u"GE"}), kInPlace);
  EXPECT_EQ(MisplacementOf(umlaut, {.last = u'e', .next = u'n', .word_before = u"le"}), kByLast);
  // The thorn of Icelandic stands before a consonant but r, j and v only where the word ends
  // right after it; the syllabic l of Slovak ends no word; "ъ" stands alone as none.
  const LetterPlace& thorn = RowOf("is", u'þ', Weighs::kEveryReading);
  EXPECT_EQ(MisplacementOf(thorn, {.last = u'u', .next = u'b'}), kInPlace);
  EXPECT_EQ(MisplacementOf(thorn, {.last = u'a', .next = u'm', .goes_on = true}), kByNext);
  EXPECT_EQ(MisplacementOf(thorn, {.last = u'a', .next = u'r', .goes_on = true}), kInPlace);
  EXPECT_EQ(
      MisplacementOf(RowOf("sk", u'ĺ', Weighs::kEveryReading), {.last = u'p', .ends_word = true}),
      kEndingWord);
  EXPECT_EQ(MisplacementOf(RowOf("ru", u'ъ', Weighs::kEveryReading),
                           {.starts_word = true, .ends_word = true, .alone = true}),
            kStandingAlone);
  // The "ķ" of Latvian and the "ţ" of Romanian stand before no consonant ("nķgvir" and "ţlosilo"
  // of other languages' letters); the syllabic r of Slovak stands after no vowel and ends no word
  // ("modalitŕ").
  const LetterPlace& palatal_k = RowOf("lv", u'ķ', Weighs::kEveryReading);
  EXPECT_EQ(MisplacementOf(palatal_k, {.last = u'n', .next = u'g'}), kByNext);
  EXPECT_EQ(MisplacementOf(palatal_k, {.last = u't', .next = u'e'}), kInPlace);
  EXPECT_EQ(
      MisplacementOf(RowOf("ro", u'ţ', Weighs::kEveryReading), {.starts_word = true, .next = u'l'}),
      kByNext);
  EXPECT_EQ(
      MisplacementOf(RowOf("sk", u'ŕ', Weighs::kEveryReading), {.last = u'i', .ends_word = true}),
      kByLast | kEndingWord);
  // The "ő" of Hungarian stands after no vowel ("mogoőe").
  EXPECT_EQ(MisplacementOf(RowOf("hu", u'ő', Weighs::kEveryReading), {.last = u'o', .next = u'e'}),
            kByLast);
  // Czech ends a word with an "š" after a vowel or an "r" alone, and writes one after any letter
  // inside a word ("máš", "menší"); a word of the letter alone ends after none.
  const LetterPlace& caron = RowOf("cs", u'š', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(caron, {.last = u'á', .ends_word = true}), kInPlace);
  EXPECT_EQ(MisplacementOf(caron, {.last = u'n', .next = u'í'}), kInPlace);
  EXPECT_EQ(MisplacementOf(caron, {.last = u'n', .ends_word = true}), kByLast);
  EXPECT_EQ(MisplacementOf(caron, {.starts_word = true, .ends_word = true}), kInPlace);
}

TEST(LetterPlacesTest, TellsTheLettersOfLanguagesThatOthersReadInTheirPlaces) {
  // Slovak writes no "ľ" before an "l" (the "ż" of a Polish "możliwy"); Czech writes no "y" after
  // a "w" in a word with its accents ("wyraženie").
  const LetterPlace& soft_l = RowOfLetters("sk", u"ľ");
  EXPECT_EQ(MisplacementOf(soft_l, {.last = u'o', .next = u'l', .word_before = u"mo"}), kByNext);
  const LetterPlace& after_w = RowOfLetters("cs", u"yý");
  EXPECT_EQ(MisplacementOf(after_w, {.last = u'w', .next = u'r', .word_before = u"w"}), kByLast);
  EXPECT_EQ(MisplacementOf(after_w, {.last = u'n', .ends_word = true, .word_before = u"n"}),
            kInPlace);
  // Croatian writes its "đ" in no word that ends with an "s" (the "š" of a Lithuanian
  // "klavišus").
  const LetterPlace& stroke = RowOf("hr", u'đ', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(stroke, {.last = u'i', .next = u'u', .word_last = u's'}), kInWord);
  EXPECT_EQ(MisplacementOf(stroke, {.last = u'e', .next = u'u', .word_last = u'u'}), kInPlace);
  // Polish writes no "ś" after an "m" but in "mścić" (not the "mśltiples" of a Spanish
  // "múltiples"); Portuguese no "õ" first or after an "a", "e", "o" or "u" ("regiões").
  const LetterPlace& soft_s = RowOf("pl", u'ś', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(soft_s, {.last = u'm', .next = u'l', .word_before = u"m"}), kByLast);
  EXPECT_EQ(MisplacementOf(soft_s, {.last = u'm', .next = u'c', .word_before = u"m"}), kInPlace);
  const LetterPlace& tilde = RowOf("pt", u'õ', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(tilde, {.last = u'i', .next = u'e', .word_before = u"regi"}), kInPlace);
  EXPECT_EQ(MisplacementOf(tilde, {.starts_word = true, .next = u'i'}), kByLast);
  // Slovak writes its "ä" after a "b", "m", "p" or "v" alone ("mäso", "päť"); the "đ" of Croatian
  // and Bosnian stands after the "j" of a diphthong ("Azerbejđanski").
  const LetterPlace& slovak_umlaut = RowOf("sk", u'ä', Weighs::kItsLanguages);
  EXPECT_EQ(MisplacementOf(slovak_umlaut, {.last = u'm', .next = u's', .word_before = u"m"}),
            kInPlace);
  EXPECT_EQ(MisplacementOf(slovak_umlaut, {.last = u'r', .next = u'i', .word_before = u"povr"}),
            kByLast);
  EXPECT_EQ(MisplacementOf(RowOf("hr", u'đ', Weighs::kEveryReading), {.last = u'j', .next = u'a'}),
            kInPlace);
}

TEST(LetterPlacesTest, WeighsALetterByTheRowsOfTheLanguageThatWritesEachLetterOfAReading) {
  struct Case {
    std::u16string_view text;
    int64_t misfitting;
  };
  for (const Case& one : {
           // Azerbaijani writes its soft g before a "v", where Turkish never does: the "ð" of
           // Icelandic read in windows-1254 as a Turkish one stays a misfit.
           Case{u"Ləğv et", 0},
           Case{u"suğvestur", 1},
           Case{u"doğru bağlantı", 0},
           // The thorn before a consonant in an abbreviation and in a word that goes on.
           Case{u"uþb. 5", 0},
           Case{u"taþmasý", 1},
           // The dotless i of Turkish after a consonant, and the "ŭ" of Esperanto after a vowel
           // read as one.
           Case{u"bağlantı kapalı", 0},
           Case{u"Kaıkazaj", 1},
           // A Swedish "på" read as Slovak, and the Slovak letter between consonants.
           Case{u"pĺ", 1},
           Case{u"dĺžka", 0},
           // The Polish "ś" after an "n" or before an "s", as windows-1250 reads the "ú" of Mac
           // Roman, and where Polish writes it.
           Case{u"nśmero", 1},
           Case{u"d'śs", 1},
           Case{u"odświeżyć jakichś myśl", 0},
           // The "į" of Lithuanian inside a word, as ISO-8859-4 reads the "ē" of Latvian in
           // ISO-8859-13, and where Lithuanian writes it: after a prefix, before the letters of
           // its roots and endings, and at the ends and starts of words after any letter.
           Case{u"Meklį pįc", 1},
           Case{u"Ziemsvįtku", 1},
           Case{u"Neįmanoma grįžti į dešinįjį kelį", 0},
           Case{u"šįkart pažįstamą puslapį įrašyti", 0},
           // The "š" of Lithuanian in Mac Central European that starts a word, which windows-1252
           // reads as an "ä" before an "a", where no language starts a word so.
           Case{u"OTH äablonas", 1},
           Case{u"Äußerung även äänestys äär mäso", 0},
       }) {
    EXPECT_EQ(FitOf(one.text).misfitting, one.misfitting) << lexconv::ToU8String(one.text);
  }
  // A reading that its language writes only in part is weighed by the row of every reading.
  const ReadingPlaces places = PlacesInReadings(u'ğ');
  ASSERT_NE(places.every, nullptr);
  ASSERT_FALSE(places.own.empty());
  const ReadingPlacement before_v = PlacementInReadings(places, {.next = u'v'}, kByNext);
  EXPECT_FALSE(before_v.Settled());
  EXPECT_FALSE(MisfitsInReadingOf(before_v, "az"));
  EXPECT_TRUE(MisfitsInReadingOf(before_v, "tr"));
  EXPECT_TRUE(MisfitsInReadingOf(before_v, ""));
  EXPECT_TRUE(PlacementInReadings(places, {.next = u'k'}, kByNext).every);
  EXPECT_TRUE(MisfitsInReadingOf(PlacementInReadings(places, {.next = u'k'}, kByNext), "az"));
}

}  // namespace
}  // namespace brevane::docs::charset
