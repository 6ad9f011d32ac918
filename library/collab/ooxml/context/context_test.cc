#include "collab/ooxml/context/context.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/tree/markup_compatibility.h"

namespace brevane::docs::ooxml {
namespace {

// The elements of a tree, depth first: "<name" children ">".
std::string Show(const TreeNodePtr& node) {
  if (!node) return "null";
  std::string out = "<" + node->name;
  for (const TreeNodePtr& child : node->children) out += Show(child);
  return out + ">";
}

// The body of a document that binds mc and mc2 to the markup-compatibility namespace, v to
// DrawingML and u to a namespace that we do not know.
TreeNodePtr Body(std::string_view content) {
  return *ReadXmlFromString(
      Format(R"(<w:body xmlns:w="{}" xmlns:mc="{}" xmlns:mc2="{}" xmlns:a="{}" xmlns:v="{}" )"
             R"(xmlns:wpi="{}" xmlns:u="urn:unknown">{}</w:body>)",
             xmlns::kW, xmlns::kMc, xmlns::kMc, xmlns::kA, xmlns::kA, xmlns::kWpi, content));
}

TEST(ContextTest, PreprocessingResolvesAlternateContent) {
  struct Case {
    const char* content;
    const char* preprocessed;
  };
  constexpr Case kCases[] = {
      // A known namespace and a single element: taken, with the fallback kept below it.
      {"<mc:AlternateContent><mc:Choice Requires='a'><a:x/></mc:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>",
       "<w:body<a:x<mc:Fallback<w:f>>>>"},
      // Two elements both stand in its place, in order, without the fallback.
      {"<w:p/><mc:AlternateContent><mc:Choice Requires='a'><a:x/><a:y/></mc:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent><w:q/>",
       "<w:body<w:p><a:x><a:y><w:q>>"},
      // A choice may require several namespaces, all of which must be understood.
      {"<mc:AlternateContent><mc:Choice Requires='a  w'><a:x/></mc:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>",
       "<w:body<a:x<mc:Fallback<w:f>>>>"},
      {"<mc:AlternateContent><mc:Choice Requires='a u'><a:x/></mc:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>",
       "<w:body<w:f>>"},
      // The word-ink extension takes its first element whatever follows.
      {"<mc:AlternateContent><mc:Choice Requires='wpi'><w:i/><w:j/></mc:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>",
       "<w:body<w:i<mc:Fallback<w:f>>>>"},
      // Undeclared and unknown requirements give way to a later choice.
      {"<mc:AlternateContent><mc:Choice Requires='zz'><w:a/></mc:Choice>"
       "<mc:Choice Requires='u'><w:b/></mc:Choice><mc:Choice Requires='a'><w:c/></mc:Choice>"
       "</mc:AlternateContent>",
       "<w:body<w:c>>"},
      // A fallback of two elements stands in with both, each resolved in turn.
      {"<mc:AlternateContent><mc:Choice Requires='u'><w:a/></mc:Choice>"
       "<mc:Fallback><w:f/><mc:AlternateContent><mc:Choice Requires='a'><a:x/></mc:Choice>"
       "</mc:AlternateContent></mc:Fallback></mc:AlternateContent><w:p/>",
       "<w:body<w:f><a:x><w:p>>"},
      // Only the prefixes of the markup-compatibility namespace count, each with its own branches.
      {"<v:AlternateContent><v:Choice Requires='a'><a:x/></v:Choice></v:AlternateContent>",
       "<w:body<v:AlternateContent<v:Choice<a:x>>>>"},
      {"<mc:AlternateContent><mc2:Choice Requires='a'><a:x/></mc2:Choice>"
       "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>",
       "<w:body<w:f>>"},
      // A branch that is itself alternate content, deep inside a tree.
      {"<w:p><w:r><mc:AlternateContent><mc:Choice Requires='a'><mc:AlternateContent>"
       "<mc:Choice Requires='u'><w:a/></mc:Choice><mc:Fallback><w:b/></mc:Fallback>"
       "</mc:AlternateContent></mc:Choice></mc:AlternateContent></w:r></w:p>",
       "<w:body<w:p<w:r<w:b>>>>"},
      // Elements of unknown namespaces go, with all they hold, unless their content is to be
      // processed: it then stands in their place.
      {"<u:x><w:p/></u:x><w:p><u:y/></w:p>", "<w:body<w:p>>"},
      {"<w:p mc:ProcessContent='u:x'><u:x><w:r/><u:y><w:t/></u:y></u:x></w:p>",
       "<w:body<w:p<w:r>>>"},
      {"<w:p mc:ProcessContent='u:*'><u:x><w:r/><u:y><w:t/></u:y></u:x></w:p>",
       "<w:body<w:p<w:r><w:t>>>"},
  };
  for (const Case& test : kCases) {
    Context context;
    EXPECT_EQ(Show(context.Preprocess(Body(test.content))), test.preprocessed) << test.content;
  }
}

TEST(ContextTest, TheKeptFallbackNamesWhatWasRequired) {
  Context context;
  const TreeNodePtr body =
      context.Preprocess(Body("<mc:AlternateContent><mc:Choice Requires='wpi'><w:i/></mc:Choice>"
                              "<mc:Fallback><w:f/></mc:Fallback></mc:AlternateContent>"));
  const TreeNodePtr fallback = FindChildNodeByName(FindChildNodeByName(body, "w:i"), "mc:Fallback");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->attributes.Get(kChoiceRequiresAttribute), xmlns::kWpi);
  EXPECT_EQ(FindChildNodeByName(body, "w:i")->parent.lock(), body);
  // Resolving again adds no second fallback.
  EXPECT_EQ(Show(context.Preprocess(body)), "<w:body<w:i<mc:Fallback<w:f>>>>");
}

TEST(ContextTest, ScopesPutBackTheMapBeforeThem) {
  Context context;
  const NamespaceMapPtr outer = NamespaceMap::Make({{"w", xmlns::kW}});
  const NamespaceMapPtr inner = NamespaceMap::Make({{"x", xmlns::kW}});
  context.InstallNamespaceMap(outer);
  {
    const Context::NamespaceScope scope = context.UpdateNamespaceMap(inner);
    EXPECT_EQ(context.namespace_map(), inner);
    EXPECT_EQ(context.prefix_lists()[GlobalNsFull2Index(xmlns::kW)].back(), "x");
  }
  EXPECT_EQ(context.namespace_map(), outer);
  EXPECT_EQ(context.prefix_lists()[GlobalNsFull2Index(xmlns::kW)].back(), "w");
}

}  // namespace
}  // namespace brevane::docs::ooxml
