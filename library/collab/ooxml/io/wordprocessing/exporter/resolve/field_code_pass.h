// Rewrites or replaces the fields of a document before an export.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::ooxml::exporter::doc {

// Answers whether it rewrote the field at `range`, from its begin mark through its end mark, whose
// whole text (marks included) is `text`. It may change the document only inside `range`.
using FieldEditor = std::function<bool(std::u16string_view text, core::Int64Range range)>;

// Offers every field of the document to `edit` in the order of its end mark, so that an inner
// field comes before the field around it, and the outer one's text carries what the inner one was
// rewritten to. After a rewrite the walk goes on with the marks behind the field's start. Unpaired
// marks are passed over. A document without fields costs nothing.
void EditFields(core::doc::Document& document, const FieldEditor& edit);

// The text that takes the place of the whole field at `range`, from its begin mark through its end
// mark; nothing to keep the field.
using FieldReplacement = std::function<std::optional<std::u16string>(
    const core::doc::field::FieldCode& code, core::Int64Range range)>;

// Offers every field to `replace` as EditFields does, decoded, and puts the text it gives in the
// field's place.
void ReplaceFields(core::doc::Document& document, const FieldReplacement& replace);

// The export's own rule: an embedded sheet frame becomes "表格", an audio or location link
// "【当前内容不支持导出】"; the export cannot carry them.
void ResolveFieldCode(core::doc::Document& document);

}  // namespace brevane::docs::ooxml::exporter::doc
