// Real documents validate once imported, their node trees hang together, and the reduced change
// diffs of random commands turn their old text into the new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/testing/random_edits.h"
#include "collab/core/doc/event/change_diff_sorter.h"
#include "collab/core/doc/validate/document_validator.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/run_nodes.h"
#include "collab/core/doc/wrapper/nodes/story_nodes.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace core_doc = core::doc;
using core::DocNodeType;
using core::NodeRef;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(BREVANE_SHARED_DIR) + "/corpus/docx")) {
    if (entry.path().extension() == ".docx") files.push_back(entry.path().string());
  }
  // The order must be fixed, because the tests take the random seed from a document's place in the
  // list and choose every third file by index.
  std::sort(files.begin(), files.end());
  return files;
}

// The span that the children of `node` cover without gaps; the marks that close a node are no
// children of it. None for the kinds whose children need not tile.
std::optional<core::Int64Range> TiledSpan(const core::DocNode& node) {
  const core::Int64Range range = node.GetDataRange();
  switch (node.GetType()) {
    case DocNodeType::kMainStory:
    case DocNodeType::kSection:
    case DocNodeType::kTableCell:
    case DocNodeType::kTableRow:
      // These kinds end in one position that belongs to no child, so a section over [0, 100) must
      // be tiled over [0, 99).
      return core::Int64Range{range.start, range.end - 1};
    case DocNodeType::kTable:
    case DocNodeType::kHeader:
    case DocNodeType::kFooter:
    case DocNodeType::kFootnote:
    case DocNodeType::kEndnote:
    case DocNodeType::kComment:
    case DocNodeType::kTextBox:
      // These kinds have a position of their own at both ends, so a table over [10, 20) must be
      // tiled by its rows over [11, 19).
      return core::Int64Range{range.start + 1, range.end - 1};
    case DocNodeType::kRun:
      // A run has no marks of its own, so its children, if it has any, must cover all of it.
      return range;
    default:
      return std::nullopt;
  }
}

// Walks the tree under `node`; returns the number of nodes visited.
int64_t CheckTree(const core::DocNode& node, const std::string& path) {
  // Two rules are checked for each child of any node: it lies within the node and does not start
  // before its predecessor ends. Gaps are a fault only for the kinds that TiledSpan knows, which
  // the second loop checks. Failures are expectations, so the walk goes on and reports further
  // ones.
  const core::NodeList children = node.GetChildren();
  int64_t visited = 1;
  // Starting at -1 lets a first child at position 0 pass the overlap check.
  int64_t at = -1;
  for (const NodeRef& child : children) {
    const core::Int64Range range = child->GetDataRange();
    EXPECT_TRUE(node.GetDataRange().Contains(range))
        << path << ": " << child->ShortDebugString() << " outside " << node.ShortDebugString();
    EXPECT_GE(range.start, at) << path << ": " << child->ShortDebugString() << " overlaps";
    at = range.end;
    const NodeRef parent = child->GetParent();
    // The parent is matched by its data range and not by object identity: a child passes when the
    // node it names spans exactly what this node spans.
    EXPECT_TRUE(parent && parent->GetDataRange() == node.GetDataRange())
        << path << ": " << child->ShortDebugString() << " names "
        << (parent ? parent->ShortDebugString() : "no parent") << " for "
        << node.ShortDebugString();
    visited += CheckTree(*child, path);
  }
  // A node without children is left out, since there is nothing to tile its span.
  if (const std::optional<core::Int64Range> span = TiledSpan(node); span && !children.empty()) {
    int64_t next = span->start;
    for (const NodeRef& child : children) {
      EXPECT_EQ(child->GetDataRange().start, next)
          << path << ": gap before " << child->ShortDebugString() << " in "
          << node.ShortDebugString();
      // The next child is measured from the end of this one, so a single gap is reported once and
      // does not make the later children fail too.
      next = child->GetDataRange().end;
    }
    EXPECT_EQ(next, span->end) << path << ": " << node.ShortDebugString() << " ends early";
  }
  return visited;
}

// The old text with the reduced diffs applied: deletions, then the new text's insertions.
std::u16string Replayed(std::u16string text, const core_doc::DocumentChangeRangeList& reduced,
                        const std::u16string& after) {
  // The changes are applied in list order, each to the text left by those before it. A deletion's
  // range counts in that text; an insertion's range counts in `after`, and its start is also the
  // place to insert. From "abc" to "axc", deleting [1, 2) leaves "ac", and inserting [1, 2) copies
  // "x" from `after` to position 1. Other types of change leave the text alone.
  for (const auto& change : reduced) {
    const auto [start, end] = change->range;
    if (change->type == core_doc::mutation::pb::ds) {
      text.erase(start, end - start);
    } else if (change->type == core_doc::mutation::pb::is) {
      text.insert(start, after, start, end - start);
    }
  }
  return text;
}

// GoogleTest makes a new fixture object for each test, so each test has its own temporary
// directory and file counter.
class WordValidationCorpus : public ::testing::Test, public testing::WordImportTest {};

TEST_F(WordValidationCorpus, ImportedDocumentsValidateAndHangTogether) {
  int documents = 0;
  int64_t nodes = 0;
  int edits = 0;
  for (const std::string& path : CorpusFiles()) {
    const Result imported = Import(path);
    // An import that fails for invalid data is a finding of this test.
    EXPECT_NE(imported.error.code(), 14035) << path << ": " << imported.error->ToString();
    // Imports that fail with another code are passed over without a failure; the lower bound on
    // documents at the end limits how many may drop out that way.
    if (!imported.error.ok() || !imported.document) continue;
    ++documents;
    const auto document = imported.document;

    const core_doc::ValidateResult full = core_doc::ValidateDocs(
        document, core::FeatureSetType::kFullFeatureSet, std::nullopt, core_doc::FixedMode::kNoFix);
    EXPECT_EQ(full.result.code(), 0) << path << ": " << full.result->ToString();
    const core_doc::ValidateResult restricted =
        core_doc::ValidateDocs(document, core::FeatureSetType::kRestrictedFeatureSet, std::nullopt,
                               core_doc::FixedMode::kNoFix);
    // Under the restricted feature set an imported document may be turned down with 16018, so that
    // code passes as well as 0. Under the full set above only 0 does.
    EXPECT_TRUE(restricted.result.code() == 0 || restricted.result.code() == 16018)
        << path << ": " << restricted.result->ToString();

    nodes += CheckTree(core::DocumentNode(document), path);

    // The seed is the number of documents imported so far, so a failing round can be repeated as
    // long as the corpus and the imports that succeed stay the same.
    core_doc::testing::RandomEditor editor(static_cast<uint32_t>(documents));
    for (int round = 0; round < 3; ++round) {
      // Each round edits a new copy of the import, so that the rounds start from the same document
      // and not from each other's results.
      core_doc::Document edited = *document;
      edited.EnableDiff();
      // The old text must be taken before the command runs, as ExecuteCommand changes `edited` in
      // place.
      const std::u16string before = edited.FullText();
      // The second argument grows with the round: 1, 5 and 9.
      const auto command = editor.Next(edited, 1 + 4 * round);
      core_doc::DocumentCommandExecutor executor;
      const auto result = executor.ExecuteCommand(edited, *command);
      // A random command may be refused by the document. Such a round proves nothing about the
      // diffs and is not counted as an edit.
      if (!result.ok()) continue;
      const auto reduced = core_doc::ReduceChangeDiffsState(
          *core_doc::BuildSortedDocumentChangeDiffs(result->change_diffs));
      // The texts are compared inside EXPECT_TRUE, so a failure prints the path and the round
      // instead of two whole documents.
      EXPECT_TRUE(Replayed(before, *reduced, edited.FullText()) == edited.FullText())
          << path << " round " << round;
      ++edits;
    }
  }
  // The bounds keep the test from passing on a missing or shrunken corpus. With three rounds each,
  // 401 documents give at most 1203 edits, so more than 1000 also demands that most commands
  // succeed.
  EXPECT_GT(documents, 400);
  EXPECT_GT(edits, 1000);
  std::cout << documents << " documents, " << nodes << " nodes, " << edits << " edits\n";
}

// What the independent reader prints for each body paragraph: its characters with bold, italic,
// size (in half points, empty for none) and ASCII font.
struct Shown {
  std::u16string text;
  std::vector<std::string> looks;  // One per character: "b i sz font".
};

std::string Look(bool bold, bool italic, const std::string& size, const std::string& font) {
  // Both readings build their looks here, so comparing the strings compares all four properties at
  // once. Bold 12 point Arial gives "b - 24 Arial"; with no size the field stays empty and leaves
  // two spaces in a row.
  return Format("{} {} {} {}", bold ? "b" : "-", italic ? "i" : "-", size, font);
}

// The independent reader, run by the system's Python with lxml.
constexpr std::string_view kReader =
    R"PY("""Prints, for each paragraph directly in the body of a .docx, the characters of its w:t texts with
the bold, italic, size and ASCII font they are shown with, read from styles.xml and document.xml by
the toggle rules of run properties: direct formatting and then the document defaults decide a
toggle; otherwise the paragraph and character styles combine by exclusive-or. Other properties
come from the strongest level that has them.

    effective_runs.py FILE.docx   one line per paragraph: a JSON list of [text, b, i, sz, font]
"""

import json
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def q(name):
    return "{%s}%s" % (W, name)


def on_off(element):
    """The value of an on/off element: absent None, else its w:val read as a boolean."""
    if element is None:
        return None
    value = element.get(q("val"))
    return value not in ("0", "false", "off")


class Level:
    """The run properties of one level: b, i, sz, and the font element."""

    def __init__(self, rpr):
        self.rpr = rpr

    def toggle(self, name):
        return None if self.rpr is None else on_off(self.rpr.find(q(name)))

    def child(self, name):
        return None if self.rpr is None else self.rpr.find(q(name))


def style_chain_rpr(styles, style_id, field):
    """The first `field` child found along the style chain, derived styles first."""
    seen = set()
    while style_id is not None and style_id not in seen and style_id in styles:
        seen.add(style_id)
        style = styles[style_id]
        rpr = style.find(q("rPr"))
        if rpr is not None and rpr.find(q(field)) is not None:
            return rpr.find(q(field))
        based = style.find(q("basedOn"))
        style_id = based.get(q("val")) if based is not None else None
    return None


def main(path):
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        document = etree.fromstring(package.read("word/document.xml"))
        styles_root = etree.fromstring(package.read("word/styles.xml")) if "word/styles.xml" in names else None
    styles, defaults = {}, {"paragraph": None, "character": None}
    doc_defaults = None
    if styles_root is not None:
        for style in styles_root.findall(q("style")):
            styles[style.get(q("styleId"))] = style
            kind = style.get(q("type"))
            if style.get(q("default")) in ("1", "true") and kind in defaults and defaults[kind] is None:
                defaults[kind] = style.get(q("styleId"))
        doc_defaults = styles_root.find("%s/%s/%s" % (q("docDefaults"), q("rPrDefault"), q("rPr")))
    body = document.find(q("body"))
    for paragraph in body.findall(q("p")) if body is not None else []:
        ppr = paragraph.find(q("pPr"))
        pstyle = ppr.find(q("pStyle")) if ppr is not None else None
        paragraph_style = pstyle.get(q("val")) if pstyle is not None else defaults["paragraph"]
        out = []
        for run in paragraph.findall(q("r")):
            rpr = run.find(q("rPr"))
            rstyle = rpr.find(q("rStyle")) if rpr is not None else None
            character_style = rstyle.get(q("val")) if rstyle is not None else defaults["character"]
            direct, default = Level(rpr), Level(doc_defaults)
            values = []
            for name in ("b", "i"):
                if direct.toggle(name) is not None:
                    value = direct.toggle(name)
                elif default.toggle(name) is not None:
                    value = default.toggle(name)
                else:
                    in_paragraph = on_off(style_chain_rpr(styles, paragraph_style, name)) or False
                    in_character = on_off(style_chain_rpr(styles, character_style, name)) or False
                    value = in_paragraph != in_character
                values.append(bool(value))
            found = {}
            for name in ("sz", "rFonts"):
                element = direct.child(name)
                if element is None:
                    element = style_chain_rpr(styles, character_style, name)
                if element is None:
                    element = style_chain_rpr(styles, paragraph_style, name)
                if element is None:
                    element = default.child(name)
                found[name] = element
            size = found["sz"].get(q("val")) if found["sz"] is not None else None
            font = found["rFonts"].get(q("ascii")) if found["rFonts"] is not None else None
            for text in run.findall(q("t")):
                for character in text.text or "":
                    out.append([character, values[0], values[1], size, font])
        print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
)PY";

std::vector<Shown> ReadIndependently(const std::string& path, const std::string& script) {
  std::vector<Shown> paragraphs;
  // The script's error output is dropped. If it fails on a file, what it printed until then is
  // used, and with no output the file adds nothing to the comparison.
  FILE* pipe =
      popen(("/usr/bin/python3 -B '" + script + "' '" + path + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return paragraphs;
  std::string output;
  char buffer[65536];
  // fread may return less than a full buffer from a pipe, so exactly the bytes read are appended,
  // and only a count of 0 ends the loop.
  for (size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
    output.append(buffer, read);
  pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // With exceptions turned off, a line that is not JSON comes back as discarded and is skipped.
    // An empty paragraph arrives as an empty list and still gives an entry, with no text.
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded()) continue;
    Shown shown;
    for (const auto& entry : json) {
      shown.text += lexconv::ToU16String(entry[0].get<std::string>());
      // The reader prints null where no level sets a size or a font. It becomes an empty string
      // here, the same as an unset size in ReadThroughNodes.
      const std::string size = entry[3].is_null() ? "" : entry[3].get<std::string>();
      const std::string font = entry[4].is_null() ? "" : entry[4].get<std::string>();
      shown.looks.push_back(Look(entry[1].get<bool>(), entry[2].get<bool>(), size, font));
    }
    paragraphs.push_back(std::move(shown));
  }
  return paragraphs;
}

// The same for the paragraphs of the main story's sections, from the node view.
std::vector<Shown> ReadThroughNodes(const std::shared_ptr<core_doc::Document>& document) {
  std::vector<Shown> paragraphs;
  const core::NodeList stories = core::DocumentNode(document).GetChildren();
  if (stories.empty()) return paragraphs;
  // Only the first story is read, and in it only paragraphs that are direct children of a section.
  // Paragraphs in tables are left out on this side as they are in the script, which looks only at
  // w:p directly in the body.
  for (const NodeRef& section : stories.front()->GetChildren()) {
    for (const NodeRef& block : section->GetChildren()) {
      if (block->GetType() != DocNodeType::kParagraph) continue;
      Shown shown;
      for (const NodeRef& child : block->GetChildren()) {
        if (child->GetType() != DocNodeType::kRun) continue;
        const auto& run = static_cast<const core::RunNode&>(*child);
        const std::u16string text = run.GetText();
        if (text.empty()) continue;
        // With inheritance on, the run answers with the properties in effect after styles and
        // defaults, which is what the script works out by itself. The run's direct properties
        // alone would differ wherever a style decides.
        const auto rpr = run.GetProperty(core::PropertyInheritanceToggle::kInheritanceOn);
        if (!rpr) continue;
        // The model keeps sizes in tenths of the file's half points.
        const std::string size =
            rpr->has_sz() ? std::to_string(static_cast<int64_t>(rpr->sz().val().value() / 10)) : "";
        const std::string font = rpr->r_fonts().ascii().value();
        // A model size of 240 has become "24" by now, the same text that w:sz holds in the file.
        // The division works on the stored value and the cast drops any fraction.
        const std::string look = Look(rpr->has_b() && rpr->b().val().value(),
                                      rpr->has_i() && rpr->i().val().value(), size, font);
        shown.text += text;
        // All characters of a run share one look, so it is repeated for each UTF-16 unit and looks
        // keeps the same indexes as text.
        shown.looks.insert(shown.looks.end(), text.size(), look);
      }
      // A paragraph without text is added too; the comparison passes over it when it searches for
      // a text.
      paragraphs.push_back(std::move(shown));
    }
  }
  return paragraphs;
}

TEST_F(WordValidationCorpus, EffectiveRunPropertiesMatchAnIndependentReading) {
  // Writing an empty package is a way to get a path in the fixture's temporary directory. The
  // script goes next to it, as 1.docx.py, and the package itself is never imported.
  const std::string script = Write({.document_xml = ""}) + ".py";
  {
    FILE* file = std::fopen(script.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(kReader.data(), 1, kReader.size(), file);
    // The file has to be closed, and so flushed, before Python reads it in the loop below.
    std::fclose(file);
  }
  int compared = 0;
  int differing = 0;
  std::vector<std::string> files = CorpusFiles();
  // Only files 0, 3, 6 and so on are compared, as each one costs an import and a Python process.
  for (size_t i = 0; i < files.size(); i += 3) {
    const std::string& path = files[i];
    const Result imported = Import(path);
    if (!imported.error.ok() || !imported.document) continue;
    const std::vector<Shown> theirs = ReadIndependently(path, script);
    const std::vector<Shown> ours = ReadThroughNodes(imported.document);
    // Paragraphs are matched by their text; those whose text the two readings see differently
    // (fields, symbols, content controls) are left out.
    size_t next = 0;
    // Both lists are in document order, so the search goes forward only. When a text is not found,
    // `next` stays put: with "a", "x", "b" against "a", "b", the "x" is skipped and "b" still
    // matches. After a match the search starts behind it, so two paragraphs with the same text
    // pair up first with first and second with second.
    for (const Shown& expected : theirs) {
      if (expected.text.empty()) continue;
      size_t at = next;
      while (at < ours.size() && ours[at].text != expected.text) ++at;
      if (at == ours.size()) continue;
      next = at + 1;
      ++compared;
      if (ours[at].looks != expected.looks) {
        ++differing;
        // Only the first differing character of a paragraph is reported, since a wrong property
        // usually runs on through the characters after it.
        for (size_t c = 0; c < expected.looks.size(); ++c) {
          if (ours[at].looks[c] == expected.looks[c]) continue;
          ADD_FAILURE() << path << ": character " << c << " of \""
                        << lexconv::ToU8String(expected.text.substr(0, 40)) << "\" is "
                        << ours[at].looks[c] << ", read independently " << expected.looks[c];
          break;
        }
      }
    }
  }
  // Unmatched paragraphs and failed imports drop out silently, so this bound ensures that enough
  // was really compared.
  EXPECT_GT(compared, 1000);
  std::cout << compared << " paragraphs compared, " << differing << " differ\n";
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
