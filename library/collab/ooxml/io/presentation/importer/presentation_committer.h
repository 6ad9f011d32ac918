// Where the part handlers of a presentation import put their commands and events: straight on to
// the importer's listeners, at once and in order.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer::slide {

class PresentationCommitter {
 public:
  explicit PresentationCommitter(std::shared_ptr<Sender> sender) : sender_(std::move(sender)) {}

  void Commit(std::shared_ptr<core::Command> command) { sender_->Send(std::move(command)); }
  void Commit(std::vector<std::shared_ptr<core::Command>> commands) {
    sender_->Send(std::move(commands));
  }
  void Send(core::ImportEvent event) { sender_->Send(std::move(event)); }

 private:
  std::shared_ptr<Sender> sender_;
};

// Makes one committer for each part; all of them feed the same two listeners, either of which may
// be null.
class PresentationCommitterFactory {
 public:
  PresentationCommitterFactory(std::shared_ptr<CommandListener> command_listener,
                               std::shared_ptr<ImportEventListener> event_listener)
      : command_listener_(std::move(command_listener)),
        event_listener_(std::move(event_listener)) {}

  std::shared_ptr<PresentationCommitter> CreateCommitter() const {
    auto sender = std::make_shared<SubjectSender>();
    if (command_listener_) (void)sender->Regist(command_listener_);
    if (event_listener_) (void)sender->Regist(event_listener_);
    return std::make_shared<PresentationCommitter>(std::move(sender));
  }

 private:
  std::shared_ptr<CommandListener> command_listener_;
  std::shared_ptr<ImportEventListener> event_listener_;
};

}  // namespace brevane::docs::ooxml::importer::slide
