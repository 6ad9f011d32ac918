// A place on a map. Its extra data is carried, not interpreted.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"
#include "collab/core/doc/field/hyperlink/service_urls.h"

namespace brevane::docs::core::doc::field {

inline constexpr std::u16string_view kLocationLinkUrl = kDocsPageUrl.text();

class LocationFieldCode final : public HyperlinkFieldCode {
 public:
  LocationFieldCode(const HyperlinkWords& code, std::u16string_view result);
  LocationFieldCode(std::u16string_view code, std::u16string_view result)
      : LocationFieldCode(HyperlinkWords(code), result) {}

  // The texts are UTF-8; `extra_data` is not encoded.
  LocationFieldCode(std::string_view anchor_id, int height, int width, std::string_view extra_data,
                    FieldLayoutType layout);

  // Always kLocationLinkUrl.
  std::string Link() const override;

  void SetAnchorIdInternal(std::u16string_view id);

  // Masks every link but kLocationLinkUrl.
  static std::u16string ConfuseUrl(std::u16string_view link);
};

}  // namespace brevane::docs::core::doc::field
