/*
 * Extracts a document as a command, brings its mutation list into a canonical form and serialises
 * it, so that tests can compare documents as strings. Runs are joined first, while the list is
 * still in extraction order, because only entries next to each other are compared. Sorting then
 * moves range insertions alone.
 */
#include "collab/core/doc/command/testing/normalised_dump.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"

namespace brevane::docs::core::doc::testing {

std::string NormalisedDump(const Document& document) {
  const auto command = BuildExtractCmdFromDocCommand(document);
  MutationList joined;
  for (const auto& entry : command->mutations()) {
    auto& mutation = AsDocMutation(*entry);
    const auto* run = MutationCast<ModifyPropertyMutation>(mutation);
    if (run && run->modify_type() == mutation::pb::run && !joined.empty()) {
      auto* previous = MutationCast<ModifyPropertyMutation>(*joined.back());
      if (previous && previous->modify_type() == mutation::pb::run &&
          previous->end_idx() == run->start_idx() &&
          previous->run_property()->SerializeAsString() ==
              run->run_property()->SerializeAsString()) {
        // Extending the last kept entry lets a chain collapse: [0,2), [2,5) and [5,6) with equal
        // properties become [0,6).
        previous->set_end_idx(run->end_idx());
        continue;
      }
    }
    joined.push_back(entry);
  }
  // The cast is unchecked, so this may only be applied to range insertions, which the bounds below
  // ensure.
  const auto key = [](const std::shared_ptr<Mutation>& entry) {
    const auto& range = static_cast<const RangeMutation&>(*entry);
    return std::tuple(range.range_type(), range.end_idx(), range.start_idx(), range.id());
  };
  const auto is_range = [](const std::shared_ptr<Mutation>& entry) {
    return AsDocMutation(*entry).kind() == MutationType::kInsertRange;
  };
  const auto first = std::ranges::find_if(joined, is_range);
  // Without range insertions both bounds are the end of the list and the sort does nothing.
  const auto last = std::find_if_not(first, joined.end(), is_range);
  std::sort(first, last, [&](const auto& a, const auto& b) { return key(a) < key(b); });
  command->set_mutations(std::move(joined));
  return *DocSerializer().CommandToJson(*command);
}

}  // namespace brevane::docs::core::doc::testing
