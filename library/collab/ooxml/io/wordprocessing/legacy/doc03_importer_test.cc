#include "collab/ooxml/io/wordprocessing/legacy/doc03_importer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/compound_storage/storage.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// Writes a stand-in package.
class FakeConverter : public cfb::LegacyConverter {
 public:
  cfb::CfbConvertResult Convert(cfb::LegacyKind kind, const std::string& source,
                                const std::string& work_folder,
                                const std::string& output) override {
    std::ofstream(output) << "package";
    return cfb::kConvertSuccess;
  }
};

class Doc03ImporterTest : public testing::Test {
 protected:
  std::string PathOf(std::string_view name) const {
    return (dir_.path() / std::string(name)).text();
  }

  std::string Doc(std::string_view name, const std::string& word_document) {
    const std::string path = PathOf(name);
    compound_storage::Storage storage(path);
    EXPECT_TRUE(storage.open(true, true));
    compound_storage::Stream stream(&storage, "WordDocument", true,
                                    static_cast<int64_t>(word_document.size()));
    stream.write(reinterpret_cast<const unsigned char*>(word_document.data()),
                 word_document.size());
    EXPECT_TRUE(stream.flush());
    EXPECT_TRUE(storage.close());
    return path;
  }

  // The names in the work folder.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    static_cast<void>(nio::GetLocalFileSystem().WalkDirectory(
        work_.path(), [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
          if (stage == nio::VisitStage::kVisitFile) names.push_back(entry.path.text());
          return nio::VisitAction::kContinue;
        }));
    return names;
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  nio::TemporaryDirectory work_ = nio::TemporaryDirectory::Create().Take();
  FakeConverter converter_;
};

TEST_F(Doc03ImporterTest, ReportsWhatKeepsAFileFromConverting) {
  std::ofstream(PathOf("text.doc")) << "plain text";
  std::ofstream{PathOf("empty.doc")};
  std::string protected_fib(12, '\0');
  protected_fib[11] = 1;  // fEncrypted
  const std::pair<std::string, std::pair<int32_t, std::string>> cases[] = {
      {PathOf("missing.doc"), {19014, "File is not exist " + PathOf("missing.doc")}},
      {PathOf("text.doc"),
       {14034, "cfb: file access error or not compound file.: " + PathOf("text.doc") +
                   " cannot be converted: it is neither a compound file, as a legacy .doc, .xls "
                   "or .ppt is, nor an Office Open XML package"}},
      {PathOf("empty.doc"),
       {14034, "cfb: file access error or not compound file.: " + PathOf("empty.doc") +
                   " cannot be converted: it is empty"}},
      {Doc("protected.doc", protected_fib),
       {14014, "cfb: password is empty.: " + PathOf("protected.doc") +
                   " is password-protected: a password-protected legacy file cannot be converted"}},
  };
  for (const auto& [path, error] : cases) {
    Doc03Importer importer(converter_);
    ImportConfig config{.temp_dir = work_.path().text()};
    const ErrorRef result = importer.Import(path, config);
    EXPECT_EQ(result.code(), error.first) << path;
    EXPECT_EQ(result->message, error.second) << path;
  }
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(Doc03ImporterTest, HandsOnTheConvertedPackageOnRequest) {
  Doc03Importer importer(converter_);
  auto meta = std::make_shared<Meta>();
  meta->AddMeta(kLegacyFileOnlyKey, MetaValue(""));
  ASSERT_FALSE(importer.Import(Doc("plain.doc", std::string(64, '\0')),
                               {.meta = meta, .temp_dir = work_.path().text()}));
  ASSERT_TRUE(meta->HasMeta(kLegacyFilePathKey));
  const std::string path(meta->GetMeta(kLegacyFilePathKey).Get());
  // A new name that nobody could have guessed, and nothing else.
  EXPECT_EQ(nio::Path(path).GetParent().text(), work_.path().text());
  EXPECT_TRUE(nio::Path(path).GetFilename().text().starts_with(".converted-"));
  EXPECT_EQ(WorkFiles().size(), 1u);
  std::ifstream kept(path);
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "package");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
