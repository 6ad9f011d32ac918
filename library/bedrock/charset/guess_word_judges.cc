// The judges of a rival of the likeliest reading by the letters and words the two read: at a
// word's end, alone, in runs glued to words, amid letters, and as a language's prose.

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/guess_judges.h"
#include "bedrock/charset/guess_rival_judges.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {

// However much likelier the model makes it, the likeliest does not read as the language of its
// rest where its letters, where `rival` reads others, are none that the language writes in prose
// and the rival's are, and the rival reads as words and as a language's text, and where the two
// differ, a word of some language at least, as many as the likeliest: the "cošperatie" of
// windows-1252, weighed as Latvian, amid Dutch words, for the "coöperatie" of Mac Roman. At any
// distance. The rest's English words tell nothing of the letters of a Latvian text around them,
// whose "pārvietots" windows-1252 reads as the "pârvietots" of no language, with the letters of
// French prose. Not where the rival, one character a byte as the likeliest is, reads elsewhere a
// sign beside a letter for a letter of the likeliest (ReadsSignForLetter), as bytes of letters
// read in another encoding do: Mac Roman's "registraºo, ˛ablonojn" amid Esperanto reads no prose
// of the rest's language, whose "º" it writes.
RivalVerdict ReadsLettersOfItsProse(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  if (rival.text.size() != own.size() ||
      ReadsSignForLetter(rival.text, own, rival.likelihood.language)) {
    return std::nullopt;
  }
  if (ReadsNoFewerWordsWhereTheyDiffer(rival.text, own) &&
      ReadsLettersOfOtherProse(best.reading, rival) && ReadsAsWords(rival.text) &&
      ReadsAsLanguage(rival)) {
    return true;
  }
  return std::nullopt;
}

// At any distance, the likeliest is a guess where it sets a sign right after a word's last letter
// where a rival, one character a byte as it is, reads a letter that the rest's language writes
// there (ReadsSignForWordsEnd): windows-1252's "prozkoum‡" for the Czech "prozkoumá" of Mac Roman.
RivalVerdict ReadsSignForLetterAtWordsEnd(const LikeliestWeighed& best, const Reading& rival) {
  if (rival.text.size() == best.reading.text.size() && ReadsSignForWordsEnd(best.reading, rival)) {
    return true;
  }
  return std::nullopt;
}

namespace {

// Whether a quotation mark of `text` after `at` closes a quotation: one right after a letter,
// before none.
bool ClosesQuotationAfter(std::u16string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (ClassOf(text[i]) == SymbolClass::kQuotation && IsLetter(text[i - 1]) &&
        (i + 1 == text.size() || !IsLetter(text[i + 1]))) {
      return true;
    }
  }
  return false;
}

// Whether `text` sets at `at` a sign beyond ASCII that writers set before no word, glued before a
// small letter at a word's start (the text's start, after a blank or after a mark that opens a
// quotation or a bracket): a symbol or a blank beyond ASCII but a bullet and an accent set apart
// (writers type "´" for a quotation mark: "´readonly' seçeneği"), a mark of punctuation that is no
// dash, ellipsis, bullet or inverted mark (the daggers, the section and paragraph signs), or a
// quotation mark that closes, where no mark after it closes a quotation, as "»" opens one in German
// ("»und dann«") and "”" in Swedish ("”hej”"). An apostrophe opens a clitic ("’t is", "’s avonds")
// where `capital`, a capital that a reading of the same bytes reads there, opens no word of
// `language`'s instead (OpensCliticApartAt).
bool SetsSignOpeningNoWordAt(std::u16string_view text, size_t at, std::string_view language,
                             bool capital) {
  const char16_t sign = text[at];
  if (sign < 0x80 || at + 1 >= text.size() || !u_islower(text[at + 1])) return false;
  if (at > 0) {
    const int8_t before = u_charType(text[at - 1]);
    if (!IsSpace(text[at - 1]) && before != U_INITIAL_PUNCTUATION &&
        before != U_START_PUNCTUATION) {
      return false;
    }
  }
  switch (ClassOf(sign).value_or(SymbolClass::kJunk)) {
    case SymbolClass::kSymbol:
    case SymbolClass::kOtherSpace:
      return !IsBullet(sign) && u_charType(sign) != U_MODIFIER_SYMBOL;
    case SymbolClass::kPunctuation:
      return !IsSetAfterWord(sign) && !IsBullet(sign) && !IsInvertedMark(sign);
    case SymbolClass::kQuotation:
      return (u_charType(sign) == U_FINAL_PUNCTUATION || u_charType(sign) == U_END_PUNCTUATION) &&
             !ClosesQuotationAfter(text, at);
    case SymbolClass::kApostrophe:
      return capital && !OpensCliticApartAt(text, at, language);
    default:
      return false;
  }
}

}  // namespace

// At any distance, the likeliest is a guess where it sets a sign that opens no word at a word's
// start before its small letters (SetsSignOpeningNoWordAt) where a rival, one character a byte as
// it is, that reads as words and as its language's text, reads a letter that its language writes:
// no writer sets it so, and bytes of letters read in another encoding do (the "«uk »uk!" of
// windows-1252 for the Slovak "Ťuk ťuk!" of ISO-8859-2, the "‘‡bel sp’." for the Czech "Ďábel
// spí." of Mac Central European, the "’sz van." of Mac Cyrillic for the Hungarian "Ősz van." of
// windows-1250).
RivalVerdict ReadsSignOpeningNoWordForLetter(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size() || own == other) return std::nullopt;
  if (AnyPlaceApart(own, other,
                    [&](size_t i) {
                      return IsLetter(other[i]) &&
                             SetsSignOpeningNoWordAt(own, i, best.reading.likelihood.language,
                                                     u_isupper(other[i])) &&
                             WritesLetter(static_cast<char16_t>(u_tolower(other[i])),
                                          rival.likelihood.language);
                    }) &&
      ReadsAsWords(other) && ReadsAsLanguage(rival)) {
    return true;
  }
  return std::nullopt;
}

// Near in likelihood, the likeliest is a guess where it reads a sign set after a word where a
// rival reads a letter that ends a word of the rest's language (ReadsSignAfterWordForLastLetter):
// the "metr™", "Bisav™" and "gan—" of windows-1252 for the Portuguese "metrô" and "Bisavô" and the
// Spanish "ganó" of Mac Roman.
RivalVerdict ReadsSignAfterWordForLetterAtWordsEnd(const LikeliestWeighed& best,
                                                   const Reading& rival) {
  return DoubtWhere<ReadsSignAfterWordForLastLetter>(best.reading, rival);
}

// Near in likelihood, the likeliest is a guess where, at each place where the two read other
// characters, it reads a letter that none of the languages that write the most of the rest's
// words writes (LanguagesWritingMostWords; WritesInProse, or where a language has no prose to
// tell, WritesLetter) in a word of no language, where the rival reads a letter that one of them
// writes: the "dziť" of CP852, weighed as Slovak, for the Polish "dziś" of windows-1250 in "Jest
// dziś.", whose "Jest" Polish writes and the model weighs too few letters to tell. Not the
// Albanian "Unë" and "këtu" of "Unë jam këtu.", whose "jam" Lithuanian writes too, nor a letter
// against a number, which the judges of numbers weigh ("ì250").
RivalVerdict ReadsLettersThatItsWordsDoNotWrite(const LikeliestWeighed& best,
                                                const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  const auto letter_of_no_word = [&](size_t i) {
    const LetterRun run = LetterRunAt(own, i);
    return IsLetter(own[i]) && IsLetter(other[i]) && !IsWordOfSomeLanguage(run.Of(own)) &&
           !(run.start > 0 && IsAsciiDigit(own[run.start - 1])) &&
           !(run.end < own.size() && IsAsciiDigit(own[run.end]));
  };
  if (own.size() != other.size() || own == other ||
      !ForEachPlaceApart(own, other, letter_of_no_word)) {
    return std::nullopt;
  }
  const std::vector<std::string_view> languages =
      LanguagesWritingMostWords(AlikeRestOf(best.reading, rival).words);
  if (languages.empty()) return std::nullopt;
  // The catalogs hold the names of every land, whose letters a language's prose never writes (the
  // "ř" of Dutch): where there is prose, it tells.
  const auto writes = [&](char16_t letter) {
    return std::any_of(languages.begin(), languages.end(), [&](std::string_view language) {
      return WritesInProse(letter, language).value_or(WritesLetter(letter, language));
    });
  };
  if (ForEachPlaceApart(own, other,
                        [&](size_t i) { return !writes(own[i]) && writes(other[i]); })) {
    return true;
  }
  return std::nullopt;
}

namespace {

// Whether texts set `c`, a sign, right after a word's last letter: a mark that ends a sentence or
// a clause, a quotation mark or an apostrophe, a closing bracket, or a sign that typography sets
// after a word (IsSetAfterWord).
bool IsSetAtWordsEnd(char16_t c) {
  const auto type = static_cast<UCharCategory>(u_charType(c));
  return u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION) ||
         u_hasBinaryProperty(c, UCHAR_QUOTATION_MARK) || type == U_END_PUNCTUATION ||
         type == U_FINAL_PUNCTUATION || IsSetAfterWord(c);
}

}  // namespace

// The likeliest is a guess where it sets a sign beyond ASCII that texts set after no word
// (IsSetAtWordsEnd) right after a small letter, ending a run of letters that is no word, where a
// rival near in likelihood, one character a byte as it is, reads there a small letter of the same
// script that the rival's language writes, whatever the rest tells: the "dzi¶" of windows-1252
// for the Polish "dziś" of ISO-8859-2 in "Jest dziś.", whose rest holds too few words to tell a
// language (ReadsSignForLetterAtWordsEnd asks it).
RivalVerdict ReadsLetterForSymbolAtWordsEnd(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size()) return std::nullopt;
  if (AnyPlaceApart(own, other, [&](size_t i) {
        const std::optional<SymbolClass> sign = ClassOf(own[i]);
        return i > 0 && own[i] >= 0x80 &&
               (sign == SymbolClass::kSymbol || sign == SymbolClass::kPunctuation) &&
               !IsSetAtWordsEnd(own[i]) && u_islower(own[i - 1]) && u_islower(other[i]) &&
               (i + 1 >= own.size() || (!IsLetter(own[i + 1]) && !IsLetter(other[i + 1]))) &&
               ScriptOf(own.substr(i - 1, 1)) == ScriptOf(other.substr(i, 1)) &&
               WritesLetter(other[i], rival.likelihood.language) && !IsWrittenWordAt(own, i - 1);
      })) {
    return true;
  }
  return std::nullopt;
}

// The likeliest is a guess where it reads a blank beyond ASCII (a no-break space) at each place
// where a rival of an encoding met as often or more, one character a byte as it is, reads a letter:
// the bytes are the commoner encoding's letter, which the blank leaves out of the text, be it
// within a word or against a number, where the rival's letter stands as no word does (ReadsNoWords
// of ReadsAsWords). So KOI8-R's "co peratie co peratie 250 ." for the Dutch "coöperatie" of Mac
// Roman, which windows-1252 reads "cošperatie", and its " 250." for the "š250." of windows-1252.
RivalVerdict ReadsBlankForLetter(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior > best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  if (!ForEachPlaceApart(own, other, [&](size_t i) {
        return own[i] >= 0x80 && IsSpace(own[i]) && IsLetter(other[i]);
      })) {
    return std::nullopt;
  }
  return true;
}

// A rival that reads otherwise only the capitals that open the likeliest's sentences, each as a
// sign or a blank glued to the small letters of its word, or as the same letter small
// (DiffersInOpeningCapitalsAlone), reads no text that a writer writes: Mac Cyrillic's "—пасибо
// большое!", " ак вас зовут?" and "я не понимаю." for the Russian "Спасибо большое!", "Как вас
// зовут?" and "Я не понимаю." of windows-1251. No doubt, however near: the two read the same words.
RivalVerdict ReadsOtherwiseOpeningCapitalsAlone(const LikeliestWeighed& best,
                                                const Reading& rival) {
  if (DiffersInOpeningCapitalsAlone(best.reading.text, rival.text)) return false;
  return std::nullopt;
}

// A rival of a rarer encoding that reads otherwise only the letters that open sentences, each a
// capital of the likeliest's script that the rival's language writes where the likeliest reads a
// small letter that opens a word of no language, is a doubt: a writer opens a sentence with a
// capital, and the model, which weighs a letter by how often the catalogs write it, may make a
// rare one there ("Ї") dearer than a commoner small letter and the rarer prior, so that
// windows-1251 reads "єдемо додому." for the Ukrainian "Їдемо додому." of Mac Cyrillic. A word
// there tells the text.
RivalVerdict ReadsCapitalsForSmallLettersOpeningSentences(const LikeliestWeighed& best,
                                                          const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior <= best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  const UScriptCode script = ScriptOfMostLetters(own);
  const bool each = ForEachPlaceApart(own, other, [&](size_t i) {
    return u_islower(own[i]) && i + 1 < own.size() && u_islower(own[i + 1]) &&
           OpensSentenceWithCapitalAt(other, i) && ScriptOf(own.substr(i, 1)) == script &&
           ScriptOf(other.substr(i, 1)) == script &&
           WritesLetter(static_cast<char16_t>(u_tolower(other[i])), rival.likelihood.language) &&
           !IsWordOfSomeLanguage(LetterRunAt(own, i).Of(own));
  });
  if (each) return true;
  return std::nullopt;
}

// A rival of a commoner encoding, not far less likely, that reads a letter of the likeliest's
// script wherever the likeliest reads otherwise a capital that opens a word of no language, and a
// small one where such a capital stands amid a sentence, is a doubt: the model weighs a name's
// capital there no dearer than a rare small letter, so that Mac Cyrillic, whose capitals stand
// where windows-1251 has the small letters of Serbian and Macedonian, reads "Аак и Раволак." for
// the Serbian "Ђак и ђаволак." of windows-1251. A capital of a word ("Übersicht" of CP852, where
// windows-1252 reads "šbersicht") tells the text.
RivalVerdict ReadsSmallLettersForCapitalsAmidSentence(const LikeliestWeighed& best,
                                                      const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (rival.prior >= best.reading.prior || own.size() != other.size() || own == other) {
    return std::nullopt;
  }
  const UScriptCode script = ScriptOfMostLetters(own);
  bool amid = false;
  const bool each = ForEachPlaceApart(own, other, [&](size_t i) {
    if (!u_isupper(own[i]) || (i > 0 && IsLetter(own[i - 1])) || !IsLetter(other[i]) ||
        ScriptOf(other.substr(i, 1)) != script ||
        IsWordOfSomeLanguage(LetterRunAt(own, i).Of(own))) {
      return false;
    }
    amid = amid || (u_islower(other[i]) && !OpensSentenceWithCapitalAt(own, i));
    return true;
  });
  if (each && amid) return true;
  return std::nullopt;
}

namespace {

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads words
// but for the letters beyond ASCII with a case that it reads against a digit where `own` reads
// otherwise (SetsCasedLetterAgainstDigitAt), each taken as a letter of ASCII of its case, as codes
// and sizes set one ("A4"), and reads a letter elsewhere where `own` reads otherwise: the Czech
// "Č250 nový" of IBM852 and the Spanish "Ñ12 reunión" of Mac Roman, whose words are words where
// windows-1250 reads "¬250 nově" and windows-1252 "„12 reuni—n". Where the two differ only against
// digits ("ё20" of windows-1251 for the "£20" of windows-1252), nothing of its words speaks for it.
bool ReadsWordsButAgainstDigits(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  std::u16string as_words(other);
  bool elsewhere = false;
  ForEachPlaceApart(other, own, [&](size_t i) {
    if (SetsCasedLetterAgainstDigitAt(other, i)) {
      as_words[i] = u_isupper(other[i]) ? u'A' : u'a';
    } else if (IsLetter(other[i])) {
      elsewhere = true;
    }
    return true;
  });
  return elsewhere && ReadsAsWords(as_words);
}

}  // namespace

// A rival that reads words of no language ("Itís" for "It’s") or sets a sign where no language
// does ("ìopenî" for "“open”") is no reading that a reader would take. Where the likeliest reads a
// word of no language itself, a rival that glues words of ASCII to letters of a script that parts
// no words by spaces reads words as their writers glue them: the Big5 "逾時move" for ISO-8859-2's
// "šOŽÉmove". A letter that a rival sets against a digit is weighed as a code's, where it reads
// other letters elsewhere (ReadsWordsButAgainstDigits).
RivalVerdict ReadsNoWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  if (!ReadsAsWords(rival.text) &&
      !(WordsOfNoLanguageIn(own, ScriptOfMostLetters(own)) > 0 &&
        ReadsAsWords(rival.text, /*glued_apart=*/true)) &&
      !ReadsWordsButAgainstDigits(own, rival.text)) {
    return false;
  }
  return std::nullopt;
}

namespace {

// Whether the letters of ASCII right before `start` or right after `end` of `text`, glued to the
// characters between, are a run of ASCII letters alone that is no word that some language writes
// (IsWrittenWordOfAscii): the "traser" and "nstablon" that an ideograph cuts of "traserĉado" and
// "ĉenstablon", not the "Python" and "Java" that a writer of Chinese glues to "和".
bool GluedToPartOfNoWord(std::u16string_view text, size_t start, size_t end) {
  size_t before = start;
  while (before > 0 && IsAsciiAlpha(text[before - 1])) --before;
  size_t after = end;
  while (after < text.size() && IsAsciiAlpha(text[after])) ++after;
  const auto of_no_word = [](std::u16string_view part, char16_t beyond) {
    return !part.empty() && !IsLetter(beyond) && !IsWrittenWordOfAscii(part);
  };
  return of_no_word(text.substr(before, start - before), before > 0 ? text[before - 1] : u' ') ||
         of_no_word(text.substr(end, after - end), after < text.size() ? text[after] : u' ');
}

// Whether `language` writes each letter beyond ASCII of `word` between the characters about it
// (WritesLetterBetween; a space at the word's ends).
bool WritesEachLetterBetweenItsOwn(std::u16string_view word, std::string_view language) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] >= 0x80 &&
        !WritesLetterBetween(i > 0 ? word[i - 1] : u' ', word[i],
                             i + 1 < word.size() ? word[i + 1] : u' ', language)) {
      return false;
    }
  }
  return true;
}

// Whether kWordsTellingItsLanguage of the words of ASCII letters of `reading`, a page's tags
// left out, are among the commonest of its language (IsCommonWordOfAscii).
bool WordsOfAsciiTellItsLanguage(const Reading& reading) {
  const AlikeRest all = AlikeRestOf(reading, reading);
  int found = 0;
  ForEachLetterRun(all.words, [&](LetterRun run) {
    const std::u16string_view word = run.Of(all.words);
    found += !HoldsBeyondAscii(word) && IsCommonWordOfAscii(word, reading.likelihood.language);
  });
  return found >= kWordsTellingItsLanguage;
}

// Whether `own` opens with a word beyond ASCII, a capital and small letters, that `other` reads as
// `lone`, one or two ideographs standing alone, the rest read alike, where the rest's words are of
// ASCII letters and some language of the opening word writes each of those of small letters too
// (IsWordOfLanguageOfAll): the "莂 marche." and "蒷 y ella." of GB18030 for the French "Ça marche."
// and the Spanish "Él y ella." of windows-1252. A line so short holds too few words for the words
// around to tell its script (ReadsLoneRunsForWords); the word that opens it and the small words
// after it do, of one language, where a writer of ideographs glues names and terms to them ("Python
// 和Java"). The "Øg" of windows-1252 before "y ella." or "Linux", for an ideograph of GB18030,
// stays a doubt: no language that writes "øg" writes "y" and "ella", and "Linux" is a name.
bool ReadsOpeningWordForLoneRun(std::u16string_view own, std::u16string_view other,
                                LetterRun lone) {
  std::optional<LetterRun> opening;
  std::vector<std::u16string_view> small;
  bool rest_of_ascii = true;
  ForEachLetterRun(own, [&](LetterRun run) {
    const std::u16string_view word = run.Of(own);
    if (!opening) {
      opening = run;
      return;
    }
    rest_of_ascii = rest_of_ascii && !HoldsBeyondAscii(word);
    if (!u_isupper(word[0])) small.push_back(word);
  });
  if (!opening || small.empty() || !rest_of_ascii) return false;
  const std::u16string_view first = opening->Of(own);
  const bool capital_first = first[0] >= 0x80 && u_isupper(first[0]) &&
                             std::none_of(first.begin() + 1, first.end(), u_isupper);
  return capital_first && lone.start == opening->start &&
         own.substr(0, opening->start) == other.substr(0, lone.start) &&
         own.substr(opening->end) == other.substr(lone.end) && IsWordOfLanguageOfAll(first, small);
}

}  // namespace

// How many words of `text` are of ASCII letters alone, of kLeastLettersAround letters or more.
int WordsOfAsciiLetters(std::u16string_view text) {
  int words = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    words += !HoldsBeyondAscii(word) && word.size() >= kLeastLettersAround;
  });
  return words;
}

// A rival that reads, where the likeliest of no letter of the scripts that part no words by spaces
// (PartsNoWords) reads words of its language's commonest, runs of one or two such letters, each
// standing apart amid the text's words of ASCII letters, is no doubt: the bytes of the Esperanto
// "ĉi" of ISO-8859-3 are one ideograph of Shift_JIS, GB18030 and Big5 ("? Montri tiun authorized 蹇
// liston"), and a writer of those scripts glues a word of another script to theirs, or writes more
// of them. Nor is one whose runs are glued to the letters of ASCII of a part of no word
// (GluedToPartOfNoWord), where the likeliest's words are its language's commonest or words whose
// letters beyond ASCII it writes between the letters about them, and its words of ASCII tell its
// language (WordsOfAsciiTellItsLanguage): the "traser訛do" of Shift_JIS, its ideograph the
// bytes of "ĉa", for the Esperanto "problemo pri traserĉado". A writer glues whole words to
// ideographs. Nor one whose one run stands where the likeliest reads the word that opens a short
// line (ReadsOpeningWordForLoneRun): the "莂 marche." of GB18030 for the French "Ça marche.". Not
// the "geografin雜" of GB18030 for the Albanian "geografinës" of windows-1252 amid
// "vietos constructing ilguma", which is the Lithuanian "geografinės" of windows-1257.
RivalVerdict ReadsLoneRunsForWords(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (std::any_of(own.begin(), own.end(), PartsNoWords)) return std::nullopt;
  bool found = false;
  bool glued = false;
  std::optional<LetterRun> opening_run;
  for (size_t i = 0; i < other.size();) {
    if (!PartsNoWords(other[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < other.size() && PartsNoWords(other[end])) ++end;
    if (end - i > kMostOfLoneRun) return std::nullopt;
    if ((i > 0 && IsLetter(other[i - 1])) || (end < other.size() && IsLetter(other[end]))) {
      if (!GluedToPartOfNoWord(other, i, end)) return std::nullopt;
      glued = true;
    }
    opening_run = found ? std::nullopt : std::optional<LetterRun>(LetterRun{i, end});
    found = true;
    i = end;
  }
  if (!found) return std::nullopt;
  if (!glued && opening_run && ReadsOpeningWordForLoneRun(own, other, *opening_run)) return false;
  const std::string_view language = best.reading.likelihood.language;
  bool known = true;
  ForEachLetterRun(own, [&](LetterRun run) {
    const std::u16string_view word = run.Of(own);
    known = known && (!HoldsBeyondAscii(word) || IsKnownWord(word, language) ||
                      (glued && WritesEachLetterBetweenItsOwn(word, language)));
  });
  if (known && WordsOfAsciiLetters(own) >= kLeastWordsAround &&
      (!glued || WordsOfAsciiTellItsLanguage(best.reading))) {
    return false;
  }
  return std::nullopt;
}

namespace {

// Whether the sign at `at` of `text`, one that typography sets after a word (IsSetAfterWord), may
// be set so there: anywhere but between two letters, and there between two whole words
// (IsWholeWordAt: "yes—no"), not amid the letters of none (the "Wyb—r" of windows-1252 for the
// Polish "Wybór" of Mac Central European). A mark of a name may stand anywhere.
bool MayBeSetAfterWordAt(std::u16string_view text, size_t at) {
  if (!IsSetAfterWord(text[at])) return false;
  const bool dash_or_ellipsis = u_charType(text[at]) == U_DASH_PUNCTUATION || IsEllipsis(text[at]);
  if (!dash_or_ellipsis || at == 0 || at + 1 >= text.size() || !IsLetter(text[at - 1]) ||
      !IsLetter(text[at + 1])) {
    return true;
  }
  return IsWholeWordAt(text, at - 1) && IsWholeWordAt(text, at + 1);
}

// Whether `other`, a reading of the bytes that `own` reads one character a unit too, reads at `at`
// a sign where `own` reads a letter, set as no text of `language`'s sets one: beside a word's
// letters (SetAsNoLanguage: between two, a symbol after one, a number or punctuation before one),
// but for a dash or an ellipsis between two whole words, which typography sets so ("yes—no",
// MayBeSetAfterWordAt); or right after the digits of a number, with no digit after it, where texts
// never set it right after one (SignAfterNumberCost: the "÷" of windows-1255, which stands between
// numbers) and `own` reads a letter with no letter after it (the ordinal "2º" of Portuguese and
// Spanish, which texts set right after digits as often as a degree sign).
bool ReadsSignSetAsNoTextForLetter(std::u16string_view own, std::u16string_view other, size_t at,
                                   std::string_view language) {
  if (!IsLetter(own[at]) || IsLetter(other[at])) return false;
  const bool ends_number =
      at > 0 && IsAsciiDigit(own[at - 1]) &&
      (at + 1 == own.size() || !(IsLetter(own[at + 1]) || IsAsciiDigit(own[at + 1])));
  if (ends_number && !SignAfterNumberCost(other[at])) return true;
  return !MayBeSetAfterWordAt(other, at) &&
         SetAsNoLanguage(other, at, language, /*for_letter=*/true);
}

}  // namespace

// However near in likelihood, a rival that reads, wherever the two differ, a sign set as no text
// sets one where the likeliest reads a letter (ReadsSignSetAsNoTextForLetter) reads no other
// letters but the bytes of letters as signs, and is no doubt where the model makes the likeliest's
// text the likelier, the priors aside, and the likeliest reads as its language's words: the
// "przechowywa¨" of windows-1257 and the "firm´" of Mac Roman for the Polish "przechowywać" and
// "firmę" of Mac Central European, the "¼okerojn" of windows-1252 for the Esperanto "ĵokerojn" of
// ISO-8859-3; each side reads one word that the tables do not hold, so that the words alone tell
// neither. So is the "2÷ andar" of windows-1255 for the Portuguese "Moro no 2º andar." of
// windows-1252.
RivalVerdict ReadsSignsAmidLettersForLetters(const LikeliestWeighed& best, const Reading& rival) {
  const std::u16string_view own = best.reading.text;
  const std::u16string_view other = rival.text;
  if (own.size() != other.size() ||
      rival.likelihood.cost - rival.prior <= best.reading.likelihood.cost - best.reading.prior) {
    return std::nullopt;
  }
  const bool found = DiffersOnlyWhere(own, other, [&](size_t i) {
    return ReadsSignSetAsNoTextForLetter(own, other, i, rival.likelihood.language);
  });
  if (found && ReadsAsLanguage(best.reading) && ReadsAsWords(own)) return false;
  return std::nullopt;
}

// A rival that reads less than a word where the likeliest reads a letter alone between words of a
// language that writes it so (ReadsLessForLetterAloneAmidItsWords) reads fewer words, not other
// ones: a doubt only where its signs, each weighed by itself, make its text the likelier, the
// priors aside, as of a rival that reads other signs alone (MakesGuess).
RivalVerdict ReadsLessForLetterAlone(const LikeliestWeighed& best, const Reading& rival) {
  if (!ReadsLessForLetterAloneAmidItsWords(best.reading.text, rival.text)) {
    return std::nullopt;
  }
  return rival.likelihood.cost - rival.prior + SignsOfClassCost(rival.text) < best.signs;
}

// A rival that differs from the likeliest only in letters otherwise formed (the "şi" of
// windows-1250 for the Romanian "și" of ISO-8859-16, DiffersInLetterFormsAlone) reads the text
// that the likeliest reads, where the likeliest's language writes both forms: no doubt, however
// near. Turkish writes the "ş" alone.
RivalVerdict ReadsLettersOtherwiseFormedAlone(const LikeliestWeighed& best, const Reading& rival) {
  const std::string_view language = best.reading.likelihood.language;
  if (DiffersInLetterFormsAlone(best.reading.text, rival.text) && WritesLetter(u'ş', language) &&
      WritesLetter(u'ș', language)) {
    return false;
  }
  return std::nullopt;
}

}  // namespace brevane::docs::charset
