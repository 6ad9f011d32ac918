// Tables of cases for mutation kinds: a data message in text form, whether the mutation built from
// it is refused, and the message that it writes back.
#pragma once

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace brevane::docs::core::sheet::testing {

template <typename Message>
Message ParseText(std::string_view text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &message)) << text;
  return message;
}

template <typename Message>
std::string ToText(const Message& message) {
  std::string text;
  google::protobuf::TextFormat::Printer printer;
  printer.SetSingleLineMode(true);
  printer.PrintToString(message, &text);
  return text;
}

struct MutationCase {
  std::string_view data;     // What is read.
  bool invalid;              // Whether IsInvalid holds.
  std::string_view written;  // What is written back; "=" when it is what was read.
};

// Builds the mutation both ways, and checks validity and both ways back. Writing is tested twice
// over: generating leaves the mutation as it was, so releasing afterwards gives the same.
template <typename Mutation>
void ExpectCase(const MutationCase& c) {
  using Data = typename Mutation::Data;
  SCOPED_TRACE(std::string(c.data));
  const Data data = ParseText<Data>(c.data);
  const Data written = c.written == "=" ? data : ParseText<Data>(c.written);
  const auto copied = std::make_shared<Mutation>(data);
  const auto owned = std::make_shared<Mutation>(std::make_unique<Data>(data));
  EXPECT_EQ(copied->IsInvalid(), c.invalid);
  EXPECT_EQ(owned->IsInvalid(), c.invalid);
  const std::unique_ptr<Data> generated = copied->GenerateData();
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*generated, written))
      << ToText(*generated);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*copied->GenerateData(), written));
  const std::unique_ptr<Data> released = owned->ReleaseData();
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*released, written))
      << ToText(*released);
  // The JSON mapping carries the written message unchanged.
  std::string json;
  ASSERT_TRUE(google::protobuf::util::MessageToJsonString(written, &json).ok());
  Data parsed;
  ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(json, &parsed).ok()) << json;
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(parsed, written)) << json;
}

template <typename Mutation>
void ExpectCases(std::initializer_list<MutationCase> cases) {
  for (const MutationCase& c : cases) ExpectCase<Mutation>(c);
}

}  // namespace brevane::docs::core::sheet::testing
