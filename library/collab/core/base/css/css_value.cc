/*
 * Turns a value text into tokens, flags and a normalised text, and tells which properties are not
 * inherited. A builder splits the text and calls Parse, which takes the flags off the end of the
 * token vector and passes the same vector to the kind's OnParse. The length, colour and URL kinds
 * erase the token they take, so the next part of a shorthand sees only what is left. Record then
 * files the finished part.
 */
#include "collab/core/base/css/css_value.h"

#include <algorithm>
#include <array>

#include "absl/container/flat_hash_set.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_units.h"

namespace brevane::docs::core::css {
namespace {

// The size must match the list: with fewer names the remaining elements would be empty views that
// join the lookup set, and with more it does not compile.
constexpr std::array<std::string_view, 56> kInheritedProperties = {"accent-color",
                                                                   "border-collapse",
                                                                   "border-spacing",
                                                                   "caption-side",
                                                                   "caret-color",
                                                                   "color",
                                                                   "cursor",
                                                                   "direction",
                                                                   "empty-cells",
                                                                   "font",
                                                                   "font-family",
                                                                   "font-feature-settings",
                                                                   "font-kerning",
                                                                   "font-size",
                                                                   "font-size-adjust",
                                                                   "font-stretch",
                                                                   "font-style",
                                                                   "font-variant",
                                                                   "font-variant-caps",
                                                                   "font-weight",
                                                                   "grid-template-areas",
                                                                   "hanging-punctuation",
                                                                   "hyphens",
                                                                   "image-rendering",
                                                                   "letter-spacing",
                                                                   "line-height",
                                                                   "list-style",
                                                                   "list-style-image",
                                                                   "list-style-position",
                                                                   "list-style-type",
                                                                   "object-position",
                                                                   "orphans",
                                                                   "paint-order",
                                                                   "pointer-events",
                                                                   "quotes",
                                                                   "scrollbar-color",
                                                                   "tab-size",
                                                                   "text-decoration",
                                                                   "text-decoration-color",
                                                                   "text-decoration-line",
                                                                   "text-decoration-style",
                                                                   "text-align",
                                                                   "text-align-last",
                                                                   "text-indent",
                                                                   "text-justify",
                                                                   "text-orientation",
                                                                   "text-shadow",
                                                                   "text-transform",
                                                                   "unicode-bidi",
                                                                   "visibility",
                                                                   "white-space",
                                                                   "widows",
                                                                   "word-break",
                                                                   "word-spacing",
                                                                   "word-wrap",
                                                                   "writing-mode"};

// The white space and word characters of the C locale.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A hyphen is no word character, so "-webkit-gradient(" is not a function form: after the leading
// hyphen the word ends at the next one.
constexpr bool IsWord(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The length of the token at the start of `text`, which starts with a non-blank character.
size_t TokenLength(std::string_view text) {
  // Needs a non-empty text; SplitCssValue skips blanks and checks for the end before it calls.
  const char first = text[0];
  if (first == '"' || first == '\'') {
    // Without a closing quote the text is read as a plain run, so "'abc def" gives a first token
    // of length 4.
    const size_t close = text.find(first, 1);
    if (close != std::string_view::npos) return close + 1;
  }
  // A function form: "-"?, a word, "(" and everything up to the first ")".
  size_t at = first == '-' ? 1 : 0;
  const size_t word = at;
  while (at < text.size() && IsWord(text[at])) ++at;
  if (at > word && at < text.size() && text[at] == '(') {
    // With no ")" the token is the plain run again: "rgb(0, 0" starts with the token "rgb(0,".
    const size_t close = text.find(')', at);
    if (close != std::string_view::npos) return close + 1;
  }
  // Counts again from the first character, which is not blank, so the length is at least 1 and the
  // loop in SplitCssValue moves forward.
  size_t end = 0;
  while (end < text.size() && !IsSpace(text[end])) ++end;
  return end;
}

}  // namespace

CssPropertyValue::Tokens CssPropertyValue::SplitCssValue(std::string_view text) {
  Tokens tokens;
  size_t at = 0;
  while (true) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at == text.size()) return tokens;
    const size_t length = TokenLength(text.substr(at));
    tokens.push_back(text.substr(at, length));
    at += length;
  }
}

// The flags come off in a fixed order: "inherit !important" sets both, whereas in "!important
// inherit" only inherit is seen and "!important" stays a token for OnParse. Flags set here remain
// set when OnParse then fails.
bool CssPropertyValue::Parse(Tokens& tokens) {
  if (tokens.empty()) return false;
  if (tokens.back() == "!important") {
    important = true;
    tokens.pop_back();
  }
  // Taking "!important" may have emptied the vector, and back() needs an element.
  if (!tokens.empty()) {
    if (tokens.back() == "inherit") {
      inherit = true;
      tokens.pop_back();
    } else if (tokens.back() == "initial") {
      initial = true;
      tokens.pop_back();
    }
  }
  std::optional<std::string> text = OnParse(tokens);
  if (!text) return false;
  // Reached only on success, so after a failure `value` still holds the text the builder put
  // there.
  value = std::move(*text);
  return true;
}

// Reads the tokens but leaves them in the vector. An empty vector still succeeds with an empty
// text, which makes a lone "inherit" valid for this kind.
std::optional<std::string> CssPropertyValue::OnParse(Tokens& tokens) {
  std::string text;
  for (const std::string_view token : tokens) {
    if (!text.empty()) text += ' ';
    text += token;
  }
  return text;
}

// The first part under a name wins; a later one is dropped, though the tokens it took stay gone.
// Moving the shared_ptr does not move the name inside the part, so the key stays good as long as
// nobody changes that name after recording.
void CssPropertyValue::Record(std::shared_ptr<CssPropertyValue> part) {
  const std::string_view name = part->property_name;
  sub_values.try_emplace(name, std::move(part));
}

std::optional<std::string> CssOneLengthProperty::OnParse(Tokens& tokens) {
  const auto found = std::find_if(tokens.begin(), tokens.end(), IsCssLength);
  if (found != tokens.end()) {
    // Copied before the erase, which shifts later tokens down so that `found` no longer points at
    // the length.
    length = *found;
    tokens.erase(found);
  }
  // Succeeds without a length too: "auto" leaves `length` empty and stays in the vector.
  return length;
}

std::optional<std::string> CssColorProperty::OnParse(Tokens& tokens) {
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    // A fresh object for each try keeps the state of a rejected token out of the next one.
    color = std::make_shared<RGB>();
    color->Parse(*token);
    if (color->invalid) continue;
    std::string text(*token);
    tokens.erase(token);
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> CssUrlProperty::OnParse(Tokens& tokens) {
  const auto found = std::find_if(tokens.begin(), tokens.end(), IsUrl);
  if (found == tokens.end()) return std::nullopt;
  std::string text(*found);
  tokens.erase(found);
  return text;
}

// Carries its own name so that the form of CheckAndParseCssProperty without a name can record it;
// a builder sets the name again after construction.
CssBackgroundImage::CssBackgroundImage() { property_name = kBackgroundImage; }

bool IsCssPropertyNotInheritable(std::string_view name) {
  // Built once, on the first call, and never freed, so no destructor runs at exit. The views point
  // at string literals, which live as long as the program. Matching is exact, so "Color" is not
  // found and counts as not inherited.
  static const auto* const inherited = new absl::flat_hash_set<std::string_view>(
      kInheritedProperties.begin(), kInheritedProperties.end());
  return !inherited->contains(name);
}

}  // namespace brevane::docs::core::css
