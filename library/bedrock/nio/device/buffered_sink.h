#pragma once

#include <cstdint>

#include "bedrock/error/error_or.h"
#include "bedrock/intrinsic/endian.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/device.h"

namespace brevane::docs::nio {

// A sink that gathers small writes and hands them to another in whole blocks. Copies share the
// gathered bytes, which are lost unless Flush or Close is called; Close closes the downstream.
//
// A write returns the count it accepted, also when it fails with the downstream's error: bytes
// that did not go down stay buffered and are offered again.
class BufferedSink : public Sink {
 public:
  explicit BufferedSink(const Sink& down);

  // The bytes not yet written down.
  Buffer& GetBuffer() const;
  Sink& GetDownSink() const;

  using Sink::Write;
  ErrorOr<int64_t> Write(char byte) const { return Write(&byte, 1); }
  ErrorOr<int64_t> Write(const void* data, int64_t count) const;
  ErrorOr<int64_t> Write(const ByteSource& bytes) const;
  ErrorOr<int64_t> Write(Segment& segment, int64_t count) const;
  ErrorOr<int64_t> WriteUtf8(const ByteSource& text) const { return Write(text); }

  // One read of `source`, or all of it up to its end.
  ErrorOr<int64_t> Write(const Source& source, int64_t count) const;
  ErrorOr<int64_t> WriteFully(const Source& source) const;

  ErrorOr<int64_t> WriteInt8(int8_t value) const { return Write(static_cast<char>(value)); }
  ErrorOr<int64_t> WriteInt16(int16_t value, Endian order) const;
  ErrorOr<int64_t> WriteInt32(int32_t value, Endian order) const;
  ErrorOr<int64_t> WriteInt64(int64_t value, Endian order) const;
  ErrorOr<int64_t> WriteFloat(float value, Endian order) const;
  ErrorOr<int64_t> WriteDouble(double value, Endian order) const;

  // Write down the full blocks, or everything, without flushing the downstream.
  ErrorOr<int64_t> EmitCompleted() const;
  ErrorOr<int64_t> Emit() const;
};

// The buffered form of a sink, or of the result of opening one.
BufferedSink Buffered(const Sink& sink);
ErrorOr<BufferedSink> Buffered(const ErrorOr<Sink>& sink);

}  // namespace brevane::docs::nio
