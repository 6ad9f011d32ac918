#include "collab/ooxml/package/package.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(package.DetermineContentType("/WORD/document.XML"), "main");
  EXPECT_EQ(package.DetermineContentType("/word/styles.xml"), "application/xml");
  EXPECT_EQ(package.DetermineContentType("/word/media/image2.emf"), "");
  EXPECT_EQ(package.DetermineContentType("/word/media/noextension"), "");
}

}  // namespace
}  // namespace brevane::docs::ooxml
