// The suite's own switches of HYPERLINK instructions.
#pragma once

#include <string_view>

namespace brevane::docs::core::doc::field {

inline constexpr std::u16string_view kSwitchNameAddonId = u"\\zuadi";
inline constexpr std::u16string_view kSwitchNameAnchorId = u"\\zuaci";
inline constexpr std::u16string_view kSwitchNameDisplayText = u"\\zudt";
inline constexpr std::u16string_view kSwitchNameEmbedUrl = u"\\zueu";
inline constexpr std::u16string_view kSwitchNameExtraData = u"\\zued";
inline constexpr std::u16string_view kSwitchNameFileExt = u"\\zufe";
inline constexpr std::u16string_view kSwitchNameFileId = u"\\zufid";
inline constexpr std::u16string_view kSwitchNameFilename = u"\\zufn";
inline constexpr std::u16string_view kSwitchNameFileUrl = u"\\zufu";
inline constexpr std::u16string_view kSwitchNameFitToParent = u"\\zufpw";
inline constexpr std::u16string_view kSwitchNameHeight = u"\\zuh";
inline constexpr std::u16string_view kSwitchNameIframeId = u"\\zuid";
inline constexpr std::u16string_view kSwitchNameKey = u"\\zukey";
inline constexpr std::u16string_view kSwitchNameLayoutType = u"\\zult";
inline constexpr std::u16string_view kSwitchNameLink = u"\\zul";
inline constexpr std::u16string_view kSwitchNameLockAspectRatio = u"\\zular";
inline constexpr std::u16string_view kSwitchNameOriginUrl = u"\\zuo";
inline constexpr std::u16string_view kSwitchNamePId = u"\\zupid";
inline constexpr std::u16string_view kSwitchNamePlaceholder = u"\\zupd";
inline constexpr std::u16string_view kSwitchNameStore = u"\\zus";
inline constexpr std::u16string_view kSwitchNameWidth = u"\\zuw";

}  // namespace brevane::docs::core::doc::field
