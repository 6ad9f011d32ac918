#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/core/doc/field/base/switches.h"
#include "collab/core/doc/field/base/words.h"

namespace brevane::docs::core::doc::field {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WordsTest, OnlySpacesSplit) {
  EXPECT_THAT(StrSplitSkipEmpty(u"  a\tb   \"c \u4E20\" "),
              ElementsAre(u"a\tb", u"\"c", u"\u4E20\""));
  EXPECT_THAT(StrSplitSkipEmpty(u"  "), IsEmpty());
  EXPECT_THAT(StrSplitAtMostTwoSkipEmpty(u" TOC  \\o  1-3  "), ElementsAre(u"TOC", u"\\o  1-3"));
  EXPECT_THAT(StrSplitAtMostTwoSkipEmpty(u" TOC "), ElementsAre(u"TOC"));
  EXPECT_THAT(StrSplitAtMostTwoSkipEmpty(u" "), IsEmpty());
}

TEST(BuilderTest, SkipsEmptyAndMalformedPiecesAndNeverCuts) {
  Builder builder;
  builder.Append(u"").Append(u"A").Append(u"").Append(u"x\xD800").Append(u"中");
  EXPECT_EQ(builder.FillLengthTo(2).U8String(), "A 中");
  EXPECT_EQ(builder.FillLengthTo(5).U8String(), "A 中  ");
}

TEST(SwitchesTest, DecodesAndEncodes) {
  const struct {
    std::u16string_view text;
    std::u16string_view encoded;
    bool valid;
  } cases[] = {
      {u"", u"", true},
      {u"\\Z Card \\b \\a 2", u"\\a 2 \\b \\z Card", true},
      {u"\\a 1 \\A", u"\\a", true},
      {u"\\a 1 2 \\b 3", u"\\a 1 \\b 3", false},
  };
  for (const auto& [text, encoded, valid] : cases) {
    const Switches switches(text);
    EXPECT_EQ(switches.Encode(), encoded);
    EXPECT_EQ(switches.valid(), valid);
    EXPECT_EQ(switches, Switches(encoded));
  }
}

TEST(FieldTypeTest, LooksUpKeywords) {
  EXPECT_EQ(GetFieldType("pageRef"), FieldType::kPageRef);
  EXPECT_EQ(GetFieldType("PAGE "), FieldType::kUnsupported);
  EXPECT_EQ(GetTypeString(FieldType::kUnsupported), "");
  EXPECT_EQ(GetLayoutType("noField"), FieldLayoutType::kNoField);
  EXPECT_EQ(GetLayoutType("Text"), FieldLayoutType::kUnknown);
  EXPECT_EQ(GetFieldHyperLinkType("DOCLINK"), FieldHyperLinkType::kDocLink);
  EXPECT_EQ(GetFieldHyperLinkType("mailto"), FieldHyperLinkType::kNormalLink);
  EXPECT_EQ(GetFileExtType("PDF"), FileExtType::kPdf);
  EXPECT_EQ(GetFileExtType("docx"), FileExtType::kUnknown);
  EXPECT_EQ(GetAttachmentClassifyString(GetAttachmentClassify("Image")), "image");
  EXPECT_TRUE(IsDefinedFileExtType(FileExtType{-10}));
  EXPECT_FALSE(IsDefinedFileExtType(FileExtType{9}));
}

TEST(FieldTextTest, PassesOverNestedFields) {
  const std::u16string nested = MakeFieldCode("P", "1", true);
  const std::u16string text = u"ab" + MakeFieldCode(u"x" + nested, nested, true);
  EXPECT_EQ(FindSeparateIndex(text, 2), 9);
  EXPECT_EQ(FindSeparateIndex(MakeFieldCode(nested, u"", false), 0), 6);
  EXPECT_EQ(FindSeparateIndex(text, 0), -1);
  EXPECT_EQ(FindSeparateIndex(text + u"c", 2), -1);
  EXPECT_EQ(FindEndIndex(text + nested, 2), 15);
  EXPECT_EQ(FindEndIndex(text, 4), 8);
  EXPECT_EQ(FindEndIndex(text.substr(0, 15), 2), -1);
  EXPECT_EQ(FindEndIndex(text, 99), -1);
}

}  // namespace
}  // namespace brevane::docs::core::doc::field
