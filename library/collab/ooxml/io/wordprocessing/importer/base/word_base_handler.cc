#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

#include <cstdint>

namespace brevane::docs::ooxml::importer::doc {

ElementTable::ElementTable(std::span<const ElementRow> rows, std::span<const ChildRow> child_rows) {
  rows_.reserve(rows.size() + child_rows.size());
  // The first row of a key stays.
  for (const ElementRow& row : rows) rows_.try_emplace({{}, row.ns, row.name}, &row);
  for (const ChildRow& child : child_rows) {
    rows_.try_emplace({child.parent, child.row.ns, child.row.name}, &child.row);
  }
  has_child_rows_ = !child_rows.empty();
}

// Every element of a part is looked up, most of them twice, so the hash reads little: the local
// name, which tells most rows apart, and the lengths of the long and few namespaces and of the
// parent, with the parent's first letter. The equality compares all three whole.
size_t ElementTable::KeyHash::operator()(const Key& key) const {
  const size_t parent =
      key.parent.empty() ? 0 : key.parent.size() * 257 + static_cast<uint8_t>(key.parent.front());
  return std::hash<std::string_view>()(key.name) ^ (key.ns.size() * 31) ^ (parent * 131);
}

const ElementRow* ElementTable::Find(std::string_view ns, std::string_view name) const {
  const auto found = rows_.find({{}, ns, name});
  return found == rows_.end() ? nullptr : found->second;
}

const ElementRow* ElementTable::FindChild(std::string_view parent, std::string_view ns,
                                          std::string_view name) const {
  if (!has_child_rows_ || parent.empty()) return nullptr;
  const auto found = rows_.find({parent, ns, name});
  return found == rows_.end() ? nullptr : found->second;
}

HandlerPtr BuildRow(const ElementRow& row, const FactoryState& factory) {
  if (!row.build || (row.needs_revisions && !factory.revisions)) return nullptr;
  HandlerPtr handler = row.build({.row = row, .factory = factory});
  if (handler) {
    handler->set_ns(row.ns);
    handler->set_name(row.name);
  }
  return handler;
}

HandlerPtr WordBaseHandler::SpecificSubHandler(const XmlnsValue& xmlns,
                                               std::string_view local_name) {
  if (!factory_.table) return nullptr;
  for (const std::string_view ns : {xmlns.full_ns, xmlns.fallback_full_ns}) {
    if (ns.empty()) continue;
    if (const ElementRow* row = factory_.table->FindChild(name(), ns, local_name)) {
      return BuildRow(*row, factory_);
    }
    // The usual namespace of the prefix is mostly the declared one, already looked up.
    if (xmlns.fallback_full_ns == ns) break;
  }
  return nullptr;
}

ErrorRef WordBaseHandler::ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                                          const StartEvent& event) {
  if (own_root_scope_) {
    committer().SwitchOwnRootScope(name());
    AfterEnterRootScope(context);
  }
  committer().EnterScope(name());
  ErrorRef status = OnProcessStart(context, extractor, event);
  AfterEnterScope();
  committer().Subscribe(*this);
  return status;
}

ErrorRef WordBaseHandler::ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                                        const EndEvent& event) {
  BeforeLeaveScope();
  committer().LeaveScope();
  ErrorRef status = OnProcessEnd(context);
  Submit();
  committer().AfterSubmitScope();
  if (own_root_scope_) {
    BeforeLeaveRootScope(context);
    committer().ResumeLastRootScope();
  }
  return status;
}

}  // namespace brevane::docs::ooxml::importer::doc
