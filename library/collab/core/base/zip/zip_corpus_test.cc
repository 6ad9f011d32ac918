/*
 * Runs the file system over a shared corpus. Sound packages must yield the same bytes as Python's
 * zipfile does, entry by entry, and broken ones must open or fail with a code of the ZIP layer.
 */
#include <gtest/gtest.h>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/core/base/zip/zipfile_judge.h"

namespace brevane::docs::nio::zip {
namespace {

const Path kCorpus = Path(BREVANE_SHARED_DIR) / "corpus";

TEST(ZipCorpusTest, ReadsTheSameBytesAsPython) {
  for (const char* kind : {"docx", "xlsx", "pptx"}) {
    const std::vector<JudgedEntry> entries =
        ReadWithZipfile(Format("'{}'/*.{}", kCorpus / kind, kind));
    // Without entries the loop below would check nothing and still pass.
    EXPECT_FALSE(entries.empty());
    for (const JudgedEntry& entry : entries) {
      SCOPED_TRACE(entry.archive + " " + entry.name);
      const ErrorOr<FileSystem> archive = CreateZipFileSystem({.path = entry.archive});
      ASSERT_EQ(archive.code(), 0);
      const ErrorOr<std::string> content = archive->ReadFile(Path(entry.name));
      EXPECT_TRUE(content.ok() && *content == entry.content) << content.error;
    }
  }
}

TEST(ZipCorpusTest, BrokenFilesOpenOrFail) {
  const Path broken = kCorpus / "broken";
  const auto open = [&](VisitStage, const VisitEntry& file) {
    const ErrorOr<FileSystem> archive =
        CreateZipFileSystem({.path = (broken / file.path.text()).text()});
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                             "xl/workbook.xml", "xl/sharedStrings.xml", "ppt/presentation.xml"}) {
      // An archive that does not open is judged by its own code; a part that an opened one lacks
      // gives 10042, which passes too.
      const int code = archive.ok() ? archive->ReadFile(Path(part)).code() : archive.code();
      EXPECT_TRUE(code == 0 || code > kLibzipErrorBase) << file.path.text() << " " << code;
    }
    return VisitAction::kContinue;
  };
  // A failed walk gives 0 here, so it fails the test instead of passing with nothing opened.
  EXPECT_GT(GetLocalFileSystem().WalkDirectory(broken, open).GetOr(0), 0U);
}

}  // namespace
}  // namespace brevane::docs::nio::zip
