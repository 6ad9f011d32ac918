// A descriptor that the process keeps in reserve from its start, so that the removal of what a job
// made can still open a folder once the job has used up every descriptor that it may have.
#pragma once

#include <cerrno>

namespace brevane::docs::nio::posix {

// Gives up the reserve, so that the next open can take its number; false where it is given up
// already. Makes only calls that a signal handler may make.
bool GiveUpReserve();

// Takes the reserve again where it was given up and a descriptor is free. Makes only calls that a
// signal handler may make.
void KeepReserve();

// Runs `open`, which returns a descriptor or -1 with errno, and where it fails for want of a
// descriptor, gives up the reserve and runs it again. The caller calls KeepReserve once it has
// closed what it opened.
template <typename Open>
int OpenWithReserve(const Open& open) {
  const int opened = open();
  if (opened >= 0 || errno != EMFILE || !GiveUpReserve()) return opened;
  return open();
}

}  // namespace brevane::docs::nio::posix
