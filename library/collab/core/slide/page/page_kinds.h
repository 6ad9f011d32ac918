#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/page/page.h"
#include "collab/core/slide/theme/theme_manager.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// The page kinds. Each adds the properties of its page type as plain members, which the page
// mutations and the exporters read and write; messages are null until a mutation sets them.

// A slide. Added as a temporary page and loaded by the page manager, which keeps its name, `show`
// and `layout_id`.
class Slide : public Page {
 public:
  static constexpr model::STPageType kType = model::STPageType_slide;

  Slide(std::string page_id, std::string shape_tree_id, bool loaded = true)
      : Page(kType, std::move(page_id), std::move(shape_tree_id), loaded) {}

  // Merges `value` into the held override, tags and all, or holds a copy of it.
  void SetColorMappingOverride(const model::CTColorMappingOverride& value) {
    protoutil::MergeOrHold(clr_map_ovr, value);
  }

  std::string layout_id;
  bool show = true;
  bool show_master_sp = true;
  bool show_master_ph_anim = true;
  std::shared_ptr<model::CTColorMappingOverride> clr_map_ovr;

 private:
  friend class PageManager;
  void Reload(bool loaded) {
    Page::Reload(loaded);
    show_master_sp = true;
    show_master_ph_anim = true;
    clr_map_ovr.reset();
  }
};

class SlideMaster : public Page {
 public:
  static constexpr model::STPageType kType = model::STPageType_slideMaster;

  SlideMaster(std::string page_id, std::string shape_tree_id)
      : Page(kType, std::move(page_id), std::move(shape_tree_id)) {}

  std::string theme_id;
  std::shared_ptr<model::CTHeaderFooterPml> hf;
  std::shared_ptr<model::CTColorMapping> clr_map;
  std::shared_ptr<model::CTSlideMasterTextStyles> tx_styles;
  std::shared_ptr<Theme> theme = std::make_shared<Theme>();  // The master's own, never shared.
  std::vector<model::CTExtendedGuide> slide_guide_list;
};

class SlideLayout : public Page {
 public:
  static constexpr model::STPageType kType = model::STPageType_slideLayout;

  SlideLayout(std::string page_id, std::string shape_tree_id)
      : Page(kType, std::move(page_id), std::move(shape_tree_id)) {}

  std::string slide_master_id;  // The master whose layout list holds this layout.
  int32_t layout_type = 0;      // An STSlideLayoutType value.
  std::shared_ptr<model::CTHeaderFooterPml> hf;
  std::shared_ptr<model::CTColorMappingOverride> clr_map_ovr;
  std::vector<model::CTExtendedGuide> slide_guide_list;
  bool show_master_sp = true;
  bool show_master_ph_anim = true;
  std::string matching_name;
};

// A notes page, bound to its slide. Added as a temporary page; loading keeps only the slide id.
class Notes : public Page {
 public:
  static constexpr model::STPageType kType = model::STPageType_notes;

  Notes(std::string page_id, std::string slide_id, std::string shape_tree_id, bool loaded = true)
      : Page(kType, std::move(page_id), std::move(shape_tree_id), loaded),
        slide_id(std::move(slide_id)) {}

  std::string slide_id;
  // Carried for the notes page's own colour mapping; nothing fills it yet.
  std::shared_ptr<model::CTColorMappingOverride> clr_map_ovr;

 private:
  friend class PageManager;
  void Reload(bool loaded) {
    Page::Reload(loaded);
    set_name("");
    clr_map_ovr.reset();
  }
};

class NotesMaster : public Page {
 public:
  static constexpr model::STPageType kType = model::STPageType_notesMaster;

  NotesMaster(std::string page_id, std::string shape_tree_id)
      : Page(kType, std::move(page_id), std::move(shape_tree_id)) {}

  // Each merges its message into the member, tags and all, or makes the member a copy of it when
  // the master has none yet.
  void SetHeaderFooter(const model::CTHeaderFooterPml& value) { protoutil::MergeOrHold(hf, value); }
  void SetNoteStyle(const model::CTTextListStyle& value) {
    protoutil::MergeOrHold(notes_style, value);
  }
  void SetColorMapping(const model::CTColorMapping& value) {
    protoutil::MergeOrHold(clr_map, value);
  }
  void SetExtensionListModify(const model::CTExtensionListModify& value) {
    protoutil::MergeOrHold(ext_lst, value);
  }

  std::string theme_id;
  std::shared_ptr<model::CTHeaderFooterPml> hf;
  std::shared_ptr<model::CTExtensionListModify> ext_lst;
  std::shared_ptr<model::CTTextListStyle> notes_style;
  std::shared_ptr<model::CTColorMapping> clr_map;
};

}  // namespace brevane::docs::core::slide
