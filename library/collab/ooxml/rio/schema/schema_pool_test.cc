#include "collab/ooxml/rio/schema/schema_pool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/pb/schema_texts.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml::rio {
namespace {

const google::protobuf::Descriptor& MessageNamed(const std::string& name) {
  return *model::FindMirrorMessage(name);
}

// The first node of `kind` named `name` below `node`, or null.
const Node* FindNode(const Node& node, NodeKind kind, std::string_view name) {
  if (node.kind == kind && node.name == name) return &node;
  if (node.base) {
    if (const Node* found = FindNode(*node.base, kind, name)) return found;
  }
  for (const Node& child : node.children) {
    if (const Node* found = FindNode(child, kind, name)) return found;
  }
  return nullptr;
}

TEST(SchemaPoolTest, EveryDefinitionBindsToItsMessage) {
  int complex_types = 0;
  for (const SchemaText& text : SchemaTexts()) {
    const ErrorOr<TreeNodePtr> root = ReadXmlFromString(text.xml);
    ASSERT_TRUE(root.ok() && *root);
    for (const TreeNodePtr& definition : (*root)->children) {
      if (definition->name != "complexType") continue;
      ++complex_types;
      const std::string name(definition->attributes.Get("name"));
      EXPECT_TRUE(Pool::Get().Type(name)) << name;
    }
  }
  EXPECT_GT(complex_types, 1000);
  // Every member found its field, of the type that its helper serves.
  EXPECT_EQ(Pool::Get().Faults(), std::vector<std::string>());
}

TEST(SchemaPoolTest, BindsMembersAsTheTextsSay) {
  const Node* type = Pool::Get().TypeOf(MessageNamed("CTRevisionPtr"));
  ASSERT_TRUE(type);
  const Node* own = FindNode(*type, NodeKind::kAttribute, "documentId");
  const Node* other = FindNode(*type, NodeKind::kAttribute, "coauthVersionLast");
  ASSERT_TRUE(own && other);
  // An attribute of another namespace than its text's is qualified.
  EXPECT_FALSE(own->qualified);
  EXPECT_TRUE(other->qualified);
  EXPECT_EQ(other->field->name(), "coauth_version_last");

  // A group referenced with bounds has a message of its own; one without stays inline.
  const Node* run = Pool::Get().TypeOf(MessageNamed("CTRWml"));
  ASSERT_TRUE(run);
  const Node* properties = FindNode(*run, NodeKind::kGroup, "EGRPr");
  ASSERT_TRUE(properties && properties->is_field());
  EXPECT_EQ(properties->min_occurs, 0);
  EXPECT_EQ(properties->field->name(), "eg_r_pr");
  EXPECT_EQ(Pool::Get().Type("EGRPrContent"), nullptr);
  const Node* run_properties = Pool::Get().TypeOf(MessageNamed("CTRPrWml"));
  ASSERT_TRUE(run_properties);
  const Node* base = FindNode(*run_properties, NodeKind::kGroup, "EGRPrBase");
  ASSERT_TRUE(base);
  EXPECT_FALSE(base->is_field());
  const Node* bold = FindNode(*base, NodeKind::kElementMsg, "b");
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->field->containing_type(), &MessageNamed("CTRPrWml"));

  // A group that repeats holds one item of its message for each occurrence.
  const Node* inner = FindNode(*run, NodeKind::kGroup, "EGRunInnerContent");
  ASSERT_TRUE(inner && inner->field);
  EXPECT_TRUE(inner->field->is_repeated());
  EXPECT_EQ(inner->max_occurs, kUnbounded);

  // The base of an extension is bound to the derived message, with the base's hooks.
  const Node* change = Pool::Get().TypeOf(MessageNamed("CTPPrChange"));
  ASSERT_TRUE(change);
  const Node* extension = FindNode(*change, NodeKind::kComplexContent, "");
  ASSERT_TRUE(extension && extension->base);
  EXPECT_EQ(extension->base->name, "CTTrackChange");
  EXPECT_EQ(extension->base->descriptor, &MessageNamed("CTPPrChange"));
  EXPECT_EQ(extension->base->hooks, &HooksOf("CTTrackChange"));
  const Node* author = FindNode(*extension->base, NodeKind::kAttribute, "author");
  ASSERT_TRUE(author);
  EXPECT_EQ(author->field->containing_type(), &MessageNamed("CTPPrChange"));

  EXPECT_NE(type->DebugString().find("<Attribute name=documentId fieldName=document_id"),
            std::string::npos)
      << type->DebugString();
}

TEST(SchemaPoolTest, NamesWithoutAMessageMapNothing) {
  EXPECT_EQ(Pool::Get().Type(""), nullptr);
  EXPECT_EQ(Pool::Get().Type("NoSuchType"), nullptr);
  // An attribute group has no message.
  EXPECT_EQ(Pool::Get().Type("AGBlob"), nullptr);
  // A message of another package is not mapped by its short name.
  EXPECT_EQ(Pool::Get().TypeOf(*google::protobuf::DescriptorProto::descriptor()), nullptr);
}

TEST(SchemaPoolTest, ThreadsThatBindTheSameTypesGetTheSameNodes) {
  const std::vector<std::string> names = {"CTSettings",   "CTNumbering", "CTStyles",
                                          "CTChartSpace", "CTWorksheet", "CTSlide"};
  std::vector<std::vector<const Node*>> found(4);
  std::vector<std::thread> threads;
  for (std::vector<const Node*>& nodes : found) {
    threads.emplace_back([&] {
      for (const std::string& name : names) nodes.push_back(Pool::Get().Type(name));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<const Node*>& nodes : found) EXPECT_EQ(nodes, found.front());
  for (const Node* node : found.front()) EXPECT_TRUE(node);
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
