// The engine behind the HTTP client: a pool of threads running one io_context, the connection
// pool on it, and one task per request that takes a connection, sends, retries a failed attempt
// while retries remain, and delivers the final result exactly once.
#pragma once

#include <asio/io_context.hpp>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/http/connection_pool.h"
#include "collab/core/base/network/http/http_connection.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/http/http_request.h"
#include "collab/core/base/network/http/http_response.h"

namespace brevane::docs::core::network::http {

inline constexpr ErrorConst RequestCanceledError{17601, "request has been canceled"};
inline constexpr ErrorConst RequestDuplicateStartError{17602, "request already started"};

class RequestManager : public HttpContext {
 public:
  // Queues the request; the callback gets the result on one of the manager's threads, and must not
  // wait there for another request of this manager, whose work needs those threads.
  virtual int32_t Commit(const HttpRequest& request, const ResponseCallback& callback) = 0;
  // True when a pending task was found and cancelled; its callback gets 17601.
  virtual bool Cancel(int task_id) = 0;
  // Cancels every pending task.
  virtual void Clean() = 0;
  // Blocks until the request is done, retries included, and no longer than its deadline, even
  // while callbacks hold every thread. Never on one of the manager's threads.
  virtual ErrorOr<HttpResponse> ExecuteImmediately(const HttpRequest& request) = 0;
  virtual void ClearConnectionPool() = 0;
};

class ThreadPool : public std::enable_shared_from_this<ThreadPool> {
 public:
  explicit ThreadPool(int thread_count);
  ~ThreadPool();
  // Threads named "HttpThread_{}" run the io_context until Stop. Once each.
  void Start();
  void Stop();
  const std::shared_ptr<asio::io_context>& io_context() const { return io_context_; }

 private:
  std::atomic<bool> started_ = false;
  std::atomic<bool> stopped_ = false;
  std::vector<std::thread> threads_;
  int thread_count_;
  std::shared_ptr<asio::io_context> io_context_;
};

enum class TaskStatus : int32_t { kCreated, kStarted, kFinished };

class RequestTask : public std::enable_shared_from_this<RequestTask> {
 public:
  RequestTask(const std::shared_ptr<HttpContext>& context, const HttpRequest& request,
              const ResponseCallback& callback, HttpClientOptions options);

  // The first attempt of a committed task.
  void Start(std::shared_ptr<ConnectionPool> pool);
  // Runs the task and waits for its result; 17602 when it had already started.
  ErrorOr<HttpResponse> ExecuteImmediately(std::shared_ptr<ConnectionPool> pool);
  // A task not yet started ends with 17601; true when this call ended it.
  bool Cancel();

  int32_t id() const { return id_; }
  bool cancelled() const { return cancelled_; }

 private:
  void DoSendRequest(std::shared_ptr<ConnectionPool> pool, bool fresh_connection);
  void HandleResponse(std::shared_ptr<ConnectionPool> pool, bool reused_connection,
                      const ErrorOr<HttpResponse>& result);
  // The one hand-off of the final result: the first caller wins, later results are dropped.
  void Finish(const ErrorOr<HttpResponse>& result);

  const int32_t id_;
  std::atomic<TaskStatus> status_ = TaskStatus::kCreated;
  ResponseCallback callback_;
  HttpRequest request_;
  std::shared_ptr<HttpContext> context_;
  int32_t retry_count_;
  bool fresh_retry_used_ = false;
  std::atomic<bool> cancelled_ = false;
  std::mutex mutex_;
  std::condition_variable finished_;
  ErrorOr<HttpResponse> result_;
};

class RequestManagerImpl final : public RequestManager,
                                 public std::enable_shared_from_this<RequestManagerImpl> {
 public:
  // Starts concurrency + 1 threads (5 when concurrency is 0 or less).
  explicit RequestManagerImpl(HttpClientOptions options);
  ~RequestManagerImpl() override;

  std::shared_ptr<asio::io_context> GetIoContext() const override;
  void CheckDeadlock() override {}
  int32_t Commit(const HttpRequest& request, const ResponseCallback& callback) override;
  bool Cancel(int task_id) override;
  void Clean() override;
  ErrorOr<HttpResponse> ExecuteImmediately(const HttpRequest& request) override;
  void ClearConnectionPool() override;

 private:
  void TryExecuteNext();
  std::shared_ptr<RequestTask> PopFirstTask();
  void ExecuteSingleTask(std::shared_ptr<RequestTask> task);
  int32_t Concurrency() const;

  std::shared_ptr<ThreadPool> thread_pool_;
  std::shared_ptr<ConnectionPool> connection_pool_;
  const HttpClientOptions options_;
  std::mutex mutex_;
  std::list<std::shared_ptr<RequestTask>> pending_;
  std::atomic<int32_t> executing_ = 0;
};

}  // namespace brevane::docs::core::network::http
