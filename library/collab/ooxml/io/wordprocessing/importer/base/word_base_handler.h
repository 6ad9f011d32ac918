// The one protocol of every word element handler, and the rows of the element tables that make
// them.
#pragma once

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer::doc {

using committer::DocumentCommitter;
using committer::MessagePtr;

class ElementTable;
struct ElementRow;
struct ElementEntry;
class MappedMessages;
class MappingRules;

// What the handlers that one factory makes share. It outlives them.
struct FactoryState {
  const ElementTable* table = nullptr;
  std::shared_ptr<DocumentCommitter> committer;
  // Replays a subtree to the factory's handlers, for the mapping of an element.
  std::shared_ptr<TreeNodeProcessor> processor;
  bool revisions = false;  // Whether the rows of revision elements count.
  // What elements mapped before, for those that are mapped once for each markup; may be null.
  std::shared_ptr<MappedMessages> mapped;
};

// The children that mean something else under one element than elsewhere.
using ChildEntries = std::vector<ElementEntry>;

// What a row's builder gets.
struct HandlerArgs {
  const ElementRow& row;
  const FactoryState& factory;
  // Those under the element; null when there are none.
  const ChildEntries* children = nullptr;
};

using HandlerBuilder = HandlerPtr (*)(const HandlerArgs& args);

// One element of a table: its namespace (the main URI) and local name, the builder of its
// handler, and what a table-driven handler reads from the row.
struct ElementRow {
  std::string_view ns;
  std::string_view name;
  HandlerBuilder build = nullptr;
  const void* spec = nullptr;
  // Left out of factories made while kRevision is off.
  bool needs_revisions = false;
};

// Under a parent, a child that means something else than it does elsewhere.
struct ChildRow {
  std::string_view parent;  // The parent's local name; its namespace is that of `row`.
  ElementRow row;
};

// A row as its table knows it: with the children that mean something else under it.
struct ElementEntry {
  const ElementRow* row = nullptr;
  const ChildEntries* children = nullptr;  // Null when there are none.
};

// The rows of one factory, indexed once. Looks up by namespace and local name, both compared
// exactly; a child row is found under its parent's local name.
class ElementTable {
 public:
  // `rules`, which outlive the table, are those of the elements that the rows map whole.
  ElementTable(std::span<const ElementRow> rows, std::span<const ChildRow> child_rows,
               const MappingRules* rules = nullptr);

  // Null where the table has none.
  const MappingRules* rules() const { return rules_; }

  const ElementEntry* Find(std::string_view ns, std::string_view name) const;
  // The children that mean something else under an element of the local name `parent`; null when
  // there are none.
  const ChildEntries* ChildrenOf(std::string_view parent) const;
  // Among `children`, the one of this namespace and local name, or null. Linear: a parent has few.
  static const ElementEntry* FindChild(const ChildEntries& children, std::string_view ns,
                                       std::string_view name);

 private:
  static size_t Hash(std::string_view ns, std::string_view name);

  // Open addressing over a power of two of slots, at most a quarter of them taken; an empty slot
  // has no row.
  std::vector<ElementEntry> slots_;
  size_t mask_ = 0;
  // By the parent's local name. Entries point into the lists, which stay where they are.
  std::unordered_map<std::string_view, ChildEntries> children_;
  const MappingRules* rules_;
};

// Makes the handler of `row` under the factory's state; null when the row does not count. The
// first looks the children of the row up by its name, the second has them at hand.
HandlerPtr BuildRow(const ElementRow& row, const FactoryState& factory);
HandlerPtr BuildRow(const ElementEntry& entry, const FactoryState& factory);

// Drives the committer for one element:
//
//   start tag  (SwitchOwnRootScope, AfterEnterRootScope), EnterScope, OnProcessStart,
//              AfterEnterScope, and the handler hears its scope (Receive)
//   children   their scopes inside this one; what they submit and no observer takes reaches
//              Receive
//   end tag    BeforeLeaveScope, LeaveScope, OnProcessEnd, Submit into the enclosing scope,
//              AfterSubmitScope, (BeforeLeaveRootScope, ResumeLastRootScope)
//
// A failing OnProcessStart ends the walk of the part; handlers fail only on what the walk cannot
// go on from, and otherwise leave out what they cannot read. A disabled handler gets no events,
// and its children work in the scope around it.
class WordBaseHandler : public Handler, public committer::Observable {
 public:
  explicit WordBaseHandler(const HandlerArgs& args, ImportFeature feature = ImportFeature::kBasic,
                           bool own_root_scope = false)
      : factory_(args.factory),
        children_(args.children),
        spec_(args.row.spec),
        feature_(feature),
        own_root_scope_(own_root_scope) {}

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                           const StartEvent& event) final;
  ErrorRef ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                         const EndEvent& event) final;
  bool IsEnabled() override { return ImportFeatureManager::Instance().Contains(feature_); }
  // A child that the table names under this element's name.
  HandlerPtr SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) override;

  // A message that a child submitted and no observer took. The base drops it.
  void Receive(std::string_view name, MessagePtr message) override {}

 protected:
  virtual ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                  const StartEvent& event) {
    return {};
  }
  virtual ErrorRef OnProcessEnd(const PartContextPtr& context) { return {}; }
  virtual void AfterEnterScope() {}
  virtual void BeforeLeaveScope() {}
  virtual void AfterEnterRootScope(const PartContextPtr& context) {}
  virtual void BeforeLeaveRootScope(const PartContextPtr& context) {}
  // Hands the handler's result to the enclosing scope.
  virtual void Submit() {}

  DocumentCommitter& committer() const { return *factory_.committer; }
  const FactoryState& factory() const { return factory_; }
  // The settings that the row gives a table-driven handler.
  template <typename Spec>
  const Spec& spec() const {
    return *static_cast<const Spec*>(spec_);
  }

  // Into the innermost scope.
  void WriteMark(char16_t place_holder) { committer().SubmitMark(place_holder); }
  void WriteText(std::string_view utf8) { committer().SubmitText(utf8); }
  void SubmitAs(std::string_view name, MessagePtr message) {
    committer().Submit(name, std::move(message));
  }

  // The element's attributes, prefixes resolved.
  const TreeNode& element() const { return *node(); }

 private:
  const FactoryState& factory_;
  const ChildEntries* children_;
  const void* spec_;
  ImportFeature feature_;
  bool own_root_scope_;
};

// The builder of the handler class H, which is made from the arguments.
template <typename H>
HandlerPtr BuildHandler(const HandlerArgs& args) {
  return std::make_shared<H>(args);
}

// A row of the handler class H.
template <typename H>
constexpr ElementRow Row(std::string_view ns, std::string_view name, const void* spec = nullptr) {
  return {.ns = ns, .name = name, .build = &BuildHandler<H>, .spec = spec};
}

}  // namespace brevane::docs::ooxml::importer::doc
