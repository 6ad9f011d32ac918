// What all links share. Their instruction is "HYPERLINK", the link, the keyword of the kind, then
// switches.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/field/base/field_code.h"
#include "collab/core/doc/field/base/switch_table.h"

namespace brevane::docs::core::doc::field {

// A HYPERLINK instruction cut into words, which are views into it. A quoted address is one word.
struct HyperlinkWords {
  explicit HyperlinkWords(std::u16string_view code);

  std::vector<std::u16string_view> words;
  size_t code_length;
  // The kind that the third word names in any letter case. What word processors write names no
  // kind, and is a normal link whatever words it holds.
  FieldHyperLinkType sub_type = FieldHyperLinkType::kNormalLink;
};

// What sets one kind of link apart.
struct HyperlinkKind {
  FieldHyperLinkType sub_type;
  SwitchTable switches;
  FieldLayoutType default_layout;
  bool is_feature_view = false;
  Mask* mask_link = MaskLink;
  Mask* mask_result = MaskLink;
};

class HyperlinkFieldCode : public FieldCode {
 public:
  FieldType Type() const final { return FieldType::kHyperlink; }

  // Padded with spaces to the length of the decoded instruction, but never cut. A link made from
  // values ends in one space.
  std::string Code() const final;

  // Text(), or else Link(). A link that is not valid keeps the result it came with.
  std::string Result() const override;

  bool IsFeatureView() const final { return kind_->is_feature_view; }
  bool IsValid() const final { return valid_; }
  std::u16string ConfusedFullText() const override;

  FieldHyperLinkType SubType() const { return kind_->sub_type; }

  // The address as written, with its quotes if it has any. UTF-8, like the next two.
  virtual std::string Link() const;

  // The display text; empty when the kind has none.
  virtual std::string Text() const { return {}; }

  // The switches as they are written back.
  std::string Switch() const;

  virtual FieldLayoutType LayoutType() const;

  const FieldSwitches& switches() const { return switches_; }

 protected:
  static constexpr size_t kHeaderSize = 3;  // "HYPERLINK", the link, the keyword of the kind.

  // `kind` must live as long as the process.
  HyperlinkFieldCode(const HyperlinkKind& kind, const HyperlinkWords& code,
                     std::u16string_view result);

  // For links made from values: no switches yet, and no result.
  HyperlinkFieldCode(const HyperlinkKind& kind, std::u16string_view link, bool valid);

  const std::u16string& link() const { return link_; }
  size_t code_length() const { return code_length_; }
  void ForgetCodeLength() { code_length_ = 0; }

  void SetArgument(std::u16string_view name, std::u16string_view argument) {
    switches_.Set(name, argument);
  }
  void SetArgument(std::u16string_view name, std::string_view argument);

  // The argument of an accepted switch; empty without one.
  std::u16string_view Argument(std::u16string_view name) const {
    return switches_.Find(name).value_or(u"");
  }

  // The result, or nothing when it only repeats the link.
  std::string ResultUnlessLink() const;

  // "HYPERLINK" and the masked link, which the two halves of masking hand from one to the other.
  Builder BeginConfusedText() const;
  std::u16string FinishConfusedText(Builder& code, bool with_separate) const;

 private:
  bool ResolveHeader(Words words);
  void FillStringLength(Builder& code) const;

  const HyperlinkKind* kind_;
  std::u16string link_;
  FieldSwitches switches_;
  size_t code_length_ = 0;  // Of the decoded instruction, in code units.
  bool valid_ = false;
};

// `field` as a link, or null when it is none.
inline const HyperlinkFieldCode* AsHyperlink(const FieldCode& field) {
  return dynamic_cast<const HyperlinkFieldCode*>(&field);
}

}  // namespace brevane::docs::core::doc::field
