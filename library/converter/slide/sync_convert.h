// The handler through which a streamed presentation import answers while it runs: as slides are
// completed it sends them in chunks, each with the resources not sent before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "converter/base/import_event_handler.h"
#include "converter/impexp/res_manager.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter::slide {

// The first chunk is slide 0 with the presentation's masters, layouts and notes master; every
// later chunk holds `chunk_size` slides (the last fewer), so with size n the chunk indexes are 0,
// 1, 1 + n, ... Each chunk response carries one EGChunkData per slide and the slide total. The
// resources' sources are rewritten to the URL patterns before each chunk. At the end of the job
// every slide not yet sent goes out; a presentation without slides goes out whole, as chunk 0 of
// 0, both before the job's files are finished. The last chunk waits for the end of the job, whose
// log and timing line it carries; a failed job ends with one failure frame instead.
class SlideSyncImportEventHandler final : public SyncImportEventHandler<pb::kSlide> {
 public:
  SlideSyncImportEventHandler(DocContext& context, uint64_t chunk_size);

  // `completed` slides are imported.
  void Process(uint64_t completed) override;
  // Sends the slides whose completion was never signalled, or a presentation without slides
  // whole, and holds the last chunk. A copy of a resource that could not be written (1070), and a
  // failure to build the chunk that completes the presentation, fail the job as they fail the
  // whole import: no chunk goes out after it, and the job's last frame says so.
  ErrorRef FinishStream() override;

  // Makes the resource manager on first use, then rewrites the sources. 1083 when it cannot read
  // the source; it is not tried again.
  ErrorRef ProcessResource();

 private:
  // Sends the chunk that starts at the next start and moves on, or holds it when it completes the
  // presentation; a failure frame leaves the start.
  void SendChunk();

  std::shared_ptr<ResourceManager> resources_;
  bool finishing_ = false;  // Whether the import has ended, and FinishStream sends what is left.
};

// Gives every resource of the presentation whose source does not hold its pattern yet (the image
// pattern for pictures, the attachment pattern for the rest) the URL of its local copy. A resource
// that cannot be read keeps its source and is reported, a line through `report`, or on standard
// output without it; a copy that cannot be written fails with 1070, naming the folder.
ErrorRef ProcessResourceMapping(const DocContext& ctx, ResourceManager& manager,
                                const std::function<void(const std::string&)>& report = {});

// One chunk response holding each model file as an EGChunkData.
pb::ChunkResponse ChunkOfFiles(const std::vector<std::shared_ptr<pb::SlideFileData>>& files,
                               const std::string& message, uint64_t chunk_index,
                               uint64_t chunk_total);

}  // namespace brevane::docs::converter::slide
