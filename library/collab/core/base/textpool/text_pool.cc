/*
 * Edits a text by appending units to a buffer and changing the mapping from text positions to
 * buffer offsets. Reads go through that mapping, and ranges are first clipped to the text. Each
 * edit must also drop the stretch remembered by CharAt and keep `length_` in step with the
 * mapping.
 */
#include "collab/core/base/textpool/text_pool.h"

#include <algorithm>
#include <cstddef>

namespace brevane::docs::core {
namespace {

struct Stretch {
  int64_t start = 0;
  int64_t length = 0;
};

// The part of [start, start + length) that lies in [0, limit), for any two numbers.
Stretch Clip(int64_t start, int64_t length, int64_t limit) {
  if (length <= 0 || start >= limit) return {};
  // For start -2, length 4 and limit 6 this gives {0, 2}. The sum cannot overflow, since start is
  // negative and length positive.
  if (start < 0) return {0, std::clamp<int64_t>(start + length, 0, limit)};
  // Compares with the room left instead of adding to start, so a huge length cannot overflow:
  // start 4 and limit 6 leave at most 2.
  return {start, std::min(length, limit - start)};
}

}  // namespace

char16_t TextPool::CharAt(int64_t position) const {
  // Lookups come in runs about one place of the text, where one stretch answers most of them.
  if (position < looked_up_.forward || position >= looked_up_.forward + looked_up_.length) {
    looked_up_ = mirror_.ForwardStretch(position);
    // An empty stretch means that nothing is mapped here. Being empty, it also matches no later
    // position, so the next call looks up afresh.
    if (looked_up_.length == 0) return u'\0';
  }
  return buffer_[static_cast<size_t>(looked_up_.backward + position - looked_up_.forward)];
}

std::u16string TextPool::SubText(int64_t start, int64_t length) const {
  std::u16string text;
  text.reserve(static_cast<size_t>(ClipLength(start, length)));
  ForEachChunk(start, length, [&text](std::u16string_view chunk) { text += chunk; });
  return text;
}

int64_t TextPool::ClipLength(int64_t start, int64_t length) const {
  return Clip(start, length, length_).length;
}

bool TextPool::InsertText(int64_t position, std::u16string_view text) {
  if (position < 0 || position > length_) return false;
  Splice(position, text);
  return true;
}

int64_t TextPool::DeleteText(int64_t start, int64_t length) {
  const Stretch deleted = Clip(start, length, length_);
  // An edit shifts positions, so the remembered stretch could point at the wrong units.
  looked_up_ = {};
  mirror_.EraseSpace(deleted.start, deleted.length);
  length_ -= deleted.length;
  return deleted.length;
}

void TextPool::ResetText(std::u16string_view text) {
  *this = TextPool();
  Splice(0, text);
}

void TextPool::Splice(int64_t position, std::u16string_view text) {
  const auto count = static_cast<int64_t>(text.size());
  const auto offset = static_cast<int64_t>(buffer_.AppendAll(text));
  looked_up_ = {};
  // The space has to be opened first: it moves the later text away from the positions that Mapping
  // then fills.
  mirror_.InsertSpace(position, count);
  mirror_.Mapping(position, offset, count);
  length_ += count;
}

}  // namespace brevane::docs::core
