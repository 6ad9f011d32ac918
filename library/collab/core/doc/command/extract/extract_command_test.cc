/*
 * Checks that a document turned into mutations can be rebuilt, cleared or excerpted from them.
 * Most tests edit a document with commands from a seeded random editor or a hand-written list,
 * extract it, run the result through the executor and extract again. Documents are compared by
 * what they extract to, as JSON, bytes or single records, so a difference the extraction does not
 * show would pass unseen. The tests share no state; a seed in a failure message names the random
 * document to make again.
 */
#include "collab/core/doc/command/extract/extract_command.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/serializer/serializer.h"
#include "collab/core/doc/command/testing/normalised_dump.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

using testing::EditKinds;
using testing::NormalisedDump;
using testing::RandomEditor;

// Serves as the equality of two documents here: equal text, lists and settings give equal JSON,
// since the serializer writes maps in key order. The result is dereferenced unchecked, so the
// document must be one that serializes.
std::string Extracted(const Document& document) {
  return *DocSerializer().CommandToJson(*BuildExtractCmdFromDocCommand(document));
}

// A document made by `rounds` random commands, each of which must succeed.
Document Edited(uint32_t seed, int rounds, EditKinds kinds = EditKinds::kAll) {
  Document document;
  DocumentCommandExecutor executor;
  RandomEditor editor(seed, kinds);
  for (int round = 0; round < rounds; ++round) {
    // Each command is made against the document as the earlier rounds left it, so it has to be
    // executed before the next is asked for. The second argument runs through 1 to 5 and starts
    // over.
    const auto command = editor.Next(document, 1 + round % 5);
    const auto result = executor.ExecuteCommand(document, *command);
    // EXPECT and not ASSERT, since a fatal gtest assertion needs a function that returns void. A
    // failure prints only the length of the command's text.
    EXPECT_TRUE(result.ok()) << result.ToString() << "\n" << CommandToString(*command).size();
  }
  return document;
}

TEST(ExtractCommand, RebuildsTheDocumentThroughBytesAndJson) {
  const DocSerializer io;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Document original = Edited(seed, 40);
    const auto extracted = BuildExtractCmdFromDocCommand(original);
    const auto bytes = *io.CommandToBytes(*extracted);
    const std::string json = *io.CommandToJson(*extracted);

    Document from_bytes;
    auto read = io.BytesToCommand(bytes);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(from_bytes, *read).ok()) << seed;
    // The lvalue picks the copying overload, which leaves `from_bytes` whole for the extraction
    // below that takes its values.
    EXPECT_EQ(*io.CommandToBytes(*BuildExtractCmdFromDocCommand(from_bytes)), bytes) << seed;
    // Taken, the values move out of a document of its own and are copied from one that shares
    // them, and either way the command is the same.
    EXPECT_EQ(*io.CommandToBytes(*BuildExtractCmdFromDocCommand(std::move(from_bytes))), bytes)
        << seed;
    Document sharing = original;
    EXPECT_EQ(*io.CommandToBytes(*BuildExtractCmdFromDocCommand(std::move(sharing))), bytes)
        << seed;
    // Extracted once more after `sharing` gave up its values: the original must not have lost
    // those it shared with it.
    EXPECT_EQ(*io.CommandToBytes(*BuildExtractCmdFromDocCommand(original)), bytes) << seed;

    Document from_json;
    auto parsed = io.JsonToCommand(json);
    ASSERT_TRUE(parsed.ok());
    ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(from_json, *parsed).ok()) << seed;
    // The JSON way is checked against JSON and the bytes way against bytes, so a loss in one form
    // is not hidden by the other.
    EXPECT_EQ(Extracted(from_json), json) << seed;
  }
}

TEST(ExtractCommand, AFailingMutationChangesNothingAndUndoRestores) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Document document = Edited(seed, 20, EditKinds::kReversible);
    const std::string before = Extracted(document);
    RandomEditor editor(seed + 100, EditKinds::kReversible);
    // Made once and used to the end of the loop: it still fits the document because a failed
    // execution must leave that unchanged.
    const auto command = editor.Next(document, 8);
    DocumentCommandExecutor executor;
    for (size_t failing = 0; failing < command->mutations().size(); ++failing) {
      // Only the copy is spoiled; the command itself has to stay whole for the run with undo
      // below.
      const auto copy = std::static_pointer_cast<DocCommand>(command->Copy());
      // No document has the length -1, so this mutation is refused. Moving it from the first place
      // to the last also covers failures that come after mutations which could be applied.
      AsDocMutation(*copy->mutations()[failing]).set_base_len(-1);
      EXPECT_EQ(executor.ExecuteCommand(document, *copy).code(), 16024);
      // Fatal, because the later rounds and the undo check start from this same document.
      ASSERT_EQ(Extracted(document), before) << seed << " " << failing;
    }
    // Taken before the command runs. The undo is held to this dump and not to the exact extraction
    // that the failing commands are held to.
    const std::string normalised = NormalisedDump(document);
    const auto result = executor.ExecuteCommandWithUndo(document, *command);
    ASSERT_TRUE(result.ok()) << result.ToString();
    ASSERT_TRUE(executor.ExecuteCommand(document, *result->undo_command).ok());
    EXPECT_EQ(NormalisedDump(document), normalised) << seed;
  }
}

TEST(ExtractCommand, EmitsTheListsInOrderWithBaseLengths) {
  Document document;
  DocCommand edits;
  edits.AddMutation<InsertTextMutation>(u"abcdefghij", 0);
  edits.AddMutation<ModifyPropertyMutation>(0, 5, model::CTRPrWml());
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  edits.AddMutation<ModifyPropertyMutation>(5, 9, bold);
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value("b");
  // An empty range, starting and ending at 3, which the extraction has to keep as it is.
  edits.AddMutation<InsertRangeMutation>(3, 3, bookmark);
  ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(document, edits).ok());

  const auto command = BuildExtractCmdFromDocCommand(document);
  EXPECT_EQ(command->type(), command::pb::DocKeyframe);
  const MutationList& out = command->mutations();
  // One text insertion, two runs, one bookmark and seven settings. So out[0] is the text, out[1]
  // and out[2] the runs, out[3] the bookmark, and out[4] to out[10] the settings.
  ASSERT_EQ(out.size(), 1 + 2 + 1 + 7);
  EXPECT_EQ(AsDocMutation(*out[0]).base_len(), 0);
  const auto& second_run = AsDocMutation(*out[2]);
  // A run is stored at its end key alone, and its start comes from the run before: keys 5 and 9
  // give 0 to 5, then 5 to 9.
  EXPECT_EQ(second_run.start_idx(), 5);
  EXPECT_EQ(second_run.end_idx(), 9);
  EXPECT_EQ(second_run.base_len(), 10);
  EXPECT_EQ(second_run.data().modify_mode(), mutation::pb::insert);
  EXPECT_EQ(AsDocMutation(*out[3]).start_idx(), AsDocMutation(*out[3]).end_idx());
  EXPECT_EQ(AsDocMutation(*out[4]).data().modify_type(), mutation::pb::numbering);
  EXPECT_EQ(AsDocMutation(*out[10]).data().modify_type(), mutation::pb::webSettings);

  MutationList limited;
  // Of the run keys 5 and 9 only 9 lies in [6, 10). With no earlier run visited, its start is the
  // span's start less one, 6 - 1 = 5.
  AddMutations(limited, document, ListKind::kRuns, {6, 10});
  ASSERT_EQ(limited.size(), 1);
  EXPECT_EQ(AsDocMutation(*limited[0]).start_idx(), 5);

  // An empty document: settings alone, the first without a base length.
  const auto empty = BuildExtractCmdFromDocCommand(Document());
  ASSERT_EQ(empty->mutations().size(), 7);
  // Base lengths are set from the second mutation on, as the first is usually the text's insertion
  // with a 0 of its own. Without text a setting comes first and gets none, while the next gets the
  // length 0 explicitly.
  EXPECT_FALSE(AsDocMutation(*empty->mutations()[0]).has_base_len());
  EXPECT_EQ(AsDocMutation(*empty->mutations()[1]).base_len(), 0);
}

// The record of a mutation, its maps in the order of their keys.
std::string RecordOf(const DocMutation& mutation) {
  std::string bytes;
  {
    // The inner scope destroys the coded stream before `bytes` is returned: only then is the
    // unused end of its buffer given back and the string cut to the record's length.
    google::protobuf::io::StringOutputStream output(&bytes);
    google::protobuf::io::CodedOutputStream stream(&output);
    stream.SetSerializationDeterministic(true);
    mutation.data().SerializeToCodedStream(&stream);
  }
  return bytes;
}

std::vector<std::string> RecordsOf(const DocCommand& command) {
  std::vector<std::string> records;
  for (const auto& mutation : command.mutations()) {
    records.push_back(RecordOf(AsDocMutation(*mutation)));
  }
  return records;
}

// Puts the streamed mutations back into the form RecordsOf gives. They are turned into bytes
// within the callback, because a mutation is valid only during its call and the next run or entry
// may overwrite it.
std::vector<std::string> Streamed(Document&& document) {
  std::vector<std::string> records;
  ExtractMutations(std::move(document), [&](const ExtractedMutation& extracted) {
    if (!extracted.property) {
      records.push_back(RecordOf(extracted.mutation));
      return;
    }
    // A record handed on apart from its property set holds none, and the set holds one message.
    EXPECT_FALSE(extracted.mutation.data().has_property());
    // A copy to complete, since the record handed on is const and serves the following entries
    // too.
    ModifyPropertyMutation whole(extracted.mutation.data());
    mutation::pb::PropertySet* set = whole.data().mutable_property();
    const google::protobuf::FieldDescriptor* field =
        set->GetDescriptor()->FindFieldByNumber(extracted.field);
    EXPECT_NE(field, nullptr);
    // The field is found by number, so this works for any type of property. MutableMessage marks
    // it present even if the message copied is empty, as the command's own record does for an
    // empty run.
    if (field) set->GetReflection()->MutableMessage(set, field)->CopyFrom(*extracted.property);
    records.push_back(RecordOf(whole));
  });
  return records;
}

// Handed on one at a time, the mutations are those of the command, record for record: though the
// runs, and the entries of each list of point properties, go through one mutation that each entry
// fills in turn. Several lists of point properties follow one another, a run or an entry may hold
// nothing after one that holds much, and the values are taken from a document of their own or
// copied from one that shares them.
TEST(ExtractCommand, HandsOnTheRecordsOfTheCommandOneAtATime) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Document original = Edited(seed, 40);
    if (original.length() > 2) {
      DocCommand points;
      // Filled and empty entries are mixed to show up content left over from an earlier one. For a
      // length of 10 the keys are 1, 3, 5, 7 and 9: tables are empty at 3 and 9, sections at 3 and
      // 7.
      for (int64_t key = 1; key <= original.length(); key += 2) {
        model::CTTbl table;
        if (key % 3 != 0) {
          table.mutable_tbl_pr()->mutable_tbl_style()->mutable_val()->set_value("t");
        }
        points.AddMutation<ModifyPropertyMutation>(key, std::move(table));
        model::CTSectPr section;
        if (key % 4 == 1) {
          section.mutable_pg_sz()->mutable_w()->set_value(static_cast<double>(12240 + key));
          // Inserted out of key order, so the records match only if the map is written in a fixed
          // order.
          for (const char* id : {"rId3", "rId1", "rId2"}) {
            (*section.mutable_header_reference())[id].mutable_id()->set_value(id);
          }
        }
        points.AddMutation<ModifyPropertyMutation>(key, std::move(section));
      }
      // An empty message of one more type, for which the stream has to replace its shared record.
      model::CTDrawingWml drawing;
      points.AddMutation<ModifyPropertyMutation>(original.length(), std::move(drawing));
      ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(original, points).ok());
    }
    const std::vector<std::string> expected = RecordsOf(*BuildExtractCmdFromDocCommand(original));

    Document sharing = original;
    EXPECT_EQ(Streamed(std::move(sharing)), expected);
    Document own;
    ASSERT_TRUE(DocumentCommandExecutor()
                    .ExecuteCommand(own, *BuildExtractCmdFromDocCommand(original))
                    .ok());
    // Equality here also needs the rebuilt document to extract to the same records as the one it
    // was built from.
    EXPECT_EQ(Streamed(std::move(own)), expected);
  }
  // With no text the first record is a setting, and both ways must leave out its base length.
  EXPECT_EQ(Streamed(Document()), RecordsOf(*BuildExtractCmdFromDocCommand(Document())));
}

TEST(ClearDocumentCommand, EmptiesTextAndSettings) {
  Document document = Edited(3, 30);
  const auto clear = BuildClearDocumentCommand(document);
  EXPECT_EQ(clear->type(), command::pb::DocUndo);
  // One deletion of the text and one mutation for each of the seven settings.
  ASSERT_EQ(clear->mutations().size(), 8);
  ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(document, *clear).ok());
  // The command names no list, so equality with a new document shows that runs, properties and
  // ranges went with the text.
  EXPECT_EQ(Extracted(document), Extracted(Document()));
}

TEST(StoryContent, IsTakenFromItsStoryAndMovedToTheStart) {
  Document document;
  DocCommand edits;
  // Eight characters in two stories, each closed by a place-holder, at 3 and 7. A story's key is
  // one past its place-holder, hence 4 and 8 below.
  edits.AddMutation<InsertTextMutation>(u"ab\r\u001Ecd\r\u001E", 0);
  for (const auto& [key, type] :
       {std::pair{4, model::STStoryType_mainDocument}, {8, model::STStoryType_headerContent}}) {
    model::CTStoryPr story;
    story.set_story_type(type);
    edits.AddMutation<ModifyPropertyMutation>(key, story);
  }
  edits.AddMutation<ModifyPropertyMutation>(7, model::CTPPr());
  model::CTBookmark bookmark;
  bookmark.mutable_id()->set_value("b");
  edits.AddMutation<InsertRangeMutation>(5, 6, bookmark);
  ASSERT_TRUE(DocumentCommandExecutor().ExecuteCommand(document, edits).ok());

  DocCommand content;
  // The header story follows key 4 and ends before the place-holder at 7, so "cd\r" is taken from
  // 4. Shifted by -4, the paragraph mark at 6 to 7 becomes 2 to 3, and the bookmark at 5 to 6
  // becomes 1 to 2.
  content.set_mutations(GenerateStoryContentMutations(document, model::STStoryType_headerContent));
  EXPECT_EQ(
      *DocSerializer().CommandToJson(content),
      R"({"mutations":[{"ty":"is","bi":0,"s":"cd\r"},)"
      R"({"ty":"mp","bi":2,"ei":3,"pr":{"paragraph":{}},"mt":"paragraph"},)"
      R"({"ty":"ir","bi":1,"ei":2,"rt":"bookmarkRange","id":"b","pr":{"bookmarkRange":{"id":"b"}}}]})");
  // No story matches, so the end found stays 0 while the start has moved to 8, and nothing is
  // made.
  EXPECT_TRUE(GenerateStoryContentMutations(document, model::STStoryType_textboxContent).empty());

  MutationList all;
  AddModifyPropertyMutationsWithoutSection(all, document, kInvalidInt64Range);
  EXPECT_EQ(all.size(), 2 + 1 + 1);  // Stories, the paragraph, the bookmark.
}

}  // namespace
}  // namespace brevane::docs::core::doc
