#include "collab/core/doc/structure/story_anchors.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/common/vml/watermark.h"
#include "collab/core/doc/propertylist/drawing/part_references.h"
#include "collab/core/doc/structure/text_box_order.h"

namespace brevane::docs::core::doc {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using IdVisitor = std::function<void(const std::string&)>;

// Calls `visit` with the story id of every text box that `anchor` holds, in its shapes, groups and
// fallbacks, as DrawingML (wps:txbx) or VML (v:textbox).
void ForEachTextBoxId(const Message& anchor, const IdVisitor& visit) {
  if (const auto* box = dynamic_cast<const model::CTTextboxInfoMsWps*>(&anchor)) {
    if (box->has_content_id()) visit(box->content_id().value());
    return;
  }
  if (const auto* box = dynamic_cast<const model::CTTextbox*>(&anchor)) {
    if (box->has_content_id()) visit(box->content_id().value());
    return;
  }
  // The content of a text box is its story's, not the anchor's.
  if (dynamic_cast<const model::CTTxbxContentWml*>(&anchor) != nullptr) return;
  const auto* reflection = anchor.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(anchor, &fields);
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || field->is_map()) continue;
    if (!field->is_repeated()) {
      ForEachTextBoxId(reflection->GetMessage(anchor, field), visit);
      continue;
    }
    for (int i = 0; i < reflection->FieldSize(anchor, field); ++i) {
      ForEachTextBoxId(reflection->GetRepeatedMessage(anchor, field, i), visit);
    }
  }
}

// Calls `visit` with the story id of every text box that the anchors of `list` hold, those keyed in
// (start, end] where a span is given.
template <typename List>
void ForEachTextBoxIdOf(const List& list, std::optional<Int64Range> span, const IdVisitor& visit) {
  for (auto entry = span ? list.FindUpper(span->start) : list.begin();
       entry && (!span || entry.position() <= span->end); ++entry) {
    ForEachTextBoxId(entry.value(), visit);
  }
}

bool HoldsTextBox(const Document& document, const std::string& id) {
  return document.FindSubstoryEndPos(model::STStoryType_textboxContent, id) >= 0;
}

// Adds to `counts` how many times the anchor `entry` writes each text box. A drawing writes those
// of its fallback a second time, for readers that do not know its own form, and the import reads
// the two as one: it counts the more of the two.
template <typename Value>
void CountTextBoxes(const Value& entry, std::map<std::string, int>& counts) {
  std::map<std::string, int> own;
  const auto count = [](std::map<std::string, int>& found) {
    return [&found](const std::string& id) {
      if (!id.empty()) ++found[id];
    };
  };
  if constexpr (std::is_same_v<Value, model::CTDrawingWml>) {
    if (entry.has_anchor()) ForEachTextBoxId(entry.anchor(), count(own));
    if (entry.has_inline_keyword()) ForEachTextBoxId(entry.inline_keyword(), count(own));
    std::map<std::string, int> fallback;
    if (entry.has_fallback()) ForEachTextBoxId(entry.fallback(), count(fallback));
    for (const auto& [id, times] : fallback) own[id] = std::max(own[id], times);
  } else {
    ForEachTextBoxId(entry, count(own));
  }
  for (const auto& [id, times] : own) counts[id] += times;
}

// The first text box of `document` that its drawings, pictures and objects write more than once,
// and how many times, where its story stands. Costs a look at every one of them.
std::optional<std::pair<std::string, int>> TextBoxWrittenTwice(const Document& document) {
  std::map<std::string, int> counts;
  const auto add = [&](const auto& list) {
    for (auto entry = list.begin(); entry; ++entry) CountTextBoxes(entry.value(), counts);
  };
  add(document.drawings());
  add(document.pictures());
  add(document.embedded_objects());
  for (const auto& [id, times] : counts) {
    if (times > 1 && HoldsTextBox(document, id)) return std::pair{id, times};
  }
  return std::nullopt;
}

// The first part (a chart, a diagram's, an ink) that two drawings of `document` name, and where
// they stand: the package writes one part of each name, which the import gives to the first
// drawing that names it alone. Costs a look at every drawing.
struct SharedPart {
  std::string_view id;
  propertylist::PartKind kind;
  int64_t first;
  int64_t second;
};
std::optional<SharedPart> PartNamedTwice(const Document& document) {
  std::map<std::pair<propertylist::PartKind, std::string_view>, int64_t> named;
  for (auto entry = document.drawings().begin(); entry; ++entry) {
    std::set<std::pair<propertylist::PartKind, std::string_view>> own;
    for (const propertylist::PartReference& reference :
         propertylist::ListPartReferences(entry.value())) {
      if (!reference.id.empty()) own.insert({reference.kind, reference.id});
    }
    for (const auto& part : own) {
      const auto [at, first] = named.try_emplace(part, entry.position() - 1);
      if (!first) return SharedPart{part.second, part.first, at->second, entry.position() - 1};
    }
  }
  return std::nullopt;
}

// The position of the first anchor of `list` that holds the text box `id`, or -1.
template <typename List>
int64_t FindTextBoxAnchorIn(const List& list, const std::string& id) {
  for (auto entry = list.begin(); entry; ++entry) {
    bool holds = false;
    ForEachTextBoxId(entry.value(), [&](const std::string& held) { holds = holds || held == id; });
    if (holds) return entry.position() - 1;
  }
  return -1;
}

// The ids of the notes of `contents` whose marks both lie in (start, end]: only a note's end mark
// need carry its id.
template <typename List>
void ForEachNoteIn(const Document& document, const List& contents, int64_t start, int64_t end,
                   const IdVisitor& visit) {
  for (auto mark = contents.FindUpper(start); mark && mark.position() <= end; ++mark) {
    if (document.CharAt(mark.position() - 1) != PlaceHolder::kSubStoryEnd) continue;
    const auto begin = mark.Predecessor();
    if (begin && begin.position() > start) visit(mark.value().id().value());
  }
}

// The key of the first reference of `references` that names the note `id`, or -1. Linear: only
// asked of a note that a command deleted.
template <typename List>
int64_t FirstReferenceOf(const List& references, const std::string& id) {
  for (const auto& [key, reference] : references) {
    if (reference.id().value() == id) return key;
  }
  return -1;
}

// The key of the first section that names the header or footer `id`, or -1. Looks at every
// section: only asked where a header or footer went whole.
int64_t SectionNaming(const Document& document, bool header, const std::string& id) {
  for (const auto& [key, section] : document.sections()) {
    const auto& references = header ? section.header_reference() : section.footer_reference();
    if (std::ranges::any_of(references,
                            [&](const auto& entry) { return entry.second.id().value() == id; })) {
      return key;
    }
  }
  return -1;
}

// The first of `taken`, headers or footers of `type` that went whole, that a section names while
// the document no longer holds it: the export would write the section's choice as an empty part,
// which reads back as a story that the model lacks.
std::optional<StructureFault> JudgeSectionStories(const Document& document,
                                                  const std::vector<TakenAnchors::Taken>& taken,
                                                  model::STStoryType type) {
  const bool header = type == model::STStoryType_headerContent;
  const std::string_view kind = header ? "header" : "footer";
  for (const TakenAnchors::Taken& story : taken) {
    if (story.id.empty()) continue;
    if (document.FindSubstoryEndPos(type, story.id) >= 0) continue;
    const int64_t named = SectionNaming(document, header, story.id);
    if (named >= 0) {
      return StructureFault{
          story.mutation,
          Format("leaves the {} \"{}\" that the section ending at {} names without its story: "
                 "delete its text and keep its last paragraph, or change the section's references "
                 "in the same command",
                 kind, story.id, named - 1)};
    }
  }
  return std::nullopt;
}

// A header's sub-story: the keys of its start and end marks.
struct HeaderKeys {
  int64_t start;
  int64_t end;
};

// The last watermark picture that the text of `header` shows, as the import records it; nothing
// where it shows none.
std::optional<model::CTPictureWml> ShownWatermark(const Document& document, HeaderKeys header) {
  std::optional<model::CTPictureWml> shown;
  for (auto entry = document.pictures().FindUpper(header.start);
       entry && entry.position() < header.end; ++entry) {
    if (document.CharAt(entry.position() - 1) == PlaceHolder::kPictureAnchor &&
        vml::IsWaterMark(entry.value())) {
      shown = entry.value();
    }
  }
  return shown;
}

// Removes the picture keyed at `key`, if there is one.
void RemovePicture(Document& document, int64_t key) {
  if (auto entry = document.pictures().FindExact(key)) document.pictures().Remove(entry);
}

}  // namespace

void ForEachTextBoxIdIn(const Document& document, std::optional<Int64Range> span,
                        const IdVisitor& visit) {
  ForEachTextBoxIdOf(document.drawings(), span, visit);
  ForEachTextBoxIdOf(document.pictures(), span, visit);
  ForEachTextBoxIdOf(document.embedded_objects(), span, visit);
}

void ForEachTextBoxAnchor(const Document& document,
                          const std::function<void(int64_t at, const std::string& id)>& visit) {
  const auto each = [&](const auto& list) {
    for (auto entry = list.begin(); entry; ++entry) {
      std::vector<std::string> held;
      ForEachTextBoxId(entry.value(), [&](const std::string& id) {
        if (!id.empty() && std::ranges::find(held, id) == held.end()) held.push_back(id);
      });
      for (const std::string& id : held) visit(entry.position() - 1, id);
    }
  };
  each(document.drawings());
  each(document.pictures());
  each(document.embedded_objects());
}

int64_t FindTextBoxAnchor(const Document& document, const std::string& id) {
  if (id.empty()) return -1;
  int64_t at = FindTextBoxAnchorIn(document.drawings(), id);
  if (at < 0) at = FindTextBoxAnchorIn(document.pictures(), id);
  return at < 0 ? FindTextBoxAnchorIn(document.embedded_objects(), id) : at;
}

void TakenAnchors::KeepWatermarkRecords(Document& document, const TouchedSpans& touched,
                                        std::vector<std::string>& repairs) const {
  if (document.header_contents().empty()) return;
  constexpr model::STStoryType kHeader = model::STStoryType_headerContent;
  for (const Taken& taken : watermarks_) {
    const HeaderKeys header{document.FindSubstoryBeginPos(kHeader, taken.id),
                            document.FindSubstoryEndPos(kHeader, taken.id)};
    if (header.start <= 0 || header.end < header.start || ShownWatermark(document, header) ||
        !document.pictures().FindExact(header.end)) {
      continue;
    }
    RemovePicture(document, header.end);
    RemovePicture(document, header.start);
    repairs.push_back(
        Format("the header \"{}\" shows no watermark once its watermark picture is deleted: it "
               "no longer records one, which the package would show",
               taken.id));
  }
  std::vector<int64_t> seen;
  for (const TouchedSpans::Span& span : touched.spans()) {
    const Int64Range range = document.FindSubstoryRangeByPos(span.range.start, kHeader);
    if (!range.IsValid() || std::ranges::find(seen, range.end) != seen.end()) continue;
    seen.push_back(range.end);
    const HeaderKeys header{range.start + 1, range.end};
    std::optional<model::CTPictureWml> shown = ShownWatermark(document, header);
    if (!shown) continue;
    const model::CTHdrStoryPr* mark = document.header_contents().Find(header.end);
    const std::string id = mark != nullptr ? mark->id().value() : std::string();
    if (const model::CTPictureWml* recorded = document.pictures().Find(header.end)) {
      // The watermark changed in the text (resized, recoloured): the package writes the record.
      if (google::protobuf::util::MessageDifferencer::Equals(*recorded, *shown)) continue;
      document.pictures().Insert(header.end, *std::move(shown));
      repairs.push_back(
          Format("the header \"{}\" shows a watermark picture other than the one it records: it "
                 "records the one it shows, as the package reads it",
                 id));
      continue;
    }
    document.pictures().Insert(header.end, *std::move(shown));
    if (!document.pictures().FindExact(header.start)) {
      document.pictures().Insert(header.start, model::CTPictureWml());
    }
    repairs.push_back(Format(
        "the header \"{}\" shows a watermark picture, and records none: it records that picture "
        "as its watermark, as the package reads it",
        id));
  }
}

void TakenAnchors::Deleting(const Document& document, int64_t start, int64_t end, size_t mutation) {
  for (auto reference = document.comments().FindUpper(start);
       reference && reference.position() <= end; ++reference) {
    comments_.push_back({reference.value().id().value(), mutation});
  }
  // The comments' threads and the notes that go whole.
  const auto& contents = document.comment_contents();
  for (auto mark = contents.FindUpper(start); mark && mark.position() <= end; ++mark) {
    const std::string& id = mark.value().ref_id().value();
    const auto inside = [&](const auto& other) {
      return start < other.position() && other.position() <= end;
    };
    if (id.empty()) continue;
    if (std::ranges::all_of(contents.FindAllByRefId(id), inside)) {
      threads_.push_back({id, mutation});
    } else if (mark.value().id().value() == id) {
      heads_.push_back({id, mutation});
    } else if (document.CharAt(mark.position() - 1) == PlaceHolder::kSubStoryEnd) {
      replies_.push_back({mark.value().id().value(), mutation});
    }
  }
  ForEachNoteIn(document, document.footnote_contents(), start, end,
                [&](const std::string& id) { footnotes_.push_back({id, mutation}); });
  ForEachNoteIn(document, document.endnote_contents(), start, end,
                [&](const std::string& id) { endnotes_.push_back({id, mutation}); });
  ForEachNoteIn(document, document.header_contents(), start, end,
                [&](const std::string& id) { headers_.push_back({id, mutation}); });
  ForEachNoteIn(document, document.footer_contents(), start, end,
                [&](const std::string& id) { footers_.push_back({id, mutation}); });
  // The watermark pictures that headers show.
  for (auto picture = document.pictures().FindUpper(start); picture && picture.position() <= end;
       ++picture) {
    if (document.CharAt(picture.position() - 1) != PlaceHolder::kPictureAnchor ||
        !vml::IsWaterMark(picture.value())) {
      continue;
    }
    const Int64Range header =
        document.FindSubstoryRangeByPos(picture.position() - 1, model::STStoryType_headerContent);
    const model::CTHdrStoryPr* mark =
        header.IsValid() ? document.header_contents().Find(header.end) : nullptr;
    if (mark != nullptr) watermarks_.push_back({mark->id().value(), mutation});
  }
  if (document.textbox_contents().empty()) return;
  ForEachTextBoxIdIn(document, Int64Range{start, end}, [&](const std::string& id) {
    if (!id.empty()) text_boxes_.push_back({id, mutation});
  });
  ForEachNoteIn(document, document.textbox_contents(), start, end,
                [&](const std::string& id) { box_stories_.push_back({id, mutation}); });
}

void TakenAnchors::Changing(const Document& document, int64_t key, size_t mutation) {
  if (document.drawings().Find(key) != nullptr ||
      document.CharAt(key - 1) == PlaceHolder::kDrawingAnchor) {
    drawing_changed_ = mutation;
  }
  if (document.textbox_contents().empty()) return;
  changed_ = mutation;
  ForEachTextBoxIdIn(document, Int64Range{key - 1, key}, [&](const std::string& id) {
    if (!id.empty()) text_boxes_.push_back({id, mutation});
  });
  Reordering(document, mutation);
}

void TakenAnchors::Reordering(const Document& document, size_t mutation) {
  if (!boxes_were_in_order_) boxes_were_in_order_ = !FindTextBoxesApart(document);
  reordered_ = mutation;
}

void TakenAnchors::ChangingReference(const Document& document, int64_t key, size_t mutation) {
  if (const model::CTMarkup* reference = document.comments().Find(key)) {
    comments_.push_back({reference->id().value(), mutation});
  }
}

void TakenAnchors::ChangingStoryMark(const Document& document, int64_t key, size_t mutation) {
  if (const model::CTHdrStoryPr* mark = document.header_contents().Find(key)) {
    headers_.push_back({mark->id().value(), mutation});
  }
  if (const model::CTFtrStoryPr* mark = document.footer_contents().Find(key)) {
    footers_.push_back({mark->id().value(), mutation});
  }
  if (const model::CTCommentStoryPr* mark = document.comment_contents().Find(key)) {
    renamed_comments_.push_back({mark->id().value(), mutation});
  }
  if (const model::CTTextBoxStoryPr* mark = document.textbox_contents().Find(key)) {
    box_stories_.push_back({mark->id().value(), mutation});
  }
  // A text box's story pasted elsewhere in the text boxes' story gets its marks anew.
  const int64_t boxes = document.FindStoryBeginPos(model::STStoryType_textboxContent);
  if (boxes > 0 && key > boxes && !document.textbox_contents().empty()) {
    Reordering(document, mutation);
  }
}

namespace {

// The first comment of `renamed`, each under the id that it held, that no comment of the
// comments' story holds any more while a reference or another comment names it, as the package
// would read them otherwise. Costs a look at every comment of the story for each.
std::optional<StructureFault> JudgeRenamedComments(
    const Document& document, const std::vector<TakenAnchors::Taken>& renamed) {
  for (const TakenAnchors::Taken& comment : renamed) {
    if (comment.id.empty() ||
        document.FindSubstoryEndPos(model::STStoryType_commentContent, comment.id) >= 0) {
      continue;
    }
    if (const auto references = document.comments().FindAllById({comment.id});
        !references.empty()) {
      return StructureFault{
          comment.mutation,
          Format("leaves the reference of the comment \"{}\" at {}, though no comment of the "
                 "comments' story has that id any more: give the reference the comment's new id "
                 "in the same command",
                 comment.id, references.front().position() - 1)};
    }
    for (auto mark = document.comment_contents().begin(); mark; ++mark) {
      if (mark.value().ref_id().value() != comment.id &&
          mark.value().parent_id().value() != comment.id) {
        continue;
      }
      return StructureFault{
          comment.mutation,
          Format("leaves the comment \"{}\" naming the comment \"{}\" as its thread's or the one "
                 "it answers, though no comment of the comments' story has that id any more",
                 mark.value().id().value(), comment.id)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<StructureFault> TakenAnchors::Judge(const Document& document) const {
  if (auto fault = JudgeComments(document)) return fault;
  if (auto fault = JudgeNotesAndSectionStories(document)) return fault;
  if (auto fault = JudgeRenamedComments(document, renamed_comments_)) return fault;
  return JudgeTextBoxes(document);
}

std::optional<StructureFault> TakenAnchors::JudgeComments(const Document& document) const {
  for (const Taken& comment : comments_) {
    if (comment.id.empty() || !document.comments().FindAllById({comment.id}).empty()) continue;
    if (document.comment_contents().FindAllByRefId(comment.id).empty()) {
      // The package writes a comment's range only with the comment.
      const Int64Range range = document.comment_ranges().FindRange(comment.id);
      if (!range.IsValid()) continue;
      return StructureFault{
          comment.mutation,
          Format("leaves the range of the comment \"{}\" at [{}, {}), though neither a reference "
                 "nor the comments' story holds the comment: delete its range with it",
                 comment.id, range.start, range.end)};
    }
    return StructureFault{
        comment.mutation,
        Format("leaves the comment \"{}\" without a reference, though the comments' story holds "
               "it: delete the comment with its last reference",
               comment.id)};
  }
  for (const Taken& thread : threads_) {
    if (!document.comment_contents().FindAllByRefId(thread.id).empty()) continue;
    const auto references = document.comments().FindAllById({thread.id});
    if (references.empty()) continue;
    return StructureFault{
        thread.mutation,
        Format("leaves the reference of the comment \"{}\" at {}, though the comment is gone from "
               "the comments' story: delete its references with it",
               thread.id, references.front().position() - 1)};
  }
  // The package names a thread by its first comment, and would read the first answer left as
  // that comment.
  for (const Taken& head : heads_) {
    if (document.FindSubstoryEndPos(model::STStoryType_commentContent, head.id) >= 0 ||
        document.comment_contents().FindAllByRefId(head.id).empty()) {
      continue;
    }
    return StructureFault{
        head.mutation,
        Format("leaves answers to the comment \"{}\" without it: the package would read the "
               "first answer as that comment; delete the comment with its answers",
               head.id)};
  }
  // An answer names the comment it answers at its end mark, and the package an answer whose
  // comment is gone as one to the thread's first comment.
  for (const Taken& reply : replies_) {
    if (reply.id.empty() ||
        document.FindSubstoryEndPos(model::STStoryType_commentContent, reply.id) >= 0) {
      continue;
    }
    const auto& contents = document.comment_contents();
    for (auto mark = contents.begin(); mark; ++mark) {
      if (mark.value().parent_id().value() != reply.id) continue;
      return StructureFault{
          reply.mutation,
          Format("leaves the answer \"{}\" to the comment \"{}\" without it: the package would "
                 "read it as an answer to the first comment of the thread; delete the comment "
                 "with its answers",
                 mark.value().id().value(), reply.id)};
    }
  }
  return std::nullopt;
}

std::optional<StructureFault> TakenAnchors::JudgeNotesAndSectionStories(
    const Document& document) const {
  for (const auto& [notes, type, references, name] :
       {std::tuple{&footnotes_, model::STStoryType_footnoteContent, &document.footnote_refs(),
                   "footnote"},
        std::tuple{&endnotes_, model::STStoryType_endnoteContent, &document.endnote_refs(),
                   "endnote"}}) {
    for (const Taken& note : *notes) {
      if (document.FindSubstoryEndPos(type, note.id) >= 0) continue;
      const int64_t key = FirstReferenceOf(*references, note.id);
      if (key < 0) continue;
      return StructureFault{note.mutation,
                            Format("leaves the reference of the {} \"{}\" at {}, though the note "
                                   "is gone: delete its references with it",
                                   name, note.id, key - 1)};
    }
  }
  if (auto fault = JudgeSectionStories(document, headers_, model::STStoryType_headerContent)) {
    return fault;
  }
  return JudgeSectionStories(document, footers_, model::STStoryType_footerContent);
}

std::optional<StructureFault> TakenAnchors::JudgeTextBoxes(const Document& document) const {
  // A shape whose text box lost its story is written without it.
  for (const Taken& story : box_stories_) {
    if (story.id.empty() || HoldsTextBox(document, story.id)) continue;
    const int64_t anchor = FindTextBoxAnchor(document, story.id);
    if (anchor < 0) continue;
    return StructureFault{
        story.mutation,
        Format("leaves the text box \"{}\" of the shape at {} without its story: the export would "
               "write the shape without it; delete the shape with it, or its text but the last "
               "paragraph",
               story.id, anchor)};
  }
  if (drawing_changed_) {
    if (const auto shared = PartNamedTwice(document)) {
      return StructureFault{
          *drawing_changed_,
          Format("leaves the drawings at {} and {} naming one {} part \"{}\": the package holds "
                 "it once, and would read it back with the first drawing alone",
                 shared->first, shared->second,
                 shared->kind == propertylist::PartKind::kChart ? "chart"
                 : shared->kind == propertylist::PartKind::kInk ? "ink"
                                                                : "diagram",
                 shared->id)};
    }
  }
  if (changed_) {
    if (const auto twice = TextBoxWrittenTwice(document)) {
      return StructureFault{
          *changed_,
          Format("leaves the text box \"{}\" in {} shapes of the drawings, pictures and objects: "
                 "the package would write its story in each, and read it back as many times",
                 twice->first, twice->second)};
    }
  }
  // The stories stood in the order that the package reads them back in, and stand otherwise.
  if (reordered_ && boxes_were_in_order_.value_or(false)) {
    const std::optional<TextBoxesApart> apart = FindTextBoxesApart(document);
    if (apart && apart->unreached) {
      return StructureFault{
          *reordered_,
          Format("leaves the shape at {} that holds the text box \"{}\" in the story of the text "
                 "box \"{}\", which no shape of the other stories holds, itself or through other "
                 "text boxes: the package writes each text box's story inside its shape, and would "
                 "write neither",
                 apart->early_at, apart->early, apart->late)};
    }
    if (apart) {
      return StructureFault{
          *reordered_,
          Format("leaves the story of the text box \"{}\" (of the shape at {}) in front of that "
                 "of the text box \"{}\" (of the shape at {}) in the text boxes' story: the "
                 "package writes each story in its shape, and reads them back in the order of the "
                 "shapes, those of the shapes in a text box before its own; keep the stories in "
                 "that order",
                 apart->early, apart->early_at, apart->late, apart->late_at)};
    }
  }
  std::vector<const Taken*> boxes;
  for (const Taken& box : text_boxes_) {
    if (HoldsTextBox(document, box.id)) boxes.push_back(&box);
  }
  if (boxes.empty()) return std::nullopt;
  ForEachTextBoxIdIn(document, std::nullopt, [&](const std::string& id) {
    std::erase_if(boxes, [&](const Taken* box) { return box->id == id; });
  });
  if (boxes.empty()) return std::nullopt;
  return StructureFault{
      boxes.front()->mutation,
      Format("leaves the text box \"{}\" without the drawing, picture or object that holds it, "
             "though its story stays: delete the text box's story with it",
             boxes.front()->id)};
}

}  // namespace brevane::docs::core::doc
