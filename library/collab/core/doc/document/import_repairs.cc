#include "collab/core/doc/document/import_repairs.h"

#include <string>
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

}  // namespace brevane::docs::core::doc
