/*
 * Checks XmlWriter by round trips and by comparison. Trees built from seeded random numbers are
 * written into a memory buffer, read back through EventStream and TreeBuilder and compared node by
 * node; other tests compare two outputs as text, or HoldsReferences with a plain recursive search.
 * The tests share the constant word lists but no changing state: each random test seeds its own
 * generator, so a failing round comes back on the next run.
 */
#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/tree_builder.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// Pieces of text that need care in XML, and some that do not.
constexpr std::string_view kPieces[] = {
    "a",      "Z",  " ",  "&",   "<",     ">",        "\"",           "'",
    "\t",     "\n", "\r", "]]>", "&amp;", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80",
    "_x000D_"};
constexpr std::string_view kNames[] = {"w:p", "w:r", "w:t", "a:ext", "x", "w:tblPr"};
// XML itself binds the prefix xml, so xml:space needs no entry in a tree's namespace map, while
// w:val and r:id do when the output is read back.
constexpr std::string_view kAttributeNames[] = {"w:val", "r:id", "id", "xml:space", "name"};

std::string RandomText(std::mt19937& random) {
  std::string text;
  for (int n = std::uniform_int_distribution(0, 6)(random); n > 0; --n) {
    text += kPieces[random() % std::size(kPieces)];
  }
  return text;
}

// Makes the node and up to `depth` levels beneath it: depth 4 gives at most 1 + 4 + 16 + 64 + 256
// = 341 nodes. Changing the order or number of the draws changes the trees that follow from the
// same seed.
TreeNodePtr RandomTree(std::mt19937& random, int depth) {
  auto node = MakeNode(kNames[random() % std::size(kNames)]);
  for (const std::string_view name : kAttributeNames) {
    // Each name is tried once, so a node cannot hold an attribute twice, which XML forbids.
    if (random() % 3 == 0) node->attributes.Append(name, RandomText(random));
  }
  node->text = RandomText(random);
  if (depth > 0) {
    for (int n = std::uniform_int_distribution(0, 4)(random); n > 0; --n) {
      AppendChild(node, RandomTree(random, depth - 1));
    }
  }
  return node;
}

// A fatal assertion leaves this call but not the test, so the caller goes on with its next child.
// The size check must stay fatal, as the loop indexes both child lists with one i. `path` is the
// round and the child indices, such as "12/0/3".
void ExpectEqualTrees(const TreeNode& written, const TreeNode& read, const std::string& path) {
  ASSERT_EQ(written.name, read.name) << path;
  EXPECT_EQ(written.attributes, read.attributes) << path;
  EXPECT_EQ(written.text, read.text) << path;
  ASSERT_EQ(written.children.size(), read.children.size()) << path;
  for (size_t i = 0; i < written.children.size(); ++i) {
    ExpectEqualTrees(*written.children[i], *read.children[i], path + "/" + std::to_string(i));
  }
}

TEST(XmlWriterTest, RandomTreesReadBackEqual) {
  std::mt19937 random(27);
  for (int round = 0; round < 300; ++round) {
    const TreeNodePtr tree = RandomTree(random, 4);
    tree->namespaces = NamespaceMap::Make(
        {{"w", xmlns::kW}, {"a", xmlns::kA}, {"r", xmlns::kR}, {"x", xmlns::kSheetMain}});
    nio::Buffer buffer;
    ASSERT_TRUE(XmlWriter(buffer.AsSink()).Write(*tree).ok());
    importer::EventStream stream(buffer.AsSource());
    importer::TreeBuilder builder;
    const TreeNodePtr read = builder.ReadRoot(stream);
    ASSERT_TRUE(stream.error().ok()) << round << ": " << buffer.ReadUtf8();
    ASSERT_NE(read, nullptr);
    ExpectEqualTrees(*tree, *read, std::to_string(round));
  }
}

// A text longer than what the writer gathers goes out in pieces; a character that XML cannot hold
// is dropped wherever the pieces meet it, and nothing else is changed.
TEST(XmlWriterTest, ALongTextComesBackWholeAcrossItsPieces) {
  // The character to be dropped takes three bytes, so a piece of 64 KiB would end after its second
  // byte, after its first, just before it, or well away from it.
  for (const size_t at : {(64u << 10) - 2, (64u << 10) - 1, 64u << 10, 100'000u}) {
    std::string text(200'000, 'x');
    text.replace(at, 3, "\xEF\xBF\xBE");
    text.replace(at + 7, 4, "\xF0\x9F\x98\x80");
    auto root = MakeNode("x:t");
    root->namespaces = NamespaceMap::Make({{"x", xmlns::kSheetMain}});
    root->text = text;
    nio::Buffer buffer;
    ASSERT_TRUE(XmlWriter(buffer.AsSink()).Write(*root).ok());
    importer::EventStream stream(buffer.AsSource());
    importer::TreeBuilder builder;
    const TreeNodePtr read = builder.ReadRoot(stream);
    ASSERT_TRUE(stream.error().ok()) << at;
    ASSERT_NE(read, nullptr);
    // Erasing the three bytes from the local string gives the expected text of 199,997 bytes.
    EXPECT_EQ(read->text, text.erase(at, 3)) << at;
  }
}

// Children written before as markup, kept in unnamed nodes, come out as the elements themselves.
TEST(XmlWriterTest, MarkupWrittenBeforeIsWrittenAsItsElements) {
  std::mt19937 random(31);
  for (int round = 0; round < 100; ++round) {
    const TreeNodePtr tree = RandomTree(random, 4);
    tree->namespaces = NamespaceMap::Make({{"w", xmlns::kW}, {"x", xmlns::kSheetMain}});
    nio::Buffer whole;
    ASSERT_TRUE(XmlWriter(whole.AsSink()).Write(*tree).ok());
    // The children in runs of up to three, each run one node of markup.
    TreeNode marked = *tree;
    // The copy has its own list of pointers to the same children, so clearing it leaves the list
    // of `tree` whole for the loop below.
    marked.children.clear();
    for (size_t i = 0; i < tree->children.size(); ++i) {
      // Index 0 opens a node, so back() is valid from the start. Four children make one run of
      // three and one of one.
      if (i % 3 == 0) marked.children.push_back(std::make_shared<TreeNode>());
      AppendMarkup(marked.children.back()->text, *tree->children[i]);
    }
    nio::Buffer written;
    ASSERT_TRUE(XmlWriter(written.AsSink()).Write(marked).ok());
    EXPECT_EQ(written.ReadUtf8(), whole.ReadUtf8()) << round;
  }
}

// Against a recursive search of the same random trees, in which about one node in six names a
// relationship.
bool SearchReferences(const TreeNode& node) {
  for (const auto [name, value] : node.attributes) {
    // The random trees can hold r:id but not o:relid, which is missing from kAttributeNames; the
    // fixed tree that ends the next test covers that name.
    if (name == "r:id" || name == "o:relid") return true;
  }
  return std::ranges::any_of(node.children,
                             [](const TreeNodePtr& c) { return SearchReferences(*c); });
}

TEST(XmlWriterTest, HoldsReferencesFindsAReferenceAtAnyDepth) {
  std::mt19937 random(37);
  int holding = 0;
  for (int round = 0; round < 200; ++round) {
    const TreeNodePtr tree = RandomTree(random, 3);
    ASSERT_EQ(HoldsReferences(*tree), SearchReferences(*tree)) << round;
    holding += SearchReferences(*tree) ? 1 : 0;
  }
  // Both answers must occur among the 200 trees, or a function that gives one constant answer
  // could pass the comparison above.
  EXPECT_GT(holding, 0);
  EXPECT_LT(holding, 200);
  const TreeNodePtr vml = MakeNode("v:shape");
  AppendChild(vml, MakeNode("o:OLEObject"));
  EXPECT_FALSE(HoldsReferences(*vml));
  vml->children.front()->attributes.Append("o:relid", "rId3");
  EXPECT_TRUE(HoldsReferences(*vml));
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter
