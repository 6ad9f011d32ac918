#include "collab/ooxml/io/wordprocessing/importer/wordprocessing.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/nio/device/scoped.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/walker/xml_tree_walker.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLog{"WordPackageProcessor"};

constexpr std::string_view kWebSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/webSettings";

bool IsSliced(const SliceOption& option) { return option.mode != core::ImportMode::kNormal; }

// Word 2010's copy of the styles for Word 2007. Its previews named the relationship and the
// content type otherwise ("stylesWithtEffects", the openxmlformats prefix), so the content type's
// end tells it too.
bool IsStylesWithEffects(const Part& part) {
  return part.type == reltype::kStylesWithEffects ||
         part.content_type.ends_with(".stylesWithEffects+xml");
}

// The parts that hold stories of their own, in the order of their stories in the document's text.
constexpr std::string_view kStoryParts[] = {reltype::kHeader, reltype::kFooter, reltype::kFootnotes,
                                            reltype::kEndnotes, reltype::kComments};

// Where the stories of `part` stand among those of kStoryParts; their count for any other part.
size_t StoryRank(const Part& part) {
  return std::ranges::find(kStoryParts, part.type) - std::ranges::begin(kStoryParts);
}

bool HoldsStories(const Part& part) { return StoryRank(part) < std::size(kStoryParts); }

// Where a story part that breaks off is read to, and why it is cut.
struct Cut {
  uint64_t events = 0;
  ErrorRef error;
};

// Of a part that is not well formed or ends early: the count of its events up to the end of the
// last paragraph that it completed outside every other paragraph, or of the last child of its root
// that it completed, whichever comes later. Nothing for a whole part.
std::optional<Cut> FindCut(const nio::Buffer& part) {
  EventStream stream(part.Clone().AsSource());
  uint64_t count = 0;
  Cut cut;
  std::vector<bool> open_paragraphs;  // Of each open element, whether it is a paragraph.
  int32_t paragraphs = 0;
  for (; !stream.Empty(); stream.Pop()) {
    const XmlEvent& event = stream.Front();
    ++count;
    if (event.type == EventType::kStart) {
      const bool paragraph = SplitNamespace(event.text).second == "p";
      open_paragraphs.push_back(paragraph);
      paragraphs += paragraph ? 1 : 0;
    } else if (event.type == EventType::kEnd && !open_paragraphs.empty()) {
      const bool paragraph = open_paragraphs.back();
      open_paragraphs.pop_back();
      paragraphs -= paragraph ? 1 : 0;
      if ((paragraph && paragraphs == 0) || open_paragraphs.size() <= 1) cut.events = count;
    }
  }
  cut.error = stream.error();
  if (cut.error.ok()) {
    if (stream.complete()) return std::nullopt;
    cut.error = kIncompleteXmlError();
  }
  return cut;
}

// Walks a part that the document can do without. A story part that breaks off keeps the
// paragraphs that it completed, and ends its elements still open after the last of them; of other
// parts, the elements that it completed stay, and those that it left open are dropped.
class LenientPartProcessor final : public processor::XMLProcessor {
 public:
  LenientPartProcessor(std::shared_ptr<PackageContext> package_context,
                       std::shared_ptr<committer::DocumentCommitter> committer)
      : XMLProcessor(std::move(package_context)), committer_(std::move(committer)) {}

 protected:
  // A reply may come ahead of the comment it answers: the comments are read ahead for it.
  ErrorOr<nio::Buffer> PreProcess(const PartContextPtr& context, const PartStrategyPtr& strategy,
                                  const nio::Source& source) override {
    if (!HoldsStories(*strategy->descriptor)) return {};
    nio::Buffer buffer;
    // Of an entry that is damaged, what was read before the damage is read as far as it goes: all
    // of it where only its checksum fails.
    if (ErrorOr<int64_t> read = buffer.WriteFully(source); !read.ok()) {
      if (!processor::IsDamagedEntry(*read.error)) return std::move(read.error);
      processor::WarnReadAsFarAsItGoes(context->GetPackageContext().get(), context->PartLocation(),
                                       *read.error);
    }
    if (strategy->descriptor->type == reltype::kComments) {
      element::handler::ReadCommentsAhead(context, buffer.Clone().AsSource());
    }
    if (std::optional<Cut> cut = FindCut(buffer)) {
      processor::WarnReadAsFarAsItGoes(context->GetPackageContext().get(), context->PartLocation(),
                                       *cut->error);
      WalkOnly(cut->events);
    }
    return buffer;
  }
  bool InterceptWalkerError(const PartContextPtr& context, const Error& error) override {
    if (error.code == kImportCancelledError.code) return false;
    processor::WarnReadAsFarAsItGoes(context->GetPackageContext().get(), context->PartLocation(),
                                     error);
    if (committer_) committer_->Abandon();
    return true;
  }

 private:
  std::shared_ptr<committer::DocumentCommitter> committer_;
};

// ---- Main document pre-scan ----

// The fragment with a root around it that declares the document's namespaces, which the fragment
// alone does not.
nio::Buffer WithDeclarations(const nio::Buffer& fragment, const NamespaceMapPtr& namespaces) {
  std::string open = "<sectPrs";
  for (const NamespaceBinding& binding : *namespaces) {
    open += binding.prefix.empty() ? " xmlns=\"" : " xmlns:" + binding.prefix + "=\"";
    for (const char c : binding.uri) {
      switch (c) {
        case '&':
          open += "&amp;";
          break;
        case '<':
          open += "&lt;";
          break;
        case '"':
          open += "&quot;";
          break;
        default:
          open += c;
      }
    }
    open += '"';
  }
  open += '>';
  nio::Buffer wrapped;
  wrapped.Write(nio::ByteSource(open));
  wrapped.Write(fragment.Clone(), fragment.Size());
  wrapped.Write(nio::ByteSource(std::string_view("</sectPrs>")));
  return wrapped;
}

// Walks one fragment with the section table. A fragment that is not well formed ends its own walk
// only.
void SubmitSectPr(const PartContextPtr& context, const WordprocessingPartStrategy& strategy,
                  const nio::Buffer& fragment, const NamespaceMapPtr& namespaces) {
  if (!strategy.committer) return;
  const auto factory = std::make_shared<DocumentSectionFactory>(strategy.committer);
  XmlTreeWalker walker(WithDeclarations(fragment, namespaces).AsSource());
  walker.RegisterContext(context);
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    const auto [prefix, local_name] = SplitNamespace(event.name());
    const XmlnsValue xmlns = strategy.xmlns_resolver
                                 ? strategy.xmlns_resolver->Resolve(prefix, event.namespace_map())
                                 : XmlnsValue();
    return factory->ElementHandler(xmlns, local_name);
  });
  (void)walker.Walk();
}

}  // namespace

// ---- Importer ----

ErrorRef WordprocessingImporter::Import(const std::string& path, const ImportConfig& config) {
  config_ = config;
  return ImportBetweenEvents(path, config);
}

bool WordprocessingImporter::OnValidateImportConfig(ImportConfig& config) {
  config.resource_scheme = "docx";
  return true;
}

std::shared_ptr<PackageStrategy> WordprocessingImporter::CreateStrategy(
    const ImportConfig& config) {
  return std::make_shared<WordprocessingStrategy>(command_listener(), event_listener(), config);
}

std::shared_ptr<Package> WordprocessingImporter::CreatePackageDescriptor() {
  auto package = std::make_shared<Package>();
  // Comments too, so that references from notes and headers meet their comments.
  package->AddGlobalReferencePartType({reltype::kStyles, reltype::kFootnotes, reltype::kNumbering,
                                       reltype::kEndnotes, reltype::kComments});
  return package;
}

std::unique_ptr<processor::PackageProcessor> WordprocessingImporter::CreatePackageProcessor(
    nio::FileSystem file_system, std::shared_ptr<Package> package) {
  if (IsSliced(config_.slice_option)) {
    return std::make_unique<WordPackageProcessor>(std::move(file_system), std::move(package));
  }
  return std::make_unique<WordPackageNormalProcessor>(std::move(file_system), std::move(package));
}

// ---- Strategies ----

ErrorRef WordprocessingPartStrategy::BeforeExecution() {
  if (committer && !committer->IsRunning()) committer->Start();
  return {};
}

ErrorRef WordprocessingPartStrategy::AfterExecution() {
  if (committer && mark_resolved) committer->Stop();
  return {};
}

WordprocessingStrategy::WordprocessingStrategy(std::shared_ptr<CommandListener> command_listener,
                                               std::shared_ptr<ImportEventListener> event_listener,
                                               const ImportConfig& config)
    : PackageStrategy(config), committers_(std::move(command_listener), std::move(event_listener)) {
  // The parts of the main document read before it; the others come after it.
  const PartPriority sliced =
      IsSliced(config.slice_option) ? PartPriority::kBefore : PartPriority::kAfter;
  const std::pair<std::string_view, PartPriority> kPriorities[] = {
      {reltype::kTheme, PartPriority::kBefore},
      {reltype::kStyles, PartPriority::kBefore},
      {reltype::kSettings, PartPriority::kBefore},
      {kWebSettings, PartPriority::kBefore},
      {reltype::kNumbering, PartPriority::kBefore},
      {reltype::kComments, sliced},
      {reltype::kCommentsExtensible, sliced},
      {reltype::kCommentsIds, sliced},
      {reltype::kCommentsExtended, sliced},
      {reltype::kPeople, sliced},
      {reltype::kImage, sliced},
      {reltype::kFontTable, sliced},
      {reltype::kEndnotes, sliced},
      {reltype::kFootnotes, sliced},
      {reltype::kHeader, sliced},
      {reltype::kFooter, sliced},
      {reltype::kHyperlink, PartPriority::kAfter},
      {reltype::kChart, PartPriority::kAfter},
      {reltype::kDiagramDrawing, PartPriority::kAfter},
      {reltype::kDiagramColors, PartPriority::kAfter},
      {reltype::kDiagramQuickStyle, PartPriority::kAfter},
      {reltype::kDiagramData, PartPriority::kAfter},
      {reltype::kDiagramLayout, PartPriority::kAfter},
      {reltype::kChartEx, PartPriority::kAfter},
  };
  for (const auto& [type, priority] : kPriorities) {
    SetPartPriority(reltype::kOfficeDocument, type, priority);
  }
  AddStrategyProvider(reltype::kOfficeDocument, [this](const PartPtr& part) {
    return StrategyOf<DocumentFactory>(part, /*with_fallback=*/false);
  });
  AddStrategyProvider(reltype::kSettings, [this](const PartPtr& part) {
    return StrategyOf<SettingsFactory>(part, /*with_fallback=*/false);
  });
}

PartStrategyList WordprocessingStrategy::CommonStrategyProvider(const PartPtr& part) {
  return StrategyOf<DocumentFactory>(part, /*with_fallback=*/true);
}

std::shared_ptr<XmlnsResolver> WordprocessingStrategy::CreateXmlnsResolver() {
  return std::make_shared<xmlns::WordXmlnsResolver>();
}

template <typename Factory>
PartStrategyList WordprocessingStrategy::StrategyOf(const PartPtr& part, bool with_fallback) {
  if (!part) return {};
  std::shared_ptr<committer::DocumentCommitter> committer =
      committers_.CreateCommitter(part->type, config().slice_option);
  auto strategy = std::make_shared<WordprocessingPartStrategy>(
      part, std::make_shared<Factory>(committer),
      with_fallback ? std::make_shared<CandidateHandlerFactory>() : nullptr, xmlns_resolver(),
      asset_collector);
  strategy->committer = std::move(committer);
  return {std::move(strategy)};
}

// ---- Package processors ----

ErrorRef WordPackageNormalProcessor::ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                                                const PartPtr&) {
  std::ranges::stable_partition(
      parts, [](const PartPtr& part) { return part && part->type == reltype::kCommentsExtended; });
  // The text boxes of all stories make one story, in the order in which the walk of the parts meets
  // them. With the story parts read in the order of their stories, whatever the order of their
  // relationships, that is the order of their anchors in the document's text, and a package written
  // from the document reads back in it.
  std::vector<size_t> slots;
  std::vector<PartPtr> stories;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] && HoldsStories(*parts[i])) {
      slots.push_back(i);
      stories.push_back(parts[i]);
    }
  }
  std::ranges::stable_sort(stories, {}, [](const PartPtr& part) { return StoryRank(*part); });
  for (size_t i = 0; i < slots.size(); ++i) parts[slots[i]] = std::move(stories[i]);
  return {};
}

void WordPackageNormalProcessor::IgnoreCertainParts(std::vector<PartPtr>& parts) {
  // The styles with effects are a second copy of the styles part, with ids of their own: read as
  // styles, they would give the document each of its styles twice and a second default.
  std::erase_if(parts, [](const PartPtr& part) {
    if (!part || (part->type != reltype::kGlossaryDocument && !IsStylesWithEffects(*part))) {
      return false;
    }
    kLog.I("ignore certain xml:{} ", part->location);
    return true;
  });
}

ErrorRef WordPackageNormalProcessor::AfterProcess(const std::shared_ptr<PackageStrategy>&) {
  if (package_context()) WarnLeftOut(*package_context());
  return {};
}

void WordPackageNormalProcessor::CountCommentsAhead(const PartPtr& document) const {
  const PartPtr comments = std::make_shared<PartContext>(document, package_context())
                               ->FindReferencePart(reltype::kComments);
  if (!comments || !processor::PartExists(file_system(), comments->location)) return;
  // A comments part that cannot be opened fails its own walk, later.
  if (const ErrorOr<nio::Source> source =
          nio::Scoped(file_system().OpenRead(nio::Path(comments->location)));
      source.ok()) {
    element::handler::CountCommentsAhead(std::make_shared<PartContext>(comments, package_context()),
                                         *source);
  }
}

std::unique_ptr<processor::PartProcessor> WordPackageNormalProcessor::CreatePartProcessor(
    const PartStrategyPtr& strategy) {
  if (!strategy || !strategy->descriptor) return nullptr;
  const PartPtr& part = strategy->descriptor;
  if (part->type == reltype::kOfficeDocument) CountCommentsAhead(part);
  if (part->type != reltype::kOfficeDocument &&
      (package()->IsXMLPart(part) || Package::IsVmlPart(part))) {
    const auto* word = dynamic_cast<const WordprocessingPartStrategy*>(strategy.get());
    return std::make_unique<LenientPartProcessor>(package_context(),
                                                  word ? word->committer : nullptr);
  }
  return PackageProcessor::CreatePartProcessor(strategy);
}

std::unique_ptr<processor::PartProcessor> WordPackageProcessor::CreatePartProcessor(
    const PartStrategyPtr& strategy) {
  if (strategy && strategy->descriptor && strategy->descriptor->type == reltype::kOfficeDocument &&
      dynamic_cast<WordprocessingPartStrategy*>(strategy.get())) {
    CountCommentsAhead(strategy->descriptor);
    return std::make_unique<DocumentProcessor>(package_context());
  }
  return WordPackageNormalProcessor::CreatePartProcessor(strategy);
}

ErrorOr<nio::Buffer> DocumentProcessor::PreProcess(const PartContextPtr& context,
                                                   const PartStrategyPtr& strategy,
                                                   const nio::Source& source) {
  nio::Buffer buffer;
  RETURN_IF_ERROR(buffer.WriteFully(source));
  const NamespaceMapPtr namespaces = ReadDocumentNamespace(buffer);
  if (!namespaces) return kDocumentNamespaceError();
  const std::string prefix = FindDocumentNsPrefix(namespaces);
  if (prefix.empty()) return kDocumentNamespaceError();
  const auto& word_strategy = static_cast<const WordprocessingPartStrategy&>(*strategy);
  for (const nio::Buffer& fragment : ReadSectPrs(buffer, prefix)) {
    SubmitSectPr(context, word_strategy, fragment, namespaces);
  }
  return buffer;
}

NamespaceMapPtr ReadDocumentNamespace(const nio::Buffer& buffer) {
  const int64_t name = buffer.Find(0, nio::ByteSource(std::string_view(":document")));
  if (name < 0) return nullptr;
  int64_t start = name;
  while (start > 0 && buffer.PeekAt(start) != '<') --start;
  int64_t end = buffer.Find(start + 1, '>');
  end = end < 0 ? buffer.Size() : end + 1;
  nio::Buffer tag;
  buffer.PeekAt(start, tag, end - start);
  // An open tag is enough: the reader keeps what there was.
  const ErrorOr<TreeNodePtr> root = ReadXmlFromBuffer(tag);
  if (!root.ok() || !*root) return nullptr;
  return (*root)->namespaces ? (*root)->namespaces : NamespaceMap::Make({});
}

std::string FindDocumentNsPrefix(const NamespaceMapPtr& namespaces) {
  static const std::unordered_set<std::string_view> kMainNamespaces = {
      "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
      "http://purl.oclc.org/ooxml/wordprocessingml/main",
      "http://schemas.openxmlformats.org/wordprocessingml/2006/3/main",
      "http://schemas.openxmlformats.org/wordprocessingml/2006/5/main",
      "http://schemas.openxmlformats.org/wordprocessingml/2006/6/main",
  };
  if (!namespaces) return {};
  for (const NamespaceBinding& binding : *namespaces) {
    if (!binding.prefix.empty() && kMainNamespaces.contains(binding.uri)) return binding.prefix;
  }
  return {};
}

namespace {

// The tags of one element in a text that is not parsed.
enum class Tag { kNone, kOpen, kClose, kEmpty };

class TagScanner {
 public:
  TagScanner(const nio::Buffer& buffer, std::string_view qualified_name)
      : buffer_(buffer),
        open_("<" + std::string(qualified_name)),
        close_("</" + std::string(qualified_name) + ">") {}

  // The next tag of the element from `from`, but not of one whose name only starts with it: its
  // position, and whether it opens, closes, or is empty.
  std::pair<int64_t, Tag> Next(int64_t from) const {
    const int64_t size = buffer_.Size();
    for (int64_t at = from; at < size;) {
      const int64_t opening = buffer_.Find(at, nio::ByteSource(open_));
      const int64_t closing = buffer_.Find(at, nio::ByteSource(close_));
      if (closing >= 0 && (opening < 0 || closing < opening)) return {closing, Tag::kClose};
      if (opening < 0) return {-1, Tag::kNone};
      const int64_t after = opening + static_cast<int64_t>(open_.size());
      const char next = after < size ? buffer_.PeekAt(after) : '\0';
      if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' ||
          next == '\n') {
        const int64_t end = buffer_.Find(after, '>');
        if (end < 0) return {-1, Tag::kNone};
        return {opening, buffer_.PeekAt(end - 1) == '/' ? Tag::kEmpty : Tag::kOpen};
      }
      at = after;
    }
    return {-1, Tag::kNone};
  }

  // The end of the element whose tag `tag` stands at `head`, past what it holds, nested elements
  // of its name among them; -1 where the text is cut off.
  int64_t End(int64_t head, Tag tag) const {
    if (tag == Tag::kEmpty) return buffer_.Find(head, '>') + 1;
    int depth = 1;
    int64_t at = head + static_cast<int64_t>(open_.size());
    while (depth > 0) {
      const auto [position, inner] = Next(at);
      if (inner == Tag::kNone) return -1;
      if (inner == Tag::kOpen) ++depth;
      if (inner == Tag::kClose) --depth;
      at = position + static_cast<int64_t>(inner == Tag::kClose ? close_.size() : open_.size());
    }
    return at;
  }

  size_t close_size() const { return close_.size(); }

 private:
  const nio::Buffer& buffer_;
  std::string open_;
  std::string close_;
};

// The whole elements of one name, outermost first, in the order of the text: which of them holds
// a position, asked of positions that only grow.
class Spans {
 public:
  Spans(const nio::Buffer& buffer, std::string_view qualified_name)
      : tags_(buffer, qualified_name), span_(Find(0)) {}

  // The element that holds `position`: its start and end, or -1 for none.
  std::pair<int64_t, int64_t> At(int64_t position) {
    while (span_.first >= 0 && span_.second <= position) span_ = Find(span_.second);
    return span_.first >= 0 && span_.first < position ? span_ : std::pair<int64_t, int64_t>{-1, -1};
  }

 private:
  std::pair<int64_t, int64_t> Find(int64_t at) const {
    while (true) {
      const auto [position, tag] = tags_.Next(at);
      if (tag == Tag::kNone) return {-1, -1};
      if (tag == Tag::kOpen) {
        const int64_t end = tags_.End(position, tag);
        return end < 0 ? std::pair<int64_t, int64_t>{-1, -1} : std::pair{position, end};
      }
      at = position + 1;
    }
  }

  TagScanner tags_;
  std::pair<int64_t, int64_t> span_;
};

}  // namespace

std::vector<nio::Buffer> ReadSectPrs(const nio::Buffer& buffer, const std::string& prefix) {
  const TagScanner sections(buffer, prefix + ":sectPr");
  // A section's properties inside a markup-compatibility block are read with the whole block, which
  // the section table resolves as the body does: those of the branch that the body does not take
  // are no section. The handlers know the block only under this prefix.
  Spans blocks(buffer, "mc:AlternateContent");
  // The body ends a section only at a paragraph that stands in it directly or inside block-level
  // content controls (`PHandler::EndSection`). Of the elements that hold paragraphs in the main
  // document, tables and text boxes alone put a scope of their own between the paragraph and its
  // section: the properties of a paragraph in one of them are no section.
  Spans tables(buffer, prefix + ":tbl");
  Spans text_boxes(buffer, prefix + ":txbxContent");
  std::vector<nio::Buffer> fragments;
  int64_t from = 0;
  while (true) {
    const auto [head, tag] = sections.Next(from);
    if (tag == Tag::kNone) break;
    if (tag == Tag::kClose) {  // A stray end tag.
      from = head + static_cast<int64_t>(sections.close_size());
      continue;
    }
    if (tables.At(head).first >= 0 || text_boxes.At(head).first >= 0) {
      const int64_t end = sections.End(head, tag);
      if (end < 0) break;  // Cut off.
      from = end;
      continue;
    }
    const std::pair<int64_t, int64_t> block = blocks.At(head);
    const bool in_block = block.first >= 0;
    const int64_t start = in_block ? block.first : head;
    // Nested properties, as of a tracked change, belong to the outer ones.
    const int64_t end = in_block ? block.second : sections.End(head, tag);
    if (end < 0) break;  // Cut off.
    nio::Buffer fragment;
    buffer.PeekAt(start, fragment, end - start);
    fragments.push_back(std::move(fragment));
    from = end;
  }
  return fragments;
}

}  // namespace brevane::docs::ooxml::importer::doc
