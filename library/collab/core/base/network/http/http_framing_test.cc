// Answers that a broken or hostile server frames wrongly, each read by the blocking and the
// asynchronous body reception, over plain TCP and TLS: the client delivers the whole body or
// fails, and whatever it does not take as the answer never becomes the answer to the next request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/http/http_connection.h"
#include "collab/core/base/network/testing/canned_server.h"
#include "collab/core/base/network/testing/test_certificates.h"

namespace brevane::docs::core::network::http {
namespace {

using Reply = CannedServer::Reply;

// The answer that a second request gets; the first answer's stray bytes must not stand for it.
constexpr std::string_view kNext = "fine";
// A complete, well-formed answer, so a client that left these bytes on a reused connection would
// parse them without error and return "stray" where kNext is expected.
constexpr std::string_view kStray = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray";

// `head` comes without its last line end: the format adds that and the empty line that closes the
// head.
Reply Answer(std::string_view head, std::string_view body, bool close = false) {
  return {.bytes = Format("{}\r\n\r\n{}", head, body), .close = close};
}

// A 200 with `fields`, kept alive, and `body`.
Reply Ok(std::string_view fields, std::string_view body, bool close = false) {
  // The explicit keep-alive lets the client reuse the connection, so a case that still expects two
  // connections shows that something else in the answer ruled out reuse.
  return Answer(Format("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n{}", fields), body, close);
}

// `body` is the raw chunk framing, sizes and line ends included, so that a case can break any part
// of it.
Reply Chunked(std::string_view body, bool close = false) {
  return Ok("Transfer-Encoding: chunked", body, close);
}

// `reply`, then `later` after a pause, the connection held open.
Reply Later(Reply reply, std::string_view later) {
  // The tail goes out once, 50 milliseconds after the answer, when the client may already have put
  // the connection back as idle.
  reply.tail = std::string(later);
  reply.repeat = 1;
  reply.pause = std::chrono::milliseconds(50);
  return reply;
}

// Without retries each failure reaches the test. A retry would be the server's second request, get
// kNext and turn an expected failure into a success.
HttpClientOptions Options() {
  HttpClientOptions options;
  // Time enough for a loaded machine: no case here waits on a time-out.
  options.socket_options = {10000, 10000, 10000};
  options.concurrency = 2;
  options.retry_count = 0;
  options.request_timeout_ms = 10000;
  return options;
}

// Folds every result into one string, so that a case can name a body or an error code in the same
// field. A failed exchange is reported before any body is read, even if the error holds a
// response, as it does for a status such as 204.
std::string BodyOf(const ErrorOr<HttpResponse>& response, bool blocking) {
  if (!response.ok()) return Format("failed: {}", response.code());
  if (blocking) {
    ErrorOr<std::string> body = (*response)->ReceiveBodyAsString();
    return body.ok() ? *body : Format("failed: {}", body.code());
  }
  // The callback writes to a promise in this frame, so the function must not return before get()
  // has the result.
  std::promise<ErrorOr<std::string>> received;
  (*response)->ReceiveBodyAsync([&](ErrorOr<std::string> got) { received.set_value(got); });
  ErrorOr<std::string> body = received.get_future().get();
  return body.ok() ? *body : Format("failed: {}", body.code());
}

// One faulty or unusual answer and what the client must make of it. The default of two accepts
// says that the first connection must not serve the next request; cases that leave the connection
// reusable set 1.
struct Case {
  std::string_view name;
  Reply reply;          // to the first request
  std::string outcome;  // the body, or "failed: " and the code
  int accepts = 2;      // connections for the first request and the next one
  HttpMethod method = HttpMethod::kGet;
};

// The servers' certificates, signed by an authority that the client trusts, for the suite.
TestCertificates* certificates = nullptr;

CannedServer::Tls Tls() { return {certificates->Cert("good"), certificates->Key("good")}; }

// Runs a case four ways: road 0 is blocking over plain TCP, 1 asynchronous over plain TCP, 2
// blocking over TLS and 3 asynchronous over TLS. Each way checks the first body, the body of a
// following request and the number of connections that the two took.
void ExpectOutcome(const Case& c) {
  SCOPED_TRACE(c.name);
  for (const int road : {0, 1, 2, 3}) {
    const bool blocking = road % 2 == 0;
    const bool tls = road >= 2;
    SCOPED_TRACE(Format("{}, {}", blocking ? "blocking" : "asynchronous", tls ? "TLS" : "plain"));
    std::mutex mutex;
    int requests = 0;
    // Server, client and request count are new for each road, so no pooled connection from an
    // earlier road can change the number of accepts.
    CannedServer server(
        [&](const CannedServer::Request&) {
          std::lock_guard lock(mutex);
          // The first request gets the case's answer, and any later one gets kNext.
          return std::optional(requests++ == 0 ? c.reply : CannedServer::Ok("text/plain", kNext));
        },
        tls ? std::optional(Tls()) : std::nullopt);
    // A failed ASSERT here leaves only this helper; the calling test goes on with its next case.
    ASSERT_GT(server.port(), 0);
    HttpClient client(Options());
    const Url url(server.UrlOf("/x"));
    EXPECT_EQ(BodyOf(client.SendRequest(HttpRequest(url, c.method)), blocking), c.outcome);
    // Stray bytes that come after the answer have reached the idle connection.
    EXPECT_TRUE(server.AwaitReplies(1));
    // Always a GET, also after a HEAD case, so that the body of the second answer can be compared.
    EXPECT_EQ(BodyOf(client.Get(url), blocking), kNext);
    // The bodies alone would not tell whether the client dropped a doubtful connection or was
    // merely lucky with it; the count does.
    EXPECT_EQ(server.accepts(), c.accepts);
  }
}

// Must give the same text as BodyOf() does for a failure, since the two are compared as strings.
std::string Failed(int32_t code) { return Format("failed: {}", code); }

const std::string kChunkFault = Failed(kChunkSizeFormatErrorCode);

class HttpFramingTest : public testing::Test {
 protected:
  // Certificates are made once and shared by all tests of the suite. The process id in the
  // directory name keeps test processes that run side by side out of each other's files.
  static void SetUpTestSuite() {
    SetLogEnabled(false);
    certificates =
        new TestCertificates(Format("{}/http_framing_{}", testing::TempDir(), ::getpid()));
  }
  static void TearDownTestSuite() { delete std::exchange(certificates, nullptr); }
  // A fatal failure in SetUp() keeps the test body from running, so no case starts a TLS server
  // without certificates.
  void SetUp() override { ASSERT_TRUE(certificates->ok()); }
};

// The size must be plain hexadecimal digits, with blanks or an extension allowed only after it.
// The limit is on the value, not on the digits: twenty digits that amount to 5 pass, while 1 and
// sixteen zeros, which is 2 to the power of 64, fails. The longest line holds as many extension
// bytes as the head limit allows, so "5;" in front of them takes it past.
TEST_F(HttpFramingTest, ChunkSizeLines) {
  const Case kCases[] = {
      {"an extension", Chunked("5;ext=1\r\nhello\r\n0\r\n\r\n"), "hello", 1},
      {"extensions with blanks and a quoted text",
       Chunked("5 ; a = \"x;y\" ;b\r\nhello\r\n0;last\r\n\r\n"), "hello", 1},
      {"upper-case hexadecimal", Chunked("A\r\nhelloworld\r\n0\r\n\r\n"), "helloworld", 1},
      {"leading zeros", Chunked("00000000000000000005\r\nhello\r\n000\r\n\r\n"), "hello", 1},
      {"a size past 64 bits", Chunked("10000000000000000\r\nhello\r\n", true), kChunkFault},
      {"a sign", Chunked("+5\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      {"a negative zero", Chunked("-0\r\n\r\n"), kChunkFault},
      {"a 0x prefix", Chunked("0x5\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      {"a blank before the size", Chunked(" 5\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      {"two sizes", Chunked("5 5\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      {"no size", Chunked(";ext\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      // A reader that ends lines on a bare LF would see another chunk in the extension.
      {"a bare LF in an extension", Chunked("5;a\n0\r\nhello\r\n0\r\n\r\n"), kChunkFault},
      {"a control character in an extension", Chunked("5;a\x01\r\nhello\r\n0\r\n\r\n"),
       kChunkFault},
      {"a size line past the limit",
       Chunked(Format("5;{}\r\nhello\r\n0\r\n\r\n", std::string(limits::kMaxHttpHeadSize, 'e'))),
       Failed(SocketReadLimitError.code)},
  };
  // Lines that are accepted must also leave the connection reusable, hence their single accept;
  // after each fault the next request needs a new connection.
  for (const Case& c : kCases) ExpectOutcome(c);
}

// A body is whole only once the line end after each chunk, the last chunk and the empty line after
// the trailers have been read. "hello" followed by a close within the trailers therefore fails,
// although all data has arrived. A stray answer does not spoil the body in front of it, but costs
// the connection, whether it comes at once or later.
TEST_F(HttpFramingTest, ChunkEndsAndTrailers) {
  const Case kCases[] = {
      {"no CR LF after the data", Chunked("5\r\nhelloXX\r\n0\r\n\r\n"), kChunkFault},
      {"the last chunk straight after the data", Chunked("5\r\nhello0\r\n\r\n"), kChunkFault},
      {"trailer fields", Chunked("5\r\nhello\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n"), "hello", 1},
      {"no trailer fields", Chunked("5\r\nhello\r\n0\r\n\r\n"), "hello", 1},
      {"the end cut in the trailers", Chunked("5\r\nhello\r\n0\r\nX-A: 1\r\n", true),
       Failed(17001)},
      {"the data cut", Chunked("5\r\nhel", true), Failed(17001)},
      {"trailers without end",
       {.bytes = Chunked("5\r\nhello\r\n0\r\n").bytes,
        .tail = Format("X-T: {}\r\n", std::string(1000, 't')),
        .repeat = -1},
       Failed(SocketReadLimitError.code)},
      {"a bare LF in a trailer", Chunked("5\r\nhello\r\n0\r\nX-A: 1\n\r\n\r\n"), kChunkFault},
      {"a stray answer behind the last chunk", Chunked(Format("5\r\nhello\r\n0\r\n\r\n{}", kStray)),
       "hello"},
      {"a stray answer after the last chunk", Later(Chunked("5\r\nhello\r\n0\r\n\r\n"), kStray),
       "hello"},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

// A fault in the framing ends the body for good: what follows it, read again, is no body, here
// an empty line and a last chunk that would end it as if whole.
TEST_F(HttpFramingTest, AFaultEndsTheBodyForGood) {
  // The size line promises 5 bytes, so the X stands where CR LF must follow "hello". The framing
  // behind it would look valid to a reader that skipped the X and went on.
  CannedServer server([](const CannedServer::Request&) {
    return std::optional(Chunked("5\r\nhelloX\r\n\r\n0\r\n\r\n"));
  });
  HttpClient client(Options());
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "blocking" : "asynchronous");
    ErrorOr<HttpResponse> response = client.Get(Url(server.UrlOf("/x")));
    // The head is in order, so the exchange succeeds and the fault can only show when the body is
    // read.
    ASSERT_TRUE(response.ok()) << response.ToString();
    EXPECT_EQ(BodyOf(response, blocking), kChunkFault);
    // The second read of the same response must repeat the error, not return an empty or shortened
    // body.
    EXPECT_EQ(BodyOf(response, blocking), kChunkFault);
    nio::Buffer buffer;
    // A direct read must fail in the same way and put nothing into the buffer.
    EXPECT_EQ((*response)->Read(buffer, 100).code(), kChunkSizeFormatErrorCode);
    EXPECT_EQ(buffer.Size(), 0);
  }
}

// A length is digits only, and repeated lengths count as one when they are equal, be it in a list
// or in two fields. Twenty nines exceed 64 bits and must fail rather than wrap. Bytes past the
// length are not part of the body: "hello" is delivered and the connection given up. A TLS close
// without close_notify is no fault if all 5 announced bytes are there, but 5 of 10 is a cut body.
TEST_F(HttpFramingTest, ContentLengths) {
  const std::string kLengthFault = Failed(HttpContentLengthError.code);
  const Case kCases[] = {
      {"negative", Ok("Content-Length: -5", "hello"), kLengthFault},
      {"a sign", Ok("Content-Length: +5", "hello"), kLengthFault},
      {"a list of one length", Ok("Content-Length: 5, 5", "hello"), "hello", 1},
      {"two numbers", Ok("Content-Length: 5 5", "hello"), kLengthFault},
      {"two equal fields", Ok("Content-Length: 5\r\nContent-Length: 5", "hello"), "hello", 1},
      {"two fields that differ", Ok("Content-Length: 5\r\nContent-Length: 6", "hello"),
       kLengthFault},
      {"hexadecimal", Ok("Content-Length: 0x5", "hello"), kLengthFault},
      {"past 64 bits", Ok("Content-Length: 99999999999999999999", "hello"), kLengthFault},
      {"empty", Ok("Content-Length:", "hello"), kLengthFault},
      {"a body longer than its length", Ok("Content-Length: 5", Format("hello{}", kStray)),
       "hello"},
      {"a body longer than its length, the rest later",
       Later(Ok("Content-Length: 5", "hello"), kStray), "hello"},
      {"a cut body", Ok("Content-Length: 10", "hello", true), Failed(17001)},
      {"a cut body, no close_notify",
       {.bytes = Ok("Content-Length: 10", "hello").bytes, .close = true, .close_notify = false},
       Failed(17001)},
      {"a whole body, then no close_notify",
       {.bytes = Ok("Content-Length: 5", "hello").bytes, .close = true, .close_notify = false},
       "hello"},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

// The one coding accepted is a single "chunked"; a second coding fails whether it stands in the
// same field, in another field or on a folded line. Where a length of 3 stands beside chunks, the
// chunks decide: the body is "hello", not the first three bytes "5\r\n", and the connection is not
// used again.
TEST_F(HttpFramingTest, TransferCodings) {
  const std::string kCodingFault = Failed(HttpTransferCodingError.code);
  const Case kCases[] = {
      {"gzip", Ok("Transfer-Encoding: gzip", "zipped"), kCodingFault},
      {"gzip, then chunked", Ok("Transfer-Encoding: gzip, chunked", "5\r\nhello\r\n0\r\n\r\n"),
       kCodingFault},
      {"chunked twice in one field",
       Ok("Transfer-Encoding: chunked, chunked", "5\r\nhello\r\n0\r\n\r\n"), kCodingFault},
      {"chunked in two fields",
       Ok("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n"),
       kCodingFault},
      {"a coding in a fold", Ok("Transfer-Encoding: chunked,\r\n gzip", "5\r\nhello\r\n0\r\n\r\n"),
       kCodingFault},
      {"a length beside chunks",
       Ok("Content-Length: 3\r\nTransfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n"), "hello"},
      {"a cut chunk, no close_notify",
       {.bytes = Chunked("5\r\nhello\r\n5\r\nwor").bytes, .close = true, .close_notify = false},
       Failed(17001)},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

// An answer to HEAD ends with its head, whatever length or coding it names. If nothing follows,
// the connection serves the next request; if a body comes all the same, at once or later, those
// bytes are stray and a new connection is needed. 204 and 304 fail because only 200 and 206 count
// as success.
TEST_F(HttpFramingTest, AnswersWithoutBody) {
  const Case kCases[] = {
      {"HEAD with a length", Ok("Content-Length: 5", ""), "", 1, HttpMethod::kHead},
      {"HEAD with a body", Ok("Content-Length: 5", "hello"), "", 2, HttpMethod::kHead},
      {"HEAD with a body later", Later(Ok("Content-Length: 5", ""), "hello"), "", 2,
       HttpMethod::kHead},
      {"HEAD with chunks", Chunked("5\r\nhello\r\n0\r\n\r\n"), "", 2, HttpMethod::kHead},
      {"204 with a body", Answer("HTTP/1.1 204 No Content\r\nContent-Length: 5", "hello"),
       Failed(kHttpStatusErrorCode)},
      {"304 with a length", Answer("HTTP/1.1 304 Not Modified\r\nContent-Length: 5", ""),
       Failed(kHttpStatusErrorCode)},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

TEST_F(HttpFramingTest, StatusLines) {
  // A status line that cannot be parsed gives the same code as a well-formed status that is
  // refused.
  const std::string kStatusFault = Failed(kHttpStatusErrorCode);
  // Answer() adds no Connection field, so most accepted cases here expect a second connection even
  // for HTTP/1.1. HTTP/1.0 with keep-alive and a length is reused, while the same with chunks is
  // not, and "close" wins over a keep-alive beside it.
  const Case kCases[] = {
      {"HTTP/1.0", Answer("HTTP/1.0 200 OK\r\nContent-Length: 5", "hello"), "hello"},
      // A coding that HTTP/1.0 does not know may have been read another way on the road.
      {"HTTP/1.0 with chunks",
       Answer("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked",
              "5\r\nhello\r\n0\r\n\r\n"),
       "hello"},
      {"a later minor version", Answer("HTTP/1.9 200 OK\r\nContent-Length: 5", "hello"), "hello"},
      {"no reason phrase", Answer("HTTP/1.1 200 \r\nContent-Length: 5", "hello"), "hello"},
      {"no blank after the code", Answer("HTTP/1.1 200\r\nContent-Length: 5", "hello"), "hello"},
      {"HTTP/2", Answer("HTTP/2 200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"HTTP/2.0", Answer("HTTP/2.0 200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"another protocol", Answer("ICY 200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"a lower-case name", Answer("http/1.1 200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"four digits", Answer("HTTP/1.1 2000 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"two digits", Answer("HTTP/1.1 20 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"a signed code", Answer("HTTP/1.1 +200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"a leading zero", Answer("HTTP/1.1 0200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"two blanks", Answer("HTTP/1.1  200 OK\r\nContent-Length: 5", "hello"), kStatusFault},
      {"no status line", Answer("Content-Length: 5", "hello", true), kStatusFault},
      {"HTTP/1.0 kept alive",
       Answer("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 5", "hello"), "hello",
       1},
      {"Connection: close",
       Answer("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5", "hello"), "hello"},
      {"Connection: keep-alive and close",
       Answer("HTTP/1.1 200 OK\r\nConnection: keep-alive, close\r\nContent-Length: 5", "hello"),
       "hello"},
      {"closed in the head",
       {.bytes = "HTTP/1.1 200 OK\r\nContent-", .close = true},
       Failed(17001)},
      {"closed in the status line", {.bytes = "HTTP/1.1 20", .close = true}, Failed(17001)},
      {"a body alone, as HTTP/0.9 sends it",
       {.bytes = "hello\r\n\r\nworld", .close = true},
       kStatusFault},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

// A blank before the colon, a NUL or a bare CR spoils the whole head, also in a field that the
// client has no use for, while a line without a colon is only skipped.
TEST_F(HttpFramingTest, FieldLines) {
  const std::string kHeadFault = Failed(17530);
  // The NUL case passes its length, 27, because a string made from the bare literal would end at
  // the NUL. In the LF case the body is 30 bytes: 26 of text and two CR LF. A reader that looked
  // for CR LF CR LF alone would take that text for a header field and miss the end of the head.
  const Case kCases[] = {
      {"a line without colon is skipped", Ok("no colon here\r\nContent-Length: 5", "hello"),
       "hello", 1},
      {"a blank before the colon", Ok("Content-Length : 5", "hello"), kHeadFault},
      {"a blank before the colon of another field", Ok("X-A : 1\r\nContent-Length: 5", "hello"),
       kHeadFault},
      {"a NUL in a value", Ok(std::string("X-A: a\0b\r\nContent-Length: 5", 27), "hello"),
       kHeadFault},
      {"a bare CR in a value", Ok("X-A: a\rb\r\nContent-Length: 5", "hello"), kHeadFault},
      {"a bare CR ending a line", Ok("X-A: a\r\r\nContent-Length: 5", "hello"), kHeadFault},
      // Lines may end on a bare LF (RFC 9112, 2.2), the empty line too; the head ends there.
      {"lines ending in LF",
       {.bytes = "HTTP/1.1 200 OK\nContent-Length: 5\nConnection: keep-alive\n\nhello"},
       "hello",
       1},
      {"the head ending in LF, a body that holds an empty line",
       {.bytes = "HTTP/1.1 200 OK\nContent-Length: 30\n\nTransfer-Encoding: chunked\r\n\r\n"},
       "Transfer-Encoding: chunked\r\n\r\n"},
      {"an obsolete fold", Ok("Content-Length:\r\n 5", "hello"), "hello", 1},
      {"a head past the limit",
       Ok(std::string(limits::kMaxHttpHeadSize, 'x').insert(0, "X-A: "), "hello"),
       Failed(SocketReadLimitError.code)},
  };
  for (const Case& c : kCases) ExpectOutcome(c);
}

// A server that answers a large upload at once and goes, without reading it: a refusal reaches
// the caller as the server's answer, which waits to be read after the broken write; a success for
// a body that did not go out whole is no success.
TEST_F(HttpFramingTest, AnAnswerBeforeTheBodyIsSent) {
  // Each answer is tried over plain TCP and TLS, because the broken write surfaces through a
  // different stream.
  const struct {
    std::string_view answer;
    bool tls;
    int32_t code;  // 0: any failure without an answer
    int32_t status;
  } kCases[] = {
      {"HTTP/1.1 413 Too Large\r\nContent-Length: 4\r\n\r\nnope", false, kHttpStatusErrorCode, 413},
      {"HTTP/1.1 413 Too Large\r\nContent-Length: 4\r\n\r\nnope", true, kHttpStatusErrorCode, 413},
      {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfine", false, 0, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfine", true, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Format("{} {}", c.answer.substr(0, 12), c.tls ? "TLS" : "plain"));
    CannedServer server(
        [&](const CannedServer::Request&) {
          // The server closes with a reset once the answer is out, while the client is still
          // writing its body.
          return std::optional(Reply{.bytes = std::string(c.answer), .close = true, .reset = true});
        },
        c.tls ? std::optional(Tls()) : std::nullopt);
    HttpClient client(Options());
    HttpRequest upload(Url(server.UrlOf("/up")), HttpMethod::kPost);
    // 32 shifted left by 20 is 33,554,432 bytes, far more than socket buffers can be expected to
    // absorb, so the write is still under way when the server goes.
    upload.SetBody(std::string(size_t{32} << 20, 'u'), "text/plain");
    const ErrorOr<HttpResponse> response = client.SendRequest(upload);
    EXPECT_FALSE(response.ok());
    if (c.code == 0) {
      // It is not enough that the call fails: the 200 must not be attached to the error, where a
      // caller could take it for the server's verdict on the upload.
      EXPECT_EQ(response.val, nullptr) << response.ToString();
      continue;
    }
    EXPECT_EQ(response.code(), c.code) << response.ToString();
    // The refusal travels inside the error as a response. The ASSERT ends the test before a null
    // one is dereferenced on the next line.
    ASSERT_NE(response.val, nullptr);
    EXPECT_EQ((*response)->status_code(), c.status);
  }
}

// Where a redirect leads, and what goes on the wire to get there: the request lines that follow
// the first, on the server itself and on another one of the same host at another port.
TEST_F(HttpFramingTest, Redirects) {
  // Guards `heads`, which the handlers of both servers append to and the test reads.
  std::mutex mutex;
  std::vector<std::string> heads;
  const auto record = [&](const CannedServer::Request& request) {
    std::lock_guard lock(mutex);
    heads.push_back(request.head);
  };
  CannedServer other([&](const CannedServer::Request& request) {
    record(request);
    return std::optional(CannedServer::Ok("text/plain", "other"));
  });
  CannedServer server([&](const CannedServer::Request& request) {
    record(request);
    // Cuts the target out of the request line: in "GET /loop HTTP/1.1" it starts at 4 and the next
    // blank is at 9, which leaves the 5 characters "/loop".
    const std::string target = request.head.substr(4, request.head.find(' ', 4) - 4);
    const auto redirect = [](std::string_view location) {
      return std::optional(
          Answer(Format("HTTP/1.1 302 Found\r\nLocation: {}\r\nContent-Length: 0", location), ""));
    };
    // Leads back to itself, so only the client's redirect limit ends it: the first request and
    // five followed ones arrive, then the error.
    if (target == "/loop") return redirect("/loop");
    if (target == "/fragment") return redirect("/landing#part");
    // The blanks must be escaped before they go on the wire, since a raw one would end the target
    // early in the request line.
    if (target == "/blank") return redirect("/a b?c d");
    if (target == "/no-location") return std::optional(Answer("HTTP/1.1 302 Found\r\n", ""));
    if (target == "/bad-host") return redirect("http://127.0.0.1_x/landing");
    if (target == "/other-scheme") return redirect("ftp://127.0.0.1/landing");
    if (target == "/file") return redirect("file:///etc/passwd");
    // The escapes must stay as they are: decoded, they would end the request line and turn the
    // rest into a header field of its own.
    if (target == "/encoded-line-end") return redirect("/a%0D%0AX-Injected:%201");
    // Points to a server that does answer, so the refusal can only come from the user name and
    // password in the URL.
    if (target == "/userinfo") {
      return redirect(Format("http://user:pw@127.0.0.1:{}/landing", other.port()));
    }
    if (target == "/other-port") {
      return redirect(Format("http://127.0.0.1:{}/landing", other.port()));
    }
    // Each path without a rule of its own lands here, such as "/landing" and the targets with
    // escapes.
    return std::optional(CannedServer::Ok("text/plain", "landed"));
  });
  ASSERT_GT(server.port(), 0);
  ASSERT_GT(other.port(), 0);
  const struct {
    std::string_view path;
    std::string outcome;
    // An empty list means that the redirect was refused before a request for it was sent to either
    // server.
    std::vector<std::string_view> followed;  // the request lines after the first
  } kCases[] = {
      {"/loop", Failed(HttpRedirectExceedTimes.code),
       std::vector<std::string_view>(5, "GET /loop HTTP/1.1")},
      {"/fragment", "landed", {"GET /landing HTTP/1.1"}},
      {"/blank", "landed", {"GET /a%20b?c%20d HTTP/1.1"}},
      {"/no-location", Failed(UrlInvalidError.code), {}},
      {"/bad-host", Failed(UrlInvalidError.code), {}},
      {"/other-scheme", Failed(UrlInvalidError.code), {}},
      {"/file", Failed(UrlInvalidError.code), {}},
      {"/encoded-line-end", "landed", {"GET /a%0D%0AX-Injected:%201 HTTP/1.1"}},
      {"/userinfo", Failed(UrlInvalidError.code), {}},
      {"/other-port", "other", {"GET /landing HTTP/1.1"}},
  };
  HttpClient client(Options());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    {
      // The lock is held for the clearing alone. Kept during SendRequest(), it would block the
      // handlers in record() while the client waits for their answer.
      std::lock_guard lock(mutex);
      heads.clear();
    }
    HttpRequest request(Url(server.UrlOf(c.path)), HttpMethod::kGet);
    request.AddHeader("Authorization", "Bearer secret");
    // One secret is set as an ordinary header and one as a credential, because both ways must obey
    // the origin rule.
    request.AddCredential("X-Api-Key", "key");
    EXPECT_EQ(BodyOf(client.SendRequest(request), true), c.outcome);
    std::lock_guard lock(mutex);
    // The extra one is the first request. The ASSERT also guards the index i + 1 below.
    ASSERT_EQ(heads.size(), c.followed.size() + 1);
    for (size_t i = 0; i < c.followed.size(); ++i) {
      const std::string& head = heads[i + 1];
      EXPECT_EQ(head.substr(0, head.find("\r\n")), c.followed[i]);
      // Another port is another origin (RFC 6454): the credentials stay behind.
      const bool same_origin = c.path != "/other-port";
      // Checked in both directions: the header must be absent at the other port and still present
      // after a redirect within the same origin.
      EXPECT_EQ(head.find("Authorization: Bearer secret") != std::string::npos, same_origin);
      EXPECT_EQ(head.find("X-Api-Key: key") != std::string::npos, same_origin);
      // A fragment is for the client only and must not appear anywhere in a followed request.
      EXPECT_EQ(head.find('#'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace brevane::docs::core::network::http
