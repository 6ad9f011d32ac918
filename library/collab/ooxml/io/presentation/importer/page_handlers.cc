// The end tags of the presentation part and of the pages: the presentation's own settings and its
// list of slides, the masters with their layouts, the layouts and the slides.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/slide/mutation/page_mutations.h"
#include "collab/core/slide/mutation/presentation_mutations.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"
#include "collab/ooxml/io/presentation/importer/part_handlers.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/slide_import_command.h"
#include "collab/ooxml/io/presentation/importer/timing.h"
#include "collab/ooxml/observe/theme.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;
using core::slide::AddPageMutation;
using core::slide::SetPagePropertiesMutation;
using core::slide::SlideImportCommand;

constexpr Logger kMasterLog{"CTSlideMasterHandler"};
constexpr Logger kLayoutLog{"CTSlideLayoutHandler"};
constexpr Logger kNotesMasterLog{"CTNotesMasterHandler"};
constexpr Logger kNotesLog{"CTNotesSlideHandler"};
constexpr Logger kShapeLog{"SlideImporterUtils"};
constexpr Logger kPresentationLog{"CTPresentationHandler"};
constexpr Logger kSlideLog{"CTSlideHandler"};
// The group under which slides that the package lacks get their ids.
constexpr std::string_view kMissingSlideGroup = "PresentationMissingSlide";
// The group under which layouts that a master lists and the package lacks get their ids.
constexpr std::string_view kMissingLayoutGroup = "PresentationMissingLayout";
// The group under which the theme of masters whose own cannot be read gets its id.
constexpr std::string_view kDefaultThemeGroup = "PresentationDefaultTheme";
constexpr std::string_view kSlideContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";

// The first guide list of the first extension that has one: the presentation's guides.
std::optional<model::CTExtendedGuideList> FirstGuideList(const model::EGExtensionListPml& list) {
  for (const model::CTExtensionPml& extension : list.ext()) {
    if (extension.sld_guide_lst_size() > 0) return extension.sld_guide_lst(0);
  }
  return std::nullopt;
}

// The first guide list of the last extension that has one: a master's or a layout's guides.
std::optional<model::CTExtendedGuideList> LastGuideList(const model::EGExtensionListPml& list) {
  for (auto extension = list.ext().rbegin(); extension != list.ext().rend(); ++extension) {
    if (extension->sld_guide_lst_size() > 0) return extension->sld_guide_lst(0);
  }
  return std::nullopt;
}

// The name and background of a page.
std::shared_ptr<pb::PageProperties> PagePropertiesOf(const model::CTCommonSlideData& common) {
  auto properties = std::make_shared<pb::PageProperties>();
  if (common.has_name()) *properties->mutable_name() = common.name();
  if (common.has_bg()) *properties->mutable_bg() = common.bg();
  return properties;
}

// The shape tree's mutations, then the resources met since the last page, recorded for this page;
// then the command goes.
void FinishPage(const PartContextPtr& context, PresentationCache& cache,
                const std::shared_ptr<SlideImportCommand>& command, std::string_view page_id,
                PresentationCommitter& committer, const core::MutationList& timing = {}) {
  command->AppendMutations(cache.TakeShapeTreeMutations(page_id));
  command->AppendMutations(timing);
  std::vector<CachedResource> resources = cache.TakeResources();
  command->AppendMutations(PackUpdateResMapMutations(resources));

  std::shared_ptr<ooxml::slide::SlideResourceCollector> collector;
  const auto& package = context->GetPackageContext();
  if (package) {
    collector = FindCollector<ooxml::slide::SlideResourceCollector>(package->collectors,
                                                                    CollectorType::kSlideResource);
    if (!collector) {
      collector = std::make_shared<ooxml::slide::SlideResourceCollector>();
      package->set_collector(CollectorType::kSlideResource, collector);
    }
  }
  if (collector) {
    std::vector<std::string> ids;
    ids.reserve(resources.size());
    for (CachedResource& resource : resources) ids.push_back(std::move(resource.resource_id));
    collector->AddPageResource(page_id, std::move(ids));
  }
  committer.Commit(command);
}

// The theme of the master or notes master `page`: the theme part that it relates, where the
// import read it; else the Office theme, added once for the deck, with a warning that says why.
std::string ThemeOf(const PartContextPtr& context, PresentationCache& cache,
                    PresentationCommitter& committer, const Logger& log, std::string_view page) {
  const PartPtr theme = context->FindReferencePart(reltype::kTheme);
  std::string id = theme ? context->PartGlobalIDByLocation(theme->location) : std::string();
  if (theme && cache.HasTheme(id)) return id;
  std::string why = !theme ? std::string("it relates no theme")
                    : InPackage(*context, theme->location)
                        ? Format("its theme {} cannot be read", theme->location)
                        : Format("its theme {} is not in the package", theme->location);
  log.W("the {} {}: {}; it takes the Office theme", page, context->PartLocation(), why);
  if (cache.default_theme_id.empty()) {
    cache.default_theme_id =
        context->ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6), kDefaultThemeGroup);
    model::CTOfficeStyleSheet office = DefaultTheme();
    CommitTheme(cache, committer, cache.default_theme_id, office);
  }
  return cache.default_theme_id;
}

// The slide parts that the content types name, that the package holds and that none of `named`
// is: where a list entry's relationship is lost, its slide is among them.
std::vector<std::string> UnrelatedSlideParts(const PartContext& context, const StringSet& named) {
  const auto& package = context.GetPackageContext();
  std::vector<std::string> found;
  if (!package) return found;
  for (std::string& name : package->PartNamesOfContentType(kSlideContentType)) {
    if (!named.contains(name) && InPackage(context, name)) found.push_back(std::move(name));
  }
  return found;
}

// The slides by part id, in the order of the list, each part once. An entry whose relationship is
// missing or leads to no slide takes the first slide that the presentation part relates and the
// list names nowhere, else the first slide part that the package holds and nothing relates, which
// joins `recovered` for the import to read; without one, as for a slide part that the package
// lacks, the slide keeps its place, empty. Each such entry is warned of.
std::vector<std::string> ListedSlides(const PartContext& context,
                                      const model::CTPresentation& presentation,
                                      std::vector<PartPtr>& recovered) {
  const auto& entries = presentation.sld_id_lst().sld_id();
  const auto is_slide = [](const PartPtr& part) {
    return part && part->type == reltype::kSlide && !part->external;
  };
  std::vector<PartPtr> parts;
  parts.reserve(entries.size());
  StringSet named;
  for (const model::CTSlideIdListEntry& entry : entries) {
    PartPtr part = context.FindReferencePart(entry.id().value());
    if (!is_slide(part)) part = nullptr;
    if (part) named.insert(part->location);
    parts.push_back(std::move(part));
  }
  std::vector<PartPtr> unnamed;
  const PartPtr& own = context.part();
  if (own) {
    for (const PartPtr& target : own->targets) {
      if (is_slide(target) && named.insert(target->location).second) unnamed.push_back(target);
    }
  }
  std::optional<std::vector<std::string>> unrelated;
  size_t next_unrelated = 0;

  std::vector<std::string> slides;
  StringSet seen;
  size_t next_unnamed = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& relationship = entries[static_cast<int>(i)].id().value();
    PartPtr& part = parts[i];
    std::string id;
    if (!part && next_unnamed < unnamed.size()) {
      part = unnamed[next_unnamed++];
      kPresentationLog.W(
          "entry {} of the slide list names the relationship \"{}\", which leads to no slide; "
          "it takes the slide {}, which the presentation relates and the list does not name",
          i + 1, relationship, part->location);
    } else if (!part && own) {
      if (!unrelated) unrelated = UnrelatedSlideParts(context, named);
      if (next_unrelated < unrelated->size()) {
        const std::string& location = (*unrelated)[next_unrelated++];
        part = std::make_shared<Part>(reltype::kSlide, location, kSlideContentType);
        own->AddRelationshipExplicitly(relationship, part);
        recovered.push_back(part);
        kPresentationLog.W(
            "entry {} of the slide list names the relationship \"{}\", which leads to no "
            "slide; it takes the slide {}, which the package holds and nothing relates",
            i + 1, relationship, location);
      }
    }
    if (!part) {
      id = context.ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6),
                                             kMissingSlideGroup);
      kPresentationLog.W(
          "entry {} of the slide list names the relationship \"{}\", which leads to no slide of "
          "the package; it is kept as an empty slide",
          i + 1, relationship);
    } else if (!InPackage(context, part->location)) {
      kPresentationLog.W(
          "slide {} of the slide list, {}, is not in the package; it is kept as an empty slide",
          i + 1, part->location);
    }
    if (part) id = context.PartGlobalIDByLocation(part->location);
    if (seen.insert(id).second) slides.push_back(std::move(id));
  }
  return slides;
}

std::vector<std::string> ListedMasters(const PartContext& context,
                                       const model::CTPresentation& presentation) {
  std::vector<std::string> masters;
  StringSet seen;
  for (const model::CTSlideMasterIdListEntry& entry :
       presentation.sld_master_id_lst().sld_master_id()) {
    const PartPtr part = context.FindReferencePart(entry.id().value());
    if (!part || part->type != reltype::kSlideMaster) {
      kPresentationLog.W(
          "the master list names the relationship \"{}\", which leads to no slide master; the "
          "slides on its layouts are put on other layouts of the deck",
          entry.id().value());
      continue;
    }
    if (!InPackage(context, part->location)) {
      kPresentationLog.W(
          "the slide master {} is not in the package; the slides on its layouts are put on "
          "other layouts of the deck",
          part->location);
      continue;
    }
    std::string id = context.PartGlobalIDByLocation(part->location);
    if (seen.insert(id).second) masters.push_back(std::move(id));
  }
  return masters;
}

void CountSlides(const PartContext& context, int64_t count) {
  const auto& package = context.GetPackageContext();
  if (!package) return;
  if (auto collector = FindCollector<ooxml::slide::SlideCountCollector>(
          package->collectors, CollectorType::kSlideCount)) {
    collector->count = count;
    return;
  }
  package->set_collector(CollectorType::kSlideCount,
                         std::make_shared<ooxml::slide::SlideCountCollector>(count));
}

// The add-page mutations of the slides, each with its position and its layout: the first layout
// of its own relationships, else that of the first slide that has one.
core::MutationList SlidePages(const PartContextPtr& context, PresentationCache& cache) {
  const auto& package = context->GetPackageContext();
  const auto file_system = package ? FindCollector<ooxml::slide::FileSystemCollector>(
                                         package->collectors, CollectorType::kFileSystem)
                                   : nullptr;
  StringMap<std::string> layouts;  // Slide id to layout id.
  if (file_system) {
    for (const auto& [slide, layout] :
         CollectLayoutIds(context, file_system->file_system, context->PartLocation())) {
      if (!cache.default_layout_id) cache.default_layout_id = layout.part_id;
      layouts.try_emplace(slide.part_id, layout.part_id);
    }
  }
  const std::string fallback = cache.default_layout_id.value_or("");
  core::MutationList pages;
  const std::vector<std::string>& slides = cache.slide_ids();
  pages.reserve(slides.size());
  for (size_t i = 0; i < slides.size(); ++i) {
    const std::string& slide = slides[i];
    std::string shape_tree = context->ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6),
                                                                GetSlidePageGroupString(slide));
    cache.CacheShapeTreeId(slide, shape_tree);
    pb::AddPageMutationData data;
    data.set_page_id(slide);
    data.set_page_type(model::STPageType_slide);
    data.set_shape_tree_id(*cache.FindShapeTreeId(slide));
    data.mutable_index()->set_value(static_cast<int32_t>(i));
    const auto layout = layouts.find(slide);
    data.mutable_slide_options()->set_layout_id(layout != layouts.end() ? layout->second
                                                                        : fallback);
    pages.push_back(std::make_shared<AddPageMutation>(std::move(data)));
  }
  return pages;
}

// Whether the slide has a notes part that the import will read. Records the slide as the one that
// the notes belong to, for notes that do not name their slide.
bool HasNotesPart(const PartContext& context, PresentationCache& cache, std::string_view slide_id) {
  const PartPtr notes = context.FindReferencePart(reltype::kNotesSlide);
  if (!notes) return false;
  cache.set_notes_owner(notes->location, slide_id);
  const auto& package = context.GetPackageContext();
  const auto files = package ? FindCollector<ooxml::slide::FileSystemCollector>(
                                   package->collectors, CollectorType::kFileSystem)
                             : nullptr;
  if (!files) return false;
  const ErrorOr<bool> exists = files->file_system.FileExists(nio::Path(notes->location));
  return exists.ok() && *exists;
}

// The slide that a notes part belongs to: the target of its slide relationship, else the slide that
// relates the notes, which the import reads before them, else the slide of the same number beside
// the notes folder.
std::string NotesSlideOwner(const PartContext& context, const PresentationCache& cache) {
  if (const PartPtr slide = context.FindReferencePart(reltype::kSlide)) {
    return context.PartGlobalIDByLocation(slide->location);
  }
  const std::string_view location = context.PartLocation();
  if (const std::string* owner = cache.FindNotesOwner(location)) return *owner;
  kShapeLog.W("notesSlide dont relate to any slide, try find. path:{}", location);
  constexpr std::string_view kNotes = "notesSlides/notesSlide";
  std::string path(location);
  if (const size_t at = path.rfind(kNotes); at != std::string::npos) {
    path.replace(at, kNotes.size(), "slides/slide");
  }
  kShapeLog.I("Try FindSlidePath noteslide_path:{}, slide path:{}", location, path);
  return context.PartGlobalIDByLocation(path);
}

// The placeholders of a page's shape tree, as its set-shape-properties mutations carry them.
std::vector<PresentationCache::Placeholder> PlaceholdersOf(const core::MutationList& mutations) {
  std::vector<PresentationCache::Placeholder> placeholders;
  for (const std::shared_ptr<core::Mutation>& mutation : mutations) {
    if (!mutation || mutation->Type() != pb::Type_set_shape_properties) continue;
    const pb::ShapeDelta* delta =
        static_cast<const core::slide::SetShapePropertiesMutation&>(*mutation).shape_delta();
    if (!delta || !delta->nv_pr().has_ph()) continue;
    const model::CTPlaceholderPml& placeholder = delta->nv_pr().ph();
    placeholders.push_back({.type = placeholder.type() == model::STPlaceholderType_PBDEFAULT
                                        ? model::STPlaceholderType_obj
                                        : placeholder.type(),
                            .index = placeholder.idx().value()});
  }
  return placeholders;
}

// Whether the layout's placeholder `layout` is the one that the slide's `slide` takes its place
// from: the same index, or for a placeholder of no index the same kind.
bool Matches(const PresentationCache::Placeholder& slide,
             const PresentationCache::Placeholder& layout) {
  return slide.index != 0 ? slide.index == layout.index : slide.type == layout.type;
}

// The layout for a slide whose own cannot be used: the one that has most of the slide's
// `placeholders`, then the one with fewest others, then the first listed. Null without layouts.
const std::string* ClosestLayout(const PresentationCache& cache,
                                 const std::vector<PresentationCache::Placeholder>& placeholders) {
  const std::string* best = nullptr;
  size_t best_matched = 0;
  size_t best_others = 0;
  for (const std::string& id : cache.layout_ids()) {
    const PresentationCache::LayoutEntry& layout = *cache.FindSlideLayout(id);
    if (!layout.in_package) continue;
    size_t matched = 0;
    for (const PresentationCache::Placeholder& own : placeholders) {
      for (const PresentationCache::Placeholder& offered : layout.placeholders) {
        if (Matches(own, offered)) {
          ++matched;
          break;
        }
      }
    }
    const size_t others =
        layout.placeholders.size() - std::min(matched, layout.placeholders.size());
    if (!best || matched > best_matched || (matched == best_matched && others < best_others)) {
      best = &id;
      best_matched = matched;
      best_others = others;
    }
  }
  return best;
}

// Whether `layout_id` is a layout that a master lists and the package holds.
bool Usable(const PresentationCache& cache, std::string_view layout_id) {
  const PresentationCache::LayoutEntry* layout = cache.FindSlideLayout(layout_id);
  return layout && layout->in_package;
}

// The default layout where it is usable, else the first usable layout, else the default as it
// stands.
std::optional<std::string> UsableDefaultLayout(const PresentationCache& cache) {
  if (cache.default_layout_id && Usable(cache, *cache.default_layout_id)) {
    return cache.default_layout_id;
  }
  for (const std::string& id : cache.layout_ids()) {
    if (Usable(cache, id)) return id;
  }
  // A layout that a master lists keeps a page, empty where the package lacks it.
  if (!cache.layout_ids().empty()) return cache.layout_ids().front();
  return cache.default_layout_id;
}

// The layout of the slide `slide_id`: the one that it names, where a master lists it and the
// package holds it; else the one whose placeholders match the slide's best, with a warning. Without
// any such, the one it names or the default.
std::string ChooseLayout(const PartContext& context, const PresentationCache& cache,
                         const std::string& slide_id) {
  const PartPtr named = context.FindReferencePart(reltype::kSlideLayout);
  std::string candidate = named ? context.PartGlobalIDByLocation(named->location) : "";
  if (named && Usable(cache, candidate)) return candidate;
  const std::string* chosen =
      ClosestLayout(cache, PlaceholdersOf(cache.ShapeTreeMutations(slide_id)));
  if (!chosen && (cache.FindSlideLayout(candidate) || cache.layout_ids().empty())) {
    return named ? candidate : cache.default_layout_id.value_or("");
  }
  if (!chosen) {
    // The deck has no layout but empty ones, which a master keeps for those that it lists and
    // cannot find.
    const std::string& empty = cache.layout_ids().front();
    kSlideLog.W("the slide {}: {}; it is put on an empty layout of the master {}",
                context.PartLocation(),
                named ? Format("its layout {} cannot be used", named->location)
                      : std::string("it names no layout"),
                cache.FindSlideLayout(empty)->master_location);
    return empty;
  }
  const PresentationCache::LayoutEntry& layout = *cache.FindSlideLayout(*chosen);
  const std::string why = named ? Format("its layout {} cannot be used", named->location)
                                : std::string("it names no layout");
  kSlideLog.W(
      "the slide {}: {}; it is put on the layout {} (\"{}\"), whose placeholders match "
      "its own best",
      context.PartLocation(), why, layout.location, layout.name);
  return *chosen;
}

}  // namespace

core::MutationList TakePendingMutations(PresentationCache& cache) {
  core::MutationList pending = std::exchange(cache.pending_mutations, {});
  const std::optional<std::string> fallback = UsableDefaultLayout(cache);
  if (!fallback) return pending;
  for (std::shared_ptr<core::Mutation>& mutation : pending) {
    if (mutation->Type() != pb::Type_add_page) continue;
    auto& page = static_cast<AddPageMutation&>(*mutation);
    if (page.has_layout_id() && Usable(cache, page.layout_id())) continue;
    pb::AddPageMutationData data = page.data();
    data.mutable_slide_options()->set_layout_id(*fallback);
    mutation = std::make_shared<AddPageMutation>(std::move(data));
  }
  return pending;
}

// Leaves out each style of an embedded font that lost its file (the font observer leaves it without
// an id, and the package reader warns of the file by name), and a font left with none.
void KeepFontsWithFiles(model::CTEmbeddedFontList& fonts) {
  using Entry = model::CTEmbeddedFontListEntry;
  struct Style {
    bool (Entry::*has)() const;
    const model::CTEmbeddedFontDataId& (Entry::*get)() const;
    void (Entry::*clear)();
  };
  static constexpr Style kStyles[] = {
      {&Entry::has_regular, &Entry::regular, &Entry::clear_regular},
      {&Entry::has_bold, &Entry::bold, &Entry::clear_bold},
      {&Entry::has_italic, &Entry::italic, &Entry::clear_italic},
      {&Entry::has_bold_italic, &Entry::bold_italic, &Entry::clear_bold_italic},
  };
  auto& entries = *fonts.mutable_embedded_font();
  const auto lost_all = [](Entry& font) {
    bool had = false;
    bool kept = false;
    for (const Style& style : kStyles) {
      if (!(font.*style.has)()) continue;
      had = true;
      if ((font.*style.get)().has_id()) {
        kept = true;
      } else {
        (font.*style.clear)();
      }
    }
    return had && !kept;
  };
  entries.erase(std::remove_if(entries.begin(), entries.end(), lost_all), entries.end());
}

ErrorRef EndPresentation(const PartContextPtr& context,
                         const std::shared_ptr<model::CTPresentation>& presentation,
                         PresentationCommitter& committer) {
  auto command = std::make_shared<SlideImportCommand>();
  // A size that the part leaves out is the model's default; an empty one would be refused.
  if (presentation->has_sld_sz()) {
    command->AppendMutation(
        std::make_shared<core::slide::SetSlideSizeMutation>(presentation->sld_sz()));
  }
  if (presentation->has_notes_sz()) {
    command->AppendMutation(
        std::make_shared<core::slide::SetNotesSizeMutation>(presentation->notes_sz()));
  }

  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  std::vector<std::string> slides = ListedSlides(*context, *presentation, cache->recovered_slides);
  CountSlides(*context, static_cast<int64_t>(slides.size()));
  for (size_t i = 0; i < slides.size(); ++i) cache->set_slide_id(slides[i], i);
  cache->set_slide_ids(std::move(slides));
  cache->set_slide_master_ids(ListedMasters(*context, *presentation));

  KeepFontsWithFiles(*presentation->mutable_embedded_font_lst());
  auto properties = std::make_shared<core::slide::SetPresentationPropertiesMutation>(
      nullptr, nullptr, nullptr,
      std::make_shared<model::CTTextListStyle>(
          std::move(*presentation->mutable_default_text_style())),
      std::make_shared<model::CTEmbeddedFontList>(
          std::move(*presentation->mutable_embedded_font_lst())));
  // The attribute's default is true, as for a new presentation.
  properties->set_show_special_pls_on_title_sld(
      !presentation->has_show_special_pls_on_title_sld() ||
      presentation->show_special_pls_on_title_sld().value());
  if (presentation->has_first_slide_num()) {
    properties->set_first_slide_num(presentation->first_slide_num().value());
  }
  if (auto guides = FirstGuideList(presentation->ext_lst().eg_extension_list_pml())) {
    properties->set_slide_guide_list(std::move(*guides));
  }
  command->AppendMutation(std::move(properties));

  core::MutationList pages = SlidePages(context, *cache);
  cache->pending_mutations.insert(cache->pending_mutations.end(), pages.begin(), pages.end());
  auto [sections, bindings] = PackSectionMutations(*context, *presentation, *cache);
  cache->pending_mutations.insert(cache->pending_mutations.end(), sections.begin(), sections.end());
  cache->pending_mutations.insert(cache->pending_mutations.end(), bindings.begin(), bindings.end());
  committer.Commit(std::move(command));
  return {};
}

ErrorRef EndSlideMaster(const PartContextPtr& context,
                        const std::shared_ptr<model::CTSlideMaster>& master,
                        PresentationCommitter& committer) {
  const std::string master_id = context->PartGlobalID();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  const std::string* shape_tree = cache->FindShapeTreeId(master_id);
  if (!shape_tree) {
    kMasterLog.E("SlideMaster has no spTree");
    return {};
  }
  const std::string theme_id = ThemeOf(context, *cache, committer, kMasterLog, "slide master");
  auto command = std::make_shared<SlideImportCommand>();
  pb::AddPageMutationData page;
  page.set_page_id(master_id);
  page.set_page_type(model::STPageType_slideMaster);
  page.set_shape_tree_id(*shape_tree);
  page.mutable_index()->set_value(cache->AddSlideMaster(master_id));
  page.mutable_slide_master_options()->set_theme_id(theme_id);
  command->AppendMutation(std::make_shared<AddPageMutation>(std::move(page)));

  // Each layout is added once, under the first master that lists it; a listing that leads to no
  // part adds nothing.
  const std::string group = GetSlidePageGroupString(master_id);
  int32_t added = 0;
  for (const model::CTSlideLayoutIdListEntry& listing :
       master->sld_layout_id_lst().sld_layout_id()) {
    const PartPtr found = context->FindReferencePart(listing.id().value());
    const PartPtr part = found && found->type == reltype::kSlideLayout ? found : nullptr;
    const std::string layout_id =
        part ? context->PartGlobalIDByLocation(part->location)
             : context->ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6),
                                                  kMissingLayoutGroup);
    if (cache->FindSlideLayout(layout_id)) continue;
    const int32_t i = added++;
    cache->set_slide_layout_id(layout_id, master_id, static_cast<uint64_t>(i));
    PresentationCache::LayoutEntry& entry = *cache->FindSlideLayout(layout_id);
    entry.location = part ? part->location : "";
    entry.master_location = context->PartLocation();
    // The master keeps its place in the list, as an empty layout that slides go to only where the
    // deck has no other.
    entry.in_package = part && InPackage(*context, part->location);
    if (!part) {
      kMasterLog.W(
          "the master {} lists the layout \"{}\", which leads to no layout of the package; it is "
          "kept as an empty layout, and the slides that name it are put on other layouts of the "
          "deck",
          context->PartLocation(), listing.id().value());
    } else if (!entry.in_package) {
      kMasterLog.W(
          "the layout {} that the master {} lists is not in the package; the slides that "
          "name it are put on other layouts of the deck",
          part->location, context->PartLocation());
    }
    cache->CacheShapeTreeId(
        layout_id, context->ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6), group));
    pb::AddPageMutationData data;
    data.set_page_id(layout_id);
    data.set_page_type(model::STPageType_slideLayout);
    data.set_shape_tree_id(*cache->FindShapeTreeId(layout_id));
    data.mutable_index()->set_value(i);
    data.mutable_slide_layout_options()->set_master_id(master_id);
    command->AppendMutation(std::make_shared<AddPageMutation>(std::move(data)));
  }

  auto properties = std::make_shared<pb::SlideMasterProperties>();
  properties->mutable_theme_id()->set_value(theme_id);
  if (master->has_clr_map()) *properties->mutable_clr_map() = master->clr_map();
  if (master->has_tx_styles()) *properties->mutable_tx_styles() = master->tx_styles();
  if (master->has_hf()) *properties->mutable_hf() = master->hf();
  if (auto guides = LastGuideList(master->ext_lst().eg_extension_list_pml())) {
    *properties->mutable_slide_guide_list() = std::move(*guides);
  }
  command->AppendMutation(std::make_shared<SetPagePropertiesMutation>(
      master_id, model::STPageType_slideMaster, PagePropertiesOf(master->c_sld()),
      std::move(properties)));
  FinishPage(context, *cache, command, master_id, committer);
  return {};
}

ErrorRef EndSlideLayout(const PartContextPtr& context,
                        const std::shared_ptr<model::CTSlideLayout>& layout,
                        PresentationCommitter& committer) {
  const std::string layout_id = context->PartGlobalID();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  PresentationCache::LayoutEntry* entry = cache->FindSlideLayout(layout_id);
  // A layout that no master lists has no page to go to; its slides are put on other layouts.
  if (!entry) {
    kLayoutLog.W(
        "the layout {} is listed by no slide master and is left out; the slides that name "
        "it are put on other layouts of the deck",
        context->PartLocation());
    return {};
  }
  // What a slide that cannot use its own layout chooses another by.
  entry->name = layout->c_sld().name().value();
  entry->placeholders = PlaceholdersOf(cache->ShapeTreeMutations(layout_id));
  auto command = std::make_shared<SlideImportCommand>();
  auto properties = std::make_shared<pb::SlideLayoutProperties>();
  properties->mutable_slide_master_id()->set_value(entry->master_id);
  properties->set_layout_type(layout->type());
  if (layout->has_matching_name()) *properties->mutable_matching_name() = layout->matching_name();
  if (layout->has_show_master_sp()) {
    *properties->mutable_show_master_sp() = layout->show_master_sp();
  }
  if (layout->has_show_master_ph_anim()) {
    *properties->mutable_show_master_ph_anim() = layout->show_master_ph_anim();
  }
  if (layout->has_hf()) *properties->mutable_hf() = layout->hf();
  if (layout->eg_child_slide().has_clr_map_ovr()) {
    *properties->mutable_clr_map_ovr() = layout->eg_child_slide().clr_map_ovr();
  }
  if (auto guides = LastGuideList(layout->ext_lst().eg_extension_list_pml())) {
    *properties->mutable_slide_guide_list() = std::move(*guides);
  }
  command->AppendMutation(std::make_shared<SetPagePropertiesMutation>(
      layout_id, model::STPageType_slideLayout, PagePropertiesOf(layout->c_sld()),
      std::move(properties)));
  FinishPage(context, *cache, command, layout_id, committer);
  return {};
}

ErrorRef EndSlide(const PartContextPtr& context, const std::shared_ptr<model::CTSlide>& slide,
                  PresentationCommitter& committer) {
  auto command = std::make_shared<SlideImportCommand>();
  const std::string slide_id = context->PartGlobalID();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  // The pages of all slides go out with the first slide that ends, so that each exists before
  // any slide's content.
  command->AppendMutations(TakePendingMutations(*cache));

  const std::optional<uint64_t> position = cache->SlideIndex(slide_id);
  if (!position) {
    committer.Commit(std::move(command));
    return {};
  }

  std::string layout_id = ChooseLayout(*context, *cache, slide_id);
  auto properties = std::make_shared<pb::SlideProperties>();
  properties->mutable_layout_id()->set_value(layout_id);
  if (slide->has_show()) *properties->mutable_show() = slide->show();
  if (slide->has_show_master_sp()) *properties->mutable_show_master_sp() = slide->show_master_sp();
  if (slide->has_show_master_ph_anim()) {
    *properties->mutable_show_master_ph_anim() = slide->show_master_ph_anim();
  }
  if (slide->eg_child_slide().has_clr_map_ovr()) {
    *properties->mutable_clr_map_ovr() = slide->eg_child_slide().clr_map_ovr();
  }
  command->AppendMutation(std::make_shared<SetPagePropertiesMutation>(
      slide_id, model::STPageType_slide, PagePropertiesOf(slide->c_sld()), std::move(properties)));
  FinishPage(context, *cache, command, slide_id, committer,
             PackTimingToMutations(slide_id, slide->timing(), cache));

  // A slide with notes is complete once they are read; those that cannot be are announced at
  // the end of the import.
  if (!HasNotesPart(*context, *cache, slide_id) && cache->MarkSlideAnnounced(slide_id)) {
    committer.Commit(SlideCompleted(*position));
  }
  return {};
}

ErrorRef EndNotesMaster(const PartContextPtr& context,
                        const std::shared_ptr<model::CTNotesMaster>& master,
                        PresentationCommitter& committer) {
  const std::string page_id = context->PartGlobalID();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  const std::string* shape_tree = cache->FindShapeTreeId(page_id);
  if (!shape_tree) {
    kNotesMasterLog.E("NotesMaster has no spTree");
    return {};
  }
  const std::string theme_id = ThemeOf(context, *cache, committer, kNotesMasterLog, "notes master");
  auto command = std::make_shared<SlideImportCommand>();
  pb::AddPageMutationData page;
  page.set_page_id(page_id);
  page.set_page_type(model::STPageType_notesMaster);
  page.set_shape_tree_id(*shape_tree);
  page.mutable_notes_master_options()->set_theme_id(theme_id);
  command->AppendMutation(std::make_shared<AddPageMutation>(std::move(page)));
  auto properties = std::make_shared<pb::NotesMasterProperties>();
  if (master->has_notes_style()) *properties->mutable_notes_style() = master->notes_style();
  if (master->has_clr_map()) *properties->mutable_clr_map() = master->clr_map();
  if (master->has_hf()) *properties->mutable_hf() = master->hf();
  command->AppendMutation(std::make_shared<SetPagePropertiesMutation>(
      page_id, model::STPageType_notesMaster, PagePropertiesOf(master->c_sld()),
      std::move(properties)));
  FinishPage(context, *cache, command, page_id, committer);
  return {};
}

ErrorRef EndNotesSlide(const PartContextPtr& context,
                       const std::shared_ptr<model::CTNotesSlide>& notes,
                       PresentationCommitter& committer) {
  const std::string page_id = context->PartGlobalID();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  const std::string* shape_tree = cache->FindShapeTreeId(page_id);
  if (!shape_tree) {
    kNotesLog.E("NoteSlide has no spTree");
    return {};
  }
  const std::string slide_id = NotesSlideOwner(*context, *cache);
  const std::optional<uint64_t> position = cache->SlideIndex(slide_id);
  if (!position) {
    kNotesLog.W("the notes of {} belong to no slide of the presentation's list and are left out",
                context->PartLocation());
    return {};
  }
  auto command = std::make_shared<SlideImportCommand>();
  pb::AddPageMutationData page;
  page.set_page_id(page_id);
  page.set_page_type(model::STPageType_notes);
  page.set_shape_tree_id(*shape_tree);
  page.mutable_notes_options()->set_slide_id(slide_id);
  command->AppendMutation(std::make_shared<AddPageMutation>(std::move(page)));
  command->AppendMutation(std::make_shared<SetPagePropertiesMutation>(
      page_id, model::STPageType_notes, PagePropertiesOf(notes->c_sld()),
      std::make_shared<pb::NotesProperties>()));
  FinishPage(context, *cache, command, page_id, committer);
  if (cache->MarkSlideAnnounced(slide_id)) committer.Commit(SlideCompleted(*position));
  return {};
}

}  // namespace brevane::docs::ooxml::importer::slide
