#pragma once

#include <memory>
#include <vector>

namespace brevane::docs::core {

// One difference that applying a mutation made to a document. Each document kind derives its own.
class ChangeDiff {
 public:
  virtual ~ChangeDiff() = default;

 protected:
  ChangeDiff() = default;
  ChangeDiff(const ChangeDiff&) = default;
  ChangeDiff& operator=(const ChangeDiff&) = default;
};

// In the order in which they were made.
using ChangeDiffList = std::vector<std::shared_ptr<ChangeDiff>>;

}  // namespace brevane::docs::core
