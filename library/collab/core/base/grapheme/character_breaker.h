#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct UBreakIterator;

namespace brevane::docs::core {

// Finds the boundaries of user-perceived characters (grapheme clusters) in a text. Positions count
// UTF-16 code units; -1 means none. Should ICU be unusable, every code point is a cluster.
//
// A breaker is cheap to make: all breakers of a thread share one ICU iterator, and Latin and Han
// text needs none. The views it returns live as long as it does.
class CharacterBreaker {
 public:
  // The cluster [start, end). Both are -1 past the last cluster.
  struct Iterator {
    std::u16string_view text;  // The breaker's whole text.
    int64_t start = -1;
    int64_t end = -1;

    bool operator==(const Iterator& other) const {
      return start == other.start && end == other.end;
    }
  };

  explicit CharacterBreaker(std::u16string text);
  CharacterBreaker(const CharacterBreaker&) = delete;
  CharacterBreaker& operator=(const CharacterBreaker&) = delete;

  // Also true between CR and LF, which are separate marks in a document. The searches and the
  // iteration below take the pair for one cluster.
  bool IsBoundary(int64_t pos) const;

  // The first boundary after `pos`, and the last one before it.
  int64_t FindUpper(int64_t pos) const;
  int64_t FindLower(int64_t pos) const;

  // The same, but `pos` itself when it is a boundary.
  int64_t FindCeiling(int64_t pos) const { return IsBoundary(pos) ? pos : FindUpper(pos); }
  int64_t FindFloor(int64_t pos) const { return IsBoundary(pos) ? pos : FindLower(pos); }

  Iterator Begin() const { return ClusterFrom(0); }
  Iterator End() const { return {.text = text_}; }
  Iterator Next(const Iterator& it) const { return it == End() ? End() : ClusterFrom(it.end); }

  // The rest of the cluster that lies `count` code units after the start of `it`.
  Iterator Forward(const Iterator& it, int64_t count) const {
    return it == End() ? End() : ClusterFrom(it.start + count);
  }

  // The first and the last cluster; empty for an empty text.
  std::u16string_view Front() const;
  std::u16string_view Back() const;

  // Cut to the text. A negative length runs up to the next U+0000 or the end.
  std::u16string_view SubstringView(int64_t index, int64_t length) const;

  // From the start of `first` to the start of `last`, or as with a negative length when `last` is
  // the end or lies before `first`.
  std::u16string_view Substr(const Iterator& first, const Iterator& last) const;

 private:
  int64_t size() const { return static_cast<int64_t>(text_.size()); }
  Iterator ClusterFrom(int64_t start) const;

  // For a position inside the text: whether its two neighbours alone show it to be a boundary.
  bool IsPlainBoundary(int64_t pos) const;
  bool FollowsHighSurrogate(int64_t pos) const;

  // The thread's iterator, set to this text. Null when ICU is unusable.
  UBreakIterator* Icu() const;

  std::u16string text_;
  mutable uint64_t binding_ = 0;  // Tells whether the thread's iterator is still set to this text.
};

}  // namespace brevane::docs::core
