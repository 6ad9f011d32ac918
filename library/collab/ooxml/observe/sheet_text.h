// Spreadsheet rich text, which writes the characters that XML cannot carry as "_xHHHH_".
#pragma once

#include <string>
#include <string_view>

#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml {

inline constexpr std::string_view kTElement = "t";
inline constexpr std::string_view kRElement = "r";
inline constexpr std::string_view kFieldProperty = "field";

// `text` with each escape "_x" HHHH "_" (four hexadecimal digits, either case) replaced by its
// UTF-16 code unit, in UTF-8; two escapes that form a surrogate pair give one character. Escapes do
// not overlap. An escape of a surrogate without its partner is kept as written.
std::string GetReplaceUnicodeString(const std::string& text);

// The reverse of GetReplaceUnicodeString: `text` (UTF-8) with the characters that XML cannot hold
// (control characters but tab, line feed and carriage return; U+FFFE and U+FFFF) written as
// escapes, and the "_" of each text that would be read as an escape written as "_x005F_". The
// escape of a lone surrogate, which reading keeps as written, stays as it is.
std::string EscapeSheetText(std::string_view text);

// Whether a text element holding `text` is marked to keep its blanks: it begins or ends with a
// space, a tab, a line feed or a carriage return.
bool HasOuterBlank(std::string_view text);

// Marks the text elements among the children of `element`, and those of its runs, that begin or end
// with a space or a line feed to keep their blanks. `prefix` is that of `element` with its colon.
void HandleXmlSpaceWithTElement(const TreeNodePtr& element, std::string_view prefix);

}  // namespace brevane::docs::ooxml
