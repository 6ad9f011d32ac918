/*
 * Checks the slug of single headings through HeadingSlug, and the numbering across a sequence
 * through one HeadingIds.
 */
#include "collab/ooxml/io/html/markdown/heading_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::ooxml::importer::markdown {
namespace {

TEST(HeadingIdsTest, TakesGitHubsIds) {
  struct Case {
    std::string_view text;
    std::string_view id;
  };
  // Blanks are not merged: "C++ & Rust" loses both "+" and the "&", and the two blanks left give
  // "c--rust".
  const Case kCases[] = {
      {"Getting Started", "getting-started"},
      {"What's new in v2.0?", "whats-new-in-v20"},
      {"C++ & Rust", "c--rust"},
      {"under_score and x-ray", "under_score-and-x-ray"},
      {"Grüße ÄÖÜ 日本語", "grüße-äöü-日本語"},
      {"  padded  ", "--padded--"},
      {"emoji 🎉 here", "emoji--here"},
      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(HeadingSlug(c.text), c.id) << c.text;
}

TEST(HeadingIdsTest, NumbersRepeatsAsGitHubDoes) {
  HeadingIds ids;
  std::vector<std::string> given;
  // The third heading finds "intro-1" taken by the second and counts on from its own base, while
  // the fourth continues the count of "intro" at 2.
  for (std::string_view text : {"Intro", "Intro", "Intro-1", "intro", "Other"}) {
    given.push_back(ids.Next(text));
  }
  EXPECT_EQ(given, (std::vector<std::string>{"intro", "intro-1", "intro-1-1", "intro-2", "other"}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::markdown
