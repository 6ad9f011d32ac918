#pragma once

#include <memory>
#include <string_view>

#include "collab/ooxml/walker/handler.h"
#include "collab/ooxml/xmlns/xmlns_resolver.h"

namespace brevane::docs::ooxml::importer {

// Makes the handlers of elements. Always owned by a shared pointer.
class HandlerFactory : public std::enable_shared_from_this<HandlerFactory> {
 public:
  virtual ~HandlerFactory() = default;

  // A new handler with its name and namespace set; null when there is none for this element.
  virtual HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) = 0;

  // Asks under the declared namespace, then under the fallback.
  HandlerPtr ElementHandler(const XmlnsValue& xmlns, std::string_view local_name) {
    if (HandlerPtr handler = NamespacedElementHandler(xmlns.full_ns, local_name)) return handler;
    return NamespacedElementHandler(xmlns.fallback_full_ns, local_name);
  }

 protected:
  // Returns `handler`, which may be null, with its name and namespace set.
  static HandlerPtr Named(HandlerPtr handler, std::string_view ns, std::string_view local_name) {
    if (handler) {
      handler->set_ns(ns);
      handler->set_name(local_name);
    }
    return handler;
  }
};

using HandlerFactoryPtr = std::shared_ptr<HandlerFactory>;

// Accepts an element and does nothing with it.
class CandidateHandler final : public Handler {};

// Gives every element a CandidateHandler.
class CandidateHandlerFactory final : public HandlerFactory {
 public:
  HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) override {
    return Named(std::make_shared<CandidateHandler>(), ns, local_name);
  }
};

}  // namespace brevane::docs::ooxml::importer
