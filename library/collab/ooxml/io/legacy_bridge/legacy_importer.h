// The importer of a legacy file (.doc, .xls, .ppt): the legacy converter turns the file into a
// package in a private folder, which the kind's package importer then reads.
#pragma once

#include <string>
#include <string_view>

#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

namespace brevane::docs::ooxml::importer {

// The extension of the package that a legacy file of `kind` becomes.
constexpr std::string_view PackageExtension(cfb::LegacyKind kind) {
  switch (kind) {
    case cfb::LegacyKind::kDoc:
      return ".docx";
    case cfb::LegacyKind::kXls:
      return ".xlsx";
    case cfb::LegacyKind::kPpt:
      return ".pptx";
  }
  return "";
}

// `PackageImporter` reads the package that a file of `kKind` converts to. The keys of the
// configuration's meta store say whether to import (cfb::kLegacyFileOnlyKey) and whether to keep
// the package (cfb::kLegacyFileKeepKey).
template <typename PackageImporter, cfb::LegacyKind kKind>
class LegacyImporter final : public PackageImporter {
 public:
  explicit LegacyImporter(cfb::LegacyConverter& converter = cfb::DefaultLegacyConverter())
      : converter_(converter) {}

  // 19014 when `path` is no file, and the conversion's error (14014, 14015, 14034) without any
  // event; otherwise what importing the package gives. The work folder is the configuration's
  // temporary one, or the system's.
  ErrorRef Import(const std::string& path, const ImportConfig& config) override {
    return cfb::ImportLegacyFile(
        kKind, path, config.password, config.temp_dir, config.meta, PackageExtension(kKind),
        converter_,
        [&](const std::string& package) { return PackageImporter::Import(package, config); });
  }

 private:
  cfb::LegacyConverter& converter_;
};

}  // namespace brevane::docs::ooxml::importer
