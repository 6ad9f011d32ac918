#include "bedrock/charset/damaged_readings.h"

#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/declared_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {
namespace {

// The script of most of the letters beyond ASCII of `text`: that of its encoding's own letters,
// whatever the words of ASCII among them.
UScriptCode ScriptBeyondAscii(std::u16string_view text) {
  std::u16string beyond;
  std::copy_if(text.begin(), text.end(), std::back_inserter(beyond),
               [](char16_t c) { return c >= 0x80; });
  return ScriptOfMostLetters(beyond);
}

// Whether `other`, of as many units as `own`, reads as `own` does but where `own` reads a character
// beyond ASCII that no text holds: the "ist¨" of windows-1257 for the "ist•" of windows-1252 with a
// stray 0x8D, whose letters are the same.
bool ReadsOtherwiseOnlyForUnread(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() || own == other) return false;
  return ForEachPlaceApart(own, other, [&](size_t i) { return own[i] >= 0x80 && IsJunk(own[i]); });
}

// Whether `best`, of as many units as `reading`, reads a letter wherever `reading` reads a
// character beyond ASCII that no text holds: the "ƒ" of windows-1252 for a stray 0x83 of
// windows-1257, not its "€" or "—", which ISO-8859-2 reads as C1 controls.
bool ReadsLetterForEachUnread(std::u16string_view reading, std::u16string_view best) {
  if (reading.size() != best.size()) return false;
  for (size_t i = 0; i < reading.size(); ++i) {
    if (reading[i] >= 0x80 && IsJunk(reading[i]) && !IsLetter(best[i])) return false;
  }
  return true;
}

// `reading` with kSignForUnread for each character that no text holds, weighed so, its prior
// among its cost.
Reading WithSignsForUnread(const Reading& reading) {
  Reading with_signs = reading;
  for (char16_t& c : with_signs.text) {
    if (c >= 0x80 && !U16_IS_SURROGATE(c) && IsJunk(c)) c = kSignForUnread;
  }
  with_signs.likelihood = LikelihoodOf(with_signs.text);
  with_signs.likelihood.cost += reading.prior;
  return with_signs;
}

// Whether `best`, a reading of the bytes that `text` reads one character a byte too, reads as
// `text` does but for a letter that `language`, the language of `text`, writes for each byte that
// `text` does not read: the "wysłany 5ś" of windows-1250, whose "ś" ISO-8859-2 reads as a C1
// control; not the "alt پ" of windows-1256 for the German "alt•" of windows-1252, nor VISCII's
// "LeẮ" for the French "Le•".
bool ReadsLetterOfItsLanguageForUnread(std::u16string_view text, std::u16string_view best,
                                       std::string_view language) {
  if (!ReadsOtherwiseOnlyForUnread(text, best)) return false;
  return ForEachPlaceApart(
      text, best, [&](size_t i) { return IsLetter(best[i]) && WritesLetter(best[i], language); });
}

// How many of the words of `text`, the text of `reading` with signs for the bytes that it does not
// read, that differ from those of `other` are words of its own language (IsKnownWord).
int64_t WordsOfItsLanguageReadOtherwise(const Reading& reading, std::u16string_view text,
                                        std::u16string_view other) {
  int64_t words = 0;
  ForEachLetterRun(text, [&](LetterRun run) {
    words += run.Differs(text, other) && IsKnownWord(run.Of(text), reading.likelihood.language);
  });
  return words;
}

// Whether `text`, a reading that leaves bytes unread, reads more letters beyond ASCII, which tell
// its encoding from the others, than characters that no text holds, or as many where `best`, a
// reading of the same bytes, reads them otherwise than as letters of `language`, the language of
// `text` (ReadsLetterOfItsLanguageForUnread): a text damaged in a few of its bytes (the French "Le•
// château est• très beau" of windows-1252 with two stray 0x8D, which windows-1257 reads as "Le¨
// chāteau est¨ trčs"), not one whose letters beyond ASCII its encoding leaves undefined (the
// Icelandic "Hvað segir þú?" of CP861, of whose three such bytes ISO-8859-6 reads none; the
// "wysłany 5ś" of windows-1250), nor ASCII with one byte beyond it, which tells no encoding ("The
// total is \x81250"). Nor as many where `best` reads, where the two differ, words of some language,
// and no fewer than `with_signs`, the text with signs for those bytes, reads of its own: the
// Icelandic "Erum™ ég?" of Mac Roman, whose "ég" IBM852, which leaves the byte of "™" undefined,
// reads as "Äg".
bool ReadsLettersOverUnread(std::u16string_view text, const Reading& with_signs,
                            const Reading& best) {
  int64_t letters = 0;
  int64_t unread = 0;
  for (const char16_t c : text) {
    if (c < 0x80) continue;
    if (IsJunk(c)) {
      ++unread;
    } else if (IsLetter(c)) {
      ++letters;
    }
  }
  if (letters > unread) return true;
  if (letters == 0 || letters != unread ||
      ReadsLetterOfItsLanguageForUnread(text, best.text, with_signs.likelihood.language)) {
    return false;
  }
  const int64_t own = WordsOfSomeLanguageReadOtherwise(best.text, with_signs.text);
  return own == 0 || own < WordsOfItsLanguageReadOtherwise(with_signs, with_signs.text, best.text);
}

// Whether `reading`, of bytes that its encoding leaves undefined or reads as C1 controls, reads its
// letters beyond ASCII in the script of those of `best` (ScriptBeyondAscii), and, where the two
// differ, `words` (its text, or that text with signs for those bytes) reads as many words of some
// language as `best` does.
bool ReadsAsManyWordsInScriptOf(const Reading& reading, std::u16string_view words,
                                const Reading& best) {
  return ScriptBeyondAscii(reading.text) == ScriptBeyondAscii(best.text) &&
         WordsOfSomeLanguageReadOtherwise(words, best.text) >=
             WordsOfSomeLanguageReadOtherwise(best.text, words);
}

// Whether `reading`, which leaves bytes undefined or reads them as C1 controls, reads them where
// `best` reads a letter (ReadsLetterForUnread), or, of kFallback, the encoding of most texts that
// declare nothing, reads otherwise than `best` at them alone: it may be a text of its encoding with
// a damaged byte, as a declared reading's may be (Declaration::WithUnreadBytes).
bool ReadsAsDamaged(const Reading& reading, const Reading& best) {
  return (reading.encoding == kFallback && ReadsOtherwiseOnlyForUnread(reading.text, best.text)) ||
         ReadsLetterForUnread(reading.text, best.text);
}

// Whether `reading`, which ReadsAsDamaged, doubts `best`: of kFallback, or of an encoding commoner
// than that of `best` (of a lower prior) that reads as many words in its script
// (ReadsAsManyWordsInScriptOf). "Das Haus ist alt" and a stray 0x81 read no likelier as the "altü"
// of IBM852 than as "alt•", nor "Привет, как" of windows-1251 and a stray 0x98 as the "ѕривет,
// Шкак" of Mac Cyrillic, whose small letters are those of windows-1251, than as "Привет, •как".
bool DoubtsAsDamaged(const Reading& reading, const Reading& best) {
  return reading.encoding == kFallback ||
         (reading.prior < best.prior && ReadsAsManyWordsInScriptOf(reading, reading.text, best));
}

// Whether `reading`, of `cost` with a sign for each damaged byte (CostWithSignsForUnread) and its
// prior, may be taken over `best`: of one byte a character (`one_byte_size` units, as kFallback
// reads the part), no less likely than `best` with the priors, and reading no damaged byte within
// a word where `best` reads a letter there (InWord of ReadsLetterForUnread: between two letters, as
// in "ge\uFFFDpload", or beside letters of no word where `best` reads one of some language), as a
// letter within a word is likelier a letter than damage.
bool MayBeTakenAsDamaged(const Reading& reading, int64_t cost, const Reading& best,
                         size_t one_byte_size) {
  return reading.text.size() == one_byte_size && best.likelihood.cost >= cost &&
         !ReadsLetterForUnread(reading.text, best.text, /*in_word=*/true);
}

// Whether `with_signs`, a reading with a sign for each damaged byte whose cost is `cost`, its prior
// aside, reads letters of another script than `best` reads, far likelier (kFarLessLikely), words
// of some language where the two differ, and `best` none there: the Russian "Файл не• найден" of
// ISO-8859-5 with a stray 0x85, which windows-1256 reads as Arabic letters of no word about the
// "…" that it reads for the byte ("ؤذظغ فص… فذظشصف").
bool ReadsWordsOfOtherScriptFarLikelier(const Reading& with_signs, int64_t cost,
                                        const Reading& best) {
  return ScriptBeyondAscii(with_signs.text) != ScriptBeyondAscii(best.text) &&
         cost + kFarLessLikely <= best.likelihood.cost - best.prior &&
         WordsOfSomeLanguageReadOtherwise(with_signs.text, best.text) > 0 &&
         WordsOfSomeLanguageReadOtherwise(best.text, with_signs.text) == 0;
}

// Whether `likeliest`, the likeliest of the readings of `part` that MayBeTakenAsDamaged, of `cost`
// with a sign for each damaged byte, its prior aside, is a text of its encoding with damaged bytes,
// to be taken over `best`: it reads more letters than damaged bytes (ReadsLettersOverUnread),
// reads as its language's text with its signs, which part no word from another, as its words are
// weighed too, is no text that a road refuses (HoldsNoText), and reads, where `best` reads as its
// language's text too, as many words in its script (ReadsAsManyWordsInScriptOf; of kFallback,
// otherwise only at the damaged bytes), or words of another (ReadsWordsOfOtherScriptFarLikelier):
// the Greek of windows-1253 with a stray 0x81, which Mac Cyrillic reads as Cyrillic letters of no
// word, as well as the Russian line. A reading that reads fewer words where the two differ (the
// "cošperatie" of windows-1254, which leaves the byte of Mac Roman's "é" undefined, for
// "coöperatie") is no text of its encoding with a damaged byte, but another encoding's letters.
bool IsDamagedTextOfItsEncoding(std::string_view part, const Reading& likeliest, int64_t cost,
                                const Reading& best) {
  const Reading with_signs = WithSignsForUnread(likeliest);
  return ReadsLettersOverUnread(likeliest.text, with_signs, best) && ReadsAsLanguage(with_signs) &&
         ((likeliest.encoding == kFallback &&
           ReadsOtherwiseOnlyForUnread(likeliest.text, best.text)) ||
          !ReadsAsLanguage(best) || ReadsAsManyWordsInScriptOf(likeliest, with_signs.text, best) ||
          ReadsWordsOfOtherScriptFarLikelier(with_signs, cost, best)) &&
         !HoldsNoText(part, Encoding{likeliest.encoding, 0});
}

// Whether `best`, a reading of kFallback, may be read from a text of the encoding of `reading`
// with damaged bytes: it reads a letter for each damaged byte (ReadsLetterForEachUnread: the
// Lithuanian "bandykite• dar kartą vėliau" of windows-1257 with a stray 0x83, which windows-1252
// reads as "bandykiteƒ dar kartà vëliau"), or it reads as no language's text and a sign where
// `reading` reads a letter beside a letter (ReadsSignForLetter: the Polish "Zażó•łć gęślą" of
// ISO-8859-2 with a stray 0x85, which windows-1252 reads as "Za¿ó…³æ gê¶l±"). Not a windows-1252
// line whose "…", "€" or "—" ISO-8859-2 reads as C1 controls, and whose letters as letters.
bool MayBeDamagedTextOf(const Reading& reading, const Reading& best) {
  return ReadsLetterForEachUnread(reading.text, best.text) ||
         (!ReadsAsLanguage(best) &&
          ReadsSignForLetter(best.text, reading.text, best.likelihood.language));
}

}  // namespace

size_t OneByteSize(const std::vector<Reading>& readings, const std::vector<Reading>& damaged) {
  for (const std::vector<Reading>* of : {&readings, &damaged}) {
    for (const Reading& reading : *of) {
      if (reading.encoding == kFallback) return reading.text.size();
    }
  }
  return 0;
}

DamagedJudgement DamagedReadings(std::string_view part, const std::vector<Reading>& damaged,
                                 size_t one_byte_size, TextSyntax syntax, const Reading& best) {
  DamagedJudgement judgement;
  const bool of_fallback = best.encoding == kFallback;
  const Reading* likeliest = nullptr;
  int64_t least = 0;
  for (const Reading& reading : damaged) {
    const bool as_damaged = ReadsAsDamaged(reading, best);
    if ((!as_damaged || of_fallback) && (ReadsOtherwiseOnlyForUnread(reading.text, best.text) ||
                                         reading.text.size() != best.text.size())) {
      continue;
    }
    if (of_fallback && !MayBeDamagedTextOf(reading, best)) continue;
    // Where `best` reads otherwise only at its damaged bytes, a letter for one within a word of no
    // language doubts it, however likelier (ReadsLetterOfNoWordForUnread: "gelüscht").
    judgement.doubts =
        judgement.doubts || (as_damaged && !of_fallback && DoubtsAsDamaged(reading, best) &&
                             ReadsLetterOfNoWordForUnread(reading.text, best.text));
    // Its cost with its signs, its prior aside.
    const int64_t with_signs = CostWithSignsForUnread(reading, syntax) - reading.prior;
    if (best.likelihood.cost - best.prior < with_signs) continue;
    judgement.doubts =
        judgement.doubts || (as_damaged && !of_fallback && DoubtsAsDamaged(reading, best));
    const int64_t cost = with_signs + reading.prior;
    if ((likeliest == nullptr || cost < least) &&
        MayBeTakenAsDamaged(reading, cost, best, one_byte_size)) {
      likeliest = &reading;
      least = cost;
    }
  }
  if (likeliest != nullptr &&
      IsDamagedTextOfItsEncoding(part, *likeliest, least - likeliest->prior, best)) {
    judgement.own = *likeliest;
  }
  return judgement;
}

}  // namespace brevane::docs::charset
