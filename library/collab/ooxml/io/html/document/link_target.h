// The target of a link, as both HTML roads read it: each "%20" becomes a blank, "#name" leads to
// the bookmark of that name (percent escapes decoded, as a browser finds the element whose id is
// the name), and any other target (a relative one among them, and schemes in any
// case) is kept as written. A target that is empty or a bare "#" leads nowhere, and one whose
// scheme runs code or carries a whole document (javascript:, vbscript:, data:) may not be a link:
// the text of such a link stays plain.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// The field instruction's source for a link's target, or nothing when the target makes no link.
std::optional<model::CTHyperlinkWml> HyperlinkOfTarget(std::string target);

// The place inside the file that a target "#name" leads to, its escapes decoded; nothing for any
// other target and for a bare "#".
std::optional<std::string> InPageTarget(std::string_view target);

}  // namespace brevane::docs::ooxml::importer::doc
