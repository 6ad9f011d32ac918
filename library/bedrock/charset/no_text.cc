#include "bedrock/charset/no_text.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::charset {
namespace {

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

// Whether the letters beyond ASCII of `text` are nearly all (kCoherentShare) of one script, as
// those of a language that the language model does not know are (Adlam). A mark is part of the
// letter that it bears on, of whose script it is.
bool OfOneScript(std::u16string_view text) {
  int64_t letters = 0;
  int64_t in_first = 0;
  UScriptCode first = USCRIPT_INVALID_CODE;
  lexconv::UtfForEach(text, [&](char32_t c) {
    if (c < 0x80 || !IsLetter(c) || IsMark(c)) return;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_FAILURE(status)) return;
    if (first == USCRIPT_INVALID_CODE) first = script;
    ++letters;
    in_first += script == first ? 1 : 0;
  });
  return letters > 0 &&
         static_cast<double>(in_first) >= kCoherentShare * static_cast<double>(letters);
}

// Whether `kept`, the characters of a source but its junk, reads as a text (see kLeastLetters):
// most of them in stretches between junk long enough to hold words (`short_stretches` of them
// stand in shorter ones), most of them letters, in words no longer than words are, and fitting
// one language's text, the language model's likeliest language writing most of its letters beyond
// ASCII, or of one script of which it knows no letter. A letter of a script that writes no spaces
// between its words (Han, kana, Thai) is a word of its own.
bool ReadsAsText(std::u16string_view kept, int64_t short_stretches) {
  int64_t size = 0;
  int64_t letters = 0;
  int64_t in_long_words = 0;  // The letters of words longer than kLongestWord.
  int64_t word = 0;
  const auto end_word = [&] {
    if (word > kLongestWord) in_long_words += word;
    word = 0;
  };
  lexconv::UtfForEach(kept, [&](char32_t c) {
    ++size;
    if (!IsLetter(c)) {
      end_word();
      return;
    }
    // A mark is part of the letter that it bears on.
    if (IsMark(c)) return;
    ++letters;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_SUCCESS(status) && uscript_breaksBetweenLetters(script)) {
      end_word();
      return;
    }
    ++word;
  });
  end_word();
  if (size == 0 || short_stretches * 2 > size) return false;
  if (static_cast<double>(letters) < kLeastLetters * static_cast<double>(size) ||
      static_cast<double>(in_long_words) > kMostInLongWords * static_cast<double>(letters)) {
    return false;
  }
  const Likelihood likelihood = LikelihoodOf(kept);
  if (likelihood.tabled_beyond_ascii == 0 && OfOneScript(kept)) return true;
  return likelihood.KnownShare() >= kCoherentShare && likelihood.Usual();
}

}  // namespace

std::string_view WithoutStrayControls(std::string_view head, std::string& kept) {
  // The shifts of an encoding of seven bits a byte are kept in a text of seven bits a byte.
  const bool wide = HoldsBeyondAscii(head);
  const auto stray = [wide](char c) {
    return IsLeftOutControlByte(static_cast<unsigned char>(c), /*shifts_kept=*/!wide);
  };
  if (std::none_of(head.begin(), head.end(), stray)) return head;
  kept.assign(head);
  std::erase_if(kept, stray);
  return kept;
}

namespace {

// Whether `c`, a character of a source read in UTF-8 where `utf8`, is junk (IsJunk): but for
// U+FFFD in UTF-8, which here stands for a stray byte, one that the text is read with as its
// windows-1252 character.
bool IsJunkOfSource(char32_t c, bool utf8) { return c == 0xFFFD ? !utf8 : IsJunk(c); }

// How the junk of a source lies among its characters (see kMostJunkOfText).
struct JunkOfSource {
  int64_t size = 0;
  int64_t junk = 0;
  int64_t runs = 0;
  // The characters of stretches too short to hold a word, and those of them that stand between two
  // runs of junk: the stretch before the first run and the one after the last are text that a run
  // interrupts, as in a short line with a run of junk in it.
  int64_t short_stretches = 0;
  int64_t short_between = 0;

  JunkOfSource(std::u16string_view text, bool utf8) {
    int64_t stretch = 0;  // The characters since the last junk.
    bool after_junk = false;
    lexconv::UtfForEach(text, [&](char32_t c) {
      ++size;
      if (!IsJunkOfSource(c, utf8)) {
        ++stretch;
        after_junk = false;
        return;
      }
      if (stretch < kShortestText) {
        short_stretches += stretch;
        short_between += junk > 0 ? stretch : 0;
      }
      ++junk;
      runs += after_junk ? 0 : 1;
      stretch = 0;
      after_junk = true;
    });
    short_stretches += stretch < kShortestText ? stretch : 0;
  }

  // Whether junk and the short stretches between it are most of the source.
  bool Mostly() const { return (junk + short_between) * 2 > size; }
  // Whether junk runs all through the source, as through random and compressed bytes.
  bool Throughout() const {
    return junk * kCharactersPerJunk > size && runs > kMostJunkRuns &&
           runs * kCharactersPerJunkRun > size;
  }
};

// The characters of `text` but its junk, as a reader shows them.
std::u16string WithoutJunk(std::u16string_view text, bool utf8) {
  std::u16string kept;
  lexconv::UtfForEach(text, [&](char32_t c) {
    if (IsJunkOfSource(c, utf8) || c == 0xFFFD) return;
    if (c < 0x10000) {
      kept += static_cast<char16_t>(c);
    } else {
      kept += static_cast<char16_t>(U16_LEAD(c));
      kept += static_cast<char16_t>(U16_TRAIL(c));
    }
  });
  return kept;
}

}  // namespace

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
  const JunkOfSource junk(text, encoding.IsUtf8());
  if (junk.junk <= kMostJunkOfText) return false;
  // A source that one of the two tests refuses is still a text where what is left once its junk is
  // dropped reads as one. That weighing is the dearest test, and most texts with a few stray
  // controls are refused by neither, so it comes last.
  if (!junk.Mostly() && !junk.Throughout()) return false;
  return !ReadsAsText(WithoutJunk(text, encoding.IsUtf8()), junk.short_stretches);
}

namespace {

// Whether `c` is a sign beyond ASCII that stands apart from the letters of words: punctuation, a
// symbol, a number but a digit or a format character, but an apostrophe or a quotation mark, which
// join or quote words.
bool IsSignBeyondAscii(char32_t c) {
  if (c < 0x80 || u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER) return false;
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kPunctuation || sign == SymbolClass::kSymbol ||
         sign == SymbolClass::kNumber || sign == SymbolClass::kFormat;
}

bool IsSymbolOrNumber(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kNumber;
}

// Whether `c` is a mark that bears on a letter before it: a combining mark but a variation
// selector, which selects the form of whatever stands before it (the emoji of "‼️"), and an
// enclosing mark, which encloses whatever does (the keycap "#️⃣").
bool NeedsBase(char32_t c) {
  return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_MC_MASK)) != 0 &&
         !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
}

// Whether `c`, a character that is no letter, bears a mark after it: a symbol beyond ASCII ("≧̸"),
// a digit, or a no-break space that shows a mark alone.
bool BearsMark(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSymbol || sign == SymbolClass::kDigit ||
         sign == SymbolClass::kNumber || sign == SymbolClass::kOtherSpace;
}

// Which way the arms of a box drawing reach that join a vertical line (an arm up or down) to a
// horizontal one, to its left and to its right, by its name ("BOX DRAWINGS DOUBLE VERTICAL AND
// RIGHT" reaches right): a table's corner or crossing, which meets the line of the table beside
// it, not a letter. A title set in a table's frame stands where no arm reaches ("┤Title├").
struct BoxArms {
  bool left = false;
  bool right = false;
};

constexpr char32_t kFirstBoxDrawing = 0x2500;
constexpr char32_t kBoxDrawings = 0x80;

BoxArms ArmsOf(char32_t c) {
  static const std::vector<BoxArms> arms = [] {
    std::vector<BoxArms> found(kBoxDrawings);
    for (char32_t drawing = 0; drawing < kBoxDrawings; ++drawing) {
      char buffer[100];
      UErrorCode error = U_ZERO_ERROR;
      const int32_t size = u_charName(static_cast<UChar32>(kFirstBoxDrawing + drawing),
                                      U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &error);
      if (U_FAILURE(error)) continue;
      const std::string_view name(buffer, static_cast<size_t>(size));
      const auto says = [name](std::string_view word) {
        return name.find(word) != std::string_view::npos;
      };
      const bool vertical = says("UP") || says("DOWN") || says("VERTICAL");
      found[drawing] = {vertical && (says("LEFT") || says("HORIZONTAL")),
                        vertical && (says("RIGHT") || says("HORIZONTAL"))};
    }
    return found;
  }();
  return c >= kFirstBoxDrawing && c < kFirstBoxDrawing + kBoxDrawings ? arms[c - kFirstBoxDrawing]
                                                                      : BoxArms{};
}

}  // namespace

bool HoldsSignsAmongLetters(std::u16string_view text) {
  std::vector<char32_t> characters;
  characters.reserve(text.size());
  lexconv::UtfForEach(text, [&](char32_t c) { characters.push_back(c); });
  const size_t size = characters.size();
  const auto letter_at = [&](size_t i) { return i < size && IsLetter(characters[i]); };
  const auto word_at = [&](size_t i) {
    return i < size && (IsLetter(characters[i]) || u_isdigit(static_cast<UChar32>(characters[i])));
  };
  for (size_t i = 0; i < size; ++i) {
    const char32_t c = characters[i];
    if (IsMark(c)) {
      size_t base = i;
      while (base > 0 && ClassOf(characters[base - 1]) == SymbolClass::kFormat) --base;
      if (NeedsBase(c) &&
          (base == 0 || (!IsLetter(characters[base - 1]) && !BearsMark(characters[base - 1])))) {
        return true;
      }
      continue;
    }
    if (IsDirectionMark(c) && i > 0 && letter_at(i - 1) && letter_at(i + 1)) return true;
    if (const BoxArms arms = ArmsOf(c);
        (arms.left && i > 0 && word_at(i - 1)) || (arms.right && word_at(i + 1))) {
      return true;
    }
    if (IsLetter(c)) {
      size_t end = i + 1;
      while (end < size && IsMark(characters[end])) ++end;
      if (i > 0 && end < size && IsSignBeyondAscii(characters[i - 1]) &&
          IsSignBeyondAscii(characters[end]) &&
          (IsSymbolOrNumber(characters[i - 1]) || IsSymbolOrNumber(characters[end]))) {
        return true;
      }
      continue;
    }
    if (!IsSignBeyondAscii(c)) continue;
    size_t end = i;
    bool symbol = false;
    bool unlike = false;
    std::optional<char32_t> first;
    for (; end < size && IsSignBeyondAscii(characters[end]); ++end) {
      const char32_t sign = characters[end];
      symbol = symbol || IsSymbolOrNumber(sign);
      if (ClassOf(sign) == SymbolClass::kFormat) continue;
      unlike = unlike || (first && *first != sign);
      first = first.value_or(sign);
    }
    const bool after = i > 0 && letter_at(i - 1);
    if (symbol && ((after && letter_at(end)) || (unlike && (after || letter_at(end))))) {
      return true;
    }
    i = end - 1;
  }
  return false;
}

namespace {

// Whether `text` holds a combining mark with nothing before it to bear it, at its start or after a
// space, a control or a sign of ASCII (the ">" of a tag), as no language writes one: the bytes
// CD 92 of windows-1252's "Í’s." are the well-formed UTF-8 of U+0352, a mark that would then start
// the text. A mark may bear on a letter, a digit or a sign beyond ASCII ("≧̸"), and one shown alone
// stands on a no-break space or a dotted circle; a variation selector or an enclosing mark needs
// no base (NeedsBase).
bool HoldsMarkWithoutBase(std::u16string_view text) {
  std::optional<SymbolClass> before = SymbolClass::kSpace;
  bool found = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    found = found ||
            (NeedsBase(c) && (before == SymbolClass::kSpace || before == SymbolClass::kAsciiSign ||
                              before == SymbolClass::kJunk));
    before = WeighedClassOf(c);
  });
  return found;
}

// Whether `text` holds a combining mark of a script of its own on a letter of another ("p֪", a
// Hebrew accent on a Latin letter: the bytes D6 AA of EUC-TW's "格" are its UTF-8), as no language
// writes one. The marks that every script shares (the accents of U+0300 to U+036F) are of none.
bool HoldsMarkOfAnotherScript(std::u16string_view text) {
  UScriptCode letter_script = USCRIPT_COMMON;
  bool found = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    if (found) return;
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
    const bool own_script =
        U_SUCCESS(error) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED;
    if (IsMark(c)) {
      found = own_script && letter_script != USCRIPT_COMMON && script != letter_script;
      return;
    }
    letter_script = IsLetter(c) && own_script ? script : USCRIPT_COMMON;
  });
  return found;
}

// The planes of Unicode that no version assigns a character of, 4 to 13: UTF-8 that holds one is
// bytes of another encoding that are well-formed UTF-8 by chance (F2 8F 9E BC, U+8F7BC), where
// another unassigned code point may be a character newer than ICU's tables.
constexpr char32_t kFirstUnassignedPlane = 0x40000;
constexpr char32_t kLastUnassignedPlane = 0xDFFFF;

// Whether `text` holds a code point of the planes that no version of Unicode assigns.
bool HoldsUnassignedPlane(std::u16string_view text) {
  bool found = false;
  lexconv::UtfForEach(text, [&](char32_t c) {
    found = found || (c >= kFirstUnassignedPlane && c <= kLastUnassignedPlane);
  });
  return found;
}

}  // namespace

bool Utf8ReadsAsNoText(std::string_view bytes) {
  const std::string_view start =
      WithoutCutSequence(bytes.substr(0, std::min(bytes.size(), kWeighedSize)), false);
  const std::u16string text = lexconv::ToU16String(start);
  return HoldsMarkWithoutBase(text) || HoldsMarkOfAnotherScript(text) || HoldsUnassignedPlane(text);
}

}  // namespace brevane::docs::charset
