#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "collab/core/base/docs/docs.h"
#include "collab/core/slide/page/page_manager.h"
#include "collab/core/slide/presentation/resource_map.h"
#include "collab/core/slide/presentation/section_manager.h"
#include "collab/core/slide/theme/theme_manager.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// One presentation in memory: its pages, sections, themes and resources, each in a manager that is
// never null and lives as long as the presentation, and the presentation-wide properties, which
// the presentation mutations replace whole. It is built and changed only by slide mutations, on
// one thread at a time.
class Presentation : public Docs {
 public:
  Presentation();
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

  DocsType type() const override { return DocsType::kSlide; }
  // Back to an empty presentation.
  void Clear() override;
  // Null: a presentation is not copied.
  std::shared_ptr<Docs> Clone() const override { return nullptr; }
  void BeforeOpenSet() override {}
  void AfterOpenSet() override {}

  const std::shared_ptr<PageManager>& page_manager() const { return page_manager_; }
  const std::shared_ptr<SectionManager>& section_manager() const { return section_manager_; }
  const std::shared_ptr<ThemeManager>& theme_manager() const { return theme_manager_; }
  const std::shared_ptr<ResourceMapManager>& resource_map_manager() const {
    return resource_map_manager_;
  }

  // Null until a mutation sets them.
  std::shared_ptr<model::CTPresentationProperties> presentation_pr;
  std::shared_ptr<model::CTTableStyleList> table_style_list;
  std::shared_ptr<model::CTViewProperties> view_pr;
  std::shared_ptr<model::CTTextListStyle> default_text_style;
  std::shared_ptr<model::CTEmbeddedFontList> embedded_font_list;
  std::vector<model::CTExtendedGuide> slide_guides;
  bool show_special_pls_on_title_sld = true;
  int32_t first_slide_num = 1;
  model::CTSlideSize slide_size;
  model::CTPositiveSize2D notes_size;

 private:
  std::shared_ptr<PageManager> page_manager_;
  std::shared_ptr<SectionManager> section_manager_;
  std::shared_ptr<ThemeManager> theme_manager_;
  std::shared_ptr<ResourceMapManager> resource_map_manager_;
};

}  // namespace brevane::docs::core::slide
