// The refusal of a file whose bytes are no text, which every road that reads text (plain text,
// Markdown, HTML) makes alike before it reads a line: a picture or random bytes named .txt, .md
// or .html are no document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/error/error.h"

namespace brevane::docs::ooxml::importer {

inline constexpr ErrorConst kNotTextError{31003, "Txt File Not Text."};

// Whether `head`, the first bytes of a source (of which charset::kSniffSize are weighed), read in
// `encoding`, are no text, as charset::HoldsNoText tells. The stray NULs and controls of a text
// are left out of it, with a warning.
bool IsNoText(std::string_view head, const charset::Encoding& encoding);

// The whole of `bytes` as UTF-8, read in the encoding that charset::DetectEncoding finds for
// `syntax`, or nullopt where they are no text (IsNoText): each road refuses them with its own
// error.
std::optional<std::string> DecodeText(std::string_view bytes, charset::TextSyntax syntax);

// kNotTextError, naming the file at `path`.
ErrorRef NotTextError(std::string_view path);

}  // namespace brevane::docs::ooxml::importer
