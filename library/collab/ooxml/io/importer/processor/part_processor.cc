#include "collab/ooxml/io/importer/processor/part_processor.h"

#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/package/relationship_types.h"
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
                  uint64_t events) {
  XmlTreeWalker walker(std::move(source));
  walker.EndAfter(events);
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

ErrorRef XMLProcessor::Process(const PartStrategyPtr& strategy,
                               const nio::FileSystem& file_system) {
  if (!strategy || !strategy->descriptor) return kBadPartStrategyError();
  RETURN_IF_ERROR(strategy->BeforeExecution());
  const PartPtr& part = strategy->descriptor;
  if (!PartExists(file_system, part->location)) return {};

  const PartContextPtr context = CreatePartContext(part);
  ASSIGN_OR_RETURN(nio::Source source, OpenForWalk(context, strategy, file_system));
  ErrorRef error = WalkPart(context, *strategy, std::move(source), events_to_walk_);
  // Of a part beside the main document that merely ends early, what it gave stands unless the
  // processor takes the failure up.
  const bool ended_early = error && error->code == kIncompleteXmlError.code &&
                           error->message == kIncompleteXmlError.message && AcceptsEarlyEnd(*part);
  if (error && !InterceptWalkerError(context, *error) && !ended_early) {
    if (!LeftOutWhenMalformed(*part, *error))
      return PartError(kPartWalkError, *part, std::move(error));
    kLog.W("{} part {} is not well formed and is left out: {}",
           part->type == reltype::kVmlDrawing ? "legacy drawing" : "custom XML", part->location,
           error->ToString());
  }
  return strategy->AfterExecution();
}

bool XMLProcessor::AcceptsEarlyEnd(const Part& part) const {
  return part.type != reltype::kOfficeDocument;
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
