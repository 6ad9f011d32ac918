#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/base/css/css_value.h"
#include "collab/ooxml/io/html/manager/list_levels.h"
#include "collab/ooxml/io/html/manager/numbering_manager.h"
#include "collab/ooxml/io/html/manager/part_managers.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

TEST(StyleManagerTest, GivesOneStylePerNameAndType) {
  auto ids = std::make_shared<GlobalIDResolver>();
  StyleManager styles(ids);
  const auto h1 = styles.CreateStyle("h1", model::STStyleType_paragraph);
  EXPECT_EQ(h1->style_id().value(), "000002");
  EXPECT_EQ(styles.CreateStyle("h1", model::STStyleType_paragraph), h1);
  const auto character = styles.CreateStyle("h1", model::STStyleType_character);
  EXPECT_NE(character, h1);
  EXPECT_EQ(ids->GenerateIoUniqueId(), "000004");
  EXPECT_EQ(styles.ToPBData()->style().size(), 2U);
  h1->mutable_r_pr()->mutable_b()->mutable_val()->set_value(true);
  styles.CreateStyle("late", model::STStyleType_paragraph);
  const auto part = styles.ToPBData();
  EXPECT_EQ(part->style().size(), 3U);
  EXPECT_FALSE(part->style().at("000002").has_r_pr());  // Copied by the first call.
  EXPECT_TRUE(part->has_doc_defaults());
}

TEST(FontAndSettingsManagerTest, StartFromTheBuiltInParts) {
  FontManager fonts;
  EXPECT_EQ(fonts.size(), 3U);
  EXPECT_EQ(fonts.MutableFont("Times New Roman")->name().value(), "Times New Roman");
  fonts.MutableFont("Arial");
  EXPECT_EQ(fonts.size(), 4U);
  EXPECT_EQ(fonts.ToPBData()->font().size(), 3U);
  SettingsManager settings;
  EXPECT_NE(settings.ToPBData(), settings.ToPBData());
  EXPECT_EQ(settings.ToPBData()->SerializeAsString(), settings.ToPBData()->SerializeAsString());
}

TEST(ListLevelsTest, FillsLevelsByKindAndType) {
  struct Case {
    bool ordered;
    int level;
    std::string type;
    model::STNumberFormat format;
    std::string text;
    double left;
    bool wingdings;
  };
  const Case cases[] = {
      {true, 0, "", model::STNumberFormat_decimal, "%1.", 420, false},
      {true, 1, "", model::STNumberFormat_decimal, "%2)", 840, false},
      {true, 9, "", model::STNumberFormat_decimal, "%1.", 4200, false},
      // A typed nested level counts by its own level.
      {true, 2, "a", model::STNumberFormat_lowerLetter, "%3.", 1260, false},
      {true, 0, "circle", model::STNumberFormat_bullet, "\u00A1", 420, true},
      {false, 0, "", model::STNumberFormat_bullet, "\uF06C", 420, true},
      {false, 0, "decimal", model::STNumberFormat_decimal, "%1.", 420, false},
      {false, 1, "Disc", model::STNumberFormat_bullet, "\u00A1", 840, true},
  };
  for (const Case& c : cases) {
    auto lvl = std::make_shared<model::CTLvlWml>();
    if (c.ordered) {
      CreateTypedOlLvl(lvl, c.level, c.type);
    } else {
      CreateUlLvl(lvl, c.level, c.type);
    }
    SCOPED_TRACE(c.type + " at " + std::to_string(c.level));
    EXPECT_EQ(lvl->num_fmt().val(), c.format);
    EXPECT_EQ(lvl->lvl_text().val().value(), c.text);
    EXPECT_EQ(lvl->p_pr().ind().left().value(), c.left);
    EXPECT_EQ(lvl->p_pr().ind().hanging().value(), 420);
    EXPECT_EQ(lvl->start().val().value(), 1);
    EXPECT_EQ(lvl->r_pr().r_fonts().ascii().value() == "Wingdings", c.wingdings);
  }
  // A style that a later list gives a level brings its font or drops it.
  auto lvl = std::make_shared<model::CTLvlWml>();
  CreateUlLvl(lvl, 0, "");
  UpdateLvlListType(lvl, "upper-roman");
  EXPECT_EQ(lvl->num_fmt().val(), model::STNumberFormat_upperRoman);
  EXPECT_FALSE(lvl->r_pr().has_r_fonts());
  UpdateLvlListType(lvl, "square");
  EXPECT_EQ(lvl->r_pr().r_fonts().ascii().value(), "Wingdings");
}

std::shared_ptr<core::css::CssPropertyValue> Value(const std::string& text) {
  auto value = std::make_shared<core::css::CssPropertyValue>("x");
  value->value = text;
  return value;
}

TEST(NumberingManagerTest, RegistersInstancesAndLevels) {
  auto ids = std::make_shared<GlobalIDResolver>();
  ids->GenerateIoUniqueId();  // The style manager's.
  NumberingManager numbering(ids);
  const auto num = numbering.MutableNum("key");
  EXPECT_EQ(num->num_id().value(), "000002");
  EXPECT_EQ(num->abstract_num_id().val().value(), "000003");
  EXPECT_EQ(numbering.MutableNum("key"), num);
  numbering.MutableGlobalNum("l0");
  EXPECT_FALSE(numbering.HasNum("l0"));
  EXPECT_TRUE(numbering.HasNum("l0cssGlobalListStyle"));

  auto rule = std::make_shared<core::css::CssAttr>();
  numbering.InsertAbstractLvlByGlobalStyle("l0", "1", rule);
  rule->attrs = {{"mso-level-number-format", "bullet"},
                 {"mso-level-text", "\\F0B7"},
                 {"font-family", "Symbol"},
                 {"text-indent", "-18.0pt"},
                 {"margin-left", "36.0pt"},
                 {"font-weight", "700"},
                 {"text-decoration", "none"}};
  numbering.InsertAbstractLvlByGlobalStyle("l0", "2", rule);
  numbering.InsertAbstractLvlByGlobalStyle("l0", "x", rule);
  EXPECT_TRUE(numbering.HasLvl("l0cssGlobalListStyle", 2));
  EXPECT_FALSE(numbering.HasLvl("l0cssGlobalListStyle", 3));
  EXPECT_FALSE(numbering.HasLvl("none", 1));

  // A deeper level numbered first leaves the shallower ones undefined.
  numbering.InsertAbstractLvlStyle("l2", 3, {});
  EXPECT_TRUE(numbering.HasLvl("l2cssGlobalListStyle", 3));
  EXPECT_FALSE(numbering.HasLvl("l2cssGlobalListStyle", 1));
  EXPECT_FALSE(numbering.HasLvl("l2cssGlobalListStyle", 2));

  numbering.InsertAbstractLvlStyle("l1", 1, {{"mso-level-text", Value("\"%1\\.\"")}});
  numbering.InsertAbstractLvlStyle("l1", 1, {{"mso-level-number-format", Value("bullet")}});

  const auto part = numbering.ToPBData();
  const std::string l0_abstract = part->num()
                                      .at(numbering.MutableGlobalNum("l0")->num_id().value())
                                      .abstract_num_id()
                                      .val()
                                      .value();
  const model::CTAbstractNum& l0 = part->abstract_num().at(l0_abstract);
  ASSERT_EQ(l0.lvl().size(), 2U);
  EXPECT_EQ(l0.lvl().at("0").lvl_text().val().value(), "%1.");
  EXPECT_EQ(l0.lvl().at("0").num_fmt().val(), model::STNumberFormat_decimal);
  const model::CTLvlWml& bullet = l0.lvl().at("1");
  EXPECT_EQ(bullet.lvl_text().val().value(), "\uF0B7");
  EXPECT_EQ(bullet.r_pr().r_fonts().ascii().value(), "Symbol");
  EXPECT_EQ(bullet.r_pr().r_fonts().cs().value(), "Symbol");
  EXPECT_EQ(bullet.p_pr().ind().hanging().value(), 360);
  EXPECT_EQ(bullet.p_pr().ind().left().value(), 720);
  EXPECT_FALSE(bullet.r_pr().b().val().value());
  EXPECT_FALSE(bullet.r_pr().strike().val().value());
  EXPECT_EQ(bullet.r_pr().u().val(), model::STUnderline_none);

  const std::string l1_abstract = part->num()
                                      .at(numbering.MutableGlobalNum("l1")->num_id().value())
                                      .abstract_num_id()
                                      .val()
                                      .value();
  const model::CTAbstractNum& l1 = part->abstract_num().at(l1_abstract);
  ASSERT_EQ(l1.lvl().size(), 1U);  // The first level 1 inserted wins.
  EXPECT_EQ(l1.lvl().at("0").lvl_text().val().value(), "%1.");
  EXPECT_EQ(part->abstract_num().at(num->abstract_num_id().val().value()).lvl().size(), 0U);
}

TEST(NumberingManagerTest, FollowsTheNestingOfLists) {
  NumberingManager numbering(std::make_shared<GlobalIDResolver>());
  const std::string first = numbering.MutableNum("first")->num_id().value();
  const std::string other = numbering.MutableNum("other")->num_id().value();
  using enum NumListType;
  struct Step {
    NumListType type;
    std::string num_id;
    std::string list_style;
    int32_t ol_depth;
    int32_t depth;
    std::string list_id;
  };
  // A list without a style of its own takes its kind's default, not the enclosing list's.
  const Step steps[] = {
      {kOrderedList, first, "lower-alpha", 0, 0, first},
      {kOrderedList, other, "", 1, 1, first},
      {kUnorderedList, other, "square", -1, 2, ""},
      {kOrderedList, other, "", 0, 3, other},
  };
  for (const Step& step : steps) {
    EXPECT_NE(numbering.EnterNumList(step.type, step.num_id, step.list_style), nullptr);
    const NumberingManager::NestListInfo* top = numbering.TopNestListInfo();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->ol_depth, step.ol_depth);
    EXPECT_EQ(top->depth, step.depth);
    EXPECT_EQ(top->list_style, step.list_style);
    EXPECT_EQ(top->list_id, step.list_id);
  }
  // The first list of "other" made its levels 0 and 1 at once.
  EXPECT_EQ(numbering.ToPBData()
                ->abstract_num()
                .at(numbering.MutableNum("other")->abstract_num_id().val().value())
                .lvl()
                .size(),
            4U);
  for (int i = 0; i < 4; ++i) numbering.LeaveNumList();
  EXPECT_EQ(numbering.TopNestListInfo(), nullptr);
  EXPECT_EQ(numbering.EnterNumList(kOrderedList, "unknown", ""), nullptr);
}

TEST(NumberingManagerTest, ANestedOrderedListOfAnotherStyleThanItsLevelNumbersOnItsOwn) {
  NumberingManager numbering(std::make_shared<GlobalIDResolver>());
  const std::string outer = numbering.MutableNum("outer")->num_id().value();
  ASSERT_NE(numbering.EnterNumList(NumListType::kOrderedList, outer, ""), nullptr);
  struct Step {
    std::string list_style;
    bool own;
    model::STNumberFormat format;
  };
  // The first makes level 1, the second asks for another style, the third for the first's.
  const Step steps[] = {
      {"I", false, model::STNumberFormat_upperRoman},
      {"a", true, model::STNumberFormat_lowerLetter},
      {"upper-roman", false, model::STNumberFormat_upperRoman},
  };
  for (const Step& step : steps) {
    std::string num_id = outer;
    const LvlPtr level = numbering.EnterNestedOrderedList(num_id, step.list_style);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(num_id != outer, step.own) << step.list_style;
    EXPECT_EQ(level->ilvl().value(), 1);
    EXPECT_EQ(level->num_fmt().val(), step.format) << step.list_style;
    EXPECT_EQ(numbering.TopNestListInfo()->list_id, num_id);
    EXPECT_EQ(numbering.MutableAbstractLvl(num_id), level);
    numbering.LeaveNumList();
  }
  std::string unknown = "unknown";
  EXPECT_EQ(numbering.EnterNestedOrderedList(unknown, "a"), nullptr);
  EXPECT_EQ(unknown, "unknown");
}

TEST(NumberingManagerTest, ListsDeeperThanNineLevelsShareTheLast) {
  NumberingManager numbering(std::make_shared<GlobalIDResolver>());
  const std::string num_id = numbering.MutableNum("deep")->num_id().value();
  LvlPtr level;
  for (int depth = 0; depth < 1000; ++depth) {
    level = numbering.EnterNumList(NumListType::kOrderedList, num_id, "");
  }
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->ilvl().value(), kMaxListLevel);
  numbering.UpdateTopNestListInfo(num_id, "lower-alpha");
  EXPECT_EQ(level->num_fmt().val(), model::STNumberFormat_lowerLetter);
  EXPECT_EQ(numbering.ToPBData()
                ->abstract_num()
                .at(numbering.MutableNum("deep")->abstract_num_id().val().value())
                .lvl()
                .size(),
            9U);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
