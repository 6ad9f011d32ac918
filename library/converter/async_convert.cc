/*
 * Runs a conversion job on a worker thread and hands out slide chunks while it is still going. The
 * constructor sets up the shared import state, then starts the worker; both forms of GetChunks go
 * through CutChunk, which reads that state, and differ in whether the chunk goes to a file or back
 * in memory. The state has its own mutex, while result_mutex_ guards the worker's answer, which is
 * null until the job ends. A caller therefore has to expect a not-ready error and ask again.
 */
#include "converter/async_convert.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/protoutil/generated_files.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/base/results_on_crash.h"
#include "converter/inner_convert.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/slide/base/chunks.h"
#include "converter/slide/base/doc_utils.h"
#include "converter/slide/sync_convert.h"
#include "converter/wrapper.h"

namespace brevane::docs::converter {
namespace {

constexpr Logger kLogger{"ImportExportConverter"};

// The waiting states share one code, and the message tells which of them it is.
ErrorRef NotReady(std::string_view message) {
  return MakeError(pb::kSlideChunkPageEmptyError, message);
}

int FillFailure(int32_t code, const std::string& message, char* out, int* out_len) {
  pb::ImpExpResponse response;
  response.set_ret_code(code);
  response.set_ret_msg(message);
  return FillResponse(response, out, out_len);
}

}  // namespace

ImportExportConverter::ImportExportConverter(std::shared_ptr<Opts> opts)
    : ctx_(std::make_shared<DocContext>(std::move(opts))) {
  // No chunk could be handed out in any form: the job fails before it imports anything.
  if (ErrorRef unusable = CheckOutType(*ctx_->opts)) {
    // Set without the lock, as no worker exists yet. CutChunk reports this code before it looks at
    // state_, which is not set on this path.
    result_ = std::make_shared<pb::ImpExpResponse>();
    result_->set_ret_code(unusable.code());
    result_->set_ret_msg(unusable->message);
    return;
  }
  // The import context is made before the worker runs, so that it never changes under a reader.
  if (ctx_->opts->docs_type == static_cast<int32_t>(core::DocsType::kSlide) &&
      ctx_->opts->cmd_type == static_cast<int32_t>(CmdType::kImport) &&
      ctx_->opts->async_switch == 1) {
    InitImportHandler(ctx_, nullptr, OutWay::kCommandLine);
    // Set for an asynchronous slide import alone; without it CutChunk has no chunk to give.
    state_ = std::static_pointer_cast<SlideImporterState>(ctx_->impexp_ctx->state);
  }
  // The host's threads print chunks and answers by reflection while the worker imports.
  core::RegisterEveryGeneratedFile();
  try {
    // The thread starts last in the constructor, since the lambda uses the members through `this`.
    // The destructor joins it before they go.
    worker_ = std::thread([this] {
      std::shared_ptr<pb::ImpExpResponse> answer = ImportExport(ctx_, OutWay::kCommandLine);
      // The answer is the converter's to hand out from here on: what the job keeps stays.
      KeepResults();
      // Held for the store alone, so result() does not wait for the import.
      std::lock_guard lock(result_mutex_);
      result_ = std::move(answer);
    });
  } catch (const std::system_error& error) {
    throw std::system_error(error.code(), "thread constructor failed");
  }
}

ImportExportConverter::~ImportExportConverter() {
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<pb::ImpExpResponse> ImportExportConverter::result() const {
  std::lock_guard lock(result_mutex_);
  return result_;
}

std::string ImportExportConverter::AppendOptsPrint(const std::string& msg) const {
  if (ctx_ == nullptr || ctx_->opts == nullptr || ctx_->opts->opts_print_switch != 1) return msg;
  return msg + ctx_->opts->ToString();
}

ErrorRef ImportExportConverter::ProcessResource() {
  const std::shared_ptr<SlideImporterState>& state = state_;
  if (state == nullptr) return NotReady("ProcessResource impexp ctx not init");
  // The lines go through the logger, which the worker's own lines go through too.
  const auto report = [](const std::string& line) { kLogger.W(line); };
  std::lock_guard lock(state->mutex());
  if (resources_ == nullptr) {
    resources_ = std::make_shared<ResourceManager>();
    if (ErrorRef failed = resources_->InitFs(*ctx_->opts)) {
      report("ResourceManager InitFs fail: " + failed->ToString());
    }
  }
  return slide::ProcessResourceMapping(*ctx_, *resources_, report);
}

ErrorOr<ImportExportConverter::Chunk> ImportExportConverter::CutChunk(size_t start, size_t count) {
  // A failed job answers for every chunk from then on, even for slides that were ready.
  if (const std::shared_ptr<pb::ImpExpResponse> job = result();
      job != nullptr && job->ret_code() != 0) {
    return MakeError(job->ret_code(), job->ret_msg());
  }
  const std::shared_ptr<SlideImporterState>& state = state_;
  if (state == nullptr) return NotReady("GetTotalPage impexp ctx not init");
  int64_t published = -1;
  {
    // Released at the end of this block, because ProcessResource locks the same mutex itself.
    std::lock_guard lock(state->mutex());
    published = state->published_total();
  }
  // A negative total means that none is published yet; 0 is a real total and is handled below.
  if (published < 0) return NotReady("GetTotalPage cnt collector not set");
  auto chunk = std::make_shared<Chunk>();
  chunk->total = static_cast<uint64_t>(published);
  RETURN_IF_ERROR(ProcessResource());
  // Past the end a chunk holds no slide, and is named after the total.
  const uint64_t first = std::min<uint64_t>(start, chunk->total);
  // Counting from what is left keeps the end within the total. With 10 slides, start 8 and count 5
  // give first 8, slides 2 and end 10; start 12 gives first 10, slides 0 and end 10.
  const uint64_t slides = std::min<uint64_t>(count, chunk->total - first);
  chunk->end = first + slides;
  // Compared with the chunk's end, so the slides before it must be ready too and not just its own.
  if (state->slice_count() < chunk->end) return NotReady("IsChunkReady not ready");

  // Held until the return, since the presentation, the resource lists and filter_ are used below
  // while the worker may still be importing.
  std::lock_guard lock(state->mutex());
  const std::shared_ptr<core::slide::Presentation>& presentation = state->presentation();
  // There is no slide to cut by, so the presentation is encoded as a whole.
  if (chunk->total == 0) {
    ErrorOr<pb::SlideFileData> whole = slide::DocToCmds(presentation);
    RETURN_IF_ERROR(whole);
    chunk->file = whole.val;
    return MakeOKWithShared(std::move(chunk));
  }
  const auto& published_resources = state->published_resources();
  // Collects the resource ids of the chunk's pages; a page with none published gives null. filter_
  // brings in the ids that earlier chunks remembered.
  const std::vector<std::string> ids = slide::ChunkResourceIds(
      [&published_resources](const std::string& page) -> const std::vector<std::string>* {
        const auto found = published_resources.find(page);
        return found == published_resources.end() ? nullptr : &found->second;
      },
      slides == 0 ? std::vector<std::string>() : slide::ChunkPageIds(*presentation, first, slides),
      *filter_);
  ErrorOr<pb::SlideFileData> file =
      slide::DocToCmdsByChunk(presentation, first, static_cast<int>(slides), ids);
  RETURN_IF_ERROR(file);
  // Done after the encoding has succeeded, so a failed chunk leaves its ids unremembered for the
  // next try.
  for (const std::string& id : ids) filter_->Remember(id);
  chunk->file = file.val;
  return MakeOKWithShared(std::move(chunk));
}

int ImportExportConverter::GetChunks(size_t start, size_t count, char* out, int* out_len) {
  ErrorOr<Chunk> chunk = CutChunk(start, count);
  if (!chunk.ok()) {
    return FillFailure(chunk.code(), AppendOptsPrint(chunk.error->message), out, out_len);
  }
  const Opts& opts = *ctx_->opts;
  // Named after the end, so with dst_path out/deck the chunk that ends at slide 10 goes to
  // out/deck.10.
  const std::string path = Format("{}.{}", opts.dst_path, chunk->end);
  const ErrorRef written = WriteModelFile(*chunk->file, path, opts);
  if (written && written.code() != 0) {
    return FillFailure(written.code(), AppendOptsPrint(written->message), out, out_len);
  }
  // Read again after the cut, since the job may have ended meanwhile. Null means that it still
  // runs, and the chunk gets a plain success.
  const std::shared_ptr<pb::ImpExpResponse> job = result();
  if (job == nullptr) return FillSuccessResponse(chunk->total, path, out, out_len);
  return FillLastResponse(job, chunk->total, path, out, out_len);
}

std::shared_ptr<ChunkData> ImportExportConverter::GetChunks(size_t start, size_t count) {
  auto answer = std::make_shared<ChunkData>();
  const auto fail = [&](int32_t code, const std::string& message) {
    answer->ret_code = code;
    answer->ret_msg = AppendOptsPrint(message);
    return answer;
  };
  ErrorOr<Chunk> chunk = CutChunk(start, count);
  if (!chunk.ok()) return fail(chunk.code(), chunk.error->message);
  const int32_t out_type = ctx_->opts->out_type;
  if (out_type == static_cast<int32_t>(OutType::kJson)) {
    ErrorOr<std::string> text = PbToJson(*chunk->file, false, false);
    if (!text.ok()) return fail(text.code(), text.error->message);
    answer->chunk_data = std::move(text).Take();
  } else if (out_type == static_cast<int32_t>(OutType::kBytes)) {
    // The bytes of the SlideFileData, as the file form writes them.
    answer->chunk_data = chunk->file->SerializeAsString();
  } else {
    return fail(pb::kUnknownOutType, UnknownOutType(*ctx_->opts)->message);
  }
  answer->total = static_cast<int32_t>(chunk->total);
  // Once the job has ended, its code and message replace the ones in the answer.
  if (const std::shared_ptr<pb::ImpExpResponse> job = result()) {
    answer->ret_code = job->ret_code();
    answer->ret_msg = job->ret_msg();
  }
  return answer;
}

int FillSuccessResponse(size_t total, const std::string& chunk_path, char* out, int* out_len) {
  pb::ImpExpResponse response;
  response.set_ret_code(0);
  response.mutable_data()->set_total(static_cast<int32_t>(total));
  response.mutable_data()->mutable_chunkpath()->set_value(chunk_path);
  return FillResponse(response, out, out_len);
}

// The job's own code and message go out with the chunk, so a job that failed after CutChunk looked
// is still reported.
int FillLastResponse(const std::shared_ptr<pb::ImpExpResponse>& result, size_t total,
                     const std::string& chunk_path, char* out, int* out_len) {
  pb::Data& data = *result->mutable_data();
  data.set_total(static_cast<int32_t>(total));
  data.mutable_chunkpath()->set_value(chunk_path);
  return FillResponse(*result, out, out_len);
}

}  // namespace brevane::docs::converter
