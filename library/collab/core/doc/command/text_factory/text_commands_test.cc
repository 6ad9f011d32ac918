/*
 * Checks the command builders in two ways. Where base lengths and property changes matter, the
 * serialized command is compared with its exact JSON; where the effect on a document matters, the
 * command is executed and the resulting picture or the temporary marks are examined.
 */
#include "collab/core/doc/command/text_factory/text_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/document/testing/document_picture.h"

namespace brevane::docs::core::doc {
namespace {

// Whole strings are compared, so the order of mutations and the fields left out count as much as
// the values.
std::string Json(const DocCommand& command) { return *DocSerializer().CommandToJson(command); }

TEST(TextCommands, InsertWithOrWithoutBaseLength) {
  const model::CTRPrWml run;
  // The run change over no text is expected too, as [3,3). The base length -1 leaves "bl" out,
  // while the 0 below is written.
  EXPECT_EQ(Json(*BuildInsertTextCommand(u"", 3, -1, &run)),
            R"({"type":"DocInsertText","mutations":[{"ty":"is","bi":3,"s":""},)"
            R"({"ty":"mp","bi":3,"ei":3,"pr":{"run":{}},"mt":"run"}]})");
  EXPECT_EQ(Json(*BuildInsertTextCommand(u"a", 0, 0, nullptr)),
            R"({"type":"DocInsertText","mutations":[{"ty":"is","bi":0,"s":"a","bl":0}]})");
}

TEST(TextCommands, CompositionCountsItsBaseLengths) {
  const model::CTRPrWml run;
  const auto replace = BuildReplaceTempTextCommand(u"xyz", 5, "t", 2, 40, &run);
  EXPECT_TRUE(replace->temporary());
  EXPECT_EQ(replace->submit_id(), "t");
  EXPECT_EQ(Json(*replace),
            R"({"type":"DocReplaceTemp","mutations":[{"ty":"ds","bi":5,"ei":7,"bl":40},)"
            R"({"ty":"is","bi":5,"s":"xyz","bl":38},)"
            R"({"ty":"mp","bi":5,"ei":8,"pr":{"temp_id":"t"},"mt":"markTemp","bl":41},)"
            R"({"ty":"mp","bi":5,"ei":8,"pr":{"run":{}},"mt":"run"}]})");
  // With nothing to delete or insert there are no mutations, yet the command is still set up as
  // temporary text.
  const auto nothing = BuildReplaceTempTextCommand(u"", 5, "t", 0, nullptr);
  EXPECT_TRUE(nothing->mutations().empty());
  EXPECT_EQ(nothing->command_logic_type(), Command::CommandLogicType::TempText);

  // The insertion meets 40 - 2 = 38 units and the run change 38 + 4 = 42. This run change carries
  // its base length and the insert mode; the one of the replacement above shows neither.
  const auto commit = BuildDeleteTempAndCommitTextCommand(u"abcd", 5, 2, 40, &run);
  EXPECT_FALSE(commit->temporary());
  EXPECT_EQ(Json(*commit),
            R"({"type":"DocComposeText","mutations":[{"ty":"ds","bi":5,"ei":7,"bl":40},)"
            R"({"ty":"is","bi":5,"s":"abcd","bl":38},)"
            R"({"ty":"mp","bi":5,"ei":9,"pr":{"run":{}},"mt":"run","bl":42,"mm":"insert"}]})");
}

TEST(TextCommands, ATemporaryTextIsMarkedAndFound) {
  Document document = testing::MakeDocument("abcdef|");
  DocumentCommandExecutor executor;
  auto first = BuildReplaceTempTextCommand(u"xy", 1, "b", 0, nullptr);
  // Position 5 counts the "xy" that the first command has put in: "axybcdef|" becomes
  // "axybczdef|", and the mark covers [5,6).
  auto second = BuildReplaceTempTextCommand(u"z", 5, "a", 0, nullptr);
  ASSERT_TRUE(executor.ExecuteCommand(document, *first).ok());
  ASSERT_TRUE(executor.ExecuteCommand(document, *second).ok());
  EXPECT_EQ(CollectTempTreeIds(document, 0, 9), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(CollectTempTreeIds(document, 1, 3), (std::set<std::string>{"b"}));
  // The mark of "xy" covers [1,3), so a span from 2 cuts it and its id is not reported.
  EXPECT_TRUE(CollectTempTreeIds(document, 2, 9).count("b") == 0);
}

TEST(TextCommands, ReplacementKeepsTheCellsThatItCrosses) {
  const struct {
    std::string_view picture;
    int start, end;
    std::string_view left;
  } kCases[] = {
      {"abc|", 1, 2, "aXc|"},
      {"a<b|,c|,;>d|", 2, 6, "a<X|,X|,;>d|"},  // Each stretch between cell breaks.
      {"a<b|,;>d|", 0, 7, "Xd|"},              // A table that lies in the span whole.
  };
  // In the second picture the span [2,6) holds "b", its paragraph mark, the cell break and "c".
  // The mark and break at [3,5) stay, so [2,3) and [5,6) each become "X". In the third, the table
  // at [1,7) goes whole and a single "X" replaces everything.
  for (const auto& [picture, start, end, left] : kCases) {
    Document document = testing::MakeDocument(picture);
    const auto command = BuildReplaceTextCommand(document, u"X", start, end);
    EXPECT_EQ(command->type(), command::pb::DocReplaceText);
    ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(document, *command).ok()) << picture;
    EXPECT_EQ(testing::Picture(document), left) << picture;
  }
}

TEST(TextCommands, RunChangesKeepTheirOrder) {
  // The ranges overlap and descend, so sorting would put 0 first and merging would leave one
  // mutation. The null run still gives a change for each.
  const auto command = BuildUpdateTempTextPropertyCommand({{4, 6}, {0, 5}}, nullptr);
  EXPECT_EQ(command->command_logic_type(), Command::CommandLogicType::TempProperty);
  ASSERT_EQ(command->mutations().size(), 2);
  EXPECT_EQ(AsDocMutation(*command->mutations()[0]).start_idx(), 4);
}

}  // namespace
}  // namespace brevane::docs::core::doc
