/*
 * Exercises style resolution on small documents and on messages built by hand. The tests cover the
 * end of cyclic style chains, the toggle rule, the precedence of run levels and the filling of
 * paragraph gaps. Styles go into the fixture's document through Add and are read back by id, so
 * pointers to them are fetched only after the last Add.
 */
#include "collab/core/doc/wrapper/nodes/merge_styles.h"

#include <gtest/gtest.h>

#include <string>

namespace brevane::docs::core {
namespace {

model::CTStyleWml Style(const std::string& id, const std::string& based_on = "") {
  model::CTStyleWml style;
  style.mutable_style_id()->set_value(id);
  // Without a base the field stays unset, so GetBaseOnStyle ends the chain at its has_based_on
  // test.
  if (!based_on.empty()) style.mutable_based_on()->mutable_val()->set_value(based_on);
  return style;
}

void SetBold(model::CTRPrWml& rpr, bool value) { rpr.mutable_b()->mutable_val()->set_value(value); }

class MergeStylesTest : public ::testing::Test {
 protected:
  void Add(const model::CTStyleWml& style) {
    // Each call passes a set holding one style, and tests with several styles rely on the earlier
    // ones staying in the document. The ASSERT returns only from this helper, not from the test
    // that called it.
    model::CTStyles styles;
    (*styles.mutable_style())[style.style_id().value()] = style;
    ASSERT_TRUE(document_.set_styles(styles).ok());
  }
  const model::CTStyleWml* Get(const std::string& id) { return document_.GetStyleByID(id); }

  doc::Document document_;
};

TEST_F(MergeStylesTest, BasedOnCyclesEnd) {
  // Two- and three-style cycles; each style is applied once, the derived first.
  for (const std::vector<std::string>& cycle :
       {std::vector<std::string>{"A", "B"}, std::vector<std::string>{"A", "B", "C"}}) {
    // Each cycle starts from a new document, so no style of the previous cycle is left in it.
    doc::Document fresh;
    document_ = fresh;
    for (size_t i = 0; i < cycle.size(); ++i) {
      // The index wraps around, so the last style is based on the first: in the longer cycle A
      // names B, B names C and C names A.
      model::CTStyleWml style = Style(cycle[i], cycle[(i + 1) % cycle.size()]);
      style.mutable_p_pr()->mutable_jc()->set_val(i == 0 ? model::STJcWml_center
                                                         : model::STJcWml_right);
      style.mutable_p_pr()->mutable_ind()->mutable_left()->set_value(100.0 * (i + 1));
      // Only the last style of the cycle sets this, so finding it in the result proves that the
      // walk got that far. It has no value, as presence alone is merged.
      if (i + 1 == cycle.size()) style.mutable_p_pr()->mutable_keep_next();
      Add(style);
    }
    int visited = 0;
    ForEachStyleInChain(document_, Get("A"), [&](const model::CTStyleWml&) { ++visited; });
    EXPECT_EQ(visited, static_cast<int>(cycle.size()));
    const auto resolved = ResolveParagraphStyle(document_, Get("A"));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->jc().val(), model::STJcWml_center);
    EXPECT_EQ(resolved->ind().left().value(), 100.0);
    EXPECT_TRUE(resolved->has_keep_next());
  }
}

TEST_F(MergeStylesTest, AStyleBasedOnItselfEndsItsChain) {
  // The lookup of the base finds the style itself, whose based_on equals the id just searched for.
  Add(Style("Self", "Self"));
  EXPECT_EQ(GetBaseOnStyle(*Get("Self"), document_), nullptr);
}

TEST_F(MergeStylesTest, TogglesFollowTheirTruthTable) {
  // Levels: direct, defaults, table, paragraph, character; -1 absent, 0 false, 1 true. The
  // result: -1 absent, 1 true (false never survives the clean-up).
  const struct {
    int direct, defaults, table, paragraph, character, result;
  } cases[] = {
      {-1, -1, -1, 1, 1, -1},   {-1, -1, 1, 1, 1, 1}, {-1, -1, -1, 1, -1, 1},
      {-1, -1, 1, -1, -1, 1},   {0, -1, 1, 1, 1, -1}, {1, -1, -1, -1, -1, 1},
      {-1, 0, -1, 1, -1, -1},   {-1, 1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1, -1},
      {-1, -1, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    const auto level = [](int value) -> std::shared_ptr<model::CTRPrWml> {
      if (value < 0) return nullptr;
      auto rpr = std::make_shared<model::CTRPrWml>();
      SetBold(*rpr, value == 1);
      return rpr;
    };
    model::CTRPrWml result;
    // The temporary shared pointers live until the end of the full call expression, so the raw
    // pointers stay valid during it. The arguments follow the function's order, which is not that
    // of the struct.
    MergeToggleProperties(level(c.defaults).get(), level(c.direct).get(), level(c.character).get(),
                          level(c.paragraph).get(), level(c.table).get(), result);
    // MergeToggleProperties is called without the clean-up of ApplyCharacterStyle, so an explicit
    // false can still be in the result; it is counted as absent here.
    const bool present = result.has_b() && result.b().val().value();
    EXPECT_EQ(present ? 1 : -1, c.result)
        << c.direct << c.defaults << c.table << c.paragraph << c.character;
  }
}

TEST_F(MergeStylesTest, CharacterStyleResolutionLaysLevelsStrongestFirst) {
  model::CTStyleWml base = Style("Base");
  base.mutable_r_pr()->mutable_i()->mutable_val()->set_value(true);
  base.mutable_r_pr()->mutable_color()->mutable_val()->set_value("00FF00");
  Add(base);
  model::CTStyleWml character = Style("Char", "Base");
  character.mutable_r_pr()->mutable_i()->mutable_val()->set_value(false);
  SetBold(*character.mutable_r_pr(), true);
  Add(character);
  model::CTStyleWml paragraph = Style("Para");
  SetBold(*paragraph.mutable_r_pr(), true);
  // An ordinary property set to false, to show that the removal of false values leaves it alone.
  paragraph.mutable_r_pr()->mutable_dstrike()->mutable_val()->set_value(false);
  paragraph.mutable_r_pr()->mutable_color()->mutable_val()->set_value("0000FF");
  Add(paragraph);

  model::CTRPrWml direct;
  direct.mutable_sz()->mutable_val()->set_value(24);
  const auto resolved =
      ApplyCharacterStyle(document_, nullptr, nullptr, {}, Get("Para"), Get("Char"), &direct);
  EXPECT_FALSE(resolved->has_b());  // Set in two style levels, so it cancels out.
  EXPECT_FALSE(resolved->has_i());  // The derived style's false wins within its level.
  EXPECT_TRUE(resolved->has_dstrike());
  EXPECT_FALSE(resolved->dstrike().val().value());
  EXPECT_EQ(resolved->color().val().value(), "00FF00");  // The character level's, from its base.
  EXPECT_EQ(resolved->sz().val().value(), 24);
}

TEST_F(MergeStylesTest, ParagraphMergeFillsGapsAndSpacingByAttribute) {
  model::CTPPrGeneral source;
  source.mutable_ind()->mutable_hanging()->set_value(360);
  source.mutable_spacing()->mutable_after()->set_value(200);
  source.mutable_spacing()->mutable_line()->set_value(360);
  source.mutable_spacing()->set_line_rule(model::STLineSpacingRule_exact);
  source.mutable_keep_next()->mutable_val()->set_value(false);
  source.mutable_block_quote()->set_value(true);
  model::CTPPr target;
  target.mutable_ind()->mutable_left()->set_value(720);
  target.mutable_spacing()->mutable_before()->set_value(100);
  MergePPr(source, target);
  // The target already has `ind`, so the source's is not merged into it, in contrast to `spacing`
  // below.
  EXPECT_FALSE(target.ind().has_hanging());
  EXPECT_EQ(target.spacing().before().value(), 100);
  EXPECT_EQ(target.spacing().after().value(), 200);
  EXPECT_EQ(target.spacing().line().value(), 360);
  // The line value came over from the source, but its rule did not, because the target had a
  // spacing of its own.
  EXPECT_NE(target.spacing().line_rule(), model::STLineSpacingRule_exact);
  EXPECT_TRUE(target.has_keep_next());
  // `block_quote` is not in the list of merged paragraph fields.
  EXPECT_FALSE(target.has_block_quote());
}

}  // namespace
}  // namespace brevane::docs::core
