/*
 * Tests Inflate alone, on streams that Compress makes with zlib: one test covers growth and the
 * limit, the other the input that must be refused.
 */
#include "converter/sheet/command/z2j.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace brevane::docs::converter::sheet::command {
namespace {

std::string Compress(const std::string& bytes) {
  // compressBound gives the most that the result can take; compress2 then sets `size` to what it
  // took, and the string is cut to that.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// Blanks pack a thousandfold, far past the first guess of the buffer, so the buffer must grow.
TEST(InflateTest, GrowsToTheWholeStreamAndStopsAtTheLimit) {
  const std::string bytes(1 << 20, ' ');
  const std::string compressed = Compress(bytes);
  // Holds the premise of the test: at most 2096 compressed bytes make a first buffer of at most 4
  // * 2096 + 64 = 8448 bytes, far short of the 1048576 needed.
  ASSERT_LT(compressed.size(), bytes.size() / 500);
  // The second limit is exactly the size of the data, which must still pass.
  for (const uint64_t limit : {uint64_t{1} << 21, uint64_t{1} << 20}) {
    ErrorOr<std::string> inflated = Inflate(compressed, limit);
    ASSERT_TRUE(inflated.ok()) << limit;
    EXPECT_EQ(*inflated, bytes);
  }
  for (const uint64_t limit : {(uint64_t{1} << 20) - 1, uint64_t{4096}}) {
    const ErrorOr<std::string> refused = Inflate(compressed, limit);
    EXPECT_EQ(refused.code(), 1003) << limit;
    EXPECT_EQ(refused.error->message,
              "a compressed revision of more than " + std::to_string(limit) + " bytes");
  }
  // An empty payload still makes a whole stream, so it inflates to nothing without failing.
  EXPECT_EQ(Inflate(Compress(""), 16).val->size(), 0);
}

TEST(InflateTest, RefusesDamagedStreams) {
  const std::string compressed = Compress(std::string(5000, 'x') + "end");
  std::string flipped = compressed;
  flipped[flipped.size() / 2] ^= 0x55;
  // In turn: no input, text that is no zlib stream, a stream without the last byte of its
  // checksum, one with bytes after its end, and one with a byte changed in the middle.
  for (const std::string& damaged :
       {std::string(), std::string("not zlib"), compressed.substr(0, compressed.size() - 1),
        compressed + "more", flipped}) {
    EXPECT_EQ(Inflate(damaged, 1 << 20).code(), 1003) << damaged.size();
  }
}

}  // namespace
}  // namespace brevane::docs::converter::sheet::command
