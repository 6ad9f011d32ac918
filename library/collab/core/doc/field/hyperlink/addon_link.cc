#include "collab/core/doc/field/hyperlink/addon_link.h"

#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

// The layout switch has no row: it is written back as it came, among the unknown switches.
constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameDisplayText, .mask = MaskText},
    {.name = kSwitchNameEmbedUrl, .mask = MaskLink},
    {.name = kSwitchNameExtraData, .mask = MaskText},
    {.name = kSwitchNameIframeId},
    {.name = kSwitchNameOriginUrl, .mask = MaskLink},
    {.name = kSwitchNameLink, .mask = MaskLink},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kAddonLink,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kText,
};

}  // namespace

AddonLinkFieldCode::AddonLinkFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

FieldLayoutType AddonLinkFieldCode::LayoutType() const {
  const Switches::Map& others = switches().others().map();
  const auto layout = others.find(kSwitchNameLayoutType);
  return IsValid() && layout != others.end() ? GetLayoutType(layout->second) : kKind.default_layout;
}

}  // namespace brevane::docs::core::doc::field
