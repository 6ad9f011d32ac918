// What the type observers share: the guards that open them and the translation of references
// between a package and the models.
#pragma once

#include <google/protobuf/message.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/common/resource_type/resource_type.pb.h"
#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/context/import_context.h"

namespace brevane::docs::ooxml {

namespace exporter {
class PackageContext;
}  // namespace exporter

using core::slide::mutation::pb::ResourceType;

// An export hook works only on a part being written that collects relationships.
inline bool HasExportTarget(const ExportContext& context) {
  return context.part_context && context.relationships;
}
// An import hook works only on a part being read.
inline bool HasImportSource(const ImportContext& context) {
  return context.part_context != nullptr;
}

// Replaces the target in `field`, a resource id, a URL or a part reference, by the id of the
// relationship of the part being written that leads to it, and records that relationship. An empty
// target is left alone. A target that leads nowhere becomes empty and records nothing, so that no
// relationship points to nothing.
void TransRelId(const std::shared_ptr<exporter::PartContext>& part_context,
                const std::shared_ptr<exporter::RelationshipSet>& relationships,
                google::protobuf::StringValue* field, std::string_view relationship_type,
                bool external);

// The name under which the export's resource collector holds a resource in the package, or the id
// itself when it has none.
std::string GetLocalResourceId(const std::shared_ptr<exporter::PartContext>& part_context,
                               const std::string& resource_id);

// The resource id of a package location, cached for the presentation model with its `type`.
std::string CacheSlideBlipRes(const std::shared_ptr<importer::PartContext>& part_context,
                              const std::string& location, ResourceType type);
// Records the cached resource `alternate_id` as the stand-in of the one at `location`, such as
// the raster rendition of an SVG picture.
void CacheSlideBlipAlternate(const std::shared_ptr<importer::PartContext>& part_context,
                             const std::string& location, std::string alternate_id);

// Reads and advances the package's counter of drawing ids.
uint32_t TakeDrawingId(exporter::PackageContext& package_context);

// Whether an extension (an `ext` of an extension list) holds more than its uri. The mapping skips
// the content that it does not know, and the schema wants an extension to hold some.
bool HasExtensionContent(const google::protobuf::Message& extension);

// Export hooks that leave out an extension without content, and an extension list whose
// extensions all lack it; `kExtensions` gives a list's extensions.
template <typename Extension>
bool LeaveOutEmptyExtension(const std::shared_ptr<ExportContext>&, bool&,
                            const Extension& extension, TreeNodePtr&) {
  return !HasExtensionContent(extension);
}
template <typename List, auto kExtensions>
bool LeaveOutEmptyExtensionList(const std::shared_ptr<ExportContext>&, bool&, const List& list,
                                TreeNodePtr&) {
  return std::ranges::none_of(kExtensions(list), HasExtensionContent);
}

// The text of a field that may be absent.
inline const std::string& ValueOf(const google::protobuf::StringValue& field) {
  return field.value();
}
inline void SetValue(google::protobuf::StringValue* field, std::string value) {
  field->set_value(std::move(value));
}

}  // namespace brevane::docs::ooxml
