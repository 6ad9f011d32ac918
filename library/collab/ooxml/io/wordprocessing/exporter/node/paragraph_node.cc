/*
 * Turns a paragraph's content into child nodes and puts together the properties that are written
 * for it. Children come from a walk over the inline pieces, each mapped to a node or dropped. The
 * properties join three sources keyed by the paragraph's end: its stored properties, the run
 * properties of its mark and the tracked changes of that mark. Numbering questions go to the word
 * node view over the same range, and the ordered and bullet answers are both drawn from the format
 * of the level found there.
 */
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

#include <algorithm>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

template <typename T>
bool Present(const T& message) {
  return &message != &T::default_instance();
}

// Compares against the two ends of the enum's paragraph kinds, so it depends on these lying next
// to each other. A kind added between them would pass here and then run into the check in
// MarkChange.
bool IsParagraphRevision(model::STRevisionType type) {
  return type >= model::STRevisionType_paraDel && type <= model::STRevisionType_paraMoveTo;
}

// Returns the element for this kind of change, creating it if needed. Callers must ask
// IsParagraphRevision first, as other types end in the failing check.
model::CTTrackChange* MarkChange(model::EGParaRPrTrackChanges& changes,
                                 model::STRevisionType type) {
  switch (type) {
    case model::STRevisionType_paraDel:
      return changes.mutable_del();
    case model::STRevisionType_paraIns:
      return changes.mutable_ins();
    case model::STRevisionType_paraMoveFrom:
      return changes.mutable_move_from();
    case model::STRevisionType_paraMoveTo:
      return changes.mutable_move_to();
    default:
      CHECK_NOT_HERE();
  }
}

// The word node view's paragraph over the same range: the one place where a paragraph's numbering
// is looked up.
core::ParagraphNode NumberingView(const OOXMLNode& node) {
  return core::ParagraphNode(node.source()->shared_document(), node.range());
}

}  // namespace

// Uses up the piece: for a change the list of enclosing changes is moved into the node. Gives null
// for a piece that has no node of its own, so callers have to test the result.
NodePtr InlineNode(const NodeSourcePtr& source, core::doc::InlinePiece&& piece,
                   bool inside_deletion) {
  const int64_t start = piece.range.start;
  const int64_t end = piece.range.end;
  switch (piece.kind) {
    case core::doc::InlineKind::kRun:
    case core::doc::InlineKind::kFieldMark:
      // Text and field marks pass on the key of their run properties, which the walk already
      // knows. Run content below is built from its range alone.
      return std::make_shared<RunNode>(source, start, end, piece.property_key);
    case core::doc::InlineKind::kRunContent:
      return std::make_shared<RunNode>(source, start, end);
    case core::doc::InlineKind::kControl:
      return std::make_shared<SdtNode>(source, start, end);
    case core::doc::InlineKind::kMath:
      return std::make_shared<MathFuncNode>(source, start, end);
    case core::doc::InlineKind::kChange:
      return std::make_shared<RevisionBlockNode>(source, start, end, piece.change->properties,
                                                 std::move(piece.enclosing), inside_deletion);
    default:
      return nullptr;
  }
}

Nodes InlineContent(const NodeSourcePtr& source, int64_t first, int64_t last, bool own_changes) {
  Nodes children;
  // Null stands for a document without run revisions, so the walk is not given an empty index.
  const RunRevisionIndex* revisions =
      source->run_revisions().empty() ? nullptr : &source->run_revisions();
  core::doc::WalkInline(source->document(), revisions, first, last, own_changes,
                        [&](core::doc::InlinePiece&& piece) {
                          // A piece without a node is left out, and the visitor still answers
                          // true, as it does for the others.
                          if (NodePtr child = InlineNode(source, std::move(piece))) {
                            children.push_back(std::move(child));
                          }
                          return true;
                        });
  return children;
}

// Leaves out the last unit, the paragraph's own mark. A paragraph [0,7) with six units of text
// walks [0,6); its mark shows up through GetProperty instead.
Nodes ParagraphNode::GetChildren() const { return InlineContent(source(), start(), end() - 1); }

std::shared_ptr<model::CTPPr> ParagraphNode::GetProperty() const {
  auto properties = std::make_shared<model::CTPPr>();
  return GetProperty(*properties) ? properties : nullptr;
}

// Fills `properties`, which must come in empty: merging appends to repeated fields and keeps
// whatever the stored message does not set. False means that nothing is stored for this paragraph,
// and then `properties` is untouched.
bool ParagraphNode::GetProperty(model::CTPPr& properties) const {
  const model::CTPPr* stored = document().paragraphs().Find(end());
  if (!stored) return false;
  properties.MergeFrom(*stored);  // Into empty properties, which need no clearing.
  // The mark's run: of its own, as the import gives it, or the run of the text that it was typed
  // in, whose properties it takes.
  if (const auto mark = document().runs().FindCeiling(end())) {
    *properties.mutable_r_pr() = source()->MarkProperties(properties.r_pr(), mark.value());
  }
  // From here on only tracked changes are left to add, so the early returns still mean success.
  if (document().revision_ranges().empty()) return true;
  const auto* points = document().revision_ranges().Find(end());
  if (!points) return true;
  for (const auto& point : points->points) {
    // A change on the mark ends exactly at the paragraph's end. A start point at the same key
    // belongs to what follows the paragraph, and changes of run text are not the mark's.
    if (point.type != core::doc::propertylist::PointType::kEnd ||
        !IsParagraphRevision(point.value->type())) {
      continue;
    }
    // A mark may be both inserted and deleted, by two authors or at two times.
    model::EGParaRPrTrackChanges& changes =
        *properties.mutable_r_pr()->mutable_eg_para_r_pr_track_changes();
    // Changes of different kinds go into different elements and can stand side by side, while two
    // of the same kind write to the same one.
    RevisionPrToMarkupElements(*point.value, *MarkChange(changes, point.value->type()));
  }
  return true;
}

std::optional<std::string> ParagraphNode::GetParagraphNumId() const {
  return NumberingView(*this).GetParagraphNumId();
}

std::optional<std::string> ParagraphNode::GetParagraphAbstractNumId() const {
  return NumberingView(*this).GetParagraphAbstractNumId();
}

std::shared_ptr<model::CTAbstractNum> ParagraphNode::GetParagraphAbstractNum() const {
  return NumberingView(*this).GetParagraphAbstractNum();
}

std::optional<int64_t> ParagraphNode::GetParagraphLvlId() const {
  return NumberingView(*this).GetParagraphLvlId();
}

std::shared_ptr<model::CTLvlWml> ParagraphNode::GetLvlByLvlId(int64_t level) const {
  return NumberingView(*this).GetLvlByLvlId(level);
}

bool ParagraphNode::HasNumbering() const { return NumberingView(*this).HasNumbering(); }

// Nothing when the paragraph has no level or the level names no format. Both list questions below
// then answer false.
std::optional<model::STNumberFormat> ParagraphNode::LevelFormat() const {
  const std::shared_ptr<model::CTLvlWml> level = NumberingView(*this).GetParagraphLvl();
  if (!level || !level->has_num_fmt()) return std::nullopt;
  return level->num_fmt().val();
}

bool ParagraphNode::IsTask() const { return NumberingView(*this).IsTask(); }

bool ParagraphNode::IsTaskDone() const { return NumberingView(*this).IsTaskDone(); }

// Any format except bullet counts as ordered, the task format included. Whether a task list is
// seen as a bullet list therefore depends on the normalizer having changed its level first.
bool ParagraphNode::IsOrderList() const {
  const auto format = LevelFormat();
  return format && *format != model::STNumberFormat_bullet;
}

bool ParagraphNode::IsBulletList() const { return LevelFormat() == model::STNumberFormat_bullet; }

// Empty in three cases: no stored properties, no style under the id, or a style without a name.
std::string ParagraphNode::StyleName() const {
  const std::shared_ptr<model::CTPPr> pr = GetProperty();
  if (!pr) return "";
  const model::CTStyleWml* style = document().GetStyleByID(pr->p_style().val().value());
  return style && style->has_name() ? style->name().val().value() : "";
}

// Asks the document for a table around the paragraph's start and does not look at a parent node,
// so it is also true for a paragraph nested deeper in the table.
bool ParagraphNode::ParentIsTableCell() const {
  return document().FindTableRange(start()) != core::kInvalidInt64Range;
}

}  // namespace brevane::docs::ooxml::exporter::doc
