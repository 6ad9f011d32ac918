#include "collab/ooxml/io/base/open_package.h"

#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs::ooxml {

ErrorOr<nio::FileSystem> OpenPackage(const std::string& path, const std::string& password) {
  if (!crypt::CheckOOXMLFileIsEncrypt(path)) return nio::zip::CreateZipFileSystem({.path = path});
  ErrorOr<nio::Buffer> package = crypt::DecryptFile(path, password);
  RETURN_IF_ERROR(package);
  return nio::zip::CreateZipFileSystem({.buffer = std::move(package).Take()});
}

}  // namespace brevane::docs::ooxml
