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
  ErrorRef failed;
  const StopTicket ticket = RemoveOnStop([&]() -> std::string {
    if (::mkdtemp(name.data()) != nullptr) return name;
    failed = posix::LastSystemCallError();
    return {};
  });
  if (failed) return failed;
  return TemporaryDirectory(Path(name), ticket);
}

TemporaryDirectory::TemporaryDirectory(Path path, StopTicket ticket)
    : path_(std::move(path)), ticket_(ticket) {}

TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})), ticket_(std::exchange(other.ticket_, 0)) {}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept {
  TemporaryDirectory taken(std::move(other));
  std::swap(path_, taken.path_);
  std::swap(ticket_, taken.ticket_);
  return *this;
}

TemporaryDirectory::~TemporaryDirectory() {
  if (path_.empty()) return;
  static_cast<void>(GetLocalFileSystem().Remove(path_, {RecursiveOption::kRecursive}));
  // Only now: a stop before the removal still takes the folder down.
  ForgetForStop(ticket_);
}

}  // namespace brevane::docs::nio
