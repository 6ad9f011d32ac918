#include "collab/ooxml/io/importer/processor/part_processor.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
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

// The relationship types of the parts that an import does without: of the pictures, those read as
// XML are SVG pictures, which keep their raster renditions.
constexpr std::string_view kDoneWithout[] = {
    reltype::kExtendedProperties,
    reltype::kTheme,
    reltype::kThemeOverride,
    reltype::kChart,
    reltype::kChartEx,
    reltype::kChartStyle,
    reltype::kChartColorStyle,
    reltype::kDrawing,
    reltype::kThumbnail,
    reltype::kImage,
    reltype::kCalcChain,
    reltype::kSignature,
    reltype::kSignatureOrigin,
};
// The parts that are refused when they end early: the main part; the content types, without whose
// end the parts after it would be read as what they are not; a worksheet; and a slide master, what
// was read of which may lack the list of its layouts, which its slides would be lost without.
constexpr std::string_view kNeededWhole[] = {
    reltype::kOfficeDocument,
    reltype::kContentTypes,
    reltype::kWorksheet,
    reltype::kSlideMaster,
};
// The rich values of cells, whose parts are of many types, all of these folders of types.
constexpr std::string_view kRichValueTypes[] = {
    "http://schemas.microsoft.com/office/2017/06/relationships/",
    "http://schemas.microsoft.com/office/2022/10/relationships/",
};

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

ErrorRef WalkPart(const PartContextPtr& context, const PartStrategy& strategy, nio::Source source,
                  uint64_t events, bool end_early) {
  XmlTreeWalker walker(std::move(source));
  walker.EndAfter(events);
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

bool PartExists(const nio::FileSystem& file_system, std::string_view location) {
  const ErrorOr<bool> exists = file_system.FileExists(nio::Path(location));
  return exists.ok() && exists.GetOr(false);
}

bool EndsEarly(const Error& error) {
  return error.code == kIncompleteXmlError.code && error.message == kIncompleteXmlError.message;
}

void WarnReadAsFarAsItGoes(PackageContext* package, std::string_view location, const Error& error) {
  const std::string told =
      Format("part {} is read as far as it goes: {}", location,
             EndsEarly(error) ? std::string("its end is missing") : error.ToString());
  if (package == nullptr || package->FirstTelling(told)) kLog.W("{}", told);
}

bool DoneWithout(const Part& part) {
  if (part.type == reltype::kRelationships) {
    const PartPtr owner = part.parent.lock();
    return owner && (owner->type == reltype::kWorksheet || DoneWithout(*owner));
  }
  return std::ranges::find(kDoneWithout, part.type) != std::end(kDoneWithout) ||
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
  // An empty part that could not end early is passed over as a missing one is, the main part
  // aside: the package processor has said what it lacks.
  if (part->type != reltype::kOfficeDocument && !AcceptsEarlyEnd(*part) &&
      IsEmptyPart(file_system, part->location)) {
    return {};
  }

  const PartContextPtr context = CreatePartContext(part);
  ASSIGN_OR_RETURN(nio::Source source, OpenForWalk(context, strategy, file_system));
  ErrorRef error =
      WalkPart(context, *strategy, std::move(source), events_to_walk_, AcceptsEarlyEnd(*part));
  if (!error || InterceptWalkerError(context, *error)) return strategy->AfterExecution();
  // What the handlers made of the part before it broke off stands.
  if ((EndsEarly(*error) && AcceptsEarlyEnd(*part)) ||
      (IsMalformedXml(*error) && DoneWithout(*part))) {
    WarnReadAsFarAsItGoes(package_context_.get(), part->location, *error);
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
  return std::ranges::find(kNeededWhole, part.type) == std::end(kNeededWhole);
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
