#include "bedrock/charset/encoding_labels.h"

#include <unicode/ucnv.h>

#include <string>
#include <string_view>

#include "bedrock/charset/byte_tables.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

constexpr std::string_view kUtf8 = "UTF-8";

// The labels that name an encoding by another name, and that name.
struct Label {
  std::string_view label;
  std::string_view encoding;
};
constexpr Label kLabels[] = {
    // The labels whose meaning browsers widen, and the encodings that they read them as.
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
    {"utf-8", kUtf8},
    {"utf8", kUtf8},
    {"unicode-1-1-utf-8", kUtf8},
    // Other labels of encodings, as the registry of character sets lists them, that neither ICU
    // nor a table of ours (ByteTableOf) knows, and the names that they know.
    {"iso_8859-16", "iso-8859-16"},
    {"iso8859-16", "iso-8859-16"},
    {"latin10", "iso-8859-16"},
    {"l10", "iso-8859-16"},
    {"csviscii", "viscii"},
    {"iso_8859-16:2001", "iso-8859-16"},
    {"csgb18030", "gb18030"},
    {"cp54936", "gb18030"},
    {"csunicode11utf7", "utf-7"},
    {"csutf7", "utf-7"},
    {"csutf32", "utf-32"},
    {"csutf32be", "utf-32be"},
    {"csutf32le", "utf-32le"},
    {"csiso2022cnext", "iso-2022-cn-ext"},
    // ISO-2022-JP is read as its extension ISO-2022-JP-2, in which mail writes Korean, Chinese and
    // Western letters beside Japanese by escapes that ISO-2022-JP lacks, and the detector names
    // such a text ISO-2022-JP. The ISO-2022-JP of JIS X 0213 is read as far as ISO-2022-JP goes.
    {"iso-2022-jp", "iso-2022-jp-2"},
    {"csiso2022jp", "iso-2022-jp-2"},
    {"iso-2022-jp-3", "iso-2022-jp-2"},
    {"iso-2022-jp-2004", "iso-2022-jp-2"},
};

bool IcuKnows(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  if (converter != nullptr) ucnv_close(converter);
  return U_SUCCESS(status) && converter != nullptr;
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

}  // namespace

// The name of an encoding label that ICU or a table of ours decodes, or empty when none does.
std::string EncodingOfLabel(std::string_view label) {
  const std::string lowered = ToLowerAscii(label);
  for (const auto& [other, name] : kLabels) {
    if (lowered == other) return std::string(name);
  }
  if (lowered.empty() || (ByteTableOf(lowered) == nullptr && !IcuKnows(lowered))) return {};
  return lowered;
}

// The encoding that a meta element of `text` declares, as HTML's prescan of a page reads it.
std::string MetaDeclaredEncoding(std::string_view text) {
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
    } else if (rest.size() > 1 && (IsAsciiAlpha(rest[1]) ||
                                   (rest[1] == '/' && rest.size() > 2 && IsAsciiAlpha(rest[2])))) {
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

// The encoding that an XML declaration at the start of `text` names ("<?xml version="1.0"
// encoding="windows-1251"?>"); empty for none.
std::string XmlDeclaredEncoding(std::string_view text) {
  if (!text.starts_with("<?xml") || text.size() < 6 || !IsHtmlSpace(text[5])) return {};
  const std::string_view declaration = text.substr(0, text.find("?>"));
  const size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t pos = at + 8;
  while (pos < declaration.size() && IsHtmlSpace(declaration[pos])) ++pos;
  if (pos >= declaration.size() || declaration[pos] != '=') return {};
  ++pos;
  while (pos < declaration.size() && IsHtmlSpace(declaration[pos])) ++pos;
  if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) return {};
  const size_t end = declaration.find(declaration[pos], pos + 1);
  if (end == std::string_view::npos) return {};
  return EncodingOfLabel(declaration.substr(pos + 1, end - pos - 1));
}

}  // namespace brevane::docs::charset
