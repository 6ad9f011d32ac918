#include "collab/core/doc/field/hyperlink/sheet_frame.h"

#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr std::u16string_view kNoScheme = u"//";
constexpr std::u16string_view kSamplePId = u"e3_SampleSheetSampleSheet0000000";
static_assert(kSamplePId.size() == 32);

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAddonId},
    {.name = kSwitchNameIframeId},
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameEmbedUrl, .mask = ZuSheetIFrameFieldCode::ConfuseLocalUrl},
    {.name = kSwitchNameOriginUrl, .mask = ZuSheetIFrameFieldCode::ConfuseLocalUrl},
    {.name = kSwitchNamePId, .mask = ZuSheetIFrameFieldCode::ConfusePId},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kZuSheetIframe,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kIframe,
    .mask_link = ZuSheetIFrameFieldCode::ConfuseLocalUrl,
    .mask_result = ZuSheetIFrameFieldCode::ConfuseLocalUrl,
};

}  // namespace

ZuSheetIFrameFieldCode::ZuSheetIFrameFieldCode(const HyperlinkWords& code,
                                               std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

ZuSheetIFrameFieldCode::ZuSheetIFrameFieldCode(std::string_view pid)
    : HyperlinkFieldCode(kKind, u"", /*valid=*/true) {
  SetArgument(kSwitchNamePId, pid);
}

std::u16string ZuSheetIFrameFieldCode::ConfuseLocalUrl(std::u16string_view url) {
  if (!url.starts_with(kNoScheme)) return MaskLink(url);
  return std::u16string(kNoScheme) + MaskLink(url.substr(kNoScheme.size()));
}

std::u16string ZuSheetIFrameFieldCode::ConfusePId(std::u16string_view pid) {
  return pid.size() == kSamplePId.size() ? std::u16string(kSamplePId) : MaskText(pid);
}

}  // namespace brevane::docs::core::doc::field
