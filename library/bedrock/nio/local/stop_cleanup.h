// What a stop or a crash of the process must take down that its job would have taken down itself:
// the work folders and the half-written files that the job made and the process groups of the
// programs that it runs. Both end the process from a signal; without this they would stay, and the
// programs run on.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace brevane::docs::nio {

// What a registration returns, to end it with; 0 stands for nothing registered.
using StopTicket = uint64_t;

// Has a stop or a crash remove what is at `path`, a folder with all it holds, until ForgetForStop,
// and then runs `make`, which makes it and returns whether it did; where it did not, the
// registration ends and 0 is returned. Registered before it is made, so that a crash that comes
// as it is made removes it too: a take-down passes over a path that is not there yet. So `path` is
// a name that no other process takes meanwhile (one drawn at random, or one that the job owns),
// lest a crash between a `make` that found it taken and the end of the registration remove what
// another made. Making and registering are one step to a stop: one that comes first keeps `make`
// from running, and this call from returning, until the process ends.
StopTicket RemoveOnStop(const std::string& path, const std::function<bool()>& make);

// Runs `make`, which makes what no stop removes by itself (the folders on the way to a file that a
// registration names), unless a stop has begun: one that comes first keeps `make` from running,
// and this call from returning, until the process ends, so that nothing that a stop has removed is
// made again while it ends.
void MakeUnlessStopped(const std::function<void()>& make);

// As RemoveOnStop, for what jobs share: a folder goes only if it holds nothing once what was
// registered after it has gone, so that what another process put in it stays; a file goes as with
// RemoveOnStop. Neither goes while any process holds the folder it concerns (HoldFolder): the
// folder itself, or the one that holds the file; nor once what lies at the path is no longer what
// `make` made, as when another process has put its own file there. What `make` makes is the file
// that is at `moved_from` as it begins, where it renames that file to `path`, or else what is at
// `path` once it returns; until then a crash takes from `path` only an empty folder that no process
// holds, as another job that finds the folder of its copies gone makes it again.
StopTicket RemoveOnStopOnceEmpty(const std::string& path, const std::function<bool()>& make,
                                 const std::string& moved_from = {});

// Removes now, as a stop would, what a registration names, and ends it. A folder of RemoveOnStop
// goes with all it holds even where memory has run out: what the walk that lists each folder
// whole leaves, one that allocates nothing removes, within the bounds of a crash's removal.
void RemoveNowAndForget(StopTicket ticket);

// A registration of RemoveOnStop that removes what it names now, as a stop would, when it goes out
// of scope, unless Keep() has said that it is in place: so a draft goes with a failure and with an
// exception that passes through alike, and a job that memory runs out for leaves none.
class RemovedUnlessKept {
 public:
  RemovedUnlessKept(const std::string& path, const std::function<bool()>& make)
      : ticket_(RemoveOnStop(path, make)) {}
  RemovedUnlessKept(const RemovedUnlessKept&) = delete;
  RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
  ~RemovedUnlessKept();

  void Keep() { kept_ = true; }

 private:
  const StopTicket ticket_;
  bool kept_ = false;
};

// Holds the folder at `path` in use, shared with the other processes that hold it, until
// ReleaseFolder: meanwhile no process's RemoveOnStopOnceEmpty takes the folder or a file in it,
// so that a job that finds its folder of copies made by another can rely on it and on the copies
// that it writes there. Returns the hold, or kNoHold where `path` names no folder once it is held:
// another process's take-down removed it meanwhile, and the caller makes it again; also where the
// process holds kHeldFolders already. A stop or a crash lets go of the process's holds first.
using FolderHold = int;
inline constexpr FolderHold kNoHold = -1;
inline constexpr size_t kHeldFolders = 64;
FolderHold HoldFolder(const std::string& path);
void ReleaseFolder(FolderHold hold);

// Runs `start`, which starts a program in a process group of its own and returns the group's id, or
// 0 when it started none, and has a stop or a crash kill the group until ForgetForStop. Starting
// and registering are one step to a stop, as with RemoveOnStop.
StopTicket KillOnStop(const std::function<pid_t()>& start);

// Ends a registration; once it has been taken down, what it named is the caller's again. Like the
// registrations, it waits for the end of the process once a stop has begun.
void ForgetForStop(StopTicket ticket);

// For the stop: kills every registered process group, removes every registered folder and file, and
// keeps every later registration waiting until the process ends. What the job's threads, which run
// on meanwhile, put into a folder as it goes is taken down again a moment later, a few times at
// most. Called once, by the thread that answers the stop and then ends the process.
void TakeDownForStop();

// For a crash, from its signal handler: does what TakeDownForStop does, with calls that a signal
// handler may make, for each registration in force that was made while fewer than kCrashTakenDown
// others were; a crash leaves the rest. It allocates nothing, takes no lock and follows no symbolic
// link; a folder's removal goes kCrashTreeDepth folders deep and visits at most kCrashTreeEntries
// entries in all, so that it always ends. Called by the thread that answers the crash and then
// ends the process: before its answer, and again after it for what the job's threads, which run
// on, have registered meanwhile; each registration is taken down by one call, unless the call
// that took it faulted before it was done. From the first call on, a thread that comes to make
// anything (a registration, MakeUnlessStopped, KillOnStop) waits for the end of the process, and
// the call waits up to a tenth of a second for what other threads are making meanwhile; a thread
// whose making outlasts that wait takes down what it made itself, since the crash, answered on any
// thread, may have passed over it.
inline constexpr size_t kCrashTakenDown = 1024;
inline constexpr int kCrashTreeDepth = 16;
inline constexpr size_t kCrashTreeEntries = 1 << 16;
void TakeDownForCrash();

}  // namespace brevane::docs::nio
