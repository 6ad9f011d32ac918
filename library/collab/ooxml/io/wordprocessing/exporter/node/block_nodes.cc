#include <algorithm>
#include <limits>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

constexpr Logger kSdtLogger{"SdtNode"};
constexpr Logger kSectionLogger{"SectionNode"};

// The node of a piece that a container of blocks holds; null for none.
NodePtr BlockNode(const NodeSourcePtr& source, const core::doc::Piece& piece) {
  if (!piece.range.IsValid()) return nullptr;
  const int64_t start = piece.range.start;
  const int64_t end = piece.range.end;
  switch (piece.kind) {
    case core::doc::PieceKind::kControl:
      return std::make_shared<SdtNode>(source, start, end);
    case core::doc::PieceKind::kTable:
      return std::make_shared<TableNode>(source, start, end);
    case core::doc::PieceKind::kParagraph:
      return std::make_shared<ParagraphNode>(source, start, end);
    default:
      return nullptr;
  }
}

// What a content control or section of one level holds at `p`.
NodePtr ChildOfLevel(const NodeSourcePtr& source, int64_t p, int64_t limit, int32_t level) {
  const core::doc::Document& document = source->document();
  const char16_t unit = document.CharAt(p);
  if (unit == PlaceHolder::kSdtStart && SdtNode::LevelAt(document, p) == level) {
    return ResolveSdtNode(source, p);
  }
  switch (level) {
    case model::STSdtType_block:
      return BlockNode(source, core::doc::BlockPieceAt(document, p));
    case model::STSdtType_run:
      return unit == PlaceHolder::kMathStart ? ResolveMath(source, p) : RunSpan(source, p, limit);
    case model::STSdtType_cell:
      return ResolveTableCellNode(source, p);
    case model::STSdtType_row:
      return ResolveTableRowNode(source, p);
    default:
      return nullptr;
  }
}

// A block-level content control can hold a section break, which ends the section inside it: the
// part of the control after the break is a control of its own, with the same properties, that
// starts at the mark. Of the block-level controls that hold the mark before `first` and end at
// `bound` or before, the outermost's part; null for none.
NodePtr ContinuedControl(const NodeSourcePtr& source, int64_t first, int64_t bound) {
  const core::doc::Document& document = source->document();
  if (first < 1 || document.CharAt(first - 1) != PlaceHolder::kSectionBreak) return nullptr;
  int64_t end = -1;
  for (core::Int64Range control = document.FindSdtRange(first - 1);
       control.IsValid() && control.end <= bound;
       control = document.FindSdtRange(control.start - 1)) {
    if (SdtNode::LevelAt(document, control.start) == model::STSdtType_block) end = control.end;
  }
  return end < 0 ? nullptr : std::make_shared<SdtNode>(source, first - 1, end);
}

// Children of one level from `first` to before `limit`, by default end - 1; where `bound` is given,
// the part of a control that a section break divided first. Stops, with a warning, where none is
// found.
Nodes ScanLevel(const OOXMLNode& node, int64_t first, int32_t level, const Logger& logger,
                int64_t limit = -1, int64_t bound = -1) {
  if (limit < 0) limit = node.end() - 1;
  Nodes children;
  if (level == model::STSdtType_block && bound >= 0) {
    if (NodePtr continued = ContinuedControl(node.source(), first, bound)) {
      children.push_back(continued);
      first = continued->end();
    }
  }
  for (int64_t p = first; p < limit;) {
    NodePtr child = ChildOfLevel(node.source(), p, limit, level);
    if (!child || child->end() <= p) {
      logger.W("[{},{}) | {} : [{}] is empty", node.start(), node.end(), p,
               PlaceHolderName(node.document().CharAt(p)));
      node.source()->NoteUnwritable(p);
      break;
    }
    p = child->end();
    children.push_back(std::move(child));
  }
  return children;
}

}  // namespace

Nodes SdtNode::GetChildren() const {
  const model::EGSdtPr* properties = document().sdts().Find(end());
  const int32_t level = properties && properties->has_type() ? properties->type().val() : 0;
  if (level < model::STSdtType_block || level > model::STSdtType_row) return {};
  if (level == model::STSdtType_run) return InlineContent(source(), start() + 1, end() - 1, true);
  if (level != model::STSdtType_block) return ScanLevel(*this, start() + 1, level, kSdtLogger);
  // A section that ends inside the control ends its part here; the rest goes with the next section.
  const core::Int64Range section = document().sections().Range(start() + 1);
  const int64_t limit = section.IsValid() ? std::min(end(), section.end) - 1 : end() - 1;
  return ScanLevel(*this, start() + 1, level, kSdtLogger, limit, end() - 1);
}

Nodes SectionNode::GetChildren() const {
  return ScanLevel(*this, start(), model::STSdtType_block, kSectionLogger, -1,
                   std::numeric_limits<int64_t>::max());
}

std::shared_ptr<model::CTOMathPr> MathFuncNode::GetProperty() const {
  const model::CTOMathPr* properties = document().mathes().Find(start() + 1);
  return properties ? std::make_shared<model::CTOMathPr>(*properties) : nullptr;
}

Nodes MathFuncNode::GetChildren() const {
  if (core::doc::IsEquation(document(), range())) {
    return MathArgNode(source(), start() + 1, end()).GetChildren();
  }
  Nodes arguments;
  for (const core::Int64Range argument : core::doc::MathArguments(document(), range())) {
    arguments.push_back(std::make_shared<MathArgNode>(source(), argument.start, argument.end));
  }
  return arguments;
}

// A change that begins inside the argument holds what it covers; one that began before it holds
// the whole object or equation already.
Nodes MathArgNode::GetChildren() const {
  Nodes children;
  const RunRevisionIndex* revisions =
      source()->run_revisions().empty() ? nullptr : &source()->run_revisions();
  core::doc::WalkMathArgument(document(), revisions, start(), end(),
                              [&](core::doc::InlinePiece&& piece) {
                                if (NodePtr child = InlineNode(source(), std::move(piece))) {
                                  children.push_back(std::move(child));
                                }
                                return true;
                              });
  return children;
}

bool RevisionBlockNode::IsDeleted() const {
  return inside_deletion_ || (properties_ && properties_->type() == model::STRevisionType_runDel);
}

// What lies in a change is written as a paragraph's content is, its own changes nested in it.
Nodes RevisionBlockNode::GetChildren() const {
  Nodes children;
  const bool deleted = IsDeleted();
  core::doc::WalkChange(document(), source()->run_revisions(), start(), end(), enclosing_,
                        [&](core::doc::InlinePiece&& piece) {
                          if (NodePtr child = InlineNode(source(), std::move(piece), deleted)) {
                            children.push_back(std::move(child));
                          }
                          return true;
                        });
  return children;
}

}  // namespace brevane::docs::ooxml::exporter::doc
