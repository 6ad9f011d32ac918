// What the parts of the command transformer share.
#pragma once

#include <cstdint>
#include <memory>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/transformer/mutation_transformers.h"

namespace brevane::docs::core::doc {

using transformer::MutationRef;

inline constexpr Logger kLogger{"DocTransformer"};

inline constexpr int32_t kInvalidCollabCode = 16019;
inline constexpr ErrorConst InvalidCollabCommand{kInvalidCollabCode, "invalid collab command"};
inline constexpr ErrorConst InvalidTemporaryDataError{kInvalidCollabCode, "invalid temporary data"};

// Two lists of one pair of commands, each past the other.
struct PairResult {
  transformer::MutationListRef mine;
  transformer::MutationListRef theirs;
  // The two began at different places though they only had their lengths re-counted: the next
  // command of the list gets the same treatment.
  bool positions_differ = false;
};

// The mutation lists of `command` and `other`, each past the other: transformed, or with only their
// base lengths re-counted where the two are parts of one composition still being typed.
ErrorOr<PairResult> TransformCmd(const DocCommand& command, const Command& other, bool other_first,
                                 bool keep_insert, bool fix_base_len_only);

// Each list's base lengths raised by the other's change of the text length.
ErrorOr<PairResult> FixBaseLen(const MutationList& mine, const MutationList& theirs);

// The first mutation of kind T in `command`, or null.
template <typename T>
std::shared_ptr<T> FirstOf(const Command& command) {
  for (const MutationRef& mutation : command.mutations()) {
    if (MutationCast<T>(*mutation)) return std::static_pointer_cast<T>(mutation);
  }
  return nullptr;
}

// Replaces each mutation that has a base length by one whose base length is `change` larger.
void SetBaseLen(MutationList& mutations, int64_t change);

}  // namespace brevane::docs::core::doc
