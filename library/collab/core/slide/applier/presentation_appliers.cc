/*
 * Checks and applies the mutations that change a presentation as a whole: its properties and
 * sizes, its sections, its themes and its resource map. Each applier is a pair: Check only reads
 * the presentation and answers with an error or OK, and ApplyInPresentation makes the change and
 * reports nothing. Every Check starts with the mutation's own test and goes on, where it must, to
 * what the presentation's managers hold. Replay calls the second half without the first, so
 * several apply methods repeat their Check, or a part of it, before they touch anything.
 */
#include <memory>
#include <string>

#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

// An unchecked downcast: it relies on the applier having been picked by the mutation's type, so
// that M is the real class. With another M the behaviour is undefined; no error comes back.
template <typename M>
const M& As(const BaseSlideMutation& mutation) {
  return static_cast<const M&>(mutation);
}

// The first step of every check here: the mutation's own test.
MutationErrorPtr CheckValid(const BaseSlideMutation& mutation) {
  // The ErrorRef tests true when it holds an error, so this is the failing branch; the error found
  // is handed on as the cause of the invalid-argument error.
  if (ErrorRef invalid = mutation.IsInvalid()) {
    return MakeMutationErrorBy(invalid, MutInvalidArgumentError, mutation);
  }
  // Success is an object as well, not a null pointer, which is why callers can ask error->ok()
  // without a null test.
  return MakeSlideMutationOK();
}

// Null when no section has the id. The pointer leads to the very section that the map holds, so
// writing through it, as the property and binding appliers do, changes the presentation even
// though it came in as const.
std::shared_ptr<Section> FindSection(const Presentation& presentation, const std::string& id) {
  const auto& sections = presentation.section_manager()->section_map();
  const auto found = sections.find(id);
  return found == sections.end() ? nullptr : found->second;
}

// The section must exist.
MutationErrorPtr CheckSection(const Presentation& presentation, const BaseSlideMutation& mutation,
                              const std::string& id) {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  if (FindSection(presentation, id) == nullptr) {
    return MakeMutationError(SectionNotFoundError, mutation);
  }
  return error;
}

// Null stays null. Otherwise the copy is a new object with an owner of its own, so it can outlive
// the mutation, and later changes to either one do not reach the other.
template <typename T>
std::shared_ptr<T> CopyOf(const T* message) {
  return message == nullptr ? nullptr : std::make_shared<T>(*message);
}

}  // namespace

MutationErrorPtr SetPresentationPropertiesApplier::Check(const Presentation& presentation,
                                                         const BaseSlideMutation& mutation) const {
  return CheckValid(mutation);
}

void SetPresentationPropertiesApplier::ApplyInPresentation(
    Presentation& presentation, const BaseSlideMutation& mutation) const {
  // A partial update: a part that the mutation does not carry leaves the presentation's value as
  // it was, so each one is tested before it is copied.
  const auto& set = As<SetPresentationPropertiesMutation>(mutation);
  // The presentation keeps copies of its own, never the mutation's messages.
  if (set.presentation_pr()) presentation.presentation_pr = CopyOf(set.presentation_pr());
  if (set.table_style_list()) presentation.table_style_list = CopyOf(set.table_style_list());
  if (set.view_pr()) presentation.view_pr = CopyOf(set.view_pr());
  if (set.default_text_list_style()) {
    presentation.default_text_style = CopyOf(set.default_text_list_style());
  }
  if (set.embedded_font_list()) presentation.embedded_font_list = CopyOf(set.embedded_font_list());
  if (const model::CTExtendedGuideList* guides = set.slide_guide_list()) {
    // The list is replaced, not extended: a guide list that is present but has no entries empties
    // slide_guides, while an absent one leaves them alone.
    presentation.slide_guides.assign(guides->guide().begin(), guides->guide().end());
  }
  if (set.has_first_slide_num()) presentation.first_slide_num = set.first_slide_num();
  // There is no presence test here, unlike for the parts above: each apply writes this flag with
  // what the mutation's getter returns.
  presentation.show_special_pls_on_title_sld = set.show_special_pls_on_title_sld();
}

MutationErrorPtr SetSlideSizeApplier::Check(const Presentation& presentation,
                                            const BaseSlideMutation& mutation) const {
  return CheckValid(mutation);
}

void SetSlideSizeApplier::ApplyInPresentation(Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  const auto& set = As<SetSlideSizeMutation>(mutation);
  // Without a size in the mutation the presentation keeps the one it has.
  if (set.has_slide_size()) presentation.slide_size = set.slide_size();
}

MutationErrorPtr SetNotesSizeApplier::Check(const Presentation& presentation,
                                            const BaseSlideMutation& mutation) const {
  return CheckValid(mutation);
}

void SetNotesSizeApplier::ApplyInPresentation(Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  const auto& set = As<SetNotesSizeMutation>(mutation);
  if (set.has_notes_size()) presentation.notes_size = set.notes_size();
}

// The opposite of CheckSection: the id must not be in the map yet, so that each section keeps an
// id of its own.
MutationErrorPtr AddSectionApplier::Check(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  if (FindSection(presentation, As<AddSectionMutation>(mutation).section_id()) != nullptr) {
    return MakeMutationError(SectionAlreadyExistsError, mutation);
  }
  return error;
}

void AddSectionApplier::ApplyInPresentation(Presentation& presentation,
                                            const BaseSlideMutation& mutation) const {
  // Replay comes here without a Check, so it is run now: a second add of the same id does nothing
  // and leaves the first section as it is.
  if (!Check(presentation, mutation)->ok()) return;
  const auto& add = As<AddSectionMutation>(mutation);
  auto section = std::make_shared<Section>();
  section->id = add.section_id();
  section->name = add.name();
  // A new section starts at no slide; a bind mutation gives it one later.
  section->binding_slide_id = Section::NO_BINDING_SLIDE;
  presentation.section_manager()->AddSection(std::move(section));
}

MutationErrorPtr RemoveSectionApplier::Check(const Presentation& presentation,
                                             const BaseSlideMutation& mutation) const {
  return CheckSection(presentation, mutation, As<RemoveSectionMutation>(mutation).section_id());
}

void RemoveSectionApplier::ApplyInPresentation(Presentation& presentation,
                                               const BaseSlideMutation& mutation) const {
  presentation.section_manager()->RemoveSectionById(
      As<RemoveSectionMutation>(mutation).section_id());
}

MutationErrorPtr SetSectionPropertiesApplier::Check(const Presentation& presentation,
                                                    const BaseSlideMutation& mutation) const {
  return CheckSection(presentation, mutation,
                      As<SetSectionPropertiesMutation>(mutation).section_id());
}

void SetSectionPropertiesApplier::ApplyInPresentation(Presentation& presentation,
                                                      const BaseSlideMutation& mutation) const {
  const auto& set = As<SetSectionPropertiesMutation>(mutation);
  const std::shared_ptr<Section> section = FindSection(presentation, set.section_id());
  // The section may be missing when a stored mutation is replayed, and then nothing happens. The
  // name is tested for presence, not for content, so an empty name that was sent is written too.
  if (section != nullptr && set.has_name()) section->name = set.name();
}

MutationErrorPtr BindSectionToSlideApplier::Check(const Presentation& presentation,
                                                  const BaseSlideMutation& mutation) const {
  const auto& bind = As<BindSectionToSlideMutation>(mutation);
  MutationErrorPtr error = CheckSection(presentation, mutation, bind.section_id());
  if (!error->ok()) return error;
  const uint64_t slides = presentation.page_manager()->slide_ids().size();
  // With 5 slides, the indexes 0 to 4 hold one, 5 is handled below, and 6 and up are refused here.
  // A negative index becomes a huge number in the unsigned cast, so it is refused here too.
  if (static_cast<uint64_t>(bind.first_slide_index()) > slides) {
    return MakeMutationError(SectionBindingSlideIndexOutOfRangeError, mutation);
  }
  // The place after the last slide holds no slide to start at, and the binding would stay as it
  // was.
  if (static_cast<uint64_t>(bind.first_slide_index()) == slides) {
    return MakeMutationError(SectionBindingSlideIndexOutOfRangeError, mutation,
                             "no slide at first_slide_index");
  }
  return error;
}

// The section stores the slide's id and not its index, so the binding still names the same slide
// after slides are added or moved before it. The index is only read at the time of the apply.
void BindSectionToSlideApplier::ApplyInPresentation(Presentation& presentation,
                                                    const BaseSlideMutation& mutation) const {
  const auto& bind = As<BindSectionToSlideMutation>(mutation);
  const std::shared_ptr<Section> section = FindSection(presentation, bind.section_id());
  if (section == nullptr || bind.first_slide_index() < 0) return;
  ErrorOr<Slide> slide = presentation.page_manager()->GetSlideByIndex(bind.first_slide_index());
  // An index that the page manager cannot resolve leaves the former binding in place.
  if (!slide.ok()) return;
  // A lookup that succeeds but gives no slide, or a slide with an empty id, resets the binding to
  // the marker that a new section starts with.
  section->binding_slide_id =
      slide.val != nullptr && !slide->id().empty() ? slide->id() : Section::NO_BINDING_SLIDE;
}

MutationErrorPtr AddThemeApplier::Check(const Presentation& presentation,
                                        const BaseSlideMutation& mutation) const {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  const auto& add = As<AddThemeMutation>(mutation);
  if (presentation.theme_manager()->GetThemeById(add.theme_id())) {
    return MakeMutationError(ThemeHasExistError, mutation);
  }
  // A theme of no colour, font and format schemes is none that a master can show.
  if (add.theme_elements() == nullptr) {
    return MakeMutationError(MutInvalidArgumentError, mutation, "no theme_elements");
  }
  return error;
}

void AddThemeApplier::ApplyInPresentation(Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  const auto& add = As<AddThemeMutation>(mutation);
  // Only the mutation's own test is repeated, not the whole Check. So a stored add without
  // schemes, which Check refuses, still makes a theme on replay, with default empty styles in
  // their place.
  if (add.IsInvalid()) return;
  presentation.theme_manager()->AddTheme(
      add.theme_id(), add.theme_name(),
      add.theme_elements() != nullptr ? *add.theme_elements() : model::CTBaseStyles());
}

MutationErrorPtr RemoveThemeApplier::Check(const Presentation& presentation,
                                           const BaseSlideMutation& mutation) const {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  const std::string& id = As<RemoveThemeMutation>(mutation).theme_id();
  if (presentation.theme_manager()->GetThemeById(id) == nullptr) {
    return MakeMutationError(ThemeNotExistError, mutation);
  }
  // Masters name their theme by id, so removing one that is in use would leave that id naming
  // nothing. One match is enough to refuse.
  for (const auto& master : presentation.page_manager()->slide_masters()) {
    if (master->theme_id == id) return MakeMutationError(ThemeUsedError, mutation);
  }
  // The notes master shows its theme as a slide master does.
  if (ErrorOr<NotesMaster> notes = presentation.page_manager()->GetNotesMaster();
      notes.ok() && notes.val != nullptr && notes->theme_id == id) {
    return MakeMutationError(ThemeUsedError, mutation, "the notes master's");
  }
  return error;
}

void RemoveThemeApplier::ApplyInPresentation(Presentation& presentation,
                                             const BaseSlideMutation& mutation) const {
  // The whole Check runs again, so a theme that is in use or not there is left alone on replay as
  // well.
  if (!Check(presentation, mutation)->ok()) return;
  presentation.theme_manager()->RemoveTheme(As<RemoveThemeMutation>(mutation).theme_id());
}

MutationErrorPtr SetThemeApplier::Check(const Presentation& presentation,
                                        const BaseSlideMutation& mutation) const {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  // Without its schemes a theme keeps its own; a theme that is not there has none to keep.
  const auto& set = As<SetThemeMutation>(mutation);
  // Both conditions are needed to refuse. A known id without schemes passes as a rename, and an
  // unknown id with schemes passes too, since the apply step then adds the theme.
  if (set.theme_elements() == nullptr &&
      presentation.theme_manager()->GetThemeById(set.theme_id()) == nullptr) {
    return MakeMutationError(MutInvalidArgumentError, mutation, "no theme_elements");
  }
  return error;
}

void SetThemeApplier::ApplyInPresentation(Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  const auto& set = As<SetThemeMutation>(mutation);
  if (set.IsInvalid()) return;
  ThemeManager& themes = *presentation.theme_manager();
  // A theme sent by its name alone is renamed: its schemes are not emptied.
  model::CTBaseStyles elements;
  // The schemes sent come first, then those already held. With neither, `elements` stays the empty
  // default, which replay can reach as it runs no Check.
  if (set.theme_elements() != nullptr) {
    elements = *set.theme_elements();
  } else if (const std::shared_ptr<Theme> held = themes.GetThemeById(set.theme_id());
             held != nullptr && held->theme_elements != nullptr) {
    elements = *held->theme_elements;
  }
  // The change is a removal and an add under the same id, so the held schemes must have been
  // copied before this line. Masters that name the theme by its id find the new one without being
  // touched.
  themes.RemoveTheme(set.theme_id());
  themes.AddTheme(set.theme_id(), set.theme_name(), elements);
}

MutationErrorPtr UpdateResourceMapApplier::Check(const Presentation& presentation,
                                                 const BaseSlideMutation& mutation) const {
  MutationErrorPtr error = CheckValid(mutation);
  if (!error->ok()) return error;
  const auto& update = As<UpdateResourceMapMutation>(mutation);
  // The kind must be the one held, also among the three kinds that share their descriptor (which
  // the map would merge into one another): an OLE object sent for a 3D model's id is refused.
  const auto resource = presentation.resource_map_manager()->GetResource(update.id());
  // An id that is not held yet may take any kind. A held one must keep its own: an image sent for
  // an id that is held as a video gets ResourceNotMatchError.
  if (resource != nullptr && resource->type() != update.resource_type()) {
    return MakeMutationError(ResourceNotMatchError, mutation);
  }
  // This counts on font being the highest kind in the enum. A kind added after it needs this bound
  // raised and a case in the switch of the apply method.
  if (update.resource_type() > mutation::pb::ResourceType_font) {
    return MakeMutationError(MutInvalidArgumentError, mutation, "resource_type is no kind");
  }
  return error;
}

void UpdateResourceMapApplier::ApplyInPresentation(Presentation& presentation,
                                                   const BaseSlideMutation& mutation) const {
  // Without this, replay could send a descriptor of one kind to an id that is held as another,
  // which is what Check refuses.
  if (!Check(presentation, mutation)->ok()) return;
  const auto& update = As<UpdateResourceMapMutation>(mutation);
  ResourceMapManager& resources = *presentation.resource_map_manager();
  const std::string& id = update.id();
  // Images, videos and audio have a descriptor type each, which tells the overloads of
  // UpdateResource apart. The other three kinds share one, so their kind has to be passed along
  // with it.
  switch (update.resource_type()) {
    case mutation::pb::ResourceType_image:
      // Only the descriptor that belongs to the kind is read: a video mutation that carries just
      // an image descriptor changes nothing. The same holds for the cases below.
      if (update.image_descriptor()) resources.UpdateResource(id, *update.image_descriptor());
      break;
    case mutation::pb::ResourceType_video:
      if (update.video_descriptor()) resources.UpdateResource(id, *update.video_descriptor());
      break;
    case mutation::pb::ResourceType_audio:
      if (update.audio_descriptor()) resources.UpdateResource(id, *update.audio_descriptor());
      break;
    case mutation::pb::ResourceType_model_3d:
      if (update.model_3d_descriptor()) {
        resources.UpdateResource(id, update.resource_type(), *update.model_3d_descriptor());
      }
      break;
    case mutation::pb::ResourceType_ole:
      if (update.ole_descriptor()) {
        resources.UpdateResource(id, update.resource_type(), *update.ole_descriptor());
      }
      break;
    case mutation::pb::ResourceType_font:
      if (update.font_descriptor()) {
        resources.UpdateResource(id, update.resource_type(), *update.font_descriptor());
      }
      break;
    default:
      break;
  }
}

}  // namespace brevane::docs::core::slide
