// The transformation of concurrent word mutations: one transformer per kind of mutation, and the
// driver that carries two lists past each other.
//
// Every rule rewrites a mutation `a` so that it applies after a concurrent `b`, both made against
// one document state. A rule that handles b's kind first compares the base lengths of the two and
// fails with 16005 "base_len not equal: {} != {}" (a's, then b's) when they differ; against a kind
// that it does not handle it returns `a` itself. Positions count UTF-16 code units; spans are
// half-open.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/transformer.h"
#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"

namespace brevane::docs::core::doc::transformer {

using MutationRef = std::shared_ptr<Mutation>;
using MutationListRef = std::shared_ptr<MutationList>;

inline constexpr int32_t kBaseLenMismatchCode = 16005;

// The rules of each kind, in the tables of mutation_transformers.cc and property_transformers.cc.
#define BREVANE_TRANSFORMER(Name)                                              \
  class Name final : public MutationTransformer {                              \
   public:                                                                     \
    ErrorOr<MutationRef> Transform(const MutationRef& a, const MutationRef& b, \
                                   bool priority) const override;              \
  };
BREVANE_TRANSFORMER(EmptyTextTransformer)
BREVANE_TRANSFORMER(InsertTextTransformer)
BREVANE_TRANSFORMER(DeleteTextTransformer)
BREVANE_TRANSFORMER(ModifyPropertyTransformer)
BREVANE_TRANSFORMER(ModifySettingTransformer)
BREVANE_TRANSFORMER(InsertRangeTransformer)
BREVANE_TRANSFORMER(DeleteRangeTransformer)
// Runs the driver on its content, against b of the text kinds and property mutations.
BREVANE_TRANSFORMER(MultiMutationTransformer)
// An update of drawing data touches no text: it passes every mutation unchanged, and only takes
// the base length of a concurrent change of the text.
BREVANE_TRANSFORMER(UpdateDataTransformer)
#undef BREVANE_TRANSFORMER

// The transformer of `kind`. Kinds without rules of their own get one that returns `a` itself.
const std::shared_ptr<MutationTransformer>& GetMutationTransformer(MutationType kind);

// Both lists rewritten: (first after all of second, second after all of first), both filtered.
// `priority`: where both insert at one index, the first list's text comes first. `keep_insert`:
// the second list's deletions spare the first list's insertions, which then land at the start of
// the deletion. Multi-mutations in either list take part as their content. The first failure
// ends the call; the caller's lists and mutations are never changed.
ErrorOr<std::pair<MutationListRef, MutationListRef>> TransformMutations(const MutationList& first,
                                                                        const MutationList& second,
                                                                        bool priority,
                                                                        bool keep_insert);

// Without null and empty mutations, multi-mutations replaced by their content at any depth.
MutationListRef FilterMutations(const MutationList& mutations);

// ---- Property spans ----

struct Range {
  int32_t begin = 0;
  int32_t end = 0;
};

struct CrossAndRange {
  std::shared_ptr<Range> cross;  // the piece inside the other span; null when empty
  std::shared_ptr<std::vector<std::shared_ptr<Range>>> ranges;  // the pieces outside, in order
};

// Divides `p` by `q`, which overlap; never yields an empty piece.
std::shared_ptr<CrossAndRange> DivideRange(const std::shared_ptr<Range>& p,
                                           const std::shared_ptr<Range>& q);

// One property mutation per piece: the common one of `cross_data`, then the outside ones of
// `outside_data`. A single piece comes alone, any other number in a multi-mutation.
ErrorOr<MutationRef> GenModifyMutationForCollab(
    const std::shared_ptr<CrossAndRange>& pieces,
    const std::shared_ptr<mutation::pb::MutationData>& outside_data,
    const std::shared_ptr<mutation::pb::MutationData>& cross_data);

// `a` past the concurrent property mutation `b`. Never fails.
ErrorOr<MutationRef> TransformMutation(const std::shared_ptr<ModifyPropertyMutation>& a,
                                       const std::shared_ptr<ModifyPropertyMutation>& b,
                                       bool priority);

// Covers the property of `target`'s kind with `other`'s, in place (protoutil::CoverProperty): with
// priority `target` keeps its values where both change one, without it takes `other`'s. Kinds
// without a row in the cover tables are left alone, as is a target whose `other` carries nothing
// of its kind.
void CoverPropertys(const std::shared_ptr<ModifyPropertyMutation>& target,
                    const std::shared_ptr<ModifyPropertyMutation>& other, bool priority);
void CoverSettings(const std::shared_ptr<ModifySettingMutation>& target,
                   const std::shared_ptr<ModifySettingMutation>& other, bool priority);

}  // namespace brevane::docs::core::doc::transformer
