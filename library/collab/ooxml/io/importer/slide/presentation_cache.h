// What the import of one package keeps of its media, pictures, fonts and markup-compatibility
// fallbacks, so that the presentation model can refer to them by resource id, and what the parts of
// a presentation learn for the parts read after them: the order of the slides and masters, the
// layouts of each master, the shape trees of the pages and the parts that shapes refer to. The
// mapping's observers fill the first in every package; the presentation importer the rest.
//
// Every insertion keeps the first value stored under a key.
#pragma once

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/common/resource_type/resource_type.pb.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml {
struct Part;
}  // namespace brevane::docs::ooxml

namespace brevane::docs::ooxml::importer {
class PartContext;
}  // namespace brevane::docs::ooxml::importer

namespace brevane::docs::ooxml::importer::slide {

using core::slide::mutation::pb::ResourceType;

struct CachedResource {
  std::string location;
  std::string resource_id;
  ResourceType type = ResourceType::ResourceType_unknown;
  // The resource that stands in for this one where it cannot be shown (an SVG picture's raster
  // rendition); empty when there is none.
  std::string alternate_id;
};

class PresentationCache {
 public:
  // The resource id of the package location: what the import's resource collector answers, else
  // the location itself. The first call for a location records it with `type`; later calls answer
  // the same and keep that record. An empty location, of a reference that leads to no file that
  // the package gives, records nothing and answers empty.
  std::string CacheResId(const std::string& location, ResourceType type,
                         const PartContext& part_context);
  // Records `alternate_id` as the stand-in of the resource at `location`, for the record that
  // CacheResId makes or made of it, now and after TakeResources. The first one recorded is kept.
  void SetAlternate(const std::string& location, std::string alternate_id);
  // In the order in which they were first cached.
  const std::vector<CachedResource>& resources() const { return resources_; }
  // Those cached since the last call, in that order, and forgets them: a location cached again
  // afterwards is recorded anew, for the page that meets it then.
  std::vector<CachedResource> TakeResources();

  // The slides, by part id in the order of the presentation's list. Replaced whole.
  void set_slide_ids(std::vector<std::string> ids) { slide_ids_ = std::move(ids); }
  const std::vector<std::string>& slide_ids() const { return slide_ids_; }
  void set_slide_id(std::string_view id, uint64_t position);
  // The position that set_slide_id recorded; nothing for a slide that is not listed.
  std::optional<uint64_t> SlideIndex(std::string_view id) const;

  // Records that the slide `slide_id` relates the notes part at `notes_location`; the first slide
  // that does keeps it.
  void set_notes_owner(std::string_view notes_location, std::string_view slide_id) {
    notes_owners_.try_emplace(std::string(notes_location), slide_id);
  }
  // The slide that relates the notes part at `notes_location`; null when none read so far does.
  const std::string* FindNotesOwner(std::string_view notes_location) const {
    const auto found = notes_owners_.find(notes_location);
    return found == notes_owners_.end() ? nullptr : &found->second;
  }

  // Records that the slide's event went out; false when it had already.
  bool MarkSlideAnnounced(std::string_view id) { return announced_slides_.emplace(id).second; }

  // The slide masters by part id; a master's position is its index. Replaced whole.
  void set_slide_master_ids(std::vector<std::string> ids);
  // Appends a master that is not listed yet, and returns its index among the masters added so
  // far: masters are read in the order of the list, and one that the package lacks, or that
  // cannot be read, takes no place in the model.
  int32_t AddSlideMaster(std::string_view id);
  std::optional<int32_t> GetSlideMasterIndex(std::string_view id) const;
  // Whether a master part was read, which every deck needs.
  bool master_read() const { return master_read_ > 0; }

  // Records that the theme part `id` was read and its theme added.
  void AddTheme(std::string_view id) { themes_.emplace(id); }
  bool HasTheme(std::string_view id) const { return themes_.contains(id); }
  // The theme that a master takes whose own is missing or unreadable; empty until one does.
  std::string default_theme_id;

  // A placeholder of a page, as a slide's placeholders find their layout's: by index where it has
  // one (not 0), else by kind (a `model::STPlaceholderType`, `obj` where the file gives none).
  struct Placeholder {
    int type = 0;
    int32_t index = 0;
  };
  // A layout's master and its position in that master's list; once the layout part is read, its
  // location, name and placeholders too.
  struct LayoutEntry {
    std::string master_id;
    uint64_t position = 0;
    std::string location;  // Empty where the master's listing leads to no part.
    std::string master_location;
    bool in_package = true;
    std::string name;
    std::vector<Placeholder> placeholders;
  };
  void set_slide_layout_id(std::string_view layout_id, std::string master_id, uint64_t position);
  // Null for a layout that no master read so far lists.
  const LayoutEntry* FindSlideLayout(std::string_view layout_id) const;
  LayoutEntry* FindSlideLayout(std::string_view layout_id);
  // The layouts that masters listed, in the order of their first listing.
  const std::vector<std::string>& layout_ids() const { return layout_ids_; }

  // The layout of slides whose own is not known.
  std::optional<std::string> default_layout_id;

  void CacheShapeTreeId(std::string_view page_id, std::string shape_tree_id);
  // Null when the page has none.
  const std::string* FindShapeTreeId(std::string_view page_id) const;

  void SaveShapeTreeMutations(std::string_view page_id, core::MutationList mutations);
  // The page's mutations as saved; empty for a page that has none, or whose mutations were taken.
  const core::MutationList& ShapeTreeMutations(std::string_view page_id) const;
  // The page's mutations, which the cache then forgets, so that they live no longer than the
  // page's command; the page keeps its key, so none are saved under it again. Empty for a page
  // that has none.
  core::MutationList TakeShapeTreeMutations(std::string_view page_id);

  // The ids of the shapes that the shape tree of a page added, in order.
  void CacheAddedShapeIds(std::string_view page_id, std::vector<std::string> shape_ids);
  // Null when none were cached.
  const std::vector<std::string>* FindAddedShapeIds(std::string_view page_id) const;

  // Slide parts of the list that no relationship reaches, for the import to read with the
  // others.
  std::vector<std::shared_ptr<ooxml::Part>> recovered_slides;

  // The add-page mutations of the slides, then the section mutations, which go out with the first
  // slide.
  core::MutationList pending_mutations;

  // The message of a part that shapes refer to (a chart, chart style, colour style, diagram part,
  // diagram drawing or ink), under the id by which they look it up.
  template <typename Message>
  void SaveReferencedPart(std::string_view id, std::shared_ptr<const Message> message) {
    referenced_parts_[Message::descriptor()].try_emplace(std::string(id), std::move(message));
  }
  // Null when none of that kind is kept under `id`.
  template <typename Message>
  std::shared_ptr<const Message> FindReferencedPart(std::string_view id) const {
    const auto kind = referenced_parts_.find(Message::descriptor());
    if (kind == referenced_parts_.end()) return nullptr;
    const auto found = kind->second.find(id);
    if (found == kind->second.end()) return nullptr;
    return std::static_pointer_cast<const Message>(found->second);
  }

  // Keeps the mc:Fallback element `fallback` under `key` unless one is kept there already.
  void SaveMcFallback(std::string_view key, TreeNodePtr fallback);
  // Null when none is kept.
  TreeNodePtr FindMcFallback(std::string_view key) const;

  // The picture that a shape of a legacy drawing shows: its resource location, and its part's
  // name in the package, which may lack it.
  struct LegacyPicture {
    std::string location;
    std::string part;
  };
  // Keeps the picture that the shape `shape_id` of the legacy drawing at `drawing` shows, unless
  // one is kept for that shape already.
  void SaveLegacyPicture(std::string_view drawing, std::string_view shape_id,
                         LegacyPicture picture);
  // Null when none is kept.
  const LegacyPicture* FindLegacyPicture(std::string_view drawing, std::string_view shape_id) const;

 private:
  std::vector<CachedResource> resources_;
  StringMap<size_t> resource_index_;   // Location to position in `resources_`.
  StringMap<std::string> alternates_;  // Location to the id of its stand-in.
  StringMap<TreeNodePtr> fallbacks_;
  StringMap<LegacyPicture> legacy_pictures_;  // By drawing location, a NUL and the shape id.

  std::vector<std::string> slide_ids_;
  StringMap<uint64_t> slide_positions_;
  StringSet announced_slides_;
  StringMap<std::string> notes_owners_;  // Notes part location to the slide that relates it.
  std::vector<std::string> slide_master_ids_;
  StringMap<int32_t> master_positions_;  // The first position of each id.
  int32_t master_read_ = 0;              // The masters added.
  StringSet themes_;
  StringMap<LayoutEntry> layouts_;
  std::vector<std::string> layout_ids_;
  StringMap<std::string> shape_tree_ids_;
  StringMap<core::MutationList> shape_tree_mutations_;
  StringMap<std::vector<std::string>> added_shape_ids_;
  std::unordered_map<const google::protobuf::Descriptor*,
                     StringMap<std::shared_ptr<const google::protobuf::Message>>>
      referenced_parts_;
};

// Kept under ExtraType::kSlide of the import package context.
class SlideExtra final : public Extra {
 public:
  bool empty() const override { return false; }

  PresentationCache& cache() { return *cache_; }
  const std::shared_ptr<PresentationCache>& shared_cache() const { return cache_; }

 private:
  std::shared_ptr<PresentationCache> cache_ = std::make_shared<PresentationCache>();
};

// The slide extra of the package of `part_context`, made and stored when there is none. Null
// only without a package context.
std::shared_ptr<SlideExtra> GetOrCreateSlideExtra(const PartContext& part_context);

}  // namespace brevane::docs::ooxml::importer::slide
