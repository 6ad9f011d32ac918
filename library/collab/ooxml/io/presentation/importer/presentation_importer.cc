/*
 * Plugs presentation imports into the shared import framework through an importer, a strategy and
 * a processor. The importer fixes the file type and creates the other two for a package; the
 * strategy gives a part its committer and loads the table that says when related parts are read;
 * the processor orders parts that are read together and sends what is left after the walk.
 * Ordering and finishing share the PresentationCache held in the package context's kSlide extra,
 * which ResolveSamePartsPriorities creates on first use and AfterProcess reads. BeforeProcess has
 * to publish the file system before the handlers look for it.
 */
#include "collab/ooxml/io/presentation/importer/presentation_importer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"
#include "collab/ooxml/io/presentation/importer/part_handlers.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/slide_import_command.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

constexpr Logger kLog{"PresentationProcessor"};

constexpr PartPriority kBefore = PartPriority::kBefore;
constexpr PartPriority kAfter = PartPriority::kAfter;
constexpr PartPriority kIgnore = PartPriority::kIgnore;

// One rule of the reading order: when a part of type `source` refers to a part of type `related`,
// `priority` says whether that part is read before it, after it or not through this reference. For
// example, a slide's charts come before the slide and its notes after it.
struct PriorityRow {
  std::string_view source;
  std::string_view related;
  PartPriority priority;
};

// When each related part is read, by the type of the part that refers to it. A slide's layout is
// read from its master, and no part goes back to the slides that refer to it.
constexpr PriorityRow kPriorities[] = {
    {reltype::kSlide, reltype::kCustomXml, kBefore},
    {reltype::kSlide, reltype::kDiagramColors, kBefore},
    {reltype::kSlide, reltype::kDiagramData, kBefore},
    {reltype::kSlide, reltype::kDiagramDrawing, kBefore},
    {reltype::kSlide, reltype::kDiagramLayout, kBefore},
    {reltype::kSlide, reltype::kDiagramQuickStyle, kBefore},
    {reltype::kSlide, reltype::kChart, kBefore},
    {reltype::kSlide, reltype::kVmlDrawing, kBefore},
    {reltype::kSlide, reltype::kThemeOverride, kBefore},
    {reltype::kSlide, reltype::kNotesSlide, kAfter},
    {reltype::kSlide, reltype::kSlideLayout, kIgnore},
    {reltype::kSlide, reltype::kSlide, kIgnore},
    {reltype::kSlideMaster, reltype::kOfficeDocument, kBefore},
    {reltype::kSlideMaster, reltype::kTheme, kBefore},
    {reltype::kSlideMaster, reltype::kDiagramColors, kBefore},
    {reltype::kSlideMaster, reltype::kDiagramData, kBefore},
    {reltype::kSlideMaster, reltype::kDiagramDrawing, kBefore},
    {reltype::kSlideMaster, reltype::kDiagramLayout, kBefore},
    {reltype::kSlideMaster, reltype::kDiagramQuickStyle, kBefore},
    {reltype::kSlideMaster, reltype::kChart, kBefore},
    {reltype::kSlideMaster, reltype::kVmlDrawing, kBefore},
    {reltype::kSlideMaster, reltype::kThemeOverride, kBefore},
    {reltype::kSlideMaster, reltype::kSlideLayout, kAfter},
    {reltype::kSlideMaster, reltype::kSlide, kIgnore},
    {reltype::kSlideLayout, reltype::kSlideMaster, kBefore},
    {reltype::kSlideLayout, reltype::kDiagramColors, kBefore},
    {reltype::kSlideLayout, reltype::kDiagramData, kBefore},
    {reltype::kSlideLayout, reltype::kDiagramDrawing, kBefore},
    {reltype::kSlideLayout, reltype::kDiagramLayout, kBefore},
    {reltype::kSlideLayout, reltype::kDiagramQuickStyle, kBefore},
    {reltype::kSlideLayout, reltype::kChart, kBefore},
    {reltype::kSlideLayout, reltype::kVmlDrawing, kBefore},
    {reltype::kSlideLayout, reltype::kThemeOverride, kBefore},
    {reltype::kSlideLayout, reltype::kSlide, kIgnore},
    {reltype::kNotesSlide, reltype::kNotesMaster, kBefore},
    {reltype::kNotesSlide, reltype::kSlide, kIgnore},
    {reltype::kNotesMaster, reltype::kTheme, kBefore},
    {reltype::kOfficeDocument, reltype::kViewProps, kBefore},
    {reltype::kOfficeDocument, reltype::kTableStyles, kBefore},
    {reltype::kOfficeDocument, reltype::kPresProps, kBefore},
    {reltype::kOfficeDocument, reltype::kTheme, kBefore},
    {reltype::kOfficeDocument, reltype::kSlide, kAfter},
    {reltype::kOfficeDocument, reltype::kSlideMaster, kAfter},
    {reltype::kOfficeDocument, reltype::kNotesSlide, kIgnore},
    {reltype::kViewProps, reltype::kSlide, kIgnore},
    {reltype::kChart, reltype::kChartStyle, kBefore},
    {reltype::kChart, reltype::kChartColorStyle, kBefore},
    {reltype::kChart, reltype::kThemeOverride, kBefore},
    {reltype::kDiagramData, reltype::kSlide, kIgnore},
    {reltype::kDiagramDrawing, reltype::kSlide, kIgnore},
};

// The parts that a presentation import does not read.
constexpr std::string_view kIgnoredTypes[] = {
    reltype::kCoreProperties,
    reltype::kExtendedProperties,
    reltype::kCustomProperties,
};

// Orders `parts` by `position`; parts without one come last, in the order they had.
template <typename Position>
void SortByPosition(std::vector<PartPtr>& parts, Position position) {
  // The position is looked up once for each part and kept beside it, so the comparisons of the
  // sort work on stored numbers and do not repeat the lookup.
  std::vector<std::pair<std::optional<uint64_t>, PartPtr>> keyed;
  keyed.reserve(parts.size());
  // Reading `*part` next to the move is sound: std::move only casts, and the pair is built after
  // both arguments have been evaluated.
  for (PartPtr& part : parts) keyed.emplace_back(position(*part), std::move(part));
  // Positions 2, none, 0, none come out as 0, 2, none, none. Two parts without a position compare
  // as equal, so the stable sort leaves them as they came, and an empty optional is not
  // dereferenced.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first.has_value() && (!b.first.has_value() || *a.first < *b.first);
  });
  parts.clear();
  for (auto& [key, part] : keyed) parts.push_back(std::move(part));
}

}  // namespace

// ---- Importers ----

ErrorRef PresentationImporter::Import(const std::string& path, const ImportConfig& config) {
  return ImportBetweenEvents(path, config);
}

// Overwrites the file type and resource scheme that the caller set, so a config filled in for
// another format still imports as a presentation. It accepts every config.
bool PresentationImporter::OnValidateImportConfig(ImportConfig& config) {
  config.file_type = ImportFileType::kPptx;
  config.resource_scheme = "pptx";
  return true;
}

std::shared_ptr<PackageStrategy> PresentationImporter::CreateStrategy(const ImportConfig& config) {
  return std::make_shared<PresentationStrategy>(command_listener(), event_listener(), config);
}

std::unique_ptr<processor::PackageProcessor> PresentationImporter::CreatePackageProcessor(
    nio::FileSystem file_system, std::shared_ptr<Package> package) {
  return std::make_unique<PresentationProcessor>(std::move(file_system), std::move(package));
}

// ---- Strategies ----

PresentationStrategy::PresentationStrategy(std::shared_ptr<CommandListener> command_listener,
                                           std::shared_ptr<ImportEventListener> event_listener,
                                           const ImportConfig& config)
    : PackageStrategy(config), committers_(std::move(command_listener), std::move(event_listener)) {
  // The presentation part is read without the asset collector, unlike the parts that come through
  // CommonStrategyProvider. The lambda holds a bare `this`, so it must not be called once this
  // strategy is gone.
  AddStrategyProvider(reltype::kOfficeDocument, [this](const PartPtr& part) {
    return StrategyOf(part, /*with_assets=*/false);
  });
  // A pair of types without a row here is left to the base class's own rule, so a relationship
  // that needs a fixed place in the reading order needs a row in the table.
  for (const PriorityRow& row : kPriorities) {
    SetPartPriority(row.source, row.related, row.priority);
  }
}

PartStrategyList PresentationStrategy::CommonStrategyProvider(const PartPtr& part) {
  return StrategyOf(part, /*with_assets=*/true);
}

std::shared_ptr<XmlnsResolver> PresentationStrategy::CreateXmlnsResolver() {
  return std::make_shared<xmlns::SlideXmlnsResolver>();
}

// Builds the strategy of a single part around a factory made for that part, with a committer from
// `committers_`. A null part gives an empty list.
PartStrategyList PresentationStrategy::StrategyOf(const PartPtr& part, bool with_assets) {
  if (!part) return {};
  auto factory = std::make_shared<PresentationFactory>(committers_.CreateCommitter());
  return {std::make_shared<PartStrategy>(part, std::move(factory), nullptr, xmlns_resolver(),
                                         with_assets ? asset_collector : nullptr)};
}

// ---- Processor ----

constexpr std::string_view kSlideMasterContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml";

ErrorRef PresentationProcessor::BeforeProcess(const std::shared_ptr<PackageStrategy>& strategy) {
  PackageContext& context = *package_context();
  // The handlers find the package's files through the table, which a job may not have given.
  if (!context.collectors) context.collectors = std::make_shared<CollectorTable>();
  // Done whether the table came with the job or was just made, since the handlers need the files
  // of this very package.
  context.set_collector(CollectorType::kFileSystem,
                        std::make_shared<ooxml::slide::FileSystemCollector>(file_system_));
  return {};
}

// Works in a fixed order: refuse a deck whose master was not read, commit the mutations still
// pending, then announce the slides not announced yet. Mutations go before events so that a
// listener told of a finished slide has already been sent its page. With another kind of strategy,
// or without the slide extra, it returns no error and sends nothing.
ErrorRef PresentationProcessor::AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) {
  const auto* presentation = dynamic_cast<const PresentationStrategy*>(strategy.get());
  const auto extra = package_context()->GetExtra<SlideExtra>(ExtraType::kSlide);
  if (!presentation || !extra) return {};
  PresentationCache& cache = extra->cache();
  // A deck without a master cannot be built: its model would be refused on export.
  if (!cache.master_read()) {
    // Named, so that a damaged master is told as the part to blame.
    std::string masters;
    // Masters are looked up by content type and not through relationships, so a master part can be
    // named even if no reference led to it. No names leave the text empty; two names a and b give
    // ": a, b", which is appended to the message.
    for (const std::string& name : package()->PartNamesOfContentType(kSlideMasterContentType)) {
      masters += (masters.empty() ? ": " : ", ") + name;
    }
    return kNotOfficeFileError.CausedBy(
        NotFoundError("it has no slide master that can be read{}", masters));
  }
  const std::shared_ptr<PresentationCommitter> committer = presentation->CreateCommitter();
  if (!cache.pending_mutations.empty()) {
    auto command = std::make_shared<core::slide::SlideImportCommand>();
    command->AppendMutations(TakePendingMutations(cache));
    committer->Commit(std::move(command));
  }
  const std::vector<std::string>& slides = cache.slide_ids();
  for (size_t i = 0; i < slides.size(); ++i) {
    // The event goes out only where MarkSlideAnnounced returns true, which keeps a slide announced
    // during the walk from being announced again. `i` is the slide's place in the list, from 0.
    if (cache.MarkSlideAnnounced(slides[i])) committer->Commit(SlideCompleted(i));
  }
  return {};
}

// Splits the group by type, sorts masters, slides and layouts by the positions in the cache, and
// joins them again as masters, notes masters, others, slides, layouts. With slide A listed before
// slide B, the group B, theme, master, A becomes master, theme, A, B.
ErrorRef PresentationProcessor::ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                                           const PartPtr& referrer) {
  std::vector<PartPtr> layouts, slides, masters, notes_masters, others;
  for (PartPtr& part : parts) {
    const std::string& type = part->type;
    if (type == reltype::kSlideLayout) {
      layouts.push_back(std::move(part));
    } else if (type == reltype::kSlide) {
      slides.push_back(std::move(part));
    } else if (type == reltype::kSlideMaster) {
      masters.push_back(std::move(part));
    } else if (type == reltype::kNotesMaster) {
      notes_masters.push_back(std::move(part));
    } else {
      others.push_back(std::move(part));
    }
  }
  PackageContext& context = *package_context();
  // Created for the first group and then found again through the context, so positions stored
  // while one part is read can order the groups that come later.
  std::shared_ptr<SlideExtra> extra = context.GetExtra<SlideExtra>(ExtraType::kSlide);
  if (!extra) {
    extra = std::make_shared<SlideExtra>();
    context.PutExtra(ExtraType::kSlide, extra);
  }
  PresentationCache& cache = extra->cache();
  // Slides of the list that no relationship reaches join the group of the masters and slides,
  // which comes once the presentation part has found them.
  if (!masters.empty() || !slides.empty()) {
    // std::exchange empties the cache's list while handing it over, so the recovered slides join
    // one group only. They are added before the sort, which puts them in their places among the
    // related slides.
    for (PartPtr& part : std::exchange(cache.recovered_slides, {})) {
      slides.push_back(std::move(part));
    }
  }
  // A part that the cache does not know gets no position and goes behind the known ones; the same
  // holds for slides and layouts below.
  SortByPosition(masters, [&](const Part& part) -> std::optional<uint64_t> {
    const auto index = cache.GetSlideMasterIndex(context.PartGlobalID(part.location));
    if (!index) return std::nullopt;
    return static_cast<uint64_t>(*index);
  });
  SortByPosition(slides, [&](const Part& part) {
    return cache.SlideIndex(context.PartGlobalID(part.location));
  });
  SortByPosition(layouts, [&](const Part& part) -> std::optional<uint64_t> {
    const auto* entry = cache.FindSlideLayout(context.PartGlobalID(part.location));
    if (!entry) return std::nullopt;
    return entry->position;
  });
  // The entries are moved-from pointers by now, so the list is rebuilt from the groups.
  parts.clear();
  for (auto* group : {&masters, &notes_masters, &others, &slides, &layouts}) {
    for (PartPtr& part : *group) parts.push_back(std::move(part));
  }
  return {};
}

void PresentationProcessor::IgnoreCertainParts(std::vector<PartPtr>& parts) {
  std::erase_if(parts, [](const PartPtr& part) {
    // Only an exact match of the type drops a part. The null test stands first so that the type is
    // not read through an empty pointer.
    if (!part || std::ranges::find(kIgnoredTypes, part->type) == std::end(kIgnoredTypes)) {
      return false;
    }
    kLog.I("ignore certain xml:{} ", part->location);
    return true;
  });
}

}  // namespace brevane::docs::ooxml::importer::slide
