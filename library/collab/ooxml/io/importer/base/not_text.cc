#include "collab/ooxml/io/importer/base/not_text.h"

#include "bedrock/charset/no_text.h"

namespace brevane::docs::ooxml::importer {

bool IsNoText(std::string_view head, const charset::Encoding& encoding) {
  return charset::HoldsNoText(head.substr(0, charset::kSniffSize), encoding);
}

ErrorRef NotTextError(std::string_view path) {
  return kNotTextError("{} {}: its bytes are no text in any encoding", kNotTextError.message, path);
}

}  // namespace brevane::docs::ooxml::importer
