#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/buffer/byte_range.h"
#include "bedrock/nio/buffer/segment.h"

namespace brevane::docs::nio {

class SegmentList;

// Walks the readable bytes of a list across its segments. Any change to the list invalidates it.
class SegmentListIterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = char;
  using difference_type = int64_t;
  using pointer = const char*;
  using reference = const char&;
  using Node = std::list<Segment>::const_iterator;

  SegmentListIterator() = default;
  SegmentListIterator(const SegmentList* owner, Node node, int64_t offset, int64_t index)
      : owner_(owner), node_(node), offset_(offset), index_(index) {}

  // The address of the current byte. Aborts outside the list's bytes.
  const char* Get() const;
  const char& operator*() const { return *Get(); }

  SegmentListIterator& operator++();
  SegmentListIterator& operator--();
  SegmentListIterator operator++(int);
  SegmentListIterator operator--(int);

  bool operator==(const SegmentListIterator& other) const { return index_ == other.index_; }

 private:
  const SegmentList* owner_ = nullptr;
  Node node_;           // Meaningful only while `index_` lies within the list,
  int64_t offset_ = 0;  // and so is this offset into its readable bytes.
  int64_t index_ = 0;
};

// A queue of bytes held in segments: the state behind a Buffer, whose header describes the
// operations they share. Large pieces move between lists as whole blocks; small ones are copied so
// that a list holds few, well-filled segments. Segments without bytes may stand anywhere.
class SegmentList {
 public:
  using const_iterator = SegmentListIterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  int64_t Size() const { return size_; }
  int64_t CompletedSize() const;
  int64_t ReservedSize() const;
  int64_t Capacity() const { return size_ + ReservedSize(); }
  int64_t FrontReadableCount() const;
  int64_t BackReadableCount() const;

  const_iterator GetIteratorAt(int64_t index) const;
  const_iterator begin() const { return GetIteratorAt(0); }
  const_iterator end() const { return GetIteratorAt(size_); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  // Calls `visit(std::string_view)` with each contiguous run of the bytes from `index` on, until it
  // returns false.
  template <typename Visitor>
  void VisitFrom(int64_t index, Visitor visit) const {
    for (const Segment& segment : segments_) {
      if (index >= segment.ReadableCount()) {
        index -= segment.ReadableCount();
        continue;
      }
      if (!visit(segment.Readable().view().substr(static_cast<size_t>(index)))) return;
      index = 0;
    }
  }

  char PeekAt(int64_t from_index) const;
  int64_t PeekAt(int64_t from_index, void* dst, int64_t count) const;
  int64_t PeekAt(int64_t from_index, Segment& dst, int64_t count) const;
  int64_t PeekAt(int64_t from_index, SegmentList& dst, int64_t count) const;

  int64_t Write(char c) { return Write(&c, 1); }
  int64_t Write(const void* src, int64_t byte_count);
  int64_t Write(Segment& src, int64_t count);
  int64_t Write(SegmentList& src, int64_t count);

  char Read();
  int64_t Read(void* dst, int64_t count) { return Consume(PeekAt(0, dst, count)); }
  int64_t Read(Segment& dst, int64_t count) { return Consume(PeekAt(0, dst, count)); }
  int64_t Read(SegmentList& dst, int64_t count) { return dst.Write(*this, count); }

  int64_t Consume(int64_t count);
  int64_t Prepare(int64_t count);
  int64_t Commit(int64_t count);
  int64_t Rollback(int64_t count);
  std::vector<ByteSource> GetByteSources(int64_t count) const;
  std::vector<ByteSink> GetByteSinks(int64_t count);

  // Remove the segments without bytes at one end, and return how many there were.
  int64_t TrimFront();
  int64_t TrimBack();

  // Merges the last two segments while their bytes fit in one block; returns how many went.
  int64_t CompactBack();

  // Cuts the front segment in two after `count` bytes. Returns `count`, or 0 if it holds no more.
  int64_t SplitFront(int64_t count);

  SegmentList Clone() const;
  void Clear();
  std::string Dump(std::string_view name) const;

 private:
  friend class SegmentListIterator;

  // The segment that holds the last byte, or the front one: where reserved room begins.
  std::list<Segment>::iterator FirstReserved();

  std::list<Segment> segments_;
  int64_t size_ = 0;  // The sum of the segments' readable counts.
};

}  // namespace brevane::docs::nio
