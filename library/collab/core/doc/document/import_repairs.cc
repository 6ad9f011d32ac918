#include "collab/core/doc/document/import_repairs.h"

#include <algorithm>
#include <string>
#include <unordered_set>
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

void AnchorRangelessComments(Document& document) {
  std::vector<std::pair<int64_t, std::string>> rangeless;
  for (const auto& [key, markup] : document.comments()) {
    if (!markup.has_id()) continue;
    if (!document.comment_ranges().FindRange(markup.id().value()).IsValid()) {
      rangeless.emplace_back(key - 1, markup.id().value());
    }
  }
  for (const auto& [position, id] : rangeless) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(id);
    document.SetCommentRangeProperty(position, 0, range);
  }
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

}  // namespace brevane::docs::core::doc
