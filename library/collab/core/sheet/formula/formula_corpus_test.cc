// Every formula of the real workbooks parses, and the text written from its nodes parses back to
// the same nodes and, but for spacing and spelling, is the formula as the file holds it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"

namespace brevane::docs::core::sheet::formula {
namespace {

const nio::Path kWorkbooks = nio::Path(BREVANE_SHARED_DIR) / "corpus" / "xlsx";

std::string Unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i).starts_with(entity)) {
        out += c;
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The texts of the elements `tag` of a part, or of the attribute `attribute` of its start tags.
std::vector<std::string> Collect(std::string_view xml, std::string_view tag,
                                 std::string_view attribute = {}) {
  std::vector<std::string> found;
  const std::string open = "<" + std::string(tag);
  for (size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const char after = xml[at + open.size()];
    if (after != ' ' && after != '>' && after != '/') continue;
    const size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view start_tag = xml.substr(at, end - at);
    if (!attribute.empty()) {
      const std::string key = " " + std::string(attribute) + "=\"";
      const size_t value = start_tag.find(key);
      if (value == std::string_view::npos) continue;
      const size_t from = value + key.size();
      found.push_back(Unescape(start_tag.substr(from, start_tag.find('"', from) - from)));
    } else if (!start_tag.ends_with('/')) {
      const size_t close = xml.find("</" + std::string(tag) + ">", end);
      if (close != std::string_view::npos) {
        found.push_back(Unescape(xml.substr(end + 1, close - end - 1)));
      }
    }
  }
  return found;
}

bool HasBracketOutsideQuotes(std::string_view formula) {
  char quote = 0;
  for (char c : formula) {
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      return true;
    }
  }
  return false;
}

// The formula without the spaces that the written text leaves out, in upper case outside quotes.
std::string Normalised(std::string_view formula) {
  std::string out;
  char quote = 0;
  for (char c : formula) {
    if (quote != 0) {
      out += c;
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out += c;
    } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

std::string Describe(const std::vector<BaseNodePtr>& nodes) {
  std::string text;
  for (const BaseNodePtr& node : nodes) text += node->ToString() + " ";
  return text;
}

TEST(FormulaCorpusTest, FormulasParseAndWriteBack) {
  size_t formulas = 0;
  const auto visit = [&](nio::VisitStage, const nio::VisitEntry& entry) -> nio::VisitAction {
    const std::string path = (kWorkbooks / entry.path.text()).text();
    if (!path.ends_with(".xlsx")) return nio::VisitAction::kContinue;
    const ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = path});
    if (!archive.ok()) return nio::VisitAction::kContinue;
    const ErrorOr<std::string> workbook = archive->ReadFile(nio::Path("xl/workbook.xml"));
    if (!workbook.ok()) return nio::VisitAction::kContinue;
    SheetListSource source(Collect(*workbook, "sheet", "name"));
    Parser parser(&source);
    for (int part = 1; part <= 64; ++part) {
      const ErrorOr<std::string> sheet =
          archive->ReadFile(nio::Path(Format("xl/worksheets/sheet{}.xml", part)));
      if (!sheet.ok()) continue;
      for (const std::string& formula : Collect(*sheet, "f")) {
        SCOPED_TRACE(path + ": " + formula);
        ++formulas;
        ErrorOr<std::vector<BaseNodePtr>> nodes =
            parser.Parse(formula, "id-" + source.GetSheetNames()[0], ParseType::kOther);
        // The grammar has no table references ("Table1[Column]") nor references to other
        // workbooks ("[1]Sheet1!A1").
        if (HasBracketOutsideQuotes(formula)) {
          EXPECT_FALSE(nodes.ok());
          continue;
        }
        EXPECT_TRUE(nodes.ok());
        if (!nodes.ok()) continue;
        const std::string text = FormulaText(*nodes, source);
        ErrorOr<std::vector<BaseNodePtr>> again =
            parser.Parse(text, "id-" + source.GetSheetNames()[0], ParseType::kOther);
        EXPECT_TRUE(again.ok()) << text;
        if (!again.ok()) continue;
        EXPECT_EQ(Describe(*again), Describe(*nodes)) << text;
        EXPECT_EQ(Normalised(text), Normalised(formula));
      }
    }
    return nio::VisitAction::kContinue;
  };
  ASSERT_GT(nio::GetLocalFileSystem().WalkDirectory(kWorkbooks, visit).GetOr(0), 0U);
  EXPECT_GT(formulas, 800U);
}

}  // namespace
}  // namespace brevane::docs::core::sheet::formula
