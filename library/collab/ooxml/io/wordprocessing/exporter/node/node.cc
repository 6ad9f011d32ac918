#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/doc/structure/inline_structure.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;
using Builder = NodePtr (*)(const NodeSourcePtr&, int64_t);

template <typename Node>
NodePtr OnePlace(const NodeSourcePtr& source, int64_t position) {
  return std::make_shared<Node>(source, position, position + 1);
}

template <typename Node>
NodePtr OverRange(const NodeSourcePtr& source, core::Int64Range range) {
  if (!range.IsValid()) return nullptr;
  return std::make_shared<Node>(source, range.start, range.end);
}

NodePtr ResolveFootEndNote(const NodeSourcePtr& source, int64_t position) {
  if (source->document().footnote_refs().Find(position + 1) != nullptr) {
    return OnePlace<FootnoteRefNode>(source, position);
  }
  return OnePlace<EndnoteRefNode>(source, position);
}

NodePtr ResolveDrawing(const NodeSourcePtr& source, int64_t position) {
  return OnePlace<DrawingNode>(source, position);
}

NodePtr ResolveRun(const NodeSourcePtr& source, int64_t position) {
  return OnePlace<RunNode>(source, position);
}

// By code unit; ordinary text and the units without an entry go to ResolveText.
constexpr std::array<Builder, 32> kResolvers = [] {
  std::array<Builder, 32> table{};
  table.fill(&ResolveText);
  table[PlaceHolder::kFootnoteEndnoteReference] = &ResolveFootEndNote;
  table[PlaceHolder::kSdtStart] = table[PlaceHolder::kSdtEnd] = &ResolveSdtNode;
  table[PlaceHolder::kCommentReference] = &OnePlace<CommentRefNode>;
  table[PlaceHolder::kTableRowBreak] = &ResolveTableRowNode;
  table[PlaceHolder::kTableCellBreak] = &ResolveTableCellNode;
  table[PlaceHolder::kDrawingAnchor] = &ResolveDrawing;
  table[PlaceHolder::kParagraphBreak] = table[PlaceHolder::kParagraphReturn] = &ResolveParagraph;
  table[PlaceHolder::kSectionBreak] = &ResolveSection;
  table[PlaceHolder::kEmbeddedObjectAnchor] = &OnePlace<EmbeddedObjectNode>;
  table[PlaceHolder::kPictureAnchor] = &OnePlace<PictureNode>;
  table[PlaceHolder::kFieldBegin] = table[PlaceHolder::kFieldSeparate] =
      table[PlaceHolder::kFieldEnd] = &ResolveRun;
  table[PlaceHolder::kMathStart] = table[PlaceHolder::kMathEnd] = &ResolveMath;
  table[PlaceHolder::kTableStart] = table[PlaceHolder::kTableEnd] = &ResolveTable;
  table[PlaceHolder::kSubStoryBegin] = table[PlaceHolder::kSubStoryEnd] =
      table[PlaceHolder::kStoryBreak] = &ResolveStoryNode;
  table[PlaceHolder::kRunContentProperty] = &OnePlace<RunContentPropertyNode>;
  return table;
}();

// The units at which a text node ends: those that a run holds as children of their own. A picture
// or an object typed into the run of the text beside it is written as itself, not as text.
constexpr bool StopsText(char16_t unit) { return core::doc::kRunElements.Holds(unit); }

// A run's kind by its last unit: 0 ordinary, 1 field begin, 2 field separator, 3 field end.
constexpr int32_t RunTypeOf(char16_t last) {
  const auto kind = static_cast<uint16_t>(last - PlaceHolder::kFieldBegin);
  return kind <= 2 ? kind + 1 : 0;
}

// Whether ResolveOOXMLNode resolves the unit as text.
bool ResolvesToText(char16_t unit) {
  return unit >= kResolvers.size() || kResolvers[unit] == &ResolveText;
}

constexpr std::array<std::string_view, 28> kDocNodeTypeNames = {
    "Document",    "MainStory",   "Section",      "Paragraph",      "Table",      "TableRow",
    "TableCell",   "Run",         "Text",         "Drawing",        "",           "Footnote",
    "FootnoteRef", "Endnote",     "EndnoteRef",   "Comment",        "CommentRef", "TextBox",
    "Header",      "Footer",      "Picture",      "EmbeddedObject", "MathFunc",   "MathArg",
    "Sdt",         "RangeMarkup", "RevisonBlock", "Field"};

}  // namespace

std::string DocNodeTypeToString(OOXMLNodeType type) {
  const auto index = static_cast<size_t>(type);
  if (index >= kDocNodeTypeNames.size() || kDocNodeTypeNames[index].empty()) return "Unknown";
  return std::string(kDocNodeTypeNames[index]);
}

std::string_view PlaceHolderName(char16_t unit) {
  if (!PlaceHolder::IsPlaceHolder(unit)) return "Unknown PlaceHolderType";
  return PlaceHolder(unit).name();
}

std::u16string PlaceHolderToString(core::PlaceHolder place_holder) {
  const std::string_view name = PlaceHolderName(place_holder.ph());
  return std::u16string(name.begin(), name.end());
}

// ---- NodeSource ----

const RunRevisionIndex& NodeSource::run_revisions() const {
  if (!run_revisions_) run_revisions_ = std::make_unique<RunRevisionIndex>(*document_);
  return *run_revisions_;
}

int64_t NodeSource::FieldSeparator(int64_t start, int64_t end) const {
  auto [separator, added] = field_separators_.try_emplace(start, end - 1);
  if (added) {
    // The separator of this field, not of one nested in its instruction.
    const std::u16string text = document_->SubText(start, end - start);
    for (int64_t p = start + 1; p < end - 1; ++p) {
      const char16_t unit = text[static_cast<size_t>(p - start)];
      if (unit == PlaceHolder::kFieldSeparate) {
        separator->second = p;
        break;
      }
      if (unit == PlaceHolder::kFieldBegin) {
        const core::Int64Range nested = document_->FindFieldRange(p);
        if (nested.start == p && nested.end > p) p = nested.end - 1;
      }
    }
  }
  return separator->second;
}

bool NodeSource::InSomeField(int64_t position) const {
  if (!field_cover_) {
    // Every pair, inner ones too; none when the marks do not balance, as the searches find none.
    std::vector<core::Int64Range> pairs = document_->fields().ResolveRanges();
    std::ranges::sort(pairs, {}, &core::Int64Range::start);
    std::vector<core::Int64Range>& cover = field_cover_.emplace();
    for (const core::Int64Range pair : pairs) {
      if (!cover.empty() && pair.start <= cover.back().end) {
        cover.back().end = std::max(cover.back().end, pair.end);
      } else {
        cover.push_back(pair);
      }
    }
  }
  const auto after =
      std::ranges::upper_bound(*field_cover_, position, {}, &core::Int64Range::start);
  return after != field_cover_->begin() && position < std::prev(after)->end;
}

bool NodeSource::IsFieldInstruction(int64_t position) const {
  // The search for the field around a position costs far more than this look-up, and most text
  // lies in no field.
  if (!InSomeField(position)) return false;
  const core::Int64Range field = document_->FindFieldRange(position);
  if (!field.IsValid() || field.length() < 2) return false;
  return position < FieldSeparator(field.start, field.end);
}

const model::CTParaRPr& NodeSource::MarkProperties(const model::CTParaRPr& own,
                                                   const model::CTRPrWml& mark) const {
  // The bytes of both, the first behind their length. Most paragraphs give their mark no
  // properties of their own, and then hold none to be measured.
  const uint64_t own_size = &own == &model::CTParaRPr::default_instance() ? 0 : own.ByteSizeLong();
  std::string key(sizeof(own_size) + own_size, '\0');
  std::memcpy(key.data(), &own_size, sizeof(own_size));
  if (own_size > 0) {
    own.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(key.data() + sizeof(own_size)));
  }
  mark.AppendToString(&key);
  auto [merged, added] = mark_properties_.try_emplace(std::move(key));
  if (added) {
    merged->second = own;
    (void)core::protoutil::Copy(&merged->second, mark);
  }
  return merged->second;
}

// ---- OOXMLNode ----

Nodes OOXMLNode::GetChildren() const {
  Nodes children;
  for (int64_t p = end_ - 2; p >= start_; --p) {
    NodePtr child = ResolveOOXMLNode(source_, p);
    // One that starts behind `p` was listed already.
    if (!child || child->start() > p) continue;
    p = child->start();
    children.push_back(std::move(child));
  }
  std::ranges::reverse(children);
  return children;
}

bool OOXMLNode::IsValid() {
  if (!validity_) validity_ = Validator().Validate(GetType(), document(), range()).ok();
  return *validity_;
}

std::string OOXMLNode::DebugOwnString() const {
  return Format("{},[{},{})", DocNodeTypeToString(GetType()), start_, end_);
}

std::string OOXMLNode::DebugAllString(int indent) const {
  std::string out(static_cast<size_t>(std::max(indent, 0)), '\t');
  out += "- " + DebugOwnString() + "\n";
  for (const NodePtr& child : GetChildren()) {
    if (child) out += child->DebugAllString(indent + 1);
  }
  return out;
}

// ---- Text and runs ----

std::u16string_view TextNode::Text(std::u16string& storage) const {
  if (text_) return *text_;
  storage = document().SubText(start(), end() - start());
  return storage;
}

std::u16string TextNode::GetFieldRangeText() const {
  const core::Int64Range field = document().FindFieldRange(start());
  if (!field.IsValid()) return {};
  return document().SubText(field.start, field.length());
}

Nodes RunNode::GetChildren() const {
  std::u16string text = document().SubText(start(), end() - start());
  if (text.empty() ? GetRunType() != 0 : RunTypeOf(text.back()) != 0) return {};
  const auto at = [&](int64_t p) { return text[static_cast<size_t>(p - start())]; };
  // The text from `from` to `to`; one that covers the whole span takes its text, as the walk
  // reads no more of it after that.
  const auto text_node = [&](int64_t from, int64_t to) {
    if (from == start() && to == end()) {
      return std::make_shared<TextNode>(source(), from, to, std::move(text));
    }
    return std::make_shared<TextNode>(
        source(), from, to,
        text.substr(static_cast<size_t>(from - start()), static_cast<size_t>(to - from)));
  };
  Nodes children;
  // The first unit behind p at which text stops, or the end. Every such unit is a child of its
  // own, and no text node spans one, so the walk passes each and can note it.
  int64_t next_stop = end();
  for (int64_t p = end() - 1; p >= start(); --p) {
    const char16_t unit = at(p);
    // The run's walk resolves what it writes, and passes over the other place-holders.
    if (!core::doc::RunWrites(unit)) continue;
    if (within_run_ && ResolvesToText(unit)) {
      // The text around p within the run, as ResolveText finds it, cut to the span.
      int64_t text_start = p;
      while (text_start > start() && !StopsText(at(text_start - 1))) --text_start;
      children.push_back(text_node(text_start, next_stop));
      p = text_start;
      continue;
    }
    NodePtr child = ResolveOOXMLNode(source(), p);
    if (!child || child->start() > p) continue;
    if (child->GetType() == OOXMLNodeType::kText) {
      child = text_node(std::max(start(), child->start()), std::min(end(), child->end()));
    } else if (StopsText(unit)) {
      next_stop = p;
    }
    p = child->start();
    children.push_back(std::move(child));
  }
  std::ranges::reverse(children);
  return children;
}

int32_t RunNode::GetRunType() const { return RunTypeOf(document().CharAt(end() - 1)); }

std::vector<core::Int64Range> RunNode::GetFieldRanges(int64_t position) const {
  std::vector<core::Int64Range> fields;
  while (position < document().length()) {
    const core::Int64Range field = document().FindFieldRange(position);
    if (!field.IsValid() || field.end <= position) break;
    fields.push_back(field);
    position = field.end;
  }
  return fields;
}

core::Int64Range ResolveTextNodeRange(const core::doc::Document& document, int64_t position) {
  const core::Int64Range run = document.runs().Range(position);
  if (!run.IsValid() || !run.Contains(position)) return core::kInvalidInt64Range;
  if (run.length() <= 1) return run;
  const std::u16string text = document.SubText(run.start, run.length());
  const auto at = [&](int64_t p) { return text[static_cast<size_t>(p - run.start)]; };
  if (StopsText(at(position))) return {position, position + 1};
  int64_t start = position;
  while (start > run.start && !StopsText(at(start - 1))) --start;
  int64_t end = position + 1;
  while (end < run.end && !StopsText(at(end))) ++end;
  return {start, end};
}

// ---- Builders ----

NodePtr ResolveOOXMLNode(const NodeSourcePtr& source, int64_t position) {
  const char16_t unit = source->document().CharAt(position);
  return (unit < kResolvers.size() ? kResolvers[unit] : &ResolveText)(source, position);
}

NodePtr ResolveText(const NodeSourcePtr& source, int64_t position) {
  return OverRange<TextNode>(source, ResolveTextNodeRange(source->document(), position));
}

NodePtr RunSpan(const NodeSourcePtr& source, int64_t position, int64_t limit) {
  const core::Int64Range run = source->document().runs().Range(position);
  if (!run.IsValid() || run.end <= position) return nullptr;
  return std::make_shared<RunNode>(source, std::max(run.start, position), std::min(run.end, limit),
                                   run.end);
}

NodePtr ResolveParagraph(const NodeSourcePtr& source, int64_t position) {
  return OverRange<ParagraphNode>(source, source->document().FindParagraphRange(position));
}

NodePtr ResolveSdtNode(const NodeSourcePtr& source, int64_t position) {
  return OverRange<SdtNode>(source, source->document().FindSdtRange(position));
}

NodePtr ResolveTable(const NodeSourcePtr& source, int64_t position) {
  return OverRange<TableNode>(source, source->document().FindTableRange(position));
}

NodePtr ResolveTableRowNode(const NodeSourcePtr& source, int64_t position) {
  return OverRange<TableRowNode>(source, source->document().FindRowRange(position));
}

NodePtr ResolveTableCellNode(const NodeSourcePtr& source, int64_t position) {
  return OverRange<TableCellNode>(source, source->document().FindCellRange(position));
}

NodePtr ResolveSection(const NodeSourcePtr& source, int64_t position) {
  return OverRange<SectionNode>(source, source->document().sections().Range(position));
}

NodePtr ResolveMath(const NodeSourcePtr& source, int64_t position) {
  return OverRange<MathFuncNode>(source, source->document().FindMathRange(position));
}

}  // namespace brevane::docs::ooxml::exporter::doc
