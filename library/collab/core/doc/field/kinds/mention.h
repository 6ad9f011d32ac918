// Mentions of messenger users: the keyword, four words, and optionally a link and further words.
// The words are carried, not interpreted; a backslash means nothing here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::core::doc::field {

class MentionFieldCode : public FieldCode {
 public:
  FieldType Type() const override { return type_; }
  std::string Code() const override;
  bool IsFeatureView() const override { return true; }
  bool IsValid() const override { return !words_.empty(); }
  std::u16string ConfusedFullText() const override;

 protected:
  MentionFieldCode(FieldType type, std::u16string_view code, std::u16string_view result);

 private:
  FieldType type_;
  std::vector<std::u16string> words_;  // After the keyword; none when the field is not valid.
  size_t code_length_ = 0;
};

template <FieldType kType>
class MentionFieldCodeOf final : public MentionFieldCode {
 public:
  MentionFieldCodeOf(std::u16string_view code, std::u16string_view result)
      : MentionFieldCode(kType, code, result) {}
};

using MentionRavikFieldCode = MentionFieldCodeOf<FieldType::kMentionRavik>;
using MentionPelnikFieldCode = MentionFieldCodeOf<FieldType::kMentionPelnik>;

}  // namespace brevane::docs::core::doc::field
