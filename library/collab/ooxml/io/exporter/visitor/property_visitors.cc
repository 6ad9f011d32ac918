/*
 * Builds the trees of the three document property parts. The core and extended parts write the
 * caller's properties through AppendProperties, one element each, and then add elements of their
 * own; the custom part wraps each value in a numbered property element. Each OnProcess is an
 * explicit specialization of a template member without a general body, so a new PropertyPart needs
 * its own here and its declaration in the header.
 */
#include "collab/ooxml/io/exporter/visitor/property_visitors.h"

#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter {
namespace {

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[64];
  // strftime returns the length without the terminator, which becomes the string's length: 20 for
  // "2026-03-04T00:00:00Z", well within the buffer.
  return {text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts)};
}

// The format id of the properties that a user names, and the first property id they may take.
constexpr std::string_view kUserDefinedFormat = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
constexpr int kFirstCustomId = 2;

// Here a property's name becomes the element's name and its `type` is not used. The order of the
// list is kept, and a name given twice is written twice.
void AppendProperties(const TreeNodePtr& root, const PropertyElements& properties) {
  for (const PropertyElement& property : properties) {
    AppendChild(root, MakeNode(property.name)).text = property.value;
  }
}

}  // namespace

template <>
ErrorOr<TreeNodePtr> AppVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                           const std::shared_ptr<RelationshipSet>&) {
  TreeNodePtr root = MakeNode("Properties");
  root->attributes = {{"xmlns", xmlns::kAppExtended}, {"xmlns:vt", xmlns::kVt}};
  AppendProperties(root, properties_);
  AppendChild(root, MakeNode("Application")).text = "Brevane office";
  if (const std::shared_ptr<Meta>& meta = part_context->package_context()->meta) {
    const MetaValue app = meta->GetMeta("ooxmlApp");
    // Without metadata or an "appVersion" entry the element is left out, not written empty.
    if (const auto version = app.entries.find("appVersion"); version != app.entries.end()) {
      AppendChild(root, MakeNode("AppVersion")).text = version->second;
    }
  }
  return root;
}

template <>
ErrorOr<TreeNodePtr> CoreVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                            const std::shared_ptr<RelationshipSet>&) {
  TreeNodePtr root = MakeNode("cp:coreProperties");
  root->attributes = {{"xmlns:cp", xmlns::kCp},
                      {"xmlns:dc", xmlns::kDc},
                      {"xmlns:dcterms", xmlns::kDcterms},
                      {"xmlns:dcmitype", xmlns::kDcmitype},
                      {"xmlns:xsi", xmlns::kXsi}};
  AppendProperties(root, properties_);
  // The clock is read once, so both times are equal.
  const std::string now = UtcNow();
  for (const std::string_view name : {"dcterms:created", "dcterms:modified"}) {
    TreeNode& time = AppendChild(root, MakeNode(name));
    // The value names its type by prefix, so the root has to declare "dcterms" as well as "xsi".
    time.attributes.Set("xsi:type", "dcterms:W3CDTF");
    time.text = now;
  }
  return root;
}

template <>
ErrorOr<TreeNodePtr> CustomVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                              const std::shared_ptr<RelationshipSet>&) {
  TreeNodePtr root = MakeNode("Properties");
  root->attributes = {{"xmlns", xmlns::kCustomProperties}, {"xmlns:vt", xmlns::kVt}};
  int id = kFirstCustomId;
  for (const PropertyElement& element : properties_) {
    TreeNodePtr property = MakeNode("property");
    property->attributes.Set("fmtid", kUserDefinedFormat);
    // The ids follow the list without gaps: three properties get 2, 3 and 4.
    property->attributes.Set("pid", std::to_string(id++));
    // As an attribute value the name may hold spaces, which an element name could not.
    property->attributes.Set("name", element.name);
    // The value goes in before the next line moves `property` away and leaves it null.
    AppendChild(property, MakeNode(element.type)).text = element.value;
    AppendChild(root, std::move(property));
  }
  return root;
}

}  // namespace brevane::docs::ooxml::exporter
