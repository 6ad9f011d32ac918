#include "collab/core/base/network/testing/canned_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "bedrock/text/format.h"

namespace brevane::docs::core::network {

LoopbackListener ListenOnLoopback(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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

CannedServer::CannedServer(Handler handler) : handler_(std::move(handler)) {
  const LoopbackListener listener = ListenOnLoopback(64);
  if (listener.fd < 0) return;
  listener_ = listener.fd;
  port_ = listener.port;
  acceptor_ = std::thread([this] { Accept(); });
}

CannedServer::~CannedServer() {
  stopping_ = true;
  if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::unique_lock lock(mutex_);
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    changed_.notify_all();
    changed_.wait(lock, [this] { return serving_ == 0; });
  }
  for (int fd : connections_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

std::string CannedServer::UrlOf(std::string_view path) const {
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
  std::string pending;
  char block[16384];
  for (int index = 0; !stopping_; ++index) {
    size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(fd, block, sizeof(block), 0);
      if (n <= 0) {
        ::shutdown(fd, SHUT_RDWR);
        return;
      }
      pending.append(block, static_cast<size_t>(n));
    }
    const Request request{.head = pending.substr(0, end + 4), .index = index};
    pending.erase(0, end + 4);
    const std::optional<Reply> reply = handler_(request);
    bool sent = reply && Send(fd, reply->bytes);
    for (int round = 0; sent && (reply->repeat < 0 || round < reply->repeat); ++round) {
      sent = !Stopping(reply->pause) && Send(fd, reply->tail);
    }
    const bool ends = !reply || reply->close || !sent;
    if (ends) ::shutdown(fd, SHUT_RDWR);
    {
      const std::lock_guard lock(mutex_);
      ++replies_;
      changed_.notify_all();
    }
    if (ends) return;
  }
}

bool CannedServer::AwaitReplies(int count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kLongestWait, [&] { return replies_ >= count; });
}

bool CannedServer::Send(int fd, std::string_view bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool CannedServer::Stopping(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

}  // namespace brevane::docs::core::network
