/*
 * Places positions of the text in the containers around them, and finds section breaks caught
 * inside block-level controls. The search inwards starts from the section or sub-story and narrows
 * to a cell, table or control; the search for a common container climbs outwards from one of the
 * two, one parent at a time, and uses the inward search for the parents of tables and controls.
 * Where a lookup finds nothing fitting, the answer is the whole story, which also ends every
 * climb. Nothing here changes the document.
 */
#include "collab/core/doc/structure/containers.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/block_structure.h"

namespace brevane::docs::core::doc {
namespace {

// The name of each kind of sub-story but the text box's, the kind of every other sub-story.
struct SubstoryName {
  model::STStoryType type;
  std::string_view name;
};
constexpr SubstoryName kSubstoryNames[] = {
    {model::STStoryType_headerContent, "header"},
    {model::STStoryType_footerContent, "footer"},
    {model::STStoryType_footnoteContent, "footnote"},
    {model::STStoryType_endnoteContent, "endnote"},
    {model::STStoryType_commentContent, "comment"},
};

// One step outwards. A cell goes straight to its table, with no row between them; a section or
// sub-story goes to the whole story.
Container Parent(const Document& document, const Container& child) {
  switch (child.kind) {
    case ContainerKind::kCell: {
      // The cell's last unit is its own break, which lies in the cell's table. Its first unit may
      // already belong to a table nested in it.
      const Int64Range table = document.FindTableRange(child.range.end - 1);
      if (!table.IsValid()) return WholeStory(document);
      return {ContainerKind::kTable, table, {table.start + 1, table.end - 1}};
    }
    case ContainerKind::kTable:
    case ContainerKind::kControl:
      // The start mark is outside the structure's own content, so this search finds what lies
      // around it.
      return Enclosing(document, child.range.start);
    default:
      return WholeStory(document);
  }
}

// Compares the ranges with their marks; a container holds itself.
bool Holds(const Container& outer, const Container& inner) {
  return outer.range.start <= inner.range.start && inner.range.end <= outer.range.end;
}

}  // namespace

std::string NestedTooDeep() {
  return Format(
      "leaves structures nested more than {} deep, deeper than the XML of a package may go",
      kMaxDepth);
}

std::optional<model::STStoryType> StoryTypeAt(const Document& document, int64_t at) {
  const auto story = document.stories().FindUpper(at);
  if (!story) return std::nullopt;
  return story.value().story_type();
}

Container WholeStory(const Document& document) {
  return {ContainerKind::kStory, {0, document.length()}, {0, document.length()}};
}

Container StoryLevel(const Document& document, int64_t q) {
  const Int64Range substory = document.FindSubstoryRangeByPos(q, model::STStoryType_PBDEFAULT);
  if (substory.IsValid()) {
    // Both bounds are strict because a sub-story has a mark at each end, and those marks belong to
    // the whole story.
    if (substory.start < q && q < substory.end - 1) {
      return {ContainerKind::kSubstory, substory, {substory.start + 1, substory.end - 1}};
    }
    return WholeStory(document);
  }
  if (StoryTypeAt(document, q) != model::STStoryType_mainDocument) return WholeStory(document);
  const Int64Range section = document.sections().Range(q);
  // A section has no start mark, only the break that ends it. In a section at [0, 40), positions 0
  // to 38 are its content and the break at 39 belongs to the whole story.
  if (section.IsValid() && section.start <= q && q < section.end - 1 &&
      document.CharAt(section.end - 1) == PlaceHolder::kSectionBreak) {
    return {ContainerKind::kSection, section, {section.start, section.end - 1}};
  }
  return WholeStory(document);
}

Container Enclosing(const Document& document, int64_t q) {
  Container best = StoryLevel(document, q);
  const auto consider = [&](Container candidate) {
    // Whichever candidate starts later is taken as the inner one; one with the same start does not
    // replace the best so far.
    if (candidate.range.start > best.range.start) best = candidate;
  };
  // Most text lies in no table and in no control: those searches are the costly ones.
  const Int64Range table = document.FindTableRange(q);
  if (table.IsValid()) {
    const Int64Range cell = document.FindCellRange(q);
    if (cell.IsValid()) consider({ContainerKind::kCell, cell, {cell.start, cell.end - 1}});
    // Catches positions between cells, such as a row break. It never displaces a cell of this same
    // table, which starts later, but does displace a cell around the table.
    if (table.start < q && q < table.end - 1) {
      consider({ContainerKind::kTable, table, {table.start + 1, table.end - 1}});
    }
  }
  if (document.sdts().empty()) return best;
  // Goes outwards from the innermost control, past those of other levels and those on whose own
  // marks `q` stands, to the first block-level one that holds `q`.
  for (Int64Range control = document.FindSdtRange(q); control.IsValid();
       control = document.sdts().FindPairAround(control.start)) {
    if (ControlLevelAt(document, control.start) == model::STSdtType_block && control.start < q &&
        q < control.end - 1) {
      consider({ContainerKind::kControl, control, {control.start + 1, control.end - 1}});
      break;
    }
  }
  return best;
}

Container Common(const Document& document, Container a, const Container& b) {
  // Only `a` climbs. For two cells of one table, the first step reaches the table, which holds
  // both.
  for (int depth = 0; !Holds(a, b) && a.kind != ContainerKind::kStory; ++depth) {
    if (depth == kMaxDepth) return WholeStory(document);
    a = Parent(document, a);
  }
  return a;
}

// An edit may bring in the break or a mark of the control, so the scan looks from both sides: from
// a break to the controls around it, and from a control's mark to the breaks inside it. Only the
// first fault is reported.
std::string SectionInsideControl(const Document& document, Int64Range range) {
  if (document.sdts().empty() || range.length() <= 0) return {};
  // The first section break strictly inside `control`, or -1.
  const auto break_inside = [&](Int64Range control) -> int64_t {
    // Section entries too are keyed one behind their break. For a control at [10, 20), keys 12 to
    // 19 stand for breaks at 11 to 18, strictly between the two marks.
    const auto entry = document.sections().FindCeiling(control.start + 2);
    return entry && entry.position() < control.end ? entry.position() - 1 : -1;
  };
  std::string fault;
  // Follows the document position across chunks, so it must grow by one for each unit looked at.
  int64_t at = range.start;
  document.ForEachTextChunk(range.start, range.length(), [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      if (!fault.empty()) return;
      int64_t inside = -1;
      Int64Range control = kInvalidInt64Range;
      if (unit == PlaceHolder::kSectionBreak) {
        // The innermost control may be of another level, with a block-level one further out.
        for (Int64Range around = document.FindSdtRange(at); around.IsValid();
             around = document.sdts().FindPairAround(around.start)) {
          if (ControlLevelAt(document, around.start) == model::STSdtType_block &&
              around.start < at && at < around.end - 1) {
            inside = at;
            control = around;
            break;
          }
        }
      } else if (unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd) {
        control = document.FindSdtRange(at);
        if (control.IsValid() &&
            ControlLevelAt(document, control.start) == model::STSdtType_block) {
          inside = break_inside(control);
        }
      }
      if (inside >= 0) {
        fault = Format(
            "leaves the section break at {} inside the content control at [{}, {}): the export "
            "writes a section's blocks apart from the next section's, and would write the control "
            "as two, divided at the break",
            inside, control.start, control.end);
      }
      ++at;
    }
  });
  return fault;
}

std::string_view ContainerName(const Document& document, const Container& container) {
  switch (container.kind) {
    case ContainerKind::kSection:
      return "section";
    case ContainerKind::kCell:
      return "cell";
    case ContainerKind::kControl:
      return "content control";
    case ContainerKind::kTable:
      return "table";
    case ContainerKind::kRow:
      return "row";
    case ContainerKind::kSubstory: {
      // A kind that is not in the table of names is called a text box.
      const auto type = StoryTypeAt(document, container.range.start).value_or(model::STStoryType{});
      const auto named = std::ranges::find(kSubstoryNames, type, &SubstoryName::type);
      return named == std::end(kSubstoryNames) ? "text box" : named->name;
    }
    case ContainerKind::kStory:
      return "story";
  }
  // Reached only by a value that is none of the enumerators.
  return "story";
}

}  // namespace brevane::docs::core::doc
