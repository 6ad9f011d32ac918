#include "collab/ooxml/io/base/open_package.h"

#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::ooxml {

ErrorOr<nio::FileSystem> OpenPackage(const std::string& path, const std::string& password) {
  return nio::zip::CreateZipFileSystem({.path = path});
}

}  // namespace brevane::docs::ooxml
