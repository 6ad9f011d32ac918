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

}  // namespace brevane::docs::core::stringutil
