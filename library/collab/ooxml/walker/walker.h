#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/ooxml/tree/tree_node.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer {

// Set from any thread to stop an import.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline constexpr ErrorConst kImportCancelledError{14019, "Import Cancelled"};

// Drives handlers: asks a factory for the handler of each element and gives it that element's
// events. The children of an element without a handler still get theirs. A walker walks once.
class Walker : public Extractor {
 public:
  // May return null.
  using HandlerLookup = std::function<HandlerPtr(const StartEvent&)>;

  Walker() = default;
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // The context that every handler is given. Its cancel flag is tested before each delivery.
  // A template, so that only callers need to know PartContext.
  template <std::same_as<PartContext> Context>
  void RegisterContext(std::shared_ptr<Context> context) {
    RegisterCancelFlag(context ? context->cancel_flag() : nullptr);
    context_ = std::move(context);
  }
  void RegisterCancelFlag(CancelFlag flag) { cancel_flag_ = std::move(flag); }
  void RegisterHandlerFactory(HandlerLookup lookup) { lookup_ = std::move(lookup); }

  // The handler of the innermost open element, or null. While the factory runs, that is the parent.
  Handler* CurrentHandler() const { return open_.empty() ? nullptr : open_.back().handler.get(); }
  // The handler that chooses those of the innermost open element's children: the current one, or
  // where that leaves them to its parent, the nearest handler around it that does not. Null where
  // an element without a handler comes first.
  Handler* ChoosingHandler() const;

 protected:
  ~Walker() = default;

  void StartElement(TreeNodePtr node);
  void Characters(std::string_view characters);
  void EndElement();

  // The innermost open element; null outside the root.
  const TreeNodePtr& CurrentNode() const;
  // The root for ExtractSub: the innermost open element without its content.
  TreeNodePtr MakeExtractedRoot() const;
  // The first failure of a handler, or the cancellation.
  const ErrorRef& handler_error() const { return error_; }

 private:
  struct OpenElement {
    TreeNodePtr node;
    HandlerPtr handler;
  };

  template <typename Event>
  using Process = ErrorRef (Handler::*)(const PartContextPtr&, Extractor&, const Event&);
  template <typename Event>
  void DispatchEvent(Process<Event> process, const Event& event);

  std::vector<OpenElement> open_;
  HandlerLookup lookup_;
  PartContextPtr context_;
  CancelFlag cancel_flag_;
  ErrorRef error_;
};

// Gives a tree that declares no namespace our own prefixes.
void EnsureNamespaces(TreeNode& root);

}  // namespace brevane::docs::ooxml::importer
