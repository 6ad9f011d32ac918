// The checkers and appliers of the mutations that change the text and the ranges over it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

inline constexpr ErrorConst PermissionError{11100, ""};

constexpr char16_t kCommentAnchor = PlaceHolder::kCommentReference;

// Whether the permission rules leave the decision to the kind's own rule.
bool Restricted(const DocPermission* permission, bool enforce) {
  return enforce && permission != nullptr && !permission->can_edit;
}

bool InCommentStory(const Document& document, int64_t start, int64_t end) {
  return document.FindStoryBeginPos(model::STStoryType_commentContent) <= start &&
         end <= document.FindStoryEndPos(model::STStoryType_commentContent);
}

// Whether the permission allows changing ranges of the kind `type`.
bool MayEditRanges(const DocPermission& permission, pb::RangeType type) {
  return (type == pb::commentRange && permission.can_edit_comment) ||
         (type == pb::quoteRange && permission.can_edit_quote);
}

}  // namespace

ErrorRef CheckInsertText(const Document& document, const DocMutation& mutation,
                         const DocPermission* permission, bool enforce) {
  if (!Restricted(permission, enforce)) return {};
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  if (permission->can_edit_comment) {
    const std::u16string& text = insert.text();
    const bool anchors_only =
        !text.empty() && std::ranges::all_of(text, [](char16_t c) { return c == kCommentAnchor; });
    // The end of the comment story is its break, behind which lies another story.
    if (anchors_only || InCommentStory(document, insert.index(), insert.index() + int64_t{1})) {
      return {};
    }
  }
  return PermissionError("cannot insert text");
}

ErrorRef CheckDeleteText(const Document& document, const DocMutation& mutation,
                         const DocPermission* permission, bool enforce) {
  if (!Restricted(permission, enforce)) return {};
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  if (permission->can_edit_comment) {
    const int64_t start = deletion.start_index();
    const int64_t end = deletion.end_index();
    const bool one_anchor = end == start + 1 && document.CharAt(start) == kCommentAnchor;
    if (one_anchor || InCommentStory(document, start, end)) return {};
  }
  return PermissionError("cannot delete text");
}

// A range mutation changes the lists of the messages that it carries, whatever its range type says,
// so those are what the permission must allow.
ErrorRef CheckInsertRange(const Document& document, const DocMutation& mutation,
                          const DocPermission* permission, bool enforce) {
  if (!Restricted(permission, enforce)) return {};
  const auto& insert = static_cast<const InsertRangeMutation&>(mutation);
  bool allowed = MayEditRanges(*permission, insert.range_type());
#define BREVANE_ROW(kind, field, Message, accessor, ...) \
  if (insert.accessor() != nullptr) allowed = allowed && MayEditRanges(*permission, pb::kind);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return allowed ? ErrorRef() : PermissionError("cannot insert range ");
}

// Deleting removes the ranges of the id from every list, so each list that holds one must be one
// that the permission allows.
ErrorRef CheckDeleteRange(const Document& document, const DocMutation& mutation,
                          const DocPermission* permission, bool enforce) {
  if (!Restricted(permission, enforce)) return {};
  const auto& deletion = static_cast<const DeleteRangeMutation&>(mutation);
  bool allowed = MayEditRanges(*permission, deletion.range_type());
  if (!deletion.id().empty()) {
#define BREVANE_ROW(kind, field, Message, accessor, list, ...) \
  if (document.list().FindRange(deletion.id()).IsValid()) {    \
    allowed = allowed && MayEditRanges(*permission, pb::kind); \
  }
    BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  }
  return allowed ? ErrorRef() : PermissionError("cannot delete range");
}

ErrorOr<ChangeDiffList> ApplyInsertText(Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  if (insert.text().empty()) return {};
  return document.InsertText(insert.text(), insert.index());
}

std::vector<std::string> CommentsReferencedOnlyIn(const Document& document, int64_t start,
                                                  int64_t end) {
  std::vector<std::string> ids;
  std::unordered_set<std::string_view> seen;
  const auto inside = [&](const auto& reference) {
    return start < reference.position() && reference.position() <= end;
  };
  for (auto reference = document.comments().FindUpper(start);
       reference && reference.position() <= end; ++reference) {
    const std::string& id = reference.value().id().value();
    if (!seen.insert(id).second) continue;
    if (std::ranges::all_of(document.comments().FindAllById({id}), inside)) ids.push_back(id);
  }
  return ids;
}

// A deletion takes along the range marks of a comment whose references all go, which the export
// would otherwise write as marks of a comment that shows nowhere. A note or comment deleted whole
// keeps the entries of its references elsewhere: the judgement refuses a command that leaves them.
ErrorOr<ChangeDiffList> ApplyDeleteText(Document& document, const DocMutation& mutation) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  const int64_t start = deletion.start_index();
  const int64_t end = deletion.end_index();
  if (start >= end) return {};
  const std::vector<std::string> comments = CommentsReferencedOnlyIn(document, start, end);
  ModifyResult changes = document.DeleteText(start, end - start);
  if (!changes.ok()) return changes;
  for (const std::string& id : comments) {
    model::CTMarkupRange key;
    key.mutable_id()->set_value(id);
    static_cast<void>(document.DeleteRange(key));
  }
  return changes;
}

// Every range message that the mutation carries is set over its span.
ErrorOr<ChangeDiffList> ApplyInsertRange(Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const InsertRangeMutation&>(mutation);
  const int64_t start = insert.start_idx();
  const int64_t length = int64_t{insert.end_idx()} - start;
#define BREVANE_ROW(kind, field, Message, accessor, list, Setter) \
  if (const model::Message* range = insert.accessor()) document.Setter(start, length, *range);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return {};
}

// The ranges of the id go from every list.
ErrorOr<ChangeDiffList> ApplyDeleteRange(Document& document, const DocMutation& mutation) {
  const auto& deletion = static_cast<const DeleteRangeMutation&>(mutation);
  if (deletion.id().empty()) return {};
#define BREVANE_ROW(kind, field, Message, ...)    \
  {                                               \
    model::Message key;                           \
    key.mutable_id()->set_value(deletion.id());   \
    static_cast<void>(document.DeleteRange(key)); \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return {};
}

}  // namespace brevane::docs::core::doc::apply
