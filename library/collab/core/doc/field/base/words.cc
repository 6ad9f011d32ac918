#include "collab/core/doc/field/base/words.h"

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr char16_t kSpace = u' ';
constexpr size_t kNone = std::u16string_view::npos;

}  // namespace

std::vector<std::u16string_view> StrSplitSkipEmpty(std::u16string_view text) {
  std::vector<std::u16string_view> words;
  for (size_t start = text.find_first_not_of(kSpace); start != kNone;) {
    const size_t end = text.find(kSpace, start);
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(kSpace, end);
  }
  return words;
}

std::vector<std::u16string_view> StrSplitAtMostTwoSkipEmpty(std::u16string_view text) {
  const size_t start = text.find_first_not_of(kSpace);
  if (start == kNone) return {};
  text = text.substr(start, text.find_last_not_of(kSpace) + 1 - start);
  const size_t gap = text.find(kSpace);
  if (gap == kNone) return {text};
  return {text.substr(0, gap), text.substr(text.find_first_not_of(kSpace, gap))};
}

std::u16string_view WellFormedOrEmpty(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (lexconv::IsLowSurrogate(text[i])) return {};
    if (!lexconv::IsHighSurrogate(text[i])) continue;
    if (++i == text.size() || !lexconv::IsLowSurrogate(text[i])) return {};
  }
  return text;
}

Builder& Builder::Append(std::u16string_view piece) {
  if (WellFormedOrEmpty(piece).empty()) return *this;
  if (!text_.empty()) text_ += kSpace;
  text_ += piece;
  return *this;
}

Builder& Builder::FillLengthTo(size_t length) {
  if (text_.size() < length) text_.resize(length, kSpace);
  return *this;
}

std::string Builder::U8String() const { return lexconv::ToU8String(text_); }

}  // namespace brevane::docs::core::doc::field
