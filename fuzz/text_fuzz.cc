// Resource ids, URLs, numbers and text come from files: no bytes may crash their readers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/fpmath/decimal_text.h"
#include "collab/core/base/fpmath/rounding.h"
#include "collab/core/base/grapheme/character_breaker.h"
#include "collab/core/base/measure/measure.h"
#include "collab/core/base/network/url/percent_encoding.h"
#include "collab/core/base/network/url/url.h"
#include "collab/core/base/resource/resource_meta.h"

using namespace brevane::docs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The parsed URL must give back its text unchanged, whether or not the text is a valid URL.
  CHECK_NOT_FALSE(core::network::http::Url(text).url() == text);
  std::ignore = core::BuildResourceMeta(text, {}, {});
  core::measure::UniverseMeasureToTwips(text);
  // The cast wraps, so the size of the input yields negative digit counts as well: 4 bytes give
  // 148, which becomes -108.
  fpmath::Round(fpmath::StringToDouble(text, '.', ',').value, static_cast<int8_t>(size * 37));
  // Only text that converts to UTF-16 owes the round trip back to the same bytes.
  if (const auto units = lexconv::UtfConv<char16_t>(text)) {
    CHECK_NOT_FALSE(lexconv::ToU8String(*units) == text);
  }

  // Escapes give any code units, unpaired surrogates among them.
  const core::CharacterBreaker breaker(core::stringutil::UrlDecodeToU16(text).GetOr(u""));
  for (auto it = breaker.Begin(); it != breaker.End(); it = breaker.Next(it)) {
    // Walking forward and searching back must agree: the end of each character is a boundary, and
    // the search from it finds that character's start.
    CHECK_NOT_FALSE(breaker.IsBoundary(it.end) && breaker.FindLower(it.end) == it.start);
  }
  return 0;
}
