// The numbering levels of HTML lists: start, alignment, indents, number format, level text and,
// for bullets, the bullet font. Levels are 0-based; a level's indent grows by 420 twips with its
// depth, and its text names its own counter ("%3." at level 2).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::html {

using LvlPtr = std::shared_ptr<model::CTLvlWml>;

// The number format and level text of a CSS "list-style-type" or an HTML list "type" ("1", "a",
// "A", "i", "I"); the level text names the first level's counter. Nothing for an unknown type.
struct ListStyle {
  model::STNumberFormat format;
  std::u16string_view text;
};
std::optional<ListStyle> FindListStyle(std::string_view type);

// Where the text of a level's items stands, 420 × (level + 1) twips from the margin, as the
// paragraphs after an item's first do; levels past the last stand as the last.
double LevelTextIndent(int level);
// Indents a paragraph numbered at `level` by `further` twips more than its level does, its number
// hanging as the level's: a paragraph's own indent replaces its level's, so both are written.
void IndentNumberedParagraph(int level, double further, model::CTInd& ind);

// Start 1, left aligned, left indent 420 × (level + 1), hanging 420.
void CreateDefaultLvl(const LvlPtr& lvl, int level);
void CreateOlLvl(const LvlPtr& lvl, std::u16string_view text, int level,
                 model::STNumberFormat format);
void CreateDefaultOlLvl(const LvlPtr& lvl, int level);
// An ordered list's level: "%1.", "%2)", "%3." ... by level modulo 9, decimal, unless `type`
// names a style.
void CreateTypedOlLvl(const LvlPtr& lvl, int level, std::string_view type);
// A bulleted list's level: the Wingdings bullet of the level modulo 9, unless `type` names a
// style. Every bullet level, of either kind of list, is set in Wingdings, and no numbered one.
void CreateUlLvl(const LvlPtr& lvl, int level, std::string_view type);
// Gives the level the format and text of `type`, when that names a style (the empty type does).
void UpdateLvlListType(const LvlPtr& lvl, std::string_view type);

// The alignment of a CSS alignment word: "left", "right", "center", "justify" (both); left for
// any other.
model::STJcWml CssAlignConvertToDocxJc(std::string_view text);

}  // namespace brevane::docs::ooxml::importer::html
