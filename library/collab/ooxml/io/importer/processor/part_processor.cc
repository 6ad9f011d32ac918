#include "collab/ooxml/io/importer/processor/part_processor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/text/format.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/package/package.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/walker/walker.h"
#include "collab/ooxml/walker/xml_tree_walker.h"

namespace brevane::docs::ooxml::importer::processor {
namespace {

constexpr Logger kLog{"XMLProcessor"};

ErrorRef PartError(const ErrorConst& kind, const Part& part, ErrorRef cause) {
  return MakeError(std::move(cause), kind.code, "location: " + part.location);
}

// Whether a part whose walk failed with `error` is left out rather than failing the import: an ink
// part or a legacy VML drawing, which no import needs whole, unless the import was cancelled. (The
// package processor leaves the custom XML data out unread.)
bool LeftOutWhenMalformed(const Part& part, const Error& error) {
  return (part.type == reltype::kCustomXml || part.type == reltype::kVmlDrawing) &&
         error.code != kImportCancelledError.code;
}

// What damage to a part does to the import, by the kind of part.
enum class Damage : uint8_t {
  // The import is refused, naming the part: the main part; the content types, without whose end
  // the parts after it would be read as what they are not; a worksheet; and a slide master, what
  // was read of which may lack the list of its layouts, which its slides would be lost without.
  kRefuses,
  // What was read of the part before the damage stands, with a warning: every part not listed.
  kReadAsFarAsItGoes,
  // As kReadAsFarAsItGoes, and a part that is no well-formed XML fails nothing either: the parts
  // that the import does without. Of the pictures, those read as XML are SVG pictures, which keep
  // their raster renditions; a workbook's external links, which the export never writes, keep the
  // formulas that name them without their cached values.
  kDoneWithout,
};

// One kind of part: its relationship type, what damage to it does, and the local names of the root
// elements that its kind allows (none listed: any). The main part's are in the order of
// MainPartKind, the one that its content type names being the one it allows.
struct PartKind {
  std::string_view type;
  Damage damage;
  std::array<std::string_view, 3> roots{};
};

// The one table of what damage to each kind of part does, and of the root elements that tell a
// part of its kind from another part's bytes. A part of a kind not listed is read as far as it
// goes, whatever its root.
constexpr PartKind kPartKinds[] = {
    {reltype::kOfficeDocument, Damage::kRefuses, {"document", "workbook", "presentation"}},
    {reltype::kContentTypes, Damage::kRefuses, {"Types"}},
    {reltype::kWorksheet, Damage::kRefuses, {"worksheet"}},
    {reltype::kSlideMaster, Damage::kRefuses, {"sldMaster"}},
    {reltype::kSlide, Damage::kReadAsFarAsItGoes, {"sld"}},
    {reltype::kSlideLayout, Damage::kReadAsFarAsItGoes, {"sldLayout"}},
    {reltype::kNotesSlide, Damage::kReadAsFarAsItGoes, {"notes"}},
    {reltype::kNotesMaster, Damage::kReadAsFarAsItGoes, {"notesMaster"}},
    {reltype::kPresProps, Damage::kReadAsFarAsItGoes, {"presentationPr"}},
    {reltype::kViewProps, Damage::kReadAsFarAsItGoes, {"viewPr"}},
    {reltype::kTableStyles, Damage::kReadAsFarAsItGoes, {"tblStyleLst"}},
    {reltype::kSharedStrings, Damage::kReadAsFarAsItGoes, {"sst"}},
    {reltype::kStyles, Damage::kReadAsFarAsItGoes, {"styleSheet", "styles"}},
    {reltype::kStylesWithEffects, Damage::kReadAsFarAsItGoes, {"styles"}},
    {reltype::kComments, Damage::kReadAsFarAsItGoes, {"comments", "cmLst"}},
    {reltype::kHeader, Damage::kReadAsFarAsItGoes, {"hdr"}},
    {reltype::kFooter, Damage::kReadAsFarAsItGoes, {"ftr"}},
    {reltype::kFootnotes, Damage::kReadAsFarAsItGoes, {"footnotes"}},
    {reltype::kEndnotes, Damage::kReadAsFarAsItGoes, {"endnotes"}},
    {reltype::kNumbering, Damage::kReadAsFarAsItGoes, {"numbering"}},
    {reltype::kSettings, Damage::kReadAsFarAsItGoes, {"settings"}},
    {reltype::kFontTable, Damage::kReadAsFarAsItGoes, {"fonts"}},
    {reltype::kCoreProperties, Damage::kReadAsFarAsItGoes, {"coreProperties"}},
    {reltype::kWebSettings, Damage::kReadAsFarAsItGoes, {"webSettings"}},
    {reltype::kGlossaryDocument, Damage::kReadAsFarAsItGoes, {"glossaryDocument"}},
    {reltype::kCommentsExtended, Damage::kReadAsFarAsItGoes, {"commentsEx"}},
    {reltype::kCommentsIds, Damage::kReadAsFarAsItGoes, {"commentsIds"}},
    {reltype::kCommentsExtensible, Damage::kReadAsFarAsItGoes, {"commentsExtensible"}},
    {reltype::kPeople, Damage::kReadAsFarAsItGoes, {"people"}},
    {reltype::kPerson, Damage::kReadAsFarAsItGoes, {"personList"}},
    {reltype::kThreadedComment, Damage::kReadAsFarAsItGoes, {"ThreadedComments"}},
    {reltype::kCustomProperties, Damage::kReadAsFarAsItGoes, {"Properties"}},
    {reltype::kTable, Damage::kReadAsFarAsItGoes, {"table"}},
    {reltype::kPivotTable, Damage::kReadAsFarAsItGoes, {"pivotTableDefinition"}},
    {reltype::kPivotCacheDefinition, Damage::kReadAsFarAsItGoes, {"pivotCacheDefinition"}},
    {reltype::kPivotCacheRecords, Damage::kReadAsFarAsItGoes, {"pivotCacheRecords"}},
    {reltype::kDiagramData, Damage::kReadAsFarAsItGoes, {"dataModel"}},
    {reltype::kDiagramLayout, Damage::kReadAsFarAsItGoes, {"layoutDef"}},
    {reltype::kDiagramQuickStyle, Damage::kReadAsFarAsItGoes, {"styleDef"}},
    {reltype::kDiagramColors, Damage::kReadAsFarAsItGoes, {"colorsDef"}},
    {reltype::kDiagramDrawing, Damage::kReadAsFarAsItGoes, {"drawing"}},
    {reltype::kChartsheet, Damage::kReadAsFarAsItGoes, {"chartsheet"}},
    {reltype::kRelationships, Damage::kReadAsFarAsItGoes, {"Relationships"}},
    {reltype::kExtendedProperties, Damage::kDoneWithout, {"Properties"}},
    {reltype::kExternalLink, Damage::kDoneWithout, {"externalLink"}},
    {reltype::kTheme, Damage::kDoneWithout, {"theme", "themeOverride"}},
    {reltype::kThemeOverride, Damage::kDoneWithout, {"themeOverride", "theme"}},
    {reltype::kChart, Damage::kDoneWithout, {"chartSpace"}},
    {reltype::kChartEx, Damage::kDoneWithout, {"chartSpace"}},
    {reltype::kChartStyle, Damage::kDoneWithout, {"chartStyle"}},
    {reltype::kChartColorStyle, Damage::kDoneWithout, {"colorStyle"}},
    {reltype::kDrawing, Damage::kDoneWithout, {"wsDr", "drawing"}},
    {reltype::kThumbnail, Damage::kDoneWithout},
    {reltype::kImage, Damage::kDoneWithout},
    {reltype::kCalcChain, Damage::kDoneWithout, {"calcChain"}},
    {reltype::kSignature, Damage::kDoneWithout},
    {reltype::kSignatureOrigin, Damage::kDoneWithout},
};
// The rich values of cells, whose parts are of many types, all of these folders of types.
constexpr std::string_view kRichValueTypes[] = {
    "http://schemas.microsoft.com/office/2017/06/relationships/",
    "http://schemas.microsoft.com/office/2022/10/relationships/",
};

const PartKind* KindOf(const Part& part) {
  const auto found = std::ranges::find(kPartKinds, part.type, &PartKind::type);
  return found == std::end(kPartKinds) ? nullptr : &*found;
}

// The local name of the root element that the walker meets first, empty where the part ends or
// fails before one (the walk then tells why). Looks no further than the root's start tag, and
// leaves every event to the walk.
std::string RootElement(XmlTreeWalker& walker) {
  std::string root;
  walker.LookAhead([&](const XmlEvent& event) {
    if (event.type != EventType::kStart) return true;
    root = SplitNamespace(event.text).second;
    return false;
  });
  return root;
}

// Whether the part's kind allows only some root elements, and so its root is to be judged.
bool JudgesRoot(const Part& part) {
  const PartKind* kind = KindOf(part);
  return kind && !kind->roots.front().empty();
}

bool IsEmptyPart(const nio::FileSystem& file_system, std::string_view location) {
  const ErrorOr<nio::FileStatus> status = file_system.GetFileStatus(nio::Path(location));
  return status.ok() && status->size == 0;
}

ErrorOr<nio::Source> OpenPart(const nio::FileSystem& file_system, const Part& part) {
  ErrorOr<nio::Source> source = nio::Scoped(file_system.OpenRead(nio::Path(part.location)));
  if (!source.ok()) return PartError(kPartOpenError, part, std::move(source.error));
  return source;
}

// The namespaces of the prefix that the walk resolved last. The elements of a part mostly share
// their prefix and their map, so most elements are resolved by a comparison.
class LastPrefix {
 public:
  XmlnsValue Resolve(const XmlnsResolver& resolver, std::string_view prefix,
                     const NamespaceMapPtr& namespace_map) {
    if (!resolved_ || namespace_map != namespace_map_ || prefix != prefix_) {
      // The map is kept, so that what the value views lives as long as the value.
      namespace_map_ = namespace_map;
      prefix_ = prefix;
      value_ = resolver.Resolve(prefix_, namespace_map_);
      resolved_ = true;
    }
    XmlnsValue value = value_;
    value.prefix = prefix;
    return value;
  }

 private:
  bool resolved_ = false;
  NamespaceMapPtr namespace_map_;
  std::string prefix_;
  XmlnsValue value_;
};

HandlerPtr FindHandler(const PartStrategy& strategy, Handler* parent, const StartEvent& event,
                       LastPrefix& last_prefix) {
  const auto [prefix, local_name] = SplitNamespace(event.name());
  const XmlnsValue xmlns =
      strategy.xmlns_resolver
          ? last_prefix.Resolve(*strategy.xmlns_resolver, prefix, event.namespace_map())
          : XmlnsValue();
  HandlerPtr handler = parent ? parent->SpecificSubHandler(xmlns, local_name) : nullptr;
  if (!handler && strategy.factory) handler = strategy.factory->ElementHandler(xmlns, local_name);
  if (!handler && strategy.fallback_factory)
    handler = strategy.fallback_factory->ElementHandler(xmlns, local_name);
  return handler;
}

// Of a part that may end early, sets `foreign` to why its root element is not of its kind, where it
// is not, and walks none of it.
ErrorRef WalkPart(const PartContextPtr& context, const PartStrategy& strategy, nio::Source source,
                  uint64_t events, bool end_early, std::string& foreign) {
  XmlTreeWalker walker(std::move(source), strategy.descriptor->location);
  walker.EndAfter(events);
  // The root is judged on the walk's own events, before any handler sees one.
  if (end_early && JudgesRoot(*strategy.descriptor)) {
    foreign = ForeignRoot(*strategy.descriptor, RootElement(walker));
    if (!foreign.empty()) return {};
  }
  if (end_early) walker.EndOpenElementsAtEarlyEnd();
  walker.RegisterContext(context);
  LastPrefix last_prefix;
  walker.RegisterHandlerFactory([&](const StartEvent& event) {
    return FindHandler(strategy, walker.ChoosingHandler(), event, last_prefix);
  });
  RETURN_IF_ERROR(walker.Walk());
  if (!walker.complete()) return kIncompleteXmlError();
  return {};
}

}  // namespace

std::string ForeignRoot(const Part& part, std::string_view root) {
  const PartKind* kind = KindOf(part);
  if (!kind || root.empty()) return {};
  std::span<const std::string_view> roots = kind->roots;
  if (part.type == reltype::kOfficeDocument) {
    // A word document's main part that holds a workbook is no document either.
    const auto main = std::ranges::find(kMainContentTypes, part.content_type,
                                        &std::pair<std::string_view, MainPartKind>::first);
    if (main != std::end(kMainContentTypes)) {
      roots = roots.subspan(static_cast<size_t>(main->second), 1);
    }
  }
  if (std::ranges::find(roots, root) != roots.end()) return {};
  return Format("it holds a <{}> element, not a <{}>", root, roots.front());
}

bool PartExists(const nio::FileSystem& file_system, std::string_view location) {
  const ErrorOr<bool> exists = file_system.FileExists(nio::Path(location));
  return exists.ok() && exists.GetOr(false);
}

bool IsDamagedEntry(const Error& error) {
  return error.code == nio::zip::EntryUnreadableError.code;
}

bool EndsEarly(const Error& error) {
  return error.code == kIncompleteXmlError.code && error.message == kIncompleteXmlError.message;
}

void WarnReadAsFarAsItGoes(PackageContext* package, std::string_view location, const Error& error) {
  const std::string told =
      Format("part {} is read as far as it goes: {}", location,
             EndsEarly(error)        ? std::string("its end is missing")
             : IsDamagedEntry(error) ? std::string("its stored bytes are damaged (they fail their "
                                                   "checksum or do not inflate), and its end is "
                                                   "missing")
                                     : error.ToString());
  if (package == nullptr || package->FirstTelling(told)) kLog.W("{}", told);
}

void WarnForeignRoot(PackageContext* package, std::string_view location, std::string_view foreign) {
  const std::string told =
      Format("part {} is not read: {}, and what it holds is left out", location, foreign);
  if (package == nullptr || package->FirstTelling(told)) kLog.W("{}", told);
}

bool DoneWithout(const Part& part) {
  if (part.type == reltype::kRelationships) {
    const PartPtr owner = part.parent.lock();
    return owner && (owner->type == reltype::kWorksheet || DoneWithout(*owner));
  }
  const PartKind* kind = KindOf(part);
  return (kind && kind->damage == Damage::kDoneWithout) ||
         std::ranges::any_of(kRichValueTypes, [&](std::string_view folder) {
           return part.type.starts_with(folder);
         });
}

ErrorRef XMLProcessor::Process(const PartStrategyPtr& strategy,
                               const nio::FileSystem& file_system) {
  if (!strategy || !strategy->descriptor) return kBadPartStrategyError();
  RETURN_IF_ERROR(strategy->BeforeExecution());
  const PartPtr& part = strategy->descriptor;
  if (!PartExists(file_system, part->location)) return {};
  // An empty worksheet or slide master is passed over as a missing one is: the package processor
  // has said what it lacks. Any other part that must be whole is refused empty, by name.
  if (part->type != reltype::kOfficeDocument && !AcceptsEarlyEnd(*part) &&
      IsEmptyPart(file_system, part->location)) {
    if (part->type == reltype::kWorksheet || part->type == reltype::kSlideMaster) return {};
    return PartError(kPartWalkError, *part, MakeError(kPartWalkError.code, "it is empty"));
  }

  // A part of another kind's root element is judged before any handler sees it: a part that must
  // be whole before it is read ahead, as the main part of a document is.
  if (!AcceptsEarlyEnd(*part) && JudgesRoot(*part)) {
    ASSIGN_OR_RETURN(nio::Source preview, OpenPart(file_system, *part));
    XmlTreeWalker ahead(std::move(preview));
    if (const std::string foreign = ForeignRoot(*part, RootElement(ahead)); !foreign.empty()) {
      return PartError(kPartWalkError, *part, MakeError(kPartWalkError.code, foreign));
    }
  }

  const PartContextPtr context = CreatePartContext(part);
  ErrorOr<nio::Source> source = OpenForWalk(context, strategy, file_system);
  // Of what reading the part ahead meets, only a damaged entry is judged as the walk's failures
  // are.
  if (!source.ok() && !IsDamagedEntry(*source.error)) return std::move(source.error);
  std::string foreign;
  ErrorRef error = source.ok() ? WalkPart(context, *strategy, std::move(source).Take(),
                                          events_to_walk_, AcceptsEarlyEnd(*part), foreign)
                               : std::move(source.error);
  if (!foreign.empty()) {
    WarnForeignRoot(package_context_.get(), part->location, foreign);
    return {};
  }
  // An importer's own leniency never overrules the table for a part that must be whole.
  if (!error || (AcceptsEarlyEnd(*part) && InterceptWalkerError(context, *error))) {
    return strategy->AfterExecution();
  }
  // What the handlers made of the part before it broke off stands, unless they left it all out
  // and said so.
  if (((EndsEarly(*error) || IsDamagedEntry(*error)) && AcceptsEarlyEnd(*part)) ||
      (IsMalformedXml(*error) && DoneWithout(*part))) {
    if (!context->broken_off()) {
      WarnReadAsFarAsItGoes(package_context_.get(), part->location, *error);
    }
  } else if (LeftOutWhenMalformed(*part, *error)) {
    kLog.W("{} part {} is not well formed and is left out: {}",
           part->type == reltype::kVmlDrawing ? "legacy drawing" : "custom XML", part->location,
           error->ToString());
  } else {
    return PartError(kPartWalkError, *part, std::move(error));
  }
  return strategy->AfterExecution();
}

bool AcceptsEarlyEnd(const Part& part) {
  if (part.type == reltype::kRelationships) {
    const PartPtr owner = part.parent.lock();
    return owner && owner->type != reltype::kPackageRoot && owner->type != reltype::kOfficeDocument;
  }
  const PartKind* kind = KindOf(part);
  return !kind || kind->damage != Damage::kRefuses;
}

ErrorOr<nio::Source> XMLProcessor::OpenForWalk(const PartContextPtr& context,
                                               const PartStrategyPtr& strategy,
                                               const nio::FileSystem& file_system) {
  ASSIGN_OR_RETURN(const nio::Source preview, OpenPart(file_system, *strategy->descriptor));
  const ErrorOr<nio::Buffer> replacement = PreProcess(context, strategy, preview);
  RETURN_IF_ERROR(replacement);
  if (replacement.val) return replacement->AsSource();
  return OpenPart(file_system, *strategy->descriptor);
}

ErrorRef AssetProcessor::Process(const PartStrategyPtr& strategy,
                                 const nio::FileSystem& file_system) {
  if (!strategy || !strategy->descriptor) return kBadPartStrategyError();
  const Part& part = *strategy->descriptor;
  if (!part.external && !PartExists(file_system, part.location)) return {};

  RETURN_IF_ERROR(strategy->BeforeExecution());
  if (strategy->asset_collector) {
    strategy->asset_collector->AddAsset(std::make_shared<Asset>(
        Asset{package_context_->PartGlobalID(part.location), part.location, part.external}));
  }
  return strategy->AfterExecution();
}

}  // namespace brevane::docs::ooxml::importer::processor
