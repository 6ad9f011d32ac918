#include "collab/core/doc/field/hyperlink/location.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

std::u16string MaskExtraData(std::u16string_view argument) {
  return EncodedUnitsArgument(MaskText(ReadEncodedUnits(argument).value_or(u"")));
}

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameHeight, .codec = AsInt32},
    {.name = kSwitchNameWidth, .codec = AsInt32},
    {.name = kSwitchNameExtraData, .codec = AsEncodedUnits, .mask = MaskExtraData},
    {.name = kSwitchNameLayoutType, .codec = AsLayout},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kLocation,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kIframe,
    .is_feature_view = true,
    .mask_link = LocationFieldCode::ConfuseUrl,
    .mask_result = LocationFieldCode::ConfuseUrl,
};

}  // namespace

LocationFieldCode::LocationFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

LocationFieldCode::LocationFieldCode(std::string_view anchor_id, int height, int width,
                                     std::string_view extra_data, FieldLayoutType layout)
    : HyperlinkFieldCode(kKind, kLocationLinkUrl, /*valid=*/true) {
  SetArgument(kSwitchNameAnchorId, anchor_id);
  SetArgument(kSwitchNameHeight, IntegerArgument(height));
  SetArgument(kSwitchNameWidth, IntegerArgument(width));
  SetArgument(kSwitchNameExtraData, EncodedUnitsArgument(lexconv::ToU16String(extra_data)));
  SetArgument(kSwitchNameLayoutType, GetTypeU16String(layout));
}

std::string LocationFieldCode::Link() const { return lexconv::ToU8String(kLocationLinkUrl); }

void LocationFieldCode::SetAnchorIdInternal(std::u16string_view id) {
  SetArgument(kSwitchNameAnchorId, id);
}

std::u16string LocationFieldCode::ConfuseUrl(std::u16string_view link) {
  return link == kLocationLinkUrl ? std::u16string(link) : MaskLink(link);
}

}  // namespace brevane::docs::core::doc::field
