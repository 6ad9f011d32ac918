#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/exporter/visitor/property_visitors.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/io/presentation/exporter/visitor/slide_parts.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// The number of the first master: master ids and layout ids share one range from 2^31.
constexpr uint64_t kFirstMasterNumber = uint64_t{1} << 31;
constexpr uint64_t kFirstSlideNumber = 256;
// A portrait page of 7.5 by 10 inches, for a notes size that the model leaves open.
constexpr int64_t kDefaultNotesWidth = 6'858'000;
constexpr int64_t kDefaultNotesHeight = 9'144'000;

constexpr std::string_view kSectionListUri = "{521415D9-36F7-43E2-AB2F-B90AF26B5E84}";
constexpr std::string_view kGuideListUri = "{EFAFB233-063F-42B5-8137-9DF3F51BA10A}";

std::string NewSectionId() {
  std::string id = core::uniqueid::GenerateUuid();
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "{" + id + "}";
}

// The sections in slide order, each with the slides up to the next bound section; unbound
// sections last, in model order, with no slides.
void ExportSections(const core::slide::Presentation& presentation,
                    const std::vector<std::string>& slide_ids, const model::CTPresentation& message,
                    model::CTSectionList& out) {
  std::vector<std::shared_ptr<core::slide::Section>> sections =
      presentation.section_manager()->sections();
  std::erase(sections, nullptr);
  const auto position = [&](const std::string& slide_id) {
    return std::find(slide_ids.begin(), slide_ids.end(), slide_id) - slide_ids.begin();
  };
  std::stable_sort(sections.begin(), sections.end(), [&](const auto& a, const auto& b) {
    const bool a_bound = !a->binding_slide_id.empty();
    const bool b_bound = !b->binding_slide_id.empty();
    if (a_bound != b_bound) return a_bound;
    // Sections that start at no slide, or at the same one, keep the order the model gives them:
    // their ids are drawn at random, so an order by id would shuffle them.
    if (!a_bound || a->binding_slide_id == b->binding_slide_id) return false;
    return position(a->binding_slide_id) < position(b->binding_slide_id);
  });
  const auto& entries = message.sld_id_lst().sld_id();
  size_t cursor = 0;
  for (size_t k = 0; k < sections.size(); ++k) {
    const core::slide::Section& section = *sections[k];
    model::CTSection& entry = *out.add_section();
    entry.mutable_name()->set_value(section.name);
    entry.mutable_id()->set_value(NewSectionId());
    entry.mutable_sld_id_lst();
    if (section.binding_slide_id.empty()) continue;
    const std::string end = k + 1 < sections.size() ? sections[k + 1]->binding_slide_id : "";
    // A next section whose first slide is not in the list ends none: this one takes the
    // remaining slides, which no later section takes again.
    const size_t stop =
        end.empty() ? slide_ids.size() : std::min<size_t>(position(end), slide_ids.size());
    for (; cursor < stop && cursor < static_cast<size_t>(entries.size()); ++cursor) {
      *entry.mutable_sld_id_lst()->add_sld_id()->mutable_id() = entries[cursor].id_same();
    }
  }
}

// Whether a font part can be made for `id`: its local resource (through the job's collector of
// local resources, when there is one) must be known, lead to a part and have a file that holds a
// font; a resource without one is noted as missing, which the job lists. `another_format` tells a
// file that holds something else.
// Nothing when the style's font can be written, and its relationship is then made; else what its
// warning says, empty for a file that the caller gave empty or of another format, which the
// export tells with the others of its kind. The file is asked for first: a relationship made for
// a font that is then left out would have its part written, and the missing file told again.
std::optional<std::string_view> CheckEmbeddedFontLegal(PartContext& part,
                                                       const model::CTEmbeddedFontDataId& id) {
  constexpr std::string_view kNoFile = "the export has no file for it";
  if (!id.has_id()) return kNoFile;
  const std::string local = part.GetLocalResourceId(id.id().value());
  if (local.empty()) return kNoFile;
  PackageContext& package = *part.package_context();
  if (!package.FindAssetFile(local)) {
    NoteMissingResource(package.collectors, local);
    return package.IsUnfit(local) ? "" : kNoFile;
  }
  if (part.CreatePartRelationshipID(reltype::kFont, local).empty()) return kNoFile;
  return std::nullopt;
}

// The embedded fonts whose files can be written. A style whose file is not found is left out of its
// font, and a font left with no style at all out of the list, each with a warning that names it:
// a font list that names a missing part makes the package one to repair.
void ExportEmbeddedFonts(const model::CTEmbeddedFontList& fonts, PartContext& part,
                         model::CTPresentation& message) {
  model::CTEmbeddedFontList kept;
  for (const model::CTEmbeddedFontListEntry& font : fonts.embedded_font()) {
    model::CTEmbeddedFontListEntry entry = font;
    const std::string& typeface = font.font().typeface().value();
    struct Style {
      std::string_view name;
      bool present;
      const model::CTEmbeddedFontDataId& id;
      void (model::CTEmbeddedFontListEntry::*clear)();
    };
    const Style styles[] = {
        {"regular", font.has_regular(), font.regular(),
         &model::CTEmbeddedFontListEntry::clear_regular},
        {"bold", font.has_bold(), font.bold(), &model::CTEmbeddedFontListEntry::clear_bold},
        {"italic", font.has_italic(), font.italic(), &model::CTEmbeddedFontListEntry::clear_italic},
        {"bold italic", font.has_bold_italic(), font.bold_italic(),
         &model::CTEmbeddedFontListEntry::clear_bold_italic},
    };
    int present = 0;
    int left = 0;
    for (const Style& style : styles) {
      if (!style.present) continue;
      ++present;
      const std::optional<std::string_view> lost = CheckEmbeddedFontLegal(part, style.id);
      if (!lost) {
        ++left;
        continue;
      }
      (entry.*style.clear)();
      if (!lost->empty()) {
        kLogger.W("embedded font {} ({}) is left out: {}", typeface, style.name, *lost);
      }
    }
    if (left > 0 || present == 0) *kept.add_embedded_font() = std::move(entry);
  }
  if (kept.embedded_font_size() > 0) *message.mutable_embedded_font_lst() = std::move(kept);
}

}  // namespace

ErrorOr<TreeNodePtr> RootVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                            const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  // Pages name resources by the model's ids; a caller knows them by their sources.
  StringMap<std::string>& addresses = part->package_context()->asset_addresses;
  StringMap<std::string>& stand_ins = part->package_context()->stand_ins;
  for (const auto& resource : presentation->resource_map_manager()->GetResources()) {
    if (!resource->src().empty()) addresses.try_emplace(resource->id(), resource->src());
    if (resource->type() != core::slide::mutation::pb::ResourceType_image) continue;
    const auto& image = static_cast<const core::slide::ImageResource&>(*resource);
    const std::string& stand_in = image.descriptor()->alternate_src().value();
    if (!stand_in.empty()) stand_ins.try_emplace(resource->id(), stand_in);
  }
  for (const std::string_view type :
       {reltype::kOfficeDocument, reltype::kCoreProperties, reltype::kExtendedProperties}) {
    part->Relate(*relationships, type, "");
  }
  return TreeNodePtr();
}

ErrorOr<TreeNodePtr> PresentationVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  const core::slide::PageManager& pages = *presentation->page_manager();
  SlideExtra& extra = GetSlideExtra(*part);
  model::CTPresentation message;

  // A master, slide or notes master that cannot be related fails the export, as a page's own
  // relationships do: an entry of no id names no part.
  uint64_t master_number = kFirstMasterNumber;
  for (const std::string& master_id : pages.slide_master_ids()) {
    const std::string id = part->Relate(*relationships, reltype::kSlideMaster, master_id);
    if (id.empty()) return kMasterNotFoundError();
    model::CTSlideMasterIdListEntry& entry =
        *message.mutable_sld_master_id_lst()->add_sld_master_id();
    entry.mutable_id()->set_value(id);
    extra.SetMasterIdSame(master_id, master_number);
    entry.mutable_id_same()->set_value(std::to_string(master_number));
    master_number += pages.slide_layout_ids(master_id).size() + 1;
  }
  uint64_t slide_number = kFirstSlideNumber;
  const std::vector<std::string> slide_ids = pages.slide_ids();
  for (const std::string& slide_id : slide_ids) {
    const std::string id = part->Relate(*relationships, reltype::kSlide, slide_id);
    if (id.empty()) return kInvalidSlideModelError();
    model::CTSlideIdListEntry& entry = *message.mutable_sld_id_lst()->add_sld_id();
    entry.mutable_id()->set_value(id);
    entry.mutable_id_same()->set_value(std::to_string(slide_number++));
  }
  if (!pages.notes_master_id().empty()) {
    const std::string id =
        part->Relate(*relationships, reltype::kNotesMaster, pages.notes_master_id());
    if (id.empty()) return kInvalidSlideModelError();
    message.mutable_notes_master_id_lst()->mutable_notes_master_id()->mutable_id()->set_value(id);
  }
  *message.mutable_sld_sz() = presentation->slide_size;
  model::CTPositiveSize2D& notes = *message.mutable_notes_sz();
  notes = presentation->notes_size;
  if (!notes.has_cx()) notes.mutable_cx()->set_value(kDefaultNotesWidth);
  if (!notes.has_cy()) notes.mutable_cy()->set_value(kDefaultNotesHeight);
  // Both are written where they differ from what readers take for their absence: slides numbered
  // from 1, and the footers shown on the title slide.
  if (presentation->first_slide_num != 1) {
    message.mutable_first_slide_num()->set_value(presentation->first_slide_num);
  }
  if (!presentation->show_special_pls_on_title_sld) {
    message.mutable_show_special_pls_on_title_sld()->set_value(false);
  }
  if (presentation->default_text_style != nullptr) {
    *message.mutable_default_text_style() = *presentation->default_text_style;
  }
  if (presentation->embedded_font_list != nullptr) {
    ExportEmbeddedFonts(*presentation->embedded_font_list, *part, message);
  }
  if (!presentation->section_manager()->sections().empty()) {
    model::CTExtensionPml& extension =
        *message.mutable_ext_lst()->mutable_eg_extension_list_pml()->add_ext();
    extension.mutable_uri()->set_value(std::string(kSectionListUri));
    ExportSections(*presentation, slide_ids, message, *extension.add_section_lst());
  }
  if (!presentation->slide_guides.empty()) {
    model::CTExtensionPml& extension =
        *message.mutable_ext_lst()->mutable_eg_extension_list_pml()->add_ext();
    extension.mutable_uri()->set_value(std::string(kGuideListUri));
    model::CTExtendedGuideList& guides = *extension.add_sld_guide_lst();
    for (const model::CTExtendedGuide& guide : presentation->slide_guides) {
      *guides.add_guide() = guide;
    }
  }
  if (presentation->presentation_pr != nullptr) {
    part->Relate(*relationships, reltype::kPresProps, "");
  }
  if (presentation->table_style_list != nullptr) {
    part->Relate(*relationships, reltype::kTableStyles, "");
  }
  if (presentation->view_pr != nullptr) part->Relate(*relationships, reltype::kViewProps, "");
  return ExportPart(message, "presentation", "p", export_context(), "Presentation");
}

std::shared_ptr<VisitorFactory> PresentationExporter::CreateMainVisitorBuilderFactory() {
  observe::RegisterTypeObservers();
  return std::make_shared<PresentationVisitorFactory>();
}

PresentationVisitorFactory::PresentationVisitorFactory() {
  Add<RootVisitor>(reltype::kPackageRoot);
  Add<PresentationVisitor>(reltype::kOfficeDocument);
  Add<SlideVisitor>(reltype::kSlide);
  Add<SlideLayoutVisitor>(reltype::kSlideLayout);
  Add<SlideMasterVisitor>(reltype::kSlideMaster);
  Add<ThemeVisitor>(reltype::kTheme);
  Add<NotesMasterVisitor>(reltype::kNotesMaster);
  Add<NotesSlideVisitor>(reltype::kNotesSlide);
  Add<PresProsVisitor>(reltype::kPresProps);
  Add<ViewPropsVisitor>(reltype::kViewProps);
  Add<TableStylesVisitor>(reltype::kTableStyles);
  Add<ChartVisitor>(reltype::kChart);
  Add<ColorVisitor>(reltype::kChartColorStyle);
  Add<StyleVisitor>(reltype::kChartStyle);
  Add<ThemeOverrideVisitor>(reltype::kThemeOverride);
  Add<InkVisitor>(reltype::kCustomXml);
  Add<DiagramDataVisitor>(reltype::kDiagramData);
  Add<DiagramLayoutVisitor>(reltype::kDiagramLayout);
  Add<DiagramStyleVisitor>(reltype::kDiagramQuickStyle);
  Add<DiagramColorsVisitor>(reltype::kDiagramColors);
  Add<DiagramDrawingVisitor>(reltype::kDiagramDrawing);
}

}  // namespace brevane::docs::ooxml::exporter::slide
