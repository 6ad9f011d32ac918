// Messages for the tests of patches: written as text, or random.
#pragma once

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "collab/core/base/protoutil/testing/sample.pb.h"

namespace brevane::docs::core::protoutil::sample {

template <typename T = Node>
T Parse(const std::string& text) {
  T message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// The text of a message, with maps in key order.
inline std::string Text(const google::protobuf::Message& message) {
  return message.ShortDebugString();
}

class RandomNodes {
 public:
  // Whether patches may clear a sub-message, append to a list or empty it.
  enum class Changes { kAll, kConvergent };

  explicit RandomNodes(Changes changes) : changes_(changes) {}

  // A stored message, without companions.
  Node State(int depth);
  // A patch that `state` accepts.
  Node Patch(const Node& state, int depth);

 private:
  int Below(int bound) { return static_cast<int>(random_() % bound); }
  // Fills `op` for a list of `size` elements.
  void PickArrayOp(int size, model::custom::ArrayOp* op);
  void PatchMap(const Node& state, int depth, Node* patch);

  const Changes changes_;
  std::mt19937 random_;
};

}  // namespace brevane::docs::core::protoutil::sample
