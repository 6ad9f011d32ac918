/*
 * Checks and applies the mutations that add, move and remove pages. The checks compare a mutation
 * with the lists and relations kept by PageManager: an index has to fit its list, a source index
 * has to hold the named page, and a layout, master, slide or theme that is named has to exist.
 * ApplyInPresentation changes those lists, while ApplyInPage changes what the page object itself
 * records, such as the id of its layout, master or theme. Adding and moving run their own check
 * again before touching the lists, so approval and change follow the same rules.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

const AddPageMutation& AsAdd(const BaseSlideMutation& mutation) {
  return static_cast<const AddPageMutation&>(mutation);
}

// An index from 0 to `count`; a negative one is out of range.
bool IndexFits(int32_t index, uint64_t count) { return static_cast<uint64_t>(index) <= count; }

// Whether the place `index` of `ids` holds `id`: a move takes the page at its source place, so
// another there would move in its stead.
bool Holds(const std::vector<std::string>& ids, int32_t index, const std::string& id) {
  // The bounds are tested before the element is read. Unlike an insertion index, a source index
  // equal to the size fails: with ids {a, b}, index 1 holds b and index 2 holds nothing.
  return index >= 0 && static_cast<size_t>(index) < ids.size() &&
         ids[static_cast<size_t>(index)] == id;
}

// The place of a new page in a list of `count`: its index, or the end when it has none.
int32_t PlaceOf(const AddPageMutation& add, uint64_t count) {
  // The end is the count itself, which IndexFits lets through: with 3 pages and no index the place
  // is 3, after the last one.
  return add.has_index() ? add.index() : static_cast<int32_t>(count);
}

// A null page, which GetPageById answers for an unknown id, is of no kind, so callers need no test
// of their own.
bool IsKind(const std::shared_ptr<Page>& page, model::STPageType kind) {
  return page != nullptr && page->type() == kind;
}

}  // namespace

MutationErrorPtr AddPageApplier::Check(const Presentation& presentation,
                                       const BaseSlideMutation& mutation) const {
  const AddPageMutation& add = AsAdd(mutation);
  if (ErrorRef invalid = add.IsInvalid()) {
    return MakeMutationError(MutInvalidArgumentError, add, invalid->message);
  }
  const PageManager& pages = *presentation.page_manager();
  // An id already in use is refused; as ApplyInPresentation runs this check too, an addition
  // replayed twice leaves the first page alone.
  if (pages.HasPage(add.page_id())) return MakeMutationError(MutPageNotFoundError, add);
  switch (add.page_type()) {
    case model::STPageType_slide:
      // A slide index may run from 0 to the number of slides: with 3 slides, 3 appends and 4 is
      // refused, as is -1, which becomes a huge unsigned number.
      if (!IndexFits(PlaceOf(add, pages.slide_ids().size()), pages.slide_ids().size())) {
        return MakeMutationError(PagePositionOutOfRangeError, add);
      }
      if (!IsKind(pages.GetPageById(add.layout_id()), model::STPageType_slideLayout)) {
        return MakeMutationError(SlideRelatedLayoutInvalid, add);
      }
      return MakeSlideMutationOK();
    case model::STPageType_slideMaster:
      if (!IndexFits(PlaceOf(add, pages.slide_master_ids().size()),
                     pages.slide_master_ids().size())) {
        return MakeMutationError(PagePositionOutOfRangeError, add);
      }
      if (presentation.theme_manager()->GetThemeById(add.master_theme_id()) == nullptr) {
        return MakeMutationError(ThemeNotExistError, add);
      }
      return MakeSlideMutationOK();
    case model::STPageType_slideLayout: {
      // Bounded by the named master's own layouts, where the layout goes.
      const std::string& master_id = add.master_id();
      const uint64_t layouts = pages.slide_layout_ids(master_id).size();
      // The index is judged before the master, so a layout that fails both tests is answered with
      // 13006.
      if (!IndexFits(PlaceOf(add, layouts), layouts)) {
        return MakeMutationError(PagePositionOutOfRangeError, add);
      }
      if (!IsKind(pages.GetPageById(master_id), model::STPageType_slideMaster)) {
        return MakeMutationError(MutShapeNotFoundError, add);
      }
      return MakeSlideMutationOK();
    }
    case model::STPageType_notes:
      if (!IsKind(pages.GetPageById(add.notes_slide_id()), model::STPageType_slide)) {
        return MakeMutationError(MutShapeNotFoundError, add);
      }
      return MakeSlideMutationOK();
    case model::STPageType_notesMaster:
      if (presentation.theme_manager()->GetThemeById(add.notes_master_theme_id()) == nullptr) {
        return MakeMutationError(ThemeNotExistError, add);
      }
      return MakeSlideMutationOK();
    // A kind without a case passes, and ApplyInPresentation then adds nothing for it.
    default:
      return MakeSlideMutationOK();
  }
}

void AddPageApplier::ApplyInPresentation(Presentation& presentation,
                                         const BaseSlideMutation& mutation) const {
  // A replay does not check first; what the check refuses changes nothing.
  if (!Check(presentation, mutation)->ok()) return;
  const AddPageMutation& add = AsAdd(mutation);
  PageManager& pages = *presentation.page_manager();
  switch (add.page_type()) {
    case model::STPageType_slide:
      pages.AddTemporarySlide(add.page_id(), add.shape_tree_id(),
                              PlaceOf(add, pages.slide_ids().size()), add.layout_id());
      break;
    case model::STPageType_slideMaster:
      pages.AddSlideMaster(add.page_id(), add.shape_tree_id(),
                           PlaceOf(add, pages.slide_master_ids().size()), add.master_theme_id());
      break;
    case model::STPageType_slideLayout:
      // The result can be dropped because the check above has already found the master and judged
      // the place.
      static_cast<void>(
          pages.AddSlideLayout(add.page_id(), add.shape_tree_id(), add.master_id(),
                               PlaceOf(add, pages.slide_layout_ids(add.master_id()).size())));
      break;
    case model::STPageType_notes:
      pages.AddTemporaryNotes(add.page_id(), add.shape_tree_id(), add.notes_slide_id());
      break;
    case model::STPageType_notesMaster:
      pages.AddNotesMaster(add.page_id(), add.shape_tree_id(), add.notes_master_theme_id());
      break;
    default:
      break;
  }
}

void AddPageApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const AddPageMutation& add = AsAdd(mutation);
  // Goes by the type of the page, which makes the casts valid, and writes a relation only if the
  // mutation carries it, so an absent one keeps its value.
  switch (page.type()) {
    case model::STPageType_slide:
      if (add.has_layout_id()) static_cast<Slide&>(page).layout_id = add.layout_id();
      break;
    case model::STPageType_slideLayout:
      if (add.has_master_id()) static_cast<SlideLayout&>(page).slide_master_id = add.master_id();
      break;
    case model::STPageType_slideMaster:
      if (add.has_master_theme_id()) {
        static_cast<SlideMaster&>(page).theme_id = add.master_theme_id();
      }
      break;
    case model::STPageType_notesMaster:
      if (add.has_notes_master_theme_id()) {
        static_cast<NotesMaster&>(page).theme_id = add.notes_master_theme_id();
      }
      break;
    default:
      break;
  }
}

std::optional<std::string> AddPageApplier::GetAffectedPageId(
    const Presentation& presentation, const BaseSlideMutation& mutation) const {
  return AsAdd(mutation).page_id();
}

MutationErrorPtr MovePageApplier::Check(const Presentation& presentation,
                                        const BaseSlideMutation& mutation) const {
  const MovePageMutation& move = Of(mutation);
  MutationErrorPtr found = CheckPageModificationMutation(presentation, move, move.page_id());
  if (!found->ok()) return found;
  const PageManager& pages = *presentation.page_manager();
  const auto out_of_insert_range = [&] {
    // The constant serves as its own cause, so the text of this answer names 13007 a second time,
    // in a "caused by" line.
    return MakeMutationErrorBy(PageInsertPositionOutOfRangeError(),
                               PageInsertPositionOutOfRangeError, move);
  };
  // Layouts are listed per master, so a move names two lists: the source has to hold the page, and
  // the destination index is bounded by the destination's own list, which can be another master's.
  if (move.page_type() == model::STPageType_slideLayout) {
    if (!IsKind(pages.GetPageById(move.src_parent_page_id()), model::STPageType_slideMaster)) {
      return MakeMutationError(MutPageNotFoundError, move);
    }
    if (!Holds(pages.slide_layout_ids(move.src_parent_page_id()), move.src_index(),
               move.page_id())) {
      return MakeMutationError(PagePositionOutOfRangeError, move, "page_id is not at src_index");
    }
    if (!IsKind(pages.GetPageById(move.dest_parent_page_id()), model::STPageType_slideMaster)) {
      return MakeMutationError(MutPageNotFoundError, move);
    }
    if (!IndexFits(move.dest_index(), pages.slide_layout_ids(move.dest_parent_page_id()).size())) {
      return out_of_insert_range();
    }
    return MakeSlideMutationOK();
  }
  // A kind without a list here keeps count 0, so only dest_index 0 passes, and ApplyInPresentation
  // then moves nothing. For slides and masters the count is the list's size: with 4 slides,
  // dest_index 4 passes and 5 is refused.
  uint64_t count = 0;
  const std::vector<std::string>* ids = nullptr;
  if (move.page_type() == model::STPageType_slide) ids = &pages.slide_ids();
  if (move.page_type() == model::STPageType_slideMaster) ids = &pages.slide_master_ids();
  if (ids != nullptr) {
    if (!Holds(*ids, move.src_index(), move.page_id())) {
      return MakeMutationError(PagePositionOutOfRangeError, move, "page_id is not at src_index");
    }
    count = ids->size();
  }
  if (!IndexFits(move.dest_index(), count)) return out_of_insert_range();
  return MakeSlideMutationOK();
}

void MovePageApplier::ApplyInPresentation(Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  // In a replay page_id may no longer be at src_index; without this test the move would take
  // whatever page lies there now.
  if (!Check(presentation, mutation)->ok()) return;
  const MovePageMutation& move = Of(mutation);
  PageManager& pages = *presentation.page_manager();
  switch (move.page_type()) {
    case model::STPageType_slide:
      pages.MoveSlide(move.page_id(), move.src_index(), move.dest_index());
      break;
    case model::STPageType_slideMaster:
      pages.MoveSlideMaster(move.page_id(), move.src_index(), move.dest_index());
      break;
    case model::STPageType_slideLayout:
      static_cast<void>(pages.MoveSlideLayout(move.page_id(), move.src_parent_page_id(),
                                              move.dest_parent_page_id(), move.src_index(),
                                              move.dest_index()));
      break;
    default:
      break;
  }
}

void MovePageApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  // Only a layout records the list it lies in, through slide_master_id; the order of slides and
  // masters is kept outside the page, so nothing changes in theirs.
  if (page.type() != model::STPageType_slideLayout) return;
  static_cast<SlideLayout&>(page).slide_master_id = Of(mutation).dest_parent_page_id();
}

MutationErrorPtr RemovePageApplier::Check(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const {
  const RemovePageMutation& remove = Of(mutation);
  MutationErrorPtr found = CheckPageModificationMutation(presentation, remove, remove.page_id());
  if (!found->ok()) return found;
  // The removal takes the page out of the list of its kind: a page of another kind, or a layout of
  // another master, would leave its list naming a page that is gone.
  const PageManager& pages = *presentation.page_manager();
  if (!IsKind(pages.GetPageById(remove.page_id()), remove.page_type())) {
    return MakeMutationError(MutPageNotFoundError, remove, "page_id is no page of page_type");
  }
  if (remove.page_type() == model::STPageType_slideLayout) {
    const std::vector<std::string> layouts = pages.slide_layout_ids(remove.parent_id());
    // A layout that exists under another master is refused: if parent_id lists {L1, L2}, removing
    // L3 fails even though L3 is a layout.
    if (std::ranges::find(layouts, remove.page_id()) == layouts.end()) {
      return MakeMutationError(MutPageNotFoundError, remove, "page_id is no layout of parent_id");
    }
  }
  return MakeSlideMutationOK();
}

void RemovePageApplier::ApplyInPresentation(Presentation& presentation,
                                            const BaseSlideMutation& mutation) const {
  const RemovePageMutation& remove = Of(mutation);
  PageManager& pages = *presentation.page_manager();
  // A removal that names no existing page ends here, before a list is touched.
  if (pages.GetPageById(remove.page_id()) == nullptr) return;
  switch (remove.page_type()) {
    case model::STPageType_slide:
      pages.RemoveSlide(remove.page_id());
      break;
    case model::STPageType_slideMaster:
      pages.RemoveSlideMaster(remove.page_id());
      break;
    case model::STPageType_slideLayout:
      pages.RemoveSlideLayout(remove.page_id(), remove.parent_id());
      break;
    case model::STPageType_notes:
      pages.RemoveNotes(remove.page_id());
      break;
    case model::STPageType_notesMaster:
      pages.RemoveNotesMaster(remove.page_id());
      break;
    default:
      break;
  }
}

void RemovePageApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  // Code that still shares the page object sees it emptied in place: ClearData() runs for every
  // kind, then the switch resets the fields that belong to the page's own class.
  page.ClearData();
  switch (page.type()) {
    case model::STPageType_slide: {
      auto& slide = static_cast<Slide&>(page);
      slide.layout_id.clear();
      // The flags go back to true, the same default that the clear flags of a page property
      // mutation restore.
      slide.show = true;
      slide.show_master_sp = true;
      slide.show_master_ph_anim = true;
      slide.clr_map_ovr.reset();
      break;
    }
    case model::STPageType_slideMaster: {
      auto& master = static_cast<SlideMaster&>(page);
      master.theme_id.clear();
      master.hf.reset();
      master.clr_map.reset();
      master.tx_styles.reset();
      // A fresh empty theme takes the place of the old one rather than null, so that the pointer
      // can still be followed; the old theme is not changed and lives on with its other holders.
      master.theme = std::make_shared<Theme>();
      master.slide_guide_list.clear();
      break;
    }
    case model::STPageType_slideLayout: {
      auto& layout = static_cast<SlideLayout&>(page);
      layout.slide_master_id.clear();
      layout.matching_name.clear();
      layout.layout_type = 0;
      layout.hf.reset();
      layout.clr_map_ovr.reset();
      layout.slide_guide_list.clear();
      layout.show_master_sp = true;
      layout.show_master_ph_anim = true;
      break;
    }
    case model::STPageType_notes:
      static_cast<Notes&>(page).clr_map_ovr.reset();
      break;
    case model::STPageType_notesMaster: {
      auto& master = static_cast<NotesMaster&>(page);
      master.theme_id.clear();
      master.hf.reset();
      master.ext_lst.reset();
      master.notes_style.reset();
      master.clr_map.reset();
      break;
    }
    default:
      break;
  }
}

}  // namespace brevane::docs::core::slide
