/*
 * Checks the running-length walk of the command validator, the property check of the verificator,
 * and the texts by which forbidden operations are reported. A small helper builds one-insertion
 * commands, which the cases chain into lists with matching or mismatching base lengths. The
 * verificator cases pass a null document, since the decision rests on the command and the feature
 * set alone.
 */
#include "collab/core/doc/command/verification/command_verification.h"

#include <gtest/gtest.h>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

// The text goes in at position 0, so a case is decided by the text's size in UTF-16 units and by
// `base_len`. Pass DocKeyframe as `type` for a command that should open a list in mode 0.
std::shared_ptr<DocCommand> Insert(std::u16string text, int64_t base_len,
                                   command::pb::Type type = command::pb::DocModifyText) {
  auto command = std::make_shared<DocCommand>(type);
  command->AddMutation<InsertTextMutation>(std::move(text), 0, base_len);
  return command;
}

TEST(CommandVerificationTest, BaseLengthsFollowEachOther) {
  const DocCommandValidor validator;
  auto keyframe = Insert(u"abc", 0, command::pb::DocKeyframe);
  EXPECT_TRUE(
      validator.ValidateBaseLength({keyframe, Insert(u"x", 3)}, ValidateCmdMode::kStartFromKeyframe)
          .valid);
  // The key frame leaves 0 + 3 = 3 units, so a base length of 4 is the smallest overshoot. The
  // command is kept in a variable because the result must point to this very object, not to an
  // equal one.
  const auto wrong = Insert(u"x", 4);
  const CommandsValidatorResult failed =
      validator.ValidateBaseLength({keyframe, wrong}, ValidateCmdMode::kStartFromKeyframe);
  EXPECT_FALSE(failed.valid);
  EXPECT_EQ(failed.command, wrong);
  EXPECT_EQ(failed.message, "base_len not equal: 3 != 4");

  // A key frame that inserts ten units and deletes three leaves seven.
  auto edited = Insert(u"0123456789", 0, command::pb::DocKeyframe);
  // Its base length is 10, not 0: mutations inside one command are chained just like those of
  // separate commands.
  edited->AddMutation<DeleteTextMutation>(2, 5, 10);
  EXPECT_TRUE(
      validator.ValidateBaseLength({edited, Insert(u"x", 7)}, ValidateCmdMode::kStartFromKeyframe)
          .valid);
  // Without a key frame, mode 0 checks nothing; mode 1 starts from the first base length.
  EXPECT_TRUE(validator
                  .ValidateBaseLength({Insert(u"a", 5), Insert(u"b", 9)},
                                      ValidateCmdMode::kStartFromKeyframe)
                  .valid);
  // The walk starts at 5 and "a" makes it 6, so the second command's 9 is refused; the next case
  // passes with 6.
  EXPECT_FALSE(validator
                   .ValidateBaseLength({Insert(u"a", 5), Insert(u"b", 9)},
                                       ValidateCmdMode::kStartFromBaseLen)
                   .valid);
  EXPECT_TRUE(validator
                  .ValidateBaseLength({Insert(u"a", 5), Insert(u"b", 6)},
                                      ValidateCmdMode::kStartFromBaseLen)
                  .valid);
  // An empty list has no first mutation to take a length from, and must still come out valid.
  EXPECT_TRUE(validator.ValidateBaseLength({}, ValidateCmdMode::kStartFromBaseLen).valid);
}

TEST(CommandVerificationTest, TheRestrictedSetRefusesMathAndContentControls) {
  const DocVerificator restricted(FeatureSetType::kRestrictedFeatureSet, std::nullopt);
  EXPECT_FALSE(restricted.IsEmpty());
  auto math = std::make_shared<DocCommand>(command::pb::DocModifyText);
  math->AddMutation<ModifyPropertyMutation>(1, model::CTOMathPr());
  const feature::VerifyResult refused = restricted.Verify(math, nullptr);
  EXPECT_EQ(refused.status.code(), 11030);
  EXPECT_EQ(refused.status->message, "unsupported property: math");
  EXPECT_EQ(refused.command_type, math->TypeString());
  EXPECT_TRUE(restricted.Verify(Insert(u"text", 0), nullptr).status.ok());

  for (const FeatureSetType type : {FeatureSetType::kNoFeatureSet, FeatureSetType::kFullFeatureSet,
                                    static_cast<FeatureSetType>(9)}) {
    EXPECT_TRUE(DocVerificator(type, std::nullopt).IsEmpty());
  }
  // Footnotes have no modify type to refuse.
  const DocVerificator footnotes(FeatureSetType::kFullFeatureSet,
                                 DocFeatureSet{UnsupportedOperation::kInsertFootnote});
  // The explicit set replaces the empty one of kFullFeatureSet. It names footnotes only, so the
  // math command refused above passes here.
  EXPECT_TRUE(footnotes.Verify(math, nullptr).status.ok());
}

TEST(CommandVerificationTest, DescribesOperations) {
  EXPECT_EQ(GetDefaultUnsupportedList().size(), 17u);
  EXPECT_EQ(DescribeFeature(UnsupportedOperation::kInsertChart), "InsertChart");
  // This operation has a row with an empty description, while value 0 below has no row; callers
  // see the same empty text.
  EXPECT_EQ(DescribeFeature(UnsupportedOperation::kInsertEmbeddedObject), "");
  EXPECT_EQ(DescribeFeature(static_cast<UnsupportedOperation>(0)), "");
  EXPECT_EQ(DescribeModifyFeature(mutation::pb::footnoteRef), "InsertFootnote");
  EXPECT_EQ(DescribeModifyFeature(mutation::pb::run), "");
  EXPECT_EQ(BuildVerifyReportEvent("InsertMath").params.at("Reason"), "InsertMath");
}

}  // namespace
}  // namespace brevane::docs::core::doc
