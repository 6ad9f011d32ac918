// A sheet of the suite, embedded as a frame.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

namespace brevane::docs::core::doc::field {

class ZuSheetIFrameFieldCode final : public HyperlinkFieldCode {
 public:
  ZuSheetIFrameFieldCode(const HyperlinkWords& code, std::u16string_view result);
  ZuSheetIFrameFieldCode(std::u16string_view code, std::u16string_view result)
      : ZuSheetIFrameFieldCode(HyperlinkWords(code), result) {}

  // A frame for the sheet `pid`, as yet without a link.
  explicit ZuSheetIFrameFieldCode(std::string_view pid);

  std::string Result() const override { return FieldCode::Result(); }

  // Masks a link that may begin with "//" in place of a scheme.
  static std::u16string ConfuseLocalUrl(std::u16string_view url);

  // An identifier of the usual length becomes a fixed sample; any other is masked as a text.
  static std::u16string ConfusePId(std::u16string_view pid);
};

}  // namespace brevane::docs::core::doc::field
