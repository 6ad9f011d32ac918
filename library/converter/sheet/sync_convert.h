// The handler through which a streamed spreadsheet import answers while it runs: every batch of
// commands that the importer state hands over leaves at once as one framed chunk response.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/mutation.h"
#include "converter/base/import_event_handler.h"

namespace brevane::docs::converter::sheet {

// A batch becomes one SheetChunks: its workbook-level mutations and its sheet-level ones, each
// group a compressed revision, with the sheet, rows and last-chunk flag of the batch's last
// command. The responses carry chunk indexes 0, 1, 2 ... in commit order; the last one, sent once
// the job has ended well and its comment file is in place, carries `info` with `is_end`, its index
// is the number of responses with a payload, and its message is the job's log, warnings included,
// then the timing line, as a whole import's answer is. A batch that cannot be serialised fails the
// job, as the whole import fails when it runs out of memory: the workbook would not be whole
// without it. No frame goes out after it, and the job's failure frame ends the stream.
class SheetSyncImportEventHandler final : public SyncImportEventHandler<pb::kSheet> {
 public:
  using SyncImportEventHandler::SyncImportEventHandler;

  void Process(const std::vector<std::shared_ptr<core::Command>>& commands) override;

 private:
  static pb::ChunkResponse Chunk(const std::string& payload, const std::string& message,
                                 uint64_t index, const std::string& info);
  // Holds the frame that ends the stream, with `payload`, until the job has ended.
  void ResponseLastChunk(const std::string& payload);
};

// The mutations as one Keyframe command in a Revision, as protobuf bytes, compressed with zlib and
// written as Base64 into `text`: the form that z2j reads back.
ErrorRef SerializeAndZlibBase64Revision(const core::MutationList& mutations, std::string& text);

}  // namespace brevane::docs::converter::sheet
