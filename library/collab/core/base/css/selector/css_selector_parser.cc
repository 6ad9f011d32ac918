/*
 * Turns a style sheet's text into selector trees and at-rule records. The parse loop pulls tokens
 * from the lexer and gathers those before a "{" as the prelude. The prelude is split at commas,
 * then at combinators, then into simple selectors, and a null from any of these levels rejects the
 * whole rule. Loading and parsing are separate steps: a failed load leaves the text and results of
 * earlier calls alone, while each parse begins by clearing the results. Ownership of every tree
 * passes upwards, from the compound readers to the parser's list.
 */
#include "collab/core/base/css/selector/css_selector_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <utility>

#include "bedrock/nio/local/whole_file.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/selector/css_selector_lexer.h"

namespace selector {
namespace {

using Token = Lex::CSSToken;
using Tokens = std::span<const Token>;

// std::from_chars accepts a leading "-" but no "+", so callers strip the "+" first. A number too
// large for int leaves `value` at 0.
int ToInt(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The argument of ":nth-child(...)" and the like: "odd", "even", "3", "-n+3", "2n - 1", a
// string, or another identifier.
std::unique_ptr<PseudoSelector::Parameter> ReadParameter(Tokens tokens) {
  using Parameter = PseudoSelector::Parameter;
  // The token texts are glued together without white space or comments, so that "2n - 1" and
  // "2n-1" both become "2n-1", however the lexer cuts them. The result is then tried as an
  // integer, as a formula and last as a single word.
  auto parameter = std::make_unique<Parameter>();
  std::string text;
  size_t words = 0;
  for (const Token& token : tokens) {
    if (token.type == Lex::IDENT) ++words;
    if (token.type == Lex::STRING) {
      // A string must be the only token; even white space beside it makes the argument unreadable.
      // The token's text still has its quotes, which the substr takes off.
      if (tokens.size() != 1) return nullptr;
      parameter->kind = Parameter::kString;
      parameter->text = token.text.substr(1, token.text.size() - 2);
      return parameter;
    }
    if (token.type != Lex::WHITESPACE && token.type != Lex::COMMENT) {
      for (const char c : token.text) {
        // A token that is not white space can still carry some: the lexer gives " >" as one token,
        // for instance.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') text += c;
      }
    }
  }
  // Only white space or comments stood between the parentheses. Empty parentheses never get here,
  // as the caller does not call this for them.
  if (text.empty()) return nullptr;
  const std::string lower = brevane::docs::ToLowerAscii(text);
  const size_t n = lower.find('n');
  const auto is_integer = [](std::string_view digits) {
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (is_integer(lower)) {
    parameter->kind = Parameter::kNumber;
    parameter->number = ToInt(lower[0] == '+' ? std::string_view(lower).substr(1) : lower);
    return parameter;
  }
  // A word with any other letter, such as "en", is no formula and falls through to the identifier
  // case. A lone "n" is a formula, never an identifier.
  if (n != std::string::npos && lower != "even" &&
      lower.find_first_not_of("0123456789+-n") == std::string::npos) {
    // The text is cut at the first "n": "-n+3" gives the coefficient "-" and the constant "+3",
    // hence a = -1, sign = 1, b = 3.
    const std::string_view coefficient = std::string_view(lower).substr(0, n);
    const std::string_view constant = std::string_view(lower).substr(n + 1);
    if (coefficient.empty() || coefficient == "+") {
      parameter->a = 1;
    } else if (coefficient == "-") {
      parameter->a = -1;
    } else if (is_integer(coefficient)) {
      parameter->a = ToInt(coefficient[0] == '+' ? coefficient.substr(1) : coefficient);
    } else {
      return nullptr;
    }
    parameter->sign = 1;
    if (!constant.empty()) {
      // The constant needs its own sign, which refuses "2n3"; is_integer allows just one sign,
      // which refuses "2n--1".
      if ((constant[0] != '+' && constant[0] != '-') || !is_integer(constant)) return nullptr;
      // The sign is kept apart from the size: "2n-1" is stored as b = 1 with sign = -1. Code that
      // evaluates the formula has to multiply the two.
      parameter->sign = constant[0] == '+' ? 1 : -1;
      parameter->b = ToInt(constant.substr(1));
    }
    parameter->kind = Parameter::kPolynomial;
    return parameter;
  }
  // "odd" and "even" end up here as plain identifiers, in the case they were written. The word
  // count is needed because `text` has lost its spaces: "en us" would otherwise pass as "enus".
  // White space around the word is fine, but a comment is not.
  const bool one_word = words == 1 && std::all_of(tokens.begin(), tokens.end(), [](const Token& t) {
                          return t.type == Lex::IDENT || t.type == Lex::WHITESPACE;
                        });
  if (!one_word) return nullptr;
  parameter->kind = Parameter::kIdent;
  parameter->text = text;
  return parameter;
}

// Reads one compound selector from the front of `tokens`, which loses what it takes; null when
// the tokens there form none.
std::unique_ptr<Selector> ReadCompound(Tokens& tokens) {
  // Each round reads one simple selector and drops its tokens from `tokens`. On a null return the
  // earlier parts are already gone from `tokens`, so the caller must give up rather than retry
  // from there.
  std::vector<std::unique_ptr<Selector>> parts;
  while (!tokens.empty()) {
    const Token token = tokens.front();
    std::unique_ptr<Selector> part;
    // How many tokens the part takes. 0 marks a token that starts no simple selector, such as a
    // combinator; it stays in `tokens` for the caller.
    size_t used = 1;
    switch (token.type) {
      case Lex::IDENT:
        part = std::make_unique<TypeSelector>(std::string(token.text));
        break;
      case Lex::STAR:
        part = std::make_unique<UniversalSelector>();
        break;
      case Lex::HASH:
        part = std::make_unique<IdSelector>(std::string(token.text.substr(1)));
        break;
      case Lex::DOT:
        // The name must follow the dot directly, so "a..b" and ". a" are unreadable.
        if (tokens.size() < 2 || tokens[1].type != Lex::IDENT) return nullptr;
        part = std::make_unique<ClassSelector>(std::string(tokens[1].text));
        used = 2;
        break;
      case Lex::COLON: {
        if (tokens.size() < 2) return nullptr;
        if (tokens[1].type == Lex::IDENT) {
          part = std::make_unique<PseudoSelector>(std::string(tokens[1].text));
          used = 2;
          break;
        }
        // A second colon lands here, which is how "::before" is refused.
        if (tokens[1].type != Lex::FUNCTION) return nullptr;
        // Tokens 0 and 1 are the colon and the function, so the argument starts at 2. It ends at
        // the first ")", since arguments with parentheses of their own are not understood.
        size_t close = 2;
        while (close < tokens.size() && tokens[close].type != Lex::RPAREN) ++close;
        if (close == tokens.size()) return nullptr;
        auto pseudo = std::make_unique<PseudoSelector>(std::string(tokens[1].text));
        // With empty parentheses the selector gets no parameter, so readers of getParameter() have
        // to expect that.
        if (close > 2) {
          auto parameter = ReadParameter(tokens.subspan(2, close - 2));
          if (parameter == nullptr) return nullptr;
          pseudo->setParameter(std::move(parameter));
        }
        part = std::move(pseudo);
        used = close + 1;
        break;
      }
      case Lex::LBRACKET: {
        // [key], or [key op value] with an identifier or a string as the value.
        std::vector<Token> inside;
        size_t close = 1;
        for (; close < tokens.size() && tokens[close].type != Lex::RBRACKET; ++close) {
          // White space is dropped, so "[a = b]" reads like "[a=b]". A comment token is kept and
          // spoils the count of three below.
          if (tokens[close].type != Lex::WHITESPACE) inside.push_back(tokens[close]);
        }
        if (close == tokens.size() || inside.empty() || inside[0].type != Lex::IDENT) {
          return nullptr;
        }
        used = close + 1;
        const std::string key(inside[0].text);
        if (inside.size() == 1) {
          part = std::make_unique<AttributeSelector>(key, "", AttributeSelector::NoRule);
          break;
        }
        if (inside.size() != 3) return nullptr;
        AttributeSelector::attributeFilterRule rule;
        switch (inside[1].type) {
          case Lex::INCLUDES:
            rule = AttributeSelector::Include;
            break;
          case Lex::DASHMATCH:
            rule = AttributeSelector::DashMatch;
            break;
          case Lex::PREFIXMATCH:
            rule = AttributeSelector::Prefix;
            break;
          case Lex::SUFFIXMATCH:
            rule = AttributeSelector::Suffix;
            break;
          case Lex::SUBSTRINGMATCH:
            rule = AttributeSelector::Substring;
            break;
          case Lex::EQUALS:
            rule = AttributeSelector::Equal;
            break;
          default:
            return nullptr;
        }
        std::string_view value = inside[2].text;
        if (inside[2].type == Lex::STRING) {
          // The quotes go, so [a="b"] and [a=b] build the same selector.
          value = value.substr(1, value.size() - 2);
        } else if (inside[2].type != Lex::IDENT) {
          // A bare number is no valid value: "[data-x=5]" is refused, "[data-x='5']" is not.
          return nullptr;
        }
        part = std::make_unique<AttributeSelector>(key, std::string(value), rule);
        break;
      }
      default:
        used = 0;
        break;
    }
    if (used == 0) break;
    // A type or universal selector only starts a compound.
    if (!parts.empty() && (token.type == Lex::IDENT || token.type == Lex::STAR)) return nullptr;
    parts.push_back(std::move(part));
    tokens = tokens.subspan(used);
  }
  if (parts.empty()) return nullptr;
  // A single part is returned bare, not as a sequence of one, so "p" yields a TypeSelector.
  // Callers that cast by kind rely on this.
  if (parts.size() == 1) return std::move(parts[0]);
  auto sequence = std::make_unique<SequenceSelector>();
  for (auto& part : parts) sequence->appendSelector(std::move(part));
  return sequence;
}

// The sign of a combinator token; none for a token that is no combinator.
std::optional<SignSelector> Combinator(Lex::CSSTokenType type) {
  // White space counts as a combinator, so a caller has to trim it where it merely pads the
  // selector.
  switch (type) {
    case Lex::WHITESPACE:
      return SignSelector(SignSelector::kDescendant);
    case Lex::GREATER:
      return SignSelector(SignSelector::kChild);
    case Lex::PLUS:
      return SignSelector(SignSelector::kAdjacentSibling);
    case Lex::TILDE:
      return SignSelector(SignSelector::kGeneralSibling);
    default:
      return std::nullopt;
  }
}

// `left` and `right` joined by the relation that `sign` names.
std::unique_ptr<Selector> Combine(const SignSelector& sign, std::unique_ptr<Selector> left,
                                  std::unique_ptr<Selector> right) {
  auto combine = std::make_unique<CombineSelector>();
  switch (sign.getSign()) {
    case SignSelector::kAdjacentSibling:
      combine->initialInstanceSiblingList(std::move(left), std::move(right));
      break;
    case SignSelector::kGeneralSibling:
      combine->initialNormalSiblingList(std::move(left), std::move(right));
      break;
    case SignSelector::kChild:
      combine->initialInstanceInhericalList(std::move(left), std::move(right));
      break;
    // Only the descendant sign is left among those that Combinator() returns.
    default:
      combine->initialNormalInhericalList(std::move(left), std::move(right));
      break;
  }
  return combine;
}

// One selector of a group: compounds joined by combinators, nested to the right, so that
// "a > b c" is child(a, descendant(b, c)).
std::unique_ptr<Selector> ReadComplex(Tokens tokens) {
  // The compounds and the signs between them. A compound's simple selectors are joined as it is
  // read, as a sequence binds tighter than every combinator (SignSelector's order).
  std::vector<std::unique_ptr<Selector>> compounds;
  // combinators[i] stands between compounds[i] and compounds[i + 1], so there is always one
  // compound more once the loop below ends.
  std::vector<SignSelector> combinators;
  while (!tokens.empty() && tokens.front().type == Lex::WHITESPACE) tokens = tokens.subspan(1);
  // The space in "p {" is part of the prelude. Left in place, it would be taken for a descendant
  // combinator with no compound after it, and the rule would be lost.
  while (!tokens.empty() && tokens.back().type == Lex::WHITESPACE) {
    tokens = tokens.first(tokens.size() - 1);
  }
  while (true) {
    std::unique_ptr<Selector> compound = ReadCompound(tokens);
    // This also covers an empty selector and a combinator with nothing after it, as in "a >".
    if (compound == nullptr) return nullptr;
    compounds.push_back(std::move(compound));
    if (tokens.empty()) break;
    const std::optional<SignSelector> combinator = Combinator(tokens[0].type);
    if (!combinator) return nullptr;
    combinators.push_back(*combinator);
    tokens = tokens.subspan(1);
    // White space after a combinator belongs to it.
    while (!tokens.empty() && tokens.front().type == Lex::WHITESPACE) tokens = tokens.subspan(1);
  }
  std::unique_ptr<Selector> result = std::move(compounds.back());
  // Folds from the right. For "a > b c" the result starts as c, i = 1 wraps it with b as a
  // descendant relation, and i = 0 wraps that with a as a child relation.
  for (size_t i = combinators.size(); i-- > 0;) {
    result = Combine(combinators[i], std::move(compounds[i]), std::move(result));
  }
  return result;
}

// The selector list of one rule, or null when any of its selectors cannot be read, as CSS drops
// such a rule whole.
std::unique_ptr<Selector> ReadSelectorList(Tokens tokens) {
  std::vector<std::unique_ptr<Selector>> members;
  size_t depth = 0;
  size_t start = 0;
  // The loop runs one step past the last token so that the end closes the final member just as a
  // comma does. For "a," that member is empty, which makes the whole list null.
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size()) {
      const Lex::CSSTokenType type = tokens[i].type;
      // Commas inside a function's parentheses do not split the list. A ")" without an opening
      // leaves the depth at 0 instead of wrapping the unsigned count.
      if (type == Lex::FUNCTION) ++depth;
      if (type == Lex::RPAREN && depth > 0) --depth;
      if (type != Lex::COMMA || depth > 0) continue;
    }
    std::unique_ptr<Selector> member = ReadComplex(tokens.subspan(start, i - start));
    if (member == nullptr) return nullptr;
    members.push_back(std::move(member));
    start = i + 1;
  }
  if (members.size() == 1) return std::move(members[0]);
  auto group = std::make_unique<GroupSelector>();
  for (auto& member : members) group->addSelector(std::move(member));
  return group;
}

}  // namespace

bool CSSParser::prepareByString(std::string_view text) {
  if (text.empty()) return false;
  buffer_ = text;
  // Otherwise rules from this text would carry the path of a file loaded earlier.
  source_path_.clear();
  return true;
}

bool CSSParser::prepareByFile(std::string_view path) {
  if (path.empty()) return false;
  brevane::docs::ErrorOr<std::string> content =
      brevane::docs::nio::ReadFile(brevane::docs::nio::Path(path));
  // Returns before either member changes, so parse() can still read what was loaded before.
  if (!content.ok()) return false;
  buffer_ = std::move(*content);
  source_path_ = path;
  return true;
}

// The && matters: parse() clears the results, and a failed load must not reach it.
bool CSSParser::parseByString(std::string_view text) { return prepareByString(text) && parse(); }

bool CSSParser::parseByFile(std::string_view path) { return prepareByFile(path) && parse(); }

bool CSSParser::parse() {
  cleanRes();
  Lex lexer;
  lexer.SetBufferString(buffer_);
  bool complete = true;
  std::vector<Token> prelude;
  for (Token token = lexer.GetToken(); token.type != Lex::END_OF_INPUT; token = lexer.GetToken()) {
    // An at-keyword opens an at-rule only where a rule could start. After other tokens it joins
    // the prelude and makes that rule unreadable.
    if (token.type == Lex::ATKEYWORD && prelude.empty()) {
      KeywordItem& item = keywords_.emplace_back(std::string(token.text));
      for (token = lexer.GetToken(); token.type != Lex::END_OF_INPUT; token = lexer.GetToken()) {
        if (token.type == Lex::SEMICOLON) break;
        // "@list l0:level1 {m:n}" gives the arguments "l0" and "level1", as the colon is skipped,
        // and the data "m:n". A string becomes the data with its quotes on, until a later string
        // or block replaces it.
        if (token.type == Lex::IDENT) item.arguments.emplace_back(token.text);
        if (token.type == Lex::STRING) item.data = token.text;
        if (token.type == Lex::LBRACE) {
          token = lexer.GetToken();
          if (token.type == Lex::DECLARATIONS) item.data = token.text;
          break;
        }
      }
      // `token` now holds the ";" or the block's text. The outer loop's step fetches the next
      // token, so neither reaches the prelude.
      continue;
    }
    if (token.type == Lex::LBRACE) {
      // The lexer hands over a block's whole content as one token and swallows its "}", so no
      // closing token has to be skipped here.
      const Token block = lexer.GetToken();
      if (block.type != Lex::DECLARATIONS) break;  // The text ends inside the block.
      std::unique_ptr<Selector> rule = ReadSelectorList(prelude);
      prelude.clear();
      if (rule == nullptr) {
        complete = false;
        continue;
      }
      // The text goes on the outermost node. "a, b {z}" is thus one entry, a group, with "z" on
      // the group and not on its members.
      rule->rule_text = block.text;
      rule->source_path = source_path_;
      selectors_.push_back(std::move(rule));
      continue;
    }
    if (token.type == Lex::DECLARATIONS) {
      // A stray "}" ends whatever stood before it.
      if (!prelude.empty()) complete = false;
      prelude.clear();
      continue;
    }
    if (token.type == Lex::COMMENT) continue;
    // Only leading white space can go. Later on it may be the descendant combinator, so it has to
    // stay.
    if (prelude.empty() && (token.type == Lex::WHITESPACE || token.type == Lex::SEMICOLON))
      continue;
    prelude.push_back(token);
  }
  // Tokens left over mean that the text ended after a selector without a block, or inside its
  // block. "p {a} q" returns false but still keeps the rule for p.
  return complete && prelude.empty();
}

}  // namespace selector
