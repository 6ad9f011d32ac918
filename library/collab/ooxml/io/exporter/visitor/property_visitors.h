// The document property parts, which are the same for every kind of document.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter {

enum class PropertyPart {
  kCore,      // docProps/core.xml
  kExtended,  // docProps/app.xml
  kCustom,    // docProps/custom.xml
};

// The value of a document property, with the name of the element of its property part that holds
// it ("dc:title", "Company"), or of a custom property its own name. A custom property's value is
// written in the element of its `type`, and must be that type's text: "true" or "false" for
// "vt:bool", a UTC time ("2026-03-04T00:00:00Z") for "vt:filetime", a number for "vt:i4" and
// "vt:r8"; the other parts hold text alone.
struct PropertyElement {
  std::string name;
  std::string value;
  std::string_view type = "vt:lpwstr";

  friend bool operator==(const PropertyElement&, const PropertyElement&) = default;
};

// In the order they are written.
using PropertyElements = std::vector<PropertyElement>;

// A property part: `properties`, then what the export says of itself.
template <PropertyPart kPart>
class PropertyVisitor final : public Visitor {
 public:
  explicit PropertyVisitor(std::shared_ptr<core::Docs> docs, PropertyElements properties = {})
      : Visitor(std::move(docs)), properties_(std::move(properties)) {}

 protected:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;

 private:
  PropertyElements properties_;
};

// docProps/app.xml: the application, and its version if the export's metadata has one.
using AppVisitor = PropertyVisitor<PropertyPart::kExtended>;
// docProps/core.xml: created and modified now.
using CoreVisitor = PropertyVisitor<PropertyPart::kCore>;
// docProps/custom.xml: each property in the element of its type, numbered from 2 in its order.
using CustomVisitor = PropertyVisitor<PropertyPart::kCustom>;

template <>
ErrorOr<TreeNodePtr> AppVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                           const std::shared_ptr<RelationshipSet>& relationships);
template <>
ErrorOr<TreeNodePtr> CoreVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                            const std::shared_ptr<RelationshipSet>& relationships);
template <>
ErrorOr<TreeNodePtr> CustomVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships);

}  // namespace brevane::docs::ooxml::exporter
