#include "bedrock/charset/encoding_detection.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/language_letters.h"
#include "bedrock/charset/no_text.h"
#include "bedrock/charset/rare_encodings.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

constexpr size_t kHtmlPrescanSize = 1024;

struct Mark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", kUtf8},
    // Before UTF-16LE's, which starts it.
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// How the bytes of a text belie a mark or a declaration of an encoding.
enum class Belied {
  kNot,
  kUtf8,    // They are well-formed UTF-8 beyond ASCII, for an encoding other than UTF-8.
  kUnread,  // They hold a sequence that the encoding does not read.
};

// How the bytes of `text` belie a mark or a declaration of `encoding`, within the kSniffSize of
// them from the first beyond ASCII, where an ASCII start ends whatever the encoding. UTF-16 is
// named only by its marks, which nothing belies.
Belied BeliedBy(std::string_view text, bool whole, const std::string& encoding) {
  if (encoding.starts_with("UTF-16")) return Belied::kNot;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t first = 0;
  while (first < text.size() && bytes[first] < 0x80) ++first;
  // Encodings of seven bits a byte hold none beyond ASCII: they are read from the start.
  if (first == text.size()) first = 0;
  const std::string_view part = text.substr(first, kSniffSize);
  const bool part_whole = whole && first + part.size() == text.size();
  const bool utf8 = lexconv::IsValidUtf8(WithoutCutSequence(part, part_whole));
  if (encoding == kUtf8) return utf8 ? Belied::kNot : Belied::kUnread;
  if (utf8 && HoldsBeyondAscii(part)) return Belied::kUtf8;
  TextDecoder decoder(Encoding{encoding, 0}, 0, false);
  std::u16string decoded;
  decoder.Decode(part, part_whole, decoded);
  return decoder.unread() > 0 ? Belied::kUnread : Belied::kNot;
}

// `text` in `encoding`, without a word of what it does not read.
std::u16string Decoded(std::string_view text, bool whole, const std::string& encoding) {
  std::u16string decoded;
  TextDecoder(encoding).Decode(text, whole, decoded);
  return decoded;
}

// The fit of `text` read as TextDecoder reads it in `encoding`, stray bytes of UTF-8 as their
// windows-1252 characters, each sequence that it does not read counted as a character that
// misfits.
TextFit FitAsRead(std::string_view text, bool whole, const std::string& encoding) {
  std::u16string decoded;
  TextDecoder(Encoding{encoding, 0}, 0, false).Decode(text, whole, decoded);
  const auto unread = std::erase(decoded, u'\uFFFD');
  TextFit fit = FitOfDecoding(decoded, encoding, LanguageOf(encoding));
  fit.misfitting += static_cast<int64_t>(unread);
  return fit;
}

// Whether a declared `encoding` reads its text cleanly, as `fit` weighs its reading: flawlessly,
// or, for an encoding of one byte a character, with every letter one of one script where it
// stands, as a text that names people and places of other languages reads, whether or not a
// language that the weighing knows writes it (the "ō" of "Lepča (Rōng)" in a Latvian text of
// ISO-8859-4). The reading of the bytes of another such encoding makes up letters of other
// scripts, or letters that no text writes where they stand (the swapped cases of KOI8-R read as
// windows-1251).
bool ReadsCleanly(const TextFit& fit, std::string_view encoding) {
  if (fit.Flawless()) return true;
  return fit.readable && fit.han == 0 && LanguageOf(encoding) == HanLanguage::kNone &&
         fit.script_fitting == fit.fitting + fit.misfitting;
}

// The script of most of the letters beyond ASCII of `text` (the first of them in a tie), kana
// counted with Han; USCRIPT_COMMON where it holds none.
UScriptCode MainScriptOf(std::u16string_view text) {
  std::vector<std::pair<UScriptCode, int64_t>> counts;
  for (const char16_t c : text) {
    if (c < 0x80 || !u_isalpha(c)) continue;
    UScriptCode script = ScriptOf(c);
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) script = USCRIPT_HAN;
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [script](const auto& count) { return count.first == script; });
    if (found == counts.end()) {
      counts.emplace_back(script, 1);
    } else {
      ++found->second;
    }
  }
  UScriptCode main = USCRIPT_COMMON;
  int64_t most = 0;
  for (const auto& [script, count] : counts) {
    if (count > most) {
      most = count;
      main = script;
    }
  }
  return main;
}

// `text` with a space for each character beyond ASCII that is no letter nor mark.
std::u16string WithSignsAsSpaces(std::u16string_view text) {
  std::u16string spaced(text);
  for (char16_t& c : spaced) {
    if (c >= 0x80 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) == 0) c = u' ';
  }
  return spaced;
}

// Whether the words of `text` of two letters or more that hold a cased one beyond ASCII are more
// often written in capitals alone than not, as in a text of words written in capitals: a capital
// that starts a word is no more than a name's ("Ŝalti" of Esperanto), and a few words in capitals
// stand among more in lowercase in a text ("Копирует ИСТОЧНИК в НАЗНАЧЕНИЕ"), as in all but 146 of
// the 74,669 catalog messages of Russian, Ukrainian, Bulgarian, Belarusian, Serbian, Macedonian and
// Kazakh that hold such a word.
bool MostlyCapitals(std::u16string_view text) {
  int64_t in_capitals = 0;
  int64_t others = 0;
  int64_t letters = 0;
  bool wide = false;
  bool lower = false;
  const auto end_word = [&] {
    if (letters >= 2 && wide) ++(lower ? others : in_capitals);
    letters = 0;
    wide = false;
    lower = false;
  };
  for (const char16_t c : text) {
    if (!u_isalpha(c)) {
      end_word();
      continue;
    }
    ++letters;
    wide = wide || (c >= 0x80 && (u_isupper(c) || u_islower(c)));
    lower = lower || u_islower(c);
  }
  end_word();
  return in_capitals > others;
}

// The labels that programs write for a page whatever its encoding, as their default: where another
// encoding reads its bytes as well and the detector names that one, the label is not believed.
constexpr std::string_view kDefaultLabels[] = {kFallback};

// The following of a declared encoding: the text after its first `mark` bytes of `head`, marked or
// declared in `declared`, as `how` tells.
class Following {
 public:
  Following(std::string declared, size_t mark, std::string_view head, bool whole,
            std::string_view how)
      : declared_(std::move(declared)),
        mark_(mark),
        how_(how),
        text_(head.substr(std::min(mark, head.size()))),
        whole_(whole),
        belied_(BeliedBy(text_, whole, declared_)),
        part_whole_(whole),
        part_(WeighedPart(text_, part_whole_)) {}

  // The declared encoding where the bytes do not belie it and hold nothing beyond ASCII in the
  // part weighed, or UTF-8 or UTF-16 which nothing beyond belies; and a text of seven bits a byte
  // whose escapes name another encoding in that one.
  std::optional<Encoding> FollowedUnweighed() {
    if (belied_ != Belied::kNot) return std::nullopt;
    if (declared_ == kUtf8 || declared_.starts_with("UTF-16")) return Declared();
    if (HoldsBeyondAscii(part_)) return std::nullopt;
    std::string seven_bit = SevenBitEncoding(text_);
    if (seven_bit.empty() || seven_bit == declared_) return Declared();
    return Found(std::move(seven_bit));
  }

  // What the weighing of the bytes makes of the declaration, once it is weighed.
  Encoding FollowedWeighed() {
    declared_fit_ = FitAsRead(part_, part_whole_, declared_);
    default_label_ = std::find(std::begin(kDefaultLabels), std::end(kDefaultLabels), declared_) !=
                     std::end(kDefaultLabels);
    if (belied_ == Belied::kNot && default_label_) {
      if (std::optional<Encoding> detected = FollowedDetector()) return *std::move(detected);
    } else if (belied_ == Belied::kNot && ReadsCleanly(declared_fit_, declared_)) {
      if (std::optional<Encoding> cased = FollowedCasedDetector()) return *std::move(cased);
      DoubtUnlessClear();
      return Declared();
    }
    return FollowedUndeclared();
  }

 private:
  // A default label over bytes that the detector's reading fits as well: that reading. A rare
  // encoding is read where the weighing of the bytes without the declaration takes it, or another
  // that reads them alike (see kRareGuesses): FollowedUndeclared.
  std::optional<Encoding> FollowedDetector() {
    std::string detected = Detected();
    detector_guess_ = detected;
    if (detected.empty() || detected == declared_ || detected == kUtf8) return std::nullopt;
    const TextFit& detected_fit = FitOfReading(detected);
    if (declared_fit_.BeatsByLetters(detected_fit) || TextIn(detected) == TextIn(declared_)) {
      return std::nullopt;
    }
    // So is one that reads the letters as well as the declared reading does, where the text's
    // words name the language of the declared reading's letters (see TextFit::Beats): the
    // declaration is kept then, with a warning that names the guess.
    if (IsRare(detected) || declared_fit_.Beats(detected_fit)) {
      doubted_ = std::move(detected);
      return std::nullopt;
    }
    // The weighing may read the bytes better than the detector does, as it reads Big5 that the
    // detector names GB18030 ("他在Apple公司上班").
    std::string found = UndeclaredEncoding(text_, whole_);
    if (found != declared_ && found != detected &&
        FitOfReading(found).Beats(FitOfReading(detected))) {
      detected = std::move(found);
    }
    return FoundOrBelieved(std::move(detected));
  }

  // A declared reading whose words beyond ASCII are mostly in capitals, where the detector names an
  // encoding of one byte a character that reads them as lowercase letters of their script, as well:
  // that one. The cases of KOI8-R and windows-1251 are swapped, so that a text in lowercase, as
  // messages are written, reads in the other as capitals, each letter Cyrillic where it stands ("ОЕ
  // ХДБМПУШ" for the "не удалось" of KOI8-R read as windows-1251), and its few words in capitals as
  // lowercase ones ("ЛПРЙЕ У ФПЧБ опнетйтбое" for "копие с това НОМЕРИРАНЕ"), where texts seldom
  // write most of their words in capitals; but not where the detector's reading is mostly of
  // capitals too, as another encoding reads a text in capitals of one language ("SCHLÜSSEL
  // SCHLÜSSEL-PLURAL" of ISO-8859-15, which windows-1252 reads alike). Lowercase letters of another
  // script are no such swap, but the other alphabet of another encoding, which reads an
  // abbreviation as well ("żżż" of ISO-8859-3 for the "ППП" of a Ukrainian text in ISO-8859-5).
  std::optional<Encoding> FollowedCasedDetector() {
    std::string detected = Detected();
    if (detected.empty() || detected == declared_ || detected == kUtf8 ||
        LanguageOf(detected) != HanLanguage::kNone) {
      return std::nullopt;
    }
    const std::u16string& declared_text = TextIn(declared_);
    const auto capital = std::find_if(declared_text.begin(), declared_text.end(),
                                      [](char16_t c) { return c >= 0x80 && u_isupper(c); });
    if (!MostlyCapitals(declared_text) || capital == declared_text.end()) return std::nullopt;
    const UScriptCode script = ScriptOf(*capital);
    const std::u16string& detected_text = TextIn(detected);
    if (MostlyCapitals(detected_text) ||
        std::none_of(
            detected_text.begin(), detected_text.end(),
            [script](char16_t c) { return c >= 0x80 && u_islower(c) && ScriptOf(c) == script; }) ||
        declared_fit_.Beats(FitOfReading(detected))) {
      return std::nullopt;
    }
    return Found(std::move(detected));
  }

  // A declared reading that is clean only as letters of its script, some of them letters that its
  // language does not write, where the detector names another encoding and the weighing of the
  // bytes without the declaration finds that one too, reading them better, or where the weighing
  // finds one that reads them flawlessly: the declaration is followed, but not silently, as the
  // bytes of a near encoding read so in it ("â" of no Baltic language for the "ā" of Latvian in
  // windows-1257 under a declared ISO-8859-4, "ŭ" of Esperanto for the "ı" of Turkish in
  // windows-1254 under ISO-8859-3, the "ć", "ř" and "ţ" of three languages for the "ĉ", "ĝ" and
  // "ŝ" of Esperanto in ISO-8859-3 under ISO-8859-2). A right one reads the letters of a foreign
  // name so now and then, which the detector seldom reads otherwise, and which no other encoding
  // reads as one language's letters. A flawless declared reading is doubted so only where the
  // text's words name a language that writes fewer of its letters than those of the other reading
  // (see TextFit::Beats): the "ćiujn" of a Polish "ć" beside the "kaj", "la" and "estas" of
  // Esperanto.
  void DoubtUnlessClear() {
    const bool flawless = declared_fit_.Flawless();
    if (flawless && ReadsLanguageOfAnother()) return;
    if (flawless && declared_fit_.NamedShare() == 1) return;
    const std::string& detected = Detected();
    const bool detector_agrees = detected.empty() || detected == declared_;
    if (detector_agrees && declared_fit_.NamedShare() == 1) return;
    std::string found = UndeclaredEncoding(text_, whole_);
    if (found.empty() || found == declared_) return;
    const TextFit& found_fit = FitOfReading(found);
    if (!found_fit.Beats(declared_fit_)) return;
    if (detector_agrees) {
      if (NamesFound(found_fit)) doubted_ = std::move(found);
      return;
    }
    if (flawless ? found_fit.Flawless() && found_fit.NamedShare() == 1 && found == detected
                 : found == detected || (found_fit.Flawless() && TellsFound(found, found_fit))) {
      doubted_ = std::move(found);
    }
  }

  // Whether the flawless reading of a declared rarer encoding (IsRare) reads the letters beyond
  // ASCII as those that languages the declared encoding does not write (WritesLanguage) write most,
  // and none that it writes, and the detector names another rarer encoding, which the weighing of
  // the bytes finds too, whose reading reads them flawlessly otherwise, as those that one of its
  // own languages writes most (IsRareLanguageOf): that one is doubted then. A declared ISO-8859-4
  // reads the "ā" and "ī" of Latvian in ISO-8859-13 as the "â" and "î" of Romanian, which it does
  // not write
  // ("animâcijâ", "Nerakstît" for "animācijā" and "Nerakstīt"), where the detector names
  // ISO-8859-13. The encodings that are not rarer write languages that no list of the letters
  // they write most tells (the "ş" of Turkish in windows-1254 is a letter that Romanian writes
  // most), or names of others (the "Šegan" of a Dutch text in ISO-8859-15), and so does a rarer one
  // too (the Turkish "Boşa" of ISO-8859-3, which ISO-8859-10 reads as a "Boša" of Slovenian or
  // Lithuanian, a letter that neither of its own languages writes most).
  bool ReadsLanguageOfAnother() {
    if (!IsRare(declared_)) return false;
    const std::u16string declared = Decoded(part_, part_whole_, declared_);
    const std::vector<std::string_view> own = LanguagesWritingMost(declared);
    if (own.empty() || std::any_of(own.begin(), own.end(), [this](std::string_view locale) {
          return WritesLanguage(declared_, locale);
        })) {
      return false;
    }
    std::string detected = EncodingOfDetected(DetectedName(part_));
    if (detected.empty() || detected == declared_ || LanguageOf(detected) != HanLanguage::kNone ||
        UndeclaredEncoding(text_, whole_) != detected) {
      return false;
    }
    const std::u16string other = Decoded(part_, part_whole_, detected);
    const std::vector<std::string_view> others = LanguagesWritingMost(other);
    if (other == declared || !FitAsRead(part_, part_whole_, detected).Flawless() ||
        std::none_of(others.begin(), others.end(), [&detected](std::string_view locale) {
          return IsRareLanguageOf(detected, locale);
        })) {
      return false;
    }
    doubted_ = std::move(detected);
    return true;
  }

  // Whether the text's words name a Cyrillic language that writes every letter of the flawless
  // reading of `found_fit` and not every one of the declared reading: where the detector names the
  // declared encoding too, or none, this alone tells the other reading ("Ђвтоматично триене на
  // временни файлове" of windows-1251, whose "на", "както" and "този" are Bulgarian words, for the
  // "Автоматично" of a text in Mac Cyrillic). The common words of the Latin languages tell less
  // so: a language that the weighing does not know writes words of theirs ("sa" and "ne" of
  // French are Bosnian words too, and read a "ključevima" of windows-1250 as the "kljuèevima" of
  // windows-1252).
  bool NamesFound(const TextFit& found_fit) const {
    return found_fit.Flawless() && IsCyrillicLanguage(found_fit.language) &&
           found_fit.named_letters + found_fit.named_foreign != 0 && found_fit.NamedShare() == 1 &&
           declared_fit_.NamedShare() < 1;
  }

  // Whether the flawless reading of `found`, whose fit is `found_fit`, is told from a declared one
  // that misfits by more than the letters of a foreign name: where the text's words name a language
  // that writes more of its letters ("Nîşankirina" of Kurdish in windows-1254, beside its "ji" and
  // "bi", for the "Nîŝankirina" of ISO-8859-3), or where it reads otherwise a letter that the
  // declared reading's language writes too, not only those that it does not ("ĉapgrando" and
  // "Alĝerio" of Esperanto in ISO-8859-3 for a "ćapgrando" and "Alřerio" of ISO-8859-2, where the
  // "Hornafjörŵur" of ISO-8859-14 for the "Hornafjörður" of a Dutch text in ISO-8859-15 differs
  // only in the letter of the name), or a letter that it does not write where it stands in a word
  // of lowercase letters beside one beyond ASCII that it writes, as no name of another language
  // is ("nîŝan" and "peŝdanasînî" of ISO-8859-3, read as French for their "î", for the "nîşan"
  // and "peşdanasînî" of Kurdish in windows-1254); but not where it reads a letter of few words
  // for one that a language writes most ("pĺ" of windows-1250 for the "på" of Swedish in
  // ISO-8859-10).
  bool TellsFound(const std::string& found, const TextFit& found_fit) const {
    const std::u16string& declared = TextIn(declared_);
    const std::u16string& other = TextIn(found);
    if (ReadsSeldomLetters(other, declared)) return false;
    if (found_fit.named_letters + found_fit.named_foreign != 0 &&
        found_fit.NamedShare() > declared_fit_.NamedShare()) {
      return true;
    }
    if (other.size() != declared.size()) return true;
    const auto written = [this](char16_t c) {
      return WritesEachLetter(std::u16string_view(&c, 1), declared_fit_.language);
    };
    for (size_t i = 0; i < other.size(); ++i) {
      if (other[i] == declared[i]) continue;
      if (written(declared[i])) return true;
      if (!u_isalpha(declared[i])) continue;
      size_t start = i;
      while (start > 0 && u_isalpha(declared[start - 1])) --start;
      if (u_isupper(declared[start])) continue;
      size_t end = i + 1;
      while (end < declared.size() && u_isalpha(declared[end])) ++end;
      for (size_t j = start; j < end; ++j) {
        if (j != i && declared[j] >= 0x80 && written(declared[j])) return true;
      }
    }
    return false;
  }

  // What the weighing of the bytes without the declaration finds, against the declaration.
  Encoding FollowedUndeclared() {
    bool guessed = false;
    std::string found = UndeclaredEncoding(text_, whole_, &guessed);
    if (found == declared_) return Unsure(guessed);
    const TextFit& found_fit = FitOfReading(found);
    const bool better = ReadsBetter(found, found_fit);
    const bool coherent = declared_fit_.readable && declared_fit_.Share() >= kCoherentShare;
    // Bytes that the declared encoding does not read, in a text that reads as one language's but
    // for them, are kept as a text that two programs edited holds them; but where another encoding
    // reads the bytes better, not silently ("افسظر" of ISO-8859-6, with the bytes that it lacks,
    // for the "السطر" of Arabic in windows-1256).
    if (belied_ == Belied::kUnread && coherent) {
      if (better && doubted_.empty()) doubted_ = found;
      return Declared();
    }
    // A declaration that is no default label, whose encoding reads its bytes, is not given up for
    // VISCII, which reads nearly any bytes as Vietnamese letters and is taken, where the detector
    // does not name it, only where no other reading reads them as one language's text ("créole
    // anglais de l'ïle" of ISO-8859-15, whose "ï" the declared reading counts against French).
    if (!default_label_ && belied_ == Belied::kNot && declared_fit_.readable && found == kViscii &&
        Detected() != kViscii) {
      if (better) doubted_ = std::move(found);
      return Declared();
    }
    // Nor is one of one byte a character whose reading reads the letters as one language's text
    // given up for a reading of letters of another script, which reads the bytes as letters of
    // another alphabet as readily: a sign or a letter's case that misfits where it stands tells no
    // other script ("rije好" of EUC-JP for the "riječ„" of a Croatian text in ISO-8859-16, a
    // quotation that opens right after a word; Hebrew letters of windows-1255 for the Serbian of
    // Mac Cyrillic whose "ЗакљСлова" sets a capital after a lowercase letter).
    if (!default_label_ && belied_ == Belied::kNot && ReadsLettersAsOneLanguage()) {
      const UScriptCode other = MainScriptOf(TextIn(found));
      if (other != USCRIPT_COMMON && other != MainScriptOf(TextIn(declared_))) {
        if (better) doubted_ = std::move(found);
        return Declared();
      }
    }
    if (better && (belied_ != Belied::kNot || found_fit.Share() >= kCoherentShare)) {
      return FoundOrBelieved(std::move(found));
    }
    // A default label, over bytes that the detector's rare guess reads as well and as the encoding
    // found reads them: that one, as the detector's guess would be were it not rare ("ključa" of
    // windows-1250, which ISO-8859-13 reads alike).
    if (default_label_ && !doubted_.empty() && !declared_fit_.Beats(found_fit) &&
        TextIn(found) == TextIn(doubted_)) {
      if (declared_fit_.readable && declared_fit_.AnyLanguageShare() == 1 && TellsDeclared(found)) {
        return Declared();
      }
      return Found(std::move(found));
    }
    // Another reading reads the bytes better, but not so much better that the label is wrong.
    if (doubted_.empty() && better) doubted_ = std::move(found);
    return Unsure(guessed);
  }

  // Whether the declared encoding, one of one byte a character, reads the letters of its text as
  // one language's text where they stand, its signs aside: each letter beyond ASCII of its main
  // script one that its language writes, and those that fit so many that it reads coherently.
  bool ReadsLettersAsOneLanguage() const {
    if (LanguageOf(declared_) != HanLanguage::kNone) return false;
    const TextFit fit = FitOf(WithSignsAsSpaces(TextIn(declared_)));
    return fit.readable && fit.han == 0 && fit.fitting > 0 && fit.script_fitting == fit.fitting &&
           fit.Share() >= kCoherentShare;
  }

  // Whether the reading of `found_fit` reads the bytes better than the declared one. One whose Han
  // are mostly uncommon, as the pairs of bytes of another East Asian encoding make up, reads no
  // better than a declared one whose Han are mostly common, though the Latin letters glued to its
  // kana count against that ("-aオプション" of Shift_JIS for GB18030's Han).
  bool ReadsBetter(const std::string& found, const TextFit& found_fit) const {
    if (!default_label_ && belied_ == Belied::kNot && ReadsSignsForLetters(found)) return false;
    if (declared_fit_.han != 0 && found_fit.han != 0 &&
        declared_fit_.CommonHanShare() >= kMostlyRareHan &&
        found_fit.CommonHanShare() < kMostlyRareHan) {
      return false;
    }
    if (found_fit.Beats(declared_fit_)) return true;
    // A flawless reading that the detector names reads better than a declared one that fits as
    // well but for Han of which its language writes some uncommonly: the syllables of Hangul in
    // EUC-KR are the bytes of the commonest Han of GB18030, about half of which Chinese writes
    // commonly ("지정한 노트" reads as "窒沥茄 畴飘").
    return found_fit.Flawless() && declared_fit_.han != 0 && declared_fit_.CommonHanShare() < 1 &&
           !declared_fit_.Beats(found_fit) && found == Detected();
  }

  // Whether the reading of `found` differs from the declared one only where it reads a sign for a
  // letter that the language of the declared reading writes: a declared encoding that is no default
  // label is not given up for one that reads its letters as signs, which count neither way ("T‹‹Pi"
  // of Mac Central European for the "TÜÜPi" of an Estonian text in ISO-8859-13, whose lowercase
  // ending after capitals counts against it).
  bool ReadsSignsForLetters(const std::string& found) const {
    const std::u16string& declared = TextIn(declared_);
    const std::u16string& other = TextIn(found);
    if (other.size() != declared.size()) return false;
    std::u16string letters;
    for (size_t i = 0; i < other.size(); ++i) {
      if (other[i] == declared[i]) continue;
      if (!u_isalpha(declared[i]) || (U_GET_GC_MASK(other[i]) & (U_GC_L_MASK | U_GC_M_MASK))) {
        return false;
      }
      letters += declared[i];
    }
    return WritesEachLetter(letters, declared_fit_.language);
  }

  // What the detector names for the part weighed, widened (EncodingOfDetected), asked once.
  const std::string& Detected() const {
    if (!detected_) detected_ = EncodingOfDetected(DetectedName(part_));
    return *detected_;
  }

  // The part weighed as `encoding` reads it (Decoded), and the fit of that as read (FitAsRead):
  // each made once, as several steps weigh the readings of the declared encoding and of another.
  const std::u16string& TextIn(const std::string& encoding) const {
    for (const auto& [name, text] : texts_) {
      if (name == encoding) return text;
    }
    return texts_.emplace_back(encoding, Decoded(part_, part_whole_, encoding)).second;
  }
  const TextFit& FitOfReading(const std::string& encoding) const {
    for (const auto& [name, fit] : fits_) {
      if (name == encoding) return fit;
    }
    return fits_.emplace_back(encoding, FitAsRead(part_, part_whole_, encoding)).second;
  }

  Encoding Found(std::string found) {
    kLogger.W("the text {} {}, but its bytes read better as {}: they are read so", how_, declared_,
              found);
    return Encoding{std::move(found), mark_};
  }

  // The declared encoding, with a warning where a rare encoding that the detector names, or one
  // that reads the bytes better but not so much better, reads the bytes as well.
  Encoding Declared() {
    if (!doubted_.empty()) {
      kLogger.W(
          "the text {} {}, and its bytes read as well as {}: they are read as declared, "
          "which may misread its letters",
          how_, declared_, doubted_);
    }
    return Encoding{std::move(declared_), mark_};
  }

  // Where the weighing cannot tell the declared reading from another, `guessed`, a default label
  // tells nothing either.
  Encoding Unsure(bool guessed) {
    if (default_label_ && guessed && doubted_.empty()) {
      kLogger.W(
          "the text {} {}, which reads its bytes no better than another encoding does: they "
          "are read as declared, which may misread its letters",
          how_, declared_);
    }
    return Declared();
  }

  // A default label is believed over a reading that differs from its own only where it reads a
  // letter of few words for one that a language writes most, when its own reads every letter as
  // some language's: "låsa" of Swedish beside the "Lishán" of a foreign name, which ISO-8859-2
  // reads as "lĺsa" of Slovak; and over a reading as Vietnamese in an encoding that does not write
  // its letters of two accents, which the letters of other languages make up (the "não" and "Ð"
  // of a Portuguese text in windows-1252 are a Vietnamese "năo" and "Đ" in windows-1250), unless
  // the detector names one that does; and over a reading that its letters tell from its own
  // (TellsDeclared); with a warning, as the other may read the letters right.
  bool BelievedOver(const std::string& found) const {
    if (!default_label_ || belied_ != Belied::kNot || !declared_fit_.readable ||
        declared_fit_.AnyLanguageShare() != 1) {
      return false;
    }
    return ReadsSeldomLetters(TextIn(found), TextIn(declared_)) ||
           (!WritesVietnamese(found) && !WritesVietnamese(detector_guess_) &&
            FitOfReading(found).language == "vi") ||
           TellsDeclared(found) || FlawedByNameAlone(found);
  }

  // Whether the declared reading is flawed only by a word that reads as a name of another
  // language does (FlawingWords), one that starts with a capital, as names do, where the language
  // that the text's words name writes more of the letters of the declared reading's rest than of
  // those of the reading of `found` without that word, which reads them as well otherwise: the
  // "Torbjörn" beside the "oppføringen" of a Norwegian text, whose "som", "skal" and "for" are
  // Norwegian, which ISO-8859-16 reads as the "oppfűringen" of Hungarian, flawlessly, beside the
  // name; and the "Nišavski" beside the "non è" of an Italian text, which Mac Roman reads as a
  // "Niöavski" beside a lone "Ë". A word of the text's own language that the declared reading
  // flaws, which the other reads otherwise ("æe" for the "će" of Serbian), tells the other.
  bool FlawedByNameAlone(const std::string& found) const {
    const std::u16string& declared = TextIn(declared_);
    const std::vector<WordSpan> words = FlawingWords(declared, declared_fit_);
    if (words.empty()) return false;
    const std::u16string& other = TextIn(found);
    if (other.size() != declared.size()) return false;
    const TextFit& found_fit = FitOfReading(found);
    const std::u16string_view declared_view = declared;
    const std::u16string_view other_view = other;
    return std::any_of(words.begin(), words.end(), [&](const WordSpan word) {
      const size_t size = word.end - word.start;
      if (!u_isupper(declared_view[word.start])) return false;
      const TextFit rest = FitOf(WithoutWord(declared, word));
      const TextFit other_rest =
          declared_view.substr(word.start, size) == other_view.substr(word.start, size)
              ? found_fit
              : FitOf(WithoutWord(other, word));
      return !rest.BeatsByLetters(other_rest) && rest.Beats(other_rest);
    });
  }

  // Whether the declared reading is told from that of `found` by its letters: where it reads them
  // flawlessly, each as a letter that one language writes most, and the other reads them otherwise
  // only as signs or letters of another script, but for the marks that stand beside words
  // ("°ydelagd" of code page 866 for the
  // "øydelagd" of Norwegian, "ikke ε starte" of ISO-8859-7 for its "ikke å starte").
  bool TellsDeclared(const std::string& found) const {
    if (!declared_fit_.Flawless() || declared_fit_.frequent_language.empty()) return false;
    const std::u16string& declared = TextIn(declared_);
    const std::u16string& other = TextIn(found);
    if (other.size() != declared.size()) return false;
    const auto latin_letter = [](char16_t c) {
      return u_isalpha(c) && ScriptOf(c) == USCRIPT_LATIN;
    };
    // Quotation marks, brackets and dashes stand next to the letters of words as often.
    const auto beside_words = [](char16_t c) {
      return (U_GET_GC_MASK(c) &
              (U_GC_PI_MASK | U_GC_PF_MASK | U_GC_PS_MASK | U_GC_PE_MASK | U_GC_PD_MASK)) != 0;
    };
    bool any = false;
    for (size_t i = 0; i < other.size(); ++i) {
      if (other[i] == declared[i]) continue;
      if (!latin_letter(declared[i]) || latin_letter(other[i]) || beside_words(other[i])) {
        return false;
      }
      any = true;
    }
    return any;
  }

  Encoding FoundOrBelieved(std::string found) {
    if (BelievedOver(found)) {
      doubted_ = std::move(found);
      return Declared();
    }
    return Found(std::move(found));
  }

  std::string declared_;
  const size_t mark_;
  const std::string_view how_;
  const std::string_view text_;
  const bool whole_;
  const Belied belied_;
  bool part_whole_;
  const std::string_view part_;
  TextFit declared_fit_;
  bool default_label_ = false;
  // A rare encoding that the detector names, which reads the bytes as well as the declared one.
  std::string doubted_;
  // What the detector names for a default label.
  std::string detector_guess_;
  // What Detected, TextIn and FitOfReading found so far; deques, as they hand out references that
  // must outlive the next one.
  mutable std::optional<std::string> detected_;
  mutable std::deque<std::pair<std::string, std::u16string>> texts_;
  mutable std::deque<std::pair<std::string, TextFit>> fits_;
};

// `declared`, which the text after its first `mark` bytes of `head` is marked or declared in, or
// the encoding that it reads better in where its bytes belie it, with a warning; `how` tells how
// the text named it. A declaration whose reading is flawless, or that no other reading beats, is
// kept, but a default label (kDefaultLabels) that another reading, the detector's, fits as well.
// Bytes that the encoding does not read are read in another only where they do not read as one
// language's text but for those bytes, as a text that two programs edited does; and a text of
// seven bits a byte whose escapes name another encoding is read in that one.
Encoding Followed(std::string declared, size_t mark, std::string_view head, bool whole,
                  std::string_view how) {
  Following following(std::move(declared), mark, head, whole, how);
  if (std::optional<Encoding> unweighed = following.FollowedUnweighed()) {
    return *std::move(unweighed);
  }
  return following.FollowedWeighed();
}

}  // namespace

// Reads every byte without a branch, which the compiler widens to many a step: most texts are
// ASCII all through.
bool HoldsBeyondAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (const char c : bytes) any |= static_cast<unsigned char>(c);
  return any >= 0x80;
}

std::string DeclaredHtmlEncoding(std::string_view head) {
  const std::string_view text = head.substr(0, std::min(head.size(), kHtmlPrescanSize));
  if (std::string meta = MetaDeclaredEncoding(text); !meta.empty()) return meta;
  return XmlDeclaredEncoding(text);
}

Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole) {
  // A marked or declared text is weighed as it reads, without its stray controls.
  std::string kept;
  for (const Mark& mark : kMarks) {
    if (!head.starts_with(mark.bytes)) continue;
    if (mark.encoding != kUtf8) return {std::string(mark.encoding), mark.bytes.size()};
    return Followed(std::string(kUtf8), mark.bytes.size(), WithoutStrayControls(head, kept), whole,
                    "starts with the mark of");
  }
  if (syntax == TextSyntax::kHtml) {
    if (std::string declared = DeclaredHtmlEncoding(head); !declared.empty()) {
      // Units of UTF-32 hold such bytes (a page names UTF-16 by none of its labels).
      const bool wide = declared.size() >= 6 && (declared.compare(0, 6, "utf-32") == 0 ||
                                                 declared.compare(0, 6, "UTF-32") == 0);
      return Followed(std::move(declared), 0, wide ? head : WithoutStrayControls(head, kept), whole,
                      "declares");
    }
  }
  bool guessed = false;
  std::string found = UndeclaredEncoding(head, whole, &guessed);
  if (guessed) {
    kLogger.W(
        "the encoding of the text is not recognised: it is read as {}, a guess that may "
        "misread its letters",
        found);
  }
  return {std::move(found), 0};
}

}  // namespace brevane::docs::charset
