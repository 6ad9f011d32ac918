// The kind that replaces, for one evaluation kind, the lists of ranges still to be evaluated,
// filed by range type.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/core/sheet/mutation/pb/set_dirty_ranges_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// An empty list clears its range type. Of two stored entries of one range type the first counts;
// entries are written in byte order of their range types. Refused without any entry.
class SetDirtyRangesMutation final : public SheetMutation<mutation::pb::SetDirtyRangesMutationData>,
                                     public std::enable_shared_from_this<SetDirtyRangesMutation> {
 public:
  using Ranges = std::map<std::string, std::vector<GridRange>>;

  explicit SetDirtyRangesMutation(std::unique_ptr<Data> data);
  explicit SetDirtyRangesMutation(const Data& data);
  explicit SetDirtyRangesMutation(mutation::pb::EvaluationType evaluation_type)
      : evaluation_type_(evaluation_type) {}
  SetDirtyRangesMutation(mutation::pb::EvaluationType evaluation_type,
                         const std::string& range_type, const std::vector<GridRange>& ranges);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_dirty_ranges; }
  bool IsInvalid() const override { return ranges_.empty(); }
  std::unique_ptr<Data> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<Data> GenerateData() const override;

  // Replaces the list of a range type, or adds it. Only while the mutation is being built.
  void SetDirtyRanges(const std::string& range_type, const std::vector<GridRange>& ranges) {
    ranges_[range_type] = ranges;
  }

  mutation::pb::EvaluationType evaluation_type() const { return evaluation_type_; }
  const Ranges& ranges() const { return ranges_; }

 private:
  mutation::pb::EvaluationType evaluation_type_ = mutation::pb::EvaluationType_formula;
  Ranges ranges_;
};

}  // namespace brevane::docs::core::sheet
