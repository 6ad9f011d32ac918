/*
 * Tests handles, buffer views, scoped closing, and buffered reading and writing against two fake
 * devices. Trickle feeds a source two bytes at a time and then fails with a chosen error, so that
 * values straddle refills and a real failure can be told from the end of the data. Recorder stands
 * below a sink, notes the size of each write and the number of closes, and can be made to take
 * little or to fail.
 */
#include "bedrock/nio/device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/nio/device/buffered_sink.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/device/pattern_search.h"
#include "bedrock/nio/device/scoped.h"

namespace brevane::docs::nio {
namespace {

using ::testing::ElementsAre;

// Gives a text two bytes at a time, and then `end`.
struct Trickle final : SyncInputDevice {
  Trickle(std::string_view text, ErrorConst end) : rest(Buffer().WriteUtf8(text)), end(end) {}

  ErrorOr<int64_t> Read(Buffer buffer, int64_t count) override {
    if (rest.Size() == 0) return end();
    return rest.Read(buffer, std::min<int64_t>(count, 2));
  }
  ErrorOr<void> Close() override { return {}; }

  Buffer rest;
  ErrorConst end;
};

BufferedSource Trickling(std::string_view text, ErrorConst end = EndOfFileError) {
  return Buffered(Source(std::make_shared<Trickle>(text, end)));
}

struct Recorder final : SyncOutputDevice {
  ErrorOr<int64_t> Write(Buffer buffer, int64_t count) override {
    // Fails before touching `buffer`, so the bytes stay with the caller, who can try again.
    if (broken) return TimedOutError();
    return writes.emplace_back(received.Write(buffer, std::min(count, largest_write)));
  }
  ErrorOr<void> Flush() override { return {}; }
  ErrorOr<void> Close() override {
    ++closes;
    return {};
  }

  int64_t largest_write = INT64_MAX;
  bool broken = false;
  Buffer received;
  std::vector<int64_t> writes;
  int closes = 0;
};

TEST(DeviceTest, EmptyHandlesFail) {
  EXPECT_EQ(Source().Read(Buffer(), 1).ToString(), "[9]device already closed");
  // Both errors have code 9; only the text tells a random-access handle from a plain one.
  EXPECT_EQ(Scoped(RandomAccessSink()).Position().ToString(), "[9]bad I/O device(s).");
}

TEST(DeviceTest, BufferViews) {
  const std::string text(600000, 'x');
  const Source source = Buffer::Wrap(text).AsSource();
  Buffer copy;
  EXPECT_EQ(*Buffered(source).ReadFully(copy.AsSink()), 600000);
  EXPECT_EQ(*Buffer().WriteFully(copy.AsSource()), 600000);
  // The buffered read above drained the contents that `source` shares, so it is now at its end. A
  // request for 0 bytes succeeds even there.
  EXPECT_TRUE(IsEndOfFile(source.Read(copy, 1)));
  EXPECT_EQ(*source.Read(copy, 0), 0);
  EXPECT_EQ(source.Read(copy, -1).ToString(), "[22]invalid byte count: -1");
}

TEST(DeviceTest, ScopedClosesWithItsLastCopy) {
  const auto device = std::make_shared<Recorder>();
  Sink copy;
  {
    const Sink scoped = Scoped(Sink(device));
    copy = scoped;
  }
  EXPECT_EQ(device->closes, 0);
  // Drops the last copy of the scoped handle. `device` still keeps the recorder alive, so its
  // count can be read afterwards.
  copy = Sink();
  EXPECT_EQ(device->closes, 1);
  EXPECT_EQ(Scoped(ErrorOr<Sink>(NotFoundError())).code(), NotFoundError.code);
}

TEST(BufferedSourceTest, ShortStreamsKeepOrDeliverTheirRest) {
  const BufferedSource source = Trickling("\x01\x02xyz");
  EXPECT_EQ(*source.ReadInt16(Endian::kBigEndian), 0x0102);
  // Three bytes are left and four are needed. The failure consumes nothing, which is why 'x' can
  // still be read below.
  EXPECT_TRUE(IsEndOfFile(source.ReadInt32(Endian::kBigEndian)));
  EXPECT_TRUE(IsEndOfFile(source.Equals(0, "xyzw")));
  // Also four bytes against three, but the second one already differs, so the answer is known
  // without reaching the end. "xyzw" matches as far as the stream goes and needs the missing byte.
  EXPECT_TRUE(source.Equals(0, "xaaa").ok());
  EXPECT_EQ(*source.Read(), 'x');
  Buffer rest;
  const ErrorOr<int64_t> read = source.ReadFully(rest, 10);
  EXPECT_TRUE(IsEndOfFile(read));
  EXPECT_EQ(*read, 2);
  EXPECT_EQ(rest.ReadUtf8(), "yz");
  EXPECT_TRUE(IsEndOfFile(source.Exhausted()));
}

TEST(BufferedSourceTest, Lines) {
  const BufferedSource source = Trickling("a\r\nb\r\r\nc\r");
  EXPECT_EQ(*source.ReadUtf8Line(false), "a");
  // Only the CR right before the LF belongs to the line end; the one before it is content.
  EXPECT_EQ(*source.ReadUtf8Line(true), "b\r");
  EXPECT_TRUE(IsEndOfFile(source.ReadUtf8Line(true)));
  // The failed call above left "c\r" in place. No LF follows its CR, so the CR stays.
  EXPECT_EQ(*source.ReadUtf8Line(false), "c\r");
  EXPECT_EQ(*source.ReadUtf8Line(false), "");
}

TEST(BufferedSourceTest, SearchesAndNumbersCrossRefills) {
  constexpr std::string_view kText = "abcde-abcde-1234";
  // The match at 1 lies before the start index. The one at 7 covers 7 to 10 and so spans three
  // refills.
  EXPECT_EQ(*Trickling(kText).Find(2, "bcde"), 7);
  EXPECT_EQ(*Trickling(kText).Find(6, '-'), 11);
  EXPECT_EQ(*Find(Trickling(kText), 1, std::regex("-[0-9]{4}")), 11);
  EXPECT_TRUE(IsEndOfFile(Trickling(kText).Find(0, "345")));
  EXPECT_TRUE(IsEndOfFile(Find(Trickling(kText), 0, std::regex("z"))));
  EXPECT_EQ(*Trickling(kText).ReadHexadecimal(), 0xABCDE);
}

TEST(BufferedSourceTest, AFailureIsNotTheEnd) {
  // Makes a new source for each check, since reading uses one up.
  const auto failing = [] { return Trickling("12", TimedOutError); };
  EXPECT_EQ(failing().ReadUtf8().code(), TimedOutError.code);
  EXPECT_EQ(failing().ReadUtf8Line(false).code(), TimedOutError.code);
  // At the end of the data "12" would be a whole number; after a timeout more digits might have
  // followed.
  EXPECT_EQ(failing().ReadDecimal().code(), TimedOutError.code);
  EXPECT_EQ(failing().ReadFully(Buffer().AsSink()).code(), TimedOutError.code);
  EXPECT_EQ(Buffer().WriteFully(failing()).code(), TimedOutError.code);
}

TEST(BufferedSinkTest, HandsDownWholeBlocksAndTheRestAtClose) {
  const auto down = std::make_shared<Recorder>();
  const BufferedSink sink = Buffered(Sink(down));
  EXPECT_EQ(*sink.WriteInt32(1, Endian::kBigEndian), 4);
  EXPECT_EQ(*sink.Write(std::string(599996, 'x')), 599996);
  // 4 + 599996 makes 600000 bytes: one block of 524288 goes down at once, and the other 75712 wait
  // for Close.
  EXPECT_THAT(down->writes, ElementsAre(524288));
  EXPECT_TRUE(sink.Close().ok() && sink.Close().ok());
  EXPECT_THAT(down->writes, ElementsAre(524288, 75712));
  EXPECT_EQ(down->closes, 1);
  EXPECT_EQ(down->received.ReadInt32(Endian::kBigEndian), 1);
  EXPECT_EQ(sink.Write('x').ToString(), "[9]device already closed");
}

TEST(BufferedSinkTest, LosesNothingToAWeakDownstream) {
  const auto down = std::make_shared<Recorder>();
  const BufferedSink sink = Buffered(Sink(down));
  down->largest_write = 2;
  down->broken = true;
  // Succeeds although the recorder is broken, because five bytes do not fill a block and stay
  // buffered. The failed Flush must keep them for Close, which then delivers them at most two at a
  // time.
  EXPECT_EQ(*sink.WriteFully(Trickling("hello")), 5);
  EXPECT_EQ(sink.Flush().code(), TimedOutError.code);
  down->broken = false;
  EXPECT_TRUE(sink.Close().ok());
  EXPECT_EQ(down->received.ReadUtf8(), "hello");

  const BufferedSink doomed = Buffered(Sink(down));
  down->broken = true;
  EXPECT_TRUE(doomed.Write('x').ok());
  // The write itself reported success, so Close is where the loss becomes known.
  EXPECT_EQ(doomed.Close().code(), TimedOutError.code);
}

}  // namespace
}  // namespace brevane::docs::nio
