// The content of a word document that the model has no place for: the import leaves it out and
// warns of each kind once, when the whole package has been read, with how many there were and
// where the first lay. Content that the model keeps in another form, and markup that neither holds
// data nor changes what a reader sees (proofing marks, revision ids), are not counted.
#pragma once

#include <cstdint>

#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer::doc {

enum class LeftOutKind : uint8_t {
  kRangePermission,   // w:permStart, with the w:permEnd that closes it.
  kRowException,      // w:tblPrEx that changes what the row's table gives it.
  kRunDirection,      // w:bdo and w:dir; their runs are kept.
  kAlternativeChunk,  // w:altChunk: a part in another format, merged into the text by its reader.
  kSubDocument,       // w:subDoc.
  kDrawing,           // A drawing of a kind that the import's features leave out (diagrams, ink).
  kReplyLink,         // w15:paraIdParent naming no comment, or closing a ring of replies.
  kEmbeddedFont,      // w:embedRegular and the like: the font's file; its name is kept.
  kSmartTag,          // w:smartTag, with its properties; its runs are kept.
  kCustomXml,         // w:customXml around runs, paragraphs, cells or rows; its content is kept.
  kDrawingFallback,  // mc:Fallback of a drawing that is no drawing or picture; the drawing is kept.
};

// Where the element being read lies in its part, as the warnings name it: "in paragraph 3 of
// /word/document.xml", "after paragraph 3 of ...", "at the start of ...".
std::string PlaceInPart(const PartContextPtr& context);

// Counts one thing of `kind` at `place` for the package of `context`; nothing without a package.
void CountLeftOut(const PartContextPtr& context, LeftOutKind kind, std::string_view place);
inline void CountLeftOut(const PartContextPtr& context, LeftOutKind kind) {
  CountLeftOut(context, kind, PlaceInPart(context));
}

// The paragraph handler's calls, which the places count on.
void BeginParagraph(const PartContextPtr& context);
void EndParagraph(const PartContextPtr& context);

// Logs one warning for each kind that was counted in the package, in the order of the kinds.
void WarnLeftOut(const PackageContext& package);

namespace element::handler {

// The handler of an element whose content the model has no place for: it counts the element as
// its row's kind (a LeftOutKind) and is otherwise transparent, its children read as if it were not
// there: a content control among its runs is one among the runs around it.
class LeftOutHandler final : public Handler {
 public:
  explicit LeftOutHandler(const HandlerArgs& args)
      : kind_(*static_cast<const LeftOutKind*>(args.row.spec)) {}

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor&, const StartEvent&) override {
    CountLeftOut(context, kind_);
    return {};
  }
  bool LeavesChildrenToParent() const override { return true; }

 private:
  LeftOutKind kind_;
};

}  // namespace element::handler
}  // namespace brevane::docs::ooxml::importer::doc
