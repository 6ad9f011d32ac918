// The parsed value of one CSS property, the splitting of a value text into tokens, the protocol by
// which a shorthand hands its tokens to its parts, and the property table that picks the kind of a
// property's value by its name.
//
// Building a value: make one of a kind, set its text, split the text and parse the tokens:
//
//   auto value = CreateCssPropertyValueBuilder("border")("1px solid red");
//   if (value->valid) ... value->sub_values["border-color"] ...
//
// Nothing here reports errors: a text that is no value of the kind leaves `valid` false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/base/css/css_color.h"

namespace brevane::docs::core::css {

class CssPropertyValue {
 public:
  // Views into the value text, which outlives them.
  using Tokens = std::vector<std::string_view>;

  CssPropertyValue() = default;
  explicit CssPropertyValue(std::string_view name) : property_name(name) {}
  virtual ~CssPropertyValue() = default;

  // The tokens of a value text: a quoted string, a function form up to its first ")" such as
  // "rgb(0, 0, 0)", or a run of non-blank characters. Linear in the text.
  static Tokens SplitCssValue(std::string_view text);

  // Takes a trailing "!important", then a trailing "inherit" or "initial" into the flags, and hands
  // the rest to the kind's parse step. True when the step gave a text, which becomes `value`.
  // An empty vector gives false and sets nothing.
  bool Parse(Tokens& tokens);

  // One step of a shorthand: parses a new T on the shorthand's own tokens, which lose what it
  // takes, and records it under its name unless a part of that name is recorded. The first form
  // is for kinds that carry their own name, the second names the part.
  template <typename T>
  void CheckAndParseCssProperty(Tokens& tokens) {
    if (tokens.empty()) return;
    auto part = std::make_shared<T>();
    if (part->Parse(tokens)) Record(std::move(part));
  }
  template <typename T>
  void CheckAndParseCssProperty(Tokens& tokens, std::string_view name) {
    if (tokens.empty()) return;
    auto part = std::make_shared<T>();
    if (!part->Parse(tokens)) return;
    part->property_name = name;
    Record(std::move(part));
  }

  // The sub-value of a shorthand under `name`, of kind T, or null.
  template <typename T>
  std::shared_ptr<T> SubValue(std::string_view name) const {
    const auto found = sub_values.find(name);
    return found == sub_values.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
  }

  // As written when a builder made the value; the kind's normalised text once it parsed.
  std::string value;
  std::string property_name;
  bool important = false;
  bool inherit = false;
  bool initial = false;
  bool valid = true;
  // The parts of a shorthand by property name; each key views its part's `property_name`.
  std::unordered_map<std::string_view, std::shared_ptr<CssPropertyValue>> sub_values;

 protected:
  // The kind's parse step: removes the tokens it takes and returns the normalised text, or nothing
  // when the tokens are no value of the kind. The common kind joins the tokens with blanks.
  virtual std::optional<std::string> OnParse(Tokens& tokens);

 private:
  void Record(std::shared_ptr<CssPropertyValue> part);
};

// The first token that is a CSS length, or the empty text; always valid.
class CssOneLengthProperty : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;
  std::string length;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token that reads as a colour.
class CssColorProperty : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;
  // The colour taken, or the invalid colour of the last token tried; null without tokens.
  std::shared_ptr<RGB> color;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token that starts with "url" or "uri", as written.
class CssUrlProperty : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The kind of "background-image"; the part of a "background" is a plain CssUrlProperty.
class CssBackgroundImage : public CssUrlProperty {
 public:
  CssBackgroundImage();
};

using CssPropertyValueBuilder = std::function<std::shared_ptr<CssPropertyValue>(std::string_view)>;

// A builder that makes a T named `name` from a value text, splits and parses it, and returns it
// valid or not.
template <typename T>
CssPropertyValueBuilder BuildCssPropertyValue(std::string_view name) {
  return [name = std::string(name)](std::string_view text) -> std::shared_ptr<CssPropertyValue> {
    auto value = std::make_shared<T>();
    value->property_name = name;
    value->value = text;
    CssPropertyValue::Tokens tokens = CssPropertyValue::SplitCssValue(text);
    value->valid = value->Parse(tokens);
    return value;
  };
}
inline CssPropertyValueBuilder BuildCommonCssPropertyValue(std::string_view name) {
  return BuildCssPropertyValue<CssPropertyValue>(name);
}

// The builder of a property by its exact name; the common kind's for a name the table lacks.
CssPropertyValueBuilder CreateCssPropertyValueBuilder(std::string_view name);

// False for the 56 properties that CSS inherits, such as "color" and "font-size"; true otherwise.
bool IsCssPropertyNotInheritable(std::string_view name);

}  // namespace brevane::docs::core::css
