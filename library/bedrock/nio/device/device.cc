/*
 * Moves bytes between buffers and devices, in one call or in a loop that runs until everything is
 * through. Copies of a buffer share their contents, so what a callee takes or appends shows in the
 * caller's buffer, and an adapter holding a mere copy can pose as its Source or Sink.
 */
#include "bedrock/nio/device/device.h"

#include <algorithm>

namespace brevane::docs::nio {
namespace {

// Both views of a buffer as a device.
class BufferIoDeviceAdapter final : public SyncInputDevice, public SyncOutputDevice {
 public:
  explicit BufferIoDeviceAdapter(const Buffer& buffer) : buffer_(buffer) {}

  ErrorOr<int64_t> Read(Buffer dst, int64_t count) override {
    if (count < 0) return InvalidByteCountError(count);
    // WriteFully stops only on an error, so a count of 0 here would keep it looping for ever.
    if (count > 0 && buffer_.Size() == 0) return EndOfFileError();
    return buffer_.Read(dst, count);
  }

  ErrorOr<int64_t> Write(Buffer src, int64_t count) override {
    if (count < 0) return InvalidByteCountError(count);
    return buffer_.Write(src, count);
  }

  ErrorOr<void> Flush() override { return {}; }
  ErrorOr<void> Close() override { return {}; }

 private:
  Buffer buffer_;
};

}  // namespace

ErrorRef InvalidByteCountError(int64_t count) {
  return InvalidArgumentError("invalid byte count: {}", count);
}

ErrorOr<int64_t> WriteAll(const Sink& sink, const Buffer& buffer, int64_t count) {
  count = std::min(count, buffer.Size());
  int64_t total = 0;
  while (total < count) {
    // Each write takes bytes off the front, so no offset is needed: 10 bytes into a sink that
    // takes 4 at a time are asked for as 10, 6 and 2.
    const ErrorOr<int64_t> written = sink.Write(buffer, count - total);
    total += written.GetOr(0);
    if (!written.ok()) return written.error->With<int64_t>(total);
    // A sink that takes nothing yet reports no error would otherwise hold the loop for ever.
    if (*written <= 0) return ResourceUnavailableError()->With<int64_t>(total);
  }
  return total;
}

ErrorOr<int64_t> Buffer::Read(const Sink& sink, int64_t count) { return sink.Write(*this, count); }

ErrorOr<int64_t> Buffer::ReadFully(const Sink& sink) { return WriteAll(sink, *this, Size()); }

ErrorOr<int64_t> Buffer::Write(const Source& source, int64_t count) {
  return source.Read(*this, count);
}

ErrorOr<int64_t> Buffer::WriteFully(const Source& source) {
  for (int64_t total = 0;;) {
    const ErrorOr<int64_t> read = source.Read(*this, kSegmentSize);
    total += read.GetOr(0);
    if (IsEndOfFile(read)) return total;
    if (!read.ok()) return read.error->With<int64_t>(total);
  }
}

Source Buffer::AsSource() const { return Source(std::make_shared<BufferIoDeviceAdapter>(*this)); }

Sink Buffer::AsSink() const { return Sink(std::make_shared<BufferIoDeviceAdapter>(*this)); }

}  // namespace brevane::docs::nio
