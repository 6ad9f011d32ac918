/*
 * Sends one command with four mutations that cannot be applied through the importer state, then
 * checks the counts and the sentence that it makes of them.
 */
#include "converter/impexp/slide_importer_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/slide/command/slide_command.h"

namespace brevane::docs::converter {
namespace {

namespace mutation_pb = core::slide::mutation::pb;

// An import's commands run against a presentation that has no page yet, so every mutation that
// names a page fails its check.
TEST(SlideImporterStateTest, SaysHowManyMutationsOfWhichTypesWereLeftOut) {
  // Before any command there is nothing to report, and the text is empty rather than a sentence
  // about 0 mutations.
  SlideImporterState state;
  EXPECT_EQ(state.LeftOut(), "");

  core::slide::command::pb::Command message;
  mutation_pb::MutationData& shape = *message.add_mutations();
  shape.set_type(mutation_pb::Type_add_shape);
  shape.mutable_add_shape()->set_page_id("nowhere");
  shape.mutable_add_shape()->set_shape_id("box");
  // Two of one type show that refusals are added up by type.
  for (const char* text : {"a", "b"}) {
    mutation_pb::MutationData& insert = *message.add_mutations();
    insert.set_type(mutation_pb::Type_insert_text);
    insert.mutable_insert_text()->set_page_id("nowhere");
    insert.mutable_insert_text()->set_shape_id("box");
    insert.mutable_insert_text()->set_text(text);
  }
  message.add_mutations();  // Holds no mutation.
  state.Notify(std::make_shared<core::slide::SlideCommand>(message));

  // Refusals, even of every mutation, do not make the command fail.
  EXPECT_EQ(state.first_error(), nullptr);
  // The executor refuses three, and the entry without a mutation is the fourth.
  EXPECT_EQ(state.refused_mutations(), 4u);
  const std::string words = state.LeftOut();
  // "empty" leads because types are listed by number, although that entry was added last.
  EXPECT_TRUE(words.starts_with(
      "ImportWarn-slide: 4 mutations are left out (1 empty, 1 add_shape, 2 insert_text), the "
      "first: [13002]"))
      << words;
  // The reason given is that of the last entry, since skipped entries are noted before the
  // executor's refusals.
  EXPECT_NE(words.find("an entry of the command holds no mutation"), std::string::npos) << words;
}

}  // namespace
}  // namespace brevane::docs::converter
