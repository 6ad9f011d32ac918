/*
 * Fills gaps in a model: ids for tracked changes and names for bookmarks. Each ClaimChangeIds
 * overload goes through the change fields of one kind of properties and hands those present to one
 * helper, which draws fresh ids from the caller's RevisionIds.
 */
#include "collab/core/doc/document/change_ids.h"

#include <string>
#include <utility>

namespace brevane::docs::core::doc {

// With "1" and "3" claimed, Claim("3") tries 1, then 2, and returns "2"; a following empty claim
// skips 3 and returns "4". The counter need not step back, as claimed ids are not released.
std::string RevisionIds::Claim(std::string id) {
  // A change of no id, which the schema does not allow, gets one too: the export writes it.
  if (!id.empty() && claimed_.insert(id).second) return id;
  std::string fresh;
  do {
    fresh = std::to_string(next_free_++);
  } while (!claimed_.insert(fresh).second);
  return fresh;
}

void RevisionIds::Reserve(std::string id) { claimed_.insert(std::move(id)); }

namespace {

// An id already present is kept but not recorded in `ids`, so the caller must have claimed or
// reserved it, or a fresh id may repeat it.
template <typename Change>
void ClaimIdOf(RevisionIds& ids, Change& change) {
  if (change.id().value().empty()) change.mutable_id()->set_value(ids.Claim({}));
}

}  // namespace

// Tests has_ first, since mutable_ alone would create the change.
#define BREVANE_CLAIM_ID(holder, field) \
  if ((holder).has_##field()) ClaimIdOf(ids, *(holder).mutable_##field())

void ClaimChangeIds(RevisionIds& ids, model::CTPPr& paragraph) {
  BREVANE_CLAIM_ID(paragraph, p_pr_change);
  if (paragraph.has_num_pr()) {
    BREVANE_CLAIM_ID(*paragraph.mutable_num_pr(), ins);
    BREVANE_CLAIM_ID(*paragraph.mutable_num_pr(), numbering_change);
  }
}

void ClaimChangeIds(RevisionIds& ids, model::CTRPrWml& run) { BREVANE_CLAIM_ID(run, r_pr_change); }

void ClaimChangeIds(RevisionIds& ids, model::CTTrPr& row) {
  BREVANE_CLAIM_ID(row, ins);
  BREVANE_CLAIM_ID(row, del);
  BREVANE_CLAIM_ID(row, tr_pr_change);
}

void ClaimChangeIds(RevisionIds& ids, model::CTTcPr& cell) {
  BREVANE_CLAIM_ID(cell, tc_pr_change);
  if (cell.has_eg_cell_markup_elements()) {
    model::EGCellMarkupElements& marks = *cell.mutable_eg_cell_markup_elements();
    BREVANE_CLAIM_ID(marks, cell_ins);
    BREVANE_CLAIM_ID(marks, cell_del);
    BREVANE_CLAIM_ID(marks, cell_merge);
  }
}

void ClaimChangeIds(RevisionIds& ids, model::CTTblPr& table) {
  BREVANE_CLAIM_ID(table, tbl_pr_change);
}

void ClaimChangeIds(RevisionIds& ids, model::CTTblPrEx& exceptions) {
  BREVANE_CLAIM_ID(exceptions, tbl_pr_ex_change);
}

void ClaimChangeIds(RevisionIds& ids, model::CTSectPr& section) {
  BREVANE_CLAIM_ID(section, sect_pr_change);
}

#undef BREVANE_CLAIM_ID

// An id of 7 gives "_Bookmark7", so the id must be settled before this call.
void NameBookmark(model::CTBookmark& bookmark) {
  if (!bookmark.has_name()) bookmark.mutable_name()->set_value("_Bookmark" + bookmark.id().value());
}

}  // namespace brevane::docs::core::doc
