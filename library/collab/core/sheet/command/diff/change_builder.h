// The change diff of one command, built while the executor applies its mutations:
//
//   ChangeBuilder builder(collect);
//   builder.set_command_type(command.type());
//   for (mutation : command) { builder.BeforeApply(mutation, workbook); apply;
//   builder.AfterApply(); } result.change_diffs = {builder.change_diff()};
//
// Switched off, the diff carries only the command's type and operate type, at the cost of one
// branch per mutation.
#pragma once

#include <memory>

#include "collab/core/sheet/command/diff/diff_collector.h"
#include "collab/core/sheet/command/diff/sheet_change_diff.h"

namespace brevane::docs::core::sheet {

class ChangeBuilder {
 public:
  explicit ChangeBuilder(bool collect_change_diff)
      : collect_change_diff_(collect_change_diff),
        change_diff_(std::make_shared<SheetChangeDiff>()) {}

  void set_command_type(command::pb::Type type) { change_diff_->command_type = type; }
  void set_command_operate_type(command::pb::OperateType type) {
    change_diff_->command_operate_type = type;
  }

  // Nothing with collection off or without either pointer. A collector whose mutation never got
  // its AfterApply is dropped.
  void BeforeApply(const std::shared_ptr<Mutation>& mutation,
                   const std::shared_ptr<Workbook>& workbook);
  // Only after the mutation was applied without error.
  void AfterApply();

  // The one diff the builder made, also after the builder is gone.
  const std::shared_ptr<SheetChangeDiff>& change_diff() const { return change_diff_; }

  void ActivateCollector(const std::shared_ptr<MutationDiffCollector>& collector) {
    collector_ = collector;
  }
  void CollectDiffBeforeApply() {
    if (collector_) collector_->CollectDiffBeforeApply(*change_diff_);
  }
  void CollectDiffAfterApply() {
    if (collector_) collector_->CollectDiffAfterApply(*change_diff_);
  }
  void DeactivateCollector() { collector_.reset(); }

 private:
  bool collect_change_diff_;
  std::shared_ptr<SheetChangeDiff> change_diff_;
  std::shared_ptr<MutationDiffCollector> collector_;
};

}  // namespace brevane::docs::core::sheet
