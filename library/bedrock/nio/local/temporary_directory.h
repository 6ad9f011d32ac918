#pragma once

#include "bedrock/error/error_or.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio {

// A new, empty directory with an unguessable name that only this user can enter. It is removed,
// with all it holds, when this object goes away, or by a stop of the process (stop_cleanup.h).
class TemporaryDirectory {
 public:
  // Makes one in the existing directory `parent`; if that is empty, in the system's temporary one.
  static ErrorOr<TemporaryDirectory> Create(const Path& parent = {});

  TemporaryDirectory(TemporaryDirectory&& other) noexcept;
  TemporaryDirectory& operator=(TemporaryDirectory&& other) noexcept;
  ~TemporaryDirectory();

  // Has a root, so that it survives a change of the working directory.
  const Path& path() const { return path_; }

 private:
  TemporaryDirectory(Path path, StopTicket ticket);

  Path path_;  // Empty once moved from.
  StopTicket ticket_ = 0;
};

}  // namespace brevane::docs::nio
