// The one road from the bytes of a text input (HTML, Markdown, plain text, CSV) to Unicode. The
// encoding is decided once, from the first bytes or, after a start of ASCII, the first beyond it,
// in this order:
//
//   1. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE), which is then dropped;
//   2. for HTML, a charset that a meta element declares within the first 1,024 bytes, or else the
//      encoding that an XML declaration at the start names;
//   3. UTF-8, when the bytes are well-formed UTF-8 that does not read as UTF-16 by step 4, unless
//      they are ASCII with the escapes of ISO-2022-JP, -KR or -CN or HZ, which uchardet names;
//   4. UTF-16LE or UTF-16BE, when more NULs and other controls that texts do not hold fall at one
//      parity of place than at the other: on many of its units, or enough for the text to read as
//      one language's in one order;
//   4a. UTF-8 whose stray bytes are windows-1252, as a text that two programs edited is ("naïve"
//      in UTF-8, "café" in windows-1252), when its well-formed characters beyond ASCII number at
//      least eight and three for each byte that is not UTF-8;
//   5. the encoding that uchardet names, or one that reads the text better (see TextFit): the
//      Windows or ISO sibling of a Central European, Greek, Hebrew or Baltic guess, or the other
//      KOI8 of a KOI8 one, and, unless the guess reads it with no character that misfits, an East
//      Asian encoding of two bytes a character or an encoding of one byte a character that the
//      README lists that reads it as one language's text, or windows-1252, which a rarer one (a
//      Nordic, Baltic or Celtic ISO one, KOI8-U, Mac Roman, and VISCII where uchardet names it)
//      must read better than; where none of them reads it as one language's text, the listed
//      encoding of one byte a character that reads all its letters as those of some language (a
//      list of names of many languages), and where none does so either, VISCII if it reads it as
//      Vietnamese; or else UTF-16 when none reads it at all; UTF-8 when uchardet names it and the
//      bytes are mostly UTF-8;
//   6. windows-1252 otherwise.
//
// A warning says that the encoding is a guess at step 6, and at step 5 where the reading is not
// clearly the best: where no reading reads the text as one language's; where another reading
// that decodes it otherwise fits it as well (a word or two, "日本" or "Да"), but for an East Asian
// one that the detector names; and where the reading is not flawless and either holds Han of
// which none is common or is of a text that Shift_JIS reads as half-width katakana alone.
//
// A mark or a declaration of steps 1 and 2 that the bytes belie is not followed where the
// encoding of steps 3 to 6 reads them better: a UTF-8 one whose bytes are not UTF-8, one of
// another encoding whose bytes that encoding does not read, one of an encoding of one byte a
// character, or of East Asia, whose bytes are well-formed UTF-8 beyond ASCII, or one whose
// reading of the bytes reads as no language's text where that of steps 3 to 6 reads as one's
// (Shift_JIS under a declared windows-1252). A warning names what was declared and what the text
// is read as.
//
// Whatever the encoding, each ill-formed or unmapped sequence decodes to U+FFFD and the rest of the
// text is kept, so no line is ever dropped, and one warning counts those bytes; but in UTF-8 each
// stray byte reads as its windows-1252 character and one warning counts them, and a character that
// the end of the text cuts short after its second byte is U+FFFD with a warning of its own.
// HoldsNoText tells bytes that no encoding reads as text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/charset/byte_tables.h"

struct UConverter;

namespace brevane::docs::charset {

enum class TextSyntax { kPlain, kHtml };

struct Encoding {
  // A name that ICU opens, "UTF-8", "UTF-16LE", "windows-1252", "Shift_JIS", ..., or one that a
  // table of ours decodes (ISO-8859-16 and VISCII, which ICU lacks).
  std::string name;
  // The bytes of the byte-order mark at the start of the text, which decode to nothing.
  size_t mark_size = 0;

  bool IsUtf8() const { return name == "UTF-8"; }
};

// How many bytes to hand DetectEncoding when a text is read piece by piece.
inline constexpr size_t kSniffSize = 64 * 1024;

// Decides the encoding of a text from `head`, its first bytes. `whole` tells that `head` is the
// whole text; otherwise a UTF-8 sequence cut at its end does not count against UTF-8.
Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole);

// Whether `head`, the first bytes of a source (at most kSniffSize of them), read in `encoding`,
// holds what no text does: more than 8 NULs, or more than 32 control characters other than tab,
// the line and page ends, bell, backspace, SUB and ESC. Random bytes and pictures do; texts of
// every encoding do not.
bool HoldsNoText(std::string_view head, const Encoding& encoding);

// The encoding that an HTML page declares in a meta element of its first 1,024 bytes, or else in
// an XML declaration that starts it, as a name that ICU opens; empty when it declares none that is
// known. A declared UTF-16 reads as UTF-8,
// since the declaration itself was read as ASCII, and the labels that browsers read as a wider
// encoding (ISO-8859-1 as windows-1252, GB2312 as GB18030) are read so here too.
std::string DeclaredHtmlEncoding(std::string_view head);

// Decodes one text, given piece by piece, into UTF-16. A sequence cut between two pieces is
// joined; one still open at the last piece becomes U+FFFD. The byte-order mark is not skipped
// here: hand on the bytes after `Encoding::mark_size`.
class TextDecoder {
 public:
  // `encoding` is a name that ICU opens or one of ByteTableOf; any other decodes as UTF-8. Every
  // sequence that it does not read is U+FFFD, without a word.
  explicit TextDecoder(const std::string& encoding);
  // As above, but the stray bytes of UTF-8 read as their windows-1252 characters, and the last
  // piece logs one warning that counts them, or counts the bytes of another encoding read as
  // U+FFFD, and names the offset of the first, and one for a UTF-8 character that the end cuts
  // short; `offset` is that of the first byte handed on. With `warn` false it counts them without
  // a word, as the weighing of a reading does.
  TextDecoder(const Encoding& encoding, size_t offset, bool warn = true);
  ~TextDecoder();
  TextDecoder(TextDecoder&&) noexcept;
  TextDecoder& operator=(TextDecoder&&) noexcept;

  // Appends the UTF-16 of `bytes` to `out`.
  void Decode(std::string_view bytes, bool last, std::u16string& out);
  // The bytes so far that it did not read (the stray bytes of UTF-8 among them), as counted when
  // made from an Encoding; 0 otherwise.
  int64_t unread() const;

 private:
  struct Close {
    void operator()(UConverter* converter) const;
  };
  // The table of an encoding that ICU does not convert, or else null and the converter.
  const ByteTable* table_ = nullptr;
  std::unique_ptr<UConverter, Close> converter_;
  // What the converter's callback counts of the bytes that it does not read; null when they are
  // U+FFFD without a word. It lives apart, so that the callback's pointer to it outlives a move.
  struct Strays;
  std::unique_ptr<Strays> strays_;
};

// Decodes one text, given piece by piece, in the encoding that DetectEncoding finds from its first
// piece, without the mark. While every byte so far is ASCII, which reads alike in each encoding
// that DetectEncoding may name for such a start but UTF-16 (which the first piece shows), the
// encoding is found again from the first piece that holds a byte beyond it, so that a long text
// that starts in ASCII is still read by its letters, as DetectEncoding reads the whole of one.
class DetectingDecoder {
 public:
  explicit DetectingDecoder(TextSyntax syntax) : syntax_(syntax) {}

  // Appends the UTF-16 of `piece` to `out`; `last` tells that it ends the text. The encoding is
  // found from one piece, so pieces of kSniffSize bytes serve best.
  void Decode(std::string_view piece, bool last, std::u16string& out);
  // The encoding found so far: empty before the first piece.
  const Encoding& encoding() const { return encoding_; }

 private:
  TextSyntax syntax_;
  Encoding encoding_;
  std::optional<TextDecoder> decoder_;
  // Every byte so far is ASCII, so the encoding is not yet decided.
  bool undecided_ = false;
  // The bytes handed on so far.
  size_t offset_ = 0;
};

// The whole of `bytes` in the encoding that DetectEncoding finds, or in `encoding`, without the
// mark.
std::u16string DecodeToUtf16(std::string_view bytes, TextSyntax syntax);
std::u16string DecodeToUtf16(std::string_view bytes, const Encoding& encoding);
// The same as UTF-8. Well-formed UTF-8 comes back as it is, but for the mark.
std::string DecodeToUtf8(std::string_view bytes, TextSyntax syntax);
std::string DecodeToUtf8(std::string_view bytes, const Encoding& encoding);

// An encoding read as a parser reads one that it does not know itself (Expat's unknown encodings):
// character by character, each told by its first byte, which is the character or gives how many
// bytes it takes. Only encodings that read so are opened: those of one byte a character, and those
// of more whose first byte gives the length (Shift_JIS, EUC-JP, EUC-KR, Big5, GBK); not GB18030,
// whose first bytes start characters of two bytes and of four, nor those that escapes switch
// (ISO-2022, HZ, UTF-7).
class LeadByteDecoder {
 public:
  // None for a label that names no encoding that ICU or a table of ours reads, or one that does
  // not read so.
  static std::optional<LeadByteDecoder> Open(std::string_view label);
  ~LeadByteDecoder();
  LeadByteDecoder(LeadByteDecoder&&) noexcept;
  LeadByteDecoder& operator=(LeadByteDecoder&&) noexcept;

  // For each byte: its character; -1 where it starts none; -n where it starts a character of n
  // bytes, 2 to 4.
  const std::array<int32_t, 256>& lead_bytes() const { return lead_bytes_; }
  // The character of the bytes at `bytes`, as many as their first one gives, or -1.
  int32_t Decode(const char* bytes) const;

 private:
  LeadByteDecoder() = default;
  struct Close {
    void operator()(UConverter* converter) const;
  };
  std::array<int32_t, 256> lead_bytes_{};
  // Null for an encoding of one byte a character.
  std::unique_ptr<UConverter, Close> converter_;
};

}  // namespace brevane::docs::charset
