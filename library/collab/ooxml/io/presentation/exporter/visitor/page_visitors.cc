/*
 * Exports the pages of a presentation (slides, layouts, masters, notes), its themes, and the
 * property parts it holds as whole messages. Each OnProcess casts docs() to a presentation, finds
 * its model, fills a message and passes it to ExportPart. The page visitors call
 * RegisterPictureIds before PackCommonSlideData, which packs the background, name and shapes for
 * all of them. Masters and themes share the SlideExtra of the part context: a master relates its
 * theme through it, perhaps under a new id, and the theme visitor turns that id back into the
 * theme's own. The three property parts run through ExportPropertyPart.
 */
#include <string>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/io/presentation/exporter/shape/timing.h"
#include "collab/ooxml/io/presentation/exporter/visitor/slide_parts.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "collab/ooxml/observe/slides.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// Layouts and masters write the same kind of guide list, each under its own uri, so the two
// constants cannot be swapped.
constexpr std::string_view kLayoutGuidesUri = "{DCECCB84-F9BA-43D5-87BE-67443E8EF086}";
constexpr std::string_view kMasterGuidesUri = "{27BBF7A9-308A-43DC-89C8-2F10F3537804}";
// The tag is what shows in the log which kind of master met a shared theme, as the message text is
// the same for both.
constexpr Logger kMasterLog{"ExportSlideMaster"};
constexpr Logger kNotesMasterLog{"ExportNotesMaster"};

// The id under which a master relates its theme, with a line in the log when an earlier master
// related that theme already, so that this one relates a copy under an id of its own.
std::string RelateMasterTheme(SlideExtra& extra, const std::string& theme_id, const Logger& log) {
  // The first master to relate a theme gets the same id back, so a different id is the sign of a
  // copy. The line is logged as an error, yet the export goes on with the copy.
  std::string related = extra.RelateTheme(theme_id);
  if (related != theme_id) log.E("duplicated theme has been used");
  return related;
}

// True only when none of the six fill kinds is set. An explicit no-fill counts as a fill here, so
// a background that already has one is left alone.
bool NamesNoFill(const model::CTBackgroundProperties& properties) {
  return !properties.has_solid_fill() && !properties.has_grad_fill() &&
         !properties.has_blip_fill() && !properties.has_patt_fill() && !properties.has_grp_fill() &&
         !properties.has_no_fill();
}

// The slide's animations that it can play: an effect of a shape that the slide no longer holds
// goes with its shape, and the others stay.
void ExportTiming(const core::slide::Slide& slide, const std::shared_ptr<PartContext>& part,
                  model::CTSlide& message) {
  // Each early return leaves before mutable_timing() is touched, so a slide without animations
  // gets no timing element at all.
  if (slide.timing_manager() == nullptr) return;
  const std::shared_ptr<core::slide::UnitTimeNodeMap>& stored =
      slide.timing_manager()->unit_time_node_map();
  if (stored == nullptr || stored->empty()) return;
  // The filter works on the stored map and returns a new one, so the document keeps its effects.
  // The callback lets it ask whether this part holds the file of a medium.
  const core::slide::UnitTimeNodeMap map =
      WrittenTiming(slide, *stored,
                    [&part](const model::EGMedia& media) { return HoldsMediumFile(part, media); });
  // The filter can drop every effect, for example when the only animated shape is gone, so
  // emptiness is tested again after it.
  if (map.empty()) return;
  static_cast<void>(PackTimingToSlideTiming(map, message.mutable_timing()));
  // The build list is made from the filtered map, not the stored one, so that it follows the
  // effects that were written.
  PackBuildList(slide, map, *message.mutable_timing());
}

}  // namespace

// Gives null for a null document and for one that is not a presentation. Callers test for that
// before anything else and answer with kInvalidSlideModelError.
std::shared_ptr<core::slide::Presentation> PresentationOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::slide::Presentation>(docs);
}

// Packs what every kind of page has in common. `fill_empty_background` is false for slide masters
// alone; slides, layouts, notes masters and notes pages pass true.
void PackCommonSlideData(const core::slide::Page& page, model::CTCommonSlideData& out,
                         bool fill_empty_background, const std::shared_ptr<PartContext>& part,
                         const std::shared_ptr<RelationshipSet>& relationships,
                         const std::shared_ptr<ExportContext>& export_context) {
  if (page.bg() != nullptr) {
    *out.mutable_bg() = *page.bg();
    // Only a background with properties of its own can lack a fill in this sense. One without
    // bg_pr is copied unchanged, and so is one that already names a fill.
    if (fill_empty_background && out.bg().has_bg_pr() && NamesNoFill(out.bg().bg_pr())) {
      out.mutable_bg()->mutable_bg_pr()->mutable_no_fill();
    }
  }
  // An unnamed page leaves the attribute out instead of writing an empty one.
  if (!page.name().empty()) out.mutable_name()->set_value(page.name());
  static_cast<void>(PackGroupShapeToGroupShape(*page.shape_tree(), *out.mutable_sp_tree(),
                                               {.export_context = export_context,
                                                .relationships = relationships,
                                                .part_context = part,
                                                .page_id = page.id()}));
}

void AddGuideExtension(const std::vector<model::CTExtendedGuide>& guides, std::string_view uri,
                       model::CTExtensionListModify& out) {
  // With no guides, no extension is added. The caller has already created the list that holds it
  // by calling mutable_ext_lst(), which is why both callers clear an empty list afterwards.
  if (guides.empty()) return;
  model::CTExtensionPml& extension = *out.mutable_eg_extension_list_pml()->add_ext();
  extension.mutable_uri()->set_value(std::string(uri));
  model::CTExtendedGuideList& list = *extension.add_sld_guide_lst();
  for (const model::CTExtendedGuide& guide : guides) *list.add_guide() = guide;
}

ErrorOr<TreeNodePtr> SlideVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  const core::slide::PageManager& pages = *presentation->page_manager();
  // The lookup can fail in two ways, with an error or with a null value, and both have to be ruled
  // out before `*found` is read below.
  auto found = pages.GetSlideById(src_id());
  // The presentation part names the slide: a package without it would have to be repaired.
  if (!found.ok() || found.val == nullptr) {
    return MakeError(kInvalidSlideModelError.code, Format("slide not found: {}", src_id()));
  }
  const core::slide::Slide& slide = *found;
  RegisterPictureIds(*export_context(), part, relationships);
  model::CTSlide message;
  PackCommonSlideData(slide, *message.mutable_c_sld(), true, part, relationships, export_context());
  // These three attributes default to true in the schema, so only a false value has to be written.
  if (!slide.show) message.mutable_show()->set_value(false);
  if (!slide.show_master_ph_anim) message.mutable_show_master_ph_anim()->set_value(false);
  if (!slide.show_master_sp) message.mutable_show_master_sp()->set_value(false);
  if (slide.clr_map_ovr != nullptr) {
    *message.mutable_eg_child_slide()->mutable_clr_map_ovr() = *slide.clr_map_ovr;
  }
  ExportTiming(slide, part, message);
  // A part must relate what its schema requires (a slide its layout, a layout its master, a notes
  // page its slide): one that cannot fails the export, since a relationship of no id would make
  // a package to repair.
  if (part->Relate(*relationships, reltype::kSlideLayout, slide.layout_id).empty()) {
    return kLayoutNotFoundError(kLayoutNotFoundError.message, slide.layout_id);
  }
  // Notes are optional. An empty id means that the slide has none, and no relationship is made.
  const std::string notes_id = pages.GetNotesIdBySlideId(src_id());
  if (!notes_id.empty()) part->Relate(*relationships, reltype::kNotesSlide, notes_id);
  return ExportPart(message, "sld", "p", export_context(), "Slide");
}

ErrorOr<TreeNodePtr> SlideLayoutVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  // src_id() is the layout's id, and a missing layout gives the same error as a slide that cannot
  // relate its layout, with the id in the text.
  auto found = presentation->page_manager()->GetLayoutById(src_id());
  if (!found.ok() || found.val == nullptr) {
    return kLayoutNotFoundError(kLayoutNotFoundError.message, src_id());
  }
  const core::slide::SlideLayout& layout = *found;
  RegisterPictureIds(*export_context(), part, relationships);
  model::CTSlideLayout message;
  PackCommonSlideData(layout, *message.mutable_c_sld(), true, part, relationships,
                      export_context());
  if (layout.clr_map_ovr != nullptr) {
    *message.mutable_eg_child_slide()->mutable_clr_map_ovr() = *layout.clr_map_ovr;
  }
  if (layout.hf != nullptr) *message.mutable_hf() = *layout.hf;
  if (!layout.show_master_sp) message.mutable_show_master_sp()->set_value(false);
  if (!layout.show_master_ph_anim) message.mutable_show_master_ph_anim()->set_value(false);
  // The name by which a deck matches its layouts to another template's; the import keeps it, so
  // the export writes it back.
  if (!layout.matching_name.empty())
    message.mutable_matching_name()->set_value(layout.matching_name);
  // The cast carries the number over unchanged, so the values of the model's layout type have to
  // match those of STSlideLayoutType. Unlike the flags above, the type is written for every
  // layout.
  message.set_type(static_cast<model::STSlideLayoutType>(layout.layout_type));
  AddGuideExtension(layout.slide_guide_list, kLayoutGuidesUri, *message.mutable_ext_lst());
  // Without this, a layout with no guides would carry an empty extension list, since the call
  // above creates the list before it knows whether there is anything to add.
  if (message.ext_lst().eg_extension_list_pml().ext().empty()) message.clear_ext_lst();
  // The master is required as the layout is for a slide, so an empty id ends the export of this
  // part before anything is written.
  if (part->Relate(*relationships, reltype::kSlideMaster, layout.slide_master_id).empty()) {
    return kMasterNotFoundError();
  }
  return ExportPart(message, "sldLayout", "p", export_context(), "SlideLayout");
}

ErrorOr<TreeNodePtr> SlideMasterVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  const core::slide::PageManager& pages = *presentation->page_manager();
  auto found = pages.GetSlideMasterById(src_id());
  if (!found.ok() || found.val == nullptr) return kMasterNotFoundError();
  const core::slide::SlideMaster& master = *found;
  RegisterPictureIds(*export_context(), part, relationships);
  SlideExtra& extra = GetSlideExtra(*part);
  model::CTSlideMaster message;
  // A number from which this master's layouts are counted on, looked up by the master's id. When
  // there is none, the layout entries carry just their relationship ids.
  const std::optional<uint64_t> number = extra.FindMasterIdSame(master.id());
  uint64_t k = 0;
  for (const std::string& layout_id : pages.slide_layout_ids(master.id())) {
    // The count is raised before use, so no layout takes the number itself: with 100, the first
    // layout gets 101 and the second 102. The order of slide_layout_ids is thus the order of both
    // the entries and their numbers.
    ++k;
    const std::string id = part->Relate(*relationships, reltype::kSlideLayout, layout_id);
    // One layout that cannot be related fails the whole master, since its list entry would have no
    // id to name.
    if (id.empty()) return kLayoutNotFoundError(kLayoutNotFoundError.message, layout_id);
    model::CTSlideLayoutIdListEntry& entry =
        *message.mutable_sld_layout_id_lst()->add_sld_layout_id();
    entry.mutable_id()->set_value(id);
    if (number) entry.mutable_id_same()->set_value(std::to_string(*number + k));
  }
  // The related id may be that of a copy, so it is the result of RelateMasterTheme, not
  // master.theme_id, that has to be passed on.
  if (!master.theme_id.empty()) {
    part->Relate(*relationships, reltype::kTheme,
                 RelateMasterTheme(extra, master.theme_id, kMasterLog));
  }
  if (master.clr_map != nullptr) *message.mutable_clr_map() = *master.clr_map;
  if (master.tx_styles != nullptr) *message.mutable_tx_styles() = *master.tx_styles;
  if (master.hf != nullptr) *message.mutable_hf() = *master.hf;
  // The false argument keeps a master's background as the model has it, even where it names no
  // fill.
  PackCommonSlideData(master, *message.mutable_c_sld(), false, part, relationships,
                      export_context());
  AddGuideExtension(master.slide_guide_list, kMasterGuidesUri, *message.mutable_ext_lst());
  if (message.ext_lst().eg_extension_list_pml().ext().empty()) message.clear_ext_lst();
  return ExportPart(message, "sldMaster", "p", export_context(), "SlideMaster");
}

ErrorOr<TreeNodePtr> NotesMasterVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  // A presentation has a single notes master, so it is fetched without src_id().
  auto found = presentation->page_manager()->GetNotesMaster();
  if (!found.ok() || found.val == nullptr) return MakeError(15033, "can not find notes_master");
  const core::slide::NotesMaster& master = *found;
  RegisterPictureIds(*export_context(), part, relationships);
  // A theme that a slide master relates already is related again as a copy under an id of its
  // own, since each master has a theme part.
  part->Relate(*relationships, reltype::kTheme,
               RelateMasterTheme(GetSlideExtra(*part), master.theme_id, kNotesMasterLog));
  model::CTNotesMaster message;
  if (master.notes_style != nullptr) *message.mutable_notes_style() = *master.notes_style;
  PackCommonSlideData(master, *message.mutable_c_sld(), true, part, relationships,
                      export_context());
  if (master.hf != nullptr) *message.mutable_hf() = *master.hf;
  if (master.clr_map != nullptr) *message.mutable_clr_map() = *master.clr_map;
  return ExportPart(message, "notesMaster", "p", export_context(), "notes master");
}

ErrorOr<TreeNodePtr> NotesSlideVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  const core::slide::PageManager& pages = *presentation->page_manager();
  auto found = pages.GetNotesById(src_id());
  if (!found.ok() || found.val == nullptr) {
    return MakeError(15032, "can not find notes slide by src_id_");
  }
  const core::slide::Notes& notes = *found;
  RegisterPictureIds(*export_context(), part, relationships);
  model::CTNotesSlide message;
  PackCommonSlideData(notes, *message.mutable_c_sld(), true, part, relationships, export_context());
  // A notes page without its slide is refused, in line with the rule for slides and layouts. The
  // message names the notes page, not the slide, as that is the id this visitor was called with.
  if (part->Relate(*relationships, reltype::kSlide, notes.slide_id).empty()) {
    return MakeError(kInvalidSlideModelError.code,
                     Format("the slide of notes page {} is not found", src_id()));
  }
  // The notes master is related only when the presentation has one; its absence does not fail the
  // page.
  if (!pages.notes_master_id().empty()) {
    part->Relate(*relationships, reltype::kNotesMaster, pages.notes_master_id());
  }
  return ExportPart(message, "notes", "p", export_context(), "NotesSlide");
}

ErrorOr<TreeNodePtr> ThemeVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs());
  if (presentation == nullptr) return kInvalidSlideModelError();
  // A master that shares its theme with an earlier one relates a copy under an id of its own.
  const std::string theme_id(GetSlideExtra(*part).ThemeIdOf(src_id()));
  model::CTOfficeStyleSheet message;
  std::string name;
  // A theme that is not found still gives a part, without theme elements and with an empty name.
  if (auto theme = presentation->theme_manager()->GetThemeById(theme_id)) {
    if (theme->theme_elements != nullptr)
      *message.mutable_theme_elements() = *theme->theme_elements;
    name = theme->name;
  }
  message.mutable_name()->set_value(name);
  return ExportPart(message, "theme", "a", export_context(), "CTOfficeStyleSheet");
}

namespace {

// Goes into the table style list as its default when the document names none.
constexpr std::string_view kDefaultTableStyle = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";

// One part that the presentation holds as a whole message: its member, its root element, and the
// texts of its failures.
template <typename T>
struct PropertyPart {
  // A pointer to member, so that one function can read whichever of the presentation's messages a
  // row names.
  std::shared_ptr<T> core::slide::Presentation::* member;
  ErrorConst missing;
  std::string_view prefix;
  std::string_view local_name;
  std::string_view name;
};

// T has to be spelled out at each call, because it cannot be deduced from a braced row. `adjust`
// is a plain function pointer, so a lambda passed for it may not capture anything.
template <typename T>
ErrorOr<TreeNodePtr> ExportPropertyPart(const std::shared_ptr<core::Docs>& docs,
                                        const PropertyPart<T>& row,
                                        const std::shared_ptr<ExportContext>& context,
                                        void (*adjust)(T&) = nullptr) {
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs);
  if (presentation == nullptr) return kInvalidSlideModelError();
  const std::shared_ptr<T>& stored = (*presentation).*row.member;
  // The row's own error is returned here, so each property part reports its absence with its own
  // code and text.
  if (stored == nullptr) return row.missing();
  // The message is copied before `adjust` runs, so a value filled in for the export does not find
  // its way into the document.
  T message = *stored;
  if (adjust != nullptr) adjust(message);
  return ExportPart(message, row.local_name, row.prefix, context, row.name);
}

}  // namespace

ErrorOr<TreeNodePtr> PresProsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  return ExportPropertyPart<model::CTPresentationProperties>(
      docs(),
      {&core::slide::Presentation::presentation_pr,
       {15029, "can not find presentation property"},
       "p",
       "presentationPr",
       "Presentation Property"},
      export_context());
}

ErrorOr<TreeNodePtr> ViewPropsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  return ExportPropertyPart<model::CTViewProperties>(docs(),
                                                     {&core::slide::Presentation::view_pr,
                                                      {15027, "view_pr is empty"},
                                                      "p",
                                                      "viewPr",
                                                      "ViewProps"},
                                                     export_context());
}

ErrorOr<TreeNodePtr> TableStylesVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  return ExportPropertyPart<model::CTTableStyleList>(
      docs(),
      {&core::slide::Presentation::table_style_list,
       {15028, "table style list is empty"},
       "a",
       "tblStyleLst",
       "CTTableStyleList"},
      export_context(), [](model::CTTableStyleList& list) {
        // The schema requires the `def` attribute, so a missing or empty one gets the default. A
        // list that names a style already keeps it.
        if (!list.has_def() || list.def().value().empty()) {
          list.mutable_def()->set_value(std::string(kDefaultTableStyle));
        }
      });
}

}  // namespace brevane::docs::ooxml::exporter::slide
