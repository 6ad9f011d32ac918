// The context of one job, shared by its command and every filter handler.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/package/meta.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::core::resource {
class DocsResourceManager;
}  // namespace brevane::docs::core::resource

namespace brevane::docs::converter {

using ooxml::importer::ImportFileType;

// What an import gives the steps after it, and what an export writes: the model, the document's
// resources and what the import's collectors gathered. Copies share all four, and the warning
// of the import.
struct ImportExportContext {
  std::shared_ptr<core::Docs> docs;
  std::shared_ptr<void> state;  // The importer state of a streamed import; none for word.
  std::shared_ptr<core::resource::DocsResourceManager> resource_manager;
  std::shared_ptr<ooxml::CollectorTable> collectors;
  // The package that a legacy source was converted into, removed with the last copy of the
  // context; null for any other source.
  std::shared_ptr<const std::string> converted_package;
  // What the import left out of the model, in words, for the answer's data; empty when nothing.
  std::string warning;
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
  // Set by a program that ends once this job has answered: what the job hands to
  // `LeaveToProcessEnd` is then never freed, since the process's end returns its memory at once.
  bool ends_with_process = false;
};

// Frees `held` now, or when `ctx.ends_with_process` leaves it reachable and unfreed until the
// process ends. Only what owns nothing but memory may be left: no file, no descriptor, no thread.
inline void LeaveToProcessEnd(const DocContext& ctx, std::shared_ptr<void> held) {
  if (!ctx.ends_with_process || held == nullptr) return;
  static auto* const left = new std::vector<std::shared_ptr<void>>();
  left->push_back(std::move(held));
}

// The collector table of the job's import-export context, made with the context where missing.
inline ooxml::CollectorTable& CollectorsOf(DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr) ctx.impexp_ctx = std::make_shared<ImportExportContext>();
  auto& collectors = ctx.impexp_ctx->collectors;
  if (collectors == nullptr) collectors = std::make_shared<ooxml::CollectorTable>();
  return *collectors;
}

}  // namespace brevane::docs::converter
