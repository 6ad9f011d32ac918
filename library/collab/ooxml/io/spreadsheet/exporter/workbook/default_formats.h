// The built-in formats that the styles part of an exported workbook lists before the workbook's
// own. Every index that a part writes counts them: a store font k is font k + 3 of the part, a fill
// k + 2, a border k + 1 and a cell format k + 3.
#pragma once

#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml {

// The normal font, a blue underlined variant of it and a symbol font, in this order.
std::vector<model::CTFontSml> CreateDefaultFonts();
// No pattern, then gray125.
std::vector<model::CTFillSml> CreateDefaultFills();
// One border whose sides are present and empty.
std::vector<model::CTBorderSml> CreateDefaultBorders();
// Three cell formats over the three fonts, centred vertically, the last also horizontally.
std::vector<model::CTXf> CreateDefaultXfs();

// The number of entries of each list above, as the offsets of the store's indices.
inline constexpr int kDefaultFontCount = 3;
inline constexpr int kDefaultFillCount = 2;
inline constexpr int kDefaultBorderCount = 1;
inline constexpr int kDefaultXfCount = 3;

}  // namespace brevane::docs::ooxml
