/*
 * Changes links in the grid sheets of a job's workbook, after an import or before an export, as
 * the job's options ask. An export looks attachment URLs up in a map read from the resource list,
 * changes cells through workbook commands, gathers the replaced links under their local paths in a
 * MetaAttr and writes that to the meta file last. An import reads such a file and puts the links
 * back straight on the worksheets, so the local path is the key that both directions must form
 * alike. Both list the cells they will visit before they change the first one.
 */
#include "converter/sheet/handler/hyperlink.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/sheet/command/cell/link_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/file.h"
#include "converter/base/resource_names.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/base/grid_cells.h"

namespace brevane::docs::converter::sheet::handler {
namespace {

using core::sheet::Location;
using core::sheet::Workbook;
using core::sheet::Worksheet;

// An export puts this in front of local paths and RemoveLocalLinks looks for it, so the two must
// agree. It is also part of the key under which a replaced link is recorded.
constexpr std::string_view kLocalLinkPrefix = "./";
// Stays on the URL once an import has restored the link. A later export looks the URL up with the
// mark included, so a mapping matches only when its `from` carries the mark too.
constexpr std::string_view kSourceMark = "&source=local";
// The size for a picture whose mapping has an empty `extra`: p.png then becomes the cell value
// ["p.png",114,92].
constexpr int kDefaultPictureWidth = 114;
constexpr int kDefaultPictureHeight = 92;
constexpr char kCommandAuthor[] = "Converter";
constexpr char kHostPrefixVariable[] = "DOC_CONVERT_DOC_IMAGE_HOST_PREFIX";
constexpr char kDomainVariable[] = "DOC_CONVERT_DOC_IMAGE_DOMAIN";

// A mapping's local file and, for a picture, its size text.
struct ExportResInfo {
  std::string to;
  // Goes into the picture value unparsed, so it must already read as width, comma, height: "10,20"
  // gives ["q.png",10,20].
  std::string extra;
};
using ResourceMap = std::unordered_map<std::string, ExportResInfo>;

// The kinds that the rewrite to local files accepts. Pictures are among them, so with only the
// local switch on, a picture attachment becomes a link to its file. A kind that is not listed
// falls to the default and its links keep their URL.
bool IsAttLinkType(model::STSheetHyperlinkType type) {
  switch (type) {
    case model::STSheetHyperlinkType_attachmentDefault:
    case model::STSheetHyperlinkType_attachmentPlaceholder:
    case model::STSheetHyperlinkType_attachmentImage:
    case model::STSheetHyperlinkType_attachmentPdf:
    case model::STSheetHyperlinkType_attachmentVideo:
    case model::STSheetHyperlinkType_attachmentAudio:
    case model::STSheetHyperlinkType_attachmentPpt:
    case model::STSheetHyperlinkType_attachmentWord:
    case model::STSheetHyperlinkType_attachmentExcel:
      return true;
    default:
      return false;
  }
}

// Picture mappings first, and the first mapping of a URL wins.
ErrorOr<ResourceMap> ParseResMap(const std::string& path) {
  // An error from reading the list goes back as it is, and ProcessExport returns it before it
  // touches a cell.
  ErrorOr<pb::Data> data = GetResponseData(path);
  RETURN_IF_ERROR(data);
  auto map = std::make_shared<ResourceMap>();
  for (const auto* mappings : {&data->imagemappings(), &data->attachmentmappings()}) {
    for (const pb::ResourceMapping& mapping : *mappings) {
      map->try_emplace(mapping.from().value(),
                       ExportResInfo{mapping.to().value(), mapping.extra().value()});
    }
  }
  return MakeOKWithShared(std::move(map));
}

// A link that came back from a local file once already carries the mark.
void BuildSourceLocalUrl(model::CTHyperlinkSml& link) {
  if (link.url().value().ends_with(kSourceMark)) return;
  link.mutable_url()->set_value(link.url().value() + std::string(kSourceMark));
}

// The grid sheets' cells that `grid` of the sheet holds a record for, in row order, found before
// anything changes them.
template <typename GridOf>
std::vector<std::pair<std::shared_ptr<Worksheet>, Location>> CellsOf(const Workbook& workbook,
                                                                     GridOf grid) {
  // Holds the sheets by shared pointer, so that callers can work on them after the walk and its
  // view have ended. Null sheets and sheets that are not grids add nothing.
  std::vector<std::pair<std::shared_ptr<Worksheet>, Location>> cells;
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    std::shared_ptr<Worksheet> sheet = sheets.GetWorksheetByIndex(i);
    if (sheet == nullptr || sheet->type() != model::STSheetType_grid) continue;
    const auto view = grid(*sheet);
    for (auto cell = view.begin(); !cell.at_end(); ++cell) {
      cells.emplace_back(sheet, Location{cell.row(), cell.col()});
    }
  }
  return cells;
}

// Walks the support data, where a cell's own link is kept, so a linked cell is found even when it
// has no value. Both import steps start from this list.
auto SupportCells(const Workbook& workbook) {
  return CellsOf(workbook, [](const Worksheet& sheet) {
    return sheet.support_data_grid().NewGridView(core::sheet::DimensionFirst::kRow);
  });
}

std::vector<std::pair<std::shared_ptr<Worksheet>, Location>> ValueCells(const Workbook& workbook) {
  std::vector<std::pair<std::shared_ptr<Worksheet>, Location>> cells;
  // The walk hands out a plain reference, while the list needs an owning pointer. `current`
  // remembers the last sheet found, so the lookup by id runs when the walk reaches another sheet
  // and not for each cell.
  std::shared_ptr<Worksheet> current;
  ForEachStoredCell(workbook, [&](const Worksheet& sheet, int32_t row, int32_t column) {
    if (current.get() != &sheet) current = workbook.sheet_manager().GetWorksheetById(sheet.id());
    cells.emplace_back(current, Location{row, column});
  });
  return cells;
}

std::pair<int32_t, int32_t> RowCol(const Location& location) {
  return {static_cast<int32_t>(location.row), static_cast<int32_t>(location.col)};
}

// Swaps an imported link for what the meta file holds under the same URL, compared as exact text:
// a cell linked to "./a.pdf" needs the key "./a.pdf". Attachments are looked up first, so a URL in
// both maps becomes an attachment again and not a picture; a URL in neither keeps its link.
void RestoreLinks(Workbook& workbook, const pb::MetaAttr& meta) {
  for (const auto& [sheet, location] : SupportCells(workbook)) {
    const auto [row, col] = RowCol(location);
    const std::optional<model::CTHyperlinkSml> imported = sheet->GetHyperlink(row, col);
    if (!imported) continue;
    const std::string& url = imported->url().value();
    if (const auto stored = meta.att_links().find(url); stored != meta.att_links().end()) {
      model::CTHyperlinkSml restored = stored->second;
      BuildSourceLocalUrl(restored);
      // The cell reference and the id come from the link just imported, as the stored ones
      // describe the cell at the time of the export. The other fields, such as the type, come from
      // the stored link.
      restored.mutable_ref()->set_value(imported->ref().value());
      restored.mutable_id()->set_value(imported->id().value());
      sheet->SetHyperlink(row, col, restored);
    } else if (const auto picture = meta.ext_pictures().find(url);
               picture != meta.ext_pictures().end()) {
      // The link is dropped before the picture is set, so that the cell does not end as a picture
      // that still links to the local file.
      sheet->ClearHyperlink(row, col);
      sheet->SetTxData(row, col, {model::STCellExtType_image, picture->second, ""});
    }
  }
}

void RemoveLocalLinks(Workbook& workbook) {
  for (const auto& [sheet, location] : SupportCells(workbook)) {
    const auto [row, col] = RowCol(location);
    const std::optional<model::CTHyperlinkSml> link = sheet->GetHyperlink(row, col);
    if (!link) continue;
    const std::string& url = link->url().value();
    // Both tests are needed: "./a.pdf" and "../up/b.pdf" pass (the second holds "./" from its
    // second character on), "a./b" fails the first test and ".hidden" the second.
    if (url.starts_with('.') && url.find(kLocalLinkPrefix) != std::string::npos) {
      sheet->ClearHyperlink(row, col);
    }
  }
}

// One cell of an export: the commands that change it run on the job's workbook.
struct CellHyperlinkParams {
  std::shared_ptr<Workbook> workbook;
  std::string sheet_id;
  Location location;

  // Gives back an empty reference or the command's error. The callers that look at the result test
  // the code as well, so an error object with code 0 counts as success.
  ErrorRef Execute(core::sheet::SheetCommand& command) const {
    core::sheet::WorkbookCommandExecutor executor;
    ErrorOr<core::CommandExecuteResult> result = executor.ExecuteCommand(*workbook, command);
    if (!result.ok()) return std::move(result.error);
    return {};
  }

  // The link's id tells the command which link of the cell to remove, so the same call serves the
  // cell's own link and the link of one rich-text run.
  ErrorRef ClearHyperlink(const model::CTHyperlinkSml& link) const {
    return Execute(
        *core::sheet::BuildClearLinkCommand(workbook, sheet_id, location, link.link_id().value()));
  }

  ErrorRef AddCellImage(const std::string& value) const {
    return Execute(*core::sheet::BuildAddCellImageCommand(workbook, sheet_id, location, value,
                                                          kCommandAuthor));
  }
};

// Tries the cell's own link first, then those of its rich-text runs. A removal that fails is
// passed over, and the export goes on.
void ClearDocImageLinks(const CellHyperlinkParams& params, const core::sheet::CellView& view,
                        const DocImageHosts& hosts) {
  const auto clear = [&](const model::CTHyperlinkSml& link) {
    if (IsDocImgLink(link.url().value(), hosts)) static_cast<void>(params.ClearHyperlink(link));
  };
  if (view.support_data() != nullptr && view.support_data()->hyperlink) {
    clear(*view.support_data()->hyperlink);
  }
  if (!view.has_value() || view.type() != model::STCellType_richString) return;
  for (const model::CTRElt& run : view.GetRichString().r()) {
    if (run.has_hyperlink()) clear(run.hyperlink());
  }
}

// Needs two commands per picture, the removal of the link and then the image. When the removal
// fails the image is not added; a picture run without a mapping keeps its link.
void EmbedAttachedPictures(const CellHyperlinkParams& params, const model::CTRst& rich,
                           const ResourceMap& resources) {
  for (const model::CTRElt& run : rich.r()) {
    if (!run.has_hyperlink()) continue;
    const model::CTHyperlinkSml& link = run.hyperlink();
    if (link.type() != model::STSheetHyperlinkType_attachmentImage) continue;
    const auto found = resources.find(link.url().value());
    if (found == resources.end()) continue;
    if (ErrorRef cleared = params.ClearHyperlink(link); cleared && cleared.code() != 0) continue;
    const std::string size = found->second.extra.empty()
                                 ? Format("{},{}", kDefaultPictureWidth, kDefaultPictureHeight)
                                 : found->second.extra;
    static_cast<void>(params.AddCellImage(Format("[\"{}\",{}]", found->second.to, size)));
  }
}

// The local path that replaces an attachment link which the resource list maps: its file, made
// relative with "./" unless it is two characters or fewer.
std::optional<std::string> LocalAttachmentPath(const model::CTHyperlinkSml& link,
                                               const ResourceMap& resources) {
  if (!IsAttLinkType(link.type())) return std::nullopt;
  const auto found = resources.find(link.url().value());
  if (found == resources.end()) return std::nullopt;
  std::string local = found->second.to;
  // "a.pdf" becomes "./a.pdf", while "./a.pdf" and "ab" stay as they are. An empty path comes back
  // as an empty string, which differs from no value: the link has a mapping, but one that names no
  // file.
  if (local.size() > 2 && !local.starts_with(kLocalLinkPrefix)) local.insert(0, kLocalLinkPrefix);
  return local;
}

// `link` as a plain text link to the local file.
void PointAtLocalFile(model::CTHyperlinkSml& link, const std::string& local) {
  link.set_type(model::STSheetHyperlinkType_normal);
  link.set_display_type(model::STHyperlinkDisplayType_text);
  link.mutable_url()->set_value(local);
}

// A cell's own attachment link (as an import restores it from the meta file) becomes a link to the
// local file; the cell keeps its value.
void LinkLocalCellAttachment(const CellHyperlinkParams& params, const core::sheet::CellView& view,
                             const ResourceMap& resources, pb::MetaAttr& meta) {
  if (view.support_data() == nullptr || !view.support_data()->hyperlink) return;
  // A copy: the command replaces the cell's support data.
  const model::CTHyperlinkSml own = *view.support_data()->hyperlink;
  const std::optional<std::string> local = LocalAttachmentPath(own, resources);
  if (!local) return;
  auto param = std::make_shared<core::sheet::SetLinkParam>();
  param->sheet_id = params.sheet_id;
  param->location = params.location;
  // PointAtLocalFile changes only the type, the display type and the URL, so the link keeps its
  // other fields, such as its ref. `own` stays untouched because it is what the meta file must
  // record.
  param->hyperlink = own;
  PointAtLocalFile(param->hyperlink, *local);
  param->author = kCommandAuthor;
  const auto command = core::sheet::BuildSetLinkCommand(params.workbook, param);
  // The link is recorded only after the command has succeeded, so a cell that refused the change
  // leaves no entry. An earlier link for the same path stays, and an empty path is not used as a
  // key.
  if (ErrorRef failed = params.Execute(*command); failed && failed.code() != 0) return;
  if (!local->empty()) meta.mutable_att_links()->try_emplace(*local, own);
}

// Only the attachment runs' links change; the cell keeps its other runs.
void LinkLocalAttachments(const CellHyperlinkParams& params, const model::CTRst& rich,
                          const ResourceMap& resources, pb::MetaAttr& meta) {
  // The command takes the whole rich text, so the copy has to carry the unchanged runs along with
  // the changed ones.
  model::CTRst changed = rich;
  std::vector<std::pair<std::string, model::CTHyperlinkSml>> replaced;
  for (model::CTRElt& run : *changed.mutable_r()) {
    if (!run.has_hyperlink()) continue;
    const std::optional<std::string> local = LocalAttachmentPath(run.hyperlink(), resources);
    if (!local) continue;
    // Saved before the next line overwrites the run's link, since the record needs the original
    // URL and type.
    replaced.emplace_back(*local, run.hyperlink());
    PointAtLocalFile(*run.mutable_hyperlink(), *local);
  }
  if (replaced.empty()) return;
  const auto command =
      core::sheet::BuildSetRunLinksCommand(params.sheet_id, params.location, changed);
  if (ErrorRef failed = params.Execute(*command); failed && failed.code() != 0) return;
  // The first link stored for a local path stays.
  for (auto& [local, link] : replaced) {
    if (!local.empty()) meta.mutable_att_links()->try_emplace(local, std::move(link));
  }
}

}  // namespace

const DocImageHosts& DocImageHosts::FromEnvironment() {
  // Read at the first call and kept for the life of the process, so a later change to the
  // environment has no effect. A variable that is not set leaves its field empty.
  static const DocImageHosts hosts = [] {
    DocImageHosts read;
    if (const char* prefix = std::getenv(kHostPrefixVariable)) read.prefix = prefix;
    if (const char* domain = std::getenv(kDomainVariable)) read.domain = domain;
    return read;
  }();
  return hosts;
}

bool IsDocImgLink(std::string_view url, const DocImageHosts& hosts) {
  // An empty domain would match after any digits that follow the prefix, and an empty prefix at
  // any position, so both must be there.
  if (hosts.prefix.empty() || hosts.domain.empty()) return false;
  for (size_t at = url.find(hosts.prefix); at != std::string_view::npos;
       at = url.find(hosts.prefix, at + 1)) {
    size_t end = at + hosts.prefix.size();
    const size_t digits = end;
    while (end < url.size() && url[end] >= '0' && url[end] <= '9') ++end;
    // With "img" and ".docs.example", "img12.docs.example" yields the digits "12" and matches,
    // while "img.docs.example" yields none. After a miss the search resumes one character on, so a
    // later host name in the same URL is still found.
    if (end > digits && url.substr(end).starts_with(hosts.domain)) return true;
  }
  return false;
}

ErrorRef HyperlinkHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kImport:
      return ProcessImport(ctx);
    case CmdType::kExport:
      return ProcessExport(ctx);
    default:
      return {};
  }
}

ErrorRef HyperlinkHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  if (opts.meta_path.empty() || !IsFileExist(opts.meta_path)) return {};
  auto workbook = ctx->impexp_ctx == nullptr
                      ? nullptr
                      : std::dynamic_pointer_cast<Workbook>(ctx->impexp_ctx->docs);
  if (workbook == nullptr) return {};
  ErrorOr<pb::MetaAttr> meta = ReadOptionFile<pb::MetaAttr>(opts.meta_path, false);
  // A file that is no MetaAttr would cost the workbook its links to local attachments unsaid; an
  // empty one holds none to restore.
  if (!meta.ok() && meta.code() != pb::kFileEmpty) return std::move(meta.error);
  // Pictures are restored only together with attachment links. A meta file that lists pictures
  // alone takes the other branch, as an empty one does.
  if (meta.ok() && meta->att_links_size() > 0) {
    RestoreLinks(*workbook, *meta);
  } else {
    RemoveLocalLinks(*workbook);
  }
  return {};
}

ErrorRef HyperlinkHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  const bool clear_doc_images = opts.clear_link_switch == 1;
  const bool local_attachments = opts.local_att_switch == 1;
  const bool embed_pictures = opts.att_image_embedded_switch == 1;
  if (opts.clear_link_switch == 0 && opts.local_att_switch == 0 &&
      opts.att_image_embedded_switch == 0) {
    return {};
  }
  auto resources = std::make_shared<ResourceMap>();
  if (local_attachments || embed_pictures) {
    // Without a path to the resource list the export succeeds and leaves the workbook alone, which
    // includes the clearing when that was asked for too.
    if (opts.res_path.empty()) return {};
    // Parsed before the workbook is looked up, so a list that cannot be used fails the job even
    // when there is no workbook.
    ErrorOr<ResourceMap> parsed = ParseResMap(opts.res_path);
    RETURN_IF_ERROR(parsed);
    resources = parsed.val;
  }
  auto workbook = ctx->impexp_ctx == nullptr
                      ? nullptr
                      : std::dynamic_pointer_cast<Workbook>(ctx->impexp_ctx->docs);
  if (workbook == nullptr) return {};

  // One record for the whole workbook: when several cells use the same local path, the first link
  // stored in the order of the walk is kept.
  pb::MetaAttr meta;
  const DocImageHosts& hosts = DocImageHosts::FromEnvironment();
  for (const auto& [sheet, location] : ValueCells(*workbook)) {
    const CellHyperlinkParams params{workbook, sheet->id(), location};
    // Read before the cell's commands run, and not read again after them.
    const std::shared_ptr<Worksheet> current =
        workbook->sheet_manager().GetWorksheetById(params.sheet_id);
    if (current == nullptr) continue;
    const core::sheet::CellView view = current->GetCellView(location);
    if (clear_doc_images) ClearDocImageLinks(params, view, hosts);
    // The map is empty when only the clearing was asked for, or when the list maps nothing.
    if (resources->empty()) continue;
    if (embed_pictures) {
      if (view.has_value() && view.type() == model::STCellType_richString) {
        EmbedAttachedPictures(params, view.GetRichString(), *resources);
      }
    } else if (local_attachments) {
      // The cell as the clearing left it, so that the rewrite brings back no link it removed.
      const core::sheet::CellView now = current->GetCellView(location);
      // The cell's own link goes before its runs, so it is the one recorded when both map to the
      // same local path.
      LinkLocalCellAttachment(params, now, *resources, meta);
      if (now.has_value() && now.type() == model::STCellType_richString) {
        LinkLocalAttachments(params, now.GetRichString(), *resources, meta);
      }
    }
  }
  // Written even when no link was replaced. An import given such a file finds no attachment links
  // in it and removes the cell links to relative local files.
  if (local_attachments && !opts.meta_path.empty()) {
    // A meta file that cannot be written leaves the export as it is.
    if (ErrorOr<std::string> json = PbToJson(meta, false, false); json.ok()) {
      static_cast<void>(WriteJsonToFile(opts.meta_path, *json));
    }
  }
  return {};
}

}  // namespace brevane::docs::converter::sheet::handler
