// Where the values of each list name the authors of tracked changes.

#include <cstdint>
#include <set>
#include <string>

#include "collab/core/doc/propertylist/nested_lists.h"
#include "collab/core/doc/propertylist/point_lists.h"
#include "collab/core/doc/propertylist/range_lists.h"
#include "collab/core/doc/propertylist/run_list.h"
#include "collab/core/doc/propertylist/table_lists.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using UserIds = std::set<std::string>;

// Reads the author of at least one change. A getter on an unset protobuf message returns a default
// instance, so callers pass changes without testing for them, and an absent one yields an empty
// name that is skipped. The pointers aim into the caller's messages, which outlive the loop.
template <typename... Change>
void AddAuthors(UserIds& user_ids, const Change&... changes) {
  for (const std::string* author : {&changes.author().value()...}) {
    // The set is only added to, never cleared, so one set can gather the authors of several lists,
    // each name once.
    if (!author->empty()) user_ids.insert(*author);
  }
}

}  // namespace

void Math::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTOMathPr& math) {
    const auto& control = math.ctrl_pr().eg_r_pr_math();
    AddAuthors(user_ids, control.del(), control.ins());
  });
}

void Paragraph::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTPPr& paragraph) {
    // The old properties that a change keeps can name authors of their own, so the numbering is
    // read both as it is now and as it was before the change.
    const auto& change = paragraph.p_pr_change();
    const auto& mark_change = paragraph.r_pr().r_pr_change();
    const auto& old_mark = mark_change.r_pr().eg_para_r_pr_track_changes();
    AddAuthors(user_ids, change, paragraph.num_pr().ins(), change.p_pr().num_pr().ins(),
               mark_change, old_mark.del(), old_mark.ins());
  });
}

void RevisionRange::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const RangeClass<model::CTRevisionPr>& entry) {
    // A range entry can hold several points, each with its own revision. The value is dereferenced
    // without a test, so each point must have one.
    for (const auto& point : entry.points) AddAuthors(user_ids, *point.value);
  });
}

void Run::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTRPrWml& run) { AddAuthors(user_ids, run.r_pr_change()); });
}

void Section::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTSectPr& section) {
    AddAuthors(user_ids, section.sect_pr_change());
  });
}

void Table::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTTbl& table) {
    AddAuthors(user_ids, table.tbl_pr().tbl_pr_change());
  });
}

void TableCol::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTTcPr& cell) {
    AddAuthors(user_ids, cell.tc_pr_change());
    // Cell markup sits both in the current properties and in the old ones inside the change. The
    // loop holds pointers so that neither message is copied.
    for (const auto* markup : {&cell.tc_pr_change().tc_pr().eg_cell_markup_elements(),
                               &cell.eg_cell_markup_elements()}) {
      AddAuthors(user_ids, markup->cell_del(), markup->cell_ins(), markup->cell_merge());
    }
  });
}

void TableRow::GetAllUserIds(UserIds& user_ids) const {
  Walk([&](int64_t, const model::CTTrPr& row) {
    AddAuthors(user_ids, row.tr_pr_change(), row.del(), row.ins());
  });
}

}  // namespace brevane::docs::core::doc::propertylist
