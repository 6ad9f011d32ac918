// The HTTP client and the download task against a server that lies about lengths and ranges,
// sends without end or a byte at a time. Each case is a script of the server and what the client
// must make of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/http/http_connection.h"
#include "collab/core/base/network/testing/canned_server.h"
#include "collab/core/base/network/testing/waiting.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/download/cache/file_cache.h"
#include "collab/core/common/download/download_task.h"
#include "collab/core/common/download/testing/download_server.h"

namespace brevane::docs::core::network::download {
namespace {

using Reply = CannedServer::Reply;

constexpr int64_t kBodyLimit = 1 << 20;
constexpr std::string_view kWhole = "0123456789";
constexpr std::string_view kChunkedHello = "5\r\nhello\r\n0\r\n\r\n";
// A 100 Continue and a 103 Early Hints whose fields frame a body that, as an interim answer's, it
// has not.
constexpr std::string_view kInterim =
    "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n"
    "Content-Length: 3\r\n\r\n";

Reply Head(std::string_view fields, std::string_view body = "", bool close = true) {
  return {.bytes = Format("HTTP/1.1 200 OK\r\n{}\r\n\r\n{}", fields, body), .close = close};
}

// A head with `fields`, then `tail` `repeat` times (for ever when negative), each after `pause`.
Reply Drip(std::string_view fields, std::string tail, int repeat,
           std::chrono::milliseconds pause = {}) {
  Reply reply = Head(fields, "", false);
  reply.tail = std::move(tail);
  reply.repeat = repeat;
  reply.pause = pause;
  return reply;
}

// The first five of ten bytes, after the head, so that they reach the cache before the end.
Reply CutAnswer() {
  Reply reply = Drip("Content-Length: 10\r\nETag: \"e\"", std::string(kWhole.substr(0, 5)), 1,
                     std::chrono::milliseconds(50));
  reply.close = true;
  return reply;
}

Reply Partial(std::string_view range, std::string_view body) {
  return {.bytes = Format("HTTP/1.1 206 Partial Content\r\nContent-Length: {}\r\n"
                          "Content-Range: bytes {}\r\nETag: \"e\"\r\n\r\n{}",
                          body.size(), range, body),
          .close = true};
}

// How a case's answer is read: as text, blocking as the network detector reads its probes and
// without blocking, or by a download into the cache.
enum class Road { kText, kDownload };

struct Case {
  std::string_view name;
  Road road;
  // The server's answer to the `index`th request it gets, `from` being where its Range starts (-1
  // for none).
  std::function<Reply(int index, int64_t from)> script;
  int32_t code;                 // of the outcome; 0 for success
  std::string_view saved = "";  // what a successful download delivers
  int64_t read_timeout_ms = 5000;
  int64_t request_timeout_ms = 0;
};

const Case kCases[] = {
    {"a head without end", Road::kText,
     [](int, int64_t) {
       Reply reply{.bytes = "HTTP/1.1 200 OK\r\n"};
       reply.tail = Format("X-Filler: {}\r\n", std::string(1000, 'y'));
       reply.repeat = -1;
       return reply;
     },
     http::SocketReadLimitError.code},
    {"a body cut short", Road::kText,
     [](int, int64_t) { return Head("Content-Length: 100", "only ten b"); }, 17001},
    {"a chunk larger than memory", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked", "4000000000000000\r\nabc"); },
     17001},
    {"a negative chunk", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked", "-5\r\n"); },
     http::kChunkSizeFormatErrorCode},
    // Only the silent server is left to the read time-out: the others end on their fault.
    {"a silent server", Road::kText,
     [](int, int64_t) {
       return Reply{.close = true, .repeat = 1, .pause = std::chrono::seconds(10)};
     },
     http::SocketReadTimeoutError.code, "", 500},
    {"length with a stray letter", Road::kText,
     [](int, int64_t) { return Head("Content-Length: 5x", "hello"); },
     http::HttpContentLengthError.code},
    {"negative length", Road::kDownload,
     [](int, int64_t) { return Head("Content-Length: -1", "hello"); },
     http::HttpContentLengthError.code},
    {"two lengths that differ", Road::kDownload,
     [](int, int64_t) { return Head("Content-Length: 5\r\nContent-Length: 3", "hello"); },
     http::HttpContentLengthError.code},
    {"length past the limit", Road::kDownload,
     [](int, int64_t) { return Head(Format("Content-Length: {}", kBodyLimit + 1), "x"); },
     http::HttpBodyLimitError.code},
    {"endless chunks into memory", Road::kText,
     [](int, int64_t) {
       return Drip("Transfer-Encoding: chunked", Format("1000\r\n{}\r\n", std::string(4096, 'c')),
                   -1);
     },
     http::HttpBodyLimitError.code},
    {"endless chunks onto disk", Road::kDownload,
     [](int, int64_t) {
       return Drip("Transfer-Encoding: chunked", Format("1000\r\n{}\r\n", std::string(4096, 'c')),
                   -1);
     },
     http::HttpBodyLimitError.code},
    {"a body until close past the limit", Road::kDownload,
     [](int, int64_t) { return Drip("Content-Type: image/png", std::string(65536, 'u'), -1); },
     http::HttpBodyLimitError.code},
    {"a byte at a time, within every read time-out", Road::kDownload,
     [](int, int64_t) {
       return Drip("Content-Length: 1000", "s", 1000, std::chrono::milliseconds(50));
     },
     http::RequestDeadlineError.code, "", 1000, 400},
    {"a byte at a time, to the text", Road::kText,
     [](int, int64_t) {
       return Drip("Transfer-Encoding: chunked", "1\r\ns\r\n", 1000, std::chrono::milliseconds(50));
     },
     http::RequestDeadlineError.code, "", 1000, 400},
    // How the head frames the body: each field read as RFC 9112 writes it, not as one spelling.
    {"chunked without a blank after the colon", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding:chunked", kChunkedHello); }, 0, "hello"},
    {"chunked with a blank after it", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked ", kChunkedHello); }, 0, "hello"},
    {"identity, then chunked", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: identity, chunked", kChunkedHello); }, 0,
     "hello"},
    {"chunked on a folded line", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: identity,\r\n chunked", kChunkedHello); },
     0, "hello"},
    {"a coding the client cannot decode", Road::kText,
     [](int, int64_t) { return Head("Transfer-Encoding: gzip, chunked", kChunkedHello); },
     http::HttpTransferCodingError.code},
    {"a length of nothing, then more", Road::kText,
     [](int, int64_t) { return Head("Content-Length:0", "EXTRA"); }, 0, ""},
    {"a part nobody asked for", Road::kText,
     [](int, int64_t) { return Partial("5-9/10", kWhole.substr(5)); }, http::kHttpStatusErrorCode},
    {"a part nobody asked for, downloaded", Road::kDownload,
     [](int, int64_t) { return Partial("5-9/10", kWhole.substr(5)); },
     InvalidPartialResponseError.code},
    {"a length beside chunks", Road::kDownload,
     [](int, int64_t) {
       return Head("Content-Length: 5\r\nTransfer-Encoding:chunked", kChunkedHello);
     },
     0, "hello"},
    {"a length that the chunks belie", Road::kDownload,
     [](int, int64_t) {
       return Head("Content-Length: 3\r\nTransfer-Encoding: chunked", kChunkedHello);
     },
     0, "hello"},
    // A body without a length is whole when its end is the one its framing gives.
    {"chunks without a length", Road::kDownload,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked", kChunkedHello); }, 0, "hello"},
    {"chunks cut before the last", Road::kDownload,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked", "5\r\nhello\r\n"); }, 17001},
    {"a body until the server closes", Road::kDownload,
     [](int, int64_t) { return Head("Content-Type: image/png", "hello"); }, 0, "hello"},
    // Interim answers come before the final one, which alone has a body.
    {"interim answers, then the final one", Road::kText,
     [](int, int64_t) {
       return Reply{
           .bytes = std::string(kInterim) + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
           .close = true};
     },
     0, "hello"},
    {"interim answers, then the final one, downloaded", Road::kDownload,
     [](int, int64_t) {
       return Reply{.bytes = std::string(kInterim) + "HTTP/1.1 200 OK\r\nETag: \"e\"\r\n" +
                             "Content-Length: 5\r\n\r\nhello",
                    .close = true};
     },
     0, "hello"},
    {"interim answers without end", Road::kText,
     [](int, int64_t) { return Reply{.tail = "HTTP/1.1 100 Continue\r\n\r\n", .repeat = -1}; },
     http::kHttpStatusErrorCode},
    {"a switch of protocols nobody asked for", Road::kDownload,
     [](int, int64_t) {
       return Reply{.bytes =
                        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                        "Connection: Upgrade\r\n\r\nHTTP/1.1 200 OK\r\n"
                        "Content-Length: 5\r\n\r\nhello",
                    .close = true};
     },
     http::kHttpStatusErrorCode},
    // The first answer stops half way; the range that resumes it is answered with the start.
    {"a range that does not continue the cached part", Road::kDownload,
     [](int index, int64_t from) {
       if (index == 0) return CutAnswer();
       if (from < 0) return Head("Content-Length: 10\r\nETag: \"e\"", kWhole);
       return Partial("0-4/10", kWhole.substr(0, 5));
     },
     0, kWhole},
    {"a range of another total", Road::kDownload,
     [](int index, int64_t from) {
       if (index == 0) return CutAnswer();
       if (from < 0) return Head("Content-Length: 10\r\nETag: \"e\"", kWhole);
       return Partial(Format("{}-11/12", from), "56789xy");
     },
     0, kWhole},
    {"a range that stops short of the end", Road::kDownload,
     [](int index, int64_t from) {
       if (index == 0) return CutAnswer();
       if (from < 0) return Head("Content-Length: 10\r\nETag: \"e\"", kWhole);
       return Partial(Format("{}-8/10", from), kWhole.substr(5, 4));
     },
     0, kWhole},
    {"a range that does continue it", Road::kDownload,
     [](int index, int64_t from) {
       if (index == 0) return CutAnswer();
       if (from != 5) return Head("Content-Length: 10\r\nETag: \"e\"", "wrong-road");
       return Partial("5-9/10", kWhole.substr(5));
     },
     0, kWhole},
    // Heads and chunks that readers may take apart in different ways are refused, not guessed at.
    {"a status line of another version", Road::kDownload,
     [](int, int64_t) {
       return Reply{.bytes = "HTTP/2 200 OK\r\nContent-Length: 5\r\n\r\nhello", .close = true};
     },
     http::kHttpStatusErrorCode},
    {"a blank before a colon", Road::kDownload,
     [](int, int64_t) { return Head("Content-Length : 5", "hello"); },
     http::HttpHeadMalformedError.code},
    {"a bare CR in a field", Road::kText,
     [](int, int64_t) { return Head("Content-Type: text/html\rContent-Length: 1", "hello"); },
     http::HttpHeadMalformedError.code},
    {"a chunk size with a sign", Road::kDownload,
     [](int, int64_t) { return Head("Transfer-Encoding: chunked", "+5\r\nhello\r\n0\r\n\r\n"); },
     http::kChunkSizeFormatErrorCode},
    {"trailers without end", Road::kDownload,
     [](int, int64_t) {
       Reply reply =
           Drip("Transfer-Encoding: chunked", Format("X-T: {}\r\n", std::string(1000, 't')), -1);
       reply.bytes += "5\r\nhello\r\n0\r\n";
       return reply;
     },
     http::SocketReadLimitError.code},
    {"a head whose lines end in LF", Road::kDownload,
     [](int, int64_t) {
       return Reply{.bytes = "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", .close = true};
     },
     0, "hello"},
};

class HostileServerTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    SetLogEnabled(false);
    testing::UseLoopbackProbe();
  }

  std::shared_ptr<http::HttpClient> Client(const Case& c) const {
    return std::make_shared<http::HttpClient>(
        http::HttpClientOptions{.socket_options = {5000, c.read_timeout_ms, 5000},
                                .concurrency = 2,
                                .retry_count = 0,
                                .request_timeout_ms = c.request_timeout_ms,
                                .max_body_size = kBodyLimit});
  }

  // Downloads the resource once (and once more when the script cuts its first answer), as the
  // downloader would; the outcome's code and what was delivered.
  std::pair<int32_t, std::string> Download(const Case& c, const std::string& url) {
    const nio::TemporaryDirectory folder = nio::TemporaryDirectory::Create().Take();
    std::filesystem::create_directories((folder.path() / "cache").text());
    const auto cache = std::make_shared<cache::FileCache>(folder.path() / "cache", nullptr,
                                                          device::GetGlobalRegulatedFileSystem());
    const UrlResource resource(http::Url(url), "k");
    std::pair<int32_t, std::string> outcome{-1, ""};
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto task =
          std::make_shared<DownloadTask>(resource, Client(c), cache, [](auto, const auto&) {});
      DownloadRequest request(resource, [&](const UrlResource&, ErrorOr<DownloadResponse> got) {
        outcome = {got.code(), got.val ? testing::ReadWholeFile(got->path.text()) : ""};
      });
      EXPECT_EQ(task->AddRequest(request, 1), 1);
      task->OnStart();
      // Only a cut first answer leaves a part to resume.
      if (outcome.first == 0 || !cache->Find("k").ok()) break;
    }
    return outcome;
  }
};

TEST_P(HostileServerTest, RefusesWhatItCannotTrust) {
  const Case& c = GetParam();
  std::atomic<int> requests = 0;
  CannedServer server([&](const CannedServer::Request& request) {
    constexpr std::string_view kRange = "\r\nRange: bytes=";
    const size_t at = request.head.find(kRange);
    const int64_t from =
        at == std::string::npos ? -1 : std::atoll(request.head.c_str() + at + kRange.size());
    return std::optional(c.script(requests++, from));
  });
  const std::string url = server.UrlOf("/resource");
  // A deadline ends the request then, long before a server that drips for a minute is done.
  const auto ends_in_time = [&c](std::chrono::steady_clock::time_point started) {
    if (c.request_timeout_ms <= 0) return;
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(c.request_timeout_ms) + kLoadSlack);
  };
  if (c.road == Road::kText) {
    // Blocking and without blocking, each through a client that goes before its response.
    for (const bool blocking : {true, false}) {
      SCOPED_TRACE(blocking ? "blocking" : "asynchronous");
      const auto started = std::chrono::steady_clock::now();
      ErrorOr<http::HttpResponse> response = Client(c)->Get(http::Url(url));
      ErrorOr<std::string> body = ErrorOr<std::string>(response.error);
      if (response.ok() && blocking) body = (*response)->ReceiveBodyAsString();
      if (response.ok() && !blocking) {
        std::promise<ErrorOr<std::string>> received;
        (*response)->ReceiveBodyAsync([&](ErrorOr<std::string> got) { received.set_value(got); });
        body = received.get_future().get();
      }
      EXPECT_EQ(body.code(), c.code) << body.ToString();
      if (c.code == 0 && body.ok()) EXPECT_EQ(*body, c.saved);
      ends_in_time(started);
    }
  } else {
    const auto started = std::chrono::steady_clock::now();
    const auto [code, saved] = Download(c, url);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(saved, c.saved);
    ends_in_time(started);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileServerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name(info.param.name);
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace brevane::docs::core::network::download
