#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/payload_kinds.h"

namespace brevane::docs::core::doc {

// What the mutations of comment ranges, bookmarks and the other BREVANE_RANGE_KINDS share.
class RangeMutation : public DocMutation {
 public:
  mutation::pb::RangeType range_type() const { return data().range_type(); }
  const std::string& id() const { return data().id().value(); }

  // comment_range(), bookmark_range() and so on.
  BREVANE_RANGE_KINDS(BREVANE_PAYLOAD_ACCESSOR)

  // A sender may give the range's id on the mutation (`id`), in the properties of its range, or
  // in both. Gives it to whichever lacks it, so that the lists and the judgement of ranges read
  // one id; ids that disagree stay as they are, for IdFault to refuse.
  void ShareId();
  // Why the ids that the mutation gives disagree (its own and those of the ranges it carries, those
  // left empty passed over); empty when they agree.
  std::string IdFault() const;
  // Why the kind that the mutation names (`range_type`) is not the kind of any range it carries,
  // as a commenter's range that carries a bookmark; empty when one is of that kind, or when the
  // mutation names no kind or carries no range.
  std::string KindFault() const;

 protected:
  explicit RangeMutation(MutationType type) : DocMutation(type) {}
  RangeMutation(MutationType type, MutationData&& data) : DocMutation(type, std::move(data)) {
    ShareId();
  }
#define BREVANE_ROW(kind, field, Message, ...) \
  RangeMutation(MutationType type, int64_t begin, int64_t end, model::Message range);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
};

// Adds the range [begin, end), unless its list has one of that id. `Message` decides the list.
class InsertRangeMutation final : public RangeMutation {
 public:
  static constexpr MutationType kKind = MutationType::kInsertRange;

  template <typename Message>
  InsertRangeMutation(int64_t begin, int64_t end, Message range)
      : RangeMutation(kKind, begin, end, std::move(range)) {}
  explicit InsertRangeMutation(MutationData data) : RangeMutation(kKind, std::move(data)) {}
  // With an empty record, for one to be read into it.
  InsertRangeMutation() : RangeMutation(kKind) {}

  using DocMutation::set_end_idx;
  using DocMutation::set_start_idx;

  std::shared_ptr<DocMutation> Clone() const override;
};

// Removes the ranges that have the id of `range`, from the lists of all kinds.
class DeleteRangeMutation final : public RangeMutation {
 public:
  static constexpr MutationType kKind = MutationType::kDeleteRange;

  template <typename Message>
  DeleteRangeMutation(int64_t begin, int64_t end, Message range)
      : RangeMutation(kKind, begin, end, std::move(range)) {}
  explicit DeleteRangeMutation(MutationData data) : RangeMutation(kKind, std::move(data)) {}
  // With an empty record, for one to be read into it.
  DeleteRangeMutation() : RangeMutation(kKind) {}

  std::shared_ptr<DocMutation> Clone() const override;
};

}  // namespace brevane::docs::core::doc
