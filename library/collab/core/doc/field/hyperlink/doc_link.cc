#include "collab/core/doc/field/hyperlink/doc_link.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchNameFilename, .codec = AsEncodedUnits, .mask = MaskText},
    {.name = kSwitchNameFileUrl, .mask = MaskLink},
    {.name = kSwitchNameFileExt, .codec = AsInt32},
    {.name = kSwitchNameLayoutType, .codec = AsLayout},
    {.name = kSwitchNameFileId, .mask = MaskText},
};

constexpr HyperlinkKind kKind = {
    .sub_type = FieldHyperLinkType::kDocLink,
    .switches = kSwitches,
    .default_layout = FieldLayoutType::kText,
    .mask_result = MaskText,
};

}  // namespace

DocLinkFieldCode::DocLinkFieldCode(const HyperlinkWords& code, std::u16string_view result)
    : HyperlinkFieldCode(kKind, code, result) {}

DocLinkFieldCode::DocLinkFieldCode(std::string_view file_url, std::string_view file_name,
                                   FileExtType ext, FieldLayoutType layout)
    : HyperlinkFieldCode(kKind, u"", /*valid=*/true) {
  if (!file_name.empty())
    SetArgument(kSwitchNameFilename, EncodedUnitsArgument(lexconv::ToU16String(file_name)));
  SetArgument(kSwitchNameFileUrl, file_url);
  SetArgument(kSwitchNameFileExt, IntegerArgument(static_cast<int32_t>(ext)));
  SetArgument(kSwitchNameLayoutType, GetTypeU16String(layout));
}

std::string DocLinkFieldCode::Link() const {
  std::string address = HyperlinkFieldCode::Link();
  return address.empty() ? file_url() : address;
}

std::string DocLinkFieldCode::Text() const {
  std::string text = FieldCode::Result();
  return text.empty() ? file_name() : text;
}

std::string DocLinkFieldCode::file_url() const {
  return lexconv::ToU8String(Argument(kSwitchNameFileUrl));
}

std::string DocLinkFieldCode::file_name() const {
  return lexconv::ToU8String(ReadEncodedUnits(Argument(kSwitchNameFilename)).value_or(u""));
}

void DocLinkFieldCode::SetFileUrl(std::u16string_view url) { SetArgument(kSwitchNameFileUrl, url); }

void DocLinkFieldCode::SetFileId(std::u16string_view id) { SetArgument(kSwitchNameFileId, id); }

}  // namespace brevane::docs::core::doc::field
