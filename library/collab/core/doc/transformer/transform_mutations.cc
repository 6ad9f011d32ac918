// The driver: two lists of mutations carried past each other, one pair at a time.

#include <iterator>
#include <utility>

#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/mutation_transformers.h"

namespace brevane::docs::core::doc::transformer {
namespace {

void AppendFiltered(const MutationList& mutations, MutationList& out) {
  for (const MutationRef& entry : mutations) {
    if (entry == nullptr) continue;
    const DocMutation& change = AsDocMutation(*entry);
    if (change.kind() == MutationType::kEmpty) continue;
    if (change.kind() == MutationType::kMulti) {
      AppendFiltered(*static_cast<const MultiMutation&>(change).content(), out);
      continue;
    }
    out.push_back(entry);
  }
}

// What takes the place of `b` once `a` is applied before it: one mutation or several, each of
// them already past `a`.
ErrorRef Replacements(const MutationRef& a, const MutationRef& b, bool priority, bool keep_insert,
                      MutationList& out) {
  out.clear();
  const DocMutation& first = AsDocMutation(*a);
  const DocMutation& second = AsDocMutation(*b);
  if (keep_insert && first.kind() == MutationType::kInsertText &&
      second.kind() == MutationType::kDeleteText) {
    for (auto& part : static_cast<const DeleteTextMutation&>(second).TransformMutationKeepInsert(
             static_cast<const InsertTextMutation&>(first))) {
      out.push_back(std::move(part));
    }
    return {};
  }
  if (first.kind() == MutationType::kMulti) {
    // The pieces of one mutation: b goes past each of them in turn.
    ASSIGN_OR_RETURN(auto lists,
                     TransformMutations({b}, *static_cast<const MultiMutation&>(first).content(),
                                        priority, false));
    out = std::move(*lists.first);
    return {};
  }
  ASSIGN_OR_RETURN(MutationRef result,
                   GetMutationTransformer(second.kind())->Transform(b, a, priority));
  AppendFiltered({std::move(result)}, out);
  return {};
}

// An insertion of the first list inside a deletion of the second that spares it: the deletion
// has gone around it, so it lands where the deleted text was.
MutationRef KeptInsertion(const MutationRef& a, const MutationRef& b) {
  const auto& insert = static_cast<const InsertTextMutation&>(*a);
  const auto& deletion = static_cast<const DeleteTextMutation&>(*b);
  const int64_t length = int64_t{deletion.end_index()} - deletion.start_index();
  return insert.Moved(deletion.start_index(), int64_t{insert.base_len()} - length);
}

}  // namespace

MutationListRef FilterMutations(const MutationList& mutations) {
  auto filtered = std::make_shared<MutationList>();
  filtered->reserve(mutations.size());
  AppendFiltered(mutations, *filtered);
  return filtered;
}

ErrorOr<std::pair<MutationListRef, MutationListRef>> TransformMutations(const MutationList& first,
                                                                        const MutationList& second,
                                                                        bool priority,
                                                                        bool keep_insert) {
  // Flattened first, so that no rule meets a multi-mutation of the input as b.
  MutationListRef a_list = FilterMutations(first);
  MutationListRef b_list = FilterMutations(second);
  MutationList& as = *a_list;
  MutationList& bs = *b_list;
  MutationList replacements;
  for (MutationRef& a : as) {
    for (size_t j = 0; j < bs.size(); ++j) {
      const MutationRef& b = bs[j];
      const DocMutation& change = AsDocMutation(*a);
      ASSIGN_OR_RETURN(MutationRef moved,
                       GetMutationTransformer(change.kind())->Transform(a, b, priority));
      RETURN_IF_ERROR(Replacements(a, b, !priority, keep_insert, replacements));
      if (keep_insert && change.kind() == MutationType::kInsertText &&
          AsDocMutation(*b).kind() == MutationType::kDeleteText &&
          AsDocMutation(*moved).kind() == MutationType::kEmpty) {
        moved = KeptInsertion(a, b);
      }
      a = std::move(moved);
      if (replacements.empty()) {
        // b has vanished: the next b takes its place.
        bs.erase(bs.begin() + static_cast<std::ptrdiff_t>(j));
        --j;
        continue;
      }
      bs[j] = std::move(replacements.front());
      bs.insert(bs.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                std::make_move_iterator(replacements.begin() + 1),
                std::make_move_iterator(replacements.end()));
      j += replacements.size() - 1;
    }
  }
  return std::pair(FilterMutations(as), std::move(b_list));
}

}  // namespace brevane::docs::core::doc::transformer
