/*
 * Splits a mention's instruction into words and rebuilds it from them, either plain or masked.
 * Both rebuilds begin with the keyword of the type and are filled up to the length recorded at
 * parsing.
 */
#include "collab/core/doc/field/kinds/mention.h"

#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/base/switch_codecs.h"
#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {
namespace {

// The link, if there is one, follows them.
constexpr size_t kMandatoryWords = 4;

}  // namespace

MentionFieldCode::MentionFieldCode(FieldType type, std::u16string_view code,
                                   std::u16string_view result)
    : FieldCode(result), type_(type) {
  const std::vector<std::u16string_view> words = StrSplitSkipEmpty(code);
  // The count includes the keyword, so five words are the least that pass. On this return words_
  // stays empty, which IsValid reports.
  if (words.size() <= kMandatoryWords || words.front() != GetTypeU16String(type)) return;
  words_.assign(words.begin() + 1, words.end());
  code_length_ = code.size();
}

std::string MentionFieldCode::Code() const {
  Builder code;
  code.Append(GetTypeU16String(type_));
  for (const std::u16string& word : words_) code.Append(word);
  return code.FillLengthTo(code_length_).U8String();
}

std::u16string MentionFieldCode::ConfusedFullText() const {
  Builder code;
  code.Append(GetTypeU16String(type_));
  for (size_t i = 0; i < words_.size(); ++i) {
    // words_ lacks the keyword, so index 4 is its fifth word, the optional link.
    code.Append(i == kMandatoryWords ? MaskLink(words_[i]) : MaskText(words_[i]));
  }
  code.FillLengthTo(code_length_);
  return MakeFieldCode(code.U16String(), MaskText(result_text()), /*with_separate=*/true);
}

}  // namespace brevane::docs::core::doc::field
