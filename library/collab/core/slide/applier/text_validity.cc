/*
 * Holds the position, span and field-mark rules that the text appliers share, and finds the text
 * body a mutation addresses. The span rules build on SpanFits, which runs first so that the
 * character lookups after it stay inside the text. The functions keep no state; the field rule
 * passes its stack from character to character through the caller.
 */
#include "collab/core/slide/applier/text_validity.h"

#include <cstdint>

#include "collab/core/base/grapheme/character_breaker.h"

namespace brevane::docs::core::slide {
namespace {

constexpr char16_t kParagraphEnd = PlaceHolder::kParagraphReturn;
constexpr char16_t kFieldBegin = PlaceHolder::kFieldBegin;
constexpr char16_t kFieldEnd = PlaceHolder::kFieldEnd;

// index ≥ 0, count > 0 and the span's last code unit inside the text, without overflow.
bool SpanFits(const std::u16string& text, int index, int count) {
  if (index < 0 || count <= 0) return false;
  // In 64 bits, index 2147483647 with count 2 gives 2147483648 and is refused instead of
  // overflowing. For a text of 5 units, index 3 with count 2 ends at 4 and fits, while count 3
  // ends at 5 and does not.
  const int64_t last = int64_t{index} + count - 1;
  return last <= INT32_MAX && last < static_cast<int64_t>(text.size());
}

bool IsMark(char16_t c) { return c == kParagraphEnd || c == kFieldBegin || c == kFieldEnd; }

}  // namespace

bool CanOperate(const std::u16string& text, int pos) {
  if (pos < 0 || static_cast<size_t>(pos) > text.size()) return false;
  // Both ends are boundaries without asking the breaker, so position 0 of an empty text is
  // accepted.
  if (pos == 0 || static_cast<size_t>(pos) == text.size()) return true;
  return CharacterBreaker(text).IsBoundary(pos);
}

std::shared_ptr<TextBody> ConvertToTextBody(const std::shared_ptr<BaseShape>& shape, int row,
                                            int col) {
  if (shape == nullptr) return nullptr;
  switch (shape->type()) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
    case mutation::pb::SHAPE_TYPE_EQUATION:
      // The result shares ownership with the shape, so the body stays valid while the caller holds
      // it. Row and column are ignored for these kinds.
      return std::static_pointer_cast<Shape>(shape);
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
      if (row < 0 || col < 0) return nullptr;
      if (std::shared_ptr<Cell> cell = std::static_pointer_cast<Table>(shape)->GetCell(row, col)) {
        // The cell's text body, kept alive by the cell.
        return std::shared_ptr<TextBody>(cell, &cell->text_body);
      }
      return nullptr;
    default:
      return nullptr;
  }
}

// The stack never holds more than one entry, because a begin is accepted only when it is empty.
// Characters other than the two field marks get false, so callers must filter them out first.
bool isValidField(std::stack<PlaceHolder::PlaceHolderType>& open, char16_t c) {
  if (c == kFieldEnd) {
    if (open.empty() || open.top() != PlaceHolder::kFieldBegin) return false;
    open.pop();
    return true;
  }
  if (c == kFieldBegin) {
    if (!open.empty()) return false;
    open.push(PlaceHolder::kFieldBegin);
    return true;
  }
  return false;
}

bool IsValidTextContent(const std::u16string& text) {
  std::stack<PlaceHolder::PlaceHolderType> open;
  for (char16_t c : text) {
    // Ordinary characters and paragraph marks skip the rule, which means a field may run across
    // paragraphs.
    if ((c == kFieldBegin || c == kFieldEnd) && !isValidField(open, c)) return false;
  }
  return true;
}

bool IsRunPropertiesValid(const std::u16string& text, int index, int count, bool is_placeholder) {
  if (!SpanFits(text, index, count)) return false;
  return !is_placeholder || (count == 1 && IsMark(text[index]));
}

bool IsRunPlaceholderValid(const std::u16string& text, int index, int count) {
  return count == 1 && index >= 0 && static_cast<size_t>(index) < text.size() &&
         IsMark(text[index]);
}

bool IsParagraphPropertiesValid(const std::u16string& text, int index, int count) {
  return SpanFits(text, index, count) && text[index + count - 1] == kParagraphEnd;
}

bool IsFieldPropertiesValid(const std::u16string& text, int index, int count) {
  // The shortest span that passes has count 2, as one unit cannot be both marks.
  return SpanFits(text, index, count) && text[index] == kFieldBegin &&
         text[index + count - 1] == kFieldEnd;
}

}  // namespace brevane::docs::core::slide
