// Where the part handlers of a spreadsheet or presentation import hand their commands and events:
// straight on to the importer's listeners.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "collab/core/base/command/command.h"
#include "collab/core/base/command/import_event.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer {

// Passes everything on to its sender at once, on the caller's thread: a committed command has
// reached the listener when Commit returns. Also carries whether worksheets are cut into row
// slices.
class Committer {
 public:
  // `listener`, which may be null, is the one that the sender's commands reach.
  explicit Committer(std::shared_ptr<Sender> sender, SliceOption slice_option = {},
                     std::shared_ptr<CommandListener> listener = nullptr)
      : sender_(std::move(sender)), slice_option_(slice_option), listener_(std::move(listener)) {}

  void Commit(std::shared_ptr<core::Command> command) { sender_->Send(std::move(command)); }
  // One by one, in order.
  void Commit(std::vector<std::shared_ptr<core::Command>> commands) {
    sender_->Send(std::move(commands));
  }
  void Commit(core::ImportEvent event) { sender_->Send(std::move(event)); }

  const SliceOption& slice_option() const { return slice_option_; }
  // Where the commands go, for a kind whose listener takes more than commands; may be null.
  const std::shared_ptr<CommandListener>& listener() const { return listener_; }

 private:
  std::shared_ptr<Sender> sender_;
  SliceOption slice_option_;
  std::shared_ptr<CommandListener> listener_;
};

// Makes one committer per part, each over a sender of its own that leads to the importer's two
// listeners, either of which may be null.
class CommitterFactory {
 public:
  CommitterFactory(std::shared_ptr<CommandListener> command_listener,
                   std::shared_ptr<ImportEventListener> event_listener)
      : command_listener_(std::move(command_listener)),
        event_listener_(std::move(event_listener)) {}

  std::shared_ptr<Committer> CreateCommitter(const SliceOption& option = {}) const {
    auto sender = std::make_shared<SubjectSender>();
    if (command_listener_) (void)sender->Regist(command_listener_);
    if (event_listener_) (void)sender->Regist(event_listener_);
    return std::make_shared<Committer>(std::move(sender), option, command_listener_);
  }

 private:
  std::shared_ptr<CommandListener> command_listener_;
  std::shared_ptr<ImportEventListener> event_listener_;
};

}  // namespace brevane::docs::ooxml::importer
