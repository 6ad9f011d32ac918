#include "converter/inner_convert.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/intrinsic/memory_limit.h"
#include "bedrock/intrinsic/memory_reserve.h"
#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/observe/observers.h"
#include "converter/base/check_paths.h"
#include "converter/base/command_table.h"
#include "converter/base/convert.h"
#include "converter/base/crash_answer.h"
#include "converter/base/job_outputs.h"
#include "converter/base/response.h"
#include "converter/base/stop_answer.h"
#include "converter/base/timer_watcher.h"
#include "converter/impexp/sheet_importer_state.h"
#include "converter/impexp/slide_importer_state.h"
#include "converter/sheet/sheet_convert.h"
#include "converter/slide/slide_convert.h"
#include "converter/word/word_convert.h"

namespace brevane::docs::converter {
namespace {

// The commands of each document kind.
const std::unordered_map<core::DocsType, const CommandTable& (*)()>& KindCommands() {
  static const auto* kinds = new std::unordered_map<core::DocsType, const CommandTable& (*)()>{
      {core::DocsType::kWord, word::WordCommands},
      {core::DocsType::kSheet, sheet::SheetCommands},
      {core::DocsType::kSlide, slide::SlideCommands},
  };
  return *kinds;
}

// The answer of a job that memory ran out for, with its limit on memory where it has one.
ErrorRef OutOfMemory() {
  const std::optional<MemoryLimit> limit = CurrentMemoryLimit();
  if (!limit) return OutOfMemoryError();
  return OutOfMemoryError(
      Format("{} The job needs more than its limit on its memory ({}), "
             "{} KiB, lets it have",
             OutOfMemoryError.message, limit->command, limit->bytes >> 10));
}

// The end of a job that memory ran out for where it could not be unwound (OutOfMemoryEndsJob):
// answered as one that memory ran out for, in the room that the reserve kept.
[[noreturn]] void EndJobOutOfMemory() {
  ReleaseMemoryReserve();
  std::string words;
  try {
    words = WithMemoryReserve([] { return OutOfMemory()->message; });
  } catch (const std::bad_alloc&) {
    words.clear();
  }
  AnswerOutOfMemoryAndEnd(words.empty() ? std::string_view(OutOfMemoryError.message)
                                        : std::string_view(words));
}

// Runs the job's command. The timing line goes to the captured output in way 1, and to the event
// handler's closing answer in way 2.
ErrorRef RunJob(const std::shared_ptr<DocContext>& ctx, OutWay way, const TimerWatcher<>& stopwatch,
                ImportEventHandler* handler) {
  const Opts& opts = *ctx->opts;
  const auto& kinds = KindCommands();
  auto kind = kinds.find(static_cast<core::DocsType>(opts.docs_type));
  if (kind == kinds.end()) {
    return MakeError(
        pb::kUnknownDocsType,
        Format("unknown docs type: {}; --doc_type takes 0 (word document), 1 (spreadsheet) or 4 "
               "(presentation)",
               opts.docs_type == kFlagNotGiven ? std::string("--doc_type is missing")
                                               : Format("{}", opts.docs_type)));
  }
  const CommandRow* command = FindCommand(kind->second(), opts.cmd_type, opts.async_switch == 1);
  if (command == nullptr) return UnknownCommand(kind->second(), opts.cmd_type);
  const auto timing = [&] {
    return Format("@TimePointBegin{}|{}@TimePointEnd", opts.time_point_begin, stopwatch.Elapsed());
  };
  ErrorRef refused = RefuseOutputsThatCannotBeWritten(opts, command->outputs);
  if (!refused) refused = RefuseSourceThatIsNoFile(opts);
  if (!refused) refused = RefuseInputsThatCannotBeRead(opts, command->outputs);
  if (refused) {
    // The refusal is the job's answer: a stop that comes now must not follow it with another.
    ClaimAnswer();
    // In the streamed way only the handler's frame answers.
    if (handler != nullptr && way == OutWay::kStreamed) {
      handler->ChunkEmptyResponse(ctx, refused.Clone(), timing());
    }
    return refused;
  }
  ErrorOr<DocConverter> converter = command->build();
  RETURN_IF_ERROR(converter);
  JobWorkFiles work_files;
  work_files.NoteInputs(*ctx->opts, command->outputs);
  JobDrafts drafts(*ctx->opts, command->outputs);
  ErrorRef result;
  // Memory runs out where the job allocates, under a limit on it (ulimit -v) most of all: the job
  // then fails, and what it made goes, as for any other failure. Where the job ends at once
  // (ImportExport), this is not reached.
  try {
    result = converter->Execute(ctx);
    // Where the allocator had to take the answer's reserve, the job did not fit its limit, though
    // it may have gone on.
    if (!result && MemoryReserveTaken()) result = OutOfMemory();
    if (!result && handler != nullptr) result = handler->FinishStream();
  } catch (const std::bad_alloc&) {
    // What the job made is removed and the failure answered in the room that the reserve kept.
    ReleaseMemoryReserve();
    result = WithMemoryReserve(OutOfMemory);
  }
  converter->RemoveAllFilters();
  // The package that a legacy source was converted into has served the filters, which copy its
  // pictures: it goes before the job's folders are looked at, so that one that it alone filled
  // goes too.
  if (ctx->impexp_ctx != nullptr) ctx->impexp_ctx->converted_package.reset();
  // Once the results are in place the job has ended, and a stop no longer changes its answer.
  ClaimAnswer();
  result = drafts.Finish(std::move(result));
  work_files.Finish(!result);
  if (result) RewriteCapturedOutput([&drafts](std::string text) { return drafts.NameFiles(text); });
  if (handler != nullptr && way == OutWay::kStreamed) {
    handler->ChunkEmptyResponse(ctx, result.Clone(), timing());
  } else if (way == OutWay::kCommandLine) {
    std::cout << timing() << std::endl;
  }
  return result;
}

// The import context that a streamed import of `State` answers from, and in way 2 its handler.
template <typename State, typename Handler>
std::shared_ptr<ImportEventHandler> InitKindHandler(
    const std::shared_ptr<DocContext>& ctx, const std::shared_ptr<TimerWatcher<>>& stopwatch,
    OutWay way, auto document_of) {
  // The chunk interface prepares the context before its worker runs the job, so that its readers
  // never see it replaced.
  if (ctx->impexp_ctx != nullptr && ctx->impexp_ctx->state != nullptr) return nullptr;
  auto state = std::make_shared<State>();
  std::shared_ptr<ImportEventHandler> handler;
  if (way == OutWay::kStreamed) {
    // A chunk of no slides would never move on: a smaller chunk size counts as 1.
    handler =
        std::make_shared<Handler>(*ctx, static_cast<uint64_t>(std::max(ctx->opts->chunk_size, 1)));
    handler->timer = stopwatch;
    state->set_event_handler(handler);
  }
  auto context = std::make_shared<ImportExportContext>();
  context->docs = document_of(*state);
  context->state = state;
  ctx->impexp_ctx = std::move(context);
  return handler;
}

// The job's data, with what its import left out beside what the job reported.
std::shared_ptr<pb::Data> AnswerData(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr || ctx.impexp_ctx->warning.empty()) return ctx.data;
  auto data =
      ctx.data != nullptr ? std::make_shared<pb::Data>(*ctx.data) : std::make_shared<pb::Data>();
  data->mutable_warning()->set_value(ctx.impexp_ctx->warning);
  return data;
}

}  // namespace

std::shared_ptr<ImportEventHandler> InitImportHandler(
    const std::shared_ptr<DocContext>& ctx, const std::shared_ptr<TimerWatcher<>>& stopwatch,
    OutWay way) {
  switch (static_cast<core::DocsType>(ctx->opts->docs_type)) {
    case core::DocsType::kSheet:
      return InitKindHandler<SheetImporterState, sheet::SheetSyncImportEventHandler>(
          ctx, stopwatch, way, [](const SheetImporterState& state) { return state.document(); });
    case core::DocsType::kSlide: {
      auto handler = InitKindHandler<SlideImporterState, slide::SlideSyncImportEventHandler>(
          ctx, stopwatch, way,
          [](const SlideImporterState& state) { return state.presentation(); });
      CollectorsOf(*ctx).emplace(ooxml::CollectorType::kSlideResource,
                                 std::make_shared<ooxml::slide::SlideResourceCollector>());
      std::static_pointer_cast<SlideImporterState>(ctx->impexp_ctx->state)
          ->set_collectors(ctx->impexp_ctx->collectors);
      return handler;
    }
    default:
      return nullptr;
  }
}

void ImportExportGlobalConfig(OutWay way) {
  // Charts are imported; diagrams and ink are not.
  using ooxml::importer::doc::ImportFeature;
  for (ImportFeature feature : {ImportFeature::kObject, ImportFeature::kMath, ImportFeature::kChart,
                                ImportFeature::kSdt, ImportFeature::kRevision}) {
    ooxml::importer::doc::ImportFeatureManager::Instance().Insert(feature);
  }
  // Relationship ids, pictures, numbering and styles are translated around the mapping of their
  // types, on import as on export.
  ooxml::observe::RegisterTypeObservers();
  SetLogEnabledLevel(LogLevel::kWarning);
  // A fault and a file-size limit end a job of either way as its answer says (CatchSignal).
  SetAnswered(false);
  CatchSignal();
  SetOutOfMemoryEnd(EndJobOutOfMemory);
  if (way == OutWay::kCommandLine) RedirectRdbuf();
}

std::shared_ptr<pb::ImpExpResponse> ImportExport(const std::shared_ptr<DocContext>& ctx,
                                                 OutWay way) {
  ImportExportGlobalConfig(way);
  // Memory that runs out for the job is not unwound: a library's container whose growth failed may
  // be left broken (an absl hash table keeps the capacity that it could not allocate, and its
  // destructor walks past its slots), so that destroying the job's objects could fault. The job
  // ends where memory ran out instead, answered as a crash is, with 12 and the limit, and what it
  // made goes (EndJobOutOfMemory).
  std::optional<OutOfMemoryEndsJob> job_scope(std::in_place);
  auto stopwatch = std::make_shared<TimerWatcher<>>("Total", false);
  const bool asynchronous = ctx->opts->async_switch == 1;
  std::shared_ptr<ImportEventHandler> handler =
      asynchronous ? InitImportHandler(ctx, stopwatch, way) : nullptr;
  // A streamed job answers in frames only, so no log line may reach standard output; the handler
  // keeps them.
  // What the job's steps print directly is captured too: a text from the file must not come
  // between frames, where it could even forge one.
  if (way == OutWay::kStreamed) {
    SetLogPrinter([handler](const std::string& line) {
      if (handler != nullptr) handler->AppendLog(line);
      return true;
    });
    RedirectRdbuf();
  }
  ErrorRef result = RunJob(ctx, way, *stopwatch, handler.get());
  if (way == OutWay::kStreamed) SetLogPrinter({});
  // The handler has given the answer.
  if (asynchronous && way == OutWay::kStreamed && handler != nullptr) {
    ResetRdBuf();
    SetAnswered(true);
    return nullptr;
  }
  // Both end the capture, so in the streamed way nothing of the job reaches standard output.
  // A failure keeps its own code where its answer runs out of memory: RspFail makes it again in
  // the room that the reserve keeps.
  if (result) {
    job_scope.reset();
    return RspFail(result.code(), result->message);
  }
  return RspSuccess(AnswerData(*ctx));
}

std::shared_ptr<pb::ImpExpResponse> ImportExportInner(const std::shared_ptr<Opts>& opts) {
  auto ctx = std::make_shared<DocContext>(opts);
  ctx->ends_with_process = true;
  std::shared_ptr<pb::ImpExpResponse> response =
      ImportExport(ctx, opts->async_switch != 0 ? OutWay::kStreamed : OutWay::kCommandLine);
  if (ctx->impexp_ctx != nullptr) LeaveToProcessEnd(*ctx, std::move(ctx->impexp_ctx->docs));
  return response;
}

}  // namespace brevane::docs::converter
