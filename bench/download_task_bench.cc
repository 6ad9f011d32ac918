// Downloading one large resource into the file cache, as the downloader does: the body streams
// from the response into the cache file. The address comes from DOWNLOAD_BENCH_URL
// (bench/download_task.py serves one and compares with curl writing to a file).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/common/download/download_task.h"

namespace brevane::docs::core::network::download {
namespace {

int64_t PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_DownloadIntoCache(benchmark::State& state) {
  const char* url = std::getenv("DOWNLOAD_BENCH_URL");
  if (url == nullptr) {
    state.SkipWithError("DOWNLOAD_BENCH_URL is not set");
    return;
  }
  SetLogEnabled(false);
  const auto folder = nio::TemporaryDirectory::Create(nio::Path(std::getenv("PWD")));
  const auto client = std::make_shared<http::HttpClient>(http::HttpClientOptions{});
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto cache = std::make_shared<cache::FileCache>(folder->path(), nullptr);
    const UrlResource resource(http::Url(url), "bench");
    int code = -1;
    const auto task = std::make_shared<DownloadTask>(resource, client, cache, nullptr);
    DownloadRequest request(resource, [&](const UrlResource&, ErrorOr<DownloadResponse> result) {
      code = result.code();
      if (result.ok()) bytes += result->resource.size;
    });
    task->AddRequest(request, 1);
    task->OnStart();
    if (code != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    state.PauseTiming();
    static_cast<void>(cache->Delete("bench"));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_DownloadIntoCache)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace brevane::docs::core::network::download
