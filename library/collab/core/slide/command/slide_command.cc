#include "collab/core/slide/command/slide_command.h"

#include <algorithm>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/mutation_kinds.h"

namespace brevane::docs::core::slide {

SlideCommand::SlideCommand(const command::pb::Command& message)
    : type_(message.type()),
      has_transformed_(message.has_has_transformed() && message.has_transformed().value()) {
  mutations().reserve(message.mutations_size());
  for (const mutation::pb::MutationData& entry : message.mutations()) {
    static_cast<void>(AddMutation(std::make_unique<mutation::pb::MutationData>(entry)));
  }
}

SlideCommand::SlideCommand(std::unique_ptr<command::pb::Command> message)
    : type_(message->type()),
      has_transformed_(message->has_has_transformed() && message->has_transformed().value()) {
  auto& entries = *message->mutable_mutations();
  // Released from the back, which costs nothing per entry, then appended in their order.
  std::vector<std::unique_ptr<mutation::pb::MutationData>> taken;
  taken.reserve(entries.size());
  while (!entries.empty()) {
    taken.emplace_back(entries.ReleaseLast());
  }
  mutations().reserve(taken.size());
  for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry) {
    static_cast<void>(AddMutation(std::move(*entry)));
  }
}

ErrorRef SlideCommand::AddMutation(std::unique_ptr<mutation::pb::MutationData> entry) {
  ErrorOr<std::shared_ptr<BaseSlideMutation>> mutation = MutationFromData(std::move(*entry));
  if (!mutation.ok()) {
    ++skipped_entries_;
    return std::move(mutation.error);
  }
  mutations().push_back(std::move(*mutation));
  return {};
}

std::unique_ptr<command::pb::Command> SlideCommand::Data() const { return StoredForm(false); }

std::unique_ptr<command::pb::Command> SlideCommand::TakeData() { return StoredForm(true); }

std::unique_ptr<command::pb::Command> SlideCommand::StoredForm(bool take) const {
  auto message = std::make_unique<command::pb::Command>();
  message->set_type(type_);
  message->mutable_has_transformed()->set_value(has_transformed_);
  message->mutable_mutations()->Reserve(static_cast<int>(mutations().size()));
  for (const std::shared_ptr<Mutation>& mutation : mutations()) {
    auto& slide_mutation = static_cast<BaseSlideMutation&>(*mutation);
    *message->add_mutations() = take && mutation.use_count() == 1 ? TakeMutationData(slide_mutation)
                                                                  : MutationToData(slide_mutation);
  }
  message->mutable_version()->set_value(Format("3.{}.0", FindMaxMutVersion()));
  return message;
}

int32_t SlideCommand::FindMaxMutVersion() const {
  int32_t version = 0;
  for (const std::shared_ptr<Mutation>& mutation : mutations()) {
    version = std::max(version, mutation->version());
  }
  return version;
}

std::shared_ptr<Command> SlideCommand::Copy() const {
  return std::make_shared<SlideCommand>(*this);
}

}  // namespace brevane::docs::core::slide
