// The event stream, which reads plain markup without Expat, against bare Expat on the same bytes:
// random documents of plain markup mixed with everything that is not plain, well-formed or not.

#include "collab/ooxml/reader/plain_markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "bedrock/text/format.h"
#include "collab/ooxml/reader/testing/expat_transcript.h"

namespace brevane::docs::ooxml::importer {
namespace {

using namespace std::string_literals;
using testing::BareExpat;
using testing::ThroughTheStream;

// Documents of plain markup, with now and then something that is not plain or not well-formed.
class Documents {
 public:
  // The standard fixes the sequence of mt19937 but not that of uniform_int_distribution, so one
  // seed may give other documents with another standard library.
  explicit Documents(uint32_t seed) : random_(seed) {}

  std::string Next() {
    std::string xml(Pick(kPrologs));
    xml += R"(<r xmlns="urn:a" xmlns:p="urn:p">)";
    // Plain rows first, so that the parser's steps end anywhere in what follows.
    const int rows = Below(400);
    // Below(400) gives 0 to 399 rows. A row takes 45 bytes with a one-digit number and 51 with
    // three digits, so the longest run is about 20 KB.
    for (int i = 0; i < rows; ++i) {
      xml += Format(R"(<row r="{0}"><c r="A{0}" t="s"><v>{0}</v></c></row>)", i);
    }
    Content(xml, 0);
    // One document in twenty leaves its root open. A tail then falls inside the root, where "text"
    // or "<r/>" can be content, instead of after it, where both are errors.
    if (Below(20) != 0) xml += "</r>";
    if (Below(10) == 0) xml += Pick(kTails);
    // With one added to the bound, the new length runs from 0 to the full size: the cut may leave
    // nothing, take nothing, or split a tag, a reference or a UTF-8 sequence.
    if (Below(8) == 0) xml.resize(Below(static_cast<int>(xml.size()) + 1));
    return xml;
  }

 private:
  // Uncut, the first four lead FindRootStartEnd to the root, and the other five make it answer
  // kOther. The document type declaration is the one that defines `e`, so "&e;" is undefined after
  // the other prologs, and it gives a `c` without `d` a default attribute.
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
  // Pick is uniform, so "c", listed twice, has two chances in eleven. ReadName answers kOther for
  // the letter beyond ASCII and for "1a", but takes "q:" and "x:y:z", as it checks bytes and not
  // prefixes.
  static constexpr std::string_view kNames[] = {"c",        "v",  "p:x", "row",   "a.b-c", "_z",
                                                "\xC3\xA9", "1a", "q:",  "x:y:z", "c"};
  static constexpr std::string_view kAttributeNames[] = {
      "r", "s", "t", "p:a", "xmlns:p", "xmlns", "xml:space", "\xC3\xA9"};
  // Whether a quote is plain depends on the quotes around it: '"' between double quotes ends the
  // value at once, and the third quote then stands where ReadStartTag wants space, '/' or '>'.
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
  // The bytes beyond ASCII lie on both sides of what UTF-8 and XML allow: ED A0 80 would be the
  // surrogate U+D800, F4 90 80 80 is past U+10FFFF, C0 80 is an overlong NUL, and EF BF BE is
  // U+FFFE. Neighbouring picks join, so "]]" followed by ">" makes "]]>".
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
  // Some of these change how the markup after them is read: "<![CDATA[x" has no end of its own and
  // runs on to the next "]]>", if one follows.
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

  // From 0 to n - 1. `n` must be at least 1, since the distribution needs a lower bound no greater
  // than its upper.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

  // Adds zero to five items. Of the six equal draws for an item, four give an element, one a text,
  // and one something from kOthers a third of the time and otherwise nothing.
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
    // Views a static table or a literal, not `xml`, so it still holds for the end tag after `xml`
    // has grown and moved.
    const std::string_view name = Below(4) == 0 ? Pick(kNames) : "c";
    xml.append("<").append(name);
    const int attributes = Below(4);
    for (int i = 0; i < attributes; ++i) {
      const char quote = Below(4) == 0 ? '\'' : '"';
      // Since C++17 the object of a chained call is evaluated before the arguments of that call,
      // so these draws are made in the order written.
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
    // Content runs at depths 0 to 5, and an element at depth 5 gets its two tags alone. This
    // bounds the recursion: elements written here nest at most six deep below the root.
    if (depth < 5) Content(xml, depth + 1);
    // One end tag in thirty draws its name afresh. That is mostly a mismatch, though "c" is drawn
    // again two times in eleven.
    xml.append("</").append(Below(30) == 0 ? Pick(kNames) : name);
    if (Below(20) == 0) xml += Pick(kSpaces);
    xml += ">";
  }

  // Each draw advances this one state, so adding, dropping or moving a draw changes what is
  // generated after it.
  std::mt19937 random_;
};

TEST(PlainMarkupTest, TheStreamGivesTheEventsOfExpat) {
  Documents documents(87);
  // The documents share one generator, so number `i` comes out again only after the ones before it
  // are drawn. The message prints the whole document, which can be tried alone.
  for (int i = 0; i < 3000; ++i) {
    const std::string xml = documents.Next();
    ASSERT_EQ(ThroughTheStream(xml), BareExpat(xml)) << "document " << i << ":\n" << xml;
  }
}

// Tokens longer than the plain reading waits for, after which Expat reads the rest of the part.
TEST(PlainMarkupTest, LongTokensAreReadAlike) {
  // 3 << 20 is 3,145,728 bytes. They fill a text, an attribute value and a comment, with markup
  // after each that must still be reported alike. The last case closes `c` with "</d>", so the
  // error behind the long text has to match too.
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

// The edges of the plain form: names, values, texts and characters just inside it and just outside,
// references, declarations of the encoding, byte order marks, and tags of many attributes.
TEST(PlainMarkupTest, TheEdgesOfThePlainFormAreReadAlike) {
  // The units of `text` in UTF-16 after its byte-order mark, in either order of their bytes.
  const auto utf16 = [](std::u16string_view text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      // U+00E9 becomes E9 00 in little-endian order and 00 E9 in big-endian. The braced list
      // passed to append keeps the zero bytes.
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes.append({big_endian ? high : low, big_endian ? low : high});
    }
    return bytes;
  };
  // The tag stays open for each variant to end. It has 70 attributes, a0 to a69: ReadStartTag
  // already holds 64 when it reads a64, and answers kOther there. The repeated a0 and a69 come
  // later still, so those duplicates are Expat's to find.
  std::string many = "<r><c";
  for (int i = 0; i < 70; ++i) many += Format(" a{}=''", i);
  const std::string many_attributes[] = {many + "/></r>", many + " a0='x'/></r>",
                                         many + " a69='x'/></r>"};
  // Many cases turn on one byte. In "a]]]>b" ReadCharacters passes the first ']', then meets "]]>"
  // and answers kOther. With "1.0encoding" EncodingOf finds the word inside the version, sees a
  // quote in place of '=' and returns an empty label, which does not name UTF-8, so the part is
  // left to Expat. For "</c:b\xF4>" EndsInsideCharacter finds F4, which starts a sequence of four
  // bytes, only two bytes from the end, so FindMarkupEnd answers kOther.
  const std::string cases[] = {
      "<r><c a='1\x7F'>x\x7Fy</c></r>",
      "<r><c>&amp</c></r>",
      "<r><c>&amp x;</c></r>",
      "<r><c>]]</c></r>",
      "<r><c>]</c>]</r>",
      "<r><a-b/><a.b/><_1/><a1:2/><a:b:c/></r>",
      "<r><:a/></r>",
      "<r><1a/></r>",
      "<r><-a/></r>",
      "<r><.a/></r>",
      "<r><c -a='1'/></r>",
      "<r><c 1a='1'/></r>",
      "<r><c :a='1'/></r>",
      "<?xml version='1.0' encoding='Utf-8'?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' encoding='UTF-16'?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' encoding='US-ASCII'?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' encoding='ISO-8859-1'?><r><c>\xC3\xA9</c></r>",
      "<?xml version=\"1.0encoding\" encoding=\"ISO-8859-1\"?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' standalone='yes' encoding='ISO-8859-1'?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0'  encoding  =  'UTF-8'  ?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' encoding='UTF-8'?><?xml-stylesheet encoding='x'?><r><c>\xC3\xA9</c></r>",
      // UTF-8 in other spellings, and UTF-16 by another name beside its byte-order mark.
      "<?xml version='1.0' encoding='utf8'?><r><c>\xC3\xA9</c></r>",
      "<?xml version='1.0' encoding='UTF_8'?><r><c>\xC3\xA9</c></r>",
      utf16(u"<?xml version='1.0' encoding='UCS-2'?><r><c>\u00E9</c></r>", false),
      utf16(u"<?xml version='1.0' encoding='unicode'?><r><c>\u00E9</c></r>", true),
      "\xEF\xBB\xBF<r><c>\xC3\xA9</c></r>",
      "\xEF\xBB\xBF\xEF\xBB\xBF<r><c>\xC3\xA9</c></r>",
      "<r>\xEF\xBB\xBF<c>\xC3\xA9</c></r>",
      " <?xml version='1.0'?><r/>",
      "<r><c>a</c><!DOCTYPE r></r>",
      "<r><c><!DOCTYPE r></c></r>",
      "<r><c>a</c></r><!DOCTYPE r>",
      "<r><c>\xC0\xAF</c></r>",
      "<r><c>\xE0\x80\xAF</c></r>",
      "<r><c>\xED\xBF\xBF</c></r>",
      "<r><c>\xEF\xBF\xBF</c></r>",
      "<r><c a='\xEF\xBF\xBE'/></r>",
      "<r><c>\xEF\xBF\xBD</c></r>",
      "<r><c>\xF4\x8F\xBF\xBF</c></r>",
      "<r><c>\xF5\x80\x80\x80</c></r>",
      "<r><c>\x80</c></r>",
      "<r><c>\xC3</c></r>",
      "<r><c>\xC3<d/></c></r>",
      "<r><c a='\xC3'/></r>",
      "<r><c>\x0B</c></r>",
      "<r><c>\x00</c></r>",
      "<r><c a='\x00'/></r>",
      "<r><c a='x\ty'/><c a='x\ny'/><c a='x\ry'/></r>",
      "<r><c a='1' b='2' a='3'/></r>",
      "<r><c xmlns:p='u' xmlns:p='v'/></r>",
      "<r><p:c xmlns:p=''/></r>",
      "<r><c xmlns:xml='urn:x'/></r>",
      "<r><c xmlns:xmlns='urn:x'/></r>",
      "<r><c xmlns='http://www.w3.org/XML/1998/namespace'/></r>",
      "<r><c xmlns:p='http://www.w3.org/2000/xmlns/'/></r>",
      "<r><c xmlns:='u'/></r>",
      "<r><c>a>b</c></r>",
      "<r><c>a]]>b</c></r>",
      "<r><c>a]>b</c></r>",
      "<r><c>a]]]>b</c></r>",
      "<r><c></c ></r>",
      "<r><c></c\n></r>",
      "<r><c></c\t></r>",
      "<r><c></ c></r>",
      "<r><c></c/></r>",
      "<r><c a='1'></c a='1'></r>",
      "<r><c\t\ta='1'\t/></r>",
      "<r><c a\n=\n'1'/></r>",
      "<r><c a='1'\r/></r>",
      "<r><c>x</C></r>",
      "<r></r>",
      "<r></r></r>",
      "<r><c></r>",
      "<r><c/></r>x",
      "<r><c/></r>\n",
      "<r><c/>",
      "<r><c/></",
      "<r><c/></r",
      "<r><c/><",
      "<r><c>&lt;&#60;&#x3C;&lt</c></r>",
      "<r><c>&#0;</c></r>",
      "<r><c>&#xD800;</c></r>",
      "<r><c>&#xFFFE;</c></r>",
      "<r><c a='&#9;'/></r>",
      "<r><c a='&lt;'/></r>",
      "<r><c a='&e;'/></r>",
      "<r><c a=\"'\" b='\"'/></r>",
      "<r><c a='x>y'/></r>",
      "<r><c a='x]]>y'/></r>",
      "<r><c a=''/></r>",
      "<r><c a/></r>",
      "<r><c a=/></r>",
      "<r><c =''/></r>",
      "<r><c a=''b=''/></r>",
      "<r><c a='' /></r>",
      "<r><c/ ></r>",
      "<r><c/x></r>",
      "<r><c x='1'/ ></r>",
      "<r><c>text\n\n\n</c></r>",
      "<r><c>a<!---->b</c></r>",
      "<r><c>a<?p?>b</c></r>",
      "<r><c>a<![CDATA[]]>b</c></r>",
      "<r><c>a<![CDATA[x]]]>b</c></r>",
      "<r><c>a<!--x--->b</c></r>",
      "<r><c>a<?xml x?>b</c></r>",
      "<r><c>a<?XmL x?>b</c></r>",
      "<r><c>a<? x?>b</c></r>",
      "<r><c>a<?p x?b</c></r>",
      "<r><c a='1'>b<d>c</d></c></r>",
      "<r><c>a\rb\r\r\nc\r</c>\r<c\ra='1'\r\n/>\r\n<c\r\n>\r&amp;\r</c\r></r>",
      "<r><c>\r</c><c>\r\n</c><c>\n\r</c><c a='\r'/><c a='\r\n'/></r>",
      // Characters cut off by the end of a markup that Expat reads.
      "<r></c:b\xF4>?><c/></r>",
      "<r><c a='x\xF0'>t</c></r>",
      "<r><c \xF0/>t</r>",
      "<r><?p \xF4?>t</r>",
      // The marks and first characters of UTF-32, which Expat reads as UTF-16 or UTF-8 and the
      // stream refuses by name, before a declaration of another encoding.
      "\xFF\xFE\0\0<?xml version='1.0' encoding='ISO-8859-1'?><r/>"s,
      "\0\0\xFE\xFF<?xml version='1.0' encoding='ISO-8859-1'?><r/>"s,
      // The marks of UTF-32 in the two unusual orders of its bytes, which neither reads.
      "\0\0\xFF\xFE<?xml version='1.0' encoding='ISO-8859-1'?><r/>"s,
      "\xFE\xFF\0\0<?xml version='1.0' encoding='ISO-8859-1'?><r/>"s,
      "\0\0\0<\0\0\0r\0\0\0/\0\0\0>"s,
      "<\0\0\0r\0\0\0/\0\0\0>\0\0\0"s,
  };
  for (const std::string& xml : cases) {
    EXPECT_EQ(ThroughTheStream(xml), BareExpat(xml)) << xml;
  }
  for (const std::string& xml : many_attributes) {
    EXPECT_EQ(ThroughTheStream(xml), BareExpat(xml)) << xml;
  }
}

// Bare Expat has no limits of depth or namespaces: the stream's are held to its reading of the same
// part through Expat alone, which a document type declaration makes it.
TEST(PlainMarkupTest, TheLimitsHoldAsThroughExpat) {
  // `depth` counts the `c` elements alone: with the root, 511 opens 512 elements and 512 opens
  // 513. `open_extra` brings its own leading space and goes into start tags only.
  auto nest = [](int depth, std::string_view open_extra) {
    std::string xml = "<r>";
    for (int i = 0; i < depth; ++i) xml.append("<c").append(open_extra).append(">");
    for (int i = 0; i < depth; ++i) xml.append("</c>");
    return xml + "</r>";
  };
  std::vector<std::string> cases = {nest(511, ""), nest(512, ""), nest(600, " xmlns:p='u'"),
                                    nest(300, " xmlns:p='u' xmlns:q='v'")};
  // Distinct sets of declarations in force, past their limit.
  std::string scopes = "<r>";
  // These are siblings, so one at a time is open below the root, but their URIs all differ, from
  // u0 to u19999. NamespaceScopes keeps a scope after its element closes, so the count grows all
  // the same.
  for (int i = 0; i < 20000; ++i) scopes += Format("<c xmlns:p='u{}'/>", i);
  cases.push_back(scopes + "</r>");
  for (const std::string& xml : cases) {
    // FindRootStartEnd meets "<!D" before the root, which begins neither a comment nor a
    // processing instruction, and answers kOther.
    const std::string expat_only = "<!DOCTYPE r>" + xml;
    EXPECT_EQ(ThroughTheStream(xml), ThroughTheStream(expat_only)) << xml.substr(0, 60);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
