/*
 * Checks that normalising a rich string folds blank runs into neighbours of the same properties
 * and keeps the visible text. Rich and Runs turn a short list of texts and property counts into a
 * message and back, so that a case can be written and compared as plain data. The underline and
 * strike-through test builds its runs itself, since there the content of the properties matters
 * and not their number.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/rich_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// A run's text, absent for a run without one, and the number of its properties, which tells runs
// apart.
struct TextRun {
  std::optional<std::string> text;
  int size = 0;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Properties are empty elements, so two runs serialize alike exactly when their counts match, and
// that is what JoinsBlank compares. An absent text leaves the field unset, which differs from an
// empty text: the run is dropped, not joined.
model::CTRst Rich(const std::vector<TextRun>& runs) {
  model::CTRst rich;
  for (const TextRun& run : runs) {
    model::CTRElt* element = rich.add_r();
    if (run.text) element->mutable_t()->set_value(*run.text);
    for (int i = 0; i < run.size; ++i) element->mutable_r_pr()->add_eg_r_pr_elt();
  }
  return rich;
}

std::vector<TextRun> Runs(const model::CTRst& rich) {
  std::vector<TextRun> runs;
  for (const model::CTRElt& element : rich.r()) {
    TextRun run;
    if (element.has_t()) run.text = element.t().value();
    // A run without properties reads as the default message, which gives 0.
    run.size = element.r_pr().eg_r_pr_elt_size();
    runs.push_back(run);
  }
  return runs;
}

TEST(RichStrings, FoldsBlankRunsIntoTheirNeighbours) {
  struct Case {
    std::vector<TextRun> runs;
    std::vector<TextRun> normalised;
  };
  // The following run is tried first: in the first case the space goes to `World`, although
  // `Hello` would match too. An empty run joins whatever its properties, as between the tab and
  // `x`. Two blanks alone merge into one blank run, which then has no neighbour left.
  const Case cases[] = {
      {{{"Hello", 1}, {" ", 1}, {"World", 1}}, {{"Hello", 1}, {" World", 1}}},
      {{{"Hello", 1}, {"World", 3}, {" ", 3}}, {{"Hello", 1}, {"World ", 3}}},
      {{{"Hello", 2}, {" ", 2}}, {{"Hello ", 2}}},
      {{{" ", 2}, {" ", 2}}, {{"  ", 2}}},
      {{{"a", 1}, {std::nullopt, 2}, {"b", 3}}, {{"a", 1}, {"b", 3}}},
      {{{"\t", 1}, {"", 2}, {"x", 3}}, {{"\t", 1}, {"x", 3}}},
      {{{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
      // A blank of properties of its own keeps them, between texts, after one or before one.
      {{{"Hello", 1}, {" ", 2}, {"World", 3}}, {{"Hello", 1}, {" ", 2}, {"World", 3}}},
      {{{"Hello", 1}, {"   ", 2}}, {{"Hello", 1}, {"   ", 2}}},
      {{{" ", 1}, {" ", 2}, {"x", 2}}, {{" ", 1}, {" x", 2}}},
  };
  for (const Case& c : cases) {
    model::CTRst rich = Rich(c.runs);
    // Taken before normalising, which changes the message in place.
    const std::string visible = GetCharactorsOfRichString(rich);
    // What reads as normal already, normalising leaves as it is.
    if (IsNormalRstString(rich)) EXPECT_EQ(c.normalised, c.runs) << visible;
    // The check above holds one way only: `Hello`, a space and `World` with 1, 2 and 3 properties
    // stay as they are, yet the blank run makes IsNormalRstString false.
    NormalizeRstString(rich);
    EXPECT_EQ(Runs(rich), c.normalised) << visible;
    EXPECT_EQ(GetCharactorsOfRichString(rich), visible);
  }
  EXPECT_TRUE(IsNormalRstString(Rich({{"a", 1}, {"b", 2}})));
  // With no runs there is nothing that could be blank, so the empty string counts as normal.
  EXPECT_TRUE(IsNormalRstString(Rich({})));
}

// White space shows its underline and its strike-through, so a blank run keeps them: it joins only
// a neighbour of the same properties.
TEST(RichStrings, KeepsTheUnderlineAndStrikeOfBlankRuns) {
  struct Look {
    model::STUnderlineValues underline = model::STUnderlineValues_PBDEFAULT;
    // Optional, so that a strike-through set to false differs from one not given.
    std::optional<bool> struck;
  };
  struct Case {
    std::vector<std::pair<std::string, Look>> runs;
    // Only the texts are compared; where they are cut shows whether a blank joined, and on which
    // side.
    std::vector<std::string> normalised;
  };
  const Look plain;
  const Look underlined{model::STUnderlineValues_single};
  const Look double_underlined{model::STUnderlineValues_double};
  const Look no_underline{model::STUnderlineValues_none};
  const Look struck{model::STUnderlineValues_PBDEFAULT, true};
  const Look unstruck{model::STUnderlineValues_PBDEFAULT, false};
  // A blank looks only at its direct neighbours: the underlined one before `x` does not reach the
  // underlined `y`. An underline of `none` and a strike-through of false are properties too, and
  // keep a blank apart from a run that does not name them.
  const Case cases[] = {
      // The line of a form to fill in.
      {{{"Name: ", plain}, {"          ", underlined}}, {"Name: ", "          "}},
      {{{"   ", underlined}, {"x", plain}, {"y", underlined}}, {"   ", "x", "y"}},
      {{{"a", plain}, {" ", plain}, {"b", underlined}}, {"a ", "b"}},
      {{{" ", underlined}, {"b", underlined}}, {" b"}},
      {{{" ", underlined}, {"b", double_underlined}}, {" ", "b"}},
      {{{" ", no_underline}, {"b", plain}}, {" ", "b"}},
      {{{"a", plain}, {" ", struck}}, {"a", " "}},
      {{{"a", struck}, {" ", struck}}, {"a "}},
      {{{" ", unstruck}, {"b", plain}}, {" ", "b"}},
      {{{" ", unstruck}, {"b", unstruck}}, {" b"}},
      {{{"a", plain}, {"", underlined}, {"b", struck}}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    model::CTRst rich;
    std::string visible;
    for (const auto& [text, look] : c.runs) {
      model::CTRElt& run = *rich.add_r();
      run.mutable_t()->set_value(text);
      visible += text;
      // Each run gets one element, even a plain one, so the runs differ by what it holds and not
      // by whether it is there.
      model::EGRPrElt& properties = *run.mutable_r_pr()->add_eg_r_pr_elt();
      properties.set_u(look.underline);
      if (look.struck) properties.mutable_strike()->set_value(*look.struck);
    }
    NormalizeRstString(rich);
    std::vector<std::string> texts;
    for (const model::CTRElt& run : rich.r()) texts.push_back(run.t().value());
    EXPECT_EQ(texts, c.normalised) << visible;
  }
}

TEST(RichStrings, LeavesARichStringWithPlainTextAlone) {
  model::CTRst rich = Rich({{"Hello", 1}, {" ", 2}});
  // A plain text makes NormalizeRstString return before it looks at the runs.
  rich.mutable_t()->set_value("plain");
  NormalizeRstString(rich);
  EXPECT_EQ(Runs(rich), (std::vector<TextRun>{{"Hello", 1}, {" ", 2}}));
  // The plain text comes first and the runs follow: `plain`, `Hello` and the space.
  EXPECT_EQ(GetCharactorsOfRichString(rich), "plainHello ");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
