/*
 * Checks how blank and textless runs are folded into their neighbours, and that the visible text
 * survives it. Rich builds a message from a short list of runs and Runs reads it back, so that
 * input and result can be compared as plain values.
 */
#include "collab/ooxml/io/spreadsheet/exporter/rich_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

model::CTRst Rich(const std::vector<TextRun>& runs) {
  model::CTRst rich;
  for (const TextRun& run : runs) {
    model::CTRElt* element = rich.add_r();
    if (run.text) element->mutable_t()->set_value(*run.text);
    // The properties are added empty, so no run differs in underline or strike-through and look
    // never keeps a blank from joining. Their number shows which run survived a merge.
    for (int i = 0; i < run.size; ++i) element->mutable_r_pr()->add_eg_r_pr_elt();
  }
  return rich;
}

std::vector<TextRun> Runs(const model::CTRst& rich) {
  std::vector<TextRun> runs;
  for (const model::CTRElt& element : rich.r()) {
    TextRun run;
    // A run without text stays nullopt, which differs from a run with empty text.
    if (element.has_t()) run.text = element.t().value();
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
  // The following run is tried before the preceding one. In the "\t", "", "x" case the tab joins
  // the empty run, and the merged run, still blank, then joins "x" and ends with its three
  // properties.
  const Case cases[] = {
      {{{"Hello", 1}, {" ", 2}, {"World", 3}}, {{"Hello", 1}, {" World", 3}}},
      {{{"Hello", 1}, {"World", 3}, {" ", 2}}, {{"Hello", 1}, {"World ", 3}}},
      {{{"Hello", 1}, {" ", 2}}, {{"Hello ", 1}}},
      {{{" ", 1}, {" ", 2}}, {{"  ", 2}}},
      {{{"a", 1}, {std::nullopt, 2}, {"b", 3}}, {{"a", 1}, {"b", 3}}},
      {{{"\t", 1}, {"", 2}, {"x", 3}}, {{"\tx", 3}}},
      {{{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
  };
  for (const Case& c : cases) {
    model::CTRst rich = Rich(c.runs);
    const std::string visible = GetCharactorsOfRichString(rich);
    NormalizeRstString(rich);
    EXPECT_EQ(Runs(rich), c.normalised) << visible;
    // Holds for the dropped textless run too, since it adds nothing to the text.
    EXPECT_EQ(GetCharactorsOfRichString(rich), visible);
  }
}

TEST(RichStrings, LeavesARichStringWithPlainTextAlone) {
  model::CTRst rich = Rich({{"Hello", 1}, {" ", 2}});
  rich.mutable_t()->set_value("plain");
  NormalizeRstString(rich);
  EXPECT_EQ(Runs(rich), (std::vector<TextRun>{{"Hello", 1}, {" ", 2}}));
  // Plain text comes first and the runs after it; its presence alone stops the normalising, so the
  // blank run stays.
  EXPECT_EQ(GetCharactorsOfRichString(rich), "plainHello ");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
