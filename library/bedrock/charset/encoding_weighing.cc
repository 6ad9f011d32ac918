// Step 5 of the detection (see encoding_detection.h): the weighing of the detector's guess
// against the readings of the other encodings that may read a text better.
#include <uchardet.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/language_letters.h"
#include "bedrock/charset/rare_encodings.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/charset/word_shape.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr std::string_view kThai = "windows-874";
// The fitting letters of a flawless reading from which on no other reading is weighed against it:
// a text of fewer, a few lines, may read as another language's text in another encoding as well
// (Serbian's "ђ", "љ" and "џ" of windows-1251 are capitals of Mac Cyrillic), and the reading is
// then not clearly the best.
constexpr int64_t kClearLetters = 256;

// The East Asian encodings of two bytes a character, whose short texts the detector may not place
// at all, with the language that each writes. In a tie, the first: EUC-JP is the one that it
// misses most, and its bytes read as GB18030's or Big5's as often as theirs read as it; EUC-TW,
// the rarest, comes last.
struct EastAsian {
  std::string_view encoding;
  HanLanguage language;
};
constexpr EastAsian kEastAsian[] = {
    {"euc-jp", HanLanguage::kJapanese},           {kShiftJis, HanLanguage::kJapanese},
    {"gb18030", HanLanguage::kSimplifiedChinese}, {"big5", HanLanguage::kTraditionalChinese},
    {"windows-949", HanLanguage::kKorean},        {"euc-tw", HanLanguage::kTraditionalChinese},
};

// The encodings of one byte a character that the README lists, which the detector may not name
// for a short text: weighed, each needing to read it as one language's text, when the guess is rare
// or reads a character of it that misfits. VISCII is not among them: it gives nearly every byte
// beyond ASCII, and six controls, to a letter of Vietnamese, so that it reads UTF-16 and many a
// Western text as well as their own encodings do; it is taken where the detector names it and it
// reads the text better than these. Names as EncodingOfLabel gives them.
constexpr std::string_view kOneByte[] = {
    "windows-1251", "koi8-r",       "ibm866",       "iso-8859-5",   "mac-cyrillic",
    "ibm855",       "windows-1250", "iso-8859-2",   "windows-1253", "iso-8859-7",
    "windows-1255", "windows-1256", "windows-1254", "windows-874",  "iso-8859-16",
};
// UTF-16, whose texts without a character of ASCII or Latin-1 in them (a line of Chinese) have no
// NUL to tell them by, when no encoding of one byte a character reads the bytes at all.
constexpr std::string_view kUtf16[] = {"UTF-16LE", "UTF-16BE"};

// Whether a flawless reading of Thai in windows-874 is better than one of Han of `han`, of the same
// bytes: the pairs of a Thai text's bytes read in the East Asian encodings as Han, most of them
// common, as its consonants stand where GB18030 and Big5 write their most common Han ("峋∴〃氛瓒佟
// 得支" of GB18030 for "แพกเกจที่ถูกตรึง"), but two or more of them rare, and a fifth at least, as in
// 1,728 of 1,804 catalog messages of Thai that GB18030, Big5, EUC-JP, Shift_JIS, EUC-KR or EUC-TW
// reads without a misfit, where a text of Han holds so many rare ones seldom: 6 of the 15,777
// messages of Chinese without a misfit in GB18030 and Big5, and none of the 10,761 of Japanese.
bool ThaiOverRareHan(const TextFit& han) {
  constexpr int64_t kRareHan = 2;
  constexpr double kMostlyCommonHan = 0.8;
  return han.han - han.common_han >= kRareHan && han.CommonHanShare() < kMostlyCommonHan;
}

// Whether every letter of `text` beyond ASCII is of Arabic or Hebrew, which a fit counts by their
// script alone, as it does Thai.
bool CountedByScriptAlone(std::u16string_view text) {
  for (const char16_t c : text) {
    if (!IsLetterBeyondAscii(c)) continue;
    const UScriptCode script = ScriptOf(c);
    if (script != USCRIPT_ARABIC && script != USCRIPT_HEBREW) return false;
  }
  return true;
}

// Whether most pairs of `head`'s bytes are two printable characters of ASCII, as UTF-16 reads them
// as one Han character or sign.
bool MostlyAsciiPairs(std::string_view head) {
  const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
  size_t pairs = 0;
  for (size_t i = 0; i + 1 < head.size(); i += 2) {
    pairs += printable(head[i]) && printable(head[i + 1]) ? 1 : 0;
  }
  return pairs * 4 > head.size();
}

// Whether `other`, a decoding of the bytes of `one` as long, reads a letter otherwise wherever it
// reads it otherwise at all.
bool LettersForLetters(std::u16string_view one, std::u16string_view other) {
  bool any = false;
  for (size_t i = 0; i < one.size(); ++i) {
    if (one[i] == other[i]) continue;
    if (!u_isalpha(one[i]) || !u_isalpha(other[i])) return false;
    any = true;
  }
  return any;
}

// The words of `text` that hold a letter beyond ASCII but are no syllable of Vietnamese
// (IsVietnameseSyllable); with `lowercase`, those alone that start with a lowercase letter, as a
// name of another language does not.
int64_t WordsOfNoSyllable(std::u16string_view text, bool lowercase = false) {
  int64_t words = 0;
  for (const WordSpan span : Words(text)) {
    const std::u16string_view word = text.substr(span.start, span.end - span.start);
    if (std::any_of(word.begin(), word.end(), IsLetterBeyondAscii) &&
        (!lowercase || u_islower(word[0])) && !IsVietnameseSyllable(word)) {
      ++words;
    }
  }
  return words;
}

// Whether most words of `text` that hold a letter beyond ASCII are syllables of Vietnamese, as in
// a text of Vietnamese that names people and places of other languages ("Tiếng Serbo-Crô-oát").
bool WritesMostlySyllablesOfVietnamese(std::u16string_view text) {
  int64_t wide_words = 0;
  for (const WordSpan span : Words(text)) {
    const std::u16string_view word = text.substr(span.start, span.end - span.start);
    wide_words += std::any_of(word.begin(), word.end(), IsLetterBeyondAscii) ? 1 : 0;
  }
  return 2 * WordsOfNoSyllable(text) < wide_words;
}

}  // namespace

HanLanguage LanguageOf(std::string_view encoding) {
  for (const EastAsian& row : kEastAsian) {
    if (EqualsIgnoreCase(row.encoding, encoding)) return row.language;
  }
  return HanLanguage::kNone;
}

std::string DetectedName(std::string_view head) {
  uchardet_t detector = uchardet_new();
  if (detector == nullptr) return {};
  std::string name;
  if (uchardet_handle_data(detector, head.data(), head.size()) == 0) {
    uchardet_data_end(detector);
    if (const char* charset = uchardet_get_charset(detector); charset != nullptr) name = charset;
  }
  uchardet_delete(detector);
  return name;
}

std::string EncodingOfDetected(std::string_view name) {
  const std::string lowered = ToLowerAscii(name);
  if (lowered == "utf-8") return std::string(kUtf8);
  if (lowered.starts_with("utf-")) return {};
  // Unified Hangul Code, the Windows form of EUC-KR.
  if (lowered == "uhc") return "windows-949";
  return EncodingOfLabel(lowered);
}

TextFit FitIn(std::string_view head, bool whole, std::string_view encoding, std::u16string* text) {
  std::u16string decoded;
  std::u16string& out = text != nullptr ? *text : decoded;
  out.clear();
  TextDecoder(std::string(encoding)).Decode(head, whole, out);
  return FitOfDecoding(out, encoding, LanguageOf(encoding));
}

bool ReadsBetterInEastAsian(std::string_view head, bool whole) {
  std::u16string text = lexconv::ToU16StringReplacing(head);
  const auto strays = std::erase(text, u'\uFFFD');
  TextFit utf8 = FitOf(text);
  utf8.misfitting += static_cast<int64_t>(strays);
  return std::any_of(std::begin(kEastAsian), std::end(kEastAsian), [&](const EastAsian& row) {
    const TextFit fit = FitIn(head, whole, row.encoding);
    return fit.readable && fit.Share() >= kCoherentShare && fit.Beats(utf8);
  });
}

std::string_view WeighedPart(std::string_view head, bool& whole) {
  if (head.size() <= kWeighedSize) return head;
  const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
  size_t first = 0;
  while (first < head.size() && bytes[first] < 0x80) ++first;
  const size_t last_start = head.size() - kWeighedSize;
  size_t start = std::min(first, last_start) & ~size_t{1};
  const size_t search_end = std::min(last_start, start + (kSniffSize - kWeighedSize));
  // The window slides two bytes a step, counting the bytes beyond ASCII in it.
  int64_t beyond = 0;
  for (size_t i = start; i < start + kWeighedSize; ++i) beyond += bytes[i] >> 7;
  int64_t most = beyond;
  size_t best = start;
  for (size_t at = start; at + 2 <= search_end; at += 2) {
    beyond += (bytes[at + kWeighedSize] >> 7) + (bytes[at + kWeighedSize + 1] >> 7) -
              (bytes[at] >> 7) - (bytes[at + 1] >> 7);
    if (beyond > most) {
      most = beyond;
      best = at + 2;
    }
  }
  // It starts at the start of its line, so that it starts with a whole character in every
  // encoding: none has a line feed for a byte within a character, and in UTF-16 the even place
  // before the start of a line is that of its line feed.
  const size_t line_end = head.rfind('\n', best);
  best =
      line_end == std::string_view::npos || line_end < start ? start : (line_end + 1) & ~size_t{1};
  whole = whole && best + kWeighedSize == head.size();
  return head.substr(best, kWeighedSize);
}

namespace {

// The readings of a text weighed against each other, and the best of them so far.
class Weighing {
  struct Coherent {
    TextFit fit;
    std::u16string text;
  };

 public:
  Weighing(std::string_view head, bool whole, std::string detected)
      : head_(head), whole_(whole), detected_(std::move(detected)), rare_guess_(IsRare(detected_)) {
    if (!detected_.empty()) detected_fit_ = FitIn(head_, whole_, detected_, &detected_text_);
  }

  std::string_view best() const { return best_; }
  const TextFit& best_fit() const { return best_fit_; }

  // Takes `encoding` when it reads the text as text, at least `needed` well and better than the
  // best so far, and with `own_ascii` only where its language writes the letters of ASCII of its
  // words too; in a tie the earlier one stays, but for TakesTieFromRareGuess.
  void Weigh(std::string_view encoding, double needed, bool own_ascii = false) {
    const TextFit fit = FitIn(head_, whole_, encoding, &text_);
    if (!fit.readable) return;
    if (encoding == kFallback ||
        std::find(std::begin(kOneByte), std::end(kOneByte), encoding) != std::end(kOneByte)) {
      listed_.emplace_back(encoding, fit);
    }
    if (encoding == kFallback) {
      fallback_fit_ = fit;
      fallback_text_ = text_;
    }
    if (fit.Share() >= kCoherentShare) coherent_.push_back({fit, text_});
    if (fit.misfitting == 1 && fit.AnyLanguageShare() == 1) close_.push_back({fit, text_});
    if (!fit.Flawless() && fit.han == 0 && fit.misfitting <= 1 && fit.fitting < kClearLetters) {
      flawed_.push_back({fit, text_});
    }
    const bool over_rare_han = fit.Flawless() && best_ != detected_ && best_fit_.han != 0 &&
                               (best_fit_.CommonHanShare() < kMostlyRareHan ||
                                (encoding == kThai && ThaiOverRareHan(best_fit_)));
    if (fit.Share() >= needed && (!own_ascii || fit.foreign_ascii == 0) &&
        (fit.Beats(best_fit_) ||
         ((DetectorsReading(encoding, fit) || over_rare_han || OverMisplaced(fit) ||
           VisciiOverSeldom(encoding, fit)) &&
          !best_fit_.Beats(fit)) ||
         TakesTieFromRareGuess(encoding, fit))) {
      best_ = encoding;
      best_fit_ = fit;
      best_text_ = text_;
    }
  }

  // The guess and its sibling.
  void WeighGuess() {
    Weigh(detected_, 0);
    for (const auto& pair : kSiblings) {
      if (pair[0] == detected_) Weigh(pair[1], 0);
      if (pair[1] == detected_) Weigh(pair[0], 0);
    }
  }

  // Every encoding that may read the text better as one language's text, after the guess, which
  // keeps a tie: on short texts the detector often guesses an encoding that reads them in one
  // script but not as one language's text (the letters of several, or capitals after lowercase
  // letters), and a guess that fits no better than windows-1252 is the fallback's. A guess of
  // VISCII comes last, so that it keeps no tie.
  void WeighOthers() {
    for (const EastAsian& row : kEastAsian) Weigh(row.encoding, kCoherentShare);
    Weigh(kFallback, 0);
    for (const std::string_view encoding : kOneByte) Weigh(encoding, kCoherentShare);
    if (detected_ == kViscii) WeighGuess();
    // A rare encoding that the detector does not name is taken only where its language writes the
    // letters of ASCII of its words too: the texts of other languages name people and places of
    // others, and a Czech text that names "Niels Möller" reads in ISO-8859-14 as Welsh,
    // "Nepouẅíváno" for "Nepoužíváno", but for the k and v that Welsh does not write. Where the
    // detector names windows-1252 or ISO-8859-1 and the fallback reads every letter as one that
    // some language writes, it is taken only where it reads the text flawlessly
    // ("Tálknafjarðarhreppur" in a German text reads as Welsh in ISO-8859-14 but for the k and v).
    const bool western = detected_ == kFallback && FallbackReadsAnyLanguage();
    for (const std::string_view encoding : kRareGuesses) {
      if (encoding == kViscii) continue;
      if (!western) {
        Weigh(encoding, kCoherentShare, encoding != detected_);
      } else if (FitIn(head_, whole_, encoding).Flawless()) {
        Weigh(encoding, 1);
      }
    }
  }

  // A reading as Vietnamese in an encoding that writes none of its letters of two accents, where
  // the detector names none that does, gives way to the detector's reading where a word of it that
  // holds a letter beyond ASCII and starts with a lowercase one is no syllable of Vietnamese, as
  // Vietnamese writes each syllable as a word and a capital starts the names of other languages
  // that its texts hold: the letters of another language's text make it up ("tényezõ" of
  // windows-1252 for the "tényező" of Hungarian in ISO-8859-2 beside a Czech "Český", "slièice" of
  // ISO-8859-16 for the "sličice" of Croatian in windows-1250 beside its "kôd", "blandađ" of
  // windows-1250 for the "blandað" of Icelandic in ISO-8859-10 beside a "Quiché"), where the
  // detector reads the letters of the text no worse than the best does with each such word a
  // misfit. A rarer guess is no surer of its language than the best (the "pakadoł" of ISO-8859-13
  // for a Breton "pakadoù"), and where the best's words name a language, its letters are that
  // one's beside a name of another ("può" and "così" beside the "non" and "come" of Italian, with
  // a "Nambikuára").
  void GiveWayFromMadeUpVietnamese() {
    if (!MadeUpVietnamese() || best_ == detected_ || IsRare(detected_) || !detected_fit_.readable ||
        detected_text_ == best_text_ || best_fit_.named_letters + best_fit_.named_foreign != 0) {
      return;
    }
    const int64_t made_up = std::min(best_fit_.fitting, WordsOfNoSyllable(best_text_, true));
    if (made_up == 0) return;
    TextFit as_made_up = best_fit_;
    as_made_up.fitting -= made_up;
    as_made_up.misfitting += made_up;
    if (as_made_up.Beats(detected_fit_)) return;
    best_ = detected_;
    best_fit_ = detected_fit_;
    best_text_ = detected_text_;
  }

  // A rare encoding that the detector does not name, over a fallback that reads every letter as
  // one of some language's, may have made a letter of one language's of another's ("norður" of
  // Icelandic reads as Welsh "norŵur" in ISO-8859-14).
  bool RareOverWestern() const {
    return IsRare(best_) && best_ != detected_ && FallbackReadsAnyLanguage() &&
           fallback_text_ != best_text_;
  }

  // The readings that the best must beat to be clearly the best, beside those weighed.
  void AddRivals() {
    // Nor is a rare encoding where VISCII, which reads nearly any bytes as Vietnamese letters,
    // reads its few letters as well ("Lỗi trang lớn" of VISCII is the "Lēi trang lūn" of Latvian
    // in ISO-8859-10, "thùng chứa" the "thýng ch—a" of Czech in Mac Central European, which the
    // detector names).
    if (IsRare(best_) && best_ != kViscii) {
      AddRival(kViscii);
    } else if (detected_ != kViscii && ReadsSeldomLetter()) {
      // Nor is a reading of an encoding that is not rare, with a letter that its language writes
      // but seldom, where VISCII reads the text flawlessly and more of its characters as letters
      // ("bị xóa bởi" and "Bảng" of VISCII read in ISO-8859-16 as a Slovak "bž xóa b·i" and
      // "Bäng").
      const TextFit fit = FitIn(head_, whole_, kViscii, &text_);
      if (fit.Flawless() && fit.fitting > best_fit_.fitting) coherent_.push_back({fit, text_});
    }
    // Vietnamese in windows-1258 writes its tones apart, after their vowels, in bytes that are
    // letters of windows-1252 with accents Vietnamese writes too ("bộ" reads as "bôò"), so that
    // both may read it as Vietnamese: its reading is weighed against the best, but only the
    // detector names it.
    if (detected_ != kVietnamese) AddRival(kVietnamese);
  }

  // Where no reading reads the text as one language's, as a list of names of many languages does
  // not: the listed reading whose letters are all those of some language, where the best is not,
  // or, where none does even so, VISCII, which reads nearly any bytes as Vietnamese letters, where
  // it reads most words that hold one beyond ASCII as syllables of Vietnamese (not the "Kụyr" and
  // "eksempelễprogram" of a Norwegian "Køyr" and "eksempel\u00ADprogram" in ISO-8859-10, whose
  // soft hyphen inside a word misfits), and a rival that the best must beat otherwise. Whether it
  // is so.
  bool TakeAnyLanguage() {
    if (!best_fit_.readable || best_fit_.Share() >= kCoherentShare) return false;
    for (const auto& [encoding, fit] : listed_) {
      if (fit.AnyLanguageShare() >= kCoherentShare &&
          fit.AnyLanguageShare() > best_fit_.AnyLanguageShare()) {
        best_ = encoding;
        best_fit_ = fit;
      }
    }
    if (detected_ != kViscii && best_fit_.AnyLanguageShare() < kCoherentShare) {
      std::u16string viscii;
      FitIn(head_, whole_, kViscii, &viscii);
      if (WritesMostlySyllablesOfVietnamese(viscii)) {
        Weigh(kViscii, kCoherentShare);
      } else {
        AddRival(kViscii);
      }
    }
    return true;
  }

  // Whether the best reading is not clearly the best, for what it reads as much as another.
  bool Doubtful() const {
    return ScriptAloneMisfits() || MadeUpVietnamese() || SeldomOverFallback() ||
           OverDetectedByAsciiAlone() || RivalReadsAsWell() || CloseReadsAsWell() ||
           NameDecides() || SignsForLetters();
  }

  // Where the best beats the detector's reading only by a capitalised word, a name of another
  // language, that both read alike, with a letter foreign to the text, and reads the rest as
  // other letters, as well but for the language that the text's words name, which writes more of
  // the detector's (see NameDecides): the detector's reading, as a name's letter decides nothing
  // alone ("tillstĺndsflaggor" of windows-1250 beside its flawless "Apurímac" for the Swedish
  // "tillståndsflaggor" of ISO-8859-1, whose "en" and "som" are Swedish words). Whether the
  // best is taken so.
  bool TakeDetectorsOverName() {
    if (WeighedByDetector() || !best_fit_.readable || best_fit_.han != 0 ||
        best_fit_.fitting >= kClearLetters || detected_text_.empty() ||
        detected_text_ == best_text_ || detected_text_.size() != best_text_.size()) {
      return false;
    }
    const auto other = std::find_if(flawed_.begin(), flawed_.end(), [&](const Coherent& flawed) {
      return flawed.text == detected_text_;
    });
    if (other == flawed_.end()) return false;
    const std::vector<WordSpan> words = FlawingWords(other->text, other->fit);
    const bool takes = std::any_of(words.begin(), words.end(), [&](const WordSpan word) {
      const std::u16string other_rest = WithoutWord(other->text, word);
      const std::u16string best_rest = WithoutWord(best_text_, word);
      const size_t size = word.end - word.start;
      if (!u_isupper(other->text[word.start]) ||
          std::u16string_view(other->text).substr(word.start, size) !=
              std::u16string_view(best_text_).substr(word.start, size) ||
          best_rest == other_rest || !LettersForLetters(best_rest, other_rest)) {
        return false;
      }
      const TextFit other_rest_fit = FitOf(other_rest);
      const TextFit best_rest_fit = FitOf(best_rest);
      return !other_rest_fit.BeatsByLetters(best_rest_fit) &&
             !best_rest_fit.BeatsByLetters(other_rest_fit) && other_rest_fit.Beats(best_rest_fit);
    });
    if (!takes) return false;
    best_ = detected_;
    best_fit_ = detected_fit_;
    best_text_ = detected_text_;
    return true;
  }

 private:
  // Whether `encoding`, of `fit`, takes a tie from a rarer guess that is the best so far: where
  // it is not rare itself and reads the text's letters as those that a language whose letters it
  // writes writes most (see TextFit::frequent_language), as the guess then reads only a few
  // letters as well, and the detector names such a guess for many texts of those languages; but
  // not where the guess reads the letters that differ as those that its own language writes most
  // (see kRareLanguages), nor where `encoding` reads a letter where its language never writes it
  // (see LetterPlaces), unless another language writes it there at the end of its words (the
  // "più" of Italian, whose "ù" French writes only in "où"). It takes it from a guess that reads
  // the text alike too ("ključa" of windows-1250, which ISO-8859-13 reads so), as the more common
  // encoding.
  bool TakesTieFromRareGuess(std::string_view encoding, const TextFit& fit) const {
    return rare_guess_ && best_ == detected_ && !fit.frequent_language.empty() &&
           !best_fit_.Beats(fit) && !IsRare(encoding) &&
           WritesLetters(encoding, MostWrittenLetters(fit.frequent_language)) &&
           !DiffersInOwnLetters(detected_, best_text_, text_, fit.frequent_language) &&
           !WritesLetterOutOfPlaceForAll(text_, fit.frequent_language);
  }

  // A reading that puts a letter where its language never writes it, nor another language that
  // writes its letters, gives way to one that reads another language's letters where it or
  // another that writes them writes them ("kuæa" of Danish, "kuća" of Croatian; "kći" of
  // Croatian, which Polish writes nowhere, for "kæi"); the "määrata" of Estonian, which German
  // writes nowhere but Finnish may, does not give way to the "mńńrata" of CP852.
  static bool MisplacedAgainst(const TextFit& one, std::u16string_view one_text,
                               const TextFit& other, std::u16string_view other_text) {
    return !one.frequent_language.empty() && !other.frequent_language.empty() &&
           WritesLetterWhereNoneDoes(one_text, one.frequent_language) &&
           !WritesLetterWhereNoneDoes(other_text, other.frequent_language);
  }
  // The detector's reading does not give way so where a language that writes most of its letters,
  // and those of ASCII of their words, writes each where it stands, as the detector weighs the
  // letters that follow each: the "ò" and "è" that Italian writes at the end of a word alone are
  // those of Catalan inside one ("Mòdul de mètodes" of windows-1252, which windows-1250 reads as a
  // Slovak "Mňdul de mčtodes").
  bool OverMisplaced(const TextFit& fit) const {
    return MisplacedAgainst(best_fit_, best_text_, fit, text_) &&
           !(best_text_ == detected_text_ && PlacedByLanguageWritingMost(best_text_));
  }

  // The detector's reading takes a tie back, but not from one that it gave way to so: the "Opæi"
  // of windows-1254 is the reading of a guess of ISO-8859-15, which gave way to the "Opći" of
  // windows-1250.
  bool DetectorsReading(std::string_view encoding, const TextFit& fit) const {
    return !detected_text_.empty() && text_ == detected_text_ && best_text_ != detected_text_ &&
           !IsRare(encoding) && !MisplacedAgainst(fit, text_, best_fit_, best_text_);
  }

  // The detector's guess of VISCII takes a tie from a reading that holds a letter its language
  // writes but seldom, or Han, where it reads the text flawlessly, as many of its characters as
  // letters, and each word that holds a letter beyond ASCII as a syllable of Vietnamese: the "Phông
  // chữ" and "Ảnh thô" of Vietnamese in VISCII read in windows-1252 as a Norwegian "Phông chæ",
  // with an "ô" of few words, and a Slovak "Änh thô", with an "ä" of few words, and its "Đồng
  // Ri-an" in GB18030 as "邪ng Ri-an", two of its letters as one Han character. A text of Han read
  // in VISCII makes no syllables: it writes no space between its characters.
  bool VisciiOverSeldom(std::string_view encoding, const TextFit& fit) const {
    return encoding == kViscii && detected_ == kViscii && fit.Flawless() &&
           fit.fitting >= best_fit_.fitting && (ReadsSeldomLetter() || best_fit_.han != 0) &&
           WordsAreVietnameseSyllables(text_);
  }

  bool FallbackReadsAnyLanguage() const {
    return fallback_fit_ && fallback_fit_->readable && fallback_fit_->AnyLanguageShare() == 1;
  }

  void AddRival(std::string_view encoding) {
    const TextFit fit = FitIn(head_, whole_, encoding, &text_);
    if (fit.readable && fit.Share() >= kCoherentShare) coherent_.push_back({fit, text_});
  }

  // Nor is a reading of few letters that no language weighs, as none weighs Thai, Arabic and
  // Hebrew, where a character misfits: where its letters stand is all that tells it from another
  // reading, and one stands where its script never writes it ("ำจๅแทฦ" of windows-874, which starts
  // with a sara am, for the "Метрика" of Russian in code page 855).
  bool ScriptAloneMisfits() const {
    return best_fit_.language.empty() && best_fit_.misfitting > 0 &&
           best_fit_.fitting < kClearLetters;
  }

  // Nor is a reading as Vietnamese but in the two encodings that write its letters of two accents
  // ("ệ", "ữ"), unless the detector names one of them: the letters of another language's text
  // that both write make it up ("Neoèekivani" and "pronađene" of ISO-8859-16 for the
  // "Neočekivani" of Croatian in windows-1250).
  bool MadeUpVietnamese() const {
    return best_fit_.language == "vi" && !WritesVietnamese(best_) && !WritesVietnamese(detected_);
  }

  // Nor is a reading that reads a letter of few words where the fallback, reading every letter as
  // some language's, reads one that a language writes most ("lĺsa" of Slovak in ISO-8859-2 for
  // the "låsa" of Swedish, beside the "Lishán" of a foreign name that no reading of Swedish fits).
  bool SeldomOverFallback() const {
    return best_ != kFallback && FallbackReadsAnyLanguage() &&
           ReadsSeldomLetters(best_text_, fallback_text_);
  }

  // Nor is a reading that beats the detector's, of one language's text too, only by the letters
  // of ASCII that the detector's reading's language does not write: "Quiché blandað" of Icelandic
  // in ISO-8859-1 reads in windows-1250 as "Quiché blandađ", letters that Vietnamese writes, and
  // Vietnamese writes the c and q of its other words, which Icelandic does not; and so is one that
  // beats it by those and the language that the words name alone.
  bool OverDetectedByAsciiAlone() const {
    if (best_ == detected_ || !detected_fit_.readable || detected_fit_.Share() < kCoherentShare ||
        detected_text_ == best_text_) {
      return false;
    }
    TextFit but_ascii = detected_fit_;
    but_ascii.foreign_ascii = best_fit_.foreign_ascii;
    return best_fit_.Beats(detected_fit_) && !best_fit_.BeatsByLetters(but_ascii);
  }

  // Whether the best is the detector's East Asian guess, which the detector weighs by how often its
  // language writes its characters: that tells such a reading from another that fits as well by
  // script alone, and from one of few letters that another places nearly as well.
  bool WeighedByDetector() const {
    return best_ == detected_ && LanguageOf(detected_) != HanLanguage::kNone;
  }

  // Nor is a reading that another fits as well, but the detector's East Asian guess
  // (WeighedByDetector); and so the detector weighs the letters of a Thai one by the letters that
  // follow them, where a fit counts Thai, Arabic and Hebrew by their script alone (the seven
  // letters of "ภาษาไทย" in TIS-620 are six of Arabic in windows-1256): a flawless reading of its
  // Thai guess, whose signs stand where Thai writes them, is clearer than such a reading, but not
  // than one of a language's letters ("Да" of KOI8-R is "ไม" in windows-874).
  bool RivalReadsAsWell() const {
    const bool thai_by_detector = best_ == detected_ && detected_ == kThai && best_fit_.Flawless();
    return std::any_of(coherent_.begin(), coherent_.end(), [&](const Coherent& other) {
      return !WeighedByDetector() && !best_fit_.BeatsByLetters(other.fit) &&
             other.text != best_text_ && !(thai_by_detector && CountedByScriptAlone(other.text));
    });
  }

  // Whether the best reads a letter that its language writes, but not among those that it writes
  // most (MostWrittenLetters).
  bool ReadsSeldomLetter() const {
    return !MostWrittenLetters(best_fit_.language).empty() && best_fit_.frequent_language.empty();
  }

  // Whether the best reads such a letter where `other`, a decoding of the same bytes, reads
  // another character.
  bool ReadsSeldomLetterOtherwise(std::u16string_view other) const {
    if (!ReadsSeldomLetter()) return false;
    if (other.size() != best_text_.size()) return true;
    const std::u16string_view most = MostWrittenLetters(best_fit_.language);
    for (size_t i = 0; i < other.size(); ++i) {
      const char16_t c = best_text_[i];
      if (c < 0x80 || c == other[i] || (U_GET_GC_MASK(c) & U_GC_L_MASK) == 0) continue;
      if (!HoldsLetter(most, c)) return true;
    }
    return false;
  }

  // Nor is a reading of few letters without a misfit, one of which its language writes but
  // seldom, where another reads that letter otherwise and as many letters, each of them as some
  // language's and all but one as those that one language writes most, and misfits only by a
  // letter that its language does not write, in a word of its own, as a name of another language
  // stands: the "außerhalb des gültigen" of German in Mac Roman, with the "í" of a "San Martín",
  // reads in CP852 as a Slovak "aužerhalb des gčltigen" and "Martĺn", and the "matematičkim" and
  // "moguće" of Croatian in windows-1250, beside an "Unikôdnim", as a French "matematièkim" and
  // "moguæe" in windows-1252. A word that mixes the letters of two languages is made up: the
  // "šriftų" of Lithuanian is clearly not the "şriftø" of windows-1254, a Turkish "ş" before a
  // Danish "ø", nor the "ðriftø" of windows-1252, which starts with an eth.
  bool CloseReadsAsWell() const {
    if (WeighedByDetector() || best_fit_.misfitting != 0 || best_fit_.fitting >= kClearLetters) {
      return false;
    }
    return std::any_of(close_.begin(), close_.end(), [&](const Coherent& other) {
      return other.text != best_text_ && other.fit.script_fitting == other.fit.fitting + 1 &&
             other.fit.fitting + other.fit.misfitting == best_fit_.fitting &&
             WritesMostButOne(other.text) &&
             UnwrittenLetterStandsAlone(other.text, other.fit.language) &&
             ReadsSeldomLetterOtherwise(other.text);
    });
  }

  // Nor is a reading of few letters that beats another only by a word that the other reads with
  // a letter that its language does not write, as the name of a person or place of another
  // language reads in a short text, where the rest of the other reads flawlessly (FlawingWords):
  // where the best reads that rest as other letters, and the language that the text's words name
  // writes more of the other's ("naðem smeæe" of Icelandic in windows-1252, beside a "Barthélemy"
  // that it reads flawlessly, for the "nađem smeće" of Bosnian in windows-1250, whose "da", "ili"
  // and "za" are Bosnian words), or where it reads the rest as the other does, but is not flawless
  // either ("Inèukalns" of windows-1252, with the k and v that no language writing its "è" beside
  // the "ä" and "ö" does, for the Latvian name "Inčukalns" in a Swedish text of ISO-8859-10), or
  // where the two differ only in that word, a name that the best reads with a letter foreign to
  // the text too (ForeignInBoth), or one in capitals (InCapitals): a name's letter decides nothing
  // alone ("Pardubickı" of windows-1254, a Turkish "ı" for the "ý" of a Czech place in a German
  // text of ISO-8859-15, whose "k" Welsh, which writes its "ü" and "ý", does not write).
  bool NameDecides() const {
    if (WeighedByDetector() || !best_fit_.readable || best_fit_.han != 0 ||
        best_fit_.fitting >= kClearLetters) {
      return false;
    }
    return std::any_of(flawed_.begin(), flawed_.end(), [&](const Coherent& other) {
      if (other.text == best_text_ || other.text.size() != best_text_.size()) return false;
      const std::vector<WordSpan> words = FlawingWords(other.text, other.fit);
      return std::any_of(words.begin(), words.end(), [&](const WordSpan word) {
        const std::u16string other_rest = WithoutWord(other.text, word);
        const std::u16string best_rest = WithoutWord(best_text_, word);
        if (best_rest == other_rest
                ? best_fit_.Flawless() && !ForeignInBoth(word, best_rest) && !InCapitals(word)
                : !LettersForLetters(best_rest, other_rest)) {
          return false;
        }
        const TextFit other_rest_fit = FitOf(other_rest);
        return best_rest == other_rest || other_rest_fit.Beats(FitOf(best_rest));
      });
    });
  }

  // Whether `word` of the best reading is written in capitals, as an abbreviation is, which may
  // stand for words of any language: a letter of it decides nothing alone ("ŽGJRMV" of ISO-8859-2
  // for the "ŪGJRMV" of a Latvian keyboard named in a Swedish text of ISO-8859-10).
  bool InCapitals(const WordSpan word) const {
    if (word.end - word.start < 2) return false;
    for (size_t i = word.start; i < word.end; ++i) {
      if (!u_isupper(best_text_[i])) return false;
    }
    return true;
  }

  // Whether `word` of the best reading, whose `rest` is the text without it, is a name as the
  // text's words tell one: a word that starts with a capital and holds a letter that the language
  // that those words name does not write, where the rest holds none. Another reading that the word
  // alone flaws then differs from the best only in a letter that neither reads as the text's own.
  bool ForeignInBoth(const WordSpan word, const std::u16string& rest) const {
    if (!u_isupper(best_text_[word.start]) || best_fit_.named_foreign == 0) return false;
    const TextFit rest_fit = FitOf(rest);
    return rest_fit.named_letters != 0 && rest_fit.named_foreign == 0;
  }

  // Nor is a reading of no letter beyond ASCII that another reads, where this reads signs alone
  // inside words, as letters that one language writes most, misfitting by one character at most:
  // the "T‹‹Pi" of Mac Central European for the "TÜÜPi" of an Estonian text in ISO-8859-13, whose
  // lowercase ending after two capitals misfits. Signs beside words, as quotation marks stand,
  // tell nothing so ("«Tab»" of windows-1252 is the "«Tab»" of Mac Roman's letters).
  bool SignsForLetters() const {
    if (WeighedByDetector() || !best_fit_.readable || best_fit_.script_fitting != 0 ||
        best_fit_.han != 0) {
      return false;
    }
    const std::u16string_view best = best_text_;
    return std::any_of(flawed_.begin(), flawed_.end(), [&](const Coherent& other) {
      if (other.fit.fitting == 0 || other.fit.frequent_language.empty() ||
          other.text.size() != best.size()) {
        return false;
      }
      bool any = false;
      for (size_t i = 0; i < best.size(); ++i) {
        if (other.text[i] == best[i]) continue;
        if (u_isalpha(best[i]) || !u_isalpha(other.text[i])) return false;
        size_t start = i;
        while (start > 0 && other.text[start - 1] != best[start - 1]) --start;
        size_t end = i + 1;
        while (end < best.size() && other.text[end] != best[end]) ++end;
        if (start == 0 || end == best.size() || !u_isalpha(best[start - 1]) ||
            !u_isalpha(best[end])) {
          return false;
        }
        any = true;
      }
      return any;
    });
  }

  const std::string_view head_;
  const bool whole_;
  const std::string detected_;
  const bool rare_guess_;
  std::string_view best_;
  TextFit best_fit_{.readable = false};
  std::u16string best_text_;
  // The detector's reading: where a listed encoding that is not rare reads the text alike, as
  // windows-1250 reads the "č" of a guess of ISO-8859-13, it keeps a tie as the guess would.
  std::u16string detected_text_;
  TextFit detected_fit_{.readable = false};
  // The fallback's fit and reading, once weighed.
  std::optional<TextFit> fallback_fit_;
  std::u16string fallback_text_;
  // The readings of one byte a character that the README lists, and their fits.
  std::vector<std::pair<std::string_view, TextFit>> listed_;
  // The readings of the text as one language's text, and their decodings: what the best must beat
  // to be clearly the best.
  std::vector<Coherent> coherent_;
  // The readings that place every letter as some language does and all but one as one language's:
  // what a best of few letters must beat where it reads a letter seldom written.
  std::vector<Coherent> close_;
  // The readings of few letters, without Han, that misfit by one character at most but are not
  // flawless: those that a name of another language may flaw alone.
  std::vector<Coherent> flawed_;
  // The reading being weighed.
  std::u16string text_;
};

}  // namespace

std::string WeighedEncoding(std::string_view head, bool whole, bool& unclear) {
  const bool odd = whole && head.size() % 2 != 0;
  head = WeighedPart(head, whole);
  unclear = false;
  std::string detected = EncodingOfDetected(DetectedName(head));
  if (detected == kUtf8) {
    if (IsMostlyUtf8(head) && !ReadsBetterInEastAsian(head, whole)) return std::string(kUtf8);
    detected.clear();
  }
  const bool weigh_guess_first = !detected.empty() && detected != kViscii;
  Weighing weighing(head, whole, std::move(detected));
  if (weigh_guess_first) {
    weighing.WeighGuess();
    // A flawless reading is as good as any can be; of a text with few letters, another may be so
    // too.
    if (weighing.best_fit().Flawless() && weighing.best_fit().fitting >= kClearLetters) {
      return std::string(weighing.best());
    }
  }
  weighing.WeighOthers();
  weighing.GiveWayFromMadeUpVietnamese();
  if (weighing.RareOverWestern()) unclear = true;
  weighing.AddRivals();
  if (weighing.TakeAnyLanguage()) unclear = true;
  if (weighing.TakeDetectorsOverName()) unclear = true;
  if (weighing.Doubtful()) unclear = true;
  if (weighing.best_fit().readable || odd) return std::string(weighing.best());
  for (const std::string_view encoding : kUtf16) weighing.Weigh(encoding, kCoherentShare);
  // UTF-16 taken because nothing else reads the bytes is a guess: a short text of Shift_JIS
  // ("A社の製品") reads in it as Han made of pairs of its bytes, and one of one byte a character
  // that none reads well, of ASCII mostly with a byte beyond it here and there (the "\x90tre" of
  // French in Mac Roman), as Han and signs: its "<p>e" is "㱰㹥" of a page. UTF-16 whose controls
  // or surrogates tell it is told before the weighing; here only a flawless reading of many
  // letters that are not such pairs is as sure.
  if (weighing.best().starts_with("UTF-16") &&
      (MostlyAsciiPairs(head) ||
       !(weighing.best_fit().Flawless() && weighing.best_fit().fitting >= kClearLetters))) {
    unclear = true;
  }
  return std::string(weighing.best());
}

}  // namespace brevane::docs::charset
