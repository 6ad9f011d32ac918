/*
 * Decides how the parts of a package are read and in what order. The constructor registers
 * providers for the content types and relationships, and further ones join by type. PartStrategies
 * picks a provider for a part, RelationPartsByPriority splits a part's targets into those read
 * before and after it, and both leave out the locations given to MarkResolved.
 */
#include "collab/ooxml/io/importer/processor/package_strategy.h"

#include <utility>

#include "collab/ooxml/io/importer/handler/package_handlers.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer {

template <typename Factory>
void PackageStrategy::AddPackagePartProvider(std::string_view type) {
  // The resolver is fetched when a part is read, not on registration: during construction, the
  // virtual CreateXmlnsResolver wouldn't reach a derived class's override.
  AddStrategyProvider(type, [this](const PartPtr& part) -> PartStrategyList {
    return {std::make_shared<PartStrategy>(part, std::make_shared<Factory>(),
                                           std::make_shared<CandidateHandlerFactory>(),
                                           xmlns_resolver(), nullptr)};
  });
}

PackageStrategy::PackageStrategy(const ImportConfig& config)
    : asset_collector(config.asset_collector), config_(config) {
  AddPackagePartProvider<ContentTypeHandlerFactory>(reltype::kContentTypes);
  AddPackagePartProvider<RelationshipsHandlerFactory>(reltype::kRelationships);
}

void PackageStrategy::AddStrategyProvider(std::string_view type, StrategyProvider provider) {
  if (!type.empty() && provider) strategy_providers_[std::string(type)] = std::move(provider);
}

void PackageStrategy::SetPartPriority(std::string_view source_type, std::string_view related_type,
                                      PartPriority priority) {
  part_priorities_[std::string(source_type)][std::string(related_type)] = priority;
}

PartStrategyList PackageStrategy::PartStrategies(const PartPtr& part) {
  if (NeedSkip(part) || part->type.empty() || IsResolved(part)) return {};
  const auto provider = strategy_providers_.find(part->type);
  return provider == strategy_providers_.end() ? CommonStrategyProvider(part)
                                               : provider->second(part);
}

RelatedParts PackageStrategy::RelationPartsByPriority(const PartPtr& part) const {
  RelatedParts related;
  if (!part) return related;
  for (const PartPtr& target : part->targets) {
    if (IsResolved(target)) continue;
    const PartPriority priority = PriorityOf(*part, *target);
    // A target with kIgnore matches neither test and so lands in neither list.
    if (priority == PartPriority::kBefore) related.before.push_back(target);
    if (priority == PartPriority::kAfter) related.after.push_back(target);
  }
  return related;
}

bool PackageStrategy::IsResolved(const PartPtr& part) const {
  return part && resolved_parts_.contains(part->location);
}

void PackageStrategy::MarkResolved(const PartPtr& part) {
  // An empty location isn't recorded, since it would make every part without a location count as
  // resolved.
  if (part && !part->location.empty()) resolved_parts_.insert(part->location);
}

bool PackageStrategy::NeedSkip(const PartPtr& part) {
  return !part || part->type == reltype::kPackageRoot;
}

PartStrategyList PackageStrategy::AssetStrategyProvider(const PartPtr& part) {
  if (!part || IsXML(part->location, part->content_type)) return {};
  return {
      std::make_shared<PartStrategy>(part, nullptr, nullptr, xmlns_resolver(), asset_collector)};
}

const std::shared_ptr<XmlnsResolver>& PackageStrategy::xmlns_resolver() {
  // Created once and then shared by the strategies, so they resolve namespaces through the same
  // object.
  if (!xmlns_resolver_) xmlns_resolver_ = CreateXmlnsResolver();
  return xmlns_resolver_;
}

PartPriority PackageStrategy::PriorityOf(const Part& source, const Part& related) const {
  // A rule needs both types to match. If the source has rules but none for this related type, the
  // default below applies: a PNG image comes before its source, an XML header after it.
  if (const auto rules = part_priorities_.find(source.type); rules != part_priorities_.end()) {
    if (const auto rule = rules->second.find(related.type); rule != rules->second.end())
      return rule->second;
  }
  return IsXML(related.location, related.content_type) ? PartPriority::kAfter
                                                       : PartPriority::kBefore;
}

}  // namespace brevane::docs::ooxml::importer
