/*
 * Passes commands and import events on to at most one listener of each kind, at once through
 * SubjectSender or, for commands, after a wait in BufferedSender. Events do not wait in either, so
 * one sent after buffered commands still arrives before them.
 */
#include "collab/ooxml/io/importer/base/sender.h"

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::ooxml::importer {

bool ImportSubject::Regist(std::shared_ptr<CommandListener> listener) {
  command_listener_ = std::move(listener);
  return true;
}

bool ImportSubject::Regist(std::shared_ptr<ImportEventListener> listener) {
  event_listener_ = std::move(listener);
  return true;
}

void ImportSubject::Notify(std::shared_ptr<core::Command> command) {
  if (command_listener_) command_listener_->Notify(std::move(command));
}

void ImportSubject::Notify(std::shared_ptr<core::ImportEvent> event) {
  if (event_listener_) event_listener_->Notify(std::move(event));
}

void SubjectSender::Send(std::shared_ptr<core::Command> command) { Notify(std::move(command)); }

void SubjectSender::Send(core::ImportEvent event) {
  Notify(std::make_shared<core::ImportEvent>(std::move(event)));
}

void BufferedSender::Send(std::shared_ptr<core::Command> command) {
  buffer_.push_back(std::move(command));
}

void BufferedSender::Send(core::ImportEvent event) {
  if (downstream_) downstream_->Send(std::move(event));
}

void BufferedSender::Flush() {
  // A null downstream sender is accepted here as long as no command was buffered.
  if (buffer_.empty()) return;
  CHECK_NOT_NULL(downstream_);
  // The exchange empties buffer_ before the first command goes out, so a command buffered during
  // the sending waits for the next Flush.
  downstream_->Send(std::exchange(buffer_, {}));
}

}  // namespace brevane::docs::ooxml::importer
