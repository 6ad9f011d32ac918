/*
 * Manages blocks of bytes through handles that can share them. A segment's unread bytes lie
 * between pos_ and limit_: writing and committing move limit_ up, consuming moves pos_ up, and
 * rolling back lowers limit_. Blocks of the standard size come from a small pool and return to it
 * when the last handle lets go, while borrowed memory is never freed.
 */
#include "bedrock/nio/buffer/segment.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs::nio {
namespace {

// Keeps a few released blocks, so that steady streaming allocates nothing. A block changes hands in
// one atomic step on one slot, so no lock is needed.
class SegmentMemPool {
 public:
  char* Take() {
    for (std::atomic<char*>& slot : slots_) {
      // A cheap look skips empty slots without writing to them. Another thread may still empty the
      // slot before the exchange, which then returns null, and the search goes on.
      if (slot.load(std::memory_order_relaxed) == nullptr) continue;
      if (char* block = slot.exchange(nullptr)) return block;
    }
    return new char[kSegmentSize];
  }

  void Give(char* block) {
    for (std::atomic<char*>& slot : slots_) {
      // A failed exchange stores the slot's content in `vacant`, so it has to be null again for
      // each slot.
      char* vacant = nullptr;
      if (slot.compare_exchange_strong(vacant, block)) return;
    }
    delete[] block;
  }

 private:
  std::array<std::atomic<char*>, 16> slots_{};
};

// It has no destructor, so blocks can still be given back while the process exits.
constinit SegmentMemPool pool;

// Negative counts become 0.
int64_t Clamp(int64_t count, int64_t available) { return std::clamp<int64_t>(count, 0, available); }

}  // namespace

Segment Segment::Allocate(int64_t size) {
  Segment segment;
  // The pool holds only blocks of exactly kSegmentSize, so a request for 10 bytes gets a whole
  // one, and larger blocks bypass the pool.
  if (size <= kSegmentSize) {
    segment.data_.reset(pool.Take(), [](char* block) { pool.Give(block); });
  } else {
    segment.data_.reset(new char[size], std::default_delete<char[]>());
  }
  segment.capacity_ = std::max(size, kSegmentSize);
  segment.owned_ = true;
  return segment;
}

Segment Segment::Wrap(const void* data, int64_t size) {
  Segment segment;
  // Memory that is not owned is never written.
  segment.data_.reset(const_cast<char*>(static_cast<const char*>(data)), [](char*) {});
  // With the limit at the capacity, all bytes are readable and there is no room behind them.
  segment.limit_ = segment.capacity_ = size;
  return segment;
}

Segment& Segment::EnsureWritable() {
  // With kSegmentSize or more unread bytes a fresh block would have no room left either, so the
  // segment stays as it is and WritableCount may still be 0.
  if (WritableCount() > 0 || ReadableCount() >= kSegmentSize) return *this;
  Segment fresh = Allocate(kSegmentSize);
  fresh.Write(Readable());
  return *this = std::move(fresh);
}

int64_t Segment::Write(const ByteSource& bytes) {
  const int64_t count = Clamp(bytes.size, WritableCount());
  if (count > 0) std::memcpy(data_.get() + limit_, bytes.data, count);
  limit_ += count;
  return count;
}

// Makes bytes readable that were already placed behind limit_.
int64_t Segment::Commit(int64_t count) {
  count = Clamp(count, WritableCount());
  limit_ += count;
  return count;
}

int64_t Segment::Read(Segment& dst, int64_t count) {
  // Only what `dst` accepted is consumed, so nothing is lost when its room is short.
  return Consume(dst.Write({Readable().data, Clamp(count, ReadableCount())}));
}

int64_t Segment::Consume(int64_t count) {
  count = Clamp(count, ReadableCount());
  pos_ += count;
  // Lets go of a block that is used up and has no room left, so it can be reused before this
  // segment is destroyed.
  if (ReadableCount() == 0 && WritableCount() == 0) *this = Segment();
  return count;
}

int64_t Segment::Rollback(int64_t count) {
  count = Clamp(count, ReadableCount());
  limit_ -= count;
  return count;
}

// Both parts refer to the same block, and no bytes are copied. With pos_ 0 and limit_ 10, Split(4)
// returns bytes 0 to 4 and keeps 4 to 10. The front must be set up first, because Consume moves
// pos_ and may reset this segment.
Segment Segment::Split(int64_t count) {
  Segment front = *this;
  front.limit_ = pos_ + Clamp(count, ReadableCount());
  Consume(count);
  return front;
}

std::string Segment::Dump(std::string_view name) const {
  constexpr int64_t kLargestShownWhole = 64;
  constexpr int64_t kCells = 16;
  std::string picture;
  if (capacity_ <= kLargestShownWhole) {
    picture.assign(capacity_, '_').replace(pos_, ReadableCount(), Readable().view());
    std::ranges::replace(picture, '\n', ' ');
  } else {
    picture.assign(kCells, '_');
    // Subtracting 1 keeps a limit on a cell's edge in the lower cell. With a capacity of 262144,
    // limit 16384 ends in cell 0 and 16385 in cell 1.
    const int64_t last = (limit_ * kCells - 1) / capacity_;
    for (int64_t cell = pos_ * kCells / capacity_; cell <= last; ++cell) picture[cell] = '*';
  }
  return Format("{}=|{}| → [{:14}|p={}|l={}|c={}|o={}|u={}, r={}, w={}]",
                name.empty() ? "SEG" : name, picture, static_cast<const void*>(data_.get()), pos_,
                limit_, capacity_, owned_, data_.use_count(), ReadableCount(), WritableCount());
}

}  // namespace brevane::docs::nio
