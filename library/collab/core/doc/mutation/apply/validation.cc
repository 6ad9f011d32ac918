// The checks that a mutation fits the document before anything else looks at it.

#include <cstdint>
#include <string>

#include "collab/core/base/grapheme/character_breaker.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

inline constexpr ErrorConst ValidationError{16024, ""};

// Whether an edit may start or end at `index`: inside the text, and on a character boundary. Only
// the run around the index, or the two runs that meet there, are looked at.
bool IsValidIndex(const Document& document, int64_t index) {
  if (index < 0 || index > document.length()) return false;
  if (index == 0 || index == document.length()) return true;
  Int64Range run = document.runs().Range(index);
  if (run.start < 0 || run.start > run.end) return true;
  if (index == run.start) {
    const Int64Range before = document.runs().Range(index - 1);
    run.start = before.start < 0 || before.start > before.end ? index : before.start;
  }
  const CharacterBreaker breaker(document.SubText(run.start, run.end - run.start));
  return breaker.IsBoundary(index - run.start);
}

// [start, end) lies in the text and does not run backwards.
bool IsValidSpan(const Document& document, int64_t start, int64_t end) {
  return 0 <= start && start <= end && end <= document.length();
}

// The key of an entry: one past the character that carries it.
bool IsValidKey(const Document& document, int64_t key) {
  return 1 <= key && key <= document.length();
}

bool CarriesItsProperty(const ModifyPropertyMutation& change) {
  switch (change.modify_type()) {
    case pb::run:
      return change.run_property() != nullptr;
#define BREVANE_ROW(kind, field, Message, accessor, ...) \
  case pb::kind:                                         \
    return change.accessor() != nullptr;
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
    default:
      return true;
  }
}

}  // namespace

ErrorRef ValidateInsertTextMutation(const Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  if (!IsValidIndex(document, insert.index())) return ValidationError("insert pos is invalid");
  return {};
}

ErrorRef ValidateDeleteTextMutation(const Document& document, const DocMutation& mutation) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  const int64_t start = deletion.start_index();
  const int64_t end = deletion.end_index();
  // A span that runs backwards would make its reverse read a negative length.
  if (start > end || !IsValidIndex(document, start) || !IsValidIndex(document, end)) {
    return ValidationError("delete range is invalid");
  }
  return {};
}

ErrorRef ValidateModifyPropertyMutation(const Document& document, const DocMutation& mutation) {
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (!CarriesItsProperty(change)) return ValidationError("modify property is null");
  // Positions from a file are refused before an applier or a reverse walks them.
  switch (change.modify_type()) {
    case pb::run:
    case pb::markTemp:
    case pb::unMarkTemp:
      if (!IsValidSpan(document, change.start_idx(), change.end_idx())) {
        return ValidationError("modify range is invalid");
      }
      return {};
#define BREVANE_ROW(kind, ...) case pb::kind:
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
      if (!IsValidKey(document, change.end_idx())) {
        return ValidationError("modify position is invalid");
      }
      return {};
    default:
      return {};
  }
}

ErrorRef ValidateInsertRange(const Document& document, const DocMutation& mutation) {
  if (!IsValidSpan(document, mutation.start_idx(), mutation.end_idx())) {
    return ValidationError("insert range is invalid");
  }
  return {};
}

}  // namespace brevane::docs::core::doc::apply

namespace brevane::docs::core::doc {

void FixBaselenCaculation(const Document& document, DocMutation& mutation) {
  if (!mutation.has_base_len()) mutation.set_base_len(document.length());
}

ErrorRef ValidateBeforeApply(const Document& document, const DocMutation& mutation) {
  if (mutation.has_base_len() && mutation.base_len() != document.length()) {
    return apply::ValidationError("Apply mutation error, base len mismatch: {} != {}",
                                  mutation.base_len(), document.length());
  }
  const apply::MutationKind* kind = apply::FindMutationKind(mutation.kind());
  if (kind == nullptr || kind->validate == nullptr) return {};
  return kind->validate(document, mutation);
}

}  // namespace brevane::docs::core::doc
