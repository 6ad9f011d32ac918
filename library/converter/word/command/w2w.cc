#include "converter/word/command/w2w.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/import_feature.h"
#include "converter/base/check_paths.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/package_commands.h"
#include "converter/word/base/references.h"
#include "converter/word/base/revision.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::command {
namespace {

// How long a download may wait for the network, in milliseconds.
constexpr int64_t kNetworkWait = 10000;

// Names each resource by the local copy that `resources` makes of it, and allows the export to
// read that copy.
UrlRewriter ToLocalCopy(core::resource::DocsResourceManager* resources, core::DocsResourceType type,
                        ooxml::AllowedFiles& copies) {
  return [resources, type, &copies](const std::string& url) -> std::string {
    if (resources == nullptr) return url;
    auto resource = resources->GetResource(url, type, std::nullopt);
    if (resource == nullptr) return url;
    ErrorOr<std::string> local =
        resource->FetchLocalUrl(core::resource::ActionPriority::kUrgent, true, kNetworkWait)
            .Wait(std::chrono::nanoseconds::max());
    if (!local.ok() || local->empty()) return url;
    copies.AllowFile(*local);
    return *local;
  };
}

}  // namespace

ErrorRef W2WConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

ErrorRef W2WConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  using ooxml::importer::doc::ImportFeature;
  for (ImportFeature feature :
       {ImportFeature::kObject, ImportFeature::kDiagram, ImportFeature::kInk, ImportFeature::kChart,
        ImportFeature::kRevision, ImportFeature::kSdt, ImportFeature::kMath}) {
    ooxml::importer::doc::ImportFeatureManager::Instance().Insert(feature);
  }
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  ErrorOr<nio::TemporaryDirectory> folder = MakeRoundTripFolder(opts);
  RETURN_IF_ERROR(folder);
  ErrorOr<ooxml::importer::ImportConfig> config =
      RoundTripImportConfig(opts, ImportFileType::kDocx, *folder, pb::kW2wImpError);
  RETURN_IF_ERROR(config);
  ErrorOr<ImportExportContext> imported = OpenWithOOXML(opts.src_path, OpenType::kDoc, *config);
  if (!imported.ok()) return MakeError(pb::kW2wImpError);
  auto* document = dynamic_cast<core::doc::Document*>(imported->docs.get());
  if (document == nullptr) return MakeError(pb::kW2wImpError);
  core::resource::DocsResourceManager* resources = imported->resource_manager.get();
  ooxml::exporter::ExportConfig export_config;
  ooxml::AllowedFiles& copies = export_config.allowed_files;
  RewriteDocumentReferences(*document, ReferenceKind::kImage,
                            ToLocalCopy(resources, core::DocsResourceType::kImage, copies));
  RewriteDocumentReferences(*document, ReferenceKind::kWorkbook,
                            ToLocalCopy(resources, core::DocsResourceType::kCommon, copies));
  RewriteDocumentReferences(*document, ReferenceKind::kObject,
                            ToLocalCopy(resources, core::DocsResourceType::kCommon, copies), true);
  ErrorOr<api::doc::pb::Revision> revision = DocToCmds(*document);
  if (!revision.ok()) return MakeError(pb::kW2wExpError);
  ErrorOr<core::doc::Document> rebuilt = CmdsToDoc(std::move(*revision));
  if (!rebuilt.ok()) return MakeError(rebuilt, pb::kW2wExpError);
  auto context = std::make_shared<ImportExportContext>();
  context->docs = rebuilt.val;
  return ExportToOOXML(opts.dst_path, context, export_config);
}

}  // namespace brevane::docs::converter::word::command
