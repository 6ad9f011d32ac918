/*
 * Edits UTF-16 text in step with three span lists, whose entries are keyed one past the last code
 * unit they cover. Inserting and deleting first shift the lists that exist, then change the
 * string; the setters write through Own, which makes a list on first use. Copies share lists, so a
 * changed entry shows in each body that holds the same list.
 */
#include "collab/core/slide/text/text_body.h"

#include <cstdint>

#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::slide {

void TextBody::InsertText(const std::u16string& text, int index) {
  // An index equal to the size appends; a larger one would make the string's insert throw after
  // the lists had shifted.
  if (index < 0 || static_cast<size_t>(index) > text_.size() || text.empty()) return;
  const auto length = static_cast<int64_t>(text.size());
  // Key `index` ends the span before the insertion point, so only keys from index + 1 move: one
  // unit inserted at 3 leaves key 3 and turns 4 into 5.
  if (runs_) runs_->InsertSpace(int64_t{index} + 1, length);
  if (paragraphs_) paragraphs_->InsertSpace(int64_t{index} + 1, length);
  if (fields_) fields_->InsertSpace(int64_t{index} + 1, length);
  text_.insert(static_cast<size_t>(index), text);
}

void TextBody::DeleteText(int index, int count) {
  if (index < 0 || static_cast<size_t>(index) > text_.size() || count <= 0) return;
  if (runs_) runs_->Delete(index, count);
  if (paragraphs_) paragraphs_->Delete(index, count);
  if (fields_) fields_->Delete(index, count);
  text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
}

void TextBody::SetText(const std::u16string& text) {
  // Dropping the pointers instead of clearing the lists keeps the entries for a copy that shares
  // them.
  runs_.reset();
  paragraphs_.reset();
  fields_.reset();
  text_ = text;
}

void TextBody::SetRunProperties(
    int index, int count, const std::shared_ptr<model::CTTextCharacterProperties>& properties) {
  // Only the sum counts: (0, 3) and (2, 1) both address key 3. Widening first keeps it from
  // overflowing int.
  if (properties) Own(runs_).Modify(int64_t{index} + count, *properties);
}

void TextBody::SetParagraphProperties(
    int index, int count, const std::shared_ptr<model::CTTextParagraphProperties>& properties) {
  if (properties) Own(paragraphs_).Modify(int64_t{index} + count, *properties);
}

void TextBody::SetFieldProperties(int index, int count,
                                  const std::shared_ptr<model::CTTextFieldDmlA>& properties) {
  if (properties) Own(fields_).Modify(int64_t{index} + count, *properties);
}

void TextBody::MergeRunProperties(int index, int count,
                                  const model::CTTextCharacterProperties& properties) {
  using Edges = propertylist::Run::Edges;
  Own(runs_).ModifyAcross(index, int64_t{index} + count, properties, Edges::kCut);
}

void TextBody::MergeParagraphProperties(int index, int count,
                                        const model::CTTextParagraphProperties& properties) {
  // A paragraph's entry is its mark's: a span inside a paragraph cuts nothing.
  using Edges = ParagraphList::Edges;
  Own(paragraphs_).ModifyAcross(index, int64_t{index} + count, properties, Edges::kKeep);
}

void TextBody::SetTextBodyProperties(const std::shared_ptr<model::CTTextBodyProperties>& properties,
                                     bool clear) {
  if (clear) {
    if (body_properties_) body_properties_->Clear();
  } else if (properties != nullptr) {
    static_cast<void>(protoutil::Merge(&Own(body_properties_), *properties));
  }
}

void TextBody::SetTextListStyle(const std::shared_ptr<model::CTTextListStyle>& style, bool clear) {
  if (clear) {
    if (list_style_) list_style_->Clear();
  } else if (style == nullptr) {
    return;
  } else if (list_style_) {
    static_cast<void>(protoutil::Merge(list_style_.get(), *style));
  } else {
    // The caller's message itself is kept, so a later merge or clear here changes it for its other
    // holders too.
    list_style_ = style;
  }
}

}  // namespace brevane::docs::core::slide
