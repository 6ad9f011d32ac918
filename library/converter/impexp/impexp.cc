#include "converter/impexp/impexp.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "collab/core/base/localfile/local_docs_meta.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/common/resource/service/resource_service.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/backfill_table_grid.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"
#include "collab/ooxml/io/crypt/agile_encryptor.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/html/markdown/markdown_importer.h"
#include "collab/ooxml/io/html/text/txt_importer.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/importer/base/importer.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "collab/ooxml/io/presentation/importer/presentation_importer.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "collab/ooxml/io/spreadsheet/importer/csv/csv_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_io_wrapper.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"
#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"
#include "collab/ooxml/io/wordprocessing/legacy/doc03_importer.h"
#include "converter/base/timer_watcher.h"
#include "converter/impexp/asset_proxies.h"
#include "converter/impexp/file_type.h"
#include "converter/impexp/res_manager.h"
#include "converter/impexp/sheet_importer_state.h"
#include "converter/impexp/slide_importer_state.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

namespace {

// The resource cache of one import: its folder and the size it is allowed.
constexpr int64_t kResourceCacheSize = 500LL * 1024 * 1024;

// The import errors after which the document holds nothing worth a model.
constexpr int32_t kNotSupported = 14001;
constexpr int32_t kNotSupportedFileType = 14020;

// The rows of one slice of a streamed spreadsheet import.
constexpr int64_t kSheetChunkRows = 200;

// The package that the legacy importer kept under "03To07FilePath", removed with the last owner.
std::shared_ptr<const std::string> OwnConvertedPackage(const ooxml::Meta& meta) {
  constexpr std::string_view kConvertedPath = "03To07FilePath";
  if (!meta.HasMeta(kConvertedPath)) return nullptr;
  return std::shared_ptr<const std::string>(
      new std::string(meta.GetMeta(kConvertedPath).Get()), [](const std::string* path) {
        static_cast<void>(nio::GetLocalFileSystem().Remove(nio::Path(*path)));
        delete path;
      });
}

void PrintFailure(std::string_view prefix, const ErrorRef& error) {
  std::cout << prefix << error->ToString() << std::endl;
}

ErrorOr<std::shared_ptr<ooxml::importer::Importer>> BuildWordImporter(ImportFileType type) {
  switch (type) {
    case ImportFileType::kDocx:
      return Formats().BuildImporter(core::DocsType::kWord);
    case ImportFileType::kHtml:
      return Formats().BuildImporter(ooxml::ObjectType::kHtml);
    case ImportFileType::kTxt:
      return Formats().BuildImporter(ooxml::ObjectType::kTxt);
    case ImportFileType::kMarkdown:
      return Formats().BuildImporter(ooxml::ObjectType::kMarkdown);
    case ImportFileType::kLegacy03:
      return Formats().BuildImporter(ooxml::ObjectType::kDoc03);
    default:
      return MakeError(kNotSupportedFileType, "Not Supported File Type");
  }
}

ErrorOr<ImportExportContext> OpenWord(std::string_view path,
                                      const ooxml::importer::ImportConfig& config) {
  TimerWatcher<> timer("ImportDoc");
  auto executor = std::make_shared<core::doc::DocumentCommandExecutor>();
  auto appliers = std::make_shared<core::doc::importerapplier::DocumentApplierFactory>();
  auto document = std::make_shared<core::doc::Document>();
  auto state = std::make_shared<core::DocState>(document, executor,
                                                std::make_shared<core::storage::DummyStorage>());
  state->SetDefaultStyle(core::style::CreateDocDefaultStyle());
  auto wrapper = std::make_shared<core::IoDocumentWrapper>(state, appliers);
  wrapper->SetImportMode(config.slice_option.mode);
  wrapper->InitDocument();
  auto resources = core::resource::CreateResourceManager({config.temp_dir, kResourceCacheSize});
  resources->InitDocsMeta(core::BuildLocalDocsMeta(path, core::DocsType::kWord));

  if (config.file_type == ImportFileType::kUnknown) {
    return MakeError(kNotSupported, "Not Supported File Type");
  }
  auto importer = BuildWordImporter(config.file_type);
  if (!importer.ok()) {
    PrintFailure("ImportErr-docx: ", importer.error);
    return importer.error.Clone();
  }
  (*importer)->Regist(
      std::static_pointer_cast<core::designpattern::Listener<core::Command>>(wrapper));
  (*importer)->Regist(
      std::static_pointer_cast<core::designpattern::Listener<core::ImportEvent>>(wrapper));

  ooxml::importer::ImportConfig copy = config;
  copy.asset_collector =
      std::make_shared<ooxml::importer::asset::ResourceCollectorProxy>(resources);
  if (copy.meta == nullptr) copy.meta = std::make_shared<ooxml::DefaultMeta>();
  if (copy.file_type == ImportFileType::kLegacy03) {
    copy.meta->AddMeta("03To07FileDel", ooxml::MetaValue(""));
  }
  ErrorRef result = (*importer)->Import(std::string(path), copy);
  std::shared_ptr<const std::string> converted_package = OwnConvertedPackage(*copy.meta);
  if (result) {
    PrintFailure("ImportErr-docx: ", result);
    return result;
  }
  if (ErrorRef applied = state->import_error().Clone()) {
    PrintFailure("ImportErr-docx: ", applied);
    return applied;
  }
  core::doc::HandleTableImport(*document);
  auto context = std::make_shared<ImportExportContext>();
  context->docs = document;
  context->resource_manager = resources;
  context->converted_package = std::move(converted_package);
  return MakeOKWithShared(std::move(context));
}

ErrorOr<std::shared_ptr<ooxml::importer::Importer>> BuildSlideImporterByFileType(
    ImportFileType type) {
  switch (type) {
    case ImportFileType::kPptx:
      return Formats().BuildImporter(core::DocsType::kSlide);
    case ImportFileType::kLegacy03:
      return Formats().BuildImporter(ooxml::ObjectType::kSlide03);
    default:
      return MakeError(kNotSupportedFileType, "Not Supported File Type");
  }
}

ErrorOr<std::shared_ptr<ooxml::importer::Importer>> BuildSheetImporterByFileType(
    ImportFileType type) {
  switch (type) {
    case ImportFileType::kXlsx:
      return Formats().BuildImporter(core::DocsType::kSheet);
    case ImportFileType::kLegacy03:
      return Formats().BuildImporter(ooxml::ObjectType::kSheet03);
    case ImportFileType::kCsv:
      return Formats().BuildImporter(ooxml::ObjectType::kCsv);
    default:
      return MakeError(kNotSupportedFileType, "Not Supported File Type");
  }
}

// The importer's limits on rows, columns and cells, which a job answers as one code.
bool IsSheetLimit(int32_t code) { return code >= 14036 && code <= 14038; }
constexpr int32_t kSheetLimitExceeded = 14031;

const Error& RootCause(const ErrorRef& error) {
  const Error* cause = error.get();
  while (cause->cause != nullptr) cause = cause->cause.get();
  return *cause;
}

ErrorOr<ImportExportContext> OpenSheet(std::string_view path,
                                       const ooxml::importer::ImportConfig& config) {
  TimerWatcher<> timer("ImportSheet");
  if (config.file_type == ImportFileType::kUnknown) {
    return MakeError(kNotSupported, "Not Supported File Type");
  }
  auto importer = BuildSheetImporterByFileType(config.file_type);
  RETURN_IF_ERROR(importer);
  auto state = std::make_shared<SheetImporterState>();
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::CommandListener>(state));
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::ImportEventListener>(state));
  auto resources = core::resource::CreateResourceManager({config.temp_dir, kResourceCacheSize});
  resources->InitDocsMeta(core::BuildLocalDocsMeta(path, core::DocsType::kSheet));

  ooxml::importer::ImportConfig copy = config;
  if (copy.asset_collector == nullptr) {
    copy.asset_collector =
        std::make_shared<ooxml::importer::asset::ResourceCollectorProxy>(resources);
  }
  if (copy.collectors == nullptr) copy.collectors = std::make_shared<ooxml::CollectorTable>();
  ErrorRef result = (*importer)->Import(std::string(path), copy);
  std::shared_ptr<const std::string> converted_package =
      copy.meta == nullptr ? nullptr : OwnConvertedPackage(*copy.meta);
  if (result) {
    PrintFailure("ImportErr-sheet: ", result);
    const Error& root = RootCause(result);
    if (IsSheetLimit(root.code)) return MakeError(kSheetLimitExceeded, result->message);
    return MakeError(root.code, root.message);
  }
  // A command that failed is missing from the workbook: the import fails rather than lose it.
  if (state->first_error()) {
    PrintFailure("ImportErr-sheet: ", state->first_error());
    return state->first_error().Clone();
  }
  const std::shared_ptr<core::sheet::Workbook>& workbook = state->document();
  ooxml::importer::sheet::SpreadsheetIOWrapper wrapper(workbook);
  for (const std::shared_ptr<core::Command>& command : wrapper.commands()) state->Notify(command);
  if (state->first_error()) return state->first_error().Clone();
  auto context = std::make_shared<ImportExportContext>();
  context->docs = workbook;
  context->resource_manager = resources;
  context->collectors = copy.collectors;
  context->converted_package = std::move(converted_package);
  return MakeOKWithShared(std::move(context));
}

ErrorOr<ImportExportContext> OpenSlide(std::string_view path,
                                       const ooxml::importer::ImportConfig& config) {
  TimerWatcher<> timer("ImportSlide");
  if (config.file_type == ImportFileType::kUnknown) {
    return MakeError(kNotSupported, "Not Supported File Type");
  }
  auto importer = BuildSlideImporterByFileType(config.file_type);
  RETURN_IF_ERROR(importer);
  auto state = std::make_shared<SlideImporterState>();
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::CommandListener>(state));
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::ImportEventListener>(state));
  auto resources = core::resource::CreateResourceManager({config.temp_dir, kResourceCacheSize});
  resources->InitDocsMeta(core::BuildLocalDocsMeta(path, core::DocsType::kSlide));

  ooxml::importer::ImportConfig copy = config;
  if (copy.asset_collector == nullptr) {
    copy.asset_collector =
        std::make_shared<ooxml::importer::asset::ResourceCollectorProxy>(resources);
  }
  SlideImportCollectorInject(copy);
  if (copy.meta == nullptr) copy.meta = std::make_shared<ooxml::DefaultMeta>();
  if (copy.file_type == ImportFileType::kLegacy03) {
    copy.meta->AddMeta("03To07FileDel", ooxml::MetaValue(""));
  }
  ErrorRef result = (*importer)->Import(std::string(path), copy);
  std::shared_ptr<const std::string> converted_package = OwnConvertedPackage(*copy.meta);
  if (state->first_error()) {
    PrintFailure("ImportErr-slide-State:", state->first_error());
    return state->first_error().Clone();
  }
  if (result) {
    PrintFailure("ImportErr-slide: ", result);
    return result;
  }
  // What the checks refused is not in the model: the answer says so.
  if (state->refused_mutations() > 0) {
    std::cout << "ImportWarn-slide: " << state->refused_mutations()
              << " mutations refused, the first: " << state->first_refusal()->ToString()
              << std::endl;
  }
  auto context = std::make_shared<ImportExportContext>();
  context->docs = state->presentation();
  context->resource_manager = resources;
  context->converted_package = std::move(converted_package);
  return MakeOKWithShared(std::move(context));
}

// The chunked import of one kind: `build` chooses the importer, `prepare` readies the copy of the
// configuration, and the answer shares the state's model.
template <typename State>
ErrorOr<ImportExportContext> OpenChunk(
    std::string_view path, const std::shared_ptr<State>& state,
    const ooxml::importer::ImportConfig& config,
    ErrorOr<std::shared_ptr<ooxml::importer::Importer>> (*build)(ImportFileType),
    void (*prepare)(ooxml::importer::ImportConfig&), std::shared_ptr<core::Docs> document,
    bool keep_collectors) {
  if (config.file_type == ImportFileType::kUnknown) {
    return MakeError(kNotSupported, "Not Supported File Type");
  }
  auto importer = build(config.file_type);
  RETURN_IF_ERROR(importer);
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::CommandListener>(state));
  (*importer)->Regist(std::static_pointer_cast<ooxml::importer::ImportEventListener>(state));
  auto resources = core::resource::CreateResourceManager({config.temp_dir, kResourceCacheSize});
  ooxml::importer::ImportConfig copy = config;
  if (copy.asset_collector == nullptr) {
    copy.asset_collector =
        std::make_shared<ooxml::importer::asset::ResourceCollectorProxy>(resources);
  }
  prepare(copy);
  ErrorRef result = (*importer)->Import(std::string(path), copy);
  // The state's failure first, then the import's.
  if (state->first_error() && state->first_error().code() != 0) {
    return state->first_error().Clone();
  }
  if (result && result.code() != 0) return result;
  auto context = std::make_shared<ImportExportContext>();
  context->docs = std::move(document);
  context->resource_manager = resources;
  if (keep_collectors) context->collectors = copy.collectors;
  return MakeOKWithShared(std::move(context));
}

// A streamed workbook always goes out in slices of rows.
void PrepareSheetChunks(ooxml::importer::ImportConfig& config) {
  SheetImportCollectorInject(config);
  config.slice_option = {core::ImportMode::kSliced, kSheetChunkRows};
}

}  // namespace

void SheetImportCollectorInject(ooxml::importer::ImportConfig& config) {
  if (config.collectors == nullptr) config.collectors = std::make_shared<ooxml::CollectorTable>();
  if (config.meta == nullptr) config.meta = std::make_shared<ooxml::DefaultMeta>();
  for (std::string_view name :
       {"sheetPivotCellDataClear", "sheetTwoCell2OneCellOff", "sheetSplitGrpOff"}) {
    config.meta->AddMeta(name, ooxml::MetaValue(""));
  }
  if (config.file_type == ImportFileType::kLegacy03) {
    config.meta->AddMeta("03To07FileDel", ooxml::MetaValue(""));
  }
}

// The resources of a presentation import are named by their location and one identifier of the
// import.
void SlideImportCollectorInject(ooxml::importer::ImportConfig& config) {
  auto collector = std::make_shared<ooxml::ResourceCollector>(
      [suffix = "/" + core::uniqueid::GenerateUniqueId(6)](const std::string& location) {
        return location + suffix;
      });
  if (config.collectors == nullptr) config.collectors = std::make_shared<ooxml::CollectorTable>();
  config.collectors->try_emplace(ooxml::CollectorType::kResource, std::move(collector));
}

ErrorOr<ImportExportContext> OpenWithOOXMLChunk(std::string_view path,
                                                const std::shared_ptr<void>& state,
                                                OpenType open_type,
                                                const ooxml::importer::ImportConfig& config) {
  if (state != nullptr && open_type == OpenType::kSheet) {
    auto sheet = std::static_pointer_cast<SheetImporterState>(state);
    return OpenChunk(path, sheet, config, BuildSheetImporterByFileType, PrepareSheetChunks,
                     sheet->document(), true);
  }
  if (state != nullptr && open_type == OpenType::kSlide) {
    auto slide = std::static_pointer_cast<SlideImporterState>(state);
    return OpenChunk(path, slide, config, BuildSlideImporterByFileType, SlideImportCollectorInject,
                     slide->presentation(), false);
  }
  return MakeError(kNotSupportedFileType, "Not Supported");
}

const ooxml::FormatRegistry& Formats() {
  static const auto* formats = [] {
    auto* registry = new ooxml::FormatRegistry();
    registry->AddImporter<ooxml::importer::doc::WordprocessingImporter>(core::DocsType::kWord);
    registry->AddImporter<ooxml::importer::doc::Doc03Importer>(ooxml::ObjectType::kDoc03);
    registry->AddImporter<ooxml::importer::txt::TxtImporter>(ooxml::ObjectType::kTxt);
    registry->AddImporter<ooxml::importer::doc::HtmlNodeDocImporter>(ooxml::ObjectType::kHtml);
    registry->AddImporter<ooxml::importer::markdown::MarkdownImporter>(
        ooxml::ObjectType::kMarkdown);
    registry->AddImporter<ooxml::importer::slide::PresentationImporter>(core::DocsType::kSlide);
    registry->AddImporter<ooxml::importer::slide::Slide03Importer>(ooxml::ObjectType::kSlide03);
    registry->AddExporter<ooxml::exporter::doc::WordProcessingExporter>(core::DocsType::kWord);
    registry->AddExporter<ooxml::exporter::slide::PresentationExporter>(core::DocsType::kSlide);
    registry->AddImporter<ooxml::importer::sheet::SpreadsheetImporter>(core::DocsType::kSheet);
    registry->AddImporter<ooxml::importer::sheet::Sheet03Importer>(ooxml::ObjectType::kSheet03);
    registry->AddImporter<ooxml::importer::csv::CsvImporter>(ooxml::ObjectType::kCsv);
    registry->AddExporter<ooxml::exporter::sheet::SpreadSheetExporter>(core::DocsType::kSheet);
    return registry;
  }();
  return *formats;
}

ErrorOr<ImportExportContext> OpenWithOOXML(std::string_view path, OpenType open_type,
                                           const ooxml::importer::ImportConfig& config) {
  if (open_type == OpenType::kDoc) return OpenWord(path, config);
  if (open_type == OpenType::kSheet) return OpenSheet(path, config);
  if (open_type == OpenType::kSlide) return OpenSlide(path, config);
  return MakeError(kNotSupportedFileType, "Not Supported");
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
  if (!copy.password.empty() && !copy.encryptor) copy.encryptor = ooxml::crypt::EncryptPackageFile;
  ErrorRef result = (*exporter)->Export(context->docs, std::string(path), copy);
  if (result) std::cout << "ExportErr: " << result->ToString() << std::endl;
  return result;
}

ErrorOr<ooxml::importer::ImportConfig> JobImportConfig(const Opts& opts) {
  std::string directory =
      opts.tmp_path.empty() ? nio::Path(opts.src_path).GetParent().text() : opts.tmp_path;
  ErrorOr<std::string> made = CreateTempDir(directory);
  RETURN_IF_ERROR(made);
  // The import reads the package that the check opened instead of reading its directory again.
  std::optional<nio::FileSystem> package;
  ImportFileType type = GetImportFileType(opts.src_path, &package);
  if (type == ImportFileType::kUnknown) {
    return MakeError(pb::kUnSupportFileType, Format("unknown file type: {}", type));
  }
  auto config = std::make_shared<ooxml::importer::ImportConfig>();
  if (package) {
    config->opened_package = std::make_shared<const ooxml::importer::OpenedPackage>(
        ooxml::importer::OpenedPackage{.path = opts.src_path, .files = std::move(*package)});
  }
  config->temp_dir = *made;
  config->file_type = type;
  config->password = opts.passwd;
  return MakeOKWithShared(std::move(config));
}

ErrorOr<ooxml::importer::ImportConfig> StreamedImportConfig(DocContext& ctx) {
  ErrorOr<ooxml::importer::ImportConfig> config = JobImportConfig(*ctx.opts);
  RETURN_IF_ERROR(config);
  CollectorsOf(ctx);
  config->collectors = ctx.impexp_ctx->collectors;
  ctx.file_type = config->file_type;
  return config;
}

ErrorRef ImportJobSource(DocContext& ctx, OpenType open_type, std::shared_ptr<ooxml::Meta> meta) {
  ErrorOr<ooxml::importer::ImportConfig> config = JobImportConfig(*ctx.opts);
  RETURN_IF_ERROR(config);
  config->meta = std::move(meta);
  ErrorOr<ImportExportContext> context = OpenWithOOXML(ctx.opts->src_path, open_type, *config);
  RETURN_IF_ERROR(context);
  ctx.file_type = config->file_type;
  ctx.impexp_ctx = context.val;
  return {};
}

ErrorRef ExportJobDocument(const DocContext& ctx) {
  ooxml::exporter::ExportConfig config;
  config.password = ctx.opts->passwd;
  config.meta = ctx.meta;
  config.allowed_files = ExportInputs(*ctx.opts);
  return ExportToOOXML(ctx.opts->dst_path, ctx.impexp_ctx, config);
}

ErrorRef ConvertToOOXML(const std::string& source, const std::string& destination,
                        OpenType open_type, const ooxml::importer::ImportConfig& config) {
  ImportFileType type = GetImportFileType(source);
  if (type != ImportFileType::kDocx && type != ImportFileType::kXlsx &&
      type != ImportFileType::kPptx && type != ImportFileType::kLegacy03) {
    return MakeError(pb::kUnSupportFileType, Format("unknown file type: {}", type));
  }
  static constexpr ooxml::ObjectType kLegacyImporters[] = {
      ooxml::ObjectType::kDoc03, ooxml::ObjectType::kSheet03, ooxml::ObjectType::kSlide03};
  size_t kind = static_cast<size_t>(open_type);
  if (kind >= std::size(kLegacyImporters)) return MakeError(14020, "Not Supported type");
  if (ResourceManager::IsEncryptOOXMLFile(source)) {
    return ResourceManager::DecryptOLEFile(source, config.password, destination);
  }
  auto importer = Formats().BuildImporter(kLegacyImporters[kind]);
  RETURN_IF_ERROR(importer);
  ErrorRef result = (*importer)->Import(source, config);
  if (result) std::cout << "ConvertToOOXMLErr: " << result->ToString() << std::endl;
  return result;
}

}  // namespace brevane::docs::converter
