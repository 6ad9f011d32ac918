#include "converter/inner_convert.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/import_feature.h"
#include "collab/ooxml/observe/observers.h"
#include "converter/base/convert.h"
#include "converter/base/response.h"
#include "converter/base/timer_watcher.h"
#include "converter/sheet/sheet_convert.h"
#include "converter/slide/slide_convert.h"
#include "converter/word/word_convert.h"

namespace brevane::docs::converter {
namespace {

using ConverterFactory = std::function<ErrorOr<DocConverter>(int32_t cmd_type, bool async)>;

// Sheets and presentations are not converted yet, so their kinds are unknown.
const std::unordered_map<core::DocsType, ConverterFactory>& ConverterFactories() {
  static const auto* factories = new std::unordered_map<core::DocsType, ConverterFactory>{
      {core::DocsType::kWord, word::WordConverterFactory},
      {core::DocsType::kSheet, sheet::SheetConverterFactory},
      {core::DocsType::kSlide, slide::SlideConverterFactory},
  };
  return *factories;
}

ErrorRef RunJob(const std::shared_ptr<DocContext>& ctx, OutWay way,
                const TimerWatcher<>& stopwatch) {
  const Opts& opts = *ctx->opts;
  const auto& factories = ConverterFactories();
  auto factory = factories.find(static_cast<core::DocsType>(opts.docs_type));
  if (factory == factories.end()) {
    return MakeError(pb::kUnknownDocsType, Format("unkown docs type: {}", opts.docs_type));
  }
  ErrorOr<DocConverter> converter = factory->second(opts.cmd_type, opts.async_switch == 1);
  RETURN_IF_ERROR(converter);
  ErrorRef result = converter->Execute(ctx);
  converter->RemoveAllFilters();
  std::string timing =
      Format("@TimePointBegin{}|{}@TimePointEnd", opts.time_point_begin, stopwatch.Elapsed());
  if (way == OutWay::kCommandLine) std::cout << timing << std::endl;
  return result;
}

}  // namespace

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
  if (way == OutWay::kCommandLine) {
    SetAnswered(false);
    CatchSignal();
    RedirectRdbuf();
  }
}

std::shared_ptr<pb::ImpExpResponse> ImportExport(const std::shared_ptr<DocContext>& ctx,
                                                 OutWay way) {
  TimerWatcher<> stopwatch("Total", false);
  ImportExportGlobalConfig(way);
  // A streamed job answers in frames only, so no log line may reach standard output.
  if (way == OutWay::kStreamed) SetLogPrinter([](const std::string&) { return true; });
  ErrorRef result = RunJob(ctx, way, stopwatch);
  if (way == OutWay::kStreamed) SetLogPrinter({});
  if (result) return RspFail(result.code(), result->message);
  return RspSuccess(ctx->data);
}

std::shared_ptr<pb::ImpExpResponse> ImportExportInner(const std::shared_ptr<Opts>& opts) {
  auto ctx = std::make_shared<DocContext>(opts);
  return ImportExport(ctx, opts->async_switch != 0 ? OutWay::kStreamed : OutWay::kCommandLine);
}

}  // namespace brevane::docs::converter
