// The commands that turn a package into a package, alike for every document kind.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/base/allowed_files.h"
#include "converter/base/convert.h"
#include "converter/base/opts.h"
#include "converter/impexp/impexp.h"

namespace brevane::docs::converter {

// convert_ooxml (command 6): a legacy file or an encrypted package at `src_path` becomes a plain
// package at `dst_path`; a plain package of the three kinds is copied as it stands. The
// destination is replaced as a whole, and only by what this job produced: 1084 "convert ooxml file
// not exists" when the conversion produced nothing, whatever stood at `dst_path` before.
class ConvertOOXMLConverter final : public DocConverter {
 public:
  explicit ConvertOOXMLConverter(OpenType kind) : kind_(kind) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  OpenType kind_;
};

// The model that a document becomes after one pass through the model file and back. The document
// is handed over, so that it may be freed once the model file holds it.
using ThroughModel = std::function<ErrorOr<core::Docs>(std::shared_ptr<core::Docs> document)>;

// Makes the files that the model's references name readable by the export of a round trip: it may
// copy them into `folder`, a private one that is gone after the export (out of the legacy source's
// converted package when `context` holds one), tell the export through
// the collectors of `context` where each copy lies, and allow the copies in `allowed`.
using CopyResources =
    std::function<ErrorRef(ImportExportContext& context, const Opts& opts,
                           const std::string& folder, ooxml::AllowedFiles& allowed)>;

// The private folder of one round trip, where its import keeps the copies of the source's
// resources and their index: made inside `tmp_path` (made first where missing) or, when that is
// empty, in the system's temporary folder; never beside the source. It is gone, with all it holds,
// when the object is. 1070 when it cannot be made.
ErrorOr<nio::TemporaryDirectory> MakeRoundTripFolder(const Opts& opts);

// The import configuration of a round trip whose folder is `folder`: the source's file type by its
// content and the job's password, as an import command has them. `import_error`, without a message,
// unless the source is a package of `type` (encrypted or not) or a legacy file.
ErrorOr<ooxml::importer::ImportConfig> RoundTripImportConfig(const Opts& opts, ImportFileType type,
                                                             const nio::TemporaryDirectory& folder,
                                                             int32_t import_error);

// w2w (command 4) of a spreadsheet or presentation: imports `src_path`, a package of `type`, an
// encrypted one under `passwd` or a legacy file, in a folder of MakeRoundTripFolder, sends it
// through the model file and exports what comes back to `dst_path`, unencrypted, with
// the imported package's resources and what `copy_resources`, when given, copies. The import's
// failure is `import_error` and the model's `model_error`, both without a message; the export's is
// answered whole.
class PackageRoundTripConverter final : public DocConverter {
 public:
  PackageRoundTripConverter(OpenType kind, ImportFileType type, ThroughModel through_model,
                            int32_t import_error, int32_t model_error,
                            CopyResources copy_resources = nullptr)
      : kind_(kind),
        type_(type),
        through_model_(std::move(through_model)),
        copy_resources_(std::move(copy_resources)),
        import_error_(import_error),
        model_error_(model_error) {}

  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;

 private:
  OpenType kind_;
  ImportFileType type_;
  ThroughModel through_model_;
  CopyResources copy_resources_;
  int32_t import_error_;
  int32_t model_error_;
};

}  // namespace brevane::docs::converter
