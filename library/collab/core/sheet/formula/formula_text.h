// Formula text from parsed nodes: the inverse of Parser::Parse up to spacing and spelling
// (function names in upper case, numbers in their shortest form, no spaces around operators).
#pragma once

#include <string>
#include <vector>

#include "collab/core/sheet/formula/ast_node.h"
#include "collab/core/sheet/formula/parser.h"

namespace brevane::docs::core::sheet::formula {

// The text of a reverse-Polish node list, without the leading "=". Sheets are written by the names
// that `source` gives their ids, quoted where a name needs it. Parentheses are written where the
// list has its "()" nodes, so the text parses back to the same list. The implicit intersections
// that a cell formula's parse makes explicit come out as "@".
std::string FormulaText(const std::vector<BaseNodePtr>& rpn, SupportedParseDataSource& source);

// A number literal in the shortest text that reads back to the same double: 0.5, 1E+15,
// 1234567890123456, 1.5E-7.
std::string FormulaNumberText(double value);

// Whether a sheet name must be quoted in a reference: it starts with a digit or ".", holds a
// character that is not a letter, digit, "_" or "." (the full-width parentheses included), or reads
// as a cell name. False for the empty name.
bool IsSheetNameNeedAddSingleQuote(std::string_view name);

// A sheet name as a reference prefix writes it: quoted, with apostrophes doubled, when it needs it
// or is empty; else unchanged.
std::string QuoteSheetName(std::string_view name);

// The prefix of a reference to the sheets from `first` to `last`, with its "!": Jan:Mar!, or
// 'Jan:My Sheet'! quoted whole when either name needs it.
std::string SheetRunPrefix(std::string_view first, std::string_view last);

}  // namespace brevane::docs::core::sheet::formula
