// The importer of legacy word files (.doc): the legacy converter turns the file into a package in
// a private folder, which the word importer then reads.
#pragma once

#include <string>
#include <string_view>

#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

namespace brevane::docs::ooxml::importer::doc {

// Keys of the configuration's meta store. Their values are not read.
inline constexpr std::string_view kLegacyFileOnlyKey = "03To07FileOnly";  // Convert; do not import.
// Keep the package after a successful import.
inline constexpr std::string_view kLegacyFileKeepKey = "03To07FileDel";
// Set by the importer when it keeps the package: the path of a new file, with a name nobody can
// guess, in the work folder. The caller moves or removes it.
inline constexpr std::string_view kLegacyFilePathKey = "03To07FilePath";

class Doc03Importer : public WordprocessingImporter {
 public:
  explicit Doc03Importer(cfb::LegacyConverter& converter = cfb::DefaultLegacyConverter())
      : converter_(converter) {}

  // 19014 when `path` is no file, and the conversion's error (14014, 14015, 14034) without any
  // event; otherwise what importing the package gives. The work folder is the configuration's
  // temporary one, or the system's.
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;

 private:
  cfb::LegacyConverter& converter_;
};

}  // namespace brevane::docs::ooxml::importer::doc
