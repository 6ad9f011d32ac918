#include "bedrock/charset/encoding_detection.h"

#include <uchardet.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/rare_encodings.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/charset/text_fit.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

constexpr std::string_view kUtf8 = "UTF-8";
constexpr size_t kHtmlPrescanSize = 1024;
// What bytes that are not UTF-8 and that nothing places are read as: the encoding of most such
// texts, and one that reads every byte.
constexpr std::string_view kFallback = "windows-1252";
constexpr std::string_view kShiftJis = "shift_jis";
constexpr std::string_view kThai = "windows-874";
// The Han characters, none of them common, of a reading that is said to be a guess: a text of
// its language holds a common one among fewer than this many only by chance.
constexpr int64_t kLeastRareHan = 3;
// The share of common Han characters below which a reading with Han gives way to a flawless one
// that fits as well: the pairs of bytes of a short Thai text in TIS-620 read as Han in EUC-JP,
// GB18030 or Big5, few of them common ("頁冓鑑っ兀" for "สวัสดีครับ"), where a text of the language
// holds mostly common ones.
constexpr double kMostlyRareHan = 0.5;
// The bytes of a text of a few lines, which the weighing reads where the text is well-formed UTF-8
// by chance (see UndeclaredEncoding).
constexpr size_t kFewLines = 1024;
// How much of a longer text the detector and the weighing read (see WeighedPart): the detector
// takes 6 ms over 16 KiB and four times that over 64, and places no text better for the rest.
constexpr size_t kWeighedSize = 16 * 1024;
// The fitting letters of a flawless reading from which on no other reading is weighed against it:
// a text of fewer, a few lines, may read as another language's text in another encoding as well
// (Serbian's "ђ", "љ" and "џ" of windows-1251 are capitals of Mac Cyrillic), and the reading is
// then not clearly the best.
constexpr int64_t kClearLetters = 256;
// A text may hold stray controls and a few runs of junk that a mail or a copy brought in: junk is
// NULs, controls that texts do not hold and characters of no text (C1 controls, U+FFFD, private
// and unassigned code points). A source is no text where more than kMostJunkOfText of its
// characters are junk and most of it is not text: where junk and the stretches between junk too
// short to hold two short words and their spaces (fewer than kShortestText characters) are more
// than half of it, as in UTF-16 read as bytes, executables, metafiles and the head of a picture;
// or where junk runs all through it, as through random and compressed bytes: in more than one in
// kCharactersPerJunk of its characters, in more than kMostJunkRuns runs and in a run or more in
// each kCharactersPerJunkRun characters. Random bytes in any encoding hold a run in ten
// characters or so; the pictures, fonts, metafiles and embedded objects of public test suites one
// in 112 characters or more often, and 32 runs or more in their first bytes, executables one in
// 28. A short text whose few runs of junk lie as close is told from them by their number: a mail
// of a few lines with three runs of junk is a text, random bytes of 200 hold some 20 runs.
constexpr int64_t kMostJunkOfText = 2;
constexpr int64_t kShortestText = 9;
constexpr int64_t kCharactersPerJunk = 16;
constexpr int64_t kMostJunkRuns = 16;
constexpr int64_t kCharactersPerJunkRun = 256;
// A source whose characters but its junk read as a text is one however much junk it holds (see
// ReadsAsText): a mail with NULs in every line, a text padded with NULs to records of a fixed
// width. Of such a text at least kLeastLetters of its characters but junk are letters (digits,
// spaces and punctuation are the rest), no more than kMostInLongWords of its letters stand in
// words longer than kLongestWord, and its characters beyond ASCII fit one language's text
// (kCoherentShare). The text that random bytes, compressed data and
// executables leave once their junk is dropped fits at most 0.55 or so, and the parts of the
// packages of public test suites that are no text fail one test or more: the UTF-16 names and
// numbers of printer settings and embedded objects stand in stretches too short for words, the
// metadata of pictures among bytes that read as no language's letters.
constexpr double kLeastLetters = 0.6;
constexpr int64_t kLongestWord = 20;
constexpr double kMostInLongWords = 0.1;

// The first bytes of the formats of pictures and metafiles, each holding bytes that no text starts
// with: a file that starts with one is that picture, however much of it reads as text (a PNG with
// a large block of XML metadata, a metafile of white pixels that windows-1256 reads as letters).
// An enhanced metafile is told by its header's tag, 40 bytes in, as well.
struct Signature {
  std::string_view bytes;
  std::string_view tag = {};
  size_t tag_offset = 0;
};
constexpr Signature kPictureSignatures[] = {
    {"\x89PNG\r\n\x1A\n"},
    {"\xFF\xD8\xFF"},                                 // JPEG
    {std::string_view("II*\0", 4)},                   // TIFF, little-endian
    {std::string_view("MM\0*", 4)},                   // TIFF, big-endian
    {"\xD7\xCD\xC6\x9A"},                             // a placeable Windows metafile
    {std::string_view("\x01\0\x09\0\0\x03", 6)},      // a Windows metafile in memory
    {std::string_view("\x02\0\x09\0\0\x03", 6)},      // a Windows metafile on disk
    {std::string_view("\x01\0\0\0", 4), " EMF", 40},  // an enhanced metafile
};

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

// The length of `head` without a UTF-8 sequence that its end cuts short.
size_t WithoutCutSequence(std::string_view head) {
  for (size_t back = 1; back <= std::min<size_t>(3, head.size()); ++back) {
    const auto byte = static_cast<unsigned char>(head[head.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // A continuation byte: look further back.
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? head.size() - back : head.size();
  }
  return head.size();
}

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

// The language in which a decoding in `encoding`, however its name is written ("Shift_JIS" as a
// label gives it), is weighed: that of an East Asian one.
HanLanguage LanguageOf(std::string_view encoding) {
  for (const EastAsian& row : kEastAsian) {
    if (EqualsIgnoreCase(row.encoding, encoding)) return row.language;
  }
  return HanLanguage::kNone;
}

// The encodings of one byte a character that the README lists, which the detector may not name
// for a short text: weighed, each needing to read it as one language's text, when the guess is rare
// or reads a character of it that misfits. VISCII is not among them: it gives nearly every byte
// beyond ASCII, and six controls, to a letter of Vietnamese, so that it reads UTF-16 and many a
// Western text as well as their own encodings do; it is taken where the detector names it and it
// reads the text better than these. Names as EncodingOfLabel gives them.
constexpr std::string_view kOneByte[] = {
    "windows-1251", "koi8-r",       "ibm866",       "iso-8859-5",  "mac-cyrillic",
    "windows-1250", "iso-8859-2",   "windows-1253", "iso-8859-7",  "windows-1255",
    "windows-1256", "windows-1254", "windows-874",  "iso-8859-16",
};
// UTF-16, whose texts without a character of ASCII or Latin-1 in them (a line of Chinese) have no
// NUL to tell them by, when no encoding of one byte a character reads the bytes at all.
constexpr std::string_view kUtf16[] = {"UTF-16LE", "UTF-16BE"};

// The detector's name for the encoding of `head`, as it gives it ("WINDOWS-1251", "UTF-8"), or
// empty when it has none.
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

// The ICU name of what the detector names, widened as browsers widen the labels; empty for what
// ICU does not open. UTF-16 and UTF-32 the detector names only by their marks, which the caller
// has looked for.
std::string EncodingOfDetected(std::string_view name) {
  const std::string lowered = ToLowerAscii(name);
  if (lowered == "utf-8") return std::string(kUtf8);
  if (lowered.starts_with("utf-")) return {};
  // Unified Hangul Code, the Windows form of EUC-KR.
  if (lowered == "uhc") return "windows-949";
  return EncodingOfLabel(lowered);
}

}  // namespace

TextFit FitIn(std::string_view head, bool whole, std::string_view encoding, std::u16string* text) {
  std::u16string decoded;
  std::u16string& out = text != nullptr ? *text : decoded;
  out.clear();
  TextDecoder(std::string(encoding)).Decode(head, whole, out);
  return FitOf(out, LanguageOf(encoding));
}

namespace {

// Whether an East Asian encoding reads `head`, bytes that are mostly UTF-8 but for a few stray
// ones, as one language's text better than UTF-8 does: the pairs of bytes of a short East Asian
// text make up well-formed characters of many scripts ("δͣڼ߽紦" of GB18030's
// "未停在记录边界处").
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

// The part of `head` that the detector and the weighing read: all of a short text, and of a longer
// one the kWeighedSize bytes that hold the most bytes beyond ASCII of the kSniffSize from its first
// such byte on (the first of them in a tie), moved back to the start of their first line, at an
// even place so that UTF-16 units stay whole. A long text may hold a sign or two well before its
// letters (a copyright or euro sign in the head of a source file or a CSV), which alone read alike
// in many encodings. `whole` becomes whether the part ends the text.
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

// Whether every letter of `text` beyond ASCII is of Arabic or Hebrew, which a fit counts by their
// script alone, as it does Thai.
bool CountedByScriptAlone(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  for (const char16_t c : text) {
    if (c < 0x80 || !u_isalpha(c)) continue;
    const UScriptCode script = uscript_getScript(c, &status);
    if (script != USCRIPT_ARABIC && script != USCRIPT_HEBREW) return false;
  }
  return true;
}

// The encoding that the detector names, or the sibling of it that reads `head` better; unless that
// reads it with no character that misfits, an East Asian encoding or one of one byte a character of
// the README that reads it better as one language's text, or the fallback when it reads `head`
// better than the guess, or else UTF-16 when it reads `head` as one language's text; empty when
// none of them reads it. `unclear` tells that the reading is not clearly the best: no reading
// reads the text as one language's, or another that decodes it otherwise reads it as well.
std::string WeighedEncoding(std::string_view head, bool whole, bool& unclear) {
  const bool odd = whole && head.size() % 2 != 0;
  head = WeighedPart(head, whole);
  unclear = false;
  std::string detected = EncodingOfDetected(DetectedName(head));
  if (detected == kUtf8) {
    if (IsMostlyUtf8(head) && !ReadsBetterInEastAsian(head, whole)) return std::string(kUtf8);
    detected.clear();
  }
  std::string_view best;
  TextFit best_fit{.readable = false};
  std::u16string best_text;
  // The detector's reading: where a listed encoding that is not rare reads the text alike, as
  // windows-1250 reads the "č" of a guess of ISO-8859-13, it keeps a tie as the guess would.
  std::u16string detected_text;
  TextFit detected_fit{.readable = false};
  if (!detected.empty()) detected_fit = FitIn(head, whole, detected, &detected_text);
  // The fallback's fit and reading, once weighed.
  std::optional<TextFit> fallback_fit;
  std::u16string fallback_text;
  // The readings of one byte a character that the README lists, and their fits.
  std::vector<std::pair<std::string_view, TextFit>> listed;
  // The readings of `head` as one language's text, and their decodings: what the best must beat
  // to be clearly the best.
  struct Coherent {
    TextFit fit;
    std::u16string text;
  };
  std::vector<Coherent> coherent;
  std::u16string text;
  const bool rare_guess = IsRare(detected);
  // Whether `encoding`, of `fit`, takes a tie from a rarer guess that is the best so far: where
  // it is not rare itself and reads the text's letters as those that a language whose letters it
  // writes writes most (see TextFit::frequent_language), as the guess then reads only a few
  // letters as well, and the detector names such a guess for many texts of those languages; but
  // not where the guess reads the letters that differ as those that its own language writes most
  // (see kRareLanguages), nor where `encoding` reads a letter where its language never writes it
  // (see kPlacedLetters).
  const auto takes_tie_from_rare_guess = [&](std::string_view encoding, const TextFit& fit) {
    return rare_guess && best == detected && !fit.frequent_language.empty() &&
           !best_fit.Beats(fit) && text != best_text && !IsRare(encoding) &&
           WritesLetters(encoding, MostWrittenLetters(fit.frequent_language)) &&
           !DiffersInOwnLetters(detected, best_text, text, fit.frequent_language) &&
           !WritesLetterOutOfPlace(text, fit.frequent_language);
  };
  // Takes `encoding` when it reads `head` as text, at least `needed` well and better than the best
  // so far, and with `own_ascii` only where its language writes the letters of ASCII of its words
  // too; in a tie the earlier one stays, but for takes_tie_from_rare_guess.
  const auto weigh = [&](std::string_view encoding, double needed, bool own_ascii = false) {
    const TextFit fit = FitIn(head, whole, encoding, &text);
    if (!fit.readable) return;
    if (encoding == kFallback ||
        std::find(std::begin(kOneByte), std::end(kOneByte), encoding) != std::end(kOneByte)) {
      listed.emplace_back(encoding, fit);
    }
    if (encoding == kFallback) {
      fallback_fit = fit;
      fallback_text = text;
    }
    if (fit.Share() >= kCoherentShare) coherent.push_back({fit, text});
    const bool detectors_reading = !detected_text.empty() && text == detected_text &&
                                   best_text != detected_text && !IsRare(encoding);
    const bool over_rare_han = fit.Flawless() && best != detected && best_fit.han != 0 &&
                               best_fit.CommonHanShare() < kMostlyRareHan;
    // A reading that puts a letter where its language never writes it, nor another language
    // that writes its letters, gives way to one that reads another language's letters where it
    // writes them ("kuæa" of Danish, "kuća" of Croatian); the "määrata" of Estonian, which
    // German writes nowhere but Finnish may, does not give way to the "mńńrata" of CP852.
    const auto over_misplaced = [&] {
      return !fit.frequent_language.empty() && !best_fit.frequent_language.empty() &&
             WritesLetterWhereNoneDoes(best_text, best_fit.frequent_language) &&
             !WritesLetterOutOfPlace(text, fit.frequent_language);
    };
    if (fit.Share() >= needed && (!own_ascii || fit.foreign_ascii == 0) &&
        (fit.Beats(best_fit) ||
         ((detectors_reading || over_rare_han || over_misplaced()) && !best_fit.Beats(fit)) ||
         takes_tie_from_rare_guess(encoding, fit))) {
      best = encoding;
      best_fit = fit;
      best_text = text;
    }
  };
  // The guess and its sibling.
  const auto weigh_guess = [&] {
    weigh(detected, 0);
    for (const auto& pair : kSiblings) {
      if (pair[0] == detected) weigh(pair[1], 0);
      if (pair[1] == detected) weigh(pair[0], 0);
    }
  };
  const bool viscii = detected == kViscii;
  if (!detected.empty() && !viscii) {
    weigh_guess();
    // A flawless reading is as good as any can be; of a text with few letters, another may be so
    // too.
    if (best_fit.Flawless() && best_fit.fitting >= kClearLetters) return std::string(best);
  }
  // Else every encoding that may read it better as one language's text is weighed against the
  // guess, which keeps a tie: on short texts the detector often guesses an encoding that reads
  // them in one script but not as one language's text (the letters of several, or capitals after
  // lowercase letters), and a guess that fits no better than windows-1252 is the fallback's. A
  // guess of VISCII comes last, so that it keeps no tie.
  for (const EastAsian& row : kEastAsian) weigh(row.encoding, kCoherentShare);
  weigh(kFallback, 0);
  for (const std::string_view encoding : kOneByte) weigh(encoding, kCoherentShare);
  if (viscii) weigh_guess();
  // A rare encoding that the detector does not name is taken only where its language writes the
  // letters of ASCII of its words too: the texts of other languages name people and places of
  // others, and a Czech text that names "Niels Möller" reads in ISO-8859-14 as Welsh, "Nepouẅíváno"
  // for "Nepoužíváno", but for the k and v that Welsh does not write. Where the detector names
  // windows-1252 or ISO-8859-1 and the fallback reads every letter as one that some language
  // writes, it is taken only where it reads the text flawlessly ("Tálknafjarðarhreppur" in a
  // German text reads as Welsh in ISO-8859-14 but for the k and v).
  const bool western = detected == kFallback && fallback_fit && fallback_fit->readable &&
                       fallback_fit->AnyLanguageShare() == 1;
  for (const std::string_view encoding : kRareGuesses) {
    if (encoding == kViscii) continue;
    if (!western) {
      weigh(encoding, kCoherentShare, encoding != detected);
    } else if (FitIn(head, whole, encoding).Flawless()) {
      weigh(encoding, 1);
    }
  }
  // A rare encoding that the detector does not name, over a fallback that reads every letter as
  // one of some language's, may have made a letter of one language's of another's ("norður" of
  // Icelandic reads as Welsh "norŵur" in ISO-8859-14).
  const bool rare_best = IsRare(best);
  if (rare_best && best != detected && fallback_fit && fallback_fit->readable &&
      fallback_fit->AnyLanguageShare() == 1 && fallback_text != best_text) {
    unclear = true;
  }
  // Nor is a rare encoding where VISCII, which reads nearly any bytes as Vietnamese letters, reads
  // its few letters as well ("Lỗi trang lớn" of VISCII is the "Lēi trang lūn" of Latvian in
  // ISO-8859-10, "thùng chứa" the "thýng ch—a" of Czech in Mac Central European, which the
  // detector names).
  if (rare_best && best != kViscii) {
    const TextFit fit = FitIn(head, whole, kViscii, &text);
    if (fit.readable && fit.Share() >= kCoherentShare) coherent.push_back({fit, text});
  }
  // Vietnamese in windows-1258 writes its tones apart, after their vowels, in bytes that are
  // letters of windows-1252 with accents Vietnamese writes too ("bộ" reads as "bôò"), so that
  // both may read it as Vietnamese: its reading is weighed against the best, but only the detector
  // names it.
  if (detected != kVietnamese) {
    const TextFit fit = FitIn(head, whole, kVietnamese, &text);
    if (fit.readable && fit.Share() >= kCoherentShare) coherent.push_back({fit, text});
  }
  if (best_fit.readable && best_fit.Share() < kCoherentShare) {
    unclear = true;
    // No reading reads it as one language's text, as a list of names of many languages does not:
    // then the listed reading whose letters are all those of some language, where the best is not.
    for (const auto& [encoding, fit] : listed) {
      if (fit.AnyLanguageShare() >= kCoherentShare &&
          fit.AnyLanguageShare() > best_fit.AnyLanguageShare()) {
        best = encoding;
        best_fit = fit;
      }
    }
    // Where none does even so, VISCII, which reads nearly any bytes as Vietnamese letters.
    if (detected != kViscii && best_fit.AnyLanguageShare() < kCoherentShare) {
      weigh(kViscii, kCoherentShare);
    }
  }
  // Nor is a reading as Vietnamese but in the two encodings that write its letters of two accents
  // ("ệ", "ữ"), unless the detector names one of them: the letters of another language's text
  // that both write make it up ("Neoèekivani" and "pronađene" of ISO-8859-16 for the
  // "Neočekivani" of Croatian in windows-1250).
  const auto vietnamese = [](std::string_view encoding) {
    return encoding == kVietnamese || encoding == kViscii;
  };
  if (best_fit.language == "vi" && !vietnamese(best) && !vietnamese(detected)) unclear = true;
  // Nor is a reading that reads a letter of few words where the fallback, reading every letter as
  // some language's, reads one that a language writes most ("lĺsa" of Slovak in ISO-8859-2 for
  // the "låsa" of Swedish, beside the "Lishán" of a foreign name that no reading of Swedish fits).
  if (best != kFallback && fallback_fit && fallback_fit->readable &&
      fallback_fit->AnyLanguageShare() == 1 && ReadsSeldomLetters(best_text, fallback_text)) {
    unclear = true;
  }
  // Nor is a reading that beats the detector's, of one language's text too, only by the letters
  // of ASCII that the detector's reading's language does not write: "Quiché blandað" of Icelandic
  // in ISO-8859-1 reads in windows-1250 as "Quiché blandađ", letters that Vietnamese writes, and
  // Vietnamese writes the c and q of its other words, which Icelandic does not.
  if (best != detected && detected_fit.readable && detected_fit.Share() >= kCoherentShare &&
      detected_text != best_text) {
    TextFit but_ascii = detected_fit;
    but_ascii.foreign_ascii = best_fit.foreign_ascii;
    if (best_fit.Beats(detected_fit) && !best_fit.Beats(but_ascii)) unclear = true;
  }
  // The detector weighs the characters of an East Asian guess by how often its language writes
  // them, which tells such a reading from another that fits as well by script alone; and so it
  // weighs the letters of a Thai one by the letters that follow them, where a fit counts Thai,
  // Arabic and Hebrew by their script alone (the seven letters of "ภาษาไทย" in TIS-620 are six of
  // Arabic in windows-1256): a flawless reading of its Thai guess, whose signs stand where Thai
  // writes them, is clearer than such a reading, but not than one of a language's letters ("Да"
  // of KOI8-R is "ไม" in windows-874).
  const bool weighed_by_detector = best == detected && LanguageOf(detected) != HanLanguage::kNone;
  const bool thai_by_detector = best == detected && detected == kThai && best_fit.Flawless();
  for (const Coherent& other : coherent) {
    if (!weighed_by_detector && !best_fit.Beats(other.fit) && other.text != best_text &&
        !(thai_by_detector && CountedByScriptAlone(other.text))) {
      unclear = true;
    }
  }
  if (best_fit.readable || odd) return std::string(best);
  for (const std::string_view encoding : kUtf16) weigh(encoding, kCoherentShare);
  return std::string(best);
}

// The escapes that designate the character sets of ISO-2022-CN (GB 2312, CNS 11643 planes 1 and
// 2), which the detector does not know: a text that holds one and shifts out to it is in it.
constexpr std::string_view kIso2022CnDesignations[] = {"\x1B$)A", "\x1B$)G", "\x1B$*H"};

// The encoding of seven bits a byte that the detector names for `head` by its escapes, ISO-2022-JP,
// -KR or -CN or HZ, or empty. Their texts are ASCII and so well-formed UTF-8 too.
std::string SevenBitEncoding(std::string_view head) {
  if (head.find('\x1B') == std::string_view::npos && head.find("~{") == std::string_view::npos) {
    return {};
  }
  if (HoldsBeyondAscii(head)) return {};
  if (head.find('\x0E') != std::string_view::npos &&
      std::any_of(std::begin(kIso2022CnDesignations), std::end(kIso2022CnDesignations),
                  [head](std::string_view escape) {
                    return head.find(escape) != std::string_view::npos;
                  })) {
    return "ISO-2022-CN";
  }
  std::string detected = EncodingOfDetected(DetectedName(head.substr(0, kWeighedSize)));
  if (detected.starts_with("iso-2022") || detected == "hz-gb-2312") return detected;
  return {};
}

// Whether `head` reads in Shift_JIS as half-width katakana and nothing else beyond ASCII but
// spaces and signs: each pair of those bytes is a character of the other East Asian encodings too
// (most often a common Han character of GB18030 or Big5), and each of them a letter of a Thai or
// Cyrillic encoding, so that no weighing tells such a text from theirs.
bool ReadsAsHalfWidthKatakana(std::string_view head, bool whole) {
  std::u16string text;
  TextDecoder(std::string(kShiftJis)).Decode(head, whole, text);
  int64_t katakana = 0;
  for (const char16_t c : text) {
    if (c < 0x80) continue;
    if (c >= 0xFF61 && c <= 0xFF9F) {
      ++katakana;
    } else if (c == 0xFFFD || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) != 0) {
      return false;
    }
  }
  return katakana > 0;
}

// The encoding of a text that no mark or declaration names, by steps 3 to 6 (see the header).
// `guessed`, when given, tells that it is step 6's, which no reading found, or that step 5's is
// close to another that it cannot tell apart: a reading that is not flawless, and of Han none of
// which its language writes commonly (as GB18030 reads the Greek and Russian letters of Shift_JIS
// among its kanji), or of a text that Shift_JIS reads as half-width katakana.
std::string UndeclaredEncoding(std::string_view head, bool whole, bool* guessed = nullptr) {
  const bool utf8 =
      lexconv::IsValidUtf8(head.substr(0, whole ? head.size() : WithoutCutSequence(head)));
  // UTF-16 shows in its first units; a long text is not decoded whole to tell it.
  const std::string_view start = head.substr(0, std::min(head.size(), kSniffSize));
  if (const std::string_view utf16 =
          Utf16ByControls(start, whole && start.size() == head.size(), utf8);
      !utf16.empty()) {
    return std::string(utf16);
  }
  if (utf8) {
    std::string seven_bit = SevenBitEncoding(head);
    if (!seven_bit.empty()) return seven_bit;
    if (!IsUtf8ByChance(head)) return std::string(kUtf8);
    if (guessed != nullptr) *guessed = true;
    // A text of a few lines whose few characters beyond ASCII fit no language's text as UTF-8 is
    // read in the encoding that the weighing finds where that reads it as one language's text,
    // and better: the "Paměť" of CP852 is well-formed UTF-8, an Arabic letter mark after "Pam". A
    // longer text with as few of them is mostly ASCII, as English with a sign or a name is.
    bool unclear = false;
    std::string weighed =
        head.size() <= kFewLines ? WeighedEncoding(head, whole, unclear) : std::string();
    if (!weighed.empty() && weighed != kUtf8) {
      const TextFit fit = FitIn(head, whole, weighed);
      if (fit.Share() >= kCoherentShare && fit.Beats(FitOf(lexconv::ToU16StringReplacing(head)))) {
        return weighed;
      }
    }
    return std::string(kUtf8);
  }
  if (IsUtf8WithStrays(head.substr(0, whole ? head.size() : WithoutCutSequence(head)))) {
    bool part_whole = whole;
    const std::string_view part = WeighedPart(head, part_whole);
    if (!ReadsBetterInEastAsian(part, part_whole)) return std::string(kUtf8);
  }
  if (const std::string_view utf16 = Utf16BySurrogates(start, whole && start.size() == head.size());
      !utf16.empty()) {
    return std::string(utf16);
  }
  bool unclear = false;
  std::string weighed = WeighedEncoding(head, whole, unclear);
  if (!weighed.empty()) {
    if (guessed != nullptr) {
      bool part_whole = whole;
      const std::string_view part = WeighedPart(head, part_whole);
      const TextFit fit = FitIn(part, part_whole, weighed);
      *guessed =
          unclear || (!fit.Flawless() && ((fit.han >= kLeastRareHan && fit.common_han == 0) ||
                                          ReadsAsHalfWidthKatakana(part, part_whole)));
    }
    return weighed;
  }
  if (guessed != nullptr) *guessed = true;
  return std::string(kFallback);
}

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
  const bool utf8 =
      lexconv::IsValidUtf8(part_whole ? part : part.substr(0, WithoutCutSequence(part)));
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
  TextFit fit = FitOf(decoded, LanguageOf(encoding));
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

// The labels that programs write for a page whatever its encoding, as their default: where another
// encoding reads its bytes as well and the detector names that one, the label is not believed.
constexpr std::string_view kDefaultLabels[] = {kFallback};

// `declared`, which the text after its first `mark` bytes of `head` is marked or declared in, or
// the encoding that it reads better in where its bytes belie it, with a warning; `how` tells how
// the text named it. A declaration whose reading is flawless, or that no other reading beats, is
// kept, but a default label (kDefaultLabels) that another reading, the detector's, fits as well.
// Bytes that the encoding does not read are read in another only where they do not read as one
// language's text but for those bytes, as a text that two programs edited does; and a text of
// seven bits a byte whose escapes name another encoding is read in that one.
Encoding Followed(std::string declared, size_t mark, std::string_view head, bool whole,
                  std::string_view how) {
  const std::string_view text = head.substr(std::min(mark, head.size()));
  const Belied belied = BeliedBy(text, whole, declared);
  bool part_whole = whole;
  const std::string_view part = WeighedPart(text, part_whole);
  const auto follow_found = [&](std::string found) {
    kLogger.W("the text {} {}, but its bytes read better as {}: they are read so", how, declared,
              found);
    return Encoding{std::move(found), mark};
  };
  if (belied == Belied::kNot) {
    if (declared == kUtf8 || declared.starts_with("UTF-16")) return {std::move(declared), mark};
    if (!HoldsBeyondAscii(part)) {
      std::string seven_bit = SevenBitEncoding(text);
      if (seven_bit.empty() || seven_bit == declared) return {std::move(declared), mark};
      return follow_found(std::move(seven_bit));
    }
  }
  const TextFit declared_fit = FitAsRead(part, part_whole, declared);
  const bool default_label = std::find(std::begin(kDefaultLabels), std::end(kDefaultLabels),
                                       declared) != std::end(kDefaultLabels);
  // A rare encoding that the detector names, which reads the bytes as well as the declared one.
  std::string doubted;
  const auto follow_declared = [&] {
    if (!doubted.empty()) {
      kLogger.W(
          "the text {} {}, and its bytes read as well as {}: they are read as declared, "
          "which may misread its letters",
          how, declared, doubted);
    }
    return Encoding{std::move(declared), mark};
  };
  // A default label is believed over a reading that differs from its own only where it reads a
  // letter of few words for one that a language writes most, when its own reads every letter as
  // some language's: "låsa" of Swedish beside the "Lishán" of a foreign name, which ISO-8859-2
  // reads as "lĺsa" of Slovak; with a warning, as the other may read the letters right.
  const auto believed_over = [&](const std::string& found) {
    return default_label && belied == Belied::kNot && declared_fit.readable &&
           declared_fit.AnyLanguageShare() == 1 &&
           ReadsSeldomLetters(Decoded(part, part_whole, found),
                              Decoded(part, part_whole, declared));
  };
  const auto follow_believed = [&](std::string found) {
    doubted = std::move(found);
    return follow_declared();
  };
  if (belied == Belied::kNot && default_label) {
    // A default label over bytes that the detector's reading fits as well: that reading.
    std::string detected = EncodingOfDetected(DetectedName(part));
    if (!detected.empty() && detected != declared && detected != kUtf8 &&
        !declared_fit.Beats(FitAsRead(part, part_whole, detected)) &&
        Decoded(part, part_whole, detected) != Decoded(part, part_whole, declared)) {
      if (!IsRare(detected)) {
        // The weighing may read the bytes better than the detector does, as it reads Big5 that
        // the detector names GB18030 ("他在Apple公司上班").
        std::string found = UndeclaredEncoding(text, whole);
        if (found != declared && found != detected &&
            FitAsRead(part, part_whole, found).Beats(FitAsRead(part, part_whole, detected))) {
          detected = std::move(found);
        }
        if (believed_over(detected)) return follow_believed(std::move(detected));
        return follow_found(std::move(detected));
      }
      // A rare encoding is read where the weighing of the bytes without the declaration takes it,
      // or another that reads them alike (see kRareGuesses): below.
      doubted = std::move(detected);
    }
  } else if (belied == Belied::kNot && ReadsCleanly(declared_fit, declared)) {
    return {std::move(declared), mark};
  }
  bool guessed = false;
  std::string found = UndeclaredEncoding(text, whole, &guessed);
  // Where the weighing cannot tell the declared reading from another, a default label tells
  // nothing either.
  const auto follow_unsure = [&] {
    if (default_label && guessed && doubted.empty()) {
      kLogger.W(
          "the text {} {}, which reads its bytes no better than another encoding does: they "
          "are read as declared, which may misread its letters",
          how, declared);
    }
    return follow_declared();
  };
  if (found == declared) return follow_unsure();
  const TextFit found_fit = FitAsRead(part, part_whole, found);
  const bool coherent = declared_fit.readable && declared_fit.Share() >= kCoherentShare;
  if (belied == Belied::kUnread && coherent) return follow_declared();
  if (found_fit.Beats(declared_fit) &&
      (belied != Belied::kNot || found_fit.Share() >= kCoherentShare)) {
    if (believed_over(found)) return follow_believed(std::move(found));
    return follow_found(std::move(found));
  }
  // A default label, over bytes that the detector's rare guess reads as well and as the encoding
  // found reads them: that one, as the detector's guess would be were it not rare ("ključa" of
  // windows-1250, which ISO-8859-13 reads alike).
  if (default_label && !doubted.empty() && !declared_fit.Beats(found_fit) &&
      Decoded(part, part_whole, found) == Decoded(part, part_whole, doubted)) {
    return follow_found(std::move(found));
  }
  // Another reading reads the bytes better, but not so much better that the label is wrong.
  if (doubted.empty() && found_fit.Beats(declared_fit)) doubted = std::move(found);
  return follow_unsure();
}

// Whether `kept`, the characters of a source but its junk, reads as a text (see kLeastLetters):
// most of them in stretches between junk long enough to hold words (`short_stretches` of them
// stand in shorter ones), most of them letters, in words no longer than words are, and fitting
// one language's text, with mostly common Han where its encoding, of `language`, writes Han. A
// letter of a script that writes no spaces between its words (Han, kana, Thai) is a word of its
// own.
bool ReadsAsText(std::u16string_view kept, int64_t short_stretches, HanLanguage language) {
  const auto size = static_cast<int64_t>(kept.size());
  if (size == 0 || short_stretches * 2 > size) return false;
  int64_t letters = 0;
  int64_t in_long_words = 0;  // The letters of words longer than kLongestWord.
  int64_t word = 0;
  const auto end_word = [&] {
    if (word > kLongestWord) in_long_words += word;
    word = 0;
  };
  for (const char16_t unit : kept) {
    const int32_t category = U_GET_GC_MASK(unit);
    if ((category & U_GC_L_MASK) == 0) {
      if ((category & U_GC_M_MASK) == 0) end_word();
      continue;
    }
    ++letters;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(unit, &status);
    if (U_SUCCESS(status) && uscript_breaksBetweenLetters(script)) {
      end_word();
      continue;
    }
    ++word;
  }
  end_word();
  if (static_cast<double>(letters) < kLeastLetters * static_cast<double>(size) ||
      static_cast<double>(in_long_words) > kMostInLongWords * static_cast<double>(letters)) {
    return false;
  }
  const TextFit fit = FitOf(kept, language);
  return fit.readable && fit.Share() >= kCoherentShare && fit.CommonHanShare() >= kMostlyRareHan;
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
  for (const Mark& mark : kMarks) {
    if (!head.starts_with(mark.bytes)) continue;
    if (mark.encoding != kUtf8) return {std::string(mark.encoding), mark.bytes.size()};
    return Followed(std::string(kUtf8), mark.bytes.size(), head, whole, "starts with the mark of");
  }
  if (syntax == TextSyntax::kHtml) {
    if (std::string declared = DeclaredHtmlEncoding(head); !declared.empty()) {
      return Followed(std::move(declared), 0, head, whole, "declares");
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

bool HoldsNoText(std::string_view head, const Encoding& encoding) {
  for (const Signature& signature : kPictureSignatures) {
    if (head.starts_with(signature.bytes) &&
        head.substr(std::min(signature.tag_offset, head.size())).starts_with(signature.tag)) {
      return true;
    }
  }
  std::u16string text;
  TextDecoder(encoding.name)
      .Decode(head.substr(std::min(encoding.mark_size, head.size())), false, text);
  // NULs that end it pad a text to its block.
  while (!text.empty() && text.back() == 0) text.pop_back();
  // The stray bytes of UTF-8, which read as U+FFFD here, are read as windows-1252.
  const bool utf8 = encoding.IsUtf8();
  const auto is_junk = [utf8](char16_t unit) {
    if (unit < 0x20) return !IsTextControl(unit);
    if (unit < 0x80 || U16_IS_SURROGATE(unit)) return false;
    return unit <= 0x9F || (unit == 0xFFFD && !utf8) ||
           (U_GET_GC_MASK(unit) & (U_GC_CN_MASK | U_GC_CO_MASK)) != 0;
  };
  int64_t junk = 0;
  int64_t runs = 0;
  int64_t short_stretches = 0;  // The characters of stretches too short to hold a word.
  int64_t stretch = 0;          // The characters since the last junk.
  bool after_junk = false;
  std::u16string kept;  // The characters but junk, as a reader shows them.
  for (const char16_t unit : text) {
    if (!is_junk(unit)) {
      ++stretch;
      after_junk = false;
      if (unit != 0xFFFD) kept += unit;
      continue;
    }
    ++junk;
    runs += after_junk ? 0 : 1;
    short_stretches += stretch < kShortestText ? stretch : 0;
    stretch = 0;
    after_junk = true;
  }
  if (junk <= kMostJunkOfText) return false;
  short_stretches += stretch < kShortestText ? stretch : 0;
  if (ReadsAsText(kept, short_stretches, LanguageOf(encoding.name))) return false;
  const auto size = static_cast<int64_t>(text.size());
  if ((junk + short_stretches) * 2 > size) return true;
  return junk * kCharactersPerJunk > size && runs > kMostJunkRuns &&
         runs * kCharactersPerJunkRun > size;
}

}  // namespace brevane::docs::charset
