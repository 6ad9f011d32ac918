/*
 * Turns presentation-wide state into mutations that rebuild it when the command is replayed:
 * sizes, properties, resources, sections and themes. Each serialiser reads a const Presentation
 * and appends to the caller's Command without clearing it, so the order of calls is the order of
 * the mutations. The resource serialisers share one factory that picks the mutation by resource
 * type and gives null for what it does not handle. Sections can be written with their slide
 * bindings in one pass, or added bare and bound by a separate call.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

void Append(Command& command, std::shared_ptr<Mutation> mutation) {
  command.mutations().push_back(std::move(mutation));
}

// The downcast is unchecked, so type() must already have identified R. The switch in the factory
// below does that before each use.
template <typename R>
const R& As(const BaseResource& resource) {
  return static_cast<const R&>(resource);
}

}  // namespace

void SerializeSetPresentationPropertiesMutation(const Presentation& presentation,
                                                Command& command) {
  if (presentation.presentation_pr == nullptr && presentation.table_style_list == nullptr &&
      presentation.view_pr == nullptr && presentation.default_text_style == nullptr) {
    return;
  }
  auto mutation = std::make_shared<SetPresentationPropertiesMutation>(
      presentation.presentation_pr, presentation.table_style_list, presentation.view_pr,
      presentation.default_text_style, presentation.embedded_font_list);
  // Present even when empty, so that a replay replaces the guides of its target.
  model::CTExtendedGuideList guides;
  // The guides are copied one by one because the presentation is const; the local list can then be
  // moved into the mutation.
  for (const model::CTExtendedGuide& guide : presentation.slide_guides) *guides.add_guide() = guide;
  mutation->set_slide_guide_list(std::move(guides));
  mutation->set_show_special_pls_on_title_sld(presentation.show_special_pls_on_title_sld);
  mutation->set_first_slide_num(presentation.first_slide_num);
  Append(command, std::move(mutation));
}

void SerializeSetSlideSizeMutation(const Presentation& presentation, Command& command) {
  Append(command, std::make_shared<SetSlideSizeMutation>(presentation.slide_size));
}

void SerializeSetNotesSizeMutation(const Presentation& presentation, Command& command) {
  Append(command, std::make_shared<SetNotesSizeMutation>(presentation.notes_size));
}

// Returns null for a null resource and for a type with no case here, so callers test the result
// before appending. A new resource type stays out of every snapshot until it gets a case.
std::shared_ptr<UpdateResourceMapMutation> CreateUpdateResourceMapMutationByResource(
    const std::shared_ptr<BaseResource>& resource) {
  if (resource == nullptr) return nullptr;
  switch (resource->type()) {
    case mutation::pb::ResourceType_image:
      return std::make_shared<UpdateResourceMapMutation>(
          resource->id(), *As<ImageResource>(*resource).descriptor());
    case mutation::pb::ResourceType_video:
      return std::make_shared<UpdateResourceMapMutation>(
          resource->id(), *As<VideoResource>(*resource).descriptor());
    case mutation::pb::ResourceType_audio:
      return std::make_shared<UpdateResourceMapMutation>(
          resource->id(), *As<AudioResource>(*resource).descriptor());
    // These three kinds share one descriptor class, which cannot tell them apart, so the type is
    // passed along with the id.
    case mutation::pb::ResourceType_model_3d:
    case mutation::pb::ResourceType_ole:
    case mutation::pb::ResourceType_font:
      return std::make_shared<UpdateResourceMapMutation>(
          resource->id(), resource->type(), *As<OOXMLPartResource>(*resource).descriptor());
    default:
      return nullptr;
  }
}

void SerializeResourceMapMutation(const Presentation& presentation, Command& command) {
  // The vector is a local one, so sorting it does not reorder what the manager holds.
  std::vector<std::shared_ptr<BaseResource>> resources =
      presentation.resource_map_manager()->GetResources();
  // Each mutation names its own id, so any order rebuilds the map; this one is the same each time.
  std::sort(resources.begin(), resources.end(),
            [](const auto& a, const auto& b) { return a->id() < b->id(); });
  for (const std::shared_ptr<BaseResource>& resource : resources) {
    if (auto mutation = CreateUpdateResourceMapMutationByResource(resource)) {
      Append(command, std::move(mutation));
    }
  }
}

void SerializeResourceMapMutationByIds(const Presentation& presentation,
                                       const std::vector<std::string>& ids, Command& command) {
  // The caller's order and repeats are kept: ids b, a, b give three mutations in that order. An id
  // whose lookup yields null adds nothing.
  for (const std::string& id : ids) {
    if (auto mutation = CreateUpdateResourceMapMutationByResource(
            presentation.resource_map_manager()->GetResource(id))) {
      Append(command, std::move(mutation));
    }
  }
}

// The mutation carries the slide's position, not its id, so it holds only for the slide order at
// the time of the call.
void SerializeBindSectionToSlideMutation(const Section& section, int32_t first_slide_index,
                                         Command& command) {
  Append(command, std::make_shared<BindSectionToSlideMutation>(section.id, first_slide_index));
}

void SerializeSectionsMutation(const Presentation& presentation, Command& command) {
  const PageManager& pages = *presentation.page_manager();
  for (const std::shared_ptr<Section>& section : presentation.section_manager()->sections()) {
    // The add goes before the bind that names the same section id. A section with no bound slide,
    // or whose slide has no index, is still added but gets no bind.
    Append(command, std::make_shared<AddSectionMutation>(section->id, section->name));
    if (section->binding_slide_id == Section::NO_BINDING_SLIDE) continue;
    ErrorOr<uint64_t> index = pages.GetSlideIndexById(section->binding_slide_id);
    if (!index.ok()) continue;
    SerializeBindSectionToSlideMutation(*section, static_cast<int32_t>(*index), command);
  }
}

// Writes ids and names only; bindings are left to SerializeBindSectionToSlideMutation.
void SerializeAddSectionsMutation(const Presentation& presentation, Command& command) {
  for (const std::shared_ptr<Section>& section : presentation.section_manager()->sections()) {
    Append(command, std::make_shared<AddSectionMutation>(section->id, section->name));
  }
}

void SerializeAddThemeMutation(const Presentation& presentation, Command& command) {
  for (const std::shared_ptr<Theme>& theme : presentation.theme_manager()->themes()) {
    Append(command,
           std::make_shared<AddThemeMutation>(theme->id, theme->name, theme->theme_elements));
  }
}

}  // namespace brevane::docs::core::slide
