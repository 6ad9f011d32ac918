// Answers the Python judges of the HTML tree and of selector matching.
//
//   html_tree_probe tree FILE      the tree of FILE, one line per element ("E depth name") or
//                                  text ("T depth text" with "\n" and "\\" escaped), head left out
//   html_tree_probe select FILE    a line with the names of the elements of Gumbo's tree in
//                                  pre-order, then for each selector read from the standard input
//                                  one line with the numbers of the elements that it matches, or
//                                  "invalid"
//   html_tree_probe split FILE     for each line of FILE, its CSS value tokens, separated by
//                                  the byte 0x1f
//   html_tree_probe condition FILE for each line, what it does as a conditional comment with
//                                  "supportLists" supported: "skip", "keep" or "none"
//   html_tree_probe rules FILE     for each line, read as a style sheet, its rules in selector
//                                  order as "selector{name:value;...}"
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/base/css/css_global_parser.h"
#include "collab/core/base/css/css_value.h"
#include "collab/core/base/css/selector/css_selector_matcher.h"
#include "collab/core/base/css/selector/css_selector_parser.h"
#include "collab/ooxml/io/html/tree/html_node_parser.h"
#include "gumbo.h"

namespace {

using brevane::docs::ooxml::importer::HtmlDomNode;

std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Elements and texts in document order, each element followed by its CSS when `styled`.
int DumpTree(const std::string& html, bool styled) {
  namespace importer = brevane::docs::ooxml::importer;
  importer::HtmlNodeParser parser(std::make_shared<importer::HtmlNodeStrategy>(),
                                  std::make_shared<importer::HtmlNodeCssSelector>(), 0);
  brevane::docs::ErrorOr<HtmlDomNode> root = parser.ParseHtml(html);
  if (!root.ok()) return 1;
  std::vector<std::pair<const HtmlDomNode*, int>> stack = {{root.val.get(), 0}};
  std::string out;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (node->tag_name == importer::kHtmlTextTag) {
      out += "T " + std::to_string(depth) + " " + Escape(node->text) + "\n";
    } else if (depth > 0) {
      out += "E " + std::to_string(depth) + " " + node->tag_name + "\n";
      if (styled) {
        std::map<std::string_view, std::string_view> css;
        for (const auto& [name, value] : node->css_properties) {
          css.emplace(name, value == nullptr ? std::string_view("(none)") : value->value);
        }
        for (const auto& [name, value] : css)
          out += "C " + std::string(name) + ": " + std::string(value) + "\n";
      }
    }
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      stack.emplace_back(child->get(), depth + 1);
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int Select(const std::string& html) {
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  std::vector<const GumboNode*> elements;
  std::vector<const GumboNode*> stack = {output->root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    elements.push_back(node);
    const GumboVector& children = node->v.element.children;
    for (size_t i = children.length; i-- > 0;) {
      stack.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
  }
  std::string names;
  for (const GumboNode* element : elements) {
    names += (names.empty() ? "" : " ") + selector::HTMLCSSRefAdaptor::elementName(element);
  }
  std::cout << names << "\n";
  for (std::string line; std::getline(std::cin, line);) {
    selector::CSSParser parser;
    parser.parseByString(line + " {}");
    std::vector<std::unique_ptr<selector::Selector>> rules = parser.getSelectors();
    if (rules.size() != 1) {
      std::cout << "invalid\n";
      continue;
    }
    std::string numbers;
    for (size_t i = 0; i < elements.size(); ++i) {
      if (selector::HTMLCSSRefAdaptor::nodeAdaptToSelector(elements[i], rules[0].get())) {
        numbers += (numbers.empty() ? "" : " ") + std::to_string(i);
      }
    }
    std::cout << numbers << "\n";
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return 0;
}

// Calls `answer` on each line of `text` and prints what it gives, one line each.
template <typename Answer>
int EachLine(const std::string& text, Answer answer) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::cout << answer(std::string_view(text).substr(at, end - at)) << "\n";
    at = end + 1;
  }
  return 0;
}

std::string Split(std::string_view line) {
  std::string out;
  for (const std::string_view token :
       brevane::docs::core::css::CssPropertyValue::SplitCssValue(line)) {
    if (!out.empty()) out += '\x1f';
    out += token;
  }
  return out;
}

std::string Condition(std::string_view line) {
  const std::optional<bool> skip =
      brevane::docs::ooxml::importer::EvaluateConditionalComment(line, {"supportLists"});
  return !skip ? "none" : *skip ? "skip" : "keep";
}

std::string Rules(std::string_view line) {
  brevane::docs::core::css::CssGlobalParser parser;
  parser.ParseGlobalStyle(line);
  const std::map<std::string, std::shared_ptr<brevane::docs::core::css::CssAttr>> rules(
      parser.rules().begin(), parser.rules().end());
  std::string out;
  for (const auto& [selector, attr] : rules) {
    const std::map<std::string, std::string> sorted(attr->attrs.begin(), attr->attrs.end());
    out += selector + "{";
    for (const auto& [name, value] : sorted) out += name + ":" + value + ";";
    out += "}";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: html_tree_probe tree|styled|select|split|condition|rules FILE\n";
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string mode = argv[1];
  if (mode == "tree") return DumpTree(html, false);
  if (mode == "styled") return DumpTree(html, true);
  if (mode == "select") return Select(html);
  if (mode == "split") return EachLine(html, Split);
  if (mode == "condition") return EachLine(html, Condition);
  if (mode == "rules") return EachLine(html, Rules);
  return 2;
}
