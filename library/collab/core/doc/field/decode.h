// From the text of a field to the field code of its kind.
#pragma once

#include <memory>
#include <string_view>

#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::core::doc::field {

// Decodes one whole field, from its begin character through its end character; nested fields stay
// in its texts. Never returns null: an instruction of no known kind, a malformed mention and a text
// that is not a field all give an UnsupportedFieldCode. Any thread may decode.
std::shared_ptr<FieldCode> Decode(std::u16string_view text);

// Decodes a HYPERLINK instruction and its result: a HyperlinkFieldCode, or an UnsupportedFieldCode
// when there is no link or its kind has no class.
std::shared_ptr<FieldCode> DecodeHyperlink(std::u16string_view code, std::u16string_view result);

}  // namespace brevane::docs::core::doc::field
