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
  // A file that the caller gives for a resource, as a mapping of res_path does, whose bytes the
  // export judges by the format that the resource's name calls for before writing them (see
  // JudgeAssetHead); the files that the job copied out of its own source are not judged again.
  void AllowGivenFile(std::string_view file);

  // The path to open in place of `path`, free of links and dots, if that is an existing regular
  // file and allowed. A link in an allowed directory does not allow what it points to.
  std::optional<std::string> Resolve(std::string_view path) const;
  // Whether `real`, a path that Resolve gave, was allowed by AllowGivenFile.
  bool IsGiven(std::string_view real) const { return given_.contains(real); }

 private:
  std::vector<std::string> directories_;  // Each ends in "/".
  StringSet files_;
  StringSet given_;  // Among files_.
};

}  // namespace brevane::docs::ooxml
