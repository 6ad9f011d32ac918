// The future-function prefixes of the functions that came after the first edition of the file
// format. The model keeps formulas as entered; a written formula carries the prefixes.
#pragma once

#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

inline constexpr std::string_view kFormulaPrefixXlfn = "_xlfn.";
inline constexpr std::string_view kFormulaPrefixXlfnXlws = "_xlfn._xlws.";

}  // namespace brevane::docs::ooxml

namespace brevane::docs::ooxml::exporter::sheet {

// The prefix of each function name, upper case as written in formulas. Built once.
const StringMap<std::string_view>& FormulaPrefixMap();

// Puts the prefix before every call of a function of the map: a name followed by "(" that neither
// continues a longer name nor already carries a prefix (no letter or "." before it). Text inside
// string literals and quoted sheet names is left alone. Running it twice changes nothing more.
void InsertPrefixForFormula(std::string& formula);

}  // namespace brevane::docs::ooxml::exporter::sheet
