#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/command/import_event.h"
#include "collab/ooxml/io/base/asset_collector.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/base/import_file_type.h"
#include "collab/ooxml/package/meta.h"

namespace brevane::docs::ooxml::importer {

using ooxml::ImportFileType;

struct SliceOption {
  core::ImportMode mode = core::ImportMode::kNormal;
  int64_t size = 2300;  // In a unit that the document kind chooses.
};

// A package that is already open, such as the one that the file-type check read.
struct OpenedPackage {
  std::string path;  // The local file, as the import is asked for it.
  nio::FileSystem files;
};

// Copies share the objects behind the pointers. OOXMLImporter gives its own copy a `meta`, an
// `asset_collector` and a `temp_dir` where the caller gave none.
struct ImportConfig {
  SliceOption slice_option;
  // What precedes a part's location in a resource URL: "docx" for "docx:/word/media/image1.png".
  std::string resource_scheme;
  std::shared_ptr<Meta> meta;
  std::shared_ptr<asset::AssetCollector> asset_collector;
  std::string temp_dir;
  std::string password;  // Of an encrypted package.
  ImportFileType file_type = ImportFileType::kDocx;
  std::shared_ptr<CollectorTable> collectors;  // May stay null.
  // Read instead of opening the file again when the import is of the same path; may stay null.
  std::shared_ptr<const OpenedPackage> opened_package;
};

}  // namespace brevane::docs::ooxml::importer
