// The future-function prefixes of the functions that came after the first edition of the file
// format. The model keeps formulas as entered; a written formula carries the prefixes.
#pragma once

#include <string>
#include <string_view>

#include "bedrock/text/string_map.h"
#include "collab/core/sheet/formula/func_config.h"

namespace brevane::docs::ooxml {

using core::sheet::formula::kFormulaPrefixXlfn;
using core::sheet::formula::kFormulaPrefixXlfnXlws;

}  // namespace brevane::docs::ooxml

namespace brevane::docs::ooxml::exporter::sheet {

// The prefix of each function name that files store with one, upper case as written in formulas:
// a view of the function table. Built once.
const StringMap<std::string_view>& FormulaPrefixMap();

// Puts the prefix before every call of a function of the map: a name followed by "(" that neither
// continues a longer name nor already carries a prefix (no letter or "." before it). Text inside
// string literals and quoted sheet names is left alone. Running it twice changes nothing more.
void InsertPrefixForFormula(std::string& formula);

}  // namespace brevane::docs::ooxml::exporter::sheet
