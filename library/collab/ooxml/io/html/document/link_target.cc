#include "collab/ooxml/io/html/document/link_target.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/strings/ascii.h"
#include "collab/core/base/network/url/percent_encoding.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Whether the target's scheme runs code where the link is opened or is a whole document. A
// browser skips the blanks and controls before a scheme, so they are skipped here too.
bool IsScriptTarget(std::string_view target) {
  while (!target.empty() && static_cast<unsigned char>(target.front()) <= ' ') {
    target.remove_prefix(1);
  }
  const std::string lowered = ToLowerAscii(target.substr(0, 11));
  constexpr std::array<std::string_view, 3> kSchemes = {"javascript:", "vbscript:", "data:"};
  for (std::string_view scheme : kSchemes) {
    if (lowered.starts_with(scheme)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> InPageTarget(std::string_view target) {
  if (!target.starts_with('#') || target.size() == 1) return std::nullopt;
  return core::network::PercentDecode(target.substr(1));
}

std::optional<model::CTHyperlinkWml> HyperlinkOfTarget(std::string target) {
  for (size_t at = target.find("%20"); at != std::string::npos; at = target.find("%20", at + 1)) {
    target.replace(at, 3, " ");
  }
  if (target.empty() || target == "#" || IsScriptTarget(target)) return std::nullopt;
  model::CTHyperlinkWml link;
  if (std::optional<std::string> place = InPageTarget(target)) {
    link.mutable_anchor()->set_value(*std::move(place));
  } else {
    link.mutable_id()->set_value(std::move(target));
  }
  return link;
}

}  // namespace brevane::docs::ooxml::importer::doc
