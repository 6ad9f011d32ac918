/*
 * Joins the handlers of a package's parts to the package, the bound callbacks and the collectors,
 * and guards each use against one that is absent. Most of the logic lies in naming resources,
 * where a location is kept, mapped by a collector or prefixed with the scheme.
 */
#include "collab/ooxml/io/importer/context/package_context.h"

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/package/part_location.h"

namespace brevane::docs::ooxml::importer {
namespace {

constexpr Logger kLog{"PackageContext"};

// Whether the part at `location` of `package` is one that the import reads, an XML part but a
// picture (a picture may be XML too, as SVG is).
bool IsReadPart(const Package& package, std::string_view location) {
  const std::string type = package.DetermineContentType(location);
  return IsXML(location, type) && !type.starts_with("image/");
}

}  // namespace

void PackageContext::AddContentType(const ContentType& record) {
  if (package_) package_->AddContentType(record);
}

void PackageContext::AddPartRelationship(const PartPtr& source, const Relationship& relationship) {
  if (package_) package_->AddRelationship(source, relationship);
}

PartPtr PackageContext::GetGlobalReference(std::string_view type) const {
  return package_ ? package_->GetGlobalReference(type) : nullptr;
}

ErrorRef PackageContext::ResolvePartReference(const PartPtr& part, std::string_view reference,
                                              bool process) const {
  // An unbound resolver is an error rather than a quiet miss, since the caller may count on the
  // part having been imported.
  return reference_resolver_ ? reference_resolver_(part, reference, process)
                             : kNoReferenceResolverError();
}

std::string PackageContext::ResourceLocation(const std::string& location, bool keep) const {
  if (keep) return location;
  if (const auto collector =
          FindCollector<ResourceCollector>(collectors, CollectorType::kResourceLocation);
      collector && !(package_ && IsReadPart(*package_, location))) {
    // An empty answer is logged but does not fail the import: the location then gets the scheme
    // form below.
    if (std::string mapped = collector->MapLocation(location); !mapped.empty()) return mapped;
    kLog.E("Not Found Resource {} Extracted.", location);
  }
  // With the scheme "res", "/ppt/charts/chart1.xml" becomes "res:/ppt/charts/chart1.xml"; with no
  // scheme set it stays as it is.
  return resource_scheme_.empty() ? location : resource_scheme_ + ":" + location;
}

std::string PackageContext::GetRelsResourceLocationByPart(std::string_view location) const {
  return package_ ? ResourceLocation(package_->GetRelsLocationByPart(location), /*keep=*/false)
                  : "";
}

void PackageContext::set_collector(CollectorType type, std::shared_ptr<BaseCollector> collector) {
  if (collectors) collectors->try_emplace(type, std::move(collector));
}

}  // namespace brevane::docs::ooxml::importer
