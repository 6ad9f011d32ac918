// One HTTP/1.1 connection to one host and port, lent out by the connection pool. Each request sent
// on it runs as a request machine: connect, write the head and the body blocks, receive the head,
// follow redirects, and hand the result to the callback exactly once. The body is read later
// through the response, which holds the connection until it is gone.
#pragma once

#include <asio/io_context.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/http/http_request.h"
#include "collab/core/base/network/http/http_response.h"
#include "collab/core/base/network/http/socket_stream.h"

namespace brevane::docs::core::network::http {

inline constexpr ErrorConst HttpRedirectExceedTimes{17524, "http redirect times has exceeded"};
inline constexpr int32_t kHttpStatusErrorCode = 17523;  // "http code is {}"
// A redirect from https to http, which would send the rest of the exchange in the clear.
inline constexpr ErrorConst HttpRedirectDowngradeError{17525,
                                                       "http redirect from https to http refused"};

using ResponseCallback = std::function<void(const ErrorOr<HttpResponse>&)>;

enum class RequestStatus : int32_t {
  kInit,
  kConnecting,
  kSending,
  kReceiving,
  kCompleting,
  kFinished,
};

class HttpConnectionImpl : public std::enable_shared_from_this<HttpConnectionImpl> {
 public:
  static constexpr std::chrono::seconds kDefaultKeepAliveDuration{30};
  static constexpr long long kBodyBlockSize = 131072;

  HttpConnectionImpl(asio::io_context& io, const ConnectParam& param, HttpClientOptions options);

  // Before its keep-alive deadline, its stream open, drained and not closed by the peer.
  bool IsAlive() const;
  // Whether an exchange has already run on this connection.
  bool reused() const { return exchanges_ > 0; }

  // Starts one exchange on `connection`, which it takes over; the callback gets its result exactly
  // once, on the io_context.
  static void SendRequest(std::shared_ptr<HttpConnectionImpl> connection,
                          const HttpRequest& request, const ResponseCallback& callback);

  // Settles the reuse state and returns what the callback gets: a status other than 200 and 206
  // becomes error 17523 holding the response. `delivered`: a callback will take a success, whose
  // response then holds this connection.
  ErrorOr<HttpResponse> HandleRequestCompleted(bool delivered, ErrorOr<HttpResponse> result);
  void OnResponseSucceed(const std::shared_ptr<HttpResponse>& response);

  const ConnectParam& param() const { return param_; }
  const std::string& name() const { return name_; }
  Logger logger() const { return Logger{name_}; }
  asio::io_context& io_context() { return io_context_; }
  const HttpClientOptions& options() const { return options_; }
  // When the current exchange must end, its body read included; a default-made one for none.
  std::chrono::steady_clock::time_point deadline() const { return deadline_; }

  std::atomic<int32_t> redirect_times_ = 0;
  std::atomic<bool> keep_alive_ = false;

 private:
  // `self` is this connection, moved into the exchange's actions.
  void DoSendRequest(std::shared_ptr<HttpConnectionImpl> self, HttpRequest request,
                     std::shared_ptr<ProtocolLayer> stream, const ResponseCallback& callback);

  asio::io_context& io_context_;
  const ConnectParam param_;
  std::shared_ptr<ProtocolLayer> stream_;
  std::atomic<int64_t> expire_time_us_ = 0;  // system clock, microseconds
  std::atomic<int32_t> exchanges_ = 0;
  std::atomic<std::chrono::steady_clock::time_point> deadline_{};
  const HttpClientOptions options_;
  std::string name_;
};

}  // namespace brevane::docs::core::network::http
