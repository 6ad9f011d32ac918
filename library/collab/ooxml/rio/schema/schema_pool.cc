#include "collab/ooxml/rio/schema/schema_pool.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/pb/schema_texts.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/schema/definition_reader.h"
#include "collab/ooxml/rio/types/text_converters.h"

namespace brevane::docs::ooxml::rio {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

namespace {

constexpr std::string_view kQualified = "qualified";
// The simple types of a truth value, which the export writes "true" or "false".
constexpr std::string_view kTruthTypes[] = {"STOnOff", "xsd:boolean"};
constexpr std::string_view kOff = "false";  // As the export writes an on/off value that is off.

// A 32-bit decimal attribute; nothing when absent or unreadable.
std::optional<int32_t> IntAttribute(const TreeNode& construct, std::string_view name) {
  const std::optional<std::string_view> text = construct.attributes.Find(name);
  if (!text) return std::nullopt;
  int32_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool ElementFormQualified(int32_t ns_id) {
  const SchemaText* text = FindSchemaText(ns_id);
  return text && text->element_form_qualified;
}

}  // namespace

// Builds the nodes of one definition against the message it maps. Runs under the pool's lock.
class Builder {
 public:
  Builder(Pool& pool, const Descriptor* descriptor) : pool_(pool), descriptor_(descriptor) {}

  // The node of a top-level complexType or group definition.
  std::unique_ptr<Node> BuildDefinition(const TreeNode& definition, const SchemaText& text);

 private:
  // Appends the node of `construct` to `parent`, or its members for an attribute group. Left out
  // when it maps nothing. `repeated` says that an enclosing particle may occur more than once.
  void Add(const TreeNode& construct, const SchemaText& text, bool repeated,
           std::vector<Node>& parent);
  void AddChildren(const TreeNode& construct, const SchemaText& text, bool repeated,
                   std::vector<Node>& parent);

  std::optional<Node> MakeElement(const TreeNode& construct, const SchemaText& text, bool repeated);
  std::optional<Node> MakeAttribute(const TreeNode& construct, const SchemaText& text);
  std::optional<Node> MakeGroup(const TreeNode& construct, const SchemaText& text, bool repeated);
  std::optional<Node> MakeSimpleContent(const TreeNode& extension, const SchemaText& text);
  std::optional<Node> MakeComplexContent(const TreeNode& extension, const SchemaText& text,
                                         bool repeated);

  // Fills what every construct has, and the bounds of a particle.
  void InitNode(Node& node, const TreeNode& construct, const SchemaText& text) const;
  // Binds a field node to `field_name` of the message; false, with a fault, when it cannot.
  bool Bind(Node& node, const TreeNode& construct, bool repeated);
  void Fault(const Node& node, std::string_view what);
  // The definition that `ref` names, unless it is being expanded already (a cycle).
  const TreeNode* Referenced(std::string_view name, const SchemaText*& text);
  void IndexAll(Node& all) const;

  Pool& pool_;
  const Descriptor* descriptor_;  // Null for a group without a message.
  std::vector<std::string> expanding_;
};

void Builder::Fault(const Node& node, std::string_view what) {
  pool_.faults_.push_back(std::string(descriptor_ ? descriptor_->name() : "?")
                              .append(" ")
                              .append(node.name)
                              .append(": ")
                              .append(what));
}

void Builder::InitNode(Node& node, const TreeNode& construct, const SchemaText& text) const {
  node.name = construct.attributes.Get("name");
  node.ns_id = IntAttribute(construct, "nsId").value_or(text.ns_id);
  if (node.is_particle()) {
    node.min_occurs = IntAttribute(construct, "minOccurs").value_or(node.is_element() ? 0 : 1);
    node.max_occurs = IntAttribute(construct, "maxOccurs").value_or(1);
  }
}

bool Builder::Bind(Node& node, const TreeNode& construct, bool repeated) {
  const std::string_view field_name = node.kind == NodeKind::kSimpleContent
                                          ? kCharacterDataString
                                          : construct.attributes.Find("field").value_or(node.name);
  const std::optional<std::string_view> redirect = construct.attributes.Find("importRedir");
  const FieldDescriptor* field =
      descriptor_ ? descriptor_->FindFieldByName(std::string(field_name)) : nullptr;
  const FieldDescriptor* import_field =
      redirect && descriptor_ ? descriptor_->FindFieldByName(std::string(*redirect)) : field;
  if (!field || !import_field) {
    Fault(node, "no field " + std::string(field_name));
    return false;
  }
  const auto fits = [&](const FieldDescriptor& f) {
    return node.str ? node.str->Fits(f) : node.msg && node.msg->Fits(f);
  };
  if (!fits(*field) || !fits(*import_field)) {
    Fault(node, "field " + std::string(field_name) + " of another type");
    return false;
  }
  // A value that may occur more than once needs a list, or a map, to land in.
  if ((repeated || node.max_occurs > 1) && !field->is_repeated()) {
    Fault(node, "field " + std::string(field_name) + " is not repeated");
    return false;
  }
  node.field = field;
  node.import_field = import_field;
  return true;
}

std::optional<Node> Builder::MakeElement(const TreeNode& construct, const SchemaText& text,
                                         bool repeated) {
  const std::string_view type = construct.attributes.Get("type");
  const std::string_view conv_type = construct.attributes.Get("convType");
  Node node(NodeKind::kElementStr);
  if (model::FindMirrorMessage(type)) {
    node.kind = NodeKind::kElementMsg;
    node.msg =
        pool_.types_pool_.EnsureMsgHelper(type, conv_type, construct.attributes.Get("mapByKey"),
                                          FindMapKey, construct.attributes.Get("keyFallback"));
    if (!node.msg) return std::nullopt;
    node.content = TypeLink(std::string(type));
  } else {
    node.str = pool_.types_pool_.EnsureStrHelper(type, conv_type);
    if (!node.str) return std::nullopt;
  }
  InitNode(node, construct, text);
  const std::optional<std::string_view> form = construct.attributes.Find("form");
  node.qualified = form ? *form == kQualified : ElementFormQualified(node.ns_id);
  if (!Bind(node, construct, repeated)) return std::nullopt;
  return node;
}

std::optional<Node> Builder::MakeAttribute(const TreeNode& construct, const SchemaText& text) {
  Node node(NodeKind::kAttribute);
  node.str = pool_.types_pool_.EnsureStrHelper(construct.attributes.Get("type"),
                                               construct.attributes.Get("convType"));
  if (!node.str) return std::nullopt;
  if (const std::optional<std::string_view> value = construct.attributes.Find("defaultValue")) {
    node.has_default = true;
    node.default_value = *value;
    // An on/off value (of WordprocessingML, or a chart's flag) that holds no `val` is off in the
    // model, as is every truth value that it lacks; a package reads the element without `val` as
    // on, its default.
    if (std::ranges::find(kTruthTypes, construct.attributes.Get("type")) != std::end(kTruthTypes) &&
        convtype::IsOnOffTrue(node.default_value)) {
      node.writes_absent = true;
      node.absent_value = kOff;
    }
  }
  InitNode(node, construct, text);
  const std::optional<std::string_view> form = construct.attributes.Find("form");
  node.qualified = node.ns_id != text.ns_id ? true
                   : form                   ? *form == kQualified
                                            : text.attr_form_qualified;
  if (!Bind(node, construct, false)) return std::nullopt;
  return node;
}

const TreeNode* Builder::Referenced(std::string_view name, const SchemaText*& text) {
  if (std::ranges::find(expanding_, name) != expanding_.end()) return nullptr;
  const std::optional<SchemaDefinition> definition = FindSchemaDefinition(name);
  if (!definition) return nullptr;
  text = definition->text;
  return pool_.Definition(name);
}

std::optional<Node> Builder::MakeGroup(const TreeNode& construct, const SchemaText& text,
                                       bool repeated) {
  Node node(NodeKind::kGroup);
  InitNode(node, construct, text);
  const std::optional<std::string_view> ref = construct.attributes.Find("ref");
  if (!ref) {
    AddChildren(construct, text, repeated || node.max_occurs > 1, node.children);
    return node;
  }
  const SchemaText* group_text = nullptr;
  const TreeNode* group = Referenced(*ref, group_text);
  // A reference without a definition stays an empty group.
  if (!group || group->name != "group") return node;
  // The reference gives the bounds, the definition everything else.
  node.name = *ref;
  node.min_occurs =
      IntAttribute(construct, "minOccurs").value_or(IntAttribute(*group, "minOccurs").value_or(1));
  node.max_occurs =
      IntAttribute(construct, "maxOccurs").value_or(IntAttribute(*group, "maxOccurs").value_or(1));
  if (node.min_occurs == 1 && node.max_occurs == 1) {
    expanding_.emplace_back(*ref);
    AddChildren(*group, *group_text, repeated, node.children);
    expanding_.pop_back();
    return node;
  }
  // Other bounds: the group's members form a message of the group's name, held in a field.
  node.msg = pool_.types_pool_.EnsureMsgHelper(*ref, "", "", FindMapKey);
  if (!node.msg) {
    Fault(node, "no message for the group");
    return std::nullopt;
  }
  node.content = TypeLink(std::string(*ref));
  if (!Bind(node, *group, repeated)) return std::nullopt;
  return node;
}

std::optional<Node> Builder::MakeSimpleContent(const TreeNode& extension, const SchemaText& text) {
  Node node(NodeKind::kSimpleContent);
  node.str = pool_.types_pool_.EnsureStrHelper(extension.attributes.Get("base"),
                                               extension.attributes.Get("convType"));
  if (!node.str) return std::nullopt;
  InitNode(node, extension, text);
  node.name = kCharacterDataString;
  if (!Bind(node, extension, false)) return std::nullopt;
  AddChildren(extension, text, false, node.children);
  return node;
}

std::optional<Node> Builder::MakeComplexContent(const TreeNode& extension, const SchemaText& text,
                                                bool repeated) {
  Node node(NodeKind::kComplexContent);
  InitNode(node, extension, text);
  const std::string_view base_name = extension.attributes.Get("base");
  const SchemaText* base_text = nullptr;
  const TreeNode* base = Referenced(base_name, base_text);
  if (base && base->name == "complexType") {
    // The base type's members, bound to this message, with the base type's hooks.
    auto base_node = std::make_unique<Node>(NodeKind::kComplexType);
    base_node->name = base_name;
    base_node->ns_id = base_text->ns_id;
    base_node->descriptor = descriptor_;
    base_node->hooks = &HooksOf(base_name);
    expanding_.emplace_back(base_name);
    AddChildren(*base, *base_text, repeated, base_node->children);
    expanding_.pop_back();
    node.base = std::move(base_node);
  }
  AddChildren(extension, text, repeated, node.children);
  return node;
}

void Builder::IndexAll(Node& all) const {
  for (uint32_t i = 0; i < all.children.size(); ++i) {
    const Node& child = all.children[i];
    uint32_t slot = i;
    for (uint32_t j = 0; j < i; ++j) {
      if (all.children[j].field == child.field) {
        slot = all.count_slots[j];
        break;
      }
    }
    all.count_slots.push_back(slot);
    if (child.is_element()) all.children_by_name[child.name].push_back(i);
  }
}

void Builder::AddChildren(const TreeNode& construct, const SchemaText& text, bool repeated,
                          std::vector<Node>& parent) {
  for (const TreeNodePtr& child : construct.children) Add(*child, text, repeated, parent);
}

void Builder::Add(const TreeNode& construct, const SchemaText& text, bool repeated,
                  std::vector<Node>& parent) {
  const std::string_view kind = construct.name;
  std::optional<Node> node;
  if (kind == "element") {
    node = MakeElement(construct, text, repeated);
  } else if (kind == "attribute") {
    node = MakeAttribute(construct, text);
  } else if (kind == "group") {
    node = MakeGroup(construct, text, repeated);
  } else if (kind == "attributeGroup") {
    // Its attributes stand in its place.
    const std::optional<std::string_view> ref = construct.attributes.Find("ref");
    const SchemaText* group_text = &text;
    const TreeNode* group = ref ? Referenced(*ref, group_text) : &construct;
    if (!group || group->name != "attributeGroup") return;
    if (ref) expanding_.emplace_back(*ref);
    AddChildren(*group, *group_text, repeated, parent);
    if (ref) expanding_.pop_back();
    return;
  } else if (kind == "sequence" || kind == "choice" || kind == "all" || kind == "any") {
    node.emplace(kind == "sequence" ? NodeKind::kSequence
                 : kind == "choice" ? NodeKind::kChoice
                 : kind == "all"    ? NodeKind::kAll
                                    : NodeKind::kAny);
    InitNode(*node, construct, text);
    if (node->kind == NodeKind::kAny) {
      node->any_namespace = IntAttribute(construct, "namespace").value_or(-1);
    } else {
      AddChildren(construct, text, repeated || node->max_occurs > 1, node->children);
      if (node->kind == NodeKind::kAll) IndexAll(*node);
    }
  } else if (kind == "simpleContent" || kind == "complexContent") {
    if (construct.children.size() != 1 || construct.children[0]->name != "extension") return;
    const TreeNode& extension = *construct.children[0];
    node = kind == "simpleContent" ? MakeSimpleContent(extension, text)
                                   : MakeComplexContent(extension, text, repeated);
  }
  if (node) parent.push_back(std::move(*node));
}

std::unique_ptr<Node> Builder::BuildDefinition(const TreeNode& definition, const SchemaText& text) {
  auto node = std::make_unique<Node>(NodeKind::kComplexType);
  node->name = definition.attributes.Get("name");
  node->ns_id = text.ns_id;
  node->descriptor = descriptor_;
  node->hooks = &HooksOf(node->name);
  expanding_.push_back(node->name);
  AddChildren(definition, text, false, node->children);
  expanding_.pop_back();
  return node;
}

Pool& Pool::Get() {
  static Pool* const pool = new Pool;
  return *pool;
}

const TreeNode* Pool::Definition(std::string_view name) {
  const auto found = definitions_.find(name);
  if (found != definitions_.end()) return found->second.get();
  TreeNodePtr tree;
  if (const std::optional<SchemaDefinition> definition = FindSchemaDefinition(name)) {
    tree = ReadPlainDefinition(definition->xml);
    if (tree == nullptr) {
      ErrorOr<TreeNodePtr> parsed = ReadXmlFromString(definition->xml);
      // The texts are part of the program; one that does not parse is a broken build.
      CHECK_NOT_FALSE(parsed.ok() && *parsed);
      tree = *parsed;
    }
  }
  return definitions_.emplace(name, std::move(tree)).first->second.get();
}

const Node* Pool::TypeLocked(std::string_view name) {
  const auto found = types_.find(name);
  if (found != types_.end()) return found->second.get();
  std::unique_ptr<Node> node;
  const std::optional<SchemaDefinition> definition = FindSchemaDefinition(name);
  const Descriptor* descriptor = model::FindMirrorMessage(name);
  const TreeNode* tree = definition ? Definition(name) : nullptr;
  // A complex type maps only to the message of its name; a group maps through its members.
  if (tree && descriptor && (tree->name == "complexType" || tree->name == "group")) {
    node = Builder(*this, descriptor).BuildDefinition(*tree, *definition->text);
  }
  return types_.emplace(name, std::move(node)).first->second.get();
}

const Node* Pool::Type(std::string_view name) {
  const std::lock_guard lock(mutex_);
  return TypeLocked(name);
}

const Node* Pool::TypeOf(const Descriptor& descriptor) {
  const Node* node = Type(descriptor.name());
  return node && node->descriptor == &descriptor ? node : nullptr;
}

std::vector<std::string> Pool::Faults() {
  const std::lock_guard lock(mutex_);
  return faults_;
}

const Node* TypeLink::Resolve() const {
  const Node* node = Pool::Get().Type(name_);
  node_.store(node, std::memory_order_relaxed);
  resolved_.store(true, std::memory_order_release);
  return node;
}

namespace {

// The field member named `key_name` among the members of `node`, not looking into other messages.
const Node* FindMember(const Node& node, std::string_view key_name) {
  for (const Node& child : node.children) {
    if (child.is_field() && child.name == key_name) return &child;
    if (child.is_field()) continue;
    if (const Node* found = FindMember(child, key_name)) return found;
  }
  return node.base ? FindMember(*node.base, key_name) : nullptr;
}

}  // namespace

MapKey FindMapKey(const Descriptor& type, std::string_view key_name) {
  const Node* node = Pool::Get().TypeOf(type);
  const Node* member = node ? FindMember(*node, key_name) : nullptr;
  if (!member || !member->str || member->field->is_repeated()) return {};
  return {.field = member->field, .helper = member->str};
}

namespace {

// Whether the export of the node can fail: that of particles and attributes never does.
bool CanFail(const Node& node) {
  return node.kind == NodeKind::kComplexType || node.kind == NodeKind::kSimpleContent ||
         node.kind == NodeKind::kComplexContent;
}

// Whether the export of the node is that of its children, one after the other, as if they stood
// in its place: a sequence, `all` or group without a message of its own, written once, none of
// whose children can fail. (A failure would end the node's walk early, and its occurrence would
// count it as nothing.)
bool ExportsInPlace(const Node& node) {
  const bool inline_content = node.kind == NodeKind::kSequence || node.kind == NodeKind::kAll ||
                              (node.kind == NodeKind::kGroup && !node.is_field());
  return inline_content && node.max_occurs == 1 && std::ranges::none_of(node.children, CanFail);
}

void AddVisited(const Node& node, std::vector<const Node*>& visited) {
  for (const Node& child : node.children) {
    if (ExportsInPlace(child)) {
      AddVisited(child, visited);
    } else {
      visited.push_back(&child);
    }
  }
}

}  // namespace

const ExportRow& Node::MakeVisitedRow() const {
  return export_row.Get([this] {
    std::vector<const Node*> visited;
    if (kind == NodeKind::kChoice) {
      for (const Node& child : children) visited.push_back(&child);
    } else {
      AddVisited(*this, visited);
    }
    return std::make_unique<ExportRow>(std::move(visited));
  });
}

std::string_view KindName(NodeKind kind) {
  static constexpr std::string_view kNames[] = {"Attribute",
                                                "ElementStr",
                                                "ElementMsg",
                                                "Group",
                                                "Sequence",
                                                "Choice",
                                                "All",
                                                "Any",
                                                "ComplexType",
                                                "SimpleContentExtension",
                                                "ComplexContentExtension"};
  return kNames[static_cast<size_t>(kind)];
}

std::string Node::DebugString(int indent) const {
  std::string text(indent, ' ');
  text.append("<").append(KindName(kind)).append(" name=").append(name).append(" ");
  if (field) text.append("fieldName=").append(field->name()).append(" ");
  if (!content.name().empty()) text.append("type=").append(content.name()).append(" ");
  text.append("nsId=").append(std::to_string(ns_id)).append(" ");
  if (min_occurs != 1) text.append("minOccurs=").append(std::to_string(min_occurs)).append(" ");
  if (max_occurs != 1) text.append("maxOccurs=").append(std::to_string(max_occurs)).append(" ");
  text.append(">\n");
  if (is_field() && kind != NodeKind::kSimpleContent) return text;
  if (base) text.append(base->DebugString(indent + 1));
  for (const Node& child : children) text.append(child.DebugString(indent + 1));
  return text;
}

}  // namespace brevane::docs::ooxml::rio
