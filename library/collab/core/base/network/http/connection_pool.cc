/*
 * Lends connections as shared handles and takes them back through the deleter of the last one.
 * Acquire tries the idle queue of the given parameters and falls back to AcquireNew; both end in
 * Lend, whose deleter calls Release. The mutex guards the map of idle queues. The pool has to be
 * owned by a shared_ptr: otherwise the weak pointer in Lend is empty and connections are deleted
 * instead of coming back.
 */
#include "collab/core/base/network/http/connection_pool.h"

#include <utility>

#include "bedrock/logging/log.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"ConnectionPool"};

}  // namespace

ConnectionPool::~ConnectionPool() { Clear(); }

HttpConnection ConnectionPool::Lend(Owned connection) {
  std::weak_ptr<ConnectionPool> weak = weak_from_this();
  // The handles share one count; the last one hands the connection back, or destroys it when the
  // pool is gone.
  return HttpConnection(std::shared_ptr<HttpConnectionImpl>(
      connection.release(), [weak](HttpConnectionImpl* released) {
        if (std::shared_ptr<ConnectionPool> pool = weak.lock()) {
          pool->Release(released);
        } else {
          delete released;
        }
      }));
}

HttpConnection ConnectionPool::Acquire(const ConnectParam& param) {
  std::lock_guard lock(mutex_);
  // Creates an empty queue when these parameters are new.
  std::deque<Owned>& queue = pool_[param];
  while (!queue.empty()) {
    Owned idle = std::move(queue.front());
    queue.pop_front();
    kLogger.W("Acquire Connection[{}] from pool.", static_cast<const void*>(idle.get()));
    // A dead connection is destroyed at the end of this pass, and the next one in the queue is
    // tried.
    if (idle->IsAlive()) return Lend(std::move(idle));
    kLogger.W("Connection[{}] is invalid to recycle.", static_cast<const void*>(idle.get()));
  }
  return AcquireNew(param);
}

HttpConnection ConnectionPool::AcquireNew(const ConnectParam& param) {
  auto created = std::make_unique<HttpConnectionImpl>(io_context_, param, options_);
  kLogger.W("Acquire Connection[{}] from new create.", static_cast<const void*>(created.get()));
  return Lend(std::move(created));
}

void ConnectionPool::Release(HttpConnectionImpl* connection) {
  // Ownership is taken before the lock, so a connection that is not kept is destroyed after the
  // mutex has been released.
  Owned owned(connection);
  std::lock_guard lock(mutex_);
  if (owned->keep_alive_ && owned->IsAlive()) {
    // The reference stays valid across the move below: only the pointer moves, not the connection
    // that holds the parameters.
    const ConnectParam& param = owned->param();
    kLogger.I("Recycle Connection[{}] to pool {}:{}", static_cast<const void*>(connection),
              param.host, param.port);
    pool_[param].push_back(std::move(owned));
    return;
  }
  kLogger.W("Connection[{}] is invalid to recycle.", static_cast<const void*>(connection));
}

void ConnectionPool::Clear() {
  std::map<ConnectParam, std::deque<Owned>> idle;
  {
    std::lock_guard lock(mutex_);
    // Empties the pool under the lock, so that the connections can be destroyed without holding
    // it.
    idle.swap(pool_);
  }
  for (auto& [param, queue] : idle) {
    for (Owned& connection : queue) {
      kLogger.W("Delete Connection[{}] from pool.", static_cast<const void*>(connection.get()));
      connection.reset();
    }
  }
}

}  // namespace brevane::docs::core::network::http
