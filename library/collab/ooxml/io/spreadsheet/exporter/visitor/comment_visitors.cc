/*
 * Builds the comment parts of a workbook from the comment manager kept in the package's
 * WorkbookExtra. The three per-sheet visitors cut the sheet's id out of their source id and fetch
 * that sheet's threads; the person list is built from the whole manager. Without a manager the
 * notes part fails, while the threaded comments and the persons are exported from an empty message
 * and the drawing is built without shapes.
 */
#include "collab/ooxml/io/spreadsheet/exporter/visitor/comment_visitors.h"

#include <string>
#include <vector>

#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/spreadsheet/exporter/comments/comments.h"
#include "collab/ooxml/io/spreadsheet/exporter/comments/vml_drawing.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kThreadPrefix = "tc2018";

// The result is borrowed: the local handle to the extra is released on return, so the pointer
// holds only while something else, such as the package context, keeps the WorkbookExtra alive.
const CommentManager* CommentsOf(const PartContext& part) {
  const auto extra = part.package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
  return extra ? extra->comment_manager.get() : nullptr;
}

// Expects a source id made of the sheet's id and kLegacyDrawingsTag. A missing manager gives the
// same empty result as a sheet without threads, so callers that must tell them apart check the
// manager themselves.
std::vector<ooxml::sheet::CommentThread> SheetThreads(const PartContext& part,
                                                      const std::string& src_id) {
  const CommentManager* comments = CommentsOf(part);
  if (comments == nullptr) return {};
  return comments->GetCommentsById(SplitSrcId(src_id, kLegacyDrawingsTag));
}

}  // namespace

ErrorOr<TreeNodePtr> CommentsVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                                const std::shared_ptr<RelationshipSet>&) {
  const CommentManager* comments = CommentsOf(*part_context);
  if (comments == nullptr) return MakeError(15024, "Export invalid comment!!!");
  // An error from building the notes is returned as it is, and no part is exported.
  ASSIGN_OR_RETURN(model::CTCommentsSml part,
                   BuildLegacyComments(SheetThreads(*part_context, src_id()), *comments));
  return ExportSheetPart(part, "comments", export_context(), "comments");
}

ErrorOr<TreeNodePtr> ThreadedCommentsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context, const std::shared_ptr<RelationshipSet>&) {
  model::CTThreadedComments part;
  if (const CommentManager* comments = CommentsOf(*part_context)) {
    part = BuildThreadedComments(SheetThreads(*part_context, src_id()), *comments);
  }
  return ExportPart(part, "ThreadedComments", kThreadPrefix, export_context());
}

ErrorOr<TreeNodePtr> PersonVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                              const std::shared_ptr<RelationshipSet>&) {
  model::CTPersonList part;
  if (const CommentManager* comments = CommentsOf(*part_context)) part = BuildPersonList(*comments);
  return ExportPart(part, "personList", kThreadPrefix, export_context());
}

ErrorOr<TreeNodePtr> VmlDrawingVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                                  const std::shared_ptr<RelationshipSet>&) {
  VmlTreeNodeBuilder builder{.layout = DefaultShapeLayout(),
                             .shape_type = DefaultCommentShapeType()};
  // The cast gives null when the document is not a workbook; the loop then adds no shape, but the
  // layout and shape type are still built.
  const auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(docs());
  for (const ooxml::sheet::CommentThread& thread : SheetThreads(*part_context, src_id())) {
    // The emptiness test must come before thread.front() below, which needs at least one comment.
    if (thread.empty() || workbook == nullptr) continue;
    // The box is placed by the row and column of the group found through the first comment's
    // anchor. A thread whose group is not found, or is of a type other than 1, gets no box.
    const auto group = workbook->comment_manager().GetCommentGroup(thread.front()->anchor);
    if (group == nullptr || group->type() != 1) continue;
    builder.shapes.push_back(DefaultCommentShape(group->row_index, group->col_index));
  }
  return builder.Build();
}

}  // namespace brevane::docs::ooxml::exporter::sheet
