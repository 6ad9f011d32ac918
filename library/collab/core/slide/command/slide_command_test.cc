#include "collab/core/slide/command/slide_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/mutation/mutation_kinds.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::MutationData;

MutationData Section(const std::string& id) {
  MutationData entry;
  entry.set_type(mutation::pb::Type_add_section);
  entry.mutable_add_section()->set_section_id(id);
  return entry;
}

std::vector<std::string> SectionIds(const command::pb::Command& message) {
  std::vector<std::string> ids;
  for (const MutationData& entry : message.mutations()) {
    ids.push_back(entry.add_section().section_id());
  }
  return ids;
}

TEST(SlideCommandTest, EmptyKeyframeWritesItsHeader) {
  const std::unique_ptr<command::pb::Command> message = SlideCommand(command::pb::Keyframe).Data();
  EXPECT_EQ(message->type(), command::pb::Keyframe);
  ASSERT_TRUE(message->has_has_transformed());
  EXPECT_FALSE(message->has_transformed().value());
  EXPECT_EQ(message->mutations_size(), 0);
  EXPECT_EQ(message->version().value(), "3.0.0");
  EXPECT_EQ(message->operate_type(), command::pb::Local);
}

TEST(SlideCommandTest, BothConstructorsKeepTheOrderAndDropTheStoredVersion) {
  command::pb::Command stored;
  stored.set_type(command::pb::Keyframe);
  stored.set_operate_type(command::pb::Undo);
  stored.mutable_version()->set_value("3.7.0");
  stored.mutable_has_transformed()->set_value(true);
  for (const char* id : {"A", "B", "C"}) *stored.add_mutations() = Section(id);

  const SlideCommand copied(stored);
  const SlideCommand taken(std::make_unique<command::pb::Command>(stored));
  for (const SlideCommand* command : {&copied, &taken}) {
    const std::unique_ptr<command::pb::Command> written = command->Data();
    EXPECT_EQ(SectionIds(*written), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(written->version().value(), "3.0.0");
    EXPECT_EQ(written->operate_type(), command::pb::Local);
    EXPECT_TRUE(written->has_transformed().value());
  }
  EXPECT_EQ(stored.mutations_size(), 3);
}

TEST(SlideCommandTest, SubChartKindsUseTheirOwnFields) {
  command::pb::Command stored;
  MutationData& properties = *stored.add_mutations();
  properties.set_type(mutation::pb::Type_set_sub_chart_properties);
  properties.mutable_set_sub_chart_properties()->set_shape_id("chart");
  MutationData& added = *stored.add_mutations();
  added.set_type(mutation::pb::Type_add_sub_chart);
  added.mutable_add_sub_chart()->set_shape_id("chart");

  const std::unique_ptr<command::pb::Command> written = SlideCommand(stored).Data();
  ASSERT_EQ(written->mutations_size(), 2);
  EXPECT_TRUE(written->mutations(0).has_set_sub_chart_properties());
  EXPECT_EQ(written->mutations(0).type(), mutation::pb::Type_set_sub_chart_properties);
  EXPECT_TRUE(written->mutations(1).has_add_sub_chart());
}

TEST(SlideCommandTest, OnlyTheFieldOfTheKindCounts) {
  command::pb::Command stored;
  MutationData& entry = *stored.add_mutations();
  entry.set_type(mutation::pb::Type_add_shape);
  entry.mutable_add_shape()->set_shape_id("shape");
  entry.mutable_add_page()->set_page_id("page");

  const std::unique_ptr<command::pb::Command> written = SlideCommand(stored).Data();
  ASSERT_EQ(written->mutations_size(), 1);
  EXPECT_TRUE(written->mutations(0).has_add_shape());
  EXPECT_FALSE(written->mutations(0).has_add_page());
}

// An entry that names no kind, or lacks its field, builds nothing; the others stay.
TEST(SlideCommandTest, SkipsAndCountsEntriesWithoutAMutation) {
  command::pb::Command stored;
  *stored.add_mutations() = Section("A");
  for (const int type : {0, 43, 99})
    stored.add_mutations()->set_type(static_cast<mutation::pb::Type>(type));
  stored.add_mutations()->set_type(mutation::pb::Type_add_shape);
  *stored.add_mutations() = Section("B");

  const SlideCommand command(stored);
  EXPECT_EQ(command.skipped_entries(), 4);
  EXPECT_EQ(SectionIds(*command.Data()), (std::vector<std::string>{"A", "B"}));
}

TEST(SlideCommandTest, FindsTheGreatestVersion) {
  SlideCommand command;
  EXPECT_EQ(command.FindMaxMutVersion(), 0);
  for (const int version : {-3, -1}) {
    command.mutations().push_back(std::make_shared<AddSectionMutation>("s", ""));
    command.mutations().back()->set_version(version);
  }
  EXPECT_EQ(command.FindMaxMutVersion(), 0);
  for (const int version : {2, 5, 3}) {
    command.mutations().push_back(std::make_shared<AddSectionMutation>("s", ""));
    command.mutations().back()->set_version(version);
  }
  EXPECT_EQ(command.FindMaxMutVersion(), 5);
  EXPECT_EQ(command.Data()->version().value(), "3.5.0");
}

// Kinds that adjust their payload on writing: a negative page index is dropped, the text is
// written from the mutation's own copy, and descriptors of other resource kinds are dropped.
TEST(SlideCommandTest, TakingTheStoredFormWritesWhatCopyingItWrites) {
  command::pb::Command stored;
  stored.set_type(command::pb::Keyframe);
  MutationData& page = *stored.add_mutations();
  page.set_type(mutation::pb::Type_add_page);
  page.mutable_add_page()->set_page_id("p");
  page.mutable_add_page()->mutable_index()->set_value(-1);
  MutationData& text = *stored.add_mutations();
  text.set_type(mutation::pb::Type_insert_text);
  text.mutable_insert_text()->set_shape_id("s");
  text.mutable_insert_text()->set_text("caf\u00e9");
  MutationData& resource = *stored.add_mutations();
  resource.set_type(mutation::pb::Type_update_resource_map);
  resource.mutable_update_resource_map()->set_resource_type(mutation::pb::ResourceType_image);
  resource.mutable_update_resource_map()->mutable_image_descriptor()->mutable_src()->set_value("i");
  resource.mutable_update_resource_map()->mutable_video_descriptor();
  *stored.add_mutations() = Section("A");

  const std::string copied = SlideCommand(stored).Data()->SerializeAsString();
  SlideCommand taking(stored);
  // A mutation that another command shares is copied, and stays whole.
  SlideCommand sharing;
  sharing.mutations().push_back(taking.mutations().back());
  EXPECT_EQ(taking.TakeData()->SerializeAsString(), copied);
  EXPECT_EQ(SectionIds(*sharing.Data()), (std::vector<std::string>{"A"}));
}

TEST(SlideCommandTest, CopiesShareTheMutationsButNotTheList) {
  SlideCommand command(command::pb::Keyframe);
  command.mutations().push_back(std::make_shared<AddSectionMutation>("s", ""));
  const std::shared_ptr<Command> copy = command.Copy();
  ASSERT_NE(dynamic_cast<SlideCommand*>(copy.get()), nullptr);
  EXPECT_EQ(static_cast<SlideCommand&>(*copy).type(), command::pb::Keyframe);
  EXPECT_EQ(copy->mutations()[0], command.mutations()[0]);
  copy->mutations().push_back(std::make_shared<AddSectionMutation>("t", ""));
  EXPECT_EQ(command.mutations().size(), 1u);
}

}  // namespace
}  // namespace brevane::docs::core::slide
