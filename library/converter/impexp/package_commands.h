// The commands that turn a package into a package, alike for every document kind.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/base/allowed_files.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/convert.h"
#include "converter/base/opts.h"
#include "converter/impexp/impexp.h"

namespace brevane::docs::converter {

// convert_ooxml (command 6): a legacy file or an encrypted package at `src_path` becomes a plain
// package at `dst_path`; a plain package of the three kinds is copied as it stands. The
// destination is replaced as a whole, and only by what this job produced: 1084 "convert ooxml file
// not exists: SRC was not converted: ..." when the conversion produced nothing, whatever stood at
// `dst_path` before.
class ConvertOOXMLConverter final : public DocConverter {
 public:
  explicit ConvertOOXMLConverter(OpenType kind) : kind_(kind) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  OpenType kind_;
};

// The document that a round trip's import becomes after one pass through the model file and
// back. It may take the imported document over, so that it is freed once the model file holds it,
// and may first point the document's references at files that it allows the export in `allowed`.
using ThroughModel =
    std::function<ErrorOr<core::Docs>(ImportExportContext& imported, ooxml::AllowedFiles& allowed)>;

// Makes the files that the model's references name readable by the export of a round trip: it may
// copy them into `folder`, a private one that is gone after the export (out of the legacy source's
// converted package when `context` holds one), tell the export through
// the collectors of `context` where each copy lies, and allow the copies in `allowed`.
using CopyResources =
    std::function<ErrorRef(ImportExportContext& context, const Opts& opts,
                           const std::string& folder, ooxml::AllowedFiles& allowed)>;

// What the option files of an export make of the document of a round trip before it is written,
// as they do for an export of its kind: it may change the document and add to the collectors of
// `context`. A failure fails the trip as it stands.
using PrepareExport = std::function<ErrorRef(ImportExportContext& context, const Opts& opts)>;

// What the round trip of one kind does that the others' do not.
struct RoundTrip {
  OpenType kind;
  ImportFileType type;  // The package type that the source must be, unless it is a legacy file.
  int32_t import_error;
  int32_t model_error;
  ThroughModel through_model;
  // Whether the export finds the document's resources through the import's resource manager, and
  // may read the copies that the import made of the package's media; without, a resource's key is
  // the file that the export reads.
  bool exports_imported_resources = true;
  // What the import gathered beside the model that the export writes: a workbook's comment
  // threads live beside its model, not in it.
  std::optional<ooxml::CollectorType> carried_collector;
  CopyResources copy_resources;  // Null: the export needs no copies.
  PrepareExport prepare_export;  // Null: the trip takes no option of an export.
};

// w2w (command 4): imports `src_path`, a package of the trip's type, an encrypted one under
// `passwd` or a legacy file, in a private folder made inside `tmp_path` (made first where
// missing) or, when that is empty, in the system's temporary folder, and never beside the source;
// sends it through the model file and exports what comes back to `dst_path`, unencrypted. The
// folder is gone, with all it holds, after the export. 1070 when it cannot be made; the import's
// failure is the trip's `import_error` and the model's `model_error`, each with a message that
// names the source and says why (a source of another type: what it is and what imports it); the
// export's is answered whole.
class PackageRoundTripConverter final : public DocConverter {
 public:
  explicit PackageRoundTripConverter(RoundTrip trip) : trip_(std::move(trip)) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  RoundTrip trip_;
};

}  // namespace brevane::docs::converter
