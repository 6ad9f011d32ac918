/*
 * Judges bytes by their head before decoding the whole, with one detected encoding serving both
 * steps, so bytes that are no text are never converted.
 */
#include "collab/ooxml/io/importer/base/not_text.h"

#include "bedrock/charset/no_text.h"
#include "bedrock/charset/text_decoder.h"

namespace brevane::docs::ooxml::importer {

bool IsNoText(std::string_view head, const charset::Encoding& encoding) {
  // substr stops at the end of the view, so a head shorter than kSniffSize is weighed whole.
  return charset::HoldsNoText(head.substr(0, charset::kSniffSize), encoding);
}

std::optional<std::string> DecodeText(std::string_view bytes, charset::TextSyntax syntax) {
  const charset::Encoding encoding = charset::DetectEncoding(bytes, syntax, true);
  if (IsNoText(bytes, encoding)) return std::nullopt;
  return charset::DecodeToUtf8(bytes, encoding);
}

ErrorRef NotTextError(std::string_view path) {
  return kNotTextError("{} {}: its bytes are no text in any encoding", kNotTextError.message, path);
}

}  // namespace brevane::docs::ooxml::importer
