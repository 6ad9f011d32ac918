#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/core/base/command/command.h"
#include "collab/core/slide/command/pb/command.pb.h"
#include "collab/core/slide/mutation/pb/mutation_data.pb.h"

namespace brevane::docs::core::slide {

// A command of a presentation: an ordered list of slide mutations, each of one of the kinds of
// mutation_kinds.h, with a type and a has-transformed flag. Copies share the mutations.
//
//   SlideCommand command(command::pb::Keyframe);
//   command.AddAllocatedMutation<AddPageMutation>(std::move(data));
//   command::pb::Command stored = command.Data();
class SlideCommand : public Command {
 public:
  SlideCommand() = default;
  explicit SlideCommand(command::pb::Type type) : type_(type) {}

  // Copies each entry once. An entry that names no kind (type 0, 43 or a number outside the
  // table) or lacks the field of its kind builds nothing; skipped_entries() counts them.
  explicit SlideCommand(const command::pb::Command& message);
  // The same, taking the entries out of the message without copying them.
  explicit SlideCommand(std::unique_ptr<command::pb::Command> message);

  // Appends the mutation of `entry`. An entry without one (see above) is refused with 13002 and
  // counted in skipped_entries().
  ErrorRef AddMutation(std::unique_ptr<mutation::pb::MutationData> entry);

  // Appends a new M, a mutation class, made from `data`, its data message.
  template <typename M, typename D>
  void AddAllocatedMutation(std::unique_ptr<D> data) {
    mutations().push_back(std::make_shared<M>(std::move(data)));
  }

  command::pb::Type type() const { return type_; }
  void set_type(command::pb::Type type) { type_ = type; }
  bool has_transformed() const { return has_transformed_; }
  void set_has_transformed(bool value) { has_transformed_ = value; }

  // The entries that were read without a mutation to build.
  int32_t skipped_entries() const { return skipped_entries_; }

  // The stored form: the type, has_transformed (always present), one entry per mutation in order,
  // and the version "3.N.0", N the greatest version of the mutations and at least 0.
  std::unique_ptr<command::pb::Command> Data() const;
  // The same, without copying the payload of a mutation that only this command holds: it is moved
  // out, and the command is then fit only to be destroyed.
  std::unique_ptr<command::pb::Command> TakeData();

  // The greatest version among the mutations, never below 0.
  int32_t FindMaxMutVersion() const;

  // A plain SlideCommand with the same fields, sharing the mutations, metadata and extras.
  std::shared_ptr<Command> Copy() const override;

 private:
  // Data() when `take` is false, else TakeData().
  std::unique_ptr<command::pb::Command> StoredForm(bool take) const;

  command::pb::Type type_ = command::pb::Empty;
  bool has_transformed_ = false;
  int32_t skipped_entries_ = 0;
};

}  // namespace brevane::docs::core::slide
