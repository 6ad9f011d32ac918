#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/core/base/async/job.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource_errors.h"

namespace brevane::docs::core::resource {

enum class TransportTaskType : int32_t { kCache = 0, kUpload = 1, kDownload = 2 };
inline constexpr size_t kTransportTaskTypeCount = 3;

enum class TransportTaskPriority : int32_t { kLow = 0, kNormal = 1, kHigh = 2 };

// One transfer of one resource, owned by a shared pointer. Its job completes exactly once, however
// it ends. The transfer does not keep the task alive: letting go of an unfinished task abandons it,
// and its job fails with code 21006.
class TransportTask {
 public:
  using CompleteCallback = std::function<void(const std::string& id)>;

  TransportTask(TransportTaskType type, std::string id, ResourceMeta meta)
      : type_(type), id_(std::move(id)), resource_meta_(std::move(meta)) {}
  virtual ~TransportTask() = default;

  TransportTaskType type() const { return type_; }
  const std::string& id() const { return id_; }
  const ResourceMeta& resource_meta() const { return resource_meta_; }

  // The local path after a cache copy or a download, the remote address after an upload.
  async::Job<std::string> job() const { return completer_.job(); }

  // The queue orders by these two, and alone changes them.
  TransportTaskPriority priority() const { return priority_; }
  void set_priority(TransportTaskPriority priority) { priority_ = priority; }
  int64_t serial_number() const { return serial_number_; }
  void set_serial_number(int64_t number) { serial_number_ = number; }

  // Called when an executed task ends, before its job completes. Set it before Execute.
  void OnComplete(CompleteCallback callback) { complete_callback_ = std::move(callback); }

  // A task gets at most one of the next three calls.

  // Starts the transfer and does not block. The task may have ended on return.
  virtual void Execute() = 0;

  // Ends the task as a transfer that failed with `error`.
  virtual void Abandon(ErrorRef error) = 0;

  // Leaves the transfer, and all that follows from it, to `twin`, and shares its result.
  void Follow(const TransportTask& twin);

  // Asks a running transfer to stop, if it is of a kind that can. It then ends as usual.
  virtual void Cancel() {}

 protected:
  // True for the first call only: that caller must Finish the task.
  bool ClaimEnd() { return !ended_.exchange(true); }
  bool ended() const { return ended_; }
  void Finish(ErrorOr<std::string> value, bool executed);

 private:
  const TransportTaskType type_;
  const std::string id_;
  const ResourceMeta resource_meta_;
  const async::Completer<std::string> completer_ =
      async::Dispatcher::Default().NewCompleter<std::string>();

  std::atomic<TransportTaskPriority> priority_ = TransportTaskPriority::kNormal;
  int64_t serial_number_ = 0;
  CompleteCallback complete_callback_;
  std::atomic<bool> ended_ = false;
};

// A task whose transfer yields an R.
template <typename R>
class BaseTransportTask : public TransportTask {
 public:
  // Turns the transfer's result into the job's. It is called once, unless the task follows another.
  using CompletionFn = std::function<ErrorOr<std::string>(const ErrorOr<R>&)>;

  BaseTransportTask(TransportTaskType type, CompletionFn completion_fn, std::string id,
                    ResourceMeta meta)
      : TransportTask(type, std::move(id), std::move(meta)),
        completion_fn_(std::move(completion_fn)) {}
  ~BaseTransportTask() override { End(BareLifecycleError(), /*executed=*/false); }

  void Abandon(ErrorRef error) override { End(std::move(error), /*executed=*/false); }

 protected:
  void Notify(const ErrorOr<R>& result) { End(result, /*executed=*/true); }

 private:
  void End(const ErrorOr<R>& result, bool executed) {
    if (ClaimEnd()) Finish(completion_fn_(result), executed);
  }

  const CompletionFn completion_fn_;
};

}  // namespace brevane::docs::core::resource
