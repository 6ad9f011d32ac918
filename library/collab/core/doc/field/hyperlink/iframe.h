// The web page of an add-on, embedded as a frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {

enum class AddOnType : int32_t {
  kUnknown = 0,
  kBuiltIn = 11,
};

// The texts are UTF-8. Only the extra data may hold a space.
struct AddonIframeValues {
  std::string_view addon_id = {};
  std::string_view anchor_id = {};
  std::string_view display_text = {};
  int width = 0;
  int height = 0;
  std::string_view origin_url = {};
  std::string_view embed_url = {};
  std::string_view extra_data = {};
  FieldLayoutType layout = FieldLayoutType::kIframe;
  std::string_view iframe_id = {};
  bool lock_aspect_ratio = false;
};

class AddonIframeFieldCode final : public HyperlinkFieldCode {
 public:
  AddonIframeFieldCode(const HyperlinkWords& code, std::u16string_view result);
  AddonIframeFieldCode(std::u16string_view code, std::u16string_view result)
      : AddonIframeFieldCode(HyperlinkWords(code), result) {}

  explicit AddonIframeFieldCode(const AddonIframeValues& values);

  // The result, or else Link().
  std::string Result() const override;

  // The link, or else embed_url().
  std::string Link() const override;

  std::string embed_url() const;
  AddOnType AddonType() const;

  // Each sets one switch, as it stands, and changes nothing else.
  void SetAddonIdInternal(std::u16string_view id) { SetArgument(kSwitchNameAddonId, id); }
  void SetAnchorIdInternal(std::u16string_view id) { SetArgument(kSwitchNameAnchorId, id); }
  void SetDisplayTextInternal(std::u16string_view text) {
    SetArgument(kSwitchNameDisplayText, text);
  }
  void SetEmbedUrlInternal(std::u16string_view url) { SetArgument(kSwitchNameEmbedUrl, url); }
  void SetOriginUrlInternal(std::u16string_view url) { SetArgument(kSwitchNameOriginUrl, url); }
  void SetIframeIdInternal(std::u16string_view id) { SetArgument(kSwitchNameIframeId, id); }
};

}  // namespace brevane::docs::core::doc::field
