/*
 * Turns each batch of import commands into one JSON chunk response. The mutations are split into a
 * workbook and a sheet group, and each group that is not empty is serialised, compressed and
 * written as Base64 into its own field. `chunk_index_` runs on from batch to batch. Frames go out
 * at once while the import runs, but the one made after it has finished is held back until the job
 * ends.
 */
#include "converter/sheet/sync_convert.h"

#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/api/sheet/pb/model.pb.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/mutation/sheet_kinds.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"
#include "converter/base/file.h"
#include "converter/base/response.h"
#include "converter/impexp/sheet_importer_state.h"

namespace brevane::docs::converter::sheet {
namespace {

// Sorts the batch's mutations into the two groups, sharing them.
void SplitWorkbookCmdMutations(const std::vector<std::shared_ptr<core::Command>>& commands,
                               core::MutationList& workbook, core::MutationList& sheet) {
  // Each group keeps the order of the batch, but the order between the groups is not recorded: W1,
  // S1, W2 becomes W1, W2 and S1. Null commands and null mutations are skipped.
  for (const std::shared_ptr<core::Command>& command : commands) {
    if (command == nullptr) continue;
    for (const std::shared_ptr<core::Mutation>& mutation : command->mutations()) {
      if (mutation == nullptr) continue;
      (core::sheet::IsWorkbookMutation(mutation->Type()) ? workbook : sheet).push_back(mutation);
    }
  }
}

bool ImportFinished(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr || ctx.impexp_ctx->state == nullptr) return false;
  // The cast is unchecked, so the state of a job that comes here must be a SheetImporterState.
  return std::static_pointer_cast<SheetImporterState>(ctx.impexp_ctx->state)->import_finished();
}

}  // namespace

// `text` is written only on success; on failure the error carries zlib's own result code.
ErrorRef SerializeAndZlibBase64Revision(const core::MutationList& mutations, std::string& text) {
  core::sheet::SheetCommand command(core::sheet::command::pb::Keyframe);
  command.set_mutations(mutations);
  api::sheet::pb::Revision revision;
  // The revision takes ownership of the released message and frees it with itself.
  revision.mutable_commands()->AddAllocated(command.ReleaseData().release());
  const std::string bytes = revision.SerializeAsString();
  // A revision too small to shrink needs more room than itself; zlib's bound is never exceeded.
  std::vector<Bytef> compressed(compressBound(bytes.size()));
  // Goes in as the room in the buffer and comes back as the compressed length. Only that many
  // bytes are encoded below, as the rest of the buffer is unused.
  uLongf size = compressed.size();
  const int result = compress(compressed.data(), &size,
                              reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  if (result != Z_OK) return MakeError(result, "ZEXPORT::compress err");
  text = core::crypt::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(compressed.data()), size));
  return {};
}

void SheetSyncImportEventHandler::Process(
    const std::vector<std::shared_ptr<core::Command>>& commands) {
  const OutType out_type = OutTypeOf(*ctx);
  const bool finished = ImportFinished(*ctx);
  // After a failure of the job no slice goes out.
  if (job_failed()) return;
  // An empty batch matters only when the import has finished: it then yields the closing frame
  // without a payload. Otherwise it sends nothing and uses up no index.
  if (commands.empty()) {
    if (finished) ResponseLastChunk({});
    return;
  }
  core::MutationList workbook;
  core::MutationList sheet;
  SplitWorkbookCmdMutations(commands, workbook, sheet);

  pb::SheetChunks chunks;
  // Only the last command is looked at. If it is of another type, the sheet id, the rows and the
  // flag stay unset, while the mutations still go out.
  if (const auto* last =
          dynamic_cast<const core::sheet::SheetImportCommand*>(commands.back().get())) {
    chunks.mutable_sheetid()->set_value(last->sheet_id);
    chunks.mutable_islastchunk()->set_value(last->is_last_chunk);
    chunks.mutable_startrow()->set_value(static_cast<uint32_t>(last->start_row));
    chunks.mutable_endrow()->set_value(static_cast<uint32_t>(last->end_row));
  }
  for (auto [group, field] : {std::pair(&workbook, &pb::SheetChunks::mutable_workbook),
                              std::pair(&sheet, &pb::SheetChunks::mutable_related_sheet)}) {
    // A group without mutations leaves its field unset instead of carrying an empty revision.
    if (group->empty()) continue;
    std::string text;
    if (ErrorRef failed = SerializeAndZlibBase64Revision(*group, text)) {
      // Returns before any response is made, so a batch never leaves with just one of its groups.
      return FailJob(std::move(failed));
    }
    (chunks.*field)()->set_value(std::move(text));
  }
  ErrorOr<std::string> json = PbToJson(chunks, true, false);
  if (!json.ok()) return FailJob(std::move(json.error));
  if (finished) {
    // Counted before the closing frame is built, because that frame carries the number of
    // payloads. After frames 0 and 1, a finishing batch with a payload closes with 3, the same as
    // an empty finishing batch after frames 0, 1 and 2.
    ++chunk_index_;
    ResponseLastChunk(*json);
    return;
  }
  Response(Chunk(*json, {}, chunk_index_, {}), out_type);
  ++chunk_index_;
}

pb::ChunkResponse SheetSyncImportEventHandler::Chunk(const std::string& payload,
                                                     const std::string& message, uint64_t index,
                                                     const std::string& info) {
  pb::ChunkResponse response = ChunkAnswer(0, message, pb::kSheet, index);
  response.mutable_chunk_total()->set_value(0);
  // An empty payload adds no entry, so the frame then has an empty chunk list, not a list with one
  // empty string.
  if (!payload.empty()) response.add_chunks(payload);
  if (!info.empty()) response.mutable_info()->set_value(info);
  return response;
}

void SheetSyncImportEventHandler::ResponseLastChunk(const std::string& payload) {
  pb::Info info;
  info.mutable_is_end()->set_value(true);
  ErrorOr<std::string> info_text = PbToJson(info, true, false);
  // The frame that says the workbook is whole waits for the comment file and the rest of the job.
  HoldLastFrame(Chunk(payload, {}, chunk_index_, info_text.ok() ? *info_text : std::string()));
}

}  // namespace brevane::docs::converter::sheet
