/*
 * Pins down the path rules that the rest of the package code leans on, mostly as tables of an
 * input and the exact text expected for it. The cases cover cutting a location into pieces,
 * resolving a relationship's target, going to a relationship part and back, and telling XML and
 * web addresses from other text.
 */
#include "collab/ooxml/package/part_location.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml {
namespace {

TEST(PartLocationTest, Pieces) {
  struct Case {
    const char* location;
    const char* parent;
    const char* file_name;
    const char* extension;
  };
  constexpr Case kCases[] = {
      {"/", "/", "", ""},
      {"/word/", "/", "word", ""},
      {"", "", "", ""},
      {"/word/document.xml", "/word", "document.xml", ".xml"},
      {"/a/b.tar.gz", "/a", "b.tar.gz", ".gz"},
      {"/a/b.", "/a", "b.", ""},
      {"/_rels/.rels", "/_rels", ".rels", ""},
  };
  // The location streamed after each check names the failing row, since all rows share the same
  // three lines.
  for (const Case& test : kCases) {
    EXPECT_EQ(GetParentPath(test.location), test.parent) << test.location;
    EXPECT_EQ(GetFileName(test.location), test.file_name) << test.location;
    EXPECT_EQ(GetExtension(test.location), test.extension) << test.location;
  }
  EXPECT_EQ(GetExtension("file:///word/a.png"), ".png");
}

// A target is resolved against the folder of its source, not the source itself, so an empty target
// gives "/word". For "../../../x.png" the first ".." reaches "/" and the other two are dropped.
TEST(PartLocationTest, RelationshipTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* joined;
  };
  constexpr Case kCases[] = {
      {"/word/document.xml", "media/image1.png", "/word/media/image1.png"},
      {"/word/document.xml", "../customXml/item1.xml", "/customXml/item1.xml"},
      {"/word/document.xml", "./theme/theme1.xml", "/word/theme/theme1.xml"},
      {"/word/document.xml", "/word/styles.xml", "/word/styles.xml"},
      {"/word/document.xml", "", "/word"},
      {"/", "word/document.xml", "/word/document.xml"},
      {"/word/document.xml", "../../../x.png", "/x.png"},
  };
  for (const Case& test : kCases) {
    EXPECT_EQ(JoinRelationshipLocation(test.source, test.target), test.joined) << test.target;
  }
}

TEST(PartLocationTest, RelationshipParts) {
  EXPECT_EQ(DefaultRelsLocation("/word/document.xml"), "/word/_rels/document.xml.rels");
  EXPECT_EQ(DefaultRelsLocation("/"), "/_rels/.rels");
  EXPECT_EQ(DefaultRelsLocation("/[Content_Types].xml"), "/_rels/[Content_Types].xml.rels");
  // An empty location has no leading slash to pass on, so the result is relative.
  EXPECT_EQ(DefaultRelsLocation(""), "_rels/.rels");
  EXPECT_EQ(DefaultPartLocation("/ppt/slides/_rels/slide1.xml.rels"), "/ppt/slides/slide1.xml");
  EXPECT_EQ(DefaultPartLocation("/word/document.xml"), "/word/document.xml");
  // Here "_rels" merely begins the file name; without a "_rels" folder the text is no relationship
  // part.
  EXPECT_EQ(DefaultPartLocation("/a/_rels.rels"), "/a/_rels.rels");
  // The root takes part in the round trip too: "/" becomes "/_rels/.rels" and must come back as
  // "/", not as an empty text.
  for (const char* location : {"/word/document.xml", "/", "/a/b/c.png"}) {
    EXPECT_EQ(DefaultPartLocation(DefaultRelsLocation(location)), location);
  }
}

TEST(PartLocationTest, XmlParts) {
  EXPECT_FALSE(IsXMLByExtension("/word/vmlDrawing1.vml"));
  EXPECT_TRUE(IsXMLByExtension("/_rels/.rels"));
  EXPECT_TRUE(IsXMLByExtension("/word/_rels/document.xml.rels"));
  EXPECT_FALSE(IsXMLByExtension("/a/B.XML"));
  // A content type without a slash counts as a bare subtype.
  EXPECT_TRUE(IsXMLByContentType("xml"));
  EXPECT_FALSE(IsXMLByContentType("application/"));
  EXPECT_TRUE(IsXMLByContentType("application/+xml"));
  EXPECT_TRUE(IsXMLByContentType("application/vnd.a+b+xml"));
  EXPECT_FALSE(IsXMLByContentType("image/png"));
  // VML is markup, yet neither its extension nor its content type passes as XML; callers have
  // IsVmlDrawing for it.
  EXPECT_FALSE(IsXML("/word/vmlDrawing1.vml", kVmlDrawingContentType));
  EXPECT_TRUE(IsVmlDrawing(kVmlDrawingContentType));
}

// The accepted addresses put "+", "-" and "." inside a scheme. Among the others, "1a:b" fails on
// its first character and "a b:c" on the blank before its colon.
TEST(PartLocationTest, UrlSchemes) {
  for (const std::string_view address : {"https://a.test/b?c=d", "mailto:a@b.test",
                                         "file:///srv/a.docx", "svn+ssh://a", "x-a.b:c"}) {
    EXPECT_TRUE(HasUrlScheme(address)) << address;
  }
  // Part names, whatever they hold after their first segment, and a drive's letter.
  for (const std::string_view target :
       {"media/image1.png", "../a:b.xml", "/word/a:b", "C:\\a.docx", ":a", "1a:b", "a b:c", ""}) {
    EXPECT_FALSE(HasUrlScheme(target)) << target;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml
