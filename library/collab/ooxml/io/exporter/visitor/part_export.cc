/*
 * Gives part visitors the steps around the mapping of a message. RegisterPictureIds puts a
 * callback on the export context, so it has to run before the mapping that meets the pictures.
 * ExportPart names the root and then calls DeclareIgnorableNamespaces on it.
 */
#include "collab/ooxml/io/exporter/visitor/part_export.h"

#include "collab/core/base/hosts/hosts.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter {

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
    // The root's own prefix stays out, since a reader that ignored it would skip the whole part.
    if (binding.prefix == own ||
        !(uri.starts_with(kExtensions) || uri.find(core::hosts::kSchemaHost) != uri.npos)) {
      continue;
    }
    // The attribute takes a space-separated list: prefixes "w14" and "w15" give "w14 w15".
    if (!ignorable.empty()) ignorable += ' ';
    ignorable += binding.prefix;
  }
  if (ignorable.empty()) return;
  // The attribute set below is itself in the "mc" namespace, so that prefix has to be bound on the
  // root too.
  const NamespaceBinding compatibility[] = {{"mc", xmlns::kMc}};
  root.namespaces = root.namespaces->With(compatibility);
  root.attributes.Set("mc:Ignorable", ignorable);
}

void RegisterPictureIds(ExportContext& context, const std::shared_ptr<PartContext>& part,
                        const std::shared_ptr<RelationshipSet>& relationships) {
  context.AddIdProcessor(IdProcessorType::kExportBlip,
                         [part, relationships](const std::string& source) {
                           std::string id = part->CreatePartRelationshipID(reltype::kImage, source);
                           // An empty id still goes back to the mapping, but leaves no
                           // relationship behind.
                           if (!id.empty()) {
                             relationships->insert({std::string(reltype::kImage), id, source});
                           }
                           return id;
                         });
}

}  // namespace brevane::docs::ooxml::exporter
