// What of a document's text is plain text, which a package writes as it stands.
#pragma once

#include "collab/core/base/placeholder/placeholder.h"

namespace brevane::docs::core {

// Whether `unit` is plain text: no place-holder, and a character that XML holds, which holds no
// control character but a tab (U+0001, U+0018 and U+0019 mark nothing), nor U+FFFE or U+FFFF.
// A package's writer leaves out what XML does not hold, so an import keeps none of it.
constexpr bool IsPlainText(char16_t unit) {
  return !PlaceHolder::IsPlaceHolder(unit) && (unit >= u' ' || unit == u'\t') && unit < 0xFFFE;
}

}  // namespace brevane::docs::core
