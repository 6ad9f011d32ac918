#include "collab/ooxml/io/importer/processor/package_processor.h"

#include <algorithm>
#include <utility>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/device/scoped.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/base/asset_formats.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/package/package.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/xmlns/namespace_map.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::processor {
namespace {

constexpr Logger kLog{"PackageProcessor::ExecuteOneStrategy"};
constexpr Logger kLeftOutLog{"PackageProcessor"};

constexpr NamespaceId kInkNamespaceId = NamespaceIdOfPrefix("inkml");
constexpr NamespaceId kBibliographyNamespaceId = NamespaceIdOfPrefix("b");

// What a part of the customXml relationship type holds, by its root element.
enum class CustomXmlContent {
  kInk,
  // A bibliography without sources: the store that Word's template keeps for citations to come,
  // holding no more than the style that they would take.
  kNoSources,
  kData,
};

// Reads no further than the root element's first child. A part that cannot be opened or holds no
// element is data.
CustomXmlContent ReadCustomXmlContent(const nio::FileSystem& file_system,
                                      std::string_view location) {
  const ErrorOr<nio::Source> source = nio::Scoped(file_system.OpenRead(nio::Path(location)));
  if (!source.ok()) return CustomXmlContent::kData;
  EventStream events(*source);
  if (events.Empty()) return CustomXmlContent::kData;
  const XmlEvent& root = events.Front();
  const auto [prefix, local_name] = SplitNamespace(root.text);
  const NamespaceBinding* binding =
      root.namespace_map && *root.namespace_map ? (*root.namespace_map)->Find(prefix) : nullptr;
  const NamespaceId id = binding ? GlobalNsFull2Index(binding->uri) : kUnknownNamespaceId;
  if (id == kInkNamespaceId && local_name == "ink") return CustomXmlContent::kInk;
  if (id != kBibliographyNamespaceId || local_name != "Sources") return CustomXmlContent::kData;
  for (events.Pop(); !events.Empty(); events.Pop()) {
    if (events.Front().type == EventType::kStart) return CustomXmlContent::kData;
    if (events.Front().type == EventType::kEnd) return CustomXmlContent::kNoSources;
  }
  return CustomXmlContent::kData;
}

// Records in `context` the application that wrote the package, which the extended properties that
// `root` relates name. Properties that are missing or unreadable name none.
void ReadProducer(const nio::FileSystem& file_system, const Part& root, PackageContext& context) {
  const PartPtr properties = root.RelatinonshipByType(reltype::kExtendedProperties);
  if (!properties || properties->external || !PartExists(file_system, properties->location)) {
    return;
  }
  const ErrorOr<TreeNodePtr> tree = ReadXmlFromFile(file_system, properties->location);
  // Another part's bytes, or XML of no office kind, are no properties; told as any part of
  // another root is, once, though a word document walks them again.
  if (tree.ok() && *tree != nullptr) {
    if (const std::string foreign = ForeignRoot(*properties, (*tree)->local_name());
        !foreign.empty()) {
      WarnForeignRoot(&context, properties->location, foreign);
      return;
    }
  }
  if (!tree.ok() || *tree == nullptr) {
    // Some producers' files are read in ways of their own, as charts of the first Office that
    // wrote them are.
    kLeftOutLog.W(
        "the extended properties {} cannot be read; the package is read as one of no known "
        "application",
        properties->location);
    return;
  }
  // What was read of properties that end early names the application, as far as it goes.
  if (!(*tree)->closed) {
    WarnReadAsFarAsItGoes(&context, properties->location, *kIncompleteXmlError());
  }
  for (const TreeNodePtr& child : (*tree)->children) {
    if (child->local_name() == "Application") context.application = child->text;
    if (child->local_name() == "AppVersion") context.application_version = child->text;
  }
}

}  // namespace

PackageProcessor::PackageProcessor(nio::FileSystem file_system, std::shared_ptr<Package> package)
    : file_system_(std::move(file_system)),
      package_(package ? std::move(package) : std::make_shared<Package>()),
      package_context_(std::make_shared<PackageContext>(package_)) {
  package_context_->BindPartReferenceResovler(
      std::bind_front(&PackageProcessor::ResolveReference, this));
  package_context_->BindPartPresence(
      [this](std::string_view location) { return PartExists(file_system_, location); });
  package_context_->BindAssetJudge(std::bind_front(&PackageProcessor::JudgeAsset, this));
}

// Handlers may keep the context for longer than we live.
PackageProcessor::~PackageProcessor() {
  package_context_->BindPartReferenceResovler(nullptr);
  package_context_->BindPartPresence(nullptr);
  package_context_->BindAssetJudge(nullptr);
}

ErrorRef PackageProcessor::Process(const std::shared_ptr<PackageStrategy>& strategy) {
  if (!strategy) return kNoPackageStrategyError();
  PreparePackageStrategy(strategy);
  if (!PartExists(file_system_, DefaultRelsLocation(kPackageRootLocation)))
    return kNotOfficeFileError();

  RETURN_IF_ERROR(BeforeProcess(strategy));
  Visits visits;
  RETURN_IF_ERROR(Schedule(package_->entries(), nullptr, visits));
  RETURN_IF_ERROR(Run(std::move(visits)));
  if (strategy->cancel_flag && *strategy->cancel_flag) return kImportCancelledError();
  WarnOfUnrelatedParts();
  return AfterProcess(strategy);
}

std::unique_ptr<PartProcessor> PackageProcessor::CreatePartProcessor(
    const PartStrategyPtr& strategy) {
  if (!strategy || !strategy->descriptor) return nullptr;
  if (package_->IsXMLPart(strategy->descriptor) || Package::IsVmlPart(strategy->descriptor)) {
    return CreateXmlProcessor();
  }
  return std::make_unique<AssetProcessor>(package_context_);
}

std::unique_ptr<XMLProcessor> PackageProcessor::CreateXmlProcessor() {
  return std::make_unique<XMLProcessor>(package_context_);
}

void PackageProcessor::PreparePackageStrategy(const std::shared_ptr<PackageStrategy>& strategy) {
  strategy_ = strategy;
  package_context_->UseResourceScheme(strategy->ResourceScheme());
  package_context_->meta = strategy->config().meta;
  package_context_->collectors = strategy->config().collectors;
  package_context_->cancel_flag = strategy->cancel_flag;
}

ErrorRef PackageProcessor::ResolveReference(const PartPtr& part, std::string_view id,
                                            bool process) {
  if (!part) return kBadReferenceError("ResolveReference: part descriptor is nullptr");
  const PartPtr target = part->GetReference(id);
  if (!target) return kBadReferenceError("reference descriptor not exists: {}", part->location);
  if (!process) return {};

  // This runs inside a handler, so here the walk does recurse.
  if (nested_parts_ == limits::kMaxNestedParts) {
    return kBadReferenceError("parts are nested too deeply: {}", part->location);
  }
  ++nested_parts_;
  ErrorRef error = Run({{.part = target}});
  --nested_parts_;
  return error;
}

ErrorRef PackageProcessor::Schedule(std::vector<PartPtr> parts, const PartPtr& referrer,
                                    Visits& visits) {
  if (parts.empty()) return {};
  LeaveOutCustomXmlData(parts);
  RETURN_IF_ERROR(ResolveSamePartsPriorities(parts, referrer));
  IgnoreCertainParts(parts);
  std::ranges::reverse(parts);
  for (PartPtr& part : parts) {
    part->referrer = referrer;
    visits.push_back({.part = std::move(part)});
  }
  return {};
}

void PackageProcessor::LeaveOutCustomXmlData(std::vector<PartPtr>& parts) {
  std::erase_if(parts, [&](const PartPtr& part) {
    if (!part || part->type != reltype::kCustomXml || part->external ||
        !PartExists(file_system_, part->location)) {
      return false;
    }
    const CustomXmlContent content = ReadCustomXmlContent(file_system_, part->location);
    if (content == CustomXmlContent::kInk) return false;
    if (!left_out_locations_.insert(part->location).second) return true;
    if (content == CustomXmlContent::kNoSources) {
      kLeftOutLog.D("custom XML part {} is a bibliography without sources and is left out",
                    part->location);
    } else {
      kLeftOutLog.W("custom XML part {} is left out: custom XML data is not imported",
                    part->location);
    }
    return true;
  });
}

ErrorRef PackageProcessor::Run(Visits visits) {
  while (!visits.empty()) {
    Visit visit = std::move(visits.back());
    visits.pop_back();
    RETURN_IF_ERROR(visit.begun ? FinishPart(std::move(visit), visits)
                                : BeginPart(visit.part, visits));
  }
  return {};
}

ErrorRef PackageProcessor::BeginPart(const PartPtr& part, Visits& visits) {
  if (!begun_locations_.insert(part->location).second) return {};
  RETURN_IF_ERROR(ProcessRels(part));
  RelatedParts related = strategy_->RelationPartsByPriority(part);
  visits.push_back({.part = part, .begun = true, .after = std::move(related.after)});
  return Schedule(std::move(related.before), part, visits);
}

// The whole file is read, since the checksum of an entry is compared only as its last bytes are:
// one whose stored bytes fail it or do not inflate cannot be read, and is left out.
bool PackageProcessor::JudgeAsset(const PartPtr& asset) {
  const Part& part = *asset;
  if (part.external || part.location.empty()) return true;
  if (const auto judged = judged_assets_.find(part.location); judged != judged_assets_.end()) {
    return judged->second;
  }
  bool& gives = judged_assets_[part.location];
  gives = true;
  if (package_->IsXMLPart(asset) || Package::IsVmlPart(asset)) return gives;
  const ErrorOr<nio::FileStatus> status = file_system_.GetFileStatus(nio::Path(part.location));
  if (!PartExists(file_system_, part.location) || (status.ok() && status->size == 0)) {
    // Told as any part that the import would read.
    WarnIfLacking(part);
    return gives = false;
  }
  const ErrorOr<nio::Source> source = nio::Scoped(file_system_.OpenRead(nio::Path(part.location)));
  if (!source.ok()) return gives;
  nio::BufferedSource buffered(*source);
  std::string head(kAssetHeadSize, '\0');
  // A file shorter than the head, as a small SVG picture is, is judged by what it holds.
  static_cast<void>(buffered.Require(static_cast<int64_t>(head.size())));
  const ErrorOr<int64_t> read = buffered.Read(head.data(), static_cast<int64_t>(head.size()));
  head.resize(read.ok() ? static_cast<size_t>(*read) : 0);
  ErrorRef rest = read.ok() ? ErrorRef() : read.error.Clone();
  constexpr int64_t kSkipped = int64_t{1} << 20;
  for (ErrorOr<int64_t> skipped = 1; !rest && skipped.ok() && *skipped > 0;) {
    skipped = buffered.Skip(kSkipped);
    if (!skipped.ok() && !nio::IsEndOfFile(skipped)) rest = skipped.error.Clone();
  }
  const std::string_view what =
      part.content_type.starts_with("image/") || part.type == reltype::kImage ? "picture" : "file";
  if (rest && rest.code() == nio::zip::EntryUnreadableError.code) {
    const std::string told = Format(
        "the {} {} cannot be read: its stored bytes are damaged (they fail their checksum "
        "or do not inflate); it is left out",
        what, part.location);
    if (package_context_->FirstTelling(told)) kLeftOutLog.W("{}", told);
    return gives = false;
  }
  const std::optional<DamagedAsset> damaged =
      JudgeAssetHead(part.content_type, part.location, head);
  if (!damaged) return gives;
  const std::string told =
      Format("the {} {} is damaged: it is no {}; {}", damaged->what, part.location, damaged->format,
             damaged->left_out ? "it is left out" : "it is passed on as it stands");
  if (package_context_->FirstTelling(told)) kLeftOutLog.W("{}", told);
  return gives = !damaged->left_out;
}

ErrorRef PackageProcessor::FinishPart(Visit visit, Visits& visits) {
  WarnIfLacking(*visit.part);
  static_cast<void>(JudgeAsset(visit.part));
  // Read, so not left out, though a relationship that an importer mended alone leads to it.
  related_locations_.insert(ToLowerAscii(visit.part->location));
  ErrorRef error = ExecuteStrategies(visit.part);
  begun_locations_.erase(visit.part->location);
  RETURN_IF_ERROR(std::move(error));
  return Schedule(std::move(visit.after), nullptr, visits);
}

ErrorRef PackageProcessor::ProcessRels(const PartPtr& part) {
  if (part->external) return {};
  const auto [owner, is_first] = relationship_owners_.try_emplace(part->location, part);
  if (!is_first) {
    // The location may have been reached before under a type that nobody reads.
    if (owner->second != part) part->ShareRelationshipsOf(owner->second);
    return {};
  }
  const std::string rels_location = part->RelLocation();
  if (!PartExists(file_system_, rels_location)) return {};
  const PartPtr rels = package_->GetRelDescriptor(rels_location, part);
  WarnIfLacking(*rels);
  RETURN_IF_ERROR(ExecuteStrategies(rels));
  for (const PartPtr& target : part->targets) {
    if (target && !target->external) related_locations_.insert(ToLowerAscii(target->location));
  }
  if (part->location != kPackageRootLocation) return {};
  RETURN_IF_ERROR(CheckMainPart(*part));
  // Read here whatever the import reads after, so that a missing or empty one is told even where
  // the import reads no more of it.
  if (const PartPtr properties = part->RelatinonshipByType(reltype::kExtendedProperties)) {
    WarnIfLacking(*properties);
  }
  ReadProducer(file_system_, *part, *package_context_);
  return {};
}

ErrorRef PackageProcessor::CheckMainPart(const Part& root) const {
  const PartPtr main = root.RelatinonshipByType(reltype::kOfficeDocument);
  if (!main || main->external || !package_->IsXMLPart(main)) return kNotOfficeFileError();
  // A relationships part, the package's own among them, is no document: read as the main one it
  // would give an empty document and code 0.
  if (DefaultPartLocation(main->location) != main->location) return kNotOfficeFileError();
  if (!PartExists(file_system_, main->location)) {
    return kNotOfficeFileError.CausedBy(NotFoundError("location: {}", main->location));
  }
  // A part of another kind, a word document's styles say, would be read as an empty document.
  const std::string content_type = package_->DetermineContentType(main->location);
  if (std::ranges::none_of(kMainContentTypes, [&](const auto& main_type) {
        return main_type.first == content_type;
      })) {
    return kNotOfficeFileError.CausedBy(
        InvalidArgumentError("its main relationship leads to {}, a part of content type \"{}\"",
                             main->location, content_type));
  }
  return {};
}

void PackageProcessor::WarnIfLacking(const Part& part) {
  // The origin of the package's signatures is empty by its definition.
  if (part.external || part.location.empty() || part.type.empty() ||
      part.type == reltype::kPackageRoot || part.type == reltype::kOfficeDocument ||
      part.type == reltype::kSignatureOrigin) {
    return;
  }
  const bool missing = !PartExists(file_system_, part.location);
  if (!missing) {
    const ErrorOr<nio::FileStatus> status = file_system_.GetFileStatus(nio::Path(part.location));
    if (!status.ok() || status->size > 0) return;
  }
  if (!left_out_locations_.insert(part.location).second) return;
  if (missing) {
    kLeftOutLog.W("the part {} is not in the package; what it holds is left out", part.location);
  } else {
    kLeftOutLog.W("the part {} is empty; what it would hold is left out", part.location);
  }
}

std::vector<std::string> PackageProcessor::PartNames() const {
  const auto* zip = file_system_.As<nio::zip::ZipFileSystem>();
  if (!zip) return package_->OverridePartNames();
  std::vector<std::string> names;
  for (const std::string& name : zip->FileNames()) {
    if (name != "[Content_Types].xml") names.push_back("/" + name);
  }
  return names;
}

void PackageProcessor::WarnOfUnrelatedParts() {
  const std::vector<std::string> names = PartNames();
  std::vector<std::string_view> unread;
  for (const std::string& name : names) {
    if (!related_locations_.contains(ToLowerAscii(name)) && !name.ends_with(".rels") &&
        PartExists(file_system_, name)) {
      unread.push_back(name);
    }
  }
  if (unread.empty()) return;
  // A part that only parts left unread relate, such as a custom XML part's properties, is theirs;
  // the rest were meant to be reached through a relationship that is lost.
  StringSet targets;
  std::vector<std::string> sources(names.begin(), names.end());
  StringSet seen(names.begin(), names.end());
  while (!sources.empty()) {
    const std::string source = std::move(sources.back());
    sources.pop_back();
    const std::string rels = DefaultRelsLocation(source);
    if (!PartExists(file_system_, rels)) continue;
    const ErrorOr<TreeNodePtr> tree = ReadXmlFromFile(file_system_, rels);
    if (!tree.ok() || *tree == nullptr) continue;
    for (const TreeNodePtr& row : (*tree)->children) {
      if (row->attributes.Get("TargetMode") == "External") continue;
      std::string target = JoinRelationshipLocation(source, row->attributes.Get("Target"));
      targets.insert(ToLowerAscii(target));
      if (seen.insert(target).second) sources.push_back(std::move(target));
    }
  }
  for (const std::string_view name : unread) {
    if (targets.contains(ToLowerAscii(name)) || !left_out_locations_.emplace(name).second) {
      continue;
    }
    kLeftOutLog.W("the package holds the part {}, which no relationship leads to; it is left out",
                  name);
  }
}

ErrorRef PackageProcessor::ExecuteStrategies(const PartPtr& part) {
  for (const PartStrategyPtr& strategy : strategy_->PartStrategies(part)) {
    const std::unique_ptr<PartProcessor> processor = CreatePartProcessor(strategy);
    if (!processor) return kNoPartProcessorError();
    kLog.D("part_strategy->Descriptor()->Location()--->【{}】", strategy->descriptor->location);
    RETURN_IF_ERROR(processor->Process(strategy, file_system_));
    if (strategy->mark_resolved) strategy_->MarkResolved(strategy->descriptor);
  }
  return {};
}

}  // namespace brevane::docs::ooxml::importer::processor
