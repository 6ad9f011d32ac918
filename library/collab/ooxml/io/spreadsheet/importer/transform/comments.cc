#include "collab/ooxml/io/spreadsheet/importer/transform/comments.h"

#include <memory>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"BuildAddComment"};

// The package's collector; made when the package has a table of collectors without one.
std::shared_ptr<ooxml::sheet::SheetCommentCollector> CollectorOf(const PartContext& part) {
  const std::shared_ptr<PackageContext>& package = part.GetPackageContext();
  if (!package || !package->collectors) return nullptr;
  if (auto found = FindCollector<ooxml::sheet::SheetCommentCollector>(
          package->collectors, CollectorType::kSheetComment)) {
    return found;
  }
  auto made = std::make_shared<ooxml::sheet::SheetCommentCollector>();
  package->set_collector(CollectorType::kSheetComment, made);
  return FindCollector<ooxml::sheet::SheetCommentCollector>(package->collectors,
                                                            CollectorType::kSheetComment);
}

}  // namespace

ErrorOr<core::MutationList> BuildAddCommentMutation(const PartContext& part,
                                                    const WorkbookCache& workbook,
                                                    const WorksheetCache& sheet) {
  core::MutationList mutations;
  const std::shared_ptr<const CommentBuilder> builder = workbook.comment_manager.builder();
  // A notes part makes comments whether or not the sheet names the shapes that draw them: a file
  // without them would otherwise lose its notes.
  if (!builder || builder->IsInvalid()) return mutations;
  const std::string& sheet_id = sheet.sheet_info.id;
  const std::vector<ooxml::sheet::CommentThread> threads = builder->BuildComments(sheet_id);
  const std::shared_ptr<ooxml::sheet::SheetCommentCollector> collector = CollectorOf(part);
  for (const ooxml::sheet::CommentThread& thread : threads) {
    if (thread.empty()) {
      kLog.W("empty comments in comment_manager !!! ");
      continue;
    }
    const ooxml::sheet::SheetComment& first = *thread.front();
    const ErrorOr<core::sheet::Location> cell = core::sheet::ParseLocation(first.ref);
    // One note on no cell loses that note alone, not the whole workbook.
    if (!cell.ok()) {
      kLog.W("comment at [{}] left out", first.ref);
      continue;
    }
    if (collector) collector->AddComments(first.anchor, thread);
    mutations.push_back(std::make_shared<core::sheet::AddCommentMutation>(
        first.anchor, sheet_id, static_cast<int>(cell->row), static_cast<int>(cell->col), false));
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
