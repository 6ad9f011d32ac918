// The change events of a word document: what one executed command changed, the resources it
// brings, and the points of the document's life that its state announces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/base/event/docs_event_builder.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/event/change_diff_sorter.h"

namespace brevane::docs::core::doc {

enum class DiffType : int32_t { kSortedDiffs = 0, kReducedDiffs = 1 };

// The content change of one command; the resource events and the lifecycle events use the same
// class with the type that they are built for.
class DocumentChangeEvent final : public DocsChangeEvent {
 public:
  // A content change of a command of `command_type`.
  explicit DocumentChangeEvent(command::pb::Type command_type)
      : DocsChangeEvent(DocsChangeEventType::kContentChange), command_type(command_type) {}
  explicit DocumentChangeEvent(DocsChangeEventType type) : DocsChangeEvent(type) {}

  // The sorted diffs of the execution, or their reduced form, computed once on the first request;
  // null when the execution reported none. Not for two threads at once.
  std::shared_ptr<DocumentChangeRangeList> diffs(DiffType type = DiffType::kSortedDiffs) const;
  // Replaces the sorted diffs and drops the reduced form.
  void set_diffs(std::shared_ptr<DocumentChangeRangeList> diffs);

  // The name of the command's type; "(unknown)" for a number without one.
  std::string CommandTypeString() const;

  // The ranges that the command's mutations touched, in mutation order; null for no command.
  std::shared_ptr<DocumentChangeRangeList> change_ranges;
  std::shared_ptr<void> extras;  // the command's, shared
  command::pb::Type command_type = command::pb::Empty;
  MutationList mutations;  // the command's list; the mutations are shared

 private:
  std::shared_ptr<DocumentChangeRangeList> diffs_;
  mutable std::shared_ptr<DocumentChangeRangeList> state_diffs_;
};

// An image of the document replaced by the one at `url`: what its resource event needs.
class ModifyImageCommand final : public DocCommand {
 public:
  ModifyImageCommand() : DocCommand(command::pb::DocModifyImage) {}
  std::shared_ptr<Command> Copy() const override {
    return std::make_shared<ModifyImageCommand>(*this);
  }

  int64_t start = -1;
  int64_t end = -1;
  std::string url;
  std::string image_id;
  int32_t status = 0;  // 0 when the image's data is in place
};

// The ranges that each mutation touches: an insertion [index, index + length), a deletion its
// span, a property change its span, a setting [0, 0); other kinds none. Null for no command.
std::shared_ptr<DocumentChangeRangeList> BuildDocumentChangeRanges(
    const std::shared_ptr<Command>& command);

// Holds no state; any thread may call it. Events carry a clone of the document given.
class DocumentEventBuilder final : public DocsEventBuilder {
 public:
  std::shared_ptr<DocsChangeEvent> BuildContentChangeEvent(const std::shared_ptr<Command>& command,
                                                           const ChangeDiffList& diffs,
                                                           const std::shared_ptr<Docs>& docs,
                                                           bool local, int revision) override;
  // For an inserted image, a replaced image and an inserted field with an audio link, of a command
  // marked as temporary data or of logic type Resource.
  std::shared_ptr<DocsChangeEvent> BuildResourceChangeEvent(const std::shared_ptr<Command>& command,
                                                            const ChangeDiffList& diffs,
                                                            const std::shared_ptr<Docs>& docs,
                                                            bool has_local_resource) override;
  // The pictures of the whole document.
  std::shared_ptr<DocsChangeEvent> BuildInitialResourceEvent(const std::shared_ptr<Docs>& docs,
                                                             bool has_local_resource) override;
  std::shared_ptr<DocsChangeEvent> BuildIOEvent(DocsChangeEventType type,
                                                const std::shared_ptr<Docs>& docs) override;
  std::shared_ptr<DocsChangeEvent> BuildMetaChangeEvent(DocsMetaChangeType change,
                                                        const std::shared_ptr<Docs>& docs) override;
  std::shared_ptr<DocsChangeEvent> BuildDefaultStyleChangeEvent(
      const std::shared_ptr<Docs>& docs) override;
  std::shared_ptr<DocsChangeEvent> BuildServerRevisionChangeEvent(int revision) override;

  std::shared_ptr<DocsChangeEvent> HandleInsertImageCommand(const std::shared_ptr<Command>& command,
                                                            const ChangeDiffList& diffs,
                                                            const std::shared_ptr<Docs>& docs);
  std::shared_ptr<DocsChangeEvent> HandleUpdateImageCommand(const std::shared_ptr<Command>& command,
                                                            const ChangeDiffList& diffs,
                                                            const std::shared_ptr<Docs>& docs);
  // The first audio link in each inserted range, in range order.
  std::shared_ptr<DocsChangeEvent> HandleInsertFieldCommand(const std::shared_ptr<Command>& command,
                                                            const ChangeDiffList& diffs,
                                                            const std::shared_ptr<Docs>& docs);
};

}  // namespace brevane::docs::core::doc
