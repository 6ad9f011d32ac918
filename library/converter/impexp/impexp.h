// Whole imports and exports of a job's document.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/base/format_registry.h"
#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "converter/base/context.h"

namespace brevane::docs::converter {

// The document kind to open or convert. A presentation is 2 here, not the 4 of DocsType.
enum class OpenType : int32_t { kDoc = 0, kSheet = 1, kSlide = 2 };

// The importers and exporters of every kind that is built, filled once.
const ooxml::FormatRegistry& Formats();

// Which doc_type imports a file of `type`: "doc_type 0", "doc_type 0 or doc_type 1", or "no
// doc_type".
std::string ImportedBy(ImportFileType type);
// What the source at `path` is and what imports it, for a person: "PATH is WHAT, which READERS
// imports"; by default WHAT is DescribeFileType of `type` and READERS ImportedBy of it, followed
// by `how`. Where `type` is an office document's, taken from the name, and the content does not
// bear it out, it says what the source is instead: empty, unreadable (with the system's reason)
// or no office document.
std::string SourceAndImporter(std::string_view path, ImportFileType type,
                              std::string_view how = {});
std::string SourceAndImporter(std::string_view path, std::string_view what,
                              std::string_view readers);

// Imports the file at `path` into a new model of `open_type`, with the importer of the config's
// file type. A word import that fails answers the importer's error whole: no model is made of a
// document that lost its content. Failures are printed after "ImportErr-docx: " but for 14001.
// A kind without an importer for the file type answers 14002 "the source does not exist: PATH"
// when there is no such file, else 14020 "Not Supported File Type: PATH is ..., which doc_type N
// imports"; a legacy file of another kind answers 14034 in the same words, unconverted.
ErrorOr<ImportExportContext> OpenWithOOXML(std::string_view path, OpenType open_type,
                                           const ooxml::importer::ImportConfig& config);

// Imports a spreadsheet or a presentation against the caller's importer state (the `state` of an
// ImportExportContext: a SheetImporterState for kSheet, a SlideImporterState for kSlide), which
// receives every command and import event while the import runs, so that chunks can leave before
// it ends. A spreadsheet is always read in slices of 200 rows. The state's first failure wins over
// the import's; both are answered whole, and nothing is printed. The answer's document is the
// state's own, and its warning says what of a presentation the model refused, as a whole import's
// does. 14020 "Not Supported" for any other kind.
ErrorOr<ImportExportContext> OpenWithOOXMLChunk(std::string_view path,
                                                const std::shared_ptr<void>& state,
                                                OpenType open_type,
                                                const ooxml::importer::ImportConfig& config);

// The switches and collectors that every import of the kind needs, added to `config` where it has
// none of them.
void SheetImportCollectorInject(ooxml::importer::ImportConfig& config);
void SlideImportCollectorInject(ooxml::importer::ImportConfig& config);

// Writes the context's document as a package at `path`, with the exporter of its kind, the
// document's resources (or keys taken as local paths when it has none) and the context's
// collectors, encrypted under the config's password when it has one. The exporter of a kind that
// has none is 15001 with no message; an export failure is printed after "ExportErr: " and answered
// whole.
ErrorRef ExportToOOXML(std::string_view path, const std::shared_ptr<ImportExportContext>& context,
                       const ooxml::exporter::ExportConfig& config);

// The configuration with which every import command starts: the private folder made below
// `tmp_path` (or beside the source when that is empty), the source's file type and the job's
// password. 1070 when the folder cannot be made; for a source of no known kind 14002 when it
// does not exist, else 1075 "unknown file type: 0" and the path.
ErrorOr<ooxml::importer::ImportConfig> JobImportConfig(const Opts& opts);
// The same for a streamed import, which also shares the collectors of the job's import context
// (made where missing) and records the file type in `ctx`.
ErrorOr<ooxml::importer::ImportConfig> StreamedImportConfig(DocContext& ctx);

// Imports the job's `src_path` as `open_type` through a private folder made below `tmp_path`, or
// beside the source when that is empty, under the job's password, and keeps the file type and the
// imported context in `ctx`. A source of no known type answers kUnSupportFileType; `meta` is
// handed to the importer as it stands, and so are the collectors of a context that a pre-filter
// made, which the imported context then shares.
ErrorRef ImportJobSource(DocContext& ctx, OpenType open_type,
                         std::shared_ptr<ooxml::Meta> meta = nullptr);

// Writes the job's document to `dst_path` with ExportToOOXML, encrypted under `passwd`, with the
// job's meta and no input but those that ExportInputs allows.
ErrorRef ExportJobDocument(const DocContext& ctx);

// 14034 when the source at `path` is, by its content, a package or a legacy file of another kind
// than `open_type`: "PATH is a spreadsheet (.xlsx), which doc_type 1 imports". Null otherwise.
ErrorRef SourceOfAnotherKind(std::string_view path, OpenType open_type);

// Turns a legacy file or an encrypted package into a plain package. A package or legacy file of
// another kind answers SourceOfAnotherKind. An encrypted package is
// decrypted into `destination`; a legacy file goes to the legacy importer of `open_type`, which
// writes the package into the config's working directory (and, with the meta entry
// "03To07FileOnly", records its path under "03To07FilePath" and stops there). 1075 for a kind that
// is neither; a conversion failure is printed after "ConvertToOOXMLErr: ".
ErrorRef ConvertToOOXML(const std::string& source, const std::string& destination,
                        OpenType open_type, const ooxml::importer::ImportConfig& config);

}  // namespace brevane::docs::converter
