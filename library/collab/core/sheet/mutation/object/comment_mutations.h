// The kinds that add, change and remove a comment thread. They carry the thread's id, its anchor
// cell and its archived state; no comment text passes through them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/comment_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// An add writes its group id and archived state always and its anchor only when it names a sheet;
// an update writes its anchor always, with -1 for a missing row and column; a removal writes both
// its ids.
BREVANE_WRITTEN_FORM(mutation::pb::AddCommentMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateCommentMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveCommentMutationData);

// The anchor of a thread: a sheet id with a row and a column, or an empty sheet id and -1 when the
// thread has none (or, for an update, keeps its own).
template <typename XData>
class CommentAnchorMutation : public MessageMutation<XData, SheetMutation<XData>> {
  using Base = MessageMutation<XData, SheetMutation<XData>>;

 public:
  using Base::Base;

  const std::string& group_id() const { return this->data_.group_id().value(); }
  const std::string& anchor_sheet_id() const { return this->data_.anchor_position().sheet_id(); }
  int32_t anchor_row() const {
    return this->data_.has_anchor_position() ? this->data_.anchor_position().row_index() : -1;
  }
  int32_t anchor_col() const {
    return this->data_.has_anchor_position() ? this->data_.anchor_position().col_index() : -1;
  }

 protected:
  CommentAnchorMutation() = default;

  void SetAnchor(const std::string& group_id, const std::string& sheet_id, int row, int col) {
    this->data_.mutable_group_id()->set_value(group_id);
    mutation::pb::AnchorPosition* anchor = this->data_.mutable_anchor_position();
    anchor->set_sheet_id(sheet_id);
    anchor->set_row_index(row);
    anchor->set_col_index(col);
  }
  // Whether a named anchor has a negative row or column.
  bool IsNamedAnchorInvalid() const {
    return !anchor_sheet_id().empty() && (anchor_row() < 0 || anchor_col() < 0);
  }
};

// Refused without a group id, for an anchor with a sheet and a negative row or column, or for one
// without a sheet whose row and column are not exactly -1.
class AddCommentMutation final : public CommentAnchorMutation<mutation::pb::AddCommentMutationData>,
                                 public std::enable_shared_from_this<AddCommentMutation> {
 public:
  using CommentAnchorMutation::CommentAnchorMutation;
  AddCommentMutation(const std::string& group_id, bool is_archived);
  AddCommentMutation(const std::string& group_id, const std::string& sheet_id, int row, int col,
                     bool is_archived);

  mutation::pb::Type type() const override { return mutation::pb::Type_add_comment; }
  bool IsInvalid() const override;
  std::unique_ptr<Data> ReleaseData() override;
  std::unique_ptr<Data> GenerateData() const override;

  bool is_archived() const { return data_.is_archived().value(); }
};

// Refused without a group id, for an anchor with a sheet and a negative row or column, or for one
// without a sheet whose row and column are both 0 or more.
class UpdateCommentMutation final
    : public CommentAnchorMutation<mutation::pb::UpdateCommentMutationData>,
      public std::enable_shared_from_this<UpdateCommentMutation> {
 public:
  using CommentAnchorMutation::CommentAnchorMutation;
  // Leaves the anchor; sets the archived state.
  UpdateCommentMutation(const std::string& group_id, bool is_archived);
  // Moves the thread; leaves the archived state.
  UpdateCommentMutation(const std::string& group_id, const std::string& sheet_id, int row, int col);

  mutation::pb::Type type() const override { return mutation::pb::Type_update_comment; }
  bool IsInvalid() const override;

  // Empty when the update leaves the archived state alone.
  std::optional<bool> is_archived() const {
    return data_.has_is_archived() ? std::optional<bool>(data_.is_archived().value())
                                   : std::nullopt;
  }
};

// Refused without a group id; the sheet id may be empty.
class RemoveCommentMutation final
    : public MessageMutation<mutation::pb::RemoveCommentMutationData,
                             SheetMutation<mutation::pb::RemoveCommentMutationData>>,
      public std::enable_shared_from_this<RemoveCommentMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit RemoveCommentMutation(const std::string& group_id);
  RemoveCommentMutation(const std::string& group_id, const std::string& sheet_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_comment; }
  bool IsInvalid() const override { return group_id().empty(); }

  const std::string& group_id() const { return data_.group_id().value(); }
  const std::string& sheet_id() const { return data_.sheet_id().value(); }
};

}  // namespace brevane::docs::core::sheet
