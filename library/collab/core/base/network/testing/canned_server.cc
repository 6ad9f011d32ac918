/*
 * Serves canned HTTP replies from one accepting thread and a detached thread per connection.
 * Accept registers each descriptor and hands it to Serve, which reads request heads, asks the
 * handler and writes the reply through a Channel. mutex_ guards the descriptor list and the counts
 * of replies and running threads, and changed_ announces changes to the counts and the stop. The
 * destructor first stops accepting, then wakes and awaits the connection threads, and closes the
 * listed descriptors last.
 */
#include "collab/core/base/network/testing/canned_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "bedrock/text/format.h"

namespace brevane::docs::core::network {
namespace {

// One accepted connection, plain or over TLS.
class Channel {
 public:
  // Without a context the channel is plain TCP. With one, the handshake runs right here and
  // blocks; if it fails, failed() is set and the channel is fit only for closing.
  Channel(int fd, SSL_CTX* tls) : fd_(fd) {
    if (tls == nullptr) return;
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, fd);
    if (SSL_accept(ssl_) != 1) failed_ = true;
  }
  // Frees the TLS state alone. The descriptor belongs to the server, which closes it in Release or
  // in its destructor.
  ~Channel() {
    if (ssl_ != nullptr) SSL_free(ssl_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  bool failed() const { return failed_; }
  // The count received, 0 or less at the end or on a failure.
  ssize_t Receive(char* into, size_t size) {
    if (ssl_ == nullptr) return ::recv(fd_, into, size, 0);
    return SSL_read(ssl_, into, static_cast<int>(size));
  }
  // Whether all of `bytes` went out.
  bool Send(std::string_view bytes) {
    // One write may take only part of the bytes, so the loop goes on from where it stopped. Empty
    // text counts as sent without a write.
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n =
          ssl_ == nullptr
              ? ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
              : SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Ends the connection; over TLS after a close_notify when `notify`.
  void Close(bool notify) {
    // Sends the close_notify without waiting for the client's own. It is left out after a failed
    // handshake, where there is no session to end.
    if (ssl_ != nullptr && notify && !failed_) SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_RDWR);
  }

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool failed_ = false;
};

}  // namespace

LoopbackListener ListenOnLoopback(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the system for a free one. getsockname then writes the chosen
  // port back into the same structure, in network byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  return {.fd = fd, .port = ntohs(address.sin_port)};
}

CannedServer::CannedServer(Handler handler, std::optional<Tls> tls) : handler_(std::move(handler)) {
  if (tls) {
    tls_ = std::shared_ptr<SSL_CTX>(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (SSL_CTX_use_certificate_chain_file(tls_.get(), tls->cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_.get(), tls->key.c_str(), SSL_FILETYPE_PEM) != 1) {
      // If the certificate or key cannot be loaded, or listening fails below, no thread starts,
      // port() stays 0 and the destructor finds nothing to stop.
      return;
    }
  }
  const LoopbackListener listener = ListenOnLoopback(64);
  if (listener.fd < 0) return;
  listener_ = listener.fd;
  port_ = listener.port;
  // Started last, because Accept reads listener_ as soon as it runs.
  acceptor_ = std::thread([this] { Accept(); });
}

CannedServer::~CannedServer() {
  // Set before the listener is shut down, so that a connection accepted in between is turned away
  // by Accept.
  stopping_ = true;
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  // Once the accepting thread has ended, connections_ can no longer grow, so the loop below
  // reaches every listed connection.
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::unique_lock lock(mutex_);
    // Shutting down wakes threads blocked in a read or write, and the notification wakes those
    // pausing between tails. The descriptors stay open until serving_ is 0, so no thread is left
    // using a number that the system could hand out again.
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    changed_.notify_all();
    changed_.wait(lock, [this] { return serving_ == 0; });
  }
  for (int fd : connections_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

std::string CannedServer::UrlOf(std::string_view path) const {
  if (tls_) return Format("https://localhost:{}{}", port_, path);
  return Format("http://127.0.0.1:{}{}", port_, path);
}

CannedServer::Reply CannedServer::Ok(std::string_view content_type, std::string_view body,
                                     bool close) {
  return {.bytes = Format("HTTP/1.1 200 OK\r\nContent-Type: {}\r\nContent-Length: {}\r\n{}\r\n{}",
                          content_type, body.size(),
                          close ? "Connection: close\r\n" : "Connection: keep-alive\r\n", body),
          .close = close};
}

void CannedServer::Accept() {
  for (;;) {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    ++accepts_;
    // The descriptor stays listed, and open, even after its connection has been shut down, until
    // Release or the destructor closes it.
    connections_.push_back(fd);
    ++serving_;
    std::thread([this, fd] {
      Serve(fd);
      // The last touch of the server: the destructor waits for this, under the same lock.
      const std::lock_guard done(mutex_);
      --serving_;
      changed_.notify_all();
    }).detach();
  }
}

void CannedServer::Serve(int fd) {
  // A write to a client that has gone fails, rather than ending the process: TLS writes go
  // through write(2), which takes no MSG_NOSIGNAL. The signal stays pending on this thread alone.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  Channel channel(fd, tls_.get());
  if (channel.failed()) return channel.Close(false);
  std::string pending;
  char block[16384];
  // `pending` lives across requests, since one read may bring the end of one head and the start of
  // the next. The index counts the requests on this connection from 0.
  for (int index = 0; !stopping_; ++index) {
    size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = channel.Receive(block, sizeof(block));
      if (n <= 0) return channel.Close(false);
      pending.append(block, static_cast<size_t>(n));
    }
    // For "GET / HTTP/1.1\r\nHost: a\r\n\r\n", `end` is 23, so the head is the first 27 bytes,
    // including the empty line.
    const Request request{.head = pending.substr(0, end + 4), .index = index};
    pending.erase(0, end + 4);
    const std::optional<Reply> reply = handler_(request);
    bool sent = reply && channel.Send(reply->bytes);
    // A repeat of 2 writes the tail in rounds 0 and 1; a negative one goes on until a write fails
    // or the server stops.
    for (int round = 0; sent && (reply->repeat < 0 || round < reply->repeat); ++round) {
      // The pause also watches for the stop, so a slow or endless reply does not hold up the
      // destructor.
      sent = !Stopping(reply->pause) && channel.Send(reply->tail);
    }
    // A reply that could not be written whole ends the connection even if it asked to keep it
    // open.
    const bool ends = !reply || reply->close || !sent;
    if (ends) channel.Close(sent && reply->close_notify);
    if (ends && reply && reply->reset) Release(fd);
    {
      const std::lock_guard lock(mutex_);
      // Counted after the close and release above, so whoever AwaitReplies lets go finds the
      // connection already shut down. A request that the handler left unanswered counts too.
      ++replies_;
      changed_.notify_all();
    }
    if (ends) return;
  }
}

void CannedServer::Release(int fd) {
  // Unlisting and closing under one lock keeps the destructor from touching the number after it
  // has been closed.
  const std::lock_guard lock(mutex_);
  std::erase(connections_, fd);
  ::close(fd);
}

// The count covers all replies since the server started, not those since the last call.
bool CannedServer::AwaitReplies(int count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kLongestWait, [&] { return replies_ >= count; });
}

bool CannedServer::Stopping(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  // Replies also signal changed_, but the predicate lets only a stop end the pause early. With a
  // pause of 0 this just reads the flag.
  return changed_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

}  // namespace brevane::docs::core::network
