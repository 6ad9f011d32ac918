#include "collab/ooxml/io/html/document/link_target.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST(HyperlinkOfTargetTest, KeepsTargetsAsWritten) {
  EXPECT_EQ(HyperlinkOfTarget("https://a.b/c%20d%20e%2")->id().value(), "https://a.b/c d e%2");
  EXPECT_EQ(HyperlinkOfTarget("HTTP://A.B")->id().value(), "HTTP://A.B");
  EXPECT_EQ(HyperlinkOfTarget("../page.html")->id().value(), "../page.html");
  EXPECT_EQ(HyperlinkOfTarget("other.md")->id().value(), "other.md");
  EXPECT_EQ(HyperlinkOfTarget("#part")->anchor().value(), "part");
  EXPECT_FALSE(HyperlinkOfTarget("#part")->has_id());
}

// A place is found by the id it names, so its escapes are decoded as a browser decodes them; a
// "%" that starts no escape stays.
TEST(HyperlinkOfTargetTest, DecodesThePlaceInsideTheFile) {
  EXPECT_EQ(HyperlinkOfTarget("#gr%C3%BC%C3%9Fe")->anchor().value(), "grüße");
  EXPECT_EQ(InPageTarget("#a%2Db"), "a-b");
  EXPECT_EQ(InPageTarget("#100%"), "100%");
  EXPECT_EQ(InPageTarget("#%zz%4"), "%zz%4");
  EXPECT_EQ(InPageTarget("#"), std::nullopt);
  EXPECT_EQ(InPageTarget("page.html#part"), std::nullopt);
}

// Markdown's safe mode leaves javascript: and data: targets empty, so an empty target must stay
// plain text as those do, and not become a styled link to nowhere.
TEST(HyperlinkOfTargetTest, MakesNoLinkThatLeadsNowhereOrRunsCode) {
  for (const char* target : {"", "#", "JavaScript:run()", " \tjavascript:run()", "data:text/html,x",
                             "VBSCRIPT:x", "%20javascript:x"}) {
    EXPECT_FALSE(HyperlinkOfTarget(target).has_value()) << target;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
