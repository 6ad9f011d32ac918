/*
 * Gives a queue of bytes its typed reads and writes, line reading, number parsing and searches, on
 * top of the SegmentList that copies of a Buffer share. Binary numbers pass through a local
 * integer that is converted to or from the wanted byte order, and floating point travels as an
 * integer of the same width. Spelt numbers are peeked and parsed first, then consumed only on
 * success. Searches walk the list's contiguous runs without consuming anything and report indexes
 * from the first unread byte.
 */
#include "bedrock/nio/buffer/buffer.h"

#include <algorithm>
#include <bit>
#include <string>

#include "bedrock/intrinsic/check.h"
#include "bedrock/nio/buffer/number_parser.h"

namespace brevane::docs::nio {
namespace {

// Copies the bytes into a local integer before converting them, since a number may lie across two
// blocks.
template <typename int_type>
int_type ReadInteger(Buffer& buffer, Endian order) {
  int_type value = 0;
  const size_t read = buffer.Read(&value, sizeof(value));
  CHECK_NOT_FALSE(read == sizeof(int_type));
  return FromEndian(value, order);
}

// Converts its own copy of the value, then appends the raw bytes. 0x01020304 is written as 01 02
// 03 04 in big-endian order and as 04 03 02 01 in little-endian order.
template <typename int_type>
Buffer& WriteInteger(Buffer& buffer, int_type value, Endian order) {
  value = ToEndian(value, order);
  buffer.Write(&value, sizeof(value));
  return buffer;
}

// Parses a peeked copy, so a failure leaves the buffer as it was. From "123abc" the parser takes 3
// characters and "abc" stays. Digits behind the 24 peeked bytes are not seen: 24 zeros and a 1
// give 0 and leave the 1 unread.
ErrorOr<int64_t> ReadNumber(Buffer& buffer, decltype(&ParseDecString) parse) {
  char text[Buffer::kMaxNumberLength];
  const size_t length = buffer.PeekAt(0, text, sizeof(text));
  int64_t consumed = 0;
  ErrorOr<int64_t> number = parse({text, length}, consumed);
  if (number.ok()) buffer.Consume(consumed);
  return number;
}

// Searches one contiguous run after the other with `find(run, index of the run)`, which returns an
// offset into the run or npos.
template <typename RunFinder>
int64_t FindInRuns(const SegmentList& list, int64_t index, RunFinder find) {
  // `index` is the buffer index of the current run's first byte, so a hit must be computed before
  // it moves on. Returning false ends the walk at the first hit.
  int64_t found = -1;
  list.VisitFrom(index, [&](std::string_view run) {
    const size_t offset = find(run, index);
    if (offset != std::string_view::npos) found = index + static_cast<int64_t>(offset);
    index += std::ssize(run);
    return found < 0;
  });
  return found;
}

}  // namespace

Buffer::Buffer() : list_(std::make_shared<SegmentList>()) {}

// A null list aborts here, which lets the other methods use list_ unchecked.
Buffer::Buffer(const std::shared_ptr<SegmentList>& list) : list_(list) { CHECK_NOT_NULL(list_); }

Buffer Buffer::Wrap(const void* data, int64_t size) {
  Buffer buffer;
  // Null data or a size of zero or less gives an empty buffer instead of an abort.
  if (data != nullptr && size > 0) {
    Segment borrowed = Segment::Wrap(data, size);
    buffer.Write(borrowed, size);
  }
  return buffer;
}

Buffer Buffer::Clone() const { return Buffer(std::make_shared<SegmentList>(list_->Clone())); }

std::string Buffer::Dump(std::string_view name) const {
  return list_->Dump(name.empty() ? "BUF" : name);
}

int64_t Buffer::PeekAt(int64_t index, void* dst, int64_t count) const {
  return list_->PeekAt(index, dst, count);
}

int64_t Buffer::PeekAt(int64_t index, const ByteSink& sink) const {
  return list_->PeekAt(index, sink.data, sink.size);
}

int64_t Buffer::PeekAt(int64_t index, Segment& dst, int64_t count) const {
  return list_->PeekAt(index, dst, count);
}

// `dst` is a copy of the caller's handle, so the bytes arrive in the caller's list although it is
// passed by value.
int64_t Buffer::PeekAt(int64_t index, Buffer dst, int64_t count) const {
  return list_->PeekAt(index, *dst.list_, count);
}

std::vector<ByteSource> Buffer::GetByteSources(int64_t count) const {
  return list_->GetByteSources(count);
}

int16_t Buffer::ReadInt16(Endian order) { return ReadInteger<int16_t>(*this, order); }
int32_t Buffer::ReadInt32(Endian order) { return ReadInteger<int32_t>(*this, order); }
int64_t Buffer::ReadInt64(Endian order) { return ReadInteger<int64_t>(*this, order); }
float Buffer::ReadFloat(Endian order) { return std::bit_cast<float>(ReadInt32(order)); }
double Buffer::ReadDouble(Endian order) { return std::bit_cast<double>(ReadInt64(order)); }

Buffer& Buffer::WriteInt8(int8_t value) { return WriteUtf8({&value, 1}); }

Buffer& Buffer::WriteInt16(int16_t value, Endian order) {
  return WriteInteger(*this, value, order);
}

Buffer& Buffer::WriteInt32(int32_t value, Endian order) {
  return WriteInteger(*this, value, order);
}

Buffer& Buffer::WriteInt64(int64_t value, Endian order) {
  return WriteInteger(*this, value, order);
}

Buffer& Buffer::WriteFloat(float value, Endian order) {
  return WriteInt32(std::bit_cast<int32_t>(value), order);
}

Buffer& Buffer::WriteDouble(double value, Endian order) {
  return WriteInt64(std::bit_cast<int64_t>(value), order);
}

Buffer& Buffer::WriteUtf8(const ByteSource& text) {
  Write(text);
  return *this;
}

std::string Buffer::ReadUtf8(int64_t byte_count) {
  // A negative count passes this check and then yields an empty text.
  CHECK_NOT_FALSE(Size() >= byte_count);
  std::string text;
  if (byte_count <= 0) return text;
  text.reserve(byte_count);
  // The last run is cut to what is still wanted. Consuming has to wait until the copy is done,
  // because the runs point into the list's blocks.
  list_->VisitFrom(0, [&](std::string_view run) {
    text += run.substr(0, byte_count - std::ssize(text));
    return std::ssize(text) < byte_count;
  });
  Consume(byte_count);
  return text;
}

std::string Buffer::ReadUtf8Line(bool require_line_end) {
  // In "ab\r\ncd" the line feed is at 3: "ab\r" is read, the line feed is consumed by itself and
  // the CR dropped, which leaves "cd". Only one CR is removed, and a remainder without a line feed
  // keeps its own.
  const int64_t line_feed = Find(0, '\n');
  if (line_feed < 0) return require_line_end ? std::string(kNoLine) : ReadUtf8();
  std::string line = ReadUtf8(line_feed);
  Consume(1);
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

ErrorOr<int64_t> Buffer::ReadDecimal() { return ReadNumber(*this, ParseDecString); }

ErrorOr<int64_t> Buffer::ReadHexadecimal() { return ReadNumber(*this, ParseHexString); }

int64_t Buffer::Find(int64_t from_index, char c) const {
  CHECK_NOT_FALSE(from_index >= 0 && from_index <= Size());
  return FindInRuns(*list_, from_index, [c](std::string_view run, int64_t) { return run.find(c); });
}

int64_t Buffer::Find(int64_t from_index, const ByteSource& bytes) const {
  CHECK_NOT_FALSE(from_index >= 0 && from_index <= Size());
  const std::string_view wanted = bytes.view();
  // An empty text matches at offset 0 of the first run, so the code below it runs only with at
  // least one wanted byte. With from_index == Size() there is no run and the result is -1.
  return FindInRuns(*list_, from_index, [&](std::string_view run, int64_t run_index) {
    const size_t inside = run.find(wanted);
    if (inside != std::string_view::npos) return inside;
    // A match may also begin in the run's last bytes and end behind it.
    const size_t tail = run.size() - std::min(run.size(), wanted.size() - 1);
    // The seam takes at most wanted.size() - 1 bytes from each side of the run's end. For the run
    // "xxab" and the wanted "abc", tail is 2 and the seam 4 bytes long; a hit at 0 in it gives
    // offset 2. Near the end of the buffer PeekAt returns fewer bytes, and resize drops the zero
    // padding, which could otherwise match.
    std::string seam(run.size() - tail + wanted.size() - 1, '\0');
    seam.resize(PeekAt(run_index + tail, seam.data(), std::ssize(seam)));
    const size_t across = seam.find(wanted);
    return across == std::string::npos ? across : tail + across;
  });
}

int64_t Buffer::Find(int64_t from_index, const std::function<bool(char)>& test) const {
  CHECK_NOT_FALSE(from_index >= 0 && from_index <= Size());
  return FindInRuns(*list_, from_index, [&](std::string_view run, int64_t) {
    // cref keeps find_if from copying the std::function.
    const auto match = std::ranges::find_if(run, std::cref(test));
    return match == run.end() ? std::string_view::npos : static_cast<size_t>(match - run.begin());
  });
}

bool Buffer::Equals(int64_t from_index, const ByteSource& bytes) const {
  CHECK_NOT_FALSE(from_index >= 0 && from_index <= Size());
  // The length is compared first, because equal would otherwise run the list's iterator past the
  // end.
  return Size() - from_index >= bytes.size &&
         std::equal(bytes.view().begin(), bytes.view().end(), list_->GetIteratorAt(from_index));
}

}  // namespace brevane::docs::nio
