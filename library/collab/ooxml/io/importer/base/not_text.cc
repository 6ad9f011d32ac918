#include "collab/ooxml/io/importer/base/not_text.h"

namespace brevane::docs::ooxml::importer {

bool IsNoText(std::string_view head, const charset::Encoding& encoding) {
  head = head.substr(0, charset::kSniffSize);
  const bool wide = encoding.name.starts_with("UTF-16") || encoding.name.starts_with("UTF-32");
  if (!wide && head.find(std::string_view("\0\0", 2)) != std::string_view::npos) return true;
  return charset::HoldsNoText(head, encoding);
}

ErrorRef NotTextError(std::string_view path) {
  return kNotTextError("{} {}: its bytes are no text in any encoding", kNotTextError.message, path);
}

}  // namespace brevane::docs::ooxml::importer
