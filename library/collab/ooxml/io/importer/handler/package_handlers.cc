/*
 * Turns the entries of the content types and relationships parts into records of the package. A
 * factory picks a handler by the element's local name, and the handler reads the attributes at the
 * start tag and adds the record through the part context at once. Nothing is carried from one
 * element to the next.
 */
#include "collab/ooxml/io/importer/handler/package_handlers.h"

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer {
namespace {

constexpr Logger kLog{"RelationshipHandler"};

// Reads a Default or an Override, which differ in the attribute that says what they apply to.
class ContentTypeHandler final : public Handler {
 public:
  // The view is kept, not copied, so the attribute name must outlive the handler; the factory
  // below passes literals.
  ContentTypeHandler(std::string_view key_attribute, std::string ContentType::* key)
      : key_attribute_(key_attribute), key_(key) {}

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor&,
                           const StartEvent& event) override {
    ContentType record;
    // The member pointer chooses the field to fill: for a Default with Extension "png",
    // `extension` becomes "png" and `part_name` stays empty, and for an Override it is the other
    // way round.
    record.*key_ = event.atts().Get(key_attribute_);
    record.content_type = event.atts().Get("ContentType");
    context->AddContentType(record);
    return {};
  }

 private:
  std::string_view key_attribute_;
  std::string ContentType::* key_;
};

class RelationshipHandler final : public Handler {
 public:
  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor&,
                           const StartEvent& event) override {
    const Attributes& attributes = event.atts();
    if (attributes.Find("Target") == "") {
      kLog.W("part:[{}] which with empty target would be ignore", context->PartLocation());
      // Success is returned, so one relationship with an empty target does not stop the reading of
      // the others.
      return {};
    }
    context->AddRelationship({.id = std::string(attributes.Get("Id")),
                              .type = reltype::ToTransitional(attributes.Get("Type")),
                              .target = std::string(attributes.Get("Target")),
                              .external = attributes.Get("TargetMode") == "External"});
    return {};
  }
};

}  // namespace

HandlerPtr ContentTypeHandlerFactory::NamespacedElementHandler(std::string_view ns,
                                                               std::string_view local_name) {
  HandlerPtr handler;
  if (local_name == "Default") {
    handler = std::make_shared<ContentTypeHandler>("Extension", &ContentType::extension);
  } else if (local_name == "Override") {
    handler = std::make_shared<ContentTypeHandler>("PartName", &ContentType::part_name);
  }
  // For other local names, such as that of the root element, the handler is still null here, and
  // Named passes null through.
  return Named(std::move(handler), ns, local_name);
}

HandlerPtr RelationshipsHandlerFactory::NamespacedElementHandler(std::string_view ns,
                                                                 std::string_view local_name) {
  if (local_name != "Relationship") return nullptr;
  return Named(std::make_shared<RelationshipHandler>(), ns, local_name);
}

}  // namespace brevane::docs::ooxml::importer
