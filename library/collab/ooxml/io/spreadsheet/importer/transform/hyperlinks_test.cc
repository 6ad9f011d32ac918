/*
 * Runs FillUrlHyperlink over a table of targets and checks the kind and url it sets on a link.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/hyperlinks.h"

#include <gtest/gtest.h>

#include <string>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

TEST(FillUrlHyperlinkTest, TellsMailPhoneAndOtherTargets) {
  struct Case {
    std::string target;
    model::STSheetHyperlinkType type;
    std::string url;
  };
  // Prefixes match in lower case only, so "MAILTO:" and "TEL:" targets stay whole as normal links.
  // An address needs a local part and something before the dot in its domain, which rules out
  // "@example.com" and "ann@.com"; a bare "tel:" still counts as a phone link, with an empty url.
  const Case cases[] = {
      {"mailto:ann@example.com", model::STSheetHyperlinkType_email, "ann@example.com"},
      {"mailto:ann.b+c@mail.example.org?subject=Hi", model::STSheetHyperlinkType_email,
       "ann.b+c@mail.example.org?subject=Hi"},
      // After the letters of the last label the address needs one more character.
      {"mailto:ann@example.de", model::STSheetHyperlinkType_normal, "mailto:ann@example.de"},
      {"mailto:ann@example.com\nrest", model::STSheetHyperlinkType_email, "ann@example.com"},
      {"mailto:@example.com", model::STSheetHyperlinkType_normal, "mailto:@example.com"},
      {"mailto:ann@.com", model::STSheetHyperlinkType_normal, "mailto:ann@.com"},
      {"MAILTO:ann@example.com", model::STSheetHyperlinkType_normal, "MAILTO:ann@example.com"},
      {"tel:+49 30 1234", model::STSheetHyperlinkType_phoneNumber, "+49 30 1234"},
      {"tel:", model::STSheetHyperlinkType_phoneNumber, ""},
      {"TEL:123", model::STSheetHyperlinkType_normal, "TEL:123"},
      {"https://example.com/a?b=c", model::STSheetHyperlinkType_normal,
       "https://example.com/a?b=c"},
      {"#Total", model::STSheetHyperlinkType_normal, "#Total"},
  };
  for (const Case& test : cases) {
    // All cases share the same checks, so the trace tells which target failed.
    SCOPED_TRACE(test.target);
    // A new link for each case keeps an earlier url or type from hiding a missing one.
    model::CTHyperlinkSml link;
    FillUrlHyperlink(link, test.target);
    EXPECT_EQ(link.type(), test.type);
    EXPECT_EQ(link.url().value(), test.url);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
