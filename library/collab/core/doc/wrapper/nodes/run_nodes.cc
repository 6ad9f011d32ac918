/*
 * Breaks a run into text and place-holder children and works out its parent, fields and effective
 * properties. A run is one entry of the run list and covers the text from the previous entry's
 * position to its own, so its last character stands at range_.end - 1. That character decides
 * whether the run is a field mark, which has no children. GetProperty collects the styles around
 * the run and passes the result through ApplyFieldStyle, which relies on IsFieldResultNode and
 * GetFieldTypeString.
 */
#include "collab/core/doc/wrapper/nodes/run_nodes.h"

#include <cwctype>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"
#include "collab/core/doc/wrapper/nodes/merge_styles.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/reference_nodes.h"

namespace brevane::docs::core {
namespace {

using PH = PlaceHolder;

bool IsFieldCharacter(char16_t unit) {
  return unit == PH::kFieldBegin || unit == PH::kFieldSeparate || unit == PH::kFieldEnd;
}

bool IsEmptyMessage(const google::protobuf::Message& message) {
  return message.ByteSizeLong() == 0;
}

}  // namespace

// ---- Free functions ----

bool IsPlaceholderOfChildren(char16_t unit) {
  switch (unit) {
    case PH::kFootnoteEndnoteReference:
    case PH::kCommentReference:
    case PH::kDrawingAnchor:
    case PH::kEmbeddedObjectAnchor:
    case PH::kPictureAnchor:
      return true;
    default:
      return false;
  }
}

NodeRef GenerateChildForPlaceholder(const DocumentRef& document, char16_t unit, int64_t pos) {
  const Int64Range range{pos, pos + 1};
  switch (unit) {
    case PH::kFootnoteEndnoteReference:
      // An entry in the footnote list at pos + 1, just past the character, decides the kind;
      // without one the node is an endnote reference.
      if (document && document->footnote_refs().Find(pos + 1)) {
        return MakeNode<FootnoteRefNode>(document, range);
      }
      return MakeNode<EndnoteRefNode>(document, range);
    case PH::kCommentReference:
      return MakeNode<CommentRefNode>(document, range);
    case PH::kDrawingAnchor:
      return MakeNode<DrawingNode>(document, range);
    case PH::kEmbeddedObjectAnchor:
      return MakeNode<EmbeddedObjectNode>(document, range);
    case PH::kPictureAnchor:
      return MakeNode<PictureNode>(document, range);
    default:
      return nullptr;
  }
}

std::shared_ptr<RunNode> ResolveParentRunNode(const DocumentRef& document, Int64Range range) {
  if (!document) return nullptr;
  // With run entries at 5 and 9, a start of 6 finds 9 as the first entry beyond it and 5 as its
  // predecessor, giving [5, 9). The first run has no predecessor and starts at 0.
  const auto run = document->runs().FindUpper(range.start);
  if (!run) return nullptr;
  const auto before = run.Predecessor();
  return std::make_shared<RunNode>(document,
                                   Int64Range{before ? before.position() : 0, run.position()});
}

template <typename List>
Int64Range ShrinkTextRange(const List& list, Int64Range range, int64_t pos) {
  // Take range [0, 10), entries at 4 and 8, and pos 5. Entry 4 moves the start to 4, just after
  // the place-holder at 3; entry 8 sets the end to 7, just before the place-holder there, so the
  // result is [4, 7). A pos on a place-holder gives a stretch that ends at pos.
  auto entry = list.FindUpper(range.start);
  if (!entry || range.end < entry.position()) return range;
  Int64Range cut = range;
  while (entry) {
    if (pos < entry.position()) {
      if (range.end >= entry.position()) cut.end = entry.position() - 1;
      break;
    }
    cut.start = entry.position();
    ++entry;
  }
  return cut;
}

template Int64Range ShrinkTextRange(const doc::propertylist::Drawing&, Int64Range, int64_t);
template Int64Range ShrinkTextRange(const doc::propertylist::Comment&, Int64Range, int64_t);
template Int64Range ShrinkTextRange(const doc::propertylist::FtnEdnRef&, Int64Range, int64_t);

Int64Range ResolveTextNodeRange(const DocumentRef& document, int64_t pos) {
  const Int64Range run = document->runs().Range(pos);
  // A one-character run may be a place-holder itself, and cutting it would leave an empty range.
  if (run.end - run.start == 1) return run;
  // Each cut works on the result of the one before, so the range can only get narrower.
  Int64Range range = ShrinkTextRange(document->drawings(), run, pos);
  range = ShrinkTextRange(document->comments(), range, pos);
  range = ShrinkTextRange(document->footnote_refs(), range, pos);
  return ShrinkTextRange(document->endnote_refs(), range, pos);
}

template <DocNodeType kType>
NodeRef RunLeafNode<kType>::GetParent() const {
  return ResolveParentRunNode(this->document_, this->range_);
}

template class RunLeafNode<DocNodeType::kPicture>;
template class RunLeafNode<DocNodeType::kEmbeddedObject>;

// ---- Text ----

NodeRef TextNode::GetParent() const { return ResolveParentRunNode(document_, range_); }

std::u16string TextNode::GetText() const {
  return document_ ? document_->SubText(range_.start, GetDataLength()) : std::u16string();
}

// ---- Run ----

RunNode::RunType RunNode::GetRunType() const {
  if (!document_) return RunType::kNormal;
  switch (document_->CharAt(range_.end - 1)) {
    case PH::kFieldBegin:
      return RunType::kFieldBegin;
    case PH::kFieldSeparate:
      return RunType::kFieldSeparator;
    case PH::kFieldEnd:
      return RunType::kFieldEnd;
    default:
      return RunType::kNormal;
  }
}

std::vector<Int64Range> RunNode::GetFieldRanges(int64_t pos) const {
  std::vector<Int64Range> fields;
  if (!document_ || pos >= document_->length()) return fields;
  int64_t at = pos;
  // Each hit moves the probe to the end of the field just found, to look for one around it. With
  // an outer field [0, 20) and an inner one [5, 10), pos 7 first yields [5, 10), and probing 10
  // then yields [0, 20). The walk stops at a range that does not hold pos.
  while (true) {
    const Int64Range field = document_->FindFieldRange(at);
    if (!field.IsValid() || field.start > pos || pos >= field.end) break;
    fields.push_back(field);
    at = field.end;
    if (at >= document_->length()) break;
  }
  return fields;
}

std::shared_ptr<model::CTFldChar> RunNode::GetFieldProperty() const {
  const model::CTFldChar* field = document_ ? document_->fields().Find(range_.end) : nullptr;
  return field ? std::make_shared<model::CTFldChar>(*field) : nullptr;
}

std::shared_ptr<model::CTRPrWml> RunNode::GetProperty(PropertyInheritanceToggle toggle) const {
  if (!document_) return nullptr;
  const doc::Document& doc = *document_;
  const auto entry = doc.runs().FindUpper(range_.start);
  if (!entry) {
    kDocNodeLogger.E("RunNode::GetProperty fail to find rpr. range_: {},{}", range_.start,
                     range_.end);
    return nullptr;
  }
  auto rpr = std::make_shared<model::CTRPrWml>(entry.value());
  if (!Inherits(toggle)) return ApplyFieldStyle(std::move(rpr));

  const model::CTDocDefaults* defaults =
      doc.styles().has_doc_defaults() ? &doc.styles().doc_defaults() : nullptr;
  const model::CTStyleWml* character =
      !IsEmptyMessage(*rpr) && rpr->has_r_style()
          ? doc.GetStyleByID(rpr->r_style().val().value())
          : doc.GetDefaultStyleByType(model::STStyleType_character);
  model::CTPPr ppr;
  // The paragraph entry is keyed by the paragraph's end. For a run in a math object the parent is
  // no paragraph, so ppr stays empty and the default paragraph style is used.
  if (const NodeRef parent = GetParent(); parent && parent->GetType() == DocNodeType::kParagraph) {
    if (const model::CTPPr* stored = doc.paragraphs().Find(parent->GetDataRange().end)) {
      ppr = *stored;
    }
  }
  const model::CTStyleWml* paragraph =
      !IsEmptyMessage(ppr) && ppr.has_p_style()
          ? doc.GetStyleByID(ppr.p_style().val().value())
          : doc.GetDefaultStyleByType(model::STStyleType_paragraph);
  const TableLook look = ResolveTableLook(document_, range_);
  // The mention colour goes on last so that it overrides whatever colour the styles gave.
  return ApplyFieldStyle(ApplyCharacterStyle(doc, defaults, look.table_style.get(), look.overrides,
                                             paragraph, character, rpr.get()));
}

std::shared_ptr<model::CTRPrWml> RunNode::ApplyFieldStyle(
    std::shared_ptr<model::CTRPrWml> rpr) const {
  if (!rpr || !IsFieldResultNode()) return rpr;
  const std::optional<std::string> keyword = lexconv::UtfConv<char>(GetFieldTypeString());
  if (doc::field::GetFieldType(keyword ? *keyword : std::string()) ==
      doc::field::FieldType::kMentionRavik) {
    rpr->mutable_color()->mutable_val()->set_value(
        document_->default_style().field().mention_color().value());
  }
  return rpr;
}

bool RunNode::IsFieldResultNode() const {
  if (!document_) return false;
  const doc::Document& doc = *document_;
  // The next field character after the run's start must be an end mark; otherwise another field
  // mark stands between the run and the end of its field.
  const auto character = doc.fields().FindUpper(range_.start);
  if (!character || doc.CharAt(character.position() - 1) != PH::kFieldEnd) return false;
  const Int64Range field = doc.FindFieldRange(range_.start);
  if (!field.IsValid()) return false;
  const std::u16string text = doc.SubText(field.start, field.end - field.start);
  for (size_t d = text.find(PH::kFieldSeparate); d != std::u16string::npos;
       d = text.find(PH::kFieldSeparate, d + 1)) {
    const int64_t at = field.start + static_cast<int64_t>(d);
    if (doc.FindFieldRange(at) != field) continue;  // The separator of a nested field.
    // For a field [10, 30) whose own separator is at 20, only the run [21, 29) passes: it starts
    // right after the separator and stops right before the end mark at 29.
    return range_.start == at + 1 && field.end == range_.end + 1;
  }
  return false;
}

std::u16string RunNode::GetFieldTypeString() const {
  if (!document_) return {};
  const Int64Range field = document_->FindFieldRange(range_.start);
  if (!field.IsValid()) return {};
  const std::u16string text = document_->SubText(field.start, field.end - field.start);
  const size_t separator = text.find(PH::kFieldSeparate);
  if (separator == std::u16string::npos) return {};
  const std::u16string code = document_->SubText(field.start + 1, static_cast<int64_t>(separator));
  // Leading white space does not belong to the keyword, which runs from the first other character
  // up to the next space.
  size_t first = 0;
  while (first < code.size() && std::iswspace(static_cast<wint_t>(code[first]))) ++first;
  if (first == code.size()) return {};
  const size_t space = code.find(u' ', first + 1);
  if (space == std::u16string::npos) return {};
  return code.substr(first, space - first);
}

NodeList RunNode::GetChildren() const {
  NodeList nodes;
  if (!document_ || IsFieldCharacter(document_->CharAt(range_.end - 1))) return nodes;
  const doc::Document& doc = *document_;
  // The text not yet turned into a node starts at piece. A run [10, 15) with a place-holder at 12
  // gives text [10, 12), the leaf [12, 13) and text [13, 15).
  int64_t piece = range_.start;
  for (int64_t p = range_.start; p < range_.end; ++p) {
    if (p < 0 || p >= doc.length()) {
      kDocNodeLogger.E("RunNode GetChildren find invalid pos {}, current size {}", p, doc.length());
      // A position outside the text also discards the children collected so far.
      return {};
    }
    const char16_t unit = doc.CharAt(p);
    if (!IsPlaceholderOfChildren(unit)) continue;
    if (piece < p) nodes.push_back(MakeNode<TextNode>(document_, {piece, p}));
    nodes.push_back(GenerateChildForPlaceholder(document_, unit, p));
    piece = p + 1;
  }
  // When the run ends with a place-holder, piece equals range_.end and no empty text node is
  // added.
  if (piece != range_.end) nodes.push_back(MakeNode<TextNode>(document_, {piece, range_.end}));
  return nodes;
}

NodeRef RunNode::GetParent() const {
  if (!document_) return nullptr;
  const Int64Range paragraph = document_->FindParagraphRange(range_.start);
  if (!paragraph.IsValid()) {
    kDocNodeLogger.E("RunNode::GetParent find range failed. {}", range_.start);
    return nullptr;
  }
  // The paragraph is checked first, so a run in a math object also needs a paragraph around it to
  // get a parent; the math object then wins as the nearer holder.
  const Int64Range math = document_->FindMathRange(range_.start);
  if (math.IsValid()) return MakeNode<MathNode>(document_, math);
  return MakeNode<ParagraphNode>(document_, paragraph);
}

std::vector<RunRevision> RunNode::GetRevisionData() const {
  if (!document_) return {};
  const auto entry = document_->revision_ranges().FindExact(range_.end);
  if (!entry) return {};
  // The entry may list several points at this position. Only an end point closes a change here,
  // and the first one found is returned with the whole run as its range.
  for (const auto& point : entry.value().points) {
    if (point.type == doc::propertylist::PointType::kEnd) return {{range_, point.value}};
  }
  return {};
}

}  // namespace brevane::docs::core
