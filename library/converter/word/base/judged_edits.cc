#include "converter/word/base/judged_edits.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/extract/extract_command.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/structure/nesting_levels.h"
#include "collab/core/doc/structure/touched_spans.h"
#include "collab/core/doc/transformer/rules.h"
#include "collab/core/doc/transformer/transformer.h"
#include "converter/base/timer_watcher.h"

namespace brevane::docs::converter::word {
namespace {

// The moves of controls' marks and the paragraph marks added, made in a text of `length` units
// once they are made, as edits of their own behind `unseen`: each move, the deletion of the mark
// and its insertion where it went (the unit inserted, a start or an end mark as the mark is, stands
// for it, whose entry the edit does not carry), each control's end mark put back, its insertion,
// then the added paragraph marks, each its insertion, as the repairs made them.
void AddUnseen(const std::vector<core::doc::MarkMove>& moves, int64_t length,
               core::CommandList& unseen) {
  auto added = std::make_shared<core::doc::DocCommand>();
  length -= std::ranges::count(moves, core::doc::MarkMove::kAdded, &core::doc::MarkMove::from);
  for (const core::doc::MarkMove& move : moves) {
    if (move.from == core::doc::MarkMove::kAdded &&
        move.added != core::PlaceHolder::kParagraphReturn) {
      // A control's end mark put back, an edit of its own, which TakeOutKeptEnds looks for.
      auto kept = std::make_shared<core::doc::DocCommand>();
      kept->AddMutation<core::doc::InsertTextMutation>(std::u16string(1, move.added), move.to,
                                                       length++);
      unseen.push_back(std::move(kept));
      continue;
    }
    if (move.from == core::doc::MarkMove::kAdded) {
      added->AddMutation<core::doc::InsertTextMutation>(
          std::u16string(1, core::PlaceHolder::kParagraphReturn), move.to, length++);
      continue;
    }
    auto moved = std::make_shared<core::doc::DocCommand>();
    moved->AddMutation<core::doc::DeleteTextMutation>(move.from, move.from + 1, length);
    moved->AddMutation<core::doc::InsertTextMutation>(
        std::u16string(1, move.start ? core::PlaceHolder::kSdtStart : core::PlaceHolder::kSdtEnd),
        move.to, length - 1);
    unseen.push_back(std::move(moved));
  }
  if (!added->mutations().empty()) unseen.push_back(std::move(added));
}

// Whether `edit` holds a control's mark put in again where a repair moved it.
bool MovesMark(const core::Command& edit) {
  return std::ranges::any_of(edit.mutations(), [](const std::shared_ptr<core::Mutation>& mutation) {
    const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation);
    if (insertion == nullptr || insertion->Text().size() != 1) return false;
    const char16_t unit = insertion->Text().front();
    return unit == core::PlaceHolder::kSdtStart || unit == core::PlaceHolder::kSdtEnd;
  });
}

// Whether `first` and `second` take a unit out and put it in again at the same place.
bool PutBack(const core::Mutation& first, const core::Mutation& second) {
  const auto* deletion = core::doc::MutationCast<core::doc::DeleteTextMutation>(first);
  const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(second);
  return deletion != nullptr && insertion != nullptr && insertion->Text().size() == 1 &&
         deletion->end_idx() == deletion->start_idx() + 1 &&
         insertion->Index() == deletion->start_idx();
}

// `unseen` without the moves that the edits since have made to nothing: a mark taken out and put
// in again where it was, as the undo of the text that it passed over leaves it.
void DropMovesUndone(core::CommandList& unseen) {
  for (std::shared_ptr<core::Command>& command : unseen) {
    core::MutationList kept;
    const core::MutationList& mutations = command->mutations();
    for (size_t i = 0; i < mutations.size(); ++i) {
      if (i + 1 < mutations.size() && PutBack(*mutations[i], *mutations[i + 1])) {
        ++i;
      } else {
        kept.push_back(mutations[i]);
      }
    }
    if (kept.size() != mutations.size()) command->set_mutations(std::move(kept));
  }
  std::erase_if(unseen, [](const std::shared_ptr<core::Command>& command) {
    return command->mutations().empty();
  });
}

// Where the unit at `at` stands once `mutations` are made, or nothing where one of them deletes it.
std::optional<int64_t> PlaceAfter(std::span<const core::Mutation* const> mutations, int64_t at) {
  for (const core::Mutation* later : mutations) {
    if (const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*later)) {
      if (insertion->Index() <= at) at += static_cast<int64_t>(insertion->Text().size());
    } else if (const auto* deletion =
                   core::doc::MutationCast<core::doc::DeleteTextMutation>(*later)) {
      if (deletion->start_idx() <= at && at < deletion->end_idx()) return std::nullopt;
      if (deletion->end_idx() <= at) at -= deletion->end_idx() - deletion->start_idx();
    }
  }
  return at;
}

// The units at `points` once `mutation` is made, less those that it deletes.
void PlaceAllAfter(const core::Mutation& mutation, std::vector<int64_t>& points) {
  const core::Mutation* const made[] = {&mutation};
  std::vector<int64_t> placed;
  for (const int64_t at : points) {
    if (const std::optional<int64_t> moved = PlaceAfter(made, at)) placed.push_back(*moved);
  }
  points = std::move(placed);
}

// Where the start marks of controls that the moves `unseen` put in stand once they are made.
std::vector<int64_t> MovedStarts(const core::CommandList& unseen) {
  constexpr char16_t kStart = core::PlaceHolder::kSdtStart;
  std::vector<int64_t> starts;
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      PlaceAllAfter(*mutation, starts);
      const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation);
      if (insertion && insertion->Text() == std::u16string_view(&kStart, 1)) {
        starts.push_back(insertion->Index());
      }
    }
  }
  return starts;
}

// A range of `command`, carried past the moves, that starts at a start mark that they put in
// front of the text where it starts for its sender took the mark in, as text put in at a range's
// start lands inside it: it starts behind the mark, as a range put in with that text in the
// command that made the move does. `starts` are the marks' indices in the document.
void StartRangesBehindMovedStarts(std::vector<int64_t> starts, core::doc::DocCommand& command) {
  if (starts.empty()) return;
  core::MutationList mutations = command.mutations();
  bool moved = false;
  for (std::shared_ptr<core::Mutation>& mutation : mutations) {
    const auto* range = core::doc::MutationCast<core::doc::InsertRangeMutation>(*mutation);
    if (range && range->end_idx() > range->start_idx() &&
        std::ranges::find(starts, range->start_idx()) != starts.end()) {
      auto behind = std::make_shared<core::doc::InsertRangeMutation>(range->data());
      behind->set_start_idx(range->start_idx() + 1);
      mutation = std::move(behind);
      moved = true;
    }
    PlaceAllAfter(*mutation, starts);
  }
  if (moved) command.set_mutations(std::move(mutations));
}

// Whether the paragraph mark at `at` ends an empty paragraph that no table needs behind it: the
// package ends a cell or a section that a table would end with a paragraph, and reads two tables
// with nothing between them as one.
bool NeedlessParagraph(const core::doc::Document& document, int64_t at) {
  using core::PlaceHolder;
  if (at <= 0 || document.CharAt(at) != PlaceHolder::kParagraphReturn) return false;
  const char16_t before = document.CharAt(at - 1);
  if (before == PlaceHolder::kParagraphReturn) return true;
  if (before != PlaceHolder::kTableEnd) return false;
  const char16_t next = document.CharAt(at + 1);
  return next == PlaceHolder::kParagraphReturn || !PlaceHolder::IsPlaceHolder(next);
}

// Takes out again the empty paragraphs that apply added behind tables, which the sender never
// held, once its later commands have left them needless, as an undo of the deletion that left the
// table at the end does: their removal joins `unseen`, and a line to `repairs`.
void TakeOutNeedlessParagraphs(core::doc::Document& document, core::CommandList& unseen,
                               std::vector<std::string>& repairs) {
  std::vector<const core::Mutation*> mutations;
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      mutations.push_back(mutation.get());
    }
  }
  const std::u16string paragraph_mark(1, core::PlaceHolder::kParagraphReturn);
  std::vector<int64_t> needless;
  for (size_t i = 0; i < mutations.size(); ++i) {
    const auto* added = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutations[i]);
    if (added == nullptr || added->Text() != paragraph_mark) continue;
    const std::optional<int64_t> at =
        PlaceAfter(std::span(mutations).subspan(i + 1), added->Index());
    if (at && NeedlessParagraph(document, *at)) needless.push_back(*at);
  }
  if (needless.empty()) return;
  // From the last, so that each place still holds when its paragraph is taken out.
  std::ranges::sort(needless, std::greater<>());
  auto removal = std::make_shared<core::doc::DocCommand>();
  for (const int64_t at : needless) {
    removal->AddMutation<core::doc::DeleteTextMutation>(at, at + 1, document.length());
    std::ignore = document.DeleteText(at, 1);
    repairs.push_back(Format(
        "the empty paragraph added behind a table at {} is taken out again: nothing needs it there",
        at));
  }
  unseen.push_back(std::move(removal));
}

// Whether `command` deletes the mark that the move `edit`, made on the same text, takes out.
bool TakesMovedMark(const core::Command& command, const core::Command& edit) {
  const auto* taken =
      core::doc::MutationCast<core::doc::DeleteTextMutation>(*edit.mutations().front());
  if (taken == nullptr) return false;
  std::vector<const core::Mutation*> mutations;
  for (const std::shared_ptr<core::Mutation>& mutation : command.mutations()) {
    mutations.push_back(mutation.get());
  }
  return !PlaceAfter(mutations, taken->start_idx());
}

// Whether `text` holds whole controls only: as many start marks as end marks, none of them
// ending a control that starts in front of it.
bool WholeControls(std::u16string_view text) {
  int64_t open = 0;
  for (const char16_t unit : text) {
    if (unit == core::PlaceHolder::kSdtStart) ++open;
    if (unit == core::PlaceHolder::kSdtEnd && --open < 0) return false;
  }
  return open == 0;
}

// Appends to `out` the deletions of the ranges of `document` that meet [first, last], each made
// against a text of `base_len`, where each lies inside that span, and to `back` their insertions
// `offset` places on, made against `back_len`; false, with nothing appended, where one reaches
// beyond the span, which a deletion around it would change.
bool MoveRangesInside(const core::doc::Document& document, int64_t first, int64_t last,
                      int64_t offset, int64_t base_len, int64_t back_len, core::MutationList& out,
                      core::MutationList& back) {
  core::MutationList deleted;
  core::MutationList put;
  bool inside = true;
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                                  \
  for (const auto& range : document.list().FindRangesMeeting(first, last)) {                    \
    if (range.start < first || range.end > last) {                                              \
      inside = false;                                                                           \
      break;                                                                                    \
    }                                                                                           \
    auto gone =                                                                                 \
        std::make_shared<core::doc::DeleteRangeMutation>(range.start, range.end, *range.value); \
    gone->set_base_len(base_len);                                                               \
    deleted.push_back(std::move(gone));                                                         \
    auto again = std::make_shared<core::doc::InsertRangeMutation>(                              \
        range.start + offset, range.end + offset, *range.value);                                \
    again->set_base_len(back_len);                                                              \
    put.push_back(std::move(again));                                                            \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  if (!inside) return false;
  std::ranges::move(deleted, std::back_inserter(out));
  std::ranges::move(put, std::back_inserter(back));
  return true;
}

// Whether `kind` is a list of ranges, which go by their ids rather than by keys.
bool ListsRanges(core::doc::ListKind kind) {
  using core::doc::ListKind;
  return kind == ListKind::kCommentRanges || kind == ListKind::kQuoteRanges ||
         kind == ListKind::kBookmarks || kind == ListKind::kRevisionRanges ||
         kind == ListKind::kPermissionRanges;
}

// Where the deletion [start, end) of `document` and the mark at `at` apart from it, which a move
// put beyond the text between them, hold whole controls, and the ranges that meet that text lie
// inside it, as a control deleted whole without the text that it took is: one deletion of all
// three, which deletes whole controls, and the text typed back where the deletion leaves it, with
// its runs, the properties of its marks and its ranges. Empty otherwise.
core::MutationList TakeMarkApart(const core::doc::Document& document, int64_t start, int64_t end,
                                 int64_t at, int64_t base_len) {
  const bool in_front = at < start;
  const int64_t first = in_front ? at + 1 : end;
  const int64_t last = in_front ? start : at;
  const int64_t from = in_front ? at : start;
  const int64_t to = in_front ? end : at + 1;
  std::u16string kept = document.SubText(first, last - first);
  if (kept.empty() || !WholeControls(document.SubText(from, to - from))) return {};
  const int64_t length = std::ssize(kept);
  const int64_t closed = base_len - (to - from);
  core::MutationList made;
  core::MutationList ranges;
  if (!MoveRangesInside(document, first, last, from - first, base_len, closed + length, made,
                        ranges)) {
    return {};
  }
  made.push_back(std::make_shared<core::doc::DeleteTextMutation>(from, to, base_len));
  made.push_back(std::make_shared<core::doc::InsertTextMutation>(std::move(kept), from, closed));
  // Each run's piece of the kept text, with exactly what the run had.
  int64_t piece = first;
  for (auto run = document.runs().FindUpper(first); run && piece < last; ++run) {
    const int64_t piece_end = std::min(run.position(), last);
    auto restore = std::make_shared<core::doc::ModifyPropertyMutation>(
        from + piece - first, from + piece_end - first, run.value(),
        core::doc::mutation::pb::insert);
    restore->set_base_len(closed + length);
    made.push_back(std::move(restore));
    piece = piece_end;
  }
  // The properties of the marks among it, each where its mark is typed back.
  core::MutationList marks;
  document.ForEachList([&](core::doc::ListKind kind, const auto&) {
    if (kind == core::doc::ListKind::kRuns || ListsRanges(kind)) return;
    core::doc::AddMutations(marks, document, kind, {first + 1, last + 1});
  });
  core::doc::AdjustIndecisWithOffset(marks, from - first);
  for (std::shared_ptr<core::Mutation>& mark : marks) {
    core::doc::AsDocMutation(*mark).set_base_len(closed + length);
    made.push_back(std::move(mark));
  }
  std::ranges::move(ranges, std::back_inserter(made));
  return made;
}

// Where `command`, carried past the move `edit` into `document`, deleted the moved mark where its
// sender holds it, and the mark still stands at the edge of its one deletion where the move put
// it, as a control deleted whole with the text that it took does: the deletion takes the mark
// too, where that leaves it deleting whole controls, and the move is left with nothing. The same
// where the mark stands apart from the deletion beyond the text that it took (TakeMarkApart),
// which stays.
void TakeMarkLeftBeside(const core::doc::Document& document, core::Command& command,
                        core::Command& edit) {
  if (edit.mutations().size() != 1 || command.mutations().size() != 1) return;
  const auto* mark = core::doc::MutationCast<core::doc::InsertTextMutation>(*edit.mutations()[0]);
  const auto* deletion =
      core::doc::MutationCast<core::doc::DeleteTextMutation>(*command.mutations()[0]);
  if (mark == nullptr || deletion == nullptr || mark->Text().size() != 1) return;
  int64_t start = deletion->start_idx();
  int64_t end = deletion->end_idx();
  if (start < 0 || end < start || end > document.length()) return;
  if (mark->Index() != start && mark->Index() != start - 1) {
    // The mark's place in `document`: the move's place is in the text without the deletion.
    const int64_t at = mark->Index() < start ? mark->Index() : mark->Index() + (end - start);
    if (at < 0 || at >= document.length() || document.CharAt(at) != mark->Text()[0]) return;
    core::MutationList apart = TakeMarkApart(document, start, end, at, deletion->base_len());
    if (apart.empty()) return;
    command.set_mutations(std::move(apart));
    edit.set_mutations({});
    return;
  }
  if (mark->Index() == start) {
    ++end;
  } else {
    --start;
  }
  if (start < 0 || end > document.length() ||
      !WholeControls(document.SubText(start, end - start))) {
    return;
  }
  command.set_mutations(
      {std::make_shared<core::doc::DeleteTextMutation>(start, end, deletion->base_len())});
  edit.set_mutations({});
}

// The end marks of controls that apply put back behind the deletion of a table's last rows
// (PutBackControlEnds), the last of `unseen`, which the sender never held, are taken out again,
// one for each end mark of a control that `command` types, as the undo of that deletion types the
// rows back with the marks where they stood: the controls end there again, nested ones too. The
// end marks of controls that the command types whole do not count.
void TakeOutKeptEnds(core::doc::Document& document, core::CommandList& unseen,
                     const core::doc::DocCommand& command, std::vector<std::string>& repairs) {
  const std::u16string end_mark(1, core::PlaceHolder::kSdtEnd);
  int64_t typed = 0;
  for (const std::shared_ptr<core::Mutation>& mutation : command.mutations()) {
    if (const auto* insertion = core::doc::MutationCast<core::doc::InsertTextMutation>(*mutation)) {
      typed +=
          std::max<int64_t>(std::ranges::count(insertion->Text(), core::PlaceHolder::kSdtEnd) -
                                std::ranges::count(insertion->Text(), core::PlaceHolder::kSdtStart),
                            0);
    }
  }
  for (; typed > 0 && !unseen.empty() && unseen.back()->mutations().size() == 1; --typed) {
    const auto* kept =
        core::doc::MutationCast<core::doc::InsertTextMutation>(*unseen.back()->mutations().front());
    if (kept == nullptr || kept->Text() != end_mark) return;
    const int64_t at = kept->Index();
    if (at < 0 || at >= document.length() || document.CharAt(at) != core::PlaceHolder::kSdtEnd) {
      return;
    }
    std::ignore = document.DeleteText(at, 1);
    unseen.pop_back();
    repairs.push_back(Format(
        "the end mark put back at {} is taken out again: the command types the control's end mark "
        "back where it stood",
        at));
  }
}

// A control's mark that an edit of `unseen` moved (AddUnseen): where it was taken out, where it
// stands now, and which mark it is.
struct MovedMark {
  int64_t from = 0;
  int64_t to = 0;
  char16_t unit = core::PlaceHolder::kSdtEnd;
};

std::optional<MovedMark> MovedMarkOf(const core::Command& edit) {
  const core::MutationList& move = edit.mutations();
  if (move.size() != 2) return std::nullopt;
  const auto* taken = core::doc::MutationCast<core::doc::DeleteTextMutation>(*move[0]);
  const auto* put = core::doc::MutationCast<core::doc::InsertTextMutation>(*move[1]);
  if (taken == nullptr || put == nullptr || put->Text().size() != 1 ||
      (put->Text()[0] != core::PlaceHolder::kSdtEnd &&
       put->Text()[0] != core::PlaceHolder::kSdtStart)) {
    return std::nullopt;
  }
  return MovedMark{taken->start_idx(), put->Index(), put->Text()[0]};
}

// The marks of the controls that a repair moved over the text that the deletion of a paragraph
// mark joined to their paragraph, the last moves of `unseen`, go back where they stood where
// `command` types a paragraph mark right where the sender holds it, as the undo of the deletion
// types it back: the controls give back the text that they took. End marks were moved behind the
// text joined to a control's last paragraph (JoinTextBehindEnd), the outermost first; start marks
// in front of the text joined to its first (JoinTextBeforeStart), the outermost first too. So the
// last moves of marks of one kind that stood side by side, up to the outermost, are those of one
// join, and the paragraph mark goes behind the end marks or in front of the start marks.
void PutBackJoinedMarks(core::doc::Document& document, core::CommandList& unseen,
                        const core::doc::DocCommand& command, std::vector<std::string>& repairs) {
  if (command.mutations().empty()) return;
  const auto* typed =
      core::doc::MutationCast<core::doc::InsertTextMutation>(*command.mutations().front());
  if (typed == nullptr || typed->Text().empty() ||
      typed->Text().front() != core::PlaceHolder::kParagraphReturn) {
    return;
  }
  // How many of the last moves go back: those up to the outermost mark, beside the paragraph mark
  // typed.
  size_t count = 0;
  std::optional<MovedMark> inner;  // The move counted last.
  while (true) {
    if (count == unseen.size()) return;
    const std::optional<MovedMark> moved = MovedMarkOf(*unseen[unseen.size() - 1 - count]);
    if (!moved || (inner && moved->unit != inner->unit)) return;
    const bool end = moved->unit == core::PlaceHolder::kSdtEnd;
    const int64_t outward = end ? 1 : -1;
    if ((moved->to - moved->from) * outward <= 0 ||
        (inner && moved->from != inner->from + outward)) {
      return;
    }
    ++count;
    if (typed->Index() == (end ? moved->from + 1 : moved->from)) break;
    inner = moved;
  }
  core::doc::TouchedSpans passed;
  for (; count > 0; --count) {
    const MovedMark moved = *MovedMarkOf(*unseen.back());
    // MoveSdtMark puts a mark in front of its target, in the text as it is.
    const int64_t target = moved.to < moved.from ? moved.from + 1 : moved.from;
    if (moved.to >= document.length() || document.CharAt(moved.to) != moved.unit ||
        !core::doc::MoveSdtMark(document, moved.to, target)) {
      break;
    }
    unseen.pop_back();
    passed.Add({{std::min(moved.from, moved.to), std::max(moved.from, moved.to) + 1}, 0, true});
    repairs.push_back(Format(
        "the {} mark of the content control moved to {} goes back to {}: the command types the "
        "paragraph mark back beside it, and the control gives back the text that it took",
        moved.unit == core::PlaceHolder::kSdtEnd ? "end" : "start", moved.to, moved.from));
  }
  // The controls that the marks pass over again stand a level higher, as they stood.
  RepairControlLevels(document, passed, repairs);
}

// Where the last of `unseen` moved a control's end mark on, behind the cells pasted behind its
// table (MoveControlEndsBehind), and `command`, the sender's one deletion, takes the mark's new
// place and not its old one (the pasted cells deleted again, as the undo of the paste is): the
// mark goes back where the sender holds it, with its entry, and the move is left out of `unseen`:
// the command is carried past only the edits unseen before it (an earlier repair's paragraph mark
// added, which the sender's text lacks too).
void PutMovedEndBack(core::CommandList& unseen, const core::doc::DocCommand& command,
                     core::doc::Document& document) {
  if (unseen.empty() || command.mutations().size() != 1) return;
  const std::optional<MovedMark> moved = MovedMarkOf(*unseen.back());
  const auto* deletion =
      core::doc::MutationCast<core::doc::DeleteTextMutation>(*command.mutations().front());
  if (!moved || moved->unit != core::PlaceHolder::kSdtEnd || deletion == nullptr) return;
  // The mark stands at `at` in the document, where the units behind `from` stand one place back.
  const auto [from, at, unit] = *moved;
  if (!(from < deletion->start_idx() && deletion->start_idx() <= at && at < deletion->end_idx()) ||
      at >= document.length() || document.CharAt(at) != core::PlaceHolder::kSdtEnd ||
      !core::doc::MoveSdtMark(document, at, from)) {
    return;
  }
  unseen.pop_back();
}

// Carries `command`, made on the text of its sender, past the moves and added marks `unseen` that
// the document holds and the sender does not, and them past it, as concurrent edits are.
ErrorRef CarryPast(core::CommandList& unseen, core::doc::DocCommand& command,
                   const core::doc::Document& document) {
  // The sender's text lacks what the unseen edits added: the paragraph marks, as moves keep the
  // text's length.
  int64_t length = document.length();
  for (const std::shared_ptr<core::Command>& edit : unseen) {
    for (const std::shared_ptr<core::Mutation>& mutation : edit->mutations()) {
      length -= core::doc::transformer::TextChange(*mutation);
    }
  }
  core::doc::SetDocCommandBaseLen(command, length);
  std::vector<int64_t> starts = MovedStarts(unseen);
  std::shared_ptr<core::Command> sent = std::make_shared<core::doc::DocCommand>(std::move(command));
  const core::doc::Transformer transformer;
  for (std::shared_ptr<core::Command>& edit : unseen) {
    const bool moves = MovesMark(*edit);
    if (!moves || TakesMovedMark(*sent, *edit)) {
      ASSIGN_OR_RETURN(core::TransformResult carried,
                       transformer.Transform({edit}, sent, false, false));
      edit = std::move(carried.commands.front());
      sent = std::move(carried.command);
      // Only past the last of them does the command stand on the document's own text.
      if (moves && &edit == &unseen.back()) TakeMarkLeftBeside(document, *sent, *edit);
      continue;
    }
    // A deletion of the sender that does not take the moved mark where the sender holds it goes
    // around the mark where it stands now: text deleted from behind an end mark through the
    // paragraph's mark leaves the mark, as the sender's text does.
    ASSIGN_OR_RETURN(core::TransformResult carried,
                     transformer.Transform({sent}, edit, true, true));
    sent = std::move(carried.commands.front());
    edit = std::move(carried.command);
  }
  DropMovesUndone(unseen);
  command = std::move(static_cast<core::doc::DocCommand&>(*sent));
  StartRangesBehindMovedStarts(std::move(starts), command);
  return {};
}

// A document that holds no settings has those of a new document, which the export writes for
// it. An edit of its settings changes those: merged into nothing, it would leave the part holding
// what the edit set alone, and the package would lose the rest (the tab stops, the zoom, the
// compatibility options).
ErrorRef GiveNewDocumentSettings(core::doc::Document& document, const core::Command& edit) {
  const bool changes = std::ranges::any_of(edit.mutations(), [](const auto& mutation) {
    const auto* setting = core::doc::MutationCast<core::doc::ModifySettingMutation>(*mutation);
    return setting != nullptr && setting->setting_type() == core::doc::mutation::pb::settings;
  });
  if (!changes || document.settings().ByteSizeLong() != 0) return {};
  return document.set_settings(*core::doc::NewDocumentSettings(),
                               core::doc::Document::PartForm::kWhole);
}

}  // namespace

ErrorRef ApplyEdit(core::doc::Document& document, core::doc::DocumentCommandExecutor& executor,
                   core::doc::DocCommand command, int index, std::vector<std::string>& repairs,
                   core::CommandList& unseen) {
  if (ErrorRef failed = GiveNewDocumentSettings(document, command)) {
    return CommandFailed(std::move(failed), index);
  }
  TakeOutKeptEnds(document, unseen, command, repairs);
  PutBackJoinedMarks(document, unseen, command, repairs);
  PutMovedEndBack(unseen, command, document);
  if (!unseen.empty()) {
    if (ErrorRef failed = CarryPast(unseen, command, document)) {
      return CommandFailed(std::move(failed), index);
    }
  }
  auto result = executor.ExecuteCommandConsuming(document, std::move(command));
  if (!result.ok()) return CommandFailed(std::move(result), index);
  std::vector<std::string> made = executor.repairs();
  if (!executor.moved_marks().empty()) {
    AddUnseen(executor.moved_marks(), document.length(), unseen);
  }
  if (!unseen.empty()) TakeOutNeedlessParagraphs(document, unseen, made);
  for (const std::string& repair : made) repairs.push_back(Format("command {}: {}", index, repair));
  return {};
}

ErrorRef ApplyEdits(core::doc::Document& document, api::doc::pb::Revision& revision,
                    std::vector<std::string>& repairs, core::CommandList& unseen, int first_command,
                    core::doc::RepairMemory* memory) {
  core::doc::DocumentCommandExecutor executor;
  executor.set_judges_structure(true);
  if (memory != nullptr) executor.set_repair_memory(memory);
  for (int i = first_command; i < revision.commands_size(); ++i) {
    RETURN_IF_ERROR(ApplyEdit(document, executor,
                              core::doc::DocCommand(std::move(*revision.mutable_commands(i))), i,
                              repairs, unseen));
  }
  return {};
}

ErrorRef ApplyEditsToDocument(core::doc::Document& document, api::doc::pb::Revision revision,
                              std::vector<std::string>& repairs, core::CommandList& unseen,
                              int first_command, core::doc::RepairMemory* memory) {
  TimerWatcher<> timer("ExportDocApply");
  return ApplyEdits(document, revision, repairs, unseen, first_command, memory);
}

}  // namespace brevane::docs::converter::word
