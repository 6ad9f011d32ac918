#include "converter/impexp/impexp.h"

#include <iostream>
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "converter/base/timer_watcher.h"
#include "converter/impexp/asset_proxies.h"

namespace brevane::docs::converter {

const ooxml::FormatRegistry& Formats() {
  static const auto* formats = new ooxml::FormatRegistry();
  return *formats;
}

ErrorRef ExportToOOXML(std::string_view path, const std::shared_ptr<ImportExportContext>& context,
                       const ooxml::exporter::ExportConfig& config) {
  core::DocsType kind = context->docs->type();
  TimerWatcher<> timer(Format("Export{}", kind));
  auto exporter = Formats().BuildExporter(kind);
  if (!exporter.ok()) return MakeError(exporter.code());
  ooxml::exporter::ExportConfig copy = config;
  if (context->resource_manager != nullptr) {
    copy.asset_manager =
        std::make_shared<ooxml::exporter::AssetManagerProxy>(context->resource_manager);
  } else {
    copy.asset_manager = std::make_shared<ooxml::exporter::DefaultAssetManager>();
  }
  copy.collectors = context->collectors;
  ErrorRef result = (*exporter)->Export(context->docs, std::string(path), copy);
  if (result) std::cout << "ExportErr: " << result->ToString() << std::endl;
  return result;
}

}  // namespace brevane::docs::converter
