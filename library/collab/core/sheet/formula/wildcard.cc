/*
 * Compiles a wildcard pattern into a string of folded code points and marker values, then runs it
 * against text that is already decoded. Matches tests the whole text, and Search finds the
 * leftmost fitting part. Pattern characters are folded once in Compile and text characters at each
 * comparison, so callers pass the text unfolded. Neither matching method changes the compiled
 * pattern.
 */
#include "collab/core/sheet/formula/wildcard.h"

#include <vector>

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr char32_t kFullWidthTilde = 0xFF5E;

}  // namespace

std::u32string Decode(std::string_view text) {
  std::optional<std::u32string> points = lexconv::UtfConv<char32_t>(text);
  // A failed conversion and an empty text look the same to callers, and Compile turns both into no
  // pattern.
  return points ? std::move(*points) : std::u32string();
}

std::optional<WildcardPattern> WildcardPattern::Compile(std::string_view pattern,
                                                        bool case_sensitive, bool tilde_escapes) {
  const std::u32string points = Decode(pattern);
  if (points.empty()) return std::nullopt;
  WildcardPattern compiled;
  compiled.case_sensitive_ = case_sensitive;
  bool wildcard = false;
  for (size_t i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    if (c == U'*') {
      wildcard = true;
      // Adjacent stars collapse into one run, as the last of them alone is stored: "a**b" compiles
      // like "a*b".
      if (i + 1 < points.size() && points[i + 1] == U'*') continue;
      compiled.pieces_.push_back(static_cast<char32_t>(Piece::kRun));
    } else if (c == U'?') {
      wildcard = true;
      compiled.pieces_.push_back(static_cast<char32_t>(Piece::kOne));
    } else if (tilde_escapes && (c == U'~' || c == kFullWidthTilde)) {
      wildcard = true;
      if (i + 1 == points.size()) break;  // a final tilde is dropped
      // The escaped character is stored as a plain code point, which cannot equal a Piece value
      // because those lie above the Unicode range. An escape alone makes a pattern: "a~*" fits
      // just the text "a*".
      compiled.pieces_.push_back(Fold(points[++i], case_sensitive));
    } else {
      compiled.pieces_.push_back(Fold(c, case_sensitive));
    }
  }
  if (!wildcard) return std::nullopt;
  return compiled;
}

bool WildcardPattern::Matches(std::u32string_view text) const {
  const char32_t run = static_cast<char32_t>(Piece::kRun);
  const char32_t one = static_cast<char32_t>(Piece::kOne);
  size_t p = 0;
  size_t n = 0;
  size_t star = std::u32string::npos;
  size_t resume = 0;
  while (n < text.size()) {
    if (p < pieces_.size() && pieces_[p] != run &&
        (pieces_[p] == one || pieces_[p] == Fold(text[n], case_sensitive_))) {
      ++p;
      ++n;
    } else if (p < pieces_.size() && pieces_[p] == run) {
      star = p++;
      resume = n;
    } else if (star != std::u32string::npos) {
      // On a mismatch the latest run takes one more character and matching resumes behind it. For
      // "a*bc" on "abbc", "c" fails at index 2, the run takes the first "b", and the rest fits.
      // Earlier runs need no retry.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pieces_.size() && pieces_[p] == run) ++p;
  // Trailing runs may take nothing, but any other piece left over means the text was too short, as
  // with "a?" on "a".
  return p == pieces_.size();
}

int64_t WildcardPattern::Search(std::u32string_view text) const {
  const char32_t run = static_cast<char32_t>(Piece::kRun);
  const char32_t one = static_cast<char32_t>(Piece::kOne);
  // The pieces between runs.
  std::vector<std::u32string_view> segments;
  std::u32string_view all(pieces_);
  size_t from = 0;
  for (size_t i = 0; i <= all.size(); ++i) {
    // The extra step at the end closes the last segment, so there is at least one. "*b" gives an
    // empty head and "b".
    if (i == all.size() || all[i] == run) {
      segments.push_back(all.substr(from, i - from));
      from = i + 1;
    }
  }
  auto fits_at = [&](std::u32string_view segment, size_t at) {
    if (at + segment.size() > text.size()) return false;
    for (size_t k = 0; k < segment.size(); ++k) {
      if (segment[k] != one && segment[k] != Fold(text[at + k], case_sensitive_)) return false;
    }
    return true;
  };
  const std::u32string_view head = segments.front();
  if (segments.size() == 1) {
    for (size_t s = 0; s + head.size() <= text.size(); ++s) {
      if (fits_at(head, s)) return static_cast<int64_t>(s);
    }
    return -1;
  }
  // After the first run, the later pieces need only occur in order: the latest place where that
  // chain can begin bounds where the head may end.
  size_t latest = text.size();
  for (size_t i = segments.size() - 1; i >= 1; --i) {
    const std::u32string_view segment = segments[i];
    if (segment.empty()) continue;
    // Keeps the unsigned subtraction below from wrapping.
    if (segment.size() > latest) return -1;
    size_t at = latest - segment.size();
    while (!fits_at(segment, at)) {
      if (at == 0) return -1;
      --at;
    }
    latest = at;
  }
  // For "a*b" in "xaxbab" the last "b" is at 5, so the head must end by 5, and the first "a" gives
  // 1.
  for (size_t s = 0; s + head.size() <= latest; ++s) {
    if (fits_at(head, s)) return static_cast<int64_t>(s);
  }
  return -1;
}

}  // namespace brevane::docs::core::sheet::formula
