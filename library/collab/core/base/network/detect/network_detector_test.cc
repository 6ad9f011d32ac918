#include "collab/core/base/network/detect/network_detector.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/intrinsic/thread_desc.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/testing/canned_server.h"

namespace brevane::docs::core::network {
namespace {

using std::chrono_literals::operator""s;
using Reply = CannedServer::Reply;

constexpr std::string_view kPortalPage =
    "<html><META HTTP-EQUIV='refresh' CONTENT='0; URL=/portal/login'></html>";

TEST(IsCaptivePortalTest, Cases) {
  struct Case {
    std::string_view content_type;
    std::string_view body;
    bool captive;
  };
  const Case kCases[] = {
      {"text/html; charset=utf-8", kPortalPage, true},
      {"text/plain", kPortalPage, false},
      {"text/html", "<meta http-equiv='refresh' content='10; url=/x'>", false},     // two digits
      {"text/html", "<meta http-equiv=\"refresh\" content=\"0; url=/x\">", false},  // double quotes
      {"text/html", "<meta\thttp-equiv='refresh'\ncontent='5;url=a>", true},
      {"text/html", "<meta http-equiv='refresh' content='5;url=>", false},  // \S+ takes the '>'
      {"text/html", "<meta http-equiv='refresh' content='5;url=a b>", false},
      {"text/html", "x<meta <meta http-equiv='refresh' content='1;  url=//h/p>>", true},
      {"TEXT/HTML", kPortalPage, false},  // the content type is matched exactly
      {"text/html", "", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsCaptivePortal(c.content_type, c.body), c.captive) << c.body;
  }
}

TEST(IsCaptivePortalTest, AgreesWithTheRegularExpression) {
  // Small pages only: the standard library's expressions recurse per character.
  const std::regex pattern("<meta\\s+http-equiv='refresh'\\s+content='\\d;\\s*url=\\S+>",
                           std::regex::ECMAScript | std::regex::icase);
  const std::string_view kPieces[] = {"<meta",
                                      "<META",
                                      " ",
                                      "\t",
                                      "\n",
                                      "http-equiv='refresh'",
                                      "HTTP-Equiv='Refresh'",
                                      "content='",
                                      "1",
                                      "12",
                                      ";",
                                      "url=",
                                      "URL=",
                                      "/x",
                                      ">",
                                      "'",
                                      "\"",
                                      "a"};
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::string body;
    const int count = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < count; ++i) body += kPieces[random() % std::size(kPieces)];
    // Half the time, a nearly complete tag to vary.
    if (round % 2 == 0) body = "<meta http-equiv='refresh' content='" + body;
    ASSERT_EQ(IsCaptivePortal("text/html", body), std::regex_search(body, pattern)) << body;
  }
}

// Verdicts as observers receive them, with the number of probes served by then. The record is
// shared with the observers, which a detector may call after its last handle is gone.
class Verdicts {
 public:
  using Counter = std::shared_ptr<std::atomic<size_t>>;

  NetworkStatusObserver Observer(Counter probes = nullptr) {
    return [state = state_, probes](NetworkStatus status) {
      const std::lock_guard lock(state->mutex);
      state->seen.push_back({status, probes ? static_cast<int>(probes->load()) : 0});
      state->threads.emplace_back(GetThreadDesc());
      state->changed.notify_all();
    };
  }
  // Waits until `count` verdicts exist; false after 10 s.
  bool WaitFor(size_t count) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, 10s, [&] { return state_->seen.size() >= count; });
  }
  struct Seen {
    NetworkStatus status;
    int probes;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen() const {
    const std::lock_guard lock(state_->mutex);
    return state_->seen;
  }
  std::vector<std::string> threads() const {
    const std::lock_guard lock(state_->mutex);
    return state_->threads;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> seen;
    std::vector<std::string> threads;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Answers the n-th probe (from 1) with script[n - 1], and the last entry ever after; `served`
// counts the probes.
std::unique_ptr<CannedServer> ScriptedServer(std::vector<Reply> script,
                                             Verdicts::Counter served = nullptr) {
  if (served == nullptr) served = std::make_shared<std::atomic<size_t>>(0);
  return std::make_unique<CannedServer>(
      [script = std::move(script), served](const CannedServer::Request&) {
        const size_t n = (*served)++;
        return std::optional(script[std::min(n, script.size() - 1)]);
      });
}

const Reply kImage = CannedServer::Ok("image/gif", "GIF89a", true);
const Reply kPlain = CannedServer::Ok("text/plain", "hello", true);
const Reply kPortal = CannedServer::Ok("text/html; charset=utf-8", kPortalPage, true);

TEST(NetworkDetectorTest, ClassifiesProbesAndCountsInconclusiveOnes) {
  // An image starts the count again; a captive portal does not.
  const auto served = std::make_shared<std::atomic<size_t>>(0);
  const auto server =
      ScriptedServer({kPlain, kPlain, kImage, kPlain, kPlain, kPortal, kPlain, kImage}, served);
  ASSERT_GT(server->port(), 0);
  Verdicts verdicts;
  NetworkDetector detector(server->UrlOf("/probe.gif"), DetectOptions{.interval_seconds = 0});
  detector.AddObserver(verdicts.Observer(served));
  ASSERT_TRUE(verdicts.WaitFor(4));
  detector.Stop();
  using enum NetworkStatus;
  EXPECT_EQ(verdicts.seen(),
            (std::vector<Verdicts::Seen>{
                {kAvailable, 3}, {kCaptive, 6}, {kUnavailable, 7}, {kAvailable, 8}}));
  EXPECT_EQ(verdicts.threads()[0].rfind("LoopThread@", 0), 0u) << verdicts.threads()[0];
  EXPECT_EQ(detector.GetNetworkStatus(), kAvailable);
}

// The peak of the process's resident memory, in KiB.
long PeakResidentKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(NetworkDetectorTest, EndlessAnswersAreReadNoFurtherThanAPortalPage) {
  // Only an HTML body can tell of a portal, and none is that long: each probe is inconclusive.
  const auto endless = [](std::string_view content_type) {
    return Reply{.bytes = Format("HTTP/1.1 200 OK\r\nContent-Type: {}\r\n\r\n", content_type),
                 .tail = std::string(65536, 'x'),
                 .repeat = -1};
  };
  const auto server = ScriptedServer({endless("text/html"), endless("text/plain")});
  Verdicts verdicts;
  const long before = PeakResidentKib();
  NetworkDetector detector(server->UrlOf("/probe.gif"), DetectOptions{.interval_seconds = 0});
  detector.AddObserver(verdicts.Observer());
  ASSERT_TRUE(verdicts.WaitFor(1));
  detector.Stop();
  EXPECT_EQ(verdicts.seen()[0].status, NetworkStatus::kUnavailable);
  EXPECT_LT(PeakResidentKib() - before, 64 << 10);
}

TEST(NetworkDetectorTest, LateObserverLearnsTheKnownVerdictOnce) {
  const auto server = ScriptedServer({kImage});
  Verdicts first, second;
  NetworkDetector detector(server->UrlOf("/probe.gif"), DetectOptions{.interval_seconds = 60});
  const int32_t id = detector.AddObserver(first.Observer());
  ASSERT_TRUE(first.WaitFor(1));
  EXPECT_EQ(detector.AddObserver(second.Observer()), id + 1);
  ASSERT_TRUE(second.WaitFor(1));
  EXPECT_EQ(second.seen()[0].status, NetworkStatus::kAvailable);
  EXPECT_EQ(second.threads()[0].rfind("LoopThread@", 0), 0u);
  EXPECT_EQ(server->accepts(), 1);  // one chain, not two
  EXPECT_EQ(first.seen().size(), 1u);
}

TEST(NetworkDetectorTest, ResetStatusIsTheBaselineOfTheNextProbe) {
  const auto server = ScriptedServer({kPlain});
  Verdicts verdicts;
  NetworkDetector detector(server->UrlOf("/probe.gif"), DetectOptions{.interval_seconds = 0});
  detector.ResetNetworkStatus(NetworkStatus::kUnavailable);
  detector.AddObserver(verdicts.Observer());
  ASSERT_TRUE(verdicts.WaitFor(1));  // the known verdict, handed to the new observer
  while (server->accepts() < 6) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  detector.Stop();
  EXPECT_EQ(verdicts.seen().size(), 1u);  // the probes confirmed it: no change
}

TEST(NetworkDetectorTest, OfflineFailuresAndRefusals) {
  // A name that cannot resolve means offline after one probe; the next is a minute away.
  Verdicts offline, later;
  NetworkDetector unresolvable("http://no-such-host.invalid/probe.gif",
                               DetectOptions{.interval_seconds = 60});
  unresolvable.AddObserver(offline.Observer());
  ASSERT_TRUE(offline.WaitFor(1));
  EXPECT_EQ(offline.seen()[0].status, NetworkStatus::kUnavailable);

  // A refused connection is inconclusive: unavailable only on the third such probe.
  const int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }();
  NetworkDetector refused(Format("http://127.0.0.1:{}/probe.gif", port),
                          DetectOptions{.interval_seconds = 1});
  const auto start = std::chrono::steady_clock::now();
  refused.AddObserver(later.Observer());
  ASSERT_TRUE(later.WaitFor(1));
  EXPECT_EQ(later.seen()[0].status, NetworkStatus::kUnavailable);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);  // two intervals: three probes
}

TEST(NetworkDetectorTest, AnEmptyProbeUrlProbesNothing) {
  Verdicts verdicts;
  NetworkDetector detector("", DetectOptions{.interval_seconds = 0});
  detector.AddObserver(verdicts.Observer());
  detector.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(verdicts.seen().empty());
  EXPECT_EQ(detector.GetNetworkStatus(), NetworkStatus::kUnknown);
}

TEST(NetworkDetectorTest, StopAndStartLeaveOneChain) {
  const auto server = ScriptedServer({kImage});
  Verdicts verdicts;
  constexpr std::chrono::milliseconds kInterval = 2s;
  NetworkDetector detector(server->UrlOf("/probe.gif"),
                           DetectOptions{.interval_seconds = kInterval / 1s});
  const auto wait_probes = [&](int count) {
    for (int spin = 0; server->accepts() < count && spin < 1000; ++spin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server->accepts();
  };
  detector.Start();
  ASSERT_EQ(wait_probes(1), 1);
  detector.Stop();
  detector.Start();  // probes at once; the step pending from before discards itself
  ASSERT_EQ(wait_probes(2), 2);
  // The next probe comes an interval later, alone: a second chain's would come with it, since
  // the two began together.
  ASSERT_EQ(wait_probes(3), 3);
  std::this_thread::sleep_for(kInterval / 4);
  EXPECT_EQ(server->accepts(), 3);

  // The last observer gone, probing stops; a new one starts an immediate probe.
  detector.RemoveObserver(detector.AddObserver(verdicts.Observer()));
  detector.RemoveObserver(12345);
  const int before = server->accepts();
  std::this_thread::sleep_for(kInterval * 5 / 4);
  EXPECT_EQ(server->accepts(), before);
  detector.AddObserver(verdicts.Observer());
  EXPECT_EQ(wait_probes(before + 1), before + 1);
  detector.Stop();
}

}  // namespace
}  // namespace brevane::docs::core::network
