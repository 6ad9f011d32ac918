#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

// The local files that a document's references may bring into an export. A document can name any
// path, so everything else is out of its reach. At first nothing is allowed.
class AllowedFiles {
 public:
  // An empty path allows nothing. Neither needs to exist yet.
  void AllowDirectory(std::string_view directory);  // With all below it.
  void AllowFile(std::string_view file);

  // The path to open in place of `path`, free of links and dots, if that is an existing regular
  // file and allowed. A link in an allowed directory does not allow what it points to.
  std::optional<std::string> Resolve(std::string_view path) const;

 private:
  std::vector<std::string> directories_;  // Each ends in "/".
  StringSet files_;
};

}  // namespace brevane::docs::ooxml
