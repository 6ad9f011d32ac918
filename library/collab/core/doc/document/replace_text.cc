// Document::ReplaceText, apart so that only its callers link a regular-expression engine.

#include <unicode/regex.h>

#include "bedrock/intrinsic/check.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {
namespace {

icu::UnicodeString ToIcu(std::u16string_view text) {
  return {text.data(), static_cast<int32_t>(text.size())};
}

// From the ECMAScript notation of a replacement to that of ICU.
icu::UnicodeString ToIcuReplacement(std::u16string_view format) {
  // Each character of `format` ends up as part of a group reference or as an escaped literal, so
  // ICU finds no syntax of its own in the text.
  icu::UnicodeString converted;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t named = format[i] == u'$' && i + 1 < format.size() ? format[i + 1] : u'\0';
    if (named == u'&') {
      converted.append(u"$0");
      ++i;
    } else if (named >= u'0' && named <= u'9') {
      // Takes two digits at most. A third is escaped on the next pass, so `$123` becomes `$12\3`
      // and ICU cannot read it into the group number.
      converted.append(u'$').append(format[++i]);
      if (i + 1 < format.size() && format[i + 1] >= u'0' && format[i + 1] <= u'9') {
        converted.append(format[++i]);
      }
    } else {
      if (named == u'$') ++i;
      if (format[i] != u'u' && format[i] != u'U') converted.append(u'\\');
      converted.append(format[i]);
    }
  }
  return converted;
}

}  // namespace

ErrorRef Document::ReplaceText(int64_t start, int64_t length, std::u16string_view pattern,
                               std::u16string_view replacement) {
  // Subtracting `start` rather than adding `length` to it cannot overflow.
  if (start < 0 || length < 0 || length > this->length() - start) {
    return InvalidArgumentError("the span to replace lies outside the text");
  }
  // A named variable because the matcher refers to its input without copying it.
  const icu::UnicodeString subject = ToIcu(SubText(start, length));
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexMatcher matcher(ToIcu(pattern), subject, 0, status);
  const icu::UnicodeString replaced = matcher.replaceAll(ToIcuReplacement(replacement), status);
  // ICU calls do nothing once `status` holds a failure, so one check covers both the pattern and
  // the replacement.
  if (U_FAILURE(status)) return InvalidArgumentError("cannot replace: {}", u_errorName(status));
  if (replaced.length() != length)
    return InvalidArgumentError("the replacement changes the length");

  text_pool_->DeleteText(start, length);
  CHECK_NOT_FALSE(
      text_pool_->InsertText(start, {replaced.getBuffer(), static_cast<size_t>(length)}));
  LinkLists();
  return {};
}

}  // namespace brevane::docs::core::doc
