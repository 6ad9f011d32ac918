/*
 * Gives back an instruction exactly as stored, or masked behind its first word and filled up to
 * the stored length.
 */
#include "collab/core/doc/field/kinds/verbatim.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/base/switch_codecs.h"
#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {

std::string VerbatimFieldCode::Code() const { return lexconv::ToU8String(code_); }

std::u16string VerbatimFieldCode::ConfusedFullText() const {
  if (Type() == FieldType::kPage) return FullText();
  Builder code;
  if (const auto parts = StrSplitAtMostTwoSkipEmpty(code_); parts.size() == 2) {
    code.Append(parts[0]).Append(MaskText(parts[1]));
  } else {
    // A lone word is masked as well; only a word with more text after it stays readable.
    code.Append(MaskText(code_));
  }
  code.FillLengthTo(code_.size());
  return MakeFieldCode(code.U16String(), MaskText(result_text()), has_separate());
}

}  // namespace brevane::docs::core::doc::field
