// Every XML part of the real packages, read by us in pieces of random sizes, against the tree that
// Python's ElementTree builds from the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml {
namespace {

const nio::Path kCorpus = nio::Path(BREVANE_SHARED_DIR) / "corpus";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The form that both sides write a tree in: each text preceded by its length in bytes; an element
// as '<' name, its attributes sorted by name as '@' name value, '#' and all its direct character
// data, its children, and '>'. Names are "{uri}local", as ElementTree writes them.
constexpr std::string_view kScript = R"(
import sys, zipfile, xml.etree.ElementTree as ET
def text(s):
    b = s.encode()
    return str(len(b)).encode() + b':' + b
def element(root, out):
    stack = [root]
    while stack:
        e = stack.pop()
        if e is None:
            out.append(b'>')
            continue
        out.append(b'<' + text(e.tag))
        for name, value in sorted(e.attrib.items()):
            out.append(b'@' + text(name) + text(value))
        out.append(b'#' + text((e.text or '') + ''.join(c.tail or '' for c in e)))
        stack.append(None)
        stack.extend(reversed(list(e)))
for path in sys.argv[1:]:
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            if not entry.filename.lower().endswith(('.xml', '.rels', '.vml')):
                continue
            try:
                root = ET.fromstring(archive.read(entry))
            except ET.ParseError:
                continue  # Not namespace-well-formed, which we do not require.
            out = []
            element(root, out)
            data = b''.join(out)
            head = f'{path}\n{entry.filename}\n{len(data)} '
            sys.stdout.buffer.write(head.encode() + data)
)";

struct JudgedPart {
  std::string archive;
  std::string name;
  std::string tree;
};

// Runs one Python process over the packages that the shell expands `pattern` to, then reads back
// its dump: per part a line with the package's path, a line with the part's name, the tree's
// length in bytes, a space and the tree.
std::vector<JudgedPart> ReadWithElementTree(const std::string& pattern) {
  const nio::TemporaryDirectory scratch = nio::TemporaryDirectory::Create().Take();
  const nio::Path dump = scratch.path() / "dump";
  // The shell gets the script in double quotes, so the script must hold none, nor dollar signs or
  // backquotes. The pattern goes in bare so that its star expands, and the caller quotes the
  // directory.
  const std::string command =
      Format("/usr/bin/python3 -c \"{}\" {} > '{}'", kScript, pattern, dump);
  EXPECT_EQ(std::system(command.c_str()), 0);
  const nio::BufferedSource source = *nio::GetLocalFileSystem().OpenBufferedRead(dump);
  std::vector<JudgedPart> parts;
  while (!source.Exhausted().GetOr(true)) {
    JudgedPart& part = parts.emplace_back();
    part.archive = *source.ReadUtf8Line(true);
    part.name = *source.ReadUtf8Line(true);
    const int64_t size = *source.ReadDecimal();
    EXPECT_EQ(*source.Read(), ' ');
    // Read by its length, since the text in a tree may hold line breaks.
    part.tree = *source.ReadUtf8(size);
  }
  return parts;
}

void AppendText(std::string& out, std::string_view text) {
  // `é` gives `2:é`: bytes are counted, as the script does after `encode`.
  out.append(std::to_string(text.size())).append(1, ':').append(text);
}

// "{uri}local" for a name as written; an unprefixed attribute keeps its bare name.
std::string Expand(const TreeNode& node, std::string_view name, bool is_attribute) {
  const auto [prefix, local] = SplitNamespace(name);
  if (prefix.empty() && is_attribute) return std::string(local);
  // The `xml` prefix needs no declaration, so it is answered before the lookup. In the format,
  // doubled braces are literal: URI `u` and local name `p` give `{u}p`.
  if (prefix == "xml") return Format("{{{}}}{}", kXmlNamespace, local);
  const NamespaceBinding* binding = node.namespaces ? node.namespaces->Find(prefix) : nullptr;
  // An empty URI, as from `xmlns=""`, means no namespace, which ElementTree writes as the bare
  // name.
  if (!binding || binding->uri.empty()) return std::string(local);
  return Format("{{{}}}{}", binding->uri, local);
}

// Walks with its own stack, so deep trees do not deepen the call stack. For example `<a
// x="1">hi<b/></a>` gives `<1:a@1:x1:1#2:hi<1:b#0:>>`. The root must not be null, because null on
// the stack marks the end of an element.
std::string Canonical(const TreeNodePtr& root) {
  std::string out;
  std::vector<const TreeNode*> stack = {root.get()};
  while (!stack.empty()) {
    const TreeNode* node = stack.back();
    stack.pop_back();
    if (!node) {
      out += '>';
      continue;
    }
    AppendText(out += '<', Expand(*node, node->name, false));
    std::vector<std::pair<std::string, std::string_view>> attributes;
    for (const auto [name, value] : node->attributes) {
      attributes.emplace_back(Expand(*node, name, true), value);
    }
    // Sorted after expansion, as in the script: the order of prefixes as written may differ from
    // that of their URIs.
    std::ranges::sort(attributes);
    for (const auto& [name, value] : attributes) {
      AppendText(out += '@', name);
      AppendText(out, value);
    }
    // For `a<b/>c` inside an element this is `ac`; ElementTree keeps `c` as the tail of `b`, which
    // the script joins back on.
    AppendText(out += '#', node->text);
    // Pushed before the children and so popped after them, this closes the element; the children
    // go on in reverse so that the first is popped first.
    stack.push_back(nullptr);
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      stack.push_back(child->get());
    }
  }
  return out;
}

// Hands on its bytes in pieces of 1 to `largest` bytes, whatever was asked for.
struct Chopped final : nio::SyncInputDevice {
  Chopped(std::string_view text, int64_t largest, uint32_t seed)
      : rest(nio::Buffer().WriteUtf8(text)), random(seed), largest(largest) {}

  ErrorOr<int64_t> Read(nio::Buffer buffer, int64_t count) override {
    if (rest.Size() == 0) return EndOfFileError();
    const int64_t piece = std::uniform_int_distribution<int64_t>(1, largest)(random);
    return rest.Read(buffer, std::min(count, piece));
  }
  ErrorOr<void> Close() override { return {}; }

  nio::Buffer rest;
  std::mt19937 random;
  int64_t largest;
};

TEST(XmlReaderCorpusTest, TreesEqualElementTreeHoweverTheBytesArrive) {
  size_t compared = 0;
  for (const char* kind : {"docx", "xlsx", "pptx"}) {
    std::map<std::string, nio::FileSystem> archives;
    for (const JudgedPart& part : ReadWithElementTree(Format("'{}'/*.{}", kCorpus / kind, kind))) {
      SCOPED_TRACE(part.archive + " " + part.name);
      auto [archive, fresh] = archives.try_emplace(part.archive);
      if (fresh) archive->second = *nio::zip::CreateZipFileSystem({.path = part.archive});
      const ErrorOr<std::string> xml = archive->second.ReadFile(nio::Path(part.name));
      ASSERT_TRUE(xml.ok()) << xml.error;
      // The seed follows the part's position, so a repeated run over the same corpus cuts each
      // part alike.
      const auto seed = static_cast<uint32_t>(compared);
      // Pieces of up to 7 bytes split tags and multi-byte characters; the first size seldom cuts
      // below what is asked for.
      for (const int64_t largest : {int64_t{1} << 30, int64_t{7}, int64_t{5000}}) {
        if (largest < 10 && xml->size() > (256 << 10)) continue;  // Tiny pieces are slow.
        const ErrorOr<TreeNodePtr> tree =
            ReadXmlFromSource(nio::Source(std::make_shared<Chopped>(*xml, largest, seed)));
        ASSERT_TRUE(tree.ok() && *tree) << tree.error;
        EXPECT_TRUE((*tree)->closed);
        // A plain comparison keeps a failure from printing both whole trees.
        ASSERT_TRUE(Canonical(*tree) == part.tree) << "in pieces of up to " << largest;
      }
      ++compared;
    }
  }
  // Parts that ElementTree refuses are left out of the dump without notice, so the count shows
  // that enough were compared.
  EXPECT_GT(compared, 5000U);
  RecordProperty("parts", static_cast<int>(compared));
}

// The broken packages hold entity bombs, cut-off parts and worse: each part is read or refused.
TEST(XmlReaderCorpusTest, BrokenPartsAreReadOrRefused) {
  const nio::Path broken = kCorpus / "broken";
  size_t parts = 0;
  size_t refused = 0;
  const auto read_parts = [&](nio::VisitStage, const nio::VisitEntry& file) {
    const ErrorOr<nio::FileSystem> archive =
        nio::zip::CreateZipFileSystem({.path = (broken / file.path.text()).text()});
    // Not every broken package opens as an archive; one that does not is passed over and the walk
    // goes on.
    if (!archive.ok()) return nio::VisitAction::kContinue;
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                             "word/styles.xml", "xl/workbook.xml", "xl/sharedStrings.xml",
                             "xl/worksheets/sheet1.xml", "ppt/presentation.xml"}) {
      const ErrorOr<nio::Source> source = archive->OpenRead(nio::Path(name));
      if (!source.ok()) continue;
      ++parts;
      // Either outcome is accepted; only the number of errors is kept, for the check below that at
      // least one part was refused.
      refused += !ReadXmlFromSource(*source).ok();
    }
    return nio::VisitAction::kContinue;
  };
  // A walk that fails counts as 0 and so fails the check.
  EXPECT_GT(nio::GetLocalFileSystem().WalkDirectory(broken, read_parts).GetOr(0), 0U);
  EXPECT_GT(parts, 0U);
  EXPECT_GT(refused, 0U);
}

}  // namespace
}  // namespace brevane::docs::ooxml
