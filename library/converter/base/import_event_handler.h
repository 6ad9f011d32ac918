// The handlers through which a streamed import answers while it runs: the importer's state hands
// them what it commits, and dispatch hands them the job's result once the command has run.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/command/command.h"
#include "converter/base/context.h"
#include "converter/base/resource_names.h"
#include "converter/base/response.h"
#include "converter/base/timer_watcher.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// Does nothing with any notification; the handlers of the document kinds say what they answer.
//
// A handler belongs to its job: the job's context owns the import state, which owns the handler.
// So the handler's reference back to the context owns nothing, and the job's last reference to its
// context frees all three; the handler must not be used once the context is gone.
class ImportEventHandler {
 public:
  explicit ImportEventHandler(DocContext& context) : ctx(&context) {}
  virtual ~ImportEventHandler() = default;

  // The commands that the import committed, in order.
  virtual void Process(const std::vector<std::shared_ptr<core::Command>>& commands) {}
  virtual void Process(const std::shared_ptr<core::Command>& command) {}
  // The import reached chunk `chunk`.
  virtual void Process(uint64_t chunk) {}
  // A failure that the import goes on after.
  virtual void Error(ErrorRef error) {}
  // Once, after the command has run, with its result and the job's timing line.
  virtual void ChunkEmptyResponse(const std::shared_ptr<DocContext>& context, ErrorRef result,
                                  const std::string& timing) {}
  // Once the command has run well, before the job's files are finished: builds what the stream
  // still lacks and holds the frame that ends it, so that what that takes is the job's as the rest
  // is. A failure met there, or earlier while answering, fails the whole job, which the command's
  // success does not know of.
  virtual ErrorRef FinishStream() { return {}; }

  // Keeps a log line of the job, which in the streamed way must not come between frames. Lines
  // arrive from any thread.
  void AppendLog(std::string_view line) {
    std::lock_guard lock(log_mutex_);
    log_text_.append(line).push_back('\n');
  }
  std::string log_text() const {
    std::lock_guard lock(log_mutex_);
    return log_text_;
  }

  DocContext* ctx;  // The job's, which outlives the handler.
  std::shared_ptr<TimerWatcher<>> timer;

 private:
  mutable std::mutex log_mutex_;
  std::string log_text_;
};

// The streamed import of one document kind. The chunks of the model are the kind's own; what all
// kinds share is how failures are framed, and that the frame that ends a stream that goes well
// waits for the end of the job.
template <pb::DataType kKind>
class SyncImportEventHandler : public ImportEventHandler {
 public:
  SyncImportEventHandler(DocContext& context, uint64_t chunk_size)
      : ImportEventHandler(context), chunk_size_(chunk_size) {}

  // A failure frame at the current chunk.
  void Error(ErrorRef error) override {
    ResponseFail(error, chunk_index_, chunk_total_, OutTypeOf(*ctx), kKind);
  }

  // A failed job ends its stream with one failure frame, chunk 0 of 0, and the frame held as the
  // last is dropped; a job that succeeded ends it with that frame.
  void ChunkEmptyResponse(const std::shared_ptr<DocContext>& context, ErrorRef result,
                          const std::string& timing) override {
    if (result && result.code() != 0) {
      FailStream(result, timing);
      return;
    }
    SendLastFrame(timing);
  }

  ErrorRef FinishStream() override { return std::move(failure_); }

  uint64_t chunk_size() const { return chunk_size_; }
  UniqueFilter& resource_filter() { return *resource_filter_; }

 protected:
  static OutType OutTypeOf(const DocContext& context) {
    return static_cast<OutType>(context.opts->out_type);
  }

  // Keeps `failed`, unless a failure is kept already, as the job's failure: a chunk that the stream
  // cannot end without fails the job as a whole import's failure does, rather than a frame in
  // mid-stream after which the stream ends with nothing.
  void FailJob(ErrorRef failed) {
    if (!failure_) failure_ = std::move(failed);
  }
  bool job_failed() const { return static_cast<bool>(failure_); }

  // Keeps `frame` as the one that ends the stream, until the job has ended: by then every file of
  // the job is in place, so that the frame means the job is done.
  void HoldLastFrame(pb::ChunkResponse frame) { last_frame_ = std::move(frame); }

  // Sends the frame held as the last; it answers the job. Its message is what the whole answer
  // of a job that succeeded carries: the job's log, its warnings among them, ending with the log
  // line of `timing`.
  void SendLastFrame(const std::string& timing) {
    if (!last_frame_) return;
    if (!timing.empty()) LogPrint(LogLevel::kWarning, "", "{}", timing);
    last_frame_->mutable_ret_msg()->set_value(SuccessMessage(log_text()));
    AnswerWithFrame(*last_frame_, OutTypeOf(*ctx));
    last_frame_.reset();
  }

  // Ends the stream with the failure frame of `failed`, chunk 0 of 0, whose message is the
  // failure's followed directly by `timing`; it answers the job.
  void FailStream(const ErrorRef& failed, const std::string& timing) {
    last_frame_.reset();
    AnswerWithFailureFrame(MakeError(failed.code(), Format("{}{}", failed->message, timing)),
                           OutTypeOf(*ctx), kKind);
  }

  uint64_t chunk_index_ = 0;  // Chunks sent so far.
  uint64_t chunk_total_ = 0;  // 0 while unknown.

 private:
  uint64_t chunk_size_;
  std::shared_ptr<UniqueFilter> resource_filter_ =
      std::make_shared<UniqueFilter>(ctx->opts->res_filter_switch == 1);
  std::optional<pb::ChunkResponse> last_frame_;
  ErrorRef failure_;
};

}  // namespace brevane::docs::converter
