// A visitor makes one XML part from the document (docs/exporting.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/text/string_map.h"
#include "collab/core/base/docs/docs.h"
#include "collab/ooxml/context/export_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter {

// A part that another refers to.
struct PartVisitorProcessInfo {
  PartPtr part;  // Null when the relationship leads nowhere.
  std::string src_id;
  std::string relationship_id;
};

struct VisitedPart {
  TreeNodePtr tree;  // May be null.
  // In the byte order of the relationship ids.
  std::vector<PartVisitorProcessInfo> referred_parts;
};

class Visitor {
 public:
  explicit Visitor(std::shared_ptr<core::Docs> docs) : docs_(std::move(docs)) {}
  virtual ~Visitor() = default;

  // Builds the part and submits its relationships to the package context. A failure submits none.
  ErrorOr<VisitedPart> Process(const std::shared_ptr<PartContext>& part_context,
                               const std::string& src_id);

 protected:
  // Returns the part's tree, having recorded its relationships (PartContext::Relate). A failure
  // fails the export. With a null tree the part is left out, and so is every relationship to it.
  virtual ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part_context,
                                         const std::shared_ptr<RelationshipSet>& relationships) = 0;

  const std::shared_ptr<core::Docs>& docs() const { return docs_; }
  // What the referring visitor named as the source of this part.
  const std::string& src_id() const { return src_id_; }
  // For rio::Export; holds the two arguments of OnProcess.
  const std::shared_ptr<ExportContext>& export_context() const { return export_context_; }

 private:
  std::shared_ptr<core::Docs> docs_;
  std::string src_id_;
  std::shared_ptr<ExportContext> export_context_;
};

// Declares a visitor that needs nothing but what its base takes, the document for Visitor itself,
// in the namespace of its exporter:
//
//   BREVANE_VISITOR(StyleVisitor);
//   BREVANE_VISITOR_OF(DocumentVisitor, StoryPartVisitor);
#define BREVANE_VISITOR_OF(Name, Base)                                   \
  class Name final : public Base {                                       \
   public:                                                               \
    using Base::Base;                                                    \
                                                                         \
   protected:                                                            \
    ErrorOr<TreeNodePtr> OnProcess(                                      \
        const std::shared_ptr<PartContext>& part,                        \
        const std::shared_ptr<RelationshipSet>& relationships) override; \
  }
#define BREVANE_VISITOR(Name) BREVANE_VISITOR_OF(Name, Visitor)

// Which visitor writes the parts of which type. Each kind of document fills one:
//
//   factory.Add<HeaderVisitor>(reltype::kHeader);
class VisitorFactory {
 public:
  using Builder = std::function<std::shared_ptr<Visitor>(const std::shared_ptr<core::Docs>&)>;

  // Knows the two document property parts.
  VisitorFactory();
  virtual ~VisitorFactory() = default;

  // Replaces an earlier builder of the type.
  void Add(std::string_view part_type, Builder builder) {
    visitor_builders_.insert_or_assign(std::string(part_type), std::move(builder));
  }
  template <typename T>
  void Add(std::string_view part_type) {
    Add(part_type,
        [](const std::shared_ptr<core::Docs>& docs) { return std::make_shared<T>(docs); });
  }

  // A new visitor; null for an unknown type.
  std::shared_ptr<Visitor> CreatePartVisitor(std::string_view part_type,
                                             const std::shared_ptr<core::Docs>& docs) const;

 private:
  StringMap<Builder> visitor_builders_;
};

}  // namespace brevane::docs::ooxml::exporter
