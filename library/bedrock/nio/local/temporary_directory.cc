#include "bedrock/nio/local/temporary_directory.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/system_call_error.h"

namespace brevane::docs::nio {

ErrorOr<TemporaryDirectory> TemporaryDirectory::Create(const Path& parent) {
  ASSIGN_OR_RETURN(
      const Path rooted,
      posix::PosixRealPath(parent.empty() ? GetLocalFileSystem().GetTemporaryPath() : parent));
  std::string name = rooted.text() + "/doc_convert-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return posix::LastSystemCallError();
  return TemporaryDirectory(Path(name));
}

TemporaryDirectory::TemporaryDirectory(Path path) : path_(std::move(path)) {}

TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept {
  TemporaryDirectory taken(std::move(other));
  std::swap(path_, taken.path_);
  return *this;
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  static_cast<void>(GetLocalFileSystem().Remove(path_, {RecursiveOption::kRecursive}));
}

}  // namespace brevane::docs::nio
