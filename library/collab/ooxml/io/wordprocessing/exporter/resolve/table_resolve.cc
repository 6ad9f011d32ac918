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
  if (child->GetType() == OOXMLNodeType::kTableRow) {
    if (auto row = ConvertChild<TblRowResolve>(child, part, relationships)) {
      *out.add_eg_content_row_content()->add_tr() = std::move(*row);
    }
  } else if (child->GetType() == OOXMLNodeType::kSdt) {
    if (auto control = ConvertChild<SdtRowResolve>(child, part, relationships)) {
      *out.add_eg_content_row_content()->mutable_sdt() = std::move(*control);
    }
  }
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
  if (child->GetType() == OOXMLNodeType::kTableCell) {
    if (auto cell = ConvertChild<TblCellResolve>(child, part, relationships)) {
      *out.add_eg_content_cell_content()->add_tc() = std::move(*cell);
    }
  } else if (child->GetType() == OOXMLNodeType::kSdt) {
    if (auto control = ConvertChild<SdtCellResolve>(child, part, relationships)) {
      *out.add_eg_content_cell_content()->mutable_sdt() = std::move(*control);
    }
  }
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
