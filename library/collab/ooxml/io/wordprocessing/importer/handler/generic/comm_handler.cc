#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/mapping_rules.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// An element whose prefix the part binds to a namespace that we do not know, such as that of a
// prerelease of an extension, reaches its handler through what the prefix usually stands for. Its
// subtree is read in that namespace too, or the attributes under the same prefix would be lost.
void ReadPrefixAs(TreeNode& root, std::string_view ns) {
  const std::string_view prefix = SplitNamespace(root.name).first;
  if (prefix.size() == root.name.size() || !root.namespaces) return;
  const NamespaceBinding* declared = root.namespaces->Find(prefix);
  if (!declared || declared->id != kUnknownNamespaceId || declared->uri == ns) return;
  const NamespaceBinding usual[] = {{prefix, ns}};
  if (usual[0].id == kUnknownNamespaceId) return;
  // The elements of one scope share its map; those that declare their own keep theirs.
  const NamespaceMapPtr before = root.namespaces;
  const NamespaceMapPtr after = before->With(usual);
  std::vector<TreeNode*> pending = {&root};
  while (!pending.empty()) {
    TreeNode& node = *pending.back();
    pending.pop_back();
    if (node.namespaces == before) node.namespaces = after;
    for (const TreeNodePtr& child : node.children) {
      if (child) pending.push_back(child.get());
    }
  }
}

// The prefix of all names of a kept element, and the same as the start of a qualified name.
constexpr std::string_view kKeptPrefix = "w";
constexpr std::string_view kKeptQualified = "w:";

}  // namespace

void MappedMessages::Key::Put(std::string_view piece) {
  const auto length = static_cast<uint32_t>(piece.size());
  if (bytes_.size() - size_ < sizeof(length) + piece.size()) {
    whole_ = false;
    return;
  }
  std::memcpy(bytes_.data() + size_, &length, sizeof(length));
  std::memcpy(bytes_.data() + size_ + sizeof(length), piece.data(), piece.size());
  size_ += sizeof(length) + piece.size();
}

// A start tag: false when a name lacks the kept prefix.
bool MappedMessages::PutStart(std::string_view name, const Attributes& attributes) {
  if (!name.starts_with(kKeptQualified)) return false;
  key_.Put('S');
  key_.Put(name);
  for (const Attribute attribute : attributes) {
    if (!attribute.name.starts_with(kKeptQualified)) return false;
    key_.Put('A');
    key_.Put(attribute.name);
    key_.Put(attribute.value);
  }
  key_.Put('>');
  return true;
}

bool MappedMessages::Read(const google::protobuf::Descriptor& type, const TreeNode& element,
                          Extractor& extractor) {
  const NamespaceMapPtr& map = element.namespaces;
  if (!map || map->empty()) return false;
  if (map != namespaces_) {
    messages_.clear();
    namespaces_ = map;
    const NamespaceBinding* binding = map->Find(kKeptPrefix);
    known_prefix_ = binding && binding->id != kUnknownNamespaceId;
  }
  if (!known_prefix_) return false;
  key_.Clear();
  key_.Put(type.full_name());
  if (!PutStart(element.name, element.attributes)) return false;
  size_t events = 0;
  // Two captures, few enough for the callback to need no allocation; `namespaces_` is `map` now.
  const bool whole = extractor.LookAhead([this, &events](const XmlEvent& event) {
    if (++events > kMostEvents || !key_.whole()) return false;
    switch (event.type) {
      case EventType::kStart:
        return event.namespace_map && *event.namespace_map == namespaces_ &&
               PutStart(event.text, event.attributes);
      case EventType::kCharacter:
        key_.Put('C');
        key_.Put(event.text);
        return true;
      case EventType::kEnd:
        key_.Put('E');
        return true;
    }
    return false;
  });
  return whole && key_.whole();
}

const google::protobuf::Message* MappedMessages::Find(const PartContext* context) const {
  const auto found = messages_.find(key_.view());
  if (found == messages_.end()) return nullptr;
  for (const ImportContext::Reference& reference : found->second.references) {
    if (!context || context->ElementReferenceGlobalID(reference.type, reference.element_id,
                                                      reference.prefix) != reference.global_id) {
      return nullptr;
    }
  }
  return found->second.message.get();
}

void MappedMessages::Add(const google::protobuf::Message& message,
                         std::vector<ImportContext::Reference> references) {
  const auto found = messages_.find(key_.view());
  if (found == messages_.end() && messages_.size() >= kMostMessages) return;
  std::unique_ptr<google::protobuf::Message> copy(message.New());
  copy->MergeFrom(message);
  Mapping mapping{.message = std::move(copy), .references = std::move(references)};
  if (found != messages_.end()) {
    found->second = std::move(mapping);
  } else {
    messages_.emplace(key_.view(), std::move(mapping));
  }
}

std::shared_ptr<ImportContext> CommHandlerBase::MakeImportContext(const PartContextPtr& context) {
  auto import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  import_context->document_kind = DocumentKind::kWord;
  import_context->tree_node_processor = factory().processor;
  if (factory().processor) factory().processor->part_context = context;
  OnXsdImportBefore(import_context);
  return import_context;
}

void CommHandlerBase::ApplyReadingRules(TreeNode& tree) {
  if (const MappingRules* rules = factory().table ? factory().table->rules() : nullptr) {
    rules->Apply(tree);
  }
}

ErrorRef CommHandlerBase::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                         const StartEvent&) {
  MappedMessages* const remembered = remembered_ ? factory().mapped.get() : nullptr;
  const bool keyed =
      remembered && remembered->Read(*ModelMessage().GetDescriptor(), element(), extractor);
  if (keyed) {
    if (const google::protobuf::Message* known = remembered->Find(context.get())) {
      if (factory().processor) factory().processor->part_context = context;
      CopyMessage(*known);
      extractor.SkipContent();
      return {};
    }
  }
  const std::shared_ptr<ImportContext> import_context = MakeImportContext(context);
  const TreeNodePtr tree = extractor.ExtractSub({});
  if (tree) ReadPrefixAs(*tree, ns());
  if (tree) ApplyReadingRules(*tree);
  // What does not map is left out of the message, which is submitted all the same.
  (void)rio::ImportMessage(tree, ModelMessage(), import_context);
  if (keyed && import_context->ElementAlone() && import_context->error_nodes().empty()) {
    remembered->Add(ModelMessage(), std::move(import_context->references));
  }
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
