// Every encrypted package of the corpus, against msoffcrypto-tool.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"

namespace brevane::docs::ooxml::crypt {
namespace {

// One row of the manifest, with the path already joined to the corpus folder.
struct CorpusFile {
  std::string path;
  std::string password;
  std::string features;
};

// The rows of the manifest for files in `folder`.
std::vector<CorpusFile> ReadManifest(std::string_view folder) {
  const std::string root = BREVANE_SHARED_DIR "/corpus/";
  // If the manifest cannot be opened, the loop ends at once and the list is empty; the minimum
  // counts at the end of the test then fail.
  std::ifstream manifest(root + "manifest.tsv");
  std::vector<CorpusFile> files;
  for (std::string line; std::getline(manifest, line);) {
    std::vector<std::string> fields;
    // Splits at tabs and keeps empty fields, so an empty column does not shift the later ones:
    // "a", two tabs and "b" give three fields. For the last field substr cuts the overlong count
    // to what is left.
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // The slash keeps a folder whose name merely begins with the same letters from matching. The
    // size check comes first, as fields 3 and 4 are read below.
    if (fields.size() >= 5 && fields[0].starts_with(std::string(folder) + "/")) {
      files.push_back({root + fields[0], fields[3], fields[4]});
    }
  }
  return files;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What msoffcrypto-tool decrypts the file to, or nothing when it cannot.
std::optional<std::string> Judge(const std::string& path, const std::string& password,
                                 const nio::Path& scratch) {
  constexpr std::string_view kScript = R"(
import sys, msoffcrypto
with open(sys.argv[1], "rb") as source, open(sys.argv[3], "wb") as target:
    office = msoffcrypto.OfficeFile(source)
    office.load_key(password=sys.argv[2])
    office.decrypt(target)
)";
  const std::string out = (scratch / "judged").text();
  // The script stands between single quotes for the shell, so it must hold none itself; its own
  // strings use double quotes.
  const std::string command =
      Format("/usr/bin/python3 -c '{}' '{}' '{}' '{}' 2>/dev/null", kScript, path, password, out);
  // A missing interpreter or module also ends in a nonzero status, so it looks the same as a file
  // the tool cannot decrypt.
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return ReadAll(out);
}

TEST(DecryptorCorpusTest, DecryptsAsMsoffcryptoDoes) {
  SetLogEnabledLevel(LogLevel::kWarning);
  const nio::TemporaryDirectory scratch = nio::TemporaryDirectory::Create().Take();
  int decrypted = 0;
  int judged = 0;
  for (const CorpusFile& file : ReadManifest("encrypted")) {
    SCOPED_TRACE(file.path);
    // The legacy files carry their encryption inside their own streams.
    if (file.features.starts_with("rc4")) {
      EXPECT_NE(ReadFileType(file.path), kEncryptedOOXML);
      continue;
    }
    EXPECT_EQ(ReadFileType(file.path), kEncryptedOOXML);
    EXPECT_TRUE(CheckOOXMLFileIsEncrypt(file.path));
    const ErrorOr<nio::Buffer> plain = DecryptFile(file.path, file.password);
    // Ends the whole test at the first file that does not decrypt, since the lines below need its
    // content.
    ASSERT_TRUE(plain.ok()) << plain.ToString();
    ++decrypted;
    const std::string ours = plain->Clone().ReadUtf8();
    // A decrypted package is a ZIP archive, so its signature is a check that holds even when there
    // is no judgement to compare with.
    EXPECT_TRUE(ours.starts_with("PK\x03\x04"));
    if (const std::optional<std::string> theirs = Judge(file.path, file.password, scratch.path())) {
      EXPECT_EQ(ours, *theirs);
      ++judged;
    }
    // The added letter makes a password that is wrong but not empty, so the refusal has to come
    // from the check of the password itself.
    EXPECT_EQ(DecryptFile(file.path, file.password + "x").code(), kInvalidPasswordError.code);
    EXPECT_EQ(DecryptFile(file.path, "").code(), kEmptyPasswordError.code);
  }
  // Without these minimums an empty list, or a machine without the tool, would let the test pass
  // having compared nothing. The second allows one file fewer to be judged than decrypted.
  EXPECT_GE(decrypted, 15);
  EXPECT_GE(judged, 14);
}

}  // namespace
}  // namespace brevane::docs::ooxml::crypt
