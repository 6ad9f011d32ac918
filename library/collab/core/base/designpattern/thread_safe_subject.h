#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "collab/core/base/designpattern/observer.h"

namespace brevane::docs::core::designpattern {

// A list of listeners that does not keep them alive. They are called in the order registered, with
// no lock held, so they may call back.
template <typename T>
class ThreadSafeSubject {
 public:
  void Register(const std::shared_ptr<Listener<T>>& listener) {
    const std::lock_guard lock(mutex_);
    listeners_.push_back(listener);
  }

  // Removes every registration of `listener`.
  void UnRegister(const std::shared_ptr<Listener<T>>& listener) {
    const std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const auto& entry) {
      const auto live = entry.lock();
      return live == nullptr || live == listener;
    });
  }

  // Returns how many listeners were called.
  int Notify(const std::shared_ptr<T>& event) const {
    std::unique_lock lock(mutex_);
    const auto listeners = listeners_;
    lock.unlock();

    int called = 0;
    for (const auto& entry : listeners) {
      if (const auto listener = entry.lock()) {
        listener->Notify(event);
        ++called;
      }
    }
    return called;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Listener<T>>> listeners_;
};

}  // namespace brevane::docs::core::designpattern
