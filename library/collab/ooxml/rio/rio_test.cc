#include "collab/ooxml/rio/rio.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::util::MessageDifferencer;

constexpr std::string_view kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

TreeNodePtr Parse(std::string_view xml) {
  ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
  EXPECT_TRUE(tree.ok());
  return tree.ok() ? *tree : nullptr;
}

template <typename T>
T ImportXml(std::string_view xml, std::shared_ptr<ImportContext> context = nullptr) {
  if (!context) context = std::make_shared<ImportContext>();
  T message;
  EXPECT_TRUE(Import(Parse(xml), message, context)) << xml;
  return message;
}

// Exports `message` and imports the result again.
template <typename T>
T RoundTrip(T& message, TreeNodePtr* exported = nullptr) {
  TreeNodePtr root;
  EXPECT_TRUE(Export(message, root, std::make_shared<ExportContext>()));
  if (exported) *exported = root;
  T again;
  EXPECT_TRUE(Import(root, again, std::make_shared<ImportContext>()));
  return again;
}

TEST(RioTest, ParagraphPropertiesComeBack) {
  const std::string xml = std::string("<w:pPr ") + std::string(kW) + R"(>
      <w:pStyle w:val="Heading1"/>
      <w:keepNext/>
      <w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr>
      <w:spacing w:before="240" w:after="120" w:line="276" w:lineRule="auto"/>
      <w:ind w:left="720" w:hanging="360"/>
      <w:jc w:val="center"/>
      <w:rPr><w:b/><w:i w:val="0"/><w:color w:val="FF0000"/><w:sz w:val="24"/>
        <w:u w:val="single"/></w:rPr>
    </w:pPr>)";
  model::CTPPr p_pr = ImportXml<model::CTPPr>(xml);
  EXPECT_EQ(p_pr.p_style().val().value(), "Heading1");
  EXPECT_TRUE(p_pr.has_keep_next());
  EXPECT_TRUE(p_pr.keep_next().val().value());  // The attribute's default.
  EXPECT_EQ(p_pr.num_pr().num_id().val().value(), "3");
  EXPECT_EQ(p_pr.num_pr().ilvl().val().value(), 0);
  EXPECT_TRUE(p_pr.r_pr().has_b());
  EXPECT_FALSE(p_pr.r_pr().i().val().value());
  EXPECT_EQ(p_pr.r_pr().sz().val().value(), 240);  // Half-points are held as twips.
  EXPECT_EQ(p_pr.r_pr().color().val().value(), "FF0000");

  TreeNodePtr exported;
  const model::CTPPr again = RoundTrip(p_pr, &exported);
  EXPECT_TRUE(MessageDifferencer::Equals(p_pr, again)) << again.DebugString();
  ASSERT_TRUE(exported);
  ASSERT_EQ(exported->children.size(), 7u);
  EXPECT_EQ(exported->children[0]->name, "w:pStyle");
  EXPECT_EQ(exported->children[0]->attributes.Get("w:val"), "Heading1");
  EXPECT_EQ(exported->children[6]->name, "w:rPr");
  const TreeNodePtr sz = FindChildNodeByName(exported->children[6], "w:sz");
  ASSERT_TRUE(sz);
  EXPECT_EQ(sz->attributes.Get("w:val"), "24");
}

TEST(RioTest, RunPropertiesInAnyOrderAndTextWithSpace) {
  const std::string xml = std::string("<w:r ") + std::string(kW) + R"(>
      <w:rPr><w:sz w:val="20"/><w:b/><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/></w:rPr>
      <w:t xml:space="preserve"> two words </w:t><w:tab/><w:t>x</w:t>
    </w:r>)";
  model::CTRWml run = ImportXml<model::CTRWml>(xml);
  const model::CTRPrWml& r_pr = run.eg_r_pr().r_pr();
  EXPECT_TRUE(r_pr.has_b());
  EXPECT_EQ(r_pr.r_fonts().ascii().value(), "Arial");
  ASSERT_EQ(run.eg_run_inner_content_size(), 3);
  EXPECT_EQ(run.eg_run_inner_content(0).t().character_data().value(), " two words ");
  EXPECT_TRUE(run.eg_run_inner_content(1).has_tab());
  const model::CTRWml again = RoundTrip(run);
  EXPECT_TRUE(MessageDifferencer::Equals(run, again)) << run.DebugString() << again.DebugString();
}

TEST(RioTest, EntryPointsRefuseWhatTheyCannotMap) {
  model::CTPPr p_pr;
  EXPECT_FALSE(Import(nullptr, p_pr, std::make_shared<ImportContext>()));
  // Nothing to import is no failure.
  EXPECT_TRUE(Import(Parse("<x/>"), p_pr, std::make_shared<ImportContext>()));
  EXPECT_EQ(p_pr.ByteSizeLong(), 0u);
  TreeNodePtr root;
  EXPECT_TRUE(Export(p_pr, root, std::make_shared<ExportContext>()));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->children.empty());
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
