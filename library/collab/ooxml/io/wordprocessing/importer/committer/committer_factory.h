#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"

namespace brevane::docs::ooxml::importer::doc::committer {

// Makes the committer of each part of a word import. The main document, notes, comments, headers
// and footers get story observers, and their sub-story handlers switch to stories of their own;
// every other part gets one observer of its document-wide messages. Only the main document of a
// sliced import sends its story in slices.
class CommitterFactory {
 public:
  CommitterFactory(std::shared_ptr<CommandListener> command_listener,
                   std::shared_ptr<ImportEventListener> event_listener)
      : command_listener_(std::move(command_listener)),
        event_listener_(std::move(event_listener)) {}

  // Not running; its first root scope is open.
  std::shared_ptr<DocumentCommitter> CreateCommitter(std::string_view relationship_type,
                                                     const SliceOption& option = {}) const;

 private:
  std::shared_ptr<CommandListener> command_listener_;
  std::shared_ptr<ImportEventListener> event_listener_;
  // One document's: a factory serves one import.
  std::shared_ptr<RevisionIds> revision_ids_ = std::make_shared<RevisionIds>();
};

// The story of a sub-story handler's root scope; PBDEFAULT for any other name.
model::STStoryType SubStoryType(std::string_view root_scope_name);

}  // namespace brevane::docs::ooxml::importer::doc::committer
