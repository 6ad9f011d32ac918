/*
 * Holds the table of mutation kinds against the classes and the schema that it names. One test
 * expands the table into a block per row, which sends random messages through the class of that
 * row and compares what it writes as bytes. The other expands the same table into a count and
 * compares it with the schema's list of types. A new row is therefore tested without any change
 * here, and a type that is added to the schema alone makes the count fail.
 */
#include "collab/core/sheet/mutation/mutation_kinds.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "collab/core/sheet/mutation/testing/random_message.h"

namespace brevane::docs::core::sheet {
namespace {

// Equal messages can differ in bytes when they hold map fields, whose order is otherwise not
// fixed. The deterministic setting sorts the map keys, so that comparing the strings compares the
// contents.
std::string DeterministicBytes(const google::protobuf::Message& message) {
  std::string bytes;
  google::protobuf::io::StringOutputStream stream(&bytes);
  google::protobuf::io::CodedOutputStream coded(&stream);
  coded.SetSerializationDeterministic(true);
  message.SerializeToCodedStream(&coded);
  return bytes;
}

// Reads a random message into the kind and writes it back twice. A mutation that its rules accept
// reads back what it wrote; every mutation writes the same bytes whenever it writes, whether it
// copies or releases.
template <typename Mutation>
void TripRandomMessages(testing::RandomMessages& random, int count) {
  using Data = typename Mutation::Data;
  for (int i = 0; i < count; ++i) {
    auto data = std::make_unique<Data>();
    random.Fill(data.get());
    // Taken before the data is moved into the mutation, since `data` is null afterwards. It goes
    // with each check, so that a failure shows the message that caused it.
    const std::string text = data->ShortDebugString();
    auto mutation = std::make_shared<Mutation>(std::move(data));
    // The verdict and the first copy are read while the mutation is still whole: ReleaseData below
    // is not const and may hand over what the mutation holds.
    const bool invalid = mutation->IsInvalid();
    const std::unique_ptr<Data> first = mutation->GenerateData();
    EXPECT_EQ(DeterministicBytes(*first), DeterministicBytes(*mutation->GenerateData())) << text;
    // This must stay the last use of `mutation`, for the same reason.
    EXPECT_EQ(DeterministicBytes(*first), DeterministicBytes(*mutation->ReleaseData())) << text;
    // Built from a reference, not by moving `first`, which is still needed for the last
    // comparison. It is built for refused messages too, so reading their written form is also
    // exercised.
    const auto again = std::make_shared<Mutation>(*first);
    // A refused message may well stay refused when read back: a comment without a group id is
    // written with an empty one. The checks below therefore hold for accepted messages only.
    if (invalid) continue;
    EXPECT_FALSE(again->IsInvalid()) << text;
    EXPECT_EQ(DeterministicBytes(*first), DeterministicBytes(*again->GenerateData())) << text;
  }
}

TEST(MutationKinds, RandomMessagesTripOrAreRefused) {
  // One generator is passed by reference through all the kinds, so what a kind draws can depend on
  // the rows before it.
  testing::RandomMessages random(20261229);
  constexpr int kMessagesPerKind = 300;
// The braces give each row a scope of its own, so that the trace with the field's name ends with
// the row. The type is checked on a mutation of an empty message, which ties the field of the row
// to its class: a row that pairs a field with the class of another kind fails here.
#define BREVANE_TRIP_KIND(field, Class, sheets, kept)                                     \
  {                                                                                       \
    SCOPED_TRACE(#field);                                                                 \
    TripRandomMessages<Class>(random, kMessagesPerKind);                                  \
    EXPECT_EQ(Class(std::make_unique<Class::Data>()).type(), mutation::pb::Type_##field); \
  }
  // With 50 rows and 300 messages for each, this makes 15,000 round trips.
  BREVANE_SHEET_MUTATION_KINDS(BREVANE_TRIP_KIND)
#undef BREVANE_TRIP_KIND
}

// The count comes from the descriptor, so it follows the schema without a number to keep up to
// date here. The 50 rows and the one extra value make 51.
TEST(MutationKinds, EveryKindHasARow) {
  int rows = 0;
#define BREVANE_COUNT_KIND(field, Class, sheets, kept) ++rows;
  BREVANE_SHEET_MUTATION_KINDS(BREVANE_COUNT_KIND)
#undef BREVANE_COUNT_KIND
  // Type lists Type_empty beside the kinds.
  EXPECT_EQ(rows + 1, mutation::pb::Type_descriptor()->value_count());
}

}  // namespace
}  // namespace brevane::docs::core::sheet
