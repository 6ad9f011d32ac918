/*
 * Indexes the element rows of a factory, makes handlers from them, and runs each handler through
 * its scope in the committer. The table is built once: the child lists first, then a hash table
 * whose entries point at the rows and at those lists. BuildRow turns an entry into a handler that
 * carries its child list, which SpecificSubHandler searches when a child element turns up.
 * ProcessStartTag and ProcessEndTag then open and close the scope around the handler's own hooks,
 * in a fixed order that the hooks rely on.
 */
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

#include <cstdint>
#include <string_view>

#include "bedrock/strings/hash.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The namespaces of the rows and of resolved prefixes are mostly the same constants.
bool SameText(std::string_view a, std::string_view b) {
  // Equal pointers spare comparing a long URI; other texts are still compared in full.
  return a.size() == b.size() && (a.data() == b.data() || a == b);
}

}  // namespace

ElementTable::ElementTable(std::span<const ElementRow> rows, std::span<const ChildRow> child_rows,
                           const MappingRules* rules)
    : rules_(rules) {
  // The first row of a key stays.
  for (const ChildRow& child : child_rows) {
    // The entries point at the rows without copying them, so the arrays behind both spans must
    // outlive the table.
    ChildEntries& siblings = children_[child.parent];
    if (!FindChild(siblings, child.row.ns, child.row.name)) siblings.push_back({&child.row});
  }
  for (auto& [parent, siblings] : children_) {
    // Needs a second pass: a child may itself be a parent whose list was not there yet during the
    // first.
    for (ElementEntry& entry : siblings) entry.children = ChildrenOf(entry.row->name);
  }
  // A power of two lets the mask stand in for a modulo: 100 rows need 400 slots and get 512. The
  // slots left empty are what ends a search in Find.
  size_t slots = 16;
  while (slots < 4 * rows.size()) slots *= 2;
  slots_.resize(slots);
  mask_ = slots - 1;
  for (const ElementRow& row : rows) {
    // Linear probing that wraps round: with 16 slots, slot 0 follows slot 15.
    for (size_t i = Hash(row.ns, row.name) & mask_;; i = (i + 1) & mask_) {
      ElementEntry& slot = slots_[i];
      if (!slot.row) {
        slot = {&row, ChildrenOf(row.name)};
        break;
      }
      if (slot.row->name == row.name && slot.row->ns == row.ns) break;
    }
  }
}

// Every element of a part is looked up, so the hash reads little: the local name, which tells
// most rows apart and is short, and the length of the long and few namespaces. The look-up compares
// both whole.
size_t ElementTable::Hash(std::string_view ns, std::string_view name) {
  // Namespaces of equal length give one name the same hash; the full comparison in Find tells them
  // apart. The multiplication carries differences upwards, hence the upper half is used.
  const uint64_t hash = (Fnv1a(name) ^ ns.size()) * 0x9e3779b97f4a7c15;
  return static_cast<size_t>(hash >> 32);
}

const ElementEntry* ElementTable::Find(std::string_view ns, std::string_view name) const {
  // Rows are never removed, so the first empty slot proves that the key is absent.
  for (size_t i = Hash(ns, name) & mask_;; i = (i + 1) & mask_) {
    const ElementEntry& slot = slots_[i];
    if (!slot.row) return nullptr;
    if (slot.row->name == name && SameText(slot.row->ns, ns)) return &slot;
  }
}

const ChildEntries* ElementTable::ChildrenOf(std::string_view parent) const {
  if (children_.empty()) return nullptr;
  const auto found = children_.find(parent);
  return found == children_.end() ? nullptr : &found->second;
}

const ElementEntry* ElementTable::FindChild(const ChildEntries& children, std::string_view ns,
                                            std::string_view name) {
  for (const ElementEntry& child : children) {
    if (child.row->name == name && child.row->ns == ns) return &child;
  }
  return nullptr;
}

HandlerPtr BuildRow(const ElementRow& row, const FactoryState& factory) {
  return BuildRow({&row, factory.table ? factory.table->ChildrenOf(row.name) : nullptr}, factory);
}

HandlerPtr BuildRow(const ElementEntry& entry, const FactoryState& factory) {
  const ElementRow& row = *entry.row;
  if (!row.build || (row.needs_revisions && !factory.revisions)) return nullptr;
  HandlerPtr handler = row.build({.row = row, .factory = factory, .children = entry.children});
  if (handler) {
    // Set only after the build, so a handler's constructor cannot read them. The name is what the
    // scope is later opened under.
    handler->set_ns(row.ns);
    handler->set_name(row.name);
  }
  return handler;
}

HandlerPtr WordBaseHandler::SpecificSubHandler(const XmlnsValue& xmlns,
                                               std::string_view local_name) {
  if (!children_) return nullptr;
  for (const std::string_view ns : {xmlns.full_ns, xmlns.fallback_full_ns}) {
    if (ns.empty()) continue;
    if (const ElementEntry* child = ElementTable::FindChild(*children_, ns, local_name)) {
      // A child found here settles the search, even when BuildRow gives null because its row does
      // not count.
      return BuildRow(*child, factory_);
    }
    // The usual namespace of the prefix is mostly the declared one, already looked up.
    if (xmlns.fallback_full_ns == ns) break;
  }
  return nullptr;
}

ErrorRef WordBaseHandler::ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                                          const StartEvent& event) {
  // The root is switched first, so that the element's own scope opens inside the new root.
  if (own_root_scope_) {
    committer().SwitchOwnRootScope(name());
    AfterEnterRootScope(context);
  }
  committer().EnterScope(name());
  // The status is held back until the scope is fully set up, so a failed start also leaves it
  // entered and subscribed.
  ErrorRef status = OnProcessStart(context, extractor, event);
  AfterEnterScope();
  committer().Subscribe(*this);
  return status;
}

ErrorRef WordBaseHandler::ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                                        const EndEvent& event) {
  // The last hook that runs while the element's own scope is still open.
  BeforeLeaveScope();
  committer().LeaveScope();
  ErrorRef status = OnProcessEnd(context);
  // Comes after LeaveScope because the committer submits into the innermost scope, which is now
  // the enclosing one. It runs even when OnProcessEnd has failed.
  Submit();
  committer().AfterSubmitScope();
  // Undone in the reverse order of the start tag: the result is submitted while the own root is
  // still in place, and BeforeLeaveRootScope runs before the former root returns.
  if (own_root_scope_) {
    BeforeLeaveRootScope(context);
    committer().ResumeLastRootScope();
  }
  return status;
}

}  // namespace brevane::docs::ooxml::importer::doc
