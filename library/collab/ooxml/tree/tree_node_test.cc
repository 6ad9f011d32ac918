/*
 * Checks the packed attribute list and the element tree through their public functions. The list
 * undergoes random edits beside a plain vector of pairs that serves as the model, then edits whose
 * arguments are views into the list itself. The generator has a fixed seed, so a failing step can
 * be reproduced.
 */
#include "collab/ooxml/tree/tree_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace brevane::docs::ooxml {
namespace {

TEST(AttributesTest, AgreeWithAVectorOfPairsUnderRandomEdits) {
  using Pair = std::pair<std::string, std::string>;
  // 254 is the last size with a one-byte length, while 255 and 256 take the long form. Size 0
  // shows that an empty value still counts as present.
  constexpr size_t kSizes[] = {0, 1, 14, 254, 255, 256, 70'000};
  std::mt19937 random(1);
  Attributes attributes;
  std::vector<Pair> expected;
  for (int step = 0; step < 2000; ++step) {
    // Only six names occur, of 1 to 501 bytes, so edits often meet an attribute that is present,
    // and names take the long form too.
    const std::string name(1 + 100 * (random() % 6), 'n');
    // The fill byte is 0xFF, 0 or 1, each of which could pass for a length or the long-text marker
    // if a record boundary were misread.
    const std::string value(kSizes[random() % std::size(kSizes)],
                            static_cast<char>(random() % 3 - 1));
    const auto found = std::ranges::find(expected, name, &Pair::first);
    const bool present = found != expected.end();
    ASSERT_EQ(attributes.Find(name), present ? std::optional(found->second) : std::nullopt);
    const auto edit = random() % 3;
    if (edit == 0) {
      ASSERT_EQ(attributes.Erase(name), present);
      if (present) expected.erase(found);
    } else if (edit == 1) {
      ASSERT_EQ(attributes.Insert(name, value), !present);
      if (!present) expected.emplace_back(name, value);
    } else {
      attributes.Set(name, value);
      (present ? *found : expected.emplace_back(name, "")).second = value;
    }
    std::vector<Pair> listed;
    for (const auto [listed_name, listed_value] : attributes)
      listed.emplace_back(listed_name, listed_value);
    ASSERT_TRUE(listed == expected);
    ASSERT_EQ(attributes.size(), expected.size());
  }
}

TEST(AttributesTest, AcceptTheirOwnViewsAsArguments) {
  const std::string value(100, 'v');
  Attributes attributes = {{"a", value}, {"b", "short"}};
  attributes.Set("c", attributes.Get("a"));
  // Here b is present, so its record grows in place from 1 + 1 + 1 + 5 = 8 bytes to 103 and shifts
  // the record of c, where the argument lies.
  attributes.Set("b", attributes.Get("c"));
  EXPECT_TRUE(attributes == Attributes({{"a", value}, {"b", value}, {"c", value}}));
}

TEST(TreeNodeTest, DeepTreesAreCopiedAndFreedWithoutRecursion) {
  TreeNodePtr root = MakeNode("root");
  TreeNodePtr middle;
  TreeNodePtr leaf = root;
  for (int depth = 1; depth <= 300'000; ++depth) {
    AppendChild(leaf, MakeNode("e"));
    leaf = leaf->children.back();
    if (depth == 200'000) middle = leaf;
  }
  // The copy is complete before the assignment lets go of the old tree, of which middle and leaf
  // still hold nodes.
  root = CopyTree(*root);
  // Nothing holds the node above middle, so it is freed; the parent of leaf lies below middle and
  // lives on.
  EXPECT_TRUE(middle->parent.expired());
  EXPECT_FALSE(leaf->parent.expired()) << "A subtree that somebody holds stays whole";
  EXPECT_EQ(FindChildNodeByName(root, "e")->parent.lock(), root);
}

TEST(TreeNodeTest, PrintsThePathFromTheRoot) {
  const TreeNodePtr body = MakeNode("w:body");
  const TreeNodePtr paragraph = MakeNode("w:p");
  const TreeNodePtr run = MakeNode("w:r");
  paragraph->attributes.Set("id", "7");
  // This sibling puts the paragraph at index 1 in the body. The run is an only child, so its step
  // shows no index.
  AppendChild(body, MakeNode("w:tbl"));
  AppendChild(body, paragraph);
  AppendChild(paragraph, run);
  std::ostringstream plain, verbose;
  PrintNodePath(plain, run, "why", false);
  PrintNodePath(verbose, run, "", true);
  EXPECT_EQ(plain.str(), "<w:body>[1] -> <w:p> -> <w:r{why}>");
  EXPECT_EQ(verbose.str(), "<w:body>\n[1]...  -> \n <w:p id=7>\n  -> \n  <w:r>\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml
