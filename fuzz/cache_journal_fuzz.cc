// A download cache's journal is read back from disk at every start, whatever a crash or another
// program left there: no byte sequence may crash the reader, or send a write outside the folder.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/common/download/cache/journal.h"

using namespace brevane::docs;
using namespace brevane::docs::core::network::cache;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const nio::TemporaryDirectory folder = [] {
    SetLogEnabled(false);
    return nio::TemporaryDirectory::Create().Take();
  }();
  const std::string journal_path = folder.path().text() + "/" + std::string(kJournalFile);
  std::ofstream(journal_path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  CacheJournal journal(folder.path().text(), {});
  for (const JournalEntity& entity : journal.GetEntityList()) {
    (void)journal.Find(entity.key);
    (void)entity.ToString(false);
  }
  (void)journal.Upsert("key", std::string(size % 200, 'd'));
  (void)journal.Delete("key");
  return 0;
}
