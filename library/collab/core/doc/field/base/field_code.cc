#include "collab/core/doc/field/base/field_code.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_text.h"

namespace brevane::docs::core::doc::field {

std::string FieldCode::Result() const { return lexconv::ToU8String(result_); }

std::u16string FieldCode::FullText() const {
  return MakeFieldCode(Code(), Result(), /*with_separate=*/true);
}

}  // namespace brevane::docs::core::doc::field
