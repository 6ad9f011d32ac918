// A loopback HTTP/1.1 server on threads of its own, plain or over TLS, for tests of the network
// code: each request head goes to a handler, whose reply is written back byte for byte, as fast or
// as slowly and for as long as the reply says, so that it can play a hostile server too.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "collab/core/base/network/testing/waiting.h"

struct ssl_ctx_st;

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
    // Over TLS, a close ends with the server's close_notify; without it, TCP alone ends, as when
    // anyone on the road cuts the stream.
    bool close_notify = true;
    // A close lets go of the connection at once, with what the client sent still unread, so that
    // the system resets it, as a server does that refuses a request body it has not read.
    bool reset = false;
  };
  // The server's certificate and key, PEM files, for TLS.
  struct Tls {
    std::string cert;
    std::string key;
  };
  // Nothing: close the connection without an answer. Called on the connection's thread.
  using Handler = std::function<std::optional<Reply>(const Request&)>;

  // Listens on 127.0.0.1 at a port of the system's choice, over TLS when `tls` is given. Request
  // bodies are not read.
  explicit CannedServer(Handler handler, std::optional<Tls> tls = std::nullopt);
  // Closes every connection and waits for every thread.
  ~CannedServer();

  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>", or over TLS "https://localhost:<port><path>", the name its
  // certificate is for.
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
  // Closes `fd` now, rather than when the server goes.
  void Release(int fd);
  // Whether the server is stopping, after waiting up to `pause` for it to.
  bool Stopping(std::chrono::milliseconds pause);

  Handler handler_;
  std::shared_ptr<ssl_ctx_st> tls_;  // empty for plain TCP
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
