#include "bedrock/charset/text_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr size_t kHtmlPrescanSize = 1024;
// Below this, ICU's guesses at short or mixed texts are wrong as often as right.
constexpr int32_t kMinDetectorConfidence = 30;
// ICU rates a few lines of Cyrillic, Greek, Hebrew or Arabic in their 8-bit encodings from 11 to
// 29; above this such a guess still beats the fallback, which is sure to be wrong for them.
constexpr int32_t kMinNonLatinConfidence = 10;
// What bytes that are not UTF-8 and that ICU cannot place are read as: the encoding of most such
// texts, and one that reads every byte.
constexpr std::string_view kFallback = "windows-1252";
// A text may hold a stray NUL or a few control characters; pictures and other binary data hold
// more than these in their first bytes (a PNG's header alone has 11 NULs, random bytes one in
// eight a control).
constexpr int64_t kMaxNuls = 8;
constexpr int64_t kMaxStrayControls = 32;

// The control characters of texts: tab, the line and page ends, and a terminal's bell, backspace,
// SUB and ESC.
bool IsTextControl(char16_t unit) {
  switch (unit) {
    case 0x07:
    case 0x08:
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x1A:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

struct Mark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", kUtf8},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

// The labels whose meaning browsers widen, and the encodings that they read them as.
std::optional<std::string_view> WidenedLabel(std::string_view label) {
  static const auto* kLabels = new std::unordered_map<std::string_view, std::string_view>{
      {"ascii", "windows-1252"},
      {"us-ascii", "windows-1252"},
      {"iso-8859-1", "windows-1252"},
      {"iso8859-1", "windows-1252"},
      {"iso_8859-1", "windows-1252"},
      {"latin1", "windows-1252"},
      {"l1", "windows-1252"},
      {"cp1252", "windows-1252"},
      {"x-cp1252", "windows-1252"},
      {"cp819", "windows-1252"},
      {"iso-8859-9", "windows-1254"},
      {"latin5", "windows-1254"},
      {"iso-8859-11", "windows-874"},
      {"tis-620", "windows-874"},
      {"gb2312", "GB18030"},
      {"gbk", "GB18030"},
      {"x-gbk", "GB18030"},
      {"cp936", "GB18030"},
      {"chinese", "GB18030"},
      {"csgb2312", "GB18030"},
      {"gb_2312-80", "GB18030"},
      {"euc-kr", "windows-949"},
      {"ks_c_5601-1987", "windows-949"},
      {"korean", "windows-949"},
      {"sjis", "Shift_JIS"},
      {"x-sjis", "Shift_JIS"},
      {"ms_kanji", "Shift_JIS"},
      {"windows-31j", "Shift_JIS"},
      {"utf-16", kUtf8},
      {"utf-16le", kUtf8},
      {"utf-16be", kUtf8},
      {"unicode", kUtf8},
      {"utf8", kUtf8},
      {"unicode-1-1-utf-8", kUtf8},
  };
  const auto found = kLabels->find(label);
  if (found == kLabels->end()) return std::nullopt;
  return found->second;
}

bool IcuKnows(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (converter != nullptr) ucnv_close(converter);
  return U_SUCCESS(status) && converter != nullptr;
}

// The ICU name of an encoding label, or empty when ICU knows none.
std::string EncodingOfLabel(std::string_view label) {
  const std::string lowered = ToLowerAscii(label);
  if (const auto widened = WidenedLabel(lowered)) return std::string(*widened);
  if (lowered.empty() || !IcuKnows(lowered)) return {};
  return lowered;
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Reads the attributes of a tag from `pos`, which it leaves after the closing ">".
class AttributeReader {
 public:
  AttributeReader(std::string_view text, size_t& pos) : text_(text), pos_(pos) {}

  // False at the end of the tag.
  bool Next(std::string& name, std::string& value) {
    while (pos_ < text_.size() && (IsHtmlSpace(text_[pos_]) || text_[pos_] == '/')) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == '>') {
      if (pos_ < text_.size()) ++pos_;
      return false;
    }
    name.clear();
    value.clear();
    while (pos_ < text_.size() && text_[pos_] != '=' && text_[pos_] != '>' && text_[pos_] != '/' &&
           !IsHtmlSpace(text_[pos_])) {
      name += AsciiToLower(text_[pos_++]);
    }
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != '=') return true;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
      const char quote = text_[pos_++];
      const size_t end = std::min(text_.find(quote, pos_), text_.size());
      value = text_.substr(pos_, end - pos_);
      pos_ = std::min(end + 1, text_.size());
      return true;
    }
    while (pos_ < text_.size() && text_[pos_] != '>' && !IsHtmlSpace(text_[pos_])) {
      value += text_[pos_++];
    }
    return true;
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsHtmlSpace(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  size_t& pos_;
};

// The label after "charset=" in the value of a content attribute, as HTML reads it.
std::string CharsetOfContent(std::string_view content) {
  const std::string lowered = ToLowerAscii(content);
  for (size_t at = lowered.find("charset"); at != std::string::npos;
       at = lowered.find("charset", at + 1)) {
    size_t pos = at + 7;
    while (pos < lowered.size() && IsHtmlSpace(lowered[pos])) ++pos;
    if (pos >= lowered.size() || lowered[pos] != '=') continue;
    ++pos;
    while (pos < lowered.size() && IsHtmlSpace(lowered[pos])) ++pos;
    if (pos >= lowered.size()) return {};
    if (lowered[pos] == '"' || lowered[pos] == '\'') {
      const size_t end = lowered.find(lowered[pos], pos + 1);
      if (end == std::string::npos) return {};
      return std::string(content.substr(pos + 1, end - pos - 1));
    }
    size_t end = pos;
    while (end < lowered.size() && !IsHtmlSpace(lowered[end]) && lowered[end] != ';') ++end;
    return std::string(content.substr(pos, end - pos));
  }
  return {};
}

// The encoding that one meta element declares, from just after "<meta"; empty for none.
std::string MetaEncoding(std::string_view text, size_t& pos) {
  AttributeReader reader(text, pos);
  std::string name;
  std::string value;
  std::string charset;
  bool got_pragma = false;
  enum { kUnknown, kNeedPragma, kNoPragma } need = kUnknown;
  while (reader.Next(name, value)) {
    if (name == "http-equiv") {
      got_pragma = got_pragma || ToLowerAscii(value) == "content-type";
    } else if (name == "content" && need == kUnknown) {
      charset = CharsetOfContent(value);
      if (!charset.empty()) need = kNeedPragma;
    } else if (name == "charset" && need != kNoPragma) {
      charset = value;
      need = kNoPragma;
    }
  }
  if (need == kUnknown || (need == kNeedPragma && !got_pragma)) return {};
  return EncodingOfLabel(charset);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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

// ICU's guess at the encoding of `head`: the name of its best match, and whether to take it. Mostly
// UTF-8 with a stray byte stays UTF-8 when ICU ranks that first, rather than turn every other
// letter into two.
struct Guess {
  std::string encoding;
  bool confident = false;
};

// The 8-bit encodings of scripts other than Latin that ICU's detector names (lowered).
bool IsNonLatinSingleByte(std::string_view encoding) {
  static constexpr std::string_view kEncodings[] = {
      "koi8-r",     "windows-1251", "iso-8859-5",   "iso-8859-7", "windows-1253",
      "iso-8859-8", "iso-8859-8-i", "windows-1255", "iso-8859-6", "windows-1256",
  };
  return std::find(std::begin(kEncodings), std::end(kEncodings), encoding) != std::end(kEncodings);
}

Guess GuessedByIcu(std::string_view head, TextSyntax syntax) {
  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  if (U_FAILURE(status)) return {};
  ucsdet_enableInputFilter(detector, syntax == TextSyntax::kHtml);
  ucsdet_setText(detector, head.data(), static_cast<int32_t>(head.size()), &status);
  const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector, &status) : nullptr;
  Guess guess;
  if (match != nullptr && U_SUCCESS(status)) {
    const int32_t confidence = ucsdet_getConfidence(match, &status);
    const char* name = ucsdet_getName(match, &status);
    if (U_SUCCESS(status) && name != nullptr) {
      // The widening of labels is for declarations: a guess of UTF-16 means UTF-16.
      const std::string_view raw(name);
      std::string encoding = raw.starts_with("UTF-") ? std::string(raw) : EncodingOfLabel(raw);
      const bool confident =
          confidence >= kMinDetectorConfidence ||
          (confidence > kMinNonLatinConfidence && IsNonLatinSingleByte(encoding)) ||
          (confidence > 0 && raw == kUtf8);
      guess = {std::move(encoding), confident};
    }
  }
  ucsdet_close(detector);
  return guess;
}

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

}  // namespace

std::string DeclaredHtmlEncoding(std::string_view head) {
  const std::string_view text = head.substr(0, std::min(head.size(), kHtmlPrescanSize));
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('<', pos);
    if (open == std::string_view::npos) break;
    pos = open + 1;
    const std::string_view rest = text.substr(open);
    if (rest.starts_with("<!--")) {
      const size_t end = text.find("-->", open + 2);
      if (end == std::string_view::npos) break;
      pos = end + 3;
    } else if (rest.size() > 5 && ToLowerAscii(rest.substr(0, 5)) == "<meta" &&
               (IsHtmlSpace(rest[5]) || rest[5] == '/')) {
      pos = open + 5;
      if (std::string encoding = MetaEncoding(text, pos); !encoding.empty()) return encoding;
    } else if (rest.size() > 1 && (IsAsciiLetter(rest[1]) ||
                                   (rest[1] == '/' && rest.size() > 2 && IsAsciiLetter(rest[2])))) {
      while (pos < text.size() && !IsHtmlSpace(text[pos]) && text[pos] != '>') ++pos;
      AttributeReader reader(text, pos);
      std::string name;
      std::string value;
      while (reader.Next(name, value)) {
      }
    } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
      const size_t end = text.find('>', open);
      if (end == std::string_view::npos) break;
      pos = end + 1;
    }
  }
  return {};
}

Encoding DetectEncoding(std::string_view head, TextSyntax syntax, bool whole) {
  for (const Mark& mark : kMarks) {
    if (head.starts_with(mark.bytes)) return {std::string(mark.encoding), mark.bytes.size()};
  }
  if (syntax == TextSyntax::kHtml) {
    if (std::string declared = DeclaredHtmlEncoding(head); !declared.empty()) {
      return {std::move(declared), 0};
    }
  }
  if (lexconv::IsValidUtf8(head.substr(0, whole ? head.size() : WithoutCutSequence(head)))) {
    return {std::string(kUtf8), 0};
  }
  Guess guess = GuessedByIcu(head, syntax);
  if (guess.confident) return {std::move(guess.encoding), 0};
  return {std::string(kFallback), 0};
}

bool HoldsNoText(std::string_view head, const Encoding& encoding) {
  std::u16string text;
  TextDecoder(encoding.name)
      .Decode(head.substr(std::min(encoding.mark_size, head.size())), false, text);
  int64_t nuls = 0;
  int64_t controls = 0;
  for (char16_t unit : text) {
    if (unit >= 0x20) continue;
    if (unit == 0) {
      if (++nuls > kMaxNuls) return true;
    } else if (!IsTextControl(unit) && ++controls > kMaxStrayControls) {
      return true;
    }
  }
  return false;
}

void TextDecoder::Close::operator()(UConverter* converter) const { ucnv_close(converter); }

TextDecoder::TextDecoder(const std::string& encoding) : converter_(OpenConverter(encoding)) {}
TextDecoder::~TextDecoder() = default;
TextDecoder::TextDecoder(TextDecoder&&) noexcept = default;
TextDecoder& TextDecoder::operator=(TextDecoder&&) noexcept = default;

void TextDecoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  if (converter_ == nullptr) {  // ICU could not open even UTF-8.
    out += lexconv::ToU16StringReplacing(bytes);
    return;
  }
  const char* source = bytes.data();
  const char* source_end = bytes.data() + bytes.size();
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

std::u16string DecodeToUtf16(std::string_view bytes, const Encoding& encoding) {
  const std::string_view text = bytes.substr(std::min(encoding.mark_size, bytes.size()));
  if (encoding.IsUtf8()) {
    if (auto converted = lexconv::UtfConv<char16_t>(text)) return *std::move(converted);
  }
  std::u16string out;
  TextDecoder(encoding.name).Decode(text, true, out);
  return out;
}

std::u16string DecodeToUtf16(std::string_view bytes, TextSyntax syntax) {
  return DecodeToUtf16(bytes, DetectEncoding(bytes, syntax, true));
}

std::string DecodeToUtf8(std::string_view bytes, const Encoding& encoding) {
  const std::string_view text = bytes.substr(std::min(encoding.mark_size, bytes.size()));
  if (encoding.IsUtf8() && lexconv::IsValidUtf8(text)) return std::string(text);
  return lexconv::ToU8String(DecodeToUtf16(bytes, encoding));
}

std::string DecodeToUtf8(std::string_view bytes, TextSyntax syntax) {
  return DecodeToUtf8(bytes, DetectEncoding(bytes, syntax, true));
}

}  // namespace brevane::docs::charset
