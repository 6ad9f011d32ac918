/*
 * Holds a presentation's pages in one map by id and keeps their order apart from it, in id lists
 * for slides, for masters and for the layouts of each master, with a map from slide id to notes
 * page id and one notes master id. Adding a page goes through Store first, and its id enters a
 * list or binding only when Store accepts it, so a taken id leaves both as they were. Typed
 * getters go through Find, which settles presence, null and kind before a cast is made. Slides and
 * notes pages arrive as temporary pages and are loaded, or turned back, in place, so their place
 * in the order and pointers to them stay valid while their content starts anew.
 */
#include "collab/core/slide/page/page_manager.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace brevane::docs::core::slide {
namespace {

// The slide getters report each failure under 13501, a wrong kind included, so only the message
// tells the cases apart. Masters, layouts and notes separate a wrong kind (13509) from a missing
// or null page (13510).
inline constexpr ErrorConst kSlideLookup{13501, "slide lookup failed"};
inline constexpr ErrorConst kWrongPageKind{13509, "page of the wrong kind"};
inline constexpr ErrorConst kMissingPage{13510, "page is missing"};
inline constexpr ErrorConst kNotLoaded{13511, "page is not loaded"};

// Inserts `id` before the entry at `index`; an index outside the list appends or prepends.
void InsertAt(std::vector<std::string>& list, int32_t index, const std::string& id) {
  // Negatives are raised to 0 before the cast, since -1 as size_t would be huge and append instead
  // of prepend. In a list of 4, index -3 gives 0, 2 stays 2 and 9 gives 4.
  const size_t position = std::min(static_cast<size_t>(std::max(index, 0)), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), id);
}

void EraseFirst(std::vector<std::string>& list, const std::string& id) {
  const auto found = std::find(list.begin(), list.end(), id);
  if (found != list.end()) list.erase(found);
}

int TypeNumber(const Page& page) { return static_cast<int>(page.type()); }

// The cast is unchecked, so callers must have matched the page's type to Kind::kType first.
template <typename Kind>
ErrorOr<Kind> As(const std::shared_ptr<Page>& page) {
  return MakeOKWithShared(std::static_pointer_cast<Kind>(page));
}

}  // namespace

// Maps each outcome of Find to its error; `texts` supplies the operation's name and the wording
// for a missing id, which differs between getters.
template <typename Kind>
ErrorOr<Kind> PageManager::Typed(const std::string& id, const LookupTexts& texts) const {
  const Found found = Find(id, Kind::kType);
  switch (found.result) {
    case Lookup::kMissing:
      return kMissingPage("{} {}{}", texts.operation, texts.missing, id);
    case Lookup::kNull:
      return kMissingPage("{} page is nullptr, id: {}", texts.operation, id);
    case Lookup::kWrongType:
      return kWrongPageKind("{} wrong type, id: {}, type: {}", texts.operation, id,
                            TypeNumber(*found.page));
    case Lookup::kFound:
      break;
  }
  return As<Kind>(found.page);
}

// The tests run in this order because each relies on the one before: the type can be read only
// from a page that is not null. The page is handed back for a wrong type too, so that callers can
// put its type number in the message.
PageManager::Found PageManager::Find(const std::string& id, model::STPageType type) const {
  const std::shared_ptr<Page>* page = pages_.Find(id);
  if (page == nullptr) return {Lookup::kMissing, nullptr};
  if (*page == nullptr) return {Lookup::kNull, nullptr};
  if ((*page)->type() != type) return {Lookup::kWrongType, *page};
  return {Lookup::kFound, *page};
}

// True only when the page was entered. With a taken id the held page stays and the new one is
// dropped, so callers must not touch their lists on false.
bool PageManager::Store(const std::shared_ptr<Page>& page) {
  return pages_.TryEmplace(page->id(), page).second;
}

// Null both for an unknown id and for an entry that holds null; callers that need to tell them
// apart use Find.
std::shared_ptr<Page> PageManager::GetPageById(const std::string& id) const {
  const std::shared_ptr<Page>* page = pages_.Find(id);
  return page ? *page : nullptr;
}

bool PageManager::HasLoaded(const std::string& id) const {
  const std::shared_ptr<Page> page = GetPageById(id);
  return page && page->HasLoaded();
}

// Follows the iteration order of the map, not the order of the slides; slides() gives that.
std::shared_ptr<std::vector<std::shared_ptr<Page>>> PageManager::pages() const {
  auto all = std::make_shared<std::vector<std::shared_ptr<Page>>>();
  all->reserve(pages_.size());
  for (const auto& [id, page] : pages_) all->push_back(page);
  return all;
}

std::vector<std::string> PageManager::page_ids() const {
  std::vector<std::string> ids;
  ids.reserve(pages_.size());
  for (const auto& [id, page] : pages_) ids.push_back(page->id());
  return ids;
}

// A loaded page is left alone, because reloading would discard its content. At most one of the two
// calls acts, as a page has one type.
void PageManager::InitPageFromTemporary(const std::string& id) {
  const std::shared_ptr<Page> page = GetPageById(id);
  if (!page || page->HasLoaded()) return;
  if (page->type() == Notes::kType) InitNotesFromTemporary(page);
  if (page->type() == Slide::kType) InitSlideFromTemporary(page);
}

void PageManager::InitSlideFromTemporary(const std::shared_ptr<Page>& page) {
  if (page && page->type() == Slide::kType && !page->HasLoaded()) {
    // Reload is not virtual, so the cast decides which one runs: the one in Slide also resets the
    // slide's own members, which Page::Reload knows nothing of.
    static_cast<Slide&>(*page).Reload(true);
  }
}

void PageManager::InitNotesFromTemporary(const std::shared_ptr<Page>& page) {
  if (page && page->type() == Notes::kType && !page->HasLoaded()) {
    static_cast<Notes&>(*page).Reload(true);
  }
}

// Content is dropped, but the page stays in the map and its id in the lists and bindings, so a
// slide keeps its position. Masters and layouts match neither branch and stay loaded.
void PageManager::ReturnToTemporary(const std::string& id) {
  const std::shared_ptr<Page> page = GetPageById(id);
  if (!page || !page->HasLoaded()) return;
  if (page->type() == Slide::kType) static_cast<Slide&>(*page).Reload(false);
  if (page->type() == Notes::kType) static_cast<Notes&>(*page).Reload(false);
}

void PageManager::AddTemporarySlide(const std::string& page_id, const std::string& shape_tree_id,
                                    int32_t index, const std::string& layout_id) {
  auto slide = std::make_shared<Slide>(page_id, shape_tree_id, /*loaded=*/false);
  slide->layout_id = layout_id;
  if (Store(slide)) InsertAt(slide_ids_, index, page_id);
}

// The slide's notes page and its binding are not touched here; RemoveNotes drops those.
void PageManager::RemoveSlide(const std::string& id) {
  EraseFirst(slide_ids_, id);
  pages_.Erase(id);
}

// The entry is picked by `from` alone; the id takes no part.
void PageManager::MoveSlide(const std::string& /*id*/, int32_t from, int32_t to) {
  MoveInList(slide_ids_, from, to);
}

ErrorOr<Slide> PageManager::GetSlideById(const std::string& id) const {
  const Found found = Find(id, Slide::kType);
  if (found.result != Lookup::kFound)
    return kSlideLookup("GetSlideById slide does not exit, id: {}", id);
  return As<Slide>(found.page);
}

ErrorOr<Slide> PageManager::GetSlideByIndex(uint64_t index) const {
  // With 3 slides, indexes 0 to 2 pass and 3 is refused. The index is unsigned, so a negative
  // value converted by a caller becomes huge and is refused as well.
  if (index >= slide_ids_.size()) {
    return kSlideLookup("GetSlideByIndex slide does not exit, index: {}, slide_size: {}", index,
                        slide_ids_.size());
  }
  const Found found = Find(slide_ids_[index], Slide::kType);
  switch (found.result) {
    case Lookup::kMissing:
      return kSlideLookup("GetSlideByIndex slide does not exit, index: {}", index);
    case Lookup::kNull:
      return kSlideLookup("GetSlideByIndex slide is nullptr, index: {}", index);
    case Lookup::kWrongType:
      return kSlideLookup("GetSlideByIndex wrong type, index: {}, type: {}", index,
                          TypeNumber(*found.page));
    case Lookup::kFound:
      break;
  }
  return As<Slide>(found.page);
}

// Inverse of GetSlideByIndex, by a linear search. A slide must be both in the map and in the order
// list; being absent from the list has its own message.
ErrorOr<uint64_t> PageManager::GetSlideIndexById(const std::string& id) const {
  const Found found = Find(id, Slide::kType);
  if (found.result == Lookup::kMissing || found.result == Lookup::kNull) {
    return kSlideLookup("GetSlideIndexById slide does not exit, id: {}", id);
  }
  if (found.result == Lookup::kWrongType) {
    return kSlideLookup("GetSlideIndexById wrong type, id: {}, type: {}", id,
                        TypeNumber(*found.page));
  }
  const auto position = std::find(slide_ids_.begin(), slide_ids_.end(), id);
  if (position == slide_ids_.end()) {
    return kSlideLookup("GetSlideIndexById slide_id is not in slide_ids_, id: {}", id);
  }
  return static_cast<uint64_t>(position - slide_ids_.begin());
}

// In slide order. Ids that do not resolve to a slide are skipped, so positions here match those in
// slide_ids_ only when every id resolves.
std::shared_ptr<std::vector<std::shared_ptr<Slide>>> PageManager::slides() const {
  auto all = std::make_shared<std::vector<std::shared_ptr<Slide>>>();
  for (const std::string& id : slide_ids_) {
    if (ErrorOr<Slide> slide = GetSlideById(id); slide.ok()) all->push_back(slide.val);
  }
  return all;
}

void PageManager::AddSlideMaster(const std::string& page_id, const std::string& shape_tree_id,
                                 int32_t index, const std::string& theme_id) {
  auto master = std::make_shared<SlideMaster>(page_id, shape_tree_id);
  master->theme_id = theme_id;
  if (!Store(master)) return;
  InsertAt(slide_master_ids_, index, page_id);
  // Gives the master an empty layout list at once, so that MoveSlideLayout accepts it as a
  // destination before it has any layout of its own.
  slide_layout_ids_.try_emplace(page_id);
}

void PageManager::RemoveSlideMaster(const std::string& id) {
  EraseFirst(slide_master_ids_, id);
  pages_.Erase(id);
}

void PageManager::MoveSlideMaster(const std::string& /*id*/, int32_t from, int32_t to) {
  MoveInList(slide_master_ids_, from, to);
}

ErrorOr<SlideMaster> PageManager::GetSlideMasterById(const std::string& id) const {
  return Typed<SlideMaster>(id, {"GetSlideMasterById", "page does not exist, id: "});
}

std::vector<std::shared_ptr<SlideMaster>> PageManager::slide_masters() const {
  std::vector<std::shared_ptr<SlideMaster>> all;
  for (const std::string& id : slide_master_ids_) {
    if (ErrorOr<SlideMaster> master = GetSlideMasterById(id); master.ok()) {
      all.push_back(master.val);
    }
  }
  return all;
}

ErrorOr<void> PageManager::AddSlideLayout(const std::string& page_id,
                                          const std::string& shape_tree_id,
                                          const std::string& master_id, int32_t index) {
  if (!pages_.contains(master_id)) {
    return kMissingPage("AddSlideLayout master does not exist, id: {},", master_id);
  }
  auto layout = std::make_shared<SlideLayout>(page_id, shape_tree_id);
  layout->slide_master_id = master_id;
  // A taken page id counts as success and changes nothing; only an unknown master is an error.
  if (!Store(layout)) return {};
  InsertAt(slide_layout_ids_[master_id], index, page_id);
  return {};
}

void PageManager::RemoveSlideLayout(const std::string& layout_id, const std::string& master_id) {
  const auto list = slide_layout_ids_.find(master_id);
  // Without a layout list for this master nothing is removed, and the layout's page stays in the
  // map too.
  if (list == slide_layout_ids_.end()) return;
  EraseFirst(list->second, layout_id);
  pages_.Erase(layout_id);
}

// Every check comes before the first change, so a failed move leaves the layout's master and both
// lists as they were.
ErrorOr<void> PageManager::MoveSlideLayout(const std::string& layout_id,
                                           const std::string& from_master_id,
                                           const std::string& to_master_id, int32_t from_index,
                                           int32_t to_index) {
  const std::shared_ptr<Page> page = GetPageById(layout_id);
  if (!page) return kMissingPage("MoveSlideLayout page does not exists, id:{}", layout_id);
  if (!page->HasLoaded())
    return kNotLoaded("MoveSlideLayout page is not loaded, id: {}", layout_id);
  if (page->type() != SlideLayout::kType) {
    return kWrongPageKind("MoveSlideLayout wrong type, id: {}, type: {}", layout_id,
                          TypeNumber(*page));
  }
  auto& layout = static_cast<SlideLayout&>(*page);
  const auto to_list = slide_layout_ids_.find(to_master_id);
  if (to_list == slide_layout_ids_.end()) {
    return kMissingPage("MoveSlideLayout master has no layouts, id: {}", to_master_id);
  }
  // Within one master the list is only reordered, and `from_master_id` is not consulted.
  if (layout.slide_master_id == to_master_id) {
    MoveInList(to_list->second, from_index, to_index);
    return {};
  }
  const auto from_list = slide_layout_ids_.find(from_master_id);
  if (from_list == slide_layout_ids_.end()) {
    return kMissingPage("MoveSlideLayout master has no layouts, id: {}", from_master_id);
  }
  // The layout's own master id and the two lists must change together, as the test above relies on
  // that id to tell a reorder from a move between masters.
  layout.slide_master_id = to_master_id;
  EraseFirst(from_list->second, layout_id);
  InsertAt(to_list->second, to_index, layout_id);
  return {};
}

ErrorOr<SlideLayout> PageManager::GetLayoutById(const std::string& id) const {
  return Typed<SlideLayout>(id, {"GetLayoutById", "page does not exist, id: "});
}

std::vector<std::string> PageManager::slide_layout_ids(const std::string& master_id) const {
  const auto list = slide_layout_ids_.find(master_id);
  return list == slide_layout_ids_.end() ? std::vector<std::string>() : list->second;
}

// Ordered by master, then by place in the master's list: masters B, A with lists B [b1] and A [a1,
// a2] give b1, a1, a2.
std::vector<std::shared_ptr<SlideLayout>> PageManager::slide_layouts() const {
  std::vector<std::shared_ptr<SlideLayout>> all;
  for (const std::string& master_id : slide_master_ids_) {
    const auto list = slide_layout_ids_.find(master_id);
    if (list == slide_layout_ids_.end()) continue;
    for (const std::string& id : list->second) {
      if (ErrorOr<SlideLayout> layout = GetLayoutById(id); layout.ok()) all.push_back(layout.val);
    }
  }
  return all;
}

void PageManager::AddTemporaryNotes(const std::string& page_id, const std::string& shape_tree_id,
                                    const std::string& slide_id) {
  // The Notes constructor takes the slide id before the shape tree id, the reverse of this
  // method's parameters. All are strings, so a swap would compile unnoticed.
  if (Store(std::make_shared<Notes>(page_id, slide_id, shape_tree_id, /*loaded=*/false))) {
    notes_ids_.InsertOrAssign(slide_id, page_id);
  }
}

// Two lookups, slide id to notes id and then notes id to page, so a missing binding and a bound id
// without a page fail with different ids in the message.
ErrorOr<Notes> PageManager::GetNotesBySlideId(const std::string& slide_id) const {
  const std::string* notes_id = notes_ids_.Find(slide_id);
  if (notes_id == nullptr) {
    return kMissingPage("GetNotesBySlideId notes does not exist, slide_id:{}", slide_id);
  }
  return Typed<Notes>(*notes_id, {"GetNotesBySlideId", "notes does not exist, note_id:"});
}

ErrorOr<Notes> PageManager::GetNotesById(const std::string& id) const {
  return Typed<Notes>(id, {"GetNotesById", "notes does not exist, note_id:"});
}

std::string PageManager::GetNotesIdBySlideId(const std::string& slide_id) const {
  const std::string* notes_id = notes_ids_.Find(slide_id);
  return notes_id ? *notes_id : "";
}

void PageManager::RemoveNotes(const std::string& notes_id) {
  for (const auto& [slide_id, bound] : notes_ids_) {
    if (bound == notes_id) {
      // The key is copied because `slide_id` refers into the entry being erased, and the loop ends
      // here because erasing may invalidate its iterator.
      notes_ids_.Erase(std::string(slide_id));
      break;
    }
  }
  pages_.Erase(notes_id);
}

void PageManager::AddNotesMaster(const std::string& page_id, const std::string& shape_tree_id,
                                 const std::string& theme_id) {
  // The first notes master wins; later calls do nothing until RemoveNotesMaster clears the held
  // id.
  if (!notes_master_id_.empty()) return;
  auto master = std::make_shared<NotesMaster>(page_id, shape_tree_id);
  master->theme_id = theme_id;
  if (Store(master)) notes_master_id_ = page_id;
}

// Sorts outcomes as Typed does, but the messages for a missing or null page carry no id.
ErrorOr<NotesMaster> PageManager::GetNotesMaster() const {
  const Found found = Find(notes_master_id_, NotesMaster::kType);
  switch (found.result) {
    case Lookup::kMissing:
      return kMissingPage("GetNotesMaster page does not exist");
    case Lookup::kNull:
      return kMissingPage("GetNotesMaster page is nullptr");
    case Lookup::kWrongType:
      return kWrongPageKind("GetNotesMaster wrong type, id: {}, type: {}", found.page->id(),
                            TypeNumber(*found.page));
    case Lookup::kFound:
      break;
  }
  return As<NotesMaster>(found.page);
}

void PageManager::RemoveNotesMaster(const std::string& id) {
  notes_master_id_.clear();
  pages_.Erase(id);
}

}  // namespace brevane::docs::core::slide
