#include "collab/core/doc/structure/structure_marks.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/placeholder/plain_text.h"
#include "collab/core/doc/propertylist/drawing/drawing_forms.h"
#include "collab/core/doc/structure/block_structure.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/inline_structure.h"

namespace brevane::docs::core::doc {
namespace {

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
bool SectionBreak(const Document& document, int64_t at) {
  return document.sections().Find(at + 1) != nullptr &&
         StoryTypeAt(document, at) == model::STStoryType_mainDocument &&
         !document.FindTableRange(at).IsValid();
}
// A note's reference, with the note that it names: the package would write a reference that names
// no note of its part.
bool NoteReference(const Document& document, int64_t at) {
  if (const model::CTFtnEdnRef* reference = document.footnote_refs().Find(at + 1)) {
    return document.FindSubstoryEndPos(model::STStoryType_footnoteContent,
                                       reference->id().value()) >= 0;
  }
  const model::CTFtnEdnRef* reference = document.endnote_refs().Find(at + 1);
  return reference != nullptr && document.FindSubstoryEndPos(model::STStoryType_endnoteContent,
                                                             reference->id().value()) >= 0;
}
// A comment's reference, with the range of text that the comment marks and the comment in the
// comments' story: without the range the package's comment would mark the reference alone, and
// without the comment the export writes no reference.
bool CommentReference(const Document& document, int64_t at) {
  const model::CTMarkup* reference = document.comments().Find(at + 1);
  return reference != nullptr &&
         document.comment_ranges().FindRange(reference->id().value()).IsValid() &&
         !document.comment_contents().FindAllByRefId(reference->id().value()).empty();
}
bool SubstoryMark(const Document& document, int64_t at) {
  const std::optional<model::STStoryType> type = StoryTypeAt(document, at);
  if (!type || *type == model::STStoryType_mainDocument) return false;
  if (!document.FindSubstoryRangeByPos(at, *type).IsValid()) return false;
  return SubstoryTextFault(document, *type).empty();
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

// ---- Entries keyed on marks ----

struct KeyedList {
  PlaceHolderSet units;         // The marks that its entries may sit on.
  std::string_view properties;  // "paragraph properties"
  std::string_view marks;       // "a paragraph mark"
  int64_t (*misplaced)(const Document& document, PlaceHolderSet units, int64_t start, int64_t end);
  // Whether the export writes the character that such an entry sits on as the mark (a letter as
  // a paragraph's end), rather than as what it is, the entry left out.
  bool written_as_mark = true;
  // Of a list whose marks the lists of other kinds share (a sub-story's marks, a note's
  // reference), the first key of its entries in (after, end], or -1, and whether it holds an
  // entry at a key; null for the others.
  int64_t (*next)(const Document& document, int64_t after, int64_t end) = nullptr;
  bool (*holds)(const Document& document, int64_t key) = nullptr;
  // Of a sub-story's list, why a mark in (start, end] carries another id or other properties than
  // its partner; empty where none does. Null for the others.
  std::string (*marks_apart)(const Document& document, int64_t start, int64_t end,
                             std::string_view properties) = nullptr;
  // Of a sub-story that the package writes once for each id ("header"), why an end mark in
  // (start, end] closes a second one of its id; null for the others.
  std::string (*id_twice)(const Document& document, int64_t start, int64_t end,
                          std::string_view story) = nullptr;
  std::string_view story;
};

// The first key of an entry of the document's list `kList` in (start, end] that sits on none of
// `units`, or -1. Costs the entries in the span.
template <typename List, const List& (Document::*kList)() const>
int64_t MisplacedKey(const Document& document, PlaceHolderSet units, int64_t start, int64_t end) {
  const List& list = (document.*kList)();
  for (auto entry = list.FindCeiling(start + 1); entry && entry.position() <= end; ++entry) {
    if (list.IsPlaceholder(entry.value())) continue;
    if (!units.Holds(document.CharAt(entry.position() - 1))) return entry.position();
  }
  return -1;
}

template <typename List, const List& (Document::*kList)() const>
int64_t NextKey(const Document& document, int64_t after, int64_t end) {
  const List& list = (document.*kList)();
  for (auto entry = list.FindCeiling(after + 1); entry && entry.position() <= end; ++entry) {
    if (!list.IsPlaceholder(entry.value())) return entry.position();
  }
  return -1;
}

template <typename List, const List& (Document::*kList)() const>
bool HoldsEntry(const Document& document, int64_t key) {
  const List& list = (document.*kList)();
  const auto* value = list.Find(key);
  return value != nullptr && !list.IsPlaceholder(*value);
}

// The row of a list whose marks the lists of other kinds share.
template <typename List, const List& (Document::*kList)() const>
constexpr KeyedList Shared(PlaceHolderSet units, std::string_view properties,
                           std::string_view marks) {
  return {units,
          properties,
          marks,
          MisplacedKey<List, kList>,
          false,
          NextKey<List, kList>,
          HoldsEntry<List, kList>};
}

constexpr std::string_view kSubstoryMarks = "a mark of a header, footer, note, comment or text box";
constexpr PlaceHolderSet kSubstoryUnits{PlaceHolder::kSubStoryBegin, PlaceHolder::kSubStoryEnd};

// Whether a sub-story's start mark holds what its end mark does, but for the side it stands on
// and the ids that it may leave out (the end mark's alone names a reply's parent, as the import
// gives it): the export writes a sub-story with its end mark's properties.
bool SameAsEndMark(const google::protobuf::Message& opening,
                   const google::protobuf::Message& closing) {
  google::protobuf::util::MessageDifferencer same;
  const google::protobuf::Descriptor* kind = opening.GetDescriptor();
  const google::protobuf::Reflection* fields = opening.GetReflection();
  const auto ignore = [&](const char* name) {
    if (const google::protobuf::FieldDescriptor* field = kind->FindFieldByName(name)) {
      same.IgnoreField(field);
    }
  };
  for (const char* name : {"id", "id_i", "is_begin", "is_begin_i"}) ignore(name);
  if (const google::protobuf::FieldDescriptor* parent = kind->FindFieldByName("parent_id");
      parent != nullptr && !fields->HasField(opening, parent)) {
    ignore("parent_id");
    ignore("parent_id_i");
  }
  return same.Compare(opening, closing);
}

// A sub-story is the one of its end mark's id, and a start mark that names another (its id
// changed by a patch) is written under that id, so that what names the sub-story names nothing
// in the package. Only the end mark need carry the id; what else a start mark says (a comment's
// author changed on it alone) the export leaves for its end mark's.
template <typename List, const List& (Document::*kList)() const>
std::string MarksApart(const Document& document, int64_t start, int64_t end,
                       std::string_view properties) {
  const List& list = (document.*kList)();
  for (auto entry = list.FindCeiling(start + 1); entry && entry.position() <= end; ++entry) {
    const bool begins = document.CharAt(entry.position() - 1) == PlaceHolder::kSubStoryBegin;
    const auto partner = begins ? entry.Successor() : entry.Predecessor();
    if (!partner || document.CharAt(partner.position() - 1) !=
                        (begins ? PlaceHolder::kSubStoryEnd : PlaceHolder::kSubStoryBegin)) {
      continue;
    }
    const auto& opening = begins ? entry.value() : partner.value();
    const auto& closing = begins ? partner.value() : entry.value();
    const int64_t opened = (begins ? entry : partner).position() - 1;
    const int64_t closed = (begins ? partner : entry).position() - 1;
    if (opening.has_id() && !opening.id().value().empty() &&
        opening.id().value() != closing.id().value()) {
      return Format(
          "leaves {} on the start mark of a sub-story at {} with the id \"{}\", where its end "
          "mark at {} has \"{}\": the export would write it under the one and lose what names the "
          "other",
          properties, opened, opening.id().value(), closed, closing.id().value());
    }
    if (!SameAsEndMark(opening, closing)) {
      return Format(
          "leaves {} on the start mark of a sub-story at {} unlike those on its end mark at {}: "
          "the export writes the sub-story with its end mark's and would lose the others",
          properties, opened, closed);
    }
  }
  return {};
}

// A header, footer, comment or text box is written once for its id, as a part, an entry of the
// comments' part or the story of the shape that names it, so that a second one of an id (a whole
// sub-story pasted with its marks) would be lost, or read back under another id. Costs the marks
// of the ids of the end marks in (start, end].
template <typename List, const List& (Document::*kList)() const>
std::string IdTwice(const Document& document, int64_t start, int64_t end, std::string_view story) {
  const List& list = (document.*kList)();
  for (auto entry = list.FindCeiling(start + 1); entry && entry.position() <= end; ++entry) {
    if (document.CharAt(entry.position() - 1) != PlaceHolder::kSubStoryEnd) continue;
    const std::string& id = entry.value().id().value();
    if (id.empty()) continue;
    for (const auto& other : list.FindAllById({id})) {
      if (other.position() == entry.position() ||
          document.CharAt(other.position() - 1) != PlaceHolder::kSubStoryEnd) {
        continue;
      }
      const auto [first, second] = std::minmax(other.position(), entry.position());
      return Format(
          "leaves two {} with the id \"{}\", ending at {} and {}: the package holds one {} of "
          "each id, and would lose the other or read it back under another id",
          story == "text box" ? "text boxes" : Format("{}s", story), id, first - 1, second - 1,
          story);
    }
  }
  return {};
}

// The row of the list of the marks of one kind of sub-story; `story` names one that the package
// writes once for its id, and is empty for the notes, which it writes each as it stands.
template <typename List, const List& (Document::*kList)() const>
constexpr KeyedList SubStory(std::string_view properties, std::string_view story = {}) {
  KeyedList row = Shared<List, kList>(kSubstoryUnits, properties, kSubstoryMarks);
  row.marks_apart = MarksApart<List, kList>;
  if (!story.empty()) {
    row.id_twice = IdTwice<List, kList>;
    row.story = story;
  }
  return row;
}

// The marks that the entries of each list may sit on.
constexpr PlaceHolderSet kParagraphMarks{PlaceHolder::kParagraphReturn,
                                         PlaceHolder::kParagraphBreak};
constexpr PlaceHolderSet kFieldMarks{PlaceHolder::kFieldBegin, PlaceHolder::kFieldSeparate,
                                     PlaceHolder::kFieldEnd};
constexpr PlaceHolderSet kTableMarks{PlaceHolder::kTableStart, PlaceHolder::kTableEnd};
constexpr PlaceHolderSet kRowBreak{PlaceHolder::kTableRowBreak};
constexpr PlaceHolderSet kCellBreak{PlaceHolder::kTableCellBreak};
constexpr PlaceHolderSet kSectionBreak{PlaceHolder::kSectionBreak};
constexpr PlaceHolderSet kControlMarks{PlaceHolder::kSdtStart, PlaceHolder::kSdtEnd};
constexpr PlaceHolderSet kMathMarks{PlaceHolder::kMathStart, PlaceHolder::kMathEnd};
constexpr PlaceHolderSet kStoryBreak{PlaceHolder::kStoryBreak};
constexpr PlaceHolderSet kDrawingAnchor{PlaceHolder::kDrawingAnchor};
constexpr PlaceHolderSet kObjectAnchor{PlaceHolder::kEmbeddedObjectAnchor};
constexpr PlaceHolderSet kPictureAnchor{PlaceHolder::kPictureAnchor};
constexpr PlaceHolderSet kCommentReference{PlaceHolder::kCommentReference};
constexpr PlaceHolderSet kNoteReference{PlaceHolder::kFootnoteEndnoteReference};

constexpr KeyedList kKeyedLists[] = {
    {kParagraphMarks, "paragraph properties", "a paragraph mark",
     MisplacedKey<propertylist::Paragraph, &Document::paragraphs>},
    {kFieldMarks, "the properties of a field's mark", "a mark of a field",
     MisplacedKey<propertylist::Field, &Document::fields>},
    {kTableMarks, "table properties", "a mark of a table",
     MisplacedKey<propertylist::Table, &Document::tables>},
    {kRowBreak, "row properties", "a row break",
     MisplacedKey<propertylist::TableRow, &Document::table_rows>},
    {kCellBreak, "cell properties", "a cell break",
     MisplacedKey<propertylist::TableCol, &Document::table_cols>},
    {kSectionBreak, "section properties", "a section break",
     MisplacedKey<propertylist::Section, &Document::sections>},
    {kControlMarks, "the properties of a content control", "a mark of a content control",
     MisplacedKey<propertylist::Sdt, &Document::sdts>},
    {kMathMarks, "the properties of a math object", "a mark of a math object",
     MisplacedKey<propertylist::Math, &Document::mathes>},
    {kStoryBreak, "the properties of a story", "a story break",
     MisplacedKey<propertylist::Story, &Document::stories>, false},
    SubStory<propertylist::HeaderContent, &Document::header_contents>("the properties of a header",
                                                                      "header"),
    SubStory<propertylist::FooterContent, &Document::footer_contents>("the properties of a footer",
                                                                      "footer"),
    SubStory<propertylist::FootnoteContent, &Document::footnote_contents>(
        "the properties of a footnote"),
    SubStory<propertylist::EndnoteContent, &Document::endnote_contents>(
        "the properties of an endnote"),
    SubStory<propertylist::CommentContent, &Document::comment_contents>(
        "the properties of a comment", "comment"),
    SubStory<propertylist::TextboxContent, &Document::textbox_contents>(
        "the properties of a text box", "text box"),
    {kDrawingAnchor, "the properties of a drawing", "the anchor of a drawing",
     MisplacedKey<propertylist::Drawing, &Document::drawings>, false},
    {kObjectAnchor, "the properties of an embedded object", "the anchor of an embedded object",
     MisplacedKey<propertylist::EmbeddedObject, &Document::embedded_objects>, false},
    {kPictureAnchor, "the properties of a picture", "the anchor of a picture",
     MisplacedKey<propertylist::Picture, &Document::pictures>, false},
    {kCommentReference, "the properties of a comment's reference", "a comment reference",
     MisplacedKey<propertylist::Comment, &Document::comments>, false},
    Shared<propertylist::FtnEdnRef, &Document::footnote_refs>(
        kNoteReference, "the properties of a footnote's reference", "a note reference"),
    Shared<propertylist::FtnEdnRef, &Document::endnote_refs>(
        kNoteReference, "the properties of an endnote's reference", "a note reference"),
};

// Whether `message` sets a field other than those named in `kept` and the flags beside them.
bool HoldsOtherFields(const google::protobuf::Message& message,
                      std::span<const std::string_view> kept) {
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  message.GetReflection()->ListFields(message, &fields);
  return std::ranges::any_of(fields, [kept](const google::protobuf::FieldDescriptor* field) {
    const std::string_view name = field->name();
    return !name.ends_with("_i") && std::ranges::find(kept, name) == kept.end();
  });
}

// Whether `properties` hold any of a math object's own properties (a fraction's kind and the
// like), which the package writes with the object's start mark, not with an argument's end.
bool HoldsObjectProperties(const model::CTOMathPr& properties) {
  static constexpr std::string_view kOfEveryMark[] = {"arg_pr", "ctrl_pr", "is_begin",
                                                      "nesting_level", "type"};
  return HoldsOtherFields(properties, kOfEveryMark);
}

// Whether `table`, the entry on a table's start mark, holds any of the table's own properties
// (its style, borders, grid and the like), which the package writes with its end mark: the start
// mark holds its level and that it begins the table alone.
bool HoldsTableProperties(const model::CTTbl& table) {
  static constexpr std::string_view kOfTheTable[] = {"tbl_pr", "is_placeholder"};
  static constexpr std::string_view kOfTheStart[] = {"is_begin", "nesting_level"};
  return HoldsOtherFields(table, kOfTheTable) || HoldsOtherFields(table.tbl_pr(), kOfTheStart);
}

// Whether the end mark at `at` is that of an equation, whose one argument it ends.
bool EndsEquation(const Document& document, int64_t at) {
  const Int64Range math = document.FindMathRange(at);
  return math.end == at + 1 && IsEquation(document, math);
}

// The properties on a mark of a table, a content control or a math object in (start, end] that
// the package writes with another of its marks: a table's or a control's own, which go with its
// end mark, on its start mark; an argument's on a math object's start mark, or the object's on an
// argument's end.
std::string PropertiesOfAnotherMark(const Document& document, int64_t start, int64_t end) {
  for (auto entry = document.tables().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    const int64_t at = entry.position() - 1;
    if (document.CharAt(at) != PlaceHolder::kTableStart) continue;
    if (!HoldsTableProperties(entry.value())) continue;
    return Format(
        "leaves table properties on the start mark of the table at {}, which the package writes "
        "with the table's end mark: the export would lose them",
        at);
  }
  for (auto entry = document.sdts().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    const int64_t at = entry.position() - 1;
    if (document.CharAt(at) != PlaceHolder::kSdtStart) continue;
    if (!entry.value().has_sdt_pr() && !entry.value().has_sdt_end_pr()) continue;
    return Format(
        "leaves the properties of a content control on its start mark at {}, which the package "
        "writes with the control's end mark: the export would lose them",
        at);
  }
  for (auto entry = document.mathes().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    const int64_t at = entry.position() - 1;
    const bool opens = document.CharAt(at) == PlaceHolder::kMathStart;
    // The end of an equation is no argument's.
    if (!opens && entry.value().has_arg_pr() && EndsEquation(document, at)) {
      return Format(
          "leaves the properties of an argument on the end mark of the equation at {}, which "
          "ends no argument: the export would lose them",
          at);
    }
    if (opens ? !entry.value().has_arg_pr() : !HoldsObjectProperties(entry.value())) continue;
    return Format(
        "leaves the properties of {} on the {} at {}, which the package writes with {}: the "
        "export would lose them",
        opens ? "an argument" : "a math object",
        opens ? "start mark of a math object" : "end mark of an argument", at,
        opens ? "the argument's end mark" : "the object's start mark");
  }
  return {};
}

// A drawing in (start, end] that the export, having repaired it as it repairs every drawing,
// leaves out of its run for what it lacks, and what that is.
std::string DrawingLeftOut(const Document& document, int64_t start, int64_t end) {
  for (auto entry = document.drawings().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    model::CTDrawingWml repaired = entry.value();
    HandleInvalidData(repaired);
    const std::optional<DrawingFlaw> flaw = FindDrawingFlaw(repaired);
    if (!flaw) continue;
    return Format(
        "leaves the drawing at {} with {}, which a reader cannot show: the export would leave it "
        "out",
        entry.position() - 1, flaw->what);
  }
  return {};
}

// A drawing in (start, end] placed on the page by both an alignment and an offset on one axis,
// as a patch that moves an aligned drawing leaves it: the package holds one of the two, and the
// export writes the alignment.
std::string DrawingPlacedTwice(const Document& document, int64_t start, int64_t end) {
  for (auto entry = document.drawings().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    if (!entry.value().has_anchor()) continue;
    const model::CTAnchor& form = entry.value().anchor();
    const bool across = form.has_position_h() && form.position_h().align() != 0 &&
                        form.position_h().has_pos_offset();
    const bool down = form.has_position_v() && form.position_v().align() != 0 &&
                      form.position_v().has_pos_offset();
    if (!across && !down) continue;
    return Format(
        "leaves the drawing at {} with both an alignment and an offset of its {} position: the "
        "export writes the alignment and would lose the offset",
        entry.position() - 1, across ? "horizontal" : "vertical");
  }
  return {};
}

// A content control with a mark in (start, end] whose two marks name two types (a row control's
// properties sent onto the end mark of a control within a paragraph): the export writes the
// control by the type of its end mark, where the text holds it as the other.
std::string ControlTypesApart(const Document& document, int64_t start, int64_t end) {
  for (auto entry = document.sdts().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    const Int64Range control = document.FindSdtRange(entry.position() - 1);
    if (!control.IsValid()) continue;
    const model::EGSdtPr* opening = document.sdts().Find(control.start + 1);
    const model::EGSdtPr* closing = document.sdts().Find(control.end);
    if (opening == nullptr || closing == nullptr || !opening->has_type() || !closing->has_type() ||
        opening->type().val() == closing->type().val()) {
      continue;
    }
    return Format(
        "leaves the content control at [{}, {}) with the type of {} on its end mark, where its "
        "start mark has that of {}: the export writes it by its end mark's, and could not place "
        "it",
        control.start, control.end, ControlTypeName(closing->type().val()),
        ControlTypeName(opening->type().val()));
  }
  return {};
}

// A reference of a section in (start, end] to a header or footer that the document does not hold
// (pointed at a header's id from its footers, or at one deleted): the export writes an empty part
// for it, which reads back as a story that the model lacks.
std::string SectionNamesNoStory(const Document& document, int64_t start, int64_t end) {
  for (auto entry = document.sections().FindCeiling(start + 1); entry && entry.position() <= end;
       ++entry) {
    for (const bool header : {true, false}) {
      const auto& references =
          header ? entry.value().header_reference() : entry.value().footer_reference();
      const model::STStoryType type =
          header ? model::STStoryType_headerContent : model::STStoryType_footerContent;
      const std::string* missing = nullptr;
      for (const auto& [kind, reference] : references) {
        if (document.FindSubstoryEndPos(type, reference.id().value()) >= 0) continue;
        if (missing == nullptr || reference.id().value() < *missing) {
          missing = &reference.id().value();
        }
      }
      if (missing == nullptr) continue;
      return Format(
          "leaves the section ending at {} naming the {} \"{}\", which the document does not "
          "hold: the export would write an empty {} for it, which reads back as a story that the "
          "model lacks",
          entry.position() - 1, header ? "header" : "footer", *missing,
          header ? "header" : "footer");
    }
  }
  return {};
}

}  // namespace

std::string_view ControlTypeName(int32_t type) {
  switch (type) {
    case model::STSdtType_run:
      return "a control within a paragraph";
    case model::STSdtType_block:
      return "a block-level control";
    case model::STSdtType_row:
      return "a row-level control";
    case model::STSdtType_cell:
      return "a cell-level control";
    default:
      return "no control";
  }
}

bool TakesStructure(char16_t unit) {
  constexpr PlaceHolderSet kStructureMarks = kTableMarks | kRowBreak | kCellBreak | kControlMarks |
                                             kSubstoryUnits | kSectionBreak | kStoryBreak;
  return kStructureMarks.Holds(unit);
}

bool OwnsNoText(char16_t unit) {
  return (kSectionBreak | kStoryBreak | kSubstoryUnits).Holds(unit);
}

std::string MarkName(char16_t unit) {
  if (const MarkRow* row = MarkRowOf(unit)) return Format("the {}", row->mark);
  switch (unit) {
    case PlaceHolder::kParagraphReturn:
      return "the paragraph mark";
    case PlaceHolder::kParagraphBreak:
      return "the paragraph break";
    case PlaceHolder::kLineBreak:
      return "the line break";
    case PlaceHolder::kPageBreak:
      return "the page break";
    case PlaceHolder::kColumnBreak:
      return "the column break";
    case PlaceHolder::kCarriageReturn:
      return "the carriage return";
    default:
      break;
  }
  // A NUL, and what a run cannot write as text.
  if (!IsPlainText(unit)) return Format("the character U+{:04X}", static_cast<unsigned>(unit));
  return "text";
}

std::string LoneMark(const Document& document, Int64Range range, bool& marked) {
  std::string fault;
  int64_t at = range.start;
  document.ForEachTextChunk(range.start, range.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      marked = marked || !IsPlainText(unit);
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

// An entry in (start, end] of a list whose marks others share, on a mark that holds an entry of
// another of them (a comment's properties on a footnote's start mark): the export writes the mark
// as one kind and loses the other's. Costs those lists' entries in the span.
std::string TwoKindsOnOneMark(const Document& document, int64_t start, int64_t end) {
  for (const KeyedList& row : kKeyedLists) {
    if (row.next == nullptr) continue;
    for (int64_t key = row.next(document, start, end); key >= 0;
         key = row.next(document, key, end)) {
      for (const KeyedList& other : kKeyedLists) {
        if (&other == &row || other.holds == nullptr || other.units != row.units ||
            !other.holds(document, key)) {
          continue;
        }
        return Format(
            "leaves {} and {} on {} at {}: the export would write the mark as one of them and "
            "lose the other",
            row.properties, other.properties, MarkName(document.CharAt(key - 1)), key - 1);
      }
    }
  }
  return {};
}

namespace {

// Why an entry of `row` about `range` sits on none of its marks; empty when none does.
std::string MisplacedKeyOf(const Document& document, const KeyedList& row, Int64Range range) {
  const int64_t key = row.misplaced(document, row.units, range.start, range.end);
  if (key < 0) return {};
  return Format("leaves {} on {} at {}, which is not {}: the export would {}", row.properties,
                MarkName(document.CharAt(key - 1)), key - 1, row.marks,
                row.written_as_mark ? "write it as one, and lose it" : "lose them");
}

}  // namespace

std::string MisplacedAnchorEntry(const Document& document, Int64Range range) {
  for (const KeyedList& row : kKeyedLists) {
    if (row.units != kDrawingAnchor && row.units != kObjectAnchor && row.units != kPictureAnchor)
      continue;
    if (std::string fault = MisplacedKeyOf(document, row, range); !fault.empty()) return fault;
  }
  return {};
}

std::string MisplacedEntry(const Document& document, Int64Range range) {
  for (const KeyedList& row : kKeyedLists) {
    if (std::string fault = MisplacedKeyOf(document, row, range); !fault.empty()) return fault;
  }
  std::string fault = PropertiesOfAnotherMark(document, range.start, range.end);
  if (fault.empty()) fault = TwoKindsOnOneMark(document, range.start, range.end);
  for (const KeyedList& row : kKeyedLists) {
    if (!fault.empty()) break;
    if (row.marks_apart != nullptr)
      fault = row.marks_apart(document, range.start, range.end, row.properties);
    if (fault.empty() && row.id_twice != nullptr)
      fault = row.id_twice(document, range.start, range.end, row.story);
  }
  if (fault.empty()) fault = DrawingLeftOut(document, range.start, range.end);
  if (fault.empty()) fault = ControlTypesApart(document, range.start, range.end);
  if (fault.empty()) fault = DrawingPlacedTwice(document, range.start, range.end);
  if (fault.empty()) fault = SectionNamesNoStory(document, range.start, range.end);
  return fault;
}

std::string MisplacedPropertiesOn(const Document& document, int64_t at) {
  for (const KeyedList& row : kKeyedLists) {
    if (row.misplaced(document, row.units, at, at + 1) >= 0) return std::string(row.properties);
  }
  return {};
}

std::string ChangeAcrossEdge(std::string_view id, Int64Range change, bool math,
                             Int64Range structure) {
  return Format(
      "leaves the tracked change \"{}\" at [{}, {}) across the edge of the {} at [{}, {}): the "
      "package holds a change of text inside {}, or around it whole",
      id, change.start, change.end, math ? "math object" : "content control", structure.start,
      structure.end, math ? "one argument of an equation" : "a control within a paragraph");
}

std::string StructurePastChange(bool math, Int64Range structure) {
  return Format(
      "leaves the {} at [{}, {}) reaching past the end of the tracked change that holds its "
      "start: the package holds a change of text inside {}, or around it whole",
      math ? "math object" : "content control", structure.start, structure.end,
      math ? "one argument of an equation" : "a control within a paragraph");
}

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

std::optional<OpenCellControl> FindOpenCellControl(const Document& document, Int64Range cell) {
  // The cell's range leaves out the marks of cell controls at its start, an empty control's end
  // mark among them.
  int64_t from = cell.start;
  while (from > 0 && document.CharAt(from - 1) == PlaceHolder::kSdtEnd) --from;
  // The controls of the tables nested in the cell end in those tables' cells, judged as theirs.
  const Int64Range table = document.FindTableRange(cell.end - 1);
  for (auto mark = document.sdts().FindUpper(from); mark && mark.position() < cell.end; ++mark) {
    const int64_t end = mark.position() - 1;
    if (document.CharAt(end) != PlaceHolder::kSdtEnd) continue;
    if (document.FindTableRange(end) != table) continue;
    const Int64Range control = document.FindSdtRange(end);
    const int32_t level = ControlLevelAt(document, control.start);
    if (level != model::STSdtType_cell && level != model::STSdtType_row) continue;
    int64_t q = end + 1;
    while (q < cell.end && document.CharAt(q) == PlaceHolder::kSdtEnd) ++q;
    const bool closed = q + 1 == cell.end - 1 &&
                        document.CharAt(q) == PlaceHolder::kParagraphReturn &&
                        (level == model::STSdtType_cell ||
                         document.CharAt(cell.end) == PlaceHolder::kTableRowBreak);
    if (!closed) return OpenCellControl{end, q, control, level};
  }
  return std::nullopt;
}

std::string TextBehindWholeCellControl(const Document& document, int64_t at) {
  if (document.sdts().empty()) return {};
  const Int64Range cell = document.FindCellRange(at);
  if (!cell.IsValid()) return {};
  const std::optional<OpenCellControl> open = FindOpenCellControl(document, cell);
  if (!open) return {};
  const int64_t q = open->behind;
  const int64_t left = document.CharAt(q) == PlaceHolder::kParagraphReturn ? q + 1 : q;
  return Format(
      "leaves {} at {} behind the paragraph mark that closes the content control at [{}, {}), "
      "which holds its {} whole: the export would write it inside the control",
      MarkName(document.CharAt(left)), left, open->control.start, open->control.end,
      open->level == model::STSdtType_cell ? "cell" : "row");
}

}  // namespace brevane::docs::core::doc
