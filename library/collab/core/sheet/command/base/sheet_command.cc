/*
 * Converts workbook commands to and from their stored message and copies them by way of that form.
 * Reading takes the header first and then the mutations in order, stopping at the first one that
 * fails. Writing goes through MakeData, which either takes the data out of the mutations or leaves
 * them usable.
 */
#include "collab/core/sheet/command/base/sheet_command.h"

#include <string>

#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/command/base/mutation_kinds.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"

namespace brevane::docs::core::sheet {
namespace {

// An absent has_transformed or version wrapper reads as false or an empty text, the protobuf
// defaults.
void CopyHeader(const SheetCommandData& message, SheetCommand& command) {
  command.set_type(message.type());
  command.set_operate_type(message.operate_type());
  command.set_has_transformed(message.has_transformed().value());
  command.set_version(message.version().value());
}

}  // namespace

ErrorOr<SheetCommand> SheetCommand::FromMessage(SheetCommandData&& message) {
  SheetCommand command;
  CopyHeader(message, command);
  command.mutations().reserve(message.mutations_size());
  for (mutation::pb::MutationData& entry : *message.mutable_mutations()) {
    RETURN_IF_ERROR(command.AddMutation(std::move(entry)));
  }
  return command;
}

ErrorOr<SheetCommand> SheetCommand::FromMessage(const SheetCommandData& message) {
  return FromMessage(SheetCommandData(message));
}

ErrorRef SheetCommand::AddMutation(mutation::pb::MutationData&& data) {
  ErrorOr<std::shared_ptr<BaseSheetMutation>> read = ReadMutationEnvelope(std::move(data));
  RETURN_IF_ERROR(read);
  mutations().push_back(std::move(read).Take());
  return nullptr;
}

// Const holds even when releasing: the mutations are reached through shared pointers, so their
// data can be taken while the command's own members stay unchanged.
template <bool kRelease>
std::unique_ptr<SheetCommandData> SheetCommand::MakeData() const {
  auto message = std::make_unique<SheetCommandData>();
  message->set_type(type_);
  message->set_operate_type(operate_type_);
  message->mutable_has_transformed()->set_value(has_transformed_);
  message->mutable_mutations()->Reserve(static_cast<int>(mutations().size()));
  for (const std::shared_ptr<Mutation>& mutation : mutations()) {
    auto& change = static_cast<BaseSheetMutation&>(*mutation);
    *message->add_mutations() = WriteMutationEnvelope(change, kRelease);
  }
  // Mutations of versions 2 and 5 give "3.5.0"; a command without mutations gives "3.0.0".
  message->mutable_version()->set_value(Format("3.{}.0", FindMaxMutVersion()));
  return message;
}

std::unique_ptr<SheetCommandData> SheetCommand::ReleaseData() { return MakeData<true>(); }

std::unique_ptr<SheetCommandData> SheetCommand::GenerateData() const { return MakeData<false>(); }

int32_t SheetCommand::FindMaxMutVersion() const {
  int32_t highest = 0;
  for (const std::shared_ptr<Mutation>& mutation : mutations()) {
    highest = std::max(highest, mutation->version());
  }
  return highest;
}

std::shared_ptr<Command> SheetCommand::Copy() const {
  // The temporary message lives until the end of this statement, so its mutations can be moved
  // instead of copied again.
  ErrorOr<SheetCommand> copy = FromMessage(std::move(*GenerateData()));
  // Every mutation of a command is of a kind that reads back.
  CHECK_NOT_FALSE(copy.ok());
  auto result = std::make_shared<SheetCommand>(std::move(copy).Take());
  // The stored form carries neither metadata nor the popped flag, so both are set by hand. The
  // copy gets its own Meta, and a later change to one command's metadata does not show in the
  // other.
  if (meta() != nullptr) result->set_meta(std::make_shared<Meta>(*meta()));
  result->set_popped(popped());
  return result;
}

}  // namespace brevane::docs::core::sheet
