// The handlers of the parts that describe the package itself. They go by local names alone, and
// never fail.
#pragma once

#include <string_view>

#include "collab/ooxml/io/importer/handler/handler_factory.h"

namespace brevane::docs::ooxml::importer {

// Adds each Default and Override element to the package.
class ContentTypeHandlerFactory final : public HandlerFactory {
 public:
  HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) override;
};

// Adds each Relationship element to the package, a Strict type as its transitional twin.
class RelationshipsHandlerFactory final : public HandlerFactory {
 public:
  HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) override;
};

}  // namespace brevane::docs::ooxml::importer
