/*
 * Runs a small HTTP server as a child Python process and lets tests drive it and check downloads
 * against it. The constructor writes the script to a temporary file, starts it and blocks until it
 * reports its port; the destructor kills it and removes the file. Requests change or report the
 * script's state for a name, and Content rebuilds in C++ the bytes it sends. ServedTest shares one
 * server through a static pointer, once the network probe points at loopback.
 */
#include "collab/core/common/download/testing/download_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/detect/network_detector.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/base/network/testing/canned_server.h"

namespace brevane::docs::core::network::download::testing {
namespace {

// Handler threads share the four tables, so they are touched only under the lock. A range must
// have the open form: "bytes=4-" gives start 4 and, for 10 bytes, "bytes 4-9/10". An If-Range with
// an older ETag gets the whole body with 200; a missing one counts as matching. The cut answer
// announces the full length but sends size // 2 bytes; an earlier /file or /slow request for the
// same name uses up that cut.
constexpr std::string_view kServerScript = R"PY(
import http.server, json, socketserver, sys, threading, time, urllib.parse

lock = threading.Lock()
versions, gets, ranges, resets = {}, {}, {}, set()

def content(name, size):
    unit = ("%s.%d|" % (name, versions.get(name, 0))).encode()
    return (unit * (size // len(unit) + 1))[:size]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("://", 1)[-1]
        path = path[path.find("/"):]
        if path.startswith("/echo"):
            status, headers = 200, []
            for name, value in urllib.parse.parse_qsl(urllib.parse.urlsplit(path).query):
                if name == "status":
                    status = int(value)
                else:
                    headers.append((name, value))
            return self.answer(status, b"0123456789", headers)
        parts = path.split("/")
        kind, name = parts[1], parts[2] if len(parts) > 2 else ""
        if kind == "bump":
            with lock:
                versions[name] = versions.get(name, 0) + 1
            return self.answer(200, b"ok")
        if kind == "stats":
            with lock:
                text = json.dumps({"gets": gets.get(name, 0), "ranges": ranges.get(name, [])})
            return self.answer(200, text.encode())
        if kind == "slow":
            time.sleep(0.3)
        if kind not in ("file", "reset", "slow"):
            return self.answer(404, b"missing")
        size = int(parts[3])
        with lock:
            gets[name] = gets.get(name, 0) + 1
            ranges.setdefault(name, []).append(self.headers.get("Range", "") + "|" +
                                               self.headers.get("If-Range", ""))
            body = content(name, size)
            etag = '"v%d"' % versions.get(name, 0)
            cut = kind == "reset" and name not in resets
            resets.add(name)
        headers = [("ETag", etag), ("Cache-Control", "max-age=600"),
                   ("Content-Type", "application/octet-stream")]
        wanted = self.headers.get("Range", "")
        if wanted.startswith("bytes=") and self.headers.get("If-Range", etag) == etag:
            start = int(wanted[6:-1])
            headers.append(("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size)))
            return self.answer(206, body[start:], headers)
        if cut:
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            for header in headers:
                self.send_header(*header)
            self.end_headers()
            self.wfile.write(body[: size // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.answer(200, body, headers)

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up

server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace

DownloadServer::DownloadServer()
    : script_(Format("{}/download_server_{}.py", std::filesystem::temp_directory_path().string(),
                     ::getpid())) {
  // The temporary stream closes at the end of this statement, so the whole script is on disk
  // before the child reads it.
  std::ofstream(script_) << kServerScript;
  int out[2];
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  // The pipe becomes the child's standard output, where the script prints its port. If exec fails,
  // _exit leaves without flushing the stdio buffers copied from the parent.
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl("/usr/bin/python3", "python3", script_.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* from = ::fdopen(out[0], "r");
  // Blocks until the port is printed. As the parent's write end is closed, a child that dies first
  // ends the read at end of file, and the port becomes 0.
  if (std::fscanf(from, "%d", &port_) != 1) port_ = 0;
  std::fclose(from);
}

DownloadServer::~DownloadServer() {
  // pid_ is still -1 when the pipe or the fork failed, and kill with -1 would signal every process
  // it may.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove(script_);
}

UrlResource DownloadServer::Resource(const std::string& path, const std::string& key) const {
  return UrlResource(http::Url(Format("http://127.0.0.1:{}{}", port_, path)), key);
}

json::Json DownloadServer::Stats(const std::string& name) const {
  const auto response = http::HttpClient::GetDefault()->Get(
      http::Url(Format("http://127.0.0.1:{}/stats/{}", port_, name)));
  const ErrorOr<std::string> body =
      response.ok() ? (*response)->ReceiveBodyAsString() : ErrorOr<std::string>(response.error);
  return json::ParseJsonOrDiscarded(body.GetOr(""));
}

// 0 means the name's bytes were never requested, -1 that no count could be read.
int64_t DownloadServer::Gets(const std::string& name) const {
  return Stats(name).Get("gets").As<int64_t>().GetOr(-1);
}

// The script raises the version before it answers, so after the first successful call for a name
// its bytes are Content(name, 1, size).
void DownloadServer::Bump(const std::string& name) const {
  const auto response = http::HttpClient::GetDefault()->Get(
      http::Url(Format("http://127.0.0.1:{}/bump/{}", port_, name)));
  if (response.ok()) static_cast<void>((*response)->ReceiveBodyAsString());
}

// Must stay in step with content() in the script. Content("a", 0, 10) repeats "a.0|" to 12 bytes
// and cuts them to "a.0|a.0|a.".
std::string Content(const std::string& name, int version, size_t size) {
  const std::string unit = Format("{}.{}|", name, version);
  std::string bytes;
  while (bytes.size() < size) bytes += unit;
  return bytes.substr(0, size);
}

void UseLoopbackProbe() {
  static const CannedServer probe(
      [](const CannedServer::Request&) { return CannedServer::Ok("image/gif", "GIF89a"); });
  // Runs once, so later calls change nothing; probe is made first because this initialiser needs
  // its address.
  static const bool chosen = [] {
    SetDefaultProbeUrl(probe.UrlOf("/probe.gif"));
    return true;
  }();
  static_cast<void>(chosen);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ServedTest::SetUpTestSuite() {
  SetLogEnabled(false);
  UseLoopbackProbe();
  server_ = new DownloadServer;
}

void ServedTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

}  // namespace brevane::docs::core::network::download::testing
