// The columns of the switch tables: how an argument is read, and how it is masked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::core::doc::field {

// A codec reads an argument and returns it as it is written back ("7" for "007"), or nothing when
// it refuses it.
using Codec = std::optional<std::u16string>(std::u16string_view argument);

Codec AsWord;          // Anything.
Codec AsInt32;         // Decimal.
Codec AsInt64;         // Decimal.
Codec AsFloat;         // Written back with six significant digits.
Codec AsFlag;          // "0" or "1".
Codec AsLayout;        // A layout keyword; any other word is written back as no argument.
Codec AsKnownLayout;   // A layout keyword.
Codec AsEscapedText;   // UTF-8 under stringutil::Escape.
Codec AsEncodedUnits;  // UTF-16 under stringutil::UrlEncodeU16.

// Values as arguments.
std::u16string IntegerArgument(int64_t value);
std::u16string FloatArgument(float value);
std::u16string_view FlagArgument(bool value);
std::u16string EscapedTextArgument(std::u16string_view text);
std::u16string EncodedUnitsArgument(std::u16string_view text);

// The texts in such arguments; nothing when an escape is cut short. Bytes that are not UTF-8 give
// the empty text.
std::optional<std::u16string> ReadEscapedText(std::u16string_view argument);
std::optional<std::u16string> ReadEncodedUnits(std::u16string_view argument);

// A mask hides what is private in an argument or another text of a field.
using Mask = std::u16string(std::u16string_view text);

Mask MaskText;  // Both keep the length.
Mask MaskLink;

}  // namespace brevane::docs::core::doc::field
