#include "collab/core/doc/field/hyperlink/normal_link.h"

#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameKey, .mask = MaskText},
    {.name = kSwitchNameFileUrl, .mask = MaskLink},
    {.name = kSwitchNameFilename, .codec = AsEncodedUnits, .mask = MaskText},
    {.name = kSwitchNameLayoutType, .codec = AsKnownLayout},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kNormalLink,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kText,
};

}  // namespace

NormalLinkFieldCode::NormalLinkFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result), has_sub_type_(code.words.size() >= kHeaderSize) {}

NormalLinkFieldCode::NormalLinkFieldCode(FieldLayoutType layout)
    : HyperlinkFieldCode(kKind, u"", /*valid=*/false) {
  SetArgument(kSwitchNameLayoutType, GetTypeU16String(layout));
}

std::u16string NormalLinkFieldCode::ConfusedFullText() const {
  Builder code = BeginConfusedText();
  if (has_sub_type_ && code.size() < code_length()) code.Append(GetTypeU16String(SubType()));
  return FinishConfusedText(code, has_separate());
}

}  // namespace brevane::docs::core::doc::field
