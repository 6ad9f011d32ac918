/*
 * Checks the content-type lookup of a package and two predicates on spreadsheet names. The package
 * test files a few records and then queries them. The name tests run lists of accepted inputs and
 * near misses, and print the input that fails.
 */
#include "collab/ooxml/package/package.h"

#include <gtest/gtest.h>

#include "collab/ooxml/package/spreadsheet_names.h"

namespace brevane::docs::ooxml {
namespace {

TEST(PackageTest, ContentTypesIgnoreCaseAndTheFirstRecordWins) {
  Package package;
  package.AddContentType({.extension = "png", .content_type = "image/png"});
  package.AddContentType({.extension = "PNG", .content_type = "image/other"});
  package.AddContentType({.extension = "xml", .content_type = "application/xml"});
  package.AddContentType({.part_name = "/word/Document.xml", .content_type = "main"});
  package.AddContentType({.extension = "emf"});
  EXPECT_EQ(package.DetermineContentType("/word/media/image1.PNG"), "image/png");
  EXPECT_EQ(package.DetermineContentType("/word/media/image1.png"), "image/png");
  // The override beats the xml default, though folder and file name both differ in case from the
  // record.
  EXPECT_EQ(package.DetermineContentType("/WORD/document.XML"), "main");
  EXPECT_EQ(package.DetermineContentType("/word/styles.xml"), "application/xml");
  // The emf record carried no content type, so it was dropped and nothing answers for the
  // extension.
  EXPECT_EQ(package.DetermineContentType("/word/media/image2.emf"), "");
  EXPECT_EQ(package.DetermineContentType("/word/media/noextension"), "");
}

TEST(SpreadsheetNamesTest, BuiltInTableStyles) {
  for (const char* name : {"TableStyleMedium2", "TableStyleDark11", "TableStyleLight1",
                           "TableStyleLight21", "TableStyleMedium28"}) {
    EXPECT_TRUE(IsBuildInName(name)) << name;
  }
  // Medium28 passes above and Medium29 fails here. Signs, leading zeros and a trailing space must
  // fail too, so a lenient integer parse is not enough.
  for (const char* name :
       {"TableStyleMedium29", "TableStyleLight0", "TableStyleLight01", "tablestylemedium2",
        "PivotStyleLight16", "TableStyleDark", "TableStyleDark1 ", "TableStyleLight+1",
        "TableStyleLight-1", "TableStyleMedium-0", ""}) {
    EXPECT_FALSE(IsBuildInName(name)) << name;
  }
}

TEST(SpreadsheetNamesTest, CodeNamesBeginWithALetterOrBeyondAscii) {
  for (const char16_t c : {u'A', u'z', u'\u00e9', u'\u4e2d', u'\u0080', char16_t{0xd800}}) {
    EXPECT_TRUE(IsValidUnicodeChar(c)) << static_cast<int>(c);
  }
  // '@', '[', '`' and '{' border the ASCII letter ranges, and 0x7f is the last ASCII value.
  for (const char16_t c : {u'0', u'_', u' ', u'$', u'@', u'[', u'`', u'{', char16_t{0x7f}}) {
    EXPECT_FALSE(IsValidUnicodeChar(c)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml
