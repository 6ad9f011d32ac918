#include "bedrock/charset/encoding_guess.h"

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

#include "bedrock/charset/damaged_readings.h"
#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/guess_judges.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/margin_judges.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

}  // namespace

void WarnOfGuess(std::string_view encoding) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters",
      encoding);
}

void WarnOfGuess(std::string_view encoding, std::string_view rival) {
  kLogger.W(
      "the encoding of the text is not recognised: it is read as {}, a guess that may misread "
      "its letters, as its bytes read as well as {}",
      encoding, rival);
}

namespace {

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads a
// letter of a word wherever `other` reads a sign beside letters there (ReadsSignInWordOf), at one
// place at least, and nowhere the reverse.
bool ReadsLettersForSigns(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size() || reading == other) return false;
  bool found = false;
  const bool none_reversed = ForEachPlaceApart(reading, other, [&](size_t i) {
    if (ReadsSignInWordOf(reading, other, i)) return false;
    found = found || ReadsSignInWordOf(other, reading, i);
    return true;
  });
  return none_reversed && found;
}

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads a
// sign at one place at least where `other` reads a capital beyond ASCII right after two small
// letters, as no word sets one: the signs of typography of Mac Roman after a word ("…", "—", "’")
// are capitals of windows-1252 ("OpinÉ" for "Opin…", "wordÕs" for "word’s").
bool ReadsSignForCapitalAfterSmallLetters(std::u16string_view reading, std::u16string_view other) {
  if (reading.size() != other.size()) return false;
  return AnyPlaceApart(reading, other, [&](size_t i) {
    return i >= 2 && !IsLetter(reading[i]) && other[i] >= 0x80 && u_isupper(other[i]) &&
           u_islower(other[i - 1]) && u_islower(other[i - 2]);
  });
}

// Whether `reading`, a reading of the bytes that `first` reads one character a unit too, reads
// letters of the language that the words that the two read alike tell
// (RestTellsLanguageOfItsLetters) within words, where `first` reads letters that the language never
// writes: the "ŭ" of the Esperanto "La aŭtoro estas jam for", where windows-1252 reads the "ý" of
// "aýtoro". A letter alone against a number is no word of the language, however its rest reads: the
// "Ț250" of ISO-8859-16 is no Romanian for the "Þ250" of windows-1252 amid "total" and "ce".
bool ReadsLettersOfLanguageOfRest(const Reading& reading, const Reading& first) {
  const std::u16string_view text = reading.text;
  if (text.size() != first.text.size()) return false;
  if (!ForEachPlaceApart(text, first.text, [&](size_t i) {
        const LetterRun word = LetterRunAt(text, i);
        return word.end - word.start >= 2;
      })) {
    return false;
  }
  const std::string_view language = reading.likelihood.language;
  return RestTellsLanguageOfItsLetters(reading, first, AlikeRestOf(reading, first)) &&
         ForEachLetterApart(first.text, text, [language](char16_t letter, char16_t) {
           return !WritesLetter(static_cast<char16_t>(u_tolower(letter)), language);
         });
}

// The first of `readings` (WeighedByWords), or the likeliest of those not far less likely that read
// a letter of a word where it reads a sign beside letters (ReadsLettersForSigns), or a sign where
// it reads a capital after small letters and no words (ReadsSignForCapitalAfterSmallLetters), and
// read as words, or that read the letters of the language that the rest of the text tells where it
// reads others (ReadsLettersOfLanguageOfRest), whose text is likelier than the first's, the priors
// of their encodings aside: only its rarer prior lost it the choice, and a reader takes the word
// (the Mac Roman "anulará" for the "anular‡" of windows-1252, whose text is 4 bits less likely and
// its prior 8 bits likelier, "Opin…?" for "OpinÉ?", and the Esperanto "Aŭskultilo" of ISO-8859-3
// amid "estas jam" for the "Aýskultilo" of windows-1252).
const Reading& LikeliestByLetters(const std::vector<Reading>& readings) {
  const Reading& first = readings.front();
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - first.likelihood.cost >= kFarLessLikely) break;
    if (reading.likelihood.cost - reading.prior >= first.likelihood.cost - first.prior) continue;
    if ((ReadsAsWords(reading.text) &&
         (ReadsLettersForSigns(reading.text, first.text) ||
          (ReadsSignForCapitalAfterSmallLetters(reading.text, first.text) &&
           !ReadsAsWords(first.text)))) ||
        ReadsLettersOfLanguageOfRest(reading, first)) {
      return reading;
    }
  }
  return first;
}

}  // namespace

const Reading& LikeliestBySigns(const std::vector<Reading>& readings) {
  const UScriptCode script = ScriptOfMostLetters(readings.front().text);
  if (script != USCRIPT_LATIN && script != USCRIPT_COMMON) return readings.front();
  const Reading& first = LikeliestByLetters(readings);
  const Reading* best = &first;
  // A reading that sets its signs as no language does is no rival of one that sets them as written;
  // one that does, near and of an encoding as common, is likelier than one that does not, and two
  // that do not are weighed by their signs.
  bool best_as_written = SetsSignsAsWritten(first.text);
  // Weighed where a rival is found, as most texts have none.
  std::optional<int64_t> least;
  for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
    if (&*reading == &first) continue;
    const int64_t apart = reading->likelihood.cost - first.likelihood.cost;
    if (apart >= kFarLessLikely) break;
    if (!DiffersInSignsAlone(first.text, reading->text) ||
        ReadsSignsBesideNumbersWorse(reading->text, best->text)) {
      continue;
    }
    const bool as_written = SetsSignsAsWritten(reading->text);
    if (best_as_written && !as_written) continue;
    if (!least) least = first.likelihood.cost + SignsOfClassCost(first.text);
    const int64_t cost = reading->likelihood.cost + SignsOfClassCost(reading->text);
    const bool near = apart < kSignsNear;
    if (ReadsSignsBesideNumbersWorse(best->text, reading->text, /*before=*/near) ||
        (near && as_written && !best_as_written && reading->prior <= first.prior) ||
        (near && cost < *least)) {
      least = cost;
      best = &*reading;
      best_as_written = as_written;
    }
  }
  return *best;
}

namespace {

// Whether `best`, a reading of ASCII bytes (but for stray controls) as ASCII, which every encoding
// of ASCII reads alike, is a guess: only where a rival near in likelihood reads other letters, as
// UTF-16 may ("12.50" with the end of file of DOS is no guess, though it reads as no language).
bool IsGuessOfAscii(const std::vector<Reading>& readings, const Reading& best) {
  return std::any_of(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text != best.text &&
           reading.likelihood.cost - best.likelihood.cost < kFarLessLikely &&
           std::any_of(
               reading.text.begin(), reading.text.end(), [](char16_t c) { return IsLetter(c); }) &&
           ReadsAsWords(reading.text);
  });
}

// The DOS code pages, which are not weighed (no reading is taken in them) but witness that the
// bytes are theirs: of Western Europe CP850 (whose letters CP437, CP858, CP860 and CP865 set at the
// same bytes but for a few), CP861, the Icelandic, and CP863, the French of Canada; CP862, the
// Hebrew, whose letters IBM866 reads as Cyrillic capitals ("ЩМЕН, ОД" for "שלום, מה"), and CP1125,
// the Ukrainian, whose "і" and "ї" IBM866 reads as the "ў" and "∙" of Belarusian ("Привўт"), and
// CP775, the Baltic, whose "š" of Latvian and Lithuanian Mac Roman reads as a quotation mark
// ("pasaule ’odien." for "pasaule šodien.").
constexpr std::string_view kUnweighedWitnesses[] = {"ibm-850", "ibm-861",  "ibm-863",
                                                    "ibm-862", "ibm-1125", "ibm-775"};

// Whether `text` sets a closing sign (a closing quotation mark or bracket) at a word's start, after
// a blank or the text's start and before a letter, where `other`, a reading of the same bytes one
// character a unit, reads a letter: no writer opens a word with a closing sign, so the "’odien"
// that Mac Cyrillic reads for the Latvian "šodien" of CP775 is a letter read as a sign; but for
// an apostrophe that opens a clitic set apart as `language` writes it (OpensCliticApartAt: the
// "’t" of the Dutch "Wat is ’t probleem?").
bool ReadsClosingSignForLetter(std::u16string_view text, std::u16string_view other,
                               std::string_view language) {
  if (text.size() != other.size()) return false;
  return AnyPlaceApart(text, other, [&](size_t at) {
    const int8_t type = u_charType(text[at]);
    return (type == U_FINAL_PUNCTUATION || type == U_END_PUNCTUATION) && IsLetter(other[at]) &&
           at + 1 < text.size() && IsLetter(text[at + 1]) && (at == 0 || IsSpace(text[at - 1])) &&
           !OpensCliticApartAt(text, at, language);
  });
}

// Whether `part` reads as a language's text in one of kUnweighedWitnesses, likelier there, priors
// aside, than `best` reads, and as words better: where the two differ, fewer words of no language
// (ReadsAsManyWords one way and not the other), or as many but a sign where `best` reads a letter,
// as the bytes of a wrong encoding read letters as signs far more often than the reverse. So
// "Ça coûte très cher à Noël." of CP850, read as the Mac Roman "Äa coñte träs cher Ö Noâl.", the
// Danish "på" read as the windows-1252 "p†" (a dagger after a letter is a footnote's mark, so no
// judge of the listed readings alone tells it) and the Spanish "¡Qué" read as the "şQué" of
// ISO-8859-16 are the guesses that they are; the "Merci –?" of windows-1252 is no "Merci û?". Where
// `best` sets a closing sign at a word's start where the witness reads a letter
// (ReadsClosingSignForLetter), a witness nearly as likely (kSignsNear) tells it. Where
// the two differ only before a number, what a witness reads there is weighed as a rival's is
// (MakesGuess): a letter against a digit that is no doubt (LetterAgainstDigitReadOtherwise, the
// witness taken as the rarer), or a sign that texts do not set before numbers where `best` reads a
// letter (the "¾250" of CP850 for the "ó250" of windows-1252), witnesses nothing.
bool ReadsLikelierUnweighed(std::string_view part, bool whole, TextSyntax syntax,
                            const Reading& best) {
  return std::any_of(
      std::begin(kUnweighedWitnesses), std::end(kUnweighedWitnesses), [&](std::string_view name) {
        const Reading witness = ReadingIn(part, whole, syntax, std::string(name));
        return witness.decodes && witness.text != best.text && ReadsAsLanguage(witness) &&
               LetterAgainstDigitReadOtherwise(best.text, witness.text, best.likelihood.language,
                                               /*as_common=*/false)
                   .value_or(true) &&
               LetterForSignBeforeNumber(witness.text, best.text) != kFarLessLikely &&
               (ReadsClosingSignForLetter(best.text, witness.text, best.likelihood.language)
                    ? witness.likelihood.cost < best.TextCost() - best.prior + kSignsNear
                    : witness.likelihood.cost < best.TextCost() - best.prior &&
                          ReadsAsManyWords(best, witness) &&
                          (!ReadsAsManyWords(witness, best) ||
                           ReadsOtherwiseThanDeclared(best.text, witness.text) ||
                           witness.likelihood.cost + kFarLessLikely <
                               best.TextCost() - best.prior));
      });
}

// Of `readings` (WeighedByWords), the likeliest of those not far less likely than `first`, the
// likeliest by their signs (LikeliestBySigns), whose text is as likely or likelier than its, the
// priors of their encodings aside, and that read as words and each of their words beyond ASCII as
// one of a language as which the text is not far less likely (ReadsAsWordsOfLanguageNear), where
// `first` reads as no language's text nor so: only the rarer prior of its encoding lost it the
// choice, and a reader takes the words. The Esperanto "Dokumento printable finiĝis neatendite
// interne de ObjectiveC atributnomo" of ISO-8859-3 and the "finiøis" of windows-1252 are weighed
// alike as Interlingua, which writes neither "ĝ" nor "ø", but "finiĝis" is a word of Esperanto.
// Nothing where none reads so.
const Reading* LikelierAsWords(const std::vector<Reading>& readings, const Reading& first,
                               TextSyntax syntax) {
  if (ReadsAsLanguage(first) || ReadsAsWordsOfLanguageNear(first, syntax)) return nullptr;
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - first.likelihood.cost >= kFarLessLikely) break;
    if (&reading != &first && reading.text != first.text &&
        reading.likelihood.cost - reading.prior <= first.likelihood.cost - first.prior &&
        ReadsAsWords(reading.text) && ReadsAsWordsOfLanguageNear(reading, syntax)) {
      return &reading;
    }
  }
  return nullptr;
}

}  // namespace

void PutLikeliestQuotingFirst(std::vector<Reading>& readings, TextSyntax syntax) {
  if (readings.empty() || ReadsAsLanguage(readings.front())) return;
  const int64_t first = readings.front().likelihood.cost;
  auto taken = readings.end();
  int64_t least = first;
  for (auto reading = readings.begin();
       reading != readings.end() && reading->likelihood.cost - first < kFarLessLikely; ++reading) {
    const std::optional<int64_t> quoting = CostQuotingWordsBeyondAscii(*reading, syntax);
    if (quoting && *quoting < least) {
      least = *quoting;
      taken = reading;
    }
  }
  if (taken != readings.end()) std::rotate(readings.begin(), taken, std::next(taken));
}

namespace {

// Whether writers set `c`, a sign or a blank, before no word: a symbol ("®"), a blank beyond ASCII
// or a quotation mark that closes ("”", "»"). Dashes, apostrophes, the quotation marks that open
// and the other punctuation open words as writers set them: "–zweite", "’t is", "‘tis", "«ja",
// "…und dann".
bool OpensNoWord(char16_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kOtherSpace ||
         (sign == SymbolClass::kQuotation && u_charType(c) == U_FINAL_PUNCTUATION);
}

// Of `readings` (WeighedByWords), one not far less likely than `likeliest`, of an encoding met more
// often, that reads otherwise only the capitals that open its sentences, where `likeliest` reads
// each as the same letter small or as a sign that writers set before no word (OpensNoWord) glued to
// the small letters of its word (DiffersInOpeningCapitalsAlone): the windows-1251 "Ёлка стоит в
// углу." for the "®лка" of Mac Cyrillic. A writer opens a sentence with a capital, where the
// model, weighing what follows each character, may make a rare capital dearer than a sign before
// small letters by more than the rarer encoding's prior; Mac Roman's "’t Is mooi weer." and
// "–zweite Zeile" stay its own. `likeliest` where none is so.
const Reading& WithOpeningCapitals(const std::vector<Reading>& readings, const Reading& likeliest) {
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - likeliest.likelihood.cost >= kFarLessLikely) break;
    if (reading.prior < likeliest.prior &&
        DiffersInOpeningCapitalsAlone(reading.text, likeliest.text) &&
        ForEachPlaceApart(
            reading.text, likeliest.text,
            [&](size_t at) {
              return IsLetter(likeliest.text[at]) || OpensNoWord(likeliest.text[at]);
            })) {
      return reading;
    }
  }
  return likeliest;
}

// Whether `reading`, a reading of the bytes that `other` reads one character a unit too, reads
// otherwise only capitals that open words, each opening a word of its language (IsKnownWord) of two
// letters or more where `other` reads another capital, opening a word of no language.
bool ReadsWordsForCapitalsOpeningWords(const Reading& reading, std::u16string_view other) {
  const std::u16string_view text = reading.text;
  if (text.size() != other.size()) return false;
  return DiffersOnlyWhere(text, other, [&](size_t i) {
    const LetterRun word = LetterRunAt(text, i);
    return word.start == i && word.end - word.start >= 2 && u_isupper(text[i]) &&
           u_isupper(other[i]) && IsKnownWord(word.Of(text), reading.likelihood.language) &&
           !IsWordOfSomeLanguage(LetterRunAt(other, i).Of(other));
  });
}

// Of `readings` (WeighedByWords), one not far less likely than `likeliest`, whose text is likelier
// than its, the priors of their encodings aside, that reads as words (ReadsAsWords) and otherwise
// only capitals that open words, a word of its language at each where `likeliest` reads a capital
// opening none (ReadsWordsForCapitalsOpeningWords): only its rarer prior lost it the choice, and a
// reader takes the word, as the Macedonian "Невалидно име на проширениот атрибут" of Mac Cyrillic,
// whose "Н" windows-1251 reads as the "Ќ" of "Ќевалидно". Where both read words there ("Не можам"
// and "Ќе можам"), the prior tells. `likeliest` where none is so.
const Reading& WithWordsForOpeningCapitals(const std::vector<Reading>& readings,
                                           const Reading& likeliest) {
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - likeliest.likelihood.cost >= kFarLessLikely) break;
    if (reading.likelihood.cost - reading.prior < likeliest.likelihood.cost - likeliest.prior &&
        ReadsAsWords(reading.text) && ReadsWordsForCapitalsOpeningWords(reading, likeliest.text)) {
      return reading;
    }
  }
  return likeliest;
}

// Of `readings` (WeighedByWords), one not far less likely than `likeliest`, of an encoding met more
// often, that reads as words (ReadsAsWords: its signs and capitals as written, no word of two
// scripts), where `likeliest` reads a capital beyond ASCII after a small letter within a word
// (HoldsCapitalWithinWord), as the bytes of small letters read in a rarer encoding do: the
// windows-1251 "Ёж живёт в лесу." for the "еТ ТУРИЫ Р втыз." of IBM855. The model weighs a
// capital after a small letter as the catalogs write a few ("iPhone"), and a rare letter of the
// commoner reading ("ё") may cost more than that and the rarer encoding's prior. `likeliest`
// where none is so, or where it sets its capitals as written.
const Reading& WithCapitalsAsWritten(const std::vector<Reading>& readings,
                                     const Reading& likeliest) {
  if (!HoldsCapitalWithinWord(likeliest.text)) return likeliest;
  for (const Reading& reading : readings) {
    if (reading.likelihood.cost - likeliest.likelihood.cost >= kFarLessLikely) break;
    if (reading.prior < likeliest.prior && ReadsAsWords(reading.text)) return reading;
  }
  return likeliest;
}

}  // namespace

Encoding Likeliest(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt,
                   bool ascii) {
  std::vector<Reading> damaged_readings;
  std::vector<Reading> readings =
      WeighedByWords(WeighedReadings(part, whole, syntax, &damaged_readings), syntax);
  PutLikeliestQuotingFirst(readings, syntax);
  if (readings.empty()) {
    WarnOfGuess(kFallback);
    return {std::string(kFallback), 0};
  }
  const Reading& by_signs = WithWordsForOpeningCapitals(
      readings, WithOpeningCapitals(readings, LikeliestBySigns(readings)));
  const Reading& likeliest = WithCapitalsAsWritten(readings, by_signs);
  // A reading taken for its words over the likeliest is a guess still: its text reads as no
  // language's.
  const Reading* as_words = LikelierAsWords(readings, likeliest, syntax);
  const Reading& best = as_words ? *as_words : likeliest;
  const bool read_as_ascii = ascii && !HoldsBeyondAscii(best.text);
  // A reading of every byte that the capitals alone chose is no rival of the reading that leaves
  // a damaged byte unread: that is weighed against the likeliest by its letters ("vÎliau" of Mac
  // Roman, for the Lithuanian "vėliau" of windows-1257 with a damaged byte before it).
  const Reading& rival = &best == &likeliest ? by_signs : best;
  const DamagedJudgement damaged =
      read_as_ascii ? DamagedJudgement{}
                    : DamagedReadings(part, damaged_readings,
                                      OneByteSize(readings, damaged_readings), syntax, rival);
  if (const std::optional<Reading>& own = damaged.own) {
    // A guess still where the reading that it is taken over is not far less likely, the priors
    // aside, than it is with a sign for each damaged byte.
    if (in_doubt || best.likelihood.cost - best.prior <
                        CostWithSignsForUnread(*own, syntax) - own->prior + kFarLessLikely) {
      WarnOfGuess(own->encoding);
    }
    return {own->encoding, 0};
  }
  if (in_doubt || as_words || damaged.doubts ||
      (read_as_ascii ? IsGuessOfAscii(readings, best)
                     : IsGuess(readings, best, syntax) ||
                           ReadsLikelierUnweighed(part, whole, syntax, best))) {
    WarnOfGuess(best.encoding);
  }
  return {best.encoding, 0};
}

namespace {

// Whether `text` reads a word of one letter beyond ASCII, which tells its language less than a
// longer word does: the "à" of the Mac Roman "Jusqu’à", and the Albanian "ë" that Mac Roman reads
// in "5 k–ë" for the UTF-8 "5 kБ".
bool ReadsWordOfOneLetterBeyondAscii(std::u16string_view text) {
  bool found = false;
  ForEachLetterRun(text, [&](LetterRun run) {
    found = found || (run.end - run.start == 1 && text[run.start] >= 0x80);
  });
  return found;
}

}  // namespace

Encoding TakenOverUtf8(std::string_view part, bool whole, TextSyntax syntax,
                       std::string_view rival) {
  std::vector<Reading> readings = WeighedReadings(part, whole, syntax);
  std::erase_if(readings, [](const Reading& reading) { return reading.encoding == kUtf8; });
  readings = WeighedByWords(std::move(readings), syntax);
  const auto taken = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.encoding == rival;
  });
  if (taken == readings.end() || ReadsWordOfOneLetterBeyondAscii(taken->text) ||
      IsGuess(readings, *taken, syntax)) {
    WarnOfGuess(rival);
  }
  return {std::string(rival), 0};
}

namespace {

// Whether `encoding` is a form of UTF-16.
bool IsUtf16(std::string_view encoding) { return StartsWithIgnoreCase(encoding, "UTF-16"); }

// The weighed readings of `bytes` in the encodings that are no form of UTF-16: those that a text
// told as UTF-16, by its mark or its NULs, is read in where it reads worse in UTF-16.
std::vector<Reading> ReadingsButUtf16(std::string_view bytes, bool whole, TextSyntax syntax) {
  std::vector<Reading> readings = WeighedReadings(bytes, whole, syntax);
  std::erase_if(readings, [](const Reading& reading) { return IsUtf16(reading.encoding); });
  return readings;
}

// Whether `best` reads as a language's text, far likelier, its prior aside, than `own`, the
// reading in UTF-16 that it rivals.
bool ReadsFarBetterThanUtf16(const Reading& best, const Reading& own) {
  return ReadsAsLanguage(best) &&
         best.likelihood.cost - best.prior + kFarLessLikely <= own.likelihood.cost;
}

}  // namespace

std::optional<Encoding> BelyingMark(std::string_view head, const Encoding& marked,
                                    TextSyntax syntax, bool whole) {
  if (!IsUtf16(marked.name)) return std::nullopt;
  const std::string_view text = head.substr(marked.mark_size);
  const std::string_view start = text.substr(0, std::min(text.size(), kSniffSize));
  if (start.empty() || std::any_of(start.begin(), start.end(), [](char c) {
        return c == '\0' || IsLeftOutControlByte(static_cast<unsigned char>(c), false);
      })) {
    return std::nullopt;
  }
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  // A text cut within its last unit is weighed without it.
  const Reading own =
      ReadingIn(part.substr(0, part.size() & ~size_t{1}), part_whole, syntax, marked.name);
  if (!own.holds_junk && ReadsAsLanguage(own) && !ReadsAsLettersByChance(own, syntax))
    return std::nullopt;
  std::vector<Reading> readings = ReadingsButUtf16(part, part_whole, syntax);
  std::optional<Reading> utf8;
  if (lexconv::IsValidUtf8(WithoutCutSequence(part, part_whole))) {
    utf8 = ReadingIn(part, part_whole, syntax, std::string(kUtf8));
  } else {
    readings = WeighedByWords(std::move(readings), syntax);
    if (readings.empty()) return std::nullopt;
  }
  const Reading& best = utf8 ? *utf8 : LikeliestBySigns(readings);
  if (!ReadsFarBetterThanUtf16(best, own)) return std::nullopt;
  Encoding taken = DetectEncoding(text, syntax, whole);
  if (IsUtf16(taken.name)) return std::nullopt;
  kLogger.W(
      "the text starts with the mark of {}, but its bytes read better as {}: they are read so",
      marked.name, taken.name);
  taken.mark_size += marked.mark_size;
  return taken;
}

bool Utf16ReadsWorseThanItsBytes(std::string_view start, bool whole, TextSyntax syntax,
                                 std::string_view utf16) {
  const bool even = start.size() % 2 == 0;
  const Reading own = ReadingIn(start.substr(0, start.size() & ~size_t{1}), whole && even, syntax,
                                std::string(utf16));
  // A character beyond the first plane, a pair of units that no other encoding's bytes make by
  // chance, speaks for UTF-16 (emoji alone read as no language's text).
  if (ReadsAsLanguage(own) || std::any_of(own.text.begin(), own.text.end(),
                                          [](char16_t c) { return U16_IS_SURROGATE(c); })) {
    return false;
  }
  std::string kept;
  const std::string_view bytes = WithoutStrayControls(start, kept);
  const std::vector<Reading> readings =
      WeighedByWords(ReadingsButUtf16(bytes, whole, syntax), syntax);
  return !readings.empty() && ReadsFarBetterThanUtf16(LikeliestBySigns(readings), own);
}

}  // namespace brevane::docs::charset
