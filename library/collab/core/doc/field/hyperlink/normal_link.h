// A plain link. The links that word processors write are of this kind too, though not valid, since
// they lack its keyword.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

namespace brevane::docs::core::doc::field {

class NormalLinkFieldCode final : public HyperlinkFieldCode {
 public:
  NormalLinkFieldCode(const HyperlinkWords& code, std::u16string_view result);
  NormalLinkFieldCode(std::u16string_view code, std::u16string_view result)
      : NormalLinkFieldCode(HyperlinkWords(code), result) {}

  // A link without an address, which is not valid.
  explicit NormalLinkFieldCode(FieldLayoutType layout);

  std::string Text() const override { return ResultUnlessLink(); }
  std::u16string ConfusedFullText() const override;

 private:
  bool has_sub_type_ = true;  // Whether any word followed the link.
};

}  // namespace brevane::docs::core::doc::field
