#include "bedrock/intrinsic/thread_desc.h"

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <utility>

namespace brevane::docs {
namespace intrinsic {
namespace {

// Linux refuses a longer name instead of cutting it.
constexpr size_t kMaxSystemNameLength = 15;

// The descriptions that threads gave themselves.
class ThreadContextGlobal {
 public:
  void Update(ThreadId thread, std::string description) {
    std::lock_guard lock(mutex_);
    descriptions_[thread] = std::move(description);
  }

  std::string Find(ThreadId thread) {
    std::lock_guard lock(mutex_);
    const auto found = descriptions_.find(thread);
    return found == descriptions_.end() ? std::string() : found->second;
  }

 private:
  std::mutex mutex_;
  std::map<ThreadId, std::string> descriptions_;
};

// What one thread knows about itself and the others.
class ThreadContext {
 public:
  void Update(std::string description) {
    pthread_setname_np(pthread_self(), description.substr(0, kMaxSystemNameLength).c_str());
    GetGlobal().Update(pthread_self(), description);
    cache_[pthread_self()] = std::move(description);
  }

  std::string_view Describe(ThreadId thread) {
    std::string& entry = cache_[thread];
    // A thread knows its own description. What the registry has under its handle may be that of an
    // ended thread, since handles are reused.
    if (entry.empty() && thread != pthread_self()) entry = GetGlobal().Find(thread);
    if (entry.empty()) entry = GetThreadDescBySystem(thread);
    if (entry.empty()) entry = fmt::format("{:#x}", thread);
    return entry;
  }

 private:
  static ThreadContextGlobal& GetGlobal() {
    static auto* const global = new ThreadContextGlobal;
    return *global;
  }

  std::map<ThreadId, std::string> cache_;
};

// Held by a thread key, not as a thread_local object: that would be destroyed before the
// destructors of other thread-local and static objects, which may still log.
ThreadContext& GetThreadContext() {
  static const pthread_key_t key = [] {
    pthread_key_t created;
    pthread_key_create(&created,
                       [](void* context) { delete static_cast<ThreadContext*>(context); });
    return created;
  }();
  auto* context = static_cast<ThreadContext*>(pthread_getspecific(key));
  if (context == nullptr) {
    context = new ThreadContext;
    pthread_setspecific(key, context);
  }
  return *context;
}

}  // namespace

std::string GetThreadDescBySystem(const ThreadId& thread) {
  char name[64] = {};
  return pthread_getname_np(thread, name, sizeof(name)) == 0 ? name : "";
}

}  // namespace intrinsic

void SetThreadDesc(std::string description) {
  intrinsic::GetThreadContext().Update(std::move(description));
}

std::string_view GetThreadDesc() { return GetThreadDesc(pthread_self()); }

std::string_view GetThreadDesc(const ThreadId& thread) {
  return intrinsic::GetThreadContext().Describe(thread);
}

}  // namespace brevane::docs
