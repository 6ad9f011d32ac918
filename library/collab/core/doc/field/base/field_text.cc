#include "collab/core/doc/field/base/field_text.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {
namespace {

// The first `wanted` after `begin` that is not inside a nested field, or -1. The field characters
// are controls, which never join a grapheme cluster, so looking at code units is exact.
int64_t FindOwnCharacter(std::u16string_view text, size_t begin, char16_t wanted) {
  int64_t depth = 0;
  for (size_t i = begin + 1; i < text.size(); ++i) {
    if (text[i] == wanted && depth == 0) return static_cast<int64_t>(i);
    if (text[i] == PlaceHolder::kFieldBegin) ++depth;
    if (text[i] == PlaceHolder::kFieldEnd) --depth;
  }
  return -1;
}

bool BeginsField(std::u16string_view text, size_t index) {
  return index < text.size() && text[index] == PlaceHolder::kFieldBegin;
}

}  // namespace

int64_t FindSeparateIndex(std::u16string_view text, size_t start) {
  if (!BeginsField(text, start) || text.back() != PlaceHolder::kFieldEnd) return -1;
  const int64_t separator = FindOwnCharacter(text, start, PlaceHolder::kFieldSeparate);
  return separator >= 0 ? separator : static_cast<int64_t>(text.size()) - 1;
}

int64_t FindEndIndex(std::u16string_view text, size_t begin) {
  return BeginsField(text, begin) ? FindOwnCharacter(text, begin, PlaceHolder::kFieldEnd) : -1;
}

std::u16string MakeFieldCode(std::u16string_view code, std::u16string_view result,
                             bool with_separate) {
  std::u16string text(1, PlaceHolder::kFieldBegin);
  text += WellFormedOrEmpty(code);
  if (with_separate) text += PlaceHolder::kFieldSeparate;
  text += WellFormedOrEmpty(result);
  text += PlaceHolder::kFieldEnd;
  return text;
}

std::u16string MakeFieldCode(std::string_view code, std::string_view result, bool with_separate) {
  return MakeFieldCode(lexconv::ToU16String(code), lexconv::ToU16String(result), with_separate);
}

}  // namespace brevane::docs::core::doc::field
