/*
 * Checks how XML text becomes events and element trees. The first tests give ReadXmlFromString
 * whole, cut off, overgrown and outward-pointing documents and look at the tree or the error code.
 * The stream tests pop events between KeepConsumedEvents and RestoreConsumedEvents and expect to
 * meet the same events again. The last test lets a builder read a tree while its callback looks
 * ahead in the same stream.
 */
#include "collab/ooxml/reader/xml_reader.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/tree_builder.h"

namespace brevane::docs::ooxml {
namespace {

std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<e>";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

TEST(XmlReaderTest, ReadsNamesAttributesTextAndNamespaces) {
  const ErrorOr<TreeNodePtr> root = ReadXmlFromString(
      R"(<?xml version="1.0"?><w:r xmlns:w="urn:w" w:a="&lt;1&#x41;">a<w:t xml:space="preserve">)"
      R"( b </w:t>c<![CDATA[<d>]]><x xmlns:w="urn:other"/></w:r>)");
  ASSERT_TRUE(root.ok() && *root);
  const TreeNode& r = **root;
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.name, "w:r");
  EXPECT_EQ(r.attributes.Get("w:a"), "<1A");
  EXPECT_FALSE(r.attributes.Contains("xmlns:w"));
  // The pieces of an element's own text are joined across its children: a, then c, then the CDATA
  // section, whose brackets are characters and not a tag. The text of the first child stays with
  // that child.
  EXPECT_EQ(r.text, "ac<d>");
  ASSERT_EQ(r.children.size(), 2U);
  EXPECT_EQ(r.children[0]->text, " b ");
  EXPECT_EQ(r.children[0]->attributes.Get("xml:space"), "preserve");
  EXPECT_EQ(r.children[0]->namespaces->Find("w")->uri, "urn:w");
  EXPECT_EQ(r.children[1]->namespaces->Find("w")->uri, "urn:other");
  EXPECT_EQ(r.children[1]->parent.lock(), *root);
}

TEST(XmlReaderTest, CutOffAndEmptyInputIsNoError) {
  const ErrorOr<TreeNodePtr> cut = ReadXmlFromString("<a><b>text");
  ASSERT_TRUE(cut.ok() && *cut);
  // The result is ok for a cut document too, so `closed` is what tells it from a whole one. The
  // text read before the cut is kept.
  EXPECT_FALSE((*cut)->closed);
  EXPECT_EQ((*cut)->children[0]->text, "text");
  const ErrorOr<TreeNodePtr> empty = ReadXmlFromString("");
  EXPECT_TRUE(empty.ok() && !*empty);
  EXPECT_EQ(ReadXmlFromString("<a></b>").code(), XML_ERROR_TAG_MISMATCH);
}

TEST(XmlReaderTest, TooDeepADocumentIsAnError) {
  EXPECT_TRUE(ReadXmlFromString(Nested(500)).ok());
  const ErrorOr<TreeNodePtr> deep = ReadXmlFromString(Nested(100'000));
  EXPECT_EQ(deep.code(), XML_ERROR_ABORTED);
  EXPECT_NE(deep.error->message.find("nested too deeply"), std::string::npos);
}

// Each of the nine levels refers ten times to the one below, so e9 stands for 10^9 copies of e0
// while the document stays small. The expected code comes from expat's own limit on output against
// input, so that limit must be in force.
TEST(XmlReaderTest, AnEntityBombIsAnError) {
  std::string xml = R"(<!DOCTYPE r [<!ENTITY e0 "lollollollollollollollollollol">)";
  for (int level = 1; level <= 9; ++level) {
    xml += Format("<!ENTITY e{} \"", level);
    for (int i = 0; i < 10; ++i) xml += Format("&e{};", level - 1);
    xml += "\">";
  }
  xml += "]><r>&e9;</r>";
  EXPECT_EQ(ReadXmlFromString(xml).code(), XML_ERROR_AMPLIFICATION_LIMIT_BREACH);
}

// Both files exist, so the empty results cannot come from a failed open. SECRET could arrive by
// three roads: the external subset and the parameter entity p would give r a default attribute a,
// and the entity e would give it text.
TEST(XmlReaderTest, NoExternalEntityIsRead) {
  const nio::TemporaryDirectory scratch = nio::TemporaryDirectory::Create().Take();
  const nio::Path secret = scratch.path() / "secret.txt";
  const nio::Path dtd = scratch.path() / "outside.dtd";
  ASSERT_TRUE(nio::WriteFileAtomically(secret, "SECRET").ok());
  ASSERT_TRUE(
      nio::WriteFileAtomically(dtd, R"(<!ENTITY leak "SECRET"><!ATTLIST r a CDATA "SECRET">)")
          .ok());
  const std::string xml = Format(
      R"(<!DOCTYPE r SYSTEM "file://{}" [<!ENTITY e SYSTEM "file://{}"> <!ENTITY % p SYSTEM "file://{}"> %p;]>)"
      "<r>&e;</r>",
      dtd, secret, dtd);
  const ErrorOr<TreeNodePtr> root = ReadXmlFromString(xml);
  ASSERT_TRUE(root.ok() && *root) << root.error;
  EXPECT_EQ((*root)->text, "");
  EXPECT_FALSE((*root)->attributes.Contains("a"));
}

TEST(EventStreamTest, LookingAheadPutsTheEventsBack) {
  constexpr std::string_view kXml = "<a><b>x</b><c/></a>";
  importer::EventStream stream(nio::Buffer::Wrap(kXml.data(), std::ssize(kXml)).AsSource());
  ASSERT_FALSE(stream.Empty());
  stream.Pop();
  stream.KeepConsumedEvents();
  std::string seen;
  // Takes the start of b, its text, its end and the start of c. An end event shows the element's
  // name again, hence b x b c; the second pass goes on to the ends of c and a.
  for (int i = 0; i < 4 && !stream.Empty(); ++i, stream.Pop())
    seen.append(stream.Front().text) += ' ';
  stream.RestoreConsumedEvents();
  std::string again;
  for (; !stream.Empty(); stream.Pop()) again.append(stream.Front().text) += ' ';
  EXPECT_EQ(seen, "b x b c ");
  EXPECT_EQ(again, "b x b c c a ");
  EXPECT_TRUE(stream.error().ok() && stream.complete());
}

// Far more text than one step reads: the texts of kept events move as their store grows, and the
// characters of an unfinished step wait for the next.
TEST(EventStreamTest, TextsOutlastStepsAndLookingAhead) {
  // The long text must arrive as one event: were it split where a step ends, a space would stand
  // among the x's and `expected` would not match.
  std::string xml = "<a>" + std::string(100'000, 'x') + "<b/>";
  std::string expected = "a " + std::string(100'000, 'x') + " b b ";
  for (int i = 0; i < 5'000; ++i) {
    xml += Format(R"(<c n="{0}">t{0}</c>)", i);
    expected += Format("c {0} t{0} c ", i);
  }
  xml += "</a>";
  importer::EventStream stream(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
  std::string first;
  ASSERT_FALSE(stream.Empty());
  first.append(stream.Front().text) += ' ';
  stream.Pop();
  ASSERT_FALSE(stream.Empty());
  stream.KeepConsumedEvents();
  std::string seen = first;
  // The root's start is already popped, so the next event with the text a is its end. Stopping
  // there leaves it unread, and only `again` ends with it.
  for (; !stream.Empty() && stream.Front().text != "a"; stream.Pop()) {
    seen.append(stream.Front().text) += ' ';
    if (const auto n = stream.Front().attributes.Find("n")) seen.append(*n) += ' ';
  }
  stream.RestoreConsumedEvents();
  std::string again = first;
  for (; !stream.Empty(); stream.Pop()) {
    again.append(stream.Front().text) += ' ';
    if (const auto n = stream.Front().attributes.Find("n")) again.append(*n) += ' ';
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(again, expected + "a ");
  EXPECT_TRUE(stream.error().ok() && stream.complete());
}

// Each grandchild is looked at far ahead and then left in the stream, so that the events queued
// meanwhile outgrow their store again and again while the tree is being read.
TEST(TreeBuilderTest, GrandchildrenLookedAtAheadAreReadWhole) {
  constexpr int kGrandchildren = 5'000;
  std::string xml = "<a><b>";
  for (int i = 0; i < kGrandchildren; ++i) xml += Format(R"(<c n="{}"/>)", i);
  xml += "</b></a>";
  importer::EventStream stream(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
  ASSERT_FALSE(stream.Empty());
  // ReadContent starts inside the root, so the node is made from the start event before that event
  // is popped.
  const TreeNodePtr root = importer::MakeStartNode(stream.Front());
  stream.Pop();
  int offered = 0;
  importer::TreeBuilder builder;
  builder.ReadContent(stream, root, SIZE_MAX, nullptr,
                      [&](const TreeNode&, importer::EventStream& ahead) {
                        ++offered;
                        ahead.KeepConsumedEvents();
                        // An empty element is a start and an end event, so 2'000 pops pass about a
                        // thousand siblings; near the end of the document Empty stops the loop
                        // sooner.
                        for (int i = 0; i < 2'000 && !ahead.Empty(); ++i) ahead.Pop();
                        ahead.RestoreConsumedEvents();
                        return false;
                      });
  EXPECT_EQ(offered, kGrandchildren);
  ASSERT_EQ(root->children.size(), 1u);
  const TreeNode& b = *root->children[0];
  ASSERT_EQ(b.children.size(), static_cast<size_t>(kGrandchildren));
  for (int i = 0; i < kGrandchildren; ++i) {
    const auto n = b.children[i]->attributes.Find("n");
    ASSERT_TRUE(n) << i;
    EXPECT_EQ(*n, Format("{}", i));
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml
