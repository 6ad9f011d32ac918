// The refusal of a file whose bytes are no text, which every road that reads text (plain text,
// Markdown, HTML) makes alike before it reads a line: a picture or random bytes named .txt, .md
// or .html are no document.
#pragma once

#include <string_view>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/error/error.h"

namespace brevane::docs::ooxml::importer {

inline constexpr ErrorConst kNotTextError{31003, "Txt File Not Text."};

// Whether `head`, the first bytes of a source (at most charset::kSniffSize of them), read in
// `encoding`, are no text: what charset::HoldsNoText tells, or two NULs in a row in an encoding
// of bytes (not UTF-16 or UTF-32), which no text holds and the first bytes of most pictures do,
// a PNG's first 16 among them. A single NUL in a text is dropped, as a stray.
bool IsNoText(std::string_view head, const charset::Encoding& encoding);

// kNotTextError, naming the file at `path`.
ErrorRef NotTextError(std::string_view path);

}  // namespace brevane::docs::ooxml::importer
