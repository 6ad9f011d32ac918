// A loopback HTTP/1.1 server on threads of its own, for tests of the network code: each request
// head goes to a handler, whose reply is written back byte for byte, as fast or as slowly and for
// as long as the reply says, so that it can play a hostile server too.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "collab/core/base/network/testing/waiting.h"

namespace brevane::docs::core::network {

// A socket listening on 127.0.0.1 at a port of the system's choice, with room for `backlog`
// connections that wait to be accepted; a descriptor of -1 when it cannot be had.
struct LoopbackListener {
  int fd = -1;
  int port = 0;
};
LoopbackListener ListenOnLoopback(int backlog);

class CannedServer {
 public:
  struct Request {
    std::string head;  // the request line and headers, through the empty line
    int index = 0;     // the number of earlier requests on the same connection
  };
  struct Reply {
    std::string bytes;   // written as they stand: status line, headers and body
    bool close = false;  // close the connection after writing
    // Written after `bytes`: `tail` `repeat` times, or until the client leaves when negative,
    // each after `pause`.
    std::string tail;
    int repeat = 0;
    std::chrono::milliseconds pause{0};
  };
  // Nothing: close the connection without an answer. Called on the connection's thread.
  using Handler = std::function<std::optional<Reply>(const Request&)>;

  // Listens on 127.0.0.1 at a port of the system's choice. Request bodies are not read.
  explicit CannedServer(Handler handler);
  // Closes every connection and waits for every thread.
  ~CannedServer();

  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>"
  std::string UrlOf(std::string_view path) const;
  int accepts() const { return accepts_; }
  // Waits until `count` replies have ended, each written whole or cut short by the client's
  // leaving, and its connection shut down if the reply closes it. False after kLongestWait.
  bool AwaitReplies(int count);

  // An answer with status 200, the given content type and body, and Content-Length.
  static Reply Ok(std::string_view content_type, std::string_view body, bool close = false);

 private:
  void Accept();
  void Serve(int fd);
  // Whether all of `bytes` went out.
  bool Send(int fd, std::string_view bytes);
  // Whether the server is stopping, after waiting up to `pause` for it to.
  bool Stopping(std::chrono::milliseconds pause);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> accepts_ = 0;
  int replies_ = 0;  // under `mutex_`
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> connections_;
  // Connections are served on detached threads, counted here, so that a server which lives as
  // long as the process keeps no finished thread unjoined.
  int serving_ = 0;
  std::thread acceptor_;
};

}  // namespace brevane::docs::core::network
