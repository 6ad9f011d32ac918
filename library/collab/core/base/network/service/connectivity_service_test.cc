/*
 * Checks that the connectivity service keeps a system view and an actual view of the network, and
 * that one-shot waits on the actual view end exactly once. ServiceTest builds its own server,
 * detector and service, so its tests start from an unknown network. WaitTest instead shares the
 * process's service, whose state carries over from test to test, so its tests first push a known
 * system state. Callbacks are recorded in Heard and Outcome under a lock, and the tests then
 * compare the recorded text or codes, using short timed waits to show that nothing more arrives.
 */
#include "collab/core/base/network/service/connectivity_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "collab/core/base/network/service/network_await.h"
#include "collab/core/base/network/testing/canned_server.h"

namespace brevane::docs::core::network {
namespace {

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using enum NetworkStatus;

// Notifications as "type:old->new".
class Heard {
 public:
  // The callback keeps a raw pointer to this object, so the recorder has to outlive the observer's
  // registration. The name is copied into it.
  NetworkInfoObserver Observer(std::string name) {
    return [this, name](const NetworkInfo& old, const NetworkInfo& now) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(name + ":" + ToString(old) + "->" + ToString(now));
    };
  }
  std::vector<std::string> Take() {
    const std::lock_guard lock(mutex_);
    // Taking also empties the list, so each check sees just the notifications since the previous
    // one, and an empty result means silence.
    return std::exchange(lines_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A detector whose probes the test counts and that never reaches a verdict by itself: its
// answers are inconclusive and a minute apart.
struct ServiceTest : testing::Test {
  Heard heard;  // outlives the notifications
  // Each reply closes its connection, so another probe has to connect anew and accepts() serves as
  // a count of probes. The server is declared before the detector because the detector's
  // initializer needs its port.
  CannedServer server{[](const CannedServer::Request&) {
    return std::optional(CannedServer::Ok("text/plain", "", true));
  }};
  NetworkDetector detector{server.UrlOf("/probe.gif"), DetectOptions{.interval_seconds = 60}};
  ConnectivityService service{detector};

  // Polls for up to 500 rounds of 10 ms, about 5 s, and returns the count as it stands, reached or
  // not. That limit is far below the detector's 60 s interval, so a probe seen here was not merely
  // the next periodic one.
  int WaitProbes(int count) {
    for (int spin = 0; server.accepts() < count && spin < 500; ++spin) {
      std::this_thread::sleep_for(10ms);
    }
    return server.accepts();
  }
};

TEST_F(ServiceTest, SystemUpdatesReachBothViewsAndVerdictsOnlyTheActualOne) {
  EXPECT_EQ(ToString(NetworkInfo{}), "[Unknown]N/A");
  service.AddObserver(SubscribeType::kSystem, heard.Observer("system"));
  service.AddObserver(heard.Observer("actual"));
  // A subscription type outside the known ones hears nothing: the exact lists compared below hold
  // no "other" line.
  service.AddObserver(static_cast<SubscribeType>(7), heard.Observer("other"));

  service.UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{"system:[Unknown]N/A->[Wifi]Available",
                                                    "actual:[Unknown]N/A->[Wifi]Available"}));
  EXPECT_EQ(detector.GetNetworkStatus(), kAvailable);  // the detector's new baseline
  // Repeating the same state changes neither view, so no observer is called.
  service.UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  EXPECT_TRUE(heard.Take().empty());

  // A verdict replaces the status of the actual view and keeps its type, hence Wifi on both sides
  // of the arrow. The system view stays Available, as the getter below confirms.
  service.HandleDetectResult(kCaptive);
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{"actual:[Wifi]Available->[Wifi]Captive"}));
  service.HandleDetectResult(kCaptive);
  EXPECT_TRUE(heard.Take().empty());
  EXPECT_EQ(service.GetSystemNetworkInfo(), (NetworkInfo{kAvailable, NetworkType::kWifi}));

  // A system update overwrites both fields of the actual view.
  service.UpdateSystemNetworkInfo({kAvailable, NetworkType::kEthernet});
  // The old values differ here because the verdict touched one view alone: the system view leaves
  // Wifi Available, while the actual one leaves Wifi Captive.
  EXPECT_EQ(heard.Take(), (std::vector<std::string>{"system:[Wifi]Available->[Ethernet]Available",
                                                    "actual:[Wifi]Captive->[Ethernet]Available"}));
  // Values outside the enums print like the default state instead of failing.
  EXPECT_EQ(ToString({static_cast<NetworkStatus>(9), static_cast<NetworkType>(9)}), "[Unknown]N/A");
}

TEST_F(ServiceTest, ActualObserversDriveDetection) {
  const int32_t system = service.AddObserver(SubscribeType::kSystem, heard.Observer("system"));
  // A fixed sleep is needed to show that something does not happen: a system observer alone must
  // not cause a probe.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(server.accepts(), 0);

  const int32_t actual = service.AddObserver(heard.Observer("actual"));
  EXPECT_EQ(WaitProbes(1), 1);
  service.RemoveObserver(actual);
  service.RemoveObserver(system);  // the table is empty: detection stops
  // Removing an id that is not in the table must do no harm.
  service.RemoveObserver(999);
  // The second probe has to come from detection starting again, since the first chain's next one
  // would be a minute away.
  service.AddObserver(heard.Observer("again"));
  EXPECT_EQ(WaitProbes(2), 2);  // a fresh chain probes at once
}

// The waits use the process's service, whose detector probes a loopback server that always
// answers like a captive portal.
class WaitTest : public testing::Test {
 protected:
  // Runs before the first fixture object is built, so the probe address is set before global_ asks
  // for the service in this suite.
  static void SetUpTestSuite() {
    portal_ = new CannedServer([](const CannedServer::Request&) {
      return std::optional(CannedServer::Ok(
          "text/html", "<meta http-equiv='refresh' content='0; url=/login'>", true));
    });
    SetDefaultProbeUrl(portal_->UrlOf("/probe.gif"));
  }
  static void TearDownTestSuite() { delete portal_; }

  // Collects the codes passed to a runnable. The runnable points back to this object, so an
  // Outcome must live until its wait can no longer call it.
  struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> codes;
    NetworkStateJob::Runnable Runnable() {
      return [this](ErrorOr<void> result) {
        const std::lock_guard lock(mutex);
        codes.push_back(result.code());
        changed.notify_all();
      };
    }
    // Returns a copy of the codes once `count` have come or the limit has passed, whichever is
    // first. Asking for one more than expected with a short limit, as in WaitFor(2, 200ms),
    // therefore checks that no extra call comes in that time.
    std::vector<int32_t> WaitFor(size_t count, std::chrono::milliseconds limit = 10s) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, limit, [&] { return codes.size() >= count; });
      return codes;
    }
  };

  static CannedServer* portal_;
  std::shared_ptr<ConnectivityService> global_ = ConnectivityService::Global();
};
CannedServer* WaitTest::portal_ = nullptr;

TEST_F(WaitTest, AlreadyThereSucceedsWithoutSubscribing) {
  global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  Outcome outcome;
  const auto wait = WaitUntilNetworkAvailable(outcome.Runnable(), 0s);
  EXPECT_EQ(outcome.WaitFor(1), (std::vector<int32_t>{0}));
  // Start has already marked the wait as done through Perform, so there is nothing left to cancel.
  EXPECT_FALSE(wait->Cancel());
}

TEST_F(WaitTest, TimesOutOnceAndHearsNothingAfter) {
  global_->UpdateSystemNetworkInfo({kUnavailable, NetworkType::kNoNetwork});
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  // Only a weak pointer is kept, so from here on the job lives through the observer that the
  // service holds.
  std::weak_ptr<NetworkStateJob> weak = WaitUntilNetworkAvailable(outcome.Runnable(), 1s);
  // The handle is dropped: the service keeps the wait alive.
  EXPECT_EQ(outcome.WaitFor(1), (std::vector<int32_t>{60}));
  // The clock was read before the wait began, so a time-out that fires early would show up as less
  // than 1 s.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
  // The target state now arrives, but the time-out has removed the subscription, so the count
  // stays at one.
  global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  EXPECT_EQ(outcome.WaitFor(2, 200ms).size(), 1u);
  // With the observer removed and the timer holding a weak pointer, nothing owns the job any more.
  EXPECT_TRUE(weak.expired());
}

TEST_F(WaitTest, CancelEndsTheWaitOnce) {
  global_->UpdateSystemNetworkInfo({kUnavailable, NetworkType::kNoNetwork});
  Outcome outcome;
  const auto wait = WaitUntilNetworkAvailable(outcome.Runnable(), 0s);
  EXPECT_TRUE(wait->Cancel());
  // The first call claimed the outcome, so the second one reports false and posts nothing.
  EXPECT_FALSE(wait->Cancel());
  EXPECT_EQ(outcome.WaitFor(1), (std::vector<int32_t>{89}));
  global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  EXPECT_EQ(outcome.WaitFor(2, 200ms).size(), 1u);
}

TEST_F(WaitTest, InterceptorAndUnavailability) {
  global_->UpdateSystemNetworkInfo({kUnavailable, NetworkType::kNoNetwork});
  Outcome wired;
  const auto wait = WaitUntilNetworkAvailable(wired.Runnable(), 0s, [](const NetworkInfo& info) {
    return info.type == NetworkType::kEthernet;
  });
  // The status matches but the interceptor refuses the type, so the wait goes on instead of
  // ending.
  global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
  EXPECT_EQ(wired.WaitFor(1, 200ms).size(), 0u);
  global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kEthernet});
  EXPECT_EQ(wired.WaitFor(1), (std::vector<int32_t>{0}));

  Outcome down;
  // The network was last set to Available, so this wait has to subscribe and is ended by the
  // update below.
  const auto gone = WaitUntilNetworkUnAvailable(down.Runnable(), 0s);
  global_->UpdateSystemNetworkInfo({kUnavailable, NetworkType::kNoNetwork});
  EXPECT_EQ(down.WaitFor(1), (std::vector<int32_t>{0}));
  EXPECT_FALSE(gone->Cancel());
}

// Sets three endings against each other: a 1 ms limit, a cancel on another thread and the awaited
// update on this one. Any of them may win, so only the number of calls is checked, not the code.
TEST_F(WaitTest, RacingOutcomesReachTheRunnableOnce) {
  for (int round = 0; round < 200; ++round) {
    global_->UpdateSystemNetworkInfo({kUnavailable, NetworkType::kNoNetwork});
    Outcome outcome;
    const auto wait = WaitUntilNetworkAvailable(outcome.Runnable(), std::chrono::milliseconds(1));
    std::thread canceller([&] { wait->Cancel(); });
    global_->UpdateSystemNetworkInfo({kAvailable, NetworkType::kWifi});
    // The thread uses this round's locals by reference, so it must finish before they go.
    canceller.join();
    ASSERT_EQ(outcome.WaitFor(1).size(), 1u);
    // Outlasts the 1 ms limit, giving a second, late call time to show up before the count is read
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_EQ(outcome.WaitFor(1).size(), 1u) << round;
  }
}

}  // namespace
}  // namespace brevane::docs::core::network
