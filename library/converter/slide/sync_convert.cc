#include "converter/slide/sync_convert.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/response.h"
#include "converter/slide/base/chunks.h"
#include "converter/slide/base/doc_utils.h"

namespace brevane::docs::converter::slide {
namespace {

std::shared_ptr<core::slide::Presentation> PresentationOf(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr) return nullptr;
  return std::dynamic_pointer_cast<core::slide::Presentation>(ctx.impexp_ctx->docs);
}

}  // namespace

ErrorRef ProcessResourceMapping(const DocContext& ctx, ResourceManager& manager,
                                const std::function<void(const std::string&)>& report) {
  const auto say = [&report](const std::string& line) {
    if (report) {
      report(line);
    } else {
      std::cout << line << std::endl;
    }
  };
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(ctx);
  if (presentation == nullptr) return {};
  const Opts& opts = *ctx.opts;
  core::slide::ResourceMapManager& resources = *presentation->resource_map_manager();
  for (const auto& resource : resources.GetResources()) {
    if (resource == nullptr) continue;
    const std::string& pattern = resource->type() == core::slide::mutation::pb::ResourceType_image
                                     ? opts.img_uri_pattern
                                     : opts.att_uri_pattern;
    const std::string source = resource->src();
    if (pattern.empty() || source.find(pattern) != std::string::npos) continue;
    ErrorOr<std::string> local = manager.GetResource(source);
    if (CopyFailed(local)) return std::move(local.error);
    if (!local.ok()) {
      say("GetResource fail: " + local.error->ToString());
      continue;
    }
    if (local->empty()) {
      say("GetResource empty: " + resource->id() + "-" + source);
      continue;
    }
    resources.UpdateResourceSrc(resource->id(), BuildLocalUrl(pattern, *local));
  }
  return {};
}

pb::ChunkResponse ChunkOfFiles(const std::vector<std::shared_ptr<pb::SlideFileData>>& files,
                               const std::string& message, uint64_t chunk_index,
                               uint64_t chunk_total) {
  pb::ChunkResponse response = ChunkAnswer(0, message, pb::kSlide, chunk_index);
  for (const std::shared_ptr<pb::SlideFileData>& file : files) {
    response.mutable_chunk_total()->set_value(static_cast<uint32_t>(chunk_total));
    pb::EGChunkData chunk;
    *chunk.mutable_slide_chunk_data() = *file;
    response.add_chunks(chunk.SerializeAsString());
  }
  return response;
}

SlideSyncImportEventHandler::SlideSyncImportEventHandler(DocContext& context, uint64_t chunk_size)
    : SyncImportEventHandler(context, chunk_size) {
  // Every resource goes out once, with the first chunk that uses it.
  resource_filter().set_on(true);
}

ErrorRef SlideSyncImportEventHandler::ProcessResource() {
  if (resources_ == nullptr) {
    resources_ = std::make_shared<ResourceManager>();
    // The first chunk waits on this: the package that the import reads serves, rather than the
    // source opened, or decrypted, once more.
    const std::optional<nio::FileSystem> package = ImportedPackage(*ctx);
    ErrorRef failed =
        package ? resources_->InitFs(*ctx->opts, *package) : resources_->InitFs(*ctx->opts);
    if (failed) return MakeError(pb::kResourceManagerInitError, failed->ToString());
  }
  return ProcessResourceMapping(*ctx, *resources_);
}

namespace {

// The failure of a stream whose model lacks the slide at `index`, with what the model refused.
ErrorRef MissingSlide(const DocContext& ctx, uint64_t index, uint64_t total) {
  const std::string& refused = ctx.impexp_ctx == nullptr ? "" : ctx.impexp_ctx->warning;
  return MakeError(
      pb::kSlideChunkPageEmptyError,
      Format("SlideNotExist: slide {} of {} is not in the model{}{}", index + 1, total,
             refused.empty() ? "" : ", which left out what it could not hold: ", refused));
}

}  // namespace

void SlideSyncImportEventHandler::Process(uint64_t completed) {
  const OutType out_type = OutTypeOf(*ctx);
  if (chunk_total_ == 0) {
    ErrorOr<uint64_t> total = GetTotalPage(*ctx);
    if (!total.ok()) {
      ResponseFail(total.error, chunk_index_, 0, out_type, pb::kSlide);
      return;
    }
    chunk_total_ = *total;
  }
  // A presentation without slides goes out whole at the end.
  if (chunk_total_ == 0) return;
  const uint64_t start = chunk_index_;
  const uint64_t end = start + std::min(chunk_size(), chunk_total_ - std::min(start, chunk_total_));
  if (start != 0 && completed < end) return;
  SendChunk();
}

void SlideSyncImportEventHandler::SendChunk() {
  const OutType out_type = OutTypeOf(*ctx);
  const uint64_t start = chunk_index_;
  // Chunk 0 holds slide 0 alone, with the masters.
  const uint64_t end =
      start == 0 ? 1 : start + std::min(chunk_size(), chunk_total_ - std::min(start, chunk_total_));
  // The chunk that completes the presentation ends the stream, and once the import has ended no
  // chunk is sent again: without it the presentation is not whole, and the job fails.
  const bool completes = end >= chunk_total_;
  const auto fail = [&](ErrorRef failed, uint64_t index) {
    if (completes || finishing_ || failed.code() == pb::kMkdirError) {
      return FailJob(std::move(failed));
    }
    ResponseFail(failed, index, chunk_total_, out_type, pb::kSlide);
  };
  // After a failure of the job no chunk goes out.
  if (job_failed()) return;
  if (ErrorRef failed = ProcessResource()) return fail(std::move(failed), start);
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(*ctx);
  if (presentation == nullptr) return;
  std::vector<std::shared_ptr<pb::SlideFileData>> files;
  for (uint64_t i = start; i < end; ++i) {
    std::vector<std::string> ids = ChunkResourceIds(
        CollectedPageResources(*ctx), ChunkPageIds(*presentation, i, 1), resource_filter());
    ErrorOr<pb::SlideFileData> file = DocToCmdsByChunk(presentation, i, 1, ids);
    if (!file.ok() && file.code() == pb::kSlideChunkPageEmptyError) {
      // The model lacks a slide that the import has read: it refused the slide's page, or the
      // import has failed. The end of the import settles which, and its answer says why.
      if (!finishing_) return;
      return FailJob(MissingSlide(*ctx, i, chunk_total_));
    }
    if (!file.ok()) return fail(std::move(file.error), i);
    for (const std::string& id : ids) resource_filter().Remember(id);
    files.push_back(file.val);
  }
  pb::ChunkResponse chunk = ChunkOfFiles(files, {}, start, chunk_total_);
  // The last chunk waits for the end of the job, which it answers.
  if (completes) {
    HoldLastFrame(std::move(chunk));
  } else {
    Response(chunk, out_type);
  }
  chunk_index_ = end;
}

ErrorRef SlideSyncImportEventHandler::FinishStream() {
  if (job_failed()) return SyncImportEventHandler::FinishStream();
  ErrorOr<uint64_t> total = GetTotalPage(*ctx);
  if (total.ok() && *total != 0) {
    // Slides whose completion was never signalled go out now rather than be lost.
    chunk_total_ = *total;
    finishing_ = true;
    while (chunk_index_ < chunk_total_ && !job_failed()) {
      const uint64_t before = chunk_index_;
      SendChunk();
      if (chunk_index_ == before) break;
    }
    return SyncImportEventHandler::FinishStream();
  }
  // A presentation without slides goes out whole.
  auto manager = std::make_shared<ResourceManager>();
  if (ErrorRef failed = manager->InitFs(*ctx->opts)) {
    return MakeError(pb::kResourceManagerInitError, failed->ToString());
  }
  RETURN_IF_ERROR(ProcessResourceMapping(*ctx, *manager));
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(*ctx);
  if (presentation == nullptr) return {};
  ErrorOr<pb::SlideFileData> file = DocToCmds(presentation);
  RETURN_IF_ERROR(file);
  HoldLastFrame(ChunkOfFiles({file.val}, {}, 0, 0));
  return {};
}

}  // namespace brevane::docs::converter::slide
