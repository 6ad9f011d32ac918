/*
 * Tests propertylist::Run against written cases and against a plain model. A small notation
 * carries both sides: MakeRuns() turns "A5 Bb10" into a list, ShowRuns() turns a list back into
 * text, and Show() writes the reported diffs. The written cases pin down the runs and the diffs
 * that one edit leaves. The random test applies a long chain of edits to two lists, one reporting
 * and one silent, and compares them with one string per character.
 */
#include "collab/core/doc/propertylist/run_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTRPrWml;
// Merging lays the change over what a run has, so "b" on A gives Ab. Covering replaces it, so "B"
// on P* gives B*, where only the placeholder flag stays.
constexpr ModifyRunMode kMerge = ModifyRunMode::kMerge;
constexpr ModifyRunMode kCover = ModifyRunMode::kCover;

// A capital names a style, 'b' is bold, '-' clears bold, '*' marks a placeholder and '!' unmarks
// it.
CTRPrWml Properties(std::string_view letters) {
  CTRPrWml properties;
  for (const char letter : letters) {
    if (letter == 'b') properties.mutable_b()->mutable_val()->set_value(true);
    if (letter == '-') properties.set_b_i(true);
    if (letter == '*') properties.set_is_placeholder(true);
    if (letter == '!') properties.set_is_placeholder_i(true);
    if (letter >= 'A' && letter <= 'Z')
      properties.mutable_r_style()->mutable_val()->set_value({letter});
  }
  return properties;
}

std::string Letters(const CTRPrWml& properties) {
  // The order is fixed, whatever order the letters were set in. No properties give an empty
  // string, so such a run shows as its bare end.
  return properties.r_style().val().value() + (properties.has_b() ? "b" : "") +
         (properties.b_i() ? "-" : "") + (properties.is_placeholder() ? "*" : "");
}

// "A5 Bb10": the letters of each run and its end.
propertylist::Run MakeRuns(const std::string& text) {
  propertylist::Run runs;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The key is the number from the first digit on: the end of the run, not its length. A word
    // without a digit makes substr() throw.
    runs.Insert(std::stoi(word.substr(word.find_first_of("0123456789"))), Properties(word));
  }
  runs.set_diff_enabled(true);
  return runs;
}

std::string ShowRuns(const propertylist::Run& runs) {
  std::string text;
  for (const auto& [end, run] : runs)
    text += Format("{}{}{}", text.empty() ? "" : " ", Letters(run), end);
  return text;
}

TEST(RunListTest, ModifiesAndReports) {
  // kModify stands for a run that kept its bounds, kReplace for runs that were cut or joined.
  // Covering [2,8) of "A3 P*4 A10" cuts the outer runs at 2 and 8 but not the placeholder, hence
  // kReplace[0,3), kModify[3,4) and kReplace[4,10).
  const struct {
    const char* before;
    int start;
    int length;
    const char* change;
    ModifyRunMode mode;
    const char* after;
    const char* diffs;
  } cases[] = {
      {"", 5, 5, "A", kMerge, "5 A10", "kInsert[0,0)>[0,10)"},
      {"A10", 3, 2, "b", kMerge, "A3 Ab5 A10", "kReplace[0,10)"},
      {"A5 B10", 5, 5, "b", kMerge, "A5 Bb10", "kModify[0,5) kModify[5,10)"},
      {"A5 Ab10", 5, 5, "-", kMerge, "A10", "kReplace[0,10)"},
      {"A10", 3, 0, "b", kMerge, "A10", "kModify[0,10)"},
      {"A10", 3, 2, "", kMerge, "A5 A10", "kReplace[0,10)"},
      {"A10", 3, 0, "A", kCover, "A3 A10", "kReplace[0,10)"},
      {"A3 P*4 A10", 2, 6, "B", kCover, "A2 B3 B*4 B8 A10",
       "kReplace[0,3) kModify[3,4) kReplace[4,10)"},
      {"A5 B10 C15", 3, 9, "D", kCover, "A3 D12 C15", "kReplace[0,15)"},
      {"A10", 10, 5, "B", kMerge, "A10 B15", "kModify[0,10) kInsert[10,10)>[10,15)"},
      {"A10", 10, 5, "A", kMerge, "A15", "kReplace[0,10)>[0,15)"},
      // Text behind the last run has no properties: a change there is of its own span, and the
      // text in front of it keeps none. What it sets is a value, which keeps no clear flag.
      {"A10", 12, 3, "A", kMerge, "A10 12 A15", "kInsert[10,10)>[10,15)"},
      {"A10", 12, 3, "b-", kMerge, "A10 12 b15", "kInsert[10,10)>[10,15)"},
      {"A10", 10, 5, "B-", kCover, "A10 B15", "kModify[0,10) kInsert[10,10)>[10,15)"},
      {"A10", 12, 0, "b", kMerge, "A10", ""},
      // No character changes, the last run's least: the story break that ends the text keeps its
      // properties.
      {"A5 B10", 10, 0, "A", kMerge, "A5 B10", "kModify[5,10)"},
      {"A5 B*10", 10, 0, "b", kCover, "A5 B*10", ""},
      {"A4 Xb5 A10", 4, 1, "Q*", kMerge, "A4 Q*5 A10", "kModify[0,4) kModify[4,5) kModify[5,10)"},
      {"A4 A*5", 4, 1, "b", kMerge, "A4 Ab*5", "kModify[0,4) kModify[4,5)"},
      {"A4 A*5", 4, 1, "!", kMerge, "A5", "kReplace[0,5)"},
      {"A10", -1, 3, "b", kMerge, "A10", "error 22"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("{} {}+{} {}", c.before, c.start, c.length, c.change));
    propertylist::Run runs = MakeRuns(c.before);
    // The temporary selects the rvalue overload of Modify().
    EXPECT_EQ(Show(runs.Modify(c.start, c.length, Properties(c.change), c.mode)), c.diffs);
    EXPECT_EQ(ShowRuns(runs), c.after);
    // Handing the properties over whole changes nothing of the result.
    propertylist::Run adopting = MakeRuns(c.before);
    EXPECT_EQ(Show(adopting.ModifyAdopting(
                  c.start, c.length, std::make_unique<CTRPrWml>(Properties(c.change)), c.mode)),
              c.diffs);
    EXPECT_EQ(ShowRuns(adopting), c.after);
  }
}

// Deleting 3 at 5 from "A5 B8 A10" removes all of B, and the two A runs meet and join as A7. Text
// inserted at 1 in "*1 *2" can join neither placeholder, so it gets its own run up to 4.
TEST(RunListTest, FollowsTheText) {
  const struct {
    const char* before;
    int start;
    int growth;
    const char* after;
    const char* diff;
  } cases[] = {
      {"A5 B10", 3, -4, "A3 B6", "kDelete[0,10)>[0,6)"},
      {"A5 B8 A10", 5, -3, "A7", "kDelete[0,10)>[0,7)"},
      {"A5 B10", 0, -5, "B5", "kDelete[0,10)>[0,5)"},
      {"A5 B10", 7, -10, "A5 B7", "kDelete[5,10)>[5,7)"},
      {"A5", 5, -1, "A5", ""},
      {"A5 B10", 5, 3, "A8 B13", "kInsert[0,5)>[0,8)"},
      {"A4 *5 B10", 5, 3, "A4 *5 B13", "kInsert[5,10)>[5,13)"},
      {"*1 *2", 1, 3, "*1 4 *5", "kInsert[1,1)>[1,4)"},
      {"*1", 0, 3, "3 *4", "kInsert[0,0)>[0,3)"},
      {"*1", 1, 3, "*1 4", "kInsert[1,1)>[1,4)"},
      {"*1", 1, 0, "*1", ""},
      {"A5", 6, 3, "A5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("{} {} {}", c.before, c.start, c.growth));
    propertylist::Run runs = MakeRuns(c.before);
    // Zero goes to Extend(), where an empty insertion must report nothing.
    EXPECT_EQ(Show(c.growth < 0 ? runs.Delete(c.start, -c.growth) : runs.Extend(c.start, c.growth)),
              c.diff);
    EXPECT_EQ(ShowRuns(runs), c.after);
  }
}

std::vector<std::string> PerCharacter(const propertylist::Run& runs) {
  std::vector<std::string> characters;
  // Growing to `end` fills just the characters since the previous end, so each gets the letters of
  // its own run. Where runs are cut does not show.
  for (const auto& [end, run] : runs) characters.resize(end, Letters(run));
  return characters;
}

TEST(RunListTest, EqualsAnArrayOfPropertiesUnderRandomEdits) {
  std::mt19937 random(1);
  const auto below = [&random](size_t bound) { return static_cast<int64_t>(random() % bound); };
  const auto is_mark = [](const std::string& letters) { return letters.ends_with('*'); };
  propertylist::Run loud = MakeRuns("A40");
  propertylist::Run quiet = loud;
  quiet.set_diff_enabled(false);
  std::vector<std::string> expected(40, "A");

  for (int step = 0; step < 3000; ++step) {
    const propertylist::Run earlier = loud;
    const std::vector<std::string> expected_earlier = expected;
    const int64_t start = below(expected.size());
    // At least one character and never past the end: with 2 characters left from `start` on, the
    // length is 1 or 2.
    const int64_t length = 1 + below(std::min<size_t>(6, expected.size() - start));
    const auto span = std::span(expected).subspan(start, length);
    const std::string style(1, static_cast<char>('A' + below(3)));
    const auto modify = [&](int64_t count, const std::string& change, ModifyRunMode mode) {
      ASSERT_TRUE(loud.Modify(start, count, Properties(change), mode).ok());
      // A failure would show as an error text, so the empty string proves both success and
      // silence.
      ASSERT_EQ(Show(quiet.Modify(start, count, Properties(change), mode)), "");
    };

    if (const int64_t action = below(5); action == 0) {
      modify(length, style, kCover);
      for (std::string& letters : span) letters = style + (is_mark(letters) ? "*" : "");
    } else if (action == 1) {
      modify(length, "b", kMerge);
      // The round trip puts the letters in order and drops doubles: "A*" becomes "Ab*", and "Ab"
      // stays.
      for (std::string& letters : span) letters = Letters(Properties(letters + "b"));
    } else if (action == 2) {
      loud.SplitAt(start + 1);
      quiet.SplitAt(start + 1);
      modify(1, "*", kMerge);
      // A new placeholder takes the change's properties alone; a character that is a mark already
      // keeps its letters.
      if (!is_mark(span[0])) span[0] = "*";
    } else if (action == 3 && expected.size() > 20) {
      // Deleting needs more than 20 characters and takes at most 6, so at least 15 remain and
      // below() never gets a zero bound. On a shorter text this draw becomes an insertion.
      loud.Delete(start, length);
      quiet.Delete(start, length);
      expected.erase(expected.begin() + start, expected.begin() + start + length);
    } else {
      loud.Extend(start, length);
      quiet.Extend(start, length);
      // The host is the character before `start`, or the one at `start` if there is none before or
      // it is a mark. A copy is taken because the insertion moves the elements.
      const std::string host =
          expected[start > 0 && !is_mark(expected[start - 1]) ? start - 1 : start];
      expected.insert(expected.begin() + start, length, is_mark(host) ? "" : host);
    }
    ASSERT_EQ(PerCharacter(loud), expected) << step;
    // Here the cuts count too: switching reports off must not change where runs join.
    ASSERT_EQ(ShowRuns(quiet), ShowRuns(loud)) << step;
    // The copy made before the step must not change with it.
    ASSERT_EQ(PerCharacter(earlier), expected_earlier) << step;
  }
}

TEST(RunListTest, KeepsEqualRunsApartWhileMergingIsOff) {
  propertylist::Run runs = MakeRuns("A5 B8 A10");
  runs.set_merge_enabled(false);
  // Leaves two A runs that meet at 5; the next change appends a third from 7 to 9. With merging
  // on, they would be one A9.
  runs.Delete(5, 3);
  ASSERT_TRUE(runs.Modify(7, 2, Properties("A"), kMerge).ok());
  EXPECT_EQ(ShowRuns(runs), "A5 A7 A9");
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
