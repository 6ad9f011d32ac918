/*
 * Runs GetMD5HexString over an empty source, over a million bytes, which one read of at most 64
 * KiB cannot bring, and over a default-made source, which must give an error.
 */
#include "collab/core/base/crypt/source_digest.h"

#include <gtest/gtest.h>

#include "bedrock/nio/buffer/buffer.h"

namespace brevane::docs::core::crypt {
namespace {

TEST(SourceDigest, ReadsToTheEndOrFails) {
  nio::Buffer buffer;
  EXPECT_EQ(*GetMD5HexString(buffer.AsSource()), "d41d8cd98f00b204e9800998ecf8427e");
  buffer.WriteUtf8(std::string(1'000'000, 'a'));
  EXPECT_EQ(*GetMD5HexString(buffer.AsSource()), "7707d6ae4e027c70eea2a935c2296f21");
  EXPECT_FALSE(GetMD5HexString(nio::Source()).ok());
}

}  // namespace
}  // namespace brevane::docs::core::crypt
