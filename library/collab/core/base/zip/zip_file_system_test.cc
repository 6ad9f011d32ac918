/*
 * Tests the file system on packages that the fixture writes into a temporary directory and reads
 * back, from memory or from the file. Python's zipfile and libzip itself serve as independent
 * judges of what was written. Other tests damage the bytes or pull the archive away from open
 * devices, and the last ones check what the folder holds after a close that succeeds or fails.
 * Since an archive is written when its last copy goes away, many tests use an inner block or a
 * temporary to force that moment.
 */
#include "collab/core/base/zip/zip_file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/nio/local/whole_file.h"
#include "collab/core/base/zip/archive.h"
#include "collab/core/base/zip/new_archive_file.h"
#include "collab/core/base/zip/zip_error.h"
#include "collab/core/base/zip/zipfile_judge.h"

namespace brevane::docs::nio::zip {
namespace {

using ::testing::ElementsAre;

// A failed assertion ends Put alone; the calling test is marked as failed but goes on.
void Put(const FileSystem& archive, std::string_view name, std::string_view content) {
  const ErrorOr<BufferedSink> sink = archive.OpenBufferedWrite(Path(name));
  ASSERT_TRUE(sink.ok() && sink->Write(content).ok() && sink->Close().ok());
}

ErrorOr<FileSystem> OpenBytes(std::string_view bytes) {
  return CreateZipFileSystem({.buffer = Buffer::Wrap(bytes)});
}

class ZipFileSystemTest : public testing::Test {
 protected:
  FileSystem Create(const std::string& path) {
    // The callback writes to the fixture, so a file system made here must go away before the
    // fixture does.
    const auto on_close = [this](ErrorRef outcome) { close_codes_.push_back(outcome.code()); };
    return CreateZipFileSystem({kZipCreateTruncate, path}, on_close).Take();
  }

  // Writes `path_` and returns its bytes.
  std::string Build(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    {
      // The block ends the archive's life before the file is read back; until then nothing lies at
      // `path_`.
      const FileSystem archive = Create(path_.text());
      for (const auto& [name, content] : entries) Put(archive, name, content);
    }
    return *ReadFile(path_);
  }

  ErrorOr<FileSystem> OpenAsFile(std::string_view bytes) {
    EXPECT_TRUE(WriteFileAtomically(path_, bytes).ok());
    return CreateZipFileSystem({.path = path_.text()});
  }

  const TemporaryDirectory directory_ = TemporaryDirectory::Create().Take();
  const Path path_ = directory_.path() / "a.zip";
  const Path local_ = directory_.path() / "local";
  // One code for each closed archive, in the order of closing.
  std::vector<int> close_codes_;
};

TEST_F(ZipFileSystemTest, PythonReadsWhatWeWrite) {
  const std::string large(2 * kSegmentSize + 5, 'x');  // It reaches the entry in several writes.
  ASSERT_TRUE(WriteFileAtomically(local_, "picture").ok());
  {
    const FileSystem archive = Create(path_.text());
    Put(archive, "/a/b/c.xml", "replaced");
    Put(archive, "a/é", "");
    // The same entry as "/a/b/c.xml" above once the slash is dropped. It replaces that content but
    // keeps its place, ahead of "a/é" in the list below.
    Put(archive, "a/b/c.xml", large);
    // The new size is visible before the archive is written, and whatever the case of the name.
    EXPECT_EQ(archive.GetFileStatus(Path("A/B/C.xml"))->size, std::ssize(large));
    // The first Put has already added "a/" and "a/b/", so nothing is left to add.
    EXPECT_EQ(*archive.NewDirectory(Path("a/b")), 0U);
    EXPECT_EQ(*archive.Copy(local_, Path("media/p")), 1U);
    // A copied entry is refused when the name is taken, unlike a written one, which replaces.
    EXPECT_EQ(archive.Copy(local_, Path("media/p")).code(), EntryRefusedError.code);
    EXPECT_EQ(archive.Copy(local_ / "none", Path("q")).code(), MissingFileError.code);
    EXPECT_EQ(archive.Remove(Path("a/é")).code(), NotSupportedError.code);
  }
  EXPECT_THAT(close_codes_, ElementsAre(0));

  const std::vector<JudgedEntry> entries = ReadWithZipfile(Format("'{}'", path_));
  std::vector<std::string> names;
  for (const JudgedEntry& entry : entries) names.push_back(entry.name);
  ASSERT_THAT(names, ElementsAre("a/", "a/b/", "a/b/c.xml", "a/é", "media/", "media/p"));
  EXPECT_TRUE(entries[2].content == large);
  // Method 8 is deflate, used for written entries; method 0, below, is stored, used for copied
  // files.
  EXPECT_EQ(entries[2].method, 8);
  EXPECT_EQ(entries[5].content, "picture");
  EXPECT_EQ(entries[5].method, 0);
}

// Each entry's deflated bytes, checksum and sizes, as libzip records them.
std::vector<std::tuple<std::string, zip_uint32_t, zip_uint64_t, std::string>> Deflated(
    const Path& path) {
  std::vector<std::tuple<std::string, zip_uint32_t, zip_uint64_t, std::string>> entries;
  zip_t* archive = zip_open(path.text().c_str(), ZIP_RDONLY, nullptr);
  EXPECT_NE(archive, nullptr);
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    EXPECT_EQ(zip_stat_index(archive, i, 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    std::string bytes(stat.comp_size, '\0');
    // With this flag libzip hands out the bytes as they lie in the archive, without inflating
    // them, so their number is `comp_size`.
    zip_file_t* file = zip_fopen_index(archive, i, ZIP_FL_COMPRESSED);
    EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), std::ssize(bytes));
    zip_fclose(file);
    entries.emplace_back(stat.name, stat.crc, stat.size, std::move(bytes));
  }
  // Lets go of the archive without writing anything.
  zip_discard(archive);
  return entries;
}

TEST_F(ZipFileSystemTest, AnEntryWrittenInPiecesIsDeflatedAsLibzipDeflatesItWhole) {
  std::string content;
  // The changing numbers keep the text from being one repeated pattern, which would compress too
  // evenly to show where the pieces were split.
  for (int i = 0; content.size() < 3 * kSegmentSize; ++i)
    content += Format("<c r=\"A{}\"/>", i * 7919);
  {
    const FileSystem archive = Create(path_.text());
    Put(archive, "whole", content);
    const ErrorOr<BufferedSink> sink = archive.OpenBufferedWrite(Path("pieces"));
    // The last piece may be shorter, as substr stops at the end of the content.
    for (size_t at = 0; at < content.size(); at += 1000) {
      ASSERT_TRUE(sink->Write(std::string_view(content).substr(at, 1000)).ok());
    }
    ASSERT_TRUE(sink->Close().ok());
    Put(archive, "empty", "");
  }
  const Path expected_path = directory_.path() / "libzip.zip";
  {
    zip_t* archive = zip_open(expected_path.text().c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : {std::pair<const char*, std::string_view>{"whole", content},
                                     {"pieces", content},
                                     {"empty", ""}}) {
      // The 0 leaves the memory with the caller. libzip reads it during zip_close, so `content`
      // has to last until then.
      zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
      const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
      ASSERT_GE(index, 0);
      // The level must be the one the file system deflates with, or the compressed bytes would
      // differ.
      zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kDeflateLevel);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }
  // Compares names, checksums, sizes and deflated bytes. The archives as wholes may differ, for
  // instance in their time stamps.
  EXPECT_EQ(Deflated(path_), Deflated(expected_path));
}

TEST_F(ZipFileSystemTest, LookUpIgnoresCaseAndSlashes) {
  // The names that differ only in case both stay in the package, so the lookup has two to choose
  // from; "word/" comes in as the parent of "word/d".
  const std::string bytes =
      Build({{"A.xml", "first"}, {"a.xml", "second"}, {"x\\y", "dos"}, {"word/d", "d"}});
  const FileSystem archive = *OpenBytes(bytes);
  EXPECT_EQ(*archive.ReadFile(Path("/a.XML")), "first");
  EXPECT_EQ(*archive.ReadFile(Path("x/y")), "dos");
  EXPECT_EQ(archive.GetFileStatus(Path("WORD"))->type, FileKind::kDirectory);
  // A directory entry can be opened like a file and has no content.
  EXPECT_EQ(*archive.ReadFile(Path("word")), "");
  // Writing "x\y" added no entry "x/", and a file in a folder does not imply one.
  EXPECT_FALSE(*archive.FileExists(Path("x")));
  EXPECT_EQ(archive.OpenRead(Path("x")).code(), MissingFileError.code);
  EXPECT_EQ(archive.GetFileStatus(Path("/")).code(), EmptyRequestError.code);
  // Asked for one file per name, it refuses the two, and names the later.
  const ErrorOr<FileSystem> refused =
      CreateZipFileSystem({.buffer = Buffer::Wrap(bytes), .one_file_per_name = true});
  EXPECT_EQ(refused.code(), TwiceNamedError.code);
  EXPECT_THAT(refused.error->message, testing::HasSubstr("two of its files are named a.xml"));
}

TEST_F(ZipFileSystemTest, DevicesOutliveTheirArchiveHarmlessly) {
  FileSystem archive = *OpenBytes(Build({{"f", "0123456789"}}));
  const Source source = *archive.OpenRead(Path("f"));
  // Left unread until the archive is gone, to show what a late first read gives.
  const Source orphan = *archive.OpenRead(Path("f"));
  const Sink sink = *archive.OpenWrite(Path("g"));
  Buffer buffer;
  EXPECT_EQ(source.Read(buffer, 0).code(), EmptyRequestError.code);
  // Ten bytes in reads of at most four come as 4, 4 and 2; the read after that reports the end.
  for (const int64_t count : {4, 4, 2}) EXPECT_EQ(*source.Read(buffer, 4), count);
  EXPECT_TRUE(IsEndOfFile(source.Read(buffer, 4)));
  EXPECT_TRUE(source.Close().ok());
  EXPECT_EQ(source.Read(buffer, 4).code(), ClosedError.code);

  // Drops the last copy, which closes the archive although a source and a sink are still held.
  archive = FileSystem();
  EXPECT_EQ(orphan.Read(buffer, 4).code(), EntryUnreadableError.code);
  // The sink's weak pointer finds no archive. The failed Close still counts as closing, so the
  // Write after it is refused as one on a closed device.
  EXPECT_EQ(sink.Close().code(), EntryNotWrittenError.code);
  EXPECT_EQ(sink.Write(buffer, 1).code(), IoDeviceAlreadyClosedError.code);
}

TEST_F(ZipFileSystemTest, NoFlippedByteYieldsWrongContent) {
  const std::string content = "some text, and some more text, and yet more text";
  ASSERT_TRUE(WriteFileAtomically(local_, content).ok());
  const std::string deflated = Build({{"f", content}});
  // The temporary file system closes at the end of the statement, so the loop's ReadFile sees the
  // finished package with the entry stored instead of deflated.
  EXPECT_TRUE(Create(path_.text()).Copy(local_, Path("f")).ok());
  for (const std::string& intact : {deflated, *ReadFile(path_)}) {
    int noticed = 0;
    for (size_t i = 0; i < intact.size(); ++i) {
      std::string damaged = intact;
      // Flips one bit of one byte, for each position in the package, headers included.
      damaged[i] ^= 0x10;
      const ErrorOr<FileSystem> archive = OpenBytes(damaged);
      if (!archive.ok()) continue;
      const ErrorOr<std::string> read = archive->ReadFile(Path("f"));
      // An error falls back to the right content and passes; what fails is a read that succeeds
      // with other bytes.
      EXPECT_EQ(read.GetOr(content), content) << "byte " << i;
      noticed += read.code() == EntryUnreadableError.code;
    }
    // Makes sure that reads did run into damage, and that the loop did not pass just because the
    // packages failed to open.
    EXPECT_GT(noticed, 20);
  }
}

TEST_F(ZipFileSystemTest, AnEntryYieldsNoMoreThanItDeclares) {
  const auto read_declaring = [&](int32_t size) {
    // In a directory header the signature takes 4 bytes, versions, flags, method and time 12, the
    // checksum 4 and the compressed size 4, so the uncompressed size starts at 4 + 12 + 4 + 4 =
    // 24.
    constexpr size_t kSizeInDirectory = 24;
    std::string bytes = Build({{"f", std::string(100000, ' ')}});
    // The directory follows the entries' data, so the last such signature is the header of "f".
    bytes.replace(bytes.rfind("PK\x01\x02") + kSizeInDirectory, sizeof(size),
                  Buffer().WriteInt32(size, Endian::kLittleEndian).ReadUtf8());
    return OpenBytes(bytes)->ReadFile(Path("f")).code();
  };
  EXPECT_EQ(read_declaring(100000), 0);
  // Declaring too little fails like declaring one byte too many: the read is not cut to 10 bytes
  // and passed off as complete.
  EXPECT_EQ(read_declaring(10), EntryUnreadableError.code);
  EXPECT_EQ(read_declaring(100001), EntryUnreadableError.code);
  EXPECT_EQ(read_declaring(INT32_MAX), EntryTooLargeError.code);
}

TEST_F(ZipFileSystemTest, JunkAfterTheEndIsDropped) {
  const std::string intact = Build({{"f", "text"}});
  // A package without a comment ends in its two-byte comment length. They are replaced by the
  // length 2, low byte first, and the text "hi"; the explicit 4 is needed as the literal holds a
  // zero byte.
  const std::string commented = intact.substr(0, intact.size() - 2) + std::string("\x02\0hi", 4);
  for (const std::string& start : {intact, commented}) {
    // More than 65535 bytes, the longest comment the format allows, so the junk cannot pass for
    // part of one.
    const ErrorOr<FileSystem> archive = OpenAsFile(start + std::string(70000, ' '));
    ASSERT_EQ(archive.code(), 0);
    EXPECT_EQ(*archive->ReadFile(Path("f")), "text");
  }
  // The first is one byte shorter than an end record, the second has lost its end record, and the
  // third does not start like an archive.
  for (const std::string& hopeless :
       {intact.substr(0, 21), intact.substr(0, intact.size() - 22), std::string(99, 'x')}) {
    EXPECT_EQ(OpenAsFile(hopeless).code(), NotAnArchiveError.code);
  }
  // Here the folder exists and the file does not; in the next case `local_` itself is the missing
  // folder.
  EXPECT_EQ(CreateZipFileSystem({.path = local_.text()}).code(), NoSuchFileError.code);
  EXPECT_EQ(CreateZipFileSystem({kZipCreateTruncate, (local_ / "a.zip").text()}).code(),
            NoSuchFileError.code);
}

TEST_F(ZipFileSystemTest, ABareFileNameIsInTheWorkingDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory_.path().text());
  // The temporary archive closes at the end of this statement, so the file is there for the next
  // one.
  Put(Create("a.docx"), "f", "text");
  const ErrorOr<FileSystem> archive = CreateZipFileSystem({.path = "a.docx"});
  EXPECT_EQ(archive.GetOr(FileSystem()).ReadFile(Path("f")).GetOr(""), "text");
  // The working directory belongs to the whole process, so later tests would otherwise inherit
  // this one.
  std::filesystem::current_path(before);
}

TEST_F(ZipFileSystemTest, AFailedCloseIsReported) {
  ASSERT_TRUE(WriteFileAtomically(local_, "gone").ok());
  {
    const FileSystem archive = Create(path_.text());
    // Succeeds because the file exists now; its bytes are wanted only at the close, by which time
    // it has been removed.
    EXPECT_TRUE(archive.Copy(local_, Path("f")).ok());
    EXPECT_TRUE(GetLocalFileSystem().Remove(local_).ok());
  }
  // Exactly one report, and with a code taken from libzip.
  EXPECT_THAT(close_codes_, ElementsAre(testing::Gt(kLibzipErrorBase)));
  EXPECT_FALSE(*GetLocalFileSystem().FileExists(path_));
}

// The package takes the place of the file it replaces as a whole, with that file's mode, or with
// the default mode under the process's mask; nothing is left beside it, also after a failure.
TEST_F(ZipFileSystemTest, AWrittenArchiveReplacesItsFileWhole) {
  const auto mode = [](const Path& path) {
    struct stat status;
    // A missing file gives 0, which matches none of the modes expected below.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t{0};
  };
  const auto files = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path().text())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  };
  // Fixes the mask for the test: a new file then gets 0666 less 022, which is 0644, whatever the
  // environment sets.
  const mode_t mask = ::umask(022);
  Build({{"f", "one"}});
  EXPECT_EQ(mode(path_), 0644u);
  // A mode that differs from the default, so that the next package shows whether it was carried
  // over.
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  Build({{"f", "two"}});
  EXPECT_EQ(mode(path_), 0600u);
  EXPECT_EQ(CreateZipFileSystem({.path = path_.text()}).Take().ReadFile(Path("f")).GetOr(""),
            "two");
  EXPECT_THAT(files(), ElementsAre("a.zip"));

  ASSERT_TRUE(WriteFileAtomically(local_, "gone").ok());
  {
    const FileSystem archive = Create(path_.text());
    EXPECT_TRUE(archive.Copy(local_, Path("f")).ok());
    EXPECT_TRUE(GetLocalFileSystem().Remove(local_).ok());
  }
  // The failed package leaves the one before it as it was.
  EXPECT_EQ(CreateZipFileSystem({.path = path_.text()}).Take().ReadFile(Path("f")).GetOr(""),
            "two");
  EXPECT_THAT(files(), ElementsAre("a.zip"));

  // A package without entries is no file at all, as libzip writes it.
  {
    const FileSystem archive = Create(path_.text());
  }
  // The package from before is removed as well, and not kept as it was after the failed close.
  EXPECT_FALSE(*GetLocalFileSystem().FileExists(path_));
  EXPECT_THAT(files(), ElementsAre());
  EXPECT_EQ(close_codes_.front(), 0);
  ::umask(mask);
}

// A commit that the rename refuses is reported, and takes away the file it wrote and only that: a
// file that takes the same name afterwards is left alone by the rollback that follows.
TEST_F(ZipFileSystemTest, AFailedCommitRemovesOnlyWhatItWrote) {
  zip_error_t error;
  zip_error_init(&error);
  // Drives the source by hand, without an archive, so that the folder can be changed between the
  // write and the commit.
  zip_source_t* source = NewArchiveFile(path_.text(), &error);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(zip_source_begin_write(source), 0);
  ASSERT_EQ(zip_source_write(source, "PK", 2), 2);
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(directory_.path().text())) {
    written.push_back(entry.path());
  }
  // Nothing has been made at `path_` yet, so the one file in the folder is the one being written,
  // whose name cannot be known beforehand.
  ASSERT_EQ(written.size(), 1u);
  // A folder that holds a file cannot be renamed over.
  std::filesystem::create_directory(path_.text());
  ASSERT_TRUE(WriteFileAtomically(path_ / "kept", "x").ok());

  EXPECT_LT(zip_source_commit_write(source), 0);
  // Read before the source is freed, as the error belongs to it.
  EXPECT_EQ(zip_error_code_zip(zip_source_error(source)), ZIP_ER_RENAME);
  EXPECT_FALSE(std::filesystem::exists(written[0]));
  // Takes over the name that the failed commit has just given up.
  ASSERT_TRUE(WriteFileAtomically(Path(written[0].string()), "another's").ok());
  zip_source_rollback_write(source);
  // Freeing discards an unfinished file too, so the check below covers this step as well as the
  // rollback.
  zip_source_free(source);
  EXPECT_EQ(ReadFile(Path(written[0].string())).GetOr(""), "another's");
  zip_error_fini(&error);
}

}  // namespace
}  // namespace brevane::docs::nio::zip
