/*
 * Downloads one resource into the file cache on behalf of several requests and gives each its
 * result. A start leads to Perform, which serves a completed cache entry directly or sends an HTTP
 * request, resuming a partial file where it can. The answer is checked, streamed to the cache file
 * and recorded, and the outcome then goes to success, failure or one more attempt. Requests,
 * priority and state changes are guarded by one mutex, while handlers run on copied or removed
 * requests with that mutex released. Once the state is finished, no request is accepted and a
 * running copy stops at its next chunk.
 */
#include "collab/core/common/download/download_task.h"

#include <algorithm>
#include <set>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/error/network_error.h"
#include "collab/core/base/network/http/http_connection.h"
#include "collab/core/base/network/service/connectivity_service.h"
#include "collab/core/base/network/service/network_await.h"
#include "collab/core/common/device/device_resource.h"
#include "collab/core/common/download/cache/durable_file.h"

namespace brevane::docs::core::network::download {
namespace {

constexpr Logger kTaskLogger{"DownloadTask"};
// 1 MiB. Progress and cancellation are looked at once per chunk, so this also sets how much may
// still be written after a cancel.
constexpr long long kCopyChunkSize = 1 << 20;
// The state moves from waiting to running to finished, or straight from waiting to finished when
// the last request is cancelled first. It is changed only with mutex_ held but read without it in
// places, and nothing here leaves finished.
constexpr int kStateWaiting = 0;
constexpr int kStateRunning = 1;
constexpr int kStateFinished = 2;

// What guards a resumed range: the server sends the whole, changed resource when it no longer
// matches.
std::string ValidatorOf(const HttpResource& resource) {
  // Empty when the server gave neither value; Perform then asks for the range without If-Range.
  return resource.etag.empty() ? resource.last_modify : resource.etag;
}

bool IsOutage(int32_t code) {
  for (const ErrorConst& outage :
       {HostNotFoundError, HostNotFoundNoAuthoritativeError, HostUnreachableError, NetworkDownError,
        NetworkUnreachableError}) {
    if (code == outage.code) return true;
  }
  return false;
}

// Whether a 206 answer carries the rest of the cached part: from the byte after it to the end of
// a resource of the size the cache knows, and as many bytes as its head says it sends.
bool RangeContinues(const http::HttpResponse& response, long long cached_size,
                    long long resource_size) {
  // With 400 of 1000 bytes cached, "bytes 400-999/1000" passes and must announce 600 bytes. A
  // range starting at 300 or 500 would duplicate or skip bytes in the appended file, and one
  // ending at 899 would leave it short.
  const std::optional<ContentRange> range =
      ParseContentRange(response->GetHeader(std::string(http::kHeaderContentRange)));
  if (!range || range->first != cached_size || range->last + 1 != range->total ||
      range->total != resource_size) {
    return false;
  }
  if (!response->BodyLengthKnown()) return true;  // the size of the file at the end tells
  return response->content_length() == range->last - range->first + 1;
}

// The client's answer to a 206 that came without a Range asked: the status error, holding it.
bool IsUnaskedPartial(const ErrorOr<http::HttpResponse>& response) {
  return response.code() == http::kHttpStatusErrorCode && response.val != nullptr &&
         (*response)->status_code() == 206;
}

}  // namespace

std::string ToString(const ResourceCacheInfo& info) {
  return Format("path:{} file_size:{} journal:{}", info.path.text(), info.status.size,
                info.resource.ToString());
}

// Copies until the source ends and returns the number of bytes written; errors carry the count
// reached so far. The sink is left open, and HandleHttpResponse closes it. A false from the
// progress function ends the copy as cancelled.
ErrorOr<long long> WriteToSink(nio::Source source, nio::RandomAccessSink sink,
                               const std::function<bool(long long)>& progress, long long budget) {
  long long total = 0;
  nio::Buffer buffer;
  while (true) {
    // Asked before each read, so it hears 0 first and the full total last: a body of 2.5 MiB read
    // in full chunks reports 0, 1, 2 and 2.5 MiB.
    if (progress && !progress(total)) return RequestCanceledError();
    buffer.Clear();
    const ErrorOr<int64_t> read = source.Read(buffer, kCopyChunkSize);
    // The end of the source arrives as an error code, so it has to be told apart before the
    // general failure check.
    if (read.code() == EndOfFileError.code) return total;
    if (!read.ok()) {
      kTaskLogger.I("write sink failed because read source fail. {} {}", total, read.ToString());
      return read.error->With<long long>(total);
    }
    if (*read <= 0) return total;
    // A chunk that does not fit is refused whole. With a budget of 1.5 MiB and 1 MiB chunks, the
    // first is written and the second fails with a count of 1 MiB. Subtracting from the budget,
    // rather than adding to the total, cannot overflow when the budget is INT64_MAX.
    if (buffer.Size() > budget - total) {
      const ErrorRef limit = DeviceResourceReachedLimit();
      kTaskLogger.I("write sink failed. write_size={} {}", total, limit->ToString());
      return limit->With<long long>(total);
    }
    const ErrorOr<int64_t> written = nio::WriteAll(sink, buffer, buffer.Size());
    if (!written.ok()) {
      kTaskLogger.I("write sink failed. write_size={} {}", total, written.ToString());
      return written.error->With<long long>(total + written.GetOr(0));
    }
    total += *written;
  }
}

DownloadTask::DownloadTask(const UrlResource& resource,
                           const std::shared_ptr<http::HttpClient>& client,
                           const std::shared_ptr<cache::FileCache>& file_cache,
                           CompleteCallback callback)
    : url_resource_(resource),
      http_client_(client),
      file_cache_(file_cache),
      complete_callback_(std::move(callback)) {
  self_completing = 1;
  // The cache entry stays locked for the whole life of the task object, not just while it
  // downloads; the destructor releases it under the same key.
  file_cache_->LockEntry(url_resource_.key);
}

DownloadTask::~DownloadTask() { file_cache_->UnlockEntry(url_resource_.key); }

// The caller must hold mutex_. Gives 0 when no request is left.
int DownloadTask::HighestPriorityLocked() const {
  int highest = 0;
  for (const auto& [id, request] : requests_) highest = std::max(highest, request->priority_);
  return highest;
}

int DownloadTask::request_priority() const {
  const std::lock_guard lock(mutex_);
  return priority_;
}

// Returns the request's id, or 0 when the task has finished or the request was already cancelled.
// Ids start at 1, which keeps 0 free for that, and a refused request may use up a number. The
// finished check shares mutex_ with TakeRequests, so no request can slip in after the others were
// collected for their answer.
int DownloadTask::AddRequest(const DownloadRequest& request, int priority) {
  const std::lock_guard lock(mutex_);
  if (state_.load() == kStateFinished) return 0;
  const int id = ++request_id_;
  if (!request.impl()->AttachToTask(id, shared_from_this()).ok()) return 0;
  request.impl()->priority_ = priority;
  requests_.emplace(id, request.impl());
  // Only a waiting task is raised: at priority 1, adding a request of 5 makes it 5, while a
  // running task keeps what it had.
  if (state_.load() == kStateWaiting && priority_ < priority) priority_ = priority;
  return id;
}

void DownloadTask::CancelRequest(int id) {
  std::shared_ptr<DownloadRequestImpl> cancelled;
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = requests_.find(id); found != requests_.end()) {
      kTaskLogger.I("cancel request id={}", id);
      // Holds the request past its removal from the map, so its handler can be called after the
      // lock is released.
      cancelled = found->second;
      requests_.erase(found);
      if (state_.load() == kStateWaiting) priority_ = HighestPriorityLocked();
    }
    // With nobody left to serve, the task ends here. A copy in progress sees the finished state at
    // its next progress call, and HandleDownloadResult then drops the outcome.
    if (requests_.empty()) {
      kTaskLogger.I("Task stop after all request canceled.");
      stopped_.store(true);
      state_.store(kStateFinished);
    }
  }
  if (cancelled) cancelled->NotifyDownloadResult(RequestCanceledError());
  if (stopped_.load()) OnTaskFinished(RequestCanceledError());
}

void DownloadTask::UpdatePriority() {
  const std::lock_guard lock(mutex_);
  // Computes the value afresh, so unlike AddRequest this can also lower the priority.
  if (state_.load() == kStateWaiting) priority_ = HighestPriorityLocked();
}

void DownloadTask::OnStart() {
  // A second start does nothing. The state check below covers a task whose requests were all
  // cancelled while it waited: it must not go back to running.
  if (started_.exchange(true)) return;
  {
    const std::lock_guard lock(mutex_);
    if (state_.load() != kStateWaiting) return;
    kTaskLogger.I("Task start. url={} ", url_resource_.url.Redacted());
    state_.store(kStateRunning);
  }
  // Called with the lock released, since Perform takes mutex_ again through GetRefer.
  Perform();
}

void DownloadTask::OnStop() {
  if (stopped_.exchange(true)) return;
  kTaskLogger.I("Task Stop. url={} ", url_resource_.url.Redacted());
  for (const auto& [id, request] : TakeRequests()) {
    request->NotifyDownloadResult(RequestCanceledError());
  }
}

// Gives callers a snapshot to walk without the lock while handlers run. A request in it may be
// cancelled meanwhile, which is why OnTaskProgress checks the flag of each one before calling it.
DownloadTask::RequestMap DownloadTask::CopyRequests() {
  const std::lock_guard lock(mutex_);
  return requests_;
}

// Finishing the state and emptying the map is one locked step. A request is therefore either
// removed by CancelRequest or taken here, and whoever gets it owes it the answer.
DownloadTask::RequestMap DownloadTask::TakeRequests() {
  const std::lock_guard lock(mutex_);
  state_.store(kStateFinished);
  return std::exchange(requests_, {});
}

// One HTTP request serves all attached requests, so only one referer can be sent: the first
// non-empty one found.
std::string DownloadTask::GetRefer() {
  for (const auto& [id, request] : CopyRequests()) {
    if (!request->refer_.empty()) return request->refer_;
  }
  return "";
}

// The least patient request decides for all: waits of 10 s and 3 s give 3 s. The empty case is
// handled apart because the loop would otherwise return the maximum duration.
std::chrono::nanoseconds DownloadTask::GetNetworkWaitTimeout() {
  const RequestMap requests = CopyRequests();
  if (requests.empty()) return std::chrono::seconds(10);
  std::chrono::nanoseconds shortest = std::chrono::nanoseconds::max();
  for (const auto& [id, request] : requests) {
    shortest = std::min(shortest, request->network_wait_timeout_);
  }
  return shortest;
}

void DownloadTask::OnTaskProgress(long long total, long long current) {
  for (const auto& [id, request] : CopyRequests()) {
    if (request->progress_handler_ && !request->canceled_.load()) {
      request->progress_handler_(request->url_resource_, total, current);
    }
  }
}

ErrorOr<ResourceCacheInfo> DownloadTask::GetResourceCacheInfo(const UrlResource& resource) {
  const ErrorOr<cache::CacheItem> item = file_cache_->Find(resource.key);
  if (!item.ok()) return MakeError(item, CacheError.code, CacheError.message);
  ASSIGN_OR_RETURN(HttpResource record, ParseHttpResource(item->data));
  if (record.IsExpired()) {
    static_cast<void>(file_cache_->Delete(resource.key));
    return CacheFileExpiredError();
  }
  return ResourceCacheInfo{
      .resource = std::move(record), .path = item->path, .status = item->status};
}

// Runs at the start and again for each further attempt. It reads the cache anew every time, so an
// attempt after an outage resumes from what had been stored by then.
void DownloadTask::Perform() {
  http::HttpRequest request(url_resource_.url, http::HttpMethod::kGet);
  if (const std::string refer = GetRefer(); !refer.empty()) request.AddHeader("Referer", refer);
  const ErrorOr<ResourceCacheInfo> info = GetResourceCacheInfo(url_resource_);
  if (info.ok() && info->resource.state == ResourceState::kCompleted) {
    kTaskLogger.I("resource cache is already completed: {} ", ToString(*info));
    OnTaskSucceed(*info);
    return;
  }
  if (info.ok()) {
    kTaskLogger.I("continue download with partial cache: {} ", ToString(*info));
    // Range offsets count from zero, so 400 cached bytes ask for "bytes=400-", the first byte not
    // yet held.
    request.AddHeader(std::string(http::kHeaderRange), Format("bytes={}-", info->status.size));
    if (!info->resource.content_type.empty()) {
      request.AddHeader("Accept", info->resource.content_type);
    }
    if (const std::string validator = ValidatorOf(info->resource); !validator.empty()) {
      request.AddHeader("If-Range", validator);
    }
  }
  HandleDownloadResult(HandleHttpResponse(http_client_->SendRequest(request)));
}

// One verifier returning false fails the download for every attached request. A completed cache
// entry never gets here, as Perform serves it without a response.
ErrorOr<void> DownloadTask::VerifyHttpResponse(const http::HttpResponse& response) {
  for (const auto& [id, request] : CopyRequests()) {
    if (request->verifier_ && !request->verifier_(request->url_resource_, response)) {
      return VerifyResponseFailed();
    }
  }
  return {};
}

ErrorOr<ResourceCacheInfo> DownloadTask::HandleHttpResponse(
    const ErrorOr<http::HttpResponse>& response) {
  if (state_.load() == kStateFinished) return RequestCanceledError();
  // Must come before the general error check. As a plain status error it would be final, while as
  // an invalid partial response HandleDownloadResult may try once more.
  if (IsUnaskedPartial(response)) {
    kTaskLogger.E("partial response to a request without range. {}", response.ToString());
    return InvalidPartialResponseError();
  }
  if (!response.ok()) {
    kTaskLogger.E("http request failed. {}", response.ToString());
    return response.error;
  }
  // Verified before the record or the file is touched, so a rejected response leaves a partial
  // download as it was.
  if (ErrorOr<void> verified = VerifyHttpResponse(*response); !verified.ok()) {
    kTaskLogger.E("response verify failed. {}", verified.ToString());
    return verified.error;
  }
  HttpResource record(url_resource_, *response);
  const auto save = [this](const HttpResource& saved) -> ErrorRef {
    const ErrorOr<void> upserted = file_cache_->Upsert(url_resource_.key, saved.ToString());
    if (upserted.ok()) return nullptr;
    kTaskLogger.E("update cache failed. {}", upserted.ToString());
    return MakeError(upserted, CacheError.code, CacheError.message);
  };
  const ErrorOr<ResourceCacheInfo> cache = GetResourceCacheInfo(url_resource_);
  nio::WriteMode mode = nio::WriteMode::kTruncate;
  if ((*response)->status_code() == 206) {
    // Appending is right only if the cached record equals the new one and the range starts where
    // the file ends. Otherwise the file would mix two versions of the resource or have a gap.
    if (!cache.ok() || !(record == cache->resource) ||
        !RangeContinues(*response, cache->status.size, cache->resource.size)) {
      kTaskLogger.E("partial response invalid. cache:{} new:{}",
                    cache.ok() ? cache->resource.ToString() : cache.ToString(), record.ToString());
      return InvalidPartialResponseError();
    }
    mode = nio::WriteMode::kAppend;
  } else {
    record.state = ResourceState::kDownloading;
    // The record is stored before any byte arrives, so a transfer that breaks off leaves an entry
    // Perform can resume. A 206 needs no such write, as its record is already there.
    RETURN_IF_ERROR(save(record));
  }

  const nio::Path path = file_cache_->GetCachePath(url_resource_.key);
  const std::shared_ptr<device::RegulatedFileSystem>& file_system = file_cache_->file_system();
  const ErrorOr<nio::RandomAccessSink> sink = nio::Scoped(file_system->GetRegulatedRandomAccessSink(
      path, {.create = nio::CreateOption::kCreateIfMissing, .write_mode = mode}));
  if (!sink.ok()) {
    kTaskLogger.E("open cache file failed. {} {}", path.text(), sink.ToString());
    return MakeError(sink, CacheFileOpenFailed.code, CacheFileOpenFailed.message);
  }
  const long long base = cache.ok() ? cache->status.size : 0;
  const long long length = (*response)->content_length();
  // A device with a restriction takes no more than what is left of it.
  long long budget = INT64_MAX;
  // A negative restriction means no limit. With a restriction of 100 and a usage of 70 the budget
  // is 30; a usage of 120 gives 0, and a negative usage counts as nothing used.
  if (const int64_t restriction = file_system->GetUsageRestriction(path); restriction >= 0) {
    budget = std::max<int64_t>(
        0, restriction - std::max<int64_t>(0, file_system->GetCurrentUsage(path)));
  }
  ErrorOr<long long> copied;
  cache::FileWriteback writeback(path);
  // A length already over the budget fails before the first byte is copied. WriteToSink still
  // checks each chunk, which covers a body whose length was not announced.
  if (length > budget) {
    copied = DeviceResourceReachedLimit()->With<long long>(0);
  } else {
    const std::shared_ptr<DownloadTask> self = shared_from_this();
    copied = WriteToSink((*response)->GetContentSource(), *sink,
                         [self, base, length, &writeback](long long written) {
                           if (self->state_.load() == kStateFinished) return false;
                           writeback.Advance(base + written);
                           self->OnTaskProgress(base + length, base + written);
                           return true;
                         },
                         budget);
  }
  // Saved now because the next steps overwrite the copy result with the outcome of closing and
  // syncing, and the record may need the byte count.
  const long long received = copied.GetOr(0);
  if (copied.ok()) copied = sink->Close().error;
  // The file is whole on disk before its record says so.
  if (copied.ok()) copied = writeback.Sync().error;
  if (!copied.ok()) {
    kTaskLogger.E("receive response failed. {}", copied.ToString());
    // The partial file and its record stay in the cache, so a later attempt can continue from
    // them.
    return copied.error;
  }
  // Only for a file written from its start: after an append the count covers just the tail, say
  // 600 of 1000 bytes, and would be the wrong size to record.
  if (mode == nio::WriteMode::kTruncate && !(*response)->BodyLengthKnown()) {
    // Chunks that ended with their last one, or a stream that ended cleanly: the body is whole,
    // and its size is what came.
    record.size = received;
    RETURN_IF_ERROR(save(record));
  }
  // Read back from the cache so that the size compared in HandleDownloadResult is that of the file
  // on disk, not the count of bytes received.
  return GetResourceCacheInfo(url_resource_);
}

void DownloadTask::HandleDownloadResult(const ErrorOr<ResourceCacheInfo>& result) {
  // Whoever finished the task has taken charge of its requests, so a late result is dropped.
  if (state_.load() == kStateFinished) return;
  if (result.code() == http::kHttpStatusErrorCode) {
    // After an error status the entry is discarded, and the next download of this resource starts
    // without a range.
    static_cast<void>(file_cache_->Delete(url_resource_.key));
    OnTaskFailed(result.error);
    return;
  }
  if (result.code() == InvalidPartialResponseError.code && !partial_retried_) {
    kTaskLogger.E("download failed by invalid partial response url={} {} ",
                  url_resource_.url.Redacted(), result.ToString());
    // Allows one fresh attempt. The entry is deleted first so that Perform sends no Range; a
    // second invalid partial response falls through to the failure below.
    partial_retried_ = true;
    static_cast<void>(file_cache_->Delete(url_resource_.key));
    Perform();
    return;
  }
  if (!result.ok()) {
    OnTaskFailed(result.error);
    return;
  }
  // Catches a body that ended early without a read error: 990 bytes on disk against 1000 recorded
  // must not be marked completed.
  if (result->status.size != result->resource.size) {
    kTaskLogger.E("download failed by invalid file size. file_size={} http_resource_size={}",
                  result->status.size, result->resource.size);
    static_cast<void>(file_cache_->Delete(url_resource_.key));
    OnTaskFailed(InvalidFileSizeError());
    return;
  }
  ResourceCacheInfo info = *result;
  info.resource.state = ResourceState::kCompleted;
  // A failed update is tolerated: the file is whole, so the requests still succeed and only the
  // completed mark is lost.
  static_cast<void>(file_cache_->Upsert(url_resource_.key, info.resource.ToString()));
  OnTaskSucceed(std::move(info));
}

void DownloadTask::OnTaskSucceed(ResourceCacheInfo info) {
  kTaskLogger.I("download succeed. url={} {} ", url_resource_.url.Redacted(), info.path.text());
  ProcessFileAndNotify(TakeRequests(), info);
  OnTaskFinished({});
}

// Puts the cache file where each request wants it, then notifies that request. An empty save path
// means the requester uses the cache file itself, so the file must stay in place.
void DownloadTask::ProcessFileAndNotify(const RequestMap& requests, const ResourceCacheInfo& info) {
  bool keep = false;
  std::set<nio::Path> save_paths;
  std::shared_ptr<device::RegulatedFileSystem> file_system;
  for (const auto& [id, request] : requests) {
    if (request->save_path_.empty()) {
      keep = true;
      continue;
    }
    save_paths.insert(request->save_path_);
    if (!file_system) file_system = request->GetFileSystem();
  }
  std::map<nio::Path, ErrorOr<void>> outcomes;
  // A move is possible only when nobody needs the cache file and there is a single target. Two
  // requests saving to A share one move; targets A and B, or A plus a request without a path, are
  // served by copies.
  if (!keep && save_paths.size() == 1) {
    const nio::Path& target = *save_paths.begin();
    ErrorOr<void> moved =
        file_system->Move(info.path, target, {.exist_option = nio::ExistOption::kReplaceIfExists})
            .error;
    if (!moved.ok()) {
      kTaskLogger.E("move download cache file from {} to {} failed. {}", info.path.text(),
                    target.text(), moved.ToString());
    }
    outcomes.emplace(target, std::move(moved));
  }
  for (const auto& [id, request] : requests) {
    ErrorOr<DownloadResponse> response =
        DownloadResponse{.path = info.path, .resource = info.resource};
    if (!request->save_path_.empty()) {
      const auto outcome = outcomes.find(request->save_path_);
      // Copies unless this path was already filled. A failed move therefore falls back to a copy,
      // and a failed copy is tried again for the next request with the same path, using that
      // request's own file system.
      if (outcome == outcomes.end() || !outcome->second.ok()) {
        ErrorOr<void> copied = request->GetFileSystem()
                                   ->Copy(info.path, request->save_path_,
                                          {.recursive = nio::RecursiveOption::kNonRecursive,
                                           .exist_option = nio::ExistOption::kReplaceIfExists,
                                           .link_option = nio::LinkOption::kNoFollowLinks,
                                           .copy_mode = nio::CopyMode::kContentAndAttributes})
                                   .error;
        if (!copied.ok()) {
          kTaskLogger.E("failed to copy download cache file from {} to {}. {}", info.path.text(),
                        request->save_path_.text(), copied.ToString());
          response = copied.error;
        }
        // Has to overwrite, since a failed move or copy may have left an entry for this path.
        outcomes.insert_or_assign(request->save_path_, std::move(copied));
      }
    }
    request->NotifyDownloadResult(response);
  }
  if (!keep && !info.resource.no_cache) {
    static_cast<void>(file_cache_->Delete(info.resource.key));
  }
}

void DownloadTask::OnTaskFailed(const ErrorOr<void>& error) {
  kTaskLogger.E("download failed. url={} {} ", url_resource_.url.Redacted(), error.ToString());
  bool wait = false;
  {
    const std::lock_guard lock(mutex_);
    // The task waits for the network at most once, and the test and the mark share one lock.
    // Either the error code points to an outage or the device reports no network.
    if (!network_waited_ && !stopped_.load() &&
        (IsOutage(error.code()) || ConnectivityService::Global()->GetActualNetworkInfo().status ==
                                       NetworkStatus::kUnavailable)) {
      network_waited_ = true;
      wait = true;
    }
  }
  // When a wait was started the requests stay attached and unanswered; its callback carries the
  // task on.
  if (wait && RetryForWaitNetwork()) return;
  for (const auto& [id, request] : TakeRequests()) {
    request->NotifyDownloadResult(error.error);
  }
  OnTaskFinished(error);
}

bool DownloadTask::RetryForWaitNetwork() {
  const std::chrono::nanoseconds timeout = GetNetworkWaitTimeout();
  kTaskLogger.I("network wait timeout={}", timeout.count());
  // A timeout of zero or less means no wait, and the caller reports the failure straight away.
  if (timeout < std::chrono::nanoseconds(1)) return false;
  // Held weakly so that a pending wait does not keep an abandoned task alive; the callback then
  // simply returns.
  const std::weak_ptr<DownloadTask> weak = weak_from_this();
  static_cast<void>(WaitUntilNetworkAvailable(
      [weak](ErrorOr<void> result) {
        const std::shared_ptr<DownloadTask> task = weak.lock();
        if (!task) return;
        if (result.ok()) {
          kTaskLogger.I("network available, retry download {}", task->url_resource_.url.Redacted());
          task->Perform();
        } else if (result.code() == TimedOutError.code) {
          kTaskLogger.E("wait network available timeout.");
          // This is an outage code too, but network_waited_ is already set, so OnTaskFailed
          // answers the requests instead of waiting again.
          task->OnTaskFailed(NetworkDownError());
        } else {
          task->OnTaskFailed(result);
        }
      },
      timeout));
  return true;
}

// Call it without mutex_ held, as the callback receives the task and may use it. The callback gets
// the outcome only, built from the error without a path, and runs before Complete.
void DownloadTask::OnTaskFinished(const ErrorOr<void>& result) {
  kTaskLogger.I("Task finished. {} {}", url_resource_.url.Redacted(), result.ToString());
  if (complete_callback_) {
    complete_callback_(shared_from_this(), ErrorOr<nio::Path>(result.error));
  }
  Complete();
}

}  // namespace brevane::docs::core::network::download
