// The diff collectors: for each mutation of a command that is executed with change collection on,
// one collector of the mutation's kind looks at the mutation and the workbook just before and just
// after it is applied, and records what it changed into the command's SheetChangeDiff.
#pragma once

#include <memory>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/command/diff/sheet_change_diff.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;

struct MutationDiffContext {
  std::shared_ptr<Mutation> mutation;
  std::shared_ptr<Workbook> workbook;
};

bool IsInvalidDiffContext(const MutationDiffContext& context);

// Keeps the mutation and the workbook alive as long as it lives. CollectDiffAfterApply is called
// only when the mutation was applied without error.
class MutationDiffCollector {
 public:
  explicit MutationDiffCollector(const MutationDiffContext& context)
      : mutation(context.mutation), workbook(context.workbook) {}
  virtual ~MutationDiffCollector() = default;

  virtual mutation::pb::Type type() const = 0;
  virtual void CollectDiffBeforeApply(SheetChangeDiff& diff) = 0;
  virtual void CollectDiffAfterApply(SheetChangeDiff& diff) = 0;

 protected:
  std::shared_ptr<Mutation> mutation;
  std::shared_ptr<Workbook> workbook;
};

// Records nothing.
class EmptyDiffCollector final : public MutationDiffCollector {
 public:
  using MutationDiffCollector::MutationDiffCollector;
  mutation::pb::Type type() const override { return mutation::pb::Type_empty; }
  void CollectDiffBeforeApply(SheetChangeDiff&) override {}
  void CollectDiffAfterApply(SheetChangeDiff&) override {}
};

// A new collector of the kind, which must be the mutation's own. A kind without one logs an error
// and gets an EmptyDiffCollector; never null.
std::shared_ptr<MutationDiffCollector> BuildDiffCollector(const mutation::pb::Type& type,
                                                          const MutationDiffContext& context);

// The parts of cells that a cell delta changes, its format read against `xf_delta`.
RangeDiffSource CollectRangeDiffSource(const mutation::pb::CellDelta& delta,
                                       const mutation::pb::XfDelta& xf_delta);

}  // namespace brevane::docs::core::sheet
