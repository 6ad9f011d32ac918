// A paste cut into pieces: each piece is tried on its own, the pieces that cannot apply are
// dropped, and the survivors, moved to close the gaps, run as one local paste.
#include <utility>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/state/state_internal.h"

namespace brevane::docs::core {
namespace {

using namespace state_internal;  // NOLINT(build/namespaces)
namespace pb = doc::command::pb;
using doc::DocMutation;
using doc::MutationType;

// Returned when no piece passes its trial, and so also for a paste that had no pieces.
constexpr ErrorConst kNoPieceApplies{11012, ""};

// The record of `mutation` with its span moved by `offset`.
DocMutation::MutationData MovedData(const DocMutation& mutation, int64_t offset) {
  // The record is copied before it is changed, since several commands may share the mutation it
  // came from.
  DocMutation::MutationData data = mutation.data();
  data.mutable_begin_index()->set_value(static_cast<int32_t>(mutation.start_idx() + offset));
  data.mutable_end_index()->set_value(static_cast<int32_t>(mutation.end_idx() + offset));
  return data;
}

// A new mutation for every kind that has a position, the same one for the others.
std::shared_ptr<Mutation> Shifted(const std::shared_ptr<Mutation>& mutation, int64_t offset) {
  const DocMutation& self = doc::AsDocMutation(*mutation);
  switch (self.kind()) {
    case MutationType::kInsertText: {
      DocMutation::MutationData data = self.data();
      // Only the begin index moves here; the kinds that go through MovedData have both ends moved.
      data.mutable_begin_index()->set_value(static_cast<int32_t>(self.start_idx() + offset));
      return std::make_shared<doc::InsertTextMutation>(std::move(data));
    }
    case MutationType::kDeleteText:
      return std::make_shared<doc::DeleteTextMutation>(MovedData(self, offset));
    case MutationType::kModifyProperty:
      return std::make_shared<doc::ModifyPropertyMutation>(MovedData(self, offset));
    case MutationType::kInsertRange:
      return std::make_shared<doc::InsertRangeMutation>(MovedData(self, offset));
    case MutationType::kDeleteRange:
      return std::make_shared<doc::DeleteRangeMutation>(MovedData(self, offset));
    default:
      return mutation;
  }
}

}  // namespace

// Swaps new mutations into the command's list and leaves the old objects as they were, so another
// command that shares them is not moved along. The command must not be null, and the opposite
// offset puts its positions back.
void FixCmdOffset(const std::shared_ptr<Command>& command, int64_t offset) {
  if (offset == 0) return;
  for (std::shared_ptr<Mutation>& mutation : command->mutations())
    mutation = Shifted(mutation, offset);
}

// Counts inserted text alone: inserted ranges, deletions and property changes add nothing, so they
// do not move the pieces behind them.
uint64_t CalculateCmdLength(const std::shared_ptr<Command>& command) {
  uint64_t length = 0;
  for (const auto& mutation : command->mutations()) {
    if (const auto* insert = doc::MutationCast<doc::InsertTextMutation>(*mutation)) {
      length += insert->text().size();
    }
  }
  return length;
}

struct DocState::SlicePasteContext {
  explicit SlicePasteContext(const std::vector<PasteCommands>& pastes)
      : paste_count_(static_cast<int32_t>(pastes.size())), pastes_(pastes) {}

  // The two lengths cover the pieces before paste_idx: total_len_ all of them, total_failed_len_
  // the dropped ones. pastes_ is a copy of the list but holds the same command objects, so moving
  // a piece shows through each pointer to it.
  int32_t paste_idx = 0;
  uint64_t total_failed_len_ = 0;
  uint64_t total_len_ = 0;
  int32_t paste_count_;
  std::vector<PasteCommands> pastes_;
  std::vector<PasteCommands> validated_pastes_;
};

ErrorRef DocState::ExecuteSlicePaste(std::vector<PasteCommands> pastes) {
  SlicePasteContext context(pastes);
  return DoOnePiecePasteRequest(context);
}

// Pieces carry positions that count the text of the pieces before them, while each trial runs on a
// document that holds none of it. So a piece is moved back by total_len_ for its trial, put back,
// and then moved back by total_failed_len_ if it passed. With inserts of 10, 5 and 8 units at 100,
// 110 and 115, each is tried at 100; if the second fails, the third ends at 110, right behind the
// first.
ErrorRef DocState::DoOnePiecePasteRequest(SlicePasteContext& context) {
  for (; context.paste_idx < context.paste_count_; ++context.paste_idx) {
    kLog.D("DoOnePiecePasteRequest paste_idx:{}, total_failed_len_:{}", context.paste_idx,
           context.total_failed_len_);
    const std::shared_ptr<Command>& command = context.pastes_[context.paste_idx].cmd;
    const auto total = static_cast<int64_t>(context.total_len_);
    FixCmdOffset(command, -total);
    ErrorRef checked = CheckPasteSlice(command);
    FixCmdOffset(command, total);
    const uint64_t length = CalculateCmdLength(command);
    if (checked.ok()) {
      FixCmdOffset(command, -static_cast<int64_t>(context.total_failed_len_));
      context.validated_pastes_.push_back(context.pastes_[context.paste_idx]);
      kLog.D("DoOnePiecePasteRequest cmd validate success");
    } else {
      context.total_failed_len_ += length;
      kLog.D("DoOnePiecePasteRequest cmd validate fail, total_failed_len_:{}",
             context.total_failed_len_);
    }
    context.total_len_ += length;
  }
  kLog.D("DoOnePiecePasteRequest paste_idx:{}, total_failed_len_:{}", context.paste_idx,
         context.total_failed_len_);
  if (context.validated_pastes_.empty()) return kNoPieceApplies();
  return DoValidatedSlicePasteRequest(context.validated_pastes_);
}

// Goes through the same gates as Execute in the same order, so a piece is dropped for what would
// have refused it there. A piece without mutations passes.
ErrorRef DocState::CheckPasteSlice(const std::shared_ptr<Command>& command) {
  if (ErrorRef error = CheckPointer()) return error;
  if (!command || command->mutations().empty()) return {};
  if (!AcceptsLocalEdits()) return kBlockEdit();
  auto executable = execute_manager_->TransformToExecutableCommand(command);
  if (!executable.ok()) return std::move(executable.error);
  // The trial runs on a copy, so that the piece keeps its own command.
  std::shared_ptr<Command> trial = (*executable == command) ? command->Copy() : *executable;
  return command_executor_->TryExecuteSlicePasteWithRollback(*document_, *trial);
}

// Joins the mutations in piece order into one command, which gives the whole paste a single undo
// entry.
ErrorRef DocState::DoValidatedSlicePasteRequest(std::vector<PasteCommands>& validated) {
  auto paste = std::make_shared<doc::DocCommand>(pb::DocPaste);
  for (PasteCommands& piece : validated) {
    for (std::shared_ptr<Mutation>& mutation : piece.cmd->mutations()) {
      // A copy without a base length: the paste is stamped afresh.
      std::shared_ptr<DocMutation> bare = doc::AsDocMutation(*mutation).Clone();
      bare->data().clear_base_len();
      mutation = bare;
      paste->mutations().push_back(std::move(bare));
    }
  }
  // The stamp has to follow the loop, because it covers the mutations gathered there.
  FixExecuteInfo(paste, static_cast<const doc::Document&>(*document_));
  return Execute(std::move(paste));
}

}  // namespace brevane::docs::core
