// The complex fields of a word document's text: begin mark U+0013, instructions, separator
// U+0014, result, end mark U+0015.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::converter::word {

// Calls `visit` for each field in the order of its begin mark, with the UTF-8 text strictly between
// its marks (empty when that is not well-formed UTF-16) and its range [begin mark, end mark + 1).
void ForEachField(
    const core::doc::Document& document,
    const std::function<void(const std::string& text, int64_t start, int64_t end)>& visit);

}  // namespace brevane::docs::converter::word
