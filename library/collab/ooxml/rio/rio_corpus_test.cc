// XML to message to XML to message is a fixed point over the parts of the corpus, and what the
// mapping leaves out is listed.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;

const nio::Path kCorpus = nio::Path(BREVANE_SHARED_DIR) / "corpus";

struct PartType {
  std::string_view root;    // The local name of the part's root element.
  std::string_view prefix;  // The namespace of the root, by the prefix that we write.
  std::string_view message;
};

// Parts with a root not listed here are passed over, so a further kind of part is tested only once
// it has a row.
constexpr PartType kPartTypes[] = {
    {"styles", "w", "CTStyles"},         {"numbering", "w", "CTNumbering"},
    {"settings", "w", "CTSettings"},     {"theme", "a", "CTOfficeStyleSheet"},
    {"chartSpace", "c", "CTChartSpace"}, {"worksheet", "x", "CTWorksheet"},
    {"workbook", "x", "CTWorkbook"},     {"sst", "x", "CTSst"},
    {"styleSheet", "x", "CTStylesheet"}, {"sld", "p", "CTSlide"},
};

// The namespace of a prefix at `node`, by the prefix that we write: "w:p" for any prefix of it.
std::string CanonicalName(const TreeNode& node, std::string_view qualified) {
  const auto [prefix, local_name] = SplitNamespace(qualified);
  const NamespaceBinding* binding =
      node.namespaces ? node.namespaces->Find(prefix) : GlobalNsShort2Full()->Find(prefix);
  if (!binding && prefix.empty()) return std::string(local_name);
  if (!binding) return std::string(qualified);
  // An unknown namespace has no entry in kKnownNamespaces, so its URI takes the place of the
  // prefix, and names from two unknown namespaces stay apart.
  const std::string_view canonical =
      binding->id == kUnknownNamespaceId ? binding->uri : kKnownNamespaces[binding->id].prefix;
  return std::string(canonical).append(":").append(local_name);
}

// How often each element and attribute stands in a tree, by canonical name.
void CountNames(const TreeNode& node, const NamespaceMapPtr& scope,
                std::map<std::string, int>& counts) {
  // Works on a copy, since the node is const and one without a map of its own must resolve its
  // names in that of its parent.
  TreeNode resolved = node;
  if (!resolved.namespaces) resolved.namespaces = scope;
  const std::string name = CanonicalName(resolved, node.name);
  ++counts[name];
  for (const ooxml::Attribute attribute : node.attributes) {
    // By the XML rules an attribute without a prefix is in no namespace, even under a default one,
    // so its name stays bare: w:jc@val beside w:jc@w:val.
    const bool prefixed = attribute.name.find(':') != std::string_view::npos;
    ++counts[name + "@" +
             (prefixed ? CanonicalName(resolved, attribute.name) : std::string(attribute.name))];
  }
  for (const TreeNodePtr& child : node.children) CountNames(*child, resolved.namespaces, counts);
}

struct Tally {
  std::map<std::string, int> lost;  // Name to the number of occurrences that did not come back.
  int parts = 0;
  int fixed_points = 0;
};

// Takes one part through import, export and import again. Unreadable XML and unlisted roots are
// skipped in silence. A failed ASSERT leaves only this function, so later parts are still checked,
// and a part whose mapping fails counts in `parts` but not in `fixed_points`.
void CheckPart(const std::string& where, std::string_view xml, Tally& tally) {
  ErrorOr<TreeNodePtr> tree = ReadXmlFromString(xml);
  if (!tree.ok() || !*tree) return;
  const TreeNodePtr root = *tree;
  const PartType* type = nullptr;
  for (const PartType& candidate : kPartTypes) {
    if (root->local_name() != candidate.root || !root->namespaces) continue;
    const NamespaceBinding* binding = root->namespaces->Find(root->prefix());
    // The namespace must agree as well as the local name, whatever prefix the part uses. The id is
    // tested first because an unknown namespace has no entry to index.
    if (binding && binding->id >= 0 && kKnownNamespaces[binding->id].prefix == candidate.prefix)
      type = &candidate;
  }
  if (!type) return;
  const google::protobuf::Descriptor* descriptor = model::FindMirrorMessage(type->message);
  ASSERT_TRUE(descriptor) << type->message;
  const Message& prototype =
      *google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
  ++tally.parts;

  // Counted as read, before markup compatibility and unknown namespaces are resolved.
  std::map<std::string, int> before;
  CountNames(*root, nullptr, before);
  const std::unique_ptr<Message> first(prototype.New());
  ASSERT_TRUE(ImportMessage(root, *first, std::make_shared<ImportContext>())) << where;

  // Export leaves naming the root to its caller. Without the name the root would be counted as
  // lost.
  TreeNodePtr exported =
      std::make_shared<TreeNode>(std::string(type->prefix) + ":" + std::string(type->root));
  ASSERT_TRUE(ExportMessage(*first, exported, std::make_shared<ExportContext>())) << where;
  std::map<std::string, int> after;
  CountNames(*exported, nullptr, after);
  for (const auto& [name, count] : before) {
    const auto found = after.find(name);
    // Five before and three after make a loss of two; a name that the export adds or writes more
    // often is ignored. Losses are listed and do not fail the test.
    const int lost = count - (found == after.end() ? 0 : found->second);
    if (lost > 0 && name.find("@xmlns") == std::string::npos) tally.lost[name] += lost;
  }

  // Read from the exported tree itself, without turning it into text. `first` is compared as the
  // export left it, since hooks may change the message.
  const std::unique_ptr<Message> second(prototype.New());
  ASSERT_TRUE(ImportMessage(exported, *second, std::make_shared<ImportContext>())) << where;
  std::string difference;
  MessageDifferencer differencer;
  differencer.ReportDifferencesToString(&difference);
  if (differencer.Compare(*first, *second)) {
    ++tally.fixed_points;
  } else {
    ADD_FAILURE() << where << " is no fixed point:\n" << difference.substr(0, 2000);
  }
}

TEST(RioCorpusTest, PartsComeBackAsTheyWent) {
  Tally tally;
  for (const char* kind : {"docx", "xlsx", "pptx"}) {
    const nio::Path folder = kCorpus / kind;
    const auto visit = [&](nio::VisitStage stage, const nio::VisitEntry& file) {
      if (stage != nio::VisitStage::kVisitFile) return nio::VisitAction::kContinue;
      const std::string package = (folder / file.path.text()).text();
      const ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = package});
      // Goes on past a package that does not open, so that one file does not end the walk.
      if (!archive.ok()) return nio::VisitAction::kContinue;
      // The parts of interest have content types of their own.
      std::vector<std::string> entries;
      // In the package format an Override entry names its part in PartName, while a Default entry
      // gives only an extension and so adds nothing here.
      const ErrorOr<std::string> types = archive->ReadFile(nio::Path("[Content_Types].xml"));
      const ErrorOr<TreeNodePtr> types_tree =
          types.ok() ? ReadXmlFromString(*types) : ErrorOr<TreeNodePtr>();
      if (types_tree.ok() && *types_tree) {
        for (const TreeNodePtr& entry : (*types_tree)->children) {
          const std::string_view part = entry->attributes.Get("PartName");
          if (part.ends_with(".xml")) entries.emplace_back(part);
        }
      }
      for (const std::string& entry : entries) {
        const ErrorOr<std::string> xml = archive->ReadFile(nio::Path(entry));
        if (xml.ok()) CheckPart(package + " " + entry, *xml, tally);
      }
      return nio::VisitAction::kContinue;
    };
    // A walk that fails gives 0, so a corpus that cannot be read fails the test instead of passing
    // with nothing checked.
    EXPECT_GT(nio::GetLocalFileSystem().WalkDirectory(folder, visit).GetOr(0), 0U);
  }
  // The count comes first in the pair so that the sort puts the greatest losses on top.
  std::vector<std::pair<int, std::string>> lost;
  for (const auto& [name, count] : tally.lost) lost.emplace_back(count, name);
  std::ranges::sort(lost, std::greater());
  std::printf("%d parts, %d fixed points; most often not written back:\n", tally.parts,
              tally.fixed_points);
  for (size_t i = 0; i < lost.size() && i < 40; ++i)
    std::printf("%8d %s\n", lost[i].first, lost[i].second.c_str());
  // Unlisted and unreadable parts are skipped without a failure, so this makes sure that at least
  // one part was recognised.
  EXPECT_GT(tally.parts, 0);
}

}  // namespace
}  // namespace brevane::docs::ooxml::rio
