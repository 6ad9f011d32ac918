// Formula texts moved elsewhere on their sheet, as a copied or shared formula reads at its new
// cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::sheet::formula {

// The formula text as it reads `rows` rows and `cols` columns further on, as a shared formula's
// cells read their anchor's text and a pasted formula its source's: its relative cell, row and
// column references move, those with
// "$" stay, and one moved off the sheet becomes "#REF!". Strings, quoted sheet names and table
// references are copied as they stand.
std::string ShiftFormulaText(std::string_view text, int64_t rows, int64_t cols);

}  // namespace brevane::docs::core::sheet::formula
