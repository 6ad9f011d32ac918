/*
 * Checks the default messages by a few telling values and by the size of their collections, and
 * checks that repeated calls share nothing while repeated font lookups in one table do.
 */
#include "collab/ooxml/io/wordprocessing/importer/defaults/document_defaults.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST(DocumentDefaultsTest, SettingsAndFonts) {
  const auto settings = DefaultSettings();
  EXPECT_EQ(settings->zoom().val(), model::STZoom_bestFit);
  EXPECT_EQ(settings->zoom().percent().value(), 100);
  EXPECT_EQ(settings->default_tab_stop().val().value(), 420);
  EXPECT_TRUE(settings->compat().use_fe_layout().val().value());
  // A flag that DefaultSettings does not list must be absent, not merely false.
  EXPECT_FALSE(settings->compat().has_no_leading());

  const auto fonts = DefaultFontsList();
  ASSERT_EQ(fonts->font_size(), 3);
  // Looked up by its key, the light face still carries the regular one's name, since its message
  // is a copy.
  const model::CTFontWml& light = fonts->font().at("等线 Light");
  EXPECT_EQ(light.name().value(), "DengXian");
  EXPECT_EQ(light.alt_name().val().value(), "等线");
  EXPECT_EQ(light.sig().csb0().value(), "0004000F");
  const model::CTFontWml& times = fonts->font().at("Times New Roman");
  EXPECT_EQ(times.charset().val().value(), "00");
  EXPECT_EQ(times.family().val(), model::STFontFamilyWml_roman);
  EXPECT_FALSE(times.has_alt_name());

  FontTable table;
  // Compares the pointers: the second call has to find the first one's font, not make an equal
  // one.
  EXPECT_EQ(CreateMutableFont("A", table), CreateMutableFont("A", table));
  EXPECT_EQ(table.size(), 1u);
}

TEST(DocumentDefaultsTest, StylesHoldLatentExceptionsOnly) {
  const auto styles = DefaultStyle();
  EXPECT_TRUE(styles->style().empty());
  const model::CTLatentStyles& latent = styles->latent_styles();
  EXPECT_EQ(latent.count().value(), 88);
  ASSERT_EQ(latent.lsd_exception_size(), 88);
  // Counts the exceptions that are hidden and have no priority. Of the 88, 24 give a priority:
  // Normal, nine headings, nine toc levels, caption, Title, Default Paragraph Font, Subtitle and
  // Strong. That leaves 64.
  int hidden = 0;
  for (const auto& [name, exception] : latent.lsd_exception()) {
    EXPECT_EQ(exception.name().value(), name);
    EXPECT_FALSE(exception.has_locked());
    hidden += exception.semi_hidden().value() && !exception.has_ui_priority();
  }
  EXPECT_EQ(hidden, 64);
  const model::CTLsdException& heading = latent.lsd_exception().at("heading 2");
  EXPECT_EQ(heading.ui_priority().value(), 9);
  EXPECT_TRUE(heading.q_format().value());
  EXPECT_TRUE(heading.unhide_when_used().value());
  // Shown styles leave the field out instead of writing false.
  EXPECT_FALSE(latent.lsd_exception().at("heading 1").has_semi_hidden());
  EXPECT_EQ(styles->doc_defaults().r_pr_default().r_pr().lang().bidi().value(), "ar-SA");

  // Each call builds its own.
  DefaultStyle()->mutable_latent_styles()->clear_lsd_exception();
  EXPECT_EQ(DefaultStyle()->latent_styles().lsd_exception_size(), 88);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
