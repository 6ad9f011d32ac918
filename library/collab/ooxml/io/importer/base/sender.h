// Where the code of an import puts what it produces.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "collab/core/base/command/command.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/base/designpattern/observer.h"

namespace brevane::docs::ooxml::importer {

using CommandListener = core::designpattern::Listener<core::Command>;
using ImportEventListener = core::designpattern::Listener<core::ImportEvent>;

class Sender {
 public:
  virtual ~Sender() = default;

  virtual void Send(std::shared_ptr<core::Command> command) = 0;
  virtual void Send(core::ImportEvent event) = 0;

  // One by one, in order.
  void Send(std::vector<std::shared_ptr<core::Command>> commands) {
    for (std::shared_ptr<core::Command>& command : commands) Send(std::move(command));
  }
};

// Has one listener of each kind; registering another replaces it. What has no listener is dropped.
class ImportSubject : public core::designpattern::Subject<core::Command>,
                      public core::designpattern::Subject<core::ImportEvent> {
 public:
  bool Regist(std::shared_ptr<CommandListener> listener) override;
  bool Regist(std::shared_ptr<ImportEventListener> listener) override;
  void Notify(std::shared_ptr<core::Command> command) override;
  void Notify(std::shared_ptr<core::ImportEvent> event) override;

  // Either may be null.
  const std::shared_ptr<CommandListener>& command_listener() const { return command_listener_; }
  const std::shared_ptr<ImportEventListener>& event_listener() const { return event_listener_; }

 private:
  std::shared_ptr<CommandListener> command_listener_;
  std::shared_ptr<ImportEventListener> event_listener_;
};

// Hands everything straight to its listeners.
class SubjectSender : public Sender, public ImportSubject {
 public:
  SubjectSender() = default;
  // Starts with the listeners that `subject`, normally the importer, has now.
  explicit SubjectSender(const ImportSubject& subject) : ImportSubject(subject) {}

  using Sender::Send;
  void Send(std::shared_ptr<core::Command> command) override;
  void Send(core::ImportEvent event) override;
};

// Holds commands back until Flush; events overtake them. What is never flushed is never sent.
class BufferedSender : public Sender {
 public:
  explicit BufferedSender(std::shared_ptr<Sender> downstream)
      : downstream_(std::move(downstream)) {}

  using Sender::Send;
  void Send(std::shared_ptr<core::Command> command) override;
  void Send(core::ImportEvent event) override;

  // Sends the commands on, oldest first. Does not flush the downstream sender.
  virtual void Flush();

 protected:
  std::shared_ptr<Sender> downstream_;
  std::vector<std::shared_ptr<core::Command>> buffer_;
};

}  // namespace brevane::docs::ooxml::importer
