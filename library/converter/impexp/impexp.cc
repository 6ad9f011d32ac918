#include "converter/impexp/impexp.h"

#include <iostream>
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/ooxml/io/importer/base/importer.h"
#include "converter/base/timer_watcher.h"
#include "converter/impexp/asset_proxies.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/res_manager.h"
#include "converter/pb/convert.pb.h"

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

ErrorRef ConvertToOOXML(const std::string& source, const std::string& destination,
                        OpenType open_type, const ooxml::importer::ImportConfig& config) {
  ImportFileType type = GetImportFileType(source);
  if (type != ImportFileType::kDocx && type != ImportFileType::kXlsx &&
      type != ImportFileType::kPptx && type != ImportFileType::kLegacy03) {
    return MakeError(pb::kUnSupportFileType, Format("unknown file type: {}", type));
  }
  if (ResourceManager::IsEncryptOOXMLFile(source)) {
    return ResourceManager::DecryptOLEFile(source, config.password, destination);
  }
  static constexpr ooxml::ObjectType kLegacyImporters[] = {
      ooxml::ObjectType::kDoc03, ooxml::ObjectType::kSheet03, ooxml::ObjectType::kSlide03};
  size_t kind = static_cast<size_t>(open_type);
  if (kind >= std::size(kLegacyImporters)) return MakeError(14020, "Not Supported type");
  auto importer = Formats().BuildImporter(kLegacyImporters[kind]);
  RETURN_IF_ERROR(importer);
  ErrorRef result = (*importer)->Import(source, config);
  if (result) std::cout << "ConvertToOOXMLErr: " << result->ToString() << std::endl;
  return result;
}

}  // namespace brevane::docs::converter
