// Records that the request, response, connection and pool sides of the HTTP client share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "bedrock/limits/limits.h"

namespace asio {
class io_context;
}

namespace brevane::docs::core::network::http {

// The time-outs of one socket stream, in milliseconds. Each connect phase (name resolution, TCP
// connect, TLS hand-shake) gets the connect time-out afresh, each read the read time-out and each
// written block the write time-out.
struct SocketOptions {
  int64_t connect_timeout_ms = 30000;
  int64_t read_timeout_ms = 30000;
  int64_t write_timeout_ms = 30000;
};

struct HttpClientOptions {
  SocketOptions socket_options;
  // Bounds the tasks being started at once and sizes the thread pool.
  int32_t concurrency = static_cast<int32_t>(std::thread::hardware_concurrency());
  // How many times a failed request is repeated, unless the request sets its own.
  int32_t retry_count = 1;
  // The whole time of one request from its commit, all its attempts, their heads and bodies
  // included; 0 or less: none.
  int64_t request_timeout_ms = limits::kMaxHttpRequestMs;
  // The most body bytes of one response; a body that declares or brings more fails.
  int64_t max_body_size = limits::kMaxHttpBodySize;
};

// The key of a pooled connection. Host names are compared byte by byte, so hosts that differ in
// letter case are pooled apart. `secure` asks for TLS, which port 443 always gets.
struct ConnectParam {
  std::string host;
  int32_t port = 0;
  bool secure = false;

  friend bool operator<(const ConnectParam& a, const ConnectParam& b) {
    return std::tie(a.host, a.port, a.secure) < std::tie(b.host, b.port, b.secure);
  }
  friend bool operator==(const ConnectParam&, const ConnectParam&) = default;
};

// What a response reaches of the request manager that produced it.
class HttpContext {
 public:
  virtual ~HttpContext() = default;
  virtual std::shared_ptr<asio::io_context> GetIoContext() const = 0;
  // Called before every blocking body read.
  virtual void CheckDeadlock() = 0;
};

// Receives byte counts: each piece as it passes, and each direction's total once.
class HttpDataUsageRecorder {
 public:
  virtual ~HttpDataUsageRecorder() = default;
  virtual void RecordSentDataBuffer(long long size) = 0;
  virtual void RecordSentDataUsage(long long size) = 0;
  virtual void RecordReadDataBuffer(long long size) = 0;
  virtual void RecordReadDataUsage(long long size) = 0;
};

}  // namespace brevane::docs::core::network::http
