#include "collab/core/sheet/command/rebuild/stored_values.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace brevane::docs::core::sheet {
namespace {

TEST(StoredValues, APlainNumberReadsAsItsParseDoes) {
  for (const double number :
       {0.0, -0.0, 1.0, -2.5, 1e300, 0.1, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN()}) {
    google::protobuf::DoubleValue message;
    message.set_value(number);
    const std::string bytes = message.SerializeAsString();
    google::protobuf::DoubleValue parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    const std::optional<double> plain = StoredValues::PlainNumber(bytes);
    ASSERT_TRUE(plain.has_value()) << number;
    EXPECT_EQ(std::bit_cast<uint64_t>(*plain), std::bit_cast<uint64_t>(parsed.value())) << number;
  }
}

TEST(StoredValues, AnyOtherFormIsLeftToAParse) {
  google::protobuf::DoubleValue message;
  message.set_value(3.5);
  const std::string plain = message.SerializeAsString();
  // The field twice, the field and an unknown one, a cut field, another wire type.
  for (const std::string& bytes : {plain + plain, plain + std::string("\x10\x01", 2),
                                   plain.substr(0, 5), std::string("\x08\x07", 2)}) {
    EXPECT_FALSE(StoredValues::PlainNumber(bytes).has_value());
  }
}

}  // namespace
}  // namespace brevane::docs::core::sheet
