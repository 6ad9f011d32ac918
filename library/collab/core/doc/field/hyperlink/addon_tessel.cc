#include "collab/core/doc/field/hyperlink/addon_tessel.h"

#include <algorithm>

#include "collab/core/doc/field/hyperlink/service_urls.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"
#include "collab/core/doc/field/payload/json_payload.h"

namespace brevane::docs::core::doc::field {
namespace {

std::optional<std::u16string> AsStore(std::u16string_view argument) {
  const auto store = StringToTesselZuds(argument);
  if (!store) return std::nullopt;
  return TesselZudsToString(*store);
}

std::u16string MaskStore(std::u16string_view argument) {
  const auto store = StringToTesselZuds(argument);
  return store ? ConfusedTesselZuds(*store) : MaskText(argument);
}

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameAddonId},
    {.name = kSwitchNameOriginUrl, .mask = AddonTesselFieldCode::ConfuseUrl},
    {.name = kSwitchNameExtraData, .mask = MaskText},
    {.name = kSwitchNameStore, .codec = AsStore, .mask = MaskStore},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kAddonTessel,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kIframe,
    .mask_link = AddonTesselFieldCode::ConfuseUrl,
    .mask_result = AddonTesselFieldCode::ConfuseUrl,
};

}  // namespace

AddonTesselFieldCode::AddonTesselFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

std::shared_ptr<const pb::TesselZuds> AddonTesselFieldCode::store() const {
  const auto argument = switches().Find(kSwitchNameStore);
  return argument ? StringToTesselZuds(*argument) : nullptr;
}

std::u16string AddonTesselFieldCode::ConfuseUrl(std::u16string_view link) {
  const bool is_service =
      std::ranges::find(kAddonServiceUrls, link, &ServiceUrl::text) != std::end(kAddonServiceUrls);
  return is_service ? std::u16string(link) : MaskLink(link);
}

std::shared_ptr<pb::TesselZuds> StringToTesselZuds(std::u16string_view argument) {
  const std::optional<std::u16string> json = ReadEncodedUnits(argument);
  return json ? JsonToObject<pb::TesselZuds>(*json) : nullptr;
}

std::u16string TesselZudsToString(const pb::TesselZuds& store) {
  return EncodedUnitsArgument(ObjectToJson(store));
}

std::u16string ConfusedTesselZuds(pb::TesselZuds store) {
  ConfusePayload(store);
  return TesselZudsToString(store);
}

}  // namespace brevane::docs::core::doc::field
