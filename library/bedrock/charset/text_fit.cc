#include "bedrock/charset/text_fit.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/charset/language_letters.h"
#include "bedrock/charset/letter_places.h"
#include "bedrock/charset/signs.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/word_shape.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// The script of a letter or mark `c`; for one that several scripts share but Latin does not (the
// vowel signs of Arabic, which a decoding in windows-1256 makes of Western letters, or the
// long-vowel mark of kana), the first of them, so that it counts as a letter of that script.
UScriptCode LetterScriptOf(char32_t c) {
  const UScriptCode script = ScriptOf(c);
  if (script != USCRIPT_INHERITED && script != USCRIPT_COMMON) return script;
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode shared[8] = {};
  const int32_t count =
      uscript_getScriptExtensions(static_cast<UChar32>(c), shared, std::size(shared), &status);
  if (count < 1 || shared[0] == script ||
      uscript_hasScript(static_cast<UChar32>(c), USCRIPT_LATIN)) {
    return script;
  }
  return shared[0];
}

// The script of `c` as TextFit counts it, kana counted with Han.
UScriptCode ScriptGroup(UScriptCode script) {
  return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ? USCRIPT_HAN : script;
}

// Whether `c` is a conjunction of Chinese ("和", "与", "與", "或", "及"), which its texts write
// between two words of Latin letters without a space ("Python和Java"), as 31 of the 34 catalog
// messages of Chinese that set a Han character alone between two such words do.
constexpr bool IsConjunction(char32_t c) {
  return std::u32string_view(U"和与與或及").find(c) != std::u32string_view::npos;
}

// Whether a letter of `script` (as ScriptGroup gives it) may stand right next to a letter of ASCII
// on one side in a text of `language`: East Asian texts write Latin words without a space between
// them and their own ("新しいiPhoneを", "Windows와", "在Apple公司"), but seldom a Han character or
// a Hangul syllable alone between two such words, as a decoding in a wrong East Asian encoding
// makes up of a byte among Latin letters ("chuy暌n"), where a particle in kana stands so
// ("COPYのNULL"). Such a decoding of Latin text makes up Han of which few are common ("錳kkulata
// 鮪ien" of a Maltese "ċikkulata ġnien"), so that the letters glued so fit only a decoding whose
// Han is.
constexpr bool GluesToLatin(UScriptCode script, HanLanguage language) {
  return language != HanLanguage::kNone && (script == USCRIPT_HAN || script == USCRIPT_HANGUL);
}

// Whether a letter of the script `own` that GluesToLatin may stand after `run` letters of ASCII, of
// which `capitals` are capitals, in a text of `language`. A decoding in a wrong East Asian encoding
// makes Han of the bytes after the first letters of a word ("Vi差" of a Vietnamese "Việt"), so Han
// fits after a word of kLeastGluedWord letters or more, or after a name of two capitals or more,
// which these texts write glued to their Han ("PC上", "OS版本", "ID號碼"), as Latin words rarely
// start so. Japanese writes its particles in hiragana after any Latin word ("OSの", "Aさん"), and
// Korean its own after any, a letter or a name of options too ("-e와 -i"); the bytes of hiragana
// and of the syllables that EUC-KR writes are pairs that Western and Cyrillic texts seldom hold.
// Japanese writes a word of katakana after a capital alone too ("Tシャツ", "Eメール"), which goes
// on in katakana (see Counted).
constexpr int64_t kLeastGluedWord = 3;
constexpr bool GluesAfter(UScriptCode own, HanLanguage language, int64_t run, int64_t capitals) {
  return run >= kLeastGluedWord || (run >= 2 && capitals == run) ||
         (own == USCRIPT_HANGUL && language == HanLanguage::kKorean) ||
         (own == USCRIPT_HIRAGANA && language == HanLanguage::kJapanese) ||
         (own == USCRIPT_KATAKANA && language == HanLanguage::kJapanese && capitals == run);
}

constexpr bool WeighedByLanguage(UScriptCode script) {
  return script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK;
}

// Whether the letter `c` carries no syllable: a consonant of ASCII or of Latin with an accent
// ("ť", "ž", "ç"), or "ð", "þ", "ß", "ł", "đ", "ħ" and "ŋ", but the "r", "l" and "w", and their
// forms with an accent, which Czech, Slovak and Croatian ("krk", "vlk", "prst", "smrť") and Welsh
// ("cwm") write as vowels.
bool CarriesNoSyllable(char32_t c) {
  const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  if (lower < 0x80) return IsAsciiConsonant(lower) && lower != 'r' && lower != 'l' && lower != 'w';
  if (std::u32string_view(U"ðþßłđħŋ").find(lower) != std::u32string_view::npos) return true;
  if (ScriptOf(lower) != USCRIPT_LATIN || !IsAccentedConsonant(lower)) return false;
  return std::u32string_view(U"ŕřŗĺľļŀŵẁẃẅ").find(lower) == std::u32string_view::npos;
}

// The letters of a word from which on one holding none that carries a syllable, but a lowercase one
// of Latin beyond ASCII, is of a decoding in a wrong encoding: every word of three letters or more
// of the catalog messages of the languages of Latin letters holds a vowel or a syllabic "r", "l" or
// "w", where a decoding makes consonants of vowels with an accent ("Sžcžtť" of Mac Central European
// for the "Sìcìté" of windows-1252). Of two letters, abbreviations hold none ("št." of Slovenian).
constexpr int64_t kLeastSyllableWord = 3;

// An emoji of the planes beyond the first, and the selector of its form, fit any text; no decoding
// in a wrong encoding makes one up but of UTF-8's four bytes or UTF-16's pairs.
bool IsEmoji(char32_t c) {
  return (c >= 0x10000 &&
          (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC) ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER))) ||
         c == 0xFE0F;
}

// The letter beyond ASCII just counted: one of a script other than Latin misfits before a letter
// of ASCII, as it does after one, and one of Latin before a digit, where a decoding in a wrong
// encoding made it of a sign that stands before numbers ("Ä4070" for the "€4070" of windows-1252
// read in Mac Central European). The ordinal indicators of Latin-1 stand there in texts ("nº5").
struct Counted {
  UScriptCode script;
  char32_t letter;
  // Whether it came right after a letter of ASCII, and is no kana but a katakana after a capital
  // alone.
  bool glued;
};

// A character of the text being read, with what came before it.
struct Step {
  char32_t c;
  // The two characters before it.
  char32_t last;
  char32_t before_last;
  int32_t category;
  bool ascii_letter;
  // It comes right after a sign that SplitsLetters, after a letter.
  bool after_splitting_sign;
  // The letter beyond ASCII right before it, when that one was counted.
  std::optional<Counted> counted;
  // It comes right after a letter of ASCII, and after how many of them in a row, and how many of
  // those are capitals.
  bool glued;
  int64_t ascii_run;
  int64_t ascii_capitals;
  // The rows of LetterPlaces that weigh readings for it and for the two characters before it.
  ReadingPlaces place;
  ReadingPlaces last_place;
  ReadingPlaces before_last_place;
  // Whether the character before it started a word.
  bool last_started_word;
  // Set by FitReading::ReadShape.
  bool starts_word = false;
  // Where it stands after the character before it misfits in the readings of some languages alone.
  std::optional<ReadingPlacement> unsettled;
  // Where it stands after the character before it misfits in every reading but where what comes
  // after it puts it in place (PlacedByLastAtNext).
  bool placed_at_next = false;
  bool east_asian_sign = false;
  bool misshapen = false;
};

// The running state of FitOf, one character at a time.
class FitReading {
 public:
  explicit FitReading(HanLanguage language) : language_(language) {}

  void Read(char32_t c) {
    if (!fit_.readable) return;
    if (between_words_ && !IsAsciiAlpha(c)) EndBetweenWords();
    Step step = Advance(c);
    PlaceAwaitingLetter(c, (step.category & (U_GC_L_MASK | U_GC_M_MASK)) != 0);
    if ((c >= 0x80 && c <= 0x9F) || c == 0xFFFD) {
      fit_.readable = false;
      return;
    }
    MisfitAfterMarks(step);
    ReadQuotes(step);
    if (IsEmoji(c) || ReadOrdinalSign(step)) return;
    ReadShape(step);
    ReadWord(step);
    // A letter of ASCII right after a letter that never stands before it (see LetterPlaces) is of a
    // decoding in a wrong encoding, but after one that stands so where an abbreviation ends.
    if (c < 0x80) {
      ReadAscii(step, step.last_place.every == nullptr && step.last_place.own.empty()
                          ? ReadingPlacement{}
                          : PlacementInReadings(step.last_place,
                                                {.starts_word = step.last_started_word,
                                                 .ends_word = !step.ascii_letter,
                                                 .next = c},
                                                kByNext));
      return;
    }
    if (IsFullWidthLatin(c) || step.east_asian_sign) return;
    if ((step.category & (U_GC_L_MASK | U_GC_M_MASK)) != 0 && !IsHalfWidthKatakana(c)) {
      ReadLetter(step);
      return;
    }
    ReadSign(step);
  }

  TextFit Finish(std::u16string_view text) {
    if (!fit_.readable) return fit_;
    if (between_words_) EndBetweenWords();
    if (sign_after_letter_ || IsThaiLeadingVowel(previous_)) ++fit_.misfitting;
    if (lone_quote_) ++fit_.misfitting;
    PlaceAwaitingLetter(0, false);
    EndDotRun();
    EndWord(0);
    if (fit_.han != 0 && fit_.CommonHanShare() < kCommonHanAmongSigns) {
      Tally(USCRIPT_HAN, -glued_han_);
      fit_.misfitting += glued_han_;
    }
    int64_t all = 0;
    UScriptCode main = USCRIPT_UNKNOWN;
    for (const auto& [script, count] : letters_) {
      if (count > fit_.fitting) {
        fit_.fitting = count;
        main = script;
      }
      all += count;
    }
    fit_.misfitting += all - fit_.fitting;
    EndRowRun();
    if (fit_.CommonHanShare() < kCommonHanAmongSigns || fit_.han == 0) {
      fit_.misfitting += row_letters_ - row_word_letters_;
    }
    const int64_t fitting = fit_.fitting;
    WeighByLanguage(main, alphabet_, ascii_letters_, loans_outside_names_, ascii_pairs_,
                    common_words_, text, fit_);
    // A letter of the rows of a language's readings misfits where it stands out of their places
    // in a reading whose letters that language writes all, as a text of it; a text of several
    // languages is weighed by the rows of every reading ("ä" and "ð" of a German text naming an
    // Icelandic place).
    const std::string_view own = fit_.fitting == fitting ? fit_.language : std::string_view();
    for (const auto& [placement, counted] : unsettled_) {
      if (!MisfitsInReadingOf(placement, own)) continue;
      ++fit_.misfitting;
      if (counted && fit_.fitting > 0) {
        --fit_.fitting;
        fit_.any_language_fitting = std::max<int64_t>(fit_.any_language_fitting - 1, 0);
        fit_.script_fitting = std::max<int64_t>(fit_.script_fitting - 1, 0);
      }
    }
    return fit_;
  }

 private:
  // Moves on to `c`, taking over what the character before it left.
  Step Advance(char32_t c) {
    const char32_t last = std::exchange(previous_, c);
    const char32_t before_last = std::exchange(before_previous_, last);
    const bool ascii_letter = IsAsciiAlpha(c);
    const ReadingPlaces place = PlacesInReadings(c);
    const ReadingPlaces last_place = std::exchange(previous_place_, place);
    Step step{
        .c = c,
        .last = last,
        .before_last = before_last,
        .category = static_cast<int32_t>(U_GET_GC_MASK(static_cast<UChar32>(c))),
        .ascii_letter = ascii_letter,
        .after_splitting_sign = std::exchange(letters_split_, false),
        .counted = std::exchange(last_counted_, std::nullopt),
        .glued = std::exchange(after_ascii_letter_, ascii_letter),
        .ascii_run = std::exchange(ascii_letters_run_, ascii_letter ? ascii_letters_run_ + 1 : 0),
        .ascii_capitals = std::exchange(
            ascii_capitals_run_,
            ascii_letter ? ascii_capitals_run_ + (c >= U'A' && c <= U'Z' ? 1 : 0) : 0),
        .place = place,
        .last_place = last_place,
        .before_last_place = std::exchange(before_previous_place_, last_place),
        .last_started_word = std::exchange(started_word_, false)};
    return step;
  }

  // The misfits of what the marks before a character leave it to stand after.
  void MisfitAfterMarks(const Step& step) {
    if (IsThaiLeadingVowel(step.last) && !IsThaiConsonant(step.c)) ++fit_.misfitting;
    // A letter after a letter that stands before the one after it only where an abbreviation ends
    // there (LetterPlace::abbreviates): the word goes on.
    const LetterPlace* abbreviating = step.before_last_place.every;
    if (abbreviating != nullptr && abbreviating->abbreviates &&
        (MisplacementOf(*abbreviating,
                        {.next = step.last, .goes_on = (step.category & U_GC_L_MASK) != 0}) &
         kByNext) != 0) {
      ++fit_.misfitting;
    }
    // A letter that the sign before it may not start a word with (see SignBeforeWord).
    const BeforeWord before = std::exchange(sign_before_word_, BeforeWord::kAny);
    if ((before == BeforeWord::kNoLowercase && (step.category & U_GC_LL_MASK) != 0) ||
        (before == BeforeWord::kCapitalAlone &&
         (step.category & (U_GC_LL_MASK | U_GC_LO_MASK | U_GC_LM_MASK)) != 0)) {
      ++fit_.misfitting;
    }
    if (const char32_t before = std::exchange(dot_after_letter_, 0);
        before != 0 && step.ascii_letter && ((before | 0x20) != 'l' || (step.c | 0x20) != 'l')) {
      ++dots_in_run_;
    }
    if (IsSpaceOrEdge(step.c)) EndDotRun();
    if (std::exchange(sign_after_letter_, false) &&
        (step.category & (U_GC_L_MASK | U_GC_M_MASK)) == 0) {
      ++fit_.misfitting;
    }
    // A letter of a script without case may follow: Chinese quotes words among its Han ("“s”命令").
    if (step.after_splitting_sign &&
        (step.category & (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK)) != 0) {
      ++fit_.misfitting;
    }
  }

  // A line whose one quotation mark opens a quotation that it does not close, or closes one that
  // it did not open, misfits: a quotation mark that opens a word ("„", "‚", "“", "‘", "«"), after
  // no letter nor digit and right before a letter, or a guillemet right after a letter, which
  // closes a quotation there ("«spawn»", and "»pauser«" as Danish and German write them). A
  // quotation is closed in the line where it opens, as all but three of the 425,146 catalog
  // messages of every language that hold one mark alone do (those that do not close it hold other
  // marks, as a piece of a message cut from a longer one does: "d“ sau „zdinx"), and none of them
  // holds a guillemet alone right after a letter; but windows-1251 reads the capitals of Mac
  // Cyrillic that start many a word as such marks ("„окумент", "‚ключено", "‘ценарий" for
  // "Документ", "Включено", "Сценарий"), windows-1250 the "ť" of Slovak in ISO-8859-2, which ends
  // many a word, as a closing guillemet ("uloži»" for "uložiť"), and code page 855 the "о" of
  // Russian in code page 866 as an opening one ("ђсце«" for "Аудио").
  void ReadQuotes(const Step& step) {
    const char32_t c = step.c;
    if (std::exchange(opening_quote_, false) && (step.category & U_GC_L_MASK) != 0) {
      lone_quote_ = true;
    }
    if (c == '\n') {
      if (std::exchange(lone_quote_, false)) ++fit_.misfitting;
      quotes_in_line_ = false;
      return;
    }
    // The quotes of a tag's values are not the text's.
    if (!IsQuotationMark(c) || in_markup_) return;
    const bool after_letter = u_isalpha(static_cast<UChar32>(step.last));
    opening_quote_ = !quotes_in_line_ &&
                     (c == 0x201A || c == 0x201E || c == 0x2018 || c == 0x201C || c == 0xAB) &&
                     !after_letter && !IsAsciiDigit(step.last);
    lone_quote_ = !quotes_in_line_ && (c == 0xBB || c == 0xAB) && after_letter;
    quotes_in_line_ = true;
  }

  // An ordinal indicator after a number, a full stop or the n of numero that starts a word
  // ("2º", "1.ª", "nº") is a sign there, which no language's letters list, and counts neither
  // way; elsewhere it is a letter, such as a decoding in a wrong encoding makes of the "ş" of
  // ISO-8859-2 ("uºa"). Whether `step` is such a sign, read so.
  bool ReadOrdinalSign(const Step& step) {
    const char32_t last = step.last;
    if ((step.c == 0xAA || step.c == 0xBA) &&
        (IsAsciiDigit(last) || last == '.' ||
         ((last == 'n' || last == 'N') && !IsAsciiAlpha(step.before_last) &&
          step.before_last < 0x80))) {
      shape_.Misfits(Shape::kOther, true, ThaiMark::kNone);
      EndWord(step.c);
      return true;
    }
    return false;
  }

  // Where `step` stands in the shape of its word.
  void ReadShape(Step& step) {
    const char32_t c = step.c;
    // A sign of an East Asian text stands between its words as its punctuation does.
    const bool row_letter = language_ != HanLanguage::kNone && IsRowLetter(c);
    row_letters_ += row_letter ? 1 : 0;
    const bool greek = c < 0x0400;
    if (!row_letter || (row_run_ > 0 && row_run_greek_ != greek)) EndRowRun();
    if (row_letter) {
      ++row_run_;
      row_run_greek_ = greek;
    }
    step.east_asian_sign = language_ != HanLanguage::kNone && (IsEastAsianSign(c) || row_letter);
    step.starts_word = !shape_.AfterLetter();
    started_word_ = step.starts_word;
    letters_split_ = !step.starts_word && SplitsLetters(c) &&
                     (U_GET_GC_MASK(static_cast<UChar32>(step.last)) &
                      (U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK)) != 0;
    step.misshapen = shape_.Misfits(
        step.east_asian_sign ? Shape::kOther : ShapeOf(c, step.category), c >= 0x80, ThaiMarkOf(c));
    // A letter beyond ASCII right after one that the row of every reading for it never places
    // before it, as ReadAscii weighs a letter of ASCII there.
    const LetterPlace* last_row = step.last_place.every;
    if (c >= 0x80 && (step.category & U_GC_L_MASK) != 0 && !step.starts_word &&
        last_row != nullptr &&
        (MisplacementOf(*last_row, {.starts_word = step.last_started_word, .next = c}) & kByNext) !=
            0) {
      step.misshapen = true;
    }
    if (step.place.every != nullptr || !step.place.own.empty()) {
      const ReadingPlacement placement = PlacementInReadings(
          step.place, {.starts_word = step.starts_word, .last = step.last}, kByLast);
      const bool misplaced = placement.Settled() && placement.every;
      step.placed_at_next = misplaced && PlacedByLastAtNext(*step.place.every);
      step.misshapen = step.misshapen || (misplaced && !step.placed_at_next);
      if (!placement.Settled()) step.unsettled = placement;
    }
  }

  // The word that `step` goes on or ends.
  void ReadWord(const Step& step) {
    const char32_t c = step.c;
    ReadMarkup(c);
    if (step.ascii_letter || (c >= 0x80 && (step.category & (U_GC_L_MASK | U_GC_M_MASK)) != 0)) {
      word_last_ = c;
    }
    if (step.ascii_letter || (c >= 0x80 && (step.category & U_GC_L_MASK) != 0)) {
      ++word_letters_;
      word_syllable_ = word_syllable_ || !CarriesNoSyllable(c);
      word_wide_lower_ = word_wide_lower_ || (c >= 0x80 && (step.category & U_GC_LL_MASK) != 0 &&
                                              ScriptOf(c) == USCRIPT_LATIN);
    }
    if (step.ascii_letter) {
      word_ascii_ += static_cast<char>(c | 0x20);
      word_ += static_cast<char>(c | 0x20);
      word_cased_ += static_cast<char>(c);
      const char32_t last = step.last | 0x20;
      if (last >= U'a' && last <= U'z') {
        const size_t pair = kAsciiPairOfLetters[last - U'a'][(c | 0x20) - U'a'];
        if (pair < kAsciiPairs) ++word_pairs_[pair];
      }
    } else if (c >= 0x80 && (step.category & (U_GC_L_MASK | U_GC_M_MASK)) != 0) {
      word_wide_ = true;
      if (word_.size() <= kLongestCommonWord) {
        char bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, u_tolower(static_cast<UChar32>(c)));
        word_.append(bytes, static_cast<size_t>(length));
      }
      word_cased_ += u_isupper(static_cast<UChar32>(c)) ? '^' : '*';
      if ((step.category & U_GC_L_MASK) != 0) {
        word_one_letter_ = word_one_letter_ && (word_wide_letters_ == 0 || c == word_wide_letter_);
        word_loan_own_ |= LoanLanguagesWritingMost(c);
        ++word_wide_letters_;
        word_wide_letter_ = c;
        word_counted_script_ = USCRIPT_INVALID_CODE;
      }
    } else {
      EndWord(c);
      if (c == '>' || c == '\n') in_markup_ = false;
    }
  }

  // Starts a tag of markup at `c`, which goes from a "<" before a letter, "/", "!" or "?" to the
  // ">" that ends it or the end of its line (see ReadWord), whose words count as no common words:
  // the words of a page's markup are no words of its text, and the name of its charset may spell
  // one of a language (the "ce" of French in "x-mac-ce"), as those of its elements may (the "li" of
  // Maltese and Walloon); nor are a text's words between angle brackets, which name what a command
  // is given ("git <command>").
  void ReadMarkup(char32_t c) {
    const bool after_bracket = std::exchange(after_bracket_, c == '<');
    if (after_bracket && (IsAsciiAlpha(c) || c == '/' || c == '!' || c == '?')) in_markup_ = true;
  }

  // Ends the Latin letters after a conjunction of Chinese that GluesToLatin glued to a Latin word
  // on either side: it stands between two words ("Python和Java", "trust或reject", "Windows與Linux")
  // where the letters after it make a word as those before it do (see GluesAfter), and misfits
  // otherwise, as a Han character between the letters of a word does, which a decoding in a wrong
  // East Asian encoding makes up of a byte among them ("chuy暌n", "Ger妕ehersteller" of the
  // "Gerätehersteller" of German in Mac Roman read as GBK).
  void EndBetweenWords() {
    const Counted between = *std::exchange(between_words_, std::nullopt);
    if (GluesAfter(USCRIPT_HAN, language_, ascii_letters_run_, ascii_capitals_run_)) {
      if (between.script == USCRIPT_HAN) ++glued_han_;
      return;
    }
    Tally(between.script, -1);
    ++fit_.misfitting;
  }

  // A character of ASCII. Every road leaves out the controls that texts do not hold, as stray
  // bytes.
  // `placement` tells whether a letter of ASCII stands where the letter before it never stands
  // before one (see FitReading::Read), in every reading or in the readings of some languages.
  void ReadAscii(const Step& step, const ReadingPlacement& placement) {
    const bool misplaced = placement.Settled() && placement.every;
    const auto& counted = step.counted;
    const bool glued_to_counted =
        counted &&
        (counted->script == USCRIPT_LATIN
             ? IsAsciiDigit(step.c) && counted->letter != 0xAA && counted->letter != 0xBA
             : step.ascii_letter && (counted->glued || !GluesToLatin(counted->script, language_)));
    if (!glued_to_counted && step.ascii_letter && counted && counted->script == USCRIPT_HAN &&
        GluesToLatin(counted->script, language_)) {
      ++glued_han_;
    }
    if (step.ascii_letter && counted && counted->script == USCRIPT_LATIN &&
        language_ != HanLanguage::kNone) {
      // The letter before it is one of a Latin word (see ReadLetter).
      Tally(USCRIPT_LATIN, -1);
      --alphabet_[counted->letter];
    }
    if (glued_to_counted && counted->glued && IsConjunction(counted->letter) &&
        GluesToLatin(counted->script, language_)) {
      between_words_ = counted;
    } else if (glued_to_counted) {
      Tally(counted->script, -1);
      if (WeighedByLanguage(counted->script)) --alphabet_[counted->letter];
      ++fit_.misfitting;
    } else if (step.misshapen || misplaced) {
      ++fit_.misfitting;
    } else if (!placement.Settled()) {
      unsettled_.emplace_back(placement, false);
    }
  }

  // A letter or a mark beyond ASCII.
  void ReadLetter(const Step& step) {
    const char32_t c = step.c;
    const UScriptCode own = LetterScriptOf(c);
    const UScriptCode script = ScriptGroup(own);
    // An accent that combines with the letter before it marks a vowel in the texts of the
    // encodings that write such accents apart (windows-1258's Vietnamese tones), where a
    // decoding in it of a Western letter puts one on a consonant ("perọ" for "però").
    const bool accented_consonant = c >= 0x0300 && c <= 0x036F && IsAsciiConsonant(step.last);
    // The micro sign stands before a unit ("5 µm"), never after a letter: a decoding in a wrong
    // encoding makes it of a letter ("Cµng" of the Vietnamese "Cộng" in VISCII read as
    // windows-1252).
    const bool micro_in_word = c == 0xB5 && !step.starts_word;
    if (step.misshapen || accented_consonant || micro_in_word || (c >= 0x02B0 && c <= 0x02FF)) {
      ++fit_.misfitting;
      return;
    }
    // Marks and letters that Latin shares with other scripts (combining accents) go with
    // whatever they mark.
    if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) return;
    // East Asian technical writing sets the words of other languages among its own, with their
    // letters beyond ASCII ("hizalamalı", "Straße", "günden"): in a decoding of a language that
    // writes Han, such a letter next to a letter of ASCII is one of a Latin word, and counts
    // neither way, as the letters of ASCII do. The rows of letters of the East Asian encodings
    // that hold them follow one or two lead bytes each, which texts of other encodings seldom
    // write right before or after a letter of ASCII. The word goes on through it, so that Han
    // glued after the word stands after as many letters as the word holds ("Pokémon游戏",
    // "Citroën汽车"), not after those of ASCII after it alone.
    if (script == USCRIPT_LATIN && language_ != HanLanguage::kNone && step.glued) {
      ascii_letters_run_ = step.ascii_run + 1;
      ascii_capitals_run_ = step.ascii_capitals + (u_isupper(static_cast<UChar32>(c)) ? 1 : 0);
      return;
    }
    if (script != USCRIPT_LATIN && step.glued) {
      if (!GluesToLatin(script, language_) ||
          !GluesAfter(own, language_, step.ascii_run, step.ascii_capitals)) {
        ++fit_.misfitting;
        return;
      }
      if (script == USCRIPT_HAN) ++glued_han_;
    }
    if (own == USCRIPT_HAN && common_ == nullptr) common_ = CommonCharacters(language_);
    if (common_ != nullptr && own == USCRIPT_HAN) {
      ++fit_.han;
      fit_.common_han += uset_contains(common_, static_cast<UChar32>(c)) ? 1 : 0;
    }
    if (language_ == HanLanguage::kKorean && own == USCRIPT_HANGUL &&
        !uset_contains(EucKrHangul(), static_cast<UChar32>(c))) {
      ++fit_.misfitting;
      return;
    }
    Tally(script, 1);
    word_counted_script_ = c == word_wide_letter_ ? script : USCRIPT_INVALID_CODE;
    if (WeighedByLanguage(script)) ++alphabet_[c];
    if (step.unsettled) unsettled_.emplace_back(*step.unsettled, true);
    if (step.placed_at_next) {
      awaiting_ =
          Awaiting{.row = step.place.every, .last = step.last, .script = script, .letter = c};
    }
    // A letter of ASCII may follow kana but a katakana glued to a capital alone: a word of
    // katakana goes on, where a decoding in a wrong encoding makes one of a letter of a word in
    // capitals ("BケO" of Shift_JIS for the "BÉPO" of Mac Central European).
    last_counted_ = Counted{.script = script,
                            .letter = c,
                            .glued = step.glued && own != USCRIPT_HIRAGANA &&
                                     (own != USCRIPT_KATAKANA || step.ascii_run == 1)};
  }

  // A character beyond ASCII that is no letter nor mark.
  void ReadSign(const Step& step) {
    const char32_t c = step.c;
    // A mark of direction or of joining right after a letter of ASCII, or after a Latin one
    // beyond it, is one that a decoding in windows-1255 or -1256 made of a Latin letter
    // ("t\u200F" for Welsh "tŷ", "Nî\u200Fankirina" for Kurdish "Nîşankirina"). A soft hyphen
    // may stand inside any word.
    const bool after_latin_letter = u_isalpha(static_cast<UChar32>(step.last)) &&
                                    ScriptOf(step.last) == USCRIPT_LATIN && c != 0xAD;
    if ((step.category & U_GC_CF_MASK) != 0 && (step.glued || after_latin_letter)) {
      ++fit_.misfitting;
      return;
    }
    // A digit of another script right after a letter of ASCII is one that a decoding in a wrong
    // encoding made of a Latin letter ("Zerst๖rte" for the "Zerstörte" of windows-1252 read as
    // windows-874); East Asian texts write full-width digits after Latin words ("Windows１０").
    if ((step.category & U_GC_ND_MASK) != 0 && step.glued && (c < 0xFF10 || c > 0xFF19)) {
      ++fit_.misfitting;
      return;
    }
    // A low double quotation mark opens a quotation, before a word and never right after one
    // ("tr„" of a Vietnamese "trừ" in Mac Cyrillic), and so does a low single one, which stands
    // at the byte of the "é" of the DOS code pages that ends many a Latin word ("Anglick‚" of the
    // Czech "Anglické" in CP852 read as windows-1252).
    const bool low_single_after_latin =
        c == 0x201A && !step.starts_word && ScriptOf(step.last) == USCRIPT_LATIN;
    if ((c == 0x201E && !step.starts_word) || low_single_after_latin) {
      ++fit_.misfitting;
      return;
    }
    sign_after_letter_ = (IsInvertedMark(c) || EndsNoWord(c)) && !step.starts_word;
    dot_after_letter_ = c == 0xB7 && IsAsciiAlpha(step.last) ? step.last : 0;
    sign_before_word_ =
        step.starts_word && !IsAsciiDigit(step.last) ? SignBeforeWord(c) : BeforeWord::kAny;
    // The spacing acute accent stands apart from words and numbers, as a quotation mark or as the
    // accent named ("´:/" in a Bosnian text, "„´“" in a Bulgarian one), as every catalog message
    // that writes it does; after a letter it is of a decoding in a wrong encoding, as before one
    // (see MayLeadWords), of a letter ("weź" of Polish in code page 852 read as Mac Roman's "we´"),
    // and after a digit of another sign (the closing quotation mark of ISO-8859-13).
    const bool apart_acute =
        c == 0xB4 && step.starts_word && !u_isdigit(static_cast<UChar32>(step.last));
    if ((step.category & (U_GC_Z_MASK | U_GC_ND_MASK)) != 0 || IsCommonSign(c, step.category) ||
        step.east_asian_sign || apart_acute) {
      return;
    }
    ++fit_.misfitting;
  }

  // Weighs the letter counted last that stands where it misfits but for what comes after it
  // (Step::placed_at_next), at `next`, the character after it (0 at the end of the text), which
  // goes on its word where `goes_on`: where that does not put it in place it misfits, as it would
  // by the letter before it alone.
  void PlaceAwaitingLetter(char32_t next, bool goes_on) {
    if (!awaiting_) return;
    const Awaiting letter = *std::exchange(awaiting_, std::nullopt);
    if ((MisplacementOf(*letter.row, {.last = letter.last, .ends_word = !goes_on, .next = next}) &
         kByLast) == 0) {
      return;
    }
    Tally(letter.script, -1);
    if (WeighedByLanguage(letter.script)) --alphabet_[letter.letter];
    ++fit_.misfitting;
  }

  // Ends a run of characters between spaces. A middle dot between two letters of ASCII is the one
  // of the "l·l" of Catalan; elsewhere it is of a decoding in a wrong encoding, as Mac Roman reads
  // the "á" of windows-1252 ("coatl·n" for the "coatlán" of a name in an Italian text), but for
  // dots that show the spaces between several words ("huts·egin·da", as 3 of the catalog messages
  // of the languages that write Latin letters write them, and one a dot alone after a letter of
  // its own: "federalinė·teritorija").
  void EndDotRun() {
    if (dots_in_run_ == 1) ++fit_.misfitting;
    dots_in_run_ = 0;
  }

  // Ends the run of letters of one alphabet that IsRowLetter tells (see kLeastRowWord).
  void EndRowRun() {
    if (row_run_ >= kLeastRowWord) row_word_letters_ += row_run_;
    row_run_ = 0;
  }

  void Tally(UScriptCode script, int64_t count) {
    const auto found = std::find_if(letters_.begin(), letters_.end(),
                                    [script](const auto& entry) { return entry.first == script; });
    if (found == letters_.end()) {
      letters_.emplace_back(script, count);
    } else {
      found->second += count;
    }
  }

  // Ends the word being read at `next`, the character after it (0 at the end of the text).
  void EndWord(char32_t next) {
    // A letter that ends no word (see LetterPlaces).
    const LetterPlace* last_place = PlacesInReadings(std::exchange(word_last_, 0)).every;
    if (last_place != nullptr &&
        (MisplacementOf(*last_place, {.ends_word = true}) & kEndingWord) != 0) {
      ++fit_.misfitting;
    }
    if (word_wide_) {
      for (const char letter : word_ascii_) ++ascii_letters_[letter - 'a'];
      // A capital beside another stands in an abbreviation, and a word that starts with a capital
      // but holds none of a language's own letters is a name of another language.
      const auto capital = [this](size_t i) {
        return i < word_cased_.size() && word_cased_[i] >= 'A' && word_cased_[i] <= 'Z';
      };
      const bool named = capital(0) || word_cased_.front() == '^';
      for (size_t i = 0; i < word_cased_.size(); ++i) {
        const char letter = word_cased_[i];
        if (letter == '*' || letter == '^' || (capital(i) && (capital(i - 1) || capital(i + 1)))) {
          continue;
        }
        for (size_t row = 0; row < kLoanLanguages; ++row) {
          if (!named || (word_loan_own_ >> row & 1) != 0) {
            ++loans_outside_names_[row][(letter | 0x20) - 'a'];
          }
        }
      }
      for (size_t i = 0; i < ascii_pairs_.size(); ++i) ascii_pairs_[i] += word_pairs_[i];
      // A common word with letters beyond ASCII counts where the reading writes them so, but a
      // capital alone: the "è" of Italian is a capital first in a sentence alone, where a decoding
      // in a wrong encoding makes one of a letter alone anywhere (the "42 È o" of Mac Roman for
      // the "42 é o" of Galician in windows-1252).
      if (word_.size() <= kLongestCommonWord && !in_markup_ &&
          !(named && word_cased_.size() == 1)) {
        CountCommonWord(word_, common_words_, true);
      }
    } else if (word_ascii_.size() >= 2 && !in_markup_) {
      CountCommonWord(word_ascii_, common_words_);
    }
    word_pairs_ = {};
    // A word without a letter that carries a syllable (see kLeastSyllableWord).
    if (word_wide_lower_ && !word_syllable_ && word_letters_ >= kLeastSyllableWord) {
      ++fit_.misfitting;
    }
    word_letters_ = 0;
    word_syllable_ = false;
    word_wide_lower_ = false;
    // A word of one consonant with an accent between spaces is none that a language writes, but
    // a decoding in a wrong encoding makes it of a word of one vowel ("ŕ" of windows-1250 for the
    // French "à" of windows-1252). Abbreviations stand beside other signs ("č. 5" of Czech, the
    // "G/Ç" of Turkish), and letters that stand for themselves ("ß", "þ") decompose into none.
    // Nor is a letter that stands alone as no word (see LetterPlaces: "Џ" of windows-1251 for the
    // Italian "è" of Mac Roman). A page's tags bound the words of its text as spaces do ("<p>Č
    // utile" of windows-1250 for the Italian "È utile" of windows-1252).
    const auto bounds = [](char32_t c) { return IsSpaceOrEdge(c) || c == '>' || c == '<'; };
    const auto lone_misfit = [this] {
      if (word_counted_script_ == USCRIPT_LATIN && IsAccentedConsonant(word_wide_letter_)) {
        return true;
      }
      const LetterPlace* place = PlacesInReadings(word_wide_letter_).every;
      return word_counted_script_ != USCRIPT_INVALID_CODE && place != nullptr &&
             (MisplacementOf(*place, {.alone = true}) & kStandingAlone) != 0;
    };
    if (word_ascii_.empty() && word_wide_letters_ == 1 && lone_misfit() && bounds(before_word_) &&
        bounds(next)) {
      Tally(word_counted_script_, -1);
      --alphabet_[word_wide_letter_];
      ++fit_.misfitting;
    }
    // A lowercase letter written as a word again and again (see kLeastRepeatedLetters).
    if (word_ascii_.empty() && word_one_letter_ && word_wide_letters_ >= kLeastRepeatedLetters &&
        u_islower(static_cast<UChar32>(word_wide_letter_)) &&
        WeighedByLanguage(LetterScriptOf(word_wide_letter_))) {
      ++fit_.misfitting;
    }
    word_ascii_.clear();
    word_.clear();
    word_cased_.clear();
    word_wide_ = false;
    word_one_letter_ = true;
    word_loan_own_ = 0;
    word_wide_letters_ = 0;
    word_counted_script_ = USCRIPT_INVALID_CODE;
    before_word_ = next;
  }

  const HanLanguage language_;
  // The common characters of the language, fetched at the first Han, as most texts hold none.
  const USet* common_ = nullptr;
  TextFit fit_;
  // Letters by script; a text holds a few scripts at most.
  std::vector<std::pair<UScriptCode, int64_t>> letters_;
  // The letters beyond ASCII of the scripts weighed by language, and how often each occurs.
  std::unordered_map<char32_t, int64_t> alphabet_;
  // How often each letter of ASCII occurs, as a lowercase one, in the words that hold a letter
  // beyond ASCII: the words of the text's own language, where the others may be English or code.
  std::array<int64_t, 26> ascii_letters_{};
  // How often each occurs, but in a run of capitals, in those of them that are no names of
  // another language than each language of loan letters (see LoanLetterCounts).
  LoanLetterCounts loans_outside_names_{};
  // How often each of AsciiPair occurs in those words.
  AsciiPairCounts ascii_pairs_{};
  // How many of the other words, of two letters or more, are common words of each language.
  CommonWordCounts common_words_{};
  // The letters of ASCII of the word being read, and whether it holds one beyond ASCII.
  std::string word_ascii_;
  // Its letters in lowercase, in UTF-8, up to a few beyond the longest common word.
  std::string word_;
  // The letters of the word being read, those of ASCII as they stand and the others as '*', or as
  // '^' for a capital.
  std::string word_cased_;
  AsciiPairCounts word_pairs_{};
  bool word_wide_ = false;
  // The languages of loan letters that write most a letter of the word being read (see
  // LoanLanguagesWritingMost).
  uint32_t word_loan_own_ = 0;
  // The letters beyond ASCII of the word being read, the last of them, the script that it was
  // counted in (USCRIPT_INVALID_CODE where it was not), and the character before the word.
  int64_t word_wide_letters_ = 0;
  // The letters of the word being read, whether one of them carries a syllable
  // (CarriesNoSyllable), and whether one is a lowercase letter of Latin beyond ASCII.
  int64_t word_letters_ = 0;
  bool word_syllable_ = false;
  bool word_wide_lower_ = false;
  // Whether the letters beyond ASCII of the word being read are all one letter.
  bool word_one_letter_ = true;
  char32_t before_word_ = 0;
  char32_t word_wide_letter_ = 0;
  // The last letter or mark of the word being read, 0 before its first.
  char32_t word_last_ = 0;
  UScriptCode word_counted_script_ = USCRIPT_INVALID_CODE;
  // A letter of a script other than Latin right next to a letter of ASCII is one that a decoding
  // in an encoding of two bytes a character made up of a Latin letter and the byte before it.
  bool after_ascii_letter_ = false;
  // How many letters of ASCII in a row end the text read so far, and how many of them are capitals;
  // in a text of a language that writes Han, with the Latin letters beyond ASCII of a word among
  // them.
  int64_t ascii_letters_run_ = 0;
  int64_t ascii_capitals_run_ = 0;
  std::optional<Counted> last_counted_;
  // The letter counted last, where what comes after it may put it in place (see
  // PlaceAwaitingLetter): its row of LetterPlaces, the character before it, its script.
  struct Awaiting {
    const LetterPlace* row;
    char32_t last;
    UScriptCode script;
    char32_t letter;
  };
  std::optional<Awaiting> awaiting_;
  // A letter glued to a Latin word on either side, whose place is told once the letters of ASCII
  // after it end (see EndBetweenWords).
  std::optional<Counted> between_words_;
  WordShape shape_;
  // The letters that IsRowLetter tells, in a decoding in an East Asian encoding; those of them in
  // words of one alphabet (kLeastRowWord), and the run of them that ends the text so far, of the
  // Greek alphabet or of the Russian one.
  int64_t row_letters_ = 0;
  int64_t row_word_letters_ = 0;
  int64_t row_run_ = 0;
  bool row_run_greek_ = false;
  // The Han and kana that GluesToLatin lets stand next to a letter of ASCII, counted once a side.
  int64_t glued_han_ = 0;
  // A sign that SplitsLetters came last, right after a letter.
  bool letters_split_ = false;
  // An inverted mark, a dagger or a sign that EndsNoWord came last, right after a letter. Such a
  // mark opens a Spanish question or exclamation, a dagger stands before a date or a name, and the
  // others before or between numbers, and none right after a word: one at the end of a word is of
  // a decoding in a wrong encoding ("Irlandi¿," for the "Irlandiż," of Maltese in ISO-8859-3 read
  // as windows-1252, "odczyta†" for the "odczytać" of Polish in CP852 read as windows-1250), and a
  // letter after it misfits as after any sign that splits a word.
  bool sign_after_letter_ = false;
  // The letter of ASCII right before a middle dot that came last, or 0; the middle dots between
  // two such letters but l and l in the run of characters being read, between spaces (see
  // EndDotRun).
  char32_t dot_after_letter_ = 0;
  int64_t dots_in_run_ = 0;
  // A "<" came last; the characters being read are of a tag of markup (see ReadMarkup).
  bool after_bracket_ = false;
  bool in_markup_ = false;
  // A quotation mark that may open a quotation came last, as the first of its line; the line
  // being read holds one quotation mark alone, which opened a quotation or closed one; it holds a
  // quotation mark (see ReadQuotes).
  bool opening_quote_ = false;
  bool lone_quote_ = false;
  bool quotes_in_line_ = false;
  // The letters that the sign that came last, after no letter nor digit, starts no word with.
  BeforeWord sign_before_word_ = BeforeWord::kAny;
  // The two characters before the one being read, and their rows of LetterPlaces.
  char32_t previous_ = 0;
  char32_t before_previous_ = 0;
  ReadingPlaces previous_place_;
  ReadingPlaces before_previous_place_;
  // Whether the character before the one being read started a word.
  bool started_word_ = false;
  // The places of letters that misfit in the readings of some languages alone (see LetterPlaces),
  // and whether each is of a letter counted among the fitting ones, rather than of the letter of
  // ASCII after it.
  std::vector<std::pair<ReadingPlacement, bool>> unsettled_;
};

}  // namespace

TextFit FitOf(std::u16string_view text, HanLanguage language) {
  FitReading reading(language);
  lexconv::UtfForEach(text, [&reading](char32_t c) { reading.Read(c); });
  return reading.Finish(text);
}

TextFit FitOfDecoding(std::u16string_view text, std::string_view encoding, HanLanguage language) {
  if (text.find(u'\u00AD') == std::u16string_view::npos) return FitOf(text, language);
  // Code pages 852 and 855 hold the soft hyphen at the byte of the "ð" of Latin-1 and the "đ" of
  // Latin-2, which their readings of those texts make of it ("lykilor\u00ADstexti" for the
  // Icelandic "lykilorðstexti"): only the soft hyphen of an encoding that holds it at the byte of
  // Latin-1's is one.
  std::u16string latin1_byte;
  TextDecoder(std::string(encoding)).Decode("\xAD", true, latin1_byte);
  if (latin1_byte != u"\u00AD") return FitOf(text, language);
  constexpr size_t kLeastHyphenatedPart = 4;
  const auto part_before = [&text](size_t at) {
    size_t letters = 0;
    while (letters < at && letters < kLeastHyphenatedPart && u_isalpha(text[at - letters - 1])) {
      ++letters;
    }
    return letters == kLeastHyphenatedPart;
  };
  const auto part_after = [&text](size_t at) {
    size_t letters = 0;
    while (at + letters + 1 < text.size() && letters < kLeastHyphenatedPart &&
           u_isalpha(text[at + letters + 1])) {
      ++letters;
    }
    return letters == kLeastHyphenatedPart;
  };
  std::u16string seen;
  seen.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != u'\u00AD' || !part_before(at) || !part_after(at)) seen += text[at];
  }
  return FitOf(seen, language);
}

std::u16string WithoutWord(std::u16string_view text, WordSpan word) {
  std::u16string rest(text.substr(0, word.start));
  rest += text.substr(word.end);
  return rest;
}

std::vector<WordSpan> FlawingWords(std::u16string_view text, const TextFit& fit) {
  std::vector<WordSpan> words;
  if (!fit.readable || fit.Flawless() || fit.han != 0 || fit.misfitting > 1) return words;
  const auto latin_beyond_ascii = [](char16_t c) {
    return IsLetterBeyondAscii(c) && ScriptOf(c) == USCRIPT_LATIN;
  };
  for (const WordSpan word : Words(text)) {
    const std::u16string_view letters = text.substr(word.start, word.end - word.start);
    if (std::none_of(letters.begin(), letters.end(), latin_beyond_ascii)) continue;
    const std::u16string rest = WithoutWord(text, word);
    const TextFit rest_fit = FitOf(rest);
    if (rest_fit.Flawless() && rest_fit.fitting > 0 &&
        std::any_of(rest.begin(), rest.end(), latin_beyond_ascii)) {
      words.push_back(word);
    }
  }
  return words;
}

}  // namespace brevane::docs::charset
