/*
 * Completes the messages of the comment mutations, builds them from plain arguments and decides
 * which are refused. The constructors write straight into the message that the mutation holds, and
 * the checks read it back through the accessors, for which a missing anchor has row and column -1.
 * The Apply functions make fields present without changing a value that is already there. An add
 * goes one step further when it writes: it takes the base's message and drops an anchor that names
 * no sheet.
 */
#include "collab/core/sheet/mutation/object/comment_mutations.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

// Must equal the -1 that the anchor accessors return for a missing anchor. With another value, an
// add without an anchor would be refused.
constexpr int kNoIndex = -1;

}  // namespace

// Calling a mutable accessor is enough to make a message field present, with its default inside if
// it was missing. A missing group id becomes an empty one, which IsInvalid refuses just the same.
void WrittenForm<pb::AddCommentMutationData>::Apply(pb::AddCommentMutationData& data) {
  data.mutable_group_id();
  data.mutable_is_archived();
}

// The archived state is left untouched on purpose: its absence means that the update leaves the
// state alone, and making it present would turn that into a false.
void WrittenForm<pb::UpdateCommentMutationData>::Apply(pb::UpdateCommentMutationData& data) {
  data.mutable_group_id();
  // The -1 has to be set explicitly, because an anchor that is present with no row or column reads
  // as 0 and 0, a real cell position. An anchor that is already there is kept as it is.
  if (!data.has_anchor_position()) {
    data.mutable_anchor_position()->set_row_index(kNoIndex);
    data.mutable_anchor_position()->set_col_index(kNoIndex);
  }
}

void WrittenForm<pb::RemoveCommentMutationData>::Apply(pb::RemoveCommentMutationData& data) {
  data.mutable_group_id();
  data.mutable_sheet_id();
}

// Makes no anchor at all, so the accessors give an empty sheet id with -1 and -1, which the check
// accepts.
AddCommentMutation::AddCommentMutation(const std::string& group_id, bool is_archived) {
  data_.mutable_group_id()->set_value(group_id);
  data_.mutable_is_archived()->set_value(is_archived);
}

AddCommentMutation::AddCommentMutation(const std::string& group_id, const std::string& sheet_id,
                                       int row, int col, bool is_archived) {
  SetAnchor(group_id, sheet_id, row, col);
  data_.mutable_is_archived()->set_value(is_archived);
}

bool AddCommentMutation::IsInvalid() const {
  if (group_id().empty() || IsNamedAnchorInvalid()) return true;
  // Without a sheet, -1 and -1 pass, while 0 and -1 are refused. An anchor that is present but
  // empty reads as 0 and 0 and is refused too, unlike a missing one.
  return anchor_sheet_id().empty() && (anchor_row() != kNoIndex || anchor_col() != kNoIndex);
}

// The anchor is kept as read, so that the rules see its row and column, and written only when it
// names a sheet.
std::unique_ptr<AddCommentMutation::Data> AddCommentMutation::ReleaseData() {
  std::unique_ptr<Data> data = CommentAnchorMutation::ReleaseData();
  // For an accepted mutation this loses nothing: the dropped anchor holds -1 and -1, which is also
  // what a missing one reads as. When there is no anchor, the default one has an empty sheet id
  // and the clearing does nothing.
  if (data->anchor_position().sheet_id().empty()) data->clear_anchor_position();
  return data;
}

// Must drop the anchor under the same condition as ReleaseData, or copying and releasing would
// write different bytes.
std::unique_ptr<AddCommentMutation::Data> AddCommentMutation::GenerateData() const {
  std::unique_ptr<Data> data = CommentAnchorMutation::GenerateData();
  if (data->anchor_position().sheet_id().empty()) data->clear_anchor_position();
  return data;
}

// Writes the same row and column that the written form gives to a missing anchor, so the thread
// keeps its own.
UpdateCommentMutation::UpdateCommentMutation(const std::string& group_id, bool is_archived) {
  SetAnchor(group_id, "", kNoIndex, kNoIndex);
  data_.mutable_is_archived()->set_value(is_archived);
}

// The archived state is never set here, so is_archived() returns an empty optional and not false.
UpdateCommentMutation::UpdateCommentMutation(const std::string& group_id,
                                             const std::string& sheet_id, int row, int col) {
  SetAnchor(group_id, sheet_id, row, col);
}

bool UpdateCommentMutation::IsInvalid() const {
  if (group_id().empty() || IsNamedAnchorInvalid()) return true;
  // Looser than the rule of an add: without a sheet, -1 and 5 pass here, and only a pair such as 0
  // and 0, which looks like a real cell, is refused.
  return anchor_sheet_id().empty() && anchor_row() >= 0 && anchor_col() >= 0;
}

// The empty sheet id is accepted, as the check of a removal looks at the group id alone.
RemoveCommentMutation::RemoveCommentMutation(const std::string& group_id)
    : RemoveCommentMutation(group_id, "") {}

RemoveCommentMutation::RemoveCommentMutation(const std::string& group_id,
                                             const std::string& sheet_id) {
  data_.mutable_group_id()->set_value(group_id);
  data_.mutable_sheet_id()->set_value(sheet_id);
}

}  // namespace brevane::docs::core::sheet
