/*
 * Ties the resources of a presentation to local files and to the caller's addresses. An import
 * rewrites the sources in the model, or answers with a list for the caller to map and halts the
 * job. An export leaves the model's sources alone and puts a collector in the context, whose
 * lookup turns a resource id or source into a file. Both directions choose their way in the same
 * order: both URL patterns, then the mappings at `res_path`, then neither. After a successful
 * export, ListLeftOutResources reports the resources that were left out.
 */
#include "converter/slide/handler/resource.h"

#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/resource_names.h"
#include "converter/impexp/res_manager.h"

namespace brevane::docs::converter::slide::handler {
namespace {

namespace slide_pb = core::slide::mutation::pb;

// Gives null when there is no import/export context, or when it holds no document or one of
// another kind. Callers take null as a job without resources, not as an error.
core::slide::Presentation* PresentationOf(const DocContext& ctx) {
  return ctx.impexp_ctx ? dynamic_cast<core::slide::Presentation*>(ctx.impexp_ctx->docs.get())
                        : nullptr;
}

// The export's only collector of resources, looking a resource up by `lookup`.
void SetResourceCollector(DocContext& ctx, ooxml::ResourceMapOpts options,
                          ooxml::ResourceCollector::Lookup lookup) {
  ooxml::CollectorTable& collectors = CollectorsOf(ctx);
  // The old entry has to go first, because emplace does not replace a collector that is already
  // registered.
  collectors.erase(ooxml::CollectorType::kResource);
  collectors.emplace(ooxml::CollectorType::kResource, std::make_shared<ooxml::ResourceCollector>(
                                                          std::move(options), std::move(lookup)));
}

// The sources of the resources of `presentation` that name no file, each once, in the order of the
// resource map: the pictures and the rest (media, objects and fonts).
void ReportUnfoundResources(DocContext& ctx, const core::slide::Presentation& presentation) {
  std::vector<std::string> pictures;
  std::vector<std::string> attachments;
  StringSet seen;
  for (const auto& resource : presentation.resource_map_manager()->GetResources()) {
    const std::string& src = resource->src();
    if (src.empty() || IsFileExist(src) || !seen.insert(src).second) continue;
    (resource->type() == slide_pb::ResourceType_image ? pictures : attachments).push_back(src);
  }
  converter::ReportUnfoundResources(ctx, pictures, attachments);
}

}  // namespace

// Adds entries keyed by file, not by id. If image "r1" maps to "a.svg" and its alternate source
// "r2" maps to "a.png", the table gains "a.svg" with the value "a.png". Call it after the ids are
// filled in, as both are looked up in `local`.
void AddStandIns(const core::slide::Presentation& presentation, StringMap<std::string>& local) {
  for (const auto& resource : presentation.resource_map_manager()->GetResources()) {
    if (resource->type() != slide_pb::ResourceType_image) continue;
    const auto& image = static_cast<const core::slide::ImageResource&>(*resource);
    const std::string& stand_in = image.descriptor()->alternate_src().value();
    if (stand_in.empty()) continue;
    const auto own = local.find(resource->id());
    const auto other = local.find(stand_in);
    // Both images need a file of their own in the table; when the two files are the same, the
    // entry would only map a file to itself.
    if (own == local.end() || other == local.end() || own->second == other->second) continue;
    std::string file = other->second;
    local.try_emplace(own->second, std::move(file));
  }
}

void ListLeftOutResources(DocContext& ctx) {
  const core::slide::Presentation* presentation = PresentationOf(ctx);
  if (presentation == nullptr) return;
  std::vector<NamedResource> pictures;
  std::vector<NamedResource> others;
  for (const auto& resource : presentation->resource_map_manager()->GetResources()) {
    (resource->type() == slide_pb::ResourceType_image ? pictures : others)
        .push_back({.url = resource->src(), .keys = {resource->id()}});
  }
  ListInData(ctx, LeftOutByExport(ctx, pictures), true);
  ListInData(ctx, LeftOutByExport(ctx, others), false);
}

ErrorRef ResourceHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kExport:
      return ProcessExport(ctx);
    case CmdType::kImport:
      if (ctx->file_type == ImportFileType::kPptx || ctx->file_type == ImportFileType::kLegacy03) {
        // Has to come before ProcessImport, which asks `resource_manager_` for the files behind
        // package sources.
        RETURN_IF_ERROR(InitJobFs(resource_manager_, *ctx));
      }
      return ProcessImport(ctx);
    default:
      return {};
  }
}

ErrorRef ResourceHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // One pattern alone is not enough; the import then goes on to `res_path` as if neither were set.
  if (!opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty()) {
    return ProcessResourceMappingOnce(ctx, true);
  }
  // Without patterns or mappings the import asks the caller first: it answers with the package's
  // resources and stops, and a run with `res_path` can then apply the mappings. A package with
  // nothing to list is imported in this one run.
  if (opts.res_path.empty()) {
    auto data = std::make_shared<pb::Data>();
    RETURN_IF_ERROR(GetResourceMapping(*ctx, *data));
    if (data->imagemappings_size() > 0 || data->attachmentmappings_size() > 0) {
      ctx->data = std::move(data);
      ctx->proceed = false;
    }
    return {};
  }
  ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
  RETURN_IF_ERROR(data);
  return ModifyResourceMapping(ctx, *data, true);
}

ErrorRef ResourceHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  if (!opts.img_uri_pattern.empty() && !opts.att_uri_pattern.empty()) {
    // The pattern way turns addresses into files under `tmp_path`, so it cannot work without that
    // folder.
    if (opts.tmp_path.empty()) return MakeError(pb::kTmpPathEmpty, "tmp_path empty");
    return ProcessResourceMappingOnce(ctx, false);
  }
  if (opts.res_path.empty()) {
    // With neither patterns nor mappings no collector is set here; sources that name no existing
    // file are only reported.
    if (const core::slide::Presentation* presentation = PresentationOf(*ctx)) {
      ReportUnfoundResources(*ctx, *presentation);
    }
    return {};
  }
  ErrorOr<pb::Data> data = GetResponseData(opts.res_path);
  RETURN_IF_ERROR(data);
  return ModifyResourceMapping(ctx, *data, false);
}

// Calls `visitor` with the id, source and type of each resource. With `package_only`, sources
// outside the package are skipped and the rest are passed as local paths; `extract` chooses
// between fetching the file and only looking up its path. Without `package_only`, sources go
// through unchanged, empty ones included, and `extract` has no effect.
ErrorRef ResourceHandler::ProcessResourceMapping(const DocContext& ctx, const Visitor& visitor,
                                                 bool package_only, bool extract) {
  core::slide::Presentation* presentation = PresentationOf(ctx);
  if (presentation == nullptr) return {};
  for (const auto& resource : presentation->resource_map_manager()->GetResources()) {
    std::string src = resource->src();
    if (package_only) {
      if (!src.starts_with(kPackageScheme)) continue;
      if (extract) {
        ErrorOr<std::string> local = resource_manager_.GetResource(src);
        // A failed copy ends the walk with its error, while another failure to get the resource
        // only skips that resource.
        if (CopyFailed(local)) return std::move(local.error);
        if (!local.ok()) continue;
        src = *local;
      } else {
        src = resource_manager_.GetLocalResourcePath(src);
        if (src.empty()) continue;
      }
    }
    visitor(resource->id(), src, resource->type());
  }
  return {};
}

ErrorRef ResourceHandler::GetResourceMapping(const DocContext& ctx, pb::Data& data) {
  // The switch affects only the attachment list; pictures are listed either way.
  const bool attachments = ctx.opts->disable_attachment_switch == 0;
  return ProcessResourceMapping(
      ctx,
      [&](const std::string&, const std::string& src, int type) {
        if (src.empty()) return;
        // A font is listed with the attachments, whose pattern the pattern way names it by.
        if (type == slide_pb::ResourceType_image) {
          data.add_imagemappings()->mutable_from()->set_value(src);
        } else if (attachments) {
          data.add_attachmentmappings()->mutable_from()->set_value(src);
        }
      },
      true, true);
}

ErrorRef ResourceHandler::ModifyResourceMapping(const std::shared_ptr<DocContext>& ctx,
                                                const pb::Data& data, bool import) {
  if (import) return ImportResourceMapping(*ctx, data);
  // On export the collector keeps this table as its source table, so that a reference that names
  // a mapped source finds its file even where it is not a resource of the model.
  StringMap<std::string> table;
  for (const pb::ResourceMapping& mapping : data.imagemappings()) {
    // The first mapping of a source stays, and pictures are entered before attachments.
    table.try_emplace(mapping.from().value(), mapping.to().value());
  }
  for (const pb::ResourceMapping& mapping : data.attachmentmappings()) {
    const std::string& extra = mapping.extra().value();
    // A mapping with `extra` is keyed by it instead of `from`. With `from` "k", `extra` "r2" and
    // `to` "p.png", the collector asked for "r2" finds "p.png" in the source table when the id
    // table has no "r2".
    table.try_emplace(extra.empty() ? mapping.from().value() : extra, mapping.to().value());
  }
  core::slide::Presentation* presentation = PresentationOf(*ctx);
  ooxml::ResourceMapOpts options;
  RETURN_IF_ERROR(ProcessResourceMapping(
      *ctx,
      [&](const std::string& id, const std::string& src, int) {
        auto found = src.empty() ? table.end() : table.find(src);
        if (found != table.end()) options.id_table.emplace(id, found->second);
      },
      false, false));
  if (presentation != nullptr) AddStandIns(*presentation, options.id_table);
  // The visitor above reads `table`, so it may be moved only after the walk is done.
  options.source_table = std::move(table);
  SetResourceCollector(
      *ctx, std::move(options), [](const ooxml::ResourceMapOpts& options, const std::string& key) {
        // Ids come first, then mapped sources; a key found in neither table is returned unchanged.
        if (auto found = options.id_table.find(key); found != options.id_table.end()) {
          return found->second;
        }
        auto found = options.source_table.find(key);
        return found != options.source_table.end() ? found->second : key;
      });
  return {};
}

ErrorRef ResourceHandler::ImportResourceMapping(DocContext& ctx, const pb::Data& data) {
  core::slide::Presentation* presentation = PresentationOf(ctx);
  if (presentation == nullptr) return {};
  ResourceMappings mappings(data.imagemappings());
  for (const pb::ResourceMapping& mapping : data.attachmentmappings()) {
    const std::string& extra = mapping.extra().value();
    mappings.Add(extra.empty() ? mapping.from().value() : extra, mapping.to().value());
  }
  const bool attachments = ctx.opts->disable_attachment_switch == 0;
  UnmappedResources unmapped(resource_manager_);
  core::slide::ResourceMapManager& resources = *presentation->resource_map_manager();
  for (const auto& resource : resources.GetResources()) {
    const std::string& src = resource->src();
    if (!src.starts_with(kPackageScheme)) continue;
    // The listing run gives the caller local paths, so the package source is turned into one
    // before it is looked up in the mappings.
    const std::string local = resource_manager_.GetLocalResourcePath(src);
    if (local.empty()) continue;
    if (const std::string* to = mappings.FindCopy(local)) {
      resources.UpdateResourceSrc(resource->id(), *to);
      continue;
    }
    // Attachments, fonts among them, are not listed by the import without mappings either when
    // the caller does not take them.
    const bool picture = resource->type() == slide_pb::ResourceType_image;
    // A resource without a mapping keeps its package source in the model and is gathered for the
    // report at the end.
    if (picture || attachments) unmapped.Add(src, picture);
  }
  return unmapped.Report(ctx);
}

ErrorRef ResourceHandler::ProcessResourceMappingOnce(const std::shared_ptr<DocContext>& ctx,
                                                     bool import) {
  const Opts& opts = *ctx->opts;
  core::slide::Presentation* presentation = PresentationOf(*ctx);
  ooxml::ResourceMapOpts options{.local_dir = opts.tmp_path,
                                 .image_pattern = opts.img_uri_pattern,
                                 .attachment_pattern = opts.att_uri_pattern};
  // An import visits only package resources and fetches their files; an export visits all
  // resources with their sources as stored.
  RETURN_IF_ERROR(ProcessResourceMapping(
      *ctx,
      [&](const std::string& id, const std::string& src, int type) {
        if (src.empty()) return;
        const std::string& pattern =
            type == slide_pb::ResourceType_image ? opts.img_uri_pattern : opts.att_uri_pattern;
        if (import) {
          // The import builds an address from a local file, and the export below goes the other
          // way. `presentation` is not null here, as the walk calls the visitor only when it has
          // found one.
          presentation->resource_map_manager()->UpdateResourceSrc(id, BuildLocalUrl(pattern, src));
          return;
        }
        // A source outside the pattern is not brought into the package.
        ErrorOr<std::string> local = ExtractLocalUrl(pattern, src, opts.tmp_path);
        if (local.ok()) options.id_table.emplace(id, *local);
      },
      import, true));
  if (import) return {};
  if (presentation != nullptr) AddStandIns(*presentation, options.id_table);
  SetResourceCollector(
      *ctx, std::move(options), [](const ooxml::ResourceMapOpts& options, const std::string& key) {
        if (auto found = options.id_table.find(key); found != options.id_table.end()) {
          return found->second;
        }
        // A key carries no resource type, so both patterns are tried, the image one first. The
        // lookup captures nothing and takes patterns and folder from the options moved into the
        // collector.
        for (const std::string* pattern : {&options.image_pattern, &options.attachment_pattern}) {
          ErrorOr<std::string> local = ExtractLocalUrl(*pattern, key, options.local_dir);
          if (local.ok()) return *local;
        }
        return key;
      });
  return {};
}

}  // namespace brevane::docs::converter::slide::handler
