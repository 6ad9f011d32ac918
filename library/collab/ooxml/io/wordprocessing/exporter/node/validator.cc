/*
 * Decides whether a document can be exported and rewrites its task paragraphs beforehand.
 * DocumentNormalizer checks the sub-story text, then walks the main story's nodes and runs on each
 * the normalisers that the factory gives for its type; these edit the document itself, not the
 * nodes. Validator and CheckAllWritten change nothing: the first judges a single range, the second
 * reports the position that the nodes left on their source while listing children.
 */
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"

#include <array>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

// The boxes that task lists show, as level texts.
constexpr std::string_view kUncheckedBox = "\xEF\x81\xAF";  // U+F06F
// Both code points lie in the private use area, so what they show depends on the font. The ticked
// level is therefore a copied one in which nothing but the text and the number format changes.
constexpr std::string_view kCheckedBox = "\xEF\x83\xBE";    // U+F0FE
constexpr size_t kListIdLength = 6;

constexpr std::array kSubStoryKinds = {
    model::STStoryType_commentContent, model::STStoryType_endnoteContent,
    model::STStoryType_footerContent,  model::STStoryType_footnoteContent,
    model::STStoryType_headerContent,  model::STStoryType_textboxContent};

// Each block of sub-stories is a row of SubStoryBegin ... SubStoryEnd, then a StoryBreak.
ErrorRef CheckSubStoryText(const core::doc::Document& document) {
  // Stops at the first kind with a fault, so the error describes one fault even if other kinds
  // have some too.
  for (const model::STStoryType kind : kSubStoryKinds) {
    const std::string fault = core::doc::SubstoryTextFault(document, kind);
    if (!fault.empty()) return kSubStoryTextError(fault);
  }
  return {};
}

}  // namespace

ErrorRef CheckAllWritten(const NodeSource& source) {
  const int64_t at = source.unwritable();
  // A negative position means that no node has noted unwritable text; 0 is a real position and
  // does fail.
  if (at < 0) return {};
  return kInvalidNodeError(
      "the document cannot be written: the {} at {} belongs to no paragraph, table, row or cell "
      "that it can be written in, and the part would lack all that follows it",
      PlaceHolderName(source.document().CharAt(at)), at);
}

ErrorOr<void> Validator::Validate(OOXMLNodeType type, const core::doc::Document& document,
                                  const core::Int64Range& range) const {
  // An empty range fails for every type, fields included: [5,5) is refused, while [5,6) passes
  // unless it is a field that cannot be written.
  if (range.end <= range.start) return kInvalidNodeError();
  if (type == OOXMLNodeType::kField) return CheckFieldNode(document, range);
  return {};
}

ErrorOr<void> CheckFieldNode(const core::doc::Document& document, const core::Int64Range& range) {
  if (!core::doc::FieldWritable(document, range)) return kInvalidNodeError("invalid field node");
  return {};
}

bool TaskNormalizer::Check(const std::shared_ptr<OOXMLNode>& node) {
  const auto* paragraph = dynamic_cast<const ParagraphNode*>(node.get());
  // The cast gives null for a node that is not a paragraph, so such a node simply answers false.
  const std::shared_ptr<model::CTPPr> properties = paragraph ? paragraph->GetProperty() : nullptr;
  return properties && properties->has_task_pr();
}

ErrorRef TaskNormalizer::Normalize(const std::shared_ptr<OOXMLNode>& node,
                                   core::doc::Document& document) {
  const auto* paragraph = dynamic_cast<const ParagraphNode*>(node.get());
  const std::shared_ptr<model::CTPPr> properties = paragraph ? paragraph->GetProperty() : nullptr;
  if (!properties || !properties->has_num_pr()) return {};
  const std::string num_id = properties->num_pr().num_id().val().value();
  model::CTNumbering& numbering = document.mutable_numberings();
  // Points into the document's own numbering, so a change made through it reaches every paragraph
  // that uses this list.
  model::CTAbstractNum* list = MutableCTAbstractNum(numbering, num_id);
  if (!list) return {};

  // An open task changes the shared list in place. The next open task on the same list finds no
  // task format left and changes nothing.
  if (properties->task_pr().task_state() != model::STTaskState_done) {
    for (auto& [key, level] : *list->mutable_lvl()) {
      if (level.num_fmt().val() == model::STNumberFormat_task) {
        level.mutable_num_fmt()->set_val(model::STNumberFormat_bullet);
      }
    }
    return {};
  }

  // A done task gets a copy of its list whose unchecked level shows a ticked box.
  model::CTAbstractNum copy = *list;
  model::CTLvlWml* ticked = nullptr;
  for (auto& [key, level] : *copy.mutable_lvl()) {
    // The level is found by its text, not its number format, because an open task handled earlier
    // on the same list may already have turned the format into a bullet.
    if (level.lvl_text().val().value() == kUncheckedBox) {
      ticked = &level;
      break;
    }
  }
  // Without an unchecked level there is nothing to tick; returning here, before any edit, leaves
  // the paragraph, its runs and the numbering as they were.
  if (!ticked) return {};
  ticked->mutable_lvl_text()->mutable_val()->set_value(std::string(kCheckedBox));
  if (ticked->num_fmt().val() == model::STNumberFormat_task) {
    ticked->mutable_num_fmt()->set_val(model::STNumberFormat_bullet);
  }

  // The paragraph reaches its new list in two steps: its num_id names a CTNum, whose
  // abstract_num_id names the copied definition. Both ids are generated, so the list shared with
  // other tasks keeps its unchecked box.
  const std::string new_num_id = core::uniqueid::GenerateUniqueId(kListIdLength);
  model::CTPPr patch;
  patch.mutable_num_pr()->mutable_num_id()->mutable_val()->set_value(new_num_id);
  patch.mutable_num_pr()->mutable_ilvl()->mutable_val()->set_value(0);
  // This strike goes into the paragraph's own properties; the text is struck separately by
  // SetRunProperty below.
  patch.mutable_r_pr()->mutable_strike()->mutable_val()->set_value(true);
  (void)document.paragraphs().Modify(node->end(), patch);

  const std::string new_list_id = core::uniqueid::GenerateUniqueId(kListIdLength);
  copy.mutable_abstract_num_id()->set_value(new_list_id);
  // Holds just the two new entries, each keyed by the id it also carries inside. The copy is moved
  // in last, after its id is set, and ticked must not be used from then on.
  model::CTNumbering addition;
  model::CTNum& num = (*addition.mutable_num())[new_num_id];
  num.mutable_num_id()->set_value(new_num_id);
  num.mutable_abstract_num_id()->mutable_val()->set_value(new_list_id);
  (*addition.mutable_abstract_num())[new_list_id] = std::move(copy);
  (void)document.set_numberings(addition);

  // Only strike is set, and the call takes a length rather than an end: a paragraph at [40,52)
  // passes 40 and 12.
  model::CTRPrWml struck;
  struck.mutable_strike()->mutable_val()->set_value(true);
  (void)document.SetRunProperty(node->start(), node->end() - node->start(), struck,
                                core::doc::ModifyRunMode::kMerge);
  return {};
}

std::vector<std::shared_ptr<DocNodeNormalizer>> NodesNormalizerFactory::BuildNodesNormalizer(
    OOXMLNodeType type) const {
  if (type != OOXMLNodeType::kParagraph) return {};
  return {std::make_shared<TaskNormalizer>()};
}

ErrorRef DocumentNormalizer::Normalize(const std::shared_ptr<core::Docs>& docs) {
  const auto document = std::dynamic_pointer_cast<core::doc::Document>(docs);
  if (!document) return kNoStoryError();
  // Must come before the walk, since the normalisers edit the document directly and nothing here
  // undoes their work.
  RETURN_IF_ERROR(CheckSubStoryText(*document));
  const Nodes stories = DocumentNode(document).GetChildren();
  // Also protects stories.front() below, and applies even when the document has no tasks.
  if (stories.empty()) return kNoStoryError();
  // Only task paragraphs need work; a document without them costs no walk.
  bool has_tasks = false;
  for (const auto& [key, paragraph] : document->paragraphs()) {
    if (paragraph.has_task_pr()) {
      has_tasks = true;
      break;
    }
  }
  return has_tasks ? NormalizeNode(stories.front(), *document) : ErrorRef();
}

ErrorRef DocumentNormalizer::NormalizeNode(const std::shared_ptr<OOXMLNode>& node,
                                           core::doc::Document& document) {
  // Children are finished before their parent, and the first error ends the walk, leaving edits
  // already made in place.
  for (const NodePtr& child : node->GetChildren()) RETURN_IF_ERROR(NormalizeNode(child, document));
  for (const auto& normalizer : factory_.BuildNodesNormalizer(node->GetType())) {
    // TaskNormalizer::Normalize does not test for task properties itself, so without Check it
    // would handle any numbered paragraph as a task.
    if (normalizer->Check(node)) RETURN_IF_ERROR(normalizer->Normalize(node, document));
  }
  return {};
}

// Follows num_id to its CTNum and from there to the definition: if "7" holds abstract id "3", the
// result is the entry "3". An unknown num_id, a CTNum without an abstract id and an id with no
// definition all give null. The pointer refers to the map's own entry, so it must not outlive that
// entry.
model::CTAbstractNum* MutableCTAbstractNum(model::CTNumbering& numbering,
                                           const std::string& num_id) {
  const auto num = numbering.num().find(num_id);
  if (num == numbering.num().end() || !num->second.has_abstract_num_id() ||
      !num->second.abstract_num_id().has_val()) {
    return nullptr;
  }
  const auto list =
      numbering.mutable_abstract_num()->find(num->second.abstract_num_id().val().value());
  return list == numbering.mutable_abstract_num()->end() ? nullptr : &list->second;
}

}  // namespace brevane::docs::ooxml::exporter::doc
