#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/intrinsic/endian.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/device.h"

namespace brevane::docs::nio {

// A source that reads ahead of another, a block at a time, and so offers exact, typed and textual
// reads and searches. Copies share the read-ahead. Indexes count from the read position. An
// operation that needs more bytes than the stream has fails with EndOfFileError and, ReadFully
// aside, consumes nothing. Close closes the upstream.
class BufferedSource : public Source {
 public:
  explicit BufferedSource(const Source& up);

  // The bytes read ahead. Taking them from here consumes them from the stream.
  Buffer& GetBuffer() const;
  Source& GetUpSource() const;

  // False while bytes are left. At the end it fails with the upstream's EndOfFileError, so callers
  // use `Exhausted().GetOr(true)`.
  ErrorOr<bool> Exhausted() const;

  // Reads ahead until `count` bytes are buffered. Returns the buffered size, also on failure.
  ErrorOr<int64_t> Require(int64_t count) const;

  ErrorOr<char> Read() const;

  // Up to `count` bytes: those buffered or, if there are none, those of one upstream read.
  using Source::Read;
  ErrorOr<int64_t> Read(void* data, int64_t count) const;
  ErrorOr<int64_t> Read(const ByteSink& sink) const { return Read(sink.data, sink.size); }
  ErrorOr<int64_t> Read(Segment& segment, int64_t count) const;
  ErrorOr<int64_t> Skip(int64_t count) const;

  // Exactly `count` bytes. A shorter rest is delivered, and its size comes with EndOfFileError.
  ErrorOr<int64_t> ReadFully(Buffer buffer, int64_t count) const;
  ErrorOr<int64_t> ReadFully(void* data, int64_t count) const;
  ErrorOr<int64_t> ReadFully(const ByteSink& sink) const { return ReadFully(sink.data, sink.size); }

  // Copies the rest of the stream into `sink`, which is neither flushed nor closed. Returns the
  // count written, also on failure.
  ErrorOr<int64_t> ReadFully(const Sink& sink) const;

  ErrorOr<int8_t> ReadInt8() const;
  ErrorOr<int16_t> ReadInt16(Endian order) const;
  ErrorOr<int32_t> ReadInt32(Endian order) const;
  ErrorOr<int64_t> ReadInt64(Endian order) const;
  ErrorOr<float> ReadFloat(Endian order) const;
  ErrorOr<double> ReadDouble(Endian order) const;
  ErrorOr<int64_t> ReadDecimal() const;
  ErrorOr<int64_t> ReadHexadecimal() const;

  // The rest of the stream, or exactly `count` bytes, as they are.
  ErrorOr<std::string> ReadUtf8() const;
  ErrorOr<std::string> ReadUtf8(int64_t count) const;

  // The next line without its LF or CR LF. Unless `require_line_end`, what follows the last line
  // feed is a line too, and empty lines follow it for ever: Exhausted tells the end.
  ErrorOr<std::string> ReadUtf8Line(bool require_line_end) const;

  // The index of the first match at or after `from_index`; EndOfFileError if there is none.
  ErrorOr<int64_t> Find(int64_t from_index, char byte) const;
  ErrorOr<int64_t> Find(int64_t from_index, const ByteSource& bytes) const;
  ErrorOr<int64_t> Find(int64_t from_index, const std::function<bool(char)>& predicate) const;

  // Whether the stream holds `bytes` at `offset`; false for no bytes. A failure also holds false.
  ErrorOr<bool> Equals(int64_t offset, const ByteSource& bytes) const;
};

// The buffered form of a source, or of the result of opening one.
BufferedSource Buffered(const Source& source);
ErrorOr<BufferedSource> Buffered(const ErrorOr<Source>& source);

}  // namespace brevane::docs::nio
