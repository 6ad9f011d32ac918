/*
 * Gives a presentation its four managers and, on Clear, swaps them for fresh ones and puts the
 * presentation-wide properties back to their starting values.
 */
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

Presentation::Presentation()
    : page_manager_(std::make_shared<PageManager>()),
      section_manager_(std::make_shared<SectionManager>()),
      theme_manager_(std::make_shared<ThemeManager>()),
      resource_map_manager_(std::make_shared<ResourceMapManager>()) {}

void Presentation::Clear() {
  // The managers are replaced, not emptied, so a shared_ptr copied before Clear still holds the
  // old contents; callers must fetch the managers again.
  page_manager_ = std::make_shared<PageManager>();
  section_manager_ = std::make_shared<SectionManager>();
  theme_manager_ = std::make_shared<ThemeManager>();
  resource_map_manager_ = std::make_shared<ResourceMapManager>();
  presentation_pr.reset();
  table_style_list.reset();
  view_pr.reset();
  default_text_style.reset();
  embedded_font_list.reset();
  slide_guides.clear();
  show_special_pls_on_title_sld = true;
  first_slide_num = 1;
  slide_size.Clear();
  notes_size.Clear();
}

}  // namespace brevane::docs::core::slide
