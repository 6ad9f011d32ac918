/*
 * Answers questions about one paragraph from a document handle and a half-open range, looking
 * things up in the document at each call. The paragraph's stored properties sit under the end of
 * its range, and style lookups start from them. Numbering is resolved in steps, from number id to
 * abstract definition to level, and the task checks build on that result. Inherited properties
 * also need ResolveTableLook(), which finds the style and the conditions of the table around the
 * paragraph.
 */
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"
#include "collab/core/doc/wrapper/nodes/merge_styles.h"
#include "collab/core/doc/wrapper/nodes/paragraph_hint.h"
#include "collab/core/doc/wrapper/nodes/run_nodes.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"
#include "collab/core/doc/wrapper/nodes/table_nodes.h"

namespace brevane::docs::core {
namespace {

using PH = PlaceHolder;

// The numbering id that turns numbering off.
constexpr std::string_view kZeroNumberingId = "0";

// A submessage can be present and still hold nothing. Callers test for both, so that an empty one
// counts as absent.
bool IsEmptyMessage(const google::protobuf::Message& message) {
  return message.ByteSizeLong() == 0;
}

template <typename Message>
std::shared_ptr<Message> CopyOf(const Message* message) {
  return message ? std::make_shared<Message>(*message) : nullptr;
}

// The entries of a protobuf map in the order of their keys, so that no answer depends on the
// map's own order.
template <typename Value>
std::vector<std::pair<const std::string*, const Value*>> SortedEntries(
    const google::protobuf::Map<std::string, Value>& map) {
  std::vector<std::pair<const std::string*, const Value*>> entries;
  entries.reserve(map.size());
  for (const auto& [key, value] : map) entries.emplace_back(&key, &value);
  std::ranges::sort(entries, [](const auto& a, const auto& b) { return *a.first < *b.first; });
  return entries;
}

// The result still belongs to the document; GetStyle() copies it before handing it out.
const model::CTStyleWml* StyleNamedBy(const doc::Document& document, const model::CTPPr* ppr) {
  if (!ppr || IsEmptyMessage(*ppr) || !ppr->has_p_style()) return nullptr;
  return document.GetStyleByID(ppr->p_style().val().value());
}

// There are three outcomes: the named style, the default style when no style is named, and null
// when a style is named but not found. The second test keeps that last case from falling back to
// the default.
const model::CTStyleWml* ParagraphStyleOf(const doc::Document& document, const model::CTPPr* ppr) {
  if (const model::CTStyleWml* style = StyleNamedBy(document, ppr)) return style;
  if (ppr && !IsEmptyMessage(*ppr) && ppr->has_p_style()) return nullptr;
  return document.GetDefaultStyleByType(model::STStyleType_paragraph);
}

// Equal ranges and an empty inner range count as contained; a negative or reversed range never
// does.
bool ContainsRange(Int64Range outer, Int64Range inner) {
  return outer.start >= 0 && outer.start <= outer.end && outer.start <= inner.start &&
         inner.end <= outer.end && inner.start >= 0 && inner.start <= inner.end;
}

}  // namespace

// Finds which conditional formats of a table style apply to the range. An empty answer means no
// table, or a range that no single row and cell contains. A table without a look still gives its
// style and wholeTable, and it does so before rows and cells are examined, so there a range across
// two cells is not rejected.
TableLook ResolveTableLook(const DocumentRef& document, Int64Range range) {
  if (!document) return {};
  const doc::Document& doc = *document;
  const Int64Range table = doc.FindTableRange(range.end);
  if (!table.IsValid()) return {};
  TableLook look;
  look.overrides[model::STTblStyleOverrideType_wholeTable] = true;
  // Table properties are keyed by the end of the table, as paragraph properties are by the end of
  // the paragraph.
  const model::CTTbl* tbl = doc.tables().Find(table.end);
  const bool has_pr =
      tbl && !IsEmptyMessage(*tbl) && tbl->has_tbl_pr() && !IsEmptyMessage(tbl->tbl_pr());
  // A table that names a style which is not found gets no style; the default serves only tables
  // that name none.
  const model::CTStyleWml* style = has_pr && tbl->tbl_pr().has_tbl_style()
                                       ? doc.GetStyleByID(tbl->tbl_pr().tbl_style().val().value())
                                       : doc.GetDefaultStyleByType(model::STStyleType_table);
  look.table_style = CopyOf(style);
  if (!has_pr || !tbl->tbl_pr().has_tbl_look()) return look;
  const model::CTTblLook& flags = tbl->tbl_pr().tbl_look();

  const NodeList rows = TableNode(document, table).GetChildren();
  const auto row = std::ranges::find_if(rows, [&](const NodeRef& node) {
    return node->GetType() == DocNodeType::kTableRow && ContainsRange(node->GetDataRange(), range);
  });
  // This drops the style and wholeTable set above as well, so callers see the same answer as
  // outside a table.
  if (row == rows.end()) return {};
  // The search cannot fail, since at least the row found above has this type. The type is tested
  // because the children of a table need not all be rows.
  const NodeRef& first_row = *std::ranges::find_if(
      rows, [](const NodeRef& node) { return node->GetType() == DocNodeType::kTableRow; });
  // The row is the last one when no other row follows, even if nodes of another kind do.
  const bool is_last_row = std::find_if(row + 1, rows.end(), [](const NodeRef& node) {
                             return node->GetType() == DocNodeType::kTableRow;
                           }) == rows.end();
  // A flag counts by its value: an importer writes all of them, most of them false.
  look.overrides[model::STTblStyleOverrideType_firstRow] =
      flags.first_row().value() && *row == first_row;
  look.overrides[model::STTblStyleOverrideType_lastRow] = flags.last_row().value() && is_last_row;

  const NodeList cells = (*row)->GetChildren();
  const auto cell = std::ranges::find_if(cells, [&](const NodeRef& node) {
    return node->GetType() == DocNodeType::kTableCell && ContainsRange(node->GetDataRange(), range);
  });
  if (cell == cells.end()) return {};
  look.overrides[model::STTblStyleOverrideType_firstCol] =
      flags.first_column().value() && cell == cells.begin();
  look.overrides[model::STTblStyleOverrideType_lastCol] =
      flags.last_column().value() && cell + 1 == cells.end();
  return look;
}

// A result other than null also proves that document_ is set, and several methods below rely on
// this when they use document_ without a test of their own. The pointer belongs to the document.
const model::CTPPr* ParagraphNode::StoredProperty() const {
  return document_ ? document_->paragraphs().Find(range_.end) : nullptr;
}

// Walks the text from the start and cuts a node at each step, with p at the first character not
// yet covered. Both logged errors discard the nodes found so far, while a missing run keeps them.
NodeList ParagraphNode::GetChildren() const {
  NodeList nodes;
  if (!document_) return nodes;
  const doc::Document& doc = *document_;
  // The last character is the paragraph mark, which belongs to no child. For [11, 13) the walk
  // stops at 12, and a paragraph of the mark alone has no children.
  const int64_t stop = range_.end - 1;
  int64_t p = range_.start;
  while (p < stop) {
    if (p < 0 || p >= doc.length()) {
      kDocNodeLogger.E("Paragraph GetChildren find invalid pos {}, current size {}", p,
                       doc.length());
      return {};
    }
    const char16_t unit = doc.CharAt(p);
    if (unit == PH::kSdtStart || unit == PH::kSdtEnd) {
      nodes.push_back(MakeNode<SdtNode>(document_, {p, p + 1}));
      ++p;
      continue;
    }
    if (unit == PH::kMathStart) {
      const Int64Range math = doc.FindMathRange(p);
      if (!math.IsValid()) {
        kDocNodeLogger.E("meet kMathStart at {},but cannot find math range", p);
        return {};
      }
      nodes.push_back(MakeNode<MathNode>(document_, math));
      // Moves on by at least one character, so that the loop ends whatever range was found.
      p = std::max(math.end, p + 1);
      continue;
    }
    // A run is stored under its end, so the next entry after p tells where the run that covers p
    // stops.
    const auto run = doc.runs().FindUpper(p);
    if (!run) break;  // No run covers the rest: the children end here.
    nodes.push_back(MakeNode<RunNode>(document_, {p, run.position()}));
    p = run.position();
  }
  return nodes;
}

// The table is tried first because a paragraph in a cell can lie in a section too, and the cell is
// the nearer parent. A paragraph in neither belongs to a sub-story, such as a header.
NodeRef ParagraphNode::GetParent() const {
  if (!document_) return nullptr;
  if (document_->FindTableRange(range_.start).IsValid()) return LoadTableCellNode(range_);
  const auto section = document_->sections().Range(range_.start);
  if (section.start >= 0 && section.end > section.start) {
    return MakeNode<SectionNode>(document_, {section.start, section.end});
  }
  return LoadSubStoryNode();
}

NodeRef ParagraphNode::LoadTableCellNode(const Int64Range& /*range*/) const {
  // The cell is looked up at the paragraph mark: for [11, 13) that is position 12.
  const Int64Range cell = document_->FindCellRange(range_.end - 1);
  if (cell.start < 0 || cell.end < cell.start) return nullptr;
  return MakeNode<TableCellNode>(document_, cell);
}

NodeRef ParagraphNode::LoadSubStoryNode() const {
  return ResolveSubStory(
      document_, document_->FindSubstoryRangeByPos(range_.start, model::STStoryType_PBDEFAULT));
}

// Looking at the first entry after the start is enough, for if that one lies at or past the end,
// so do the later ones.
bool ParagraphNode::HasCommentRefNode() const {
  if (!document_) return false;
  const auto reference = document_->comments().FindUpper(range_.start);
  return reference && reference.position() < range_.end;
}

// Gives null when nothing is stored, with or without inheritance. Without it the result is a copy
// of the stored properties plus those of the paragraph mark. With it, document defaults, table
// style, table conditions, paragraph style and stored properties are merged.
std::shared_ptr<model::CTPPr> ParagraphNode::GetProperty(PropertyInheritanceToggle toggle) const {
  const model::CTPPr* stored = StoredProperty();
  if (!stored) return nullptr;
  if (!Inherits(toggle)) {
    auto ppr = std::make_shared<model::CTPPr>(*stored);
    const model::CTRPrWml* mark = document_->runs().Find(range_.end);
    // A mark that carries just the default place-holder properties says nothing about this
    // paragraph, so r_pr is left as stored.
    if (mark && !google::protobuf::util::MessageDifferencer::Equals(
                    *mark, doc::propertylist::DefaultPlaceholderRpr())) {
      static_cast<void>(protoutil::Copy(ppr->mutable_r_pr(), *mark));
    }
    return ppr;
  }
  const doc::Document& doc = *document_;
  const model::CTDocDefaults* defaults =
      doc.styles().has_doc_defaults() ? &doc.styles().doc_defaults() : nullptr;
  const model::CTStyleWml* style = IsEmptyMessage(*stored)
                                       ? doc.GetDefaultStyleByType(model::STStyleType_paragraph)
                                       : ParagraphStyleOf(doc, stored);
  // look owns the table style passed on as a bare pointer, so it has to live until the merge
  // returns.
  const TableLook look = ResolveTableLook(document_, range_);
  return ApplyParagraphStyle(doc, defaults, look.table_style.get(), look.overrides, style, *stored);
}

std::shared_ptr<model::CTStyleWml> ParagraphNode::GetStyle() const {
  return document_ ? CopyOf(StyleNamedBy(*document_, StoredProperty())) : nullptr;
}

// Starts from the properties of the paragraph mark and copies the paragraph's own r_pr onto them,
// the reverse direction of GetProperty(). It also works for a paragraph with no stored properties,
// where GetProperty() gives null.
std::shared_ptr<model::CTRPrWml> ParagraphNode::GetInheritedCharacterProperty() const {
  if (!document_) return nullptr;
  const doc::Document& doc = *document_;
  const model::CTPPr* ppr = StoredProperty();
  const model::CTRPrWml* stored = doc.runs().Find(range_.end);
  model::CTRPrWml rpr = stored ? *stored : model::CTRPrWml();
  if (ppr && ppr->has_r_pr()) static_cast<void>(protoutil::Copy(&rpr, ppr->r_pr()));
  const model::CTDocDefaults* defaults =
      doc.styles().has_doc_defaults() ? &doc.styles().doc_defaults() : nullptr;
  const model::CTStyleWml empty_style;
  const model::CTStyleWml* character = !IsEmptyMessage(rpr) && rpr.has_r_style()
                                           ? doc.GetStyleByID(rpr.r_style().val().value())
                                           : nullptr;
  // The merge gets an empty character style when none is named or found, so that argument is never
  // null.
  if (!character) character = &empty_style;
  const model::CTStyleWml* paragraph = StyleNamedBy(doc, ppr);
  // Unlike in ParagraphStyleOf(), a named style that is not found also ends up as the default
  // style here.
  if (!paragraph) paragraph = doc.GetDefaultStyleByType(model::STStyleType_paragraph);
  const TableLook look = ResolveTableLook(document_, range_);
  return ApplyCharacterStyle(doc, defaults, look.table_style.get(), look.overrides, paragraph,
                             character, &rpr);
}

// The paragraph's own id wins over that of its style. An own id of 0 is returned as it is, which
// lets a paragraph switch off the numbering of its style. The default style is not consulted when
// no style is named.
std::optional<std::string> ParagraphNode::GetParagraphNumId() const {
  const model::CTPPr* ppr = StoredProperty();
  if (!ppr || IsEmptyMessage(*ppr)) return std::nullopt;
  if (ppr->has_num_pr() && !IsEmptyMessage(ppr->num_pr()) && ppr->num_pr().has_num_id()) {
    return ppr->num_pr().num_id().val().value();
  }
  const model::CTStyleWml* style = StyleNamedBy(*document_, ppr);
  if (style && !IsEmptyMessage(*style) && style->has_p_pr() && !IsEmptyMessage(style->p_pr()) &&
      style->p_pr().has_num_pr() && !IsEmptyMessage(style->p_pr().num_pr()) &&
      style->p_pr().num_pr().has_num_id()) {
    return style->p_pr().num_pr().num_id().val().value();
  }
  return std::nullopt;
}

// Without a level of its own, the paragraph gets the level that its style is tied to. If level 0
// of the style's numbering names Heading1 and level 1 names Heading2, a paragraph in Heading2 gets
// 1.
std::optional<int64_t> ParagraphNode::GetParagraphLvlId() const {
  const model::CTPPr* ppr = StoredProperty();
  if (!ppr || IsEmptyMessage(*ppr)) return std::nullopt;
  if (ppr->has_num_pr() && !IsEmptyMessage(ppr->num_pr()) && ppr->num_pr().has_ilvl()) {
    return ppr->num_pr().ilvl().val().value();
  }
  const model::CTStyleWml* style = StyleNamedBy(*document_, ppr);
  if (!style || IsEmptyMessage(*style) || !style->has_p_pr() || IsEmptyMessage(style->p_pr()) ||
      !style->p_pr().has_num_pr() || IsEmptyMessage(style->p_pr().num_pr()) ||
      !style->p_pr().num_pr().has_num_id()) {
    return std::nullopt;
  }
  const model::CTAbstractNum* abstract =
      document_->GetAbstractNumByNumId(style->p_pr().num_pr().num_id().val().value());
  if (!abstract) return std::nullopt;
  // Keys sort as text, so 10 comes before 2. This matters when two levels name the same style, as
  // the first one is taken.
  for (const auto& [key, level] : SortedEntries(abstract->lvl())) {
    if (level->p_style().val().value() != ppr->p_style().val().value()) continue;
    const ErrorOr<int64_t> parsed = lexconv::FromBasicString<int64_t>(*key);
    if (!parsed.ok() || !parsed.val) return std::nullopt;
    return *parsed;
  }
  return std::nullopt;
}

std::optional<std::string> ParagraphNode::GetParagraphAbstractNumId() const {
  const std::optional<std::string> id = GetParagraphNumId();
  if (!id || *id == kZeroNumberingId) return std::nullopt;
  const model::CTNumbering& numbering = document_->numberings();
  for (const auto& [key, num] : SortedEntries(numbering.num())) {
    // The id is compared with the one inside the entry, not with the map key. An entry that
    // matches but has no abstract id is passed over and the search goes on.
    if (IsEmptyMessage(*num) || num->num_id().value() != *id) continue;
    if (num->has_abstract_num_id()) return num->abstract_num_id().val().value();
  }
  return std::nullopt;
}

std::shared_ptr<model::CTAbstractNum> ParagraphNode::GetParagraphAbstractNum() const {
  const std::optional<std::string> id = GetParagraphAbstractNumId();
  if (!id) return nullptr;
  const auto& abstracts = document_->numberings().abstract_num();
  // Here the id is used as the map key, while IsValidNumStyle() compares the id inside the
  // definition.
  const auto found = abstracts.find(*id);
  return found == abstracts.end() ? nullptr : std::make_shared<model::CTAbstractNum>(found->second);
}

// Levels are keyed by their decimal text, so level 2 is looked up as the string 2. Definitions
// that share the id are tried until one has the level.
bool ParagraphNode::IsValidNumStyle(const std::string& abstract_num_id, int64_t level) const {
  if (!document_) return false;
  const std::string key = lexconv::ToBasicString(level);
  for (const auto& [name, abstract] : SortedEntries(document_->numberings().abstract_num())) {
    if (abstract->abstract_num_id().value() != abstract_num_id) continue;
    if (abstract->lvl().contains(key)) return true;
  }
  return false;
}

// Needs all three: a number id other than 0 that leads to a definition, a level, and that level
// present in the definition.
bool ParagraphNode::HasNumbering() const {
  if (!document_) return false;
  const std::optional<std::string> abstract = GetParagraphAbstractNumId();
  const std::optional<int64_t> level = GetParagraphLvlId();
  return abstract && level && IsValidNumStyle(*abstract, *level);
}

// HasNumbering() tests the paragraph's own level, while the level asked for may be another, so it
// is looked up again and can be missing.
std::shared_ptr<model::CTLvlWml> ParagraphNode::GetLvlByLvlId(int64_t level) const {
  if (!HasNumbering()) return nullptr;
  const std::shared_ptr<model::CTAbstractNum> abstract = GetParagraphAbstractNum();
  // Can still be null after HasNumbering(), since the two find the definition in different ways.
  if (!abstract) return nullptr;
  const auto found = abstract->lvl().find(lexconv::ToBasicString(level));
  return found == abstract->lvl().end() ? nullptr
                                        : std::make_shared<model::CTLvlWml>(found->second);
}

std::shared_ptr<model::CTLvlWml> ParagraphNode::GetParagraphLvl() const {
  const std::optional<int64_t> level = GetParagraphLvlId();
  return level ? GetLvlByLvlId(*level) : nullptr;
}

// Lists the paragraphs of the same story that carry this paragraph's number id in their own
// properties. Those numbered through their style are not listed, though the id searched for may
// itself come from a style. The order is that of the text.
std::vector<std::shared_ptr<ParagraphNode>> ParagraphNode::GetNumberingParagraphs() const {
  std::vector<std::shared_ptr<ParagraphNode>> nodes;
  if (!document_) return nodes;
  const std::optional<std::string> id = GetParagraphNumId();
  const auto story = document_->stories().Range(range_.start);
  const auto& paragraphs = document_->paragraphs();
  for (auto entry = paragraphs.FindUpper(story.start); entry && entry.position() < story.end;
       ++entry) {
    const model::CTPPr& ppr = entry.value();
    if (ppr.is_placeholder() || IsEmptyMessage(ppr) || !ppr.has_num_pr()) continue;
    if (IsEmptyMessage(ppr.num_pr()) || !ppr.num_pr().has_num_id() || !id) continue;
    if (ppr.num_pr().num_id().val().value() != *id) continue;
    // The entry's position is the end of the paragraph, so the lookup goes one back to land inside
    // it: an entry at 13 is looked up at 12 and gives [11, 13).
    const auto span = paragraphs.Range(entry.position() - 1);
    nodes.push_back(std::make_shared<ParagraphNode>(document_, Int64Range{span.start, span.end}));
  }
  return nodes;
}

// The level is read from the named style. Every missing step on the way gives 9, the value for
// body text.
int32_t ParagraphNode::GetOutlineLvl() const {
  constexpr int32_t kNoOutline = 9;
  const std::shared_ptr<model::CTPPr> ppr = GetProperty(PropertyInheritanceToggle::kInheritanceOff);
  if (!ppr || IsEmptyMessage(*ppr)) return kNoOutline;
  const model::CTStyleWml* style = StyleNamedBy(*document_, ppr.get());
  if (!style || IsEmptyMessage(*style) || !style->has_p_pr() || IsEmptyMessage(style->p_pr()) ||
      !style->p_pr().has_outline_lvl()) {
    return kNoOutline;
  }
  return style->p_pr().outline_lvl().val().value();
}

bool ParagraphNode::IsQuote() const {
  const model::CTPPr* ppr = StoredProperty();
  return ppr && ppr->has_block_quote() && ppr->block_quote().value();
}

// A task is a numbered paragraph whose level definition has the task number format, so one without
// valid numbering is never a task.
bool ParagraphNode::IsTask() const {
  const std::optional<int64_t> level = GetParagraphLvlId();
  if (!level || !HasNumbering()) return false;
  const std::shared_ptr<model::CTLvlWml> definition = GetLvlByLvlId(*level);
  return definition && !IsEmptyMessage(*definition) && definition->has_num_fmt() &&
         definition->num_fmt().val() == model::STNumberFormat_task;
}

bool ParagraphNode::IsTaskDone() const {
  // A done state left on a paragraph that is no longer a task does not count.
  if (!IsTask()) return false;
  const model::CTPPr* ppr = StoredProperty();
  return ppr && ppr->has_task_pr() && ppr->task_pr().task_state() == model::STTaskState_done;
}

NodeRef ParagraphNode::GetFirstRunNode() const {
  const NodeList children = GetChildren();
  // A content control mark at the front gives null even when runs follow it.
  if (children.empty() || children.front()->GetType() == DocNodeType::kSdt) return nullptr;
  if (children.front()->GetType() == DocNodeType::kMath) {
    // The cast relies on GetChildren() making a MathNode for this type. Since it makes no other
    // kinds than content control, math and run nodes, the child returned below is a run.
    return static_cast<const MathNode&>(*children.front()).GetFirstRunNode();
  }
  return children.front();
}

}  // namespace brevane::docs::core
