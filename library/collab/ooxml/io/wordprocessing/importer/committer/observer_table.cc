#include "collab/ooxml/io/wordprocessing/importer/committer/observer_table.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/strings/hash.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/common/vml/watermark.h"
#include "collab/core/doc/document/change_ids.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/core/doc/propertylist/property_merge.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"

namespace brevane::docs::ooxml::importer::doc::committer {
namespace {

constexpr Logger kLog{"Importer-Committer"};
constexpr Logger kMoveLog{"MoveRangeObserver-Committer"};
constexpr Logger kCustomXmlLog{"CustomXmlRangeObserver-Committer"};

using core::doc::propertylist::FtnEdnType;

// The row function of an observer that takes messages of type T.
template <typename Set, typename T, void (*kObserve)(Set&, std::unique_ptr<T>)>
bool Take(Set& set, MessagePtr& message) {
  std::unique_ptr<T> typed = TakeAs<T>(message);
  if (!typed) return false;
  kObserve(set, std::move(typed));
  return true;
}

template <typename T, void (*kObserve)(StoryObservers&, std::unique_ptr<T>)>
constexpr StoryObserverFn kStory = &Take<StoryObservers, T, kObserve>;

int64_t End(const StoryObservers& story) { return story.left_scope().end; }

// ---- Paragraphs, runs and math ----

template <typename T>
std::unique_ptr<model::CTRevisionPr> MuteRevisionPr(const T& change) {
  auto revision = std::make_unique<model::CTRevisionPr>();
  if (change.has_id()) *revision->mutable_id() = change.id();
  if (change.has_author()) *revision->mutable_author() = change.author();
  if (change.has_date()) *revision->mutable_date() = change.date();
  return revision;
}

template <>
std::unique_ptr<model::CTRevisionPr> MuteRevisionPr(const model::CTMoveBookmark& start) {
  auto revision = std::make_unique<model::CTRevisionPr>();
  *revision->mutable_author() = start.author();
  *revision->mutable_name() = start.name();
  *revision->mutable_id() = start.id();
  revision->set_displaced_by_custom_xml(start.displaced_by_custom_xml());
  if (start.has_date()) *revision->mutable_date() = start.date();
  if (start.has_col_first()) *revision->mutable_col_first() = start.col_first();
  if (start.has_col_last()) *revision->mutable_col_last() = start.col_last();
  return revision;
}

// Each change of a paragraph's mark claims its id among those of the document's other changes, as
// a change around runs does.
void SendMarkRevisions(StoryObservers& story, int64_t end,
                       const model::EGParaRPrTrackChanges& changes) {
  const std::pair<const model::CTTrackChange* (*)(const model::EGParaRPrTrackChanges&),
                  model::STRevisionType>
      kKinds[] = {
          {[](const model::EGParaRPrTrackChanges& c) { return c.has_del() ? &c.del() : nullptr; },
           model::STRevisionType_paraDel},
          {[](const model::EGParaRPrTrackChanges& c) { return c.has_ins() ? &c.ins() : nullptr; },
           model::STRevisionType_paraIns},
          {[](const model::EGParaRPrTrackChanges& c) {
             return c.has_move_from() ? &c.move_from() : nullptr;
           },
           model::STRevisionType_paraMoveFrom},
          {[](const model::EGParaRPrTrackChanges& c) {
             return c.has_move_to() ? &c.move_to() : nullptr;
           },
           model::STRevisionType_paraMoveTo},
      };
  for (const auto& [get, type] : kKinds) {
    const model::CTTrackChange* change = get(changes);
    if (!change) continue;
    std::unique_ptr<model::CTRevisionPr> revision = MuteRevisionPr(*change);
    revision->set_type(type);
    revision->mutable_id()->set_value(story.revision_ids().Claim(revision->id().value()));
    story.Send(InsertRangeCommand(end - 1, end, std::move(*revision)));
  }
}

// Merges the run properties of a paragraph's mark, whose tracked changes are gone, into `mark`,
// which holds none yet, as the merge by name does. The two types share their formatting fields,
// which go over by the merge written for run properties; only a change of the properties, whose
// type differs, is merged by name, with the reflection whose first use builds the descriptors of
// the word model's files.
void TakeMarkProperties(model::CTParaRPr& source, model::CTRPrWml& mark) {
  model::CTRPrWml patch;
#define BREVANE_MOVE_FIELD(kind, field) \
  if (source.has_##field()) patch.set_allocated_##field(source.release_##field());
  BREVANE_RUN_FORMATTING_FIELDS(BREVANE_MOVE_FIELD)
#undef BREVANE_MOVE_FIELD
  if (!core::doc::propertylist::MergePatch(&mark, patch).ok()) return;
  if (source.has_r_pr_change()) {
    (void)core::protoutil::Copy(mark.mutable_r_pr_change(), source.r_pr_change());
  }
}

// The paragraph's properties, and the run properties and tracked changes of its mark, go on the
// mark, the last character of its scope.
void ObserveParagraph(StoryObservers& story, std::unique_ptr<model::CTP> paragraph) {
  const int64_t end = End(story);
  // Taken from the paragraph as they are, as are the other marks' properties below.
  std::unique_ptr<model::CTPPr> owned(paragraph->has_p_pr() ? paragraph->release_p_pr()
                                                            : new model::CTPPr());
  model::CTPPr& properties = *owned;
  core::doc::ClaimChangeIds(story.revision_ids(), properties);
  auto mark = std::make_unique<model::CTRPrWml>();
  if (properties.has_r_pr()) {
    model::CTParaRPr& mark_source = *properties.mutable_r_pr();
    if (mark_source.has_eg_para_r_pr_track_changes()) {
      SendMarkRevisions(story, end, mark_source.eg_para_r_pr_track_changes());
      mark_source.clear_eg_para_r_pr_track_changes();
    }
    TakeMarkProperties(mark_source, *mark);
  }
  core::doc::ClaimChangeIds(story.revision_ids(), *mark);
  mark->set_is_placeholder(true);
  properties.clear_r_pr();
  story.SendMark(end, std::move(owned));
  story.SendRun(end - 1, end, std::move(mark));
}

// A run's properties cover all that it wrote.
void ObserveRun(StoryObservers& story, std::unique_ptr<model::CTRWml> run) {
  const core::Int64Range range = story.left_scope();
  if (range.start == range.end) return;
  // Taken from the run as it is, which goes with the message.
  std::unique_ptr<model::CTRPrWml> properties(run->has_r_pr() ? run->release_r_pr()
                                                              : new model::CTRPrWml());
  core::doc::ClaimChangeIds(story.revision_ids(), *properties);
  story.SendRun(range.start, range.end, std::move(properties));
}

void ObserveMathRun(StoryObservers& story, std::unique_ptr<model::CTRShdM> run) {
  const core::Int64Range range = story.left_scope();
  model::CTRPrWml properties;
  if (run->eg_r_pr().has_r_pr()) properties = std::move(*run->mutable_eg_r_pr()->mutable_r_pr());
  core::doc::ClaimChangeIds(story.revision_ids(), properties);
  story.Send(UpdatePropertyCommand(range.start, range.end, std::move(properties)));
}

// ---- Properties of the mark that ends the scope ----

template <typename T>
void ObserveMark(StoryObservers& story, std::unique_ptr<T> message) {
  story.SendMark(End(story), std::move(message));
}

// Those that nothing is attached to when the scope ends at the story's start.
template <typename T>
void ObserveMarkAfterStart(StoryObservers& story, std::unique_ptr<T> message) {
  if (End(story) > 0) ObserveMark(story, std::move(message));
}

void ObserveFieldChar(StoryObservers& story, std::unique_ptr<model::CTFldChar> field) {
  if (End(story) <= 0) return;
  const model::STFldCharType type = field->fld_char_type();
  ObserveMark(story, std::move(field));
  story.OnFieldChar(type);
}

// ---- Tables ----

// Where a cell lies in its table, which says which of its row's exception borders are its own.
struct CellPlace {
  bool first_row;
  bool last_row;
  bool first_cell;
  bool last_cell;
};

// The borders that a row's exceptions give one of its cells, as Word resolves them: the cell's
// own border wins, then the row's exception, then the table. The table's outer edges take the
// exception's outer borders, the edges between rows and between cells its inside ones. The start
// and end borders go with the left and right ones: a cell that sets either keeps its edge.
void FillBorders(const model::CTTblBorders& row, const CellPlace& at, model::CTTcBorders& cell) {
  if (!cell.has_top()) {
    if (at.first_row && row.has_top()) *cell.mutable_top() = row.top();
    if (!at.first_row && row.has_inside_h()) *cell.mutable_top() = row.inside_h();
  }
  if (!cell.has_bottom()) {
    if (at.last_row && row.has_bottom()) *cell.mutable_bottom() = row.bottom();
    if (!at.last_row && row.has_inside_h()) *cell.mutable_bottom() = row.inside_h();
  }
  if (!cell.has_left() && !cell.has_start()) {
    if (at.first_cell && row.has_left()) *cell.mutable_left() = row.left();
    if (at.first_cell && row.has_start()) *cell.mutable_start() = row.start();
    if (!at.first_cell && row.has_inside_v()) *cell.mutable_left() = row.inside_v();
  }
  if (!cell.has_right() && !cell.has_end()) {
    if (at.last_cell && row.has_right()) *cell.mutable_right() = row.right();
    if (at.last_cell && row.has_end()) *cell.mutable_end() = row.end();
    if (!at.last_cell && row.has_inside_v()) *cell.mutable_right() = row.inside_v();
  }
}

// The exception's margins on each side where the cell sets none.
void FillMargins(const model::CTTblCellMar& row, model::CTTcMar& cell) {
  if (!cell.has_top() && row.has_top()) *cell.mutable_top() = row.top();
  if (!cell.has_bottom() && row.has_bottom()) *cell.mutable_bottom() = row.bottom();
  if (!cell.has_left() && !cell.has_start()) {
    if (row.has_left()) *cell.mutable_left() = row.left();
    if (row.has_start()) *cell.mutable_start() = row.start();
  }
  if (!cell.has_right() && !cell.has_end()) {
    if (row.has_right()) *cell.mutable_right() = row.right();
    if (row.has_end()) *cell.mutable_end() = row.end();
  }
}

template <typename T>
bool Same(const T& a, const T& b) {
  return a.SerializeAsString() == b.SerializeAsString();
}

// Clears `field` of `exception` where `table` holds the same.
#define BREVANE_DROP_SAME(exception, table, field)            \
  do {                                                        \
    if ((exception).has_##field() && (table).has_##field() && \
        Same((exception).field(), (table).field()))           \
      (exception).clear_##field();                            \
  } while (false)
// The sides that borders and margins share.
#define BREVANE_SIDES(exception, table)        \
  BREVANE_DROP_SAME(exception, table, top);    \
  BREVANE_DROP_SAME(exception, table, bottom); \
  BREVANE_DROP_SAME(exception, table, left);   \
  BREVANE_DROP_SAME(exception, table, start);  \
  BREVANE_DROP_SAME(exception, table, right);  \
  BREVANE_DROP_SAME(exception, table, end)

// What the exceptions say beyond the table's own properties. Writers repeat the table's
// properties in every row, and a cell that took them would keep what the table gives it anyway.
void DropTablesOwn(const model::CTTblPr& table, model::CTTblPrEx& exceptions) {
  if (exceptions.has_tbl_borders() && table.has_tbl_borders()) {
    model::CTTblBorders& borders = *exceptions.mutable_tbl_borders();
    const model::CTTblBorders& own = table.tbl_borders();
    BREVANE_SIDES(borders, own);
    BREVANE_DROP_SAME(borders, own, inside_h);
    BREVANE_DROP_SAME(borders, own, inside_v);
  }
  if (exceptions.has_tbl_cell_mar() && table.has_tbl_cell_mar()) {
    model::CTTblCellMar& margins = *exceptions.mutable_tbl_cell_mar();
    const model::CTTblCellMar& own = table.tbl_cell_mar();
    BREVANE_SIDES(margins, own);
  }
  BREVANE_DROP_SAME(exceptions, table, shd);
}

#undef BREVANE_SIDES
#undef BREVANE_DROP_SAME

bool HoldsCellExceptions(const model::CTTblPrEx& exceptions) {
  return exceptions.has_tbl_borders() || exceptions.has_tbl_cell_mar() || exceptions.has_shd();
}

void FillCell(const model::CTTblPrEx& exceptions, const CellPlace& at, model::CTTcPr& cell) {
  if (exceptions.has_tbl_borders()) {
    const bool had = cell.has_tc_borders();
    FillBorders(exceptions.tbl_borders(), at, *cell.mutable_tc_borders());
    if (!had && cell.tc_borders().ByteSizeLong() == 0) cell.clear_tc_borders();
  }
  if (exceptions.has_tbl_cell_mar()) {
    const bool had = cell.has_tc_mar();
    FillMargins(exceptions.tbl_cell_mar(), *cell.mutable_tc_mar());
    if (!had && cell.tc_mar().ByteSizeLong() == 0) cell.clear_tc_mar();
  }
  if (exceptions.has_shd() && !cell.has_shd()) *cell.mutable_shd() = exceptions.shd();
}

// The row's own cell spacing and justification are the exception's where the row sets none. The
// model holds the row's width, indent, layout and look nowhere.
void FillRow(const model::CTTblPrEx& exceptions, model::CTTrPr& row) {
  if (exceptions.has_tbl_cell_spacing() && !row.has_tbl_cell_spacing())
    *row.mutable_tbl_cell_spacing() = exceptions.tbl_cell_spacing();
  if (exceptions.has_jc() && !row.has_jc()) *row.mutable_jc() = exceptions.jc();
}

void SendCells(StoryObservers& story, std::vector<PendingTables::Cell>& cells,
               const model::CTTblPrEx* exceptions, bool first_row, bool last_row) {
  for (size_t i = 0; i < cells.size(); ++i) {
    PendingTables::Cell& cell = cells[i];
    if (exceptions)
      FillCell(*exceptions, {first_row, last_row, i == 0, i + 1 == cells.size()}, cell.properties);
    story.Send(UpdatePropertyCommand(cell.end, std::move(cell.properties)));
  }
  cells.clear();
}

// The trailing entries of `pending` that begin at or after `start`, moved out.
template <typename T, typename Begin>
std::vector<T> TakeFrom(std::vector<T>& pending, int64_t start, Begin begin) {
  auto first = pending.end();
  while (first != pending.begin() && begin(*std::prev(first)) >= start) --first;
  std::vector<T> taken(std::make_move_iterator(first), std::make_move_iterator(pending.end()));
  pending.erase(first, pending.end());
  return taken;
}

void ObserveTableStart(StoryObservers& story, std::unique_ptr<model::CTTbl> table) {
  ++story.pending_tables().open;
  table->mutable_tbl_pr()->mutable_is_begin()->set_value(true);
  ObserveMark(story, std::move(table));
}

// A cell waits for its row, and the cells of a row with exceptions for their table's end.
void ObserveCell(StoryObservers& story, std::unique_ptr<model::CTTc> cell) {
  core::doc::ClaimChangeIds(story.revision_ids(), *cell->mutable_tc_pr());
  PendingTables& tables = story.pending_tables();
  if (tables.open == 0) {
    story.Send(UpdatePropertyCommand(End(story), std::move(*cell->mutable_tc_pr())));
    return;
  }
  tables.cells.push_back({End(story), std::move(*cell->mutable_tc_pr())});
}

void ObserveRow(StoryObservers& story, std::unique_ptr<model::CTRowWml> row) {
  const core::Int64Range range = story.left_scope();
  PendingTables& tables = story.pending_tables();
  // Its own cells end inside it; those of the rows before it have gone with those rows.
  std::vector<PendingTables::Cell> cells =
      TakeFrom(tables.cells, range.start + 1, [](const PendingTables::Cell& c) { return c.end; });
  std::unique_ptr<model::CTTblPrEx> exceptions;
  core::doc::ClaimChangeIds(story.revision_ids(), *row->mutable_tr_pr());
  if (row->has_tbl_pr_ex()) {
    exceptions.reset(row->release_tbl_pr_ex());
    core::doc::ClaimChangeIds(story.revision_ids(), *exceptions);
    FillRow(*exceptions, *row->mutable_tr_pr());
  }
  story.Send(UpdatePropertyCommand(range.end, std::move(*row->mutable_tr_pr())));
  if (!exceptions || !HoldsCellExceptions(*exceptions) || tables.open == 0) {
    SendCells(story, cells, exceptions.get(), true, true);
    exceptions.reset();
  }
  if (tables.open > 0)
    tables.rows.push_back({range.start, std::move(exceptions), std::move(cells)});
}

void ObserveTableEnd(StoryObservers& story, std::unique_ptr<model::CTTbl> table) {
  PendingTables& tables = story.pending_tables();
  const int64_t start = story.left_scope().start;
  std::vector<PendingTables::Row> rows =
      TakeFrom(tables.rows, start, [](const PendingTables::Row& r) { return r.start; });
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].exceptions) DropTablesOwn(table->tbl_pr(), *rows[i].exceptions);
    SendCells(story, rows[i].cells, rows[i].exceptions.get(), i == 0, i + 1 == rows.size());
  }
  // Cells outside every row, which a malformed table may hold.
  std::vector<PendingTables::Cell> loose =
      TakeFrom(tables.cells, start + 1, [](const PendingTables::Cell& c) { return c.end; });
  SendCells(story, loose, nullptr, true, true);
  if (tables.open > 0) --tables.open;
  core::doc::ClaimChangeIds(story.revision_ids(), *table->mutable_tbl_pr());
  ObserveMark(story, std::move(table));
}

template <FtnEdnType kKind>
void ObserveNoteReference(StoryObservers& story, std::unique_ptr<model::CTFtnEdnRef> reference) {
  story.Send(UpdatePropertyCommand(End(story), kKind, std::move(*reference)));
}

void ObserveSection(StoryObservers& story, std::unique_ptr<model::CTSectPr> section) {
  core::doc::ClaimChangeIds(story.revision_ids(), *section);
  story.OnSection(std::move(section));
}

void ObserveSkeletonSection(StoryObservers& story, std::unique_ptr<model::CTSectPr> section) {
  core::doc::ClaimChangeIds(story.revision_ids(), *section);
  story.OnSkeletonSection(std::move(section));
}

void ObserveBackground(StoryObservers& story, std::unique_ptr<model::CTBackgroundWml> background) {
  story.Send(UpdateSettingsCommand(std::move(*background)));
}

// ---- Sub-stories ----

// The properties of a sub-story's begin and end marks. A header remembers its watermark, and
// repeats it at its end and gives the story's first character an empty picture.
template <typename T>
bool TakeSubStory(StoryObservers& story, MessagePtr& message) {
  std::unique_ptr<T> properties = TakeAs<T>(message);
  if (!properties) return false;
  const int64_t end = End(story);
  story.Send(UpdatePropertyCommand(end, std::move(*properties)));
  if constexpr (std::is_same_v<T, model::CTHdrStoryPr>) {
    if (const std::unique_ptr<model::CTPictureWml>& watermark = story.watermark()) {
      story.Send(UpdatePropertyCommand(end, *watermark));
      story.Send(UpdatePropertyCommand(1, model::CTPictureWml()));
    }
  }
  return true;
}

bool ObserveSubStory(StoryObservers& story, MessagePtr& message) {
  switch (story.story_type()) {
    case model::STStoryType_headerContent:
      return TakeSubStory<model::CTHdrStoryPr>(story, message);
    case model::STStoryType_footerContent:
      return TakeSubStory<model::CTFtrStoryPr>(story, message);
    case model::STStoryType_footnoteContent:
      return TakeSubStory<model::CTFtnStoryPr>(story, message);
    case model::STStoryType_endnoteContent:
      return TakeSubStory<model::CTEdnStoryPr>(story, message);
    case model::STStoryType_commentContent:
      return TakeSubStory<model::CTCommentStoryPr>(story, message);
    case model::STStoryType_textboxContent:
      return TakeSubStory<model::CTTextBoxStoryPr>(story, message);
    default:
      return false;
  }
}

void ObservePicture(StoryObservers& story, std::unique_ptr<model::CTPictureWml> picture) {
  if (story.story_type() == model::STStoryType_headerContent && core::vml::IsWaterMark(*picture)) {
    story.watermark() = std::make_unique<model::CTPictureWml>(*picture);
  }
  ObserveMark(story, std::move(picture));
}

// ---- Ranges ----

void ObserveBookmarkStart(StoryObservers& story, std::unique_ptr<model::CTBookmark> start) {
  std::string key = start->id().value();
  story.pending_ranges().bookmarks[std::move(key)] = {story.left_scope().start, std::move(*start)};
}

void ObserveBookmarkEnd(StoryObservers& story, std::unique_ptr<model::CTMarkupRange> end) {
  auto& pending = story.pending_ranges().bookmarks;
  const auto found = pending.find(end->id().value());
  if (found == pending.end()) {
    kLog.W("bookmark range end without start, id:{}", end->id().value());
    return;
  }
  auto [start, bookmark] = std::move(found->second);
  pending.erase(found);
  // The file's ids need not be unique in the document.
  bookmark.mutable_id()->set_value(core::uniqueid::GenerateUniqueId(6));
  // The package writes a bookmark only with its name: one that a file left without is given a
  // hidden name made of its fresh id.
  core::doc::NameBookmark(bookmark);
  story.Send(InsertRangeCommand(start, End(story), std::move(bookmark)));
}

void ObserveCommentRangeStart(StoryObservers& story, std::unique_ptr<model::CTMarkupRange> start) {
  story.pending_ranges().comments[start->id().value()] = story.left_scope().start;
}

void ObserveCommentRangeEnd(StoryObservers& story, std::unique_ptr<model::CTMarkupRange> end) {
  auto& pending = story.pending_ranges().comments;
  const auto found = pending.find(end->id().value());
  if (found == pending.end()) {
    kLog.W("comment range end without start, id:{}", end->id().value());
    return;
  }
  const int64_t start = found->second;
  pending.erase(found);
  story.Send(InsertRangeCommand(start, End(story), std::move(*end)));
}

// The move and custom XML ranges: the start marker's name says the type of the revision.
struct RevisionRangeKind {
  std::string_view start;
  std::string_view end;
  model::STRevisionType type;
};

constexpr RevisionRangeKind kRevisionRanges[] = {
    {"moveFromRangeStart", "moveFromRangeEnd", model::STRevisionType_moveFromRange},
    {"moveToRangeStart", "moveToRangeEnd", model::STRevisionType_moveToRange},
    {"customXmlDelRangeStart", "customXmlDelRangeEnd", model::STRevisionType_customXmlDelRange},
    {"customXmlInsRangeStart", "customXmlInsRangeEnd", model::STRevisionType_customXmlInsRange},
    {"customXmlMoveFromRangeStart", "customXmlMoveFromRangeEnd",
     model::STRevisionType_customXmlMoveFromRange},
    {"customXmlMoveToRangeStart", "customXmlMoveToRangeEnd",
     model::STRevisionType_customXmlMoveToRange},
};

template <size_t kIndex, typename T>
void ObserveRevisionRangeStart(StoryObservers& story, std::unique_ptr<T> start) {
  constexpr RevisionRangeKind kKind = kRevisionRanges[kIndex];
  std::unique_ptr<model::CTRevisionPr> revision = MuteRevisionPr(*start);
  revision->set_type(kKind.type);
  story.pending_ranges().revisions[kKind.start][start->id().value()] = {story.left_scope().start,
                                                                        std::move(*revision)};
}

template <size_t kIndex, typename T>
void ObserveRevisionRangeEnd(StoryObservers& story, std::unique_ptr<T> end) {
  constexpr RevisionRangeKind kKind = kRevisionRanges[kIndex];
  auto& pending = story.pending_ranges().revisions[kKind.start];
  const auto found = pending.find(end->id().value());
  if (found == pending.end()) {
    (kIndex < 2 ? kMoveLog : kCustomXmlLog)
        .W("{} without start, id:{}", kKind.end, end->id().value());
    return;
  }
  auto [start, revision] = std::move(found->second);
  pending.erase(found);
  revision.mutable_id()->set_value(story.revision_ids().Claim(revision.id().value()));
  story.Send(InsertRangeCommand(start, End(story), std::move(revision)));
}

// A tracked change around runs covers all that its content wrote.
template <model::STRevisionType kType>
void ObserveRunTrackChange(StoryObservers& story, std::unique_ptr<model::CTRunTrackChange> change) {
  const core::Int64Range range = story.left_scope();
  std::unique_ptr<model::CTRevisionPr> revision = MuteRevisionPr(*change);
  revision->set_type(kType);
  revision->mutable_id()->set_value(story.revision_ids().Claim(revision->id().value()));
  story.Send(InsertRangeCommand(range.start, range.end, std::move(*revision)));
}

template <size_t kIndex>
constexpr std::pair<std::string_view, StoryObserverFn> kMoveStart = {
    kRevisionRanges[kIndex].start,
    kStory<model::CTMoveBookmark, ObserveRevisionRangeStart<kIndex, model::CTMoveBookmark>>};
template <size_t kIndex>
constexpr std::pair<std::string_view, StoryObserverFn> kMoveEnd = {
    kRevisionRanges[kIndex].end,
    kStory<model::CTMarkupRange, ObserveRevisionRangeEnd<kIndex, model::CTMarkupRange>>};
template <size_t kIndex>
constexpr std::pair<std::string_view, StoryObserverFn> kCustomXmlStart = {
    kRevisionRanges[kIndex].start,
    kStory<model::CTTrackChange, ObserveRevisionRangeStart<kIndex, model::CTTrackChange>>};
template <size_t kIndex>
constexpr std::pair<std::string_view, StoryObserverFn> kCustomXmlEnd = {
    kRevisionRanges[kIndex].end,
    kStory<model::CTMarkup, ObserveRevisionRangeEnd<kIndex, model::CTMarkup>>};

// clang-format off
const std::pair<std::string_view, StoryObserverFn> kStoryRows[] = {
    {"substory",          &ObserveSubStory},
    {"p",                 kStory<model::CTP, ObserveParagraph>},
    {"r",                 kStory<model::CTRWml, ObserveRun>},
    {"drawing",           kStory<model::CTDrawingWml, ObserveMark<model::CTDrawingWml>>},
    {"pict",              kStory<model::CTPictureWml, ObservePicture>},
    {"object",            kStory<model::CTObject, ObserveMark<model::CTObject>>},
    {"tbl",               kStory<model::CTTbl, ObserveTableEnd>},
    {"table_start",       kStory<model::CTTbl, ObserveTableStart>},
    {"tr",                kStory<model::CTRowWml, ObserveRow>},
    {"tc",                kStory<model::CTTc, ObserveCell>},
    {"fldChar",           kStory<model::CTFldChar, ObserveFieldChar>},
    {"sectScope",         kStory<model::CTSectPr, ObserveSection>},
    {"skeletonSectScope", kStory<model::CTSectPr, ObserveSkeletonSection>},
    {"footnoteReference", kStory<model::CTFtnEdnRef, ObserveNoteReference<FtnEdnType::kFootnote>>},
    {"endnoteReference",  kStory<model::CTFtnEdnRef, ObserveNoteReference<FtnEdnType::kEndnote>>},
    {"background",        kStory<model::CTBackgroundWml, ObserveBackground>},
    {"commentRangeStart", kStory<model::CTMarkupRange, ObserveCommentRangeStart>},
    {"commentRangeEnd",   kStory<model::CTMarkupRange, ObserveCommentRangeEnd>},
    {"commentReference",  kStory<model::CTMarkup, ObserveMark<model::CTMarkup>>},
    {"bookmarkStart",     kStory<model::CTBookmark, ObserveBookmarkStart>},
    {"bookmarkEnd",       kStory<model::CTMarkupRange, ObserveBookmarkEnd>},
    {"math_token",        kStory<model::CTOMathPr, ObserveMark<model::CTOMathPr>>},
    {"r_shd_m",           kStory<model::CTRShdM, ObserveMathRun>},
    {"sdt_token",         kStory<model::EGSdtPr, ObserveMark<model::EGSdtPr>>},
    {"del_run_track_change_token",
     kStory<model::CTRunTrackChange, ObserveRunTrackChange<model::STRevisionType_runDel>>},
    {"ins_run_track_change_token",
     kStory<model::CTRunTrackChange, ObserveRunTrackChange<model::STRevisionType_runIns>>},
    {"moveFrom_run_track_change_token",
     kStory<model::CTRunTrackChange, ObserveRunTrackChange<model::STRevisionType_runMoveFrom>>},
    {"moveTo_run_track_change_token",
     kStory<model::CTRunTrackChange, ObserveRunTrackChange<model::STRevisionType_runMoveTo>>},
    kMoveStart<0>, kMoveEnd<0>, kMoveStart<1>, kMoveEnd<1>,
    kCustomXmlStart<2>, kCustomXmlEnd<2>, kCustomXmlStart<3>, kCustomXmlEnd<3>,
    kCustomXmlStart<4>, kCustomXmlEnd<4>, kCustomXmlStart<5>, kCustomXmlEnd<5>,
};
// clang-format on

// ---- Parts without a story: one command for each root ----

template <typename T, CommandPtr (*kBuild)(T)>
bool TakePart(PropertyObservers& part, MessagePtr& message) {
  std::unique_ptr<T> typed = TakeAs<T>(message);
  if (!typed) return false;
  part.Send(kBuild(std::move(*typed)));
  return true;
}

template <typename T>
constexpr PropertyObserverFn kSetting = &TakePart<T, UpdateSettingsCommand<T>>;
template <typename T>
constexpr PropertyObserverFn kData = &TakePart<T, UpdateDataCommand<T>>;

const std::pair<std::string_view, PropertyObserverFn> kPropertyRows[] = {
    {"numbering", kSetting<model::CTNumbering>},
    {"styles", kSetting<model::CTStyles>},
    {"fonts", kSetting<model::CTFontsList>},
    {"settings", kSetting<model::CTSettings>},
    {"theme", kSetting<model::CTOfficeStyleSheet>},
    {"chartSpace", kData<model::CTChartSpace>},
    {"cx:chartSpace", kData<model::CTChartSpaceMsChartEx>},
    {"colorStyle", kData<model::CTColorStyle>},
    {"chartStyle", kData<model::CTChartStyle>},
    {"themeOverride", kData<model::CTBaseStylesOverride>},
    {"colorsDef", kData<model::CTColorTransform>},
    {"dataModel", kData<model::CTDataModel>},
    {"drawing", kData<model::CTDrawingMsDsp>},
    {"layoutDef", kData<model::CTDiagramDefinition>},
    {"styleDef", kData<model::CTStyleDefinition>},
    {"ink", kData<model::CTInkInkML>},
};

// Every message that a handler submits is looked up by its short name, so the hash is a cheap one.
struct NameHash {
  size_t operator()(std::string_view name) const { return static_cast<size_t>(Fnv1a(name)); }
};

template <typename Fn>
using Index = std::unordered_map<std::string_view, Fn, NameHash>;

template <typename Fn>
Fn Find(const Index<Fn>& index, std::string_view name) {
  const auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace

StoryObserverFn FindStoryObserver(std::string_view name) {
  static const Index<StoryObserverFn> kIndex(std::begin(kStoryRows), std::end(kStoryRows));
  return Find(kIndex, name);
}

PropertyObserverFn FindPropertyObserver(std::string_view name) {
  static const Index<PropertyObserverFn> kIndex(std::begin(kPropertyRows), std::end(kPropertyRows));
  return Find(kIndex, name);
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
