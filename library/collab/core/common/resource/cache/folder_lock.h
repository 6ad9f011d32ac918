#pragma once

#include "bedrock/nio/path/path.h"

namespace brevane::docs::core::resource {

// Tells whether anybody else, in any process, uses a cache folder. It is an advisory lock on the
// folder itself, so it leaves no file behind and ends with its process.
class FolderLock {
 public:
  // Takes the folder exclusively if nobody else uses it, else shares it.
  explicit FolderLock(const nio::Path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // While true, newcomers wait. Never true where the file system has no locks.
  bool exclusive() const { return exclusive_; }

  // Lets others in, and goes on showing them that the folder is in use.
  void Share();

 private:
  const int descriptor_;
  bool exclusive_;
};

}  // namespace brevane::docs::core::resource
