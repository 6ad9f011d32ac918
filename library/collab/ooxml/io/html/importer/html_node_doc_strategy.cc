#include "collab/ooxml/io/html/importer/html_node_doc_strategy.h"

#include <utility>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/io/html/importer/html_node_restructure.h"
#include "collab/ooxml/io/html/importer/html_table_processor.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Takes `moved` out of the subtree it lies in and links it in after `anchor`, which it follows
// in `anchor`'s parent's children at `place`.
void MoveAfter(const HtmlNodePtr& anchor, const HtmlNodePtr& moved, size_t place) {
  const HtmlNodePtr parent = anchor->parent.lock();
  RemoveNodeAndRelationship(moved);
  InsertHtmlDomNodeAfter(anchor, moved);
  parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(place), moved);
}

}  // namespace

void HtmlNodeDocBodyProcessor::AfterProcess(std::shared_ptr<HtmlDomNode> body) {
  NodeRemoveByName(body->children, "script", true);
  // Column groups hold no content, and the walk would take one for the table's content.
  NodeRemoveByName(body->children, "colgroup", true);
  ParagraphingMixNodes(body->children);
  if (context_ != nullptr && context_->table_delayering) TableDelayering(body);
}

void HtmlNodeDocListProcessor::AfterProcess(std::shared_ptr<HtmlDomNode> list) {
  HtmlNodeList rebuilt;
  rebuilt.reserve(list->children.size());
  for (const HtmlNodePtr& child : list->children) {
    rebuilt.push_back(child);
    if (child->tag_name != "li") continue;
    HtmlNodeList kept;
    HtmlNodePtr anchor = child;
    for (const HtmlNodePtr& inner : HtmlNodeList(child->children)) {
      if (!IsBlockNode(*inner)) {
        kept.push_back(inner);
        continue;
      }
      RemoveNodeAndRelationship(inner);
      InsertHtmlDomNodeAfter(anchor, inner);
      rebuilt.push_back(inner);
      anchor = inner;
    }
    child->children = std::move(kept);
  }
  list->children = std::move(rebuilt);
}

void HtmlNodeDocAProcessor::AfterProcess(std::shared_ptr<HtmlDomNode> link) {
  const HtmlNodePtr parent = link->parent.lock();
  if (parent == nullptr) {
    NodeRemoveByName(link->children, "img", true);
    return;
  }
  // The pictures in document order, each with the list that holds it.
  HtmlNodeList pictures;
  std::vector<HtmlNodePtr> pending(link->children.rbegin(), link->children.rend());
  while (!pending.empty()) {
    HtmlNodePtr below = std::move(pending.back());
    pending.pop_back();
    if (below->tag_name == "img") {
      pictures.push_back(below);
      continue;
    }
    pending.insert(pending.end(), below->children.rbegin(), below->children.rend());
  }
  if (pictures.empty()) return;
  for (const HtmlNodePtr& picture : pictures) {
    if (const HtmlNodePtr holder = picture->parent.lock()) {
      std::erase(holder->children, picture);
    }
  }
  const int at = GetIndexOfChild(parent, link);
  if (at < 0) return;
  HtmlNodePtr anchor = link;
  size_t place = static_cast<size_t>(at) + 1;
  for (const HtmlNodePtr& picture : pictures) {
    MoveAfter(anchor, picture, place++);
    anchor = picture;
  }
}

HtmlNodeDocStrategy::HtmlNodeDocStrategy(std::shared_ptr<committer::DocumentCommitter> committer,
                                         std::shared_ptr<HtmlNodeDocContext> context)
    : committer_(std::move(committer)), context_(std::move(context)) {
  body_ = {std::make_shared<HtmlNodeDocBodyProcessor>(context_)};
  list_ = {std::make_shared<HtmlNodeDocListProcessor>()};
  link_ = {std::make_shared<HtmlNodeDocAProcessor>()};
  factory_ = std::make_shared<HtmlElementDocFactory>(committer_);
}

HtmlNodeStrategy::Processors HtmlNodeDocStrategy::GetNodeProcessor(std::string_view tag) {
  if (tag == "body") return body_;
  // A table processor keeps the grid of its table.
  if (tag == "table") return {std::make_shared<HtmlNodeDocTableProcessor>()};
  if (tag == "ol" || tag == "ul") return list_;
  if (tag == "a") return link_;
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
