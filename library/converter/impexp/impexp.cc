#include "converter/impexp/impexp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/strings/ascii.h"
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
#include "collab/ooxml/io/crypt/file_type.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/html/markdown/markdown_importer.h"
#include "collab/ooxml/io/html/text/txt_importer.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/importer/base/importer.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "collab/ooxml/io/presentation/importer/presentation_importer.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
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

// The import error of a source whose type is not known at all.
constexpr int32_t kNotSupported = 14001;
constexpr ErrorConst kNotSupportedKind{14020, "Not Supported"};

// The import error of a legacy file that the legacy converter cannot turn into a package.
constexpr int32_t kLegacyConversionFailed = 14034;

// The rows of one slice of a streamed spreadsheet import.
constexpr int64_t kSheetChunkRows = 200;

// The importer's limits on rows, columns and cells, which a job answers as one code.
constexpr int32_t kSheetLimitExceeded = 14031;
bool IsSheetLimit(int32_t code) {
  return code >= ooxml::importer::sheet::kRowLimitCode &&
         code <= ooxml::importer::sheet::kCellLimitCode;
}

// The package that the legacy importer kept under "03To07FilePath", removed with the last owner.
std::shared_ptr<const std::string> OwnConvertedPackage(const ooxml::Meta& meta) {
  constexpr std::string_view kConvertedPath = "03To07FilePath";
  if (!meta.HasMeta(kConvertedPath)) return nullptr;
  return std::shared_ptr<const std::string>(new std::string(meta.GetMeta(kConvertedPath).Get()),
                                            [](const std::string* path) {
                                              cfb::RemoveKeptPackage(*path);
                                              delete path;
                                            });
}

void PrintFailure(std::string_view prefix, const ErrorRef& error) {
  std::cout << prefix << error->ToString() << std::endl;
}

const Error& RootCause(const ErrorRef& error) {
  const Error* cause = error.get();
  while (cause->cause != nullptr) cause = cause->cause.get();
  return *cause;
}

bool SourceExists(const std::string& path) {
  return nio::GetLocalFileSystem().FileExists(nio::Path(path)).GetOr(false);
}

// What a source whose name alone makes it an office document (`type`) is instead, by what the job
// finds of it: one that it may not read, an empty one, or one that is neither a package nor a
// compound file; nothing where its content bears its name out, or for other types.
std::optional<std::string> NotWhatItsNameSays(const std::string& source, ImportFileType type) {
  if (type != ImportFileType::kDocx && type != ImportFileType::kXlsx &&
      type != ImportFileType::kPptx && type != ImportFileType::kLegacy03) {
    return std::nullopt;
  }
  const int file = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return Format("{} cannot be read: {}", source, std::strerror(errno));
  struct stat status{};
  const bool empty = ::fstat(file, &status) == 0 && status.st_size == 0;
  ::close(file);
  if (empty) return Format("{} is empty", source);
  const ooxml::crypt::IOFileType content = ooxml::crypt::ReadFileType(source);
  if (content >= ooxml::crypt::kDocx && content <= ooxml::crypt::kPpt) return std::nullopt;
  return Format(
      "{} is no office document, whatever its name says: neither a ZIP package nor a "
      "compound file",
      source);
}

// Why the kind has no importer for the source, for a person: a source that does not exist is
// told as such whatever its name says, and one that exists by what it is and which doc_type
// reads it.
ErrorRef Unreadable(std::string_view path, ImportFileType type, const ErrorRef& refused) {
  const std::string source(path);
  if (refused.code() != kNotSupportedKind.code) return refused.Clone();
  if (!SourceExists(source)) {
    return ooxml::importer::kFileNotFoundError("the source does not exist: {}", source);
  }
  return MakeError(refused.code(),
                   Format("{}: {}", refused->message, SourceAndImporter(source, type)));
}

// A package or a legacy file, by its content, of another kind than `kind`, as 14034 saying what
// it is and which doc_type imports it; null for any other source.
ErrorRef OfAnotherKind(std::string_view path, core::DocsType kind) {
  struct Made {
    ooxml::crypt::IOFileType content;
    core::DocsType kind;
    std::string_view what;
  };
  static constexpr Made kMade[] = {
      {ooxml::crypt::kDocx, core::DocsType::kWord, "a word document (.docx)"},
      {ooxml::crypt::kXlsx, core::DocsType::kSheet, "a spreadsheet (.xlsx)"},
      {ooxml::crypt::kPptx, core::DocsType::kSlide, "a presentation (.pptx)"},
      {ooxml::crypt::kDoc, core::DocsType::kWord, "a legacy word document (.doc)"},
      {ooxml::crypt::kXls, core::DocsType::kSheet, "a legacy spreadsheet (.xls)"},
      {ooxml::crypt::kPpt, core::DocsType::kSlide, "a legacy presentation (.ppt)"},
  };
  const std::string source(path);
  const ooxml::crypt::IOFileType content = ooxml::crypt::ReadFileType(source);
  for (const Made& made : kMade) {
    if (made.content != content || made.kind == kind) continue;
    return MakeError(
        kLegacyConversionFailed,
        SourceAndImporter(source, made.what, Format("doc_type {}", static_cast<int>(made.kind))));
  }
  return {};
}

// A legacy file of another kind than the import's: the legacy converter of the kind could only
// fail on it (14034), so it is not asked, and the failure says what the file is and which
// doc_type imports it. Null for any other source.
ErrorRef LegacyOfAnotherKind(std::string_view path, core::DocsType kind, ImportFileType type) {
  if (type != ImportFileType::kLegacy03) return {};
  return OfAnotherKind(path, kind);
}

// What one import runs against: the listener of the importer's commands and events, the model it
// builds, the first command that failed, and what completes a whole import.
struct ImportTarget {
  std::shared_ptr<ooxml::importer::CommandListener> commands;
  std::shared_ptr<ooxml::importer::ImportEventListener> events;
  std::shared_ptr<core::Docs> document;
  std::function<ErrorRef()> first_error;
  std::function<ErrorRef()> complete;  // Null when nothing follows the import.
  // What the import left out of the model, said after it completes; null when it says nothing.
  std::function<std::string()> left_out;
};

// A word document is built by the document wrapper, which applies each command as it comes; its
// tables get their grids once the import has ended.
ImportTarget WordTarget(const ooxml::importer::ImportConfig& config) {
  auto executor = std::make_shared<core::doc::DocumentCommandExecutor>();
  auto appliers = std::make_shared<core::doc::importerapplier::DocumentApplierFactory>();
  auto document = std::make_shared<core::doc::Document>();
  auto state = std::make_shared<core::DocState>(document, executor,
                                                std::make_shared<core::storage::DummyStorage>());
  state->SetDefaultStyle(core::style::CreateDocDefaultStyle());
  auto wrapper = std::make_shared<core::IoDocumentWrapper>(state, appliers);
  wrapper->SetImportMode(config.slice_option.mode);
  wrapper->InitDocument();
  return {.commands = wrapper,
          .events = wrapper,
          .document = document,
          .first_error = [state] { return state->import_error().Clone(); },
          .complete =
              [document] {
                core::doc::HandleTableImport(*document);
                return ErrorRef();
              }};
}

// A workbook gets, after its importer's commands, those that rebuild it whole, which the state
// executes as well.
ImportTarget SheetTarget(const std::shared_ptr<SheetImporterState>& state, bool whole) {
  ImportTarget target{
      .commands = state, .events = state, .document = state->document(), .first_error = [state] {
        return state->first_error().Clone();
      }};
  if (whole) {
    target.complete = [state] {
      ooxml::importer::sheet::SpreadsheetIOWrapper wrapper(state->document());
      for (const std::shared_ptr<core::Command>& command : wrapper.commands()) {
        state->Notify(command);
      }
      return state->first_error().Clone();
    };
  }
  return target;
}

// What the checks refused is not in the presentation: an import says so in the answer's data, and
// a whole one in its log too.
ImportTarget SlideTarget(const std::shared_ptr<SlideImporterState>& state) {
  return {.commands = state,
          .events = state,
          .document = state->presentation(),
          .first_error = [state] { return state->first_error().Clone(); },
          .left_out = [state] { return state->LeftOut(); }};
}

ImportTarget WholeSheet(const ooxml::importer::ImportConfig&) {
  return SheetTarget(std::make_shared<SheetImporterState>(), true);
}
ImportTarget StreamedSheet(const std::shared_ptr<void>& state) {
  return SheetTarget(std::static_pointer_cast<SheetImporterState>(state), false);
}
ImportTarget WholeSlide(const ooxml::importer::ImportConfig&) {
  return SlideTarget(std::make_shared<SlideImporterState>());
}
ImportTarget StreamedSlide(const std::shared_ptr<void>& state) {
  return SlideTarget(std::static_pointer_cast<SlideImporterState>(state));
}

// Word documents and presentations from a legacy file have the converted package removed by the
// importer.
void AddLegacyMeta(ooxml::importer::ImportConfig& config) {
  if (config.meta == nullptr) config.meta = std::make_shared<ooxml::DefaultMeta>();
  if (config.file_type == ImportFileType::kLegacy03) {
    config.meta->AddMeta("03To07FileDel", ooxml::MetaValue(""));
  }
}

// The importer writes a workbook's comments and other side data into the collectors.
void AddSheetCollectors(ooxml::importer::ImportConfig& config) {
  if (config.collectors == nullptr) config.collectors = std::make_shared<ooxml::CollectorTable>();
}

// A workbook's drawings keep their two-cell anchors and their groups whole, in every import of it:
// a two-cell anchor made one-cell takes its size from the column widths as the model measures
// them, which readers draw otherwise.
constexpr std::string_view kSheetDrawingSwitches[] = {"sheetTwoCell2OneCellOff",
                                                      "sheetSplitGrpOff"};

void AddSheetDrawingSwitches(ooxml::importer::ImportConfig& config) {
  if (config.meta == nullptr) config.meta = std::make_shared<ooxml::DefaultMeta>();
  for (std::string_view name : kSheetDrawingSwitches) {
    config.meta->AddMeta(name, ooxml::MetaValue(""));
  }
}

void PrepareSlide(ooxml::importer::ImportConfig& config) {
  SlideImportCollectorInject(config);
  AddLegacyMeta(config);
}

// A streamed workbook is read as the whole import reads it, and goes out in slices of rows.
// A streamed import reads a legacy workbook's pictures from its converted package while it imports,
// and so keeps no package after it, which nothing would remove.
void PrepareSheetChunks(ooxml::importer::ImportConfig& config) {
  AddSheetCollectors(config);
  AddSheetDrawingSwitches(config);
  config.slice_option = {core::ImportMode::kSliced, kSheetChunkRows};
}

// A failed workbook import answers the innermost cause, and the importer's limits as one code. A
// package of no main document answers as it does for every kind, whatever made it so.
ErrorRef AnswerSheetFailure(const ErrorRef& failure) {
  if (failure.code() == ooxml::importer::kNotOfficeFileError.code) {
    return MakeError(failure.code(), failure->message);
  }
  const Error& root = RootCause(failure);
  if (IsSheetLimit(root.code)) return MakeError(kSheetLimitExceeded, failure->message);
  return MakeError(root.code, root.message);
}

// The limit of a sheet that `failure` went past, in words to follow the text of its innermost
// cause: after ": ", or as the next sentence after a text that ends one. Empty for other failures.
std::string SheetLimitWords(const ErrorRef& failure) {
  const Error& root = RootCause(failure);
  if (!IsSheetLimit(root.code)) return {};
  std::string words = ooxml::importer::sheet::SheetLimitInWords(root.code);
  if (!root.message.ends_with('.')) return ": " + words;
  words.front() = AsciiToUpper(words.front());
  return " " + words;
}

// `answered`, what an import answers for `failure`, with the words that name the source after its
// text where the failure does not: a part that cannot be opened or read (14004, 14005), with the
// cause, a limit of a sheet that the source goes past, and a package of no main part (14003).
ErrorRef NamedSource(std::string_view path, const ErrorRef& failure, ErrorRef answered) {
  constexpr std::string_view kLocation = "location: ";
  for (const Error* error = failure.get(); error != nullptr; error = error->cause.get()) {
    const bool opened = error->code == ooxml::importer::kPartOpenError.code;
    if ((!opened && error->code != ooxml::importer::kPartWalkError.code) ||
        !error->message.starts_with(kLocation)) {
      continue;
    }
    const std::string_view why =
        error->cause != nullptr ? std::string_view(error->cause->message) : std::string_view();
    // The answer is the part's failure, which names the part, or its cause, which the words give.
    const std::string_view text =
        answered->message == why ? std::string_view() : std::string_view(answered->message);
    const std::string part = text == error->message
                                 ? std::string("that part")
                                 : Format("its part {}", error->message.substr(kLocation.size()));
    return MakeError(answered.code(),
                     Format("{}{}{} cannot be imported: {} cannot be {}{}{}{}", text,
                            text.empty() ? "" : ": ", path, part, opened ? "opened" : "read",
                            why.empty() ? "" : ": ", why, SheetLimitWords(failure)));
  }
  if (answered.code() == kSheetLimitExceeded) {
    return MakeError(answered.code(), Format("{}{}: {} cannot be imported", answered->message,
                                             SheetLimitWords(failure), path));
  }
  if (answered.code() == ooxml::importer::kNotOfficeFileError.code) {
    // The cause, where there is one, names the part that is to blame.
    const Error* cause = failure->cause.get();
    while (cause != nullptr && cause->message.empty()) cause = cause->cause.get();
    return MakeError(answered.code(),
                     Format("{}: {} cannot be imported: it is a ZIP file that leads to no office "
                            "document{}{}",
                            answered->message, path, cause != nullptr ? ": " : "",
                            cause != nullptr ? std::string_view(cause->message) : ""));
  }
  return answered;
}

// `named`, the words that name the source for `failure`, over the causes of `failure`, which
// `named` keeps where it has its own: a streamed import answers the failure whole, so that its
// caller still finds the innermost cause (a sheet's limit, say) beneath the source's name.
ErrorRef KeepingCauses(const ErrorRef& failure, ErrorRef named) {
  if (named->cause != nullptr || failure->cause == nullptr) return named;
  return MakeError(failure->cause, named.code(), named->message);
}

// How the imports of one kind differ. A streamed import answers its failures whole, the failed
// command's before the importer's, and prints nothing.
struct ImportKind {
  core::DocsType docs_type;
  std::string_view timer;            // Logged with the duration of a whole import.
  std::string_view failure;          // Printed before the importer's failure.
  std::string_view command_failure;  // Printed before the first failed command.
  bool command_failure_first;        // A failed command wins over the importer's failure.
  bool print_unsupported;            // A file type that the kind does not read is printed too.
  bool keep_collectors;              // The answer shares the import's collectors.
  ImportTarget (*target)(const ooxml::importer::ImportConfig&);
  void (*prepare)(ooxml::importer::ImportConfig&);
  // The target of a streamed import over the caller's importer state; null: never streamed.
  ImportTarget (*streamed_target)(const std::shared_ptr<void>& state);
  void (*prepare_streamed)(ooxml::importer::ImportConfig&);
  ErrorRef (*answer)(const ErrorRef&);  // What a failed import answers; null: the failure whole.
};

constexpr ImportKind kWordImport{.docs_type = core::DocsType::kWord,
                                 .timer = "ImportDoc",
                                 .failure = "ImportErr-docx: ",
                                 .command_failure = "ImportErr-docx: ",
                                 .command_failure_first = false,
                                 .print_unsupported = true,
                                 .keep_collectors = false,
                                 .target = WordTarget,
                                 .prepare = AddLegacyMeta,
                                 .streamed_target = nullptr,
                                 .prepare_streamed = nullptr,
                                 .answer = nullptr};

constexpr ImportKind kSheetImport{.docs_type = core::DocsType::kSheet,
                                  .timer = "ImportSheet",
                                  .failure = "ImportErr-sheet: ",
                                  .command_failure = "ImportErr-sheet: ",
                                  .command_failure_first = false,
                                  .print_unsupported = false,
                                  .keep_collectors = true,
                                  .target = WholeSheet,
                                  .prepare = SheetImportCollectorInject,
                                  .streamed_target = StreamedSheet,
                                  .prepare_streamed = PrepareSheetChunks,
                                  .answer = AnswerSheetFailure};

constexpr ImportKind kSlideImport{.docs_type = core::DocsType::kSlide,
                                  .timer = "ImportSlide",
                                  .failure = "ImportErr-slide: ",
                                  .command_failure = "ImportErr-slide-State:",
                                  .command_failure_first = true,
                                  .print_unsupported = false,
                                  .keep_collectors = false,
                                  .target = WholeSlide,
                                  .prepare = PrepareSlide,
                                  .streamed_target = StreamedSlide,
                                  .prepare_streamed = SlideImportCollectorInject,
                                  .answer = nullptr};

// The one way into an import: the importer that the registry has for the kind and the file type,
// with the target's listeners on it and a resource manager for what it copies out, and the
// failures answered in the kind's order.
ErrorOr<ImportExportContext> Open(std::string_view path, const ImportKind& kind,
                                  const ooxml::importer::ImportConfig& config, ImportTarget target,
                                  bool streamed) {
  std::optional<TimerWatcher<>> timer;
  if (!streamed) timer.emplace(std::string(kind.timer));
  if (config.file_type == ImportFileType::kUnknown) {
    return MakeError(kNotSupported, "Not Supported File Type");
  }
  auto importer = Formats().BuildImporter(kind.docs_type, config.file_type);
  if (!importer.ok()) {
    ErrorRef refused = Unreadable(path, config.file_type, importer.error);
    if (kind.print_unsupported && !streamed) PrintFailure(kind.failure, refused);
    return refused;
  }
  (*importer)->Regist(target.commands);
  (*importer)->Regist(target.events);
  auto resources = core::resource::CreateResourceManager({config.temp_dir, kResourceCacheSize});
  if (!streamed) resources->InitDocsMeta(core::BuildLocalDocsMeta(path, kind.docs_type));

  ooxml::importer::ImportConfig copy = config;
  if (copy.asset_collector == nullptr) {
    copy.asset_collector =
        std::make_shared<ooxml::importer::asset::ResourceCollectorProxy>(resources);
  }
  (streamed ? kind.prepare_streamed : kind.prepare)(copy);
  ErrorRef result = LegacyOfAnotherKind(path, kind.docs_type, config.file_type);
  if (!result) result = (*importer)->Import(std::string(path), copy);
  // A streamed import leaves the package that a legacy source was converted into to its importer.
  std::shared_ptr<const std::string> converted_package =
      streamed || copy.meta == nullptr ? nullptr : OwnConvertedPackage(*copy.meta);
  ErrorRef failed_command = target.first_error();
  // The importer's failure has the code that the whole import answers on both roads.
  const auto answered = [&] {
    return NamedSource(path, result, kind.answer != nullptr ? kind.answer(result) : result.Clone());
  };
  if (streamed) {
    if (failed_command) return failed_command;
    if (result) return KeepingCauses(result, answered());
  } else {
    if (result && !(kind.command_failure_first && failed_command)) {
      PrintFailure(kind.failure, result);
      return answered();
    }
    if (failed_command) {
      PrintFailure(kind.command_failure, failed_command);
      return failed_command;
    }
    if (target.complete) RETURN_IF_ERROR(target.complete());
  }
  auto context = std::make_shared<ImportExportContext>();
  if (target.left_out) {
    if (std::string words = target.left_out(); !words.empty()) {
      if (!streamed) std::cout << words << std::endl;
      context->warning = std::move(words);
    }
  }
  context->docs = std::move(target.document);
  context->resource_manager = resources;
  if (kind.keep_collectors) context->collectors = copy.collectors;
  context->converted_package = std::move(converted_package);
  return MakeOKWithShared(std::move(context));
}

// The rows of OpenType, in its order.
const ImportKind* KindOf(OpenType open_type) {
  static constexpr const ImportKind* kKinds[] = {&kWordImport, &kSheetImport, &kSlideImport};
  const size_t index = static_cast<size_t>(open_type);
  return index < std::size(kKinds) ? kKinds[index] : nullptr;
}

}  // namespace

// A pivot table's cells are kept as the file holds them, since pivot tables are not calculated:
// the import leaves them in, whole or streamed, and so the switch "sheetPivotCellDataClear", which
// would leave them out of the cells, is never set. A legacy workbook's converted package is kept,
// as a document's is: its pictures are copied from it.
void SheetImportCollectorInject(ooxml::importer::ImportConfig& config) {
  AddSheetCollectors(config);
  AddSheetDrawingSwitches(config);
  AddLegacyMeta(config);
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
  const ImportKind* kind = KindOf(open_type);
  if (state == nullptr || kind == nullptr || kind->streamed_target == nullptr) {
    return kNotSupportedKind();
  }
  return Open(path, *kind, config, kind->streamed_target(state), true);
}

const ooxml::FormatRegistry& Formats() {
  static const auto* formats = [] {
    using core::DocsType;
    using ooxml::ImportFileType;
    auto* registry = new ooxml::FormatRegistry();
    registry->AddImporter<ooxml::importer::doc::WordprocessingImporter>(DocsType::kWord,
                                                                        ImportFileType::kDocx);
    registry->AddImporter<ooxml::importer::doc::HtmlNodeDocImporter>(DocsType::kWord,
                                                                     ImportFileType::kHtml);
    registry->AddImporter<ooxml::importer::txt::TxtImporter>(DocsType::kWord, ImportFileType::kTxt);
    registry->AddImporter<ooxml::importer::markdown::MarkdownImporter>(DocsType::kWord,
                                                                       ImportFileType::kMarkdown);
    registry->AddImporter<ooxml::importer::doc::Doc03Importer>(DocsType::kWord,
                                                               ImportFileType::kLegacy03);
    registry->AddImporter<ooxml::importer::sheet::SpreadsheetImporter>(DocsType::kSheet,
                                                                       ImportFileType::kXlsx);
    registry->AddImporter<ooxml::importer::sheet::Sheet03Importer>(DocsType::kSheet,
                                                                   ImportFileType::kLegacy03);
    registry->AddImporter<ooxml::importer::csv::CsvImporter>(DocsType::kSheet,
                                                             ImportFileType::kCsv);
    registry->AddImporter<ooxml::importer::slide::PresentationImporter>(DocsType::kSlide,
                                                                        ImportFileType::kPptx);
    registry->AddImporter<ooxml::importer::slide::Slide03Importer>(DocsType::kSlide,
                                                                   ImportFileType::kLegacy03);
    registry->AddExporter<ooxml::exporter::doc::WordProcessingExporter>(DocsType::kWord);
    registry->AddExporter<ooxml::exporter::sheet::SpreadSheetExporter>(DocsType::kSheet);
    registry->AddExporter<ooxml::exporter::slide::PresentationExporter>(DocsType::kSlide);
    return registry;
  }();
  return *formats;
}

std::string ImportedBy(ImportFileType type) {
  std::string readers;
  for (core::DocsType reader : Formats().KindsReading(type)) {
    readers += Format("{}doc_type {}", readers.empty() ? "" : " or ", static_cast<int>(reader));
  }
  return readers.empty() ? "no doc_type" : readers;
}

std::string SourceAndImporter(std::string_view path, ImportFileType type, std::string_view how) {
  if (std::optional<std::string> instead = NotWhatItsNameSays(std::string(path), type)) {
    return *std::move(instead);
  }
  return Format("{}{}", SourceAndImporter(path, DescribeFileType(type), ImportedBy(type)), how);
}

std::string SourceAndImporter(std::string_view path, std::string_view what,
                              std::string_view readers) {
  return Format("{} is {}, which {} imports", path, what, readers);
}

ErrorOr<ImportExportContext> OpenWithOOXML(std::string_view path, OpenType open_type,
                                           const ooxml::importer::ImportConfig& config) {
  const ImportKind* kind = KindOf(open_type);
  if (kind == nullptr) return kNotSupportedKind();
  return Open(path, *kind, config, kind->target(config), false);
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
  // The import reads the package that the check opened instead of reading its directory again.
  std::optional<nio::FileSystem> package;
  ImportFileType type = GetImportFileType(opts.src_path, &package);
  if (type == ImportFileType::kUnknown) {
    if (!SourceExists(opts.src_path)) {
      return ooxml::importer::kFileNotFoundError("the source does not exist: {}", opts.src_path);
    }
    return MakeError(pb::kUnSupportFileType,
                     Format("unknown file type: {}: {} is of no kind that an import reads", type,
                            opts.src_path));
  }
  auto config = std::make_shared<ooxml::importer::ImportConfig>();
  if (package) {
    config->opened_package = std::make_shared<const ooxml::importer::OpenedPackage>(
        ooxml::importer::OpenedPackage{.path = opts.src_path, .files = std::move(*package)});
  }
  // A legacy source is converted into a package inside the folder of the copies, which the import
  // makes for it; any other import makes the folder only with its first copy.
  if (type == ImportFileType::kLegacy03) {
    ErrorOr<std::string> made = CreateJobFolder(opts);
    RETURN_IF_ERROR(made);
    config->temp_dir = std::move(made).Take();
  } else {
    config->temp_dir = JobFolder(opts);
  }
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
  // A pre-filter may have made the context to hand its collectors to the import.
  if (ctx.impexp_ctx != nullptr) config->collectors = ctx.impexp_ctx->collectors;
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

ErrorRef SourceOfAnotherKind(std::string_view path, OpenType open_type) {
  const ImportKind* kind = KindOf(open_type);
  return kind == nullptr ? ErrorRef() : OfAnotherKind(path, kind->docs_type);
}

ErrorRef ConvertToOOXML(const std::string& source, const std::string& destination,
                        OpenType open_type, const ooxml::importer::ImportConfig& config) {
  ImportFileType type = GetImportFileType(source);
  if (type != ImportFileType::kDocx && type != ImportFileType::kXlsx &&
      type != ImportFileType::kPptx && type != ImportFileType::kLegacy03) {
    if (!SourceExists(source)) {
      return MakeError(
          pb::kUnSupportFileType,
          Format("unknown file type: {}: the source does not exist: {}", type, source));
    }
    return MakeError(pb::kUnSupportFileType,
                     Format("unknown file type: {}: {} is {}; convert_ooxml takes a legacy Office "
                            "file (.doc, .xls or .ppt) or an encrypted package",
                            type, source, DescribeFileType(type)));
  }
  const ImportKind* kind = KindOf(open_type);
  if (kind == nullptr) return MakeError(kNotSupportedKind.code, "Not Supported type");
  RETURN_IF_ERROR(SourceOfAnotherKind(source, open_type));
  if (ResourceManager::IsEncryptOOXMLFile(source)) {
    return ResourceManager::DecryptOLEFile(source, config.password, destination);
  }
  auto importer = Formats().BuildImporter(kind->docs_type, ImportFileType::kLegacy03);
  RETURN_IF_ERROR(importer);
  ErrorRef result = (*importer)->Import(source, config);
  if (result) std::cout << "ConvertToOOXMLErr: " << result->ToString() << std::endl;
  return result;
}

}  // namespace brevane::docs::converter
