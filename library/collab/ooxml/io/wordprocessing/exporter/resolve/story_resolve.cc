#include <algorithm>
#include <utility>
#include <vector>

#include "collab/core/base/protoutil/take_message.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

model::EGContentBlockContent* AddBlock(BlockLevelElts& list) {
  return list.Add()->add_eg_block_level_chunk_elts()->add_eg_content_block_content();
}

RangeMarkupProducer BlockMarkupProducer(BlockLevelElts& list) {
  return
      [&list] { return AddBlock(list)->add_eg_run_level_elts()->add_eg_range_markup_elements(); };
}

// A page's background is a colour (or a tint or a shade alone, as an editor may leave it), a
// drawing, or a VML background, which needs no colour.
bool HasBackground(const model::CTBackgroundWml& background) {
  return background.has_drawing() || background.has_color() || background.theme_color() != 0 ||
         background.has_theme_tint() || background.has_theme_shade() ||
         background.background_size() > 0;
}

// The map's entries in the order of their keys.
template <typename Map>
std::vector<typename Map::value_type*> SortedEntries(Map& map) {
  std::vector<typename Map::value_type*> entries;
  for (auto& entry : map) entries.push_back(&entry);
  std::ranges::sort(entries, {}, [](const auto* entry) { return entry->first; });
  return entries;
}

// The paragraph that carries the last section's properties: the last paragraph of the body.
model::CTP* FindLastSectionParagraph(model::CTBody& body) {
  for (int i = body.eg_block_level_elts_size() - 1; i >= 0; --i) {
    auto& chunks = *body.mutable_eg_block_level_elts(i)->mutable_eg_block_level_chunk_elts();
    for (int j = chunks.size() - 1; j >= 0; --j) {
      auto& contents = *chunks[j].mutable_eg_content_block_content();
      for (int k = contents.size() - 1; k >= 0; --k) {
        if (contents[k].p_size() > 0) return contents[k].mutable_p(contents[k].p_size() - 1);
      }
    }
  }
  return nullptr;
}

// The paragraph that ends `contents`, inside the block-level content controls that end them too,
// passing over the range markers after it; null when they end with a table or a control without
// one. The second is whether a block ends them, so that nothing before it counts.
std::pair<model::CTP*, bool> EndingParagraph(
    google::protobuf::RepeatedPtrField<model::EGContentBlockContent>& contents) {
  for (int k = contents.size() - 1; k >= 0; --k) {
    model::EGContentBlockContent& content = contents[k];
    if (content.p_size() > 0) return {content.mutable_p(content.p_size() - 1), true};
    if (content.tbl_size() > 0) return {nullptr, true};
    if (content.has_sdt()) {
      auto& inner =
          *content.mutable_sdt()->mutable_sdt_content()->mutable_eg_content_block_content();
      return {EndingParagraph(inner).first, true};
    }
  }
  return {nullptr, false};
}

// The paragraph that ends the blocks of `list` from `first` on; a section whose last paragraph
// lies in a content control ends there, as the import read it.
model::CTP* EndingParagraph(BlockLevelElts& list, int first) {
  for (int i = list.size() - 1; i >= first; --i) {
    auto& chunks = *list.Mutable(i)->mutable_eg_block_level_chunk_elts();
    for (int j = chunks.size() - 1; j >= 0; --j) {
      const auto ending = EndingParagraph(*chunks[j].mutable_eg_content_block_content());
      if (ending.second) return ending.first;
    }
  }
  return nullptr;
}

}  // namespace

TakenBlocks::TakenBlocks(BlockLevelElts& list) : items_(static_cast<size_t>(list.size())) {
  list.UnsafeArenaExtractSubrange(0, list.size(), items_.data());
}

TakenBlocks::~TakenBlocks() {
  for (model::EGBlockLevelElts* item : items_) {
    if (!item->GetArena()) delete item;
  }
}

void DocumentResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTDocument& out) {
  const model::CTBackgroundWml& background = document().background();
  if (HasBackground(background)) *out.mutable_background() = background;
}

void DocumentResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                   RelationshipSet& relationships, model::CTDocument& out) {
  if (child->GetType() != OOXMLNodeType::kMainStory) return;
  if (auto body = ConvertChild<MainStoryResolve>(child, part, relationships)) {
    *out.mutable_body() = std::move(*body);
  }
}

// The headers and footers are numbered in the model's order before the sections refer to them,
// in theirs: an import reads them back in the order of their relationships. Each is written and
// related, also one that no section names (as in a package whose sections' references were taken
// away, or after the break of its section was deleted): the import reads it back all the same.
void MainStoryResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                    model::CTBody&) {
  if (!resolve_context()) return;
  for (const NodePtr& child : DocumentNode(resolve_context()->shared_document()).GetChildren()) {
    const OOXMLNodeType kind = child->GetType();
    if (kind != OOXMLNodeType::kHeader && kind != OOXMLNodeType::kFooter) continue;
    const std::string_view type =
        kind == OOXMLNodeType::kHeader ? reltype::kHeader : reltype::kFooter;
    std::string source = std::static_pointer_cast<SubStoryNode>(child)->SubStoryId();
    std::string id = part.CreatePartRelationshipID(type, source);
    relationships.insert({std::string(type), std::move(id), std::move(source)});
  }
}

void MainStoryResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                    RelationshipSet& relationships, model::CTBody& out) {
  if (child->GetType() != OOXMLNodeType::kSection) return;
  BlockLevelElts& list = *out.mutable_eg_block_level_elts();
  PlacePendingBreak(list);
  FinishedBlocks finished;
  if (const FinishedBlocks& sink = resolve_context()->finished_blocks()) {
    // What the body holds comes before the section's content.
    finished = [&sink, &list](BlockLevelElts& content) {
      sink(list);
      sink(content);
    };
  }
  int first = list.size();
  if (auto content =
          ConvertChild<EGBlockLevelEltsResolve>(child, part, relationships, std::move(finished))) {
    // Those on the block arena are copied: the arena is emptied under the next section. The copy
    // is not a move's, which may not throw, so that memory that runs out for it can be unwound.
    first = list.size();
    const TakenBlocks taken(*content);
    for (model::EGBlockLevelElts* element : taken.items()) {
      core::protoutil::MoveInto(*element, *list.Add());
    }
  }
  model::CTP* ending = EndingParagraph(list, first);
  const int64_t end = child->end();
  if (end >= 2) InsertBookmark(part, *resolve_context(), end - 2, BlockMarkupProducer(list));

  pending_ = {.index = list.size(), .ending = ending};
  model::CTSectPr& section = *AddBlock(list)->add_p()->mutable_p_pr()->mutable_sect_pr();
  if (const model::CTSectPr* stored = document().sections().Find(end)) section = *stored;
  for (auto* entry : SortedEntries(*section.mutable_header_reference())) {
    CollectHeaderFooterRef(part, relationships, entry->second, reltype::kHeader);
  }
  for (auto* entry : SortedEntries(*section.mutable_footer_reference())) {
    CollectHeaderFooterRef(part, relationships, entry->second, reltype::kFooter);
  }
}

void MainStoryResolve::PlacePendingBreak(BlockLevelElts& list) {
  const PendingBreak pending = std::exchange(pending_, {});
  if (!pending.ending || pending.ending->p_pr().has_sect_pr()) return;
  // The import ends a section after the paragraph whose properties hold its section properties;
  // a paragraph of their own would add an empty paragraph to the section at every round trip.
  // Only range markers have come after the section-break paragraph since it was added.
  model::CTP& section_break = *list.Mutable(pending.index)
                                   ->mutable_eg_block_level_chunk_elts(0)
                                   ->mutable_eg_content_block_content(0)
                                   ->mutable_p(0);
  *pending.ending->mutable_p_pr()->mutable_sect_pr() =
      std::move(*section_break.mutable_p_pr()->mutable_sect_pr());
  // The whole block goes: the body's mapping stops at an element that writes nothing.
  list.DeleteSubrange(pending.index, 1);
}

void MainStoryResolve::AfterResolveChildren(PartContext&, model::CTBody& out) {
  model::CTP* last = FindLastSectionParagraph(out);
  if (!last) return;
  *out.mutable_sect_pr() = std::move(*last->mutable_p_pr()->mutable_sect_pr());
  // The paragraph goes; the elements that held it stay, empty.
  for (auto& element : *out.mutable_eg_block_level_elts()) {
    for (auto& chunk : *element.mutable_eg_block_level_chunk_elts()) {
      for (auto& content : *chunk.mutable_eg_content_block_content()) {
        if (content.p_size() > 0 && content.mutable_p(content.p_size() - 1) == last) {
          content.mutable_p()->RemoveLast();
          return;
        }
      }
    }
  }
}

RangeMarkupProducer MainStoryResolve::AddRangeMarkup(model::CTBody& out) {
  return BlockMarkupProducer(*out.mutable_eg_block_level_elts());
}

void CollectHeaderFooterRef(PartContext& part, RelationshipSet& relationships,
                            model::CTHdrFtrRef& reference, std::string_view type) {
  const std::string source = reference.id().value();
  std::string id = part.CreatePartRelationshipID(type, source);
  relationships.insert({std::string(type), id, source});
  reference.mutable_id()->set_value(std::move(id));
}

void EGBlockLevelEltsResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                           RelationshipSet& relationships, BlockLevelElts& out) {
  if (!finished_) {
    AddBlockChild(child, resolve_context(), part, relationships, [&out] { return AddBlock(out); });
    return;
  }
  // The markers before the child are in place, and nothing goes back to what came earlier.
  constexpr int kFinishedBatch = 64;
  ResolveContext& context = *resolve_context();
  if (out.size() >= kFinishedBatch) {
    finished_(out);
    // All that the block arena holds lay in `out`.
    if (out.empty()) context.ResetBlocks();
  }
  google::protobuf::Arena* arena = context.block_arena();
  const ResolveContext::BlockScope scope(context);
  AddBlockChild(child, resolve_context(), part, relationships, [&out, arena] {
    auto* element = google::protobuf::Arena::CreateMessage<model::EGBlockLevelElts>(arena);
    out.UnsafeArenaAddAllocated(element);
    return element->add_eg_block_level_chunk_elts()->add_eg_content_block_content();
  });
}

RangeMarkupProducer EGBlockLevelEltsResolve::AddRangeMarkup(BlockLevelElts& out) {
  return BlockMarkupProducer(out);
}

}  // namespace brevane::docs::ooxml::exporter::doc
