// The one road from the bytes of a text input (HTML, Markdown, plain text, CSV) to Unicode, in the
// encoding that DetectEncoding decides.
//
// Whatever the encoding, each ill-formed or unmapped sequence decodes to U+FFFD and the rest of the
// text is kept, so no line is ever dropped, and one warning counts those bytes. A byte that a
// legacy encoding leaves undefined, or reads as a C1 control (0x81 of windows-1252 and of EUC-JP,
// as ICU reads them) or as a code point for private use (0xDB of TIS-620, which IBM's tables give
// to a glyph of their own, 0xFF of windows-949), is one that it does not read, U+FFFD and counted;
// but the Apple logo of Mac Roman's 0xF0 and a character of two bytes or more in a range that an
// encoding leaves to its users (Big5's, windows-949's) are read. In UTF-8 each stray byte reads as
// its windows-1252 character and one warning counts them (the five that windows-1252 leaves
// undefined are U+FFFD, counted apart), and a character that the end of the text cuts short after
// its second byte is U+FFFD with a warning of its own. The control characters that texts do not
// hold, every C0 control but tab and the line and page ends, DEL and the C1 controls of a form of
// Unicode, and the non-characters (U+FFFE, U+FFFF, U+FDD0 to U+FDEF, the last two of each plane),
// are left out, as readers leave them out, and one warning counts them; in an encoding of more than
// one byte a character but UTF-16 and UTF-32, those of ASCII (but the escapes and shifts of the
// encodings that escapes switch) are left out of the bytes before these are read, so that a
// character whose bytes one splits (a NUL that a copy brought in) is kept. ISO-2022-CN reads the
// planes of CNS 11643 as EUC-TW reads them, and ISO-2022-KR its ASCII as ASCII.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/charset/byte_tables.h"
#include "bedrock/charset/encoding_detection.h"

struct UConverter;

namespace brevane::docs::charset {

// Decodes one text, given piece by piece, into UTF-16. A sequence cut between two pieces is
// joined; one still open at the last piece becomes U+FFFD. The byte-order mark is not skipped
// here: hand on the bytes after `Encoding::mark_size`.
class TextDecoder {
 public:
  // `encoding` is a name that ICU opens or one of ByteTableOf; any other decodes as UTF-8. Every
  // sequence that it does not read is U+FFFD, without a word.
  explicit TextDecoder(const std::string& encoding);
  // As above, but the stray bytes of UTF-8 read as their windows-1252 characters and the stray
  // controls are left out, and the last piece logs one warning that counts the stray bytes read
  // so, one that counts the bytes read as U+FFFD, each naming the offset of the first, one for a
  // UTF-8 character that the end cuts short, and one that counts the controls; `offset` is that of
  // the first byte handed on. With `warn` false it counts them without a word, as the weighing of
  // a reading does.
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
  // Decodes without leaving anything out, and where `offsets` is not null gives in it the offset
  // in `bytes` of each unit that it appends (-1 for one of bytes that an earlier piece cut).
  void Convert(std::string_view bytes, bool last, std::u16string& out,
               std::vector<int32_t>* offsets = nullptr);
  // Makes U+FFFD of the C1 controls and undefined bytes that a legacy encoding reads into `out`
  // from `start` on, the reading of `read`, and counts them.
  void ReplaceUnmapped(std::string_view read, std::u16string& out, size_t start);

  struct Close {
    void operator()(UConverter* converter) const;
  };
  // The table of an encoding that ICU does not convert, or else null and the converter.
  const ByteTable* table_ = nullptr;
  std::unique_ptr<UConverter, Close> converter_;
  // How the encoding reads a byte that it has no character for: as U+FFFD, or as a C1 control
  // where a legacy encoding's table leaves it so (kOneByte: each unit read is one byte; kLegacy:
  // its characters are of more than one byte); a form of Unicode reads C1 controls as the
  // characters that they are (kUnicode).
  enum class Form { kOneByte, kLegacy, kUnicode };
  Form form_ = Form::kOneByte;
  // The offsets of the units of the piece being read, for a kLegacy form that is counted.
  std::vector<int32_t> offsets_;
  // Whether the converter reads EUC-TW, whose en dash ICU's table reads as another dash.
  bool cns_dashes_ = false;
  // The bytes that the encoding, of one byte a character, leaves undefined where ICU's table reads
  // a character: each is U+FFFD, and counted.
  std::bitset<256> undefined_in_icu_;
  // What reads ISO-2022-CN in place of ICU's converter, or null.
  class Iso2022CnReader;
  std::unique_ptr<Iso2022CnReader> iso2022cn_;
  // What the converter's callback counts of the bytes that it does not read; null when they are
  // U+FFFD without a word. It lives apart, so that the callback's pointer to it outlives a move.
  struct Strays;
  std::unique_ptr<Strays> strays_;
};

// Decodes one text, given piece by piece, in the encoding that DetectEncoding finds from its first
// piece, without the mark. While every byte so far is ASCII, which reads alike in each encoding
// that DetectEncoding may name for such a start but UTF-16 (which the first piece shows), the
// encoding is found again from the first piece that holds a byte beyond it, or the escapes of an
// encoding of seven bits a byte, so that a long text that starts in ASCII is still read by its
// letters, as DetectEncoding reads the whole of one.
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

// Leaves out of the UTF-8 `text` the controls and non-characters that the decoder leaves out of a
// text, as the character references of a markup give them (`&#1;`, `&#129;`, `&#xFFFE;`); returns
// how many it left out.
int64_t EraseStrayControls(std::string& text);
// Logs the decoder's warning that counts `count` controls left out, where there are any.
void ReportStrayControls(int64_t count);

// Whether `code_point` is one for private use that no listed encoding defines as a character of
// its own: every one but the Apple logo (U+F8FF) of Mac Roman's byte 0xF0. A legacy encoding that
// reads a byte as one leaves the byte undefined.
bool IsPrivateUseOfNoEncoding(char32_t code_point);

}  // namespace brevane::docs::charset
