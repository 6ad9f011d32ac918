/*
 * Pins the joined lookup: NO and COLOUR find NO_COLOUR, while NO_colour fails to parse and leaves
 * the value at 0.
 */
#include "collab/core/base/protoutil/enum_name.h"

#include <gtest/gtest.h>

#include "collab/core/base/protoutil/testing/sample.pb.h"

namespace brevane::docs::core::protoutil {
namespace {

TEST(EnumNameTest, MatchesTheJoinedNameExactly) {
  EXPECT_TRUE(StringToEnum("NO", sample::Colour_Parse, "COLOUR").ok);
  const auto [value, ok] = StringToEnum("NO", sample::Colour_Parse, "colour");
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace brevane::docs::core::protoutil
