#pragma once

#include <mutex>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/base/resource/resource_meta.h"

namespace brevane::docs::core::resource {

// Opens a local resource where its document keeps it. Thread-safe.
class OriginResourceReader {
 public:
  // Until this is called, a resource in the package fails with NotSupportedError.
  void SetFileSystem(nio::FileSystem package);

  // An id such as "docx:word/media/image1.png" names a part of the package; for any other, the
  // meta's url is a local path.
  ErrorOr<nio::Source> Open(const ResourceMeta& meta) const;

 private:
  ErrorOr<nio::Source> OpenFromZip(const ResourceMeta& meta) const;
  static ErrorOr<nio::Source> OpenFromDisk(const ResourceMeta& meta);

  mutable std::mutex mutex_;
  nio::FileSystem file_system_;
};

}  // namespace brevane::docs::core::resource
