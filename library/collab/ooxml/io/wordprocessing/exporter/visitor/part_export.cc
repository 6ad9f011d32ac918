#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"

#include "collab/core/base/hosts/hosts.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter::doc {

std::string SpliceNamespace(std::string_view local_name, std::string_view prefix) {
  std::string name(prefix);
  name += ':';
  name += local_name;
  return name;
}

void DeclareIgnorableNamespaces(TreeNode& root) {
  if (!root.namespaces) return;
  constexpr std::string_view kExtensions = "http://schemas.microsoft.com/office/";
  const std::string_view own = root.prefix();
  std::string ignorable;
  for (const NamespaceBinding& binding : *root.namespaces) {
    const std::string_view uri = binding.main_uri();
    if (binding.prefix == own ||
        !(uri.starts_with(kExtensions) || uri.find(core::hosts::kSchemaHost) != uri.npos)) {
      continue;
    }
    if (!ignorable.empty()) ignorable += ' ';
    ignorable += binding.prefix;
  }
  if (ignorable.empty()) return;
  const NamespaceBinding compatibility[] = {{"mc", xmlns::kMc}};
  root.namespaces = root.namespaces->With(compatibility);
  root.attributes.Set("mc:Ignorable", ignorable);
}

std::shared_ptr<core::doc::Document> DocumentOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::doc::Document>(docs);
}

std::vector<std::shared_ptr<SubStoryNode>> FindAllSubStoryNode(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type) {
  std::vector<std::shared_ptr<SubStoryNode>> stories;
  for (const NodePtr& child : DocumentNode(document).GetChildren()) {
    if (child->GetType() == type) stories.push_back(std::static_pointer_cast<SubStoryNode>(child));
  }
  return stories;
}

void HeaderFooterStories::Use(const std::shared_ptr<core::doc::Document>& document) {
  if (document == document_) return;
  document_ = document;
  stories_.reset();
  markers_ = std::make_shared<DocumentMarkers>(document);
}

std::shared_ptr<SubStoryNode> HeaderFooterStories::Find(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type,
    const std::string& id) {
  Use(document);
  if (!stories_) {
    stories_.emplace();
    for (const NodePtr& child : DocumentNode(document).GetChildren()) {
      const OOXMLNodeType kind = child->GetType();
      if (kind != OOXMLNodeType::kHeader && kind != OOXMLNodeType::kFooter) continue;
      auto story = std::static_pointer_cast<SubStoryNode>(child);
      stories_->try_emplace({kind, story->SubStoryId()}, std::move(story));
    }
  }
  const auto found = stories_->find({type, id});
  return found == stories_->end() ? nullptr : found->second;
}

std::shared_ptr<ResolveContext> HeaderFooterStories::NewContext(
    const std::shared_ptr<core::doc::Document>& document) {
  Use(document);
  return std::make_shared<ResolveContext>(document, markers_);
}

void RegisterPictureIds(ExportContext& context, const std::shared_ptr<PartContext>& part,
                        const std::shared_ptr<RelationshipSet>& relationships) {
  context.AddIdProcessor(IdProcessorType::kExportBlip,
                         [part, relationships](const std::string& source) {
                           std::string id = part->CreatePartRelationshipID(reltype::kImage, source);
                           relationships->insert({std::string(reltype::kImage), id, source});
                           return id;
                         });
}

}  // namespace brevane::docs::ooxml::exporter::doc
