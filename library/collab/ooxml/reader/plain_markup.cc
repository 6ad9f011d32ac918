#include "collab/ooxml/reader/plain_markup.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <ranges>

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::ooxml::importer::markup {
namespace {

// Classes of a byte, as bits.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr uint8_t kNameStart = 1;
constexpr uint8_t kNameRest = 2;
// ASCII that stands for itself in character data, and in an attribute value besides the quotes.
constexpr uint8_t kPlainText = 4;
constexpr uint8_t kPlainValue = 8;

constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0x20; c < 0x7F; ++c) classes[c] = kPlainText | kPlainValue;
  for (const char c : std::string_view("<&]")) classes[static_cast<uint8_t>(c)] &= ~kPlainText;
  for (const char c : std::string_view("<&\"'")) classes[static_cast<uint8_t>(c)] &= ~kPlainValue;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kNameStart | kNameRest;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kNameStart | kNameRest;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kNameRest;
  classes['_'] |= kNameStart | kNameRest;
  for (const char c : std::string_view(".-:")) classes[static_cast<uint8_t>(c)] |= kNameRest;
  return classes;
}();

// The most attributes, namespace declarations included, of a tag of the plain form.
constexpr size_t kMostAttributes = 64;

bool Is(char c, uint8_t kind) { return (kClasses[static_cast<uint8_t>(c)] & kind) != 0; }

// Past the UTF-8 sequence of an XML character that starts at the byte `bytes[at]` (0x80 or more),
// as Expat judges it: well-formed, and neither U+FFFE nor U+FFFF.
Scan ReadMultibyte(std::string_view bytes, size_t& at) {
  constexpr size_t kLongest = 4;
  const std::string_view rest = bytes.substr(at, kLongest);
  const size_t size = lexconv::WellFormedUtf8Length(rest);
  // Too few bytes may yet be the start of a sequence.
  if (size == 0) return rest.size() < kLongest ? Scan::kMore : Scan::kOther;
  if (rest.starts_with("\xEF\xBF") && static_cast<uint8_t>(rest[2]) >= 0xBE) return Scan::kOther;
  at += size;
  return Scan::kRead;
}

Scan ReadName(std::string_view bytes, size_t& at, std::string_view& name) {
  if (at == bytes.size()) return Scan::kMore;
  if (!Is(bytes[at], kNameStart)) return Scan::kOther;
  size_t end = at + 1;
  while (end < bytes.size() && Is(bytes[end], kNameRest)) ++end;
  if (end == bytes.size()) return Scan::kMore;
  if (static_cast<uint8_t>(bytes[end]) >= 0x80) return Scan::kOther;  // A name beyond ASCII.
  name = bytes.substr(at, end - at);
  at = end;
  return Scan::kRead;
}

// Passes over white space within a tag. A carriage return ends a line unless a line feed follows.
void SkipSpace(std::string_view bytes, size_t& at, uint64_t& lines) {
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == '\n' || (c == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'))) {
      ++lines;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return;
    }
  }
}

Scan ReadValue(std::string_view bytes, size_t& at, std::string_view& value) {
  if (at == bytes.size()) return Scan::kMore;
  const char quote = bytes[at];
  if (quote != '"' && quote != '\'') return Scan::kOther;
  size_t end = at + 1;
  while (true) {
    while (end < bytes.size() && Is(bytes[end], kPlainValue)) ++end;
    if (end == bytes.size()) return Scan::kMore;
    const char c = bytes[end];
    if (c == quote) break;
    if (c == '"' || c == '\'') {
      ++end;
    } else if (static_cast<uint8_t>(c) < 0x80) {
      return Scan::kOther;  // '<', a reference, or a white space that Expat would normalise.
    } else if (const Scan scan = ReadMultibyte(bytes, end); scan != Scan::kRead) {
      return scan;
    }
  }
  value = bytes.substr(at + 1, end - at - 1);
  at = end + 1;
  return Scan::kRead;
}

// The length of the reference at `bytes[at]`, '&', to one of the predefined entities.
Scan ReadReference(std::string_view bytes, size_t at, size_t& size) {
  constexpr std::string_view kReferences[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
  const std::string_view rest = bytes.substr(at);
  bool more = false;
  for (const std::string_view reference : kReferences) {
    if (rest.starts_with(reference)) {
      size = reference.size();
      return Scan::kRead;
    }
    more = more || reference.starts_with(rest);
  }
  return more ? Scan::kMore : Scan::kOther;
}

// Past the first `terminator` from `from`.
Scan FindEnd(std::string_view bytes, size_t from, std::string_view terminator, size_t& end) {
  const size_t found = bytes.find(terminator, from);
  if (found == std::string_view::npos) return Scan::kMore;
  end = found + terminator.size();
  return Scan::kRead;
}

// Past the first '>' outside quotes from `from`: where a tag ends that is well-formed.
Scan FindTagEnd(std::string_view bytes, size_t from, size_t& end) {
  char quote = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      end = i + 1;
      return Scan::kRead;
    }
  }
  return Scan::kMore;
}

// The end of a comment or of a processing instruction at `bytes[at]`, '<'; kOther for any other
// token.
Scan FindCommentOrInstructionEnd(std::string_view bytes, size_t at, size_t& end) {
  constexpr std::string_view kComment = "<!--";
  const std::string_view rest = bytes.substr(at);
  if (rest.starts_with(kComment)) return FindEnd(bytes, at + kComment.size(), "-->", end);
  if (rest.starts_with("<?")) return FindEnd(bytes, at + 2, "?>", end);
  if (rest.size() < kComment.size() && kComment.starts_with(rest)) return Scan::kMore;
  return Scan::kOther;
}

// The encoding that the XML declaration `declaration` names; nothing where it names none, empty
// where it is not of the form that names one.
std::optional<std::string_view> EncodingOf(std::string_view declaration) {
  constexpr std::string_view kEncoding = "encoding";
  size_t at = declaration.find(kEncoding);
  if (at == std::string_view::npos) return std::nullopt;
  at += kEncoding.size();
  uint64_t lines = 0;
  SkipSpace(declaration, at, lines);
  if (at == declaration.size() || declaration[at] != '=') return std::string_view();
  ++at;
  SkipSpace(declaration, at, lines);
  std::string_view value;
  if (ReadValue(declaration, at, value) != Scan::kRead) return std::string_view();
  return value;
}

// Whether the XML declaration `declaration` declares no encoding or UTF-8.
bool DeclaresUtf8(std::string_view declaration) {
  const std::optional<std::string_view> encoding = EncodingOf(declaration);
  return !encoding || NamesUtf8(*encoding);
}

// Whether a character of more than one byte starts in the last bytes of `bytes` and runs past their
// end. Expat takes such a character, even one whose bytes so far are not UTF-8, for one that is yet
// to end, and waits for more bytes rather than report it.
bool EndsInsideCharacter(std::string_view bytes) {
  constexpr size_t kLongest = 4;
  for (size_t back = 1; back < kLongest && back <= bytes.size(); ++back) {
    const auto byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
    const size_t size = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (size > back) return true;
  }
  return false;
}

}  // namespace

Scan ReadStartTag(std::string_view bytes, size_t& at, StartTag& tag, uint64_t& lines) {
  size_t i = at + 1;
  if (const Scan scan = ReadName(bytes, i, tag.name); scan != Scan::kRead) return scan;
  tag.attributes.clear();
  uint64_t passed = 0;
  while (true) {
    const size_t space = i;
    SkipSpace(bytes, i, passed);
    if (i == bytes.size()) return Scan::kMore;
    if (bytes[i] == '>' || bytes[i] == '/') {
      tag.empty = bytes[i] == '/';
      if (tag.empty) {
        if (++i == bytes.size()) return Scan::kMore;
        if (bytes[i] != '>') return Scan::kOther;
      }
      at = i + 1;
      lines += passed;
      return Scan::kRead;
    }
    if (i == space) return Scan::kOther;  // Attributes are apart.
    Attribute attribute;
    if (const Scan scan = ReadName(bytes, i, attribute.name); scan != Scan::kRead) return scan;
    SkipSpace(bytes, i, passed);
    if (i == bytes.size()) return Scan::kMore;
    if (bytes[i] != '=') return Scan::kOther;
    SkipSpace(bytes, ++i, passed);
    if (const Scan scan = ReadValue(bytes, i, attribute.value); scan != Scan::kRead) return scan;
    // Beyond a few attributes the search for a duplicate would take quadratic time; Expat, which
    // hashes the names, reads such a tag.
    if (tag.attributes.size() == kMostAttributes) return Scan::kOther;
    for (const Attribute& before : tag.attributes) {
      if (before.name == attribute.name) return Scan::kOther;  // Expat's error to report.
    }
    tag.attributes.push_back(attribute);
  }
}

Scan ReadEndTag(std::string_view bytes, size_t& at, std::string_view& name, uint64_t& lines) {
  size_t i = at + 2;
  if (const Scan scan = ReadName(bytes, i, name); scan != Scan::kRead) return scan;
  uint64_t passed = 0;
  SkipSpace(bytes, i, passed);
  if (i == bytes.size()) return Scan::kMore;
  if (bytes[i] != '>') return Scan::kOther;
  at = i + 1;
  lines += passed;
  return Scan::kRead;
}

Scan ReadCharacters(std::string_view bytes, size_t& at, std::string_view& text, bool& replaced,
                    uint64_t& lines) {
  constexpr std::string_view kSectionEnd = "]]>";
  size_t i = at;
  uint64_t passed = 0;
  replaced = false;
  while (true) {
    while (i < bytes.size() && Is(bytes[i], kPlainText)) ++i;
    if (i == bytes.size()) return Scan::kMore;
    const char c = bytes[i];
    if (c == '<') break;
    if (c == '\n') {
      ++passed;
      ++i;
    } else if (c == '\t') {
      ++i;
    } else if (c == '\r') {
      // What follows it is known before the text is read, as a '<' ends it.
      if (++i < bytes.size() && bytes[i] != '\n') ++passed;
      replaced = true;
    } else if (c == ']') {
      const std::string_view rest = bytes.substr(i);
      if (rest.starts_with(kSectionEnd)) return Scan::kOther;
      if (kSectionEnd.starts_with(rest)) return Scan::kMore;
      ++i;
    } else if (c == '&') {
      size_t size = 0;
      if (const Scan scan = ReadReference(bytes, i, size); scan != Scan::kRead) return scan;
      replaced = true;
      i += size;
    } else if (static_cast<uint8_t>(c) < 0x80) {
      return Scan::kOther;  // A control character.
    } else if (const Scan scan = ReadMultibyte(bytes, i); scan != Scan::kRead) {
      return scan;
    }
  }
  text = bytes.substr(at, i - at);
  at = i;
  lines += passed;
  return Scan::kRead;
}

Scan FindMarkupEnd(std::string_view bytes, size_t at, size_t& end) {
  constexpr std::string_view kSection = "<![CDATA[";
  const size_t start = bytes.find('<', at);
  if (start == std::string_view::npos) return Scan::kMore;
  const std::string_view rest = bytes.substr(start);
  if (rest.size() < 2) return Scan::kMore;
  Scan scan = Scan::kRead;
  if (rest[1] == '?' || rest[1] == '!') {
    if (rest.starts_with(kSection)) {
      scan = FindEnd(bytes, start + kSection.size(), "]]>", end);
    } else if (rest.size() < kSection.size() && kSection.starts_with(rest)) {
      return Scan::kMore;
    } else {
      scan = FindCommentOrInstructionEnd(bytes, start, end);
    }
  } else {
    scan = FindTagEnd(bytes, start + 1, end);
  }
  // Expat would wait for the rest of that character while the plain reading read on past it.
  if (scan == Scan::kRead && EndsInsideCharacter(bytes.substr(0, end))) return Scan::kOther;
  return scan;
}

namespace {

// Whether `label`, its letters compared without case and only its letters and digits counted, is
// one of `folded`.
template <size_t kCount>
bool LabelIn(std::string_view label, const std::string_view (&folded)[kCount]) {
  constexpr size_t kLongest = 16;
  char letters[kLongest];
  size_t size = 0;
  for (const char c : label) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) continue;
    if (size == kLongest) return false;
    letters[size++] = letter ? static_cast<char>(c | 0x20) : c;
  }
  return std::ranges::find(folded, std::string_view(letters, size)) != std::end(folded);
}

// Whether an encoding label names UTF-16 in either byte order, or UCS-2, whose characters its
// byte-order mark tells: the labels of IANA's registry and of the Encoding Standard, folded.
bool NamesUtf16(std::string_view label) {
  constexpr std::string_view kFolded[] = {"utf16",     "utf16le",   "utf16be",     "csutf16",
                                          "csutf16le", "csutf16be", "ucs2",        "iso10646ucs2",
                                          "csunicode", "unicode",   "unicodefeff", "unicodefffe"};
  return LabelIn(label, kFolded);
}

// The characters of ASCII that the UTF-16 `bytes` begin with after their byte-order mark, up to
// the first other character or the end of the first markup: what the declaration says, if any.
std::string NarrowUtf16Start(std::string_view bytes) {
  // Longer than any declaration that names an encoding.
  constexpr size_t kLongest = 512;
  const bool big_endian = bytes.starts_with("\xFE\xFF");
  std::string narrow;
  for (size_t at = 2; at + 1 < bytes.size() && narrow.size() < kLongest; at += 2) {
    const auto high = static_cast<uint8_t>(bytes[big_endian ? at : at + 1]);
    const auto low = static_cast<uint8_t>(bytes[big_endian ? at + 1 : at]);
    if (high != 0 || low == 0 || low >= 0x80) break;
    narrow.push_back(static_cast<char>(low));
    if (low == '>') break;
  }
  return narrow;
}

}  // namespace

bool NamesUtf8(std::string_view label) {
  // The labels of UTF-8 in IANA's registry, in the Encoding Standard that browsers follow, and as
  // Windows and ICU name it, folded as LabelIn compares them.
  constexpr std::string_view kFolded[] = {"utf8",          "csutf8",         "unicode11utf8",
                                          "unicode20utf8", "xunicode20utf8", "cp65001",
                                          "windows65001"};
  return LabelIn(label, kFolded);
}

std::string_view DeclaredEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  if (!bytes.starts_with("<?xml")) return {};
  size_t end = 0;
  if (FindCommentOrInstructionEnd(bytes, 0, end) != Scan::kRead) return {};
  return EncodingOf(bytes.substr(0, end)).value_or(std::string_view());
}

const char* ReadingEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return "UTF-16";
  if (bytes.starts_with(kUtf8ByteOrderMark)) return "UTF-8";
  const std::string_view declared = DeclaredEncoding(bytes);
  return !declared.empty() && NamesUtf8(declared) ? "UTF-8" : nullptr;
}

std::string OverruledEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    const std::string_view declared = DeclaredEncoding(bytes);
    return declared.empty() || NamesUtf8(declared) ? std::string() : std::string(declared);
  }
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
    // The declaration is in the bytes of UTF-16 too.
    const std::string narrow = NarrowUtf16Start(bytes);
    const std::string_view declared = DeclaredEncoding(narrow);
    return declared.empty() || NamesUtf16(declared) ? std::string() : std::string(declared);
  }
  return {};
}

Scan FindRootStartEnd(std::string_view bytes, size_t& end) {
  constexpr std::string_view kDeclaration = "<?xml";
  size_t at = 0;
  // The byte-order mark tells the encoding, whatever the declaration names.
  const bool marked = bytes.starts_with(kUtf8ByteOrderMark);
  if (marked) {
    at = kUtf8ByteOrderMark.size();
  } else if (bytes.size() < kUtf8ByteOrderMark.size() && !bytes.empty() &&
             kUtf8ByteOrderMark.starts_with(bytes)) {
    return Scan::kMore;
  }
  while (true) {
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r')) {
      ++at;
    }
    const std::string_view rest = bytes.substr(at);
    if (rest.size() < 2) return Scan::kMore;
    if (rest[0] != '<') return Scan::kOther;
    if (Is(rest[1], kNameStart)) return FindTagEnd(bytes, at + 1, end);
    size_t next = 0;
    if (const Scan scan = FindCommentOrInstructionEnd(bytes, at, next); scan != Scan::kRead) {
      return scan;
    }
    if (rest.starts_with(kDeclaration) && !marked && !DeclaresUtf8(bytes.substr(at, next - at))) {
      return Scan::kOther;
    }
    at = next;
  }
}

}  // namespace brevane::docs::ooxml::importer::markup
