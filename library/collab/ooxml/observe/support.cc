/*
 * Moves references between package and model form by handing each one to the part context or the
 * slide cache, and falls back to the unchanged input or to doing nothing when that context is
 * absent.
 */
#include "collab/ooxml/observe/support.h"

#include <algorithm>
#include <vector>

#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"

namespace brevane::docs::ooxml {

void TransRelId(const std::shared_ptr<exporter::PartContext>& part_context,
                const std::shared_ptr<exporter::RelationshipSet>& relationships,
                google::protobuf::StringValue* field, std::string_view relationship_type,
                bool external) {
  // `field` is read before the other checks, so it must never be null.
  if (field->value().empty() || !part_context || !relationships) return;
  // The relationship id overwrites the target, so a second call on the same field would take that
  // id for a target.
  field->set_value(
      part_context->Relate(*relationships, relationship_type, field->value(), external));
}

std::string GetLocalResourceId(const std::shared_ptr<exporter::PartContext>& part_context,
                               const std::string& resource_id) {
  return part_context ? part_context->GetLocalResourceId(resource_id) : resource_id;
}

std::string CacheSlideBlipRes(const std::shared_ptr<importer::PartContext>& part_context,
                              const std::string& location, ResourceType type) {
  if (!part_context) return location;
  const auto extra = importer::slide::GetOrCreateSlideExtra(*part_context);
  // Without slide data the caller gets the plain location back, not a resource id.
  return extra ? extra->cache().CacheResId(location, type, *part_context) : location;
}

void CacheSlideBlipAlternate(const std::shared_ptr<importer::PartContext>& part_context,
                             const std::string& location, std::string alternate_id) {
  if (!part_context) return;
  if (const auto extra = importer::slide::GetOrCreateSlideExtra(*part_context)) {
    extra->cache().SetAlternate(location, std::move(alternate_id));
  }
}

uint32_t TakeDrawingId(exporter::PackageContext& package_context) {
  // Yields the value before the increment: at 5 it returns 5 and leaves 6, so parts sharing the
  // package context draw different ids.
  return package_context.next_drawing_id++;
}

bool HasExtensionContent(const google::protobuf::Message& extension) {
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  // ListFields reports only fields that are set, so a message with nothing set has no content.
  extension.GetReflection()->ListFields(extension, &fields);
  // The uri, its companion flag and the array operations are no content.
  return std::ranges::any_of(fields, [](const google::protobuf::FieldDescriptor* field) {
    // With `uri` and `media` set, `media` makes the result true; `uri` alone gives false.
    const std::string_view name = field->name();
    return name != "uri" && name != "uri_i" && !name.ends_with("_op");
  });
}

}  // namespace brevane::docs::ooxml
