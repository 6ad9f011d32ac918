// The texts of rich strings as the shared strings part writes them.
#pragma once

#include <string>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The visible text: the plain text, then the texts of the runs in order.
std::string GetCharactorsOfRichString(const model::CTRst& rich);

// Folds runs whose text is empty or white space into a neighbour with text, the following one
// first, and drops runs without text. The visible text stays; a rich string with a plain text is
// left alone. A blank run takes its properties with it, and so joins only a neighbour of the same
// properties: a blank of a look of its own (underlined, of another font or size) keeps its run.
void NormalizeRstString(model::CTRst& rich);
// Whether NormalizeRstString leaves `rich` as it is: it has a plain text, or each of its runs has a
// text that is not blank.
bool IsNormalRstString(const model::CTRst& rich);

}  // namespace brevane::docs::ooxml::exporter::sheet
