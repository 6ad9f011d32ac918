#include "bedrock/nio/local/stop_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/posix/reserve_descriptor.h"

namespace brevane::docs::nio {
namespace {

// A crash is answered on whichever thread it comes to, a fault sent from outside on one that does
// no work of the job among them, while the job's own threads run on. Once its take-down has begun,
// a thread that comes to make something (a registration, MakeUnlessStopped) waits for the end of
// the process instead, as after a stop, and the take-down waits a moment for what is being made
// meanwhile, so that nothing is made after it has passed: not even a folder on the way, which no
// registration names.
std::atomic<bool> crash_taking_down{false};
// The threads making something, and how many of those makings are the calling thread's own, which
// a crash on that thread does not wait for.
std::atomic<int> makings{0};
thread_local int makings_here = 0;
constexpr int kCrashMakingWaits = 100;
constexpr long kCrashMakingPause = 1'000'000;

class Making {
 public:
  Making() {
    ++makings;
    ++makings_here;
    if (crash_taking_down) Park();
  }
  Making(const Making&) = delete;
  Making& operator=(const Making&) = delete;
  ~Making() { Leave(); }

  // Where a crash's take-down began while the thing was made, longer than it waits, and may have
  // passed over it: takes it down with `undo`, and waits for the end of the process.
  template <typename Undo>
  void UndoAfterCrash(const Undo& undo) {
    if (!crash_taking_down) return;
    undo();
    Park();
  }

 private:
  static void Leave() {
    --makings_here;
    --makings;
  }
  [[noreturn]] static void Park() {
    Leave();
    for (;;) pause();
  }
};

// What a path named when it was registered, so that what another process put there since stays.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
};

// A folder or a file to remove; a folder with all it holds, unless `only_empty`, which is for what
// jobs share.
struct Removal {
  std::string path;
  bool only_empty = false;
  Identity made;
};

// The folders that this process holds (HoldFolder), -1 where free, for a stop or a crash to let go
// of before it takes down what jobs share.
std::atomic<int> held_folders[kHeldFolders];
[[maybe_unused]] const bool held_folders_free = [] {
  for (std::atomic<int>& held : held_folders) held = -1;
  return true;
}();

// The folder that a removal of what jobs share holds locked while it removes, or -1. Only one runs
// at a time outside a crash: the registry's lock, or a stop's, is held around each.
std::atomic<int> removal_lock{-1};

void ReleaseAllFolders() {
  for (std::atomic<int>& held : held_folders) {
    if (const int folder = held.exchange(-1); folder >= 0) close(folder);
  }
  // A crash may come while this process removes: its own lock would keep the crash's removal away.
  if (const int folder = removal_lock.exchange(-1); folder >= 0) close(folder);
}

// Removes the file or the empty folder at `path` if it is still what was made, unless a process
// holds the folder it concerns: for a folder, itself, for a file, `parent`, the folder that holds
// it. The exclusive lock of that folder, which a hold's shared one keeps from it, stays while the
// file goes, so that no job takes the folder up in between. Makes only calls that a signal handler
// may make.
void RemoveShared(const char* path, const char* parent, const Identity& made) {
  struct stat there{};
  if (fstatat(AT_FDCWD, path, &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_dev != made.device ||
      there.st_ino != made.inode) {
    return;
  }
  const bool folder = S_ISDIR(there.st_mode);
  const int lock = posix::OpenWithReserve(
      [&] { return open(folder ? path : parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (lock < 0) return;
  removal_lock = lock;
  // Once locked, nothing that a job writes comes to the path, and it is looked at again. Where the
  // file system has no locks, no job can hold a folder either.
  if ((flock(lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) &&
      fstatat(AT_FDCWD, path, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == made.device &&
      there.st_ino == made.inode) {
    unlinkat(AT_FDCWD, path, folder ? AT_REMOVEDIR : 0);
  }
  // A crash that let go of it has closed it already.
  if (int held = lock; removal_lock.compare_exchange_strong(held, -1)) close(lock);
  posix::KeepReserve();
}

// The folder that holds `path`, written into `buffer`: what comes before its last "/", or ".".
const char* ParentOf(const char* path, char* buffer, size_t size) {
  size_t end = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '/') end = i;
  }
  if (end == 0) return path[0] == '/' ? "/" : ".";
  if (end >= size) end = size - 1;
  std::memcpy(buffer, path, end);
  buffer[end] = '\0';
  return buffer;
}

// `parent` is the caller's room for the folder that holds `path`: a crash's handler, which takes
// no lock, may remove while another thread does.
void RemoveSharedAt(const char* path, const Identity& made, std::span<char> parent) {
  RemoveShared(path, ParentOf(path, parent.data(), parent.size()), made);
}

void RemoveSharedAt(const char* path, const Identity& made) {
  char parent[PATH_MAX];
  RemoveSharedAt(path, made, parent);
}

// A folder walk that allocates nothing and holds one descriptor at a time, since a job that has
// used up its descriptors may leave it the reserve alone: the path of the folder that it is in,
// where each folder's name ends in it, what each folder on the way is, and a buffer of entries;
// and what is left of the entries that it may visit. A crash's lies outside the handler's stack,
// which may be small.
struct TreeWalk {
  char path[PATH_MAX];
  size_t path_ends[kCrashTreeDepth];
  Identity folders[kCrashTreeDepth];
  char entries[4096];
  size_t entries_left = 0;
};

TreeWalk crash_walk;
// For the removals made under the registry's lock, or a stop's.
TreeWalk locked_walk;

bool RemoveTree(TreeWalk& walk, const char* path);

// Removes what `removal` names, as a stop does. A folder goes by the walk that lists each folder
// whole, however deep; where that fails, as when memory runs out under a limit on it, by the walk
// of a crash, which needs none, so that what the job wrote there does not outlive it. Called under
// the registry's lock, or a stop's.
void Remove(const Removal& removal) {
  if (removal.only_empty) return RemoveSharedAt(removal.path.c_str(), removal.made);
  try {
    if (GetLocalFileSystem().Remove(Path(removal.path), {RecursiveOption::kRecursive}).ok()) {
      return;
    }
  } catch (const std::bad_alloc&) {
  }
  if (unlinkat(AT_FDCWD, removal.path.c_str(), 0) == 0 || errno != EISDIR) return;
  locked_walk.entries_left = kCrashTreeEntries;
  RemoveTree(locked_walk, removal.path.c_str());
}

// What a crash takes down of one registration. A crash may come on any thread at any moment, the
// registry's own thread inside an update among them, so its handler reads these slots alone: each
// is claimed by one atomic step, and its path, made when the registration was, is freed only by
// the registration's end once no handler holds it. A slot is taken before what it names is made;
// for what jobs share, `made` holds once `identified` is set.
struct CrashSlot {
  // kTaken while a crash takes it down, kTakenDown once it has.
  enum State : int { kFree, kBusy, kReady, kTaken, kTakenDown };
  std::atomic<int> state{kFree};
  StopTicket ticket = 0;
  bool only_empty = false;
  std::atomic<bool> identified{false};
  Identity made;
  pid_t group = 0;
  char* path = nullptr;
};

CrashSlot crash_slots[kCrashTakenDown];

// How many times a stop takes down what is left, and how long it waits in between (nanoseconds).
constexpr int kStopPasses = 4;
constexpr long kStopPassPause = 2'000'000;
// The passes of a crash's take-down, as far apart: a crash answer is not waited for as a stop's is.
constexpr int kCrashPasses = 50;

struct Registered {
  std::variant<Removal, pid_t> made;
  CrashSlot* slot;  // Null where every slot was in use.
};

struct Registry {
  std::mutex mutex;
  StopTicket last = 0;
  // What to remove, or a process group, by ticket: the newest last, so that a stop takes down a
  // folder inside another before the one around it.
  std::map<StopTicket, Registered> entries;
};

Registry& GetRegistry() {
  // Never destroyed: a stop may come while the process ends.
  static Registry* registry = new Registry();
  return *registry;
}

// Takes a slot for `made`; `identified` tells whether what a registration for what jobs share is
// to remove is known already.
CrashSlot* KeepForCrash(StopTicket ticket, const std::variant<Removal, pid_t>& made,
                        bool identified) {
  for (CrashSlot& slot : crash_slots) {
    int free = CrashSlot::kFree;
    if (!slot.state.compare_exchange_strong(free, CrashSlot::kBusy)) continue;
    slot.ticket = ticket;
    slot.only_empty = false;
    slot.identified = identified;
    slot.group = 0;
    if (const Removal* removal = std::get_if<Removal>(&made)) {
      slot.only_empty = removal->only_empty;
      slot.made = removal->made;
      const std::string& path = removal->path;
      slot.path = new char[path.size() + 1];
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
    } else {
      slot.group = std::get<pid_t>(made);
    }
    slot.state.store(CrashSlot::kReady);
    return &slot;
  }
  return nullptr;
}

// Tells a crash what the registration of `slot` has made, once it is made.
void IdentifyForCrash(CrashSlot* slot, const Identity& made) {
  if (slot == nullptr) return;
  slot->made = made;
  slot->identified.store(true);
}

void ForgetForCrash(CrashSlot* slot) {
  if (slot == nullptr) return;
  int ready = CrashSlot::kReady;
  // A handler that holds the slot ends the process with it.
  if (!slot->state.compare_exchange_strong(ready, CrashSlot::kBusy)) return;
  delete[] std::exchange(slot->path, nullptr);
  slot->state.store(CrashSlot::kFree);
}

// What is at `path` itself, a symbolic link not followed, if anything is.
std::optional<Identity> IdentityOf(const std::string& path) {
  struct stat there{};
  if (lstat(path.c_str(), &there) != 0) return std::nullopt;
  return Identity{.device = there.st_dev, .inode = there.st_ino};
}

// Registers `removal` and then runs `make`, unless a stop has begun; ends the registration where
// `make` made nothing. What is to be removed of what jobs share is what was at `moved_from`, where
// it is given, or else what is at the path once made.
StopTicket RegisterRemoval(Removal removal, const std::function<bool()>& make,
                           const std::string& moved_from) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::optional<Identity> made;
  if (removal.only_empty && !moved_from.empty()) made = IdentityOf(moved_from);
  if (made) removal.made = *made;
  Making making;
  const StopTicket ticket = ++registry.last;
  CrashSlot* slot = KeepForCrash(ticket, removal, made.has_value());
  if (!make()) {
    ForgetForCrash(slot);
    return 0;
  }
  if (removal.only_empty && !made) {
    removal.made = IdentityOf(removal.path).value_or(Identity{});
    IdentifyForCrash(slot, removal.made);
  }
  making.UndoAfterCrash([&removal] { Remove(removal); });
  registry.entries.emplace(ticket, Registered{std::move(removal), slot});
  return ticket;
}

// A killed process lives on until the system has taken it down, which for a large program takes a
// while after the signal; a stop or a crash that ended the process meanwhile would leave it
// running. So they wait, a while at most, for the groups that they killed: for every process of
// them but the zombies.
constexpr int kGroupEndWaits = 400;
constexpr long kGroupEndPause = 5'000'000;

// Whether a process that lives belongs to a group for which `ours` (a group's id) answers true.
// Reads /proc with calls that a signal handler may make, its entries into `buffer`, with two
// descriptors at a time; where /proc cannot be read, none is said to live, and a process whose
// entry cannot be opened is passed over.
template <typename Ours>
bool GroupMemberLives(const Ours& ours, std::span<char> buffer) {
  const int processes = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (processes < 0) return false;
  bool lives = false;
  long size = 0;
  while (!lives && (size = syscall(SYS_getdents64, processes, buffer.data(), buffer.size())) > 0) {
    for (long at = 0; at < size && !lives;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      char stat_path[32] = "";
      const size_t name_length = strnlen(entry->d_name, 16);
      std::memcpy(stat_path, entry->d_name, name_length);
      std::memcpy(stat_path + name_length, "/stat", 6);
      const int file = openat(processes, stat_path, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      char line[512];
      const ssize_t read_size = read(file, line, sizeof(line) - 1);
      close(file);
      if (read_size <= 0) continue;
      line[read_size] = '\0';
      // The name may hold anything, and ends at the last ')'; then come the state, the parent
      // and the group.
      const char* field = std::strrchr(line, ')');
      if (field == nullptr || field[1] != ' ') continue;
      const char state = field[2];
      if (state == 'Z' || state == 'X' || state == '\0') continue;
      field = std::strchr(field + 3, ' ');
      if (field == nullptr) continue;
      field = std::strchr(field + 1, ' ');
      if (field == nullptr) continue;
      pid_t group = 0;
      for (++field; *field >= '0' && *field <= '9'; ++field) group = group * 10 + (*field - '0');
      lives = group != 0 && ours(group);
    }
  }
  close(processes);
  return lives;
}

template <typename Ours>
void AwaitGroupsEnd(const Ours& ours, std::span<char> buffer) {
  for (int wait = 0; wait < kGroupEndWaits && GroupMemberLives(ours, buffer); ++wait) {
    const timespec moment{.tv_sec = 0, .tv_nsec = kGroupEndPause};
    nanosleep(&moment, nullptr);
  }
}

// The entries of /proc for a stop's and a crash's waits, which may come together.
char stop_processes[4096];
char crash_processes[4096];

// Opens the folder at the walk's path, `depth` folders below the path that it removes, if it is
// still the one that the walk found there, where it is `known`; otherwise notes what it is.
// Returns -1 where it is not.
int OpenInWalk(TreeWalk& walk, int depth, bool known = true) {
  const int folder = posix::OpenWithReserve(
      [&walk] { return open(walk.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
  if (folder < 0) return -1;
  struct stat there{};
  Identity& made = walk.folders[depth];
  if (fstat(folder, &there) == 0 &&
      (!known || (there.st_dev == made.device && there.st_ino == made.inode))) {
    made = {.device = there.st_dev, .inode = there.st_ino};
    return folder;
  }
  close(folder);
  return -1;
}

// Reads `folder` from its start, removing all but folders, up to the first folder, whose name it
// returns, or null where it found none. Sets `kept` where something stays.
const char* EmptyAllButFolders(TreeWalk& walk, int folder, bool& kept) {
  lseek(folder, 0, SEEK_SET);
  long size = 0;
  while ((size = syscall(SYS_getdents64, folder, walk.entries, sizeof(walk.entries))) > 0) {
    for (long at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(walk.entries + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (walk.entries_left == 0) {
        kept = true;
        return nullptr;
      }
      --walk.entries_left;
      // A symbolic link goes itself, never what it leads to.
      if (entry->d_type != DT_DIR && (unlinkat(folder, name, 0) == 0 || errno == ENOENT)) {
        continue;
      }
      if (entry->d_type != DT_DIR && errno != EISDIR) {
        kept = true;
        return nullptr;
      }
      return name;
    }
  }
  kept = size < 0;
  return nullptr;
}

// Removes the folder `path` with what it holds, as far as the bounds of a crash's removal allow,
// with calls that a signal handler may make; returns whether it is gone. It goes into a folder by
// its path, once it has let go of the one around it, and back by the path of that one, each
// checked to be the folder that the walk found there, and reads a folder again from its start
// after each folder inside it is gone. Entries removed while a folder is read may hide others from
// that reading, and a job's thread may add one meanwhile: where a folder is not empty once read,
// it is read again.
bool RemoveTree(TreeWalk& walk, const char* path) {
  size_t length = std::strlen(path);
  if (length >= sizeof(walk.path)) return false;
  std::memcpy(walk.path, path, length + 1);
  int depth = 0;
  walk.path_ends[0] = length;
  int folder = OpenInWalk(walk, 0, /*known=*/false);
  bool gone = false;
  for (int top_readings = 0; folder >= 0;) {
    bool kept = false;
    const char* inner = EmptyAllButFolders(walk, folder, kept);
    if (kept) break;
    if (inner != nullptr) {
      const size_t name_length = std::strlen(inner);
      struct stat there{};
      if (depth + 1 == kCrashTreeDepth || length + 1 + name_length >= sizeof(walk.path) ||
          fstatat(folder, inner, &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(there.st_mode)) {
        break;
      }
      walk.path[length] = '/';
      std::memcpy(walk.path + length + 1, inner, name_length + 1);
      length += 1 + name_length;
      walk.path_ends[++depth] = length;
      walk.folders[depth] = {.device = there.st_dev, .inode = there.st_ino};
      close(folder);
      folder = OpenInWalk(walk, depth);
      continue;
    }
    if (depth == 0) {
      gone = unlinkat(AT_FDCWD, walk.path, AT_REMOVEDIR) == 0;
      if (gone || errno != ENOTEMPTY || ++top_readings == 2) break;
      continue;
    }
    // Emptied: it goes from the folder around it, which is read again.
    close(folder);
    length = walk.path_ends[--depth];
    walk.path[length] = '\0';
    folder = OpenInWalk(walk, depth);
    if (folder >= 0 && unlinkat(folder, walk.path + length + 1, AT_REMOVEDIR) != 0 &&
        errno != ENOTEMPTY) {
      break;
    }
  }
  if (folder >= 0) close(folder);
  posix::KeepReserve();
  return gone;
}

// The crash's room for a parent folder, as its handler's stack may be small.
char crash_parent[PATH_MAX];

void RemoveForCrash(const CrashSlot& slot) {
  if (slot.path == nullptr) return;
  if (slot.only_empty) {
    if (slot.identified) return RemoveSharedAt(slot.path, slot.made, crash_parent);
    // Not known yet for what was made: an empty folder alone goes, which no other job holds.
    struct stat there{};
    if (fstatat(AT_FDCWD, slot.path, &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(there.st_mode)) {
      RemoveSharedAt(slot.path, {.device = there.st_dev, .inode = there.st_ino}, crash_parent);
    }
    return;
  }
  if (unlinkat(AT_FDCWD, slot.path, 0) == 0 || errno != EISDIR) return;
  RemoveTree(crash_walk, slot.path);
}

}  // namespace

StopTicket RemoveOnStop(const std::string& path, const std::function<bool()>& make) {
  return RegisterRemoval({.path = path}, make, {});
}

void MakeUnlessStopped(const std::function<void()>& make) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  const Making making;
  make();
}

StopTicket RemoveOnStopOnceEmpty(const std::string& path, const std::function<bool()>& make,
                                 const std::string& moved_from) {
  return RegisterRemoval({.path = path, .only_empty = true}, make, moved_from);
}

StopTicket KillOnStop(const std::function<pid_t()>& start) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  Making making;
  const pid_t group = start();
  if (group == 0) return 0;
  making.UndoAfterCrash([group] { kill(-group, SIGKILL); });
  const StopTicket ticket = ++registry.last;
  CrashSlot* slot = KeepForCrash(ticket, group, /*identified=*/true);
  registry.entries.emplace(ticket, Registered{group, slot});
  return ticket;
}

namespace {

// Ends the registration of `ticket`, first removing what it shares where `remove`.
void EndRegistration(StopTicket ticket, bool remove) {
  if (ticket == 0) return;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  const auto entry = registry.entries.find(ticket);
  if (entry == registry.entries.end()) return;
  const Removal* removal = std::get_if<Removal>(&entry->second.made);
  if (remove && removal != nullptr) Remove(*removal);
  ForgetForCrash(entry->second.slot);
  registry.entries.erase(entry);
}

}  // namespace

void ForgetForStop(StopTicket ticket) { EndRegistration(ticket, false); }

void RemoveNowAndForget(StopTicket ticket) { EndRegistration(ticket, true); }

RemovedUnlessKept::~RemovedUnlessKept() { EndRegistration(ticket_, !kept_); }

FolderHold HoldFolder(const std::string& path) {
  Registry& registry = GetRegistry();
  // A stop of this process comes before or after a hold as a whole, so that it lets go of each.
  std::lock_guard lock(registry.mutex);
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return kNoHold;
  // In its slot before it is locked: a crash takes no lock to wait for this call, and a lock that
  // it could not let go of would keep the process's own take-down from the folder.
  std::atomic<int>* slot = nullptr;
  for (std::atomic<int>& free_slot : held_folders) {
    int free = -1;
    if (free_slot.compare_exchange_strong(free, folder)) {
      slot = &free_slot;
      break;
    }
  }
  if (slot == nullptr) {
    close(folder);
    return kNoHold;
  }
  struct stat held{};
  struct stat there{};
  // Taken while no take-down holds the folder; one that came first may have removed it.
  while (flock(folder, LOCK_SH) != 0 && errno == EINTR) {
  }
  if (fstat(folder, &held) == 0 && stat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
      held.st_ino == there.st_ino) {
    return folder;
  }
  // A crash that let go of it has closed it already.
  if (int claimed = folder; slot->compare_exchange_strong(claimed, -1)) close(folder);
  return kNoHold;
}

void ReleaseFolder(FolderHold hold) {
  if (hold == kNoHold) return;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  for (std::atomic<int>& slot : held_folders) {
    int held = hold;
    // A crash that let go of it has closed it already.
    if (slot.compare_exchange_strong(held, -1)) {
      close(hold);
      return;
    }
  }
}

void TakeDownForStop() {
  Registry& registry = GetRegistry();
  // Held until the process ends.
  registry.mutex.lock();
  ReleaseAllFolders();
  // The programs first, so that none writes into a folder after it is gone.
  for (const auto& [ticket, entry] : registry.entries) {
    if (const pid_t* group = std::get_if<pid_t>(&entry.made)) kill(-*group, SIGKILL);
  }
  AwaitGroupsEnd(
      [&](pid_t group) {
        for (const auto& [ticket, entry] : registry.entries) {
          if (const pid_t* killed = std::get_if<pid_t>(&entry.made); killed && *killed == group) {
            return true;
          }
        }
        return false;
      },
      stop_processes);
  // The job's threads run on meanwhile, and one may add a file to a folder while it is removed,
  // which then stays: what is left is taken down again, a moment later, a few times at most. A
  // folder that jobs share and that holds what another put there stays each time, and so does
  // what another process has put in the place of what this one made.
  for (int pass = 0; pass < kStopPasses; ++pass) {
    if (pass > 0) {
      const timespec moment{.tv_sec = 0, .tv_nsec = kStopPassPause};
      nanosleep(&moment, nullptr);
    }
    bool left = false;
    for (auto entry = registry.entries.rbegin(); entry != registry.entries.rend(); ++entry) {
      const Removal* removal = std::get_if<Removal>(&entry->second.made);
      if (removal == nullptr) continue;
      Remove(*removal);
      struct stat there{};
      left = left || lstat(removal->path.c_str(), &there) == 0;
    }
    if (!left) break;
  }
}

void TakeDownForCrash() {
  crash_taking_down = true;
  for (int wait = 0; wait < kCrashMakingWaits && makings > makings_here; ++wait) {
    const timespec moment{.tv_sec = 0, .tv_nsec = kCrashMakingPause};
    nanosleep(&moment, nullptr);
  }
  ReleaseAllFolders();
  // The slots that this takes, each once, so that a registration's end cannot free its path.
  for (CrashSlot& slot : crash_slots) {
    int ready = CrashSlot::kReady;
    slot.state.compare_exchange_strong(ready, CrashSlot::kTaken);
  }
  const auto taken = [](const CrashSlot& slot) { return slot.state.load() == CrashSlot::kTaken; };
  for (const CrashSlot& slot : crash_slots) {
    if (taken(slot) && slot.group != 0) kill(-slot.group, SIGKILL);
  }
  AwaitGroupsEnd(
      [&](pid_t group) {
        for (const CrashSlot& slot : crash_slots) {
          if (taken(slot) && slot.group == group) return true;
        }
        return false;
      },
      crash_processes);
  crash_walk.entries_left = kCrashTreeEntries;
  // A crash on another thread than the job's leaves the job's running meanwhile, which may be
  // taking down a tree of its own in the same folders, as a converter's work folder once it has
  // ended: entries that vanish under one walk leave it short. What is left is taken down again, a
  // moment later, until that thread has done, a tenth of a second at most.
  for (int pass = 0; pass < kCrashPasses; ++pass) {
    if (pass > 0) {
      const timespec moment{.tv_sec = 0, .tv_nsec = kStopPassPause};
      nanosleep(&moment, nullptr);
    }
    bool left = false;
    // The newest first, as a stop takes them down.
    for (StopTicket below = ~StopTicket{0};;) {
      const CrashSlot* newest = nullptr;
      for (const CrashSlot& slot : crash_slots) {
        if (taken(slot) && slot.ticket < below &&
            (newest == nullptr || slot.ticket > newest->ticket)) {
          newest = &slot;
        }
      }
      if (newest == nullptr) break;
      below = newest->ticket;
      RemoveForCrash(*newest);
      struct stat there{};
      left = left ||
             (newest->path != nullptr && !newest->only_empty && lstat(newest->path, &there) == 0);
    }
    if (!left) break;
  }
  // A further take-down, for what was registered since, passes over these: a process group once
  // killed may have been reaped, and its number passed on.
  for (CrashSlot& slot : crash_slots) {
    int done = CrashSlot::kTaken;
    slot.state.compare_exchange_strong(done, CrashSlot::kTakenDown);
  }
}

}  // namespace brevane::docs::nio
