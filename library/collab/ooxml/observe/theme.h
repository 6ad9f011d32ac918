// Themes as the suite's viewers need them: a complete colour scheme, and parts without which a
// theme is replaced by the default one.
#pragma once

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml {

// The Office theme.
model::CTOfficeStyleSheet DefaultTheme();

// Fills the empty slots of the colour scheme with the colours of the Office theme, and a missing
// name with its name. A slot that holds a colour of any form keeps it.
void TryFixClrScheme(model::CTBaseStyles& styles);

// Brings each style list of `format` to the three entries that the schema asks for: an empty list
// takes the Office theme's entries, a short one repeats its last entry.
void PadStyleLists(model::CTStyleMatrix& format);

// Whether the theme lacks a scheme, a scheme's name, or a style list of its format scheme.
bool IsInvalidTheme(const model::CTOfficeStyleSheet& sheet);

}  // namespace brevane::docs::ooxml
