#include "bedrock/charset/declared_encoding.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_guess.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/utf8_rivals.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/charset/words_weighing.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

// Whether `language` writes every letter beyond ASCII of what `text` shows.
bool WritesEveryLetterOf(std::u16string_view text, TextSyntax syntax, std::string_view language) {
  std::u16string shown;
  const std::optional<Likelihood> as = LikelihoodAs(ShownText(text, syntax, shown), language);
  return as && as->known_beyond_ascii == as->letters_beyond_ascii;
}

// Whether `utf8`, the UTF-8 reading of the bytes that `own` reads, reads a letter of another
// script than most of `own`'s letters.
bool ReadsLetterOfOtherScript(std::u16string_view utf8, std::u16string_view own) {
  const UScriptCode script = ScriptOfMostLetters(own);
  return std::any_of(utf8.begin(), utf8.end(), [&](char16_t c) {
    if (c < 0x80 || !IsLetter(c)) return false;
    const UScriptCode of = ScriptOf(std::u16string_view(&c, 1));
    return of != script && of != USCRIPT_COMMON && of != USCRIPT_INHERITED;
  });
}

// The words of `text` that hold a letter beyond ASCII, as the judgement of a declaration of bytes
// that are well-formed UTF-8 weighs them, taken apart once.
struct WordsBeyondAscii {
  // Whether each of two letters or more is a word of some language, and whether there is one.
  bool long_words_known = true;
  bool long_word = false;
  // The letters that stand alone as words, and the words of ASCII letters, each followed by a
  // space.
  std::vector<std::u16string_view> alone;
  std::u16string ascii_words;
};

WordsBeyondAscii WordsBeyondAsciiOf(std::u16string_view text) {
  WordsBeyondAscii words;
  ForEachLetterRun(text, [&](LetterRun run) {
    const std::u16string_view word = run.Of(text);
    if (!HoldsBeyondAscii(word)) {
      words.ascii_words.append(word).push_back(u' ');
    } else if (word.size() == 1) {
      words.alone.push_back(word);
    } else {
      words.long_word = true;
      words.long_words_known = words.long_words_known && IsWordOfSomeLanguage(word);
    }
  });
  return words;
}

// Whether `own`, the declared reading of bytes that are well-formed UTF-8, reads a capital alone
// glued by a sign beyond ASCII to small letters where `utf8`, their UTF-8 reading, reads a Latin
// capital before the same letters, a word with a capital as names and sentences start: the bytes of
// "Œuvre", "Škoda" and "Żubrówka" read in windows-1252 as a Scandinavian "Å" before an apostrophe,
// a space that breaks no line or a guillemet ("Å’uvre", "Å koda", "Å»ubrówka"), as no text sets
// a word. An apostrophe that joins a part of a word that languages join so ("Å’s", whose UTF-8 is
// "Œs") may be the text's own, and so is a small letter of UTF-8 there (the "ɒs" of "É’s").
bool ReadsCapitalGluedToSmallLetters(std::u16string_view own, std::u16string_view utf8) {
  for (size_t i = 0; i + 2 < own.size(); ++i) {
    if (own[i] < 0x80 || !u_isupper(own[i]) || (i > 0 && IsLetter(own[i - 1])) ||
        own[i + 1] < 0x80 || IsLetter(own[i + 1]) || !u_islower(own[i + 2])) {
      continue;
    }
    const std::u16string_view small = LetterRunAt(own, i + 2).Of(own);
    if (ClassOf(own[i + 1]) == SymbolClass::kApostrophe &&
        IsWordOfSomeLanguage(std::u16string(1, own[i + 1]).append(small))) {
      continue;
    }
    for (size_t at = utf8.find(small, 1); at != std::u16string_view::npos;
         at = utf8.find(small, at + 1)) {
      const char16_t capital = utf8[at - 1];
      if (capital >= 0x80 && u_isupper(capital) &&
          ScriptOf(std::u16string_view(&capital, 1)) == USCRIPT_LATIN &&
          (at == 1 || !IsLetter(utf8[at - 2])) &&
          (at + small.size() == utf8.size() || !IsLetter(utf8[at + small.size()]))) {
        return true;
      }
    }
  }
  return false;
}

// Whether `own`, the declared reading of bytes that are well-formed UTF-8 and that `utf8` reads
// so, reads a word of some language wherever it reads a letter beyond ASCII: the bytes of a capital
// of windows-1252 before a sign of 0x80-0xBF are UTF-8 by chance ("Domani È™", "Aqui É’s"), where
// those of UTF-8 read in one byte a character read letters in no word ("AÎ²" and "PPARÎ³" for
// "Aβ" and "PPARγ"). A letter alone is a word of its language or of one that the words of ASCII
// about it may be of, but where UTF-8 reads there a letter of another script: "Il recettore Î±1"
// for the "α1" of a Greek letter amid Latin words, which the bytes of a text of one byte a
// character read only where a capital that stands alone as a word is set before a sign.
bool ReadsWordsBeyondAscii(const Reading& own, std::u16string_view utf8) {
  const WordsBeyondAscii words = WordsBeyondAsciiOf(own.text);
  if (!words.long_words_known || ReadsCapitalGluedToSmallLetters(own.text, utf8)) return false;
  if (words.alone.empty()) return true;
  if (ReadsLetterOfOtherScript(utf8, own.text)) return false;
  std::vector<std::string_view> languages = LanguagesNear(words.ascii_words, kLanguagesNear);
  languages.push_back(own.likelihood.language);
  return std::all_of(words.alone.begin(), words.alone.end(), [&](std::u16string_view letter) {
    return std::any_of(languages.begin(), languages.end(),
                       [&](std::string_view language) { return IsKnownWord(letter, language); });
  });
}

// Whether `utf8`, the UTF-8 reading of bytes that a declared reading reads in one byte a character
// as words, reads a word of two letters or more beyond ASCII, and every word that holds a letter
// beyond ASCII is a word of some language: the UTF-8 "Œuvre", which windows-1252 reads "Å’uvre",
// where the UTF-8 of a capital alone before a sign reads a letter of no word ("ȗprezzo", "ɒs").
bool Utf8ReadsWordsAsWell(std::u16string_view utf8) {
  const WordsBeyondAscii words = WordsBeyondAsciiOf(utf8);
  return words.long_word && words.long_words_known &&
         std::all_of(words.alone.begin(), words.alone.end(), IsWordOfSomeLanguage);
}

// Whether `own`, a declared reading, reads a capital between two small letters, as no word is
// written, where `rival`, a reading of the same bytes one character a unit too, reads the acute
// accent that keyboards type for an apostrophe (which the weighing reads as the apostrophe of
// ASCII, ReadAcutesAsApostrophes) or the apostrophe of typography: the "I donŽt
// know." of a declared ISO-8859-15 for the "I don´t know." of windows-1252, the "donÕt" of a
// declared windows-1252 for the "don’t" of Mac Roman.
bool ReadsCapitalForApostrophe(std::u16string_view own, std::u16string_view rival) {
  if (own.size() != rival.size()) return false;
  return AnyPlaceApart(own, rival, [&](size_t i) {
    return i > 0 && i + 1 < own.size() &&
           (rival[i] == kAcuteAccent || ClassOf(rival[i]) == SymbolClass::kApostrophe) &&
           u_isupper(own[i]) && u_islower(own[i - 1]) && u_islower(own[i + 1]);
  });
}

// Whether `own`, a reading that leaves bytes unread, and `other`, a reading of the same bytes one
// character a unit too, differ only where `own` reads a character that no text holds.
bool DiffersAtUnreadAlone(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return ForEachPlaceApart(own, other, [&](size_t i) { return IsJunk(own[i]); });
}

// Whether `c`, beyond ASCII, is a sign of typography that word processors set in a text: a dash,
// a quotation mark, the ellipsis or other punctuation, a currency's sign, a mark of names, a
// bullet. Not the box drawing and mathematical signs that the codes 0x80-0x9F of other encodings
// read (KOI8-R's), which no prose sets amid its words.
bool IsSignOfTypography(char16_t c) {
  switch (u_charType(c)) {
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_CURRENCY_SYMBOL:
      return true;
    default:
      return IsMarkOfName(c) || IsBullet(c);
  }
}

// The likeliest of `readings` that reads `own`, a reading that leaves bytes unread, but for a sign
// of typography where `own` reads a character that no text holds, and so reads its text with
// nothing lost: the windows-1252 "dag—morgen" or "Thunderbird™" under a declared ISO-8859-15, which
// reads their bytes 0x97 and 0x99 as C1 controls; null where none does.
const Reading* SignsForUnread(const Reading& own, const std::vector<Reading>& readings) {
  const auto signs = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.decodes && reading.text != own.text && reading.text.size() == own.text.size() &&
           ForEachPlaceApart(own.text, reading.text, [&](size_t i) {
             return IsJunk(own.text[i]) && reading.text[i] >= 0x80 &&
                    IsSignOfTypography(reading.text[i]);
           });
  });
  return signs == readings.end() ? nullptr : &*signs;
}

// Whether `reading`, one of the weighed `readings`, reads the bytes as they read undeclared: the
// likeliest of them by their words and signs.
bool ReadsAsUndeclared(const Reading& reading, const std::vector<Reading>& readings,
                       TextSyntax syntax) {
  std::vector<Reading> weighed = WeighedByWords(readings, syntax);
  PutLikeliestQuotingFirst(weighed, syntax);
  return LikeliestBySigns(weighed).text == reading.text;
}

// Whether `reading` reads, where it reads otherwise than `own`, letters of `script` alone, and
// reads as its language's text.
bool ReadsAsLanguageInScript(const Reading& reading, const Reading& own, UScriptCode script) {
  if (reading.text == own.text || reading.text.size() != own.text.size()) return false;
  return ForEachPlaceApart(reading.text, own.text,
                           [&](size_t i) {
                             return !IsLetter(reading.text[i]) ||
                                    ScriptOf(reading.text.substr(i, 1)) == script;
                           }) &&
         ReadsAsLanguage(reading);
}

// The rival that the warning of a doubt of `own`, the declared reading, names: `doubting`, the
// rival that raised it, where it reads, where it differs, letters of the script of most of
// `own`'s and as its language's text; else the likeliest of `readings` that reads so and is as
// likely as `doubting` within kSignsNear, the priors aside, as a reader would take it; else
// `doubting`. KOI8-R's "ки rien" doubts the "ËÉ rien" of a declared windows-1252, but the Mac
// Roman "À… rien" is the rival that a reader takes.
const Reading& NamedRival(const Reading& own, const Reading& doubting,
                          const std::vector<Reading>& readings) {
  const UScriptCode script = ScriptOfMostLetters(own.text);
  if (ReadsAsLanguageInScript(doubting, own, script)) return doubting;
  const auto named = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.likelihood.cost - reading.prior <=
               doubting.likelihood.cost - doubting.prior + kSignsNear &&
           ReadsAsLanguageInScript(reading, own, script);
  });
  return named == readings.end() ? doubting : *named;
}

}  // namespace

Encoding Declaration::GivenUp(std::string taken, bool sure) const {
  if (taken != declared_) {
    if (sure && mark_ == 0) {
      kLogger.D("the text {} {}, but its bytes read as {}: they are read so", how_, declared_,
                taken);
    } else {
      kLogger.W("the text {} {}, but its bytes read better as {}: they are read so", how_,
                declared_, taken);
    }
  }
  return Encoding{std::move(taken), mark_};
}

Encoding Declaration::GivenUpForForm(std::string taken, std::string_view text, bool whole,
                                     TextSyntax syntax) const {
  // Most pages of UTF-8 declare it.
  if (taken == declared_) return Followed();
  const std::string_view part = WeighedPart(text, whole);
  // HZ's bytes of two-byte characters are ASCII, and a "<" among them would read as a tag in the
  // declared reading, leaving out of its weighing what it misreads: both are weighed with their
  // tags, which read alike in both but for those.
  const TextSyntax weighed_as = taken == kUtf8 ? syntax : TextSyntax::kPlain;
  const Reading reading = ReadingIn(part, whole, weighed_as, taken);
  const Reading own = ReadingIn(part, whole, weighed_as, declared_);
  const bool own_reads = own.decodes &&
                         (ReadsAsLanguage(own) || ReadsAsWordsOfLanguageNear(own, weighed_as)) &&
                         own.likelihood.cost < reading.likelihood.cost + kFarLessLikely &&
                         (taken != kUtf8 || ReadsWordsBeyondAscii(own, reading.text));
  // Bytes of one byte a character may be well-formed UTF-8 by chance: the declaration is followed
  // where its reading reads as its language as well as the UTF-8 one or better, as the UTF-8
  // "ȗ prezzo." of the windows-1252 "È— prezzo." reads a letter that no language writes there,
  // or where UTF-8 reads a letter that the declared reading's language does not write (the "ə"
  // of "Aqui ə", the UTF-8 of the windows-1252 "Aqui É™", is Azerbaijani's); where it writes
  // them ("Ã©" for a lone "é"), the two read as its text alike.
  // The declared reading is then weighed against the readings of one byte a character as any
  // declared reading is: the Mac Central European "Příkaz" under a declared windows-1250 reads
  // "PŢ’kaz", whose "Ţ’" is well-formed UTF-8.
  if (taken == kUtf8 && own_reads &&
      (!ReadsAsLanguage(reading) || own.likelihood.cost <= reading.likelihood.cost ||
       !WritesEveryLetterOf(reading.text, syntax, own.likelihood.language))) {
    const std::vector<Reading> readings = WeighedReadings(part, whole, weighed_as);
    const auto doubt = std::find_if(readings.begin(), readings.end(), [&](const Reading& other) {
      return other.encoding != kUtf8 && other.text != own.text &&
             PutsDeclarationInDoubt(own, other);
    });
    if (doubt != readings.end()) return FollowedInDoubt(doubt->encoding);
    return Utf8ReadsWordsAsWell(reading.text) ? FollowedInDoubt(kUtf8) : Followed();
  }
  if (taken == kUtf8 && !own_reads) {
    const Utf8Rival rival = RivalOfUtf8(part, whole, syntax);
    // UTF-8 that glues two scripts in a word where a reading of one byte a character reads words
    // (the "JusquՈ" of the Mac Roman "Jusqu’à") tells no form: the declaration is weighed against
    // the readings as that of any bytes is, in doubt.
    if (rival.glues_scripts) return Weighed(part, whole, syntax, /*in_doubt=*/true);
    return GivenUp(std::move(taken), rival.encoding.empty());
  }
  return GivenUp(std::move(taken), !own_reads && ReadsAsLanguage(reading));
}

Encoding Declaration::Weighed(std::string_view part, bool whole, TextSyntax syntax,
                              bool in_doubt) const {
  if (StartsWithIgnoreCase(declared_, "utf-16") || StartsWithIgnoreCase(declared_, "utf-32") ||
      !HoldsBeyondAscii(part)) {
    return Followed();
  }
  const Reading own = ReadingIn(part, whole, syntax, declared_);
  std::vector<Reading> readings = WeighedReadings(part, whole, syntax);
  PutLikeliestQuotingFirst(readings, syntax);
  if (!own.decodes) return WithUnreadBytes(own, readings, syntax, in_doubt);
  const auto rival = std::find_if(readings.begin(), readings.end(),
                                  [&](const Reading& reading) { return reading.text != own.text; });
  if (rival == readings.end()) return Followed();
  if (rival->likelihood.cost >= own.likelihood.cost + kFarLessLikely) {
    return GluesLettersWhereCommonerReadsSigns(own, *rival) ? FollowedInDoubt(rival->encoding)
                                                            : Followed();
  }
  // The likeliest other reading, where it reads an apostrophe where the declared one reads a
  // capital within a word, reads the text.
  if (rival->likelihood.cost - rival->prior < own.likelihood.cost &&
      ReadsCapitalForApostrophe(own.text, rival->text)) {
    return GivenUpFor(*rival, readings, syntax, /*in_doubt=*/true);
  }
  // Given up for a reading far likelier, but for one that reads otherwise where a declaration is
  // not given up for it (ReadsOtherwiseThanDeclared), and for one that reads, where the two read
  // other letters, one that the language of the rest never writes in its prose where the declared
  // reading reads those that it writes:
  // the catalogs hold the names of every land, so that the model makes the "cošperatie" of
  // windows-1252 amid Dutch far likelier than the "coöperatie" of a declared Mac Roman. The
  // prose writes an accent composed, so that a reading that writes one apart (windows-1258's
  // "può" for the "puoÌ" of windows-1252) is judged so by its letters composed, not here.
  const bool reads_other_prose =
      !WritesAccentApart(rival->text) && ReadsLettersOfOtherProse(*rival, own);
  // Nor for a reading of the letters of another script where the declared reading reads as its
  // language's text in a script other than Latin (DeclarationTellsScript): the Hebrew of a
  // declared windows-1255, stored in the visual order that the tables never learnt ("ןהו" for
  // "והן"), was read as the Cyrillic capitals of KOI8-R with no word.
  if (rival->likelihood.cost + kFarLessLikely < own.likelihood.cost &&
      !ReadsOtherwiseThanDeclared(own.text, rival->text) && !reads_other_prose &&
      !DeclarationTellsScript(own, *rival)) {
    return GivenUpFor(*rival, readings, syntax, in_doubt);
  }
  // In doubt where the declared reading does not read as a language's text, nor as one that
  // quotes words of another script (CostQuotingWordsBeyondAscii: the Chinese "安全更отменить新" of
  // a declared GBK, which the model weighs as Russian), or where another reading puts the
  // declaration in doubt (PutsDeclarationInDoubt).
  const auto likelier = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return PutsDeclarationInDoubt(own, reading);
  });
  if (likelier == readings.end() &&
      (ReadsAsLanguage(own) || ReadsAsWordsOfLanguageNear(own, syntax) ||
       CostQuotingWordsBeyondAscii(own, syntax))) {
    return Followed();
  }
  return FollowedInDoubt(
      likelier == readings.end() ? rival->encoding : NamedRival(own, *likelier, readings).encoding);
}

Encoding Declaration::FollowedInDoubt(std::string_view rival) const {
  kLogger.W(
      "the text {} {}, and its bytes read as well as {}: they are read as declared, which may "
      "misread its letters",
      how_, declared_, rival);
  return Followed();
}

Encoding Declaration::WithUnreadBytes(const Reading& own, const std::vector<Reading>& readings,
                                      TextSyntax syntax, bool in_doubt) const {
  if (readings.empty() || readings.front().text == own.text) return Followed();
  const Reading& best = readings.front();
  const int64_t with_signs = CostWithSignsForUnread(own, syntax);
  const bool reads_letter = ReadsLetterForUnread(own.text, best.text);
  const Reading* signs = SignsForUnread(own, readings);
  // A reading that differs from the declared one only where it leaves bytes unread, and reads
  // there no letter nor sign of typography, reads a damaged byte no better (the "Café ¨ ouvert."
  // of windows-1257 for a stray 0x8D of windows-1252): each such byte stays U+FFFD, and counted.
  bool belied = best.likelihood.cost < own.likelihood.cost;
  if (reads_letter) {
    belied = best.likelihood.cost - best.prior < with_signs;
  } else if (DiffersAtUnreadAlone(own.text, best.text)) {
    belied = signs == &best && best.likelihood.cost - best.prior < own.likelihood.cost;
  }
  // A reading that reads the declared one's text but for a sign of typography at each byte that it
  // leaves unread loses nothing that the declared one reads, and reads what it loses, where the
  // signs cost, the priors aside, about what any sign costs there (kSignsNear, as the model weighs
  // the signs of one class alike): the text of the commoner encoding that pages mislabel with its
  // cousin's name (windows-1252's dashes, quotes and ellipsis under ISO-8859-15, which leaves them
  // to C1 controls). It is taken over a likelier one that reads a letter there which makes a word
  // of no language (the Mac Roman "Takkótakk." for "Takk—takk."), which is no likelier a text,
  // and over one that reads other letters where the bytes read undeclared as it reads them: the
  // windows-1252 "Mañana… abierto", not the windows-1250 "Mańana…" that the model makes a bit
  // likelier.
  if (signs != nullptr &&
      signs->likelihood.cost - signs->prior <=
          std::max(with_signs, own.likelihood.cost) + kSignsNear &&
      (!belied || (reads_letter && ReadsLetterOfNoWordForUnread(own.text, best.text)) ||
       (!reads_letter && ReadsAsUndeclared(*signs, readings, syntax)))) {
    return GivenUpFor(*signs, readings, syntax, in_doubt);
  }
  // Given up in doubt where the letter read for an unread byte makes a word of no language and
  // the reading taken is of an encoding rarer than the declared one: it is as likely a damaged
  // byte of the declared encoding (the CP852 "gelüscht" of a windows-1252 "gel\x81scht"). Not
  // where the reading taken is of a commoner one, which reads the text as it reads undeclared:
  // the windows-1250 "Koliko košta? 5 €." under the declaration of ISO-8859-2 that many of its
  // pages give, whose "š" and "€" ISO-8859-2 leaves unread and windows-1252 reads alike.
  if (belied) {
    return GivenUpFor(best, readings, syntax,
                      in_doubt || (best.prior > PriorOf(declared_) &&
                                   ReadsLetterOfNoWordForUnread(own.text, best.text)));
  }
  // A code point for private use that the declared reading keeps is counted by no warning of
  // unread bytes, and the other reading reads a letter for it: followed with the warning.
  return ReadsLetterForUnread(own.text, best.text, true) ||
                 ReadsLetterForPrivateUse(own.text, best.text)
             ? FollowedInDoubt(best.encoding)
             : Followed();
}

Encoding Declaration::GivenUpFor(const Reading& taken, const std::vector<Reading>& readings,
                                 TextSyntax syntax, bool in_doubt) const {
  std::vector<Reading> weighed = WeighedByWords(readings, syntax);
  PutLikeliestQuotingFirst(weighed, syntax);
  const Reading& best = LikeliestBySigns(weighed);
  return GivenUp(taken.encoding,
                 !in_doubt && best.text == taken.text && !IsGuess(weighed, best, syntax));
}

}  // namespace brevane::docs::charset
