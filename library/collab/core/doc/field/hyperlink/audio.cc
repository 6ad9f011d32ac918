#include "collab/core/doc/field/hyperlink/audio.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"
#include "collab/core/doc/field/payload/json_payload.h"

namespace brevane::docs::core::doc::field {
namespace {

std::u16string MaskExtraData(std::u16string_view argument) {
  const std::u16string json = ReadEscapedText(argument).value_or(u"");
  const std::u16string masked = ConfuseJson<pb::AudioExtraData>(json);
  return EscapedTextArgument(masked.empty() ? MaskText(json) : masked);
}

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameAnchorId},
    {.name = kSwitchNameHeight, .codec = AsInt32},
    {.name = kSwitchNameFitToParent, .codec = AsFlag},
    {.name = kSwitchNamePlaceholder, .codec = AsFlag},
    {.name = kSwitchNameExtraData, .codec = AsEscapedText, .mask = MaskExtraData},
    {.name = kSwitchNameLayoutType, .codec = AsLayout},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kAudio,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kIframe,
    .is_feature_view = true,
    .mask_link = AudioFieldCode::ConfuseUrl,
    .mask_result = AudioFieldCode::ConfuseUrl,
};

}  // namespace

AudioFieldCode::AudioFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

AudioFieldCode::AudioFieldCode(std::string_view anchor_id, int height, bool fit_to_parent,
                               bool placeholder, std::string_view extra_data,
                               FieldLayoutType layout)
    : HyperlinkFieldCode(kKind, kAudioLinkUrl, /*valid=*/true) {
  SetArgument(kSwitchNameAnchorId, anchor_id);
  SetArgument(kSwitchNameHeight, IntegerArgument(height));
  SetArgument(kSwitchNameFitToParent, FlagArgument(fit_to_parent));
  SetArgument(kSwitchNameLayoutType, GetTypeU16String(layout));
  SetPlaceHolder(placeholder);
  SetExtraData(extra_data);
}

std::string AudioFieldCode::Link() const { return lexconv::ToU8String(kAudioLinkUrl); }

std::string AudioFieldCode::ExtraData() const {
  return lexconv::ToU8String(ReadEscapedText(Argument(kSwitchNameExtraData)).value_or(u""));
}

void AudioFieldCode::SetExtraData(std::string_view extra_data) {
  SetArgument(kSwitchNameExtraData, EscapedTextArgument(lexconv::ToU16String(extra_data)));
  ForgetCodeLength();
}

void AudioFieldCode::SetAnchorId(std::u16string_view id) {
  SetAnchorIdInternal(id);
  ForgetCodeLength();
}

void AudioFieldCode::SetPlaceHolder(bool placeholder) {
  SetArgument(kSwitchNamePlaceholder, FlagArgument(placeholder));
  ForgetCodeLength();
}

void AudioFieldCode::SetAnchorIdInternal(std::u16string_view id) {
  SetArgument(kSwitchNameAnchorId, id);
}

std::u16string AudioFieldCode::ConfuseUrl(std::u16string_view link) {
  return link == kAudioLinkUrl ? std::u16string(link) : MaskLink(link);
}

}  // namespace brevane::docs::core::doc::field
