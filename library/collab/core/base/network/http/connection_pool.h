// Idle keep-alive connections per host, port and security, reused oldest first. A connection
// comes back by itself when its last holder (the handles and a successful response) lets go; the
// pool then keeps it when it may be reused and is alive, and destroys it otherwise.
#pragma once

#include <asio/io_context.hpp>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "collab/core/base/network/http/http_connection.h"
#include "collab/core/base/network/http/http_records.h"

namespace brevane::docs::core::network::http {

// A copyable handle on a lent connection.
class HttpConnection {
 public:
  explicit HttpConnection(std::shared_ptr<HttpConnectionImpl> impl) : impl_(std::move(impl)) {}
  bool IsAlive() const { return impl_->IsAlive(); }
  // Whether the connection carried an earlier exchange.
  bool reused() const { return impl_->reused(); }
  // Hands the connection to the exchange, leaving this handle empty: the caller keeps no hold on
  // it that could outlast the exchange and keep it from the pool when its response lets go.
  void SendRequest(const HttpRequest& request, const ResponseCallback& callback) && {
    HttpConnectionImpl::SendRequest(std::move(impl_), request, callback);
  }
  const std::shared_ptr<HttpConnectionImpl>& impl() const { return impl_; }

 private:
  std::shared_ptr<HttpConnectionImpl> impl_;
};

class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
 public:
  ConnectionPool(asio::io_context& io, HttpClientOptions options)
      : io_context_(io), options_(options) {}
  ~ConnectionPool();

  // An idle live connection for `param`, or a new one (not yet connected). Never fails.
  HttpConnection Acquire(const ConnectParam& param);
  // Always a new connection, for a retry after a pooled one failed.
  HttpConnection AcquireNew(const ConnectParam& param);
  // Destroys every idle connection; those in use come back later.
  void Clear();

 private:
  using Owned = std::unique_ptr<HttpConnectionImpl>;

  HttpConnection Lend(Owned connection);
  void Release(HttpConnectionImpl* connection);

  asio::io_context& io_context_;
  const HttpClientOptions options_;
  std::recursive_mutex mutex_;
  std::map<ConnectParam, std::deque<Owned>> pool_;
};

}  // namespace brevane::docs::core::network::http
