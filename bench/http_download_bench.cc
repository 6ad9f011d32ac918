// Fetching one large body through the HTTP client, block by block as downloads do. The address
// comes from HTTP_BENCH_URL (bench/http_download.py serves one and compares with curl).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>

#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "collab/core/base/network/http/http_client.h"

namespace brevane::docs::core::network::http {
namespace {

// Fetches the body over and over with one client, reading it in blocks that are counted and
// dropped, and reports the throughput beside the growth of the process's peak memory. The first
// failed request or read ends the benchmark with its error.
constexpr long long kReadSize = 512 << 10;

// This is a high-water mark that does not fall when memory is freed; Linux gives it in kilobytes.
int64_t PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_DownloadBody(benchmark::State& state) {
  const char* url = std::getenv("HTTP_BENCH_URL");
  if (url == nullptr) {
    state.SkipWithError("HTTP_BENCH_URL is not set");
    return;
  }
  SetLogEnabled(false);
  HttpClient client(HttpClientOptions{});
  // Taken after the client is made, so that the growth leaves out the client's construction and
  // whatever ran earlier.
  const int64_t rss_before = PeakRssKb();
  int64_t bytes = 0;
  for (auto _ : state) {
    ErrorOr<HttpResponse> response = client.Get(Url(url));
    if (!response.ok()) {
      state.SkipWithError(response.ToString().c_str());
      return;
    }
    nio::Buffer buffer;
    for (;;) {
      ErrorOr<long long> read = (*response)->Read(buffer, kReadSize);
      if (!read.ok()) {
        state.SkipWithError(read.ToString().c_str());
        return;
      }
      // A read of zero bytes marks the end of the body.
      if (*read == 0) break;
      bytes += *read;
      // The block goes once it is counted, so this loop never holds the whole body.
      buffer.Clear();
    }
  }
  state.SetBytesProcessed(bytes);
  state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakRssKb() - rss_before);
}
// Real time is used because waiting for the network takes hardly any CPU time.
BENCHMARK(BM_DownloadBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace brevane::docs::core::network::http
