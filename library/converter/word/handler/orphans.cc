/*
 * Removes what an export could not resolve: place-holder characters without an entry in their
 * list, and header or footer references to sub-stories without content. The first handler walks a
 * copy of the text from its end and looks each character up in kChecks, a table built at compile
 * time; a character whose check fails is deleted. A character at index p has its entry under key p
 * + 1, the place just behind it. The second handler copies the sections, then sends the document
 * one delete operation for each reference that fails. Both change the job's document in place and
 * return success without one.
 */
#include "converter/word/handler/orphans.h"

#include <array>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

using core::PlaceHolder;
using core::doc::Document;

// Whether the place-holder at `position` keeps its character.
using Check = bool (*)(const Document& document, int64_t key);

// The check of a place-holder whose entry lies in the list `name`.
#define BREVANE_LISTED(name) \
  [](const Document& document, int64_t key) { return document.name().Find(key) != nullptr; }

// A picture's drawing must name its image, in the package or linked from outside it; charts,
// shapes and groups need none.
bool DrawingListed(const Document& document, int64_t key) {
  const model::CTDrawingWml* drawing = document.drawings().Find(key);
  if (drawing == nullptr) return false;
  // Generic, since it serves the inline and the anchored form alike. A graphic without a pic
  // passes at once; a pic passes when its blip has an embed or a link that is not empty, so an
  // empty pic fails for want of a blip fill.
  auto passes = [](const auto& form) {
    if (!form.has_graphic() || !form.graphic().has_graphic_data()) return false;
    const auto& data = form.graphic().graphic_data();
    if (!data.has_pic()) return true;
    if (!data.pic().has_blip_fill() || !data.pic().blip_fill().has_blip()) return false;
    const model::CTBlip& blip = data.pic().blip_fill().blip();
    return blip.has_embed() || !blip.link().value().empty();
  };
  if (drawing->has_inline_keyword()) return passes(drawing->inline_keyword());
  if (drawing->has_anchor()) return passes(drawing->anchor());
  // A drawing with neither form is kept: its entry exists and holds no picture to judge.
  return true;
}

// Footnote and endnote references share one character, so the text alone cannot tell which list
// holds the entry, and a hit in either is enough.
bool NoteListed(const Document& document, int64_t key) {
  return document.footnote_refs().Find(key) != nullptr ||
         document.endnote_refs().Find(key) != nullptr;
}

bool SubStoryListed(const Document& document, int64_t key) {
  return document.header_contents().Find(key) != nullptr ||
         document.footer_contents().Find(key) != nullptr ||
         document.footnote_contents().Find(key) != nullptr ||
         document.endnote_contents().Find(key) != nullptr ||
         document.comment_contents().Find(key) != nullptr ||
         document.textbox_contents().Find(key) != nullptr;
}

// The check of each place-holder that stands for an entry of a list, by its character; the others
// are never orphans and have none. Every place-holder lies below kChecked.
constexpr char16_t kChecked = 0x20;
// This looks at the last place-holder alone, so it covers the others as long as that list ascends.
// A character at or above kChecked would have no slot in the table.
static_assert(PlaceHolder::kAllPlaceholders.back() < kChecked);
using Checks = std::array<Check, kChecked>;

constexpr Checks MakeChecks() {
  Checks checks{};
  const std::pair<char16_t, Check> rows[] = {
      {PlaceHolder::kFootnoteEndnoteReference, NoteListed},
      {PlaceHolder::kSdtStart, BREVANE_LISTED(sdts)},
      {PlaceHolder::kSdtEnd, BREVANE_LISTED(sdts)},
      {PlaceHolder::kCommentReference, BREVANE_LISTED(comments)},
      {PlaceHolder::kTableRowBreak, BREVANE_LISTED(table_rows)},
      {PlaceHolder::kTableCellBreak, BREVANE_LISTED(table_cols)},
      {PlaceHolder::kDrawingAnchor, DrawingListed},
      {PlaceHolder::kParagraphBreak, BREVANE_LISTED(paragraphs)},
      {PlaceHolder::kSectionBreak, BREVANE_LISTED(sections)},
      {PlaceHolder::kEmbeddedObjectAnchor, BREVANE_LISTED(embedded_objects)},
      {PlaceHolder::kPictureAnchor, BREVANE_LISTED(pictures)},
      {PlaceHolder::kFieldBegin, BREVANE_LISTED(fields)},
      {PlaceHolder::kFieldSeparate, BREVANE_LISTED(fields)},
      {PlaceHolder::kFieldEnd, BREVANE_LISTED(fields)},
      {PlaceHolder::kMathStart, BREVANE_LISTED(mathes)},
      {PlaceHolder::kMathEnd, BREVANE_LISTED(mathes)},
      {PlaceHolder::kTableStart, BREVANE_LISTED(tables)},
      {PlaceHolder::kTableEnd, BREVANE_LISTED(tables)},
      {PlaceHolder::kSubStoryBegin, SubStoryListed},
      {PlaceHolder::kSubStoryEnd, SubStoryListed},
  };
  // Slots without a row stay null from the value initialisation above, and Process reads null as a
  // character to keep. A new place-holder is therefore kept until it gets a row here.
  for (const auto& [unit, check] : rows) checks[unit] = check;
  return checks;
}

constexpr Checks kChecks = MakeChecks();

#undef BREVANE_LISTED

// `story` and `header` must name the same side: `story` selects where the content is looked up,
// `header` selects which map loses the reference.
template <typename References>
void DropBrokenReferences(Document& document, int64_t key, const References& references,
                          model::STStoryType story, bool header) {
  for (const auto& [kind, reference] : references) {
    // A reference without an id names no sub-story that could be missing, so it stays.
    if (!reference.has_id()) continue;
    const std::string& id = reference.id().value();
    // A sub-story must span at least two places to count as having content: from 10 to 12 the
    // reference is kept, from 10 to 11 it is dropped.
    if (document.FindSubstoryEndPos(story, id) - document.FindSubstoryBeginPos(story, id) >= 2) {
      continue;
    }
    model::CTSectPr change;
    auto* op = header ? change.mutable_header_reference_map_op()
                      : change.mutable_footer_reference_map_op();
    op->set_op_type(model::custom::map::Delete);
    op->mutable_op_key()->set_value(kind);
    (void)document.SetSectionProperty(key, change);
  }
}

}  // namespace

ErrorRef PlaceholderHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  // Deleting from the end keeps the positions still to visit, and the copy of the text with them.
  std::u16string text = document->FullText();
  // The signed index matters: for an empty text it starts at -1 and the loop does not run, where
  // an unsigned one would wrap around.
  for (int64_t position = static_cast<int64_t>(text.size()) - 1; position >= 0; --position) {
    const char16_t unit = text[position];
    // The bound is tested first because ordinary text lies above the table, and null before the
    // call because many slots have no check. The check gets position + 1, the key of the
    // character's entry.
    if (unit >= kChecked || kChecks[unit] == nullptr || kChecks[unit](*document, position + 1)) {
      continue;
    }
    if (text[position] == PlaceHolder::kDrawingAnchor) {
      std::cout << "delete drawing: " << position << std::endl;
    }
    (void)document->DeleteText(position, 1);
  }
  return {};
}

ErrorRef HdrFtrHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  std::vector<std::pair<int64_t, model::CTSectPr>> sections;
  // The sections are copied first because dropping references edits the document's own list, which
  // must not change under the loops over sections and their references.
  for (const auto& [key, section] : document->sections()) sections.emplace_back(key, section);
  for (const auto& [key, section] : sections) {
    DropBrokenReferences(*document, key, section.header_reference(),
                         model::STStoryType_headerContent, true);
    DropBrokenReferences(*document, key, section.footer_reference(),
                         model::STStoryType_footerContent, false);
  }
  return {};
}

}  // namespace brevane::docs::converter::word::handler
