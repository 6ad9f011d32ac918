/*
 * Pins the forms that DocSerializer writes and reads. One sample command is built by mutations,
 * written, read back, and compared by writing the result to JSON again. The same literal serves as
 * input and as expected output, so a change of the format shows up as a different string. The
 * other tests fix what empty, unknown and malformed input gives.
 */
#include "collab/core/doc/command/serializer/serializer.h"

#include <gtest/gtest.h>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

// Compared as a string, so the order of the members counts too. The submit id is metadata and does
// not appear here.
constexpr std::string_view kJson =
    R"({"type":"DocInsertText","mutations":[{"ty":"is","bi":5,"s":"abç","bl":10},)"
    R"({"ty":"mp","bi":0,"ei":2,"pr":{"run":{}},"mt":"run","mm":"insert"},)"
    R"({"ty":"ir","bi":1,"ei":2,"rt":"quoteRange","id":"","pr":{"quoteRange":{}}},)"
    R"({"ty":"mp","bi":5,"ei":8,"pr":{"temp_id":"t"},"mt":"markTemp"}]})";

class DocSerializerTest : public ::testing::Test {
 protected:
  DocSerializerTest() {
    sample_->AddMutation<InsertTextMutation>(u"abç", 5, 10);
    sample_->AddMutation<ModifyPropertyMutation>(0, 2, model::CTRPrWml(), mutation::pb::insert);
    sample_->AddMutation<InsertRangeMutation>(1, 2, model::CTQuoteRange());
    // This constructor takes a start and a length: 5 and 3 are written as bi 5 and ei 8.
    auto& mark = sample_->AddMutation<ModifyPropertyMutation>(5, 3, mutation::pb::markTemp);
    mark.data().mutable_property()->set_temp_id("t");
    sample_->set_submit_id("id");
  }

  void ExpectSample(const Command& read, bool with_meta) const {
    EXPECT_EQ(*io_.CommandToJson(read), kJson);
    EXPECT_EQ(read.meta() != nullptr, with_meta);
    EXPECT_EQ(read.submit_id(), with_meta ? "id" : "");
  }

  const DocSerializer io_;
  const std::shared_ptr<DocCommand> sample_ =
      std::make_shared<DocCommand>(command::pb::DocInsertText);
};

// The lists hold the sample twice and the second entry is checked, so a reader that stops after
// the first one fails.
TEST_F(DocSerializerTest, ReadsBackEveryForm) {
  const CommandList list = {sample_, sample_};
  ExpectSample(*io_.JsonToCommand(kJson), false);
  ExpectSample(*io_.JsonToCommand(*io_.CommandToU16Json(*sample_)), false);
  ExpectSample(*io_.BytesToCommand(*io_.CommandToBytes(*sample_)), false);
  ExpectSample(*io_.BytesToCommandWithMeta(*io_.CommandWithMetaToBytes(*sample_)), true);
  ExpectSample(*io_.JsonToCommands(*io_.CommandsToU16Json(list))->at(1), false);
  ExpectSample(*io_.BytesToCommands(*io_.CommandsToBytes(list))->at(1), false);
  ExpectSample(*io_.BytesToCommandsWithMeta(*io_.CommandsWithMetaToBytes(list))->at(1), true);
}

TEST_F(DocSerializerTest, WritesEmptyThings) {
  // Protobuf leaves out default values, so a command of the default type without mutations takes
  // no bytes.
  EXPECT_TRUE(io_.CommandToBytes(DocCommand())->empty());
  EXPECT_TRUE(io_.BytesToCommands({})->empty());
  EXPECT_EQ(CommandsToString({}), u"{}");
  EXPECT_EQ(CommandToString(DocCommand()), uR"({"data":{},"meta":{}})");
  EXPECT_NE(io_.JsonWithMetaToCommand("{}")->meta(), nullptr);
}

TEST_F(DocSerializerTest, IgnoresWhatIsUnknownAndRefusesWhatIsMalformed) {
  EXPECT_EQ(io_.JsonToCommand(R"({"type":"docpaste","other":1})")->TypeString(), "Empty");
  // 0xFF announces a further byte of a varint, and none follows.
  EXPECT_EQ(io_.BytesToCommand(Serializer::Bytes{0xFF}).ToString(), "[1]");
  EXPECT_FALSE(io_.JsonToCommands("[{}]").ok());
  EXPECT_FALSE(io_.JsonToCommand("").ok());
  // 0xD800 is a high surrogate with no low one after it, so the text is not valid UTF-16.
  EXPECT_FALSE(io_.JsonToCommand(std::u16string{u'{', 0xD800, u'}'}).ok());
}

}  // namespace
}  // namespace brevane::docs::core::doc
