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

namespace {

// The ids of the comments that have references, all of them in [start, end).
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

}  // namespace

std::vector<NoteReference> NoteReferencesLeftBy(const Document& document, int64_t start,
                                                int64_t end) {
  std::vector<NoteReference> found;
  const auto collect = [&](bool footnote, const auto& notes, const auto& references) {
    // The ids of the notes in [start, end): only a note's end mark need carry its id.
    std::unordered_set<std::string_view> gone;
    for (auto mark = notes.FindUpper(start); mark && mark.position() <= end; ++mark) {
      if (document.CharAt(mark.position() - 1) != PlaceHolder::kSubStoryEnd) continue;
      const auto begin = mark.Predecessor();
      if (begin && begin.position() > start) gone.insert(mark.value().id().value());
    }
    if (gone.empty()) return;
    for (const auto& [key, reference] : references) {
      if ((key <= start || key > end) && gone.contains(reference.id().value())) {
        found.push_back({footnote, key});
      }
    }
  };
  collect(true, document.footnote_contents(), document.footnote_refs());
  collect(false, document.endnote_contents(), document.endnote_refs());
  return found;
}

DeletedComments CommentsDeletedIn(const Document& document, int64_t start, int64_t end) {
  DeletedComments found{.ranges = CommentsReferencedOnlyIn(document, start, end)};
  const auto inside = [&](const auto& mark) {
    return start < mark.position() && mark.position() <= end;
  };
  const auto& contents = document.comment_contents();
  std::unordered_set<std::string_view> seen;
  for (auto mark = contents.FindUpper(start); mark && mark.position() <= end; ++mark) {
    const std::string& id = mark.value().ref_id().value();
    if (id.empty() || !seen.insert(id).second) continue;
    // The comments of a thread share the id; the thread stays while one of them does.
    if (!std::ranges::all_of(contents.FindAllByRefId(id), inside)) continue;
    for (const auto& reference : document.comments().FindAllById({id})) {
      if (!inside(reference)) found.references.push_back(reference.position());
    }
    if (std::ranges::find(found.ranges, id) == found.ranges.end()) found.ranges.push_back(id);
  }
  return found;
}

// A deletion takes along what would otherwise mark the text for what is gone: a note that goes
// whole takes its references' entries, a comment that goes whole with its answers those and its
// range marks, and one whose references all go its range marks. The export leaves out a reference
// character that has no entry.
ErrorOr<ChangeDiffList> ApplyDeleteText(Document& document, const DocMutation& mutation) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  const int64_t start = deletion.start_index();
  const int64_t end = deletion.end_index();
  if (start >= end) return {};
  const std::vector<NoteReference> references = NoteReferencesLeftBy(document, start, end);
  const DeletedComments comments = CommentsDeletedIn(document, start, end);
  ModifyResult changes = document.DeleteText(start, end - start);
  if (!changes.ok()) return changes;
  const auto after = [&](int64_t key) { return key > end ? key - (end - start) : key; };
  for (const auto [footnote, key] : references) {
    auto& list = footnote ? document.footnote_refs() : document.endnote_refs();
    if (const auto entry = list.FindExact(after(key))) list.Remove(entry);
  }
  for (const int64_t key : comments.references) {
    if (const auto entry = document.comments().FindExact(after(key))) {
      document.comments().Remove(entry);
    }
  }
  for (const std::string& id : comments.ranges) {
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
