// Replaces fields by plain text before an export.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::ooxml::exporter::doc {

// The text that takes the place of the whole field at `range`, from its begin mark through its end
// mark; nothing to keep the field.
using FieldReplacement = std::function<std::optional<std::u16string>(
    const core::doc::field::FieldCode& code, core::Int64Range range)>;

// Offers every field of the document to `replace`, inner fields before the fields around them,
// and puts the text it gives in the field's place. A document without fields costs nothing.
void ReplaceFields(core::doc::Document& document, const FieldReplacement& replace);

// The export's own rule: an embedded sheet frame becomes "表格", an audio or location link
// "【当前内容不支持导出】"; the export cannot carry them.
void ResolveFieldCode(core::doc::Document& document);

}  // namespace brevane::docs::ooxml::exporter::doc
