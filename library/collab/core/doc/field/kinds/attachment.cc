#include "collab/core/doc/field/kinds/attachment.h"

#include <chrono>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/doc/field/base/field_text.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr size_t kKeyLength = 32;
constexpr size_t kHeaderSize = 2;  // The keyword and the key.

// The default layout and the unknown class are said by leaving their switches out.
std::optional<std::u16string> AsLayoutOtherThanDefault(std::u16string_view argument) {
  if (GetLayoutType(argument) == FieldLayoutType::kNoField) return std::nullopt;
  return AsLayout(argument);
}

std::optional<std::u16string> AsKnownClassify(std::u16string_view argument) {
  const AttachmentClassify classify = GetAttachmentClassify(argument);
  if (classify == AttachmentClassify::kUnknown) return std::nullopt;
  return AsWord(GetTypeU16String(classify));
}

constexpr SwitchRule kSwitches[] = {
    {.name = kSwitchFileName, .mask = MaskText},
    {.name = kSwitchSize, .codec = AsInt64, .on_refusal = OnRefusal::kDrop},
    {.name = kSwitchFileType},
    {.name = kSwitchLayoutType, .codec = AsLayoutOtherThanDefault, .on_refusal = OnRefusal::kDrop},
    {.name = kSwitchFileId, .mask = MaskText},
    {.name = kSwitchClassify, .codec = AsKnownClassify, .on_refusal = OnRefusal::kDrop},
};

std::u16string GenerateFileId() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return lexconv::ToU16String(uniqueid::GenerateRandomId()) + IntegerArgument(now.count());
}

}  // namespace

AttachmentFieldCode::AttachmentFieldCode(std::u16string_view code, std::u16string_view result)
    : FieldCode(result), switches_(kSwitches) {
  const std::vector<std::u16string_view> words = StrSplitSkipEmpty(code);
  if (words.size() < kHeaderSize || words[0] != kAttachmentKeyword ||
      words[1].size() != kKeyLength) {
    return;
  }
  key_ = words[1];
  valid_ = switches_.Decode(Words(words).subspan(kHeaderSize));
  switches_.ResolveSwitches();
}

AttachmentFieldCode::AttachmentFieldCode(std::string_view code, std::string_view result)
    : AttachmentFieldCode(lexconv::ToU16String(code), lexconv::ToU16String(result)) {}

AttachmentFieldCode::AttachmentFieldCode(std::u16string_view key, std::u16string_view file_name,
                                         int64_t size, std::u16string_view file_type,
                                         FieldLayoutType layout_type, AttachmentClassify classify,
                                         std::u16string_view result)
    : FieldCode(result), key_(key), switches_(kSwitches) {
  switches_.Set(kSwitchFileName, file_name);
  switches_.Set(kSwitchSize, IntegerArgument(size));
  switches_.Set(kSwitchFileType, file_type);
  switches_.Set(kSwitchFileId, GenerateFileId());
  if (layout_type != FieldLayoutType::kNoField) {
    switches_.Set(kSwitchLayoutType, GetTypeU16String(layout_type));
  }
  if (classify != AttachmentClassify::kUnknown) {
    switches_.Set(kSwitchClassify, GetTypeU16String(classify));
  }
}

std::string AttachmentFieldCode::Code() const {
  Builder code;
  switches_.Write(code.Append(kAttachmentKeyword).Append(key_));
  return code.U8String();
}

std::u16string AttachmentFieldCode::ConfusedFullText() const {
  Builder code;
  switches_.WriteMasked(code.Append(kAttachmentKeyword).Append(MaskText(key_)));
  return MakeFieldCode(code.U16String(), MaskText(result_text()), /*with_separate=*/true);
}

}  // namespace brevane::docs::core::doc::field
