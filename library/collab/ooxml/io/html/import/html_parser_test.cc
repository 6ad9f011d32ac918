#include "collab/ooxml/io/html/import/html_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

// The events of a page's body as "+name", "-name" and "'text'".
std::vector<std::string> BodyEvents(std::string_view body) {
  const std::string page = "<html><body>" + std::string(body) + "</body></html>";
  HtmlParser parser(nio::Buffer::Wrap(page.data(), static_cast<int64_t>(page.size())).AsSource());
  std::vector<std::string> events;
  bool in_body = false;
  EXPECT_TRUE(parser
                  .Parse(
                      [&](std::shared_ptr<HtmlEvent> event) {
                        if (event->name == "body") {
                          in_body = event->type == kStart;
                          return;
                        }
                        if (!in_body) return;
                        if (event->name == kHtmlText) {
                          if (event->type == kStart) events.push_back("'" + event->text + "'");
                          return;
                        }
                        std::string mark = event->type == kStart ? "+" : "-";
                        if (event->attributes.attrs.contains("display-inline")) mark += "!";
                        events.push_back(mark + event->name);
                      },
                      nullptr)
                  .ok());
  return events;
}

TEST(HtmlParserTest, ShapesTheEventStream) {
  struct Case {
    std::string_view body;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"<p>a</p>", {"+p", "'a'", "-p"}},
      {"<a href=x></a>", {}},
      // A link holds its text, formatted, its line breaks and its pictures.
      {"<a href=x><b>x</b><br><img src=y></a>",
       {"+a", "+b", "'x'", "-b", "+br", "-br", "+img", "-img", "-a"}},
      {"<table><colgroup><col></colgroup><tr><td>a</td></tr></table>",
       {"+table", "+tbody", "+tr", "+td", "'a'", "-td", "-tr", "-tbody", "-table"}},
      {"<table><tr> <td><p>a</p></td> </tr></table>",
       {"+table", "+tbody", "+tr", "+!td", "+p", "'a'", "-p", "-td", "-tr", "-tbody", "-table"}},
      // An item's paragraph keeps its formatting; white space before it shows nothing.
      {"<ul><li>\n<p>a</p>\n<ul><li>b</li></ul></li></ul>",
       {"+ul", "+li", "+p", "'a'", "-p", "-li", "+ul", "+li", "'b'", "-li", "-ul", "-ul"}},
      {"<li><b>x</b> y</li>", {"+li", "+b", "'x'", "-b", "' y'", "-li"}},
      // All of a tight item's text before its nested list is the item's own.
      {"<ul><li><b>x</b> y\n<ul><li>z</li></ul></li></ul>",
       {"+ul", "+li", "+b", "'x'", "-b", "' y'", "-li", "+ul", "+li", "'z'", "-li", "-ul", "-ul"}},
      {"<ul><li>\n<ul><li>z</li></ul></li></ul>",
       {"+ul", "+li", "-li", "+ul", "+li", "'z'", "-li", "-ul", "-ul"}},
      // White space between two inline elements separates their words.
      {"<p><b>a</b> <i>b</i>\n<a href=x>c</a></p><ul> <li>d</li> </ul>",
       {"+p", "+b", "'a'", "-b", "' '", "+i", "'b'", "-i", "'\n'", "+a", "'c'", "-a", "-p", "+ul",
        "+li", "'d'", "-li", "-ul"}},
      // A tight item's text ends at its nested list, without the line end before it.
      {"<ul><li>a \n<ul><li>b</li></ul></li></ul>",
       {"+ul", "+li", "'a'", "-li", "+ul", "+li", "'b'", "-li", "-ul", "-ul"}},
      // The box of a loose task item is a word apart from its paragraph.
      {"<ul><li><input type=checkbox checked> \n<p>done</p></li></ul>",
       {"+ul", "+li", "+input", "-input", "' '", "+p", "'done'", "-p", "-li", "-ul"}},
      {"<ul><li><input type=checkbox> todo</li></ul>",
       {"+ul", "+li", "+input", "-input", "' todo'", "-li", "-ul"}},
      // No blank opens or ends a block's line, and a comment shows nothing: the blanks on its two
      // sides are one.
      {"<!-- note --><p> </p><p> a </p>", {"+p", "-p", "+p", "'a'", "-p"}},
      {"<p>a <!-- x --> b <!-- y --></p><p><i>c</i> <!-- z --> d</p>",
       {"+p", "'a '", "'b'", "-p", "+p", "+i", "'c'", "-i", "' '", "'d'", "-p"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BodyEvents(c.body), c.events) << c.body;
}

TEST(HtmlParserTest, ReducesElementsBeyondTheDepthLimitToTheirText) {
  std::string body;
  for (int i = 0; i < 3000; ++i) body += "<span>";
  body += "deep";
  for (int i = 0; i < 3000; ++i) body += "</span>";
  const std::vector<std::string> events = BodyEvents(body);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(std::count(events.begin(), events.end(), "'deep'"), 1);
  EXPECT_LT(events.size(), 2 * 600U);
}

TEST(HtmlParserTest, ReadsThePageAsUtf8WhateverItDeclares) {
  struct Case {
    std::string page;
    std::string text;
  };
  const Case cases[] = {
      {"<meta charset=koi8-r><p>K\xC3\xB6ln</p>", "K\xC3\xB6ln"},
      // A mark with nothing to bear it, which no language writes: a text whose encoding is
      // not known is weighed in the other encodings for it.
      {"<p>Un caf\xC3\xA9 \xCC\x81 cr\xC3\xA8me</p>", "Un caf\xC3\xA9 \xCC\x81 cr\xC3\xA8me"},
      // A stray byte reads as the text decoder reads one of UTF-8.
      {"<meta charset=windows-1252><p>caf\xE9</p>", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    HtmlParser parser(
        nio::Buffer::Wrap(c.page.data(), static_cast<int64_t>(c.page.size())).AsSource());
    std::string text;
    ASSERT_TRUE(parser
                    .Parse(
                        [&](std::shared_ptr<HtmlEvent> event) {
                          if (event->name == kHtmlText && event->type == kStart) {
                            text += event->text;
                          }
                        },
                        nullptr)
                    .ok());
    EXPECT_EQ(text, c.text) << c.page;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
