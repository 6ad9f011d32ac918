// The field handlers, through whole imports, and the instructions of links and ruby.
#include "collab/ooxml/io/wordprocessing/importer/handler/field/field_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using element::handler::HyperLinkToString;
using element::handler::RubyCodeConvert;
using testing::DocumentXml;
using testing::MainText;

// Checks fields by importing small document bodies and flattening the main text into a list of
// strings that is compared whole. Fields makes that list: a begin mark at level 1 becomes "1 1",
// and instruction or result text stands between the marks. The helpers that build markup insert
// their arguments as they are, so these must already be valid XML. Link instructions come from
// calling HyperLinkToString directly, while ruby goes through an import except for the empty
// message. The form field test reads the stored field data instead of the list.
class FieldHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  std::shared_ptr<core::doc::Document> ImportBody(std::string_view body) {
    Result result = Import({.document_xml = DocumentXml(body)});
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    return result.document;
  }

  // Each field character of the main text as "type level", and the text between them.
  static std::vector<std::string> Fields(const core::doc::Document& document) {
    const std::u16string text = MainText(document);
    std::vector<std::string> read;
    std::u16string run;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      // U+0013, U+0014 and U+0015 mark begin, separate and end. Other control characters are
      // dropped without ending the run, so the text on both sides of one joins into a single
      // entry.
      if (c < u'\u0013' || c > u'\u0015') {
        if (c >= u' ') run += c;
        continue;
      }
      // The exchange empties the run for the next stretch. Marks with no text between them add no
      // empty entry, as in "3 2" followed by "2 1".
      if (!run.empty()) read.push_back(lexconv::ToU8String(std::exchange(run, u"")));
      // A field's entry sits one past its character, so the mark at index 0 has its entry at
      // position 1. The search may land on a later field's entry, which the position check below
      // catches.
      const auto field = document.fields().FindUpper(static_cast<int64_t>(i));
      EXPECT_TRUE(field && field.position() == static_cast<int64_t>(i) + 1) << i;
      read.push_back(fmt::format("{} {}", static_cast<int>(field.value().fld_char_type()),
                                 field.value().nesting_level().value()));
    }
    if (!run.empty()) read.push_back(lexconv::ToU8String(run));
    return read;
  }
};

std::string Char(std::string_view type) {
  return fmt::format(R"(<w:r><w:fldChar w:fldCharType="{}"/></w:r>)", type);
}
// Preserving space keeps the trailing blank of "IF ", which the expected list contains.
std::string Instr(std::string_view text) {
  return fmt::format(R"(<w:r><w:instrText xml:space="preserve">{}</w:instrText></w:r>)", text);
}
std::string Text(std::string_view text) { return fmt::format("<w:r><w:t>{}</w:t></w:r>", text); }

TEST_F(FieldHandlersTest, NestedFieldsCarryTheirLevels) {
  // The leading end and separate meet no open field. IF then opens level 1 and PAGE level 2; after
  // PAGE ends, the simple field and the link each take level 2 inside the result of IF. Once IF
  // ends, DATE starts at level 1 again.
  const auto document =
      ImportBody("<w:p>" + Char("end") + Char("separate") + Char("begin") + Instr("IF ") +
                 Char("begin") + Instr("PAGE") + Char("separate") + Text("1") + Char("end") +
                 Char("separate") + R"(<w:fldSimple w:instr="NUMPAGES">)" + Text("2") +
                 "</w:fldSimple>" + R"(<w:hyperlink w:anchor="top">)" + Text("up") +
                 "</w:hyperlink>" + Char("end") + R"(<w:fldSimple w:instr="DATE"/></w:p>)");
  // Characters with no field open are left out.
  const std::vector<std::string> expected = {"1 1",  "IF ", "1 2", "PAGE", "2 2",
                                             "1",    "3 2", "2 1", "1 2",  "NUMPAGES",
                                             "2 2",  "2",   "3 2", "1 2",  "HYPERLINK \\l \"top\"",
                                             "2 2",  "up",  "3 2", "3 1",  "1 1",
                                             "DATE", "2 1", "3 1"};
  EXPECT_EQ(Fields(*document), expected);
}

TEST_F(FieldHandlersTest, HyperlinkInstructionsAreThoseWrittenByHand) {
  struct Case {
    model::CTHyperlinkWml link;
    std::string code;
  };
  const auto link = [](std::vector<std::pair<std::string, std::string>> fields) {
    model::CTHyperlinkWml message;
    for (const auto& [name, value] : fields) {
      // Each name must be a StringValue field of the message, since neither the lookup nor the
      // cast is checked.
      const auto* field = message.GetDescriptor()->FindFieldByName(name);
      auto* holder = static_cast<google::protobuf::StringValue*>(
          message.GetReflection()->MutableMessage(&message, field));
      // MutableMessage makes the field present even for an empty value, so the cases can tell an
      // empty field from an absent one.
      holder->set_value(value);
    }
    return message;
  };
  // An anchor hides doc_location even when empty, and an empty anchor writes no \l. An empty
  // tooltip or target frame still writes its switch with empty quotes.
  const Case cases[] = {
      {link({}), "HYPERLINK"},
      {link({{"id", "http://x.org/"}, {"tooltip", "Go"}}), R"(HYPERLINK "http://x.org/" \o "Go")"},
      {link({{"anchor", "b"}, {"doc_location", "d"}}), R"(HYPERLINK \l "b")"},
      {link({{"anchor", ""}, {"doc_location", "d"}}), "HYPERLINK"},
      {link({{"doc_location", "d"}, {"tgt_frame", ""}, {"tooltip", ""}}),
       R"(HYPERLINK \l "d" \o "" \t "")"},
      // Quotes and backslashes in values stay inside their arguments.
      {link({{"id", R"(C:\a "b".doc)"}, {"tooltip", R"(say "hi")"}}),
       R"(HYPERLINK "C:\\a \"b\".doc" \o "say \"hi\"")"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(HyperLinkToString(test.link), test.code) << test.link.ShortDebugString();
  }
}

TEST_F(FieldHandlersTest, RubyInstructionsAreThoseWrittenByHand) {
  const auto ruby = [](std::string_view properties, std::string_view text, std::string_view base) {
    return fmt::format(
        R"(<w:ruby>{}<w:rt><w:r><w:rPr><w:rFonts w:ascii="MS Mincho"/></w:rPr><w:t>{}</w:t></w:r>)"
        R"(</w:rt><w:rubyBase><w:r><w:t>{}</w:t></w:r></w:rubyBase></w:ruby>)",
        properties, text, base);
  };
  struct Case {
    std::string ruby;
    std::string code;
  };
  const Case cases[] = {
      {ruby(R"(<w:rubyPr><w:rubyAlign w:val="center"/><w:hps w:val="10"/>)"
            R"(<w:hpsRaise w:val="18"/></w:rubyPr>)",
            "R", "B"),
       R"(EQ \* jc0 \* "Font:MS Mincho" \* hps10 \o(\s\up 9(R),B))"},
      {ruby(R"(<w:rubyPr><w:rubyAlign w:val="right"/><w:hps w:val="11"/>)"
            R"(<w:hpsBaseText w:val="21"/></w:rubyPr>)",
            "a", "b"),
       R"(EQ \* jc4 \* "Font:MS Mincho" \* hps11 \o\ar(\s\up 9.5(a),b))"},
      // Half points in a unit may leave a fraction: 5.25pt is 10.5 half points.
      {ruby(R"(<w:rubyPr><w:hps w:val="5.25pt"/><w:hpsRaise w:val="10.5pt"/></w:rubyPr>)", "R",
            "B"),
       R"(EQ \* "Font:MS Mincho" \* hps10.5(\s\up 10.5(R),B))"},
      // Commas and brackets in the texts do not end their arguments.
      {ruby(R"(<w:rubyPr><w:hpsRaise w:val="20"/></w:rubyPr>)", "x,(y)", "a\\b"),
       R"(EQ \* "Font:MS Mincho"(\s\up 10(x\,\(y\)),a\\b))"},
  };
  for (const Case& test : cases) {
    const auto document = ImportBody("<w:p>" + test.ruby + "</w:p>");
    const std::vector<std::string> fields = Fields(*document);
    // Begin, instruction, separate and end make four entries, as there is no result text. The
    // assertion also guards the indexing below.
    ASSERT_EQ(fields.size(), 4u) << test.ruby;
    EXPECT_EQ(fields[1], test.code);
    EXPECT_EQ(fields[3], "3 1");
  }
  EXPECT_EQ(RubyCodeConvert(model::CTRuby()), "EQ");
}

TEST_F(FieldHandlersTest, FormFieldTextsAreCutBetweenCharacters) {
  std::string help;
  for (int i = 0; i < 100; ++i) help += "\xC3\xA9";  // 200 bytes
  help += "abc\xE2\x82\xAC\xE2\x82\xAC";             // the cut falls inside the second euro sign
  // The text is now 49 + 200 + 3 + 6 = 258 bytes. The first euro sign ends at byte 255, so the
  // expected cut drops the second one whole.
  help.insert(0, std::string(49, 'x'));
  const auto document = ImportBody(
      "<w:p>" +
      fmt::format(R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="f"/>)"
                  R"(<w:helpText w:type="text" w:val="{}"/></w:ffData></w:fldChar></w:r>)",
                  help) +
      Instr("FORMTEXT") + Char("separate") + Char("end") + "</w:p>");
  const auto field = document->fields().FindUpper(0);
  ASSERT_TRUE(field);
  const std::string& cut = field.value().ff_data().help_text().val().value();
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut, help.substr(0, 255));
  EXPECT_EQ(field.value().ff_data().name().val().value(), "f");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
