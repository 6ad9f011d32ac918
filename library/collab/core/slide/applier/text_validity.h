// The rules that a slide text and its property entries must keep, as the text checks use them.
// Positions count UTF-16 code units. U+000D ends a paragraph; U+0013 and U+0015 open and close a
// field, and fields do not nest.
#pragma once

#include <memory>
#include <stack>
#include <string>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

// Whether `pos` is a character boundary of `text`, from 0 to its length.
bool CanOperate(const std::u16string& text, int pos);

// The text body that a text mutation addresses: the shape's own for a plain shape or an equation,
// the cell at (row, col) for a table. Null for other kinds and for cells outside the table.
std::shared_ptr<TextBody> ConvertToTextBody(const std::shared_ptr<BaseShape>& shape, int row,
                                            int col);

// One step of the field rule: a field opens only outside every field, and closes the open one.
bool isValidField(std::stack<PlaceHolder::PlaceHolderType>& open, char16_t c);
// Whether every field mark of `text` keeps the field rule. A field still open at the end is kept.
bool IsValidTextContent(const std::u16string& text);

// The span [index, index + count) lies in the text and is not empty; for a placeholder's
// properties it is one paragraph or field mark.
bool IsRunPropertiesValid(const std::u16string& text, int index, int count, bool is_placeholder);
bool IsRunPlaceholderValid(const std::u16string& text, int index, int count);
// The span lies in the text and ends with a paragraph mark.
bool IsParagraphPropertiesValid(const std::u16string& text, int index, int count);
// The span lies in the text, opens with U+0013 and closes with U+0015.
bool IsFieldPropertiesValid(const std::u16string& text, int index, int count);

}  // namespace brevane::docs::core::slide
