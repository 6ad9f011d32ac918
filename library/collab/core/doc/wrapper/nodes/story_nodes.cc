/*
 * Builds the upper levels of the node tree: the document, its main story with sections, and the
 * sub-stories for headers, footers, notes, comments and text boxes. The story list cuts the text
 * into spans, the first being the main story, which the section list cuts further. Sections and
 * sub-stories both hand their inner range to ScanBlocks, which turns it into content-control,
 * table and paragraph nodes. Marks are keyed one past their character, so a node finds its own
 * entry at range_.end and a mark's character stands at position - 1. Links between stories and
 * their anchors go through ids.
 */
#include "collab/core/doc/wrapper/nodes/story_nodes.h"

#include <algorithm>
#include <map>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"
#include "collab/core/doc/wrapper/nodes/node_scans.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"
#include "collab/core/doc/wrapper/nodes/table_nodes.h"

namespace brevane::docs::core {
namespace {

using PH = PlaceHolder;

// The sub-stories of one kind whose two marks lie in [start, end): from each begin mark through
// its end mark, the next one starting where the last ended.
template <typename List>
void LoadSubStories(const DocumentRef& document, const List& list, int64_t start, int64_t end,
                    NodeList& nodes) {
  // A sub-story needs room for its two marks, and none can start at 0, where the main story
  // begins.
  if (start >= end - 1 || start <= 0) return;
  int64_t at = start;
  while (true) {
    const auto begin = list.FindUpper(at);
    if (!begin) return;
    const auto close = begin.Successor();
    if (!close) return;
    const int64_t stop = close.position();
    // A pair that closes past the end belongs to a later span. This is also how a kind that has no
    // story in this span adds nothing.
    if (stop > end) return;
    if (NodeRef node = ResolveSubStory(document, {at, stop})) nodes.push_back(std::move(node));
    if (stop >= end - 1 || stop < 1) return;
    // The next range starts at this stop, not at the next begin mark. For span [100, 160) and
    // entries at 101, 130, 131 and 160 the ranges are [100, 130) and [130, 160).
    at = stop;
  }
}

template <typename List>
std::string IdAt(const List& list, int64_t key) {
  const auto* value = list.Find(key);
  return value && value->has_id() ? value->id().value() : std::string();
}

// The two entries of the story that carries `id`: its begin mark and its end mark.
template <typename List>
Int64Range FindStoryById(const List& list, const std::string& id) {
  int64_t start = -1;
  // The first entry with the id is taken as the begin mark and the second as the end mark: entries
  // at 41 and 60 give [40, 60). An id seen only once gives an invalid range, so both marks must
  // carry it.
  for (auto entry = list.begin(); entry; ++entry) {
    if (!entry.value().has_id() || entry.value().id().value() != id) continue;
    if (start < 0) {
      start = entry.position() - 1;
      continue;
    }
    return {start, entry.position()};
  }
  return kInvalidInt64Range;
}

}  // namespace

bool IsSdtStartOfLevel(const doc::Document& document, int64_t pos, model::STSdtType level) {
  // The character is tested before the list, so an end mark never matches, whatever its entry
  // says. The entry of the mark at pos is keyed pos + 1.
  if (document.CharAt(pos) != PH::kSdtStart) return false;
  const model::EGSdtPr* sdt = document.sdts().Find(pos + 1);
  return sdt && sdt->type().val() == level;
}

NodeList ScanBlocks(const DocumentRef& document, int64_t from, int64_t to, int64_t owner_end,
                    const BlockScan& scan) {
  NodeList nodes;
  const doc::Document& doc = *document;
  int64_t i = from;
  while (i < to) {
    // Only the start mark becomes a node, one character long; the blocks after it are added as its
    // siblings, not as its children. Start marks of other levels fall through and are treated as
    // part of what follows.
    if (IsSdtStartOfLevel(doc, i, model::STSdtType_block)) {
      nodes.push_back(MakeNode<SdtNode>(document, {i, i + 1}));
      ++i;
      continue;
    }
    if (doc.CharAt(i) == PH::kTableStart) {
      const Int64Range table = doc.FindTableRange(i);
      if (!table.IsValid()) {
        // The owner chooses between no children at all and the blocks found before the broken
        // table.
        if (scan.drop_on_bad_table) return {};
        kDocNodeLogger.E("{}::GetChildren. got kTableStart, but cannot find table range. {}",
                         scan.owner, i);
        return nodes;
      }
      nodes.push_back(MakeNode<TableNode>(document, table));
      // Jumping to the table's end keeps the paragraphs inside its cells out of this list; they
      // are reached through the table node.
      i = table.end;
      continue;
    }
    auto paragraph = doc.paragraphs().FindUpper(i);
    // Strict owners pass over place-holder entries, so the paragraph stretches to the next real
    // entry, which must lie before the owner's end. With real entries at 12 and 20 and a
    // place-holder entry at 15, a scan at 12 gives [12, 20); a non-strict owner would get [12,
    // 15).
    if (scan.strict_paragraphs) {
      while (paragraph && paragraph.value().is_placeholder()) ++paragraph;
      if (!paragraph) {
        kDocNodeLogger.E("{}::GetChildren. cannot find non-placeholder ppr. {}", scan.owner, i);
        return nodes;
      }
      if (paragraph.position() == 0 || paragraph.position() >= owner_end) {
        kDocNodeLogger.E("{}::GetChildren. find paragraph end failed. got:{}, range.end:{}",
                         scan.owner, i, owner_end);
        return nodes;
      }
    } else if (!paragraph) {
      return nodes;
    }
    nodes.push_back(MakeNode<ParagraphNode>(document, {i, paragraph.position()}));
    i = paragraph.position();
  }
  return nodes;
}

// ---- Document and main story ----

DocumentNode::DocumentNode(DocumentRef document)
    : DocNode(std::move(document), kInvalidInt64Range) {
  // The argument was moved into the base, so the length has to come from the member, and the range
  // can be set only here.
  range_ = {0, document_ ? document_->length() : 0};
}

NodeList DocumentNode::GetChildren() const {
  NodeList nodes;
  if (!document_) return nodes;
  int64_t previous = 0;
  // Entries at 100, 130 and 160 give the main story [0, 100) and then the spans [100, 130) and
  // [130, 160). A previous of 0 marks the first round, so FindUpper(0), which passes over an entry
  // at 0, matters here.
  for (auto story = document_->stories().FindUpper(0); story;
       story = document_->stories().FindUpper(previous)) {
    const int64_t end = story.position();
    if (previous == 0) {
      nodes.push_back(MakeNode<MainStoryNode>(document_, {0, end}));
    } else {
      NodeList subs = LoadSubStorys(previous, end);
      std::move(subs.begin(), subs.end(), std::back_inserter(nodes));
    }
    previous = end;
  }
  return nodes;
}

std::u16string DocumentNode::GetText() const {
  return document_ ? WithoutPlaceholders(document_->FullText()) : std::u16string();
}

NodeList DocumentNode::LoadSubStorys(int64_t start, int64_t end) const {
  NodeList nodes;
  const doc::Document& doc = *document_;
  // The order of these calls fixes the order of the nodes within one span, by kind first and by
  // position second.
  LoadSubStories(document_, doc.header_contents(), start, end, nodes);
  LoadSubStories(document_, doc.footer_contents(), start, end, nodes);
  LoadSubStories(document_, doc.footnote_contents(), start, end, nodes);
  LoadSubStories(document_, doc.endnote_contents(), start, end, nodes);
  LoadSubStories(document_, doc.comment_contents(), start, end, nodes);
  LoadSubStories(document_, doc.textbox_contents(), start, end, nodes);
  return nodes;
}

NodeList MainStoryNode::GetChildren() const {
  NodeList nodes;
  if (!document_) return nodes;
  int64_t previous = 0;
  // Each section runs from the previous entry to its own: entries at 30 and 75 give [0, 30) and
  // [30, 75). Text after the last entry gets no section node.
  for (auto section = document_->sections().begin(); section; ++section) {
    nodes.push_back(MakeNode<SectionNode>(document_, {previous, section.position()}));
    previous = section.position();
  }
  return nodes;
}

NodeRef MainStoryNode::GetNextSibling() const {
  // Nodes are made on request and have no lasting identity, so this one is found again among the
  // document's children by its range. The whole list of stories is built for each call.
  const NodeList children = DocumentNode(document_).GetChildren();
  for (size_t i = 0; i + 1 < children.size(); ++i) {
    if (children[i]->GetDataRange() == range_) return children[i + 1];
  }
  return nullptr;
}

NodeRef MainStoryNode::GetParent() const { return std::make_shared<DocumentNode>(document_); }

// ---- Sections ----

NodeList SectionNode::GetChildren() const {
  if (!document_) return {};
  // The last character of the range is the section's own mark, so the scan stops before it, while
  // the full end still serves as the limit for paragraphs.
  return ScanBlocks(document_, range_.start, range_.end - 1, range_.end, {.owner = "SectionNode"});
}

NodeRef SectionNode::GetParent() const {
  if (!document_) return nullptr;
  const auto story = document_->stories().Range(range_.start);
  return MakeNode<MainStoryNode>(document_, {story.start, story.end});
}

std::shared_ptr<model::CTSectPr> SectionNode::GetProperty() const {
  if (!document_) return nullptr;
  const model::CTSectPr* section = document_->sections().Find(range_.end);
  return section ? std::make_shared<model::CTSectPr>(*section) : nullptr;
}

template <typename List>
StoryRanges ResolveStoryRanges(const List& list) {
  StoryRanges ranges;
  for (auto begin = list.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    // The id is read from the end mark of each pair, unlike FindStoryById, which needs it on both
    // marks.
    const std::string id = close.value().has_id() ? close.value().id().value() : std::string();
    // When two stories share an id, try_emplace keeps the first in text order.
    ranges.try_emplace(id, Int64Range{begin.position() - 1, close.position()});
    begin = close;
  }
  return ranges;
}

template StoryRanges ResolveStoryRanges(const doc::propertylist::HeaderContent&);
template StoryRanges ResolveStoryRanges(const doc::propertylist::FooterContent&);

namespace {

// Fills the three members of `slots` from the references, taken in the order of their keys so
// that the answer does not depend on the order of the map.
template <typename Slots, typename Node>
void FillHeaderFooter(const google::protobuf::Map<std::string, model::CTHdrFtrRef>& references,
                      const StoryRanges& ranges, const DocumentRef& document, Slots& slots) {
  const std::map<std::string, model::CTHdrFtrRef> ordered(references.begin(), references.end());
  // If two references have the same type, the one with the later key wins, provided its story
  // exists. With keys "a" and "b" both of the default type, "b" fills the slot, but if no story
  // has the id of "b", "a" stays.
  for (const auto& [key, reference] : ordered) {
    const auto found = ranges.find(reference.id().value());
    if (found == ranges.end()) continue;
    auto node = std::make_shared<Node>(document, found->second);
    switch (reference.type()) {
      case model::STHdrFtr_first:
        slots.first_node = std::move(node);
        break;
      case model::STHdrFtr_default:
        slots.default_node = std::move(node);
        break;
      case model::STHdrFtr_even:
        slots.even_node = std::move(node);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::pair<Header, Footer> SectionNode::GetHeaderFooter() const {
  std::pair<Header, Footer> result;
  const std::shared_ptr<model::CTSectPr> own = GetProperty();
  // A section that lacks one kind of reference takes that kind from the first section, and keeps
  // its own references of the other kind: taking both from the first section would give a section
  // with headers but no footers the first section's headers in place of its own.
  std::shared_ptr<model::CTSectPr> first;
  const bool lacks_headers = !own || own->header_reference().empty();
  const bool lacks_footers = !own || own->footer_reference().empty();
  if (lacks_headers || lacks_footers) {
    if (const NodeRef parent = GetParent()) {
      const NodeList sections = parent->GetChildren();
      // The cast holds because the parent is a MainStoryNode, whose children are all made as
      // SectionNode.
      if (!sections.empty()) first = static_cast<SectionNode&>(*sections.front()).GetProperty();
    }
  }
  // These pointers look into own and first, which must stay alive until the slots are filled. A
  // section with headers but no footers reads its headers from own and its footers from the first
  // section. For the first section itself the fallback gives its own empty list again, so those
  // slots stay null.
  const model::CTSectPr* headers = lacks_headers ? first.get() : own.get();
  const model::CTSectPr* footers = lacks_footers ? first.get() : own.get();
  // A null document also ends here, since both lookups came back null, and so document_ can be
  // dereferenced below.
  if (!headers && !footers) {
    kDocNodeLogger.E("doc must have one section");
    return result;
  }
  if (headers && !headers->header_reference().empty()) {
    FillHeaderFooter<Header, HeaderNode>(headers->header_reference(),
                                         ResolveStoryRanges(document_->header_contents()),
                                         document_, result.first);
  }
  if (footers && !footers->footer_reference().empty()) {
    FillHeaderFooter<Footer, FooterNode>(footers->footer_reference(),
                                         ResolveStoryRanges(document_->footer_contents()),
                                         document_, result.second);
  }
  return result;
}

// ---- Content-control boundaries ----

model::STSdtType SdtNode::GetSdtType() const {
  if (!document_) return model::STSdtType_PBDEFAULT;
  const model::EGSdtPr* sdt = document_->sdts().Find(range_.end);
  return sdt ? sdt->type().val() : model::STSdtType_PBDEFAULT;
}

std::string SdtNode::ShortDebugString() const {
  static constexpr std::string_view kTypes[] = {"unkown", "block", "run", "cell", "row"};
  // The level is used as an index, so the order of kTypes has to follow the enum's values. A value
  // beyond the table, or a negative one that becomes huge in the cast, falls back to the first
  // name.
  const auto level = static_cast<size_t>(GetSdtType());
  const std::string_view name = level < std::size(kTypes) ? kTypes[level] : "unkown";
  const bool start = document_ && document_->CharAt(range_.start) == PH::kSdtStart;
  return Format("{}_{}_{} [{},{})", DocNodeTypeToString(GetType()), name, start ? "start" : "end",
                range_.start, range_.end);
}

NodeRef SdtNode::GetParent() const {
  if (!document_) return nullptr;
  const doc::Document& doc = *document_;
  const int64_t at = range_.start;
  // A boundary that is no start mark lies inside a paragraph, whatever its level. Only a start
  // mark can stand between blocks, cells or rows and needs the level to find its holder.
  if (doc.CharAt(at) != PH::kSdtStart) {
    return MakeNode<ParagraphNode>(document_, doc.FindParagraphRange(at));
  }
  switch (GetSdtType()) {
    case model::STSdtType_block: {
      // Sections cover only the main story, so a position without a valid section range is looked
      // up among the sub-stories.
      const auto section = doc.sections().Range(at);
      if (section.start >= 0 && section.end >= section.start) {
        return MakeNode<SectionNode>(document_, {section.start, section.end});
      }
      return ResolveSubStory(document_,
                             doc.FindSubstoryRangeByPos(at, model::STStoryType_PBDEFAULT));
    }
    case model::STSdtType_run:
      return MakeNode<ParagraphNode>(document_, doc.FindParagraphRange(at));
    case model::STSdtType_cell:
      return MakeNode<TableRowNode>(document_, doc.FindRowRange(at));
    case model::STSdtType_row:
      return MakeNode<TableNode>(document_, doc.FindTableRange(at));
    default:
      return nullptr;
  }
}

// ---- Sub-stories ----

NodeList SubStoryNode::GetChildren() const {
  if (!document_) return {};
  // Both marks are left out: a sub-story [40, 60) is scanned over [41, 59). Paragraph entries are
  // taken as they come, place-holders included, and a table without a range leaves the story with
  // no children.
  return ScanBlocks(document_, range_.start + 1, range_.end - 1, range_.end,
                    {.strict_paragraphs = false, .drop_on_bad_table = true});
}

NodeRef SubStoryNode::GetParent() const { return std::make_shared<DocumentNode>(document_); }

std::string SubStoryNode::SubStoryId() const {
  if (!document_) return {};
  const doc::Document& doc = *document_;
  // Each kind keeps its marks in a list of its own, so the node's type picks the list and the end
  // mark's entry gives the id.
  switch (GetType()) {
    case DocNodeType::kHeader:
      return IdAt(doc.header_contents(), range_.end);
    case DocNodeType::kFooter:
      return IdAt(doc.footer_contents(), range_.end);
    case DocNodeType::kFootnote:
      return IdAt(doc.footnote_contents(), range_.end);
    case DocNodeType::kEndnote:
      return IdAt(doc.endnote_contents(), range_.end);
    case DocNodeType::kComment:
      return IdAt(doc.comment_contents(), range_.end);
    case DocNodeType::kTextBox:
      return IdAt(doc.textbox_contents(), range_.end);
    default:
      return {};
  }
}

Int64Range CommentNode::GetCommentRange() const {
  if (!document_) return kInvalidInt64Range;
  const model::CTCommentStoryPr* story = document_->comment_contents().Find(range_.end);
  if (!story) return kInvalidInt64Range;
  // The story's ref_id names the comment it belongs to, and the commented span is filed under that
  // same id.
  return document_->comment_ranges().FindRange(story->ref_id().value());
}

NodeRef CommentNode::GetCommentRefNode() const {
  if (!document_) return nullptr;
  const model::CTCommentStoryPr* story = document_->comment_contents().Find(range_.end);
  if (!story || !story->has_ref_id()) return nullptr;
  // This is the way back from CommentRefNode::GetCommentStoryNodes. Comment entries are keyed by
  // position, not by id, so the list is walked until the first match; an entry at 13 gives the
  // reference [12, 13).
  for (auto entry = document_->comments().begin(); entry; ++entry) {
    if (entry.value().has_id() && entry.value().id().value() == story->ref_id().value()) {
      return MakeNode<CommentRefNode>(document_, {entry.position() - 1, entry.position()});
    }
  }
  return nullptr;
}

NodeRef TextBoxNode::GetDrawingNode() const {
  if (!document_) return nullptr;
  const std::string id = SubStoryId();
  // The link is stored on the drawing's side, so the drawings are searched for the first one that
  // names this text box.
  for (auto entry = document_->drawings().begin(); entry; ++entry) {
    if (GetTextBoxId(entry.value()) == id) {
      return MakeNode<DrawingNode>(document_, {entry.position() - 1, entry.position()});
    }
  }
  return nullptr;
}

bool TextBoxNode::IsLightBlock() const {
  if (!document_) return false;
  const model::CTTextBoxStoryPr* story = document_->textbox_contents().Find(range_.end);
  // A missing entry or an unset flag counts as false.
  return story && story->has_is_light_block() && story->is_light_block().value();
}

NodeRef MakeSubStoryNode(const DocumentRef& document, model::STStoryType story_type,
                         Int64Range range) {
  switch (story_type) {
    case model::STStoryType_headerContent:
      return MakeNode<HeaderNode>(document, range);
    case model::STStoryType_footerContent:
      return MakeNode<FooterNode>(document, range);
    case model::STStoryType_footnoteContent:
      return MakeNode<FootnoteNode>(document, range);
    case model::STStoryType_endnoteContent:
      return MakeNode<EndnoteNode>(document, range);
    case model::STStoryType_commentContent:
      return MakeNode<CommentNode>(document, range);
    case model::STStoryType_textboxContent:
      return MakeNode<TextBoxNode>(document, range);
    // The main story and unknown types have no sub-story node.
    default:
      return nullptr;
  }
}

std::shared_ptr<SubStoryNode> ResolveSubStoryById(const DocumentRef& document,
                                                  const std::string& id) {
  if (!document) return nullptr;
  const doc::Document& doc = *document;
  // The search stops at the first list that holds the story.
  const auto find = [&](model::STStoryType type,
                        const auto& list) -> std::shared_ptr<SubStoryNode> {
    const Int64Range range = FindStoryById(list, id);
    if (!range.IsValid()) return nullptr;
    // The cast relies on the six types passed below all giving a SubStoryNode in MakeSubStoryNode.
    return std::static_pointer_cast<SubStoryNode>(MakeSubStoryNode(document, type, range));
  };
  // The order matters when stories of different kinds share an id: a text box wins over a comment,
  // then come footers, headers, endnotes and footnotes. Each later list is searched only while no
  // node has been found.
  std::shared_ptr<SubStoryNode> node =
      find(model::STStoryType_textboxContent, doc.textbox_contents());
  if (!node) node = find(model::STStoryType_commentContent, doc.comment_contents());
  if (!node) node = find(model::STStoryType_footerContent, doc.footer_contents());
  if (!node) node = find(model::STStoryType_headerContent, doc.header_contents());
  if (!node) node = find(model::STStoryType_endnoteContent, doc.endnote_contents());
  if (!node) node = find(model::STStoryType_footnoteContent, doc.footnote_contents());
  return node;
}

}  // namespace brevane::docs::core
