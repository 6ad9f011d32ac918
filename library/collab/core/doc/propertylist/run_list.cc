#include "collab/core/doc/propertylist/run_list.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/property_merge.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTRPrWml;

// One diff for each stretch between two run ends that both lists have, and one for the rest. Both
// start at the same position, and `before` is not empty.
ChangeDiffList DescribeRunChanges(std::span<const Int64Range> before,
                                  std::span<const Int64Range> after) {
  ChangeDiffList diffs;
  int64_t common_end = before.front().start;
  ChangeType type = ChangeType::kModify;
  for (size_t i = 0, j = 0; i < before.size() && j < after.size();) {
    if (before[i].end != after[j].end) {
      ++(before[i].end < after[j].end ? i : j);
      type = ChangeType::kReplace;
      continue;
    }
    const Int64Range stretch{common_end, before[i].end};
    diffs.push_back(MakeChangeDiff(type, stretch, stretch));
    common_end = stretch.end;
    type = ChangeType::kModify;
    ++i;
    ++j;
  }
  if (!after.empty() && after.back().end != common_end) {
    const Int64Range old_rest{common_end, before.back().end};
    const bool appended = !diffs.empty() && old_rest.empty();
    diffs.push_back(MakeChangeDiff(appended ? ChangeType::kInsert : ChangeType::kReplace, old_rest,
                                   {common_end, after.back().end}));
  }
  return diffs;
}

const CTRPrWml& ValueOf(const CTRPrWml& properties) { return properties; }
const CTRPrWml& ValueOf(const std::unique_ptr<CTRPrWml>& properties) { return *properties; }

// The properties as the first of their text, which no run held: a value, in which a clear flag
// clears nothing and which keeps none, as a patch merged into no properties gives.
CTRPrWml AsFirstValue(const CTRPrWml& properties) {
  CTRPrWml value = properties;
  DropValueCompanions(&value);
  return value;
}
CTRPrWml AsFirstValue(CTRPrWml&& properties) {
  DropValueCompanions(&properties);
  return std::move(properties);
}
std::unique_ptr<CTRPrWml> AsFirstValue(std::unique_ptr<CTRPrWml>&& properties) {
  DropValueCompanions(properties.get());
  return std::move(properties);
}

}  // namespace

ModifyResult Run::Modify(int64_t start, int64_t length, const CTRPrWml& properties,
                         ModifyRunMode mode) {
  return ModifyWith(start, length, properties, mode);
}

ModifyResult Run::Modify(int64_t start, int64_t length, CTRPrWml&& properties, ModifyRunMode mode) {
  return ModifyWith(start, length, std::move(properties), mode);
}

ModifyResult Run::ModifyAdopting(int64_t start, int64_t length,
                                 std::unique_ptr<CTRPrWml> properties, ModifyRunMode mode) {
  return ModifyWith(start, length, std::move(properties), mode);
}

template <typename Properties>
ModifyResult Run::ModifyWith(int64_t start, int64_t length, Properties&& properties,
                             ModifyRunMode mode) {
  if (start < 0 || length < 0) return InvalidArgumentError("invalid run {}+{}", start, length);
  const int64_t end = start + length;
  const CTRPrWml& value = ValueOf(properties);
  if (rebuild_mode()) return Park(end, value);

  Int64Range impacted;
  std::vector<Int64Range> before;
  if (diff_enabled()) {
    impacted = GetImpactedRange(start, end);
    before = GetRanges(impacted.start, impacted.end);
  }

  const PositionTreeCore::Around around = core().FindAround(start);
  if (around.upper.id == kNilNode) {
    Append(start, end, std::forward<Properties>(properties), around.floor);
    impacted.end = end;
  } else if (mode == ModifyRunMode::kCover) {
    CoverRange(start, end, value);
  } else {
    RETURN_IF_ERROR(ModifyRange(start, end, value, around));
  }
  if (!diff_enabled()) return Report(nullptr);

  const std::vector<Int64Range> after = GetRanges(impacted.start, impacted.end);
  if (!before.empty()) return DescribeRunChanges(before, after);
  if (after.empty()) return Report(nullptr);
  return Report(MakeChangeDiff(ChangeType::kInsert, {impacted.start, impacted.start}, impacted));
}

template <typename Properties>
void Run::Append(int64_t start, int64_t end, Properties&& properties,
                 PositionTreeCore::Located last_run) {
  const Iterator previous = At(last_run.id);
  const int64_t from = previous ? last_run.position : 0;
  // An empty span changes no character: neither the last run, at whose end it may stand, nor the
  // text behind it. On an empty list at 0 it makes an empty first run.
  if (start == end && (previous || start > 0)) return;
  auto value = AsFirstValue(std::forward<Properties>(properties));
  PositionTreeCore::Around around{.floor = last_run};
  // The text in front of the change, which no run held, keeps none: the change is of its own span.
  if (start > from) {
    around.floor = {AddBetween(around, start, CTRPrWml()).id(), start};
  } else if (previous && CanJoin(previous.value(), ValueOf(value))) {
    Move(previous, end - from);
    return;
  }
  AddBetween(around, end, std::move(value));
}

ErrorRef Run::ModifyRange(int64_t start, int64_t end, const CTRPrWml& patch,
                          PositionTreeCore::Around around) {
  // SplitAt(start), knowing the runs around it. Splitting moves no run, so `upper` stays the first
  // run behind start. `floor` follows the run before `run`: the new runs go in between the two.
  PositionTreeCore::Located floor = around.floor;
  const PositionTreeCore::Located upper = around.upper;
  if (start > 0 && (floor.id == kNilNode || floor.position != start)) {
    floor = {AddBetween(around, start, At(upper.id).value()).id(), start};
  }
  Iterator run = At(upper.id);
  int64_t position = upper.position;
  bool ends_at_end = end == start && FindExact(end);
  while (run && position <= end) {
    if (IsPlaceholder(patch) && !StaysPlaceholder(run.value(), patch)) {
      // A character that becomes structure keeps nothing of the text it was typed into.
      SetData(run, patch);
    } else {
      RETURN_IF_ERROR(MergeInto(run, patch));
    }
    // Joining takes out the run before, never this one or the next.
    LeftMergeIfNeed(run);
    ends_at_end = position == end;
    floor = {run.id(), position};
    if (++run) position = run.position();
  }
  if (run && !ends_at_end) {
    // Made where the tree keeps it.
    auto head = std::make_unique<CTRPrWml>(run.value());
    RETURN_IF_ERROR(MergePatch(head.get(), patch));
    run = AddBetween({floor, {run.id(), position}}, end, std::move(head));
  }
  LeftMergeIfNeed(run);
  return {};
}

namespace {

// Whether the properties of `run` say which element its character is (a note's separator or
// reference mark, a positional tab, a break's clearing), which new properties that leave it unsaid
// keep.
bool SaysElement(const CTRPrWml& run, const CTRPrWml& cover) {
  return (run.placeholder_type() != model::STRunPlaceholderType_PBDEFAULT &&
          cover.placeholder_type() == model::STRunPlaceholderType_PBDEFAULT) ||
         (run.has_ptab() && !cover.has_ptab()) ||
         (run.br_clear() != model::STBrClear_PBDEFAULT &&
          cover.br_clear() == model::STBrClear_PBDEFAULT);
}

CTRPrWml KeepingElement(const CTRPrWml& run, const CTRPrWml& cover) {
  CTRPrWml kept = cover;
  if (kept.placeholder_type() == model::STRunPlaceholderType_PBDEFAULT) {
    kept.set_placeholder_type(run.placeholder_type());
  }
  if (!kept.has_ptab() && run.has_ptab()) *kept.mutable_ptab() = run.ptab();
  if (kept.br_clear() == model::STBrClear_PBDEFAULT) kept.set_br_clear(run.br_clear());
  return kept;
}

}  // namespace

void Run::CoverRange(int64_t start, int64_t end, const CTRPrWml& given) {
  // What takes the place of the runs is a value, not a patch: its companions say nothing there.
  CTRPrWml properties = given;
  DropValueCompanions(&properties);
  const auto cover_run = [&](Iterator run) {
    CTRPrWml cover =
        SaysElement(run.value(), properties) ? KeepingElement(run.value(), properties) : properties;
    if (IsPlaceholder(run.value())) cover.set_is_placeholder(true);
    SetData(run, std::move(cover));
  };
  SplitAt(start);
  for (Iterator next = FindUpper(start); next && next.position() <= end;) {
    const Iterator run = next++;
    if (!IsPlaceholder(run.value()) && !SaysElement(run.value(), properties)) {
      Remove(run);
      continue;
    }
    cover_run(run);
    const int64_t index = run.position() - 1;
    if (index > 0 && !FindExact(index)) Add(index, properties);
  }

  if (const Iterator at_end = FindExact(end); !at_end) {
    const Iterator run = Add(end, properties);
    LeftMergeIfNeed(run);
    RightMergeIfNeed(run);
  } else if (IsPlaceholder(at_end.value()) || SaysElement(at_end.value(), properties)) {
    cover_run(at_end);
  } else {
    SetData(at_end, properties);
  }
}

DocChangeDiffRef Run::Extend(int64_t index, int64_t length) {
  Iterator host = FindCeiling(index);
  if (!host || length <= 0) return nullptr;
  if (host.position() == index && IsPlaceholder(host.value())) ++host;

  Int64Range old_range{index, index};
  if (host && !IsPlaceholder(host.value())) {
    const int64_t host_end = host.position();
    if (diff_enabled()) old_range = {host.Predecessor().position(), host_end};
    InsertSpace(host_end, length);
  } else {
    SplitAt(index);
    InsertSpace(index + 1, length);
    Add(index + length, CTRPrWml());
  }
  if (!diff_enabled()) return nullptr;
  return MakeChangeDiff(ChangeType::kInsert, old_range, {old_range.start, old_range.end + length});
}

DocChangeDiffRef Run::Delete(int64_t start, int64_t length) {
  if (start < 0 || length < 0 || !FindUpper(start)) return nullptr;
  DocChangeDiffRef diff;
  if (diff_enabled()) {
    const Int64Range impacted = GetImpactedRange(start, start + length);
    diff = MakeChangeDiff(ChangeType::kDelete, impacted,
                          {impacted.start, std::max(start, impacted.end - length)});
  }
  SplitAt(start);
  EraseSpace(start + 1, length);
  RightMergeIfNeed(FindExact(start));
  return diff;
}

void Run::SplitAt(int64_t position) {
  if (position <= 0) return;
  const PositionTreeCore::Located run = core().FindCeiling(position);
  if (run.id != kNilNode && run.position != position) Add(position, At(run.id).value());
}

Int64Range Run::GetImpactedRange(int64_t start, int64_t end) const {
  Iterator from = FindFloor(start);
  if (from && from.position() == start && !IsPlaceholder(from.value())) --from;

  Iterator to = FindCeiling(end);
  if (!to) {
    to = last();
  } else if (const Iterator next = to.Successor();
             to.position() == end && next && !IsPlaceholder(next.value())) {
    to = next;
  }
  return {from.position(), to.position()};
}

std::vector<Int64Range> Run::GetRanges(int64_t start, int64_t end) const {
  std::vector<Int64Range> runs;
  int64_t boundary = FindFloor(start).position();
  for (Iterator run = FindUpper(boundary); run && boundary < end; ++run) {
    runs.push_back({boundary, run.position()});
    boundary = runs.back().end;
  }
  return runs;
}

bool Run::CanJoin(const CTRPrWml& left, const CTRPrWml& right) const {
  return merge_enabled_ && !IsPlaceholder(left) && !IsPlaceholder(right) &&
         SameRunProperties(left, right);
}

void Run::LeftMergeIfNeed(Iterator run) {
  if (!merge_enabled_) return;
  const Iterator previous = run.Predecessor();
  if (previous && CanJoin(previous.value(), run.value())) Remove(previous);
}

}  // namespace brevane::docs::core::doc::propertylist
