// Waiting in the tests of the network code, which run on a machine busy with every other test.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

namespace brevane::docs::core::network {

// How much later than it is due a test may see an outcome: a few seconds, far below the minutes
// or the for ever of the faults that the tests catch.
inline constexpr std::chrono::seconds kLoadSlack{5};

// The longest a test waits for a sign it counts on, such as a server's reply having ended.
inline constexpr std::chrono::minutes kLongestWait{1};

// Waits until `held` is the last holder of its object, as a test must before it counts on what
// the release of the last one does, such as a connection going back to its pool. False when that
// takes longer than kLoadSlack.
template <typename T>
bool AwaitSoleHolder(const std::shared_ptr<T>& held) {
  const auto until = std::chrono::steady_clock::now() + kLoadSlack;
  while (held.use_count() > 1) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace brevane::docs::core::network
