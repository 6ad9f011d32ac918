#include "bedrock/logging/log.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

constexpr Logger kCellLogger{"TableCellNode"};

// The end of the row or cell that starts at the text behind `first_key`: the first entry of
// `list` from there on whose break lies in `table`. -1 when there is none before `limit`.
template <typename List>
int64_t FindBreakEnd(const core::doc::Document& document, const List& list, int64_t first_key,
                     int64_t limit, core::Int64Range table) {
  for (auto entry = list.FindUpper(first_key); entry; ++entry) {
    const int64_t key = entry.position();
    if (key >= limit) return -1;
    if (list.IsPlaceholder(entry.value())) continue;
    if (document.FindTableRange(key - 1) == table) return key;
  }
  return -1;
}

}  // namespace

int32_t SdtNode::LevelAt(const core::doc::Document& document, int64_t position) {
  const model::EGSdtPr* properties = document.sdts().Find(position + 1);
  return properties && properties->has_type() ? properties->type().val() : 0;
}

Nodes TableNode::GetChildren() const {
  Nodes children;
  const core::Int64Range table = range();
  for (int64_t p = start() + 1; p < end() - 1;) {
    if (document().CharAt(p) == PlaceHolder::kSdtStart &&
        SdtNode::LevelAt(document(), p) == model::STSdtType_row) {
      NodePtr control = ResolveSdtNode(source(), p);
      if (control && control->end() > p) {
        p = control->end();
        children.push_back(std::move(control));
        continue;
      }
    }
    const int64_t row_end = FindBreakEnd(document(), document().table_rows(), p + 1, end(), table);
    if (row_end < 0) {
      source()->NoteUnwritable(p);
      return {};
    }
    children.push_back(std::make_shared<TableRowNode>(source(), p, row_end));
    p = row_end;
  }
  return children;
}

Nodes TableRowNode::GetChildren() const {
  Nodes children;
  const core::Int64Range table = document().FindTableRange(end() - 1);
  for (int64_t p = start(); p < end() - 1;) {
    if (document().CharAt(p) == PlaceHolder::kSdtStart &&
        SdtNode::LevelAt(document(), p) == model::STSdtType_cell) {
      NodePtr control = ResolveSdtNode(source(), p);
      if (control && control->end() > p) {
        p = control->end();
        children.push_back(std::move(control));
        continue;
      }
    }
    const int64_t cell_end = FindBreakEnd(document(), document().table_cols(), p, end(), table);
    if (cell_end < 0) {
      source()->NoteUnwritable(p);
      return {};
    }
    children.push_back(std::make_shared<TableCellNode>(source(), p, cell_end));
    p = cell_end;
  }
  return children;
}

Nodes TableCellNode::GetChildren() const {
  Nodes children;
  for (int64_t p = start(); p < end() - 1;) {
    const char16_t unit = document().CharAt(p);
    NodePtr child;
    if (unit == PlaceHolder::kSdtStart &&
        SdtNode::LevelAt(document(), p) == model::STSdtType_block) {
      child = ResolveSdtNode(source(), p);
    } else if (unit == PlaceHolder::kTableStart) {
      child = ResolveTable(source(), p);
    } else {
      child = ResolveParagraph(source(), p);
    }
    if (!child || child->end() <= p) {
      kCellLogger.W("[{},{}) | {} : [{}] is empty", start(), end(), p, PlaceHolderName(unit));
      source()->NoteUnwritable(p);
      break;
    }
    p = child->end();
    children.push_back(std::move(child));
  }
  return children;
}

}  // namespace brevane::docs::ooxml::exporter::doc
