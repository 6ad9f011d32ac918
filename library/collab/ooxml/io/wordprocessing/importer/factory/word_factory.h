// The handler factories of word parts. They differ only in their element tables, which are built
// once per process; a factory makes one handler per element and nothing else.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "collab/ooxml/io/importer/handler/handler_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"

namespace brevane::docs::ooxml::importer::doc {

// The tables.
const ElementTable& DocumentElements();  // Every part of a word package but the settings.
const ElementTable& SectionElements();   // The section properties read ahead of the body.
const ElementTable& SettingsElements();  // The settings part.
// The rows of DocumentElements, for tests that go through all of them.
std::span<const ElementRow> DocumentRows();

class WordFactory : public HandlerFactory {
 public:
  // Always owned by a shared pointer. Whether the rows of revision elements count is decided now.
  WordFactory(const ElementTable& table, std::shared_ptr<DocumentCommitter> committer);

  HandlerPtr NamespacedElementHandler(std::string_view ns, std::string_view local_name) override;

  const std::shared_ptr<DocumentCommitter>& committer() const { return state_.committer; }

 private:
  FactoryState state_;
};

template <const ElementTable& (*kTable)()>
class WordTableFactory final : public WordFactory {
 public:
  explicit WordTableFactory(std::shared_ptr<DocumentCommitter> committer)
      : WordFactory(kTable(), std::move(committer)) {}
};

using DocumentFactory = WordTableFactory<&DocumentElements>;
using DocumentSectionFactory = WordTableFactory<&SectionElements>;
using SettingsFactory = WordTableFactory<&SettingsElements>;

}  // namespace brevane::docs::ooxml::importer::doc
