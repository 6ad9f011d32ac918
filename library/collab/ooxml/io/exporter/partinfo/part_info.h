// The names and content types of the parts of an exported package. A "part type" is the type of the
// relationship that leads to a part. Extensions have no dot and match in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/docs/docs_meta.h"

namespace brevane::docs::ooxml::exporter {

struct PartInfo {
  std::string part_type;
  // Relative to the folder of the referring part, unless `absolute_location`.
  std::string location;
  std::string content_type;  // Empty for what is no part, such as a hyperlink's target.
  // Without this, the part's relationships also go to the part that refers to it.
  bool owns_relationships = false;
  // The location is final; an empty one stands for the resource id itself.
  bool absolute_location = false;
};

// Describes one family of parts, which a number (the slot) tells apart.
struct PartInfoMaker {
  // A family without a suffix has one member, whatever the slot.
  std::string GetLocation(std::string_view slot) const;
  PartInfo Make(std::string_view slot) const;

  std::string part_type;
  std::string_view folder;  // Before the prefix in the location; not part of the family's name.
  std::string_view prefix;
  std::string suffix;
  std::string content_type;
  bool owns_relationships = false;
  bool absolute_location = false;
};

class PartInfoResolver {
 public:
  explicit PartInfoResolver(core::DocsType docs_type) : docs_type_(docs_type) {}

  // By part type, else by extension, else empty.
  std::string ResolveContentType(std::string_view part_type, std::string_view extension) const;

  // For the parts that a visitor writes.
  std::optional<PartInfoMaker> FindPartMakerByPartType(std::string_view part_type) const;
  // For the files that are copied. An empty `part_type` is chosen by the extension. Pictures, media
  // and embedded objects may have any plain extension.
  std::optional<PartInfoMaker> FindPartInfoMakerByExtension(
      std::string_view extension, std::string_view part_type,
      std::string_view source_part_type) const;

 private:
  core::DocsType docs_type_;
};

using ContentTypeResolver = PartInfoResolver;

}  // namespace brevane::docs::ooxml::exporter
