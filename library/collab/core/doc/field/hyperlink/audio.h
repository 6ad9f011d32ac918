// An audio recording. Its extra data, the JSON of a pb::AudioExtraData, identifies it.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"
#include "collab/core/doc/field/hyperlink/service_urls.h"

namespace brevane::docs::core::doc::field {

inline constexpr std::u16string_view kAudioLinkUrl = kDocsPageUrl.text();

// Keys of the extra data, under which the resource record of a recording files them too.
inline constexpr std::string_view kAudioDuration = "duration";
inline constexpr std::string_view kAudioFileSize = "fileSize";

class AudioFieldCode final : public HyperlinkFieldCode {
 public:
  AudioFieldCode(const HyperlinkWords& code, std::u16string_view result);
  AudioFieldCode(std::u16string_view code, std::u16string_view result)
      : AudioFieldCode(HyperlinkWords(code), result) {}

  // The texts are UTF-8; `extra_data` is not escaped.
  AudioFieldCode(std::string_view anchor_id, int height, bool fit_to_parent, bool placeholder,
                 std::string_view extra_data, FieldLayoutType layout);

  // Always kAudioLinkUrl.
  std::string Link() const override;

  // UTF-8, unescaped; empty when the field has none.
  std::string ExtraData() const;

  // After any of these, Code() is no longer padded to the length of the decoded instruction.
  void SetExtraData(std::string_view extra_data);
  void SetAnchorId(std::u16string_view id);
  void SetPlaceHolder(bool placeholder);

  // Keeps the padding.
  void SetAnchorIdInternal(std::u16string_view id);

  // Masks every link but kAudioLinkUrl.
  static std::u16string ConfuseUrl(std::u16string_view link);
};

}  // namespace brevane::docs::core::doc::field
