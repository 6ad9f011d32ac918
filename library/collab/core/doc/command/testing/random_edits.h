// Random but valid commands for a document, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc::testing {

// Which mutations a RandomEditor makes.
enum class EditKinds {
  kAll,
  // Only those whose undo restores the document exactly: text, runs, ranges and settings.
  kReversible,
};

class RandomEditor {
 public:
  explicit RandomEditor(uint32_t seed, EditKinds kinds = EditKinds::kAll)
      : random_(seed), kinds_(kinds) {}

  // A command of `count` mutations that fit `document` as it is. It executes without error when
  // nothing else changes the document first.
  std::shared_ptr<DocCommand> Next(const Document& document, int count);

 private:
  int64_t Below(int64_t bound) {
    return bound <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, bound - 1)(random_);
  }
  std::u16string Text();

  std::mt19937 random_;
  EditKinds kinds_;
  int next_id_ = 0;
};

}  // namespace brevane::docs::core::doc::testing
