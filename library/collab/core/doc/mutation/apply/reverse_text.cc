// The reverses of the mutations that change the text and the ranges over it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

// One entry of the deleted text that the reverse restores.
struct RestoredEntry {
  int64_t key;
  int row;  // Of BREVANE_POINT_PROPERTIES, which decides the order at one key.
  std::shared_ptr<Mutation> mutation;
};

// The run properties of [start, end), a mutation for each run that the span meets, each covering
// its piece of the span with exactly what the run had.
void RestoreRuns(const Document& document, int64_t start, int64_t end, int64_t base_len,
                 MutationList& out) {
  for (auto run = document.runs().FindUpper(start); run && start < end; ++run) {
    const int64_t piece_end = std::min(run.position(), end);
    auto restore =
        std::make_shared<ModifyPropertyMutation>(start, piece_end, run.value(), pb::insert);
    restore->set_base_len(base_len);
    out.push_back(std::move(restore));
    start = piece_end;
  }
}

// The mutation that puts back the entry `value` of the kind `kKind` at `key`. Footnote and
// endnote references share their message, so their kind is told by the list.
template <pb::ModifyType kKind, typename Message>
std::shared_ptr<ModifyPropertyMutation> MakeEntry(int64_t key, const Message& value,
                                                  pb::ModifyMode mode) {
  if constexpr (std::is_same_v<Message, model::CTFtnEdnRef>) {
    return std::make_shared<ModifyPropertyMutation>(key,
                                                    kKind == pb::footnoteRef
                                                        ? propertylist::FtnEdnType::kFootnote
                                                        : propertylist::FtnEdnType::kEndnote,
                                                    value, mode);
  } else {
    return std::make_shared<ModifyPropertyMutation>(key, value, mode);
  }
}

// The entries keyed from `first` to `last`, both included, of the lists that a deletion's undo
// restores: by key, and at one key in the order of BREVANE_POINT_PROPERTIES.
void RestoreEntries(const Document& document, int64_t first, int64_t last, int64_t base_len,
                    MutationList& out) {
  std::vector<RestoredEntry> entries;
  int row = 0;
  const auto collect = [&](const auto& list, auto make) {
    for (auto entry = list.FindCeiling(first); entry; ++entry) {
      const int64_t key = entry.position();
      if (key > last) break;
      std::shared_ptr<ModifyPropertyMutation> restore = make(key, entry.value());
      restore->set_base_len(base_len);
      entries.push_back({key, row, std::move(restore)});
    }
    ++row;
  };
  // The restore column of the rows.
  constexpr int kNone = -1;
  constexpr int kMerge = pb::merge;
  constexpr int kInsert = pb::insert;
#define BREVANE_ROW(kind, field, Message, accessor, list, Setter, undo, restore)    \
  if constexpr (restore != kNone) {                                                 \
    collect(document.list(), [](int64_t key, const model::Message& value) {         \
      return MakeEntry<pb::kind>(key, value, static_cast<pb::ModifyMode>(restore)); \
    });                                                                             \
  }
  BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
  std::ranges::stable_sort(entries, [](const RestoredEntry& a, const RestoredEntry& b) {
    return a.key < b.key || (a.key == b.key && a.row < b.row);
  });
  for (RestoredEntry& entry : entries) out.push_back(std::move(entry.mutation));
}

// The ranges of `list` that the deletion of [start, end) moves or removes, as they are to be once
// the text is back. The deletion moves the points in [first, end] to `start`, where `first` is
// start + 1, or `start` when the deletion takes the ranges at its start, and removes the ranges
// that it leaves without a point outside [first, end). Putting the text back at `start` returns
// every other point to its place.
template <typename List>
void RevertDeletedRanges(const List& list, int64_t start, int64_t end, bool takes_start,
                         int64_t base_len, MutationList& out) {
  const int64_t first = takes_start ? start : start + 1;
  const auto moved = [&](int64_t point) { return first <= point && point <= end; };
  const auto displaced = [&](int64_t point) { return moved(point) && point != start; };
  // Where a point is once the text is deleted.
  const auto after = [&](int64_t point) {
    return point < first ? point : moved(point) ? start : point - (end - start);
  };
  const auto add = [&](auto made) {
    made->set_base_len(base_len);
    out.push_back(std::move(made));
  };
  // The displaced points are those in [start + 1, end].
  for (const auto& range : list.FindRangesMeeting(start + 1, end)) {
    if (!displaced(range.start) && !displaced(range.end)) continue;
    const bool removed = first <= range.start && range.end < end;
    if (!removed) {
      add(std::make_shared<DeleteRangeMutation>(after(range.start), after(range.end),
                                                *range.value));
    }
    add(std::make_shared<InsertRangeMutation>(range.start, range.end, *range.value));
  }
}

// The empty ranges at 0 of `list`. Deleting text from 0 removes them, so the deletion that undoes
// an insertion at 0 has to put them back, and so has the undo of a deletion from 0.
template <typename List>
void RestoreEmptyRangesAtStart(const List& list, int64_t base_len, MutationList& out) {
  const auto entry = list.FindExact(0);
  if (!entry) return;
  const auto& points = entry.value().points;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i].type != propertylist::PointType::kEnd) continue;
    for (size_t j = 0; j < points.size(); ++j) {
      if (j == i || points[j].value != points[i].value) continue;
      auto restore = std::make_shared<InsertRangeMutation>(0, 0, *points[i].value);
      restore->set_base_len(base_len);
      out.push_back(std::move(restore));
    }
  }
}

}  // namespace

void ReverseInsertTextMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                               bool applied, MutationList& out) {
  const auto& insert = static_cast<const InsertTextMutation&>(*mutation);
  const int64_t length = std::ssize(insert.text());
  const int64_t base_len = document.length() + (applied ? 0 : length);
  out.push_back(
      std::make_shared<DeleteTextMutation>(insert.index(), insert.index() + length, base_len));
  if (insert.index() != 0 || length == 0) return;
#define BREVANE_ROW(kind, field, Message, accessor, list, ...) \
  RestoreEmptyRangesAtStart(document.list(), base_len - length, out);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

// The text comes back first, then its runs, then the entries of its characters, then its ranges.
// A span outside the text is taken as its part inside it.
void ReverseDeleteTextMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                               bool applied, MutationList& out) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(*mutation);
  const int64_t start = std::clamp<int64_t>(deletion.start_index(), 0, document.length());
  const int64_t end = std::clamp<int64_t>(deletion.end_index(), start, document.length());
  std::u16string text = document.SubText(start, end - start);
  const int64_t length = std::ssize(text);
  const int64_t base_after = document.length() - (applied ? 0 : length);
  const int64_t base_before = base_after + length;
  out.push_back(std::make_shared<InsertTextMutation>(std::move(text), start, base_after));
  RestoreRuns(document, start, end, base_before, out);
  RestoreEntries(document, start, end, base_before, out);
  if (start == end) return;
  const bool takes_start = document.DeletionTakesRangesAtStart(start, end - start);
  RevertDeletedRanges(document.comment_ranges(), start, end, takes_start, base_before, out);
  RevertDeletedRanges(document.bookmarks(), start, end, takes_start, base_before, out);
  RevertDeletedRanges(document.revision_ranges(), start, end, takes_start, base_before, out);
  RevertDeletedRanges(document.quote_ranges(), start, end, takes_start, base_before, out);
  RevertDeletedRanges(document.permission_ranges(), start, end, takes_start, base_before, out);
  // The range marks of the comments whose references all go, wherever they are. A range that the
  // lines above put back already is not inserted again.
  for (const std::string& id : CommentsReferencedOnlyIn(document, start, end)) {
    const Int64Range range = document.comment_ranges().FindRange(id);
    if (!range.IsValid()) continue;
    for (const auto& point : document.comment_ranges().FindExact(range.start).value().points) {
      if (point.id() != id) continue;
      auto restore = std::make_shared<InsertRangeMutation>(range.start, range.end, *point.value);
      restore->set_base_len(base_before);
      out.push_back(std::move(restore));
      break;
    }
  }
  if (!takes_start) return;
  // Deleting text from 0 removes the empty ranges there too.
#define BREVANE_ROW(kind, field, Message, accessor, list, ...) \
  RestoreEmptyRangesAtStart(document.list(), base_before, out);
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

// An id that its list holds already is not inserted again, so there is nothing to take away.
void ReverseInsertRangeMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                                bool, MutationList& out) {
  const auto& insert = static_cast<const RangeMutation&>(*mutation);
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                                \
  if (const model::Message* range = insert.accessor();                                        \
      range != nullptr && document.list().FindAllById({range->id().value()}).empty()) {       \
    out.push_back(                                                                            \
        std::make_shared<DeleteRangeMutation>(insert.start_idx(), insert.end_idx(), *range)); \
    return;                                                                                   \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

// The range goes back where it is now. The positions that the deletion carries need not be those:
// a deletion by id that follows a restored text, as in the undo of a text deletion, carries where
// the range was without the text.
void ReverseDeleteRangeMutation(const std::shared_ptr<Mutation>& mutation, const Document& document,
                                bool, MutationList& out) {
  const auto& deletion = static_cast<const RangeMutation&>(*mutation);
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                                    \
  if (const model::Message* range = deletion.accessor()) {                                        \
    const Int64Range now = document.list().FindRange(range->id().value());                        \
    if (now.IsValid()) {                                                                          \
      out.push_back(std::make_shared<InsertRangeMutation>(now.start, now.end, *range));           \
      return;                                                                                     \
    }                                                                                             \
    out.push_back(                                                                                \
        std::make_shared<InsertRangeMutation>(deletion.start_idx(), deletion.end_idx(), *range)); \
    return;                                                                                       \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

}  // namespace brevane::docs::core::doc::apply
