/*
 * Reads ahead from an upstream source into a buffer, so that numbers, text and searches can work
 * on bytes that are already there. Most methods follow one pattern: Require or Exhausted refills
 * the buffer, then the buffer itself does the reading. Bytes are consumed only in that second
 * step, so a failed read-ahead leaves them for the next call. Copies of a source share the device,
 * and with it the buffer and the read position.
 */
#include "bedrock/nio/device/buffered_source.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::nio {
namespace {

struct BufferedSourceDevice final : SyncInputDevice {
  explicit BufferedSourceDevice(const Source& up) : up_source(up) {}

  ErrorOr<int64_t> Read(Buffer dst, int64_t count) override {
    // Goes upstream at most once, and only when nothing is buffered, so a read may return less
    // than `count` before the stream ends.
    if (buffer.Size() == 0) RETURN_IF_ERROR(up_source.Read(buffer, kSegmentSize));
    return buffer.Read(dst, count);
  }

  ErrorOr<void> Close() override {
    // The mark is set first, so a second Close succeeds without reaching the upstream again, even
    // if the first one failed there.
    if (std::exchange(closed, true)) return {};
    buffer.Clear();
    return up_source.Close();
  }

  bool closed = false;
  Buffer buffer;
  Source up_source;
};

BufferedSourceDevice& DeviceOf(const BufferedSource& source) {
  // Aborts on a source without a device. Methods that should report an error instead call Require
  // or Exhausted, which test for this, before they touch the buffer.
  CHECK_NOT_NULL(source.device());
  return static_cast<BufferedSourceDevice&>(*source.device());
}

ErrorOr<int64_t> Refill(const BufferedSource& source) {
  return source.GetUpSource().Read(source.GetBuffer(), kSegmentSize);
}

template <typename T>
ErrorOr<T> ReadBinary(const BufferedSource& source, T (Buffer::*read)(Endian), Endian order) {
  // The whole number must be buffered before any of it is read, so a stream that ends inside it
  // loses no bytes.
  RETURN_IF_ERROR(source.Require(sizeof(T)));
  return (source.GetBuffer().*read)(order);
}

// Reads ahead `count` bytes or as many as the stream still has.
ErrorOr<void> RequireUpTo(const BufferedSource& source, int64_t count) {
  const ErrorOr<int64_t> buffered = source.Require(count);
  // At the end of the stream the caller makes do with what is buffered; other errors are returned.
  if (!IsEndOfFile(buffered)) RETURN_IF_ERROR(buffered);
  return {};
}

template <typename Destination>
ErrorOr<int64_t> ReadExactly(const BufferedSource& source, Destination dst, int64_t count) {
  ErrorOr<int64_t> buffered = source.Require(count);
  // The end of the stream still delivers the rest: asking for 10 bytes when 6 are left moves 6 and
  // returns end of file with the count 6. Other errors move nothing.
  if (!buffered.ok() && !IsEndOfFile(buffered)) return buffered;
  const int64_t moved = source.GetBuffer().Read(dst, count);
  if (moved < count) return EndOfFileError()->With<int64_t>(moved);
  return moved;
}

// `overlap` is how many bytes of a match can lie before the bytes of a refill.
template <typename Target>
ErrorOr<int64_t> FindAhead(const BufferedSource& source, int64_t from_index, const Target& target,
                           int64_t overlap) {
  RETURN_IF_ERROR(source.Require(from_index));
  const Buffer& buffer = source.GetBuffer();
  for (;;) {
    const int64_t found = buffer.Find(from_index, target);
    if (found >= 0) return found;
    // Skips what has been searched, except bytes that could begin a match: with a 4-byte target,
    // `overlap` is 3, and after 100 buffered bytes the search resumes at 97. The maximum keeps it
    // from falling back before the caller's index.
    from_index = std::max(from_index, buffer.Size() - overlap);
    // A target that never turns up ends the search here with the upstream's end of file, and the
    // bytes read ahead stay buffered.
    RETURN_IF_ERROR(Refill(source));
  }
}

}  // namespace

BufferedSource::BufferedSource(const Source& up)
    : Source(std::make_shared<BufferedSourceDevice>(up)) {}

Buffer& BufferedSource::GetBuffer() const { return DeviceOf(*this).buffer; }

Source& BufferedSource::GetUpSource() const { return DeviceOf(*this).up_source; }

ErrorOr<bool> BufferedSource::Exhausted() const {
  if (!device()) return IoDeviceAlreadyClosedError();
  if (GetBuffer().Size() == 0) RETURN_IF_ERROR(Refill(*this));
  return GetBuffer().Size() == 0;
}

ErrorOr<int64_t> BufferedSource::Require(int64_t count) const {
  if (!device()) return IoDeviceAlreadyClosedError();
  const Buffer& buffer = GetBuffer();
  // Each refill asks for a block, not just the missing bytes, so the size returned can exceed
  // `count`. On failure the error carries the number of bytes buffered.
  while (buffer.Size() < count) {
    const ErrorOr<int64_t> read = Refill(*this);
    if (!read.ok()) return read.error->With<int64_t>(buffer.Size());
  }
  return buffer.Size();
}

ErrorOr<char> BufferedSource::Read() const {
  RETURN_IF_ERROR(Require(1));
  return GetBuffer().Read();
}

ErrorOr<int64_t> BufferedSource::Read(void* data, int64_t count) const {
  if (count < 0) return 0;
  // Called for its refill, not for its answer: an empty buffer gets one read from upstream, and an
  // error from that read is returned here.
  RETURN_IF_ERROR(Exhausted());
  return GetBuffer().Read(data, count);
}

ErrorOr<int64_t> BufferedSource::Read(Segment& segment, int64_t count) const {
  if (count < 0) return 0;
  RETURN_IF_ERROR(Exhausted());
  return GetBuffer().Read(segment, count);
}

ErrorOr<int64_t> BufferedSource::Skip(int64_t count) const {
  RETURN_IF_ERROR(Exhausted());
  // Drops only bytes that are already buffered, so one call may skip fewer than `count`.
  return GetBuffer().Consume(count);
}

ErrorOr<int64_t> BufferedSource::ReadFully(Buffer buffer, int64_t count) const {
  return ReadExactly(*this, buffer, count);
}

ErrorOr<int64_t> BufferedSource::ReadFully(void* data, int64_t count) const {
  return ReadExactly(*this, data, count);
}

ErrorOr<int64_t> BufferedSource::ReadFully(const Sink& sink) const {
  if (!device()) return IoDeviceAlreadyClosedError();
  const Buffer& buffer = GetBuffer();
  for (int64_t total = 0;;) {
    const ErrorOr<int64_t> read = Refill(*this);
    const bool at_end = IsEndOfFile(read);
    if (!read.ok() && !at_end) return read.error->With<int64_t>(total);
    // Before the end only completed blocks go down. The tail stays to be filled by the next refill
    // and leaves with the last write.
    const ErrorOr<int64_t> written =
        WriteAll(sink, buffer, at_end ? buffer.Size() : buffer.CompletedSize());
    // Added before the check, because a failed write also carries the count that went down, and
    // the error below must report the full total.
    total += *written;
    if (!written.ok()) return written.error->With<int64_t>(total);
    if (at_end) return total;
  }
}

ErrorOr<int8_t> BufferedSource::ReadInt8() const {
  RETURN_IF_ERROR(Require(1));
  return static_cast<int8_t>(GetBuffer().Read());
}

ErrorOr<int16_t> BufferedSource::ReadInt16(Endian order) const {
  return ReadBinary(*this, &Buffer::ReadInt16, order);
}

ErrorOr<int32_t> BufferedSource::ReadInt32(Endian order) const {
  return ReadBinary(*this, &Buffer::ReadInt32, order);
}

ErrorOr<int64_t> BufferedSource::ReadInt64(Endian order) const {
  return ReadBinary(*this, &Buffer::ReadInt64, order);
}

ErrorOr<float> BufferedSource::ReadFloat(Endian order) const {
  return ReadBinary(*this, &Buffer::ReadFloat, order);
}

ErrorOr<double> BufferedSource::ReadDouble(Endian order) const {
  return ReadBinary(*this, &Buffer::ReadDouble, order);
}

ErrorOr<int64_t> BufferedSource::ReadDecimal() const {
  // The number may be the last thing in the stream, so having fewer bytes than the longest number
  // is no error.
  RETURN_IF_ERROR(RequireUpTo(*this, Buffer::kMaxNumberLength));
  return GetBuffer().ReadDecimal();
}

ErrorOr<int64_t> BufferedSource::ReadHexadecimal() const {
  RETURN_IF_ERROR(RequireUpTo(*this, Buffer::kMaxNumberLength));
  return GetBuffer().ReadHexadecimal();
}

ErrorOr<std::string> BufferedSource::ReadUtf8() const {
  // No stream reaches this count, so reading goes on until the end of the stream or another error.
  RETURN_IF_ERROR(RequireUpTo(*this, std::numeric_limits<int64_t>::max()));
  return GetBuffer().ReadUtf8();
}

ErrorOr<std::string> BufferedSource::ReadUtf8(int64_t count) const {
  RETURN_IF_ERROR(Require(count));
  return GetBuffer().ReadUtf8(count);
}

ErrorOr<std::string> BufferedSource::ReadUtf8Line(bool require_line_end) const {
  const ErrorOr<int64_t> line_feed = Find(0, '\n');
  // Unless a line end is required, reaching the end of the stream is accepted and the remaining
  // bytes form the last line.
  if (require_line_end || !IsEndOfFile(line_feed)) RETURN_IF_ERROR(line_feed);
  return GetBuffer().ReadUtf8Line(false);
}

ErrorOr<int64_t> BufferedSource::Find(int64_t from_index, char byte) const {
  return FindAhead(*this, from_index, byte, 0);
}

ErrorOr<int64_t> BufferedSource::Find(int64_t from_index, const ByteSource& bytes) const {
  // Of a match of n bytes, up to n - 1 can lie before a refill. The maximum keeps the overlap of
  // an empty target at 0.
  return FindAhead(*this, from_index, bytes, std::max<int64_t>(bytes.size - 1, 0));
}

ErrorOr<int64_t> BufferedSource::Find(int64_t from_index,
                                      const std::function<bool(char)>& predicate) const {
  return FindAhead(*this, from_index, predicate, 0);
}

ErrorOr<bool> BufferedSource::Equals(int64_t offset, const ByteSource& bytes) const {
  if (bytes.empty()) return false;
  // Byte by byte, so that a difference is an answer even where the stream is too short.
  for (const char byte : bytes.view()) {
    // Asks for one more byte at a time: comparing 3 bytes at offset 2 requires 3, 4 and then 5
    // buffered bytes, and a difference in the first stops before more is read. Nothing is
    // consumed.
    const ErrorOr<int64_t> buffered = Require(offset + 1);
    if (!buffered.ok()) return buffered.error->With<bool>(false);
    if (GetBuffer().PeekAt(offset++) != byte) return false;
  }
  return true;
}

BufferedSource Buffered(const Source& source) { return BufferedSource(source); }

ErrorOr<BufferedSource> Buffered(const ErrorOr<Source>& source) {
  RETURN_IF_ERROR(source);
  return BufferedSource(*source);
}

}  // namespace brevane::docs::nio
