/*
 * Checks the defaults where separate pieces must agree: the clearing patches against the fields of
 * their messages, the header's tabs against the page, and a heading against its base.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "collab/core/doc/propertylist/defaults/builtin_styles.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTStyleWml;

// The fields that the patch does not clear.
std::string Survivors(const google::protobuf::Message& patch) {
  // A sorted set, so the result does not depend on the order in which the fields are declared.
  std::set<std::string> names;
  const google::protobuf::Descriptor& type = *patch.GetDescriptor();
  for (int i = 0; i < type.field_count(); ++i) {
    // Pairs a field with its tag by name, as `jc` with `jc_i`. Fields that have no tag, the tags
    // themselves among them, are passed over.
    const auto* tag = type.FindFieldByName(type.field(i)->name() + "_i");
    if (tag != nullptr && !patch.GetReflection()->GetBool(patch, tag))
      names.insert(type.field(i)->name());
  }
  std::string text;
  // Each name is followed by a space, the last one too, hence the space that ends the expected
  // strings.
  for (const std::string& name : names) text += name + " ";
  return text;
}

// The survivors are spelled out, so a new field with a tag fails this test until it is either
// cleared by the patch or listed here.
TEST(DefaultPropertiesTest, ClearingPatchesSpareOnlyWhatIsNotFormatting) {
  EXPECT_EQ(Survivors(CleanAllPropertiesPPr()),
            "block_quote is_o_math_para o_math_para_pr para_id r_pr_deprecated_1 rsid_p text_id ");
  EXPECT_EQ(Survivors(CleanAllPropertiesRPr()),
            "br_clear eg_r_pr_open_type eg_r_pr_text_effects is_placeholder m_r_pr "
            "placeholder_type ptab ");
}

TEST(BuiltinStylesTest, TheHeaderTabsSpanTheDefaultPage) {
  const model::CTSectPr page = DefaultSectPr();
  const double width =
      page.pg_sz().w().value() - page.pg_mar().left().value() - page.pg_mar().right().value();
  // An empty base is enough, as tabs and border don't depend on it. `based_on` is still present,
  // because writing to it creates it.
  const CTStyleWml header = DefaultHeaderStyle({});
  EXPECT_EQ(header.p_pr().tabs().tab(0).pos().value(), width / 2);
  EXPECT_EQ(header.p_pr().tabs().tab(1).pos().value(), width);
  EXPECT_EQ(header.p_pr().p_bdr().bottom().color().value(),
            model::STHexColorAuto_Name(model::STHexColorAuto_auto));
  EXPECT_TRUE(header.based_on().has_val());
}

TEST(BuiltinStylesTest, AHeadingTakesOnlyTheIdOfItsBase) {
  const CTStyleWml normal = DefaultNormalStyle();
  EXPECT_EQ(normal.style_id().value().size(), 6U);
  // Two builds of the same style must not share an id.
  EXPECT_NE(normal.style_id().value(), DefaultNormalStyle().style_id().value());

  CTStyleWml heading = DefaultHeading2Style(normal);
  EXPECT_EQ(heading.based_on().val().value(), normal.style_id().value());
  EXPECT_EQ(heading.next().val().value(), normal.style_id().value());
  // The random id and the two references to the base differ on every run, so they go before the
  // comparison. In the expected text, `before {}` stands for a zero that is present, which is not
  // the same as an absent field.
  heading.clear_style_id();
  heading.clear_based_on();
  heading.clear_next();
  EXPECT_EQ(Text(heading), Text(Parse<CTStyleWml>(R"(
      type: STStyleType_paragraph name { val { value: "heading 2" } }
      ui_priority { val { value: 9 } } q_format { val { value: true } }
      p_pr { keep_next { val { value: true } } keep_lines { val { value: true } }
             spacing { before {} after {} line { value: 408 } line_rule: STLineSpacingRule_auto }
             outline_lvl { val { value: 1 } } }
      r_pr { b { val { value: true } } b_cs { val { value: true } }
             color { val { value: "1A1A1A" } }
             sz { val { value: 320 } } sz_cs { val { value: 320 } } })")));
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
