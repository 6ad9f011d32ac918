#include "collab/ooxml/package/package.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "bedrock/strings/ascii.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kSvgContentType = "image/svg+xml";

// The types of the parts that hold files of their own formats: one that the content types call XML
// is still what it is, unless its name says XML too (an SVG picture is XML by its own type).
constexpr std::string_view kFileTypes[] = {
    reltype::kImage, reltype::kThumbnail,       reltype::kMedia,     reltype::kAudio,
    reltype::kVideo, reltype::kHdPhoto,         reltype::kOleObject, reltype::kPackage,
    reltype::kFont,  reltype::kPrinterSettings,
};

}  // namespace

Package::Package()
    : entries_{
          std::make_shared<Part>(reltype::kContentTypes, kContentTypesLocation, kXmlContentType),
          std::make_shared<Part>(reltype::kPackageRoot, kPackageRootLocation, "")} {}

void Package::InsertEntryFront(const PartPtr& part) { entries_.insert(entries_.begin(), part); }

void Package::InsertEntryFront(std::span<const PartPtr> parts) {
  entries_.insert(entries_.begin(), parts.begin(), parts.end());
}

void Package::AddContentType(const ContentType& record) {
  if (record.content_type.empty()) return;
  if (!record.extension.empty())
    defaults_.emplace(ToLowerAscii(record.extension), record.content_type);
  if (!record.part_name.empty() &&
      overrides_.emplace(ToLowerAscii(record.part_name), record.content_type).second) {
    override_order_.emplace_back(record.part_name, record.content_type);
  }
}

std::vector<std::string> Package::OverridePartNames() const {
  std::vector<std::string> names;
  names.reserve(override_order_.size());
  for (const auto& [name, type] : override_order_) names.push_back(name);
  return names;
}

std::vector<std::string> Package::PartNamesOfContentType(std::string_view content_type) const {
  std::vector<std::string> names;
  for (const auto& [name, type] : override_order_) {
    if (type == content_type) names.push_back(name);
  }
  return names;
}

std::string Package::DetermineContentType(std::string_view location) const {
  const std::string name = ToLowerAscii(location);
  if (const auto found = overrides_.find(name); found != overrides_.end()) return found->second;
  return FindOrDefault(defaults_, GetPartLocationExtension(name));
}

bool Package::IsXMLPart(const PartPtr& part) const {
  if (!part || part->location.empty()) return false;
  const std::string content_type = DetermineContentType(part->location);
  // A picture is XML only as SVG: one that the content types call XML otherwise is still a
  // picture, and so with the other files of their own formats.
  if (std::ranges::find(kFileTypes, part->type) != std::end(kFileTypes) &&
      content_type != kSvgContentType && !IsXMLByExtension(part->location)) {
    return false;
  }
  return IsXML(part->location, content_type);
}

bool Package::IsVmlPart(const PartPtr& part) { return part && IsVmlDrawing(part->content_type); }

PartPtr Package::GetRelDescriptor(std::string_view rels_location, const PartPtr& part) const {
  return std::make_shared<Part>(reltype::kRelationships, rels_location,
                                DetermineContentType(rels_location), part);
}

void Package::AddRelationship(const PartPtr& source, const Relationship& relationship) {
  if (!source) return;
  PartPtr owner = source;
  while (PartPtr parent = owner->parent.lock()) owner = std::move(parent);

  // A hyperlink to an address is one outside the package, whether or not its relationship says
  // so: writers that leave out TargetMode mean nothing else, and joined to the source's folder
  // it would name a part that no package holds.
  const bool external = relationship.external || (relationship.type == reltype::kHyperlink &&
                                                  HasUrlScheme(relationship.target));
  const std::string location = external
                                   ? relationship.target
                                   : JoinRelationshipLocation(owner->location, relationship.target);
  const auto part =
      std::make_shared<Part>(relationship.type, location, DetermineContentType(location));
  part->external = external;
  part->target = relationship.target;
  owner->AddRelationship(relationship.id, relationship.type, part);
  AddToGlobalReferencePartsIfNeeded(part);
  rels_locations_[location] = source->location;
}

std::string Package::GetRelsLocationByPart(std::string_view location) const {
  return FindOrDefault(rels_locations_, location);
}

void Package::AddGlobalReferencePartType(std::initializer_list<std::string_view> types) {
  for (const std::string_view type : types) global_references_.emplace(type, nullptr);
}

void Package::AddToGlobalReferencePartsIfNeeded(const PartPtr& part) {
  if (!part) return;
  if (const auto found = global_references_.find(part->type); found != global_references_.end())
    found->second = part;
}

PartPtr Package::GetGlobalReference(std::string_view type) const {
  return FindOrDefault(global_references_, type);
}

}  // namespace brevane::docs::ooxml
