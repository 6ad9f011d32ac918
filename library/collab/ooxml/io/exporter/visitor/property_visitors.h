// The document property parts, which are the same for every kind of document.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter {

enum class PropertyPart {
  kCore,      // docProps/core.xml
  kExtended,  // docProps/app.xml
  kCustom,    // docProps/custom.xml
};

// Values of document properties, each with the name of the element of its property part that
// holds it ("dc:title", "Company"), or of a custom property its own name, in the order they are
// written.
using PropertyElements = std::vector<std::pair<std::string, std::string>>;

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
// docProps/custom.xml: each property as text, numbered from 2 in its order.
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
