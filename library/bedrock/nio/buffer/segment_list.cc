/*
 * Stores a queue of bytes as a chain of segments and decides for each write whether to copy bytes
 * or hand over blocks. Bytes arrive at the back through the Write overloads, or in steps: Prepare
 * or GetByteSinks reserves room, the caller fills it, and Commit makes it readable. They leave at
 * the front through Consume, or move into another list by that list's Write. Segments know nothing
 * of their list, so code that changes their readable bytes must also correct size_, on which the
 * bounds of iterators and reads rest.
 */
#include "bedrock/nio/buffer/segment_list.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"

namespace brevane::docs::nio {

const char* SegmentListIterator::Get() const {
  CHECK_NOT_FALSE(owner_ != nullptr);
  CHECK_NOT_FALSE(index_ >= 0 && index_ < owner_->size_);
  return node_->Readable().data + offset_;
}

SegmentListIterator& SegmentListIterator::operator++() {
  CHECK_NOT_FALSE(owner_ != nullptr);
  ++index_;
  // Stepping up from index -1, where operator-- left node_ and offset_ stale, so the position is
  // looked up afresh.
  if (index_ == 0) return *this = owner_->begin();
  if (index_ < 0 || index_ >= owner_->size_) return *this;
  // Leaving a segment resets the offset, and the loop also passes segments without bytes: from
  // offset 2 of a 3-byte segment, 3 >= 3 leads to offset 0 of the next one that has bytes. The
  // range check above guarantees that there is one.
  for (++offset_; offset_ >= node_->ReadableCount(); ++node_) offset_ = 0;
  return *this;
}

SegmentListIterator& SegmentListIterator::operator--() {
  CHECK_NOT_FALSE(owner_ != nullptr);
  --index_;
  if (index_ < 0 || index_ >= owner_->size_) return *this;
  // Coming back from the end, node_ may be stale, so the walk restarts behind the last segment.
  if (index_ == owner_->size_ - 1) {
    node_ = owner_->segments_.end();
    offset_ = 0;
  }
  while (offset_ == 0) offset_ = (--node_)->ReadableCount();
  // Until here offset_ is one past the target: entering a 5-byte segment from behind sets it to 5,
  // and this makes it 4.
  --offset_;
  return *this;
}

SegmentListIterator SegmentListIterator::operator++(int) {
  return std::exchange(*this, std::next(*this));
}

SegmentListIterator SegmentListIterator::operator--(int) {
  return std::exchange(*this, std::prev(*this));
}

// Takes the bytes of trailing segments that can still be filled off the full size, stopping at the
// first that cannot. A shared or borrowed segment has no writable room, so it counts as completed
// even when short.
int64_t SegmentList::CompletedSize() const {
  int64_t completed = size_;
  for (auto it = segments_.rbegin(); it != segments_.rend() && it->WritableCount() > 0; ++it) {
    completed -= it->ReadableCount();
  }
  return completed;
}

int64_t SegmentList::ReservedSize() const {
  int64_t reserved = 0;
  for (auto it = segments_.rbegin(); it != segments_.rend(); ++it) {
    reserved += it->WritableCount();
    // The segment with the last byte still lends its room, but filling room in front of it would
    // put bytes out of order.
    if (it->ReadableCount() > 0) break;
  }
  return reserved;
}

int64_t SegmentList::FrontReadableCount() const {
  return segments_.empty() ? 0 : segments_.front().ReadableCount();
}

int64_t SegmentList::BackReadableCount() const {
  return segments_.empty() ? 0 : segments_.back().ReadableCount();
}

// An index outside the bytes gives an iterator with nothing but its index, which is how end() is
// made. Otherwise, with segments of 3, 0 and 5 bytes, index 4 becomes offset 1 in the third.
SegmentListIterator SegmentList::GetIteratorAt(int64_t index) const {
  if (index < 0 || index >= size_) return {this, segments_.end(), 0, index};
  auto node = segments_.begin();
  int64_t offset = index;
  for (; offset >= node->ReadableCount(); ++node) offset -= node->ReadableCount();
  return {this, node, offset, index};
}

char SegmentList::PeekAt(int64_t from_index) const {
  CHECK_NOT_FALSE(from_index >= 0);
  CHECK_NOT_FALSE(size_ > from_index);
  return *GetIteratorAt(from_index);
}

int64_t SegmentList::PeekAt(int64_t from_index, void* dst, int64_t count) const {
  CHECK_NOT_FALSE(from_index >= 0);
  if (dst == nullptr || count <= 0) return 0;
  int64_t copied = 0;
  VisitFrom(from_index, [&](std::string_view run) {
    copied += run.copy(static_cast<char*>(dst) + copied, count - copied);
    return copied < count;
  });
  return copied;
}

// Copies straight into the room of `dst`, and Commit makes the bytes readable. A shared or
// borrowed `dst` has no room and gets nothing.
int64_t SegmentList::PeekAt(int64_t from_index, Segment& dst, int64_t count) const {
  const ByteSink room = dst.Room();
  return dst.Commit(PeekAt(from_index, room.data, std::min(count, room.size)));
}

int64_t SegmentList::PeekAt(int64_t from_index, SegmentList& dst, int64_t count) const {
  CHECK_NOT_FALSE(from_index >= 0);
  CHECK_NOT_FALSE(&dst != this);
  int64_t written = 0;
  for (auto it = segments_.begin(); it != segments_.end() && written < count; ++it) {
    // The copy shares the block, so trimming it leaves this list as it was. Index 5 over segments
    // of 3 and 4 bytes empties the first copy and drops 2 bytes of the second.
    Segment share = *it;
    from_index -= share.Consume(from_index);
    written += dst.Write(share, count - written);
  }
  return written;
}

int64_t SegmentList::Write(const void* src, int64_t byte_count) {
  CHECK_NOT_FALSE(byte_count >= 0);
  if (src == nullptr || byte_count == 0) return 0;
  int64_t written = 0;
  if (!segments_.empty()) {
    Segment& back = segments_.back();
    // `src` may lie in the block that is being replaced, which therefore stays until the end.
    Segment replaced;
    // A shared or borrowed back segment cannot be appended to, so its bytes move to a fresh block,
    // but only if the new ones fit there too. Otherwise it takes nothing and the loop below adds
    // blocks.
    if (!back.IsWritable() && back.ReadableCount() + byte_count <= kSegmentSize) {
      replaced = back;
      back.EnsureWritable();
    }
    written = back.Write({src, byte_count});
  }
  while (written < byte_count) {
    written += segments_.emplace_back(Segment::Allocate(kSegmentSize))
                   .Write({static_cast<const char*>(src) + written, byte_count - written});
  }
  size_ += byte_count;
  return byte_count;
}

int64_t SegmentList::Write(Segment& src, int64_t count) {
  count = std::min(count, src.ReadableCount());
  if (count <= 0) return 0;
  const bool whole = count == src.ReadableCount();
  // Only a partial take that leaves the back short of a full block is copied here. Taking a whole
  // segment of 500 bytes moves it over, and CompactBack then merges it if the back is small
  // enough.
  if (!whole && BackReadableCount() + count < kSegmentSize) {
    return src.Consume(Write(src.Readable().data, count));
  }
  // Reserved segments without bytes would end up in front of the new ones, where Commit no longer
  // reaches their room.
  TrimBack();
  segments_.push_back(whole ? std::exchange(src, Segment()) : src.Split(count));
  size_ += count;
  CompactBack();
  return count;
}

int64_t SegmentList::Write(SegmentList& src, int64_t count) {
  CHECK_NOT_FALSE(&src != this);
  count = std::min(count, src.size_);
  int64_t moved = 0;
  src.TrimFront();
  while (moved < count) {
    moved += Write(src.segments_.front(), count - moved);
    src.TrimFront();
  }
  // The Write for a single segment adjusts only the receiving list, so the size of `src` is
  // settled here.
  src.size_ -= moved;
  return moved;
}

char SegmentList::Read() {
  CHECK_NOT_FALSE(size_ > 0);
  const char first = *begin();
  Consume(1);
  return first;
}

int64_t SegmentList::Consume(int64_t count) {
  count = std::min(count, size_);
  if (count <= 0) return 0;
  for (int64_t left = count; left > 0; TrimFront()) left -= segments_.front().Consume(left);
  size_ -= count;
  return count;
}

int64_t SegmentList::Prepare(int64_t count) {
  int64_t reserved = ReservedSize();
  // Adds whole blocks, so the result can exceed the request: with 100 bytes of room, asking for
  // 0x40000 adds one block and returns 0x40064.
  for (; reserved < count; reserved += kSegmentSize) {
    segments_.push_back(Segment::Allocate(kSegmentSize));
  }
  return reserved;
}

std::list<Segment>::iterator SegmentList::FirstReserved() {
  auto it = segments_.end();
  while (it != segments_.begin() && (--it)->ReadableCount() == 0) continue;
  return it;
}

// Uses up the room in the order in which GetByteSinks lists it, so sinks must be filled front to
// back. A count beyond the reserve commits only what is there.
int64_t SegmentList::Commit(int64_t count) {
  int64_t committed = 0;
  for (auto it = FirstReserved(); it != segments_.end() && committed < count; ++it) {
    committed += it->Commit(count - committed);
  }
  size_ += committed;
  return committed;
}

int64_t SegmentList::Rollback(int64_t count) {
  int64_t taken = 0;
  while (taken < count && !segments_.empty()) {
    const int64_t step = segments_.back().Rollback(count - taken);
    if (BackReadableCount() == 0) segments_.pop_back();
    if (step == 0) break;
    taken += step;
  }
  size_ -= taken;
  return taken;
}

std::vector<ByteSource> SegmentList::GetByteSources(int64_t count) const {
  std::vector<ByteSource> sources;
  if (count <= 0) return sources;
  VisitFrom(0, [&](std::string_view run) {
    count -= sources.emplace_back(run.substr(0, count)).size;
    return count > 0;
  });
  return sources;
}

std::vector<ByteSink> SegmentList::GetByteSinks(int64_t count) {
  Prepare(count);
  std::vector<ByteSink> sinks;
  // Needs no check for the end, because Prepare has made sure that the room from here on adds up
  // to `count`.
  for (auto it = FirstReserved(); count > 0; ++it) {
    ByteSink room = it->Room();
    if (room.size == 0) continue;
    room.size = std::min(room.size, count);
    count -= sinks.emplace_back(room).size;
  }
  return sinks;
}

int64_t SegmentList::TrimFront() {
  int64_t removed = 0;
  for (; !segments_.empty() && FrontReadableCount() == 0; ++removed) segments_.pop_front();
  return removed;
}

int64_t SegmentList::TrimBack() {
  int64_t removed = 0;
  for (; !segments_.empty() && BackReadableCount() == 0; ++removed) segments_.pop_back();
  return removed;
}

int64_t SegmentList::CompactBack() {
  int64_t removed = 0;
  while (segments_.size() >= 2) {
    Segment& last = segments_.back();
    Segment& previous = *std::prev(segments_.end(), 2);
    // Each merge leaves a new last pair to test: segments of 10, 20 and 30 bytes end as one of 60,
    // and the result is 2.
    if (previous.ReadableCount() + last.ReadableCount() > kSegmentSize) break;
    last.Read(previous.EnsureWritable(), kSegmentSize);
    if (last.ReadableCount() > 0) continue;  // `previous` is full now, and moves in the next round.
    segments_.pop_back();
    ++removed;
  }
  return removed;
}

int64_t SegmentList::SplitFront(int64_t count) {
  if (count <= 0 || FrontReadableCount() <= count) return 0;
  segments_.push_front(segments_.front().Split(count));
  return count;
}

// Copies the bytes instead of sharing blocks, so the segments of this list stay writable.
SegmentList SegmentList::Clone() const {
  SegmentList clone;
  for (const ByteSource& run : GetByteSources(size_)) clone.Write(run.data, run.size);
  return clone;
}

void SegmentList::Clear() {
  segments_.clear();
  size_ = 0;
}

std::string SegmentList::Dump(std::string_view name) const {
  constexpr size_t kShownAtEachEnd = 8;
  const size_t count = segments_.size();
  std::string text = Format("{} → [seg={}|size={}]:\n", name.empty() ? "SGP" : name, count, size_);
  size_t index = 0;
  for (const Segment& segment : segments_) {
    // Of 20 segments, 0 to 7 and 12 to 19 are shown, and one line stands for the 4 between them.
    if (index < kShownAtEachEnd || index + kShownAtEachEnd >= count) {
      text += segment.Dump(Format("({:02})", index)) + '\n';
    } else if (index == kShownAtEachEnd) {
      text += Format("......({} segments) ......\n", count - 2 * kShownAtEachEnd);
    }
    ++index;
  }
  return text;
}

}  // namespace brevane::docs::nio
