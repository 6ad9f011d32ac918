// What the detector's files share: the fit of a decoding and the share of fitting characters at
// which a decoding reads as one language's text.
#pragma once

#include <string>
#include <string_view>

#include "bedrock/charset/text_fit.h"

namespace brevane::docs::charset {

// The share of fitting characters above which a decoding reads as one language's text. Decodings
// in a wrong encoding of the detector's guesses at short texts fit at most 0.75 or so.
inline constexpr double kCoherentShare = 0.9;

// The fit of `head` in `encoding`; `text`, when given, receives the decoding.
TextFit FitIn(std::string_view head, bool whole, std::string_view encoding,
              std::u16string* text = nullptr);

}  // namespace brevane::docs::charset
