#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/intrinsic/endian.h"
#include "bedrock/nio/buffer/byte_range.h"
#include "bedrock/nio/buffer/segment_list.h"

namespace brevane::docs::nio {

class SyncInputDevice;
class SyncOutputDevice;
template <typename Device>
class DeviceHandle;
using Source = DeviceHandle<SyncInputDevice>;
using Sink = DeviceHandle<SyncOutputDevice>;

// What Buffer::ReadUtf8Line returns for want of a complete line. No UTF-8 text equals it.
inline constexpr std::string_view kNoLine = "\xC0\xC1\xF5\xFF";

// A queue of bytes: written at the back, read from the front.
//
// A Buffer is a handle. Copies show the same bytes, so a function that takes one by value changes
// its caller's; Clone makes an independent one. All copies are used by one thread at a time.
// Indexes count from the first unread byte. Counts beyond what is there are clamped, and the count
// done is returned. Transfers between two different buffers hand over blocks instead of copying.
class Buffer {
 public:
  Buffer();
  explicit Buffer(const std::shared_ptr<SegmentList>& list);

  // Moving copies the handle too, so that no Buffer is ever without a list.
  Buffer(const Buffer&) = default;
  Buffer& operator=(const Buffer&) = default;

  // Borrows the bytes. They must stay unchanged while this buffer, or any that received its bytes,
  // refers to them.
  static Buffer Wrap(const void* data, int64_t size);
  static Buffer Wrap(const ByteSource& bytes) { return Wrap(bytes.data, bytes.size); }

  int64_t Size() const { return list_->Size(); }
  // The bytes that can be handed on without cutting a block that is still being filled.
  int64_t CompletedSize() const { return list_->CompletedSize(); }
  // The room allocated behind the last byte.
  int64_t ReservedSize() const { return list_->ReservedSize(); }
  int64_t Capacity() const { return list_->Capacity(); }

  SegmentList::const_iterator begin() const { return list_->begin(); }
  SegmentList::const_iterator end() const { return list_->end(); }
  SegmentList::const_reverse_iterator rbegin() const { return list_->rbegin(); }
  SegmentList::const_reverse_iterator rend() const { return list_->rend(); }

  Buffer Clone() const;
  void Clear() { list_->Clear(); }
  std::string Dump(std::string_view name) const;

  // Reading without consuming. A negative index aborts; so does a single byte past the end.
  char PeekAt(int64_t index) const { return list_->PeekAt(index); }
  int64_t PeekAt(int64_t index, void* dst, int64_t count) const;
  int64_t PeekAt(int64_t index, const ByteSink& sink) const;
  int64_t PeekAt(int64_t index, Segment& dst, int64_t count) const;
  int64_t PeekAt(int64_t index, Buffer dst, int64_t count) const;

  // Reading from the front. Read() aborts on an empty buffer.
  char Read() { return list_->Read(); }
  int64_t Read(void* dst, int64_t count) { return list_->Read(dst, count); }
  int64_t Read(const ByteSink& sink) { return list_->Read(sink.data, sink.size); }
  int64_t Read(Segment& dst, int64_t count) { return list_->Read(dst, count); }
  int64_t Read(Buffer dst, int64_t count) { return list_->Read(*dst.list_, count); }
  int64_t Consume(int64_t count) { return list_->Consume(count); }

  // Writing at the back. A segment or buffer gives up the bytes written.
  int64_t Write(char c) { return list_->Write(c); }
  int64_t Write(const void* src, int64_t count) { return list_->Write(src, count); }
  int64_t Write(const ByteSource& bytes) { return list_->Write(bytes.data, bytes.size); }
  int64_t Write(Segment& src, int64_t count) { return list_->Write(src, count); }
  int64_t Write(Buffer src, int64_t count) { return list_->Write(*src.list_, count); }
  // Takes back the newest bytes. Stops early at an empty block that Prepare reserved.
  int64_t Rollback(int64_t count) { return list_->Rollback(count); }

  // Access in place: use GetByteSources, then Consume; or fill GetByteSinks in order, then Commit.
  // Prepare reserves room for at least `count` bytes and returns all the room there is.
  std::vector<ByteSource> GetByteSources(int64_t count) const;
  std::vector<ByteSink> GetByteSinks(int64_t count) { return list_->GetByteSinks(count); }
  int64_t Prepare(int64_t count) { return list_->Prepare(count); }
  int64_t Commit(int64_t count) { return list_->Commit(count); }

  // Binary numbers. A read aborts unless the bytes are there: check Size() first.
  int16_t ReadInt16(Endian order);
  int32_t ReadInt32(Endian order);
  int64_t ReadInt64(Endian order);
  float ReadFloat(Endian order);
  double ReadDouble(Endian order);
  Buffer& WriteInt8(int8_t value);
  Buffer& WriteInt16(int16_t value, Endian order);
  Buffer& WriteInt32(int32_t value, Endian order);
  Buffer& WriteInt64(int64_t value, Endian order);
  Buffer& WriteFloat(float value, Endian order);
  Buffer& WriteDouble(double value, Endian order);

  // Text, byte for byte and never validated. Asking for more than Size() bytes aborts.
  std::string ReadUtf8() { return ReadUtf8(Size()); }
  std::string ReadUtf8(int64_t byte_count);
  Buffer& WriteUtf8(const ByteSource& text);

  // The next line without its LF or CR LF. With no line feed left: kNoLine, consuming nothing, if
  // `require_line_end`, otherwise all that remains.
  std::string ReadUtf8Line(bool require_line_end);

  // A signed number spelt in the next kMaxNumberLength bytes. A failure consumes nothing.
  static constexpr int64_t kMaxNumberLength = 24;
  ErrorOr<int64_t> ReadDecimal();
  ErrorOr<int64_t> ReadHexadecimal();

  // The index of the first match at or after `from_index`, or -1. Aborts unless `from_index` lies
  // in [0, Size()]. For regular expressions see device/pattern_search.h.
  int64_t Find(int64_t from_index, char c) const;
  int64_t Find(int64_t from_index, const ByteSource& bytes) const;
  int64_t Find(int64_t from_index, const std::function<bool(char)>& test) const;
  bool Equals(int64_t from_index, const ByteSource& bytes) const;

  // The rest is defined by the device library: include device/device.h to use it.

  // One Write of the sink, or one Read of the source, with this buffer.
  ErrorOr<int64_t> Read(const Sink& sink, int64_t count);
  ErrorOr<int64_t> Write(const Source& source, int64_t count);

  // Empties this buffer into the sink, or appends the source up to its end. A failure also holds
  // the count moved.
  ErrorOr<int64_t> ReadFully(const Sink& sink);
  ErrorOr<int64_t> WriteFully(const Source& source);

  // Devices that consume from and append to this buffer. Closing them changes nothing.
  Source AsSource() const;
  Sink AsSink() const;

 private:
  std::shared_ptr<SegmentList> list_;
};

}  // namespace brevane::docs::nio
