/*
 * Lists the resources that a workbook model uses and answers them in the job's data rather than in
 * a file. Process reads the model into a workbook, hands it to a fresh context for the picture
 * mapping, adds the pictures of the sheets and then walks the stored cells for links. A cell's own
 * link and the links of its rich text runs both go through GetResourceFromHyperlink, which sorts
 * them by type into image and attachment mappings. The comment ids are written last, after the
 * data is set.
 */
#include "converter/sheet/command/query.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/check_paths.h"
#include "converter/base/file.h"
#include "converter/sheet/base/doc_utils.h"
#include "converter/sheet/base/drawing_utils.h"
#include "converter/sheet/base/grid_cells.h"
#include "converter/sheet/command/model_file.h"

namespace brevane::docs::converter::sheet::command {
namespace {

// The ids of the comment groups, sorted, one a line; an empty file when there is none, so that a
// file of an earlier job is never read as this job's.
ErrorRef WriteCommentIds(const core::sheet::Workbook& workbook, const std::string& path) {
  if (path.empty()) return {};
  std::set<std::string> ids;
  for (const auto& [id, group] : workbook.comment_manager().comment_groups()) ids.insert(id);
  std::string text;
  for (const std::string& id : ids) text += id + '\n';
  ErrorRef written = WriteResultFile(path, text, pb::kWiteCommentFileError);
  // An ErrorRef is true when it holds a failure, so this line is printed only when the write
  // failed.
  if (written) std::cout << "Write file to: " << path << " error." << std::endl;
  return written;
}

}  // namespace

void GetResourceFromHyperlink(const model::CTHyperlinkSml& link, const std::string& text,
                              pb::Data& data) {
  const model::STSheetHyperlinkType type = link.type();
  if (type == model::STSheetHyperlinkType_image) {
    pb::ResourceMapping& mapping = *data.add_imagemappings();
    mapping.mutable_from()->set_value(link.url().value());
    if (!text.empty()) mapping.mutable_text()->set_value(text);
    return;
  }
  // The last test compares enum numbers: each type from attachmentPdf to attachmentExcel counts as
  // an attachment, so it depends on the order of the enum's values.
  const bool attachment = type == model::STSheetHyperlinkType_attachmentDefault ||
                          type == model::STSheetHyperlinkType_attachmentPlaceholder ||
                          type == model::STSheetHyperlinkType_attachmentImage ||
                          (type >= model::STSheetHyperlinkType_attachmentPdf &&
                           type <= model::STSheetHyperlinkType_attachmentExcel);
  if (!attachment) return;
  // `text` is not used for an attachment, even when the link's run has some.
  pb::ResourceMapping& mapping = *data.add_attachmentmappings();
  mapping.mutable_from()->set_value(link.url().value());
  mapping.mutable_type()->set_value(
      type == model::STSheetHyperlinkType_attachmentImage ? "Image" : "Attachment");
}

ErrorRef SheetQueryConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts, false);
}

ErrorRef SheetQueryConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(CheckOpts(ctx));
  ErrorOr<core::sheet::Workbook> workbook = ReadWorkbookModel(ctx->opts->src_path, nullptr);
  RETURN_IF_ERROR(workbook);
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  // The context shares the workbook with the local result, so both picture passes read the same
  // one.
  ctx->impexp_ctx->docs = workbook.val;

  auto data = std::make_shared<pb::Data>();
  RETURN_IF_ERROR(GetPictureMapping(*ctx, *data, false));
  GetSheetPictureMapping(*workbook, *data);
  ForEachStoredCell(
      *workbook, [&](const core::sheet::Worksheet& sheet, int32_t row, int32_t column) {
        const auto cell_view = sheet.GetCellView(row, column);
        if (cell_view.IsEmpty()) return;
        if (cell_view.support_data() != nullptr && cell_view.support_data()->hyperlink) {
          GetResourceFromHyperlink(*cell_view.support_data()->hyperlink, {}, *data);
        }
        // Comes after the cell's own link is taken, since a cell without a value, or with a plain
        // one, can still carry a link.
        if (!cell_view.has_value() || cell_view.type() != model::STCellType_richString) return;
        for (const model::CTRElt& run : cell_view.GetRichString().r()) {
          if (run.has_hyperlink())
            GetResourceFromHyperlink(run.hyperlink(), run.t().value(), *data);
        }
      });
  ctx->data = data;
  return WriteCommentIds(*workbook, ctx->opts->comment_path);
}

}  // namespace brevane::docs::converter::sheet::command
