// The handler of a part root of a spreadsheet: it maps the whole part into the root's mirror
// message at the start tag, and hands the message to the part's end action at once. A long list
// of elements two levels down, such as a worksheet's rows, can be mapped one element at a time as
// it is read, so that the part's tree never holds the list whole.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/committer.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer::sheet {

// T is the mirror message of the part's root element.
template <typename T>
class SheetHandler final : public Handler {
 public:
  using Message = T;
  // What the part's end does with the message: fill the caches, commit commands. Its failure ends
  // the part.
  using End = ErrorRef (*)(const PartContextPtr& context, SheetHandler& handler);
  // Prepares the mapping of the part, such as by adding id processors to `import_context`.
  using Prepare = void (*)(ImportContext& import_context, const PartContextPtr& context);
  // Maps a grandchild of the root on its own into `taken`, a message apart, and answers true; or
  // answers false to leave it to the mapping of the whole part. Once it leaves one, the later
  // siblings of that one are left too, so that their order is kept.
  using Take = bool (*)(const TreeNodePtr& grandchild,
                        const std::shared_ptr<ImportContext>& import_context, T& taken);
  // Offered a grandchild of the root before `take`, at its start event, the stream's next, with its
  // open parent: reads it off the stream up to and including its end event into `taken` and
  // answers true, or answers false leaving the stream as it was, and the grandchild goes on to
  // `take` as a tree.
  using TakeEvents = bool (*)(const TreeNode& parent, EventStream& stream,
                              const std::shared_ptr<ImportContext>& import_context, T& taken);
  // Moves what was taken into the message of the whole part, which the mapping made afresh.
  using Join = void (*)(T& taken, T& message);

  struct Actions {
    End end = nullptr;  // None commits nothing.
    Prepare prepare = nullptr;
    // The part's root is read with at most this many children; the rest of the part is not read.
    int32_t extract_limit = std::numeric_limits<int32_t>::max();
    // In place of `extract_limit`, the limit of this part.
    int32_t (*limit)(const PartContextPtr& context) = nullptr;
    Take take = nullptr;  // With `join`.
    // Whether a part that breaks off before its root ends is left out whole, as one whose message
    // would be no valid one: a chart without its axes.
    bool whole_only = false;
    TakeEvents take_events = nullptr;  // With `take`.
    Join join = nullptr;
  };

  SheetHandler(std::shared_ptr<SpreadsheetCommitter> committer,
               std::shared_ptr<TreeNodeProcessor> processor, const Actions& actions)
      : committer_(std::move(committer)), processor_(std::move(processor)), actions_(actions) {}

  // What does not map is left out of the message; that is no failure.
  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                           const StartEvent&) override {
    auto import_context = std::make_shared<ImportContext>();
    if (actions_.prepare) actions_.prepare(*import_context, context);
    import_context->part_context = context;
    if (processor_) processor_->part_context = context;
    import_context->tree_node_processor = processor_;
    const int32_t limit = actions_.limit ? actions_.limit(context) : actions_.extract_limit;
    ExtractorOption option{.consume = true, .extract_limit = limit};
    T taken;
    const TreeNode* left_parent = nullptr;
    if (actions_.take) {
      option.take_grandchild = [&](const TreeNodePtr& grandchild) {
        const TreeNode* parent = grandchild->parent.lock().get();
        if (parent != left_parent && actions_.take(grandchild, import_context, taken)) return true;
        left_parent = parent;
        return false;
      };
      if (actions_.take_events) {
        option.take_grandchild_events = [&](const TreeNode& parent, EventStream& stream) {
          return &parent != left_parent &&
                 actions_.take_events(parent, stream, import_context, taken);
        };
      }
    }
    TreeNodePtr tree = extractor.ExtractSub(option);
    if (actions_.whole_only && !tree->closed) {
      context->WarnBrokenOff();
      return {};
    }
    (void)rio::Import(tree, *message_, import_context);
    if (actions_.join) actions_.join(taken, *message_);
    // The message holds all of the part now; the end need not share the memory with the tree.
    tree.reset();
    // The part is read whole by now: its end is done here, so that a part that breaks off keeps
    // what was read of it.
    return actions_.end ? actions_.end(context, *this) : ErrorRef();
  }

  const std::shared_ptr<T>& message() const { return message_; }
  SpreadsheetCommitter& committer() const { return *committer_; }

 private:
  std::shared_ptr<SpreadsheetCommitter> committer_;
  std::shared_ptr<TreeNodeProcessor> processor_;
  Actions actions_;
  std::shared_ptr<T> message_ = std::make_shared<T>();
};

}  // namespace brevane::docs::ooxml::importer::sheet
