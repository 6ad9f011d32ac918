/*
 * Composes the diffs of one command into a list of records, and reduces such a list to earlier
 * deletions and later changes. BuildSortedDocumentChangeDiffs splits each diff into a deletion and
 * an insertion, or takes a mark, and hands them to PlaceRecord in execution order. PlaceRecord
 * searches backwards for a predecessor, and the reviser for that predecessor's type inserts,
 * merges, trims or drops the record, or sends the search further back. The revisers edit the list
 * and the counter `passed` in place, and they move later records so that every position stays
 * current. A running length sum checks the result.
 */
#include "collab/core/doc/event/change_diff_sorter.h"

#include <algorithm>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/common/report/reporter.h"

namespace brevane::docs::core::doc {
namespace {

constexpr Logger kBuilderLogger{"ChangeDiffsBuilder"};
constexpr char kChangeDiffsTag[] = "ChangeDiffs";
constexpr char kSortedChangeDiffsEvent[] = "SortedChangeDiffs";
constexpr int64_t kInvalidInputCode = 23001;
constexpr int64_t kInvalidResultCode = 23002;

// One entry of the working list, in the coordinates after every change placed so far. A deletion
// takes no room there: the record after it may start at its start. A modification is a mark of
// length 0.
struct RangeRecord {
  int64_t start;
  int64_t end;
  ChangeType type;

  int64_t length() const { return end - start; }
};

using Records = std::vector<RangeRecord>;

// Reports only; the callers write the log line themselves. Without a global reporter it does
// nothing.
void ReportError(int64_t code, const std::string& message) {
  const std::shared_ptr<DocsReporter> reporter = GetGlobalReporter();
  if (!reporter) return;
  ReportEvent event{.tag = kChangeDiffsTag, .name = kSortedChangeDiffsEvent};
  SetReportError(code, message, event);
  reporter->Report(event);
}

// Keeps the net length of the records: origin records add what they insert and remove what they
// delete, result records take it back, so that a consistent result leaves 0.
void ModifyChangeDiffsLength(int64_t& sum, const RangeRecord& record, bool is_origin) {
  if (record.type == ChangeType::kModify) return;
  // Origin records were filtered by IsUsable, so only result records are checked. A bad one is
  // logged and reported but still counted below.
  if (!is_origin && (record.start >= record.end || record.start < 0)) {
    const std::string_view name = ChangeTypeToString(record.type);
    kBuilderLogger.E("Sorted record error. type:{}, range:[{}, {}).", name, record.start,
                     record.end);
    ReportError(kInvalidResultCode, Format("Sorted change is invalid type: {}", name));
  }
  // Inserting [5,8) and then deleting [2,10) gives 3 - 8 = -5; the composed deletion [2,7) gives 5
  // back and the sum ends at 0.
  const int64_t sign = is_origin ? 1 : -1;
  if (record.type == ChangeType::kInsert) sum += sign * record.length();
  if (record.type == ChangeType::kDelete) sum -= sign * record.length();
}

// The rules that place a new record beside its predecessor, which lies at `index` of the list.
// `passed` counts the records behind the search's anchor; the edits keep it on the same record.
class ChangeDiffReviser {
 public:
  ChangeDiffReviser(Records& records, int64_t& passed) : records_(records), passed_(passed) {}
  virtual ~ChangeDiffReviser() = default;

  // Each answers whether `record` has been placed (or absorbed); false goes on searching before
  // the predecessor. Without a predecessor (index -1) a record is always placed.
  virtual bool ReviseInsert(int64_t /*index*/, RangeRecord& record) {
    // The shift comes first, so that the new record, already in current coordinates, does not move
    // with the older ones.
    Shift(0, record.length());
    InsertRecord(0, record);
    return true;
  }
  virtual bool ReviseDelete(int64_t /*index*/, RangeRecord& record) {
    Shift(0, -record.length());
    InsertRecord(0, record);
    return true;
  }
  virtual bool ReviseModify(int64_t /*index*/, RangeRecord& record) {
    InsertRecord(0, record);
    return true;
  }

 protected:
  int64_t size() const { return static_cast<int64_t>(records_.size()); }

  void InsertSpace(int64_t index, int64_t length) {
    for (int64_t i = std::max<int64_t>(index, 0); i < size(); ++i) {
      records_[i].start += length;
      records_[i].end += length;
    }
  }
  void EraseSpace(int64_t index, int64_t length) { InsertSpace(index, -length); }
  void Shift(int64_t index, int64_t by) {
    if (by > 0) InsertSpace(index, by);
    if (by < 0) EraseSpace(index, -by);
  }
  void InsertRecord(int64_t index, const RangeRecord& record) {
    // `passed` grows with the list, so the next search starts at the same record. With 4 records
    // and `passed` 2, inserting at index 3 gives 5 and 3, and the search still begins at index 1.
    if (size() - index <= passed_) ++passed_;
    records_.insert(records_.begin() + index, record);
  }
  void EraseRecord(int64_t index, int64_t count) {
    if (size() - index <= passed_) passed_ -= count;
    records_.erase(records_.begin() + index, records_.begin() + index + count);
  }

  Records& records_;
  int64_t& passed_;
};

class InsertChangeDiffReviser final : public ChangeDiffReviser {
 public:
  using ChangeDiffReviser::ChangeDiffReviser;

  bool ReviseInsert(int64_t i, RangeRecord& r) override {
    RangeRecord& p = records_[i];
    const int64_t length = r.length();
    if (p.start <= r.start && r.start <= p.end) {
      p.end += length;  // Text inserted inside or right after text of the same command joins it.
    } else {
      InsertRecord(i + 1, r);
      ++i;
    }
    Shift(i + 1, length);
    return true;
  }

  // Splits the deletion into the part that cancels inserted text and the rest, which hit older
  // text. With the insertion [5,8) and the deletion [3,6), one unit overlaps: the insertion
  // shrinks to [5,7) and the deletion to [3,5). Placing that rest further forward then moves the
  // insertion to [3,5).
  bool ReviseDelete(int64_t i, RangeRecord& r) override {
    // Copied, because erasing or inserting a record below would invalidate a reference into the
    // vector.
    const int64_t p_start = records_[i].start;
    int64_t p_end = records_[i].end;
    const int64_t overlap =
        std::max<int64_t>(0, std::min(p_end, r.end) - std::max(r.start, p_start));
    if (overlap > 0) {
      // Deleting text that the same command inserted cancels out.
      if (overlap == p_end - p_start) {
        EraseRecord(i, 1);
        // Now i + 1 is again the first record after the erased one, even when i becomes -1.
        --i;
        p_end = p_start;
      } else {
        records_[i].end -= overlap;
        p_end = records_[i].end;
      }
      r.end -= overlap;
    }
    if (r.start <= p_start && r.end > r.start) {
      // Later records give up only the cancelled part here; what is left in `r` is subtracted when
      // `r` is placed.
      Shift(i + 1, -overlap);
      return false;  // The rest lies before the insertion.
    }
    // Here the deletion began inside or behind the insertion. Deleting [6,10) from the insertion
    // [5,8) leaves the insertion [5,6) and the deletion [6,8), and later records move by both
    // parts, 2 + 2 = 4.
    if (r.end > p_end) {
      InsertRecord(i + 1, r);
      ++i;
    }
    Shift(i + 1, -(r.length() + overlap));
    return true;
  }

  bool ReviseModify(int64_t i, RangeRecord& r) override {
    const RangeRecord& p = records_[i];
    // A mark inside the insertion adds nothing, as that text is already reported as new. A mark at
    // p.end belongs to the text behind it and is kept.
    if (!(p.start <= r.start && r.start < p.end)) InsertRecord(i + 1, r);
    return true;
  }
};

class DeleteChangeDiffReviser final : public ChangeDiffReviser {
 public:
  using ChangeDiffReviser::ChangeDiffReviser;

  bool ReviseInsert(int64_t i, RangeRecord& r) override {
    // An insertion at the deletion's own start goes behind it, so a replacement reads as the
    // deletion followed by the insertion.
    InsertRecord(i + 1, r);
    Shift(i + 2, r.length());
    return true;
  }

  bool ReviseDelete(int64_t i, RangeRecord& r) override {
    RangeRecord& p = records_[i];
    const int64_t deleted = p.length();
    if (r.start < p.start) {
      // Moves later records back out by the earlier length, because `r` grows by as much and its
      // full length is subtracted when it is placed. Deleting [1,3) after [2,5) makes [1,6): a
      // record at 10 goes to 13 and then to 8, two less in all.
      Shift(i + 1, deleted);
      EraseRecord(i, 1);
      r.end += deleted;  // The new deletion absorbs the earlier one.
      return false;
    }
    const int64_t length = r.length();
    if (r.start == p.start) {
      // Both deletions meet at one point, so only the length grows: [2,5) followed by [2,4)
      // becomes [2,7).
      p.end += length;
      Shift(i + 1, -length);
      return true;
    }
    InsertRecord(i + 1, r);
    Shift(i + 2, -length);
    return true;
  }

  bool ReviseModify(int64_t i, RangeRecord& r) override {
    InsertRecord(i + 1, r);
    return true;
  }
};

class ModifyChangeDiffReviser final : public ChangeDiffReviser {
 public:
  using ChangeDiffReviser::ChangeDiffReviser;

  bool ReviseInsert(int64_t i, RangeRecord& r) override {
    if (r.start == records_[i].start) return false;  // Goes before the mark and pushes it on.
    InsertRecord(i + 1, r);
    Shift(i + 2, r.length());
    return true;
  }

  bool ReviseDelete(int64_t i, RangeRecord& r) override {
    const int64_t mark = records_[i].start;
    if (r.start <= mark && mark < r.end) {
      EraseRecord(i, 1);  // The modified text is gone.
      return false;
    }
    // FindRecordIndex picks a mark only if it lies before r.end, so here the deletion starts
    // behind the mark, which survives.
    InsertRecord(i + 1, r);
    Shift(i + 2, -r.length());
    return true;
  }

  bool ReviseModify(int64_t i, RangeRecord& r) override {
    if (r.start != records_[i].start) InsertRecord(i + 1, r);
    return true;
  }
};

// The predecessor of `record`: searching back from behind the records already passed, the first
// that it may follow. -1 for none.
int64_t FindRecordIndex(const Records& records, const RangeRecord& record, int64_t& passed) {
  const auto size = static_cast<int64_t>(records.size());
  if (passed >= size) return -1;
  for (int64_t index = size - passed - 1; index >= 0; --index) {
    const RangeRecord& p = records[index];
    bool follows;
    if (record.type == ChangeType::kDelete) {
      // A deletion must cover the unit at p.start to affect an insertion or a mark, but it only
      // has to touch p.start to meet an earlier deletion: after the deletion [2,5), deleting [1,2)
      // merges into [1,5).
      const int64_t reach = p.type == ChangeType::kDelete ? 0 : 1;
      follows = record.end - reach >= p.start;
    } else {
      follows = record.start >= p.start;
    }
    if (follows) {
      // The next search begins one record before this one, so each false answer moves it back
      // until index -1, where a record is placed in any case.
      passed = size - index;
      return index;
    }
  }
  return -1;
}

// `record` is a copy that lives through all rounds: a reviser that answers false may have
// shortened or lengthened it, and the next round goes on with the changed range.
void PlaceRecord(Records& records, RangeRecord record) {
  if (records.empty()) {
    records.push_back(record);
    return;
  }
  int64_t passed = 0;
  while (true) {
    const int64_t index = FindRecordIndex(records, record, passed);
    // kReplace is only a filler for a missing predecessor and is not tested. The list holds
    // insertions, deletions and modifications, so the last branch below means a modification.
    const ChangeType kind = index < 0 ? ChangeType::kReplace : records[index].type;
    bool placed;
    const auto revise = [&](ChangeDiffReviser& reviser) {
      switch (record.type) {
        case ChangeType::kInsert:
          return reviser.ReviseInsert(index, record);
        case ChangeType::kDelete:
          return reviser.ReviseDelete(index, record);
        default:
          return reviser.ReviseModify(index, record);
      }
    };
    if (index < 0) {
      ChangeDiffReviser reviser(records, passed);
      placed = revise(reviser);
    } else if (kind == ChangeType::kInsert) {
      InsertChangeDiffReviser reviser(records, passed);
      placed = revise(reviser);
    } else if (kind == ChangeType::kDelete) {
      DeleteChangeDiffReviser reviser(records, passed);
      placed = revise(reviser);
    } else {
      ModifyChangeDiffReviser reviser(records, passed);
      placed = revise(reviser);
    }
    if (placed) return;
  }
}

// Also drops the empty half of a plain change: the diff from [5,5) to [5,8) yields no deletion.
bool IsUsable(const RangeRecord& record) {
  if (record.type == ChangeType::kModify) return record.start >= 0 && record.start <= record.end;
  return record.start >= 0 && record.end > record.start;
}

bool IsWellFormed(Int64Range range) { return range.start >= 0 && range.start <= range.end; }

}  // namespace

mutation::pb::Type ChangeTypeToMutationType(ChangeType type) {
  switch (type) {
    case ChangeType::kInsert:
      return mutation::pb::is;
    case ChangeType::kDelete:
      return mutation::pb::ds;
    case ChangeType::kModify:
      return mutation::pb::mp;
    default:
      return mutation::pb::em;
  }
}

std::shared_ptr<DocumentChangeRangeList> BuildSortedDocumentChangeDiffs(
    const ChangeDiffList& diffs) {
  Records records;
  records.reserve(diffs.size() * 2);
  int64_t sum = 0;
  const auto add = [&](RangeRecord record) {
    if (!IsUsable(record)) return;
    ModifyChangeDiffsLength(sum, record, true);
    PlaceRecord(records, record);
  };
  for (const std::shared_ptr<ChangeDiff>& base : diffs) {
    const auto* diff = dynamic_cast<const DocChangeDiff*>(base.get());
    if (!diff) continue;
    const Int64Range before = diff->old_range;
    const Int64Range after = diff->new_range;
    if (diff->type == ChangeType::kModify) {
      add({after.start, after.start, ChangeType::kModify});
      continue;
    }
    if (!IsWellFormed(before) || !IsWellFormed(after)) {
      const std::string_view name = ChangeTypeToString(diff->type);
      kBuilderLogger.E("Origin Change diff error. type:{}, old_range:[{}, {}), new_range:[{}, {}).",
                       name, before.start, before.end, after.start, after.end);
      ReportError(kInvalidInputCode, Format("origin change is invalid type: {}", name));
    }
    // The deletion goes first, since `after` counts positions with the old text already gone. A
    // malformed diff gets here too, and IsUsable drops just its unusable half.
    add({before.start, before.end, ChangeType::kDelete});
    add({after.start, after.end, ChangeType::kInsert});
  }

  auto sorted = std::make_shared<DocumentChangeRangeList>();
  sorted->reserve(records.size());
  for (const RangeRecord& record : records) {
    ModifyChangeDiffsLength(sum, record, false);
    sorted->push_back(std::make_shared<DocumentChangeRange>(
        DocumentChangeRange{{record.start, record.end}, ChangeTypeToMutationType(record.type)}));
  }
  if (sum != 0) {
    kBuilderLogger.E("Sorted Range Error. sum_modify_length:{}.", sum);
    ReportError(kInvalidResultCode, Format("Modify length is incorrect length: {}", sum));
  }
  return sorted;
}

std::shared_ptr<DocumentChangeRangeList> ReduceChangeDiffsState(
    const DocumentChangeRangeList& sorted) {
  DocumentChangeRangeList deletions;
  DocumentChangeRangeList kept;
  kept.reserve(sorted.size());
  // Deleted minus inserted length so far; adding it to a position gives the position before the
  // command. After an insertion [1,3) it is -2, so the deletion [5,7) becomes [3,5) and brings it
  // back to 0.
  int64_t offset = 0;
  for (const std::shared_ptr<DocumentChangeRange>& change : sorted) {
    if (!change) continue;
    const int64_t length = change->range.end - change->range.start;
    if (change->type == mutation::pb::ds) {
      deletions.push_back(std::make_shared<DocumentChangeRange>(DocumentChangeRange{
          {offset + change->range.start, offset + change->range.end}, mutation::pb::ds}));
      offset += length;
      continue;
    }
    if (change->type == mutation::pb::is) offset -= length;
    // The kept entries are shared with the input list, so changing one through either list shows
    // in both.
    kept.push_back(change);
  }
  auto reduced = std::make_shared<DocumentChangeRangeList>();
  reduced->reserve(deletions.size() + kept.size());
  reduced->insert(reduced->end(), deletions.rbegin(), deletions.rend());
  reduced->insert(reduced->end(), kept.begin(), kept.end());
  return reduced;
}

}  // namespace brevane::docs::core::doc
