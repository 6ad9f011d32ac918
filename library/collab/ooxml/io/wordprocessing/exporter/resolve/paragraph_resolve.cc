/*
 * Converts paragraphs and what may stand inside them, tracked changes and content controls, into
 * WordprocessingML messages. For each node, ConvertInner fills the properties, ResolveChild adds
 * one child, and AddRangeMarkup tells where bookmark and comment markers go. Paragraphs, run-level
 * controls and tracked changes outside math share AddRunLevelChild and differ only in the item
 * they let it fill, the text type and the treatment of equations; through it they nest in one
 * another. Block, row and cell controls go through the shared helpers AddBlockChild and
 * AddControlChild instead. Changes inside equations are passed on to AddMathChangeItem.
 */
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/math_resolve.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

model::EGContentRunContent* AddRunContent(
    google::protobuf::RepeatedPtrField<model::EGPContent>& list) {
  return list.Add()->add_eg_content_run_content();
}

RangeMarkupProducer RunContentMarkupProducer(
    google::protobuf::RepeatedPtrField<model::EGPContent>& list) {
  // Each marker gets a fresh item at the end of the list, so it lands behind the content added so
  // far. The lambda refers to `list`, which must outlive it.
  return [&list] {
    return AddRunContent(list)->add_eg_run_level_elts()->add_eg_range_markup_elements();
  };
}

// The recorded properties of the content control over `node`, if they are of `level`.
const model::EGSdtPr* SdtProperties(const OOXMLNode& node, model::STSdtType level,
                                    std::string_view complaint) {
  // The record is keyed by the control's end. One of another level counts as missing: a control
  // met as a block but recorded as a run is logged and gets no properties.
  const model::EGSdtPr* properties = node.document().sdts().Find(node.end());
  if (!properties || !properties->has_type() || properties->type().val() != level) {
    kLogger.E("{}", complaint);
    return nullptr;
  }
  return properties;
}

// `Control` may be any of the four content control messages, as they share the fields sdt_pr and
// sdt_end_pr. Without a fitting record `out` stays as it was, and the control's content can still
// be added.
template <typename Control>
void CopySdtProperties(const OOXMLNode& node, model::STSdtType level, std::string_view complaint,
                       Control& out) {
  const model::EGSdtPr* properties = SdtProperties(node, level, complaint);
  if (!properties) return;
  if (properties->has_sdt_pr()) *out.mutable_sdt_pr() = properties->sdt_pr();
  if (properties->has_sdt_end_pr()) *out.mutable_sdt_end_pr() = properties->sdt_end_pr();
}

// Moves a converted change into the element that its type selects.
void PlaceChange(const RevisionBlockNode& block, model::CTRunTrackChange&& change,
                 model::EGRunLevelElts& elements) {
  // The block must have properties, which AddRunLevelChild checks beforehand, and a type that
  // RunChangeOf knows. MathChange, by contrast, leaves a change of another type out.
  model::CTRunTrackChange* slot = RunChangeOf(elements, block.properties()->type());
  if (!slot) CHECK_NOT_HERE();
  *slot = std::move(change);
}

// Adds a run, equation, run-level content control or tracked change as the item that `add()`
// makes; other children add nothing. Runs write their text as `text_type`. In a math paragraph
// (`paragraph` not null) an equation stands in a math paragraph element with the paragraph's math
// properties; elsewhere it stands inline.
template <typename AddItem>
void AddRunLevelChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                      RelationshipSet& relationships, TextType text_type,
                      const model::CTPPr* paragraph, AddItem add) {
  switch (child->GetType()) {
    case OOXMLNodeType::kRun:
      // Here and in the cases below, `add()` is called only once the child has been converted, so
      // a child that gives nothing leaves no empty item behind.
      if (auto run = ConvertNode<RunResolve>(child, context, part, relationships, text_type)) {
        *add()->mutable_r() = std::move(*run);
      }
      break;
    case OOXMLNodeType::kMathFunc:
      if (auto math = ConvertNode<OMathResolve>(child, context, part, relationships)) {
        model::EGMathContent& content = *add()->add_eg_run_level_elts()->add_eg_math_content();
        // Office Math has two forms: m:oMath flows with the text of its line, while m:oMathPara
        // sets the equation apart and can carry a justification for it.
        if (!paragraph) {
          *content.mutable_o_math() = std::move(*math);
          break;
        }
        model::CTOMathPara& math_paragraph = *content.mutable_o_math_para();
        if (paragraph->has_o_math_para_pr()) {
          *math_paragraph.mutable_o_math_para_pr() = paragraph->o_math_para_pr();
        }
        *math_paragraph.add_o_math() = std::move(*math);
      }
      break;
    case OOXMLNodeType::kSdt:
      if (auto control = ConvertNode<SdtRunResolve>(child, context, part, relationships)) {
        *add()->mutable_sdt() = std::move(*control);
      }
      break;
    case OOXMLNodeType::kRevisionBlock: {
      const auto& block = static_cast<const RevisionBlockNode&>(*child);
      // Without properties there is no type to choose the element by, so the change is left out
      // together with its content.
      if (!block.properties()) break;
      if (auto change = ConvertNode<RevisionBlockResolve>(child, context, part, relationships)) {
        PlaceChange(block, std::move(*change), *add()->add_eg_run_level_elts());
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Asking for the element also makes it present in `changes`, so call this only to fill the element
// or when `changes` can be thrown away. For a type that is not run-level it returns null and
// leaves `changes` untouched. The equations use it too, through MathChange.
model::CTRunTrackChange* RunChangeOf(model::EGRunLevelElts& changes, model::STRevisionType type) {
  switch (type) {
    case model::STRevisionType_runDel:
      return changes.mutable_del();
    case model::STRevisionType_runIns:
      return changes.mutable_ins();
    case model::STRevisionType_runMoveFrom:
      return changes.mutable_move_from();
    case model::STRevisionType_runMoveTo:
      return changes.mutable_move_to();
    default:
      return nullptr;
  }
}

// ---- Paragraphs ----

void ParagraphResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTP& out) {
  model::CTPPr& properties = *out.mutable_p_pr();
  // The properties are made before they are read, so a failed read has to clear them again, or the
  // paragraph would carry an empty or half-filled element.
  if (!static_cast<const ParagraphNode&>(*node()).GetProperty(properties)) {
    out.clear_p_pr();
    kLogger.E("ParagraphResolve::ConvertInner: Invalid Paragraph!!");
    return;
  }
  // The schema requires a value on both the numbering level and the run style, so an element
  // without one is taken out. The rest of the numbering and run properties stays.
  if (properties.has_num_pr() && properties.num_pr().has_ilvl() &&
      !properties.num_pr().ilvl().has_val()) {
    properties.mutable_num_pr()->clear_ilvl();
  }
  if (properties.has_r_pr() && properties.r_pr().has_r_style() &&
      !properties.r_pr().r_style().has_val()) {
    properties.mutable_r_pr()->clear_r_style();
  }
}

// Reads the properties that ConvertInner put in `out`, so it must run after it. The paragraph's
// last position is its mark: in a paragraph from 10 to 25, an equation from 10 to 24 fills it and
// is displayed. A plain run of that extent passes the same test, but AddRunLevelChild looks at the
// paragraph only for equations.
void ParagraphResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                    RelationshipSet& relationships, model::CTP& out) {
  // An equation that fills its paragraph up to the mark is displayed, as an editor may make it
  // without marking the paragraph.
  const bool math_paragraph =
      out.p_pr().is_o_math_para().value() ||
      (child->start() == node()->start() && child->end() == node()->end() - 1);
  auto& content = *out.mutable_eg_p_content();
  AddRunLevelChild(child, resolve_context(), part, relationships, TextType::kText,
                   math_paragraph ? &out.p_pr() : nullptr,
                   [&content] { return AddRunContent(content); });
}

RangeMarkupProducer ParagraphResolve::AddRangeMarkup(model::CTP& out) {
  return RunContentMarkupProducer(*out.mutable_eg_p_content());
}

// ---- Tracked changes ----

void RevisionBlockResolve::ConvertInner(PartContext&, RelationshipSet&,
                                        model::CTRunTrackChange& out) {
  const auto& block = static_cast<const RevisionBlockNode&>(*node());
  // Must be set before the children are resolved, since ResolveChild passes it on to each run.
  // WordprocessingML keeps deleted text in w:delText rather than w:t.
  if (block.IsDeleted()) text_type_ = TextType::kDelText;
  if (!block.properties()) {
    kLogger.E("RevisionBlockResolve::ConvertInner: Invalid Revision!!");
    return;
  }
  RevisionPrToMarkupElements(*block.properties(), out);
}

void RevisionBlockResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                        RelationshipSet& relationships,
                                        model::CTRunTrackChange& out) {
  auto& content = *out.mutable_eg_run_track_change_content();
  // MathChange asks for this mode when the change lies inside an equation, where the runs must be
  // math runs and the objects stand without an equation around them.
  if (content_ == Content::kMath) {
    AddMathChangeItem(child, resolve_context(), part, relationships, content);
    return;
  }
  // No paragraph is passed, so an equation inside a tracked change stands inline.
  AddRunLevelChild(child, resolve_context(), part, relationships, text_type_, nullptr,
                   [&content] { return content.Add(); });
}

RangeMarkupProducer RevisionBlockResolve::AddRangeMarkup(model::CTRunTrackChange& out) {
  return ItemMarkupProducer(*out.mutable_eg_run_track_change_content());
}

// ---- Content controls ----

void SdtBlockResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTSdtBlock& out) {
  CopySdtProperties(*node(), model::STSdtType_block,
                    "SdtBlockResolve::ConvertInner: Invalid SdtBlock!!", out);
}

void SdtBlockResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                   RelationshipSet& relationships, model::CTSdtBlock& out) {
  // The item is made inside the control's content element, which the lambda creates on first use.
  AddBlockChild(child, resolve_context(), part, relationships,
                [&out] { return out.mutable_sdt_content()->add_eg_content_block_content(); });
}

RangeMarkupProducer SdtBlockResolve::AddRangeMarkup(model::CTSdtBlock& out) {
  return ItemMarkupProducer(*out.mutable_sdt_content()->mutable_eg_content_block_content());
}

void SdtRunResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTSdtRun& out) {
  CopySdtProperties(*node(), model::STSdtType_run, "SdtRunResolve::ConvertInner: Invalid SdtRun!!",
                    out);
}

void SdtRunResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                 RelationshipSet& relationships, model::CTSdtRun& out) {
  // The content of a run-level control is a list of the same kind as a paragraph's, so items are
  // made with the same helper. Equations in it stand inline, as no paragraph is passed.
  AddRunLevelChild(child, resolve_context(), part, relationships, TextType::kText, nullptr, [&out] {
    return AddRunContent(*out.mutable_sdt_content()->mutable_eg_p_content());
  });
}

RangeMarkupProducer SdtRunResolve::AddRangeMarkup(model::CTSdtRun& out) {
  // The content element is reached inside the lambda, so it comes into being with the first marker
  // and not when the producer is made.
  return [&out] {
    return AddRunContent(*out.mutable_sdt_content()->mutable_eg_p_content())
        ->add_eg_run_level_elts()
        ->add_eg_range_markup_elements();
  };
}

void SdtRowResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTSdtRow& out) {
  CopySdtProperties(*node(), model::STSdtType_row, "SdtRowResolve::ConvertInner: Invalid SdtRow!!",
                    out);
}

void SdtRowResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                 RelationshipSet& relationships, model::CTSdtRow& out) {
  // The helper is given the resolver for a table row and this class itself for a row control
  // within a row control. The first lambda yields the list that receives the items, the second
  // puts a converted row into its item.
  AddControlChild<TblRowResolve, SdtRowResolve>(
      child, OOXMLNodeType::kTableRow, resolve_context(), part, relationships,
      [&out] { return out.mutable_sdt_content()->mutable_eg_content_row_content(); },
      [](model::EGContentRowContent& item, model::CTRowWml&& row) {
        *item.add_tr() = std::move(row);
      });
}

RangeMarkupProducer SdtRowResolve::AddRangeMarkup(model::CTSdtRow& out) {
  return ItemMarkupProducer(*out.mutable_sdt_content()->mutable_eg_content_row_content());
}

void SdtCellResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTSdtCell& out) {
  CopySdtProperties(*node(), model::STSdtType_cell,
                    "SdtCellResolve::ConvertInner: Invalid SdtCell!!", out);
}

void SdtCellResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                  RelationshipSet& relationships, model::CTSdtCell& out) {
  // Works as for rows, one level down: the items hold table cells, and SdtCellResolve serves for a
  // cell control inside another.
  AddControlChild<TblCellResolve, SdtCellResolve>(
      child, OOXMLNodeType::kTableCell, resolve_context(), part, relationships,
      [&out] { return out.mutable_sdt_content()->mutable_eg_content_cell_content(); },
      [](model::EGContentCellContent& item, model::CTTc&& cell) {
        *item.add_tc() = std::move(cell);
      });
}

RangeMarkupProducer SdtCellResolve::AddRangeMarkup(model::CTSdtCell& out) {
  return ItemMarkupProducer(*out.mutable_sdt_content()->mutable_eg_content_cell_content());
}

}  // namespace brevane::docs::ooxml::exporter::doc
