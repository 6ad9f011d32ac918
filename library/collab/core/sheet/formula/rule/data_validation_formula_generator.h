// The formulas of data-validation rules: the check, in the engine's formula language, that one
// cell passes the rule, and the rule's two formulas in the form that Office Open XML files hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// The check for the cell named `cell` (A1 form, inserted as it stands); empty for a rule type that
// has none.
std::string GenerateDvFormulaString(const model::CTDataValidation& rule, std::string_view cell);

// formula1 as written to a file. A list given by a formula ("=MyList", "=OFFSET(...)") is printed
// whole from its model at (row, col) with the sheets' and names' current texts, "#REF!" when any
// of it is broken; any other formula1 as it stands.
std::optional<std::string> GetDvFormula1ForExport(
    const model::CTDataValidation& rule, int64_t row, int64_t col,
    const formula_model::SheetNameOf& sheet_name_of,
    const formula_model::DefinedNameOf& defined_name_of);
std::optional<std::string> GetDvFormula2ForExport(const model::CTDataValidation& rule);

}  // namespace brevane::docs::core::sheet::formula
