/*
 * Repairs the structure of the job's document in place through three separate handlers, for
 * sections, paragraphs and tables. Each finds its places first and edits afterwards, since an
 * insertion or deletion moves what lies behind it. Without a document the section and paragraph
 * handlers succeed quietly, while the table handler reports an error.
 */
#include "converter/word/handler/structure.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/text_factory/delete_text.h"
#include "collab/core/doc/document/import_repairs.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "converter/base/file.h"
#include "converter/pb/convert.pb.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

using core::PlaceHolder;

// An A4 page with the margins, column spacing and line grid of a new document.
constexpr std::string_view kDefaultSection =
    R"({"pgSz":{"w":11906,"h":16838},)"
    R"("pgMar":{"top":1440,"right":1800,"bottom":1440,"left":1800,"header":851,"footer":992,)"
    R"("gutter":0},"cols":{"space":425},"docGrid":{"type":"STDocGrid_lines","linePitch":312}})";

// The smallest table that holds a cell: start, paragraph end, cell end, row end, end.
constexpr int64_t kSmallestTableSpan = 4;

int64_t MainStoryEnd(const core::doc::Document& document) {
  return document.FindStoryEndPos(model::STStoryType_mainDocument);
}

void RemoveUnnamedStyles(core::doc::Document& document) {
  std::vector<int64_t> keys;
  for (const auto& [key, paragraph] : document.paragraphs()) {
    // A reference counts as unnamed when its value is absent or empty, as both read as an empty
    // string; a paragraph without a reference is passed over. Keys are gathered first because the
    // edits below change the list being walked.
    if (paragraph.has_p_style() && paragraph.p_style().val().value().empty()) keys.push_back(key);
  }
  model::CTPPr change;
  change.set_p_style_i(true);
  for (int64_t key : keys) (void)document.SetParagraphProperty(key, change);
}

}  // namespace

ErrorRef SectionHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr || !document->sections().empty()) return {};
  ErrorOr<model::CTSectPr> section = JsonToPb<model::CTSectPr>(kDefaultSection, false);
  if (!section.ok()) {
    return MakeError(pb::kParseSectTempError,
                     Format("pasrse section template error: {}", section.ToString()));
  }
  // Read once, before the insertion: the mark goes in at end - 1, so its entry belongs under key
  // `end`. With an end of 4, the mark lands at index 3 and its section is set at 4. The text comes
  // first so that the entry has a character to stand for.
  int64_t end = MainStoryEnd(*document);
  if (end < 1) return {};
  (void)document->InsertText(std::u16string(1, PlaceHolder::kSectionBreak), end - 1);
  (void)document->SetSectionProperty(end, *section);
  return {};
}

ErrorRef ParagraphHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kImport:
      core::doc::CloseFinalParagraph(*document);
      break;
    case CmdType::kExport:
      RemoveUnnamedStyles(*document);
      break;
    default:
      break;
  }
  return {};
}

ErrorRef TableHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return MakeError(pb::kInvalidDoc);
  // A table nested in a degenerate one is degenerate too; deleting the outermost takes both, and
  // deleting from the last start backwards keeps the other spans where they were read.
  std::vector<std::pair<int64_t, int64_t>> doomed;
  for (auto [start, end] : document->GetTableBreakIdxs()) {
    // A table from 10 to 14 can hold a cell and stays; one from 10 to 13 goes. A large table
    // around a degenerate one is skipped here too, so it loses just the inner table.
    if (end - start >= kSmallestTableSpan) continue;
    bool nested = std::any_of(doomed.begin(), doomed.end(), [&](const auto& outer) {
      return outer.first < start && end < outer.second;
    });
    // Together with the test above, this keeps the list free of nested spans whichever of two
    // tables is read first.
    std::erase_if(doomed,
                  [&](const auto& inner) { return start < inner.first && inner.second < end; });
    if (!nested) doomed.emplace_back(start, end);
  }
  std::sort(doomed.begin(), doomed.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  core::doc::DocumentCommandExecutor executor;
  // Each command is built just before it runs, against the document as the earlier deletions left
  // it. The range ends at end + 1 to take the table's end mark as well.
  for (auto [start, end] : doomed) {
    std::unique_ptr<core::doc::DocCommand> command =
        core::doc::BuildDeleteTextCommand(*document, start, end + 1);
    (void)executor.ExecuteCommand(*document, *command);
  }
  return {};
}

}  // namespace brevane::docs::converter::word::handler
