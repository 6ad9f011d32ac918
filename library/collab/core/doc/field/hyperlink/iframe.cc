#include "collab/core/doc/field/hyperlink/iframe.h"

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr std::u16string_view kBuiltInAddonId = u"e0b026441751437d8b0c45ff29b508c3";

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAddonId},
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameDisplayText, .mask = MaskText},
    {.name = kSwitchNameWidth, .codec = AsFloat},
    {.name = kSwitchNameHeight, .codec = AsFloat},
    {.name = kSwitchNameEmbedUrl, .mask = MaskLink},
    {.name = kSwitchNameOriginUrl, .mask = MaskLink},
    {.name = kSwitchNameExtraData, .codec = AsEscapedText},
    {.name = kSwitchNameLayoutType, .codec = AsLayout},
    {.name = kSwitchNameIframeId},
    {.name = kSwitchNameLockAspectRatio, .codec = AsFlag},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kAddonIframe,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kIframe,
    .is_feature_view = true,
};

}  // namespace

AddonIframeFieldCode::AddonIframeFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

AddonIframeFieldCode::AddonIframeFieldCode(const AddonIframeValues& values)
    : HyperlinkFieldCode(kKind, lexconv::ToU16String(values.embed_url), /*valid=*/true) {
  SetArgument(kSwitchNameAddonId, values.addon_id);
  SetArgument(kSwitchNameAnchorId, values.anchor_id);
  SetArgument(kSwitchNameDisplayText, values.display_text);
  SetArgument(kSwitchNameWidth, FloatArgument(static_cast<float>(values.width)));
  SetArgument(kSwitchNameHeight, FloatArgument(static_cast<float>(values.height)));
  SetArgument(kSwitchNameOriginUrl, values.origin_url);
  SetArgument(kSwitchNameEmbedUrl, values.embed_url);
  SetArgument(kSwitchNameExtraData, EscapedTextArgument(lexconv::ToU16String(values.extra_data)));
  SetArgument(kSwitchNameLayoutType, GetTypeU16String(values.layout));
  SetArgument(kSwitchNameIframeId, values.iframe_id);
  SetArgument(kSwitchNameLockAspectRatio, FlagArgument(values.lock_aspect_ratio));
}

std::string AddonIframeFieldCode::Result() const {
  std::string text = FieldCode::Result();
  return text.empty() ? Link() : text;
}

std::string AddonIframeFieldCode::Link() const {
  return link().empty() ? embed_url() : HyperlinkFieldCode::Link();
}

std::string AddonIframeFieldCode::embed_url() const {
  return lexconv::ToU8String(Argument(kSwitchNameEmbedUrl));
}

AddOnType AddonIframeFieldCode::AddonType() const {
  return Argument(kSwitchNameAddonId) == kBuiltInAddonId ? AddOnType::kBuiltIn
                                                         : AddOnType::kUnknown;
}

}  // namespace brevane::docs::core::doc::field
