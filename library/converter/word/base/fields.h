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

// Answers whether it replaced the field [start, end), whose whole UTF-8 text (marks included) it is
// given. It may change the document only there; the walk then goes on after what it put there.
using FieldEditor = std::function<bool(const std::string& text, int64_t start, int64_t end)>;

// Offers each field in the order of its end mark, so a nested field comes before the one that holds
// it, and the outer one's text carries the inner one's replacement. Unpaired marks are passed over.
void ParseFieldCode(core::doc::Document& document, const FieldEditor& edit);

}  // namespace brevane::docs::converter::word
