#include "converter/word/handler/resource.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/word/base/references.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

constexpr std::string_view kPackageScheme = "docx:";

// Attachments are the workbooks of charts and the payloads of embedded objects.
constexpr ReferenceKind kAttachmentKinds[] = {ReferenceKind::kWorkbook, ReferenceKind::kObject};
constexpr ReferenceKind kPictureKinds[] = {ReferenceKind::kImage};

void RewritePictures(core::doc::Document& document, const UrlRewriter& rewrite) {
  RewriteDocumentReferences(document, ReferenceKind::kImage, rewrite);
}

void RewriteAttachments(core::doc::Document& document, const UrlRewriter& rewrite,
                        bool packaged_only) {
  for (ReferenceKind kind : kAttachmentKinds) {
    RewriteDocumentReferences(document, kind, rewrite, packaged_only);
  }
}

// Whether the export finds a file for a resource that the model names by `url`.
using Found = std::function<bool(const std::string& url)>;

// The resources of `kinds` that the document names by something for which `found` finds no file,
// each once, in the order of first use.
std::vector<std::string> Unfound(const core::doc::Document& document,
                                 std::span<const ReferenceKind> kinds, const Found& found) {
  std::vector<std::string> unfound;
  std::unordered_set<std::string> seen;
  for (const ReferenceKind kind : kinds) {
    for (std::string& reference : ListDocumentReferences(document, kind)) {
      if (reference.empty() || !seen.insert(reference).second || found(reference)) continue;
      unfound.push_back(std::move(reference));
    }
  }
  return unfound;
}

// An export given neither way to find the files of resources writes none of those that the model
// names by URL.
void ReportUnfoundResources(DocContext& ctx, const core::doc::Document& document) {
  const Found exists = [](const std::string& url) { return IsFileExist(url); };
  converter::ReportUnfoundResources(ctx, Unfound(document, kPictureKinds, exists),
                                    Unfound(document, kAttachmentKinds, exists));
}

std::shared_ptr<ooxml::ResourceCollector> ResourcesOf(const DocContext& ctx) {
  return ooxml::FindCollector<ooxml::ResourceCollector>(
      ctx.impexp_ctx ? ctx.impexp_ctx->collectors : nullptr, ooxml::CollectorType::kResource);
}

// Lists in `data` the attachments that the export will not find by `locate`, before their
// references change. They are few, unlike pictures, which ListLeftOutPictures lists afterwards.
void ListUnfoundAttachments(DocContext& ctx, const Opts& opts,
                            const std::function<std::string(const std::string&)>& locate) {
  const core::doc::Document* document = DocumentOf(ctx);
  if (document == nullptr) return;
  const ooxml::AllowedFiles allowed = ExportInputs(opts);
  ListInData(ctx,
             Unfound(*document, kAttachmentKinds,
                     [&](const std::string& url) {
                       const std::string local = locate(url);
                       return !local.empty() && allowed.Resolve(local).has_value();
                     }),
             false);
}

}  // namespace

ErrorRef ResourceHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  filter_ = UniqueFilter(ctx->opts->res_filter_switch != 0);
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kImport:
      if (ctx->file_type == ImportFileType::kDocx || ctx->file_type == ImportFileType::kLegacy03) {
        RETURN_IF_ERROR(InitJobFs(resource_manager_, *ctx));
      } else if (ctx->file_type == ImportFileType::kHtml ||
                 ctx->file_type == ImportFileType::kMarkdown) {
        // Pages and Markdown files hold no package, but may hold pictures in data URIs.
        resource_manager_.InitFolder(*ctx->opts);
      }
      return ProcessImport(ctx);
    case CmdType::kExport:
      return ProcessExport(ctx);
    default:
      return {};
  }
}

ErrorRef ResourceHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  const Opts& opts = *ctx->opts;
  filter_.set_on(true);

  // The first copy that could not be written, which fails the job.
  ErrorRef unwritten;
  const auto copy = [this, &unwritten](const std::string& url) {
    ErrorOr<std::string> local = resource_manager_.GetResource(url);
    if (CopyFailed(local) && !unwritten) unwritten = local.error.Clone();
    return local;
  };
  if (!opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty()) {
    auto by_pattern = [&copy](const std::string& pattern) {
      return [&copy, pattern](const std::string& url) -> std::string {
        if (IsFileExist(url)) return url;
        ErrorOr<std::string> local = copy(url);
        return local.ok() ? BuildLocalUrl(pattern, *local) : std::string();
      };
    };
    RewritePictures(*document, by_pattern(opts.img_uri_pattern));
    RewriteAttachments(*document, by_pattern(opts.att_uri_pattern), true);
    return unwritten;
  }

  if (!opts.res_path.empty()) {
    ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
    RETURN_IF_ERROR(data);
    UnmappedResources unmapped(resource_manager_);
    // A packaged reference was reported by the path of its copy. Each reference is answered once,
    // however many times the document uses it, since its copy's name is its digest.
    auto by_table = [this, &unmapped](ResourceMappings table, bool picture) {
      return [this, &unmapped, table = std::move(table), picture,
              answers = StringMap<std::string>()](const std::string& url) mutable {
        auto [answer, added] = answers.try_emplace(url);
        if (!added) return answer->second;
        // The attachment operations hand only packaged ids on import.
        if ((!picture || url.starts_with(kPackageScheme)) && !IsFileExist(url)) {
          const std::string local = resource_manager_.GetLocalResourcePath(url);
          if (const std::string* to = table.FindCopy(local)) {
            answer->second = *to;
          } else if (!local.empty()) {
            pb::ResourceMapping* listed = unmapped.Add(url, picture);
            if (listed != nullptr && picture) listed->mutable_mediatype()->set_value(0);
          }
        } else if (const std::string* to = table.Find(url)) {
          answer->second = *to;
        }
        return answer->second;
      };
    };
    RewritePictures(*document, by_table(ResourceMappings(data->imagemappings()), true));
    RewriteAttachments(*document, by_table(ResourceMappings(data->attachmentmappings()), false),
                       true);
    return unmapped.Report(*ctx);
  }

  bool collects = ctx->file_type == ImportFileType::kDocx ||
                  ctx->file_type == ImportFileType::kLegacy03 ||
                  (ctx->file_type == ImportFileType::kHtml && opts.html_res_switch == 1);
  if (!collects) return {};
  auto data = std::make_shared<pb::Data>();
  auto collect = [this, &copy](google::protobuf::RepeatedPtrField<pb::ResourceMapping>* mappings,
                               bool picture) {
    return [this, &copy, mappings, picture](const std::string& url) {
      // A picture whose file the package cannot give names none; the import has said so.
      if (url.empty() || filter_.Seen(url)) return std::string();
      ErrorOr<std::string> local = copy(url);
      // A file of the package that cannot be read has no copy to list; the import has said so.
      if (IsUnreadableEntry(local)) return std::string();
      pb::ResourceMapping* mapping = mappings->Add();
      if (picture) mapping->mutable_mediatype()->set_value(url.starts_with(kPackageScheme) ? 0 : 1);
      mapping->mutable_from()->set_value(local.ok() && !local->empty() ? *local : url);
      return std::string();
    };
  };
  RewritePictures(*document, collect(data->mutable_imagemappings(), true));
  // A picture linked from outside the package has no copy; it is reported by its address.
  for (const std::string& url : ListDocumentReferences(*document, ReferenceKind::kLinkedImage)) {
    if (url.empty() || url.starts_with(kPackageScheme) || filter_.Seen(url)) continue;
    pb::ResourceMapping* mapping = data->add_imagemappings();
    mapping->mutable_mediatype()->set_value(1);
    mapping->mutable_from()->set_value(url);
  }
  RewriteAttachments(*document, collect(data->mutable_attachmentmappings(), false), true);
  RETURN_IF_ERROR(unwritten);
  if (data->imagemappings_size() > 0 || data->attachmentmappings_size() > 0) {
    ctx->data = std::move(data);
    ctx->proceed = false;
  }
  return {};
}

ErrorRef ResourceHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  if (!opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty()) {
    if (opts.tmp_path.empty()) return MakeError(pb::kTmpPathEmpty, "tmp_path empty");
    RETURN_IF_ERROR(ProcessExportImageResourceOnce(ctx, opts.img_uri_pattern, opts.tmp_path));
    if (core::doc::Document* document = DocumentOf(*ctx)) {
      ListUnfoundAttachments(*ctx, opts, [&opts](const std::string& url) {
        return ExtractLocalUrl(opts.att_uri_pattern, url, opts.tmp_path).GetOr(std::string());
      });
      RewriteAttachments(
          *document,
          [&opts](const std::string& url) {
            return ExtractLocalUrl(opts.att_uri_pattern, url, opts.tmp_path).GetOr(std::string());
          },
          false);
    }
    return {};
  }
  if (!opts.res_path.empty()) {
    ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
    RETURN_IF_ERROR(data);
    RETURN_IF_ERROR(ProcessExportResource(ctx, *data));
    if (const auto resources = ResourcesOf(*ctx)) {
      ListUnfoundAttachments(*ctx, opts, [&resources](const std::string& url) {
        return resources->GetLocalResource(url);
      });
    }
    return {};
  }
  if (const core::doc::Document* document = DocumentOf(*ctx)) {
    ReportUnfoundResources(*ctx, *document);
  }
  return {};
}

void ListLeftOutPictures(DocContext& ctx) {
  const auto resources = ResourcesOf(ctx);
  const core::doc::Document* document = DocumentOf(ctx);
  if (resources == nullptr || resources->missing().empty() || document == nullptr) return;
  ListInData(ctx,
             Unfound(*document, kPictureKinds,
                     [&resources](const std::string& url) {
                       return !resources->missing().contains(resources->GetLocalResource(url));
                     }),
             true);
}

}  // namespace brevane::docs::converter::word::handler
