/*
 * Opens the original bytes of a resource. The location must be the package; then the text before
 * the id's first colon decides whether the imported package or the local disk is read. The package
 * sits behind a mutex, so it can be replaced while other threads open resources.
 */
#include "collab/core/common/resource/scheduler/origin_resource_reader.h"

#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/common/resource/resource_errors.h"

namespace brevane::docs::core::resource {
namespace {

constexpr Logger kLogger{"OriginResourceReader"};

}  // namespace

void OriginResourceReader::SetFileSystem(nio::FileSystem package) {
  const std::lock_guard lock(mutex_);
  // The swap leaves the former file system in the parameter, which is destroyed only after the
  // lock is released.
  std::swap(file_system_, package);
}

ErrorOr<nio::Source> OriginResourceReader::Open(const ResourceMeta& meta) const {
  if (meta.location != ResourceLocation::kPackage) {
    kLogger.W("Try read local resource but resource not local, location: {}, url: {}",
              meta.location, meta.url);
    return ResourceNotLocalError();
  }
  // "docx:word/a.png" gives "docx". Without a colon, find returns npos and the whole id counts as
  // the scheme.
  const std::string_view scheme = std::string_view(meta.id).substr(0, meta.id.find(':'));
  return GetZipResourcePrefix().contains(scheme) ? OpenFromZip(meta) : OpenFromDisk(meta);
}

ErrorOr<nio::Source> OriginResourceReader::OpenFromZip(const ResourceMeta& meta) const {
  const size_t colon = meta.id.find(':');
  // Only the first colon separates, so "docx:word/a:b.png" names the part "word/a:b.png".
  const nio::Path part(colon == std::string::npos ? meta.id : meta.id.substr(colon + 1));
  const std::lock_guard lock(mutex_);
  return file_system_.OpenRead(part);
}

ErrorOr<nio::Source> OriginResourceReader::OpenFromDisk(const ResourceMeta& meta) {
  ErrorOr<nio::Source> source = nio::GetLocalFileSystem().OpenRead(nio::Path(meta.url));
  if (source.ok()) return source;
  // The file system's own error stops here; callers get code 21004 whatever the cause.
  kLogger.W("cannot open resource id: {}, url {}", meta.id, meta.url);
  return OpenLocalFileError();
}

}  // namespace brevane::docs::core::resource
