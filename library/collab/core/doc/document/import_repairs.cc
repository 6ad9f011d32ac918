#include "collab/core/doc/document/import_repairs.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {

void CloseFinalParagraph(Document& document) {
  const int64_t end = document.FindStoryEndPos(model::STStoryType_mainDocument);
  if (end <= 1 || document.sections().Find(end - 1) == nullptr) return;
  const model::CTPPr* last = document.paragraphs().Find(end - 2);
  if (last != nullptr && !last->is_placeholder()) return;
  (void)document.InsertText(std::u16string(1, PlaceHolder::kParagraphReturn), end - 2);
  (void)document.SetParagraphProperty(end - 1, propertylist::DefaultPpr());
  (void)document.SetRunProperty(end - 2, 1, propertylist::DefaultPlaceholderRpr(),
                                propertylist::ModifyRunMode::kMerge);
}

std::vector<std::pair<int64_t, std::string>> AnchorRangelessComments(Document& document,
                                                                     bool held_only) {
  std::vector<std::pair<int64_t, std::string>> rangeless;
  for (const auto& [key, markup] : document.comments()) {
    if (!markup.has_id()) continue;
    if (held_only && (document.CharAt(key - 1) != PlaceHolder::kCommentReference ||
                      document.comment_contents().FindAllByRefId(markup.id().value()).empty())) {
      continue;
    }
    if (!document.comment_ranges().FindRange(markup.id().value()).IsValid()) {
      rangeless.emplace_back(key - 1, markup.id().value());
    }
  }
  for (const auto& [position, id] : rangeless) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    document.SetCommentRangeProperty(position, 0, range);
  }
  return rangeless;
}

namespace {

// The text of `range`, without the marks that stand in it.
std::u16string PlainText(const Document& document, Int64Range range) {
  std::u16string text = document.SubText(range.start, range.length());
  std::erase_if(text, [](char16_t c) { return PlaceHolder::IsPlaceHolder(c); });
  return text;
}

}  // namespace

size_t JoinCommentReplies(Document& document) {
  std::unordered_set<std::string> referred;
  for (const auto& [key, markup] : document.comments()) referred.insert(markup.id().value());
  std::vector<std::pair<int64_t, model::CTCommentStoryPr>> patches;
  // The replies whose thread has a reference, and that thread, in the order of the comments.
  std::vector<std::pair<std::string, std::string>> joined;
  std::unordered_set<std::string> joined_ids;
  const auto& stories = document.comment_contents();
  for (auto begin = stories.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    const model::CTCommentStoryPr& start = begin.value();
    const model::CTCommentStoryPr& end = close.value();
    std::string thread = end.ref_id().value();
    if (end.has_ref_id() && thread != end.id().value()) {
      if (referred.contains(thread)) {
        if (joined_ids.insert(end.id().value()).second)
          joined.emplace_back(end.id().value(), thread);
      } else {
        // A thread without a reference would take the reply's with it: the reply stands alone.
        thread = end.id().value();
        model::CTCommentStoryPr own;
        own.mutable_ref_id()->set_value(thread);
        patches.emplace_back(close.position(), std::move(own));
      }
    }
    model::CTCommentStoryPr patch;
    if (end.has_ref_id() && thread != start.ref_id().value()) {
      patch.mutable_ref_id()->set_value(thread);
    }
    if (end.has_is_archive() && end.is_archive().value() != start.is_archive().value()) {
      *patch.mutable_is_archive() = end.is_archive();
    }
    if (patch.ByteSizeLong() > 0) patches.emplace_back(begin.position(), std::move(patch));
    begin = close;
  }
  for (const auto& [key, patch] : patches) (void)document.SetCommentContentProperty(key, patch);

  // A reply that Word writes marks its thread's text, and the thread's reference beside it. A
  // thread that marks nothing, as a comment on a point of the text does, takes the range of its
  // first reply that marks something.
  size_t moved = 0;
  for (const auto& [id, thread] : joined) {
    const Int64Range own = document.comment_ranges().FindRange(id);
    const Int64Range theirs = document.comment_ranges().FindRange(thread);
    if (own.IsValid() && !own.empty() && (!theirs.IsValid() || theirs.empty())) {
      model::CTMarkupRange range;
      range.mutable_id()->set_value(thread);
      (void)document.DeleteRange(range);
      document.SetCommentRangeProperty(own.start, own.length(), range);
      continue;
    }
    if (own.IsValid() && !own.empty() && own != theirs &&
        (!theirs.IsValid() || PlainText(document, own) != PlainText(document, theirs))) {
      ++moved;
    }
  }
  std::vector<int64_t> marks;
  for (const auto& [key, markup] : document.comments()) {
    if (joined_ids.contains(markup.id().value())) marks.push_back(key - 1);
  }
  // From the end, so that the positions still to come hold.
  for (auto at = marks.rbegin(); at != marks.rend(); ++at) (void)document.DeleteText(*at, 1);
  for (const auto& [id, thread] : joined) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    (void)document.DeleteRange(range);
  }
  return moved;
}

std::vector<std::string> DropDanglingCommentReferences(Document& document) {
  // A comment's text is a sub-story between a begin mark and an end mark; the end mark names the
  // comment it belongs to.
  std::unordered_set<std::string> written;
  const auto& stories = document.comment_contents();
  for (auto begin = stories.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    written.insert(close.value().ref_id().value());
    begin = close;
  }
  std::vector<std::pair<int64_t, std::string>> dangling;
  for (const auto& [key, markup] : document.comments()) {
    if (!written.contains(markup.id().value())) dangling.emplace_back(key - 1, markup.id().value());
  }
  // From the end, so that the positions still to come hold.
  std::vector<std::string> ids;
  for (auto at = dangling.rbegin(); at != dangling.rend(); ++at) {
    (void)document.DeleteText(at->first, 1);
    model::CTMarkupRange range;
    range.mutable_id()->set_value(at->second);
    (void)document.DeleteRange(range);
    ids.push_back(std::move(at->second));
  }
  std::reverse(ids.begin(), ids.end());
  return ids;
}

std::vector<std::string> DropUnreferencedComments(Document& document) {
  if (document.comment_contents().empty()) return {};
  std::unordered_set<std::string> referenced;
  for (const auto& [key, markup] : document.comments()) referenced.insert(markup.id().value());
  // Each story from its begin mark through its end mark, and its comment's id.
  std::vector<std::pair<Int64Range, std::string>> unreferenced;
  const auto& stories = document.comment_contents();
  for (auto begin = stories.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    if (!referenced.contains(close.value().ref_id().value())) {
      unreferenced.emplace_back(Int64Range{begin.position() - 1, close.position()},
                                close.value().id().value());
    }
    begin = close;
  }
  // From the end, so that the positions still to come hold.
  std::vector<std::string> ids;
  std::unordered_set<std::string> threads;
  for (auto at = unreferenced.rbegin(); at != unreferenced.rend(); ++at) {
    const std::string thread = document.comment_contents().Find(at->first.end)->ref_id().value();
    (void)document.DeleteText(at->first.start, at->first.length());
    // The range of a thread, which names it, goes with it.
    if (threads.insert(thread).second) {
      model::CTMarkupRange range;
      range.mutable_id()->set_value(thread);
      (void)document.DeleteRange(range);
    }
    ids.push_back(std::move(at->second));
  }
  std::reverse(ids.begin(), ids.end());
  return ids;
}

}  // namespace brevane::docs::core::doc
