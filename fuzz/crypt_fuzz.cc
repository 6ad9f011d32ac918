// Strangers' files: no bytes may crash, hang or exhaust the detection of file types, the compound
// file readers or the decryption of packages.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/ooxml/io/crypt/decryptor.h"
#include "collab/ooxml/io/crypt/file_type.h"
#include "collab/ooxml/io/crypt/ole/ole_file.h"

namespace {

namespace crypt = brevane::docs::ooxml::crypt;
namespace compound_storage = brevane::docs::compound_storage;

// Detection and the lenient reader read files by path.
const std::string& ScratchPath() {
  static const std::string path = "/tmp/crypt_fuzz_" + std::to_string(getpid());
  return path;
}

void ReadLeniently(const std::string& path) {
  compound_storage::Storage storage(path);
  if (!storage.open(false, false)) return;
  static_cast<void>(storage.entries_with_prefix("/"));
  for (const std::string& name : storage.GetAllStreams("/")) {
    compound_storage::Stream stream(&storage, name);
    unsigned char bytes[512];
    for (int i = 0; i < 64 && stream.read(bytes, sizeof(bytes)) > 0; ++i) {
    }
    stream.seek(0);
    static_cast<void>(stream.getch());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brevane::docs::SetLogEnabled(false);
  const std::string& path = ScratchPath();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    static_cast<void>(crypt::ReadFileType(path));
    static_cast<void>(crypt::CheckOOXMLFileIsEncrypt(path));
    ReadLeniently(path);
    std::remove(path.c_str());
  }

  // The whole input as a compound file, and its package decrypted.
  const auto file = crypt::ole::OleFile::FromData(crypt::Bytes(data, data + size));
  if (!file->Init()) static_cast<void>(crypt::DecryptOle(file, "password"));

  // The input as the two streams: the length of the first, in two bytes, then both.
  if (size >= 2) {
    const size_t info_size = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    crypt::Bytes info(data + 2, data + 2 + info_size);
    crypt::Bytes package(data + 2 + info_size, data + size);
    static_cast<void>(crypt::DecryptorFactory()
                          .CreateDecryptor(std::move(info), std::move(package))
                          ->Decrypt("password"));
  }
  return 0;
}
