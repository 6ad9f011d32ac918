#include "collab/ooxml/io/wordprocessing/importer/doc/element/handler/story/sub_story_handler.h"

#include <string>

#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/attributes.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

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

template class CTFtnEdnHandler<model::CTFtnStoryPr>;
template class CTFtnEdnHandler<model::CTEdnStoryPr>;

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
