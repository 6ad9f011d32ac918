#include <fmt/format.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "collab/core/base/timeutil/time_util.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr size_t kCommentParagraphIds = 0x1C000000;

// The block-level content of one story. The stories of one part share `context`, which gathers the
// markers of the whole document once: a context per story would gather them once per story. Fails
// where the story holds text that cannot be written, rather than leave out what follows it.
ErrorOr<BlockLevelElts> ResolveStory(const std::shared_ptr<SubStoryNode>& story,
                                     const ResolveContextPtr& context, PartContext& part,
                                     RelationshipSet& relationships) {
  auto blocks = ConvertNode<EGBlockLevelEltsResolve>(story, context, part, relationships);
  RETURN_IF_ERROR(CheckAllWritten(*story->source()));
  return blocks ? std::move(*blocks) : BlockLevelElts();
}

// The two note parts differ only in these.
struct NoteKind {
  OOXMLNodeType type;
  bool footnote;
  std::string_view invalid;
  std::string_view local_name;
};

constexpr NoteKind kFootnotes{OOXMLNodeType::kFootnote, true,
                              "FootnotesVisitor::OnProcess: Invalid FootnoteNode!!", "footnotes"};
constexpr NoteKind kEndnotes{OOXMLNodeType::kEndnote, false,
                             "EndnotesVisitor::OnProcess: Invalid EndnoteNode!!", "endnotes"};

template <typename Notes>
ErrorOr<TreeNodePtr> ExportNotes(const NoteKind& kind, const std::shared_ptr<core::Docs>& docs,
                                 StoryParts& stories,
                                 const std::shared_ptr<ExportContext>& export_context,
                                 const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships,
                                 Notes& notes,
                                 google::protobuf::RepeatedPtrField<model::CTFtnEdn>& list) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs);
  if (document) {
    const auto context = stories.NewContext(document);
    for (const auto& story : FindAllSubStoryNode(document, kind.type)) {
      const auto* footnote = document->footnote_contents().Find(story->end());
      const auto* endnote = document->endnote_contents().Find(story->end());
      if (kind.footnote ? !footnote : !endnote) {
        kLogger.E("{}", kind.invalid);
        continue;
      }
      model::CTFtnEdn& note = *list.Add();
      note.mutable_id()->set_value(NoteReferenceId(*part, kind.footnote, story->SubStoryId()));
      note.set_type(
          static_cast<model::STFtnEdn>(kind.footnote ? footnote->type() : endnote->type()));
      ASSIGN_OR_RETURN(*note.mutable_eg_block_level_elts(),
                       ResolveStory(story, context, *part, *relationships));
    }
  }
  RegisterPictureIds(*export_context, part, relationships);
  return ExportPart(notes, kind.local_name, "w", export_context);
}

// A header's recorded watermark replaces the one its text shows before the text is written.
void SyncWaterMark(core::doc::Document& document, const SubStoryNode& header) {
  if (!HasWaterMark(header)) return;
  const auto [position, shown] = GetActualWatermark(header);
  if (!shown) return;
  SyncWaterMark(document, header, position, *document.pictures().Find(header.end()));
}

// The first paragraph of the header, or a new one in front when it has none.
model::CTP& FirstParagraph(model::CTHdrFtr& header) {
  for (auto& element : *header.mutable_eg_block_level_elts()) {
    for (auto& chunk : *element.mutable_eg_block_level_chunk_elts()) {
      for (auto& content : *chunk.mutable_eg_content_block_content()) {
        if (content.p_size() > 0) return *content.mutable_p(0);
      }
    }
  }
  auto& list = *header.mutable_eg_block_level_elts();
  auto* content = list.Add()->add_eg_block_level_chunk_elts()->add_eg_content_block_content();
  for (int i = list.size() - 1; i > 0; --i) list.SwapElements(i, i - 1);
  return *content->add_p();
}

// A recorded watermark that the text does not show joins the header's first paragraph.
void ResolveWaterMark(const core::doc::Document& document, const SubStoryNode& header,
                      model::CTHdrFtr& message) {
  if (!HasWaterMark(header) || GetActualWatermark(header).second) return;
  *FirstParagraph(message)
       .add_eg_p_content()
       ->add_eg_content_run_content()
       ->mutable_r()
       ->add_eg_run_inner_content()
       ->mutable_pict() = *document.pictures().Find(header.end());
}

// The w14:paraId of the last paragraph of the comment written `index`th, by which commentsExtended
// names it. Word draws paragraph ids at random below 0x80000000; these count up from a value of
// their own.
std::string CommentParagraphId(size_t index) {
  return fmt::format("{:08X}", kCommentParagraphIds + index);
}

// The last paragraph of `contents`, inside the block-level control that ends them where one does;
// null when they end in none.
model::CTP* LastParagraph(
    google::protobuf::RepeatedPtrField<model::EGContentBlockContent>& contents) {
  for (auto content = contents.rbegin(); content != contents.rend(); ++content) {
    if (content->p_size() > 0) return content->mutable_p(content->p_size() - 1);
    if (!content->has_sdt()) continue;
    if (model::CTP* inside = LastParagraph(
            *content->mutable_sdt()->mutable_sdt_content()->mutable_eg_content_block_content())) {
      return inside;
    }
  }
  return nullptr;
}

// The last paragraph of a story's own blocks, also where a block-level control holds it (the
// import reads a comment's thread from that paragraph's id, wherever it stands); null when they
// end in none.
model::CTP* LastParagraph(BlockLevelElts& blocks) {
  for (auto element = blocks.rbegin(); element != blocks.rend(); ++element) {
    auto& chunks = *element->mutable_eg_block_level_chunk_elts();
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
      if (model::CTP* last = LastParagraph(*chunk->mutable_eg_content_block_content())) {
        return last;
      }
    }
  }
  return nullptr;
}

// Of each comment written, in the order of the comments part, the index of the comment it
// answers: its own when it answers none. A thread is the comments of one ref_id, begun by the one
// whose own id that is, else by the first; a reply answers the comment that its parent_id names
// in its thread, else the thread's first.
std::vector<size_t> AnsweredComments(const core::doc::Document& document,
                                     const std::vector<std::shared_ptr<SubStoryNode>>& stories) {
  std::vector<size_t> answered(stories.size());
  std::unordered_map<std::string, size_t> thread_starts;
  std::unordered_map<std::string, size_t> by_id;
  for (size_t i = 0; i < stories.size(); ++i) {
    const model::CTCommentStoryPr* properties = document.comment_contents().Find(stories[i]->end());
    if (!properties || !properties->has_ref_id()) continue;
    by_id.try_emplace(properties->id().value(), i);
    const auto [start, first] = thread_starts.try_emplace(properties->ref_id().value(), i);
    if (!first && properties->id().value() == properties->ref_id().value()) start->second = i;
  }
  for (size_t i = 0; i < stories.size(); ++i) {
    const model::CTCommentStoryPr* properties = document.comment_contents().Find(stories[i]->end());
    const auto start =
        properties ? thread_starts.find(properties->ref_id().value()) : thread_starts.end();
    answered[i] = start == thread_starts.end() ? i : start->second;
    if (answered[i] == i || !properties->has_parent_id()) continue;
    const auto parent = by_id.find(properties->parent_id().value());
    if (parent == by_id.end() || parent->second == i) continue;
    const model::CTCommentStoryPr* named =
        document.comment_contents().Find(stories[parent->second]->end());
    if (named->ref_id().value() == properties->ref_id().value()) answered[i] = parent->second;
  }
  return answered;
}

}  // namespace

bool HasCommentThreads(const core::doc::Document& document) {
  std::unordered_set<std::string> threads;
  const auto& stories = document.comment_contents();
  for (auto begin = stories.begin(); begin; ++begin) {
    const auto close = begin.Successor();
    if (!close) break;
    const model::CTCommentStoryPr& end = close.value();
    if (end.is_archive().value()) return true;
    if (end.has_ref_id() && !threads.insert(end.ref_id().value()).second) return true;
    begin = close;
  }
  return false;
}

ErrorOr<TreeNodePtr> CommentsExtendedVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                                        const std::shared_ptr<RelationshipSet>&) {
  const TreeNodePtr root = MakeNode(SpliceNamespace("commentsEx", "w15"));
  root->namespaces = NamespaceMap::Make({{"w15", xmlns::kW15}});
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) return root;
  const auto stories = FindAllSubStoryNode(document, OOXMLNodeType::kComment);
  const std::vector<size_t> answered = AnsweredComments(*document, stories);
  for (size_t i = 0; i < stories.size(); ++i) {
    const model::CTCommentStoryPr* properties =
        document->comment_contents().Find(stories[i]->end());
    if (!properties) continue;
    TreeNode& comment = AppendChild(root, MakeNode("w15:commentEx"));
    comment.attributes.Append("w15:paraId", CommentParagraphId(i));
    if (answered[i] != i)
      comment.attributes.Append("w15:paraIdParent", CommentParagraphId(answered[i]));
    comment.attributes.Append("w15:done", properties->is_archive().value() ? "1" : "0");
  }
  return root;
}

ErrorOr<TreeNodePtr> CommentsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  model::CTCommentsWml comments;
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (document) {
    const auto context = stories().NewContext(document);
    const bool threads = HasCommentThreads(*document);
    const auto stories = FindAllSubStoryNode(document, OOXMLNodeType::kComment);
    for (size_t i = 0; i < stories.size(); ++i) {
      const std::shared_ptr<SubStoryNode>& story = stories[i];
      const model::CTCommentStoryPr* properties = document->comment_contents().Find(story->end());
      if (!properties) {
        kLogger.E("CommentsVisitor::OnProcess: Invalid CommentNode!!");
        continue;
      }
      model::CTCommentWml& comment = *comments.add_comment();
      comment.mutable_id()->set_value(CommentReferenceId(*part, story->SubStoryId()));
      comment.mutable_author()->set_value(properties->author().value());
      // A comment without a date has no date attribute, which would otherwise be empty.
      if (properties->has_date()) {
        comment.mutable_date()->set_value(
            core::timeutil::StringToDate(properties->date().value(), 0));
      }
      comment.mutable_initials()->set_value(properties->initials().value());
      ASSIGN_OR_RETURN(*comment.mutable_eg_block_level_elts(),
                       ResolveStory(story, context, *part, *relationships));
      if (model::CTP* last =
              threads ? LastParagraph(*comment.mutable_eg_block_level_elts()) : nullptr) {
        last->mutable_para_id()->set_value(CommentParagraphId(i));
      }
    }
  }
  RegisterPictureIds(*export_context(), part, relationships);
  return ExportPart(comments, "comments", "w", export_context());
}

ErrorOr<TreeNodePtr> FootnotesVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  model::CTFootnotes notes;
  return ExportNotes(kFootnotes, docs(), stories(), export_context(), part, relationships, notes,
                     *notes.mutable_footnote());
}

ErrorOr<TreeNodePtr> EndnotesVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  model::CTEndnotes notes;
  return ExportNotes(kEndnotes, docs(), stories(), export_context(), part, relationships, notes,
                     *notes.mutable_endnote());
}

ErrorOr<TreeNodePtr> HeaderFooterVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  const auto story =
      document ? stories().Find(document, header_ ? OOXMLNodeType::kHeader : OOXMLNodeType::kFooter,
                                src_id())
               : nullptr;
  model::CTHdrFtr message;
  if (!story) {
    // A section names it, and its reference needs a part: one empty paragraph keeps the section's
    // choice of header or footer, where leaving the part out would leave the reference bare.
    kLogger.W("{} {} has no content: it is written empty", header_ ? "header" : "footer", src_id());
    message.add_eg_block_level_elts()
        ->add_eg_block_level_chunk_elts()
        ->add_eg_content_block_content()
        ->add_p();
    return ExportPart(message, header_ ? "hdr" : "ftr", "w", export_context());
  }
  if (header_) SyncWaterMark(*document, *story);
  ASSIGN_OR_RETURN(*message.mutable_eg_block_level_elts(),
                   ResolveStory(story, stories().NewContext(document), *part, *relationships));
  if (header_) ResolveWaterMark(*document, *story, message);
  RegisterPictureIds(*export_context(), part, relationships);
  return ExportPart(message, header_ ? "hdr" : "ftr", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
