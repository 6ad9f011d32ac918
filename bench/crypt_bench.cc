// Every protected package is decrypted on import and encrypted on export: most of the cost is the
// 100000 hashes of the key derivation, the rest grows with the package.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/crypt/agile_encryptor.h"
#include "collab/ooxml/io/crypt/decryptor.h"

namespace brevane::docs::ooxml::crypt {
namespace {

struct Files {
  explicit Files(int64_t size) { std::ofstream(plain, std::ios::binary) << std::string(size, 'x'); }
  nio::TemporaryDirectory dir = nio::TemporaryDirectory::Create().Take();
  std::string plain = (dir.path() / "plain").text();
  std::string encrypted = (dir.path() / "encrypted").text();
};

void Encrypt(benchmark::State& state) {
  SetLogEnabled(false);
  const Files files(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(EncryptPackageFile(files.plain, "password", files.encrypted));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Decrypt(benchmark::State& state) {
  SetLogEnabled(false);
  const Files files(state.range(0));
  if (EncryptPackageFile(files.plain, "password", files.encrypted)) state.SkipWithError("encrypt");
  for (auto _ : state) benchmark::DoNotOptimize(DecryptFile(files.encrypted, "password"));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Encrypt)->Arg(1 << 10)->Arg(20 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(Decrypt)->Arg(1 << 10)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::crypt
