#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "collab/ooxml/io/importer/handler/handler_factory.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer {

// The factory of a document kind: a table of elements whose handlers feed one committer.
template <typename Committer>
class BaseFactory : public HandlerFactory {
 public:
  // The processor is the handler's own, and leads back to this factory.
  using HandlerBuilder = std::function<HandlerPtr(const std::shared_ptr<Committer>& committer,
                                                  std::shared_ptr<TreeNodeProcessor> processor)>;
  // By namespace (xmlns::kGlobal for none), then by local name. The keys are constants.
  using ElementTable =
      std::unordered_map<std::string_view, std::unordered_map<std::string_view, HandlerBuilder>>;

  // The table is shared, since every part has a factory and some tables have hundreds of rows.
  BaseFactory(std::shared_ptr<const ElementTable> table, std::shared_ptr<Committer> committer)
      : table_(std::move(table)), committer_(std::move(committer)) {}

  HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) override {
    const auto elements = table_->find(ns.empty() ? xmlns::kGlobal : ns);
    if (elements == table_->end()) return nullptr;
    const auto builder = elements->second.find(local_name);
    if (builder == elements->second.end()) return nullptr;
    auto processor = std::make_shared<TreeNodeProcessor>(shared_from_this());
    return Named(builder->second(committer_, std::move(processor)), ns, local_name);
  }

  const std::shared_ptr<Committer>& committer() const { return committer_; }

 private:
  std::shared_ptr<const ElementTable> table_;
  std::shared_ptr<Committer> committer_;
};

// The HandlerBuilder of a handler that is made from the committer and, if it takes one, the
// processor.
template <typename H, typename Committer>
HandlerPtr BuildHandler(const std::shared_ptr<Committer>& committer,
                        std::shared_ptr<TreeNodeProcessor> processor) {
  if constexpr (std::constructible_from<H, decltype(committer), decltype(processor)>) {
    return std::make_shared<H>(committer, std::move(processor));
  } else {
    return std::make_shared<H>(committer);
  }
}

}  // namespace brevane::docs::ooxml::importer
