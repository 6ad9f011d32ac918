// Counting the words of a text as the suite shows them to its users.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevane::docs::core::stringutil {

// Runs of Latin letters, digits, punctuation and a few symbols count one word each; every other
// character (CJK, kana, Hangul, Greek, Cyrillic, emoji, ...) counts as a word of its own and ends a
// pending one; white space, the em dash and place-holders separate words. An unpaired surrogate
// counts as a character of its own, except at the very end of the text. One pass, no allocation.
int64_t CountWord(std::u16string_view text);

// The rule of CountWordByRegex, as patterns over the text's UTF-8 bytes: every run of word bytes
// becomes the place-holder, white space goes, and every three bytes left weigh one word.
inline constexpr std::string_view kWordPattern = "([A-Za-z0-9]|[!-/]|[:-J]|[[-`])+";
inline constexpr std::string_view kWhiteSpacePattern = "\\s";
inline constexpr std::string_view kWordPlaceholder = "***";

// Counts by the patterns above: a run of ASCII letters, digits and the punctuation up to "`"
// weighs one word, any other byte but ASCII white space a third of one (a CJK character one word,
// a Latin-1 letter two thirds), rounded down once at the end. 0 for ill-formed UTF-16. One pass,
// applied directly rather than through a regular-expression engine.
int64_t CountWordByRegex(std::u16string_view text);

}  // namespace brevane::docs::core::stringutil
