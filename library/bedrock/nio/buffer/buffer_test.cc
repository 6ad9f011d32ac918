/*
 * Checks the buffer against a plain string model and pins down its edge cases. The model test
 * applies the same random operation to a Buffer and a std::string and compares the two after every
 * step, with sizes chosen to hit block boundaries. The other tests use fixed inputs for handing
 * over blocks, sharing the block pool between threads, number formats, line ends, and the rule
 * that shared or borrowed blocks are not written. Some of them compare the text of Dump, so a
 * change to its format shows up here.
 */
#include "bedrock/nio/buffer/buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace brevane::docs::nio {
namespace {

using ::testing::HasSubstr;

// WriteUtf8 returns a reference to the temporary, and returning it by value copies the handle. The
// list therefore outlives the temporary.
Buffer BufferOf(std::string_view text) { return Buffer().WriteUtf8(text); }

// Leaves the bytes in place, so the model test can compare after each step without disturbing the
// buffer.
std::string Peek(const Buffer& buffer) {
  std::string text(buffer.Size(), '\0');
  buffer.PeekAt(0, text.data(), buffer.Size());
  return text;
}

// Applies random operations to two buffers and to the strings that model them.
class BufferModelTest : public testing::TestWithParam<int> {
 protected:
  // The seed is the test parameter, so a failing sequence can be run again. Noise of only four
  // letters makes repeated and partial matches frequent, which gives the searches false starts to
  // cope with.
  BufferModelTest() : random_(GetParam()), noise_(4 * kSegmentSize, '\0') {
    for (char& c : noise_) c = static_cast<char>('a' + random_() % 4);
  }

  int64_t Below(int64_t bound) { return static_cast<int64_t>(random_() % bound); }

  // Tiny, arbitrary, or within a few bytes of a whole number of blocks.
  int64_t Count() {
    // The third choice lies between 2 bytes below and 2 bytes above one or two whole segments,
    // where errors in block handling would show.
    const int64_t choices[] = {Below(20), Below(kSegmentSize),
                               (1 + Below(2)) * kSegmentSize + Below(5) - 2};
    return choices[Below(3)];
  }

  void Grow(Buffer& buffer, std::string& model) {
    // The offset is below one segment and the count at most two segments and 2 bytes, so the piece
    // always fits into the four segments of noise_.
    std::string_view text = std::string_view(noise_).substr(Below(kSegmentSize), Count());
    const int64_t size = std::ssize(text);
    model += text;
    const int64_t way = Below(3);
    if (way == 0) ASSERT_EQ(buffer.Write(text), size);
    // Asks for one byte more than there is, to check that the count is clamped. The wrapped bytes
    // belong to noise_, which is not changed after construction and outlives the buffers of the
    // test body.
    if (way == 1) ASSERT_EQ(buffer.Write(Buffer::Wrap(text), size + 1), size);
    if (way != 2) return;
    // Reserves more room than needed and fills it in order. Once `text` is used up, the remaining
    // sinks receive 0 bytes; Commit then makes exactly `size` bytes readable.
    for (const ByteSink& room : buffer.GetByteSinks(size + Count())) {
      text.remove_prefix(text.copy(room.data, room.size));
    }
    ASSERT_EQ(buffer.Commit(size), size);
  }

  void Shrink(Buffer& buffer, std::string& model) {
    const int64_t count = Count();
    // substr clamps to the model's size, so `front` is what a read of `count` bytes should deliver
    // even when `count` is too large.
    const std::string front = model.substr(0, count);
    std::string read(count, '\0');
    switch (Below(4)) {
      case 0:
        // The model follows the count returned, since Rollback may stop early at a block reserved
        // by Prepare. These bytes leave from the back, so the erase at the front is skipped.
        model.resize(model.size() - buffer.Rollback(count));
        return;
      case 1:
        ASSERT_EQ(buffer.Consume(count), std::ssize(front));
        break;
      case 2:
        // Uses the clamped size, because ReadUtf8 aborts when asked for more than there is.
        ASSERT_TRUE(buffer.ReadUtf8(std::ssize(front)) == front);
        break;
      default:
        read.resize(buffer.Read(read.data(), count));
        ASSERT_TRUE(read == front);
    }
    model.erase(0, count);
  }

  // Peeking may start at any index up to the end and leaves the source alone, whereas reading
  // starts at 0 and takes the bytes away. Either way the count must equal the length of the
  // clamped piece.
  void Transfer(Buffer& from, std::string& from_model, Buffer& to, std::string& to_model) {
    const int64_t count = Count();
    const bool peek = Below(2) == 0;
    const int64_t index = peek ? Below(from.Size() + 1) : 0;
    const std::string piece = from_model.substr(index, count);
    ASSERT_EQ(peek ? from.PeekAt(index, to, count) : from.Read(to, count), std::ssize(piece));
    to_model += piece;
    if (!peek) from_model.erase(0, count);
  }

  // Looks for bytes that straddle the end of the first segment.
  void Search(const Buffer& buffer, const std::string& model) {
    if (model.empty()) return;
    const int64_t seam = buffer.GetByteSources(buffer.Size()).front().size;
    // Starts 1 to 12 bytes before the end of the first segment and takes up to 24 bytes, so many
    // of the texts cross into the next one.
    const int64_t start = std::max<int64_t>(seam - 1 - Below(12), 0);
    const std::string wanted = model.substr(start, 1 + Below(24));
    const int64_t from = Below(2) == 0 ? start : Below(buffer.Size() + 1);
    // A miss gives npos in the model, which becomes -1 in the cast and so equals the result of
    // Find.
    ASSERT_EQ(buffer.Find(from, wanted), static_cast<int64_t>(model.find(wanted, from)));
    ASSERT_EQ(buffer.Find(from, wanted[0]), static_cast<int64_t>(model.find(wanted[0], from)));
    ASSERT_TRUE(buffer.Equals(start, wanted));
    ASSERT_EQ(buffer.PeekAt(start), model[start]);
  }

  std::mt19937 random_;
  std::string noise_;
};

// Helpers that fail an ASSERT return only from themselves, so the loop asks HasFailure to stop.
TEST_P(BufferModelTest, BehavesLikeAString) {
  Buffer buffers[2];
  std::string models[2];
  for (int step = 0; step < 600 && !HasFailure(); ++step) {
    const int64_t a = Below(2);
    const int64_t b = 1 - a;
    // A model above four segments can only shrink in this step, which bounds memory and time.
    const int64_t operation = models[a].size() > 4 * kSegmentSize ? 0 : Below(7);
    if (operation < 2) Shrink(buffers[a], models[a]);
    if (operation == 2 || operation == 3) Grow(buffers[a], models[a]);
    if (operation == 4 || operation == 5) Transfer(buffers[a], models[a], buffers[b], models[b]);
    // Reserving room must not change the content, so the model stays untouched.
    if (operation == 6) buffers[a].Prepare(Count());
    Search(buffers[a], models[a]);
    // Both buffers are compared, because a transfer may leave them with common blocks and a write
    // to one must not appear in the other. ASSERT_TRUE keeps texts of many kilobytes out of the
    // failure message.
    ASSERT_TRUE(Peek(buffers[0]) == models[0] && Peek(buffers[1]) == models[1]) << "step " << step;
  }
  EXPECT_TRUE(std::string(buffers[0].begin(), buffers[0].end()) == models[0]);
  EXPECT_TRUE(
      std::equal(buffers[1].rbegin(), buffers[1].rend(), models[1].rbegin(), models[1].rend()));
  EXPECT_TRUE(buffers[0].Clone().ReadUtf8() == models[0]);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BufferModelTest, testing::Range(0, 4));

// Equal data pointers before and after prove that the blocks moved without a copy. The extra byte
// then opens a fourth block, which counts towards Capacity but not CompletedSize while it is being
// filled.
TEST(BufferTest, LargeTransfersHandOverBlocks) {
  Buffer from = BufferOf(std::string(3 * kSegmentSize, 'x'));
  const std::vector<ByteSource> blocks = from.GetByteSources(from.Size());
  Buffer to;
  to.Write(from, from.Size());
  const std::vector<ByteSource> moved = to.GetByteSources(to.Size());
  EXPECT_TRUE(std::ranges::equal(blocks, moved, {}, &ByteSource::data, &ByteSource::data));

  to.Write('y');
  EXPECT_EQ(to.CompletedSize(), 3 * kSegmentSize);
  EXPECT_EQ(to.Capacity(), 4 * kSegmentSize);
}

// Each round takes a block from the pool and gives it back. A block handed to two threads at once
// could show another thread's letter. The jthreads join when the vector is destroyed.
TEST(BufferTest, ThreadsShareThePool) {
  std::vector<std::jthread> threads;
  for (const char mark : {'a', 'b', 'c', 'd'}) {
    threads.emplace_back([text = std::string(64, mark)] {
      for (int i = 0; i < 5000; ++i) ASSERT_EQ(BufferOf(text).ReadUtf8(), text);
    });
  }
}

TEST(BufferTest, BinaryNumbersInBothOrders) {
  Buffer buffer;
  buffer.WriteInt32(0x01020304, Endian::kBigEndian).WriteInt16(0x0506, Endian::kLittleEndian);
  buffer.WriteInt8(-1);
  EXPECT_EQ(buffer.ReadUtf8(), "\x01\x02\x03\x04\x06\x05\xFF");

  buffer.WriteDouble(1.5, Endian::kBigEndian).WriteFloat(-2.25F, Endian::kLittleEndian);
  // 1.5 as a double is 0x3FF8000000000000, so its first byte in big-endian order is 3F.
  EXPECT_EQ(buffer.PeekAt(0), '\x3F');
  EXPECT_EQ(buffer.ReadDouble(Endian::kBigEndian), 1.5);
  EXPECT_EQ(buffer.ReadFloat(Endian::kLittleEndian), -2.25F);
  EXPECT_DEATH(BufferOf("1234567").ReadInt64(Endian::kBigEndian), "read == sizeof");
}

TEST(BufferTest, SpeltNumbers) {
  // `code` is 0 on success, and `rest` is what must stay in the buffer. After a failure that is
  // the whole text, and `value` is the 0 passed to GetOr.
  struct Case {
    int base;
    std::string_view text;
    int code;
    int64_t value;
    std::string_view rest;
  };
  // In "10x5x" the x follows a zero, so the number begins again at 5; in "1x5" it follows a 1 and
  // ends the number. The decimal text of 24 zeros and a 1 shows the limit of kMaxNumberLength.
  constexpr Case kCases[] = {
      {10, "123abc", 0, 123, "abc"},
      {10, "+-5-1", 0, -5, "-1"},
      {10, "-9223372036854775808", 0, std::numeric_limits<int64_t>::min(), ""},
      {10, "9223372036854775808", 84, 0, "9223372036854775808"},
      {10, "20000000000000000000", 84, 0, "20000000000000000000"},
      {10, "0000000000000000000000001", 0, 0, "1"},
      {10, "-abc", 22, 0, "-abc"},
      {10, "", 22, 0, ""},
      {16, "0x1fZ", 0, 31, "Z"},
      {16, "-x1F", 0, -31, ""},
      {16, "10x5x", 0, 5, "x"},
      {16, "1x5", 0, 1, "x5"},
      {16, "0x", 0, 0, ""},
      {16, "x", 22, 0, "x"},
      {16, "--1", 22, 0, "--1"},
      {16, "10000000000000000", 84, 0, "10000000000000000"},
  };
  for (const Case& c : kCases) {
    Buffer buffer = BufferOf(c.text);
    const auto number = c.base == 10 ? buffer.ReadDecimal() : buffer.ReadHexadecimal();
    EXPECT_EQ(number.code(), c.code) << c.text;
    EXPECT_EQ(number.GetOr(0), c.value) << c.text;
    EXPECT_EQ(buffer.ReadUtf8(), c.rest) << c.text;
  }
}

TEST(BufferTest, LinesAndSearchesAtTheEnds) {
  Buffer buffer = BufferOf("ab\r\ncd");
  EXPECT_EQ(buffer.ReadUtf8Line(true), "ab");
  EXPECT_EQ(buffer.ReadUtf8Line(true), kNoLine);
  EXPECT_EQ(buffer.Find(0, [](char c) { return c > 'c'; }), 1);
  EXPECT_EQ(buffer.Find(1, ""), 1);
  // Unlike std::string::find, an empty text is not found at the very end, since no run is left
  // there.
  EXPECT_EQ(buffer.Find(2, ""), -1);
  EXPECT_FALSE(buffer.Equals(1, "de"));
  EXPECT_DEATH(buffer.Find(3, 'c'), "from_index <= Size");
  EXPECT_EQ(buffer.ReadUtf8Line(false), "cd");
}

TEST(SegmentTest, SharedAndBorrowedBlocksAreNeverWritten) {
  Segment segment = Segment::Allocate(10);
  // The request for 10 bytes was raised to a whole segment. That is too large to show byte by
  // byte, so the picture has 16 cells, the first marked even while the segment is empty.
  EXPECT_THAT(segment.Dump(""), HasSubstr("SEG=|*_______________|"));
  EXPECT_THAT(segment.Dump(""), HasSubstr("|p=0|l=0|c=262144|o=true|u=1, r=0, w=262144]"));
  Segment borrowed = Segment::Wrap("abc", 3);
  {
    // While a second handle refers to the block it counts as full, so nothing is copied. The same
    // read succeeds once the handle is gone.
    const Segment share = segment;
    EXPECT_EQ(borrowed.Read(segment, 2), 0);
  }
  EXPECT_EQ(borrowed.Read(segment, 2), 2);
  EXPECT_THAT(borrowed.Dump("B"), HasSubstr("B=|__c|"));
  // The one unread byte moves into a fresh block, which leaves room for all but one byte.
  EXPECT_EQ(borrowed.EnsureWritable().WritableCount(), kSegmentSize - 1);
}

TEST(SegmentListTest, DumpOmitsTheMiddle) {
  Buffer buffer;
  buffer.Prepare(20 * kSegmentSize);
  const std::string dump = buffer.Dump("");
  EXPECT_THAT(dump, HasSubstr("BUF → [seg=20|size=0]:\n(00)="));
  EXPECT_THAT(dump, HasSubstr("......(4 segments) ......\n(12)="));
  // One heading, 8 segments, the line for the 4 omitted ones and 8 more segments make 18 lines.
  EXPECT_EQ(std::ranges::count(dump, '\n'), 18);
}

}  // namespace
}  // namespace brevane::docs::nio
