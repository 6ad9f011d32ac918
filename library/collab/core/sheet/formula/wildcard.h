// Wildcard patterns: "*" any run of characters, "?" one character, "~" before a character for that
// character. Without case they compare code points by Unicode simple case folding. They are
// matched by hand on code points, in time bounded by text length times
// pattern length and in memory linear in both, since criteria, cell texts and sheet names come
// from files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/text/case_fold.h"

namespace brevane::docs::core::sheet::formula {

// `c` case-folded unless `case_sensitive`, so that texts that differ only in case compare equal.
inline char32_t Fold(char32_t c, bool case_sensitive) { return case_sensitive ? c : FoldCase(c); }

// The code points of UTF-8 text; empty for text that is no UTF-8.
std::u32string Decode(std::string_view text);

// A compiled wildcard pattern: literal code points, one-character and any-run pieces.
class WildcardPattern {
 public:
  // Nothing for an empty pattern, text that is no UTF-8, or one without wildcards or escapes.
  // Without `tilde_escapes`, "~" is a character like any other (sheet names may hold one).
  static std::optional<WildcardPattern> Compile(std::string_view pattern, bool case_sensitive,
                                                bool tilde_escapes = true);

  // The whole text fits.
  bool Matches(std::u32string_view text) const;
  // The start of the leftmost place where some part of the text fits, or -1.
  int64_t Search(std::u32string_view text) const;

 private:
  enum class Piece : char32_t { kOne = 0xFFFFFFFE, kRun = 0xFFFFFFFF };
  // Whether text[from..] starts with a fit, and where its shortest fit ends.
  bool MatchFrom(std::u32string_view text, size_t from, bool whole) const;

  std::u32string pieces_;  // code points, or the two Piece values
  bool case_sensitive_ = false;
};

}  // namespace brevane::docs::core::sheet::formula
