// The math handlers, through whole imports: the marks and tokens of random equations, and what
// the tokens carry.
#include "collab/ooxml/io/wordprocessing/importer/handler/math/math_handlers.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using core::PlaceHolder;
using testing::MainText;
using testing::RunProperties;

constexpr std::string_view kMathNs = "http://schemas.openxmlformats.org/officeDocument/2006/math";

std::string MathDocumentXml(std::string_view body) {
  return fmt::format(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
      R"(xmlns:m="{}"><w:body>{}</w:body></w:document>)",
      kMathNs, body);
}

// The objects with their arguments, in schema order.
struct Object {
  std::string_view name;
  std::vector<std::string_view> arguments;
};
// The matrix m is not among them, because its cells sit inside rows instead of directly in the
// object. It has a test of its own.
const Object kObjects[] = {
    {"acc", {"e"}},
    {"bar", {"e"}},
    {"borderBox", {"e"}},
    {"box", {"e"}},
    {"d", {"e", "e", "e"}},
    {"eqArr", {"e", "e"}},
    {"f", {"num", "den"}},
    {"func", {"fName", "e"}},
    {"groupChr", {"e"}},
    {"limLow", {"e", "lim"}},
    {"limUpp", {"e", "lim"}},
    {"nary", {"sub", "sup", "e"}},
    {"phant", {"e"}},
    {"rad", {"deg", "e"}},
    {"sPre", {"sub", "sup", "e"}},
    {"sSub", {"e", "sub"}},
    {"sSubSup", {"e", "sub", "sup"}},
    {"sSup", {"e", "sup"}},
};

// Turns "STOMathType_argNum" into "argNum". The view outlives the call because protobuf keeps the
// names of enum values in static storage.
std::string_view TypeName(model::STOMathType type) {
  const std::string& name = model::STOMathType_Name(type);
  return std::string_view(name).substr(std::string_view("STOMathType_").size());
}

// Writes a random equation, and what the story must hold for it: one entry for each character,
// the character itself or its mark with the type and level of its token.
class Equation {
 public:
  explicit Equation(uint32_t seed) : random_(seed) {}

  // Adds to expected_ as it writes, so it is called once for each equation, and before expected()
  // is read.
  std::string Write() {
    std::string xml = "<m:oMath>";
    expected_.push_back("start oMath 1");
    Content(xml, 1, 0);
    xml += "</m:oMath>";
    expected_.push_back("end oMath 1");
    return xml;
  }
  const std::vector<std::string>& expected() const { return expected_; }

 private:
  // The content of a zone or an argument at `level`.
  void Content(std::string& xml, int level, int depth) {
    const int items = Pick(0, 3);
    for (int i = 0; i < items; ++i) {
      // The depth check ends the recursion: the deepest object has depth 4 and, as the zone itself
      // is level 1, level 5. Below that limit about one item in three is an object, and the others
      // are single letters.
      if (depth < 4 && Pick(0, 2) == 0) {
        Child(xml, level + 1, depth + 1);
      } else {
        const char letter = static_cast<char>('a' + Pick(0, 25));
        xml += fmt::format("<m:r><m:t>{}</m:t></m:r>", letter);
        expected_.push_back(std::string(1, letter));
      }
    }
  }

  void Child(std::string& xml, int level, int depth) {
    const Object& object = kObjects[Pick(0, std::size(kObjects) - 1)];
    xml += fmt::format("<m:{}>", object.name);
    // The empty property element is written at random and adds no entry, since it must not put any
    // character into the story.
    if (Pick(0, 1) == 0) xml += fmt::format("<m:{}Pr/>", object.name);
    // An object has a start entry but no end entry of its own; only its arguments and the zone end
    // with a mark. A fraction at level 2 with empty arguments gives "start f 2", "end argNum 2",
    // "end argDen 2".
    expected_.push_back(fmt::format("start {} {}", object.name, level));
    for (const std::string_view argument : object.arguments) {
      xml += fmt::format("<m:{}>", argument);
      Content(xml, level, depth);
      xml += fmt::format("</m:{}>", argument);
      std::string type(argument);
      // Only the first letter changes, so fName becomes "argFName", as in the enum.
      type[0] = static_cast<char>(std::toupper(type[0]));
      expected_.push_back(fmt::format("end arg{} {}", type, level));
    }
    xml += fmt::format("</m:{}>", object.name);
  }

  // Both bounds are included, which is why the choice of an object stops at the array size minus
  // one.
  int Pick(size_t low, size_t high) {
    return static_cast<int>(std::uniform_int_distribution<size_t>(low, high)(random_));
  }

  std::mt19937 random_;
  std::vector<std::string> expected_;
};

class MathHandlersTest : public ::testing::Test, public testing::WordImportTest {
 protected:
  // The math handlers are built with this feature, so it is inserted once, before the first import
  // of the suite.
  static void SetUpTestSuite() { ImportFeatureManager::Instance().Insert(ImportFeature::kMath); }

  std::shared_ptr<core::doc::Document> ImportBody(std::string_view body) {
    Result result = Import({.document_xml = MathDocumentXml(body)});
    EXPECT_TRUE(result.error.ok()) << result.error->ToString();
    return result.document;
  }

  // The token of a mark sits one position after it: for a mark at 1 it must be at 2. FindUpper may
  // find a token further on, which belongs to another mark, so anything else gives an empty token.
  static model::CTOMathPr TokenAt(const core::doc::Document& document, int64_t position) {
    const auto token = document.mathes().FindUpper(position);
    return token && token.position() == position + 1 ? token.value() : model::CTOMathPr();
  }

  // What the story holds, one entry a character, as Equation writes it.
  static std::vector<std::string> Read(const core::doc::Document& document, int64_t start,
                                       int64_t end) {
    const std::u16string text = MainText(document);
    std::vector<std::string> read;
    for (int64_t i = start; i < end; ++i) {
      const char16_t c = text[i];
      if (c != PlaceHolder::kMathStart && c != PlaceHolder::kMathEnd) {
        // The cast to one byte is enough because the equations contain only the letters a to z.
        read.push_back(std::string(1, static_cast<char>(c)));
        continue;
      }
      const model::CTOMathPr token = TokenAt(document, i);
      read.push_back(fmt::format("{} {} {}", c == PlaceHolder::kMathStart ? "start" : "end",
                                 TypeName(token.type()), token.nesting_level().value()));
      // A start token must say true and the end token of a zone must say false explicitly. The end
      // tokens of arguments do not set the field, so they are not checked.
      if (c == PlaceHolder::kMathStart) {
        EXPECT_TRUE(token.has_is_begin() && token.is_begin().value()) << i;
      } else if (token.type() == model::STOMathType_oMath) {
        EXPECT_TRUE(token.has_is_begin() && !token.is_begin().value()) << i;
      }
    }
    return read;
  }
};

TEST_F(MathHandlersTest, RandomEquationsCanBeRebuiltFromMarksAndTokens) {
  for (uint32_t seed = 0; seed < 40; ++seed) {
    Equation first(seed);
    // The offset keeps these seeds apart from the 40 used for the first equations. One equation
    // follows text in its paragraph, the other stands in an m:oMathPara that opens its paragraph.
    Equation second(seed + 1000);
    const std::string body = "<w:p><w:r><w:t>x</w:t></w:r>" + first.Write() +
                             "</w:p><w:p><m:oMathPara>" + second.Write() + "</m:oMathPara></w:p>";
    const auto document = ImportBody(body);
    const std::u16string text = MainText(*document);
    // The first paragraph ends at the first carriage return. Its "x" is at position 0, so the
    // equation starts at 1.
    const int64_t first_end = static_cast<int64_t>(text.find(u'\r'));
    ASSERT_GT(first_end, 0) << seed;
    EXPECT_EQ(Read(*document, 1, first_end), first.expected()) << body;
    // The last two characters are the paragraph's carriage return and the closing U+000F, which
    // are not part of the equation.
    EXPECT_EQ(Read(*document, first_end + 1, static_cast<int64_t>(text.size()) - 2),
              second.expected())
        << body;
  }
}

TEST_F(MathHandlersTest, TokensCarryTheObjectAndArgumentProperties) {
  const auto document = ImportBody(
      "<w:p><m:oMath><m:f><m:fPr><m:type m:val=\"lin\"/></m:fPr>"
      "<m:num><m:argPr><m:argSz m:val=\"-1\"/></m:argPr><m:r><m:t>1</m:t></m:r></m:num>"
      "<m:den><m:r><m:rPr><m:sty m:val=\"p\"/></m:rPr><w:rPr><w:b/></w:rPr><m:t>2</m:t></m:r>"
      "</m:den></m:f></m:oMath></w:p>");
  EXPECT_EQ(MainText(*document), u"\u0016\u00161\u00172\u0017\u0017\r\u000F");
  const model::CTOMathPr fraction = TokenAt(*document, 1);
  EXPECT_EQ(fraction.type(), model::STOMathType_f);
  EXPECT_EQ(fraction.f_pr().type().val(), model::STFType_lin);
  EXPECT_EQ(TokenAt(*document, 3).arg_pr().arg_sz().val().value(), -1);
  // The run of "2" has both m:rPr and w:rPr, with the math one first, so this also checks that the
  // word properties do not wipe the math ones.
  const model::CTRPrWml run = RunProperties(*document, 4, 5)[0];
  EXPECT_TRUE(run.b().val().value());
  EXPECT_EQ(run.m_r_pr().sty().val(), model::STStyleShdM_p);
}

TEST_F(MathHandlersTest, AMatrixWithoutColumnsGetsOneGroupAsWideAsItsWidestRow) {
  struct Case {
    std::string properties;
    int count;
  };
  // The rows have two and three cells, so the widest gives 3. In the last case the file says 2,
  // and that stays although a row is wider.
  const Case cases[] = {
      {"", 3},
      {"<m:mPr/>", 3},
      // Columns that the file describes stay as they are.
      {"<m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val=\"2\"/></m:mcPr></m:mc></m:mcs></m:mPr>", 2},
  };
  for (const Case& test : cases) {
    const auto document = ImportBody(
        "<w:p><m:oMath><m:m>" + test.properties +
        "<m:mr><m:e/><m:e/></m:mr><m:mr><m:e/><m:e/><m:e/></m:mr></m:m></m:oMath></w:p>");
    // The zone's start mark is at 0, so the matrix starts at 1.
    const model::CTOMathPr matrix = TokenAt(*document, 1);
    EXPECT_EQ(matrix.type(), model::STOMathType_m);
    ASSERT_EQ(matrix.m_pr().mcs().mc_size(), 1) << test.properties;
    EXPECT_EQ(matrix.m_pr().mcs().mc(0).mc_pr().count().val().value(), test.count);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
