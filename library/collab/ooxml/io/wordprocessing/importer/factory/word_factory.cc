#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"

#include <utility>

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"

namespace brevane::docs::ooxml::importer::doc {

WordFactory::WordFactory(const ElementTable& table, std::shared_ptr<DocumentCommitter> committer) {
  state_.table = &table;
  state_.committer = std::move(committer);
  // The processor leads back here without owning the factory, which owns it: the handlers that
  // keep it live inside the walk that the factory serves.
  state_.processor = std::make_shared<TreeNodeProcessor>(
      std::shared_ptr<HandlerFactory>(std::shared_ptr<HandlerFactory>(), this));
  state_.revisions = ImportFeatureManager::Instance().Contains(ImportFeature::kRevision);
  state_.mapped = std::make_shared<MappedMessages>();
}

HandlerPtr WordFactory::NamespacedElementHandler(std::string_view ns, std::string_view local_name) {
  const ElementEntry* row = state_.table->Find(ns, local_name);
  return row ? BuildRow(*row, state_) : nullptr;
}

}  // namespace brevane::docs::ooxml::importer::doc
