// Unicode's simple case folding, by which spreadsheets compare the names of sheets, defined names
// and tables: each code point folds to one ("Ä" to "ä", "Σ" and "ς" to "σ", "ẞ" to "ß", the
// Kelvin sign to "k"), so that "Äpfel" and "äpfel" are one name and "Größe" and "GRÖSSE" two.
// Units that are no valid UTF-8 or UTF-16 stand for themselves. Nothing depends on the locale.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs {

char32_t FoldCase(char32_t c);
std::string FoldCase(std::string_view text);
std::u16string FoldCase(std::u16string_view text);

bool EqualsFoldingCase(std::string_view a, std::string_view b);
bool EqualsFoldingCase(std::u16string_view a, std::u16string_view b);

}  // namespace brevane::docs
