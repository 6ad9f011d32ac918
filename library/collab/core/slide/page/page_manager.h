#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/container/insertion_ordered_map.h"
#include "collab/core/slide/page/page_kinds.h"

namespace brevane::docs::core::slide {

// Moves the element at `from` to stand at `to`; the others keep their order. A `to` past the end
// counts as the last position; a negative position, or a `from` past the end, changes nothing.
template <typename T>
void MoveInList(std::vector<T>& list, int32_t from, int32_t to);

// All pages of one presentation by id, the order of the slides, of the slide masters and of each
// master's layouts, the notes page of each slide and the notes master.
//
// An add whose page id is taken changes nothing, and an index past the end of its list appends.
// Removals do not cascade: a removed slide leaves its notes page, a removed master its layouts.
// Failures carry 13501 for a failed slide lookup, 13510 for a missing or null page, 13509 for a
// page of the wrong kind and 13511 for a page not loaded.
class PageManager {
 public:
  // Null when absent.
  std::shared_ptr<Page> GetPageById(const std::string& id) const;
  bool HasPage(const std::string& id) const { return pages_.contains(id); }
  // False for an unknown id and for a temporary page.
  bool HasLoaded(const std::string& id) const;
  // Every page, in the order in which they were added.
  std::shared_ptr<std::vector<std::shared_ptr<Page>>> pages() const;
  std::vector<std::string> page_ids() const;

  // Loads a temporary slide or notes page in place; any other page stays as it is.
  void InitPageFromTemporary(const std::string& id);
  void InitSlideFromTemporary(const std::shared_ptr<Page>& page);
  void InitNotesFromTemporary(const std::shared_ptr<Page>& page);
  // Puts a loaded slide or notes page back to a temporary one with no content, as a replay cut
  // short leaves it to be replayed whole; the name, `show` and `layout_id` of a slide stay.
  void ReturnToTemporary(const std::string& id);

  const std::vector<std::string>& slide_ids() const { return slide_ids_; }
  void AddTemporarySlide(const std::string& page_id, const std::string& shape_tree_id,
                         int32_t index, const std::string& layout_id);
  void RemoveSlide(const std::string& id);
  // The id is not consulted.
  void MoveSlide(const std::string& id, int32_t from, int32_t to);
  // A temporary slide is a slide too, a Slide whose shape tree is still empty; HasLoaded tells
  // them apart. The lookups, slides() and those of notes pages hand temporary pages out with the
  // loaded ones: a rebuild binds its sections to slides by position before it loads them, and the
  // frame of a presentation that is only partly loaded still lists every slide, so leaving them
  // out would unbind the sections and drop the slides that were not yet needed.
  ErrorOr<Slide> GetSlideById(const std::string& id) const;
  ErrorOr<Slide> GetSlideByIndex(uint64_t index) const;
  ErrorOr<uint64_t> GetSlideIndexById(const std::string& id) const;
  std::shared_ptr<std::vector<std::shared_ptr<Slide>>> slides() const;

  const std::vector<std::string>& slide_master_ids() const { return slide_master_ids_; }
  void AddSlideMaster(const std::string& page_id, const std::string& shape_tree_id, int32_t index,
                      const std::string& theme_id);
  void RemoveSlideMaster(const std::string& id);
  void MoveSlideMaster(const std::string& id, int32_t from, int32_t to);
  ErrorOr<SlideMaster> GetSlideMasterById(const std::string& id) const;
  std::vector<std::shared_ptr<SlideMaster>> slide_masters() const;

  ErrorOr<void> AddSlideLayout(const std::string& page_id, const std::string& shape_tree_id,
                               const std::string& master_id, int32_t index);
  void RemoveSlideLayout(const std::string& layout_id, const std::string& master_id);
  ErrorOr<void> MoveSlideLayout(const std::string& layout_id, const std::string& from_master_id,
                                const std::string& to_master_id, int32_t from_index,
                                int32_t to_index);
  ErrorOr<SlideLayout> GetLayoutById(const std::string& id) const;
  std::vector<std::string> slide_layout_ids(const std::string& master_id) const;
  // Masters in order, each master's layouts in order.
  std::vector<std::shared_ptr<SlideLayout>> slide_layouts() const;

  // Binds the slide to the new notes page; an earlier notes page of the slide stays in the table.
  void AddTemporaryNotes(const std::string& page_id, const std::string& shape_tree_id,
                         const std::string& slide_id);
  ErrorOr<Notes> GetNotesBySlideId(const std::string& slide_id) const;
  ErrorOr<Notes> GetNotesById(const std::string& id) const;
  // Empty when the slide has none.
  std::string GetNotesIdBySlideId(const std::string& slide_id) const;
  void RemoveNotes(const std::string& notes_id);

  std::string notes_master_id() const { return notes_master_id_; }
  // Nothing while a notes master is recorded: a presentation has one.
  void AddNotesMaster(const std::string& page_id, const std::string& shape_tree_id,
                      const std::string& theme_id);
  ErrorOr<NotesMaster> GetNotesMaster() const;
  void RemoveNotesMaster(const std::string& id);

 private:
  enum class Lookup { kFound, kMissing, kNull, kWrongType };
  struct Found {
    Lookup result;
    std::shared_ptr<Page> page;
  };
  Found Find(const std::string& id, model::STPageType type) const;
  // How a typed lookup names its failures: "{operation} {missing}{id}" for a missing page.
  struct LookupTexts {
    std::string_view operation;
    std::string_view missing;
  };
  template <typename Kind>
  ErrorOr<Kind> Typed(const std::string& id, const LookupTexts& texts) const;
  // The page of `id` is new: stores it and returns true.
  bool Store(const std::shared_ptr<Page>& page);

  InsertionOrderedMap<std::string, std::shared_ptr<Page>> pages_;
  std::vector<std::string> slide_ids_;
  std::vector<std::string> slide_master_ids_;
  std::unordered_map<std::string, std::vector<std::string>> slide_layout_ids_;
  InsertionOrderedMap<std::string, std::string> notes_ids_;  // Slide id to notes id.
  std::string notes_master_id_;
};

template <typename T>
void MoveInList(std::vector<T>& list, int32_t from, int32_t to) {
  if (from < 0 || to < 0 || static_cast<size_t>(from) >= list.size()) return;
  const size_t source = static_cast<size_t>(from);
  const size_t target = std::min(static_cast<size_t>(to), list.size() - 1);
  const auto at = [&list](size_t position) {
    return list.begin() + static_cast<std::ptrdiff_t>(position);
  };
  if (source < target) {
    std::rotate(at(source), at(source + 1), at(target + 1));
  } else if (target < source) {
    std::rotate(at(target), at(source), at(source + 1));
  }
}

}  // namespace brevane::docs::core::slide
