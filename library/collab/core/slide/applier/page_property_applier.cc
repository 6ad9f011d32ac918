/*
 * Checks and applies changes to the properties of one page: the name and background that pages
 * share, and the fields of its own kind. A check goes from the shared page check to the page's
 * kind, then to whether the page can take the form of the mutation, and last to the relations it
 * would change. ApplyInPage writes the common properties first and then those that match the
 * page's type, leaving absent fields as they are. BrokenRelation serves both the check and
 * KeepsRelations, so a replay without checks judges relations by the same rule.
 */
#include <memory>
#include <string>
#include <utility>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

// A present message merges into the page's, or becomes the page's when it has none.
template <typename T>
void MergeInto(std::shared_ptr<T>& member, bool present, const T& patch) {
  // Without `present` the patch is just the empty default that protobuf hands out for an absent
  // field, so it has to be left unread.
  if (present) protoutil::MergeOrHold(member, patch);
}

// A flag whose clear flag resets it to its default, true.
template <typename Wrapper>
void SetFlag(bool& flag, bool present, const Wrapper& value, bool reset) {
  // The clear flag wins over a value: with show_i set and show false, the flag ends up true. With
  // neither, it keeps its value.
  if (reset) {
    flag = true;
  } else if (present) {
    flag = value.value();
  }
}

void SetGuides(std::vector<model::CTExtendedGuide>& guides, bool present,
               const model::CTExtendedGuideList& list) {
  // Guides are replaced as a whole, not merged: a present list of one guide leaves one where there
  // were two, and a present empty list leaves none.
  if (present) guides.assign(list.guide().begin(), list.guide().end());
}

void SetPageProperties(Page& page, const mutation::pb::PageProperties& properties) {
  if (properties.has_name()) page.set_name(properties.name().value());
  // Clearing wins when the mutation also carries a background, which is then ignored.
  if (properties.bg_i()) {
    page.set_bg(nullptr);
  } else if (properties.has_bg()) {
    // Works on a local pointer because a page without a background has nothing to merge into: the
    // merge then fills the local one, and only set_bg puts it on the page.
    std::shared_ptr<model::CTBackgroundPml> bg = page.bg();
    MergeInto(bg, true, properties.bg());
    page.set_bg(std::move(bg));
  }
}

void SetSlideProperties(Slide& slide, const mutation::pb::SlideProperties& properties) {
  if (properties.has_layout_id()) slide.layout_id = properties.layout_id().value();
  SetFlag(slide.show, properties.has_show(), properties.show(), properties.show_i());
  SetFlag(slide.show_master_sp, properties.has_show_master_sp(), properties.show_master_sp(),
          properties.show_master_sp_i());
  SetFlag(slide.show_master_ph_anim, properties.has_show_master_ph_anim(),
          properties.show_master_ph_anim(), properties.show_master_ph_anim_i());
  if (properties.has_clr_map_ovr()) slide.SetColorMappingOverride(properties.clr_map_ovr());
}

void SetSlideLayoutProperties(SlideLayout& layout,
                              const mutation::pb::SlideLayoutProperties& properties) {
  if (properties.has_slide_master_id()) {
    layout.slide_master_id = properties.slide_master_id().value();
  }
  // This field is not tested for presence, so 0 means unset: a mutation cannot set the type back
  // to 0, the value that a removed layout gets.
  if (properties.layout_type() != 0) layout.layout_type = properties.layout_type();
  SetFlag(layout.show_master_sp, properties.has_show_master_sp(), properties.show_master_sp(),
          properties.show_master_sp_i());
  SetFlag(layout.show_master_ph_anim, properties.has_show_master_ph_anim(),
          properties.show_master_ph_anim(), properties.show_master_ph_anim_i());
  MergeInto(layout.hf, properties.has_hf(), properties.hf());
  MergeInto(layout.clr_map_ovr, properties.has_clr_map_ovr(), properties.clr_map_ovr());
  if (properties.has_matching_name()) layout.matching_name = properties.matching_name().value();
  SetGuides(layout.slide_guide_list, properties.has_slide_guide_list(),
            properties.slide_guide_list());
}

void SetSlideMasterProperties(SlideMaster& master,
                              const mutation::pb::SlideMasterProperties& properties) {
  if (properties.has_theme_id()) master.theme_id = properties.theme_id().value();
  MergeInto(master.hf, properties.has_hf(), properties.hf());
  MergeInto(master.clr_map, properties.has_clr_map(), properties.clr_map());
  MergeInto(master.tx_styles, properties.has_tx_styles(), properties.tx_styles());
  SetGuides(master.slide_guide_list, properties.has_slide_guide_list(),
            properties.slide_guide_list());
}

void SetNotesMasterProperties(NotesMaster& master,
                              const mutation::pb::NotesMasterProperties& properties) {
  if (properties.has_notes_style()) master.SetNoteStyle(properties.notes_style());
  if (properties.has_hf()) master.SetHeaderFooter(properties.hf());
  if (properties.has_clr_map()) master.SetColorMapping(properties.clr_map());
}

// The relation that the properties would point at nothing, if any: a slide's layout, a layout's
// master or a master's theme. The page is the mutation's, and exists.
const ErrorConst* BrokenRelation(const Presentation& presentation,
                                 const SetPagePropertiesMutation& set, const Page& page) {
  // Only a relation that the mutation carries is judged, and by the page's actual type, so a slide
  // whose layout is already gone passes when layout_id is absent. The constants pointed to below
  // live as long as the process, so the caller may keep the pointer.
  const PageManager& pages = *presentation.page_manager();
  const auto names_page = [&pages](const std::string& id, model::STPageType kind) {
    const std::shared_ptr<Page> named = pages.GetPageById(id);
    // The kind counts as well as the existence: a slide pointed at the id of a master is refused
    // with 13010.
    return named != nullptr && named->type() == kind;
  };
  switch (page.type()) {
    case model::STPageType_slide:
      if (const auto* properties = set.slide_properties();
          properties != nullptr && properties->has_layout_id() &&
          !names_page(properties->layout_id().value(), model::STPageType_slideLayout)) {
        return &SlideRelatedLayoutInvalid;
      }
      break;
    case model::STPageType_slideLayout:
      if (const auto* properties = set.slide_layout_properties();
          properties != nullptr && properties->has_slide_master_id() &&
          !names_page(properties->slide_master_id().value(), model::STPageType_slideMaster)) {
        return &MutShapeNotFoundError;
      }
      break;
    case model::STPageType_slideMaster:
      if (const auto* properties = set.slide_master_properties();
          properties != nullptr && properties->has_theme_id() &&
          presentation.theme_manager()->GetThemeById(properties->theme_id().value()) == nullptr) {
        return &ThemeNotExistError;
      }
      break;
    default:
      break;
  }
  return nullptr;
}

// Why the mutation cannot be applied as it stands to `page`, its own page of the kind it says,
// if it cannot: it carries the properties of another kind of page, which the page does not hold,
// or it sets a clear flag that no property of the page takes back.
const char* FormNotTaken(const SetPagePropertiesMutation& set, const Page& page) {
  // A mutation read from its data holds an empty message of every kind it lacks.
  const auto carries = [](const google::protobuf::Message* properties) {
    // The size tells an empty message from a filled one. A present wrapper that holds false still
    // counts, as its tag and zero length take bytes, so a show set to false is seen.
    return properties != nullptr && properties->ByteSizeLong() > 0;
  };
  const std::pair<model::STPageType, bool> carried[] = {
      {model::STPageType_slide, carries(set.slide_properties())},
      {model::STPageType_slideLayout, carries(set.slide_layout_properties())},
      {model::STPageType_slideMaster, carries(set.slide_master_properties())},
      {model::STPageType_notesMaster, carries(set.notes_master_properties())},
  };
  // A notes page matches none of the four kinds, so it takes the common properties only.
  for (const auto& [kind, present] : carried) {
    if (present && kind != page.type()) return "properties of another kind of page";
  }
  const auto* common = set.page_properties();
  const auto* slide = set.slide_properties();
  const auto* layout = set.slide_layout_properties();
  const auto* master = set.slide_master_properties();
  const auto* notes_master = set.notes_master_properties();
  // The setters above read none of these flags, so a mutation that passed with one would seem to
  // succeed and clear nothing. Flags they do read, such as bg_i and show_i, are not listed here.
  const bool untaken_clear =
      (common != nullptr && common->name_i()) || (slide != nullptr && slide->clr_map_ovr_i()) ||
      (layout != nullptr &&
       (layout->hf_i() || layout->clr_map_ovr_i() || layout->matching_name_i())) ||
      (master != nullptr && (master->hf_i() || master->clr_map_i() || master->tx_styles_i())) ||
      (notes_master != nullptr && (notes_master->hf_i() || notes_master->clr_map_i()));
  return untaken_clear ? "a clear flag that the page's properties do not take" : nullptr;
}

}  // namespace

// A page must keep naming a page or theme that exists, as its addition had to: a slide whose layout
// is gone, a layout whose master is gone or a master whose theme is gone is left out of the model
// file's replay with all its content.
MutationErrorPtr SetPagePropertiesApplier::Check(const Presentation& presentation,
                                                 const BaseSlideMutation& mutation) const {
  const SetPagePropertiesMutation& set = Of(mutation);
  MutationErrorPtr checked = CheckPageModificationMutation(presentation, mutation, set.page_id());
  if (!checked->ok()) return checked;
  // The shared check has found the page, so the pointer is not null, and the presentation keeps
  // the page alive while the reference is in use.
  const Page& page = *presentation.page_manager()->GetPageById(set.page_id());
  if (page.type() != set.page_type()) {
    return MakeMutationError(MutPageNotFoundError, set, "page_id is no page of page_type");
  }
  // Comes after the kind test, since FormNotTaken takes for granted that the page is of the kind
  // the mutation says.
  if (const char* untaken = FormNotTaken(set, page)) {
    return MakeMutationError(MutInvalidArgumentError, set, untaken);
  }
  if (const ErrorConst* broken = BrokenRelation(presentation, set, page)) {
    return MakeMutationError(*broken, set);
  }
  // Still the approval with code 0 that the shared check gave.
  return checked;
}

bool SetPagePropertiesApplier::KeepsRelations(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  const SetPagePropertiesMutation& set = Of(mutation);
  const std::shared_ptr<Page> page = presentation.page_manager()->GetPageById(set.page_id());
  // A missing page has no relation to break, and BrokenRelation needs a page to look at.
  return page == nullptr || BrokenRelation(presentation, set, *page) == nullptr;
}

void SetPagePropertiesApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const SetPagePropertiesMutation& set = Of(mutation);
  if (const auto* properties = set.page_properties()) SetPageProperties(page, *properties);
  // The page's type chooses the properties and makes the cast valid. Properties of another kind
  // are skipped, so a slide handed layout properties changes only by the common ones.
  switch (page.type()) {
    case model::STPageType_slide:
      if (const auto* properties = set.slide_properties()) {
        SetSlideProperties(static_cast<Slide&>(page), *properties);
      }
      break;
    case model::STPageType_slideLayout:
      if (const auto* properties = set.slide_layout_properties()) {
        SetSlideLayoutProperties(static_cast<SlideLayout&>(page), *properties);
      }
      break;
    case model::STPageType_slideMaster:
      if (const auto* properties = set.slide_master_properties()) {
        SetSlideMasterProperties(static_cast<SlideMaster&>(page), *properties);
      }
      break;
    case model::STPageType_notesMaster:
      if (const auto* properties = set.notes_master_properties()) {
        SetNotesMasterProperties(static_cast<NotesMaster&>(page), *properties);
      }
      break;
    default:
      break;
  }
}

}  // namespace brevane::docs::core::slide
