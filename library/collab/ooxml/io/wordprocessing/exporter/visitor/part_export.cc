/*
 * Finds the document and its sub-stories for the part visitors. StoryParts keeps an index of
 * headers and footers and a set of markers for one document at a time; Find and NewContext both go
 * through Use first, which drops these when another document comes.
 */
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"

namespace brevane::docs::ooxml::exporter::doc {

// Null when the docs are null or of another kind, so callers have to test the result.
std::shared_ptr<core::doc::Document> DocumentOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::doc::Document>(docs);
}

std::vector<std::shared_ptr<SubStoryNode>> FindAllSubStoryNode(
    const std::shared_ptr<core::doc::Document>& document, OOXMLNodeType type) {
  std::vector<std::shared_ptr<SubStoryNode>> stories;
  for (const NodePtr& child : DocumentNode(document).GetChildren()) {
    if (child->GetType() == type) stories.push_back(std::static_pointer_cast<SubStoryNode>(child));
  }
  return stories;
}

void StoryParts::Use(const std::shared_ptr<core::doc::Document>& document) {
  // Compares pointers, not content. The shared pointer held here keeps the document alive, so its
  // address cannot pass to another one.
  if (document == document_) return;
  document_ = document;
  stories_.reset();
  markers_ = std::make_shared<DocumentMarkers>(document);
}

std::shared_ptr<SubStoryNode> StoryParts::Find(const std::shared_ptr<core::doc::Document>& document,
                                               OOXMLNodeType type, const std::string& id) {
  Use(document);
  // The index is built on the first search and serves later ones for the same document.
  if (!stories_) {
    stories_.emplace();
    for (const NodePtr& child : DocumentNode(document).GetChildren()) {
      const OOXMLNodeType kind = child->GetType();
      if (kind != OOXMLNodeType::kHeader && kind != OOXMLNodeType::kFooter) continue;
      auto story = std::static_pointer_cast<SubStoryNode>(child);
      // The first story of a kind and id wins. The key is built before the call, so the id is read
      // before the story is moved.
      stories_->try_emplace({kind, story->SubStoryId()}, std::move(story));
    }
  }
  const auto found = stories_->find({type, id});
  return found == stories_->end() ? nullptr : found->second;
}

std::shared_ptr<ResolveContext> StoryParts::NewContext(
    const std::shared_ptr<core::doc::Document>& document) {
  Use(document);
  // Contexts for the same document share one set of markers.
  return std::make_shared<ResolveContext>(document, markers_);
}

}  // namespace brevane::docs::ooxml::exporter::doc
