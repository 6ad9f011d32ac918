// The judgement of the stories that a command's deletions, and its changes of the drawings,
// pictures and objects that hold text boxes, leave without their anchors, and of the anchors that
// its deletions leave without their stories. A comment of the comments' story is written only
// behind a reference that names it, and a text box only in the drawing, picture or object that
// holds it: a story that nothing names any more would stay in the model and be left out of the
// package. A reference of a note or comment that is gone would stay in the model's text and name
// nothing in the package, and a section's reference of a header or footer that is gone would be
// written as an empty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/structure/structure_judge.h"
#include "collab/core/doc/structure/touched_spans.h"

namespace brevane::docs::core::doc {

// Calls `visit` with the story id of every text box that the drawings, pictures and objects of
// `document` hold, those keyed in (start, end] where a span is given. Costs the anchors looked at.
void ForEachTextBoxIdIn(const Document& document, std::optional<Int64Range> span,
                        const std::function<void(const std::string&)>& visit);

// Calls `visit` with the position of each drawing, picture and object of `document` that holds a
// text box, and the story id of each text box that it holds, once, in the order of its shapes
// (its own form before its fallback); the drawings first, then the pictures, then the objects, each
// in the order of the text. Costs a look at every drawing, picture and object.
void ForEachTextBoxAnchor(const Document& document,
                          const std::function<void(int64_t at, const std::string& id)>& visit);

// The position of the drawing, picture or object that holds the text box `id`, -1 where none
// does. Costs a look at every drawing, picture and object of the document.
int64_t FindTextBoxAnchor(const Document& document, const std::string& id);

class TakenAnchors {
 public:
  // Before the deletion of [start, end) by mutation `mutation` is applied: notes the comments whose
  // references and the text boxes whose anchors it takes, and the comments, notes, headers and
  // footers that it takes whole. Costs what lies in the span.
  void Deleting(const Document& document, int64_t start, int64_t end, size_t mutation);

  // Before mutation `mutation` changes the properties of the drawing, picture or object keyed at
  // `key`: notes the text boxes that it holds, which the change may leave without it, and that a
  // change was made, which may write a text box in a second shape. Costs the anchor's properties.
  void Changing(const Document& document, int64_t key, size_t mutation);

  // Before mutation `mutation` changes the properties of the comment reference keyed at `key`:
  // notes the comment that it names, which a reference pointed at another comment leaves without
  // it, as a deletion of the reference would.
  void ChangingReference(const Document& document, int64_t key, size_t mutation);

  // Before mutation `mutation` changes the properties of the mark of a header, footer, comment or
  // text box keyed at `key`: notes the story under the id that it holds, which a mark given
  // another id leaves, as a deletion of the story would, to what names it (a section, a comment's
  // reference or answers, the shape of a text box).
  void ChangingStoryMark(const Document& document, int64_t key, size_t mutation);

  // Once the command has ended: the first comment or text box noted whose story the document still
  // holds with nothing left that names it, or comment, note, header or footer noted that the
  // document no longer holds while a reference names it, or a text box that the drawings,
  // pictures and objects write more than once after a change of one of them (a picture's shapes
  // sent as a patch, which adds them to those it holds, or a drawing pasted with the text box of
  // another), or the stories of two text boxes that a change of a shape or of a story's mark left
  // out of the order that the package reads them back in, or a shape that it left where the
  // package would not reach it, in a story of the text boxes that no shape outside them holds
  // (text_box_order.h), where all stood right before, or nothing. A text box costs a look at
  // every drawing, picture and object of the document, and only where one was changed or one that
  // held a text box deleted; a note a look at the references of its kind, and only where a note
  // was deleted whole.
  std::optional<StructureFault> Judge(const Document& document) const;

  // Once the command has ended, keeps each header's record of its watermark with what its text
  // shows. A header records the last watermark picture of its text at its end mark, with an empty
  // picture at its start mark, as the import reads it, and the export writes the recorded one
  // where the text shows none: a header whose shown watermark a noted deletion took, and that
  // shows none now, drops its record (the package would show it still), one that `touched`
  // brought a watermark into while it recorded none records it (the package would read it back
  // recorded), and one whose shown watermark `touched` changed (resized, recoloured) records it as
  // it shows (the package would write the record). Each repair is said in `repairs`. Costs a look
  // at the pictures of each header that the spans are in.
  void KeepWatermarkRecords(Document& document, const TouchedSpans& touched,
                            std::vector<std::string>& repairs) const;

  struct Taken {
    std::string id;
    size_t mutation;
  };

 private:
  // The parts of Judge: the comments taken and their references, ranges and answers; the notes,
  // headers and footers that went while a reference names them; the text boxes and the parts that
  // drawings name.
  std::optional<StructureFault> JudgeComments(const Document& document) const;
  std::optional<StructureFault> JudgeNotesAndSectionStories(const Document& document) const;
  std::optional<StructureFault> JudgeTextBoxes(const Document& document) const;
  // Before mutation `mutation` changes a shape or a mark of a text box's story, which may put the
  // stories of the text boxes out of the order that the package reads them back in: notes whether
  // they stood in it before the command's first such change. Costs a look at every shape.
  void Reordering(const Document& document, size_t mutation);

  std::vector<Taken> comments_;
  std::vector<Taken> text_boxes_;
  // The last mutation that changed a drawing, picture or object, of a document with text boxes.
  std::optional<size_t> changed_;
  // The last mutation that changed a drawing.
  std::optional<size_t> drawing_changed_;
  // Comments' threads (by the id that their references name) and notes that went whole.
  std::vector<Taken> threads_;
  // The first comments of threads (each under the id that their references name) that went while
  // answers to them stayed.
  std::vector<Taken> heads_;
  // The answers in threads that went, each under its own id.
  std::vector<Taken> replies_;
  // The comments whose marks a command gave properties, each under the id it held.
  std::vector<Taken> renamed_comments_;
  std::vector<Taken> footnotes_;
  std::vector<Taken> endnotes_;
  // Headers, footers and the stories of text boxes that went whole.
  std::vector<Taken> headers_;
  std::vector<Taken> footers_;
  std::vector<Taken> box_stories_;
  // Headers whose text showed a watermark picture that a deletion took.
  std::vector<Taken> watermarks_;
  // The last mutation that changed a shape or a mark of a text box's story, of a document with
  // text boxes, and whether their stories stood in the order of their shapes before the first.
  std::optional<size_t> reordered_;
  std::optional<bool> boxes_were_in_order_;
};

}  // namespace brevane::docs::core::doc
