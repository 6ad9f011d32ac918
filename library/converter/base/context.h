// The context of one job, shared by its command and every filter handler.
#pragma once

#include <memory>

#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/package/meta.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

class ResourceManager;

// The import file kinds, as the import commands detect them.
enum class ImportFileType : int32_t {
  kUnknown = 0,
  kDocx = 1,
  kXlsx = 2,
  kPptx = 3,
  kHtml = 4,
  kTxt = 5,
  kLegacy03 = 6,
  kCsv = 7,
};

// What an import gives the steps after it: the model, the document's resources and the collectors.
struct ImportExportContext {
  std::shared_ptr<core::Docs> docs;
  std::shared_ptr<void> state;  // The importer state of a streamed import; none for word.
  std::shared_ptr<ResourceManager> resource_manager;
  std::shared_ptr<ooxml::CollectorTable> collectors;
};

struct DocContext {
  explicit DocContext(std::shared_ptr<Opts> options) : opts(std::move(options)) {}

  // While true the command chain goes on. A step that has produced the whole answer clears it, and
  // the chain then ends with success at its next step.
  bool proceed = true;
  ImportFileType file_type = ImportFileType::kUnknown;
  std::shared_ptr<Opts> opts;
  std::shared_ptr<ImportExportContext> impexp_ctx;
  std::shared_ptr<ooxml::Meta> meta;
  std::shared_ptr<pb::Data> data;  // The response's data.
};

}  // namespace brevane::docs::converter
