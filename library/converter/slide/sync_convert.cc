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
  const uint64_t start = chunk_index_;
  const uint64_t end = start + std::min(chunk_size(), chunk_total_ - std::min(start, chunk_total_));
  if (start != 0 && completed < end) return;
  SendChunk(completed);
}

void SlideSyncImportEventHandler::SendChunk(uint64_t completed) {
  const OutType out_type = OutTypeOf(*ctx);
  const uint64_t start = chunk_index_;
  const uint64_t end = start + std::min(chunk_size(), chunk_total_ - std::min(start, chunk_total_));
  if (copy_failed_) return;
  if (ErrorRef failed = ProcessResource()) {
    if (failed.code() == pb::kMkdirError) {
      copy_failed_ = true;
      unwritten_ = std::move(failed);
      return;
    }
    ResponseFail(failed, start, chunk_total_, out_type, pb::kSlide);
    return;
  }
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(*ctx);
  if (presentation == nullptr) return;
  const uint64_t last = start == 0 ? 0 : end - 1;
  std::vector<std::shared_ptr<pb::SlideFileData>> files;
  std::vector<std::string> sent;
  for (uint64_t i = start; i <= last; ++i) {
    std::vector<std::string> ids = ChunkResourceIds(
        CollectedPageResources(*ctx), ChunkPageIds(*presentation, i, 1), resource_filter());
    ErrorOr<pb::SlideFileData> file = DocToCmdsByChunk(presentation, i, 1, ids);
    if (!file.ok()) {
      ResponseFail(file.error, i, chunk_total_, out_type, pb::kSlide);
      return;
    }
    for (const std::string& id : ids) resource_filter().Remember(id);
    files.push_back(file.val);
  }
  pb::ChunkResponse chunk = ChunkOfFiles(files, {}, start, chunk_total_);
  // The last chunk waits for the end of the job, which it answers.
  if (completed >= chunk_total_) {
    HoldLastFrame(std::move(chunk));
  } else {
    Response(chunk, out_type);
  }
  chunk_index_ = start == 0 ? 1 : start + chunk_size();
}

void SlideSyncImportEventHandler::ChunkEmptyResponse(const std::shared_ptr<DocContext>& context,
                                                     ErrorRef result, const std::string& timing) {
  if (result && result.code() != 0) return FailStream(result, timing);
  ErrorOr<uint64_t> total = GetTotalPage(*context);
  if (total.ok() && *total != 0) {
    // Slides whose completion was never signalled go out now rather than be lost.
    chunk_total_ = *total;
    while (chunk_index_ < chunk_total_) {
      const uint64_t before = chunk_index_;
      SendChunk(chunk_total_);
      if (chunk_index_ == before) break;
    }
    // A copy that fails here fails the job all the same.
    if (ErrorRef failed = TakeFailure()) return FailStream(failed, timing);
    return SendLastFrame(timing);
  }
  auto manager = std::make_shared<ResourceManager>();
  if (ErrorRef failed = manager->InitFs(*context->opts)) {
    return FailStream(MakeError(pb::kResourceManagerInitError, failed->ToString()), timing);
  }
  if (ErrorRef failed = ProcessResourceMapping(*context, *manager)) {
    return FailStream(failed, timing);
  }
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(*context);
  if (presentation == nullptr) return;
  ErrorOr<pb::SlideFileData> file = DocToCmds(presentation);
  if (!file.ok()) return FailStream(file.error, timing);
  HoldLastFrame(ChunkOfFiles({file.val}, {}, 0, 0));
  SendLastFrame(timing);
}

}  // namespace brevane::docs::converter::slide
