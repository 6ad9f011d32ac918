// The percent-encodings of values inside field instructions, which cannot hold spaces.
#pragma once

#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core::stringutil {

// Writes every byte but ASCII letters, digits and "@*_-./" as %XX. Unescape reverses it.
std::string Escape(std::string_view text);

// Reads "+" as a space and %XX as a byte. An escape is read as far as it is a hexadecimal number,
// so "%zz" is the byte 0. Fails with code 22 when the text ends inside an escape.
ErrorOr<std::string> Unescape(std::string_view text);

// Writes code units from 256 up as %uXXXX, and the others but ASCII letters, digits and "@*_+-./"
// as %XX. UrlDecodeToU16 reverses it.
std::string UrlEncodeU16(std::u16string_view text);

}  // namespace brevane::docs::core::stringutil
