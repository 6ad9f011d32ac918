// A link to an object of an add-on.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

namespace brevane::docs::core::doc::field {

class AddonLinkFieldCode final : public HyperlinkFieldCode {
 public:
  AddonLinkFieldCode(const HyperlinkWords& code, std::u16string_view result);
  AddonLinkFieldCode(std::u16string_view code, std::u16string_view result)
      : AddonLinkFieldCode(HyperlinkWords(code), result) {}

  std::string Result() const override { return FieldCode::Result(); }
  std::string Text() const override { return ResultUnlessLink(); }
  FieldLayoutType LayoutType() const override;
};

}  // namespace brevane::docs::core::doc::field
