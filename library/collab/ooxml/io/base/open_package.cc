#include "collab/ooxml/io/base/open_package.h"

#include <new>

#include "bedrock/error/path_error.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs::ooxml {

namespace {

// The ZIP layer tells a file that is no archive by its code alone, and one that cannot be opened
// in libzip's words alone; the person reading the answer is told which file it was. Memory that
// the ZIP layer could not get as it read the package is the job's memory running out.
ErrorOr<nio::FileSystem> Named(ErrorOr<nio::FileSystem> package, const std::string& path) {
  if (package.ok()) return package;
  if (package.code() == OutOfMemoryError.code) throw std::bad_alloc();
  if (package.code() == nio::zip::NotAnArchiveError.code) {
    return nio::zip::NotAnArchiveError("{} is no ZIP package, or a truncated one", path);
  }
  return PathError(package.code(), path, "cannot be opened", package.error->message);
}

}  // namespace

ErrorOr<nio::FileSystem> OpenPackage(const std::string& path, const std::string& password) {
  if (!crypt::CheckOOXMLFileIsEncrypt(path)) {
    return Named(nio::zip::CreateZipFileSystem({.path = path, .one_file_per_name = true}), path);
  }
  ErrorOr<nio::Buffer> package = crypt::DecryptFile(path, password);
  RETURN_IF_ERROR(package);
  return Named(nio::zip::CreateZipFileSystem(
                   {.buffer = std::move(package).Take(), .one_file_per_name = true}),
               path);
}

}  // namespace brevane::docs::ooxml
