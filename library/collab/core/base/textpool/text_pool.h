#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "collab/core/base/store/magic_pool.h"
#include "collab/core/base/tree/mirror_range_tree.h"

namespace brevane::docs::core {

// An editable text of UTF-16 code units. Units are only ever appended to a buffer and a mapping
// says which of them make up the text, so an edit costs O(log n) in the number of earlier edits and
// never moves text. Deleted units stay in the buffer.
//
// A copy shares its storage with its source, and neither sees the later changes of the other. One
// pool is used by one thread at a time; its copies may be used on other threads.
class TextPool {
 public:
  int64_t length() const { return length_; }
  bool empty() const { return length_ == 0; }

  // The unit at `position`, or u'\0' outside the text. O(1) inside the stretch of the text that
  // the last call found, which stays put until the text changes; else O(log n).
  char16_t CharAt(int64_t position) const;

  // As much of [start, start + length) as lies inside the text. To scan a stretch, this is much
  // faster than a CharAt for each position.
  std::u16string SubText(int64_t start, int64_t length) const;

  // Calls visit(std::u16string_view) for as much of [start, start + length) as lies inside the
  // text, in order, in the pieces that lie side by side in memory, without copying them. A piece
  // is valid until the pool next changes; `visit` must not change it. O(log n) for the first piece
  // and O(1) for each further one.
  template <typename Visitor>
  void ForEachChunk(int64_t start, int64_t length, Visitor visit) const {
    int64_t left = ClipLength(start, length);
    for (MirrorRangeTreeIterator it(mirror_, -1, std::max<int64_t>(start, 0)); left > 0;
         it.NextMapping()) {
      auto offset = static_cast<size_t>(*it);
      const size_t end = offset + static_cast<size_t>(std::min(it.remaining(), left));
      left -= static_cast<int64_t>(end - offset);
      while (offset < end) {
        const std::span<const char16_t> units = buffer_.Contiguous(offset, end - offset);
        visit(std::u16string_view(units.data(), units.size()));
        offset += units.size();
      }
    }
  }
  std::u16string FullText() const { return SubText(0, length_); }

  // Returns false and changes nothing unless 0 <= position <= length().
  [[nodiscard]] bool InsertText(int64_t position, std::u16string_view text);

  // Deletes as much of [start, start + length) as lies inside the text; returns how much that is.
  int64_t DeleteText(int64_t start, int64_t length);

  // Replaces the whole text.
  void ResetText(std::u16string_view text);

 private:
  using MagicTextBuffer = MagicPool<char16_t>;

  void Splice(int64_t position, std::u16string_view text);

  // How much of [start, start + length) lies inside the text, for any two numbers.
  int64_t ClipLength(int64_t start, int64_t length) const;

  MagicTextBuffer buffer_;
  MirrorRangeTree mirror_;  // From text positions to offsets in the buffer.
  int64_t length_ = 0;
  // The mapped stretch that CharAt last looked up; none once the text changes.
  mutable MirrorRangeTree::Stretch looked_up_;
};

}  // namespace brevane::docs::core
