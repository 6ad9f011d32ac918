// The in-process chunk interface: a host imports a presentation in the background and fetches its
// model slide range by slide range while the import runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bedrock/error/error.h"
#include "converter/base/context.h"
#include "converter/base/opts.h"
#include "converter/base/resource_names.h"
#include "converter/impexp/res_manager.h"
#include "converter/impexp/slide_importer_state.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter {

// What the memory form of GetChunks answers.
struct ChunkData {
  int32_t ret_code = 0;
  std::string ret_msg;
  int32_t total = 0;       // The presentation's slide total; 0 on a failure.
  std::string chunk_data;  // The chunk's SlideFileData as JSON; empty on a failure.
};

// Runs the job of `opts` (a presentation import with `async_switch` 1 and both URL patterns) on a
// worker thread, answered as a command-line job, with its process-wide set-up (the capture of
// standard output among it). GetChunks answers at once: 1077 while the import has not come far
// enough ("GetTotalPage impexp ctx not init", "GetTotalPage cnt collector not set", "IsChunkReady
// not ready"), the job's failure once it has failed, else the chunk: the slides from `start` on,
// `count` of them (fewer at the end), with the resources that no earlier chunk carried, their
// sources rewritten to the URL patterns. A deck without slides is one chunk, the whole model. An
// `out_type` other than 1 and 2 fails the job at once with 1052, before anything is imported. One
// GetChunks call at a time; the destructor waits for the import to end.
class ImportExportConverter {
 public:
  explicit ImportExportConverter(std::shared_ptr<Opts> opts);
  virtual ~ImportExportConverter();
  ImportExportConverter(const ImportExportConverter&) = delete;
  ImportExportConverter& operator=(const ImportExportConverter&) = delete;

  // Writes the chunk to `dst_path`, ".", and the index after its last slide, as JSON (`out_type`
  // 1) or bytes (2), and copies the JSON response into `out` as importExport does: its code, 1078
  // for no buffer, 1079 (with the length needed) for one too small.
  int GetChunks(size_t start, size_t count, char* out, int* out_len);
  // The chunk as JSON; never null.
  std::shared_ptr<ChunkData> GetChunks(size_t start, size_t count);

  // Rewrites the sources of the presentation's resources that do not hold their pattern yet.
  ErrorRef ProcessResource();
  // `msg`, followed by the options when `opts_print_switch` is 1.
  std::string AppendOptsPrint(const std::string& msg) const;

 private:
  struct Chunk {
    uint64_t total = 0;
    uint64_t end = 0;  // The index after the chunk's last slide.
    std::shared_ptr<pb::SlideFileData> file;
  };
  // Steps 1 to 6 of both forms: the chunk, or why there is none.
  ErrorOr<Chunk> CutChunk(size_t start, size_t count);
  std::shared_ptr<pb::ImpExpResponse> result() const;

  std::shared_ptr<DocContext> ctx_;
  // The state of the presentation import, made before the worker starts; null for any other job,
  // whose import context only the worker touches.
  std::shared_ptr<SlideImporterState> state_;
  mutable std::mutex result_mutex_;
  std::shared_ptr<pb::ImpExpResponse> result_;
  std::shared_ptr<ResourceManager> resources_;
  std::shared_ptr<UniqueFilter> filter_ = std::make_shared<UniqueFilter>(true);
  std::thread worker_;
};

// The response of a chunk cut while the import runs, and of one cut after it succeeded: the job's
// own response, whose data then carries the chunk's total and path.
int FillSuccessResponse(size_t total, const std::string& chunk_path, char* out, int* out_len);
int FillLastResponse(const std::shared_ptr<pb::ImpExpResponse>& result, size_t total,
                     const std::string& chunk_path, char* out, int* out_len);

}  // namespace brevane::docs::converter
