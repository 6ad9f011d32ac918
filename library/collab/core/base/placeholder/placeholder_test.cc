#include "collab/core/base/placeholder/placeholder.h"

#include <gtest/gtest.h>

namespace brevane::docs::core {
namespace {

TEST(PlaceHolder, AllControlUnitsButFourArePlaceHolders) {
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    const bool expected =
        unit < 0x20 && unit != 0x01 && unit != '\t' && unit != 0x18 && unit != 0x19;
    ASSERT_EQ(PlaceHolder::IsPlaceHolder(static_cast<char16_t>(unit)), expected) << unit;
  }
}

TEST(PlaceHolderSet, HoldsItsMembersAlone) {
  constexpr PlaceHolderSet kFieldEnds{PlaceHolder::kFieldBegin, PlaceHolder::kFieldEnd};
  constexpr PlaceHolderSet kWithMath = kFieldEnds | PlaceHolderSet{PlaceHolder::kMathEnd};
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    const auto code = static_cast<char16_t>(unit);
    ASSERT_EQ(kFieldEnds.Holds(code), unit == 0x13 || unit == 0x15) << unit;
    ASSERT_EQ(kWithMath.Holds(code), unit == 0x13 || unit == 0x15 || unit == 0x17) << unit;
  }
}

TEST(PlaceHolder, TextAndName) {
  EXPECT_EQ(PlaceHolder(PlaceHolder::kNull).ToString(), std::u16string(1, u'\0'));
  EXPECT_EQ(PlaceHolder(u'\r').name(), "ParagraphReturn");
  EXPECT_EQ(PlaceHolder(u'\x1F').name(), "RunContentProperty");
  EXPECT_EQ(PlaceHolder(u'\t').name(), "");
}

}  // namespace
}  // namespace brevane::docs::core
