// Masking of texts: what the author wrote is hidden, its shape stays.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::core::doc {

// Each draws one code unit from rand().
char16_t RandomNumber();
char16_t Randomaz();
char16_t RandomAZ();
char16_t RandomChar();  // An ideograph.

// Replaces ASCII letters, ASCII digits and CJK ideographs by random ones of the same class.
// Stateless; any thread may use it.
class StringConfuser {
 public:
  // Keeps the length in code units. A character of several code units stays as it is.
  std::u16string ConfuseNormalString(std::u16string_view text) const;

  // Keeps the length in bytes. Malformed UTF-8 masks to the empty text.
  std::string ConfuseNormalString(std::string_view text) const;

  char16_t ConfuseNormalChar(char16_t unit) const;
};

// Never null.
const StringConfuser* GetStringConfuser();

}  // namespace brevane::docs::core::doc
