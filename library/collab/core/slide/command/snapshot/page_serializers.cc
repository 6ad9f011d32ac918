#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::AddPageMutationData;

void Append(Command& command, std::shared_ptr<Mutation> mutation) {
  command.mutations().push_back(std::move(mutation));
}

// The add-page mutation of a page: its id, kind and shape tree, the index where it has one, and the
// one option of its kind.
AddPageMutationData AddPageData(const Page& page, std::optional<int32_t> index) {
  AddPageMutationData data;
  data.set_page_id(page.id());
  data.set_page_type(page.type());
  data.set_shape_tree_id(page.shape_tree()->id());
  if (index) data.mutable_index()->set_value(*index);
  switch (page.type()) {
    case model::STPageType_slide:
      data.mutable_slide_options()->set_layout_id(static_cast<const Slide&>(page).layout_id);
      break;
    case model::STPageType_slideMaster:
      data.mutable_slide_master_options()->set_theme_id(
          static_cast<const SlideMaster&>(page).theme_id);
      break;
    case model::STPageType_slideLayout:
      data.mutable_slide_layout_options()->set_master_id(
          static_cast<const SlideLayout&>(page).slide_master_id);
      break;
    case model::STPageType_notes:
      data.mutable_notes_options()->set_slide_id(static_cast<const Notes&>(page).slide_id);
      break;
    case model::STPageType_notesMaster:
      data.mutable_notes_master_options()->set_theme_id(
          static_cast<const NotesMaster&>(page).theme_id);
      break;
    default:
      break;
  }
  return data;
}

void AddPage(const Page& page, std::optional<int32_t> index, Command& command) {
  Append(command, std::make_shared<AddPageMutation>(AddPageData(page, index)));
}

model::CTExtendedGuideList Guides(const std::vector<model::CTExtendedGuide>& guides) {
  model::CTExtendedGuideList list;
  for (const model::CTExtendedGuide& guide : guides) *list.add_guide() = guide;
  return list;
}

}  // namespace

void SerializeMasterAndLayoutMutation(const Presentation& presentation,
                                      const SerializeShapesOptions& options, Command& command) {
  const PageManager& pages = *presentation.page_manager();
  int32_t master_index = 0;
  for (const std::string& master_id : pages.slide_master_ids()) {
    ErrorOr<SlideMaster> master = pages.GetSlideMasterById(master_id);
    if (!master.ok() || master.val == nullptr) continue;
    AddPage(*master, master_index++, command);
    SerializePageMutation(master.val, options, command);
    int32_t layout_index = 0;
    for (const std::string& layout_id : pages.slide_layout_ids(master_id)) {
      ErrorOr<SlideLayout> layout = pages.GetLayoutById(layout_id);
      if (!layout.ok() || layout.val == nullptr) continue;
      AddPage(*layout, layout_index++, command);
      SerializePageMutation(layout.val, options, command);
    }
  }
}

void SerializeNotesMasterMutation(const Presentation& presentation,
                                  const SerializeShapesOptions& options, Command& command) {
  ErrorOr<NotesMaster> master = presentation.page_manager()->GetNotesMaster();
  if (!master.ok() || master.val == nullptr) return;
  AddPage(*master, std::nullopt, command);
  SerializePageMutation(master.val, options, command);
}

void SerializeAddSlideAndNotesMutation(const Presentation& presentation, Command& command) {
  const PageManager& pages = *presentation.page_manager();
  int32_t index = 0;
  for (const std::string& slide_id : pages.slide_ids()) {
    const std::shared_ptr<Page> slide = pages.GetPageById(slide_id);
    if (slide == nullptr || slide->type() != model::STPageType_slide) continue;
    AddPage(*slide, index++, command);
    const std::string notes_id = pages.GetNotesIdBySlideId(slide_id);
    if (notes_id.empty()) continue;
    const std::shared_ptr<Page> notes = pages.GetPageById(notes_id);
    if (notes != nullptr && notes->type() == model::STPageType_notes) {
      AddPage(*notes, std::nullopt, command);
    }
  }
}

void SerializeAddSlideMutation(const Presentation& presentation, Command& command) {
  const PageManager& pages = *presentation.page_manager();
  int32_t index = 0;
  for (const std::string& slide_id : pages.slide_ids()) {
    const std::shared_ptr<Page> slide = pages.GetPageById(slide_id);
    if (slide == nullptr || slide->type() != model::STPageType_slide) continue;
    AddPage(*slide, index++, command);
  }
}

void SerializeAddSingleSlideMutation(const std::shared_ptr<Page>& slide, uint64_t index,
                                     Command& command) {
  AddPage(*slide, static_cast<int32_t>(index), command);
}

void SerializeAddSingleNotesMutation(const std::shared_ptr<Page>& notes, Command& command) {
  AddPage(*notes, std::nullopt, command);
}

void SerializePageMutation(const std::shared_ptr<Page>& page, const SerializeShapesOptions& options,
                           Command& command) {
  SerializeSetPagePropertiesMutation(page, command);
  SerializeShapeTreeMutation(page->id(), page->shape_tree(), options, command);
  SerializeAddAnimationMutation(*page, command);
}

void SerializeAllShapesMutation(const std::shared_ptr<Page>& page,
                                const SerializeShapesOptions& options, Command& command) {
  SerializeShapeTreeMutation(page->id(), page->shape_tree(), options, command);
}

std::shared_ptr<mutation::pb::PageProperties> SerializePageProperties(
    const std::shared_ptr<Page>& page) {
  auto properties = std::make_shared<mutation::pb::PageProperties>();
  properties->mutable_name()->set_value(page->name());
  if (page->bg() != nullptr) *properties->mutable_bg() = *page->bg();
  return properties;
}

std::shared_ptr<mutation::pb::SlideProperties> SerializeSlideProperties(
    const std::shared_ptr<Page>& page) {
  if (page->type() != Slide::kType) return nullptr;
  const auto& slide = static_cast<const Slide&>(*page);
  auto properties = std::make_shared<mutation::pb::SlideProperties>();
  properties->mutable_layout_id()->set_value(slide.layout_id);
  if (!slide.show) properties->mutable_show()->set_value(false);
  if (!slide.show_master_sp) properties->mutable_show_master_sp()->set_value(false);
  if (!slide.show_master_ph_anim) properties->mutable_show_master_ph_anim()->set_value(false);
  if (slide.clr_map_ovr != nullptr) *properties->mutable_clr_map_ovr() = *slide.clr_map_ovr;
  return properties;
}

std::shared_ptr<mutation::pb::SlideLayoutProperties> SerializeSlideLayoutProperties(
    const std::shared_ptr<Page>& page) {
  if (page->type() != SlideLayout::kType) return nullptr;
  const auto& layout = static_cast<const SlideLayout&>(*page);
  auto properties = std::make_shared<mutation::pb::SlideLayoutProperties>();
  properties->mutable_slide_master_id()->set_value(layout.slide_master_id);
  properties->set_layout_type(static_cast<model::STSlideLayoutType>(layout.layout_type));
  if (!layout.show_master_sp) properties->mutable_show_master_sp()->set_value(false);
  if (!layout.show_master_ph_anim) properties->mutable_show_master_ph_anim()->set_value(false);
  if (layout.hf != nullptr) *properties->mutable_hf() = *layout.hf;
  if (layout.clr_map_ovr != nullptr) *properties->mutable_clr_map_ovr() = *layout.clr_map_ovr;
  if (!layout.matching_name.empty()) {
    properties->mutable_matching_name()->set_value(layout.matching_name);
  }
  *properties->mutable_slide_guide_list() = Guides(layout.slide_guide_list);
  return properties;
}

std::shared_ptr<mutation::pb::SlideMasterProperties> SerializeSlideMasterProperties(
    const std::shared_ptr<Page>& page) {
  if (page->type() != SlideMaster::kType) return nullptr;
  const auto& master = static_cast<const SlideMaster&>(*page);
  auto properties = std::make_shared<mutation::pb::SlideMasterProperties>();
  properties->mutable_theme_id()->set_value(master.theme_id);
  if (master.hf != nullptr) *properties->mutable_hf() = *master.hf;
  if (master.clr_map != nullptr) *properties->mutable_clr_map() = *master.clr_map;
  if (master.tx_styles != nullptr) *properties->mutable_tx_styles() = *master.tx_styles;
  *properties->mutable_slide_guide_list() = Guides(master.slide_guide_list);
  return properties;
}

std::shared_ptr<mutation::pb::NotesMasterProperties> SerializeNotesMasterProperties(
    const std::shared_ptr<Page>& page) {
  if (page->type() != NotesMaster::kType) return nullptr;
  const auto& master = static_cast<const NotesMaster&>(*page);
  auto properties = std::make_shared<mutation::pb::NotesMasterProperties>();
  if (master.hf != nullptr) *properties->mutable_hf() = *master.hf;
  if (master.clr_map != nullptr) *properties->mutable_clr_map() = *master.clr_map;
  if (master.notes_style != nullptr) *properties->mutable_notes_style() = *master.notes_style;
  return properties;
}

void SerializeSetPagePropertiesMutation(const std::shared_ptr<Page>& page, Command& command) {
  const auto set = [&](auto kind_properties) {
    Append(command, std::make_shared<SetPagePropertiesMutation>(page->id(), page->type(),
                                                                SerializePageProperties(page),
                                                                std::move(kind_properties)));
  };
  switch (page->type()) {
    case Slide::kType:
      set(SerializeSlideProperties(page));
      break;
    case SlideLayout::kType:
      set(SerializeSlideLayoutProperties(page));
      break;
    case SlideMaster::kType:
      set(SerializeSlideMasterProperties(page));
      break;
    case Notes::kType:
      set(std::make_shared<mutation::pb::NotesProperties>());
      break;
    case NotesMaster::kType:
      set(SerializeNotesMasterProperties(page));
      break;
    default:
      break;
  }
}

}  // namespace brevane::docs::core::slide
