#include "collab/core/doc/command/story/new_document.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// A file that the settings link to becomes an external relationship of the settings part. Returns
// false for a link that names nothing, which the caller drops.
bool RelateLink(PartContext& part, RelationshipSet& relationships, std::string_view type,
                model::CTRelWml& link) {
  const std::string& old = link.id().value();
  const auto& assets = part.package_context()->asset_manager;
  std::string location = assets ? assets->GetExternalFileLocation(old) : std::string();
  // The import keeps the link itself; the resources know only what they were told of.
  if (location.empty()) location = old;
  std::string id =
      location.empty() ? std::string() : part.Relate(relationships, type, location, true);
  if (id.empty()) return false;
  link.mutable_id()->set_value(std::move(id));
  return true;
}

// The attached template and the files of a mail merge: its data source, whose first row may lie
// in a header source of its own, as the office data source object names it too.
void RelateLinks(PartContext& part, model::CTSettings& settings, RelationshipSet& relationships) {
  if (settings.has_attached_template() &&
      !RelateLink(part, relationships, reltype::kAttachedTemplate,
                  *settings.mutable_attached_template())) {
    settings.clear_attached_template();
  }
  if (!settings.has_mail_merge()) return;
  model::CTMailMerge& merge = *settings.mutable_mail_merge();
  const auto left_out = [](std::string_view what) {
    kLogger.W("the {} of the mail merge is left out: its link names no file", what);
  };
  if (merge.has_data_source() &&
      !RelateLink(part, relationships, reltype::kMailMergeSource, *merge.mutable_data_source())) {
    merge.clear_data_source();
    left_out("data source");
  }
  if (merge.has_header_source() && !RelateLink(part, relationships, reltype::kMailMergeHeaderSource,
                                               *merge.mutable_header_source())) {
    merge.clear_header_source();
    left_out("header source");
  }
  if (merge.has_odso() && merge.odso().has_src() &&
      !RelateLink(part, relationships, reltype::kMailMergeSource,
                  *merge.mutable_odso()->mutable_src())) {
    merge.mutable_odso()->clear_src();
    left_out("data source");
  }
}

}  // namespace

ErrorOr<TreeNodePtr> SettingVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document || document->settings().ByteSizeLong() == 0) {
    return ExportPart(*core::doc::NewDocumentSettings(), "settings", "w", export_context());
  }
  model::CTSettings& settings = document->mutable_settings();
  RelateLinks(*part, settings, *relationships);
  return ExportPart(settings, "settings", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
