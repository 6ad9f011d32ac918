#include "collab/core/base/network/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/core/base/network/testing/canned_server.h"
#include "collab/core/base/network/testing/test_certificates.h"
#include "collab/core/base/network/testing/waiting.h"

namespace brevane::docs::core::network::http {
namespace {

// The server's script: plain HTTP, or TLS with a certificate and key.
constexpr std::string_view kServerScript = R"PY(
"""A loopback HTTP(S) server for the client's tests. Prints its port, then serves until killed.

Usage: loopback_server.py [CERT KEY]
"""
import http.server
import socketserver
import ssl
import sys
import threading
import time

accepts = 0
accepts_lock = threading.Lock()
strays = 0  # stray answers written whole


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "keep-alive")
        self.send_header("Keep-Alive", "timeout=30")
        for name, value in headers:
            self.send_header(name, value)
        # Head and body in one write, so that the body does not wait for the client's delayed
        # acknowledgement of the head.
        self._headers_buffer.append(b"\r\n")
        if self.command != "HEAD":
            self._headers_buffer.append(body)
        self.flush_headers()

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        global strays
        path = self.path
        if path == "/hello":
            return self.send_body(200, b"hello", [("Set-Cookie", "id=a=b; Path=/")])
        if path == "/headers":
            text = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            return self.send_body(200, text.encode())
        if path == "/accepts":
            return self.send_body(200, str(accepts).encode())
        if path == "/strays":
            return self.send_body(200, str(strays).encode())
        if path.startswith("/big/"):
            size = int(path[5:])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            block = b"x" * 65536
            while size > 0:
                n = min(size, len(block))
                self.wfile.write(block[:n])
                size -= n
            return
        if path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "keep-alive")
            self.end_headers()
            self.wfile.write(b"5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            return
        if path.startswith("/chunked-big/"):
            size = int(path[13:])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "keep-alive")
            self.end_headers()
            sent = 0
            while sent < size:
                n = min(10000, size - sent)
                self.wfile.write(b"%X;part=%d\r\n" % (n, sent) + b"c" * n + b"\r\n")
                sent += n
            self.wfile.write(b"0\r\nX-Trailer: 1\r\n\r\n")
            return
        if path.startswith("/redirect/"):
            n = int(path[10:])
            if n == 0:
                return self.send_body(200, b"arrived")
            self.send_response(302)
            self.send_header("Location", "/redirect/%d" % (n - 1))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/redirect-to/"):
            self.send_response(302)
            self.send_header("Location", path[len("/redirect-to/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path.startswith("/status/"):
            return self.send_body(int(path[8:]), b"status body")
        if path in ("/close", "/close-notify"):
            # The socket server ends a connection with no close_notify, which only unwrap sends.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"until the end")
            self.close_connection = True
            if path == "/close-notify" and isinstance(self.connection, ssl.SSLSocket):
                try:
                    self.connection.unwrap()
                except (OSError, ValueError):
                    pass
            return
        if path == "/hello-close":
            self.send_body(200, b"hello")
            self.close_connection = True
            return
        # Hostile answers.
        if path == "/endless-head":
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            try:
                while True:
                    self.wfile.write(b"X-Filler: " + b"y" * 1000 + b"\r\n")
            except OSError:
                return
        if path == "/longer-body":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n"
                             b"\r\nhelloEXTRA BYTES")
            return
        if path in ("/longer-body-later", "/longer-body-records"):
            # The stray answer after a pause, or in a record of its own straight after the body's.
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n"
                             b"\r\n")
            self.wfile.write(b"hello")
            if path == "/longer-body-later":
                time.sleep(0.05)
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray")
            self.wfile.flush()
            with accepts_lock:
                strays += 1
            return
        if path in ("/chunk-cut-notify", "/length-cut-notify"):
            # The body cut short by a clean close.
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            if path == "/chunk-cut-notify":
                self.wfile.write(b"Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n5\r\nwor")
            else:
                self.wfile.write(b"Content-Length: 10\r\n\r\nhello")
            self.close_connection = True
            if isinstance(self.connection, ssl.SSLSocket):
                try:
                    self.connection.unwrap()
                except (OSError, ValueError):
                    pass
            return
        if path == "/close-mid-body":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b")
            self.close_connection = True
            return
        if path == "/huge-chunk":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             b"4000000000000000\r\nabc")
            self.close_connection = True
            return
        if path == "/negative-chunk":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\n")
            self.close_connection = True
            return
        self.send_body(404, b"no such path")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        kind = self.headers.get("Content-Type", "")
        self.send_body(200, kind.encode() + b"\n" + body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def get_request(self):
        global accepts
        request = super().get_request()
        with accepts_lock:
            accepts += 1
        return request


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        # A client that does not name the server by SNI is refused in the hand-shake.
        context.sni_callback = lambda sock, name, ctx: (
            None if name == "localhost" else ssl.ALERT_DESCRIPTION_UNRECOGNIZED_NAME)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()

)PY";

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "/http_" + std::to_string(::getpid()) + "_" + name;
}

// A loopback server run by the system's Python, killed when this goes.
class LoopbackServer {
 public:
  explicit LoopbackServer(const std::string& cert = {}, const std::string& key = {}) {
    std::string script = TempPath("server.py");
    std::ofstream(script) << kServerScript;
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      if (cert.empty()) {
        ::execl("/usr/bin/python3", "python3", script.c_str(), nullptr);
      } else {
        ::execl("/usr/bin/python3", "python3", script.c_str(), cert.c_str(), key.c_str(), nullptr);
      }
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* from = ::fdopen(out[0], "r");
    if (std::fscanf(from, "%d", &port_) != 1) port_ = 0;
    std::fclose(from);
  }
  ~LoopbackServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  Url UrlOf(std::string_view path, std::string_view scheme = "http",
            std::string_view host = "127.0.0.1") const {
    return Url(Format("{}://{}:{}{}", scheme, host, port_, path));
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// No retries, and socket time-outs that a loopback server on a loaded machine stays well within;
// a test of a time-out sets its own.
HttpClientOptions FastOptions() {
  HttpClientOptions options;
  options.socket_options = {10000, 10000, 10000};
  options.concurrency = 2;
  options.retry_count = 0;
  return options;
}

std::string Body(const ErrorOr<HttpResponse>& response) {
  if (!response.ok()) return "failed: " + response.ToString();
  ErrorOr<std::string> body = (*response)->ReceiveBodyAsString();
  return body.ok() ? *body : "failed: " + body.ToString();
}

class HttpClientTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LoopbackServer(); }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override { ASSERT_GT(server_->port(), 0); }

  static LoopbackServer* server_;
  HttpClient client_{FastOptions()};
};
LoopbackServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, GetHeadPostAndBodies) {
  ErrorOr<HttpResponse> hello = client_.Get(server_->UrlOf("/hello"));
  ASSERT_TRUE(hello.ok()) << hello.ToString();
  EXPECT_EQ((*hello)->status_code(), 200);
  EXPECT_EQ((*hello)->GetCookie("id"), "a=b");
  EXPECT_EQ(Body(hello), "hello");

  HttpRequest head(server_->UrlOf("/hello"), HttpMethod::kHead);
  ErrorOr<HttpResponse> headed = client_.SendRequest(head);
  ASSERT_TRUE(headed.ok()) << headed.ToString();
  EXPECT_EQ((*headed)->content_length(), 5);
  EXPECT_EQ(Body(headed), "");

  EXPECT_EQ(Body(client_.Get(server_->UrlOf("/chunked"))), "hello world");
  EXPECT_EQ(Body(client_.Get(server_->UrlOf("/close"))), "until the end");
  EXPECT_EQ(Body(client_.Post(server_->UrlOf("/echo"), "payload", "text/plain")),
            "text/plain\npayload");

  std::string path = TempPath("upload");
  std::ofstream(path) << std::string(300000, 'u');
  HttpRequest file(server_->UrlOf("/echo"), HttpMethod::kPost);
  file.SetBody(std::make_shared<FileFormData>(path), "application/octet-stream");
  EXPECT_EQ(Body(client_.SendRequest(file)),
            "application/octet-stream\n" + std::string(300000, 'u'));
  std::remove(path.c_str());

  HttpRequest form(server_->UrlOf("/echo"), HttpMethod::kPost);
  form.multipart.boundary = "BOUNDARY";
  form.multipart.tail = "--BOUNDARY--\r\n";
  ASSERT_TRUE(form.multipart.Add({.name = "a", .data = std::make_shared<StringFormData>("1")}));
  EXPECT_EQ(Body(client_.SendRequest(form)),
            "multipart/form-data; boundary=BOUNDARY\n--BOUNDARY\r\nContent-Disposition: "
            "form-data; name=\"a\";\r\n\r\n1\r\n--BOUNDARY--\r\n");

  // A large body through a bounded buffer, as a byte source.
  ErrorOr<HttpResponse> big = client_.Get(server_->UrlOf("/big/20000000"));
  ASSERT_TRUE(big.ok());
  nio::Source source = (*big)->GetContentSource();
  nio::Buffer buffer;
  int64_t total = 0;
  for (;;) {
    ErrorOr<int64_t> read = source.Read(buffer, 1 << 20);
    if (!read.ok()) {
      EXPECT_EQ(read.code(), EndOfFileError.code) << read.ToString();
      break;
    }
    total += *read;
    buffer.Clear();
  }
  EXPECT_EQ(total, 20000000);
}

TEST_F(HttpClientTest, StatusesAndRedirects) {
  struct Case {
    std::string_view path;
    int32_t code;
    int32_t status;
  };
  const Case kCases[] = {
      {"/status/404", 17523, 404}, {"/status/500", 17523, 500}, {"/status/304", 17523, 304},
      {"/redirect/5", 0, 200},     {"/redirect/6", 17524, 0},
  };
  for (const Case& c : kCases) {
    ErrorOr<HttpResponse> response = client_.Get(server_->UrlOf(c.path));
    EXPECT_EQ(response.code(), c.code) << c.path << " " << response.ToString();
    if (c.status != 0) {
      ASSERT_NE(response.val, nullptr) << c.path;
      EXPECT_EQ((*response)->status_code(), c.status) << c.path;
    } else {
      EXPECT_EQ(response.val, nullptr) << c.path;
    }
  }
  EXPECT_EQ(client_.Get(server_->UrlOf("/status/404")).error->message, "http code is 404");

  HttpRequest none(server_->UrlOf("/redirect/1"), HttpMethod::kGet);
  none.max_redirects = 0;
  ErrorOr<HttpResponse> kept = client_.SendRequest(none);
  EXPECT_EQ(kept.code(), 17523);
  EXPECT_EQ((*kept)->status_code(), 302);

  ErrorOr<HttpResponse> invalid = client_.Get(Url("ftp://127.0.0.1/x"));
  EXPECT_EQ(invalid.code(), 17600);
  EXPECT_EQ(invalid.error->message, "http url(ftp://127.0.0.1/x) is invalid!");
}

TEST_F(HttpClientTest, RedirectDropsCredentialsAcrossOrigins) {
  struct Case {
    std::string host;  // of the redirect's target
    bool kept;
  };
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"localhost", false}}) {
    std::string target = Format("http://{}:{}/headers", c.host, server_->port());
    HttpRequest request(server_->UrlOf("/redirect-to/" + target), HttpMethod::kGet);
    request.AddHeader("Authorization", "Bearer secret");
    request.AddHeader("Cookie", "session=1");
    request.AddHeader("Proxy-Authorization", "Basic cHJveHk=");
    request.AddCredential("X-Api-Key", "key");
    request.AddHeader("X-Other", "stays");
    std::string echoed = Body(client_.SendRequest(request));
    for (std::string_view credential : {"Authorization: Bearer secret", "Cookie: session=1",
                                        "Proxy-Authorization: Basic cHJveHk=", "X-Api-Key: key"}) {
      EXPECT_EQ(echoed.find(credential) != std::string::npos, c.kept) << credential << echoed;
    }
    EXPECT_NE(echoed.find("X-Other: stays"), std::string::npos) << echoed;
  }
  // A path alone stays on the request's origin.
  EXPECT_EQ(Body(client_.Get(server_->UrlOf("/redirect-to//hello"))), "hello");
}

TEST_F(HttpClientTest, KeepAliveReusesConnections) {
  auto accepts = [&] { return std::stoi(Body(client_.Get(server_->UrlOf("/accepts")))); };
  int before = accepts();
  // Each exchange hands its connection back before the caller can ask for the next one, however
  // late the thread that sent it lets go: one connection serves them all.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Body(client_.Get(server_->UrlOf("/hello"))), "hello");
  EXPECT_EQ(accepts() - before, 0);

  // A connection whose body was left unread is not reused, nor one that sent more than its
  // length: the request after it needs a connection of its own.
  for (std::string_view path : {"/big/1000000", "/longer-body", "/hello"}) {
    // One pooled connection, which the spoilt answer then comes on.
    client_.ClearConnectionPool();
    before = accepts();
    ErrorOr<HttpResponse> spoilt = client_.Get(server_->UrlOf(path));
    ASSERT_TRUE(spoilt.ok()) << path;
    if (path == "/longer-body") EXPECT_EQ(Body(spoilt), "hello");
    // "/hello" is reusable, but its body is left unread here.
    spoilt = ErrorOr<HttpResponse>();
    EXPECT_EQ(Body(client_.Get(server_->UrlOf("/hello"))), "hello");
    EXPECT_EQ(accepts() - before, 1) << path;
  }
}

// The whole body through the asynchronous reception, waited for here.
std::string AsyncBody(const ErrorOr<HttpResponse>& response) {
  if (!response.ok()) return "failed: " + response.ToString();
  std::promise<std::string> body;
  std::atomic<int> calls = 0;
  (*response)->ReceiveBodyAsync([&](ErrorOr<std::string> received) {
    ++calls;
    body.set_value(received.ok() ? *received : Format("failed: {}", received.code()));
  });
  std::string text = body.get_future().get();
  // Once the reception has let the response go, no further call can come.
  EXPECT_TRUE(AwaitSoleHolder((*response).impl()));
  EXPECT_EQ(calls.load(), 1);
  return text;
}

TEST_F(HttpClientTest, AsynchronousBodies) {
  struct Case {
    std::string_view path;
    std::string body;
  };
  const Case kCases[] = {
      {"/hello", "hello"},
      {"/chunked", "hello world"},
      {"/chunked-big/300000", std::string(300000, 'c')},  // more than one delimited read holds
      {"/close", "until the end"},
      {"/big/1000000", std::string(1000000, 'x')},
      {"/big/0", ""},
      {"/close-mid-body", "failed: 17001"},
      {"/negative-chunk", "failed: 17521"},
      {"/huge-chunk", "failed: 17001"},
  };
  for (const Case& c : kCases) {
    ErrorOr<HttpResponse> response = client_.Get(server_->UrlOf(c.path));
    EXPECT_EQ(AsyncBody(response), c.body) << c.path;
    if (c.body.starts_with("failed")) continue;
    EXPECT_EQ(AsyncBody(response), c.body) << c.path << ": answered again from the text";
  }
  HttpRequest head(server_->UrlOf("/hello"), HttpMethod::kHead);
  EXPECT_EQ(AsyncBody(client_.SendRequest(head)), "");

  // Bodies received asynchronously leave their connections reusable.
  auto accepts = [&] { return std::stoi(Body(client_.Get(server_->UrlOf("/accepts")))); };
  const int before = accepts();
  for (std::string_view path : {"/hello", "/chunked", "/chunked-big/70000", "/hello"}) {
    EXPECT_FALSE(AsyncBody(client_.Get(server_->UrlOf(path))).starts_with("failed")) << path;
  }
  EXPECT_LE(accepts() - before, 1);
}

TEST_F(HttpClientTest, AsynchronousPiecesAndMixedReading) {
  // Network reads of at most 512 KiB each, beside what came with the head.
  ErrorOr<HttpResponse> big = client_.Get(server_->UrlOf("/big/1000000"));
  ASSERT_TRUE(big.ok());
  std::vector<long long> pieces;
  nio::Buffer collected;
  for (;;) {
    std::promise<ErrorOr<long long>> piece;
    (*big)->ReceiveBodyAsync(1 << 20, [&](ErrorOr<long long> got) { piece.set_value(got); });
    ErrorOr<long long> got = piece.get_future().get();
    ASSERT_TRUE(got.ok()) << got.ToString();
    if (*got < 1) break;
    pieces.push_back(*got);
    (*big)->FlushToBuffer(collected, 1 << 20);
  }
  ASSERT_GE(pieces.size(), 2u);
  for (long long piece : pieces) EXPECT_LE(piece, 524288);
  EXPECT_EQ(collected.ReadUtf8(), std::string(1000000, 'x'));

  // A blocking read leaves the next block in flight; an asynchronous reception takes over.
  ErrorOr<HttpResponse> mixed = client_.Get(server_->UrlOf("/big/3000000"));
  ASSERT_TRUE(mixed.ok());
  nio::Buffer first;
  ErrorOr<long long> read = (*mixed)->Read(first, 100000);
  ASSERT_TRUE(read.ok());
  ASSERT_GT(*read, 0);
  EXPECT_LE(*read, 100000);
  EXPECT_EQ(AsyncBody(mixed), std::string(3000000 - *read, 'x'));
}

TEST_F(HttpClientTest, AsynchronousRequestsAndCancel) {
  std::promise<int32_t> done;
  std::atomic<int> calls = 0;
  int32_t first = client_.GetAsync(server_->UrlOf("/hello"), [&](const ErrorOr<HttpResponse>& r) {
    if (++calls == 1) done.set_value(r.ok() ? (*r)->status_code() : r.code());
  });
  EXPECT_EQ(done.get_future().get(), 200);
  EXPECT_FALSE(client_.CancelRequest(first));
  EXPECT_FALSE(client_.CancelRequest(-5));
  EXPECT_EQ(calls, 1);
}

// A certificate authority and server certificates made by openssl for this run: one for
// localhost signed by the authority, one signed for another host, one expired and one that signs
// itself.
class TlsFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    certificates_ = new TestCertificates(TempPath("tls"));
    certificates_->MakeSigned("wrong", "elsewhere.test", "-days 2");
    certificates_->MakeSigned("expired", "localhost", "-days -1");
    certificates_->MakeSelfSigned("self");
    ok_ = certificates_->ok();
  }
  static void TearDownTestSuite() { delete certificates_; }
  static std::string Cert(const std::string& name) { return certificates_->Cert(name); }
  static std::string Key(const std::string& name) { return certificates_->Key(name); }

  static TestCertificates* certificates_;
  static bool ok_;
};
TestCertificates* TlsFixture::certificates_ = nullptr;
bool TlsFixture::ok_ = false;

// The servers take only a client that names them by SNI, as the good one is reached.
TEST_F(TlsFixture, VerifiesChainNameAndDates) {
  ASSERT_TRUE(ok_);
  struct Case {
    std::string name;
    bool passes;
  };
  const Case kCases[] = {{"good", true}, {"wrong", false}, {"expired", false}, {"self", false}};
  HttpClient client(FastOptions());
  for (const Case& c : kCases) {
    LoopbackServer server(Cert(c.name), Key(c.name));
    ASSERT_GT(server.port(), 0) << c.name;
    ErrorOr<HttpResponse> response = client.Get(server.UrlOf("/hello", "https", "localhost"));
    if (c.passes) {
      EXPECT_EQ(Body(response), "hello") << c.name;
    } else {
      EXPECT_EQ(response.code(), 17001) << c.name << " " << response.ToString();
    }
  }
}

TEST_F(TlsFixture, RedirectFromHttpsToHttpIsRefused) {
  ASSERT_TRUE(ok_);
  HttpClient client(FastOptions());
  LoopbackServer plain;
  LoopbackServer secure(Cert("good"), Key("good"));
  ErrorOr<HttpResponse> down = client.Get(Url(Format(
      "https://localhost:{}/redirect-to/http://127.0.0.1:{}/hello", secure.port(), plain.port())));
  EXPECT_EQ(down.code(), 17525) << down.ToString();
}

// Over TLS a body read to the end of the stream is whole only when the server ends it with
// close_notify: a TCP end without one may come from anybody on the road. A body whose length was
// met needs no more.
TEST_F(TlsFixture, BodyUntilTheEndNeedsCloseNotify) {
  ASSERT_TRUE(ok_);
  HttpClient client(FastOptions());
  LoopbackServer secure(Cert("good"), Key("good"));
  ASSERT_GT(secure.port(), 0);
  const auto url = [&](std::string_view path) { return secure.UrlOf(path, "https", "localhost"); };
  EXPECT_EQ(Body(client.Get(url("/close-notify"))), "until the end");
  EXPECT_EQ(AsyncBody(client.Get(url("/close-notify"))), "until the end");
  EXPECT_EQ(Body(client.Get(url("/hello-close"))), "hello");

  ErrorOr<HttpResponse> cut = client.Get(url("/close"));
  ASSERT_TRUE(cut.ok()) << cut.ToString();
  EXPECT_EQ((*cut)->ReceiveBodyAsString().code(), 17001);
  EXPECT_EQ(AsyncBody(client.Get(url("/close"))), "failed: 17001");
  nio::Source source = (*client.Get(url("/close")))->GetContentSource();
  nio::Buffer buffer;
  ErrorOr<int64_t> read = MakeOKWith(int64_t{1});
  while (read.ok()) read = source.Read(buffer, 1 << 16);
  EXPECT_EQ(read.code(), 17001);
}

// Over TLS as over plain TCP: a body that a clean close cuts short fails, and bytes behind a body
// whose length was met, in its own record or a later one, never become the next answer.
TEST_F(TlsFixture, BodiesCutOrOverrunByTheServer) {
  ASSERT_TRUE(ok_);
  LoopbackServer secure(Cert("good"), Key("good"));
  LoopbackServer plain;
  ASSERT_GT(secure.port(), 0);
  for (const LoopbackServer* server : {&secure, &plain}) {
    const bool tls = server == &secure;
    SCOPED_TRACE(tls ? "TLS" : "plain");
    HttpClient client(FastOptions());
    HttpClient watcher(FastOptions());
    const auto url = [&](std::string_view path) {
      return tls ? server->UrlOf(path, "https", "localhost") : server->UrlOf(path);
    };
    // Waits until the server has written `count` stray answers in all.
    const auto strays_written = [&](int count) {
      const auto until = std::chrono::steady_clock::now() + kLoadSlack;
      while (std::stoi(Body(watcher.Get(url("/strays")))) < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return true;
    };
    int strays = 0;
    for (std::string_view path : {"/chunk-cut-notify", "/length-cut-notify"}) {
      EXPECT_TRUE(Body(client.Get(url(path))).starts_with("failed")) << path;
      EXPECT_TRUE(AsyncBody(client.Get(url(path))).starts_with("failed")) << path;
    }
    for (std::string_view path : {"/longer-body", "/longer-body-later", "/longer-body-records"}) {
      for (const bool blocking : {true, false}) {
        client.ClearConnectionPool();
        ErrorOr<HttpResponse> spoilt = client.Get(url(path));
        EXPECT_EQ(blocking ? Body(spoilt) : AsyncBody(spoilt), "hello") << path;
        spoilt = ErrorOr<HttpResponse>();
        if (path != "/longer-body") EXPECT_TRUE(strays_written(++strays)) << path;
        EXPECT_EQ(Body(client.Get(url("/hello"))), "hello") << path;
      }
    }
    // An answer read to its end leaves its connection to the next request.
    client.ClearConnectionPool();
    const auto accepts = [&] { return std::stoi(Body(client.Get(url("/accepts")))); };
    const int before = accepts();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Body(client.Get(url("/hello"))), "hello");
    EXPECT_EQ(accepts() - before, 0);
  }
}

// A server that sends a byte a quarter second, so that no read ever waits long enough for its
// time-out of a minute: the request's deadline ends it all the same, in the head or the body, on
// either road, plain or over TLS.
TEST_F(TlsFixture, DeadlineHoldsAgainstAServerThatTrickles) {
  ASSERT_TRUE(ok_);
  struct Case {
    std::string_view name;
    std::string_view answer;  // then a byte at a time, for ever
    bool blocking;
    bool tls;
  };
  constexpr std::string_view kHead = "HTTP/1.1 200 OK\r\nX-Slow: ";
  constexpr std::string_view kBody = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  constexpr std::string_view kChunk =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n186A0\r\n";
  const Case kCases[] = {
      {"head, blocking", kHead, true, false},   {"head, asynchronous", kHead, false, true},
      {"body, blocking", kBody, true, true},    {"body, asynchronous", kBody, false, false},
      {"chunk, blocking", kChunk, true, false}, {"chunk, asynchronous", kChunk, false, true},
  };
  constexpr auto kDeadline = std::chrono::milliseconds(1000);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CannedServer server(
        [&](const CannedServer::Request&) {
          return std::optional(CannedServer::Reply{.bytes = std::string(c.answer),
                                                   .tail = "x",
                                                   .repeat = -1,
                                                   .pause = std::chrono::milliseconds(250)});
        },
        c.tls ? std::optional(CannedServer::Tls{Cert("good"), Key("good")}) : std::nullopt);
    HttpClientOptions options = FastOptions();
    options.socket_options = {60000, 60000, 60000};
    options.request_timeout_ms = kDeadline.count();
    HttpClient client(options);
    const Url url(server.UrlOf("/trickle"));
    const auto started = std::chrono::steady_clock::now();
    ErrorOr<std::string> body = InvalidArgumentError();
    if (c.blocking) {
      ErrorOr<HttpResponse> response = client.Get(url);
      body = response.ok() ? (*response)->ReceiveBodyAsString() : response.error.Clone();
    } else {
      std::promise<ErrorOr<std::string>> done;
      client.GetAsync(url, [&](const ErrorOr<HttpResponse>& got) {
        if (!got.ok()) return done.set_value(got.error.Clone());
        (*got)->ReceiveBodyAsync([&](ErrorOr<std::string> all) { done.set_value(all); });
      });
      body = done.get_future().get();
    }
    EXPECT_EQ(body.code(), RequestDeadlineError.code) << body.ToString();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kDeadline + kLoadSlack);
  }
}

// A head that frames its body twice, with a length and a transfer coding, is read by the coding,
// and its connection is not reused: whoever else reads the stream may have taken the length.
TEST(HttpClientFramingTest, LengthBesideCodingEndsTheConnection) {
  struct Case {
    std::string_view fields;
    int accepts;  // for two requests
  };
  const Case kCases[] = {
      {"Transfer-Encoding: chunked", 1},
      {"Content-Length: 5\r\nTransfer-Encoding: chunked", 2},
      {"Content-Length: 3\r\ntransfer-encoding:chunked", 2},
  };
  for (const Case& c : kCases) {
    CannedServer server([&](const CannedServer::Request&) {
      return std::optional(CannedServer::Reply{
          .bytes = Format("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n{}\r\n\r\n"
                          "5\r\nhello\r\n0\r\n\r\n",
                          c.fields)});
    });
    HttpClient client(FastOptions());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Body(client.Get(Url(server.UrlOf("/x")))), "hello");
    EXPECT_EQ(server.accepts(), c.accepts) << c.fields;
  }
}

// Interim answers (1xx) are read past to the final one, however they arrive, by the blocking and
// the asynchronous request alike, and leave the connection to be reused. A 101 switches to a
// protocol this client never asks for: it fails, and its connection goes.
TEST(HttpClientInterimTest, ReadsPastInterimAnswersToTheFinalOne) {
  const std::string kFinal =
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nhello";
  struct Case {
    std::string_view name;
    CannedServer::Reply reply;
    int32_t code;
    int accepts;  // for the two requests
  };
  const Case kCases[] = {
      {"a 100 in the write of the final answer",
       {.bytes = "HTTP/1.1 100 Continue\r\n\r\n" + kFinal},
       0,
       1},
      {"a 103 with fields, and the final answer later",
       {.bytes = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n",
        .tail = kFinal,
        .repeat = 1,
        .pause = std::chrono::milliseconds(50)},
       0,
       1},
      {"two, one of a code of no known meaning that frames a body",
       {.bytes = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 199 Other\r\nContent-Length: 4\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n" +
                 kFinal},
       0,
       1},
      {"a 101",
       {.bytes = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n" + kFinal},
       kHttpStatusErrorCode,
       2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CannedServer server([&](const CannedServer::Request&) { return std::optional(c.reply); });
    HttpClient client(FastOptions());
    const Url url(server.UrlOf("/x"));
    const ErrorOr<HttpResponse> blocking = client.Get(url);
    EXPECT_EQ(blocking.code(), c.code) << blocking.ToString();
    if (blocking.ok()) EXPECT_EQ(Body(blocking), "hello");
    std::promise<ErrorOr<HttpResponse>> done;
    client.GetAsync(url, [&](const ErrorOr<HttpResponse>& got) { done.set_value(got); });
    const ErrorOr<HttpResponse> asynchronous = done.get_future().get();
    EXPECT_EQ(asynchronous.code(), c.code) << asynchronous.ToString();
    if (asynchronous.ok()) EXPECT_EQ(AsyncBody(asynchronous), "hello");
    EXPECT_EQ(server.accepts(), c.accepts);
  }
}

TEST(HttpClientRetryTest, IdempotentRequestGoesOnAFreshConnectionWhenAPooledOneFails) {
  // Each connection answers its first request and drops the second unanswered, as a server does
  // that closes an idle connection just as a request reaches it.
  CannedServer server([](const CannedServer::Request& request) {
    return request.index == 0 ? std::optional(CannedServer::Ok("text/plain", "fine"))
                              : std::nullopt;
  });
  ASSERT_GT(server.port(), 0);
  HttpClient client(FastOptions());  // no retries of its own
  const Url url(server.UrlOf("/x"));
  EXPECT_EQ(Body(client.Get(url)), "fine");
  EXPECT_EQ(Body(client.Get(url)), "fine");  // the pooled connection fails; a new one answers
  EXPECT_EQ(server.accepts(), 2);

  // A POST may have reached the server: it is not sent again.
  ErrorOr<HttpResponse> posted = client.Post(url, "data", "text/plain");
  EXPECT_FALSE(posted.ok());
  EXPECT_EQ(server.accepts(), 2);
}

TEST(HttpClientStallTest, BodyThatStopsArrivingTimesOut) {
  // The head and part of the body, then nothing: each way of reading ends on the read time-out.
  CannedServer server([](const CannedServer::Request&) {
    return std::optional(
        CannedServer::Reply{.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nsome"});
  });
  HttpClientOptions options = FastOptions();
  options.socket_options.read_timeout_ms = 1000;
  HttpClient client(options);
  const Url url(server.UrlOf("/stall"));
  ErrorOr<HttpResponse> blocking = client.Get(url);
  ASSERT_TRUE(blocking.ok()) << blocking.ToString();
  nio::Buffer buffer;
  ErrorOr<long long> read = MakeOKWith(1LL);
  while (read.ok() && *read > 0) read = (*blocking)->Read(buffer, 1 << 19);
  EXPECT_EQ(read.code(), 17505) << read.ToString();
  EXPECT_EQ(AsyncBody(client.Get(url)), "failed: 17505");
}

// A Location is a reference read against the request's URL: the next request goes to the host it
// names, the request's own unless it names another in full.
TEST(HttpClientRedirectTest, ReadsLocationAgainstTheRequest) {
  std::mutex mutex;
  std::string location;
  std::vector<std::string> followed;  // the heads of the requests that were not redirected
  CannedServer server([&](const CannedServer::Request& request) {
    std::lock_guard lock(mutex);
    if (request.head.starts_with("GET /dir/page?go ")) {
      return std::optional(CannedServer::Reply{
          .bytes =
              Format("HTTP/1.1 302 Found\r\nLocation: {}\r\nContent-Length: 0\r\n\r\n", location)});
    }
    followed.push_back(request.head);
    return std::optional(CannedServer::Ok("text/plain", "fine"));
  });
  ASSERT_GT(server.port(), 0);
  const std::string authority = Format("127.0.0.1:{}", server.port());
  const struct {
    std::string location;
    std::string_view target;
  } kCases[] = {
      {"x/y", "/dir/x/y"},
      {"../up?a=1", "/up?a=1"},
      {"./x/../y#f", "/dir/y"},
      {"?q", "/dir/page?q"},
      {"/abs", "/abs"},
      {"//" + authority + "/net", "/net"},
      {"http://" + authority + "/full", "/full"},
  };
  HttpClient client(FastOptions());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.location);
    {
      std::lock_guard lock(mutex);
      location = c.location;
      followed.clear();
    }
    EXPECT_EQ(Body(client.Get(Url(server.UrlOf("/dir/page?go")))), "fine");
    std::lock_guard lock(mutex);
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_TRUE(followed[0].starts_with(Format("GET {} HTTP/1.1\r\n", c.target))) << followed[0];
    EXPECT_NE(followed[0].find(Format("\r\nHost: {}\r\n", authority)), std::string::npos);
  }
}

// What goes onto the wire: the request line in origin form, and nothing that a caller's URL or
// header, or a server's Location, could split into lines of its own.
TEST(HttpClientWireTest, SendsOriginFormAndRefusesWhatWouldSplitTheHead) {
  std::mutex mutex;
  std::vector<std::string> heads;
  int port = 0;
  CannedServer server([&](const CannedServer::Request& request) {
    std::lock_guard lock(mutex);
    heads.push_back(request.head);
    if (request.head.starts_with("GET /bare-cr ")) {
      // A bare CR, which the head's lines do not end on, inside the Location.
      return std::optional(CannedServer::Reply{
          .bytes = Format("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{}/x\rX-Injected: "
                          "evil\r\nContent-Length: 0\r\n\r\n",
                          port)});
    }
    return std::optional(CannedServer::Ok("text/plain", "fine"));
  });
  ASSERT_GT(server.port(), 0);
  port = server.port();
  HttpClient client(FastOptions());
  auto sent = [&] {
    std::lock_guard lock(mutex);
    return std::exchange(heads, {});
  };

  EXPECT_EQ(Body(client.Get(Url(server.UrlOf("/start?a=b c")))), "fine");
  std::vector<std::string> start = sent();
  ASSERT_EQ(start.size(), 1u);
  EXPECT_TRUE(start[0].starts_with("GET /start?a=b%20c HTTP/1.1\r\n")) << start[0];
  EXPECT_NE(start[0].find(Format("\r\nHost: 127.0.0.1:{}\r\n", port)), std::string::npos);

  struct Refused {
    std::string_view name;
    HttpRequest request;
    int32_t code;
  };
  auto with = [&](std::string_view path, auto change) {
    HttpRequest request(Url(server.UrlOf(path)), HttpMethod::kGet);
    change(request);
    return request;
  };
  // A POST of one part, named "a".
  auto multipart = [](std::string boundary, std::string filename) {
    return [boundary, filename](HttpRequest& r) {
      r.method = HttpMethod::kPost;
      r.multipart.boundary = boundary;
      r.multipart.tail = "--B--\r\n";
      (void)r.multipart.Add(
          {.name = "a", .filename = filename, .data = std::make_shared<StringFormData>("1")});
    };
  };
  const Refused kRefused[] = {
      {"CR LF in the URL", with("/a\r\nX-Injected: 1\r\nY: /b", [](HttpRequest&) {}),
       UrlInvalidError.code},
      {"NUL in the URL", HttpRequest(Url(server.UrlOf(std::string("/a\0b", 4))), HttpMethod::kGet),
       UrlInvalidError.code},
      {"userinfo",
       HttpRequest(Url(Format("http://user:secret@127.0.0.1:{}/", port)), HttpMethod::kGet),
       UrlInvalidError.code},
      {"CR LF in a header's value",
       with("/h", [](HttpRequest& r) { r.AddHeader("X-Value", "v\r\nX-Injected: 1"); }),
       RequestHeadInvalidError.code},
      {"a bare LF in a header's value",
       with("/h", [](HttpRequest& r) { r.AddHeader("X-Value", "v\nX-Injected: 1"); }),
       RequestHeadInvalidError.code},
      {"CR LF in a header's name",
       with("/h", [](HttpRequest& r) { r.AddHeader("X-Injected: 1\r\nX-Name", "v"); }),
       RequestHeadInvalidError.code},
      {"a blank in a header's name", with("/h", [](HttpRequest& r) { r.AddHeader("X Name", "v"); }),
       RequestHeadInvalidError.code},
      {"CR LF in a multipart entity's file name",
       with("/m", multipart("B", "a.png\r\nX-Injected: 1")), RequestHeadInvalidError.code},
      {"a Content-Length other than the body's",
       with("/h",
            [](HttpRequest& r) {
              r.method = HttpMethod::kPost;
              r.SetBody("GET /smuggled HTTP/1.1\r\n\r\n", "text/plain");
              r.AddHeader("Content-Length", "0");
            }),
       RequestHeadInvalidError.code},
      {"CR LF in a query parameter's name",
       with("/q", [](HttpRequest& r) { r.query["k\r\nX-Injected: 1"] = "v"; }),
       RequestHeadInvalidError.code},
      {"CR LF in the multipart boundary", with("/m", multipart("B\r\nX-Injected: 1", "")),
       RequestHeadInvalidError.code},
  };
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.name);
    for (const bool blocking : {true, false}) {
      int32_t code = 0;
      std::string message;
      if (blocking) {
        ErrorOr<HttpResponse> response = client.SendRequest(c.request);
        code = response.code();
        message = response.ok() ? "" : response.error->message;
      } else {
        std::promise<ErrorOr<HttpResponse>> done;
        client.SendRequestAsync(c.request,
                                [&](const ErrorOr<HttpResponse>& got) { done.set_value(got); });
        ErrorOr<HttpResponse> response = done.get_future().get();
        code = response.code();
        message = response.ok() ? "" : response.error->message;
      }
      EXPECT_EQ(code, c.code) << message;
      EXPECT_EQ(message.find_first_of(std::string_view("\r\n\0", 3)), std::string::npos) << message;
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
  }
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(server.accepts(), 1);  // the one connection of the first request

  // A head with a bare CR, here in a Location, is refused before the redirect is followed: no line
  // is added.
  ErrorOr<HttpResponse> redirected = client.Get(Url(server.UrlOf("/bare-cr")));
  EXPECT_EQ(redirected.code(), HttpHeadMalformedError.code) << redirected.ToString();
  for (const std::string& head : sent()) {
    EXPECT_EQ(head.find("\nX-Injected"), std::string::npos) << head;
  }
}

// The request's deadline against servers that stall in each phase and never close: whatever is
// pending when it comes ends then, whether or not a read time-out would have ended it later. The
// time-outs that stand beside it are a minute, so that the deadline's code shows which ended it.
TEST(HttpClientDeadlineTest, EndsEveryPhaseThatStalls) {
  // kUpload posts a body far larger than the sockets' buffers, which the server never reads.
  enum class Road { kBlocking, kAsynchronous, kBlockingBody, kAsynchronousBody, kUpload };
  struct Case {
    std::string_view name;
    std::string_view scheme;
    std::string_view answer;  // then nothing, the connection held open
    Road road;
    int64_t read_timeout_ms;
    int64_t connect_timeout_ms = 2000;
    int64_t write_timeout_ms = 2000;
  };
  constexpr std::string_view kCutHead = "HTTP/1.1 200 OK\r\nContent-";
  constexpr std::string_view kCutBody = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
  const Case kCases[] = {
      {"head, no read time-out", "http", kCutHead, Road::kBlocking, 0},
      {"head, a read time-out past the deadline", "http", kCutHead, Road::kBlocking, 60000},
      {"head, asynchronous request", "http", kCutHead, Road::kAsynchronous, 0},
      {"body, blocking", "http", kCutBody, Road::kBlockingBody, 0},
      {"body, asynchronous", "http", kCutBody, Road::kAsynchronousBody, 0},
      // The server takes the client's hello for the start of a request head, and waits for more.
      {"TLS hand-shake", "https", "", Road::kBlocking, 0, 60000},
      {"request body, no write time-out", "http", "", Road::kUpload, 0, 2000, 0},
  };
  constexpr auto kDeadline = std::chrono::milliseconds(1000);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> released = false;
    CannedServer server([&](const CannedServer::Request&) {
      // Reading no further than the head, until the client has given up.
      while (c.road == Road::kUpload && !released) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return std::optional(CannedServer::Reply{.bytes = std::string(c.answer)});
    });
    HttpClientOptions options = FastOptions();
    options.socket_options = {c.connect_timeout_ms, c.read_timeout_ms, c.write_timeout_ms};
    options.retry_count = 1;  // a retry has no time of its own
    options.request_timeout_ms = kDeadline.count();
    HttpClient client(options);
    const Url url(Format("{}://localhost:{}/stall", c.scheme, server.port()));
    HttpRequest upload(url, HttpMethod::kPost);
    if (c.road == Road::kUpload) upload.SetBody(std::string(size_t{32} << 20, 'u'), "text/plain");
    const auto started = std::chrono::steady_clock::now();
    int32_t code = 0;
    if (c.road == Road::kAsynchronous) {
      std::promise<int32_t> done;
      client.GetAsync(url, [&](const ErrorOr<HttpResponse>& got) { done.set_value(got.code()); });
      code = done.get_future().get();
    } else if (c.road == Road::kUpload) {
      code = client.SendRequest(upload).code();
    } else {
      ErrorOr<HttpResponse> response = client.Get(url);
      code = response.code();
      if (response.ok() && c.road == Road::kBlockingBody) {
        code = (*response)->ReceiveBodyAsString().code();
      }
      if (response.ok() && c.road == Road::kAsynchronousBody) {
        std::promise<int32_t> done;
        (*response)->ReceiveBodyAsync(
            [&](ErrorOr<std::string> got) { done.set_value(got.code()); });
        code = done.get_future().get();
      }
    }
    EXPECT_EQ(code, RequestDeadlineError.code);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kDeadline + kLoadSlack);
    released = true;
  }
}

// A port on 127.0.0.1 whose listener never accepts and whose queue is full: the system drops every
// further SYN, so that a connect to it stalls as one to a host that has gone does.
class FullListener {
 public:
  FullListener() {
    const LoopbackListener listener = ListenOnLoopback(0);
    if (listener.fd < 0) return;
    listener_ = listener.fd;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(listener.port));
    // Connections that the queue takes, until one stalls.
    for (int i = 0; i < 16; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      fillers_.push_back(fd);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      sockaddr_in local{};
      socklen_t size = sizeof(local);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
      filler_ports_.insert(ntohs(local.sin_port));
      pollfd connected{.fd = fd, .events = POLLOUT, .revents = 0};
      if (::poll(&connected, 1, 200) == 0) {
        port_ = listener.port;
        return;
      }
    }
  }
  ~FullListener() {
    for (int fd : fillers_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  // 0 when the queue could not be filled.
  int port() const { return port_; }

  // The sockets on this machine other than the listener's own that are connecting to its port,
  // still without answer. Its own are left out, as the system may yet answer or give up on any of
  // them, which a busy machine makes likelier.
  int OthersConnecting() const {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the names of the columns
    const std::string remote = Format("0100007F:{:04X}", port_);
    constexpr std::string_view kSynSent = "02";
    int count = 0;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, peer, state;
      fields >> slot >> local >> peer >> state;
      if (peer != remote || state != kSynSent) continue;
      const size_t colon = local.find(':');
      if (colon == std::string::npos) continue;
      const int local_port = static_cast<int>(std::strtol(local.c_str() + colon + 1, nullptr, 16));
      if (!filler_ports_.contains(local_port)) ++count;
    }
    return count;
  }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  std::set<int> filler_ports_;
  int port_ = 0;
};

// A connect that stalls ends at the deadline too, whether its own time-out is longer or none, and
// a request whose time is up is not tried again; a shorter time-out of its own ends it first.
// Either way the connect in flight ends with it, rather than when the system gives up on the peer.
TEST(HttpClientDeadlineTest, EndsAConnectThatStalls) {
  FullListener listener;
  ASSERT_GT(listener.port(), 0);
  const Url url(Format("http://127.0.0.1:{}/x", listener.port()));
  constexpr auto kDeadline = std::chrono::milliseconds(1000);
  const struct {
    int64_t connect_timeout_ms;
    int64_t request_timeout_ms;
    int32_t code;
  } kCases[] = {
      {60000, kDeadline.count(), RequestDeadlineError.code},
      {0, kDeadline.count(), RequestDeadlineError.code},
      {300, 0, ConnectTimeoutError.code},
  };
  ASSERT_EQ(listener.OthersConnecting(), 0);
  for (const auto& c : kCases) {
    for (const bool blocking : {true, false}) {
      SCOPED_TRACE(Format("connect time-out {} ms, deadline {} ms, {}", c.connect_timeout_ms,
                          c.request_timeout_ms, blocking ? "blocking" : "asynchronous"));
      HttpClientOptions options = FastOptions();
      options.socket_options.connect_timeout_ms = c.connect_timeout_ms;
      options.retry_count = 1;
      options.request_timeout_ms = c.request_timeout_ms;
      HttpClient client(options);
      const auto started = std::chrono::steady_clock::now();
      int32_t code = 0;
      if (blocking) {
        code = client.Get(url).code();
      } else {
        std::promise<int32_t> done;
        client.GetAsync(url, [&](const ErrorOr<HttpResponse>& got) { done.set_value(got.code()); });
        code = done.get_future().get();
      }
      EXPECT_EQ(code, c.code);
      EXPECT_LT(std::chrono::steady_clock::now() - started, kDeadline + kLoadSlack);
      // The client lives on, as a process's does; the system would hold the connect two minutes.
      const auto until = std::chrono::steady_clock::now() + kLoadSlack;
      while (listener.OthersConnecting() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(listener.OthersConnecting(), 0);
    }
  }
}

// A request that waits for a thread of its client, every one held by a callback that has not
// returned, ends at its deadline too when the caller waits for it, and when it gets a thread with
// its time up, goes out no more.
TEST(HttpClientDeadlineTest, EndsARequestThatWaitsForAThread) {
  std::atomic<int> requests = 0;
  CannedServer server([&](const CannedServer::Request&) {
    ++requests;
    return std::optional(CannedServer::Ok("text/plain", "fine"));
  });
  HttpClientOptions options = FastOptions();
  options.concurrency = 1;  // two threads
  options.request_timeout_ms = 1000;
  HttpClient client(options);
  const Url url(server.UrlOf("/x"));
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<int> holding = 0;
  for (int i = 0; i < 2; ++i) {
    client.GetAsync(url, [&holding, released](const ErrorOr<HttpResponse>&) {
      ++holding;
      released.wait();
    });
  }
  while (holding < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The callbacks hold their threads until the blocking request has returned, or for a minute
  // when it does not, so that the test ends either way.
  std::promise<void> returned;
  bool released_first = false;
  std::thread releaser([&] {
    released_first =
        returned.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::timeout;
    release.set_value();
  });

  const auto started = std::chrono::steady_clock::now();
  std::promise<int32_t> queued;
  client.GetAsync(url, [&](const ErrorOr<HttpResponse>& got) { queued.set_value(got.code()); });
  EXPECT_EQ(client.Get(url).code(), RequestDeadlineError.code);
  returned.set_value();
  EXPECT_LT(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(options.request_timeout_ms) + kLoadSlack);
  EXPECT_EQ(queued.get_future().get(), RequestDeadlineError.code);
  releaser.join();
  EXPECT_FALSE(released_first);
  client.ClearConnectionPool();
  EXPECT_EQ(requests, 2);
}

TEST(HttpClientLogTest, CredentialsAndBodiesStayOutOfTheLog) {
  CannedServer server([](const CannedServer::Request&) {
    return std::optional(CannedServer::Reply{
        .bytes = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nSet-Cookie: id=secret-session\r\n\r\nok",
        .close = true});
  });
  // The client's I/O threads log, so the lines are taken under a lock.
  std::mutex lines_mutex;
  std::vector<Log> lines;
  const bool was_enabled = IsLogEnabled();
  const LogLevel was_level = GetLogEnabledLevel();
  SetLogEnabled(true);
  SetLogEnabledLevel(LogLevel::kInfo);
  SetLogHandler([&](const Log& record) {
    if (!record.tag.starts_with("HttpConnection")) return true;
    std::lock_guard lock(lines_mutex);
    lines.push_back(record);
    return true;
  });
  HttpClient client(FastOptions());
  auto send = [&] {
    HttpRequest request(Url(server.UrlOf("/form")), HttpMethod::kPost);
    request.AddHeader("Authorization", "Bearer secret-token");
    request.AddHeader("cookie", "session=secret-cookie");
    request.AddHeader("Proxy-Authorization", "Basic secret-proxy");
    request.AddCredential("X-Api-Key", "secret-key");
    request.SetBody("password=secret-body" + std::string(1000, '.'), "text/plain");
    return client.SendRequest(request).ok();
  };
  ASSERT_TRUE(send());
  SetLogEnabledLevel(LogLevel::kDebug);
  ASSERT_TRUE(send());
  SetLogHandler(nullptr);
  SetLogEnabledLevel(was_level);
  SetLogEnabled(was_enabled);

  std::lock_guard lock(lines_mutex);
  int heads = 0;
  int answers = 0;
  int bodies = 0;
  for (const Log& line : lines) {
    EXPECT_EQ(line.message.find("secret-token"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("secret-cookie"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("secret-proxy"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("secret-key"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("secret-session"), std::string::npos) << line.message;
    if (line.message.starts_with("Http response:")) {
      ++answers;
      EXPECT_NE(line.message.find("Set-Cookie: ***\r\n"), std::string::npos) << line.message;
    }
    if (line.message.starts_with("request header: ")) {
      ++heads;
      EXPECT_NE(line.message.find("Authorization: ***\r\n"), std::string::npos);
      EXPECT_NE(line.message.find("cookie: ***\r\n"), std::string::npos);
      EXPECT_NE(line.message.find("Proxy-Authorization: ***\r\n"), std::string::npos);
      EXPECT_NE(line.message.find("X-Api-Key: ***\r\n"), std::string::npos);
    }
    if (line.message.starts_with("request body: ")) {
      ++bodies;
      EXPECT_EQ(line.level, LogLevel::kDebug);
      EXPECT_LT(line.message.size(), 400u);
      EXPECT_NE(line.message.find("(1020 bytes)"), std::string::npos) << line.message;
    }
  }
  EXPECT_EQ(heads, 2);
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(bodies, 1);  // only at debug level
}

TEST(HttpClientOptionsTest, Defaults) {
  HttpClientOptions options;
  EXPECT_EQ(options.socket_options.connect_timeout_ms, 30000);
  EXPECT_EQ(options.socket_options.read_timeout_ms, 30000);
  EXPECT_EQ(options.socket_options.write_timeout_ms, 30000);
  EXPECT_EQ(options.retry_count, 1);
  EXPECT_EQ(options.request_timeout_ms, limits::kMaxHttpRequestMs);
  EXPECT_EQ(options.max_body_size, limits::kMaxHttpBodySize);
  EXPECT_EQ(HttpClient::GetDefault(), HttpClient::GetDefault());
}

TEST(HttpClientConnectTest, RefusedPort) {
  HttpClient client(FastOptions());
  // Port 1 is privileged, and nothing listens there on a test machine.
  ErrorOr<HttpResponse> refused = client.Get(Url("http://127.0.0.1:1/"));
  EXPECT_EQ(refused.code(), 17024) << refused.ToString();
}

}  // namespace
}  // namespace brevane::docs::core::network::http
