/*
 * Picks the section for a value, formats through it and replaces a text that is not UTF-8 with an
 * error result.
 */
#include "collab/core/sheet/numberformat/number_formatter.h"

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::sheet::numberformat {
namespace {

FormatResult Failed(ErrorRef error) {
  FormatResult result;
  result.error = std::move(error);
  return result;
}

FormatResult CheckUtf8(FormatResult result) {
  if (lexconv::IsValidUtf8(result.text)) return result;
  return Failed(kNonUtf8Error());
}

}  // namespace

FormatResult NumberFormatter::Format(double value) const {
  const std::shared_ptr<Section> section = manager_.GetSection(value);
  // A number outside all conditions, such as 5 under "[>100]0;[<-100]0", yields a null section,
  // which must be caught before the call below.
  if (section == nullptr) return Failed(kNoMatchingSectionError());
  return CheckUtf8(section->Format(value, /*zero_section=*/false));
}

FormatResult NumberFormatter::Format(const std::string& text) const {
  return CheckUtf8(manager_.text_section()->formatter->Format(text));
}

}  // namespace brevane::docs::core::sheet::numberformat
