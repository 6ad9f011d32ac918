#include "bedrock/nio/local/stop_cleanup.h"

#include <signal.h>

#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "bedrock/nio/local/local_file_system.h"

namespace brevane::docs::nio {
namespace {

struct Registry {
  std::mutex mutex;
  StopTicket last = 0;
  // The path of a folder or a file, or a process group, by ticket: the newest last, so that a stop
  // takes down a folder inside another before the one around it.
  std::map<StopTicket, std::variant<std::string, pid_t>> entries;
};

Registry& GetRegistry() {
  // Never destroyed: a stop may come while the process ends.
  static Registry* registry = new Registry();
  return *registry;
}

template <typename Made>
StopTicket Register(const std::function<Made()>& make) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  Made made = make();
  if (made == Made{}) return 0;
  registry.entries.emplace(++registry.last, std::move(made));
  return registry.last;
}

}  // namespace

StopTicket RemoveOnStop(const std::function<std::string()>& make) { return Register(make); }

StopTicket KillOnStop(const std::function<pid_t()>& start) { return Register(start); }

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
    if (const std::string* folder = std::get_if<std::string>(&entry->second)) {
      static_cast<void>(GetLocalFileSystem().Remove(Path(*folder), {RecursiveOption::kRecursive}));
    }
  }
}

}  // namespace brevane::docs::nio
