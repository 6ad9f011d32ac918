// Builds the change events that a document's state announces. Each kind of document implements
// one; the state holds it and asks it at each point that its listeners must hear about.
#pragma once

#include <memory>

#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/event/docs_change_event.h"

namespace brevane::docs::core {

// Each returns a new event, or null for none; events that carry a document carry a clone of it.
// Holds no state: any thread may call it.
class DocsEventBuilder {
 public:
  virtual ~DocsEventBuilder() = default;
  // `local` for local edits, undo and redo; `revision` is the server revision or -1. A null
  // command gives an event without command data.
  virtual std::shared_ptr<DocsChangeEvent> BuildContentChangeEvent(
      const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
      const std::shared_ptr<Docs>& docs, bool local, int revision) = 0;
  // The resources that an executed command brings; none for most commands.
  // `has_local_resource`: the state still holds temporary commands.
  virtual std::shared_ptr<DocsChangeEvent> BuildResourceChangeEvent(
      const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
      const std::shared_ptr<Docs>& docs, bool has_local_resource) = 0;
  virtual std::shared_ptr<DocsChangeEvent> BuildInitialResourceEvent(
      const std::shared_ptr<Docs>& docs, bool has_local_resource) = 0;
  virtual std::shared_ptr<DocsChangeEvent> BuildIOEvent(DocsChangeEventType type,
                                                        const std::shared_ptr<Docs>& docs) = 0;
  // None for kNone.
  virtual std::shared_ptr<DocsChangeEvent> BuildMetaChangeEvent(
      DocsMetaChangeType change, const std::shared_ptr<Docs>& docs) = 0;
  virtual std::shared_ptr<DocsChangeEvent> BuildDefaultStyleChangeEvent(
      const std::shared_ptr<Docs>& docs) = 0;
  virtual std::shared_ptr<DocsChangeEvent> BuildServerRevisionChangeEvent(int revision) = 0;
};

}  // namespace brevane::docs::core
