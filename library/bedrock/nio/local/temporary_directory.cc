#include "bedrock/nio/local/temporary_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/posix/posix_file_status.h"
#include "bedrock/nio/posix/system_call_error.h"
#include "bedrock/text/format.h"

namespace brevane::docs::nio {
namespace {

constexpr int kNameAttempts = 100;

}  // namespace

ErrorOr<TemporaryDirectory> TemporaryDirectory::Create(const Path& parent) {
  ASSIGN_OR_RETURN(
      const Path rooted,
      posix::PosixRealPath(parent.empty() ? GetLocalFileSystem().GetTemporaryPath() : parent));
  // The name is drawn here, not by mkdtemp, so that the folder is registered for a stop or a crash
  // before it is made.
  std::random_device random;
  ErrorRef failed;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = Format("{}/doc_convert-{:08x}{:08x}", rooted.text(), random(), random());
    int failure = 0;
    const StopTicket ticket = RemoveOnStop(name, [&] {
      if (::mkdir(name.c_str(), 0700) == 0) return true;
      failure = errno;
      failed = posix::LastSystemCallError();
      return false;
    });
    if (ticket != 0) return TemporaryDirectory(Path(std::move(name)), ticket);
    if (failure != EEXIST) break;
  }
  return failed;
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
  // A stop before the removal still takes the folder down; one meanwhile waits for it.
  if (!path_.empty()) RemoveNowAndForget(ticket_);
}

}  // namespace brevane::docs::nio
