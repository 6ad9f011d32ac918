/*
 * Repairs a list of sheet names in one pass, where each result depends on the names accepted
 * before it. A name is cut, cleaned, given a fallback if nothing is left, and then numbered until
 * its folded form is free. The changes are also recorded by old name, so that references can be
 * rewritten.
 */
#include "collab/core/sheet/workbook/sheet_name.h"

#include <absl/container/flat_hash_set.h>

#include <string_view>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/case_fold.h"

namespace brevane::docs::core::sheet {
namespace {

// Cuts to `length` units, one less when the cut would split a surrogate pair.
std::u16string_view Cut(std::u16string_view text, size_t length) {
  if (text.size() <= length) return text;
  // If a pair occupies units 31 and 32, a cut to 31 would end on its first half, so 30 units are
  // kept.
  if (length > 0 && lexconv::IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

std::u16string Clean(std::u16string_view name) {
  std::u16string clean;
  for (const char16_t c : name) {
    const bool forbidden =
        c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\';
    clean.push_back(forbidden ? u'_' : c);
  }
  const size_t first = clean.find_first_not_of(u'\'');
  // Nothing but apostrophes, or no text at all, leaves an empty result, which the caller replaces
  // with a numbered name.
  if (first == std::u16string::npos) return {};
  const size_t last = clean.find_last_not_of(u'\'');
  return clean.substr(first, last - first + 1);
}

}  // namespace

RepairedSheetNames RepairSheetNames(const std::vector<std::u16string>& names) {
  RepairedSheetNames result;
  absl::flat_hash_set<std::u16string> taken;
  // References name the first sheet of a name, so only its new name is recorded.
  absl::flat_hash_set<std::u16string_view> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    // Cutting comes first so that an apostrophe which the cut leaves at the end is removed too.
    // Cleaning never lengthens the text, so the limit still holds.
    std::u16string base = Clean(Cut(names[i], kMaxSheetNameLength));
    if (base.empty()) base = lexconv::ToU16String("Sheet" + std::to_string(i + 1));
    std::u16string name = base;
    for (int n = 2; taken.contains(FoldCase(name)); ++n) {
      const std::u16string suffix = lexconv::ToU16String(" (" + std::to_string(n) + ")");
      // Each try starts from `base`, so suffixes do not pile up. The base gives way to the suffix:
      // with " (2)", 4 units long, a 31-unit base is cut to 27.
      name = std::u16string(Cut(base, kMaxSheetNameLength - suffix.size())) + suffix;
    }
    taken.insert(FoldCase(name));
    // The old name is marked as seen even when it did not change. For "A", "A" the second becomes
    // "A (2)" but is not recorded, because references to "A" mean the first.
    if (seen.insert(names[i]).second && name != names[i]) result.renamed.emplace(names[i], name);
    result.names.push_back(std::move(name));
  }
  return result;
}

}  // namespace brevane::docs::core::sheet
