// Random but valid commands for a document, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc::testing {

// Which mutations a RandomEditor makes.
enum class EditKinds {
  kAll,
  // Only those whose undo restores the document exactly: text, runs, ranges and settings.
  kReversible,
  // All, but a range is never inserted under an id that the document may hold already: such an
  // insertion does nothing, which a concurrent editor cannot tell.
  kConcurrent,
};

class RandomEditor {
 public:
  // The ids of the ranges that it makes begin with `id_prefix`, so that editors of one document
  // can keep apart.
  explicit RandomEditor(uint32_t seed, EditKinds kinds = EditKinds::kAll,
                        std::string id_prefix = "")
      : random_(seed), kinds_(kinds), id_prefix_(std::move(id_prefix)) {}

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
  std::string id_prefix_;
  int next_id_ = 0;
};

}  // namespace brevane::docs::core::doc::testing
