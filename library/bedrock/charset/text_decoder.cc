#include "bedrock/charset/text_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bedrock/charset/byte_tables.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/language_model.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::charset {
namespace {

constexpr Logger kLogger{"Charset"};

// Writes U+FFFD for every sequence that is ill-formed or has no Unicode mapping.
void ReplaceWithFffd(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  static constexpr UChar kReplacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

// ICU's names of the converters of ISO-2022-KR and ISO-2022-CN and its extension, whatever label
// opened them.
constexpr std::string_view kIso2022Kr = "ISO_2022,locale=ko,version=0";
constexpr std::string_view kIso2022Cn = "ISO_2022,locale=zh,version=0";
constexpr std::string_view kIso2022CnExt = "ISO_2022,locale=zh,version=1";

// A byte that an encoding of one byte a character leaves undefined where ICU's table of it reads
// a character, by ICU's name of the converter: windows-1253 defines no 0xAA (in Microsoft's table
// and the WHATWG's alike), which ICU's table reads as "ª", a letter of no Greek text, so that a
// stray byte there read as a letter with no word.
struct UndefinedInIcu {
  std::string_view converter;
  unsigned char byte;
};
constexpr UndefinedInIcu kUndefinedInIcu[] = {{"ibm-5349_P100-1998", 0xAA}};

UConverter* OpenConverter(const std::string& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status) || converter == nullptr) {
    status = U_ZERO_ERROR;
    converter = ucnv_open(kUtf8.data(), &status);
  }
  // ICU's ISO-2022-KR reads its ASCII as code page 949 reads it, the backslash as the won sign
  // ("C:₩Windows"); its second version reads the same Korean and ASCII as ASCII.
  if (converter != nullptr && ucnv_getName(converter, &status) == kIso2022Kr) {
    ucnv_close(converter);
    status = U_ZERO_ERROR;
    converter = ucnv_open("ISO_2022,locale=ko,version=1", &status);
  }
  if (converter != nullptr) {
    ucnv_setToUCallBack(converter, ReplaceWithFffd, nullptr, nullptr, nullptr, &status);
  }
  return converter;
}

// Whether `converter` reads UTF-16 or UTF-32, whose units hold the bytes of controls.
bool ReadsWideUnicode(UConverter* converter) {
  switch (ucnv_getType(converter)) {
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
      return true;
    default:
      return false;
  }
}

// Whether `converter` reads a form of Unicode, in which a C1 control is a character of the text,
// where the table of a legacy encoding reads one for a byte that it has no character for.
bool ReadsUnicode(UConverter* converter) {
  switch (ucnv_getType(converter)) {
    case UCNV_UTF8:
    case UCNV_CESU8:
    case UCNV_UTF7:
    case UCNV_IMAP_MAILBOX:
    case UCNV_SCSU:
    case UCNV_BOCU1:
      return true;
    default:
      return ReadsWideUnicode(converter);
  }
}

// Whether `converter` reads characters of more than one byte whose bytes a C0 control never is, as
// the encodings of one byte a character, UTF-16 and UTF-32 do not: UTF-8, the East Asian encodings
// and those that escapes switch.
bool ReadsControlsApart(UConverter* converter) {
  return !ReadsWideUnicode(converter) && ucnv_getMaxCharSize(converter) > 1;
}

// Whether `c` is a stray control that a character of such an encoding may hold between its
// bytes (a NUL that a copy brought in): a control of ASCII that a reader leaves out, but the escape
// and shifts of the encodings that escapes switch.
bool IsControlWithinCharacter(char c) {
  return IsLeftOutControlByte(static_cast<unsigned char>(c), /*shifts_kept=*/true);
}

// Whether `byte` of UTF-8 is a control of ASCII that a reader leaves out (IsLeftOutControl): no
// byte of a sequence of more than one is one.
bool IsLeftOutAsciiControl(char byte) {
  return static_cast<unsigned char>(byte) < 0x80 &&
         IsLeftOutControl(static_cast<unsigned char>(byte));
}

// Whether the bytes at `at` of UTF-8 `text` are a C1 control, of C2 80 to C2 9F: C2 and a byte
// that follows a lead byte, of which it is the character.
bool IsC1ControlAt(std::string_view text, size_t at) {
  return text[at] == '\xC2' && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
         IsLeftOutControl(static_cast<unsigned char>(text[at + 1]));
}

// Whether `code_point` is of `symbol_class`, one of a class beyond U+0100 that few characters of
// a text are: most units are below its first code point, and need no search of the table.
bool IsOfRareClass(char32_t code_point, SymbolClass symbol_class) {
  return code_point >= FirstOfClass(symbol_class) && ClassOf(code_point) == symbol_class;
}

}  // namespace

bool IsPrivateUseOfNoEncoding(char32_t code_point) {
  // The Apple logo, a code point for private use that Mac Roman gives its byte 0xF0.
  constexpr char32_t kAppleLogo = 0xF8FF;
  return code_point != kAppleLogo && IsOfRareClass(code_point, SymbolClass::kPrivateUse);
}

namespace {

// Whether `code_point` is a non-character (U+FFFE, U+FFFF, U+FDD0 ...), which no text exchanges
// and a reader leaves out with the stray controls.
bool IsNonCharacter(char32_t code_point) {
  return IsOfRareClass(code_point, SymbolClass::kNonCharacter);
}

// The number of units of the stray control or non-character at `at` of `text`, or 0 where none
// starts there.
size_t StraySizeAt(std::u16string_view text, size_t at) {
  // A legacy encoding's C1 controls are bytes that it does not read, U+FFFD before this is asked.
  const char16_t unit = text[at];
  if (IsLeftOutControl(unit) || IsNonCharacter(unit)) return 1;
  if (unit < 0xD800 || unit > 0xDBFF || at + 1 == text.size()) return 0;
  const char16_t low = text[at + 1];
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  const char32_t code_point = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
  return IsNonCharacter(code_point) ? 2 : 0;
}

// The number of bytes of the stray control or non-character at `at` of the well-formed UTF-8
// `text`, or 0 where none starts there.
size_t StraySizeAt(std::string_view text, size_t at) {
  if (IsLeftOutAsciiControl(text[at])) return 1;
  if (IsC1ControlAt(text, at)) return 2;
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 0;
  if (size == 0 || at + size > text.size()) return 0;
  char32_t code_point = lead & (size == 4 ? 0x07 : 0x0F);
  for (size_t i = 1; i < size; ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return IsNonCharacter(code_point) ? size : 0;
}

// Erases the stray controls and non-characters of `text` (UTF-16, or well-formed UTF-8) from
// `from` on; returns how many it erased.
template <typename Text>
int64_t EraseStrays(Text& text, size_t from) {
  using Unit = std::make_unsigned_t<typename Text::value_type>;
  // A unit below the first of a non-character and of a sequence of more than one (a lead byte
  // or a surrogate) that is no control starts no stray: most units of most texts.
  const char32_t first_rare = std::min<char32_t>(FirstOfClass(SymbolClass::kNonCharacter),
                                                 sizeof(Unit) == 1 ? 0x80 : 0xD800);
  size_t kept = std::min(from, text.size());
  int64_t erased = 0;
  for (size_t at = kept; at < text.size();) {
    if (const auto unit = static_cast<Unit>(text[at]);
        unit < first_rare && !IsLeftOutControl(unit)) {
      text[kept++] = text[at++];
    } else if (const size_t size = StraySizeAt(text, at); size > 0) {
      at += size;
      ++erased;
    } else {
      text[kept++] = text[at++];
    }
  }
  text.resize(kept);
  return erased;
}

// The character of the bytes `bytes` in `converter`, or nothing where they are not one.
std::u16string OneCharacter(UConverter* converter, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UChar units[4];
  ucnv_resetToUnicode(converter);
  const int32_t length =
      ucnv_toUChars(converter, units, 4, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || length == 0 || (length == 1 && units[0] == 0xFFFD)) return {};
  return {reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)};
}

// CNS 11643's 0x2139 (EUC-TW's A1 B9) is the en dash, the character of Big5's A1 56 that it was
// drawn from, and what iconv reads and writes there; ICU's table reads it as the small em dash
// U+FE58 and gives U+2013 no bytes, so that a dash that a writer typed read as "﹘". The
// converters that read the plane are told apart by their names.
bool ReadsCnsPlaneOne(UConverter* converter) {
  static const std::string kEucTw = [] {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* euc_tw = ucnv_open("EUC-TW", &status);
    if (euc_tw == nullptr) return std::string();
    std::string name = ucnv_getName(euc_tw, &status);
    ucnv_close(euc_tw);
    return U_FAILURE(status) ? std::string() : name;
  }();
  UErrorCode status = U_ZERO_ERROR;
  return converter != nullptr && !kEucTw.empty() && ucnv_getName(converter, &status) == kEucTw;
}

void ReadCnsDashes(std::u16string& out, size_t from) {
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), u'\uFE58', u'\u2013');
}

}  // namespace

// The bytes of one text that its encoding does not read: in UTF-8, stray bytes, which the
// converter's callback reads as their windows-1252 characters, but for the five that windows-1252
// leaves undefined; in another encoding, bytes that it reads as U+FFFD.
struct TextDecoder::Strays {
  // How many bytes, and the offset of the first.
  struct Tally {
    int64_t count = 0;
    int64_t first = -1;
    void Add(int64_t where, int64_t length) {
      first = count == 0 ? where : std::min(first, where);
      count += length;
    }
  };
  // The name of the encoding, as the warning gives it.
  std::string encoding;
  bool utf8 = false;
  // The offset of the piece being decoded, and its first byte.
  int64_t offset = 0;
  const char* piece = nullptr;
  // The bytes read as U+FFFD, and the stray bytes of UTF-8 read as windows-1252 characters.
  Tally replaced;
  Tally read_as_windows_1252;
  // The offset of a character that the end of the text cuts short, or -1.
  int64_t cut = -1;
  // The controls left out (IsLeftOutControl).
  int64_t controls = 0;
  // The offsets in the piece of the stray control bytes left out before it was decoded, in order.
  std::vector<int64_t> left_out;
  // Whether the last piece logs what was counted.
  bool warn = true;

  // The offset in the piece of the byte at `at` once `left_out` was left out. O(log n): the
  // offsets are distinct and in order, so that the kth less k never falls, and the bytes left out
  // before that byte are those whose offset less their place in `left_out` is at most `at`.
  int64_t InPiece(int64_t at) const {
    size_t before = 0;
    for (size_t count = left_out.size(); count > 0;) {
      const size_t half = count / 2;
      if (left_out[before + half] - static_cast<int64_t>(before + half) <= at) {
        before += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return at + static_cast<int64_t>(before);
  }
  // The offset in the text of the byte at `at` of the piece (once `left_out` was left out).
  int64_t InText(int64_t at) const { return std::max<int64_t>(offset + InPiece(at), 0); }
  // Counts the `length` bytes at `at` of the piece (once `left_out` was left out), which are read
  // as U+FFFD.
  void Unread(int64_t at, int64_t length) { replaced.Add(InText(at), length); }
  static void Read(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                   int32_t length, UConverterCallbackReason reason, UErrorCode* status);
  void Report() const;
};

// ICU hands on the longest start of a character that breaks off, with the source just after it.
// In UTF-8 each of its bytes is a stray one, as in "caf\xE9 " or "caf\xE9\x85 " ("café… "), but
// for a start of two bytes or more that the end of the text cuts short: that is a character of
// UTF-8 whose end was lost. A lone byte at the end is a stray one, as in a last word "caf\xE9".
void TextDecoder::Strays::Read(const void* context, UConverterToUnicodeArgs* args,
                               const char* bytes, int32_t length, UConverterCallbackReason reason,
                               UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  auto* strays = static_cast<Strays*>(const_cast<void*>(context));
  const int64_t at = (args->source - strays->piece) - length;
  const bool cut = strays->utf8 && *status == U_TRUNCATED_CHAR_FOUND && length > 1;
  *status = U_ZERO_ERROR;
  static constexpr UChar kReplacement = 0xFFFD;
  if (cut) {
    strays->cut = strays->offset + strays->InPiece(at);
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
    return;
  }
  if (!strays->utf8) {
    strays->Unread(at, length);
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
    return;
  }
  for (int32_t i = 0; i < length && U_SUCCESS(*status); ++i) {
    const UChar character = Windows1252Character(static_cast<unsigned char>(bytes[i]));
    if (character == kReplacement) {
      strays->Unread(at + i, 1);
    } else {
      strays->read_as_windows_1252.Add(strays->InText(at + i), 1);
    }
    ucnv_cbToUWriteUChars(args, &character, 1, 0, status);
  }
}

void TextDecoder::Strays::Report() const {
  const Tally& recovered = read_as_windows_1252;
  if (recovered.count == 1) {
    kLogger.W("a byte that is not UTF-8 is read as windows-1252, at offset {}", recovered.first);
  } else if (recovered.count > 1) {
    kLogger.W("{} bytes that are not UTF-8 are read as windows-1252, the first at offset {}",
              recovered.count, recovered.first);
  }
  if (replaced.count == 1) {
    kLogger.W("a byte that {} does not read is U+FFFD, at offset {}", encoding, replaced.first);
  } else if (replaced.count > 1) {
    kLogger.W("{} bytes that {} does not read are U+FFFD, the first at offset {}", replaced.count,
              encoding, replaced.first);
  }
  if (cut >= 0) {
    kLogger.W("the text ends within a UTF-8 character, cut short at offset {}: it reads as U+FFFD",
              cut);
  }
  ReportStrayControls(controls);
}

// ISO-2022-CN, and its extension, read by their escapes as RFC 1922 gives them: ASCII, and after
// SO the two-byte set that ESC $ ) designates (GB 2312, CNS 11643 plane 1, and ISO-IR-165 in the
// extension), a character of the one that ESC $ * designates (plane 2) after each ESC N, and in
// the extension of the one that ESC $ + designates (planes 3 to 7) after each ESC O; a line end
// undoes the designations and the shift. ICU's converter reads the signs, digits and Latin
// letters of plane 1 as those of ASCII ("，：" as ",:", "１" as "1") and its radicals as U+FFFD,
// where EUC-TW, which writes the same plane, reads them as themselves: planes 1 and 2 are read
// here as EUC-TW reads them, each other set as ICU's converter reads it.
class TextDecoder::Iso2022CnReader {
 public:
  explicit Iso2022CnReader(bool extended) : extended_(extended) {
    UErrorCode status = U_ZERO_ERROR;
    euc_tw_.reset(ucnv_open("EUC-TW", &status));
    status = U_ZERO_ERROR;
    others_.reset(ucnv_open(extended ? kIso2022CnExt.data() : kIso2022Cn.data(), &status));
    for (UConverter* converter : {euc_tw_.get(), others_.get()}) {
      status = U_ZERO_ERROR;
      if (converter != nullptr) {
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
      }
    }
  }

  // Appends the UTF-16 of `bytes` to `out`, and tells `strays` (where not null) of each sequence
  // that it does not read, which is U+FFFD. An escape or a character that the end of `bytes` cuts
  // is read with the next piece, or is U+FFFD where `last`.
  void Read(std::string_view bytes, bool last, std::u16string& out, Strays* strays);

 private:
  // The escape, character or byte that starts `rest`: an escape that designates a set (ESC $ ) F,
  // ESC $ * F, ESC $ + F) or takes one character of a set (ESC N or ESC O and two bytes) is four
  // bytes long, and a character that SO shifts to two, each byte after the first a graphic one of
  // ASCII. Where a byte breaks one off, the bytes before it are one sequence that is not read, so
  // that the byte (a line end) is read on its own.
  struct Sequence {
    size_t size;
    bool whole;
    // Whether the end of `rest` cuts the sequence.
    bool cut = false;
  };
  Sequence SequenceAt(std::string_view rest) const {
    const auto graphic = [](char c) { return c > 0x20 && c < 0x7F; };
    std::string_view form;
    if (rest[0] == '\x1B') {
      form = rest.size() > 1 && rest[1] == '$' ? "\x1B$)_" : "\x1BN__";
    } else if (shifted_ && graphic(rest[0])) {
      form = "__";
    } else {
      return {1, true};
    }
    // Each byte of `form` stands for itself, but ')' for one of ")*+", 'N' for ESC N or ESC O and
    // '_' for a graphic byte.
    for (size_t i = 1; i < form.size(); ++i) {
      if (i == rest.size()) return {i, false, true};
      const char c = rest[i];
      const bool fits = form[i] == '_'   ? graphic(c)
                        : form[i] == ')' ? c == ')' || c == '*' || c == '+'
                        : form[i] == 'N' ? c == 'N' || c == 'O'
                                         : c == form[i];
      if (!fits) return {i, false};
    }
    return {form.size(), true};
  }

  // The character of the two bytes at `pair` in the set that `final` (the last byte of its
  // designation) names, as the designation `intermediate` ($ ) for the set that SO shifts to,
  // $ * after ESC N, $ + after ESC O) designates it; nothing where none is.
  std::u16string Character(char intermediate, char final, const char* pair) const {
    const char high = static_cast<char>(pair[0] | 0x80);
    const char low = static_cast<char>(pair[1] | 0x80);
    if (euc_tw_ != nullptr && intermediate == ')' && final == 'G') {
      std::u16string character = OneCharacter(euc_tw_.get(), std::string{high, low});
      ReadCnsDashes(character, 0);
      return character;
    }
    if (euc_tw_ != nullptr && intermediate == '*' && final == 'H') {
      return OneCharacter(euc_tw_.get(), std::string{'\x8E', '\xA2', high, low});
    }
    const bool known = (intermediate == ')' && (final == 'A' || (extended_ && final == 'E'))) ||
                       (extended_ && intermediate == '+' && final >= 'I' && final <= 'M');
    if (!known || others_ == nullptr) return {};
    const char shift[] = {intermediate == ')' ? '\x0E' : '\x1B', 'O'};
    std::string bytes = {'\x1B', '$', intermediate, final};
    bytes.append(shift, intermediate == ')' ? 1 : 2);
    bytes.append(pair, 2);
    return OneCharacter(others_.get(), bytes);
  }

  bool extended_;
  std::unique_ptr<UConverter, TextDecoder::Close> euc_tw_;
  std::unique_ptr<UConverter, TextDecoder::Close> others_;
  // The final bytes of the sets designated for SO, ESC N and ESC O, or 0.
  char shifted_set_ = 0;
  char single_set_ = 0;
  char extended_set_ = 0;
  bool shifted_ = false;
  // The start of an escape or a character that the last piece cut.
  std::string carried_;
};

void TextDecoder::Iso2022CnReader::Read(std::string_view bytes, bool last, std::u16string& out,
                                        Strays* strays) {
  std::string joined = std::move(carried_);
  carried_.clear();
  // Offsets within `bytes`: the carried bytes stand before it.
  const auto start = -static_cast<int64_t>(joined.size());
  joined.append(bytes);
  const std::string_view data = joined;
  const auto read = [&](size_t at, size_t size, const std::u16string& character) {
    if (!character.empty()) {
      out += character;
      return;
    }
    out += u'\uFFFD';
    if (strays != nullptr) strays->Unread(start + static_cast<int64_t>(at), size);
  };
  for (size_t at = 0; at < data.size();) {
    const auto byte = static_cast<unsigned char>(data[at]);
    const Sequence sequence = SequenceAt(data.substr(at));
    if (sequence.cut) {
      if (!last) {
        carried_.assign(data.substr(at));
        return;
      }
      read(at, data.size() - at, {});
      return;
    }
    const char* next = data.data() + at + 1;
    if (!sequence.whole) {
      read(at, sequence.size, {});
    } else if (byte == 0x1B && next[0] == '$') {
      (next[1] == ')' ? shifted_set_ : next[1] == '*' ? single_set_ : extended_set_) = next[2];
    } else if (byte == 0x1B) {
      const char set = next[0] == 'N' ? single_set_ : extended_set_;
      read(at, 4, set == 0 ? u"" : Character(next[0] == 'N' ? '*' : '+', set, next + 1));
    } else if (sequence.size == 2) {
      read(at, 2, shifted_set_ == 0 ? u"" : Character(')', shifted_set_, data.data() + at));
    } else if (byte >= 0x80) {
      read(at, 1, {});
    } else if (byte == 0x0E || byte == 0x0F) {
      shifted_ = byte == 0x0E;
    } else {
      if (byte == '\n' || byte == '\r') {
        shifted_ = false;
        shifted_set_ = single_set_ = extended_set_ = 0;
      }
      out += static_cast<char16_t>(byte);
    }
    at += sequence.size;
  }
}

void TextDecoder::Close::operator()(UConverter* converter) const { ucnv_close(converter); }

TextDecoder::TextDecoder(const std::string& encoding) : table_(ByteTableOf(encoding)) {
  if (table_ != nullptr) return;
  converter_.reset(OpenConverter(encoding));
  // Without a converter (ICU could not open even UTF-8), it reads UTF-8.
  if (converter_ == nullptr || ReadsUnicode(converter_.get())) {
    form_ = Form::kUnicode;
  } else if (ucnv_getMaxCharSize(converter_.get()) > 1) {
    form_ = Form::kLegacy;
  }
  UErrorCode status = U_ZERO_ERROR;
  const std::string_view name =
      converter_ == nullptr ? std::string_view() : ucnv_getName(converter_.get(), &status);
  cns_dashes_ = ReadsCnsPlaneOne(converter_.get());
  for (const UndefinedInIcu& undefined : kUndefinedInIcu) {
    if (form_ == Form::kOneByte && name == undefined.converter) {
      undefined_in_icu_.set(undefined.byte);
    }
  }
  if (name == kIso2022Cn || name == kIso2022CnExt) {
    iso2022cn_ = std::make_unique<Iso2022CnReader>(name == kIso2022CnExt);
  }
}

TextDecoder::TextDecoder(const Encoding& encoding, size_t offset, bool warn)
    : TextDecoder(encoding.name) {
  strays_ = std::make_unique<Strays>();
  strays_->warn = warn;
  strays_->encoding = encoding.name;
  strays_->offset = static_cast<int64_t>(offset);
  if (converter_ == nullptr) return;
  strays_->utf8 = encoding.IsUtf8() || ucnv_getType(converter_.get()) == UCNV_UTF8;
  if (strays_->utf8) strays_->encoding = kUtf8;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter_.get(), Strays::Read, strays_.get(), nullptr, nullptr, &status);
}
TextDecoder::~TextDecoder() = default;
TextDecoder::TextDecoder(TextDecoder&&) noexcept = default;
TextDecoder& TextDecoder::operator=(TextDecoder&&) noexcept = default;

void TextDecoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  const size_t start = out.size();
  if (strays_ == nullptr) {
    Convert(bytes, last, out);
    return;
  }
  // A stray control between the bytes of a character (a NUL that a copy brought in) is left out
  // before the character is read, so that it is kept.
  std::string kept;
  std::string_view read = bytes;
  strays_->left_out.clear();
  if (converter_ != nullptr && ReadsControlsApart(converter_.get()) &&
      std::ranges::any_of(bytes, [](char c) { return IsControlWithinCharacter(c); })) {
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (IsControlWithinCharacter(bytes[at])) {
        strays_->left_out.push_back(static_cast<int64_t>(at));
      } else {
        kept += bytes[at];
      }
    }
    strays_->controls += static_cast<int64_t>(strays_->left_out.size());
    read = kept;
  }
  Convert(read, last, out, form_ == Form::kLegacy ? &offsets_ : nullptr);
  if (form_ != Form::kUnicode) ReplaceUnmapped(read, out, start);
  strays_->controls += EraseStrays(out, start);
  strays_->offset += static_cast<int64_t>(bytes.size());
  if (last && strays_->warn) strays_->Report();
}

// A byte that a legacy encoding leaves undefined in its table, or maps to a C1 control (0x81 of
// windows-1252 and of EUC-JP, ICU's readings of them) or to a code point for private use (0xDB to
// 0xDE and 0xFC to 0xFF of TIS-620 and windows-874, which IBM's tables give to glyphs of its own,
// and 0xFF of windows-949), is one that it does not read: U+FFFD, and counted. The Apple logo that
// Mac Roman writes at 0xF0 (U+F8FF) is its character, and so is a character of two bytes or more
// in a range that an encoding leaves to its users (Big5's, windows-949's). In an encoding of one
// byte a character each byte of `read` is one unit of `out` from `start` on; in another `offsets_`
// tells where each unit's bytes start, and a unit is of the bytes up to the next unit's.
void TextDecoder::ReplaceUnmapped(std::string_view read, std::u16string& out, size_t start) {
  for (size_t i = start; i < out.size(); ++i) {
    const char16_t unit = out[i];
    // ICU's converters count what they do not read by the callback; a table's U+FFFD is counted
    // here.
    const bool undefined = (table_ != nullptr && unit == 0xFFFD) ||
                           (form_ == Form::kOneByte &&
                            undefined_in_icu_.test(static_cast<unsigned char>(read[i - start])));
    const bool private_use = IsPrivateUseOfNoEncoding(unit);
    if (!undefined && !private_use && !(unit >= 0x80 && IsLeftOutControl(unit))) continue;
    int64_t at = static_cast<int64_t>(i - start);
    int64_t size = 1;
    if (form_ != Form::kOneByte) {
      at = std::max<int32_t>(offsets_[i - start], 0);
      int64_t end = static_cast<int64_t>(read.size());
      for (size_t next = i + 1; next < out.size(); ++next) {
        if (offsets_[next - start] > at) {
          end = offsets_[next - start];
          break;
        }
      }
      size = std::max<int64_t>(end - at, 1);
    }
    if (private_use && size > 1) continue;
    out[i] = 0xFFFD;
    strays_->Unread(at, size);
  }
}

void TextDecoder::Convert(std::string_view bytes, bool last, std::u16string& out,
                          std::vector<int32_t>* offsets) {
  if (iso2022cn_ != nullptr) {
    const size_t first = out.size();
    iso2022cn_->Read(bytes, last, out, strays_.get());
    // Its reader counts what it does not read itself, and tells no offsets.
    if (offsets != nullptr) offsets->assign(out.size() - first, -1);
    return;
  }
  if (table_ != nullptr) {
    const size_t written = out.size();
    out.resize(written + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      out[written + i] = (*table_)[static_cast<unsigned char>(bytes[i])];
    }
    return;
  }
  if (converter_ == nullptr) {  // ICU could not open even UTF-8.
    out += lexconv::ToU16StringReplacing(bytes);
    return;
  }
  const char* source = bytes.data();
  const char* source_end = bytes.data() + bytes.size();
  if (strays_ != nullptr) strays_->piece = source;
  const size_t first = out.size();
  size_t written = first;
  // One unit per byte is enough for every encoding but a few, for which the loop grows it.
  out.resize(written + bytes.size() + 16);
  if (offsets != nullptr) offsets->resize(out.size() - first);
  while (true) {
    UErrorCode status = U_ZERO_ERROR;
    UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
    UChar* const target_start = target;
    UChar* const target_end = reinterpret_cast<UChar*>(out.data()) + out.size();
    // ICU gives each unit's offset from where this call starts in the bytes.
    const auto from = static_cast<int32_t>(source - bytes.data());
    int32_t* const unit_offsets =
        offsets == nullptr ? nullptr : offsets->data() + (written - first);
    ucnv_toUnicode(converter_.get(), &target, target_end, &source, source_end, unit_offsets, last,
                   &status);
    const auto appended = static_cast<size_t>(target - target_start);
    for (size_t i = 0; unit_offsets != nullptr && i < appended; ++i) {
      if (unit_offsets[i] >= 0) unit_offsets[i] += from;
    }
    written += appended;
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() + (source_end - source) + 64);
    if (offsets != nullptr) offsets->resize(out.size() - first);
  }
  out.resize(written);
  if (offsets != nullptr) offsets->resize(written - first);
  if (cns_dashes_) ReadCnsDashes(out, first);
  if (undefined_in_icu_.any()) {
    // One unit a byte.
    for (size_t i = first; i < out.size(); ++i) {
      if (undefined_in_icu_.test(static_cast<unsigned char>(bytes[i - first]))) out[i] = 0xFFFD;
    }
  }
}

int64_t TextDecoder::unread() const {
  return strays_ == nullptr ? 0
                            : strays_->replaced.count + strays_->read_as_windows_1252.count +
                                  (strays_->cut >= 0 ? 1 : 0);
}

void DetectingDecoder::Decode(std::string_view piece, bool last, std::u16string& out) {
  const bool first = !decoder_.has_value();
  const size_t start = offset_;
  offset_ += piece.size();
  // Once the encoding is decided, no piece is looked at again.
  const bool beyond_ascii = (first || undecided_) && HoldsBeyondAscii(piece);
  // The escapes of an encoding of seven bits a byte tell it too, though they are ASCII.
  const bool escapes = undecided_ && !beyond_ascii && !SevenBitEncoding(piece).empty();
  if (first || (undecided_ && (beyond_ascii || escapes))) {
    encoding_ = DetectEncoding(piece, syntax_, last);
    if (!first) encoding_.mark_size = 0;  // A mark only counts at the start.
    piece.remove_prefix(std::min(encoding_.mark_size, piece.size()));
    decoder_.emplace(encoding_, start + encoding_.mark_size);
    undecided_ = encoding_.IsUtf8() && encoding_.mark_size == 0 && !beyond_ascii;
  }
  decoder_->Decode(piece, last, out);
}

std::u16string DecodeToUtf16(std::string_view bytes, const Encoding& encoding) {
  const std::string_view text = bytes.substr(std::min(encoding.mark_size, bytes.size()));
  if (encoding.IsUtf8()) {
    if (auto converted = lexconv::UtfConv<char16_t>(text)) {
      ReportStrayControls(EraseStrays(*converted, 0));
      return *std::move(converted);
    }
  }
  std::u16string out;
  TextDecoder(encoding, encoding.mark_size).Decode(text, true, out);
  return out;
}

std::u16string DecodeToUtf16(std::string_view bytes, TextSyntax syntax) {
  return DecodeToUtf16(bytes, DetectEncoding(bytes, syntax, true));
}

std::string DecodeToUtf8(std::string_view bytes, const Encoding& encoding) {
  const std::string_view text = bytes.substr(std::min(encoding.mark_size, bytes.size()));
  if (encoding.IsUtf8() && lexconv::IsValidUtf8(text)) {
    std::string kept(text);
    ReportStrayControls(EraseStrays(kept, 0));
    return kept;
  }
  return lexconv::ToU8String(DecodeToUtf16(bytes, encoding));
}

std::string DecodeToUtf8(std::string_view bytes, TextSyntax syntax) {
  return DecodeToUtf8(bytes, DetectEncoding(bytes, syntax, true));
}

int64_t EraseStrayControls(std::string& text) { return EraseStrays(text, 0); }

void ReportStrayControls(int64_t count) {
  if (count == 1) {
    kLogger.W("a control character that no text holds is left out");
  } else if (count > 1) {
    kLogger.W("{} control characters that no text holds are left out", count);
  }
}

}  // namespace brevane::docs::charset
