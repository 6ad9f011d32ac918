/*
 * Collects written bytes in one buffer and passes them down from there. The methods of
 * BufferedSink work on a shared device: they add to its buffer, and Accepted then sends down the
 * completed blocks while an unfilled tail waits for more. Flush, Close and Emit send the tail as
 * well. Once closed, the device refuses to emit.
 */
#include "bedrock/nio/device/buffered_sink.h"

#include <bit>
#include <memory>
#include <utility>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::nio {
namespace {

struct BufferedSinkDevice final : SyncOutputDevice {
  explicit BufferedSinkDevice(const Sink& down) : down_sink(down) {}

  ErrorOr<int64_t> Write(Buffer src, int64_t count) override {
    return Accepted(buffer.Write(src, count));
  }

  ErrorOr<void> Flush() override {
    RETURN_IF_ERROR(Emit(buffer.Size()));
    return down_sink.Flush();
  }

  ErrorOr<void> Close() override {
    if (closed) return {};
    // Must come before `closed` is set, since Emit refuses after that. Its error is held back so
    // that the downstream is closed either way, and is returned only if that close succeeds.
    const ErrorOr<int64_t> emitted = Emit(buffer.Size());
    closed = true;
    RETURN_IF_ERROR(down_sink.Close());
    RETURN_IF_ERROR(emitted);
    return {};
  }

  ErrorOr<int64_t> Emit(int64_t count) {
    if (closed) return IoDeviceAlreadyClosedError();
    return WriteAll(down_sink, buffer, count);
  }

  // Ends a write that has put `count` bytes into the buffer.
  ErrorOr<int64_t> Accepted(int64_t count) {
    const ErrorOr<int64_t> emitted = Emit(buffer.CompletedSize());
    // The error carries `count` because the bytes are in the buffer by now, whatever happened
    // downstream.
    if (!emitted.ok()) return emitted.error->With<int64_t>(count);
    return count;
  }

  Buffer buffer;
  Sink down_sink;
  bool closed = false;
};

BufferedSinkDevice& DeviceOf(const BufferedSink& sink) {
  // The cast relies on the constructor, which creates this type of device. A sink without a device
  // fails the check.
  CHECK_NOT_NULL(sink.device());
  return static_cast<BufferedSinkDevice&>(*sink.device());
}

template <typename Integer>
ErrorOr<int64_t> WriteInteger(const BufferedSink& sink, Integer value, Endian order) {
  // Reorders the value in memory, so that its raw bytes can be written as they lie: 0x0102 in
  // big-endian order goes out as 01 02.
  value = ToEndian(value, order);
  return sink.Write(&value, sizeof(value));
}

}  // namespace

BufferedSink::BufferedSink(const Sink& down) : Sink(std::make_shared<BufferedSinkDevice>(down)) {}

Buffer& BufferedSink::GetBuffer() const { return DeviceOf(*this).buffer; }

Sink& BufferedSink::GetDownSink() const { return DeviceOf(*this).down_sink; }

ErrorOr<int64_t> BufferedSink::Write(const void* data, int64_t count) const {
  if (count < 0) return InvalidByteCountError(count);
  return Write(ByteSource(data, count));
}

ErrorOr<int64_t> BufferedSink::Write(const ByteSource& bytes) const {
  if (bytes.empty()) return 0;
  return DeviceOf(*this).Accepted(GetBuffer().Write(bytes));
}

ErrorOr<int64_t> BufferedSink::Write(Segment& segment, int64_t count) const {
  if (count < 0) return InvalidByteCountError(count);
  if (count == 0) return 0;
  return DeviceOf(*this).Accepted(GetBuffer().Write(segment, count));
}

ErrorOr<int64_t> BufferedSink::Write(const Source& source, int64_t count) const {
  ErrorOr<int64_t> read = GetBuffer().Write(source, count);
  // A failed read is passed on as it is, and this call then sends nothing down.
  return read.ok() ? DeviceOf(*this).Accepted(*read) : std::move(read);
}

ErrorOr<int64_t> BufferedSink::WriteFully(const Source& source) const {
  // Blocks go down only after this read has finished, so the source's bytes gather in the buffer
  // first.
  ErrorOr<int64_t> read = GetBuffer().WriteFully(source);
  return read.ok() ? DeviceOf(*this).Accepted(*read) : std::move(read);
}

ErrorOr<int64_t> BufferedSink::WriteInt16(int16_t value, Endian order) const {
  return WriteInteger(*this, value, order);
}

ErrorOr<int64_t> BufferedSink::WriteInt32(int32_t value, Endian order) const {
  return WriteInteger(*this, value, order);
}

ErrorOr<int64_t> BufferedSink::WriteInt64(int64_t value, Endian order) const {
  return WriteInteger(*this, value, order);
}

ErrorOr<int64_t> BufferedSink::WriteFloat(float value, Endian order) const {
  // Writes the bit pattern, not a converted number: 1.0f goes out as the integer 0x3F800000.
  return WriteInt32(std::bit_cast<int32_t>(value), order);
}

ErrorOr<int64_t> BufferedSink::WriteDouble(double value, Endian order) const {
  return WriteInt64(std::bit_cast<int64_t>(value), order);
}

ErrorOr<int64_t> BufferedSink::EmitCompleted() const {
  return DeviceOf(*this).Emit(GetBuffer().CompletedSize());
}

ErrorOr<int64_t> BufferedSink::Emit() const { return DeviceOf(*this).Emit(GetBuffer().Size()); }

BufferedSink Buffered(const Sink& sink) { return BufferedSink(sink); }

ErrorOr<BufferedSink> Buffered(const ErrorOr<Sink>& sink) {
  RETURN_IF_ERROR(sink);
  return BufferedSink(*sink);
}

}  // namespace brevane::docs::nio
