#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/processor/part_strategy.h"
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

// When a related part is read, relative to the part that refers to it.
enum class PartPriority : int32_t {
  kBefore = 0,  // It then has that part as its `referrer`.
  kAfter = 1,
  kIgnore = 2,  // Not on this account; PartContext::ResolvePartReference can still ask for it.
};

// Each list is in the order of the relationships.
struct RelatedParts {
  std::vector<PartPtr> before;
  std::vector<PartPtr> after;
};

// The policy of one package walk: how each part is read, in which order, and which are done. The
// base reads the content types and the relationships; a document kind adds its own part types.
class PackageStrategy {
 public:
  using StrategyProvider = std::function<PartStrategyList(const PartPtr&)>;

  explicit PackageStrategy(const ImportConfig& config);
  PackageStrategy(const PackageStrategy&) = delete;
  PackageStrategy& operator=(const PackageStrategy&) = delete;
  virtual ~PackageStrategy() = default;

  // Replaces an earlier provider of the type. An empty type or provider is ignored.
  void AddStrategyProvider(std::string_view type, StrategyProvider provider);
  // Without a rule, what is not XML comes before and XML after.
  void SetPartPriority(std::string_view source_type, std::string_view related_type,
                       PartPriority priority);

  // From the provider of the part's type, else from CommonStrategyProvider. None for a part that is
  // resolved, has no type or is the package root.
  PartStrategyList PartStrategies(const PartPtr& part);
  // Leaves out the parts that are resolved or ignored.
  RelatedParts RelationPartsByPriority(const PartPtr& part) const;

  // By location, so it holds for every relationship that leads there.
  bool IsResolved(const PartPtr& part) const;
  void MarkResolved(const PartPtr& part);
  static bool NeedSkip(const PartPtr& part);

  // For the kinds' use: one strategy that records the part as an asset, or none for XML.
  virtual PartStrategyList AssetStrategyProvider(const PartPtr& part);
  // For the types without a provider. The base has none.
  virtual PartStrategyList CommonStrategyProvider(const PartPtr& part) { return {}; }

  const ImportConfig& config() const { return config_; }
  const std::string& ResourceScheme() const { return config_.resource_scheme; }
  // Made by CreateXmlnsResolver on first use.
  const std::shared_ptr<XmlnsResolver>& xmlns_resolver();

  // Starts as that of the configuration.
  std::shared_ptr<asset::AssetCollector> asset_collector;
  CancelFlag cancel_flag;  // The importer sets it after construction.

 protected:
  virtual std::shared_ptr<XmlnsResolver> CreateXmlnsResolver() {
    return std::make_shared<XmlnsResolver>();
  }

 private:
  template <typename Factory>
  void AddPackagePartProvider(std::string_view type);
  PartPriority PriorityOf(const Part& source, const Part& related) const;

  ImportConfig config_;
  StringMap<StringMap<PartPriority>> part_priorities_;
  StringMap<StrategyProvider> strategy_providers_;
  StringSet resolved_parts_;
  std::shared_ptr<XmlnsResolver> xmlns_resolver_;
};

}  // namespace brevane::docs::ooxml::importer
