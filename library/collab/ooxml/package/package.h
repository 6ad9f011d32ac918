// A package (Open Packaging Conventions) in memory: its parts, content types and relationships.
// Importers fill it as they read and exporters as they write; it touches no file itself.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/package/part.h"

namespace brevane::docs::ooxml {

// The kinds of office document, each told by the content type of its main part.
enum class MainPartKind { kWord, kSheet, kSlide };

// The content types of a main part, documents, templates and macro-enabled ones, which Strict
// packages share.
inline constexpr std::pair<std::string_view, MainPartKind> kMainContentTypes[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
     MainPartKind::kWord},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     MainPartKind::kWord},
    {"application/vnd.ms-word.document.macroEnabled.main+xml", MainPartKind::kWord},
    {"application/vnd.ms-word.template.macroEnabledTemplate.main+xml", MainPartKind::kWord},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
     MainPartKind::kSheet},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
     MainPartKind::kSheet},
    {"application/vnd.ms-excel.sheet.macroEnabled.main+xml", MainPartKind::kSheet},
    {"application/vnd.ms-excel.template.macroEnabled.main+xml", MainPartKind::kSheet},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
     MainPartKind::kSlide},
    {"application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
     MainPartKind::kSlide},
    {"application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
     MainPartKind::kSlide},
    {"application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml", MainPartKind::kSlide},
    {"application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml", MainPartKind::kSlide},
    {"application/vnd.ms-powerpoint.template.macroEnabled.main+xml", MainPartKind::kSlide},
};

// A Default (with `extension`) or an Override (with `part_name`) of [Content_Types].xml.
struct ContentType {
  std::string extension;
  std::string part_name;
  std::string content_type;
};

// One element of a relationships part.
struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

class Package {
 public:
  // The entries of a new package are the content-types part and the package root.
  Package();

  // The parts from which the package is processed, in order.
  const std::vector<PartPtr>& entries() const { return entries_; }
  void InsertEntryFront(const PartPtr& part);
  void InsertEntryFront(std::span<const PartPtr> parts);

  // Extensions and part names match without regard to ASCII case, and the first record of each
  // wins. A record without a content type is ignored.
  void AddContentType(const ContentType& record);
  // By override, else by extension, else empty.
  std::string DetermineContentType(std::string_view location) const;
  // The part names that an override gives `content_type`, as written, in the order of the
  // content-types part.
  std::vector<std::string> PartNamesOfContentType(std::string_view content_type) const;
  // The part names of every override, as written, in that order.
  std::vector<std::string> OverridePartNames() const;

  // Judges by the package's content types and the location, not by `part->content_type`; a picture
  // or thumbnail only as SVG.
  bool IsXMLPart(const PartPtr& part) const;
  // Judges by `part->content_type`.
  static bool IsVmlPart(const PartPtr& part);

  // A new part that stands for the relationships part of `part`.
  PartPtr GetRelDescriptor(std::string_view rels_location, const PartPtr& part) const;

  // Makes the target part and adds it to the topmost parent of `source`, which is the owner when
  // `source` comes from GetRelDescriptor. The content types must have been added before.
  void AddRelationship(const PartPtr& source, const Relationship& relationship);
  // The location of the `source` through which `location` was last reached; empty when none.
  std::string GetRelsLocationByPart(std::string_view location) const;

  // The last part of one of these types can be found from anywhere, by its type.
  void AddGlobalReferencePartType(std::initializer_list<std::string_view> types);
  void AddToGlobalReferencePartsIfNeeded(const PartPtr& part);
  PartPtr GetGlobalReference(std::string_view type) const;

 private:
  std::vector<PartPtr> entries_;
  StringMap<std::string> defaults_;                                  // By lower-case extension.
  StringMap<std::string> overrides_;                                 // By lower-case part name.
  std::vector<std::pair<std::string, std::string>> override_order_;  // Name and type, as read.
  StringMap<PartPtr> global_references_;  // One entry per global type; null until a part is met.
  StringMap<std::string> rels_locations_;
};

}  // namespace brevane::docs::ooxml
