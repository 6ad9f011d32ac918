#include "collab/core/sheet/command/rebuild/stored_values.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// Positions of the plain form, and of others that only a parse reads.
std::vector<mutation::pb::CellDeltaAtPosition> Positions() {
  std::vector<mutation::pb::CellDeltaAtPosition> positions(7);
  positions[0].set_row_index(3);
  positions[1].set_row_index(1'048'575);
  positions[1].set_col_index(16'383);
  mutation::pb::CellDelta& delta = *positions[1].mutable_cell_delta();
  delta.set_type(model::STCellType_number);
  delta.mutable_value_id()->set_value(129);
  delta.mutable_xf_id()->set_value(7);
  positions[2].mutable_cell_delta()->set_value_id_i(true);
  positions[2].mutable_cell_delta()->set_xf_id_i(true);
  positions[2].mutable_cell_delta()->mutable_value_id();
  positions[3].mutable_cell_delta();
  // A negative number takes ten bytes; an author is not of the plain form.
  positions[4].set_col_index(-5);
  positions[5].mutable_cell_delta()->mutable_author()->set_value("Zoë");
  positions[6].add_dynamic_dependencies()->set_is_set(true);
  return positions;
}

// What the plain read takes, it reads as the parse does, under any damage to the bytes.
TEST(StoredValues, APlainPositionReadsAsItsParseDoes) {
  std::vector<std::string> seeds;
  for (const mutation::pb::CellDeltaAtPosition& position : Positions()) {
    seeds.push_back(position.SerializeAsString());
  }
  for (size_t i = 0; i < seeds.size(); ++i) {
    mutation::pb::CellDeltaAtPosition read;
    EXPECT_EQ(ReadPlainPosition(seeds[i], read), i < 4) << i;
  }
  std::mt19937 random(64);
  int taken = 0;
  for (int round = 0; round < 100'000; ++round) {
    std::string bytes = seeds[random() % seeds.size()];
    if (bytes.empty()) continue;
    const size_t at = random() % bytes.size();
    switch (random() % 3) {
      case 0:
        bytes[at] = static_cast<char>(random());
        break;
      case 1:
        bytes.resize(at);
        break;
      default:
        bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<char>(random()));
        break;
    }
    mutation::pb::CellDeltaAtPosition read;
    if (!ReadPlainPosition(bytes, read)) continue;
    mutation::pb::CellDeltaAtPosition parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes)) << testing::PrintToString(bytes);
    ASSERT_EQ(read.SerializeAsString(), parsed.SerializeAsString())
        << testing::PrintToString(bytes);
    ASSERT_EQ(read.has_cell_delta(), parsed.has_cell_delta());
    ASSERT_EQ(read.cell_delta().has_value_id(), parsed.cell_delta().has_value_id());
    ASSERT_EQ(read.cell_delta().has_xf_id(), parsed.cell_delta().has_xf_id());
    ++taken;
  }
  // Most damage still reads: the comparison covers the read, not only its refusals.
  EXPECT_GT(taken, 10'000);
}

}  // namespace
}  // namespace brevane::docs::core::sheet
