// An attached file: "ATTACHMENT", a key of 32 code units, then switches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_code.h"
#include "collab/core/doc/field/base/switch_table.h"

namespace brevane::docs::core::doc::field {

inline constexpr std::u16string_view kSwitchFileName = u"\\f";
inline constexpr std::u16string_view kSwitchSize = u"\\s";
inline constexpr std::u16string_view kSwitchFileType = u"\\t";
inline constexpr std::u16string_view kSwitchLayoutType = u"\\l";
inline constexpr std::u16string_view kSwitchFileId = u"\\i";
inline constexpr std::u16string_view kSwitchClassify = u"\\c";

class AttachmentFieldCode final : public FieldCode {
 public:
  AttachmentFieldCode(std::u16string_view code, std::u16string_view result);
  AttachmentFieldCode(std::string_view code, std::string_view result);

  // Makes an attachment with a new file id. Only a decoded attachment counts as valid.
  AttachmentFieldCode(std::u16string_view key, std::u16string_view file_name, int64_t size,
                      std::u16string_view file_type, FieldLayoutType layout_type,
                      AttachmentClassify classify, std::u16string_view result);

  FieldType Type() const override { return FieldType::kAttachment; }

  // Not padded to the length of the decoded instruction.
  std::string Code() const override;
  bool IsValid() const override { return valid_; }
  std::u16string ConfusedFullText() const override;

  const std::u16string& key() const { return key_; }
  const FieldSwitches& switches() const { return switches_; }

 private:
  std::u16string key_;
  FieldSwitches switches_;
  bool valid_ = false;
};

}  // namespace brevane::docs::core::doc::field
