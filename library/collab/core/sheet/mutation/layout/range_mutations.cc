/*
 * Builds and checks the messages that merge, reorder, map and copy blocks of cells. Constructors
 * store what they get, the Apply functions create absent submessages so that they are written, and
 * IsInvalid decides from the stored data alone whether a mutation is refused. The helpers in the
 * unnamed namespace each judge one permutation, rule or mapping, and the IsInvalid methods apply
 * them to the whole message. Sizes and limits are worked out in 64 bits.
 */
#include "collab/core/sheet/mutation/layout/range_mutations.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "collab/core/sheet/mutation/base/rules.h"

namespace brevane::docs::core::sheet {
namespace {

namespace pb = mutation::pb;

// Whether `mapping` sends its own key set onto itself one to one, with every key in [first, last].
bool IsPermutationOfItsKeys(const google::protobuf::Map<int32_t, int32_t>& mapping, int64_t first,
                            int64_t last) {
  std::unordered_set<int32_t> targets;
  targets.reserve(mapping.size());
  for (const auto& [key, value] : mapping) {
    if (key < first || key > last) return false;
    // A value that is itself a key needs no bounds test of its own, because the loop tests each
    // key. With bounds 3 to 5, {3:5, 5:3} passes, while {3:5} fails because 5 is not a key.
    if (!mapping.contains(value)) return false;
    // A repeated target means that two keys collide: {3:4, 4:4} fails at the second 4. Distinct
    // targets, all taken from the keys and as many as the keys, make the mapping one to one.
    if (!targets.insert(value).second) return false;
  }
  return true;
}

bool IsMapRuleInvalid(const MapRule& rule) {
  // The has_from test is needed because an absent run reads as 0 to 0 and would pass the index
  // checks. A run that is present but empty is accepted as 0 to 0.
  return rule.to() < 0 || !rule.has_from() || rule.from().start_index() < 0 ||
         rule.from().start_index() > rule.from().end_index();
}

// Widened before the subtraction, so the difference is taken in 64 bits. Both ends belong to the
// block, so this is one less than the number of rows, which is enough to compare blocks: rows 0 to
// 2 and 5 to 7 both give 2.
int64_t Height(const GridRangeData& range) {
  return int64_t{range.end_row_index()} - range.start_row_index();
}

int64_t Width(const GridRangeData& range) {
  return int64_t{range.end_col_index()} - range.start_col_index();
}

bool IsPasteMappingInvalid(const PasteMapping& mapping, const std::string& sheet_id) {
  const GridRangeData& source = mapping.source();
  const GridRangeData& destination = mapping.destination();
  return source.sheet_id() != sheet_id || destination.sheet_id() != sheet_id ||
         IsGridRangeDataInvalid(source) || IsGridRangeDataInvalid(destination) ||
         Height(source) != Height(destination) || Width(source) != Width(destination);
}

}  // namespace

void WrittenForm<pb::MergeCellsMutationData>::Apply(pb::MergeCellsMutationData& data) {
  data.mutable_grid_range_data();
}

void WrittenForm<pb::UnmergeCellsMutationData>::Apply(pb::UnmergeCellsMutationData& data) {
  data.mutable_grid_range_data();
}

template <typename XData, pb::Type kKind>
bool MergeKindMutation<XData, kKind>::IsInvalid() const {
  if (IsGridRangeDataInvalid(range())) return true;
  if constexpr (kKind == pb::Type_merge_cells) {
    // The ends are inclusive, so a single cell has equal ends on both axes, such as rows 2 to 2
    // and columns 3 to 3. A block one row high and two columns wide differs on one axis and
    // passes.
    return range().start_row_index() == range().end_row_index() &&
           range().start_col_index() == range().end_col_index();
  }
  return false;
}

// IsInvalid is defined in this source file and not in the header, so these instantiations provide
// the code that other files link against. Another kind built on the template needs a line of its
// own here.
template class MergeKindMutation<pb::MergeCellsMutationData, pb::Type_merge_cells>;
template class MergeKindMutation<pb::UnmergeCellsMutationData, pb::Type_unmerge_cells>;

ReorderRangeMutation::ReorderRangeMutation(const GridRangeData& range,
                                           model::STDimensionType dimension_type,
                                           const Permutation& permutation) {
  *data_.mutable_range() = range;
  data_.set_dimension_type(dimension_type);
  *data_.mutable_permutation() = permutation;
}

void WrittenForm<pb::ReorderRangeMutationData>::Apply(pb::ReorderRangeMutationData& data) {
  data.mutable_range();
  data.mutable_permutation();
}

bool ReorderRangeMutation::IsInvalid() const {
  if (IsGridRangeDataInvalid(range())) return true;
  const auto& mapping = permutation().mapping();
  if (mapping.empty()) return true;
  int64_t first = 0;
  int64_t last = 0;
  switch (dimension_type()) {
    case model::STDimensionType_row:
      first = range().start_row_index();
      last = range().end_row_index();
      break;
    case model::STDimensionType_col:
      first = range().start_col_index();
      last = range().end_col_index();
      break;
    default:
      // Without a row or column axis there are no limits to hold the interval against.
      return true;
  }
  // An absent bounding reads as 0 to 0, which leaves 0 as the only key allowed.
  const int64_t start = permutation().bounding().start().value();
  const int64_t end = permutation().bounding().end().value();
  // This has to hold before the keys are looked at: once the interval lies inside the block, keys
  // inside the interval are inside the block too. In rows 0 to 9, an interval of 3 to 12 is
  // refused because 12 is past 9.
  if (end > last || start < first || start > end) return true;
  return !IsPermutationOfItsKeys(mapping, start, end);
}

MapRangeMutation::MapRangeMutation(const std::string& src_sheet_id,
                                   const std::string& dest_sheet_id,
                                   const std::vector<MapRule>& rows,
                                   const std::vector<MapRule>& cols) {
  data_.mutable_src_sheet_id()->set_value(src_sheet_id);
  data_.mutable_dest_sheet_id()->set_value(dest_sheet_id);
  data_.mutable_rows()->Add(rows.begin(), rows.end());
  data_.mutable_cols()->Add(cols.begin(), cols.end());
}

void WrittenForm<pb::MapRangeMutationData>::Apply(pb::MapRangeMutationData& data) {
  data.mutable_src_sheet_id();
  data.mutable_dest_sheet_id();
}

bool MapRangeMutation::IsInvalid() const {
  return src_sheet_id().empty() || dest_sheet_id().empty() || (rows().empty() && cols().empty()) ||
         std::any_of(rows().begin(), rows().end(), IsMapRuleInvalid) ||
         std::any_of(cols().begin(), cols().end(), IsMapRuleInvalid);
}

CopyPasteMutation::CopyPasteMutation(const std::vector<PasteMapping>& mappings,
                                     int cell_data_clear_slots, int value_clear_slots,
                                     int xf_clear_slots) {
  data_.mutable_paste_mappings()->Add(mappings.begin(), mappings.end());
  data_.mutable_cell_data_clear_slots()->set_value(cell_data_clear_slots);
  data_.mutable_value_clear_slots()->set_value(value_clear_slots);
  data_.mutable_xf_clear_slots()->set_value(xf_clear_slots);
}

void WrittenForm<pb::CopyPasteMutationData>::Apply(pb::CopyPasteMutationData& data) {
  data.mutable_cell_data_clear_slots();
  data.mutable_value_clear_slots();
  data.mutable_xf_clear_slots();
}

std::string CopyPasteMutation::sheet_id() const {
  return mappings().empty() ? std::string() : mappings()[0].source().sheet_id();
}

bool CopyPasteMutation::IsInvalid() const {
  // Comes first because the next line reads mapping 0.
  if (mappings().empty()) return true;
  const std::string& sheet = mappings()[0].source().sheet_id();
  // The first mapping is checked as well: its source matches the sheet by definition, but its
  // destination, ranges and sizes still have to be tested.
  return std::any_of(mappings().begin(), mappings().end(), [&](const PasteMapping& mapping) {
    return IsPasteMappingInvalid(mapping, sheet);
  });
}

}  // namespace brevane::docs::core::sheet
