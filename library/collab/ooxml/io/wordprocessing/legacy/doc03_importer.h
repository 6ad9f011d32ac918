// The importer of legacy word files (.doc): the legacy converter turns the file into a package in
// a private folder, which the word importer then reads.
#pragma once

#include <string>
#include <string_view>

#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

namespace brevane::docs::ooxml::importer::doc {

using cfb::kLegacyFileKeepKey;
using cfb::kLegacyFileOnlyKey;
using cfb::kLegacyFilePathKey;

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
