#include "converter/word/command/w2w.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/resource.h"
#include "collab/core/common/resource/resource_manager.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "converter/impexp/package_commands.h"
#include "converter/word/base/references.h"
#include "converter/word/base/revision.h"
#include "converter/word/handler/document_of.h"
#include "converter/word/handler/export_options.h"
#include "converter/word/handler/watermark.h"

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

// The document's references name the local copies of its resources, which the export reads as
// files, before it goes through the model.
ErrorOr<core::Docs> ThroughModel(ImportExportContext& imported, ooxml::AllowedFiles& copies) {
  auto* document = dynamic_cast<core::doc::Document*>(imported.docs.get());
  if (document == nullptr) return MakeError(pb::kW2wImpError);
  core::resource::DocsResourceManager* resources = imported.resource_manager.get();
  RewriteDocumentReferences(*document, ReferenceKind::kImage,
                            ToLocalCopy(resources, core::DocsResourceType::kImage, copies));
  RewriteDocumentReferences(*document, ReferenceKind::kWorkbook,
                            ToLocalCopy(resources, core::DocsResourceType::kCommon, copies));
  RewriteDocumentReferences(*document, ReferenceKind::kObject,
                            ToLocalCopy(resources, core::DocsResourceType::kCommon, copies), true);
  ErrorOr<api::doc::pb::Revision> revision = DocToCmds(*document);
  RETURN_IF_ERROR(revision);
  ErrorOr<core::doc::Document> rebuilt = CmdsToDoc(std::move(*revision));
  RETURN_IF_ERROR(rebuilt);
  return MakeOKWithShared<core::Docs>(rebuilt.val);
}

// The watermark of `wm_path` and the authors' names of `uid_path` go into the document that the
// trip writes, as into an export's.
ErrorRef PrepareExport(ImportExportContext& context, const Opts& opts) {
  RETURN_IF_ERROR(handler::StampWatermarkFile(
      opts.watermark_path, dynamic_cast<core::doc::Document*>(context.docs.get())));
  ErrorOr<std::shared_ptr<ooxml::BaseCollector>> names = handler::ReadAuthorNames(opts.uid_path);
  RETURN_IF_ERROR(names);
  if (*names == nullptr) return {};
  if (context.collectors == nullptr) context.collectors = std::make_shared<ooxml::CollectorTable>();
  context.collectors->try_emplace(ooxml::CollectorType::kRevision, std::move(*names));
  return {};
}

}  // namespace

ErrorOr<DocConverter> BuildW2WConverter() {
  using ooxml::importer::doc::ImportFeature;
  for (ImportFeature feature :
       {ImportFeature::kObject, ImportFeature::kDiagram, ImportFeature::kInk, ImportFeature::kChart,
        ImportFeature::kRevision, ImportFeature::kSdt, ImportFeature::kMath}) {
    ooxml::importer::doc::ImportFeatureManager::Instance().Insert(feature);
  }
  return MakeOKWithShared<DocConverter>(std::make_shared<PackageRoundTripConverter>(RoundTrip{
      .kind = OpenType::kDoc,
      .type = ImportFileType::kDocx,
      .import_error = pb::kW2wImpError,
      .model_error = pb::kW2wExpError,
      .through_model = ThroughModel,
      .exports_imported_resources = false,
      .prepare_export = PrepareExport,
  }));
}

}  // namespace brevane::docs::converter::word::command
