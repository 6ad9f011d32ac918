#include "converter/word/command/apply.h"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/backfill_table_grid.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/impexp/impexp.h"
#include "converter/impexp/res_manager.h"
#include "converter/word/base/judged_edits.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::command {
namespace {

constexpr Logger kApplyLogger{"Apply"};

ErrorRef Export(const std::shared_ptr<core::doc::Document>& document, const DocContext& ctx) {
  auto context = std::make_shared<ImportExportContext>();
  context->docs = document;
  ooxml::exporter::ExportConfig config;
  config.meta = ctx.meta;
  config.allowed_files = ExportInputs(*ctx.opts);
  return ExportToOOXML(ctx.opts->dst_path, context, config);
}

// A deletion of the whole text leaves no story, which every word document has: the document is
// then written as a new, empty one, its styles and settings kept.
ErrorRef MakeStories(core::doc::Document& document) {
  core::doc::DocumentCommandExecutor executor;
  return executor.ExecuteCommand(document, *core::doc::BuildNewStoriesCommand()).error;
}

// Whether a line holds nothing to read: JSON's white space alone, as a blank line of a file whose
// lines end in CR LF.
bool Blank(std::string_view line) { return line.find_first_not_of(" \t\r") == line.npos; }

// The failure of the revision on line `number`, which the message names first.
ErrorRef AtLine(ErrorRef failure, size_t number, const std::string& path) {
  const int32_t code = failure.code();
  const std::string message = Format("line {} of {}: {}", number, path, failure->message);
  return MakeError(std::move(failure), code, message);
}

}  // namespace

ErrorRef ApplyConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  const Opts& opts = *ctx->opts;
  std::vector<std::string> lines;
  if (!ReadMultiJsonFromFile(opts.src_path, lines)) {
    return UnusableFile(pb::kReadJsonFileError, opts.src_path);
  }
  std::shared_ptr<core::doc::Document> document;
  // Whether the document held text after a line: one that holds none at the end lost it to a
  // deletion of the whole text, where a model that makes no text is no document at all.
  bool had_text = false;
  // The moves of controls' marks that repairs made and the sender of the lines has not seen.
  core::CommandList unseen;
  // What repairs changed (merges, tracked changes cut), for an undo that makes it whole again.
  core::doc::RepairMemory memory;
  for (size_t number = 1; number <= lines.size(); ++number) {
    std::string_view line = lines[number - 1];
    if (Blank(line)) continue;
    // A line that is JSON from its start has no prefix, however many commas it holds.
    if (size_t comma = line.find(','); !line.starts_with('{') && comma != std::string_view::npos) {
      line.remove_prefix(comma + 1);
    }
    api::doc::pb::Revision revision;
    if (ErrorRef parsed = JsonToPb(line, false, revision)) {
      return UnparsedJsonFile(Format("line {} of {}", number, opts.src_path), revision, parsed);
    }
    if (revision.commands().empty()) {
      std::cout << "revisions size empty" << std::endl;
      return MakeError(pb::kImpExpOk, "revisions size empty");
    }
    ErrorRef applied;
    // The first line's first command is the model, which makes the document; every command
    // behind it, on that line or a later one, is an edit, judged as such.
    int first_edit = 0;
    if (document == nullptr) {
      api::doc::pb::Revision model;
      *model.add_commands() = std::move(*revision.mutable_commands(0));
      ErrorOr<core::doc::Document> made = CmdsToDoc(std::move(model));
      if (made.ok()) document = made.val;
      applied = std::move(made.error);
      first_edit = 1;
    }
    if (!applied && first_edit < revision.commands_size()) {
      std::vector<std::string> repairs;
      applied = ApplyEditsToDocument(*document, std::move(revision), repairs, unseen, first_edit,
                                     &memory);
      for (const std::string& repair : repairs) {
        kApplyLogger.W("line {} of {}: {}", number, opts.src_path, repair);
      }
    }
    if (applied) return AtLine(std::move(applied), number, opts.src_path);
    had_text = had_text || document->length() > 0;
    if (opts.out_type == static_cast<int32_t>(OutType::kBytes)) (void)Export(document, *ctx);
  }
  if (document == nullptr) {
    return PathError(pb::kCmdsSizeZeroError, opts.src_path, "cannot be applied",
                     "it holds no line of a revision", "no revision to apply");
  }
  if (had_text && document->length() == 0) RETURN_IF_ERROR(MakeStories(*document));
  // The model takes the grid and the counts of columns that the export writes, so that it says what
  // the package holds where an edit gave a table's rows edges that its grid did not have.
  std::ignore = core::doc::BackFillTableGrid(*document);
  // That grid can part a vertical merge from the row above it, where an edit gave a row edges of
  // its own (a cell pasted into it): the package reads the merge otherwise, and so does the model.
  for (const int64_t key : core::doc::LineUpVerticalMerges(*document)) {
    kApplyLogger.W(
        "{}: the cell that ends at {} does not line up with the vertical merge about it in the "
        "grid that the package writes, built from the edges of the table's cells: it takes the "
        "merge that the package reads",
        opts.src_path, key - 1);
  }
  ErrorOr<api::doc::pb::Revision> snapshot = DocToCmds(*document);
  if (!snapshot.ok()) return MakeError(pb::kDocToCmdError);
  RETURN_IF_ERROR(WritePbJsonFile(*snapshot, opts.dst_path + ".json", false, false));
  return Export(document, *ctx);
}

ErrorRef ApplyConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts);
}

}  // namespace brevane::docs::converter::word::command
