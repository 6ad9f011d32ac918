#include "collab/core/base/placeholder/placeholder.h"

#include <algorithm>

namespace brevane::docs::core {

std::string_view PlaceHolder::name() const {
  // In the order of kAllPlaceholders.
  static constexpr std::array<std::string_view, kAllPlaceholders.size()> kNames = {
      "Null",
      "FootnoteEndnoteReference",
      "SdtStart",
      "SdtEnd",
      "CommentReference",
      "TableRowBreak",
      "TableCellBreak",
      "DrawingAnchor",
      "ParagraphBreak",
      "LineBreak",
      "PageBreak",
      "ParagraphReturn",
      "ColumnBreak",
      "SectionBreak",
      "CarriageReturn",
      "EmbeddedObjectAnchor",
      "PictureAnchor",
      "FieldBegin",
      "FieldSeparate",
      "FieldEnd",
      "MathStart",
      "MathEnd",
      "TableStart",
      "TableEnd",
      "SubStoryBegin",
      "SubStoryEnd",
      "StoryBreak",
      "RunContentProperty"};
  if (!IsPlaceHolder(ph_)) return {};
  return kNames[static_cast<size_t>(std::ranges::find(kAllPlaceholders, ph_) -
                                    kAllPlaceholders.begin())];
}

}  // namespace brevane::docs::core
