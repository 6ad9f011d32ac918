/*
 * Checks how a request is put on the wire: body sources, multipart assembly, the text of the head,
 * the framing headers and the body stream. ReadAll drives anything that has a Read(char*, long
 * long), so one helper serves form data, multipart entities and, through a small adapter, a
 * request's own body. File failures are compared with the error the local file system gives for
 * the same path, so the tests fix no error text for them. A local CannedServer is there to show
 * that a request with a missing file never reaches the network.
 */
#include "collab/core/base/network/http/http_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/testing/canned_server.h"

namespace brevane::docs::core::network::http {
namespace {

// Reads `source` to its end in blocks of `block`, returning the pieces.
template <typename Source>
std::vector<std::string> ReadAll(Source& source, long long block) {
  std::vector<std::string> pieces;
  std::string buffer(static_cast<size_t>(block), '\0');
  // The guard ends the test after 1000 reads if a source never reports 0, so a broken source gives
  // a wrong result rather than a hang.
  for (int guard = 0; guard < 1000; ++guard) {
    ErrorOr<long long> read = source.Read(buffer.data(), block);
    EXPECT_TRUE(read.ok()) << read.ToString();
    if (!read.ok() || *read == 0) break;
    // Only the bytes just read are taken, because the buffer still holds older ones behind them:
    // the third read of "0123456789" in blocks of 4 returns 2 and leaves "8967" in the buffer, of
    // which "89" counts.
    pieces.push_back(buffer.substr(0, static_cast<size_t>(*read)));
  }
  return pieces;
}

TEST(FormDataTest, StringAndFileSourcesReadInBlocks) {
  StringFormData text("0123456789");
  EXPECT_EQ(ReadAll(text, 4), (std::vector<std::string>{"0123", "4567", "89"}));
  // The source now stands at its end; without the rewind the second pass would yield no pieces.
  text.Reset();
  EXPECT_EQ(ReadAll(text, 4).size(), 3u);

  // A missing file has no size to serve: it says why, and reads fail alike.
  FileFormData missing("/nonexistent/file");
  EXPECT_EQ(missing.Size(), 0);
  ErrorOr<nio::RandomAccessSource> absent =
      nio::GetLocalFileSystem().OpenReadRandomly(nio::Path(missing.path));
  // The comparisons below mean something only if the path really fails to open, so this is
  // asserted first.
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(missing.CheckSize().ToString(), absent.ToString());
  char byte;
  EXPECT_EQ(missing.Read(&byte, 1).ToString(), absent.ToString());

  // The process id keeps test processes that share the temporary directory off each other's files.
  std::string path = testing::TempDir() + "/form_data_" + std::to_string(::getpid());
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so
  // all 100 bytes are in the file before it is read.
  std::ofstream(path) << std::string(100, 'x');
  FileFormData file(path);
  std::vector<std::string> pieces = ReadAll(file, 64);
  // 100 bytes in blocks of 64 come as 64 and then 36.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].size(), 36u);

  // A file gone since its size was learnt fails as the file system says.
  file.Reset();
  // For the next read to fail, the source must open the path again after Reset: on POSIX a
  // descriptor kept open would still read the removed file.
  std::remove(path.c_str());
  char block[8];
  ErrorOr<long long> gone = file.Read(block, sizeof(block));
  ErrorOr<nio::RandomAccessSource> opened =
      nio::GetLocalFileSystem().OpenReadRandomly(nio::Path(path));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(gone.ToString(), opened.ToString());
}

TEST(FormDataTest, FileRemovedBeforeTheRequestFailsItUnsent) {
  // The handler would answer any request with success, so a failure seen by the caller has to come
  // from the client's side.
  CannedServer server([](const CannedServer::Request&) {
    return std::optional(CannedServer::Ok("text/plain", ""));
  });
  ASSERT_GT(server.port(), 0);
  std::string path = testing::TempDir() + "/form_gone_" + std::to_string(::getpid());
  std::ofstream(path) << "data";
  auto file = std::make_shared<FileFormData>(path);
  // Removed after the source was built but before anything is sent, so the loss has to be noticed
  // when the request goes out.
  std::remove(path.c_str());
  ErrorOr<nio::RandomAccessSource> opened =
      nio::GetLocalFileSystem().OpenReadRandomly(nio::Path(path));
  ASSERT_FALSE(opened.ok());

  HttpClient client(HttpClientOptions{});
  HttpRequest request(Url(server.UrlOf("/upload")), HttpMethod::kPut);
  request.SetBody(file, "application/octet-stream");
  EXPECT_EQ(client.SendRequest(request).ToString(), opened.ToString());
  // Multipart: the entity is refused, and a body that holds it anyway fails the same way.
  HttpRequest form(Url(server.UrlOf("/form")), HttpMethod::kPost);
  form.multipart.boundary = "B";
  form.multipart.tail = "--B--\r\n";
  EXPECT_FALSE(form.multipart.Add({.name = "f", .data = file}));
  // Pushing straight into the list goes round the refusal of Add, so the boundary is filled in by
  // hand.
  form.multipart.entities.push_back({.boundary = "B", .name = "f", .data = file});
  EXPECT_EQ(client.SendRequest(form).ToString(), opened.ToString());
  EXPECT_EQ(server.accepts(), 0);
}

TEST(FormDataTest, MultipartEntitiesAndTail) {
  HttpMultiPart multipart;
  HttpFormEntity entity{.name = "field", .data = std::make_shared<StringFormData>("abc")};
  EXPECT_FALSE(multipart.Add(entity));  // no boundary yet
  multipart.boundary = "B";
  // An entity with empty data is refused even though the boundary is now set.
  EXPECT_FALSE(multipart.Add({.name = "x", .data = std::make_shared<StringFormData>("")}));
  ASSERT_TRUE(multipart.Add(entity));
  const std::string header = "--B\r\nContent-Disposition: form-data; name=\"field\";\r\n\r\n";
  EXPECT_EQ(multipart.entities[0].header, header);
  // The 5 bytes are the 3 of "abc" and the CRLF that closes the entity.
  EXPECT_EQ(multipart.entities[0].Length(), static_cast<int64_t>(header.size()) + 5);

  // One byte per call, then the end, without tail: a read past the entity fails.
  std::vector<std::string> bytes = ReadAll(multipart.entities[0], 1);
  // Read byte by byte, the number of pieces is the number of bytes: 54 of header and 5 more make
  // 59, well under the 1000 reads ReadAll allows.
  EXPECT_EQ(bytes.size(), header.size() + 5);
  EXPECT_EQ(bytes.back(), "\n");
  multipart.Reset();
  std::string big(1000, '\0');
  ErrorOr<long long> past = multipart.Read(big.data(), 1000);
  EXPECT_EQ(past.code(), 34);
  EXPECT_EQ(past.error->message, "tail start value of multipart is out of range.");

  HttpFormEntity file{.name = "f",
                      .filename = "a.txt",
                      .content_type = "text/plain",
                      .data = std::make_shared<StringFormData>("zz")};
  ASSERT_TRUE(multipart.Add(file));
  EXPECT_NE(multipart.entities[1].header.find("name=\"f\"; filename=\"a.txt\"\r\nContent-Type: "
                                              "text/plain\r\n\r\n"),
            std::string::npos);
  multipart.tail = "--B--\r\n";
  // Rewinds after the failed read, so that the next pass starts again at the first entity's
  // header.
  multipart.Reset();
  std::vector<std::string> whole = ReadAll(multipart, 1000);
  // A block of 1000 is larger than the whole form, so a single piece shows that one read runs
  // across both entities and into the tail.
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(static_cast<int64_t>(whole[0].size()), multipart.Size());
  EXPECT_TRUE(whole[0].ends_with("zz\r\n--B--\r\n"));
}

TEST(HttpRequestTest, HeadLines) {
  // Origin form, and the port in Host where it is not the scheme's.
  HttpRequest get(Url("http://example.com:8080/a/b?k=v#frag"), HttpMethod::kGet);
  // The fragment is left out of the request line, while the query stays.
  EXPECT_EQ(get.GetHeaderRawData(),
            "GET /a/b?k=v HTTP/1.1\r\nHost: example.com:8080\r\nAccept: */*\r\n\r\n");
  for (std::string_view url :
       {"http://example.com:80/", "https://example.com:443/", "http://example.com"}) {
    // Ports 80 and 443 are dropped for their own schemes, and a URL without a path still asks for
    // "/".
    EXPECT_EQ(HttpRequest(Url(url), HttpMethod::kHead).GetHeaderRawData(),
              "HEAD / HTTP/1.1\r\nHost: example.com\r\nAccept: */*\r\n\r\n")
        << url;
  }

  get.AddHeader("X-A", "1");
  // Names are matched without regard to case: this replaces "X-A: 1" and brings its own spelling.
  // In the same way "accept" displaces the default Accept line, and "c" with its empty value is
  // not sent.
  get.AddHeader("x-a", "2");
  get.AddHeader("b", "3");
  get.AddHeader("c", "");
  get.AddHeader("accept", "text/html");
  get.query = {{"a", "1"}, {"b", "x y"}};
  // The URL's own query comes first and the added pairs follow it, with the space escaped as %20.
  EXPECT_EQ(get.GetQueryRaw(), "k=v&a=1&b=x%20y");
  EXPECT_EQ(get.GetHeaderRawData(),
            "GET /a/b?k=v&a=1&b=x%20y HTTP/1.1\r\nHost: example.com:8080\r\n"
            "accept: text/html\r\nb: 3\r\nx-a: 2\r\n\r\n");
}

TEST(HttpRequestTest, TargetIsAsciiAlone) {
  // Non-ASCII bytes, control bytes and the space are escaped, but "%41" stays as it is, so text
  // that is already escaped is not escaped twice.
  EXPECT_EQ(
      HttpRequest(Url("http://h/a b/\xc3\xa9\x7f?q=\x01&r=%41"), HttpMethod::kGet).GetResourceRaw(),
      "/a%20b/%C3%A9%7F?q=%01&r=%41");
}

// The framing headers are the client's own: a caller's may only say what the client would.
TEST(HttpRequestTest, CallersFramingHeadersMustAgree) {
  // A Content-Length passes when it equals the real body size, 5 for "hello" and 0 without a body.
  // Transfer-Encoding is refused even with a body, and so is a Host other than the URL's "h".
  const struct {
    std::string_view name, value, body;
    bool passes;
  } kCases[] = {
      {"Content-Length", "5", "hello", true},
      {"content-length", "2", "hello", false},
      {"Content-Length", "5", "", false},
      {"Content-Length", "0", "", true},
      {"Transfer-Encoding", "chunked", "hello", false},
      {"HOST", "other", "", false},
  };
  for (const auto& c : kCases) {
    HttpRequest request(Url("http://h/"), HttpMethod::kPost);
    // SetBody is skipped for an empty text, so those cases test a request that was given no body
    // at all.
    if (!c.body.empty()) request.SetBody(std::string(c.body), "text/plain");
    request.AddHeader(std::string(c.name), std::string(c.value));
    const ErrorOr<void> checked = request.CheckHead();
    EXPECT_EQ(checked.ok(), c.passes) << c.name << ": " << c.value;
    if (!c.passes) EXPECT_EQ(checked.code(), RequestHeadInvalidError.code);
  }
}

TEST(HttpRequestTest, BodyStreamEndsWithTail) {
  HttpRequest post(Url("http://h/"), HttpMethod::kPost);
  post.SetBody("hello", "text/plain");
  std::string head = post.GetHeaderRawData();
  EXPECT_NE(head.find("Content-Length: 5\r\n"), std::string::npos);
  EXPECT_NE(head.find("Content-Type: text/plain\r\n"), std::string::npos);
  EXPECT_EQ(post.GetBodySize(), 5);
  // Gives ReadBody the name that ReadAll calls. It holds a reference, so reading moves the
  // position of `post` itself.
  struct Reader {
    HttpRequest& request;
    ErrorOr<long long> Read(char* buffer, long long size) { return request.ReadBody(buffer, size); }
  } reader{post};
  EXPECT_EQ(ReadAll(reader, 131072), (std::vector<std::string>{"hello"}));
  post.ResetBodyPosition();
  EXPECT_EQ(ReadAll(reader, 3), (std::vector<std::string>{"hel", "lo"}));
  // The total runs on across ResetBodyPosition: 5 bytes in each of two passes make 10.
  EXPECT_EQ(post.body_sent_total, 10);

  HttpRequest empty(Url("http://h/"), HttpMethod::kPost);
  // An empty text counts as no body, so no Content-Length is written.
  empty.SetBody("", "");
  EXPECT_EQ(empty.GetHeaderRawData().find("Content-Length"), std::string::npos);
  EXPECT_EQ(empty.GetBodySize(), 0);

  HttpRequest form(Url("http://h/"), HttpMethod::kPost);
  form.AddHeader("Content-Type", "text/plain");
  form.multipart.boundary = "XYZ";
  form.multipart.tail = "--XYZ--\r\n";
  ASSERT_TRUE(form.multipart.Add({.name = "n", .data = std::make_shared<StringFormData>("v")}));
  head = form.GetHeaderRawData();
  EXPECT_NE(head.find("Content-Type: multipart/form-data; boundary=XYZ\r\n"), std::string::npos);
  EXPECT_NE(head.find(Format("Content-Length: {}\r\n", form.multipart.Size())), std::string::npos);
  // The caller's text/plain has given way to the multipart type, and GetHeader gives an empty
  // value once the head is made.
  EXPECT_EQ(form.GetHeader("Content-Type"), "");

  HttpRequest moved = RequestRedirect(post, Url("http://other/x"));
  EXPECT_EQ(moved.method, HttpMethod::kPost);
  EXPECT_EQ(moved.body, post.body);
  EXPECT_EQ(moved.url.host(), "other");

  // A source that gives out before its announced size fails the body.
  struct Short final : FormData {
    int64_t Size() const override { return 10; }
    int64_t Available() const override { return 10; }
    // Announces 10 bytes but returns 0 at once, which ReadBody must report as a failure and not as
    // the end of the body.
    ErrorOr<long long> Read(char*, long long) override { return MakeOKWith(0LL); }
    void Reset() override {}
  };
  HttpRequest broken(Url("http://h/"), HttpMethod::kPut);
  broken.SetBody(std::make_shared<Short>(), "");
  char byte;
  EXPECT_EQ(broken.ReadBody(&byte, 1).code(), 34);
}

}  // namespace
}  // namespace brevane::docs::core::network::http
