#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/base/command/pb/meta.pb.h"

namespace brevane::docs::core {

// A change to a document: an ordered list of mutations with metadata. Each document kind derives
// its own. Copy construction shares the mutations, the undo command, the metadata and the extras.
class Command {
 public:
  using Meta = base::command::pb::Meta;
  using CommandLogicType = base::command::pb::CommandLogicType;

  virtual ~Command() = default;

  // The name of the command's type, for messages.
  virtual std::string TypeString() const { return {}; }

  // A new command of the same kind.
  virtual std::shared_ptr<Command> Copy() const = 0;

  MutationList& mutations() { return mutations_; }
  const MutationList& mutations() const { return mutations_; }
  void set_mutations(MutationList mutations) { mutations_ = std::move(mutations); }

  // The command that undoes this one. May be null.
  const std::shared_ptr<Command>& undo_cmd() const { return undo_cmd_; }
  void set_undo_cmd(std::shared_ptr<Command> command) { undo_cmd_ = std::move(command); }

  const std::string& id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }

  // May be null.
  const std::shared_ptr<Meta>& meta() const { return meta_; }
  void set_meta(std::shared_ptr<Meta> meta) { meta_ = std::move(meta); }

  // The version text of sheet and slide commands.
  const std::string& version() const { return version_; }
  void set_version(std::string version) { version_ = std::move(version); }

  // Whatever the command's kind attaches. May be null.
  const std::shared_ptr<void>& extras() const { return extras_; }
  void set_extras(std::shared_ptr<void> extras) { extras_ = std::move(extras); }

  // Whether the command was taken off an undo or redo stack.
  bool popped() const { return popped_; }
  void set_popped(bool popped) { popped_ = popped; }

  // Without metadata these answer as for empty metadata.
  bool need_transform() const;
  bool temporary() const;
  CommandLogicType command_logic_type() const;
  const std::string& submit_id() const;

  // These make the metadata when there is none.
  void set_temporary(bool temporary);
  void set_command_logic_type(CommandLogicType type);
  void set_submit_id(std::string submit_id);
  void set_local_rev(int32_t revision);

  // Takes over the logic type of `other`, and nothing else.
  void CopyLogicInfo(const Command& other);

 protected:
  Command() = default;
  Command(const Command&) = default;
  Command(Command&&) = default;
  Command& operator=(const Command&) = default;
  Command& operator=(Command&&) = default;

 private:
  const Meta& MetaOrDefault() const;
  Meta& MutableMeta();

  MutationList mutations_;
  std::shared_ptr<Command> undo_cmd_;
  std::string id_;
  std::shared_ptr<Meta> meta_;
  std::string version_;
  std::shared_ptr<void> extras_;
  bool popped_ = false;
};

using CommandList = std::vector<std::shared_ptr<Command>>;

}  // namespace brevane::docs::core
