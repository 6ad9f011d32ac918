#include "collab/core/base/network/http/request_manager.h"

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <optional>

#include "bedrock/intrinsic/thread_desc.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpTask"};
// asio's hint for an io_context whose every operation may run on any thread.
constexpr int kConcurrencyHintSafe = 0xA5100007;
constexpr int kDefaultThreadCount = 5;

int32_t GenerateTaskId() {
  static std::atomic<uint64_t> kTaskSeq = 1;
  return static_cast<int32_t>(kTaskSeq.fetch_add(1));
}

bool IsIdempotent(HttpMethod method) { return method != HttpMethod::kPost; }

// A request whose time ran out before an attempt, while it waited for a thread of its client,
// takes no connection.
ErrorOr<void> CheckTimeLeft(const HttpRequest& request) {
  if (request.deadline == std::chrono::steady_clock::time_point{} ||
      std::chrono::steady_clock::now() < request.deadline) {
    return nullptr;
  }
  return RequestDeadlineError();
}

}  // namespace

ThreadPool::ThreadPool(int thread_count)
    : thread_count_(thread_count),
      io_context_(
          std::make_shared<asio::io_context>(thread_count <= 1 ? 1 : kConcurrencyHintSafe)) {}

ThreadPool::~ThreadPool() { Stop(); }

void ThreadPool::Start() {
  bool expected = false;
  if (!started_.compare_exchange_strong(expected, true)) return;
  for (int i = 0; i < thread_count_; ++i) {
    threads_.emplace_back([io = io_context_, i] {
      SetThreadDesc(Format("HttpThread_{}", i));
      auto work = asio::make_work_guard(*io);
      io->run();
    });
  }
}

void ThreadPool::Stop() {
  bool expected = false;
  if (!stopped_.compare_exchange_strong(expected, true)) return;
  io_context_->stop();
  std::vector<std::thread> threads = std::move(threads_);
  for (std::thread& thread : threads) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

RequestTask::RequestTask(const std::shared_ptr<HttpContext>& context, const HttpRequest& request,
                         const ResponseCallback& callback, HttpClientOptions options)
    : id_(GenerateTaskId()),
      callback_(callback),
      request_(request),
      context_(context),
      retry_count_(request.retry_count == -1 ? options.retry_count : request.retry_count) {
  // The clock runs from the commit, for every attempt: a retry does not start it again.
  if (request_.deadline == std::chrono::steady_clock::time_point{} &&
      options.request_timeout_ms > 0) {
    request_.deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.request_timeout_ms);
  }
}

void RequestTask::Start(std::shared_ptr<ConnectionPool> pool) {
  TaskStatus expected = TaskStatus::kCreated;
  if (!status_.compare_exchange_strong(expected, TaskStatus::kStarted)) {
    kLogger.I("Task status is {}, can't start it.", static_cast<int>(expected));
    return;
  }
  kLogger.I("Task started.");
  DoSendRequest(std::move(pool), false);
}

ErrorOr<HttpResponse> RequestTask::ExecuteImmediately(std::shared_ptr<ConnectionPool> pool) {
  TaskStatus expected = TaskStatus::kCreated;
  if (!status_.compare_exchange_strong(expected, TaskStatus::kStarted)) {
    kLogger.I("Task status is {}, can't execute again.", static_cast<int>(expected));
    return RequestDuplicateStartError();
  }
  // Read before the attempt starts: from then on the request is the attempt's.
  const std::chrono::steady_clock::time_point deadline = request_.deadline;
  std::unique_lock lock(mutex_);
  asio::post(*context_->GetIoContext(),
             [pool, self = shared_from_this()] { self->DoSendRequest(pool, false); });
  const auto finished = [this] { return status_ == TaskStatus::kFinished; };
  if (deadline == std::chrono::steady_clock::time_point{}) {
    finished_.wait(lock, finished);
  } else if (!finished_.wait_until(lock, deadline, finished)) {
    // The exchange ends at the deadline on the client's threads, unless callbacks hold them all
    // and the request still waits for one: the caller stops waiting then all the same.
    kLogger.I("request deadline passed before its result");
    Finish(RequestDeadlineError());
  }
  return result_;
}

bool RequestTask::Cancel() {
  std::lock_guard lock(mutex_);
  if (status_ == TaskStatus::kFinished) {
    kLogger.I("Task status has done, can't cancel it.");
    return false;
  }
  kLogger.I("Task cancelled.");
  cancelled_ = true;
  Finish(RequestCanceledError());
  return true;
}

void RequestTask::DoSendRequest(std::shared_ptr<ConnectionPool> pool, bool fresh_connection) {
  const Url& url = request_.url;
  if (!url.IsHttpUrl()) {
    kLogger.I("http url({}) is invalid!", url.Redacted());
    return HandleResponse(pool, false, UrlInvalidError("http url({}) is invalid!", url.Redacted()));
  }
  // A head that would not go out as asked, a body that cannot be read, or no time left fails the
  // request before anything goes out, and for good.
  for (ErrorOr<void> check :
       {request_.CheckHead(), request_.CheckBody(), CheckTimeLeft(request_)}) {
    if (check.ok()) continue;
    kLogger.I("request cannot be sent: {}", check.ToString());
    std::lock_guard lock(mutex_);
    return Finish(ErrorOr<HttpResponse>(std::move(check.error)));
  }
  ConnectParam param{url.host(), url.port(), url.scheme() == Url::kHttpsScheme};
  HttpConnection connection = fresh_connection ? pool->AcquireNew(param) : pool->Acquire(param);
  request_.ResetBodyPosition();
  bool reused = connection.reused();
  std::move(connection)
      .SendRequest(request_,
                   [pool, reused, self = shared_from_this()](const ErrorOr<HttpResponse>& result) {
                     self->HandleResponse(pool, reused, result);
                   });
}

void RequestTask::HandleResponse(std::shared_ptr<ConnectionPool> pool, bool reused_connection,
                                 const ErrorOr<HttpResponse>& result) {
  std::unique_lock lock(mutex_);
  if (status_ == TaskStatus::kFinished) return;
  // A failure may hold its response too (a status other than 200 and 206): its stream runs on the
  // context's io_context, which the response must keep alive for as long as the caller keeps it.
  if (result.val != nullptr) (*result)->SetHttpContext(context_);
  if (!result.ok()) {
    kLogger.I("http task failed({}), retry({})", result.ToString(), retry_count_);
    // A pooled connection that the server closed meanwhile fails an exchange that never reached
    // it: an idempotent request gets one more try on a new connection, beyond its retries.
    // An invalid URL stays invalid, and a request whose time is up has none for another try.
    const bool final =
        result.code() == UrlInvalidError.code || result.code() == RequestDeadlineError.code;
    std::optional<bool> retry_fresh;
    if (reused_connection && !fresh_retry_used_ && result.val == nullptr &&
        IsIdempotent(request_.method) && !final) {
      fresh_retry_used_ = true;
      retry_fresh = true;
    } else if (retry_count_ > 0 && !final) {
      --retry_count_;
      retry_fresh = false;
    }
    if (!retry_fresh) return Finish(result);
    // The next attempt starts outside the lock, which its exchange's callback takes.
    lock.unlock();
    return DoSendRequest(std::move(pool), *retry_fresh);
  }
  Finish(result);
}

void RequestTask::Finish(const ErrorOr<HttpResponse>& result) {
  // Completion, cancellation and time-out may race: only the first one delivers.
  if (status_.exchange(TaskStatus::kFinished) == TaskStatus::kFinished) return;
  result_ = result;
  if (callback_) callback_(result_);
  callback_ = nullptr;  // what it captured goes with it
  finished_.notify_all();
}

RequestManagerImpl::RequestManagerImpl(HttpClientOptions options)
    : thread_pool_(std::make_shared<ThreadPool>(options.concurrency > 0 ? options.concurrency + 1
                                                                        : kDefaultThreadCount)),
      options_(options) {
  thread_pool_->Start();
  connection_pool_ = std::make_shared<ConnectionPool>(*thread_pool_->io_context(), options_);
}

RequestManagerImpl::~RequestManagerImpl() {
  pending_.clear();
  connection_pool_.reset();
  thread_pool_->Stop();
}

std::shared_ptr<asio::io_context> RequestManagerImpl::GetIoContext() const {
  return thread_pool_->io_context();
}

int32_t RequestManagerImpl::Concurrency() const {
  return options_.concurrency > 0 ? options_.concurrency : kDefaultThreadCount - 1;
}

int32_t RequestManagerImpl::Commit(const HttpRequest& request, const ResponseCallback& callback) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<RequestManagerImpl> self = shared_from_this();
  auto task = std::make_shared<RequestTask>(self, request, callback, options_);
  pending_.push_back(task);
  kLogger.W("Current executing task count ={}", executing_.load());
  if (executing_ < Concurrency()) {
    asio::post(*thread_pool_->io_context(), [self] { self->TryExecuteNext(); });
  }
  return task->id();
}

void RequestManagerImpl::TryExecuteNext() {
  while (true) {
    if (executing_ >= Concurrency()) {
      kLogger.W("Current executing count({}) has exceeded concurrency({})", executing_.load(),
                Concurrency());
      return;
    }
    std::shared_ptr<RequestTask> task = PopFirstTask();
    if (task == nullptr) return;
    if (task->cancelled()) {
      kLogger.W("The task has been canceled, no need to execute.");
      return;
    }
    ExecuteSingleTask(std::move(task));
  }
}

std::shared_ptr<RequestTask> RequestManagerImpl::PopFirstTask() {
  std::lock_guard lock(mutex_);
  kLogger.W("Current pending task count={}", pending_.size());
  if (pending_.empty()) return nullptr;
  std::shared_ptr<RequestTask> task = std::move(pending_.front());
  pending_.pop_front();
  return task;
}

void RequestManagerImpl::ExecuteSingleTask(std::shared_ptr<RequestTask> task) {
  ++executing_;
  task->Start(connection_pool_);
  --executing_;
}

bool RequestManagerImpl::Cancel(int task_id) {
  std::lock_guard lock(mutex_);
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if ((*it)->id() != task_id) continue;
    bool cancelled = (*it)->Cancel();
    pending_.erase(it);
    return cancelled;
  }
  return false;
}

void RequestManagerImpl::Clean() {
  std::list<std::shared_ptr<RequestTask>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(pending_);
  }
  for (const std::shared_ptr<RequestTask>& task : tasks) task->Cancel();
}

ErrorOr<HttpResponse> RequestManagerImpl::ExecuteImmediately(const HttpRequest& request) {
  CheckDeadlock();
  auto task = std::make_shared<RequestTask>(shared_from_this(), request, nullptr, options_);
  return task->ExecuteImmediately(connection_pool_);
}

void RequestManagerImpl::ClearConnectionPool() { connection_pool_->Clear(); }

}  // namespace brevane::docs::core::network::http
