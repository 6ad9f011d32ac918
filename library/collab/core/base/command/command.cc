/*
 * Gives a command typed access to its optional metadata. Readers go through MetaOrDefault and
 * allocate nothing, while setters go through MutableMeta, which creates the metadata on first use.
 */
#include "collab/core/base/command/command.h"

namespace brevane::docs::core {

bool Command::need_transform() const { return command_logic_type() != base::command::pb::TempText; }

bool Command::temporary() const { return MetaOrDefault().is_temporary(); }

Command::CommandLogicType Command::command_logic_type() const {
  return MetaOrDefault().command_logic_type();
}

const std::string& Command::submit_id() const {
  return MetaOrDefault().local_transform_data().submit_id().value();
}

void Command::set_temporary(bool temporary) { MutableMeta().set_is_temporary(temporary); }

void Command::set_command_logic_type(CommandLogicType type) {
  MutableMeta().set_command_logic_type(type);
}

void Command::set_submit_id(std::string submit_id) {
  MutableMeta().mutable_local_transform_data()->mutable_submit_id()->set_value(
      std::move(submit_id));
}

void Command::set_local_rev(int32_t revision) {
  MutableMeta().mutable_local_transform_data()->mutable_local_rev()->set_value(revision);
}

void Command::CopyLogicInfo(const Command& other) {
  set_command_logic_type(other.command_logic_type());
}

// Falls back to protobuf's shared default instance, so the returned reference stays valid without
// metadata.
const Command::Meta& Command::MetaOrDefault() const {
  return meta_ ? *meta_ : Meta::default_instance();
}

// Existing metadata is changed in place, so a write also shows in copies that share it. Copies
// made while it was null each get their own.
Command::Meta& Command::MutableMeta() {
  if (!meta_) meta_ = std::make_shared<Meta>();
  return *meta_;
}

}  // namespace brevane::docs::core
