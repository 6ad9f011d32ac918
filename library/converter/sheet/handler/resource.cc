/*
 * Connects the pictures of a workbook job with files or with a caller's mapping, by a route that
 * the command type and then the options choose. On both commands `img_uri_pattern` outranks
 * `res_path`, and having neither leads to a report of pictures. An export treats drawing pictures
 * first, through the job context, and cell pictures second, through the workbook. In the export
 * and listing code an error object whose code is 0 counts as success, so the tests look at the
 * code as well as at the object.
 */
#include "converter/sheet/handler/resource.h"

#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "converter/base/resource_names.h"
#include "converter/impexp/res_manager.h"
#include "converter/sheet/base/drawing_utils.h"

namespace brevane::docs::converter::sheet::handler {
namespace {

// Null when the job has no import/export context, when that holds no document, or when the
// document is of another kind. The export code then leaves out its cell picture steps and still
// treats the drawings.
core::sheet::Workbook* WorkbookOf(const DocContext& ctx) {
  return ctx.impexp_ctx ? dynamic_cast<core::sheet::Workbook*>(ctx.impexp_ctx->docs.get())
                        : nullptr;
}

// The pictures of `workbook`, of drawings and of cells, that name no file, each once in the order
// of first use.
void ReportUnfoundPictures(DocContext& ctx, const core::sheet::Workbook& workbook) {
  pb::Data named;
  // Drawing pictures are gathered before cell pictures. If that listing fails, nothing is reported
  // at all, not even the cell pictures.
  if (ErrorRef listed = GetPictureMapping(ctx, named, false); listed && listed.code() != 0) return;
  GetSheetPictureMapping(workbook, named);
  std::vector<std::string> pictures;
  StringSet seen;
  for (const pb::ResourceMapping& mapping : named.imagemappings()) {
    const std::string& url = mapping.from().value();
    // The set is asked last, so it takes in only URLs that are non-empty and have no file. With a,
    // b, a and neither on disk, the list becomes a, b.
    if (!url.empty() && !IsFileExist(url) && seen.insert(url).second) pictures.push_back(url);
  }
  ReportUnfoundResources(ctx, pictures, {});
}

}  // namespace

void ListLeftOutPictures(DocContext& ctx) {
  pb::Data named;
  if (ErrorRef listed = GetPictureMapping(ctx, named, false); listed && listed.code() != 0) return;
  // A mapping file that does not load is passed over here, and the drawing pictures are still
  // listed.
  if (!ctx.opts->res_path.empty()) {
    // The cell pictures are named by their files by now; their mappings give their URLs.
    if (ErrorOr<pb::Data> data = GetResponseData(ctx.opts->res_path); data.ok()) {
      // Merging a repeated field appends, so the drawing pictures stay ahead of the mapped ones.
      named.mutable_imagemappings()->MergeFrom(data->imagemappings());
    }
  }
  std::vector<NamedResource> pictures;
  for (const pb::ResourceMapping& mapping : named.imagemappings()) {
    pictures.push_back({.url = mapping.from().value(), .keys = {mapping.to().value()}});
  }
  ListInData(ctx, LeftOutByExport(ctx, pictures), true);
}

ErrorRef ResourceHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kExport:
      return ProcessExport(ctx);
    case CmdType::kImport:
      return ProcessImport(ctx);
    // Other commands pass through with success and an untouched job.
    default:
      return {};
  }
}

ErrorRef ResourceHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  if (!opts.img_uri_pattern.empty()) return ProcessPictureMappingOnce(*ctx, opts.img_uri_pattern);
  if (!opts.res_path.empty()) {
    ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
    RETURN_IF_ERROR(data);
    return ModifyPictureMapping(*ctx, *data);
  }
  auto data = std::make_shared<pb::Data>();
  RETURN_IF_ERROR(GetPictureMapping(*ctx, *data, true));
  // Without pictures the fresh data is dropped and `proceed` keeps its value, so the job is not
  // ended here.
  if (data->imagemappings_size() > 0) {
    ctx->data = std::move(data);
    ctx->proceed = false;
  }
  return {};
}

ErrorRef ResourceHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  core::sheet::Workbook* workbook = WorkbookOf(*ctx);
  if (!opts.img_uri_pattern.empty()) {
    // Tested before any picture is touched, since both steps below look for files under this
    // folder.
    if (opts.tmp_path.empty()) return MakeError(pb::kTmpPathEmpty, "tmp_path empty");
    ErrorRef installed = ProcessExportImageResourceOnce(ctx, opts.img_uri_pattern, opts.tmp_path);
    if (installed && installed.code() != 0) return installed;
    if (workbook != nullptr) {
      ProcessSheetPictureMappingOnce(*workbook, opts.img_uri_pattern, opts.tmp_path);
    }
    return {};
  }
  if (opts.res_path.empty()) {
    // Nothing in the workbook is changed on this route; an export without mappings only reports
    // what it cannot find.
    if (workbook != nullptr) ReportUnfoundPictures(*ctx, *workbook);
    return {};
  }
  ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
  RETURN_IF_ERROR(data);
  ErrorRef installed = ProcessExportResource(ctx, *data);
  if (installed && installed.code() != 0) return installed;
  // Reached only once the drawing pictures have gone through, with the same mappings.
  if (workbook != nullptr) ModifySheetPictureMapping(*workbook, *data);
  return {};
}

}  // namespace brevane::docs::converter::sheet::handler
