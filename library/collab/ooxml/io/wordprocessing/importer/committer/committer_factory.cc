/*
 * Builds the committer of one part by choosing the observers behind it. Each call registers both
 * listeners with a new sender. A part without stories gets one property observer over that sender;
 * a part with stories gets a stack of root scopes, whose provider picks a story observer from the
 * scope's name. The provider captures the sender and the revision ids, so the stories of one part
 * share a sender, and those of all parts from one factory share the ids.
 */
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"

#include <string>
#include <unordered_map>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc::committer {
namespace {

constexpr Logger kLog{"Import"};

bool HasStory(std::string_view relationship_type) {
  static const std::unordered_map<std::string_view, bool> kStoryParts = {
      {reltype::kHeader, true},    {reltype::kFooter, true},   {reltype::kOfficeDocument, true},
      {reltype::kFootnotes, true}, {reltype::kEndnotes, true}, {reltype::kComments, true},
  };
  // Only the keys count, as the mapped value is never read: to exclude a part, remove its entry
  // rather than set it to false.
  return kStoryParts.contains(relationship_type);
}

}  // namespace

model::STStoryType SubStoryType(std::string_view root_scope_name) {
  static const std::unordered_map<std::string_view, model::STStoryType> kStories = {
      {"ftr", model::STStoryType_footerContent},
      {"hdr", model::STStoryType_headerContent},
      {"footnote", model::STStoryType_footnoteContent},
      {"endnote", model::STStoryType_endnoteContent},
      {"txbxContent", model::STStoryType_textboxContent},
      {"comment", model::STStoryType_commentContent},
  };
  const auto found = kStories.find(root_scope_name);
  return found == kStories.end() ? model::STStoryType_PBDEFAULT : found->second;
}

std::shared_ptr<DocumentCommitter> CommitterFactory::CreateCommitter(
    std::string_view relationship_type, const SliceOption& option) const {
  auto sender = std::make_shared<SubjectSender>();
  sender->Regist(command_listener_);
  sender->Regist(event_listener_);

  if (!HasStory(relationship_type)) {
    return std::make_shared<DocumentCommitter>(std::make_shared<SingleRootScopeObservers>(
        std::make_shared<PropertyObservers>(std::move(sender))));
  }

  const bool sliced = option.mode != core::ImportMode::kNormal;
  kLog.D("Committer Import Mode {}", sliced ? "Slice" : "Normal");
  const bool main_document = relationship_type == reltype::kOfficeDocument;
  auto root_scopes = std::make_shared<RootScopeObservers>();
  root_scopes->set_observer_provider(
      [sender, sliced, main_document, slice_size = option.size,
       ids = revision_ids_](std::string_view name) -> std::shared_ptr<ScopeObserver> {
        // The name is tested before slicing, so a footnote or text box inside a sliced main
        // document still gets a plain story observer.
        if (const model::STStoryType story = SubStoryType(name);
            story != model::STStoryType_PBDEFAULT) {
          return std::make_shared<StoryObservers>(story, sender, ids);
        }
        if (sliced && main_document) {
          return std::make_shared<MainStoryObservers>(model::STStoryType_mainDocument, sender, ids,
                                                      slice_size);
        }
        return std::make_shared<StoryObservers>(model::STStoryType_mainDocument, sender, ids);
      });
  // Needs the provider set above. The empty name matches no sub-story, so the first scope of a
  // header part is also a main document story until "hdr" is pushed.
  root_scopes->PushRootScopeObserver("");
  return std::make_shared<DocumentCommitter>(std::move(root_scopes));
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
