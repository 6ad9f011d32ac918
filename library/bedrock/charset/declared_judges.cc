#include "bedrock/charset/declared_judges.h"

#include <unicode/uscript.h>

#include <string_view>

#include "bedrock/charset/declared_rival_judges.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/rival_judges.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_judges.h"
#include "bedrock/charset/word_judges.h"

namespace brevane::docs::charset {

bool ReadsOtherwiseThanDeclared(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  return AnyPlaceApart(own, other, [&](size_t i) {
    if (IsLetter(own[i]) && !IsLetter(other[i])) return true;
    if (i == 0 || i + 1 >= own.size() || !IsLetter(own[i - 1]) || !IsLetter(own[i + 1]) ||
        !IsLetter(other[i])) {
      return false;
    }
    if (IsApostropheOfTypography(own[i])) return true;
    // The acute accent is a common letter of other scripts ("ด" of TIS-620, "і" of Mac Cyrillic)
    // and of Latin ones ("ī" of Mac Central European): it stands for the apostrophe only where the
    // other reading's letter makes no word of any language with the letters about it, nor stands
    // where the language of that reading writes it often ("donīt", not the Latvian "Rīki" or the
    // "derīga" that the tables miss). An apostrophe of ASCII that another reading reads otherwise
    // is such an acute (ReadAcutesAsApostrophes).
    return (own[i] == kAcuteAccent || own[i] == u'\'') &&
           ScriptOf(other.substr(i, 1)) == USCRIPT_LATIN &&
           !IsWordOfSomeLanguage(LetterRunAt(other, i).Of(other)) &&
           !WritesLetterBetween(other[i - 1], other[i], other[i + 1], LanguageOfAll(other),
                                Attested::kOften);
  });
}

namespace {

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
  return AnyPlaceApart(own, other, [&](size_t i) {
    return own[i] >= 0x80 && unread(own[i]) && IsLetter(other[i]) &&
           (!in_word || InWord(own, other, i));
  });
}

}  // namespace

bool ReadsLetterForUnread(std::u16string_view own, std::u16string_view other, bool in_word) {
  return ReadsLetterWhere(own, other, in_word, [](char16_t c) { return IsJunk(c); });
}

bool ReadsLetterOfNoWordForUnread(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size() ||
      std::any_of(own.begin(), own.end(), [](char16_t c) { return c >= 0x80 && !IsJunk(c); })) {
    return false;
  }
  return AnyPlaceApart(own, other, [&](size_t i) {
    return IsJunk(own[i]) && IsLetter(other[i]) && i > 0 && i + 1 < own.size() &&
           IsLetter(own[i - 1]) && IsLetter(own[i + 1]) &&
           !IsWordOfSomeLanguage(LetterRunAt(other, i).Of(other));
  });
}

bool ReadsLetterForPrivateUse(std::u16string_view own, std::u16string_view other) {
  return ReadsLetterWhere(own, other, false,
                          [](char16_t c) { return IsPrivateUseOfNoEncoding(c); });
}

bool ReadsOtherLetters(std::u16string_view own, std::u16string_view other) {
  return !ForEachLetterApart(own, other, [](char16_t, char16_t) { return false; });
}

namespace {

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
constexpr DoubtJudge ReadsTheSameLettersOtherwiseFormed =
    NoDoubtWhere<OfTexts<DiffersInLetterFormsAlone>>;

// Whether the declared reading reads a Latin letter where `other` reads otherwise.
bool ReadsLatinWhereOtherDiffers(const Reading& own, const Reading& other) {
  return AnyPlaceApart(own.text, other.text, [&](size_t i) {
    return IsLetter(own.text[i]) && ScriptOf(own.text.substr(i, 1)) == USCRIPT_LATIN;
  });
}

// Nor is one that reads letters of another script where the declared reading reads as its
// language's text in letters of a script other than Latin (DeclarationTellsScript).
constexpr DoubtJudge ReadsOtherScriptThanItsLanguage = NoDoubtWhere<DeclarationTellsScript>;

// Nor is one that reads a sign alone where the declared reading reads, beside a number, a letter
// that texts set after numbers (ReadsSignsForOrdinalsAlone: the "Calle 3×" of windows-1255 for a
// declared windows-1252 "Calle 3ª"): the model weighs the two alike as signs, and the declaration
// tells the encoding.
constexpr DoubtJudge ReadsSignsForItsOrdinals = NoDoubtWhere<OfTexts<ReadsSignsForOrdinalsAlone>>;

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

// The judges of a rival of a declared reading that PutsDeclarationInDoubt asks, in this order
// until one tells: what the earlier tell holds whatever the later would.
// clang-format off: one judge a line, in the order asked
constexpr DoubtJudge kDeclaredRivalJudges[] = {
    ReadsNoWordsOfItsOwn,
    ReadsTheSameLettersOtherwiseFormed,
    ReadsOtherScriptThanItsLanguage,
    ReadsSignsForItsOrdinals,
    DoubtsAsLikely,
    IsFarLessLikelyOrOfOtherLength,
    DeclaredReadsLetterGluedToNumber,
    DeclaredReadsLettersOfOtherProse,
    DeclaredReadsSignForWordsEnd,
    DeclaredReadsSignAfterWordForLastLetter,
    DeclaredReadsLetterForSignSetBesideWord,
    DeclaredReadsSignBesideWordOfNoLanguage,
    DeclaredReadsLetterForSignBesideNumber,
    DeclaredReadsBulletOtherwise,
    DeclaredReadsCapitalForDash,
    DeclaredReadsWordsOfNoLanguageWhereRivalReadsWords,
    DeclaredReadsSignsBesideNumbersWorse,
    DeclaredReadsCurrencyWordOtherwise,
};
// clang-format on

}  // namespace

bool ReadsLettersOfAnotherScript(std::u16string_view own, std::u16string_view other) {
  if (own.size() != other.size()) return false;
  bool found = false;
  return ForEachPlaceApart(own, other,
                           [&](size_t i) {
                             if (!IsLetter(own[i])) return true;
                             found = true;
                             return IsLetter(other[i]) &&
                                    ScriptOf(own.substr(i, 1)) != ScriptOf(other.substr(i, 1));
                           }) &&
         found;
}

bool DeclarationTellsScript(const Reading& own, const Reading& other) {
  return ReadsLettersOfAnotherScript(own.text, other.text) &&
         !ReadsLatinWhereOtherDiffers(own, other) && ReadsAsLanguage(own);
}

bool GluesLettersWhereCommonerReadsSigns(const Reading& own, const Reading& rival) {
  if (rival.text.size() != own.text.size() || rival.prior >= PriorOf(own.encoding) ||
      !DiffersOnlyWhere(own.text, rival.text, [&](size_t i) {
        return IsLetter(own.text[i]) && rival.text[i] >= 0x80 && IsSeenSign(rival.text[i]);
      })) {
    return false;
  }
  return DeclaredReadsLetterForSignSetBesideWord(own, rival).value_or(false);
}

bool PutsDeclarationInDoubt(const Reading& own, const Reading& rival) {
  return FirstVerdict(kDeclaredRivalJudges, own, rival).value_or(false);
}

}  // namespace brevane::docs::charset
