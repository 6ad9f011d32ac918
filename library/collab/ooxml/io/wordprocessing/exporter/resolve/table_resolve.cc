#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

namespace brevane::docs::ooxml::exporter::doc {

void TblResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTTbl& out) {
  if (const model::CTTbl* stored = document().tables().Find(node()->end())) {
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

RangeMarkupProducer TblResolve::AddRangeMarkup(model::CTTbl& out) {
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
