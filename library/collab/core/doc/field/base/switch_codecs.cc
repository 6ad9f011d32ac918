#include "collab/core/doc/field/base/switch_codecs.h"

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/network/url/percent_encoding.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/core/doc/masking/string_confuser.h"
#include "collab/core/doc/masking/url_confuser.h"
#include "collab/core/doc/stringutil/escape.h"

namespace brevane::docs::core::doc::field {
namespace {

template <typename Integer>
std::optional<std::u16string> AsInteger(std::u16string_view argument) {
  const auto number = lexconv::FromBasicString<Integer>(argument);
  if (!number.ok()) return std::nullopt;
  return IntegerArgument(*number);
}

}  // namespace

std::optional<std::u16string> AsWord(std::u16string_view argument) {
  return std::u16string(argument);
}

std::optional<std::u16string> AsInt32(std::u16string_view argument) {
  return AsInteger<int32_t>(argument);
}

std::optional<std::u16string> AsInt64(std::u16string_view argument) {
  return AsInteger<int64_t>(argument);
}

std::optional<std::u16string> AsFloat(std::u16string_view argument) {
  const auto number = lexconv::FromBasicString<float>(argument);
  if (!number.ok()) return std::nullopt;
  return FloatArgument(*number);
}

std::optional<std::u16string> AsFlag(std::u16string_view argument) {
  if (argument != FlagArgument(false) && argument != FlagArgument(true)) return std::nullopt;
  return AsWord(argument);
}

std::optional<std::u16string> AsLayout(std::u16string_view argument) {
  return AsWord(GetTypeU16String(GetLayoutType(argument)));
}

std::optional<std::u16string> AsKnownLayout(std::u16string_view argument) {
  if (GetLayoutType(argument) == FieldLayoutType::kUnknown) return std::nullopt;
  return AsWord(argument);
}

std::optional<std::u16string> AsEscapedText(std::u16string_view argument) {
  const std::optional<std::u16string> text = ReadEscapedText(argument);
  if (!text) return std::nullopt;
  return EscapedTextArgument(*text);
}

std::optional<std::u16string> AsEncodedUnits(std::u16string_view argument) {
  const std::optional<std::u16string> text = ReadEncodedUnits(argument);
  if (!text) return std::nullopt;
  return EncodedUnitsArgument(*text);
}

std::u16string IntegerArgument(int64_t value) {
  return lexconv::ToU16String(lexconv::ToBasicString(value));
}

std::u16string FloatArgument(float value) {
  return lexconv::ToU16String(lexconv::ToBasicString(value));
}

std::u16string_view FlagArgument(bool value) { return value ? u"1" : u"0"; }

std::u16string EscapedTextArgument(std::u16string_view text) {
  return lexconv::ToU16String(stringutil::Escape(lexconv::ToU8String(text)));
}

std::u16string EncodedUnitsArgument(std::u16string_view text) {
  return lexconv::ToU16String(stringutil::UrlEncodeU16(text));
}

std::optional<std::u16string> ReadEscapedText(std::u16string_view argument) {
  const auto bytes = stringutil::Unescape(lexconv::ToU8String(argument));
  if (!bytes.ok()) return std::nullopt;
  return lexconv::ToU16String(*bytes);
}

std::optional<std::u16string> ReadEncodedUnits(std::u16string_view argument) {
  auto text = stringutil::UrlDecodeToU16(lexconv::ToU8String(argument));
  if (!text.ok()) return std::nullopt;
  return std::move(*text);
}

std::u16string MaskText(std::u16string_view text) {
  return GetStringConfuser()->ConfuseNormalString(text);
}

std::u16string MaskLink(std::u16string_view text) { return ConfuseUrl(text, /*keep_length=*/true); }

}  // namespace brevane::docs::core::doc::field
