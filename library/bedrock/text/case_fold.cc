#include "bedrock/text/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace brevane::docs {
namespace {

// One step of a walk over UTF-8 or UTF-16 text: the folded code point at `at`, or, for units that
// are no valid sequence, the negated first unit, which stands for itself. `at` moves past it.
int32_t NextFolded(std::string_view text, size_t& at) {
  const size_t start = at;
  UChar32 c;
  U8_NEXT(text.data(), at, text.size(), c);
  if (c < 0) {
    at = start + 1;
    return -1 - static_cast<uint8_t>(text[start]);
  }
  return static_cast<int32_t>(FoldCase(static_cast<char32_t>(c)));
}

int32_t NextFolded(std::u16string_view text, size_t& at) {
  UChar32 c;
  U16_NEXT(text.data(), at, text.size(), c);
  // A lone surrogate is its own code point, which no folding changes.
  return static_cast<int32_t>(FoldCase(static_cast<char32_t>(c)));
}

template <typename Char>
bool EqualFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a == b) return true;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (NextFolded(a, i) != NextFolded(b, j)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const int32_t c = NextFolded(text, at);
    if (c < 0) {
      folded.push_back(static_cast<char>(-1 - c));
      continue;
    }
    char units[U8_MAX_LENGTH];
    size_t length = 0;
    U8_APPEND_UNSAFE(units, length, c);
    folded.append(units, length);
  }
  return folded;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded;
  folded.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const int32_t c = NextFolded(text, at);
    char16_t units[U16_MAX_LENGTH];
    size_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    folded.append(units, length);
  }
  return folded;
}

bool EqualsFoldingCase(std::string_view a, std::string_view b) { return EqualFolded(a, b); }
bool EqualsFoldingCase(std::u16string_view a, std::u16string_view b) { return EqualFolded(a, b); }

}  // namespace brevane::docs
