#include "bedrock/charset/declared_judges.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

bool ReadsOtherwiseThanDeclared(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i]) continue;
    if (IsLetter(own[i]) && !IsLetter(other[i])) return true;
    if (own[i] == u'\u2019' && i > 0 && i + 1 < own.size() && IsLetter(own[i - 1]) &&
        IsLetter(own[i + 1]) && IsLetter(other[i])) {
      return true;
    }
  }
  return false;
}

namespace {

// Whether the letters of `own` about `beside` make a word of no language, and no common word of
// ASCII, where `other`, a reading of the same bytes one character a unit, reads with its letter at
// `at` a word that some language writes.
bool ReadsWordWhereOwnReadsNone(std::u16string_view own, std::u16string_view other, size_t beside,
                                size_t at) {
  const std::u16string_view letters = LetterRunAt(own, beside).Of(own);
  return !IsWordOfSomeLanguage(letters) && !IsCommonWordOfAscii(letters) &&
         IsWordOfSomeLanguage(LetterRunAt(other, at).Of(other));
}

// Whether the unit at `at` of `own` stands within a word where `other`, a reading of the same bytes
// one character a unit too, reads a letter there: between two letters ("ge\uFFFDpload"), or
// beside the letters of a word that is no language's where `other` reads one that some language
// writes (the "\uFFFDxito" of windows-1252 for the Portuguese "êxito" of Mac Roman). After a whole
// word ("alt\uFFFD.") it stands as a damaged byte does.
bool InWord(std::u16string_view own, std::u16string_view other, size_t at) {
  const bool before = at > 0 && IsLetter(own[at - 1]);
  const bool after = at + 1 < own.size() && IsLetter(own[at + 1]);
  if (before && after) return true;
  if (!before && !after) return false;
  return ReadsWordWhereOwnReadsNone(own, other, before ? at - 1 : at + 1, at);
}

// Whether `other`, of as many units as `own`, reads a letter where `own` reads a unit beyond ASCII
// that `unread` tells; where `in_word`, one that `own` reads within a word (InWord).
template <typename Unread>
bool ReadsLetterWhere(std::u16string_view own, std::u16string_view other, bool in_word,
                      Unread unread) {
  if (own.size() != other.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] >= 0x80 && unread(own[i]) && IsLetter(other[i]) &&
        (!in_word || InWord(own, other, i))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other, bool in_word) {
  return ReadsLetterWhere(own, other, in_word, [](char16_t c) { return IsJunk(c); });
}

bool ReadsLetterForPrivateUse(std::u16string_view own, std::u16string_view other) {
  return ReadsLetterWhere(own, other, false,
                          [](char16_t c) { return IsPrivateUseOfNoEncoding(c); });
}

namespace {

// Whether `text` and `other`, readings of the same bytes, read the same letters, in the same order:
// where they differ, each reads a sign ("20 € the" and the "20 § the" of Mac Cyrillic, "1500°." and
// the "1500｡." of Shift_JIS, whose sign is of two bytes).
bool ReadsSameLetters(std::u16string_view text, std::u16string_view other) {
  const auto letters = [](std::u16string_view of) {
    std::u16string found;
    std::copy_if(of.begin(), of.end(), std::back_inserter(found),
                 [](char16_t c) { return IsLetter(c); });
    return found;
  };
  return letters(text) == letters(other);
}

}  // namespace

bool ReadsCapitalForDash(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  for (size_t i = 2; i + 2 < own.size(); ++i) {
    if (own[i] != other[i] && other[i] >= 0x80 && u_charType(other[i]) == U_DASH_PUNCTUATION &&
        other[i - 1] == u' ' && other[i + 1] == u' ' && IsLetter(other[i - 2]) &&
        IsLetter(other[i + 2]) && u_isupper(own[i])) {
      return true;
    }
  }
  return false;
}

bool ReadsSignForWordsEnd(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<std::string_view> language;
  for (size_t i = 1; i < text.size(); ++i) {
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    if (text[i] < 0x80 || !u_islower(text[i - 1]) || !u_islower(other.text[i]) ||
        (i + 1 < text.size() && IsLetter(other.text[i + 1])) ||
        (sign != SymbolClass::kSymbol && sign != SymbolClass::kPunctuation) ||
        IsSetAfterWord(text[i])) {
      continue;
    }
    if (!language) language = LanguageOfRest(own, other);
    if (!language) return false;
    if (WritesLetter(other.text[i], *language)) return true;
  }
  return false;
}

namespace {

// Whether `own` and `other`, readings of the same bytes one character a unit, differ only where
// each reads a letter alone or a sign apart from every letter: the "у л." of IBM855 for the "Á –."
// of Mac Roman, its "© 1500 ·." for the "© 1500 á." of windows-1252.
bool DiffersApartFromLetters(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != other[i] &&
        (!StandsApartFromLetters(own, i) || !StandsApartFromLetters(other, i))) {
      return false;
    }
  }
  return true;
}

// Whether `c` is a sign of East Asian typography: of CJK Symbols and Punctuation, or a full-width
// or half-width form ("｡", "･", "｣").
bool IsEastAsianSign(char16_t c) {
  const UBlockCode block = ublock_getCode(c);
  return block == UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION ||
         block == UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS;
}

// Whether `other`, a reading of the bytes that `reading` reads one character a unit too that
// differs from it in signs alone, reads signs of East Asian typography wherever the two differ
// amid the letters of a script that no East Asian text writes in: the "･ file room 250｡!" of
// Shift_JIS for the "• file room 250°!" of Mac Roman.
bool ReadsEastAsianSignsAmidOtherScript(const Reading& reading, const Reading& other) {
  for (size_t i = 0; i < reading.text.size(); ++i) {
    if (reading.text[i] != other.text[i] && !IsEastAsianSign(other.text[i])) return false;
  }
  const UScriptCode script = ScriptOfMostLetters(AlikeRestOf(reading, other).text);
  return script != USCRIPT_COMMON && script != USCRIPT_HAN && script != USCRIPT_HIRAGANA &&
         script != USCRIPT_KATAKANA && script != USCRIPT_HANGUL && script != USCRIPT_BOPOMOFO;
}

// What the signs of `text` cost among the signs of their classes (SignOfClassCost) where `other`,
// a reading of the same bytes one character a unit too, reads another sign, each a sign that a
// reader sees, in a text of the Latin script or of no letter, as the texts of the Latin script
// tell those costs; 0 where the two are of other lengths.
int64_t SignsApartCost(std::u16string_view text, std::u16string_view other) {
  if (text.size() != other.size()) return 0;
  const UScriptCode script = ScriptOfMostLetters(text);
  if (script != USCRIPT_LATIN && script != USCRIPT_COMMON) return 0;
  int64_t cost = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != other[i] && IsSeenSign(text[i]) && IsSeenSign(other[i])) {
      cost += SignOfClassCost(text[i]);
    }
  }
  return cost;
}

// Whether `own` and `other`, readings of the same bytes one character a unit, read other letters
// at one place at least (ForEachLetterApart).
bool ReadsOtherLetters(std::u16string_view own, std::u16string_view other) {
  return !ForEachLetterApart(own, other, [](char16_t, char16_t) { return false; });
}

// The judges of a rival that DoubtsDeclared weighs, `own` the declared reading and `other` the
// rival.
using DoubtJudge = RivalVerdict (*)(const Reading& own, const Reading& other);

// A rival that reads the same letters, other signs alone (ReadsSameLetters), is a doubt where its
// text is likelier by kSignsNear at least, each sign that stands against another sign weighed by
// itself too (SignOfClassCost) in a text of the Latin script, as the guess weighs them and as the
// model weighs the signs of a class alike: the "¤20" of windows-1252 under its declaration is 10
// bits less likely than the "€20" of ISO-8859-15, the "€99" of ISO-8859-15 as likely as the "§99"
// of Mac Cyrillic, and the half-width "｣" and "､" of Shift_JIS for the "£" and "€" of "Hoy £250
// precio 99 €?" are signs that no text of the Latin script writes. Never where it reads a space
// beyond ASCII beside a space for each sign that differs, which leaves the sign out (IBM866's
// no-break space for the "€" of Mac Cyrillic's "12 €."), or between two letters for an apostrophe
// that joins a clitic there (its "sommes s" for the "sommes’s" of ISO-8859-13), nor where it reads
// after a number a sign that texts do not set there for one that they do
// (ReadsSignsBesideNumbersWorse: Mac Cyrillic's "5 §" for the "5 €" of ISO-8859-15). Signs of East
// Asian typography amid letters of another script are no text's: the model makes them likelier than
// others only as Chinese, which it takes the rest of the line for. A rival is a doubt however near
// in likelihood where the declared reading sets against a digit a sign that texts do not set so
// and the rival one that they do (ReadsSignAgainstDigitWorse).
RivalVerdict DoubtsBySigns(const Reading& own, const Reading& other) {
  if (!ReadsSameLetters(own.text, other.text)) return std::nullopt;
  return !ReadsBlankBesideBlankForSigns(own.text, other.text, own.likelihood.language) &&
         !ReadsSignsBesideNumbersWorse(other.text, own.text, /*before=*/false) &&
         (other.likelihood.cost - other.prior + SignsApartCost(other.text, own.text) + kSignsNear <=
              own.likelihood.cost + SignsApartCost(own.text, other.text) ||
          ReadsSignAgainstDigitWorse(own.text, other.text)) &&
         !ReadsEastAsianSignsAmidOtherScript(own, other);
}

// A rival of another length, whose characters do not stand for the same bytes, is weighed by how
// each reads as a whole: a doubt where it reads as its language's text and the declared reading
// holds a word of no language. The "舊!" of EUC-JP is none of the Icelandic "Á—!" of Mac Roman.
RivalVerdict DoubtsAsOtherLength(const Reading& own, const Reading& other) {
  if (own.text.size() == other.text.size()) return std::nullopt;
  return ReadsAsLanguage(other) && WordsOfNoLanguageIn(own.text, ScriptOfMostLetters(own.text)) > 0;
}

// A rival that reads, where the two read other letters, a letter that the language of the rest
// never writes in its prose where the declared reading reads one that it writes
// (ReadsLettersOfOtherProse) is none.
RivalVerdict ReadsLettersOfOtherProseThanDeclared(const Reading& own, const Reading& other) {
  if (ReadsLettersOfOtherProse(other, own)) return false;
  return std::nullopt;
}

// A rival that reads a letter for the declared reading's apostrophe between two letters, and a
// word of its language or of one that the rest of the text may be of over them
// (ReadsWordOverApostrophe), is a doubt, always, unless that apostrophe joins a clitic to a word of
// the clitic's language (JoinsCliticToWordOfItsLanguage), which reads as words as well as the
// rival's word does, and the later judges tell: the "línea" of Mac Roman is no clitic's "l’nea" of
// windows-1252, however likely French makes that, where its "Sentís" tells no more than the
// English "Sent’s".
RivalVerdict ReadsWordOverDeclaredApostrophe(const Reading& own, const Reading& other) {
  if (ReadsWordOverApostrophe(own, other, Apostrophes::kButThoseJoiningWords)) return true;
  return std::nullopt;
}

// A rival that reads other letters is a doubt where it reads fewer words of no language
// (WordsOfNoLanguage) than the declared reading, and none where it reads more. The declared
// reading's words are judged in every language, as the language of a short text is a guess
// ("città" is Italian where the model takes "“città”?" for Catalan); the rival's in its own
// language but for a letter alone and a word that writes an accent apart, judged in the languages
// that the rest of the text may be of, as they make its own language the one that writes them (the
// "à" of Mac Roman's "the 99 à thanks" for "the 99 € thanks" is none of English, where the model
// makes "© 12 file the 99 à thanks" likeliest French).
RivalVerdict ReadsOtherCountOfWordsOfNoLanguage(const Reading& own, const Reading& other) {
  const int64_t others = WordsOfNoLanguage(other.text, own.text, other.likelihood.language,
                                           Judged::kRival, WordsJudged::kInLanguageAloneInRest,
                                           LanguagesNearRest(AlikeRestOf(other, own)));
  const int64_t owns = WordsOfNoLanguage(own.text, other.text, own.likelihood.language,
                                         Judged::kLikeliest, WordsJudged::kInAnyLanguage);
  if (others != owns) return others < owns;
  return std::nullopt;
}

// As many words of no language. Letters alone and signs apart from every letter, where the rest of
// the text holds no word, tell no language: the model makes one letter likelier than another, or a
// sign than a letter (the "н" of windows-1251's "• н" than the "í" of windows-1252's "• í", by 11
// bits, the "·" of Mac Roman's "© 1500 ·." than its "á"), without a word to tell which the text
// writes, and the declaration tells the encoding. No doubt.
RivalVerdict DiffersInLettersAloneAndSignsApart(const Reading& own, const Reading& other) {
  if (DiffersApartFromLetters(own.text, other.text) && AlikeRestOf(own, other).words.empty()) {
    return false;
  }
  return std::nullopt;
}

// A rival whose text is likelier by kSignsNear is a doubt where the model's margin tells more than
// the words. It tells no more (MarginTellsNoMoreThanWords, MarginTellsNoMoreThanWordsOverSigns)
// for a letter alone or a word that writes an accent apart against the declared reading's letters,
// which makes its reading's language the one that writes it (the windows-1250 "Č™" for the Italian
// "È™", the windows-1258 "coś" for "così"); for a letter alone against a sign beside a number, or a
// sign apart against a letter alone, as the model weighs letters and signs by tables apart ("1500
// à?" for "1500 €?", "Dag · morgun" for "Dag á morgun"); and for a word of some language over a
// whole word and a sign that typography sets after it (the Macedonian "ЌЕ" of Mac Cyrillic for
// "Í…", the Turkish "IŞ" of windows-1250 for "I™"). A rival is a doubt as well, however likely,
// where the declared reading reads a sign for its letter (ReadsSignForLetter), a dash after a
// common word of another language than its own among them ("pas—" amid Spanish).
RivalVerdict IsLikelierThanTheWordsTell(const Reading& own, const Reading& other) {
  if (other.likelihood.cost - other.prior + kSignsNear <= own.likelihood.cost &&
      !MarginTellsNoMoreThanWords(own.text, other.text) &&
      !MarginTellsNoMoreThanWordsOverSigns(own.text, other.text)) {
    return true;
  }
  // Where the rest holds words beside those that the rival reads otherwise, they tell the language
  // of which a word before a dash is a whole word; a rest of none tells none ("La—.").
  const bool rest_words = !AlikeRestOf(other, own).words.empty();
  if (ReadsSignForLetter(own.text, other.text, own.likelihood.language,
                         rest_words ? own.likelihood.language : std::string_view{})) {
    return true;
  }
  return std::nullopt;
}

// Where the margin tells no more than the words, a declared reading whose letters where the two
// read other letters are letters alone, each a word of a language that the rest may be of, reads
// as well as the rival: the Italian "È™ domani" against the "Č™" of windows-1250, whose rest
// "domani domani" may be Croatian too. No doubt.
RivalVerdict ReadsLettersAloneOfItsRest(const Reading& own, const Reading& other) {
  if (!ReadsOtherLetters(own.text, other.text) ||
      !MarginTellsNoMoreThanWords(own.text, other.text)) {
    return std::nullopt;
  }
  const std::vector<std::string_view> near = LanguagesNearRest(AlikeRestOf(own, other));
  const UScriptCode script = ScriptOfMostLetters(own.text);
  bool alone_words = !near.empty();
  ForEachLetterRun(own.text, [&](LetterRun run) {
    if (!run.Differs(own.text, other.text)) return;
    alone_words = alone_words && run.end == run.start + 1 &&
                  !IsNoWord(own.text, run.start, run.end, script, own.likelihood.language,
                            WordsJudged::kInLanguageAloneInRest, near);
  });
  if (alone_words) return false;
  return std::nullopt;
}

// What the encoding `name` costs a reading as its prior (EncodingPriors); none for one that is not
// weighed.
int64_t PriorOf(std::string_view name) {
  const std::span<const EncodingPrior> priors = EncodingPriors();
  const auto found = std::find_if(priors.begin(), priors.end(), [&](const EncodingPrior& prior) {
    return EqualsIgnoreCase(prior.encoding, name);
  });
  return found == priors.end() ? 0 : found->cost;
}

// Whether `own` and `other`, readings of the same bytes one character a unit, differ anywhere but
// in two letters that follow a number, directly or across a space, as a unit or a currency is
// abbreviated and no table's words are ("250 Kč", where Mac Roman reads "250 Kü" and windows-1252
// "250 Kè"); so they do where they are of other lengths. A letter alone or a longer word there is
// a word as any.
bool DiffersPastUnitsAfterNumbers(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return true;
  const auto is_unit_after_number = [&](LetterRun run) {
    if (run.end - run.start != 2) return false;
    size_t before = run.start;
    if (before > 0 && own[before - 1] == u' ') --before;
    return before > 0 && u_isdigit(own[before - 1]);
  };
  bool differs = false;
  ForEachLetterRun(
      own, [&](LetterRun run) { differs |= run.Differs(own, other) && !is_unit_after_number(run); },
      [&](size_t at) { differs |= own[at] != other[at]; });
  return differs;
}

// Where the two read as many words of no language over the letters that differ, one at least,
// and the rest tells no language (a few names and syllables), the model alone tells which the text
// writes: a rival likelier by kWordsAloneNear, the priors aside, and likelier with the priors of
// both, as a text that declares nothing would be read, is a doubt (the Turkish "Vim eğitmeni" of
// windows-1254, 6 bits likelier than the "eðitmeni" of a declared windows-1252; not the
// Lithuanian "ešitmeni" of windows-1257, 5 bits likelier than the declared Turkish but for the
// prior of its encoding). Not where they differ in a unit's abbreviation alone
// (DiffersPastUnitsAfterNumbers): the Czech "Cena: 250 Kč" of windows-1250 and ISO-8859-2 under
// their declaration, 5 bits less likely than the "Kè" of windows-1252, which no word tells either.
RivalVerdict IsLikelierWhereNoWordTells(const Reading& own, const Reading& other) {
  if (other.likelihood.cost - other.prior + kWordsAloneNear > own.likelihood.cost ||
      other.likelihood.cost >= own.likelihood.cost + PriorOf(own.encoding) ||
      !ReadsOtherLetters(own.text, other.text) ||
      !DiffersPastUnitsAfterNumbers(own.text, other.text) || LanguageOfRest(own, other) ||
      WordsOfNoLanguage(own.text, other.text, own.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage) == 0) {
    return std::nullopt;
  }
  return true;
}

// The judges of a rival of a declared reading that DoubtsDeclared asks, in this order until one
// tells: what the earlier tell holds whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr DoubtJudge kDoubtJudges[] = {
    DoubtsBySigns,
    DoubtsAsOtherLength,
    ReadsLettersOfOtherProseThanDeclared,
    ReadsWordOverDeclaredApostrophe,
    ReadsOtherCountOfWordsOfNoLanguage,
    DiffersInLettersAloneAndSignsApart,
    IsLikelierThanTheWordsTell,
    ReadsLettersAloneOfItsRest,
    IsLikelierWhereNoWordTells,
};
// clang-format on

// Whether `other`, a reading of the bytes that `own`, the declared one, reads, whose text is
// likelier, the priors aside, and reads as words, is a doubt of the declaration: as the first of
// kDoubtJudges that tells says, and else where it reads other letters where the declared reading
// reads letters too (a letter alone where the declared reading reads a sign apart from every
// letter, as "1500 à please" of Mac Roman for "1500 € please" or the "Đ" of IBM852 for the dash of
// "today –.", is no more a word than the sign is one) and the rest of the text tells a language
// that writes them (ReadsLettersOfNoLanguage): the declared "şi" of ISO-8859-2 in a Romanian text
// whose "și" is of ISO-8859-16. Elsewhere the declaration tells the encoding where the words do
// not: "hjærnet" is no likelier a word than "hjørnet", nor "Į" than "Á", nor a letter alone than a
// sign apart from every letter ("1500 à please" for "1500 € please").
bool DoubtsDeclared(const Reading& own, const Reading& other) {
  if (const RivalVerdict verdict = FirstVerdict(kDoubtJudges, own, other)) return *verdict;
  return ReadsOtherLetters(own.text, other.text) && LanguageOfRest(own, other) &&
         !ReadsLettersOfNoLanguage(own, other);
}

// A rival that reads the declared reading's text is none, nor is one that reads words of no
// language ("dagís" of Mac Roman for "dag’s") or sets a sign where no language does ("Open ¿ 99"
// where KOI8-R reads "Open © 99"): no reading that a reader takes.
RivalVerdict ReadsNoWordsOfItsOwn(const Reading& own, const Reading& other) {
  if (other.text == own.text || !ReadsAsWords(other.text)) return false;
  return std::nullopt;
}

// Nor is one that differs from the declared reading only in letters otherwise formed ("şi" of
// ISO-8859-2, "și" of ISO-8859-16, DiffersInLetterFormsAlone): it reads the text that the declared
// one reads.
RivalVerdict ReadsTheSameLettersOtherwiseFormed(const Reading& own, const Reading& other) {
  if (DiffersInLetterFormsAlone(own.text, other.text)) return false;
  return std::nullopt;
}

// Whether the declared reading reads a Latin letter where `other` reads otherwise.
bool ReadsLatinWhereOtherDiffers(const Reading& own, const Reading& other) {
  for (size_t i = 0; i < own.text.size() && i < other.text.size(); ++i) {
    if (own.text[i] != other.text[i] && IsLetter(own.text[i]) &&
        ScriptOf(own.text.substr(i, 1)) == USCRIPT_LATIN) {
      return true;
    }
  }
  return false;
}

// Nor is one that reads letters of another script where the declared reading reads as its
// language's text in letters of a script other than Latin (DeclarationTellsScript).
RivalVerdict ReadsOtherScriptThanItsLanguage(const Reading& own, const Reading& other) {
  if (DeclarationTellsScript(own, other)) return false;
  return std::nullopt;
}

// A rival whose text is as likely as the declared reading's or likelier, the priors of the
// encodings aside (the declaration tells the encoding in their place), and that reads words better
// (DoubtsDeclared) is a doubt: the Croatian "ograničenje" of ISO-8859-16, as likely as the
// "ogranišenje" of a declared ISO-8859-2.
RivalVerdict DoubtsAsLikely(const Reading& own, const Reading& other) {
  if (other.likelihood.cost - other.prior <= own.likelihood.cost && DoubtsDeclared(own, other)) {
    return true;
  }
  return std::nullopt;
}

// Of the rest, a rival far less likely than the declared reading, or of another length, whose
// characters do not stand for the same bytes, is none.
RivalVerdict IsFarLessLikelyOrOfOtherLength(const Reading& own, const Reading& other) {
  if (other.likelihood.cost >= own.likelihood.cost + kFarLessLikely ||
      other.text.size() != own.text.size()) {
    return false;
  }
  return std::nullopt;
}

// A rival as likely as the declared reading or likelier, the priors aside, with what each sets at a
// word's start right against a number weighed there (GluedBeforeNumbersApart), is a doubt where,
// wherever the two differ, the declared reading reads a letter so where the rival reads a sign
// (LetterForSignBeforeNumber): texts set a sign there, never a small letter beyond ASCII, so that
// the declaration tells no encoding by it. The "ó250" of a declared Mac Roman for the "—250" of
// windows-1252; not its "Ü5", a capital as codes are written (ReadsCapitalGluedToNumber).
RivalVerdict DeclaredReadsLetterGluedToNumber(const Reading& own, const Reading& other) {
  if (LetterForSignBeforeNumber(other.text, own.text) &&
      !ReadsCapitalGluedToNumber(other.text, own.text) &&
      other.likelihood.cost - other.prior + GluedBeforeNumbersApart(own.text, other.text) <=
          own.likelihood.cost) {
    return true;
  }
  return std::nullopt;
}

// What the rest of the text of `own`, a reading of the bytes that `other` reads one character a
// unit too, tells of its language, where the two read alike (AlikeRestOf), taken apart once: the
// language that it tells (LanguageOfRest) and those that its words may be of (LanguagesNearRest).
struct RestLanguages {
  std::optional<std::string_view> told;
  std::vector<std::string_view> near;
  // Its words, each followed by a space.
  std::u16string words;

  // The languages that the rest may be of, with the one that it tells; none where it tells none.
  std::vector<std::string_view> OfRest() const {
    if (!told) return {};
    std::vector<std::string_view> languages = near;
    languages.push_back(*told);
    return languages;
  }
  // Those, or where it tells none, those that its words may be of.
  std::vector<std::string_view> OfRestOrNear() const { return told ? OfRest() : near; }
};

RestLanguages RestLanguagesOf(const Reading& own, const Reading& other) {
  const AlikeRest rest = AlikeRestOf(own, other);
  return {.told = LanguageOfRest(rest), .near = LanguagesNearRest(rest), .words = rest.words};
}

// The languages of whose words (IsKnownWord) is each word of `words` (each followed by a space)
// that holds a letter beyond ASCII, one such word at least: the "über" and "Käse" of German, where
// the model makes so short a rest likeliest Estonian.
std::vector<std::string_view> LanguagesOfWordsBeyondAscii(std::u16string_view words) {
  std::vector<std::u16string_view> beyond;
  for (size_t start = 0; start < words.size();) {
    const size_t end = std::min(words.find(u' ', start), words.size());
    const std::u16string_view word = words.substr(start, end - start);
    if (HoldsBeyondAscii(word)) beyond.push_back(word);
    start = end + 1;
  }
  std::vector<std::string_view> languages;
  if (beyond.empty()) return languages;
  for (const std::string_view language : LanguagesNear(u"", 0)) {
    if (std::ranges::all_of(
            beyond, [&](std::u16string_view word) { return IsKnownWord(word, language); })) {
      languages.push_back(language);
    }
  }
  return languages;
}

// Whether none of `languages` writes `letter` in its prose (WritesInProse), one at least that has
// prose to tell. Nothing is told where none has prose, as of the languages of Central Europe.
bool NoneWritesInProse(char16_t letter, std::span<const std::string_view> languages) {
  bool told = false;
  for (const std::string_view language : languages) {
    const std::optional<bool> writes = WritesInProse(letter, language);
    if (writes.value_or(false)) return false;
    told = told || writes.has_value();
  }
  return told;
}

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, whose rest
// holds words beyond ASCII, reads, where the two read other letters, a letter that none of the
// languages of those words writes in its prose, nor the language that the rest tells, one at least
// that has prose to tell (NoneWritesInProse, LanguagesOfWordsBeyondAscii), and `other` letters that
// one of them writes there: the Italian "È grazie—è perché." of windows-1252 that windows-1250
// reads "Č grazie—č perché.", whose rest the model makes likeliest of a language with no prose
// to tell, and whose "perché" Italian, French and Spanish write, none of them a "č".
bool ReadsLettersOfOtherProseThanItsWords(const Reading& own, const Reading& other) {
  if (own.text.size() != other.text.size() || !ReadsOtherLetters(own.text, other.text)) {
    return false;
  }
  const RestLanguages rest = RestLanguagesOf(own, other);
  std::vector<std::string_view> languages = LanguagesOfWordsBeyondAscii(rest.words);
  if (languages.empty()) return false;
  if (rest.told) languages.push_back(*rest.told);
  return ForEachLetterApart(own.text, other.text, [&](char16_t letter, char16_t others) {
    return NoneWritesInProse(letter, languages) &&
           std::ranges::any_of(languages, [&](std::string_view language) {
             return WritesInProse(others, language).value_or(false);
           });
  });
}

// However likely the model makes the declared reading, a rival is a doubt where the declared one
// reads a letter that the language of the rest never writes where the rival reads letters that it
// writes (ReadsLettersOfOtherProse), and, where the two differ, a word of some language at least,
// as many as the declared reading: a short rest tells its language ill, and the French "Bientôt" of
// a declared windows-1252 amid "—sommes et’s © 20 sommes!", whose rest reads likeliest as Spanish,
// is no doubt for the "Bientōt" of no language of windows-1257, whose "ō" Spanish prose writes.
// The rest's words beyond ASCII tell the languages that it may be of as well
// (ReadsLettersOfOtherProseThanItsWords).
RivalVerdict DeclaredReadsLettersOfOtherProse(const Reading& own, const Reading& other) {
  if (!ReadsNoFewerWordsWhereTheyDiffer(other.text, own.text)) return std::nullopt;
  if (ReadsLettersOfOtherProse(own, other) || ReadsLettersOfOtherProseThanItsWords(own, other)) {
    return true;
  }
  return std::nullopt;
}

// So it is where the declared reading sets a sign after a word where the rival reads a letter that
// the language writes there (ReadsSignForWordsEnd).
RivalVerdict DeclaredReadsSignForWordsEnd(const Reading& own, const Reading& other) {
  if (ReadsSignForWordsEnd(own, other)) return true;
  return std::nullopt;
}

// So it is where the declared reading reads a word of no language's (IsWordOfSomeLanguage) over a
// letter for which the rival reads a sign that typography sets there: a dash or an ellipsis after
// a word, the trademark after a name (FollowsWordAsTypography), an apostrophe between two letters
// that joins a clitic as the languages join one, an em dash set closed between two words
// (SetAsNoLanguage tells both). The bytes of a windows-1252 "Account—", "Idag—", "Wait™",
// "John’s" and "er—er" read "Accountó", "Idagó", "Waitô", "Johnís" and "eróer" in Mac Roman,
// letters that the model weighs as a language's, in words that no language writes; a word that
// some language writes ("habló", where windows-1252 reads "habl—") is no doubt. Where the rest of
// the text tells a language, the word is judged by the languages that the rest may be of
// (RestLanguages::OfRest), and where it tells none, by those that its words may be of
// (LanguagesNearRest): the Spanish "reportó" that Mac Roman reads for the "report—" of "Room sent
// report— room John new." and "Report— see below." is no word of the English around it. A word
// before a mark of names is judged in every language, as names are written in all: the Polish
// "Łódź" of ISO-8859-16, where windows-1250 reads "Łód®".
RivalVerdict DeclaredReadsLetterForSignSetBesideWord(const Reading& own, const Reading& other) {
  std::optional<std::vector<std::string_view>> languages;
  for (size_t i = 0; i < own.text.size(); ++i) {
    if (own.text[i] == other.text[i] || !IsLetter(own.text[i]) || IsLetter(other.text[i]) ||
        other.text[i] < 0x80) {
      continue;
    }
    const bool closed_dash = other.text[i] == u'\u2014' && i > 0 && i + 1 < other.text.size() &&
                             IsLetter(other.text[i - 1]) && IsLetter(other.text[i + 1]);
    // A dash closed between words is weighed against the declared reading's word over it, as
    // JoinsWordsAsDash weighs one: the "I—i" and "wij—prijs" of windows-1252 join words where Mac
    // Roman reads "Iói" and "wijóprijs", which no language writes.
    const bool set_by_typography =
        FollowsWordAsTypography(other.text, i) ||
        ((closed_dash || ClassOf(other.text[i]) == SymbolClass::kApostrophe) &&
         !SetAsNoLanguage(other.text, i, other.likelihood.language, /*for_letter=*/true, own.text));
    if (!set_by_typography) continue;
    if (!languages) languages = RestLanguagesOf(own, other).OfRestOrNear();
    const std::u16string_view word = LetterRunAt(own.text, i).Of(own.text);
    const bool of_the_rest =
        std::ranges::any_of(*languages, [&](std::string_view of) { return IsKnownWord(word, of); });
    if (languages->empty() || IsMarkOfName(other.text[i]) ? !IsWordOfSomeLanguage(word)
                                                          : !of_the_rest) {
      return true;
    }
    // Before a mark of names, a word of some language that none of the rest writes, over a letter
    // that none of them writes in its prose, is no name that the rest sets: the Turkish "IŞ" that
    // windows-1250 reads for the "I™" of Mac Roman amid Norwegian words.
    if (IsMarkOfName(other.text[i]) && !languages->empty() && !of_the_rest &&
        NoneWritesInProse(own.text[i], *languages)) {
      return true;
    }
  }
  return std::nullopt;
}

// So it is where the declared reading reads a sign beyond ASCII beside letters that make no word of
// any language, where the rival reads a letter there and, with those letters, a word of some
// language: a sign that opens a word, after a space or at the start ("—rdenes" of windows-1252 for
// the Spanish "órdenes" of Mac Roman; a dash opens the lines of a dialogue, "—Hola", but before
// letters that make a word), or a symbol, punctuation, apostrophe or quotation mark that ends one,
// but those that typography sets after a word (IsSetAfterWord): the "Sar‡" and "Aqu’" of
// windows-1252 for the Italian "Sarà" and the Spanish "Aquí" of Mac Roman, where the rest of the
// text tells no language for ReadsSignForWordsEnd to ask; an apostrophe that ends a word ("dogs’")
// ends letters that make one. A dash, an ellipsis or
// a mark of names after letters that are no whole word of the language of the rest
// (IsWrittenWordAt, LanguageOfRest) is no doubt less: the "Lleg— tarde." and "O av™ e a av—." of
// windows-1252 for Mac Roman's "Llegó tarde." and "O avô e a avó.".
RivalVerdict DeclaredReadsSignBesideWordOfNoLanguage(const Reading& own, const Reading& other) {
  const std::u16string_view text = own.text;
  std::optional<RestLanguages> rest;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80 || text[i] == other.text[i] || IsLetter(text[i]) ||
        !IsLetter(other.text[i])) {
      continue;
    }
    const bool before = i > 0 && IsLetter(text[i - 1]);
    const bool after = i + 1 < text.size() && IsLetter(text[i + 1]);
    const std::optional<SymbolClass> sign = ClassOf(text[i]);
    const bool opens = after && (i == 0 || IsSpace(text[i - 1]));
    const bool set_after_word = before && !after && IsSetAfterWord(text[i]);
    const bool ends = before && !after && !IsSetAfterWord(text[i]) &&
                      (sign == SymbolClass::kSymbol || sign == SymbolClass::kPunctuation ||
                       sign == SymbolClass::kApostrophe || sign == SymbolClass::kQuotation);
    if (set_after_word) {
      // Two ASCII letters are a common word of some language or other by chance ("av" of
      // Swedish amid the Portuguese "O av™ e a av—."): where the rest tells no language and the
      // rival reads words of some language at more places than one ("avô", "avó"), they are no
      // whole word that clears the sign after them. At one place ("La—.") a word of the
      // rival may be one by chance as well.
      // Where the rest tells a language, the letters and the rival's word are judged by the
      // languages that its words may be of (LanguagesNearRest): the "sent" of an English line whose
      // rest reads likeliest as another is whole, and the "Hojeó" (a word of Spanish) that Mac
      // Roman reads for the "Hoje—" of "Hoje— © 1500 aqui." is no word of the Portuguese around it.
      if (!rest) rest = RestLanguagesOf(own, other);
      const std::u16string_view letters = LetterRunAt(text, i - 1).Of(text);
      const std::u16string_view rivals = LetterRunAt(other.text, i).Of(other.text);
      if (!rest->told) {
        const bool by_chance = letters.size() == 2 && !HoldsBeyondAscii(letters) &&
                               WordsOfSomeLanguageReadOtherwise(other.text, text) > 1;
        if (!by_chance && IsWrittenWordAt(text, i - 1)) continue;
        if (IsWordOfSomeLanguage(rivals)) return true;
        continue;
      }
      // A mark of names after a capitalised word of three letters or more follows a name, which no
      // table needs to hold: the "Merci™" of a French line, where Mac Roman reads "Merciô".
      const std::vector<std::string_view> languages = rest->OfRest();
      const bool name = IsMarkOfName(text[i]) && letters.size() >= 3 && u_isupper(letters[0]);
      const bool whole = name || std::ranges::any_of(languages, [&](std::string_view of) {
                           return IsWrittenWordAt(text, i - 1, of);
                         });
      if (!whole && std::ranges::any_of(
                        languages, [&](std::string_view of) { return IsKnownWord(rivals, of); })) {
        return true;
      }
      continue;
    }
    if (!opens && !ends) continue;
    if (ReadsWordWhereOwnReadsNone(text, other.text, opens ? i + 1 : i - 1, i)) return true;
  }
  return std::nullopt;
}

// Whether `text` reads at `at` a letter right against a digit, with no letter on its other side,
// as no word is written: the "į" of "99į". A unit after its number's digits ("20µm") is a word.
bool ReadsLetterAgainstDigit(std::u16string_view text, size_t at) {
  const bool digit_before = at > 0 && IsAsciiDigit(text[at - 1]);
  const bool digit_after = at + 1 < text.size() && IsAsciiDigit(text[at + 1]);
  const bool letter_before = at > 0 && IsLetter(text[at - 1]);
  const bool letter_after = at + 1 < text.size() && IsLetter(text[at + 1]);
  return IsLetter(text[at]) && ((digit_before && !letter_after) || (digit_after && !letter_before));
}

// So it is where the declared reading reads a letter where the rival reads a sign beside a number
// as texts set it there (ReadsLetterForSignSetBesideNumber), and reads, where the two differ, a
// word of no language, a letter right against a digit, or a letter alone that the language of the
// rest of the text never writes in its prose (LanguageOfRest, WritesInProse), or that none writes
// of the languages that the rest may be of that have prose to tell (NoneWritesInProse), those of
// its words beyond ASCII where it holds some (LanguagesOfWordsBeyondAscii), or, where the rest
// tells no language and holds ASCII alone, that no language sets before a number as often as texts
// set the rival's sign there (a rival's reading of it, Judged::kRival): the Mac Central European
// "99į", the Mac Roman "5 Ä" and the ISO-8859-2 "Š 12 bien!" for the "99°", "5 €" and "© 12" of
// windows-1250 and windows-1252. "į" is a word of Lithuanian, but none is written against a number;
// a letter alone is among the commonest words of some language, but French writes no "Š", and no
// language a "Š 12" as often as "© 12"; nor does German, whose "über Käse" the model makes
// likeliest Estonian in "Š 5 über Käse".
RivalVerdict DeclaredReadsLetterForSignBesideNumber(const Reading& own, const Reading& other) {
  if (!ReadsLetterForSignSetBesideNumber(other.text, own.text)) return std::nullopt;
  const RestLanguages rest = RestLanguagesOf(own, other);
  std::optional<std::vector<std::string_view>> languages;
  for (size_t i = 0; i < own.text.size(); ++i) {
    if (own.text[i] == other.text[i]) continue;
    if (ReadsLetterAgainstDigit(own.text, i)) return true;
    if (!IsLetter(own.text[i]) || !StandsApartFromLetters(own.text, i)) continue;
    if (rest.told && !WritesInProse(own.text[i], *rest.told).value_or(true)) return true;
    if (!languages) {
      // A rest of words beyond ASCII tells its languages by them, where a word or two may read
      // nearly as likely in many.
      languages =
          HoldsBeyondAscii(rest.words) ? LanguagesOfWordsBeyondAscii(rest.words) : rest.near;
      if (rest.told) languages->push_back(*rest.told);
    }
    if (NoneWritesInProse(own.text[i], *languages)) return true;
  }
  // A rest of words beyond ASCII ("Š 12 žádný systém") is of a language that writes letters beyond
  // it, where a letter alone before a number may be one of its own.
  if (WordsOfNoLanguage(
          own.text, other.text, own.likelihood.language,
          !rest.told && !HoldsBeyondAscii(rest.words) ? Judged::kRival : Judged::kLikeliest,
          WordsJudged::kInAnyLanguage) > 0) {
    return true;
  }
  return std::nullopt;
}

// Whether `own` reads the sign of a currency beside no number where `other`, a reading of the same
// bytes one character a unit too, reads a bullet set apart between two words, as typography sets
// one to part them: the "today ¥ meeting" of windows-1252 for the "today • meeting" of Mac Roman.
// A currency's sign is written beside its amount.
bool ReadsCurrencyForBulletBetweenWords(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 1; i + 1 < own.size(); ++i) {
    if (other[i] == u'\u2022' && own[i] != other[i] && other[i - 1] == u' ' &&
        other[i + 1] == u' ' && u_charType(own[i]) == U_CURRENCY_SYMBOL &&
        !StandsBesideNumber(own, i)) {
      return true;
    }
  }
  return false;
}

// So it is where the declared reading reads a sign that starts no list where the rival reads a
// list's bullet (ReadsBulletOtherwise), or a currency's sign where it reads a bullet between words
// (ReadsCurrencyForBulletBetweenWords).
RivalVerdict DeclaredReadsBulletOtherwise(const Reading& own, const Reading& other) {
  if (ReadsBulletOtherwise(own.text, other.text) ||
      ReadsCurrencyForBulletBetweenWords(own.text, other.text)) {
    return true;
  }
  return std::nullopt;
}

// So it is where the declared reading reads a capital alone where the rival reads a dash between
// words (ReadsCapitalForDash), or a letter alone there that is no word of the language of the rest
// of the text (LanguageOfRest, IsNoWord): the "ó" that Mac Roman reads in "Il est parti — hier."
// of windows-1252 is no word of French.
RivalVerdict DeclaredReadsCapitalForDash(const Reading& own, const Reading& other) {
  if (ReadsCapitalForDash(own.text, other.text)) return true;
  if (own.text.size() != other.text.size()) return std::nullopt;
  for (size_t i = 2; i + 2 < own.text.size(); ++i) {
    if (own.text[i] == other.text[i] || other.text[i] < 0x80 ||
        u_charType(other.text[i]) != U_DASH_PUNCTUATION || !IsLetter(own.text[i]) ||
        !StandsApartFromLetters(own.text, i) || other.text[i - 1] != u' ' ||
        other.text[i + 1] != u' ' || !IsLetter(other.text[i - 2]) || !IsLetter(other.text[i + 2])) {
      continue;
    }
    const std::optional<std::string_view> language = LanguageOfRest(own, other);
    if (!language) return std::nullopt;
    const std::string_view of[] = {*language};
    if (IsNoWord(own.text, i, i + 1, ScriptOfMostLetters(own.text), *language,
                 WordsJudged::kInLanguage, of)) {
      return true;
    }
  }
  return std::nullopt;
}

// So it is where the rival, near in likelihood (kSignsNear, the priors aside), reads other letters
// and, where the two differ, a word of some language at every place, where the declared reading
// reads a word of none at one place at least, both judged in every language, as the language of
// a short text is a guess: the windows-1250 "fenętre", "Mańana" and "caffč" of a line of
// windows-1252 that declares it, for its "fenêtre", "Mañana" and "caffè". Where they differ in the
// abbreviation of a unit or a currency alone (DiffersPastUnitsAfterNumbers), no word tells.
RivalVerdict DeclaredReadsWordsOfNoLanguageWhereRivalReadsWords(const Reading& own,
                                                                const Reading& other) {
  if (!DiffersPastUnitsAfterNumbers(own.text, other.text) ||
      other.likelihood.cost - other.prior > own.likelihood.cost + kSignsNear ||
      !ReadsOtherLetters(own.text, other.text) ||
      WordsOfNoLanguage(other.text, own.text, other.likelihood.language, Judged::kRival,
                        WordsJudged::kInAnyLanguage) > 0 ||
      WordsOfNoLanguage(own.text, other.text, own.likelihood.language, Judged::kLikeliest,
                        WordsJudged::kInAnyLanguage) == 0) {
    return std::nullopt;
  }
  return true;
}

// Whether `own`, a reading of the bytes that `other` reads one character a unit too, reads a sign
// glued before a number where `other` reads the sign of a currency that a locale sets before its
// amounts, as prices are written, and `own` a symbol or punctuation of no price: the "§250" of Mac
// Roman for the "€250" of ISO-8859-15. Texts set the "§" before numbers apart ("§ 12"), and an
// apostrophe or a quotation mark before one as typography does ("the ’90s", where Mac Cyrillic
// reads "€90s").
bool ReadsOtherSignGluedBeforePrice(std::u16string_view own, std::u16string_view other) {
  for (size_t i = 0; i < own.size(); ++i) {
    const std::optional<SymbolClass> sign = ClassOf(own[i]);
    if (own[i] != other[i] && (sign == SymbolClass::kSymbol || sign == SymbolClass::kPunctuation) &&
        !IsCurrencySignBeforeAmounts(own[i]) && IsCurrencySignBeforeAmounts(other[i]) &&
        StandsGluedBeforeNumber(own, i)) {
      return true;
    }
  }
  return false;
}

// So it is where the rival, near in likelihood (kSignsNear, the priors aside), reads beside a
// number a sign that texts set there where the declared reading reads one that they do not: after a
// number (ReadsSignsBesideNumbersWorse after numbers, ReadsSignAgainstDigitWorse), or glued before
// one for a price's sign (ReadsOtherSignGluedBeforePrice, ReadsSignsBesideNumbersWorse), and
// wherever else the two differ a letter or a sign where the declared reading reads a sign: the
// "Rapporten 5 §", "Rapporten §250?" and "Sar‡ 99 §?" of a declared Mac Roman for the prices
// "Rapporten 5 €", "Rapporten €250?" and "Sarà 99 €?" of ISO-8859-15, its "12∞" and "‡" for the
// "12°" and "à" of French in windows-1252. A price read with another sign is lost to its reader,
// and a sign for a letter alone tells no encoding by itself, but the numbers tell which reads its
// signs. Before a number apart from it the "§" stands as texts set it ("See § 5"), worse than a
// price there, not wrong.
RivalVerdict DeclaredReadsSignsBesideNumbersWorse(const Reading& own, const Reading& other) {
  if (own.text.size() != other.text.size() ||
      other.likelihood.cost - other.prior > own.likelihood.cost + kSignsNear) {
    return std::nullopt;
  }
  const bool after_worse = ReadsSignsBesideNumbersWorse(own.text, other.text, /*before=*/false) ||
                           ReadsSignAgainstDigitWorse(own.text, other.text);
  const bool price_glued_worse = ReadsOtherSignGluedBeforePrice(own.text, other.text) &&
                                 ReadsSignsBesideNumbersWorse(own.text, other.text);
  if (!after_worse && !price_glued_worse) return std::nullopt;
  for (size_t i = 0; i < own.text.size(); ++i) {
    if (own.text[i] != other.text[i] && IsLetter(own.text[i])) return std::nullopt;
  }
  return true;
}

// The judges of a rival of a declared reading that PutsDeclarationInDoubt asks, in this order
// until one tells: what the earlier tell holds whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr DoubtJudge kDeclaredRivalJudges[] = {
    ReadsNoWordsOfItsOwn,
    ReadsTheSameLettersOtherwiseFormed,
    ReadsOtherScriptThanItsLanguage,
    DoubtsAsLikely,
    IsFarLessLikelyOrOfOtherLength,
    DeclaredReadsLetterGluedToNumber,
    DeclaredReadsLettersOfOtherProse,
    DeclaredReadsSignForWordsEnd,
    DeclaredReadsLetterForSignSetBesideWord,
    DeclaredReadsSignBesideWordOfNoLanguage,
    DeclaredReadsLetterForSignBesideNumber,
    DeclaredReadsBulletOtherwise,
    DeclaredReadsCapitalForDash,
    DeclaredReadsWordsOfNoLanguageWhereRivalReadsWords,
    DeclaredReadsSignsBesideNumbersWorse,
};
// clang-format on

}  // namespace

bool ReadsLettersOfAnotherScript(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  bool found = false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == other[i] || !IsLetter(own[i])) continue;
    if (!IsLetter(other[i]) || ScriptOf(own.substr(i, 1)) == ScriptOf(other.substr(i, 1))) {
      return false;
    }
    found = true;
  }
  return found;
}

bool DeclarationTellsScript(const Reading& own, const Reading& other) {
  return ReadsLettersOfAnotherScript(own.text, other.text) &&
         !ReadsLatinWhereOtherDiffers(own, other) && ReadsAsLanguage(own);
}

bool PutsDeclarationInDoubt(const Reading& own, const Reading& rival) {
  return FirstVerdict(kDeclaredRivalJudges, own, rival).value_or(false);
}

}  // namespace brevane::docs::charset
