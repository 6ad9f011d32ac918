/*
 * Fills in the properties of notes, text boxes and comments, and the ids of the references to
 * notes and comments. The base class calls GenerateSubStoryPr on entering the story's root scope
 * and submits the result with the begin mark; at the end a comment passes the same properties
 * through JoinCommentThread before the end mark. A story and whatever points to it meet by a
 * package-wide id, so both sides must derive it alike. Comment ids and text-box ids also depend on
 * what was read before, through state reached from the part's context, so each element may ask for
 * its id only once.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/story/sub_story_handler.h"

#include <string>

#include "collab/core/base/timeutil/time_util.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/text_box_ids.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// A note whose w:id is missing or not a number gets no id at all. A number is rewritten in decimal
// first, so that "07" and "7" name one definition; without a context that decimal text itself is
// the id.
template <typename StoryPr>
StoryPr CTFtnEdnHandler<StoryPr>::GenerateSubStoryPr(const PartContextPtr& context) {
  StoryPr properties;
  const TreeNode& node = this->element();
  if (const auto text = FindAttribute(node, attr::kId)) {
    if (const std::optional<int32_t> id = ConvertInt32(*text)) {
      const std::string decimal = std::to_string(*id);
      properties.mutable_id()->set_value(context ? context->ElementDefinitionGlobalID(decimal, "")
                                                 : decimal);
    }
  }
  model::STFtnEdnType type = model::STFtnEdnType_PBDEFAULT;
  if (const auto text = FindAttribute(node, attr::kType)) {
    type = ConvertEnum("STFtnEdnType", model::STFtnEdnType_Parse, *text);
  }
  properties.set_type(type == model::STFtnEdnType_PBDEFAULT ? model::STFtnEdnType_normal : type);
  return properties;
}

// The template's body stands in this source, so these two lines supply the code behind
// FootnoteHandler and EndnoteHandler. A further kind of note needs a line of its own here.
template class CTFtnEdnHandler<model::CTFtnStoryPr>;
template class CTFtnEdnHandler<model::CTEdnStoryPr>;

namespace {

// The link to the parent is weak, so this is null at the top of the tree as well as for a parent
// that is gone; callers test it before going further up.
TreeNodePtr Parent(const TreeNode& node) { return node.parent.lock(); }

// The first child of `node` with this local name.
TreeNodePtr Child(const TreeNode& node, std::string_view local_name) {
  for (const TreeNodePtr& child : node.children) {
    if (child && child->local_name() == local_name) return child;
  }
  return nullptr;
}

// The package-wide id of an element's "id", a number read as one, as the drawing reads it; an
// element without the attribute has the empty id.
std::string DefinitionId(const PartContextPtr& context, const TreeNode& node) {
  const std::string_view text = node.attributes.Get("id");
  const std::optional<int32_t> number = ConvertInt32(text);
  const std::string id = number ? std::to_string(*number) : std::string(text);
  return context ? context->ElementDefinitionGlobalID(id, "") : id;
}

}  // namespace

// Looks outward from the content to find whose id to take. A box in neither a "txbx" nor a
// "textbox" element, or one for which no owner is found, leaves the id unset.
model::CTTextBoxStoryPr CTTxbxContentHandler::GenerateSubStoryPr(const PartContextPtr& context) {
  model::CTTextBoxStoryPr properties;
  const TreeNodePtr box = Parent(element());
  if (!box) return properties;
  std::optional<std::string> id;
  if (box->local_name() == "txbx") {
    // A shape's text box: the shape's own id. A shape standing alone in a drawing without one goes
    // by the drawing's; one of a group without one, by the empty id.
    if (const TreeNodePtr shape = Parent(*box)) {
      if (const TreeNodePtr own = Child(*shape, "cNvPr")) {
        id = DefinitionId(context, *own);
      } else if (const TreeNodePtr data = Parent(*shape);
                 data && data->local_name() != "graphicData") {
        id = DefinitionId(context, TreeNode());
      } else {
        TreeNodePtr drawing = data;
        // From graphicData two steps up lead past graphic to the inline or anchor element, where
        // docPr stands. The name is checked below, so that a docPr in some other nesting is not
        // taken.
        for (int up = 0; up < 2 && drawing; ++up) drawing = Parent(*drawing);
        const TreeNodePtr properties_of_drawing = drawing ? Child(*drawing, "docPr") : nullptr;
        if (properties_of_drawing &&
            (drawing->local_name() == "anchor" || drawing->local_name() == "inline")) {
          id = DefinitionId(context, *properties_of_drawing);
        }
      }
      // Claiming comes last, once the shape's id is settled, because it records the id as used and
      // queues it for the drawing to take over.
      if (id) id = ClaimTextBoxStoryId(context, *id);
    }
  } else if (box->local_name() == "textbox") {
    // This id is used as written: it is neither made package-wide nor claimed.
    if (const auto content = box->attributes.Find("contentId")) id = std::string(*content);
  }
  if (id) properties.mutable_id()->set_value(std::move(*id));
  return properties;
}

model::CTCommentStoryPr CTCommentHandler::GenerateSubStoryPr(const PartContextPtr& context) {
  model::CTCommentStoryPr properties;
  const TreeNode& node = element();
  // A comment without a numeric w:id never reaches CommentGlobalId, so it is not counted among the
  // comments of any id.
  if (const auto text = FindAttribute(node, attr::kId); text && ConvertInt32(*text)) {
    const std::string global = CommentGlobalId(context, CommentMark::kComment, *text);
    properties.mutable_id()->set_value(global);
    // Until its thread is known, a comment begins a thread of its own; JoinCommentThread replaces
    // ref_id at the end if it is a reply.
    properties.mutable_ref_id()->set_value(global);
  }
  // A host may name the author of all comments.
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  if (package && package->meta && package->meta->HasMeta("commentUserId")) {
    properties.mutable_author()->set_value(
        std::string(package->meta->GetMeta("commentUserId").Get()));
  } else if (const auto author = FindAttribute(node, attr::kAuthor)) {
    properties.mutable_author()->set_value(std::string(*author));
  }
  if (const auto date = FindAttribute(node, attr::kDate)) {
    const std::string timestamp = core::timeutil::DateToTimestampStr(std::string(*date), 0);
    properties.mutable_date()->set_value(timestamp);
    properties.mutable_edit_date()->set_value(timestamp);
  }
  if (const auto initials = FindAttribute(node, attr::W("initials"))) {
    properties.mutable_initials()->set_value(std::string(*initials));
  }
  // This has to happen before the content is walked, since the thread is found by the id of the
  // comment's last paragraph.
  BeginCommentParagraphs(context);
  return properties;
}

void CTCommentHandler::CompleteSubStoryPr(const PartContextPtr& context,
                                          model::CTCommentStoryPr& properties) {
  JoinCommentThread(context, properties);
}

template <>
ErrorRef CTFtnEdnRefHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                            const StartEvent&) {
  const TreeNode& node = element();
  reference_->mutable_custom_mark_follows()->set_value(
      ConvertOnOff(FindAttribute(node, attr::W("customMarkFollows")).value_or("")));
  if (const auto id = FindAttribute(node, attr::kId)) {
    // One class serves both kinds of note, so the element's name decides in which part the id is
    // looked up.
    const std::string_view notes =
        name() == "endnoteReference" ? reltype::kEndnotes : reltype::kFootnotes;
    reference_->mutable_id()->set_value(context ? context->ElementReferenceGlobalID(notes, *id, "")
                                                : std::string(*id));
  }
  return {};
}

template <>
ErrorRef CTCommentRefHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                             const StartEvent&) {
  if (const auto id = FindAttribute(element(), attr::kId)) {
    reference_->mutable_id()->set_value(CommentGlobalId(context, CommentMark::kReference, *id));
  }
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
