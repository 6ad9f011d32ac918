/*
 * Writes the content types and the relationships of a package as XML built in one string, which
 * WritePartBytes then stores whole. OpenDocument starts the text and each Write appends the
 * entries in the order given, then the closing tag.
 */
#include "collab/ooxml/io/exporter/xmlwriter/package_writers.h"

#include <string>

#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter {
namespace {

std::string OpenDocument(std::string_view root, std::string_view uri) {
  std::string xml(kXmlDeclaration);
  // The start tag stays open until the namespace is written as its attribute; the last line closes
  // it.
  xml.append("<").append(root);
  WriteData(xml, "xmlns", uri);
  return xml += '>';
}

void AppendContentType(std::string& xml, const ContentType& entry) {
  // An entry with extension "png" makes a Default, and one with only the part name
  // "/docProps/app.xml" an Override. The part name is not written when an extension is set.
  if (entry.extension.empty()) {
    WriteData(xml += "<Override", "PartName", entry.part_name);
  } else {
    WriteData(xml += "<Default", "Extension", entry.extension);
  }
  WriteData(xml, "ContentType", entry.content_type);
  xml += "/>";
}

}  // namespace

ErrorRef ContentTypeWriter::Write(std::string_view path, std::span<const ContentType> defaults,
                                  std::span<const ContentType> overrides) const {
  std::string xml = OpenDocument("Types", reltype::kContentTypes);
  for (const ContentType& entry : defaults) AppendContentType(xml, entry);
  for (const ContentType& entry : overrides) AppendContentType(xml, entry);
  return WritePartBytes(file_system_, path, xml += "</Types>");
}

ErrorRef RelationshipWriter::Write(std::string_view path,
                                   std::span<const Relationship> relationships) const {
  // An empty list counts as success and never touches the file system, whereas ContentTypeWriter
  // writes its part even with no entries.
  if (relationships.empty()) return {};
  std::string xml = OpenDocument("Relationships", reltype::kRelationships);
  for (const Relationship& relationship : relationships) {
    WriteData(xml += "<Relationship", "Id", relationship.id);
    WriteData(xml, "Type", relationship.type);
    WriteData(xml, "Target", relationship.target);
    // Without the External mode a reader takes the target for a part of the package, so a link to
    // a web page needs it.
    xml += relationship.external ? R"( TargetMode="External"/>)" : " />";
  }
  return WritePartBytes(file_system_, path, xml += "</Relationships>");
}

}  // namespace brevane::docs::ooxml::exporter
