#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/base/asset_collector.h"
#include "collab/ooxml/io/importer/handler/handler_factory.h"
#include "collab/ooxml/package/part.h"
#include "collab/ooxml/xmlns/xmlns_resolver.h"

namespace brevane::docs::ooxml::importer {

// One way of reading one part. All pointers but `descriptor` may be null.
class PartStrategy {
 public:
  PartStrategy(PartPtr descriptor, HandlerFactoryPtr factory, HandlerFactoryPtr fallback_factory,
               std::shared_ptr<XmlnsResolver> xmlns_resolver,
               std::shared_ptr<asset::AssetCollector> asset_collector, bool mark_resolved = true)
      : descriptor(std::move(descriptor)),
        factory(std::move(factory)),
        fallback_factory(std::move(fallback_factory)),
        xmlns_resolver(std::move(xmlns_resolver)),
        asset_collector(std::move(asset_collector)),
        mark_resolved(mark_resolved) {}
  virtual ~PartStrategy() = default;

  // Run around the reading of the part. AfterExecution is left out when that fails, and when an XML
  // part turns out to be missing; a missing asset gets neither.
  virtual ErrorRef BeforeExecution() { return {}; }
  virtual ErrorRef AfterExecution() { return {}; }

  PartPtr descriptor;
  HandlerFactoryPtr factory;
  HandlerFactoryPtr fallback_factory;  // Asked when `factory` has no handler.
  std::shared_ptr<XmlnsResolver> xmlns_resolver;
  std::shared_ptr<asset::AssetCollector> asset_collector;  // Gets the part if it is not XML.
  bool mark_resolved;  // False leaves the part open to being read again.
};

using PartStrategyPtr = std::shared_ptr<PartStrategy>;
using PartStrategyList = std::vector<PartStrategyPtr>;

}  // namespace brevane::docs::ooxml::importer
