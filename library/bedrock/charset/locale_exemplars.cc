#include "bedrock/charset/locale_exemplars.h"

#include <unicode/uchar.h>
#include <unicode/ures.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::docs::charset {
namespace {

// Whether `c` may stand for itself in a list of the locale data's set patterns: not a sign of
// ASCII, which may be of the patterns' syntax ("a-z", "\u0301", "[:Latin:]"), nor a space, which
// they leave out.
bool StandsForItself(UChar32 c) {
  if (c < 0x80) return u_isalnum(c) != 0;
  return u_hasBinaryProperty(c, UCHAR_PATTERN_WHITE_SPACE) == 0;
}

// Adds to `set` the items of `pattern`, a set pattern of the locale data, where it is a list
// between brackets of characters, of ranges of them and of strings in braces, apart by spaces or
// not, as the exemplar characters of every locale are ("[a á b c č d ď ... {ch} i í ...]",
// "[一 丁 七 万-与 丑 ...]"), as ICU's parser of set patterns reads it, which takes far longer over
// each character; false, leaving `set` partly filled, where it is anything else (an escape, a
// property, a set within the set, a range after a string or of no characters), which the parser
// reads or refuses. The characters go in as the runs that they make, in order.
bool AddListed(std::u16string_view pattern, USet* set) {
  if (pattern.size() < 2 || pattern.front() != u'[' || pattern.back() != u']') return false;
  pattern = pattern.substr(1, pattern.size() - 2);
  std::vector<std::pair<UChar32, UChar32>> ranges;
  // The last item is a character, which a "-" makes the start of a range; and a "-" follows it.
  bool after_character = false;
  bool in_range = false;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == u' ') {
      ++i;
      continue;
    }
    if (pattern[i] == u'-') {
      if (!after_character || in_range) return false;
      in_range = true;
      ++i;
      continue;
    }
    if (pattern[i] == u'{') {
      const size_t end = pattern.find(u'}', i);
      if (in_range || end == std::u16string_view::npos || end == i + 1) return false;
      const std::u16string_view string = pattern.substr(i + 1, end - i - 1);
      for (size_t j = 0; j < string.size();) {
        UChar32 c = 0;
        U16_NEXT(string.data(), j, string.size(), c);
        if (U_IS_SURROGATE(c) || !StandsForItself(c)) return false;
      }
      // A string of one character is that character, as the parser adds it.
      uset_addString(set, string.data(), static_cast<int32_t>(string.size()));
      after_character = false;
      i = end + 1;
      continue;
    }
    UChar32 c = 0;
    U16_NEXT(pattern.data(), i, pattern.size(), c);
    if (U_IS_SURROGATE(c) || !StandsForItself(c)) return false;
    if (in_range) {
      // The parser refuses a range of one character or none ("a-a", "b-a").
      if (c <= ranges.back().first) return false;
      ranges.back().second = c;
      in_range = false;
      after_character = false;
    } else {
      ranges.emplace_back(c, c);
      after_character = true;
    }
  }
  if (in_range) return false;
  // The lists hold their characters mostly in order, the Han ones all of them.
  if (!std::is_sorted(ranges.begin(), ranges.end())) std::sort(ranges.begin(), ranges.end());
  for (size_t start = 0, end = 0; start < ranges.size(); start = end) {
    UChar32 last = ranges[start].second;
    for (end = start + 1; end < ranges.size() && ranges[end].first <= last + 1; ++end) {
      last = std::max(last, ranges[end].second);
    }
    uset_addRange(set, ranges[start].first, last);
  }
  return true;
}

struct CloseBundle {
  void operator()(UResourceBundle* bundle) const { ures_close(bundle); }
};

}  // namespace

USet* OpenExemplarSet(const char* locale, bool auxiliary, UErrorCode& status) {
  const std::unique_ptr<UResourceBundle, CloseBundle> bundle(ures_open(nullptr, locale, &status));
  if (U_FAILURE(status)) return nullptr;
  int32_t length = 0;
  UErrorCode found = U_ZERO_ERROR;
  const UChar* pattern = ures_getStringByKey(
      bundle.get(), auxiliary ? "AuxExemplarCharacters" : "ExemplarCharacters", &length, &found);
  if (found != U_ZERO_ERROR) status = found;
  if (U_FAILURE(status)) return nullptr;
  USet* set = uset_openEmpty();
  if (AddListed(std::u16string_view(pattern, static_cast<size_t>(length)), set)) return set;
  uset_close(set);
  return uset_openPatternOptions(pattern, length, USET_IGNORE_SPACE, &status);
}

}  // namespace brevane::docs::charset
