/*
 * Exports generated graphs of headers and pictures through PackageProcessor into a zip archive and
 * checks what comes out. The visitors read the graph from the document, relate its targets and
 * count their visits in it, so that the tests can compare the counts with their own walk of the
 * graph. One test has a Python script read the package independently, another makes each file
 * operation fail in turn, and the last goes through OOXMLExporter with a password. The fixture
 * also keeps a file outside the allowed directory, whose content must not turn up in a package.
 */
#include "collab/ooxml/io/exporter/processor/package_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/nio/filesystem/file_system_impl.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/ooxml/io/base/asset_manager.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// A document that is a graph of headers: each refers to other headers and to pictures.
struct GraphDocs final : core::Docs {
  core::DocsType type() const override { return core::DocsType::kWord; }
  void Clear() override {}
  std::shared_ptr<core::Docs> Clone() const override { return nullptr; }
  void BeforeOpenSet() override {}
  void AfterOpenSet() override {}

  std::vector<int> roots;                       // Headers that the main part refers to.
  std::vector<std::vector<int>> headers;        // Of each header, the headers it refers to.
  std::vector<std::vector<std::string>> files;  // Of each header, the pictures it shows.
  std::map<std::string, int> visits;            // Parts visited, by source.
};

// The cast is unchecked, so the visitors below work only with a GraphDocs.
GraphDocs& Graph(const std::shared_ptr<core::Docs>& docs) { return static_cast<GraphDocs&>(*docs); }

// A tree naming each relationship, so that written references can be checked.
TreeNodePtr ReferringTree(std::string_view name, const RelationshipSet& relationships) {
  auto root = MakeNode(name);
  // Both prefixes must be declared, or the parser of the check script would reject the part.
  root->namespaces = NamespaceMap::Make({{"w", xmlns::kW}, {"r", xmlns::kR}});
  // Sees only what has been related so far, so a visitor calls this after its last Relate.
  for (const RelationshipData& data : relationships) {
    AppendChild(root, MakeNode("w:ref")).attributes.Append("r:id", data.id);
  }
  return root;
}

class RootVisitor final : public Visitor {
 public:
  using Visitor::Visitor;
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override {
    part->Relate(*relationships, reltype::kOfficeDocument, "main");
    // Returns no tree: the package root has relationships but is not itself written as a part.
    return TreeNodePtr();
  }
};

class MainVisitor final : public Visitor {
 public:
  using Visitor::Visitor;
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override {
    ++Graph(docs()).visits["main"];
    for (const int root : Graph(docs()).roots) {
      part->Relate(*relationships, reltype::kHeader, "h" + std::to_string(root));
    }
    return ReferringTree("w:document", *relationships);
  }
};

class HeaderVisitor final : public Visitor {
 public:
  using Visitor::Visitor;
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override {
    GraphDocs& graph = Graph(docs());
    ++graph.visits[src_id()];
    // The source is "h" and the header's index, so "h12" selects entry 12 of both lists. The tests
    // look the visits up under the same string.
    const size_t self = std::stoul(src_id().substr(1));
    for (const int target : graph.headers[self]) {
      part->Relate(*relationships, reltype::kHeader, "h" + std::to_string(target));
    }
    // The list may hold the secret file, which is related like any picture. Leaving it out is up
    // to the code under test.
    for (const std::string& file : graph.files[self]) {
      part->Relate(*relationships, reltype::kImage, file);
    }
    return ReferringTree("w:hdr", *relationships);
  }
};

std::shared_ptr<VisitorFactory> MakeFactory() {
  // Images get no visitor, since the processor copies them as files. An XML part of a type not
  // added here would fail the export.
  auto factory = std::make_shared<VisitorFactory>();
  factory->Add<RootVisitor>(reltype::kPackageRoot);
  factory->Add<MainVisitor>(reltype::kOfficeDocument);
  factory->Add<HeaderVisitor>(reltype::kHeader);
  return factory;
}

// Counts the writes, closes and copies of a file system, and fails number `fail_at` of them.
class FailingFileSystem final : public nio::ForwardFileSystem {
 public:
  // Counts in `operations`, which may outlive this.
  FailingFileSystem(nio::FileSystem inner, int fail_at, std::shared_ptr<int> operations)
      : inner_(std::move(inner)), fail_at_(fail_at), operations_(std::move(operations)) {}

  nio::FileSystem GetUnderlyingFileSystem() override { return inner_; }
  ErrorOr<size_t> Copy(const nio::Path& from, const nio::Path& to, const nio::CopyOptions& options,
                       const nio::CopyCallback& callback) override {
    // Asked before the call is passed on, so a failed copy leaves the inner file system untouched.
    if (Fails()) return InjectedError();
    return inner_.Copy(from, to, options, callback);
  }
  ErrorOr<size_t> Move(const nio::Path&, const nio::Path&, const nio::MoveOptions&) override {
    return NotSupportedError();
  }
  ErrorOr<nio::Sink> OpenWrite(const nio::Path& path, const nio::WriteOptions& options) override {
    if (Fails()) return InjectedError();
    // Opening counts as one operation, and the wrapped sink goes on to count each write, flush and
    // close.
    ASSIGN_OR_RETURN(nio::Sink sink, inner_.OpenWrite(path, options));
    return nio::Sink(std::make_shared<Device>(std::move(sink), *this));
  }

 private:
  static constexpr ErrorConst InjectedError{5, "injected failure."};

  // Holds its owner by reference, so the file system must outlive the sinks that it opened.
  class Device final : public nio::SyncOutputDevice {
   public:
    Device(nio::Sink inner, FailingFileSystem& owner) : inner_(std::move(inner)), owner_(owner) {}
    ErrorOr<int64_t> Write(nio::Buffer buffer, int64_t count) override {
      if (owner_.Fails()) return InjectedError();
      return inner_.Write(buffer, count);
    }
    ErrorOr<void> Flush() override {
      if (owner_.Fails()) return InjectedError();
      return inner_.Flush();
    }
    ErrorOr<void> Close() override {
      // Closes the inner sink even when a failure is to be injected, so that it is not left open.
      // Only the result is replaced.
      ErrorOr<void> closed = inner_.Close();
      if (owner_.Fails()) return InjectedError();
      return closed;
    }

   private:
    nio::Sink inner_;
    FailingFileSystem& owner_;
  };

  // Operations are numbered from 0, so 0 fails the first one and -1 fails none. Just a single
  // operation fails and later ones succeed again, so an error that is dropped where it happens
  // will not show up by a second failure.
  bool Fails() { return (*operations_)++ == fail_at_; }

  nio::FileSystem inner_;
  int fail_at_;
  std::shared_ptr<int> operations_;
};

// Reads a written package as a consumer would, knowing nothing of ours: every part is typed, every
// internal relationship leads to a part, every XML part parses, and no entry holds `secret`.
constexpr char kPackageCheck[] = R"py(
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET
package, secret = sys.argv[1], open(sys.argv[2], 'rb').read()
archive = zipfile.ZipFile(package)
names = set(archive.namelist())
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'
REL = '{http://schemas.openxmlformats.org/package/2006/relationships}'
types = ET.fromstring(archive.read('[Content_Types].xml'))
defaults = {d.get('Extension').lower() for d in types.findall(CT + 'Default')}
overrides = {o.get('PartName') for o in types.findall(CT + 'Override')}
faults = []
for name in sorted(names):
    if name.endswith('/'):
        continue
    data = archive.read(name)
    if secret in data:
        faults.append('secret in ' + name)
    if name == '[Content_Types].xml':
        continue
    extension = posixpath.basename(name).rpartition('.')[2].lower()
    if '/' + name not in overrides and extension not in defaults:
        faults.append('untyped ' + name)
    if extension in ('xml', 'rels'):
        ET.fromstring(data)
    if not name.endswith('.rels'):
        continue
    folder = posixpath.dirname(posixpath.dirname(name))
    ids = set()
    for relationship in ET.fromstring(data).findall(REL + 'Relationship'):
        if relationship.get('Id') in ids:
            faults.append('duplicate id in ' + name)
        ids.add(relationship.get('Id'))
        if relationship.get('TargetMode') == 'External':
            continue
        target = relationship.get('Target')
        target = target[1:] if target.startswith('/') else posixpath.normpath(posixpath.join(folder, target))
        if target not in names:
            faults.append(name + ' leads to missing ' + target)
print('\n'.join(faults))
sys.exit(1 if faults else 0)
)py";

// Each test gets a temporary directory of its own with five small pictures in a subdirectory and
// the secret file beside that subdirectory.
class ExportGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEnabledLevel(LogLevel::kAssert);
    // Must come first, because the directory is dereferenced right after.
    ASSERT_TRUE(directory_.ok());
    const std::string root = directory_->path().text();
    pictures_ = root + "/pictures";
    ASSERT_TRUE(nio::GetLocalFileSystem().NewDirectory(nio::Path(pictures_)).ok());
    for (int i = 0; i < kPictures; ++i) WriteFile(Picture(i), "picture " + std::to_string(i));
    secret_ = root + "/secret.png";
    WriteFile(secret_, "the secret of this machine");
    // Covers the pictures only: the secret lies one level up and is not allowed.
    allowed_.AllowDirectory(pictures_);
  }

  static void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string Picture(int i) const { return pictures_ + "/p" + std::to_string(i) + ".png"; }
  std::string PackagePath() const { return directory_->path().text() + "/out.docx"; }

  // A random graph of headers with cycles and shared targets; some show the secret file.
  std::shared_ptr<GraphDocs> RandomGraph(std::mt19937& random) {
    auto docs = std::make_shared<GraphDocs>();
    // Between 1 and 12 headers, numbered from 0. The three roots are drawn independently and may
    // name the same header, and some headers may be out of reach.
    const int count = std::uniform_int_distribution(1, 12)(random);
    std::uniform_int_distribution<int> header(0, count - 1);
    std::uniform_int_distribution<int> picture(0, kPictures - 1);
    docs->headers.resize(count);
    docs->files.resize(count);
    for (int i = 0; i < 3; ++i) docs->roots.push_back(header(random));
    for (int i = 0; i < count; ++i) {
      // Each turn adds one header and one picture, so a draw of 2 gives two of each. A header may
      // draw itself, or the same target twice.
      for (int e = std::uniform_int_distribution(0, 3)(random); e > 0; --e) {
        docs->headers[i].push_back(header(random));
        docs->files[i].push_back(Picture(picture(random)));
      }
      // About one header in four also shows the secret.
      if (random() % 4 == 0) docs->files[i].push_back(secret_);
    }
    return docs;
  }

  // Exports through `wrap`, which may stand between the processor and the archive.
  template <typename Wrap>
  ErrorRef Export(const std::shared_ptr<GraphDocs>& docs, Wrap wrap) {
    // Both errors are declared outside the block because the callback writes to `saved` when the
    // archive is saved, and they are read after the block has ended.
    ErrorRef saved;
    ErrorRef processed;
    {
      auto archive = nio::zip::CreateZipFileSystem(
          {.flags = nio::zip::kZipCreateTruncate, .path = PackagePath()},
          [&saved](ErrorRef error) { saved = std::move(error); });
      if (!archive.ok()) return std::move(archive.error);
      // The processor holds the file system as well, so it too must be gone by the end of the
      // block for the archive to be released before `saved` is read.
      PackageProcessor processor(wrap(*archive), core::DocsType::kWord);
      processor.AddExportEntry(std::vector<PartPtr>{MakePackageRoot()});
      processed = processor.Process({.visitor_factory = MakeFactory(),
                                     .asset_manager = std::make_shared<DefaultAssetManager>(),
                                     .allowed_files = allowed_},
                                    docs);
    }
    // An error of the processing takes precedence. Otherwise the result of saving the archive
    // decides, so that a failure while finishing the file is not lost.
    return processed ? std::move(processed) : std::move(saved);
  }

  static constexpr int kPictures = 5;
  ErrorOr<nio::TemporaryDirectory> directory_ = nio::TemporaryDirectory::Create();
  std::string pictures_;
  std::string secret_;
  AllowedFiles allowed_;
};

TEST_F(ExportGraphTest, WritesEachPartOnceAndEveryRelationshipResolves) {
  const std::string script = directory_->path().text() + "/check.py";
  WriteFile(script, kPackageCheck);
  // The fixed seed gives the same graphs in each run, so a round named in a failure can be
  // repeated.
  std::mt19937 random(13);
  for (int round = 0; round < 30; ++round) {
    const std::shared_ptr<GraphDocs> docs = RandomGraph(random);
    // Must succeed even where a header shows the secret: a picture that is left out does not fail
    // the export.
    ASSERT_TRUE(Export(docs, [](nio::FileSystem archive) { return archive; }).ok()) << round;

    // Every header that can be reached is visited once.
    std::vector<bool> reached(docs->headers.size());
    // Finds the reachable headers without using the processor's own bookkeeping. The roots and
    // their targets may repeat, and the check of `reached` ends cycles.
    std::vector<int> pending = docs->roots;
    while (!pending.empty()) {
      const int next = pending.back();
      pending.pop_back();
      if (reached[next]) continue;
      reached[next] = true;
      pending.insert(pending.end(), docs->headers[next].begin(), docs->headers[next].end());
    }
    EXPECT_EQ(docs->visits["main"], 1);
    for (size_t i = 0; i < reached.size(); ++i) {
      const auto found = docs->visits.find("h" + std::to_string(i));
      // An unreachable header has no entry in `visits` and counts as 0, so this catches parts
      // visited twice as well as parts visited for no reason.
      EXPECT_EQ(found == docs->visits.end() ? 0 : found->second, reached[i] ? 1 : 0) << round;
    }
    const std::string command = "/usr/bin/python3 " + script + " " + PackagePath() + " " + secret_;
    // The script exits with 1 when it lists faults, and an exception such as a parse error also
    // gives a status other than 0.
    EXPECT_EQ(std::system(command.c_str()), 0) << round;
  }
}

TEST_F(ExportGraphTest, WritesLongChains) {
  // Each header refers to the next, so the walk has all of them open at once before the first is
  // written. A walk by recursion would need 20000 nested calls.
  constexpr int kLength = 20000;
  auto docs = std::make_shared<GraphDocs>();
  docs->roots = {0};
  docs->headers.resize(kLength);
  docs->files.resize(kLength);
  // The last header gets no target, which ends the chain.
  for (int i = 0; i + 1 < kLength; ++i) docs->headers[i] = {i + 1};
  ASSERT_TRUE(Export(docs, [](nio::FileSystem archive) { return archive; }).ok());
  // One entry for each of the 20000 headers and one for the main part make 20001.
  EXPECT_EQ(docs->visits.size(), kLength + 1u);
}

TEST_F(ExportGraphTest, AnyFailedWriteFailsTheExport) {
  std::mt19937 random(7);
  std::shared_ptr<GraphDocs> docs;
  // Draws again until the graph has at least 10 headers, so that there are enough operations to
  // fail.
  do {
    docs = RandomGraph(random);
  } while (docs->headers.size() < 10);
  const auto counted = std::make_shared<int>(0);
  // A first run with -1 fails nothing and only counts the operations. It must succeed, or the
  // failures below would prove nothing.
  ASSERT_TRUE(Export(docs, [&counted](nio::FileSystem archive) {
                return nio::FileSystem::Make<FailingFileSystem>(archive, -1, counted);
              }).ok());
  const int operations = *counted;
  RecordProperty("operations", operations);
  ASSERT_GT(operations, 0);
  for (int fail_at = 0; fail_at < operations; ++fail_at) {
    // Each run gets a copy, because the visitors write their counts into the document.
    auto docs_again = std::make_shared<GraphDocs>(*docs);
    const ErrorRef error = Export(docs_again, [fail_at](nio::FileSystem archive) {
      // The counter starts again at 0 for each run. The graph is the same, so `fail_at` covers
      // each operation of the counted run in turn.
      return nio::FileSystem::Make<FailingFileSystem>(archive, fail_at, std::make_shared<int>(0));
    });
    EXPECT_FALSE(error.ok()) << "the failure of operation " << fail_at << " went unnoticed";
  }
}

class GraphExporter final : public OOXMLExporter {
 protected:
  std::shared_ptr<VisitorFactory> CreateMainVisitorBuilderFactory() override {
    return MakeFactory();
  }
  core::DocsType GetDocsType() const override { return core::DocsType::kWord; }
};

// With a password only the encrypted package is left, and only when everything succeeded.
TEST_F(ExportGraphTest, NoPlainCopyOutlivesAPasswordExport) {
  std::mt19937 random(3);
  const std::string target = directory_->path().text() + "/locked.docx";
  // Lists only the files directly in the directory, so the pictures in their subdirectory do not
  // appear. Sorted because directory iteration has no fixed order.
  const auto files_left = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_->path().text())) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
  };
  // The failing case runs first in the same directory, so a file that it left behind would show in
  // the second check too.
  for (const bool encrypts : {false, true}) {
    ExportConfig config{.password = "secret",
                        .encryptor = [encrypts](const std::string& plain, const std::string&,
                                                const std::string& out) -> ErrorRef {
                          if (!encrypts) return InvalidArgumentError("cannot encrypt");
                          // Copies the plain package in place of encrypting it. Without options
                          // copy_file refuses to overwrite, so the output must not exist yet.
                          std::filesystem::copy_file(plain, out);
                          return {};
                        },
                        .allowed_files = allowed_};
    const ErrorRef error = GraphExporter().Export(RandomGraph(random), target, config);
    EXPECT_EQ(error.ok(), encrypts);
    std::vector<std::string> expected = {"secret.png"};
    // Put in front because the names are compared in sorted order, and "locked.docx" comes before
    // "secret.png".
    if (encrypts) expected.insert(expected.begin(), "locked.docx");
    EXPECT_EQ(files_left(), expected);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter
