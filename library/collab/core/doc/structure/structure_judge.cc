#include "collab/core/doc/structure/structure_judge.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "bedrock/limits/limits.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/structure/block_structure.h"

namespace brevane::docs::core::doc {
namespace {

// Beyond this many spans a command is judged over one span that covers them all, so that one of
// many scattered changes costs no more than a pass over what lies between them.
constexpr size_t kMaxSpans = 256;
// Each container nests at least one element deeper in the package than the one around it, and the
// program reads no XML deeper than this: a structure nested deeper is a fault.
constexpr int kMaxDepth = static_cast<int>(limits::kMaxXmlDepth);

bool TakesStructure(char16_t unit) {
  switch (unit) {
    case PlaceHolder::kTableStart:
    case PlaceHolder::kTableEnd:
    case PlaceHolder::kTableRowBreak:
    case PlaceHolder::kTableCellBreak:
    case PlaceHolder::kSdtStart:
    case PlaceHolder::kSdtEnd:
    case PlaceHolder::kSubStoryBegin:
    case PlaceHolder::kSubStoryEnd:
    case PlaceHolder::kSectionBreak:
    case PlaceHolder::kStoryBreak:
      return true;
    default:
      return false;
  }
}

// ---- Marks that need their entry or their partner ----

using MarkCheck = bool (*)(const Document& document, int64_t at);

// A field's mark is the one that its entry says it is: the export writes the entry's kind.
bool FieldMarkOf(const Document& document, int64_t at, model::STFldCharType type) {
  const model::CTFldChar* mark = document.fields().Find(at + 1);
  return mark != nullptr && mark->fld_char_type() == type && document.FindFieldRange(at).IsValid();
}
bool FieldBegin(const Document& document, int64_t at) {
  return FieldMarkOf(document, at, model::STFldCharType_begin);
}
bool FieldEnd(const Document& document, int64_t at) {
  return FieldMarkOf(document, at, model::STFldCharType_end);
}
bool FieldSeparator(const Document& document, int64_t at) {
  return FieldMarkOf(document, at, model::STFldCharType_separate);
}

// How many separators the field at `field` holds of its own, those of fields in it passed over.
int64_t OwnSeparators(const Document& document, Int64Range field) {
  int64_t count = 0;
  for (int64_t p = field.start + 1; p < field.end - 1; ++p) {
    const char16_t unit = document.CharAt(p);
    if (unit == PlaceHolder::kFieldSeparate) ++count;
    if (unit != PlaceHolder::kFieldBegin) continue;
    const Int64Range nested = document.FindFieldRange(p);
    if (nested.start == p && nested.end > p) p = nested.end - 1;
  }
  return count;
}
bool TableMark(const Document& document, int64_t at) {
  return document.tables().Find(at + 1) != nullptr && document.FindTableRange(at).IsValid();
}
bool RowBreak(const Document& document, int64_t at) {
  const model::CTTrPr* row = document.table_rows().Find(at + 1);
  return row != nullptr && !row->is_placeholder() && document.FindTableRange(at).IsValid();
}
bool CellBreak(const Document& document, int64_t at) {
  const model::CTTcPr* cell = document.table_cols().Find(at + 1);
  return cell != nullptr && !cell->is_placeholder() && document.FindTableRange(at).IsValid();
}
bool ControlMark(const Document& document, int64_t at) {
  return document.sdts().Find(at + 1) != nullptr && document.sdts().IsBalanced() &&
         document.FindSdtRange(at).IsValid();
}
bool MathStart(const Document& document, int64_t at) {
  return document.mathes().Find(at + 1) != nullptr && document.FindMathRange(at).IsValid();
}
bool MathEnd(const Document& document, int64_t at) {
  return document.mathes().Find(at + 1) != nullptr;
}
bool StoryType(const Document& document, int64_t at, model::STStoryType& type) {
  const auto story = document.stories().FindUpper(at);
  if (!story) return false;
  type = story.value().story_type();
  return true;
}
bool SectionBreak(const Document& document, int64_t at) {
  model::STStoryType type{};
  return document.sections().Find(at + 1) != nullptr && StoryType(document, at, type) &&
         type == model::STStoryType_mainDocument && !document.FindTableRange(at).IsValid();
}
bool NoteReference(const Document& document, int64_t at) {
  return document.footnote_refs().Find(at + 1) != nullptr ||
         document.endnote_refs().Find(at + 1) != nullptr;
}
// A comment's reference, with the range of text that the comment marks: without one, the
// package's comment would mark the reference alone.
bool CommentReference(const Document& document, int64_t at) {
  const model::CTMarkup* reference = document.comments().Find(at + 1);
  return reference != nullptr &&
         document.comment_ranges().FindRange(reference->id().value()).IsValid();
}
bool SubstoryMark(const Document& document, int64_t at) {
  model::STStoryType type{};
  if (!StoryType(document, at, type) || type == model::STStoryType_mainDocument) return false;
  if (!document.FindSubstoryRangeByPos(at, type).IsValid()) return false;
  return SubstoryTextFault(document, type).empty();
}
// The text holds each kind of story once, in the order of their kinds.
bool StoryBreak(const Document& document, int64_t at) {
  const model::CTStoryPr* story = document.stories().Find(at + 1);
  if (story == nullptr) return false;
  const auto before = document.stories().FindLower(at + 1);
  const auto behind = document.stories().FindUpper(at + 1);
  return (!before || before.value().story_type() < story->story_type()) &&
         (!behind || story->story_type() < behind.value().story_type());
}
bool DrawingAnchor(const Document& document, int64_t at) {
  return document.drawings().Find(at + 1) != nullptr;
}
bool PictureAnchor(const Document& document, int64_t at) {
  return document.pictures().Find(at + 1) != nullptr;
}
bool ObjectAnchor(const Document& document, int64_t at) {
  return document.embedded_objects().Find(at + 1) != nullptr;
}
// A run's empty element (a note's separator or reference mark) is the run of its own character,
// whose properties say which element it is.
bool RunContent(const Document& document, int64_t at) {
  const model::CTRPrWml* run = document.runs().Find(at + 1);
  return run != nullptr && run->placeholder_type() != model::STRunPlaceholderType_PBDEFAULT &&
         document.runs().Range(at).start == at;
}

struct MarkRow {
  char16_t unit;
  std::string_view mark;       // "begin mark of a field"
  std::string_view structure;  // "field"
  MarkCheck check;
};

constexpr MarkRow kMarks[] = {
    {PlaceHolder::kFieldBegin, "begin mark of a field", "field", FieldBegin},
    {PlaceHolder::kFieldSeparate, "separator of a field", "field", FieldSeparator},
    {PlaceHolder::kFieldEnd, "end mark of a field", "field", FieldEnd},
    {PlaceHolder::kTableStart, "start mark of a table", "table", TableMark},
    {PlaceHolder::kTableEnd, "end mark of a table", "table", TableMark},
    {PlaceHolder::kTableRowBreak, "row break", "row of a table", RowBreak},
    {PlaceHolder::kTableCellBreak, "cell break", "cell of a table", CellBreak},
    {PlaceHolder::kSdtStart, "start mark of a content control", "content control", ControlMark},
    {PlaceHolder::kSdtEnd, "end mark of a content control", "content control", ControlMark},
    {PlaceHolder::kMathStart, "start mark of a math object", "math object", MathStart},
    {PlaceHolder::kMathEnd, "end mark of a math argument", "math object", MathEnd},
    {PlaceHolder::kSectionBreak, "section break", "section of the main story", SectionBreak},
    {PlaceHolder::kFootnoteEndnoteReference, "note reference", "footnote or endnote",
     NoteReference},
    {PlaceHolder::kCommentReference, "comment reference", "comment", CommentReference},
    {PlaceHolder::kSubStoryBegin, "start mark of a sub-story",
     "header, footer, note, comment or "
     "text box",
     SubstoryMark},
    {PlaceHolder::kSubStoryEnd, "end mark of a sub-story",
     "header, footer, note, comment or "
     "text box",
     SubstoryMark},
    {PlaceHolder::kStoryBreak, "story break", "story", StoryBreak},
    {PlaceHolder::kDrawingAnchor, "anchor of a drawing", "drawing", DrawingAnchor},
    {PlaceHolder::kPictureAnchor, "anchor of a picture", "picture", PictureAnchor},
    {PlaceHolder::kEmbeddedObjectAnchor, "anchor of an embedded object", "embedded object",
     ObjectAnchor},
    {PlaceHolder::kRunContentProperty, "separator or reference mark of a note",
     "run of its own that says which mark it is, and", RunContent},
};

const MarkRow* MarkRowOf(char16_t unit) {
  static constexpr auto kByUnit = [] {
    std::array<const MarkRow*, 32> rows{};
    for (const MarkRow& row : kMarks) rows[row.unit] = &row;
    return rows;
  }();
  return unit < kByUnit.size() ? kByUnit[unit] : nullptr;
}

// Why a mark in `range` belongs to no structure that the export can write; empty when all do.
// `marked` tells whether it holds a place-holder at all.
std::string LoneMark(const Document& document, Int64Range range, bool& marked) {
  std::string fault;
  int64_t at = range.start;
  document.ForEachTextChunk(range.start, range.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      marked = marked || PlaceHolder::IsPlaceHolder(unit);
      const MarkRow* row = fault.empty() ? MarkRowOf(unit) : nullptr;
      if (row != nullptr && !row->check(document, at)) {
        fault = Format(
            "leaves a lone {} at {}, which belongs to no {} that the document holds: insert whole "
            "structures with their properties",
            row->mark, at, row->structure);
      }
      ++at;
    }
  });
  return fault;
}

// "the row break", "the paragraph mark", "text".
std::string MarkName(char16_t unit) {
  if (const MarkRow* row = MarkRowOf(unit)) return Format("the {}", row->mark);
  if (unit == PlaceHolder::kParagraphReturn) return "the paragraph mark";
  if (PlaceHolder::IsPlaceHolder(unit)) return Format("the {}", PlaceHolder(unit).name());
  return "text";
}

// A list whose entries belong to marks of one structure: the export reads an entry on another
// character as that structure's mark, and writes the character as none.
struct KeyedList {
  std::u16string_view units;    // The marks that its entries may sit on.
  std::string_view properties;  // "paragraph properties"
  std::string_view marks;       // "a paragraph mark"
  int64_t (*misplaced)(const Document& document, std::u16string_view units, int64_t start,
                       int64_t end);
};

// The first key of an entry of the document's list `kList` in (start, end] that sits on none of
// `units`, or -1. Costs the entries in the span.
template <typename List, const List& (Document::*kList)() const>
int64_t MisplacedKey(const Document& document, std::u16string_view units, int64_t start,
                     int64_t end) {
  const List& list = (document.*kList)();
  for (auto entry = list.FindCeiling(start + 1); entry && entry.position() <= end; ++entry) {
    if (list.IsPlaceholder(entry.value())) continue;
    if (units.find(document.CharAt(entry.position() - 1)) == units.npos) return entry.position();
  }
  return -1;
}

constexpr KeyedList kKeyedLists[] = {
    {u"\r\n", "paragraph properties", "a paragraph mark",
     MisplacedKey<propertylist::Paragraph, &Document::paragraphs>},
    {u"\x13\x14\x15", "the properties of a field's mark", "a mark of a field",
     MisplacedKey<propertylist::Field, &Document::fields>},
    {u"\x1a\x1b", "table properties", "a mark of a table",
     MisplacedKey<propertylist::Table, &Document::tables>},
    {u"\x0f", "section properties", "a section break",
     MisplacedKey<propertylist::Section, &Document::sections>},
    {u"\x03\x04", "the properties of a content control", "a mark of a content control",
     MisplacedKey<propertylist::Sdt, &Document::sdts>},
    {u"\x16\x17", "the properties of a math object", "a mark of a math object",
     MisplacedKey<propertylist::Math, &Document::mathes>},
};

// Why an entry about `range` sits on a character that is no mark of its structure; empty when
// none does. Costs the entries in the range.
std::string MisplacedEntry(const Document& document, Int64Range range) {
  for (const KeyedList& row : kKeyedLists) {
    const int64_t key = row.misplaced(document, row.units, range.start, range.end);
    if (key < 0) continue;
    return Format(
        "leaves {} on {} at {}, which is not {}: the export would write it as one, and lose it",
        row.properties, MarkName(document.CharAt(key - 1)), key - 1, row.marks);
  }
  return {};
}

// The marks that stand between the sections and sub-stories of a story, outside them all.
bool OwnsNoText(char16_t unit) {
  return unit == PlaceHolder::kSectionBreak || unit == PlaceHolder::kStoryBreak ||
         unit == PlaceHolder::kSubStoryBegin || unit == PlaceHolder::kSubStoryEnd;
}

// The end mark of a block, cell or row control stands in front of the paragraph mark that closes
// its last paragraph, which the export writes inside the control: between the two, only the end
// marks of other such controls may stand. Why one paragraph about `at` breaks that; empty when
// none does. Costs the paragraph.
std::string TextBehindEndMark(const Document& document, int64_t at) {
  const Int64Range paragraph = document.FindParagraphRange(at);
  if (!paragraph.IsValid() || document.sdts().empty()) return {};
  int64_t closed = -1;  // The last end mark of such a control met.
  for (int64_t q = paragraph.start; q < paragraph.end - 1; ++q) {
    const char16_t unit = document.CharAt(q);
    const bool block_end =
        unit == PlaceHolder::kSdtEnd && document.sdts().Find(q + 1) != nullptr &&
        ControlLevelAt(document, document.FindSdtRange(q).start) != model::STSdtType_run;
    if (block_end) {
      closed = closed < 0 ? q : closed;
    } else if (closed >= 0) {
      const Int64Range control = document.FindSdtRange(closed);
      return Format(
          "leaves {} at {} behind the end mark of the content control at [{}, {}), in front of "
          "the paragraph mark that closes the control: the export would write it inside the "
          "control",
          MarkName(unit), q, control.start, control.end);
    }
  }
  return {};
}

// What the document's own marks and entries about `range` cannot be written as, whatever the
// export's placing of the controls' marks: empty when nothing.
std::string OwnFault(const Document& document, Int64Range range) {
  std::string fault = MisplacedEntry(document, range);
  if (fault.empty()) fault = TextBehindEndMark(document, range.start);
  if (fault.empty() && range.end > range.start) fault = TextBehindEndMark(document, range.end);
  return fault;
}

// ---- Containers ----

enum class Holder : uint8_t { kStory, kSection, kSubstory, kCell, kControl, kTable, kRow };

struct Container {
  Holder holder = Holder::kStory;
  Int64Range range{0, 0};    // With its own marks.
  Int64Range content{0, 0};  // What it holds: [first, limit).
};

Container Story(const Document& document) {
  return {Holder::kStory, {0, document.length()}, {0, document.length()}};
}

// The section or sub-story whose content holds `q`; the story for their own marks.
Container StoryLevel(const Document& document, int64_t q) {
  const Int64Range substory = document.FindSubstoryRangeByPos(q, model::STStoryType_PBDEFAULT);
  if (substory.IsValid()) {
    if (substory.start < q && q < substory.end - 1) {
      return {Holder::kSubstory, substory, {substory.start + 1, substory.end - 1}};
    }
    return Story(document);
  }
  model::STStoryType type{};
  if (!StoryType(document, q, type) || type != model::STStoryType_mainDocument) {
    return Story(document);
  }
  const Int64Range section = document.sections().Range(q);
  if (section.IsValid() && section.start <= q && q < section.end - 1 &&
      document.CharAt(section.end - 1) == PlaceHolder::kSectionBreak) {
    return {Holder::kSection, section, {section.start, section.end - 1}};
  }
  return Story(document);
}

// The innermost container whose content holds `q` (a cell holds its own break too). A structure's
// own marks lie in the container around it.
Container Enclosing(const Document& document, int64_t q) {
  Container best = StoryLevel(document, q);
  const auto consider = [&](Container candidate) {
    if (candidate.range.start > best.range.start) best = candidate;
  };
  // Most text lies in no table and in no control: those searches are the costly ones.
  const Int64Range table = document.FindTableRange(q);
  if (table.IsValid()) {
    const Int64Range cell = document.FindCellRange(q);
    if (cell.IsValid()) consider({Holder::kCell, cell, {cell.start, cell.end - 1}});
    if (table.start < q && q < table.end - 1) {
      consider({Holder::kTable, table, {table.start + 1, table.end - 1}});
    }
  }
  if (document.sdts().empty()) return best;
  for (Int64Range control = document.FindSdtRange(q); control.IsValid();
       control = document.sdts().FindPairAround(control.start)) {
    if (ControlLevelAt(document, control.start) == model::STSdtType_block && control.start < q &&
        q < control.end - 1) {
      consider({Holder::kControl, control, {control.start + 1, control.end - 1}});
      break;
    }
  }
  return best;
}

Container Parent(const Document& document, const Container& child) {
  switch (child.holder) {
    case Holder::kCell: {
      const Int64Range table = document.FindTableRange(child.range.end - 1);
      if (!table.IsValid()) return Story(document);
      return {Holder::kTable, table, {table.start + 1, table.end - 1}};
    }
    case Holder::kTable:
    case Holder::kControl:
      return Enclosing(document, child.range.start);
    default:
      return Story(document);
  }
}

bool Holds(const Container& outer, const Container& inner) {
  return outer.range.start <= inner.range.start && inner.range.end <= outer.range.end;
}

Container Common(const Document& document, Container a, const Container& b) {
  for (int depth = 0; !Holds(a, b) && a.holder != Holder::kStory; ++depth) {
    if (depth == kMaxDepth) return Story(document);
    a = Parent(document, a);
  }
  return a;
}

std::string_view NameOf(const Document& document, const Container& container) {
  switch (container.holder) {
    case Holder::kSection:
      return "section";
    case Holder::kCell:
      return "cell";
    case Holder::kControl:
      return "content control";
    case Holder::kTable:
      return "table";
    case Holder::kRow:
      return "row";
    case Holder::kSubstory: {
      model::STStoryType type{};
      StoryType(document, container.range.start, type);
      switch (type) {
        case model::STStoryType_headerContent:
          return "header";
        case model::STStoryType_footerContent:
          return "footer";
        case model::STStoryType_footnoteContent:
          return "footnote";
        case model::STStoryType_endnoteContent:
          return "endnote";
        case model::STStoryType_commentContent:
          return "comment";
        default:
          return "text box";
      }
    }
    case Holder::kStory:
      return "story";
  }
  return "story";
}

// ---- The walk ----

// Whether [start, end) of a piece takes in what changed in `span`: overlaps its text, or holds
// the place where a deletion closed up strictly inside.
// A control's last paragraph ends behind its end mark, so what changes just behind a control
// reaches into it.
bool Reaches(const Piece& piece, Int64Range span) {
  const int64_t end = piece.range.end + (piece.kind == PieceKind::kControl ? 1 : 0);
  if (span.start == span.end) return piece.range.start < span.start && span.start < end;
  return piece.range.start < span.end && span.start < end;
}

// Without `repairs` a walk only reads the document.
class Walk {
 public:
  Walk(Document& document, std::vector<std::string>* repairs)
      : document_(document), repairs_(repairs) {}

  // The container's pieces from the one that holds the start of `span` to the first that starts
  // behind it; those that `span` reaches into, whole.
  std::string Local(const Container& container, Int64Range span) {
    touched_ = span;
    if (container.holder == Holder::kTable) return Table(container.range);
    if (container.holder == Holder::kStory) return Stories(span);
    return Blocks(container, span, false);
  }

  // Each cell that a table ends, before which a paragraph is to be added.
  const std::vector<int64_t>& cell_ends() const { return cell_ends_; }
  // The text that the walk has looked at.
  Int64Range seen() const { return seen_; }

 private:
  void Saw(Int64Range range) {
    seen_ = seen_.IsValid()
                ? Int64Range{std::min(seen_.start, range.start), std::max(seen_.end, range.end)}
                : range;
  }

  std::string Unwritable(const Container& container, int64_t at) {
    Saw({at, at + 1});
    const std::string what = MarkName(document_.CharAt(at));
    const std::string_view pieces = container.holder == Holder::kTable ? "row"
                                    : container.holder == Holder::kRow
                                        ? "cell"
                                        : "paragraph, table or content control";
    return Format("leaves {} at {} in no {} that the {} at [{}, {}) can hold", what, at, pieces,
                  NameOf(document_, container), container.range.start, container.range.end);
  }

  // Where the piece of `container` that holds `q` starts.
  int64_t PieceStart(const Container& container, int64_t q) const {
    const Int64Range content = container.content;
    q = std::clamp(q, content.start, std::max(content.start, content.end - 1));
    int64_t start = -1;
    const auto inside = [&](Int64Range range) {
      return range.IsValid() && content.start <= range.start && range.end <= content.end;
    };
    for (Int64Range table = document_.FindTableRange(q); inside(table);
         table = document_.tables().FindPairAround(table.start)) {
      start = table.start;
    }
    for (Int64Range control = document_.sdts().empty() ? kInvalidInt64Range
                                                       : document_.FindSdtRange(q);
         inside(control); control = document_.sdts().FindPairAround(control.start)) {
      if (ControlLevelAt(document_, control.start) == model::STSdtType_block &&
          (start < 0 || control.start < start)) {
        start = control.start;
      }
    }
    if (start >= 0) return start;
    const Int64Range paragraph = document_.FindParagraphRange(q);
    return inside(paragraph) ? paragraph.start : content.start;
  }

  // The blocks of `container`: all of them when `whole`, else those about `span`.
  std::string Blocks(const Container& container, Int64Range span, bool whole) {
    if (++depth_ > kMaxDepth) {
      return Format(
          "leaves structures nested more than {} deep, deeper than the XML of a package "
          "may go",
          kMaxDepth);
    }
    const int64_t limit = container.content.end;
    int64_t p = whole ? container.content.start
                      : PieceStart(container, std::max(span.start - 1, container.content.start));
    PieceKind last = PieceKind::kNone;
    int64_t count = 0;
    while (p < limit) {
      if (!whole && p > span.end) {
        --depth_;
        return {};
      }
      // A section that ends inside a block-level control goes on behind its break.
      if (container.holder == Holder::kControl &&
          document_.CharAt(p) == PlaceHolder::kSectionBreak) {
        ++p;
        continue;
      }
      const Piece piece = BlockPieceAt(document_, p);
      // A piece may run past the limit, as a control's last paragraph runs past its end mark.
      if (!piece.Advances(p)) return Unwritable(container, p);
      Saw(piece.range);
      if (whole || Reaches(piece, span)) {
        std::string fault;
        if (piece.kind == PieceKind::kParagraph && Reaches(piece, touched_)) {
          fault = Paragraph(piece.range);
        }
        if (piece.kind == PieceKind::kTable) fault = Table(piece.range);
        if (piece.kind == PieceKind::kControl) {
          fault =
              Blocks({Holder::kControl, piece.range, {piece.range.start + 1, piece.range.end - 1}},
                     span, true);
        }
        if (!fault.empty()) return fault;
      }
      last = piece.kind;
      ++count;
      p = piece.range.end;
    }
    --depth_;
    if (container.holder != Holder::kCell) return {};
    if (p == container.content.start && count == 0) {
      return Format("leaves the cell at [{}, {}) without a paragraph", container.range.start,
                    container.range.end);
    }
    if (last == PieceKind::kTable) cell_ends_.push_back(limit);
    return {};
  }

  // A paragraph as the export writes it: what lies before its mark, then the mark. Its content is
  // runs of text, each character in one, field marks, run-level controls that end before the
  // mark, and math objects (passed over here).
  std::string Paragraph(Int64Range paragraph) {
    const int64_t mark = paragraph.end - 1;
    const char16_t unit = document_.CharAt(mark);
    if (unit != PlaceHolder::kParagraphReturn && unit != PlaceHolder::kParagraphBreak) {
      return Format(
          "leaves {} at {} ending the paragraph at [{}, {}), which only a paragraph mark can end: "
          "the export would write it as the paragraph's mark, and lose it",
          MarkName(unit), mark, paragraph.start, paragraph.end);
    }
    return Inline(paragraph.start, mark, paragraph);
  }

  // The content [first, last) of `paragraph`, or of a run-level control in it.
  std::string Inline(int64_t first, int64_t last, Int64Range paragraph) {
    if (++depth_ > kMaxDepth) {
      return Format(
          "leaves structures nested more than {} deep, deeper than the XML of a package "
          "may go",
          kMaxDepth);
    }
    Int64Range run = kInvalidInt64Range;
    for (int64_t i = first; i < last;) {
      const char16_t unit = document_.CharAt(i);
      if (unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd) {
        const Int64Range control = document_.FindSdtRange(i);
        if (!control.IsValid()) return LoneIn(paragraph, i);
        const bool inline_level = ControlLevelAt(document_, control.start) == model::STSdtType_run;
        // A block-level control's last paragraph holds its end mark, which it writes as nothing.
        if (unit == PlaceHolder::kSdtEnd && !inline_level) {
          ++i;
          continue;
        }
        if (control.start < first || control.end > last) {
          return Format(
              "leaves the content control at [{}, {}) across the edge of the paragraph at [{}, {}) "
              "that it stands in: a paragraph mark cannot stand inside a control within a "
              "paragraph",
              control.start, control.end, paragraph.start, paragraph.end);
        }
        if (!inline_level) {
          return Format(
              "leaves the content control at [{}, {}) inside the paragraph at [{}, {}) without "
              "the level of a control within a paragraph",
              control.start, control.end, paragraph.start, paragraph.end);
        }
        std::string fault = Inline(control.start + 1, control.end - 1, paragraph);
        if (!fault.empty()) return fault;
        i = control.end;
        continue;
      }
      if (TakesStructure(unit)) {
        return Format("leaves {} at {} inside the paragraph at [{}, {}), which holds no such mark",
                      MarkName(unit), i, paragraph.start, paragraph.end);
      }
      if (unit == PlaceHolder::kMathStart) {
        const Int64Range math = document_.FindMathRange(i);
        if (!math.IsValid() || math.end <= i) return LoneIn(paragraph, i);
        i = math.end;
        continue;
      }
      if (unit == PlaceHolder::kFieldBegin) {
        const Int64Range field = document_.FindFieldRange(i);
        if (field.IsValid() && !FieldWritable(document_, field)) {
          return Format(
              "leaves the field at [{}, {}) with a code that is no field: the export would leave "
              "it out whole, its result too",
              field.start, field.end);
        }
        if (field.IsValid() && OwnSeparators(document_, field) > 1) {
          return Format(
              "leaves the field at [{}, {}) with more than one separator: a field has one code "
              "and one result",
              field.start, field.end);
        }
      }
      if (!run.IsValid() || i >= run.end) {
        run = document_.runs().Range(i);
        if (!run.IsValid() || run.end <= i) {
          return Format("leaves {} at {} in no run of the paragraph at [{}, {})", MarkName(unit), i,
                        paragraph.start, paragraph.end);
        }
      }
      ++i;
    }
    --depth_;
    return {};
  }

  std::string LoneIn(Int64Range paragraph, int64_t at) {
    return Format("leaves {} at {} in the paragraph at [{}, {}) without its structure",
                  MarkName(document_.CharAt(at)), at, paragraph.start, paragraph.end);
  }

  // A whole table: its rows, their cells and what those hold; then its vertical merges.
  std::string Table(Int64Range table) {
    Saw(table);
    const Container container{Holder::kTable, table, {table.start + 1, table.end - 1}};
    int64_t rows = 0;
    std::vector<Int64Range> direct_rows;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const Piece piece = RowPieceAt(document_, p, table);
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault;
      if (piece.kind == PieceKind::kRow) {
        fault = Row(piece.range, table);
        direct_rows.push_back(piece.range);
      } else {
        fault = ControlOf(piece.range, table, model::STSdtType_row);
      }
      if (!fault.empty()) return fault;
      ++rows;
      p = piece.range.end;
    }
    if (rows == 0) {
      return Format("leaves the table at [{}, {}) without a row", table.start, table.end);
    }
    if (repairs_ != nullptr) RepairMerges(direct_rows, table);
    return {};
  }

  // The rows of a row-level control, or the cells of a cell-level one, as the export finds them.
  std::string ControlOf(Int64Range control, Int64Range table, int32_t level) {
    const Container container{Holder::kControl, control, {control.start + 1, control.end - 1}};
    const bool rows = level == model::STSdtType_row;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const bool nested =
          document_.CharAt(p) == PlaceHolder::kSdtStart && ControlLevelAt(document_, p) == level;
      const Piece piece = nested ? Piece{PieceKind::kControl, document_.FindSdtRange(p)}
                          : rows ? Piece{PieceKind::kRow, document_.FindRowRange(p)}
                                 : Piece{PieceKind::kCell, document_.FindCellRange(p)};
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault = nested ? ControlOf(piece.range, table, level)
                          : rows ? Row(piece.range, table)
                                 : Cell(piece.range);
      if (!fault.empty()) return fault;
      p = piece.range.end;
    }
    return {};
  }

  std::string Row(Int64Range row, Int64Range table) {
    const Container container{Holder::kRow, row, {row.start, row.end - 1}};
    int64_t cells = 0;
    for (int64_t p = container.content.start; p < container.content.end;) {
      const Piece piece = CellPieceAt(document_, p, row, table);
      if (!piece.Advances(p)) return Unwritable(container, p);
      std::string fault = piece.kind == PieceKind::kCell
                              ? Cell(piece.range)
                              : ControlOf(piece.range, table, model::STSdtType_cell);
      if (!fault.empty()) return fault;
      ++cells;
      p = piece.range.end;
    }
    if (cells == 0) {
      return Format("leaves the row at [{}, {}) without a cell", row.start, row.end);
    }
    return {};
  }

  std::string Cell(Int64Range cell) {
    return Blocks({Holder::kCell, cell, {cell.start, cell.end - 1}}, cell, true);
  }

  // Every section and sub-story that `span` meets, about the span.
  std::string Stories(Int64Range span) {
    for (int64_t x = std::max<int64_t>(span.start - 1, 0);
         x <= span.end && x < document_.length();) {
      const Container story = StoryLevel(document_, x);
      Saw({x, x + 1});
      if (story.holder == Holder::kStory) {
        if (!OwnsNoText(document_.CharAt(x))) {
          return Format(
              "leaves {} at {} outside every section, header, footer, note, comment "
              "and text box",
              MarkName(document_.CharAt(x)), x);
        }
        ++x;
        continue;
      }
      std::string fault = Blocks(story, span, false);
      if (!fault.empty()) return fault;
      x = story.range.end;
    }
    return {};
  }

  // A cell that continues a vertical merge which no cell above it in the same grid column takes
  // part in starts the merge instead.
  void RepairMerges(const std::vector<Int64Range>& rows, Int64Range table) {
    std::vector<std::pair<int64_t, bool>> above;  // Grid column, merged; by column.
    for (const Int64Range row : rows) {
      std::vector<std::pair<int64_t, bool>> current;
      const model::CTTrPr* row_properties = document_.table_rows().Find(row.end);
      int64_t column = row_properties ? row_properties->grid_before().val().value() : 0;
      for (const int64_t cell_break : CellBreaks(row, table)) {
        const model::CTTcPr* cell = document_.table_cols().Find(cell_break + 1);
        const bool merged = cell != nullptr && cell->has_v_merge();
        if (merged && cell->v_merge().val() != model::STMerge_restart) {
          const auto upper = std::ranges::lower_bound(above, std::pair(column, false));
          if (upper == above.end() || upper->first != column || !upper->second) {
            model::CTTcPr patch;
            patch.mutable_v_merge()->set_val(model::STMerge_restart);
            std::ignore = document_.SetTableColumnProperty(cell_break + 1, patch);
            repairs_->push_back(Format(
                "the cell that ends at {} went on with a vertical merge that no cell above it "
                "starts: it starts the merge now",
                cell_break));
          }
        }
        current.emplace_back(column, merged);
        const int64_t span =
            cell != nullptr && cell->has_grid_span() ? cell->grid_span().val().value() : 1;
        column += std::max<int64_t>(span, 1);
      }
      above = std::move(current);
    }
  }

  // The cell breaks of `row` of `table` itself, cell-level controls passed over.
  std::vector<int64_t> CellBreaks(Int64Range row, Int64Range table) const {
    std::vector<int64_t> breaks;
    for (int64_t p = row.start; p < row.end - 1;) {
      const Piece piece = CellPieceAt(document_, p, row, table);
      if (!piece.Advances(p)) break;
      if (piece.kind == PieceKind::kCell) breaks.push_back(piece.range.end - 1);
      p = piece.range.end;
    }
    return breaks;
  }

  Document& document_;
  std::vector<std::string>* repairs_;
  std::vector<int64_t> cell_ends_;
  Int64Range seen_ = kInvalidInt64Range;
  // The span that the walk judges: the paragraphs that it reaches are walked down to their runs.
  Int64Range touched_ = kInvalidInt64Range;
  int depth_ = 0;
};

// Why the structures about `span` cannot be written; empty when they can. Without `repairs` it
// only reads the document. `seen`, when given, grows by the text that the judgement looked at.
std::string JudgeSpan(Document& document, const TouchedSpans::Span& span,
                      std::vector<std::string>* repairs, std::vector<int64_t>& cell_ends,
                      Int64Range* seen = nullptr) {
  bool marked = false;
  if (std::string lone = LoneMark(document, span.range, marked); !lone.empty()) return lone;
  // Text that comes or goes between two characters of text, and holds no mark, leaves every
  // structure as it was: most typing does.
  const auto text = [&](int64_t at) { return !PlaceHolder::IsPlaceHolder(document.CharAt(at)); };
  if (!span.structural && !marked && span.range.start > 0 && text(span.range.start - 1) &&
      span.range.end < document.length() && text(span.range.end)) {
    return {};
  }
  const int64_t length = document.length();
  const int64_t first = std::clamp<int64_t>(span.range.start, 0, std::max<int64_t>(length - 1, 0));
  const int64_t last = std::clamp<int64_t>(span.range.end, 0, std::max<int64_t>(length - 1, 0));
  Container container = Enclosing(document, first);
  // Where the span ends inside the same container, what lies deeper there is no concern of its.
  if (last < container.content.start || last > container.content.end) {
    container = Common(document, container, Enclosing(document, last));
  }
  if (span.structural && first > 0) {
    container = Common(document, container, Enclosing(document, first - 1));
  }
  Walk walk(document, repairs);
  std::string fault = walk.Local(container, span.range);
  if (seen != nullptr && walk.seen().IsValid()) {
    *seen = {std::min(seen->start, walk.seen().start), std::max(seen->end, walk.seen().end)};
  }
  if (fault.empty()) {
    cell_ends.insert(cell_ends.end(), walk.cell_ends().begin(), walk.cell_ends().end());
  }
  return fault;
}

}  // namespace

bool TouchedSpans::HoldsStructure(std::u16string_view text) {
  return std::ranges::any_of(text, TakesStructure);
}

void TouchedSpans::Inserted(int64_t position, int64_t length, bool structural, size_t mutation) {
  for (Span& span : spans_) {
    if (span.range.start >= position) span.range.start += length;
    if (span.range.end >= position) span.range.end += length;
  }
  Add({{position, position + length}, mutation, structural});
}

void TouchedSpans::Deleting(const Document& document, int64_t start, int64_t end, size_t mutation) {
  const int64_t length = end - start;
  const auto map = [&](int64_t x) { return x <= start ? x : (x >= end ? x - length : start); };
  for (Span& span : spans_) span.range = {map(span.range.start), map(span.range.end)};
  bool structural = false;
  document.ForEachTextChunk(start, length, [&](std::u16string_view chunk) {
    structural = structural || std::ranges::any_of(chunk, TakesStructure);
  });
  Add({{start, start}, mutation, structural});
}

void TouchedSpans::Changed(int64_t key, size_t mutation) {
  if (key < 1) return;
  Add({{key - 1, key}, mutation, false});
}

void TouchedSpans::RangeChanged(std::string id, bool deleted, size_t mutation) {
  ranges_.push_back({std::move(id), deleted, mutation});
}

void TouchedSpans::Add(Span added) {
  auto at = std::ranges::lower_bound(spans_, added.range.start, {},
                                     [](const Span& span) { return span.range.start; });
  at = spans_.insert(at, added);
  // Merge with the neighbours that it meets, before and after.
  auto first = at;
  while (first != spans_.begin() && std::prev(first)->range.end >= first->range.start) --first;
  auto last = at;
  while (std::next(last) != spans_.end() && std::next(last)->range.start <= last->range.end) {
    ++last;
  }
  if (first != last) {
    Span merged = *first;
    for (auto it = std::next(first); it != std::next(last); ++it) {
      merged.range.start = std::min(merged.range.start, it->range.start);
      merged.range.end = std::max(merged.range.end, it->range.end);
      merged.mutation = std::max(merged.mutation, it->mutation);
      merged.structural = merged.structural || it->structural;
    }
    *first = merged;
    spans_.erase(std::next(first), std::next(last));
  }
  if (spans_.size() > kMaxSpans) {
    Span all = spans_.front();
    for (const Span& span : spans_) {
      all.range.end = std::max(all.range.end, span.range.end);
      all.mutation = std::max(all.mutation, span.mutation);
      all.structural = all.structural || span.structural;
    }
    spans_.assign(1, all);
  }
}

namespace {

// The first fault about the spans, with the repairs that the walks find. `seen` gets, for each
// span judged without a fault, the text that its walk looked at.
std::optional<StructureFault> JudgeSpans(Document& document, const TouchedSpans& touched,
                                         std::vector<std::string>& repairs,
                                         std::vector<int64_t>& cell_ends,
                                         std::vector<Int64Range>& seen) {
  for (const TouchedSpans::Span& span : touched.spans()) {
    Int64Range looked = span.range;
    std::string fault = JudgeSpan(document, span, &repairs, cell_ends, &looked);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
    seen.push_back(looked);
  }
  return std::nullopt;
}

// The export sees the marks of controls otherwise placed (AdjustSdtForExport), each moved no
// further than past one paragraph mark or break and out of the tables that it ends in. Each span
// is judged as the export sees the text about it: with the marks that reach into a window about
// the span placed so, on the document itself and put back after, the window widened to all that
// the judgement looked at until it holds it; where no mark reaches into it, the document is
// already as the export sees it there. The judgement only reads: the repairs are the document's.
// `seen` holds what the document's own walk looked at about each span, where the window starts.
std::optional<StructureFault> JudgeAsExported(Document& document, const TouchedSpans& touched,
                                              std::span<const Int64Range> seen) {
  // A placed character stands within one place of where it stands in the document.
  constexpr int64_t kMargin = 2;
  const auto around = [](Int64Range range) {
    return Int64Range{range.start - kMargin, range.end + kMargin};
  };
  const auto join = [](Int64Range a, Int64Range b) {
    return Int64Range{std::min(a.start, b.start), std::max(a.end, b.end)};
  };
  std::vector<int64_t> unused_ends;
  for (size_t index = 0; index < touched.spans().size(); ++index) {
    const TouchedSpans::Span& span = touched.spans()[index];
    const TouchedSpans::Span widened{{std::max<int64_t>(span.range.start - 1, 0),
                                      std::min(span.range.end + 1, document.length())},
                                     span.mutation,
                                     span.structural};
    Int64Range window = around(widened.range);
    if (index < seen.size()) window = join(window, around(seen[index]));
    std::optional<std::vector<int64_t>> judged_marks;
    Int64Range looked;
    std::string fault;
    for (;;) {
      std::vector<int64_t> marks = SdtMarksReaching(document, window);
      // The same marks placed give the same text, and so the same judgement.
      if (marks != judged_marks) {
        looked = widened.range;
        const auto judge = [&](Document& placed) {
          fault = JudgeSpan(placed, widened, nullptr, unused_ends, &looked);
        };
        if (marks.empty()) {
          judge(document);
        } else {
          ReadWithSdtPlacedForExport(document, marks, judge);
        }
        judged_marks = std::move(marks);
      }
      if (window.start <= looked.start - kMargin && looked.end + kMargin <= window.end) {
        if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
        break;
      }
      window = join(window, around(looked));
    }
  }
  return std::nullopt;
}

// A paragraph mark typed without the properties of a paragraph is none to the export, which
// writes it as a character of the text: it takes those of the paragraph that it was typed in, the
// one that ends at the next paragraph mark unless a structure begins or ends first, else the one
// that it follows, as an editor gives a paragraph that Return makes. Linear in the spans' text.
void RepairBareParagraphMarks(Document& document, const TouchedSpans& touched,
                              std::vector<std::string>& repairs) {
  const auto& paragraphs = document.paragraphs();
  for (const TouchedSpans::Span& span : touched.spans()) {
    for (int64_t at = span.range.start; at < span.range.end; ++at) {
      if (document.CharAt(at) != PlaceHolder::kParagraphReturn) continue;
      // Inside a math object the export writes no paragraph, as it always has.
      if (paragraphs.Find(at + 1) != nullptr || document.FindMathRange(at).IsValid()) continue;
      model::CTPPr properties;
      auto next = paragraphs.FindUpper(at + 1);
      bool inside = static_cast<bool>(next);
      for (int64_t q = at + 1; inside && q < next.position() - 1; ++q) {
        inside = !TakesStructure(document.CharAt(q)) &&
                 document.CharAt(q) != PlaceHolder::kParagraphReturn;
      }
      auto source = inside ? next : paragraphs.FindFloor(at);
      if (source && !source.value().is_placeholder()) properties = source.value();
      std::ignore = document.SetParagraphProperty(at + 1, properties);
      repairs.push_back(Format(
          "the paragraph mark at {} came without the properties of a paragraph: it takes those of "
          "the paragraph that it was typed in",
          at));
    }
  }
}

// Why the range [start, end) cannot be written: the export writes its marks inside the text of one
// section, header, footer, note, comment or text box; empty when it can.
std::string RangeFault(const Document& document, std::string_view id, Int64Range range) {
  const Container first = StoryLevel(document, range.start);
  const Container last = StoryLevel(document, std::max(range.start, range.end - 1));
  if (first.holder != Holder::kStory && first.holder == last.holder &&
      (first.holder == Holder::kSection || first.range == last.range)) {
    // The export writes a block, cell or row control's end mark behind the paragraph mark that it
    // stands in front of, and a row's or cell's break behind the last paragraph of the cell: a
    // point between the two is written on the other side of the mark. A header's, footer's,
    // note's, comment's or text box's text ends with the mark of its last paragraph, and the
    // package reads an end behind it as one in front of it.
    for (const int64_t point : {range.start, range.end}) {
      const bool behind_control =
          point > 0 && document.CharAt(point - 1) == PlaceHolder::kSdtEnd &&
          ControlLevelAt(document, document.FindSdtRange(point - 1).start) != model::STSdtType_run;
      const char16_t at = document.CharAt(point);
      const bool at_break =
          point == range.start && point < range.end &&
          (at == PlaceHolder::kTableCellBreak || at == PlaceHolder::kTableRowBreak);
      const bool at_substory_end = point == range.end && point > range.start &&
                                   at == PlaceHolder::kSubStoryEnd &&
                                   document.CharAt(point - 1) == PlaceHolder::kParagraphReturn;
      if (behind_control || at_break || at_substory_end) {
        return Format(
            "leaves the range \"{}\" at [{}, {}) with an end at {}, {}, where the package cannot "
            "hold it",
            id, range.start, range.end, point,
            behind_control    ? "right behind the end mark of a content control"
            : at_substory_end ? "behind the last paragraph mark of a header, footer, note, comment "
                                "or text box"
                              : "at a break");
      }
    }
    return {};
  }
  return Format(
      "leaves the range \"{}\" at [{}, {}) with an end outside the text of every section, header, "
      "footer, note, comment and text box, or across two of them",
      id, range.start, range.end);
}

// The first range that the command inserted and that cannot be written, or that it deleted from
// a comment that stays, which would have no text to comment then.
std::optional<StructureFault> JudgeRanges(const Document& document, const TouchedSpans& touched) {
  for (const TouchedSpans::RangeChange& change : touched.ranges()) {
    if (change.deleted) {
      if (!document.comments().FindAllById({change.id}).empty() &&
          !document.comment_ranges().FindRange(change.id).IsValid()) {
        return StructureFault{
            change.mutation,
            Format("leaves the comment \"{}\" without the range of text that it comments: delete "
                   "the comment with its range",
                   change.id)};
      }
      continue;
    }
    for (const Int64Range range :
         {document.comment_ranges().FindRange(change.id), document.bookmarks().FindRange(change.id),
          document.permission_ranges().FindRange(change.id),
          document.quote_ranges().FindRange(change.id),
          document.revision_ranges().FindRange(change.id)}) {
      if (!range.IsValid()) continue;
      std::string fault = RangeFault(document, change.id, range);
      if (!fault.empty()) return StructureFault{change.mutation, std::move(fault)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<StructureFault> JudgeStructure(Document& document, const TouchedSpans& touched,
                                             std::vector<std::string>& repairs) {
  if (document.length() == 0) return std::nullopt;
  if (std::optional<StructureFault> fault = JudgeRanges(document, touched)) return fault;
  RepairBareParagraphMarks(document, touched, repairs);
  for (const TouchedSpans::Span& span : touched.spans()) {
    std::string fault = OwnFault(document, span.range);
    if (!fault.empty()) return StructureFault{span.mutation, std::move(fault)};
  }
  std::vector<int64_t> cell_ends;
  std::vector<Int64Range> seen;
  std::optional<StructureFault> fault = JudgeSpans(document, touched, repairs, cell_ends, seen);
  // With controls, what the export sees is judged; the document's own walk finds the repairs.
  if (!document.sdts().empty()) fault = JudgeAsExported(document, touched, seen);
  if (fault) return fault;
  // Behind the last first, so that the positions of the others hold.
  std::ranges::sort(cell_ends, std::greater<>());
  cell_ends.erase(std::unique(cell_ends.begin(), cell_ends.end()), cell_ends.end());
  for (const int64_t end : cell_ends) {
    std::ignore = document.InsertText(u"\r", end);
    std::ignore = document.SetParagraphProperty(end + 1, model::CTPPr());
    repairs.push_back(Format(
        "the cell whose break was at {} ended with a table: a paragraph is added behind the table, "
        "as a cell needs one at its end",
        end));
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
