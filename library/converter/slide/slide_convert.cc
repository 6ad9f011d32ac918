#include "converter/slide/slide_convert.h"

#include <memory>
#include <string>

#include "collab/api/slide/pb/model.pb.h"
#include "collab/ooxml/io/base/allowed_files.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/command_table.h"
#include "converter/base/job_outputs.h"
#include "converter/base/model_form.h"
#include "converter/base/opts.h"
#include "converter/impexp/package_commands.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/slide/base/doc_utils.h"
#include "converter/slide/command/export.h"
#include "converter/slide/command/import.h"
#include "converter/slide/command/import_async.h"
#include "converter/slide/command/query.h"
#include "converter/slide/handler/resource.h"

namespace brevane::docs::converter::slide {
namespace {

ErrorOr<DocConverter> BuildBytes2Json() {
  return MakeOKWithShared<DocConverter>(
      std::make_shared<ModelDumpConverter>(pb::SlideFileData::default_instance(),
                                           api::slide::pb::Revision::default_instance(), "page:"));
}

ErrorOr<DocConverter> BuildConvertOOXML() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ConvertOOXMLConverter>(OpenType::kSlide));
}

// A presentation through the model file and back, as an export reads it.
ErrorOr<core::Docs> ThroughModel(ImportExportContext& imported, ooxml::AllowedFiles&) {
  auto presentation =
      std::dynamic_pointer_cast<core::slide::Presentation>(std::move(imported.docs));
  if (presentation == nullptr) return MakeError(pb::kP2pExpError);
  ErrorOr<pb::SlideFileData> file = DocToCmds(presentation);
  // The imported presentation is done with once it is the model: its room goes to the rebuilt one.
  presentation.reset();
  RETURN_IF_ERROR(file);
  ErrorOr<core::slide::Presentation> rebuilt = CmdsToDoc(*file);
  RETURN_IF_ERROR(rebuilt);
  return MakeOKWithShared<core::Docs>(rebuilt.val);
}

// The resources that the presentation names inside its source package, copied out of it into
// `folder` and found there by the export. An entry that cannot be read is left out;
// one whose copy cannot be written fails the round trip.
ErrorRef CopyPackageResources(ImportExportContext& context, const Opts& opts,
                              const std::string& folder, ooxml::AllowedFiles& allowed) {
  auto* presentation = dynamic_cast<core::slide::Presentation*>(context.docs.get());
  if (presentation == nullptr) return {};
  Opts copies = opts;
  copies.tmp_path = folder;
  ResourceManager package;
  RETURN_IF_ERROR(package.InitFs(
      copies, context.converted_package != nullptr ? *context.converted_package : std::string()));
  ooxml::ResourceMapOpts options;
  for (const auto& resource : presentation->resource_map_manager()->GetResources()) {
    if (!resource->src().starts_with(handler::kPackageScheme)) continue;
    ErrorOr<std::string> copy = package.GetResource(resource->src());
    if (CopyFailed(copy)) return std::move(copy.error);
    if (!copy.ok()) continue;
    allowed.AllowFile(*copy);
    options.id_table.emplace(resource->id(), *copy);
  }
  handler::AddStandIns(*presentation, options.id_table);
  if (context.collectors == nullptr) context.collectors = std::make_shared<ooxml::CollectorTable>();
  context.collectors->insert_or_assign(
      ooxml::CollectorType::kResource,
      std::make_shared<ooxml::ResourceCollector>(
          std::move(options), [](const ooxml::ResourceMapOpts& options, const std::string& key) {
            const auto found = options.id_table.find(key);
            return found != options.id_table.end() ? found->second : key;
          }));
  return {};
}

ErrorOr<DocConverter> BuildW2W() {
  return MakeOKWithShared<DocConverter>(std::make_shared<PackageRoundTripConverter>(RoundTrip{
      .kind = OpenType::kSlide,
      .type = ImportFileType::kPptx,
      .import_error = pb::kP2pImpError,
      .model_error = pb::kP2pExpError,
      .through_model = ThroughModel,
      .copy_resources = CopyPackageResources,
  }));
}

// The import's resources are connected with the caller's store after the import, the export's
// before the package is written.
ErrorOr<DocConverter> BuildImport() {
  auto converter = std::make_shared<command::SlideImportConverter>();
  converter->AddPostFilter(new handler::ResourceHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

ErrorOr<DocConverter> BuildExport() {
  auto converter = std::make_shared<command::SlideExportConverter>();
  converter->AddPreFilter(new handler::ResourceHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

constexpr CommandRow kSlideCommands[] = {
    {CmdType::kImport, BuildImport, kWritesDestination},
    {CmdType::kExport, BuildExport, kWritesDestination},
    {CmdType::kQuery, BuildCommand<command::SlideQueryConverter>},
    {CmdType::kW2W, BuildW2W, kWritesDestination},
    {CmdType::kConvertOOXML, BuildConvertOOXML, kWritesDestination},
    {CmdType::kBytes2Json, BuildBytes2Json, kWritesDestination},
};

// The streamed import writes no model: its slides leave in chunks.
constexpr CommandRow kStreamedImport{CmdType::kImport,
                                     BuildCommand<command::AsyncSlideImportConverter>};

}  // namespace

const CommandTable& SlideCommands() {
  static constexpr CommandTable kTable{.kind = core::DocsType::kSlide,
                                       .commands = kSlideCommands,
                                       .streamed_import = &kStreamedImport};
  return kTable;
}

}  // namespace brevane::docs::converter::slide
