// Messages of any type filled at random through their descriptors: any field set or unset, edge
// numbers, ids and texts of the forms that the rules test, lists of a few entries, a few levels of
// nesting.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <random>

namespace brevane::docs::core::sheet::testing {

class RandomMessages {
 public:
  explicit RandomMessages(uint32_t seed) : random_(seed) {}

  // Fills `message`, which should be empty, down to `depth` levels of sub-messages.
  void Fill(google::protobuf::Message* message, int depth = 4);

 private:
  bool Chance(int percent) { return Pick(100) < percent; }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  int64_t Number();
  std::string Text();
  void SetField(google::protobuf::Message* message, const google::protobuf::FieldDescriptor* field,
                int depth);
  void AddElement(google::protobuf::Message* message,
                  const google::protobuf::FieldDescriptor* field, int depth);

  std::mt19937 random_;
};

}  // namespace brevane::docs::core::sheet::testing
