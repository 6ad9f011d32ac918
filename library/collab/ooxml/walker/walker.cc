/*
 * Keeps the stack of open elements and passes each event to the handler on top of it. StartElement
 * pushes and EndElement pops, so a derived walker has to pair them. A failure is only stored in
 * `error_`; whether the walk goes on after it is up to the derived walker, which reads it through
 * handler_error().
 */
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

template <typename Event>
void Walker::DispatchEvent(Process<Event> process, const Event& event) {
  Handler* handler = CurrentHandler();
  if (!handler || !handler->IsEnabled()) return;
  // A cancellation replaces an earlier failure, whereas of the handlers' failures the first is
  // kept. The flag is not read for elements without an enabled handler.
  if (cancel_flag_ && cancel_flag_->load(std::memory_order_relaxed)) {
    error_ = kImportCancelledError();
    return;
  }
  ErrorRef result = (handler->*process)(context_, *this, event);
  if (!result.ok() && error_.ok()) error_ = std::move(result);
}

void Walker::StartElement(TreeNodePtr node) {
  const StartEvent event(*node);
  // The lookup comes before the push, so the factory still finds the parent on top of the stack.
  HandlerPtr handler = lookup_ ? lookup_(event) : nullptr;
  if (handler) handler->set_node(node);
  open_.push_back({std::move(node), std::move(handler)});
  DispatchEvent(&Handler::ProcessStartTag, event);
}

void Walker::Characters(std::string_view characters) {
  DispatchEvent(&Handler::ProcessCharacters, CharacterEvent(characters));
}

void Walker::EndElement() {
  // The handler and the name are still needed here; the pop may release both.
  DispatchEvent(&Handler::ProcessEndTag, EndEvent(CurrentNode()->name));
  open_.pop_back();
}

Handler* Walker::ChoosingHandler() const {
  for (auto open = open_.rbegin(); open != open_.rend(); ++open) {
    Handler* handler = open->handler.get();
    if (!handler || !handler->LeavesChildrenToParent()) return handler;
  }
  return nullptr;
}

const TreeNodePtr& Walker::CurrentNode() const {
  static constinit const TreeNodePtr kNone;
  return open_.empty() ? kNone : open_.back().node;
}

TreeNodePtr Walker::MakeExtractedRoot() const {
  const TreeNodePtr& element = CurrentNode();
  TreeNodePtr root =
      element ? std::make_shared<TreeNode>(element->name, element->attributes, element->namespaces)
              : MakeNode("");
  EnsureNamespaces(*root);
  return root;
}

void EnsureNamespaces(TreeNode& root) {
  if (!root.namespaces || root.namespaces->empty()) root.namespaces = GlobalNsShort2Full();
}

}  // namespace brevane::docs::ooxml::importer
