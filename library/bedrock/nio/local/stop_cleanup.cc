#include "bedrock/nio/local/stop_cleanup.h"

#include <signal.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::nio {
namespace {

// A folder or a file to remove; a folder with all it holds, unless `only_empty`.
struct Removal {
  std::string path;
  bool only_empty = false;
};

struct Registry {
  std::mutex mutex;
  StopTicket last = 0;
  // What to remove, or a process group, by ticket: the newest last, so that a stop takes down a
  // folder inside another before the one around it.
  std::map<StopTicket, std::variant<Removal, pid_t>> entries;
};

Registry& GetRegistry() {
  // Never destroyed: a stop may come while the process ends.
  static Registry* registry = new Registry();
  return *registry;
}

// Runs `make` and registers what it made, as `entry` makes it an entry, unless it made nothing.
template <typename Made, typename Entry>
StopTicket Register(const std::function<Made()>& make, Entry entry) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  Made made = make();
  if (made == Made{}) return 0;
  registry.entries.emplace(++registry.last, entry(std::move(made)));
  return registry.last;
}

StopTicket RegisterRemoval(const std::function<std::string()>& make, bool only_empty) {
  return Register(make,
                  [only_empty](std::string path) { return Removal{std::move(path), only_empty}; });
}

}  // namespace

StopTicket RemoveOnStop(const std::function<std::string()>& make) {
  return RegisterRemoval(make, false);
}

StopTicket RemoveOnStopOnceEmpty(const std::function<std::string()>& make) {
  return RegisterRemoval(make, true);
}

StopTicket KillOnStop(const std::function<pid_t()>& start) {
  return Register(start, std::identity());
}

void ForgetForStop(StopTicket ticket) {
  if (ticket == 0) return;
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.entries.erase(ticket);
}

void TakeDownForStop() {
  Registry& registry = GetRegistry();
  // Held until the process ends.
  registry.mutex.lock();
  // The programs first, so that none writes into a folder after it is gone.
  for (const auto& [ticket, entry] : registry.entries) {
    if (const pid_t* group = std::get_if<pid_t>(&entry)) kill(-*group, SIGKILL);
  }
  for (auto entry = registry.entries.rbegin(); entry != registry.entries.rend(); ++entry) {
    if (const Removal* removal = std::get_if<Removal>(&entry->second)) {
      static_cast<void>(GetLocalFileSystem().Remove(
          Path(removal->path),
          {removal->only_empty ? RecursiveOption::kNonRecursive : RecursiveOption::kRecursive}));
    }
  }
}

}  // namespace brevane::docs::nio
