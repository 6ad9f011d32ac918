#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/sheet/command/pb/command.pb.h"
#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"

namespace brevane::docs::core::sheet {

using SheetCommandData = command::pb::Command;

// A command of a workbook: an ordered list of sheet mutations with a type, an operate type and a
// transformed flag, all carried between message and command unchanged.
//
//   SheetCommand command(command::pb::Keyframe);
//   command.AddMutation<MergeCellsMutation>(range);
//   std::unique_ptr<SheetCommandData> stored = command.ReleaseData();
class SheetCommand : public Command {
 public:
  SheetCommand() = default;
  explicit SheetCommand(command::pb::Type type,
                        command::pb::OperateType operate_type = command::pb::Local)
      : type_(type), operate_type_(operate_type) {}

  // Reads a stored command, moving the mutations out of `message`. Fails with 12002, naming the
  // kind, at the first entry whose kind names no mutation or whose kind's field is absent: a
  // command is never run without one of its mutations.
  static ErrorOr<SheetCommand> FromMessage(SheetCommandData&& message);
  // The same, copying from `message`.
  static ErrorOr<SheetCommand> FromMessage(const SheetCommandData& message);

  // Appends the mutation that `data` carries, under the same rules.
  ErrorRef AddMutation(mutation::pb::MutationData&& data);

  // Appends a T made of `args`, and returns it.
  template <typename T, typename... Args>
  T& AddMutation(Args&&... args) {
    return static_cast<T&>(
        *mutations().emplace_back(std::make_shared<T>(std::forward<Args>(args)...)));
  }

  // May be a number that the enumeration lacks.
  command::pb::Type type() const { return type_; }
  void set_type(command::pb::Type type) { type_ = type; }
  command::pb::OperateType operate_type() const { return operate_type_; }
  void set_operate_type(command::pb::OperateType type) { operate_type_ = type; }
  bool has_transformed() const { return has_transformed_; }
  void set_has_transformed(bool transformed) { has_transformed_ = transformed; }

  // The stored form, with `has_transformed` and a `version` "3.N.0" always present, N being
  // FindMaxMutVersion(); the command's own version text is not written. ReleaseData may move what
  // the mutations carry into the message: the command is not used again afterwards.
  std::unique_ptr<SheetCommandData> ReleaseData();
  std::unique_ptr<SheetCommandData> GenerateData() const;

  // The highest version among the mutations, 0 for none.
  int32_t FindMaxMutVersion() const;

  // A plain SheetCommand with new mutations copied from these, the same type, operate type,
  // transformed flag and popped(), a version text from GenerateData and a copy of the metadata.
  std::shared_ptr<Command> Copy() const override;

 private:
  template <bool kRelease>
  std::unique_ptr<SheetCommandData> MakeData() const;

  command::pb::Type type_ = command::pb::Empty;
  command::pb::OperateType operate_type_ = command::pb::Local;
  bool has_transformed_ = false;
};

}  // namespace brevane::docs::core::sheet
