/*
 * Checks how the resources of a document are tied to local files, partly on plain strings and
 * partly on real files in a temporary directory. For an import, a resource is named by a digest of
 * its bytes and copied out of the package under that name. For an export, a reference is turned
 * into a local path by a collector that is registered in the job's context first and looked up
 * there afterwards, and ExportInputs decides which files the job may read.
 */
#include "converter/impexp/res_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/file.h"

namespace brevane::docs::converter {
namespace {

TEST(ResManagerTest, FileTypeByTheLastDotOfThePath) {
  EXPECT_EQ(GetFileType("/in/report.htm"), FileType::kHtmlFile);
  // The only dot stands in the folder's name, so what follows it, "docx/report", names no type.
  EXPECT_EQ(GetFileType("/in.docx/report"), FileType::kUnknownFile);
  // Extensions are matched with their case, so upper-case "DOCX" is not recognised.
  EXPECT_EQ(GetFileType("report.DOCX"), FileType::kUnknownFile);
  EXPECT_EQ(GetFileType("report"), FileType::kUnknownFile);
  EXPECT_EQ(Convert03FileTypeTo07Ext(FileType::kXlsFile), ".xlsx");
  // A type with no newer counterpart gives a bare word, without the dot that ".xlsx" carries.
  EXPECT_EQ(Convert03FileTypeTo07Ext(FileType::kDocxFile), "unknown");
}

TEST(ResManagerTest, ResourcePathIsTheDigestAndTheExtension) {
  // The first 20 bytes of the SHA-256 of "abc".
  const core::crypt::Bytes digest = core::crypt::SHA256(core::crypt::AsBytes("abc"));
  // Twenty bytes give the 40 hexadecimal digits, in upper case. The key "abc" has no dot, so the
  // extension falls back to ".unknown".
  EXPECT_EQ(GetResourcePath("/d", digest, "abc"),
            "/d/BA7816BF8F01CFEA414140DE5DAE2223B00361A3.unknown");
  EXPECT_EQ(GetResourcePath("/d", digest, "docx:/word/media/image1.png"),
            "/d/BA7816BF8F01CFEA414140DE5DAE2223B00361A3.png");
  // Only the last name gives the extension.
  EXPECT_EQ(GetResourcePath("/d", digest, "docx:/word/media.d/image"),
            "/d/BA7816BF8F01CFEA414140DE5DAE2223B00361A3.unknown");
}

TEST(ResManagerTest, ExtractLocalUrlKeepsNamesInsideTheFolder) {
  // The pattern means the same folder with or without its closing slash, and the query "?x=1" does
  // not become part of the file name.
  for (const char* pattern : {"https://host/img", "https://host/img/"}) {
    EXPECT_EQ(*ExtractLocalUrl(pattern, "https://host/img/a.png?x=1", "/d"), "/d/a.png");
  }
  EXPECT_EQ(ExtractLocalUrl("https://host/img", "https://other/a.png", "/d").code(), 1082);
  // Joined to "/d", this rest would climb out of the folder and end at "/etc/passwd".
  EXPECT_EQ(ExtractLocalUrl("https://host/img", "https://host/img/../../etc/passwd", "/d").code(),
            1082);
  // Without the pattern and its slash, the rest is the absolute path "/etc/passwd", which a
  // std::filesystem join would take in place of "/d".
  EXPECT_EQ(ExtractLocalUrl("https://host/img", "https://host/img//etc/passwd", "/d").code(), 1082);
}

TEST(ResManagerTest, ExportMappingsKeepTheFirstOfAUrlAndTheFirstCollector) {
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  pb::Data data = *JsonToPb<pb::Data>(R"({
    "imageMappings": [{"from": "a", "to": "image"}],
    "attachmentMappings": [{"from": "a", "to": "attachment"}, {"from": "b", "to": "file"}]})",
                                      false);
  EXPECT_FALSE(ProcessExportResource(ctx, data));
  // The mappings have already registered a collector, so this call succeeds but leaves that one in
  // place.
  EXPECT_FALSE(ProcessExportImageResourceOnce(ctx, "https://host/img", "/d"));
  auto collector = ooxml::FindCollector<ooxml::ResourceCollector>(ctx->impexp_ctx->collectors,
                                                                  ooxml::CollectorType::kResource);
  ASSERT_NE(collector, nullptr);
  // "a" is mapped in both lists, and the image mapping wins over the attachment mapping.
  EXPECT_EQ(collector->GetLocalResource("a"), "image");
  EXPECT_EQ(collector->GetLocalResource("b"), "file");
  // An unmapped name comes back unchanged. A collector made from the pattern answers a foreign
  // reference with an empty string instead.
  EXPECT_EQ(collector->GetLocalResource("c"), "c");
}

TEST(ResManagerTest, ExportByPatternKeepsReferencesToFilesOfTheFolder) {
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  EXPECT_FALSE(ProcessExportImageResourceOnce(ctx, "https://host/img", "/d"));
  auto collector = ooxml::FindCollector<ooxml::ResourceCollector>(ctx->impexp_ctx->collectors,
                                                                  ooxml::CollectorType::kResource);
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->GetLocalResource("https://host/img/a.png"), "/d/a.png");
  // A path that is already inside the folder needs no translation and is kept.
  EXPECT_EQ(collector->GetLocalResource("/d/object.bin"), "/d/object.bin");
  // The path begins with "/d/" but resolves to "/etc/passwd", so comparing prefixes alone would
  // let it through.
  EXPECT_EQ(collector->GetLocalResource("/d/../etc/passwd"), "");
  EXPECT_EQ(collector->GetLocalResource("https://other/a.png"), "");
}

TEST(ResManagerTest, ResourcesAreCopiedOutOfThePackageWhole) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  std::string package = (directory.path() / "in.docx").text();
  // The package is a zip archive with a single picture, since copying a resource needs no other
  // part of a document.
  ASSERT_EQ(std::system(("cd " + directory.path().text() +
                         " && mkdir -p word/media && printf png > word/media/image1.png"
                         " && /usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('in.docx',"
                         "'w'); z.write('word/media/image1.png'); z.close()\"")
                            .c_str()),
            0);
  Opts opts;
  opts.src_path = package;
  opts.tmp_path = (directory.path() / "res").text();
  ResourceManager manager;
  ASSERT_FALSE(manager.InitFs(opts));
  // The folder is the first copy's to make.
  EXPECT_FALSE(std::filesystem::exists(opts.tmp_path));
  std::filesystem::create_directory(opts.tmp_path);
  // A longer file already there must not leave its tail behind.
  std::string target = manager.GetLocalResourcePath("docx:/word/media/image1.png");
  // The target's path is known before anything is copied, which lets the test put 27 characters
  // there first; the copy has only 3 bytes.
  ASSERT_TRUE(WriteJsonToFile(target, "an older and longer picture"));
  EXPECT_EQ(*manager.GetResource("docx:/word/media/image1.png"), target);
  EXPECT_EQ(*nio::ReadFile(nio::Path(target)), "png");
  EXPECT_TRUE(manager.GetResource("docx:/word/media/missing.png").code() != 0);
  // The two calls report a missing entry differently: GetResource with an error, this one with an
  // empty path.
  EXPECT_EQ(manager.GetLocalResourcePath("docx:/word/media/missing.png"), "");
  // Named by its bytes, with no draft left beside it.
  EXPECT_EQ(
      nio::Path(target).GetFilename().text(),
      core::crypt::GetRawString(
          core::crypt::BytesView(core::crypt::SHA256(core::crypt::AsBytes("png"))).first(20)) +
          ".png");
  // The one entry is the picture itself, so the failed request for missing.png left nothing in the
  // folder either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(opts.tmp_path), {}), 1);
}

TEST(ResManagerTest, AnExportReadsOnlyTheJobsResources) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  const auto file = [&](const std::string& name) {
    std::string path = (directory.path() / name).text();
    EXPECT_TRUE(WriteJsonToFile(path, "x"));
    return path;
  };
  Opts opts;
  ASSERT_TRUE(CreateTempDir((directory.path() / "tmp").text()).ok());
  opts.tmp_path = (directory.path() / "tmp").text();
  // All three files exist, so a refusal below cannot come from a missing file.
  const std::string below = file("tmp/a.png"), mapped = file("mapped.png"), other = file("b.png");
  // The first write only yields the path; the next one replaces the "x" with a mapping that names
  // mapped.png.
  opts.res_path = file("mappings.json");
  ASSERT_TRUE(WriteJsonToFile(opts.res_path,
                              R"({"imageMappings": [{"from": "u", "to": ")" + mapped + R"("}]})"));
  const ooxml::AllowedFiles allowed = ExportInputs(opts);
  EXPECT_TRUE(allowed.Resolve(below));
  EXPECT_TRUE(allowed.Resolve(mapped));
  // It lies right beside mapped.png, but neither the temporary folder nor a mapping covers it.
  EXPECT_FALSE(allowed.Resolve(other));
  // The mapping file is an input of the job but not a resource, so a document may not refer to it.
  EXPECT_FALSE(allowed.Resolve(opts.res_path));
  // Without a temporary folder or a mapping file nothing is allowed, not even a file accepted
  // above.
  EXPECT_FALSE(ExportInputs(Opts{}).Resolve(below));
}

}  // namespace
}  // namespace brevane::docs::converter
