/*
 * Checks the finding of a thread's GUID in an author text, the reading of times, and the building
 * of threads from hand-made parts. The first two tests run through tables of cases and print the
 * input that fails. The third follows one manager from an empty builder, through parts and names
 * set later, to its reset.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/comment_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

TEST(CommentManagerTest, FindsTheThreadOfAnAuthorText) {
  const std::string guid = "0A1B2C3D-0000-4000-8000-00000000000A";
  struct Case {
    std::string author;
    std::string guid;
  };
  // Three of the failing cases miss by one thing each: the opening brace, the closing brace, and a
  // last digit G that is not hexadecimal. The lower-case input must come back in upper case.
  const Case cases[] = {
      {"tc={" + guid + "}", guid},
      {"TC={0a1b2c3d-0000-4000-8000-00000000000a}", guid},
      {"Ann tc={" + guid + "} and more", guid},
      {"tc=" + guid, ""},
      {"tc={" + guid, ""},
      {"tc={0A1B2C3D-0000-4000-8000-00000000000G}", ""},
      {"Ann", ""},
      {"", ""},
  };
  for (const Case& test : cases) EXPECT_EQ(FindThreadGuid(test.author), test.guid) << test.author;
}

TEST(CommentManagerTest, ReadsThreadTimesAsUtc) {
  struct Case {
    std::string text;
    int64_t milliseconds;
  };
  // The first four agree because reading stops after 19 characters, so +02:00 shifts nothing:
  // 19359 days and 11045 seconds after 1970 make 1672628645 seconds.
  const Case cases[] = {
      {"2023-01-02T03:04:05", 1672628645000},
      {"2023-01-02T03:04:05Z", 1672628645000},
      {"2023-01-02T03:04:05.67", 1672628645000},
      {"2023-01-02T03:04:05+02:00", 1672628645000},
      {"1970-01-01T00:00:01.999", 1000},
      {"2023-01-02", 0},
      {"yesterday", 0},
      {"", 0},
  };
  for (const Case& test : cases) {
    model::CTThreadedComment comment;
    comment.mutable_d_t()->set_value(test.text);
    EXPECT_EQ(ParseCommentTime(comment), test.milliseconds) << test.text;
  }
}

TEST(CommentManagerTest, GivesThreadsTheirRootFirstAndTheNamesSetLater) {
  CommentManager manager;
  // A reference to the manager's own pointer, which the Reset below empties; the last check
  // therefore calls GetBuilder again.
  const std::shared_ptr<CommentBuilder>& builder = manager.GetBuilder();
  EXPECT_TRUE(builder->IsInvalid());
  EXPECT_EQ(builder->QuerryCommentMaxLocation(), std::nullopt);
  auto notes = std::make_shared<model::CTCommentsSml>();
  notes->mutable_authors()->add_author()->set_value("tc={AAAAAAAA-0000-4000-8000-000000000000}");
  model::CTCommentSml& note = *notes->mutable_comment_list()->add_comment();
  note.mutable_ref()->set_value("C2");
  note.mutable_author_id()->set_value(0);
  model::CTCommentSml& far = *notes->mutable_comment_list()->add_comment();
  far.mutable_ref()->set_value("A10");
  far.mutable_author_id()->set_value(0);
  builder->SetComments(notes);
  auto threads = std::make_shared<model::CTThreadedComments>();
  const auto add = [&](const char* id, const char* parent, const char* text) {
    model::CTThreadedComment& comment = *threads->add_threaded_comment();
    comment.mutable_id()->set_value(id);
    if (parent != nullptr) comment.mutable_parent_id()->set_value(parent);
    comment.mutable_text()->set_value(text);
    comment.mutable_ref()->set_value("C2");
    comment.mutable_person_id()->set_value("{p}");
  };
  // The root is added last and its id is in lower case, so plain document order or a
  // case-sensitive lookup would fail the checks below.
  add("{11111111-0000-4000-8000-000000000000}", "{aaaaaaaa-0000-4000-8000-000000000000}", "reply");
  add("{22222222-0000-4000-8000-000000000000}", "{11111111-0000-4000-8000-000000000000}", "deeper");
  add("{aaaaaaaa-0000-4000-8000-000000000000}", nullptr, "root");
  builder->SetThreadComments(threads);
  model::CTPersonList persons;
  model::CTPerson& person = *persons.add_person();
  person.mutable_id()->set_value("{P}");
  person.mutable_display_name()->set_value("Bea");
  // The names arrive after the builder has its parts, and "{P}" must still match the comments'
  // "{p}".
  manager.SetPersons(persons);

  const auto built = builder->BuildComments("s1");
  ASSERT_EQ(built.size(), 2);     // Both notes name the same thread.
  ASSERT_EQ(built[0].size(), 2);  // A reply to a reply is not part of it.
  EXPECT_EQ(built[0][0]->content, "root");
  EXPECT_EQ(built[0][0]->author_name, "Bea");
  EXPECT_EQ(built[0][0]->anchor, "AAAAAAAA-0000-4000-8000-000000000000");
  EXPECT_EQ(built[0][1]->content, "reply");
  // Row 9 comes from A10 and column 2 from C2, both counted from zero.
  EXPECT_EQ(builder->QuerryCommentMaxLocation(), (core::sheet::Location{9, 2}));
  manager.Reset();
  EXPECT_TRUE(manager.GetBuilder()->IsInvalid());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
