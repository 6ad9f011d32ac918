// The containers of a word document's text, as an edit's judgement walks them: the story, its
// sections, its sub-stories (headers, footers, notes, comments and text boxes), and the tables,
// rows, cells and block-level content controls inside them. block_structure.h says what each holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/limits/limits.h"
#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Each container nests at least one element deeper in the package than the one around it, and the
// program reads no XML deeper than this: a structure nested deeper is a fault.
constexpr int kMaxDepth = static_cast<int>(limits::kMaxXmlDepth);

// The fault of a structure nested deeper than kMaxDepth.
std::string NestedTooDeep();

// The kind of story whose text holds `at`; nothing before the first story's entry.
std::optional<model::STStoryType> StoryTypeAt(const Document& document, int64_t at);

enum class ContainerKind : uint8_t { kStory, kSection, kSubstory, kCell, kControl, kTable, kRow };

struct Container {
  ContainerKind kind = ContainerKind::kStory;
  Int64Range range{0, 0};    // With its own marks.
  Int64Range content{0, 0};  // What it holds: [first, limit).
};

// The whole text, which holds the marks between sections and sub-stories.
Container WholeStory(const Document& document);

// The section or sub-story whose content holds `q`; the whole story for their own marks.
Container StoryLevel(const Document& document, int64_t q);

// The innermost container whose content holds `q` (a cell holds its own break too). A structure's
// own marks lie in the container around it.
Container Enclosing(const Document& document, int64_t q);

// The innermost container that holds both `a` and `b`; the whole story beyond kMaxDepth.
Container Common(const Document& document, Container a, const Container& b);

// A section break that stands inside a block-level content control, where `range` holds the break
// or a mark of the control: the export writes each section's blocks apart from the next one's, and
// would write the control as two, divided at the break. Empty where there is none. Costs the text
// of `range`.
std::string SectionInsideControl(const Document& document, Int64Range range);

// "section", "cell", "footer", "text box" and so on.
std::string_view ContainerName(const Document& document, const Container& container);

}  // namespace brevane::docs::core::doc
