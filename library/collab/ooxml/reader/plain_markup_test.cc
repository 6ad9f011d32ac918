// The event stream, which reads plain markup without Expat, against bare Expat on the same bytes:
// random documents of plain markup mixed with everything that is not plain, well-formed or not.

#include "collab/ooxml/reader/plain_markup.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/namespace_scopes.h"

namespace brevane::docs::ooxml::importer {
namespace {

// Each start event as "<name" with " name=value" per attribute and "{uri}" of its name's prefix,
// the characters between two tags as "#text", each end as "/name"; then the error code and whether
// the root ended.
struct Transcript {
  std::string events;
  std::string characters;
  // The declarations in force, innermost last, and where each element's begin.
  std::vector<std::pair<std::string, std::string>> declarations;
  std::vector<size_t> scopes;
  int depth = 0;
  bool complete = false;
  XML_Parser parser = nullptr;

  void Flush() {
    if (!characters.empty()) events.append("#").append(characters).append("\n");
    characters.clear();
  }
  std::string UriOf(std::string_view name) const {
    const size_t colon = name.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
    for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
      if (it->first == prefix) return it->second;
    }
    return "";
  }
};

std::string BareExpat(std::string_view xml) {
  Transcript transcript;
  XML_Parser parser = XML_ParserCreate(nullptr);
  transcript.parser = parser;
  XML_SetUserData(parser, &transcript);
  XML_SetElementHandler(
      parser,
      [](void* data, const char* name, const char** attributes) {
        auto& t = *static_cast<Transcript*>(data);
        t.Flush();
        t.scopes.push_back(t.declarations.size());
        std::string line = std::string("<") + name;
        const int specified = XML_GetSpecifiedAttributeCount(t.parser);
        for (int i = 0; i < specified; i += 2) {
          if (const auto prefix = XmlnsAttrPrefix(attributes[i])) {
            t.declarations.emplace_back(*prefix, attributes[i + 1]);
          } else {
            line.append(" ").append(attributes[i]).append("=").append(attributes[i + 1]);
          }
        }
        t.events.append(line).append(" {").append(t.UriOf(name)).append("}\n");
        ++t.depth;
      },
      [](void* data, const char* name) {
        auto& t = *static_cast<Transcript*>(data);
        t.Flush();
        t.events.append("/").append(name).append("\n");
        t.declarations.resize(t.scopes.back());
        t.scopes.pop_back();
        t.complete = --t.depth == 0;
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int size) {
    static_cast<Transcript*>(data)->characters.append(text, static_cast<size_t>(size));
  });
  int code = 0;
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK &&
      XML_GetErrorCode(parser) != XML_ERROR_NO_ELEMENTS) {
    code = XML_GetErrorCode(parser);
  }
  XML_ParserFree(parser);
  transcript.Flush();
  return transcript.events + Format("error {} complete {}\n", code, transcript.complete);
}

std::string ThroughTheStream(std::string_view xml) {
  EventStream stream(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
  std::string events;
  for (; !stream.Empty(); stream.Pop()) {
    const XmlEvent& event = stream.Front();
    switch (event.type) {
      case EventType::kStart: {
        events.append("<").append(event.text);
        for (const Attribute attribute : event.attributes) {
          events.append(" ").append(attribute.name).append("=").append(attribute.value);
        }
        const size_t colon = event.text.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? "" : event.text.substr(0, colon);
        const NamespaceBinding* binding = (*event.namespace_map)->Find(prefix);
        events.append(" {").append(binding ? binding->uri : "").append("}\n");
        break;
      }
      case EventType::kCharacter:
        events.append("#").append(event.text).append("\n");
        break;
      case EventType::kEnd:
        events.append("/").append(event.text).append("\n");
        break;
    }
  }
  return events + Format("error {} complete {}\n", stream.error().code(), stream.complete());
}

// Documents of plain markup, with now and then something that is not plain or not well-formed.
class Documents {
 public:
  explicit Documents(uint32_t seed) : random_(seed) {}

  std::string Next() {
    std::string xml(Pick(kPrologs));
    xml += R"(<r xmlns="urn:a" xmlns:p="urn:p">)";
    // Plain rows first, so that the parser's steps end anywhere in what follows.
    const int rows = Below(400);
    for (int i = 0; i < rows; ++i) {
      xml += Format(R"(<row r="{0}"><c r="A{0}" t="s"><v>{0}</v></c></row>)", i);
    }
    Content(xml, 0);
    if (Below(20) != 0) xml += "</r>";
    if (Below(10) == 0) xml += Pick(kTails);
    if (Below(8) == 0) xml.resize(Below(static_cast<int>(xml.size()) + 1));
    return xml;
  }

 private:
  static constexpr std::string_view kPrologs[] = {
      "",
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      "\n",
      "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>",
      R"(<?xml version="1.0"?><!-- a > comment --><?pi x > y?>)"
      "\r\n ",
      R"(<?xml version="1.0" encoding="ISO-8859-1"?>)",
      R"(<!DOCTYPE r [<!ENTITY e "entity"><!ATTLIST c d CDATA "defaulted">]>)",
      "\xFF\xFE",
      "text<",
      "<!",
  };
  static constexpr std::string_view kNames[] = {"c",        "v",  "p:x", "row",   "a.b-c", "_z",
                                                "\xC3\xA9", "1a", "q:",  "x:y:z", "c"};
  static constexpr std::string_view kAttributeNames[] = {
      "r", "s", "t", "p:a", "xmlns:p", "xmlns", "xml:space", "\xC3\xA9"};
  static constexpr std::string_view kValues[] = {"1",
                                                 "x y",
                                                 "&amp;",
                                                 "<",
                                                 "a\tb",
                                                 "\"",
                                                 "'",
                                                 "\xC3\xA9t\xC3\xA9",
                                                 ">",
                                                 "",
                                                 "\xFF",
                                                 "]]>",
                                                 "\xF0\x9F\x98\x80",
                                                 "urn:b",
                                                 "a\nb",
                                                 "&#65;",
                                                 "&e;"};
  static constexpr std::string_view kTexts[] = {"abc",
                                                "&lt;&gt;&amp;&quot;&apos;",
                                                "&#65;",
                                                "&#x1F600;",
                                                "&bogus;",
                                                "&e;",
                                                "]]>",
                                                "]]",
                                                "a]b]",
                                                "\r\n",
                                                "\n",
                                                "\t ",
                                                "\xC3\xA9",
                                                "\xE2\x82\xAC",
                                                "\xEF\xBF\xBE",
                                                "\xED\xA0\x80",
                                                "\xF0\x9F\x98\x80",
                                                "\xF4\x90\x80\x80",
                                                "\xC0\x80",
                                                "\xC2\x80",
                                                "\x01",
                                                "\x7F",
                                                ">",
                                                "\"'",
                                                "&",
                                                "&lt",
                                                "\xE2\x82"};
  static constexpr std::string_view kOthers[] = {"<!-- c -->",
                                                 "<!-- a -- b -->",
                                                 "<?pi x?>",
                                                 "<![CDATA[<x>]]>",
                                                 "<![CDATA[x",
                                                 "<!X>",
                                                 "<?xml version='1.0'?>",
                                                 "< c/>",
                                                 "<c/ >",
                                                 "<c a='1'b='2'/>",
                                                 "<c a = '1' />",
                                                 "<c\n a=\"1\"\r\n/>",
                                                 "</>",
                                                 "<c a='1' a='2'/>",
                                                 "<!DOCTYPE x>",
                                                 "<c a=1/>"};
  static constexpr std::string_view kSpaces[] = {" ", " ", "  ", "\n", "\t", "\r\n"};
  static constexpr std::string_view kTails[] = {"<r/>", "<!-- end -->", "text", " \n"};

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

  void Content(std::string& xml, int depth) {
    const int items = Below(6);
    for (int i = 0; i < items; ++i) {
      switch (Below(6)) {
        case 0:
          xml += Pick(kTexts);
          break;
        case 1:
          if (Below(3) == 0) xml += Pick(kOthers);
          break;
        default:
          Element(xml, depth);
      }
    }
  }

  void Element(std::string& xml, int depth) {
    const std::string_view name = Below(4) == 0 ? Pick(kNames) : "c";
    xml.append("<").append(name);
    const int attributes = Below(4);
    for (int i = 0; i < attributes; ++i) {
      const char quote = Below(4) == 0 ? '\'' : '"';
      xml.append(Below(10) == 0 ? Pick(kSpaces) : " ")
          .append(Below(3) == 0 ? Pick(kAttributeNames) : std::string_view("r"))
          .append(Below(10) == 0 ? " = " : "=")
          .append(1, quote)
          .append(Below(3) == 0 ? Pick(kValues) : std::string_view("A1"))
          .append(1, quote);
      if (i == 0 && Below(4) != 0) break;  // Mostly one, since a second "r" is a duplicate.
    }
    if (Below(10) == 0) xml += Pick(kSpaces);
    if (Below(4) == 0) {
      xml += "/>";
      return;
    }
    xml += ">";
    if (depth < 5) Content(xml, depth + 1);
    xml.append("</").append(Below(30) == 0 ? Pick(kNames) : name);
    if (Below(20) == 0) xml += Pick(kSpaces);
    xml += ">";
  }

  std::mt19937 random_;
};

TEST(PlainMarkupTest, TheStreamGivesTheEventsOfExpat) {
  Documents documents(87);
  for (int i = 0; i < 3000; ++i) {
    const std::string xml = documents.Next();
    ASSERT_EQ(ThroughTheStream(xml), BareExpat(xml)) << "document " << i << ":\n" << xml;
  }
}

// Tokens longer than the plain reading waits for, after which Expat reads the rest of the part.
TEST(PlainMarkupTest, LongTokensAreReadAlike) {
  const std::string long_text(3 << 20, 'x');
  const std::string cases[] = {
      "<r><c>" + long_text + "</c><c a='1'>after</c></r>",
      "<r><c a='" + long_text + "'/><c>after</c></r>",
      "<r><c><!--" + long_text + "--><d>after</d></c></r>",
      "<r><c>" + long_text + "</d></r>",
  };
  for (const std::string& xml : cases) {
    ASSERT_EQ(ThroughTheStream(xml), BareExpat(xml)) << xml.substr(0, 20);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
