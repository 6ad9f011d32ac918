#include "bedrock/charset/text_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/charset/byte_tables.h"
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

UConverter* OpenConverter(const std::string& encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status) || converter == nullptr) {
    status = U_ZERO_ERROR;
    converter = ucnv_open(kUtf8.data(), &status);
  }
  if (converter != nullptr) {
    ucnv_setToUCallBack(converter, ReplaceWithFffd, nullptr, nullptr, nullptr, &status);
  }
  return converter;
}

// Whether `unit` is a control character that a reader leaves out of a text: every C0 control but
// tab and the line and page ends, NUL among them, and DEL, which the code pages of IBM read their
// byte 0x1C as (ICU's tables swap it with the controls 0x1A and 0x7F).
constexpr bool IsStrayControl(char16_t unit) {
  return (unit < 0x20 && !(unit >= u'\t' && unit <= u'\r')) || unit == 0x7F;
}

// Erases the stray controls of `text` from `from` on; returns how many it erased.
int64_t EraseStrayControls(std::u16string& text, size_t from) {
  const auto begin = text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size()));
  const auto kept = std::remove_if(begin, text.end(), IsStrayControl);
  const auto erased = static_cast<int64_t>(text.end() - kept);
  text.erase(kept, text.end());
  return erased;
}

void ReportStrayControls(int64_t count) {
  if (count == 1) {
    kLogger.W("a control character that no text holds is left out");
  } else if (count > 1) {
    kLogger.W("{} control characters that no text holds are left out", count);
  }
}

}  // namespace

// The bytes of one text that its encoding does not read: in UTF-8, stray bytes, which the
// converter's callback reads as their windows-1252 characters; in another encoding, bytes that it
// reads as U+FFFD.
struct TextDecoder::Strays {
  // The name of the encoding, as the warning gives it.
  std::string encoding;
  bool utf8 = false;
  // The offset of the piece being decoded, and its first byte.
  int64_t offset = 0;
  const char* piece = nullptr;
  int64_t count = 0;
  int64_t first = -1;
  // The offset of a character that the end of the text cuts short, or -1.
  int64_t cut = -1;
  // The stray controls left out (IsStrayControl).
  int64_t controls = 0;
  // Whether the last piece logs what was counted.
  bool warn = true;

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
  const int64_t at = strays->offset + (args->source - strays->piece) - length;
  const bool cut = strays->utf8 && *status == U_TRUNCATED_CHAR_FOUND && length > 1;
  *status = U_ZERO_ERROR;
  static constexpr UChar kReplacement = 0xFFFD;
  if (cut) {
    strays->cut = at;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
    return;
  }
  if (strays->count == 0) strays->first = std::max<int64_t>(at, 0);
  strays->count += length;
  if (!strays->utf8) {
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
    return;
  }
  for (int32_t i = 0; i < length && U_SUCCESS(*status); ++i) {
    const UChar character = Windows1252Character(static_cast<unsigned char>(bytes[i]));
    ucnv_cbToUWriteUChars(args, &character, 1, 0, status);
  }
}

void TextDecoder::Strays::Report() const {
  if (utf8 && count == 1) {
    kLogger.W("a byte that is not UTF-8 is read as windows-1252, at offset {}", first);
  } else if (utf8 && count > 1) {
    kLogger.W("{} bytes that are not UTF-8 are read as windows-1252, the first at offset {}", count,
              first);
  } else if (count == 1) {
    kLogger.W("a byte that {} does not read is U+FFFD, at offset {}", encoding, first);
  } else if (count > 1) {
    kLogger.W("{} bytes that {} does not read are U+FFFD, the first at offset {}", count, encoding,
              first);
  }
  if (cut >= 0) {
    kLogger.W("the text ends within a UTF-8 character, cut short at offset {}: it reads as U+FFFD",
              cut);
  }
  ReportStrayControls(controls);
}

void TextDecoder::Close::operator()(UConverter* converter) const { ucnv_close(converter); }

TextDecoder::TextDecoder(const std::string& encoding) : table_(ByteTableOf(encoding)) {
  if (table_ == nullptr) converter_.reset(OpenConverter(encoding));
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
  Convert(bytes, last, out);
  if (strays_ == nullptr) return;
  strays_->controls += EraseStrayControls(out, start);
  strays_->offset += static_cast<int64_t>(bytes.size());
  if (last && strays_->warn) strays_->Report();
}

void TextDecoder::Convert(std::string_view bytes, bool last, std::u16string& out) {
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
  size_t written = out.size();
  // One unit per byte is enough for every encoding but a few, for which the loop grows it.
  out.resize(written + bytes.size() + 16);
  while (true) {
    UErrorCode status = U_ZERO_ERROR;
    UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
    UChar* const target_start = target;
    UChar* const target_end = reinterpret_cast<UChar*>(out.data()) + out.size();
    ucnv_toUnicode(converter_.get(), &target, target_end, &source, source_end, nullptr, last,
                   &status);
    written += static_cast<size_t>(target - target_start);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() + (source_end - source) + 64);
  }
  out.resize(written);
}

int64_t TextDecoder::unread() const {
  return strays_ == nullptr ? 0 : strays_->count + (strays_->cut >= 0 ? 1 : 0);
}

void DetectingDecoder::Decode(std::string_view piece, bool last, std::u16string& out) {
  const bool first = !decoder_.has_value();
  const size_t start = offset_;
  offset_ += piece.size();
  // Once the encoding is decided, no piece is looked at again.
  const bool beyond_ascii = (first || undecided_) && HoldsBeyondAscii(piece);
  if (first || (undecided_ && beyond_ascii)) {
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
      ReportStrayControls(EraseStrayControls(*converted, 0));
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
    // No byte of a UTF-8 sequence of more than one is a control.
    std::string kept(text);
    std::erase_if(kept, [](char byte) { return IsStrayControl(static_cast<unsigned char>(byte)); });
    ReportStrayControls(static_cast<int64_t>(text.size() - kept.size()));
    return kept;
  }
  return lexconv::ToU8String(DecodeToUtf16(bytes, encoding));
}

std::string DecodeToUtf8(std::string_view bytes, TextSyntax syntax) {
  return DecodeToUtf8(bytes, DetectEncoding(bytes, syntax, true));
}

}  // namespace brevane::docs::charset
