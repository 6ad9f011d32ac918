/*
 * Reads the attributes of notes, comments and comment references into their messages. A note's
 * properties are built once, on entering its root scope, and the base class submits copies of them
 * after the begin mark and after the end mark. Ids become global ones through the part context;
 * without a context they stay as local text.
 */
#include "collab/ooxml/io/wordprocessing/importer/doc/element/handler/story/sub_story_handler.h"

#include <string>

#include "collab/core/base/timeutil/time_util.h"
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/attributes.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

template <typename StoryPr>
StoryPr CTFtnEdnHandler<StoryPr>::GenerateSubStoryPr(const PartContextPtr& context) {
  StoryPr properties;
  // The base class depends on StoryPr, so element() is found only through this->.
  const TreeNode& node = this->element();
  if (const auto text = FindAttribute(node, attr::kId)) {
    // An id that does not convert leaves the field unset; it does not become 0.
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
  // An absent type is still PBDEFAULT here and becomes normal, so the type is set on every path.
  properties.set_type(type == model::STFtnEdnType_PBDEFAULT ? model::STFtnEdnType_normal : type);
  return properties;
}

// The template's body stands in this file, so a further story type needs its own instantiation
// here to link.
template class CTFtnEdnHandler<model::CTFtnStoryPr>;
template class CTFtnEdnHandler<model::CTEdnStoryPr>;

model::CTCommentStoryPr CTCommentHandler::GenerateSubStoryPr(const PartContextPtr& context) {
  model::CTCommentStoryPr properties;
  const TreeNode& node = element();
  if (const auto text = FindAttribute(node, attr::kId)) {
    if (const std::optional<int32_t> id = ConvertInt32(*text)) {
      const std::string decimal = std::to_string(*id);
      const std::string global =
          context ? context->ElementDefinitionGlobalID(decimal, "") : decimal;
      properties.mutable_id()->set_value(global);
      properties.mutable_ref_id()->set_value(global);
    }
  }
  // A host may name the author of all comments.
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  // The host's name wins even over an author in the element; with neither, the author stays unset.
  if (package && package->meta && package->meta->HasMeta("commentUserId")) {
    properties.mutable_author()->set_value(
        std::string(package->meta->GetMeta("commentUserId").Get()));
  } else if (const auto author = FindAttribute(node, attr::kAuthor)) {
    properties.mutable_author()->set_value(std::string(*author));
  }
  if (const auto date = FindAttribute(node, attr::kDate)) {
    const std::string timestamp = core::timeutil::DateToTimestampStr(std::string(*date), 0);
    // One conversion feeds both fields, so a comment starts with its edit date equal to its date.
    properties.mutable_date()->set_value(timestamp);
    properties.mutable_edit_date()->set_value(timestamp);
  }
  // Read from the element even when the host has named the author.
  if (const auto initials = FindAttribute(node, attr::W("initials"))) {
    properties.mutable_initials()->set_value(std::string(*initials));
  }
  return properties;
}

ErrorRef CTCommentRefHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                             const StartEvent&) {
  // Without an id the reference is left as it was, and the element still succeeds.
  if (const auto id = FindAttribute(element(), attr::kId)) {
    reference_->mutable_id()->set_value(
        context ? context->ElementReferenceGlobalID(reltype::kComments, *id, "")
                : std::string(*id));
  }
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
