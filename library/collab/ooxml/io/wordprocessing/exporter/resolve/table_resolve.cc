/*
 * Turns the table, row and cell nodes of a document into their OOXML messages, one resolver per
 * level. Each ConvertInner looks up stored properties by the end position of its node. Tables and
 * rows then gather their children through AddControlChild, which also takes content controls
 * wrapped around rows or cells, while a cell hands its whole node to the block-level resolver. The
 * grid comes last, because its column count is read from the finished rows.
 */
#include <algorithm>

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The text width of an A4 page with the default margins, in twips.
constexpr double kDefaultTableWidth = 8306;

// Adds up spans, going down into content controls at any depth. A span of zero, protobuf's default
// for an unset number, or below counts as one column: cells with spans 2 and 0 beside a control
// holding a cell of span 3 give 2 + 1 + 3 = 6.
int32_t CellColumns(const google::protobuf::RepeatedPtrField<model::EGContentCellContent>& cells) {
  int32_t columns = 0;
  for (const model::EGContentCellContent& item : cells) {
    for (const model::CTTc& cell : item.tc()) {
      columns += std::max(cell.tc_pr().grid_span().val().value(), 1);
    }
    if (item.has_sdt()) columns += CellColumns(item.sdt().sdt_content().eg_content_cell_content());
  }
  return columns;
}

// The most grid columns that a row of `rows` covers, the skipped ones before and after included.
int32_t GridColumns(const google::protobuf::RepeatedPtrField<model::EGContentRowContent>& rows) {
  int32_t widest = 0;
  for (const model::EGContentRowContent& item : rows) {
    for (const model::CTRowWml& row : item.tr()) {
      // Negative skips count as zero, so they can't shrink a row. One column skipped before cells
      // that span 2 and 1 makes 4.
      const int32_t skipped = std::max(row.tr_pr().grid_before().val().value(), 0) +
                              std::max(row.tr_pr().grid_after().val().value(), 0);
      widest = std::max(widest, skipped + CellColumns(row.eg_content_cell_content()));
    }
    // Rows inside a control stack below the others, so their width competes for the maximum,
    // whereas CellColumns adds the cells of a control to their row.
    if (item.has_sdt()) {
      widest = std::max(widest, GridColumns(item.sdt().sdt_content().eg_content_row_content()));
    }
  }
  return widest;
}

}  // namespace

void TblResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTTbl& out) {
  if (const model::CTTbl* stored = document().tables().Find(node()->end())) {
    // Replaces the whole message, rows included, so it has to run before any child is added.
    out = *stored;
  } else {
    kLogger.E("TblResolve::ConvertInner: Invalid Tbl!!");
  }
}

void TblResolve::ResolveChild(PartContext& part, const NodePtr& child,
                              RelationshipSet& relationships, model::CTTbl& out) {
  AddControlChild<TblRowResolve, SdtRowResolve>(
      child, OOXMLNodeType::kTableRow, resolve_context(), part, relationships,
      [&out] { return out.mutable_eg_content_row_content(); },
      [](model::EGContentRowContent& item, model::CTRowWml&& row) {
        *item.add_tr() = std::move(row);
      });
}

// A package requires the properties and the grid. Where the model has no grid, since the widths
// of its cells are not all fixed, the columns share the text width evenly.
void TblResolve::AfterResolveChildren(PartContext&, model::CTTbl& out) {
  out.mutable_tbl_pr();
  if (out.tbl_grid().grid_col_size() > 0) return;
  // A table without rows still gets one column, which also keeps the division below from having a
  // zero divisor.
  const int32_t columns = std::max(GridColumns(out.eg_content_row_content()), 1);
  model::CTTblGrid& grid = *out.mutable_tbl_grid();
  for (int32_t column = 0; column < columns; ++column) {
    // The width is a double, so the shares keep their fraction: 4 columns get 8306 / 4 = 2076.5
    // each.
    grid.add_grid_col()->mutable_w()->set_value(kDefaultTableWidth / columns);
  }
}

RangeMarkupProducer TblResolve::AddRangeMarkup(model::CTTbl& out) {
  // Each call appends a fresh item to the row list. It holds neither row nor control, so
  // GridColumns counts nothing for it. The producer refers to `out` and must not outlive it.
  return [&out] {
    return out.add_eg_content_row_content()
        ->add_eg_run_level_elts()
        ->add_eg_range_markup_elements();
  };
}

void TblRowResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTRowWml& out) {
  if (const model::CTTrPr* stored = document().table_rows().Find(node()->end())) {
    *out.mutable_tr_pr() = *stored;
  } else {
    kLogger.E("TblRowResolve::ConvertInner: Invalid TblRow!!");
  }
}

void TblRowResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                 RelationshipSet& relationships, model::CTRowWml& out) {
  AddControlChild<TblCellResolve, SdtCellResolve>(
      child, OOXMLNodeType::kTableCell, resolve_context(), part, relationships,
      [&out] { return out.mutable_eg_content_cell_content(); },
      [](model::EGContentCellContent& item, model::CTTc&& cell) {
        *item.add_tc() = std::move(cell);
      });
}

RangeMarkupProducer TblRowResolve::AddRangeMarkup(model::CTRowWml& out) {
  return [&out] {
    return out.add_eg_content_cell_content()
        ->add_eg_run_level_elts()
        ->add_eg_range_markup_elements();
  };
}

void TblCellResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTTc& out) {
  if (const model::CTTcPr* stored = document().table_cols().Find(node()->end())) {
    *out.mutable_tc_pr() = *stored;
  } else {
    kLogger.E("TblCellResolve::ConvertInner: Invalid TblCell!!");
  }
}

void TblCellResolve::ResolveChildren(PartContext& part, const Nodes&,
                                     RelationshipSet& relationships, model::CTTc& out) {
  ErrorOr<BlockLevelElts> blocks =
      EGBlockLevelEltsResolve(node(), resolve_context()).Convert(part, relationships);
  // Cleared first so that a failed or null conversion leaves the cell without blocks, its
  // properties untouched.
  out.clear_eg_block_level_elts();
  if (blocks.ok() && blocks.val) *out.mutable_eg_block_level_elts() = std::move(*blocks.val);
}

RangeMarkupProducer TblCellResolve::AddRangeMarkup(model::CTTc& out) {
  return [&out] {
    return out.add_eg_block_level_elts()
        ->add_eg_block_level_chunk_elts()
        ->add_eg_content_block_content()
        ->add_eg_run_level_elts()
        ->add_eg_range_markup_elements();
  };
}

}  // namespace brevane::docs::ooxml::exporter::doc
