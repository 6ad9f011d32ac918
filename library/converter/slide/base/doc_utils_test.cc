/*
 * Checks that a presentation survives the way through a model file: DocToCmds writes a small built
 * deck, CmdsToDoc rebuilds it, and the two are compared by the text of one box or by writing the
 * rebuilt deck again. Edits reach the file as serialized revisions, which are applied after the
 * stored pages. Further tests damage or shorten the stored bytes and look at the code that comes
 * back, and one covers the JSON printing of a command. Each test builds its own deck or command,
 * so they can run in any order.
 */
#include "converter/slide/base/doc_utils.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "collab/api/slide/pb/model.pb.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/mutation/mutation_kinds.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::slide {
namespace {

using core::slide::Presentation;

// EXPECT and not ASSERT, since the fatal form returns void and cannot stand in a function with a
// result: a failed build is reported here and the caller goes on with whatever `val` holds.
std::shared_ptr<Presentation> Deck() {
  ErrorOr<Presentation> deck = core::slide::testing::BuildDeck();
  EXPECT_TRUE(deck.ok()) << deck.ToString();
  return deck.val;
}

// Gives "(none)" when the page or the shape is missing or the shape is of another class, since the
// cast of a null pointer is null too. A comparison then fails with a readable text instead of
// dereferencing null.
std::u16string BoxText(const Presentation& presentation) {
  const auto page = presentation.page_manager()->GetPageById("s1");
  const auto box =
      page ? std::dynamic_pointer_cast<core::slide::Shape>(page->GetShapeById("box")) : nullptr;
  return box ? box->text() : u"(none)";
}

// Wraps one command in the serialized form that CmdsToDoc reads from the file's `revisions`.
std::string Revision(const core::slide::command::pb::Command& command) {
  api::slide::pb::Revision revision;
  *revision.add_commands() = command;
  return revision.SerializeAsString();
}

TEST(DocUtilsTest, TheModelFileHoldsTheFrameAndEachSlide) {
  ErrorOr<pb::SlideFileData> file = DocToCmds(Deck());
  ASSERT_TRUE(file.ok()) << file.ToString();
  EXPECT_FALSE(file->presentation().empty());
  // ContentPages walks only slides and their notes pages, and DocToCmds drops a page whose command
  // has no mutations, so masters and layouts add no entry to this count.
  EXPECT_EQ(file->pages_size(), 2);
  EXPECT_TRUE(file->pages().contains("s1"));
  ErrorOr<Presentation> rebuilt = CmdsToDoc(*file);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
  EXPECT_EQ(BoxText(*rebuilt),
            u"a\u0013"
            u"7\u0015\rbc\r");
  // Written again, the rebuilt presentation gives the same file.
  ErrorOr<pb::SlideFileData> again = DocToCmds(rebuilt.val);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*again, *file));
}

TEST(DocUtilsTest, ARevisionTakesEffectOnceAfterItsPage) {
  ErrorOr<pb::SlideFileData> file = DocToCmds(Deck());
  core::slide::SlideCommand edit;
  edit.mutations().push_back(
      std::make_shared<core::slide::InsertTextMutation>("s1", "box", 0, u"x"));
  file->add_revisions(Revision(*edit.Data()));
  ErrorOr<Presentation> rebuilt = CmdsToDoc(*file);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
  // Exactly one x: a revision applied twice would begin with "xxa", one left out with "a".
  EXPECT_EQ(BoxText(*rebuilt),
            u"xa\u0013"
            u"7\u0015\rbc\r");
}

// Random edits made through the executor with its checks, and the same edits stored as revisions
// of the file written before them: the rebuilt presentation writes the file that the edited one
// writes, so every revision took effect once and in its place.
TEST(DocUtilsTest, RandomRevisionsGiveTheDeckEditedInMemory) {
  namespace mutation_pb = core::slide::mutation::pb;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](uint32_t bound) { return static_cast<int32_t>(random() % bound); };
    const std::shared_ptr<Presentation> memory = Deck();
    ErrorOr<pb::SlideFileData> file = DocToCmds(memory);
    ASSERT_TRUE(file.ok()) << file.ToString();
    core::slide::PresentationCommandExecutor executor;
    // The names that later edits may pick. A name is added before its edit is executed, so a
    // refused one stays listed, and edits that pick it may be refused in turn.
    std::vector<std::string> slides = {"s1", "s2"};
    std::vector<std::pair<std::string, std::string>> shapes = {{"s1", "box"}};
    int next = 0;
    for (int step = 0; step < 30; ++step) {
      api::slide::pb::Revision revision;
      for (int commands = 1 + below(3); commands > 0; --commands) {
        core::slide::SlideCommand edit;
        // Both names refer into `shapes`, so they must not be read after the emplace_back below,
        // which may move the elements.
        const auto& [page, shape] = shapes[below(static_cast<uint32_t>(shapes.size()))];
        const std::string fresh = "n" + std::to_string(next++);
        // Two of the five cases insert text, so boxes tend to grow. The box starts with eight
        // characters, so an insertion index from 0 to 11 can also lie past its end and try the
        // executor's checks.
        switch (below(5)) {
          case 0:
          case 1:
            edit.mutations().push_back(std::make_shared<core::slide::InsertTextMutation>(
                page, shape, below(12), below(2) ? u"xy" : u"z"));
            break;
          case 2: {
            mutation_pb::DeleteTextMutationData data;
            data.set_page_id(page);
            data.set_shape_id(shape);
            data.set_index(below(10));
            data.set_count(1 + below(3));
            edit.mutations().push_back(std::make_shared<core::slide::DeleteTextMutation>(data));
            break;
          }
          case 3: {
            const std::string& on = slides[below(static_cast<uint32_t>(slides.size()))];
            edit.mutations().push_back(std::make_shared<core::slide::AddShapeMutation>(
                on, fresh, mutation_pb::SHAPE_TYPE_SHAPE, "", -1));
            shapes.emplace_back(on, fresh);
            break;
          }
          default:
            // The added one lets the new slide go behind the last: with two slides listed the
            // index is 0, 1 or 2.
            edit.mutations().push_back(core::slide::testing::AddPage(
                fresh, model::STPageType_slide, below(static_cast<uint32_t>(slides.size()) + 1),
                "layout"));
            slides.push_back(fresh);
            break;
        }
        // A refusal leaves the result ok and shows only in `refused_count`, so the assertion stops
        // the test just for an outright error.
        ErrorOr<core::CommandExecuteResult> result = executor.ExecuteCommand(*memory, edit);
        ASSERT_TRUE(result.ok()) << result.ToString();
        if (result->refused_count > 0) continue;  // A refused edit is not stored.
        *revision.add_commands() = *edit.Data();
      }
      if (revision.commands_size() > 0) file->add_revisions(revision.SerializeAsString());
    }
    // Keeps the comparison from passing on next to nothing: of the 30 steps, more than 10 must
    // have stored a revision.
    ASSERT_GT(file->revisions_size(), 10);
    ErrorOr<Presentation> rebuilt = CmdsToDoc(*file);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.ToString();
    ErrorOr<pb::SlideFileData> expected = DocToCmds(memory);
    ErrorOr<pb::SlideFileData> got = DocToCmds(rebuilt.val);
    ASSERT_TRUE(expected.ok() && got.ok());
    EXPECT_EQ(BoxText(*rebuilt.val), BoxText(*memory)) << "seed " << seed;
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*got, *expected))
        << "seed " << seed;
  }
}

TEST(DocUtilsTest, DamagedFilesAnswerTheirCodes) {
  ErrorOr<pb::SlideFileData> good = DocToCmds(Deck());
  core::slide::command::pb::Command empty_type;
  empty_type.add_mutations();
  // The lambdas capture nothing, as they must to become plain function pointers, so the revision
  // comes in as an argument. The byte 0xff cannot be parsed: it announces a further byte of a
  // field tag, and none follows.
  const struct {
    const char* name;
    void (*damage)(pb::SlideFileData&, const std::string&);
    int32_t code;
  } cases[] = {
      {"presentation", [](pb::SlideFileData& f, const std::string&) { f.set_presentation("\xff"); },
       -2},
      {"page",
       [](pb::SlideFileData& f, const std::string&) { (*f.mutable_pages())["s1"] = "\xff"; }, -2},
      {"revision", [](pb::SlideFileData& f, const std::string&) { f.add_revisions("\xff"); }, -3},
      {"mutation of no type",
       [](pb::SlideFileData& f, const std::string& revision) { f.add_revisions(revision); }, -15},
  };
  for (const auto& row : cases) {
    pb::SlideFileData file = *good;
    row.damage(file, Revision(empty_type));
    EXPECT_EQ(CmdsToDoc(file).code(), row.code) << row.name;
  }
  // Empty bytes are a valid protobuf message with no fields set, so an empty file gives a
  // presentation without pages and not an error.
  ErrorOr<Presentation> nothing = CmdsToDoc(pb::SlideFileData());
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing->page_manager()->page_ids().empty());
}

// Bytes cut short anywhere, in the frame, a page or a revision: an error code, a refusal of the
// revision whose shape the cut took, or a presentation; never a crash or a read past the bytes.
TEST(DocUtilsTest, FilesCutShortAnswerOrRebuild) {
  ErrorOr<pb::SlideFileData> good = DocToCmds(Deck());
  ASSERT_TRUE(good.ok()) << good.ToString();
  core::slide::SlideCommand edit;
  edit.mutations().push_back(
      std::make_shared<core::slide::InsertTextMutation>("s1", "box", 0, u"x"));
  good->add_revisions(Revision(*edit.Data()));
  const struct {
    const char* name;
    std::string* (*part)(pb::SlideFileData&);
  } parts[] = {
      {"presentation", [](pb::SlideFileData& f) { return f.mutable_presentation(); }},
      {"page", [](pb::SlideFileData& f) { return &(*f.mutable_pages())["s1"]; }},
      {"revision", [](pb::SlideFileData& f) { return f.mutable_revisions(0); }},
  };
  for (const auto& row : parts) {
    pb::SlideFileData copy = *good;
    const size_t size = row.part(copy)->size();
    // An empty part would make the loop below run no round at all; for the page, the map's
    // operator[] would also create a missing "s1" as an empty entry.
    ASSERT_GT(size, 0u) << row.name;
    // The step bounds the number of rebuilds: a part below 200 bytes is cut at every length, one
    // of 1000 bytes at every sixth, which makes 167 cuts.
    for (size_t length = 0; length < size; length += 1 + size / 200) {
      pb::SlideFileData file = *good;
      row.part(file)->resize(length);
      ErrorOr<Presentation> rebuilt = CmdsToDoc(file);
      const bool refused = !rebuilt.ok() && rebuilt.code() == 13043 &&
                           rebuilt.ToString().find(
                               "revision 1, command 1, mutation 1 "
                               "(Type_insert_text) refused") != std::string::npos;
      EXPECT_TRUE(rebuilt.ok() || rebuilt.code() < 0 || refused)
          << row.name << " cut to " << length << ": " << rebuilt.ToString();
    }
  }
}

TEST(DocUtilsTest, PrintsACommandAsJsonAtTheEndOfAFile) {
  const std::string path = ::testing::TempDir() + "/commands.json";
  // The whole file is compared below, so text left by an earlier run would break the test.
  static_cast<void>(WriteJsonToFile(path, ""));
  core::slide::SlideCommand command(core::slide::command::pb::Keyframe);
  command.mutations().push_back(std::make_shared<core::slide::AddSectionMutation>("s", "One"));
  PrintSlideCommandInJson(path, command);
  // The second call shows that printing appends, and that it leaves the command's mutations in
  // place.
  PrintSlideCommandInJson(path, command);
  std::string text;
  ASSERT_TRUE(ReadJsonFromFile(path, text));
  const std::string one = *PbToJson(*command.Data(), false, false);
  EXPECT_EQ(text, one + one);
  // Without this check, two empty texts would pass the comparison above.
  EXPECT_NE(one.find("\"sectionId\":\"s\""), std::string::npos) << one;
}

}  // namespace
}  // namespace brevane::docs::converter::slide
