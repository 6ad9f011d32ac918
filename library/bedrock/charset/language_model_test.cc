#include "bedrock/charset/language_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

// What `text` costs in `language`, which the model knows.
int64_t Cost(std::u16string_view text, std::string_view language) {
  return LikelihoodAs(text, language)->cost;
}

TEST(LanguageModelTest, ReadsALanguagesTextAsLikelierThanItsWrongReadings) {
  struct Case {
    std::u16string_view right;
    std::u16string_view wrong;  // the same bytes read in another encoding
    std::string_view language;
  };
  const Case cases[] = {
      {u"Nie można otworzyć pliku", u"Nie mo¿na otworzyæ pliku", "pl"},
      {u"Не удалось открыть файл", u"Íå óäàëîñü îòêðûòü ôàéë", "ru"},
      {u"ВНИМАНИЕ: ФАЙЛ НЕ НАЙДЕН", u"чойнбойе: жбкм ое обкдео", "ru"},
      {u"Violència gràfica", u"Violčncia grŕfica", "ca"},
      {u"Le fichier a été supprimé", u"Le fichier a ÈtÈ supprimÈ", "fr"},
      {u"無法開啟檔案", u"瀄法歃啟", "zh_TW"},
  };
  for (const Case& c : cases) {
    const Likelihood right = LikelihoodOf(c.right);
    EXPECT_LT(right.cost, LikelihoodOf(c.wrong).cost) << *lexconv::UtfConv<char>(c.right);
    EXPECT_EQ(right.language, c.language) << *lexconv::UtfConv<char>(c.right);
    EXPECT_EQ(right.KnownShare(), 1.0) << *lexconv::UtfConv<char>(c.right);
  }
  // Signs are weighed by their classes, and a text of ASCII alone names no language.
  EXPECT_EQ(SymbolOf(U'’'), SymbolOf(U'\''));
  EXPECT_NE(SymbolOf(U'’'), SymbolOf(U'‹'));
  EXPECT_EQ(SymbolOf(U'€'), SymbolOf(U'≤'));
  EXPECT_NE(SymbolOf(U'\u00A0'), SymbolOf(U' '));
  EXPECT_EQ(SymbolOf(U'Ą'), U'ą');
  // A letter beyond ASCII whose lowercase is of ASCII is itself.
  EXPECT_EQ(SymbolOf(U'İ'), U'İ');
  EXPECT_EQ(SymbolOf(U'Q'), U'q');
}

// A sign of a page of 256 code points that the languages of a script write no sign of costs as a
// letter that they never write: the "£" of windows-1252 is likelier in an English line than the
// "｣" of Shift_JIS that its byte is there.
TEST(LanguageModelTest, WeighsASignOfAPageThatTheScriptWritesNoneOfAsAnUnknownLetter) {
  EXPECT_LT(LikelihoodOf(u"It costs £5.").cost, LikelihoodOf(u"It costs ｣5.").cost);
  EXPECT_LT(LikelihoodOf(u"Prijs™ ‘open’").cost + 4 * kCostScale,
            LikelihoodOf(u"Prijs┤ ‘open’").cost);
  // Signs of pages that the script writes cost their class alone.
  EXPECT_EQ(LikelihoodOf(u"It costs £5.").cost, LikelihoodOf(u"It costs €5.").cost);
  EXPECT_EQ(LikelihoodOf(u"Prijs™ ‘open’").cost, LikelihoodOf(u"Prijs× ‘open’").cost);
}

// A sign that translated prose sets in some languages only costs beside its class, in every
// language: the "¤" that windows-1252 reads for the "€" of ISO-8859-15 is less likely than the
// euro sign, by more than windows-1252's prior over ISO-8859-15.
TEST(LanguageModelTest, WeighsASignThatSomeLanguagesSetOnlyBesideItsClass) {
  const auto cost = [](std::u16string_view text) { return LikelihoodOf(text).cost; };
  for (const std::u16string_view line : {u"Wij bedankt €99?", u"I prisen åbent øl €1500!"}) {
    std::u16string currency(line);
    currency[currency.find(u'€')] = u'¤';
    EXPECT_GT(cost(currency), cost(line) + 2 * kCostScale) << *lexconv::UtfConv<char>(line);
  }
  EXPECT_EQ(cost(u"Pris £99, Prijs™"), cost(u"Pris €99, Prijs©"));
}

// A sign that the texts of the Western languages (their catalogs, LibreOffice's interface and its
// help) never write costs as a letter that they never write: the "√" that KOI8-R reads for the "–"
// of windows-1252 and the "₪" of windows-1255 for the "€" of ISO-8859-15 are far less likely
// there, where a sign that they write costs its class alone.
TEST(LanguageModelTest, WeighsASignThatTheWesternTextsNeverWriteAsAnUnknownLetter) {
  const auto cost = [](std::u16string_view text) { return LikelihoodOf(text).cost; };
  EXPECT_GT(cost(u"Please we √ sent the report"),
            cost(u"Please we – sent the report") + 8 * kCostScale);
  EXPECT_GT(cost(u"John account 20 ₪ the account"),
            cost(u"John account 20 € the account") + 8 * kCostScale);
  EXPECT_EQ(cost(u"Please we – sent the report"), cost(u"Please we … sent the report"));
}

// A sign that the texts of no script write costs so in the languages of every script, not of the
// Latin alone: the box drawing that KOI8-R reads for the "°" of windows-1252 is far less likely in
// a Serbian line than the degree sign, where a sign that the texts write, or a currency sign of a
// locale ("₪" of Hebrew), costs its class alone.
TEST(LanguageModelTest, WeighsASignThatNoScriptWritesAsAnUnknownLetterInEveryLanguage) {
  EXPECT_GT(Cost(u"и 20╟?", "sr"), Cost(u"и 20°?", "sr") + 8 * kCostScale);
  EXPECT_GT(Cost(u"Итого ▐ 12", "ru"), Cost(u"Итого № 12", "ru") + 8 * kCostScale);
  EXPECT_GT(Cost(u"מחיר 20 ╟", "he"), Cost(u"מחיר 20 ₪", "he") + 8 * kCostScale);
  // "±" stands before numbers in the texts of every script.
  EXPECT_GT(Cost(u"21°C √ 0.5°", "en_GB"), Cost(u"21°C ± 0.5°", "en_GB") + 8 * kCostScale);
}

// A sign between two letters costs beside its class and pairs as seldom as the script's texts write
// it so: a line of symbols and pairs that two others hold but for one sign weighs as they do, less
// that sign, but for that. (The "‹" that windows-1252 reads the "č" of a Slovenian line of Mac
// Central European as.)
TEST(LanguageModelTest, WeighsASignBetweenTwoLettersAsTheScriptWritesItSo) {
  const auto cost = [](std::u16string_view text) { return LikelihoodOf(text).cost; };
  for (const std::u16string_view sign : {u"‹", u"€"}) {
    const std::u16string before = u"datoteka zvo" + std::u16string(sign);
    const std::u16string after = std::u16string(sign) + u"na datoteka";
    const std::u16string within = u"datoteka zvo" + std::u16string(sign) + u"na datoteka";
    EXPECT_GT(cost(within) + cost(sign), cost(before) + cost(after))
        << *lexconv::UtfConv<char>(sign);
  }
  // The apostrophe is none of them.
  EXPECT_EQ(cost(u"John’s"), cost(u"John's"));
}

TEST(LanguageModelTest, WeighsEachSignAmongTheSignsOfItsClass) {
  // The sign that a text writes, then one that the same byte reads as in another encoding.
  const std::pair<char32_t, char32_t> pairs[] = {
      {U'\u2122', U'\u2265'},  // "™" of windows-1252, "≥" of KOI8-R
      {U'\u2022', U'\u2219'},  // "•", "∙"
      {U'\u2026', U'\u2554'},  // "…" of Mac Roman, the box drawing of IBM866
      {U'\u201E', U'\u00A5'},  // "„" of ISO-8859-13, "¥" of windows-1252
      {U'\u201C', U'\u00B4'},  // "“", "´"
      {U'\u20AC', U'\u00A4'},  // "€" of ISO-8859-15, "¤" of windows-1252
  };
  for (const auto& [written, seldom] : pairs) {
    EXPECT_LT(SignOfClassCost(written), SignOfClassCost(seldom)) << static_cast<uint32_t>(written);
  }
  // A letter, a space and the signs of ASCII are left to the model.
  EXPECT_EQ(SignOfClassCost(U'é'), 0);
  EXPECT_EQ(SignOfClassCost(U'\u00A0'), 0);
  EXPECT_EQ(SignOfClassCost(U'"'), 0);
  EXPECT_GT(SignOfClassCost(U'\u2019'), 0);
  // Signs that no text writes, as UTF-8 by chance reads them (the "˪" of the Mac Roman "À™"),
  // against those that texts write, and what is no sign of typography.
  for (const char32_t unwritten : {U'\u02EA', U'\u02E9'}) {
    EXPECT_TRUE(IsUnwrittenSign(unwritten)) << static_cast<uint32_t>(unwritten);
  }
  for (const char32_t other :
       {U'\u2122', U'\u2014', U'\u20AC', U'\u00A9', U'\u2019', U'é', U'\u00A0', U'"'}) {
    EXPECT_FALSE(IsUnwrittenSign(other)) << static_cast<uint32_t>(other);
  }
}

TEST(LanguageModelTest, ReadsTheClassesOfCharactersFromOneTable) {
  // The C1 controls (NEL among them, which ISO-8859-1 reads the ellipsis of windows-1252 as),
  // U+FFFD, private use and unassigned code points are junk; letters and marks have no class.
  for (const char32_t c : {U'\u0081', U'\u0085', U'\u009F', U'\uFFFD', U'\uE000', U'\U0010FFFF'}) {
    EXPECT_TRUE(IsJunk(c)) << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(ClassOf(U' '), SymbolClass::kSpace);
  EXPECT_EQ(ClassOf(U'\u2026'), SymbolClass::kPunctuation);
  EXPECT_EQ(ClassOf(U'£'), SymbolClass::kSymbol);
  EXPECT_EQ(ClassOf(U'\u00A0'), SymbolClass::kOtherSpace);
  EXPECT_EQ(ClassOf(U'é'), std::nullopt);
  EXPECT_EQ(ClassOf(U'\u0301'), std::nullopt);
  EXPECT_EQ(ClassOf(U'\U0001E900'), std::nullopt);  // Adlam
  // The controls of ASCII by what a reader makes of them: tab and the line and page ends are
  // spaces, a terminal's bell, backspace, SUB and ESC are text that a reader leaves out, the shifts
  // of the encodings of seven bits a byte and every other control (DEL among them) are junk left
  // out. A C1 control is never a space nor a letter.
  struct Control {
    char32_t c;
    SymbolClass symbol_class;
  };
  const Control controls[] = {
      {U'\0', SymbolClass::kStrayControl},    {U'\x01', SymbolClass::kStrayControl},
      {U'\a', SymbolClass::kTerminalControl}, {U'\b', SymbolClass::kTerminalControl},
      {U'\t', SymbolClass::kSpace},           {U'\n', SymbolClass::kSpace},
      {U'\v', SymbolClass::kSpace},           {U'\f', SymbolClass::kSpace},
      {U'\r', SymbolClass::kSpace},           {U'\x0E', SymbolClass::kShift},
      {U'\x0F', SymbolClass::kShift},         {U'\x1A', SymbolClass::kTerminalControl},
      {U'\x1B', SymbolClass::kEscape},        {U'\x1C', SymbolClass::kStrayControl},
      {U'\x1F', SymbolClass::kStrayControl},  {U'\x7F', SymbolClass::kStrayControl},
  };
  for (const Control& control : controls) {
    const auto code = static_cast<uint32_t>(control.c);
    EXPECT_EQ(ClassOf(control.c), control.symbol_class) << code;
    const bool space = control.symbol_class == SymbolClass::kSpace;
    EXPECT_EQ(IsLeftOutControl(control.c), !space) << code;
    EXPECT_EQ(IsJunk(control.c), control.symbol_class == SymbolClass::kShift ||
                                     control.symbol_class == SymbolClass::kStrayControl)
        << code;
    // The model weighs each control that is no space as junk.
    EXPECT_EQ(SymbolOf(control.c),
              static_cast<char32_t>(space ? SymbolClass::kSpace : SymbolClass::kJunk))
        << code;
  }
  for (char32_t c = 0x80; c <= 0x9F; ++c) {
    EXPECT_EQ(ClassOf(c), SymbolClass::kStrayControl) << static_cast<uint32_t>(c);
    EXPECT_TRUE(IsLeftOutControl(c)) << static_cast<uint32_t>(c);
    EXPECT_EQ(SymbolOf(c), static_cast<char32_t>(SymbolClass::kJunk)) << static_cast<uint32_t>(c);
  }
  for (const char32_t c : {U' ', U'a', U'\u00A0', U'\uFFFD', U'\u2028'}) {
    EXPECT_FALSE(IsLeftOutControl(c)) << static_cast<uint32_t>(c);
  }
  // The non-characters of every plane and the code points for private use are classes of their
  // own, junk to the model and to the refusal of no text; the code points beside them are not.
  struct Rare {
    char32_t c;
    std::optional<SymbolClass> symbol_class;
  };
  const Rare rares[] = {
      {U'\uFDC7', std::nullopt},
      {U'\uFDD0', SymbolClass::kNonCharacter},
      {U'\uFDEF', SymbolClass::kNonCharacter},
      {U'\uFDF0', std::nullopt},
      {U'\uFFFD', SymbolClass::kJunk},
      {U'\uFFFE', SymbolClass::kNonCharacter},
      {U'\uFFFF', SymbolClass::kNonCharacter},
      {0x1FFFE, SymbolClass::kNonCharacter},
      {0x10FFFF, SymbolClass::kNonCharacter},
      {0xDFFF, SymbolClass::kJunk},
      {U'\uE000', SymbolClass::kPrivateUse},
      {U'\uF8FF', SymbolClass::kPrivateUse},
      {U'\uF900', std::nullopt},
      {0xF0000, SymbolClass::kPrivateUse},
      {0x10FFFD, SymbolClass::kPrivateUse},
  };
  for (const Rare& rare : rares) {
    const auto code = static_cast<uint32_t>(rare.c);
    EXPECT_EQ(ClassOf(rare.c), rare.symbol_class) << code;
    EXPECT_EQ(IsJunk(rare.c), rare.symbol_class.has_value()) << code;
    if (rare.symbol_class) EXPECT_EQ(SymbolOf(rare.c), static_cast<char32_t>(SymbolClass::kJunk));
    EXPECT_FALSE(IsLeftOutControl(rare.c)) << code;
  }
  EXPECT_EQ(FirstOfClass(SymbolClass::kNonCharacter), U'\uFDD0');
  EXPECT_EQ(FirstOfClass(SymbolClass::kPrivateUse), U'\uE000');
  // A NEL costs a line as junk does, not as a space.
  EXPECT_EQ(LikelihoodOf(u"Loading\u0085 please wait").cost,
            LikelihoodOf(u"Loading\uFFFD please wait").cost);
  EXPECT_GT(LikelihoodOf(u"Loading\u0085 please wait").cost,
            LikelihoodOf(u"Loading\u2026 please wait").cost);
  // The decomposed accents of windows-1258 weigh as the composed letters do.
  EXPECT_EQ(LikelihoodOf(u"Ti\u00EA\u0301ng Vi\u00EA\u0323t").cost,
            LikelihoodOf(u"Tiếng Việt").cost);
  // And so do the characters that compose to longer sequences: U+0F73 to U+0F71 U+0F72.
  const Likelihood lengthened = LikelihoodOf(u"\u0F40\u0F73 \u0F40\u0F73");
  const Likelihood composed = LikelihoodOf(u"\u0F40\u0F71\u0F72 \u0F40\u0F71\u0F72");
  EXPECT_EQ(lengthened.symbols, composed.symbols);
  EXPECT_EQ(lengthened.cost, composed.cost);
}

TEST(LanguageModelTest, TellsTheSignsThatTheJudgesTellFromTheirClasses) {
  // The bullets of a list's item are signs of two classes; the marks of names are symbols, the
  // marks of direction format characters, the low quotation marks of the class of quotation marks
  // and the inverted marks, the ellipsis and the dash set closed punctuation: each beside signs of
  // the same classes that are none of them.
  struct Sign {
    char32_t c;
    std::optional<SymbolClass> symbol_class;
    bool bullet = false;
    bool mark_of_name = false;
    bool direction_mark = false;
    bool low_quote = false;
    bool inverted_mark = false;
    bool ellipsis = false;
    bool closed_dash = false;
  };
  const Sign signs[] = {
      {.c = U'\u2022', .symbol_class = SymbolClass::kPunctuation, .bullet = true},
      {.c = U'\u2023', .symbol_class = SymbolClass::kPunctuation, .bullet = true},
      {.c = U'\u2043', .symbol_class = SymbolClass::kPunctuation, .bullet = true},
      {.c = U'\u25E6', .symbol_class = SymbolClass::kSymbol, .bullet = true},
      {.c = U'\u00B7', .symbol_class = SymbolClass::kPunctuation},
      {.c = U'\u2026', .symbol_class = SymbolClass::kPunctuation, .ellipsis = true},
      {.c = U'\u2219', .symbol_class = SymbolClass::kSymbol},
      {.c = U'\u25CB', .symbol_class = SymbolClass::kSymbol},
      {.c = U'*', .symbol_class = SymbolClass::kAsciiSign},
      {.c = U'\u2122', .symbol_class = SymbolClass::kSymbol, .mark_of_name = true},
      {.c = U'\u2120', .symbol_class = SymbolClass::kSymbol, .mark_of_name = true},
      {.c = U'\u00AE', .symbol_class = SymbolClass::kSymbol, .mark_of_name = true},
      {.c = U'\u00A9', .symbol_class = SymbolClass::kSymbol},
      {.c = U'\u20AC', .symbol_class = SymbolClass::kSymbol},
      {.c = U'\u200E', .symbol_class = SymbolClass::kFormat, .direction_mark = true},
      {.c = U'\u200F', .symbol_class = SymbolClass::kFormat, .direction_mark = true},
      {.c = U'\u061C', .symbol_class = SymbolClass::kFormat, .direction_mark = true},
      {.c = U'\u200D', .symbol_class = SymbolClass::kFormat},
      {.c = U'\u202A', .symbol_class = SymbolClass::kFormat},
      {.c = U'\u00AD', .symbol_class = SymbolClass::kFormat},
      {.c = U'\u201E', .symbol_class = SymbolClass::kQuotation, .low_quote = true},
      {.c = U'\u201A', .symbol_class = SymbolClass::kQuotation, .low_quote = true},
      {.c = U'\u201C', .symbol_class = SymbolClass::kQuotation},
      {.c = U'\u00AB', .symbol_class = SymbolClass::kQuotation},
      {.c = U'\u00BF', .symbol_class = SymbolClass::kPunctuation, .inverted_mark = true},
      {.c = U'\u00A1', .symbol_class = SymbolClass::kPunctuation, .inverted_mark = true},
      {.c = U'?', .symbol_class = SymbolClass::kAsciiSign},
      {.c = U'\u2014', .symbol_class = SymbolClass::kPunctuation, .closed_dash = true},
      {.c = U'\u2013', .symbol_class = SymbolClass::kPunctuation},
  };
  for (const Sign& sign : signs) {
    const auto code = static_cast<uint32_t>(sign.c);
    EXPECT_EQ(ClassOf(sign.c), sign.symbol_class) << code;
    EXPECT_EQ(IsBullet(sign.c), sign.bullet) << code;
    EXPECT_EQ(IsMarkOfName(sign.c), sign.mark_of_name) << code;
    EXPECT_EQ(IsDirectionMark(sign.c), sign.direction_mark) << code;
    EXPECT_EQ(IsLowQuote(sign.c), sign.low_quote) << code;
    EXPECT_EQ(IsInvertedMark(sign.c), sign.inverted_mark) << code;
    EXPECT_EQ(IsEllipsis(sign.c), sign.ellipsis) << code;
    EXPECT_EQ(IsClosedDash(sign.c), sign.closed_dash) << code;
  }
  // The apostrophe of typography is that of its class beyond ASCII.
  EXPECT_TRUE(IsApostropheOfTypography(U'\u2019'));
  EXPECT_FALSE(IsApostropheOfTypography(U'\''));
  EXPECT_FALSE(IsApostropheOfTypography(U'\u2018'));
}

TEST(LanguageModelTest, KnowsTheCommonestWordsBeyondAsciiAndClitics) {
  struct Case {
    std::u16string_view word;
    std::string_view language;
    bool known;
  };
  const Case cases[] = {
      {u"città", "it", true},
      {u"CITTÀ", "it", true},    // the case does not count
      {u"città", "it", true},    // nor the composed form
      {u"cittą", "it", false},   // the windows-1257 reading of its bytes
      {u"città", "lt", false},   // a word of another language
      {u"johnís", "es", false},  // Mac Central European for "john’s"
      {u"für", "de", true},
      {u"не", "ru", true},
      {u"’s", "en_GB", true},  // the clitics of an apostrophe
      {u"l’", "fr", true},
      {u"’ll", "en_GB", true},  // of everyday English, which its documentation writes
      {u"’re", "en_GB", true},
      {u"’ll", "fr", false},
      {u"’a", "fr", false},       // too rare a clitic to tell one
      {u"city", "en_GB", false},  // a word of ASCII alone is never listed
      {u"città", "no such language", false},
      // The words of a language's word list that its catalogs never write, and the readings of
      // their bytes in other encodings
      {u"øl", "da", true},
      {u"blåbær", "nb", true},
      {u"ruïne", "nl", true},
      {u"ruļne", "nl", false},
      {u"käse", "de", true},
      {u"kćse", "de", false},
      {u"élève", "fr", true},
      {u"élčve", "fr", false},
      {u"señor", "es", true},
      {u"seńor", "es", false},
      // The forms that the affixes of a spell dictionary make of its words: the future and the
      // past of a verb, which the word list keeps in the infinitive alone
      {u"iré", "es", true},
      {u"hablaré", "es", true},
      {u"habló", "es", true},
      {u"irť", "es", false},
      // The words and clitics that a word list writes with an apostrophe, joined to a word or set
      // apart before one, which the catalogs write too seldom to keep
      {u"aujourd’hui", "fr", true},
      {u"quest'anno", "it", true},
      {u"questíanno", "it", false},
      {u"j’", "fr", true},
      {u"’t", "nl", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsKnownWord(c.word, c.language), c.known) << *lexconv::UtfConv<char>(c.word);
  }
  EXPECT_TRUE(IsWordOfSomeLanguage(u"à"));
  EXPECT_FALSE(IsWordOfSomeLanguage(u"cittą"));
  for (std::u16string_view rival : {u"ruļne", u"kćse", u"élčve", u"seńor"}) {
    EXPECT_FALSE(IsWordOfSomeLanguage(rival)) << *lexconv::UtfConv<char>(rival);
  }
  // Words of one language, the same for all: Icelandic's, not the Vietnamese "tợ" beside the
  // Italian "città", nor a word of none among them.
  using Words = std::vector<std::u16string_view>;
  EXPECT_TRUE(AreWordsOfOneLanguage(Words{u"við", u"á", u"ég"}));
  EXPECT_TRUE(AreWordsOfOneLanguage(Words{u"città"}));
  EXPECT_FALSE(AreWordsOfOneLanguage(Words{u"città", u"tợ"}));
  EXPECT_FALSE(AreWordsOfOneLanguage(Words{u"á", u"ég", u"viđ"}));
  EXPECT_FALSE(AreWordsOfOneLanguage(Words{}));
  // The commonest words of ASCII letters are known apart, each of its languages: the article
  // before a dash, not the stem that a dash may end for the last letter of "habló".
  for (std::u16string_view word : {u"la", u"La", u"le", u"report", u"the", u"und"}) {
    EXPECT_TRUE(IsCommonWordOfAscii(word)) << *lexconv::UtfConv<char>(word);
  }
  for (std::u16string_view word : {u"habl", u"qzxv", u"", u"città", u"l2"}) {
    EXPECT_FALSE(IsCommonWordOfAscii(word)) << *lexconv::UtfConv<char>(word);
  }
  EXPECT_TRUE(IsCommonWordOfAscii(u"Sent", "en_GB"));
  EXPECT_TRUE(IsCommonWordOfAscii(u"und", "de"));
  EXPECT_FALSE(IsCommonWordOfAscii(u"und", "fr"));
  EXPECT_FALSE(IsCommonWordOfAscii(u"und", "xx"));
  // A word of a language's word list that its texts write is known apart from its commonest,
  // of its language alone; the commonest are among them.
  EXPECT_FALSE(IsCommonWordOfAscii(u"hoje"));
  EXPECT_TRUE(IsWrittenWordOfAscii(u"Hoje"));
  EXPECT_TRUE(IsWrittenWordOfAscii(u"hoje", "pt"));
  EXPECT_FALSE(IsWrittenWordOfAscii(u"hoje", "es"));
  EXPECT_TRUE(IsWrittenWordOfAscii(u"und", "de"));
  EXPECT_FALSE(IsWrittenWordOfAscii(u"habl"));
  EXPECT_FALSE(IsWrittenWordOfAscii(u"città"));
  // A clitic joined to a word of a language that joins it, of ASCII letters or beyond, not to
  // letters of none of those languages.
  EXPECT_TRUE(JoinsCliticToItsWord(u"’s", u"Sent"));
  EXPECT_TRUE(JoinsCliticToItsWord(u"l’", u"été"));
  EXPECT_FALSE(JoinsCliticToItsWord(u"l’", u"nea"));
  EXPECT_FALSE(JoinsCliticToItsWord(u"’ís", u"Sent"));
  // A letter alone is a word of one of the languages that write the most of the words about it, or
  // of none of them.
  const std::u16string_view icelandic[] = {u"Hann", u"er", u"heim"};
  const std::u16string_view french[] = {u"Accueil", u"Contact", u"Aide"};
  const std::u16string_view german[] = {u"Start", u"Kontakt", u"Hilfe"};
  const std::u16string_view among_danish[] = {u"Er", u"dag", u"dag", u"erum", u"morgun"};
  EXPECT_TRUE(IsWordOfLanguageOfMost(u"á", icelandic));
  EXPECT_TRUE(IsWordOfLanguageOfMost(u"í", among_danish));
  EXPECT_TRUE(IsWordOfLanguageOfMost(u"à", french));
  EXPECT_FALSE(IsWordOfLanguageOfMost(u"á", french));
  EXPECT_FALSE(IsWordOfLanguageOfMost(u"á", german));
  const std::u16string_view spanish[] = {u"Inicio", u"Contacto", u"Ayuda"};
  EXPECT_FALSE(IsWordOfLanguageOfMost(u"á", spanish));
  // Of all of them: one language that writes the letter alone writes each.
  const std::u16string_view about_french[] = {u"Bonjour", u"tous"};
  const std::u16string_view mixed[] = {u"Bonjour", u"heim"};
  EXPECT_TRUE(IsWordOfLanguageOfAll(u"à", about_french));
  EXPECT_FALSE(IsWordOfLanguageOfAll(u"à", mixed));
  EXPECT_FALSE(IsWordOfLanguageOfAll(u"à", {}));
}

// The languages that the commonest words of a line tell over the language that its letters read
// likeliest as: Croatian amid "sve" and "ove", where the letters of the rest read likelier as
// Portuguese; not amid words that Portuguese writes as well, nor by a word alone.
TEST(LanguageModelTest, TellsTheLanguagesThatTheWordsOfATextTell) {
  const std::u16string_view croatian[] = {u"ps",     u"sve", u"ove",    u"PID", u"ove", u"na",
                                          u"stdout", u"a",   u"ostalo", u"ide", u"na",  u"stderr"};
  const std::vector<std::string_view> told = LanguagesItsWordsTell(
      croatian, u"ps isp e sve ove PID-ove na stdout, a ostalo ide na stderr.");
  EXPECT_NE(std::find(told.begin(), told.end(), "hr"), told.end());
  EXPECT_EQ(std::find(told.begin(), told.end(), "pt"), told.end());
  const std::u16string_view portuguese[] = {u"a", u"casa", u"e", u"o", u"carro", u"de", u"um"};
  EXPECT_EQ(std::ranges::count(LanguagesItsWordsTell(portuguese, u"a casa e o carro de um"), "hr"),
            0);
  const std::u16string_view alone[] = {u"stdout"};
  EXPECT_TRUE(LanguagesItsWordsTell(alone, u"stdout").empty());
}

// A clitic costs a word as often as the language that writes it most joins it to one: the "l’" of
// French more often than the "’s" of Dutch and English, which some hundreds of words join, and
// that far more often than the "’a" that Turkish joins to names alone; a part that no language
// joins so costs nothing known.
TEST(LanguageModelTest, WeighsEachCliticByHowOftenALanguageJoinsIt) {
  const std::optional<int64_t> elided = CliticCost(u"l’");
  const std::optional<int64_t> possessive = CliticCost(u"’s");
  const std::optional<int64_t> suffix = CliticCost(u"’a");
  ASSERT_TRUE(elided && possessive && suffix);
  EXPECT_LT(*elided, *possessive);
  EXPECT_LT(*possessive + 2 * kCostScale, *suffix);
  EXPECT_EQ(CliticCost(u"’S"), possessive);  // the case does not count
  EXPECT_EQ(CliticCost(u"’ís"), std::nullopt);
}

// The spacing acute typed for an apostrophe is read as one where it joins a clitic or a word that
// some language writes with one, after a letter of ASCII; not where the letter that it stands for
// in another encoding makes a word of none ("nederīgus"), between two capitals of a word ("MEŽA"),
// nor after a letter beyond ASCII, nor apart from words.
TEST(LanguageModelTest, ReadsAnAcuteTypedForAnApostropheAsOne) {
  const struct {
    std::u16string_view text;
    std::u16string_view read;
  } kCases[] = {
      {u"I don´t know, it´s late.", u"I don't know, it's late."},
      {u"C´est l´école d´aujourd´hui.", u"C'est l'école d'aujourd'hui."},
      {u"O´Brien, O´NEILL", u"O'Brien, O'NEILL"},
      {u"satur neder´gus datus", u"satur neder´gus datus"},
      {u"ME´A TAKA", u"ME´A TAKA"},
      {u"Ø´ú ´s ´", u"Ø´ú ´s ´"},
  };
  for (const auto& [text, read] : kCases) {
    std::u16string apostrophes(text);
    ReadAcutesAsApostrophes(apostrophes);
    EXPECT_EQ(apostrophes, read) << *lexconv::UtfConv<char>(text);
  }
}

// A text weighed as a named language costs what it costs there, which is its likeliest cost under
// its likeliest language, and counts the letters that that language writes: the Romanian "ș" is no
// letter of Italian.
TEST(LanguageModelTest, WeighsATextAsANamedLanguage) {
  for (const std::u16string_view text :
       {u"Le fichier a été supprimé", u"Ședința de mâine", u"Grüße aus Köln"}) {
    const Likelihood likeliest = LikelihoodOf(text);
    const std::optional<Likelihood> as = LikelihoodAs(text, likeliest.language);
    ASSERT_TRUE(as.has_value()) << *lexconv::UtfConv<char>(text);
    EXPECT_EQ(as->cost, likeliest.cost) << *lexconv::UtfConv<char>(text);
    EXPECT_EQ(as->known_beyond_ascii, likeliest.known_beyond_ascii);
  }
  const std::optional<Likelihood> italian = LikelihoodAs(u"Riunione ș", "it");
  const std::optional<Likelihood> romanian = LikelihoodAs(u"Riunione ș", "ro");
  ASSERT_TRUE(italian && romanian);
  EXPECT_EQ(italian->language, "it");
  EXPECT_EQ(italian->letters_beyond_ascii, 1);
  EXPECT_EQ(italian->known_beyond_ascii, 0);
  EXPECT_EQ(romanian->known_beyond_ascii, 1);
  // Every line is weighed as that language, and ASCII alone too.
  EXPECT_GT(LikelihoodAs(u"Le fichier\nThe file", "fr")->cost,
            LikelihoodOf(u"Le fichier\nThe file").cost);
  EXPECT_GE(LikelihoodAs(u"The file is here", "it")->cost, LikelihoodOf(u"The file is here").cost);
  EXPECT_FALSE(LikelihoodAs(u"Riunione", "xx").has_value());
}

TEST(LanguageModelTest, CostsTheLettersThatALanguageWritesLess) {
  // Danish writes "ø" and "Ø" alike, hardly "ř"; a language that the tables do not know costs none.
  EXPECT_EQ(LetterCost(U'ø', "da"), LetterCost(U'Ø', "da"));
  EXPECT_LT(LetterCost(U'ø', "da") + 4 * kCostScale, LetterCost(U'ř', "da"));
  EXPECT_LT(LetterCost(U'ř', "cs"), LetterCost(U'ø', "cs"));
  EXPECT_LT(LetterCost(U'ï', "nl") + 4 * kCostScale, LetterCost(U'ļ', "nl"));
  EXPECT_EQ(LetterCost(U'ø', "no such language"), 0);
  EXPECT_TRUE(WritesLetter(U'Ø', "da"));
  EXPECT_FALSE(WritesLetter(U'ř', "da"));
  EXPECT_FALSE(WritesLetter(U'ø', "no such language"));
}

TEST(LanguageModelTest, KnowsBetweenWhichSymbolsALanguageWritesALetter) {
  // Lithuanian writes "dė", "ėt", "dž" and "žt", and "dėt" ("pridėtas"), never "džt"; the case
  // does not count, and a space stands for a word's start or end.
  EXPECT_TRUE(WritesPair(U'd', U'ž', "lt") && WritesPair(U'ž', U't', "lt"));
  EXPECT_TRUE(WritesLetterBetween(U'd', U'ė', U't', "lt"));
  EXPECT_TRUE(WritesLetterBetween(U'D', U'Ė', U'T', "lt"));
  EXPECT_FALSE(WritesLetterBetween(U'd', U'ž', U't', "lt"));
  EXPECT_TRUE(WritesLetterBetween(U'z', U'ē', U't', "lv"));
  EXPECT_FALSE(WritesLetterBetween(U'z', U'š', U't', "lv"));
  EXPECT_TRUE(WritesLetterBetween(U' ', U'ĉ', U'e', "eo"));
  // Slovak writes "ožň" in "umožňuje" and its forms alone, not often.
  EXPECT_TRUE(WritesLetterBetween(U'o', U'ž', U'ň', "sk"));
  EXPECT_FALSE(WritesLetterBetween(U'o', U'ž', U'ň', "sk", Attested::kOften));
  EXPECT_TRUE(WritesLetterBetween(U'd', U'ė', U't', "lt", Attested::kOften));
  EXPECT_FALSE(WritesLetterBetween(U'd', U'ė', U't', "no such language"));
  // Azerbaijani writes "rı" and "ıi", but no language the dotless "ı" between "r" and "i"; the
  // "rši" of "perviršis" is written.
  EXPECT_TRUE(WritesPair(U'r', U'ı', "az") && WritesPair(U'ı', U'i', "az"));
  EXPECT_FALSE(SomeLanguageWritesLetterBetween(U'r', U'ı', U'i'));
  EXPECT_TRUE(SomeLanguageWritesLetterBetween(U'r', U'š', U'i'));
}

TEST(LanguageModelTest, SharesTheIdeographsOfChineseAmongItsLanguages) {
  // Only the catalogs of China write "兼" ("兼容性"); Hong Kong's and Taiwan's Chinese write it
  // too, at what a letter never seen costs them, as they write "胚", which none of the catalogs
  // writes and Big5 counts among its frequently used ideographs, and not "亍", one of its others.
  for (const char* language : {"zh_HK", "zh_TW"}) {
    EXPECT_TRUE(WritesLetter(U'兼', language));
    EXPECT_TRUE(WritesLetter(U'胚', language));
    EXPECT_FALSE(WritesLetter(U'亍', language));
    EXPECT_EQ(LetterCost(U'兼', language), LetterCost(U'亍', language));
    EXPECT_EQ(LetterCost(U'胚', language), LetterCost(U'亍', language));
  }
  // No catalog of China writes "谨" ("谨慎"), of the first level of GB 2312: their Chinese does.
  EXPECT_TRUE(WritesLetter(U'谨', "zh_CN"));
  EXPECT_TRUE(WritesLetter(U'兼', "zh_CN"));
  EXPECT_LT(LetterCost(U'兼', "zh_CN"), LetterCost(U'胚', "zh_CN"));
  EXPECT_FALSE(WritesLetter(U'兼', "ja"));
}

TEST(LanguageModelTest, TellsTheLanguagesThatAShortTextMayBeOf) {
  // A few words tell their language and its neighbours; a text of no letter tells none apart.
  const std::vector<std::string_view> dutch =
      LanguagesNear(u"Vandaag hebben wij de vergadering van het bestuur", 4 * kCostScale);
  EXPECT_NE(std::find(dutch.begin(), dutch.end(), "nl"), dutch.end());
  EXPECT_EQ(std::find(dutch.begin(), dutch.end(), "ru"), dutch.end());
  EXPECT_LT(dutch.size(), 6u);
  const std::vector<std::string_view> spanish = LanguagesNear(u"abierto", 4 * kCostScale);
  EXPECT_NE(std::find(spanish.begin(), spanish.end(), "es"), spanish.end());
  EXPECT_GT(spanish.size(), dutch.size());
  EXPECT_GT(LanguagesNear(u"", 0).size(), 50u);
}

// A text of several lines is one language's where each line is weighed likeliest as its own: the
// Latvian letters of a line of English names are the Latvian text's, and the language of the lines
// together is the one in which they cost least, not that of the first line.
TEST(LanguageModelTest, WeighsTheLinesOfATextAsOneLanguage) {
  const std::u16string_view text =
      u"unmounting GSocketControlMessage nav atbalstīts core uz Windows\n"
      u"Abstraktas UNIX Jaunty domēna ligzdas uz šīs sistēmas nav atbalstītas";
  const size_t end = text.find(u'\n');
  const Likelihood first = LikelihoodOf(text.substr(0, end));
  ASSERT_NE(first.language, "lv");
  EXPECT_EQ(first.known_beyond_ascii, 0);
  const Likelihood whole = LikelihoodOf(text);
  EXPECT_EQ(whole.language, "lv");
  EXPECT_EQ(whole.known_beyond_ascii, whole.letters_beyond_ascii);
  EXPECT_EQ(LanguageOfAll(u"FILE organization    ligzdu saime\nNav GstDateTime atrasts datne datu"),
            "lv");
  EXPECT_EQ(LanguageOfAll(text.substr(0, end)), first.language);
}

// A letter beyond ASCII alone as a word costs as often as its language writes it alone, beside its
// pairs, which weigh the space before it and the sign after it each by itself: the Icelandic "í"
// and the Bulgarian "в" are among their commonest words, where the Bulgarian "н", which starts and
// ends many words, stands alone in none, and the Icelandic "ó" is no word.
TEST(LanguageModelTest, WeighsALetterAloneAsItsLanguageWritesIt) {
  EXPECT_GT(Cost(u"Файл н открыт", "bg"), Cost(u"Файл в открыт", "bg") + 4 * kCostScale);
  EXPECT_GT(Cost(u"Hann er ó dag", "is"), Cost(u"Hann er í dag", "is") + 4 * kCostScale);
}

// A letter alone before a number is seldom written but where a language writes it as a word ("à 5
// h"); the copyright sign is often so ("© 2005").
TEST(LanguageModelTest, KnowsTheLettersAndSignsWrittenAloneBeforeANumber) {
  const std::optional<int64_t> copyright = SignBeforeNumberCost(U'©');
  ASSERT_TRUE(copyright.has_value());
  const std::optional<int64_t> french = LetterBeforeNumberCost(U'À', "fr");
  ASSERT_TRUE(french.has_value());
  EXPECT_LT(*french, *copyright);
  EXPECT_EQ(LetterBeforeNumberCost(U'Š', "sl"), std::nullopt);
  EXPECT_EQ(LetterBeforeNumberCost(U'à', "no such language"), std::nullopt);
  EXPECT_EQ(SignBeforeNumberCost(U'‡'), std::nullopt);
}

// At a word's start right against a number, texts set signs of ASCII, quotation marks and the
// signs of prices ("(250", "„2024“", "£250") and letters of ASCII ("A4"), but hardly ever a letter
// beyond ASCII ("ž250"), whatever its case.
TEST(LanguageModelTest, KnowsWhatStandsGluedBeforeANumber) {
  for (const char32_t sign : {U'(', U'„', U'«', U'£', U'€', U'—', U'A'}) {
    EXPECT_LT(GluedBeforeNumberCost(sign), GluedBeforeNumberCost(U'ž'));
    EXPECT_GT(GluedBeforeNumberCost(sign), 0);
  }
  EXPECT_EQ(GluedBeforeNumberCost(U'Ž'), GluedBeforeNumberCost(U'é'));
  EXPECT_LT(GluedBeforeNumberCost(U'„'), GluedBeforeNumberCost(U'€'));
  for (const char32_t none : {U' ', U'7', U'\ufffd'}) EXPECT_EQ(GluedBeforeNumberCost(none), 0);
}

// Prices, measures and years stand before numbers ("£5", "€5", "±5", "© 2005"), where the degree
// sign stands after them and the division sign between them; a letter stands so in no language.
TEST(LanguageModelTest, KnowsTheSignsThatStandBeforeNumbers) {
  // The yen's sign, which the locales write in its wide form ("￥"), as texts of one byte a
  // character write it. The generic currency sign, which only the locales of no land's money set
  // as theirs, is a sign before numbers and no price.
  for (const char32_t price : {U'£', U'€', U'¥'}) EXPECT_TRUE(IsCurrencySignBeforeAmounts(price));
  for (const char32_t sign : {U'±', U'©', U'≤', U'¤'}) {
    EXPECT_TRUE(IsSignSetBeforeNumbers(sign));
    EXPECT_FALSE(IsCurrencySignBeforeAmounts(sign));
  }
  for (const char32_t other : {U'°', U'÷', U'¬', U'·', U'…', U'Û'}) {
    EXPECT_FALSE(IsSignSetBeforeNumbers(other));
    EXPECT_FALSE(IsCurrencySignBeforeAmounts(other));
  }
}

// The crowns of Czech, the złoty of Polish and the rouble of Russian are written with letters after
// their amounts ("250 Kč"), in any case; letters that a wrong encoding reads for theirs are none.
TEST(LanguageModelTest, KnowsTheWordsOfCurrenciesAfterAmounts) {
  for (const std::u16string_view word : {u"Kč", u"KČ", u"zł", u"руб"}) {
    EXPECT_TRUE(IsCurrencyWordAfterAmounts(word));
  }
  for (const std::u16string_view word : {u"Kè", u"KË", u"zł.", u"kr", u"ß"}) {
    EXPECT_FALSE(IsCurrencyWordAfterAmounts(word));
  }
}

// Prices of German and French ("1500 €"), degrees and factors ("20°", "3 ×") stand after numbers,
// and so do the ordinal indicators of Spanish and Portuguese ("1º", "2ª"), where the section sign
// and the copyright sign stand before them.
TEST(LanguageModelTest, KnowsTheSignsThatStandAfterNumbers) {
  for (const char32_t sign : {U'€', U'°', U'×', U'º', U'ª'})
    EXPECT_TRUE(IsSignSetAfterNumbers(sign));
  for (const char32_t other : {U'§', U'©', U'£', U'·', U'…', U'Û', U'é'}) {
    EXPECT_FALSE(IsSignSetAfterNumbers(other));
  }
}

// An ordinal indicator stands as one after a number or closing an abbreviation before one; alone
// before a number ("º250") it is the byte of another encoding's letter, and after a word a letter.
TEST(LanguageModelTest, TellsAnOrdinalBesideANumber) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"La 1ª vez.", true},  {u"Hace 25 ºC.", true}, {u"Nº 5", true}, {u"el n.º 3", true},
      {u"Total º250", false}, {u"Da ª la", false},    {u"1é", false},  {u"la 1.ª planta", true},
      {u"el 2.º piso", true}, {u"Es.ª", false},
  };
  for (const auto& [text, ordinal] : cases) {
    const size_t at = text.find_first_of(u"ªºé");
    EXPECT_EQ(StandsAsOrdinalAt(text, at), ordinal) << *lexconv::UtfConv<char>(text);
  }
}

// The prose of a language writes its own letters, where its catalogs hold the names of every land
// too: Dutch writes "ö" ("coördinaten") and never "š", which its catalogs hold about as often.
TEST(LanguageModelTest, KnowsTheLettersThatALanguagesProseWrites) {
  EXPECT_EQ(WritesInProse(U'ö', "nl"), true);
  EXPECT_EQ(WritesInProse(U'Ö', "nl"), true);
  EXPECT_EQ(WritesInProse(U'š', "nl"), false);
  EXPECT_EQ(WritesInProse(U'ø', "da"), true);
  EXPECT_EQ(WritesInProse(U'ã', "pt"), true);
  EXPECT_EQ(WritesInProse(U'ã', "it"), false);
  // Of a language that no such prose is of, nothing is known.
  EXPECT_EQ(WritesInProse(U'ø', "nb"), std::nullopt);
  EXPECT_EQ(WritesInProse(U'ø', "no such language"), std::nullopt);
}

// Portuguese ends words with "ô" ("avô", "metrô"), which neither English nor German nor French
// does; Spanish with "ó" ("habló"), in either case.
TEST(LanguageModelTest, KnowsTheLettersThatEndALanguagesWords) {
  for (const std::string_view language : {"pt", "pt_BR"}) {
    EXPECT_TRUE(EndsWordsWith(U'ô', language)) << language;
  }
  EXPECT_TRUE(EndsWordsWith(U'ó', "es"));
  EXPECT_TRUE(EndsWordsWith(U'Ó', "es"));
  for (const std::string_view language : {"en_GB", "de", "fr", "no such language"}) {
    EXPECT_FALSE(EndsWordsWith(U'ô', language)) << language;
  }
}

}  // namespace
}  // namespace brevane::docs::charset
