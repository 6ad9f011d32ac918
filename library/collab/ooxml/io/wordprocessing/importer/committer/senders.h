// The senders that the story observers chain, so that a story's text reaches the document before
// the properties that refer to it, and a slice reaches it as one command.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer::doc::committer {

// Holds the commands that it is given; events pass at once. SliceableSender takes what it holds.
class BufferedTextSender final : public Sender {
 public:
  explicit BufferedTextSender(std::shared_ptr<Sender> downstream)
      : downstream_(std::move(downstream)) {}

  using Sender::Send;
  void Send(std::shared_ptr<core::Command> command) override {
    buffer_.push_back(std::move(command));
  }
  void Send(core::ImportEvent event) override {
    if (downstream_) downstream_->Send(std::move(event));
  }

  std::vector<std::shared_ptr<core::Command>> Take() { return std::exchange(buffer_, {}); }

 private:
  std::shared_ptr<Sender> downstream_;
  std::vector<std::shared_ptr<core::Command>> buffer_;
};

// Flush sends one command with the mutations of the text sender's commands and then those of its
// own, in arrival order, and then a kSlice event; both also when nothing was held.
class SliceableSender final : public BufferedSender {
 public:
  explicit SliceableSender(std::shared_ptr<Sender> downstream)
      : BufferedSender(downstream),
        text_sender_(std::make_shared<BufferedTextSender>(std::move(downstream))) {}

  void Flush() override;

  const std::shared_ptr<BufferedTextSender>& text_sender() const { return text_sender_; }

 private:
  std::shared_ptr<BufferedTextSender> text_sender_;
};

}  // namespace brevane::docs::ooxml::importer::doc::committer
