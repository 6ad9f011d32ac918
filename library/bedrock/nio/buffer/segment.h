#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/nio/buffer/byte_range.h"

namespace brevane::docs::nio {

// The size of a pooled block, and the step in which buffers grow and streams are read.
inline constexpr int64_t kSegmentSize = 0x40000;

// A window of readable bytes inside a block of memory, with room behind it for more.
//
// Copies share the block, and a shared block is never written: that is how bytes travel between
// buffers, also on different threads, without being copied. Counts beyond what is there are
// clamped, and every operation returns the count it did.
class Segment {
 public:
  // An empty, writable segment: a pooled block up to kSegmentSize, else exactly `size` bytes.
  static Segment Allocate(int64_t size);

  // Borrows the caller's bytes, which must outlive every segment that refers to them.
  static Segment Wrap(const void* data, int64_t size);

  int64_t ReadableCount() const { return limit_ - pos_; }
  int64_t WritableCount() const { return IsWritable() ? capacity_ - limit_ : 0; }
  bool IsWritable() const { return owned_ && data_.use_count() == 1; }

  ByteSource Readable() const { return {data_.get() + pos_, ReadableCount()}; }
  ByteSink Room() { return {data_.get() + limit_, WritableCount()}; }

  // Makes room behind the bytes, moving them to a fresh block if need be. Does nothing when they
  // would fill that block.
  Segment& EnsureWritable();

  // Appends a copy of as much of `bytes` as there is room for.
  int64_t Write(const ByteSource& bytes);

  // Turns the start of Room() into readable bytes.
  int64_t Commit(int64_t count);

  // Moves the oldest bytes into the room of `dst`.
  int64_t Read(Segment& dst, int64_t count);

  // Drops the oldest bytes. An emptied segment lets go of its block unless it can still be filled.
  int64_t Consume(int64_t count);

  // Drops the newest bytes.
  int64_t Rollback(int64_t count);

  // Takes the oldest bytes away as a segment over the same block.
  Segment Split(int64_t count);

  // One line for debugging.
  std::string Dump(std::string_view name) const;

 private:
  std::shared_ptr<char> data_;
  int64_t pos_ = 0;    // The first readable byte.
  int64_t limit_ = 0;  // One past the last readable byte.
  int64_t capacity_ = 0;
  bool owned_ = false;  // False for borrowed memory.
};

}  // namespace brevane::docs::nio
