#include "collab/core/base/network/http/socket_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <asio/bind_executor.hpp>
#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/ssl/host_name_verification.hpp>
#include <asio/write.hpp>
#include <cerrno>
#include <string_view>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/core/base/network/error/network_error.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::chrono::milliseconds Millis(int64_t ms) { return std::chrono::milliseconds(ms); }

template <typename T>
ErrorOr<T> ToResult(const std::error_code& code, T value) {
  if (code) return StdErrorCodeToError(code);
  return MakeOKWith(std::move(value));
}

}  // namespace

GenericStream::GenericStream(asio::io_context& io, const std::string& host, int port,
                             SocketOptions options)
    : SocketMachine(SocketStatus::kInit),
      io_(io),
      host_(host),
      port_(port),
      options_(options),
      resolver_(io),
      name_(Format("Socket[{}]", static_cast<const void*>(this))),
      buffer_(std::make_shared<asio::streambuf>()) {
  SetName(name_);
  InitContext(io);
  DescribeStates();
}

GenericStream::~GenericStream() { ChangeState(SocketStatus::kClosed); }

void GenericStream::DescribeStates() {
  using S = SocketStatus;
  using Builder = fsm::TransBuilder<SocketMachine>;
  auto connected_then = [this](S state) {
    return [this, state](const auto& event) { ChangeAndTrigger(state, event); };
  };
  Builder(*this, S::kInit)
      .AddAction<CloseEvent>(S::kClosed)
      .AddMemberAction<StartEvent>(&GenericStream::HandleStart)
      .Build();
  // Each set-up state starts its step on entry and ends on the step's result, or at the connect
  // time-out with `timeout` as that result.
  auto set_up_state = [this]<typename Result>(S state, void (GenericStream::*start)(),
                                              ErrorConst timeout,
                                              void (GenericStream::*handle)(const Result&)) {
    Builder(*this, state)
        .AddMemberAction<StartEvent>(&GenericStream::HandleStart)
        .AddAction<CloseEvent>(S::kClosed)
        .AddMemberAction(handle)
        .SetOnEnter([this, start](auto&) { (this->*start)(); })
        .SetTimeoutGuard(Millis(options_.connect_timeout_ms),
                         [this, handle, timeout](auto&) { (this->*handle)({TimedOut(timeout)}); })
        .Build();
  };
  set_up_state(S::kResolving, &GenericStream::ResolveAsync, DnsResolveTimeoutError,
               &GenericStream::HandleResolveResult);
  set_up_state(S::kConnecting, &GenericStream::DoConnect, ConnectTimeoutError,
               &GenericStream::HandleConnectResult);
  set_up_state(S::kHandShaking, &GenericStream::DoHandShake, SSLHandShakeTimeoutError,
               &GenericStream::HandleHandShakeResult);
  Builder(*this, S::kConnected)
      .SetOnEnter([this](auto&) {
        if (ConnectCallback callback = std::exchange(connect_callback_, nullptr)) callback({});
      })
      .AddAction<CloseEvent>(S::kClosed)
      .AddPayloadAction<WriteRequestEvent>(connected_then(S::kWriting))
      .AddPayloadAction<ReadRequestEvent>(connected_then(S::kReading))
      .Build();
  Builder(*this, S::kWriting)
      .SetOnExit([this](auto&) { write_callback_ = nullptr; })
      .SetTimeoutGuard(Millis(options_.write_timeout_ms),
                       [this](auto&) {
                         HandleWriteResult({TimedOut(SocketWriteTimeoutError), write_callback_});
                       })
      .AddAction<CloseEvent>(S::kClosed)
      .AddMemberAction<WriteRequestEvent>(&GenericStream::DoWriteAsync)
      .AddMemberAction<WriteBlockResulEvent>(&GenericStream::HandleWriteBlockResult)
      .AddMemberAction<WriteResultEvent>(&GenericStream::HandleWriteResult)
      .Build();
  Builder(*this, S::kReading)
      .SetOnExit([this](auto&) { read_callback_ = nullptr; })
      .SetTimeoutGuard(
          Millis(options_.read_timeout_ms),
          [this](auto&) { HandleReadResult({TimedOut(SocketReadTimeoutError), read_callback_}); })
      .AddAction<CloseEvent>(S::kClosed)
      .AddMemberAction<ReadRequestEvent>(&GenericStream::DoReadAsync)
      .AddMemberAction<ReadResultEvent>(&GenericStream::HandleReadResult)
      .Build();
  Builder(*this, S::kClosed).SetEndState().Build();
}

std::shared_ptr<GenericStream> GenericStream::Self() {
  return std::static_pointer_cast<GenericStream>(shared_from_this());
}

bool GenericStream::IsOpen() const {
  SocketStatus now = state();
  return !closed_ && !answered_early_ && LowestLayer().is_open() &&
         (now == SocketStatus::kConnected || now == SocketStatus::kWriting ||
          now == SocketStatus::kReading);
}

bool GenericStream::PeerClosed() const {
  if (!IsOpen() || HoldsUnread()) return true;
  // Only an idle stream is asked, so nothing of ours is in flight on the descriptor. Bytes there
  // answer no request: over TLS they may be the protocol's own (a late session ticket), which
  // costs a new connection, where taking a stray answer for the next one would cost its body.
  char byte;
  auto fd = const_cast<asio::ip::tcp::socket&>(LowestLayer()).native_handle();
  ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n >= 0) return true;
  return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

bool GenericStream::BytesWaiting() const {
  char byte;
  auto fd = const_cast<asio::ip::tcp::socket&>(LowestLayer()).native_handle();
  return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

bool GenericStream::MarkClosed() {
  bool expected = false;
  if (!closed_.compare_exchange_strong(expected, true)) return false;
  ChangeState(SocketStatus::kClosed);
  // Ends what is still in flight on the socket (a hand-shake, a read or a write that a time-out
  // has already answered), so that the stream goes now rather than when the peer lets go. The
  // descriptor stays the socket's until the stream goes; only its traffic stops.
  if (const int fd = connected_fd_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  return true;
}

void GenericStream::PostCallback(const IoCallback& callback, ErrorRef error) {
  if (!callback) return;
  asio::post(io_, [callback, error = std::make_shared<ErrorRef>(std::move(error))] {
    callback(ErrorOr<size_t>(error->Clone()));
  });
}

void GenericStream::ConnectAsync(const ConnectCallback& callback) {
  if (IsOpen()) {
    if (callback) asio::post(io_, [callback] { callback({}); });
    return;
  }
  // A stream that is connected, failed or closed answers at once instead of never.
  Trigger(StartEvent{callback}, [this, callback] {
    if (!callback) return;
    if (IsOpen()) return asio::post(io_, [callback] { callback({}); });
    asio::post(io_, [callback] { callback(ErrorOr<void>(SocketCloseError())); });
  });
}

void GenericStream::HandleStart(const StartEvent& event) {
  // A second connect while one is in progress takes over the answer.
  connect_callback_ = event.callback;
  if (state() == SocketStatus::kInit) ChangeState(SocketStatus::kResolving);
}

void GenericStream::ResolveAsync() {
  logger().I("resolve async start. host({}:{})", host_, port_);
  std::shared_ptr<GenericStream> self = Self();
  resolver_.async_resolve(
      asio::ip::tcp::v4(), host_, std::to_string(port_),
      [self](const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
        self->Trigger(ResolveResultEvent{ToResult(error, std::move(results))});
      });
}

void GenericStream::FailConnect(const ErrorRef& error) {
  if (state() == SocketStatus::kConnecting) {
    // A connect still in flight, which its time-out or the deadline has answered, ends now rather
    // than when the system gives up on the peer, and takes its socket with it.
    std::error_code ignored;
    LowestLayer().close(ignored);
  }
  MarkClosed();
  if (ConnectCallback callback = std::exchange(connect_callback_, nullptr)) {
    callback(ErrorOr<void>(error.Clone()));
  }
}

void GenericStream::HandleResolveResult(const ResolveResultEvent& event) {
  if (closed_) return;
  if (!event.result.ok()) {
    logger().I("resolve failed:{}", event.result.ToString());
    return FailConnect(event.result.error);
  }
  endpoints_ = *event.result;
  std::string addresses;
  for (const auto& entry : endpoints_) {
    if (!addresses.empty()) addresses += ';';
    addresses += entry.endpoint().address().to_string();
  }
  logger().I("resolve success:{}", addresses);
  ChangeState(SocketStatus::kConnecting);
}

void GenericStream::DoConnect() {
  std::shared_ptr<GenericStream> self = Self();
  // On the machine's strand, every step from one address to the next too: the socket is touched
  // there alone, so that a time-out can close it under a connect in flight.
  asio::async_connect(LowestLayer(), endpoints_,
                      asio::bind_executor(strand(), [self](const std::error_code& error,
                                                           const asio::ip::tcp::endpoint& end) {
                        self->Trigger(ConnectResultEvent{ToResult(error, end)});
                      }));
}

void GenericStream::HandleConnectResult(const ConnectResultEvent& event) {
  if (closed_) return;
  if (!event.result.ok()) {
    logger().I("connect async failed:{}", event.result.ToString());
    return FailConnect(event.result.error);
  }
  logger().I("connect async success:{}", event.result->address().to_string());
  connected_fd_ = LowestLayer().native_handle();
  ChangeState(SocketStatus::kHandShaking);
}

void GenericStream::DoHandShake() {
  std::shared_ptr<GenericStream> self = Self();
  HandShakeAsyncImpl([self](const std::error_code& error) {
    self->Trigger(HandShakeResultEvent{ErrorOr<void>(StdErrorCodeToError(error))});
  });
}

void GenericStream::HandleHandShakeResult(const HandShakeResultEvent& event) {
  if (closed_) return;
  if (!event.result.ok()) {
    logger().I("handshake failed:{}", event.result.ToString());
    return FailConnect(event.result.error);
  }
  ChangeState(SocketStatus::kConnected);
}

void GenericStream::LogLocalAddress() {
  std::error_code error;
  asio::ip::tcp::endpoint local = LowestLayer().local_endpoint(error);
  if (!error) logger().I("socket local address: {}:{}", local.address().to_string(), local.port());
}

void GenericStream::WriteAsync(const std::shared_ptr<std::string>& data,
                               const IoCallback& callback) {
  if (state() != SocketStatus::kConnected || closed_ || answered_early_) {
    return PostCallback(callback, SocketCloseError());
  }
  Trigger(WriteRequestEvent{data, callback, 0});
}

void GenericStream::DoWriteAsync(const WriteRequestEvent& event) {
  write_callback_ = event.callback;
  if (DeadlinePassed()) {
    return Trigger(WriteResultEvent{ErrorOr<size_t>(RequestDeadlineError()), event.callback});
  }
  const size_t total = event.data->size();
  const size_t block = std::min(total - event.offset, kWriteBlockSize);
  auto buffer = std::make_shared<asio::const_buffer>(event.data->data() + event.offset, block);
  logger().I("write block data:{}:{}/{}", event.offset, block, total);
  std::shared_ptr<GenericStream> self = Self();
  WriteAsyncImpl(buffer, [self, event, buffer](const std::error_code& error, size_t n) {
    self->Trigger(WriteBlockResulEvent{event.data, event.callback, event.offset, error, n});
  });
}

void GenericStream::HandleWriteBlockResult(const WriteBlockResulEvent& event) {
  const size_t total = event.data->size();
  logger().I("write block result:{} data:{}:{}/{}",
             event.error ? event.error.message() : std::string("succeed"), event.offset,
             event.transferred, total);
  if (closed_) return;
  if (event.error) {
    return Trigger(
        WriteResultEvent{ErrorOr<size_t>(StdErrorCodeToError(event.error)), event.callback});
  }
  if (event.offset + event.transferred != total) {
    return ChangeAndTrigger(
        SocketStatus::kConnected,
        WriteRequestEvent{event.data, event.callback, event.offset + event.transferred});
  }
  Trigger(WriteResultEvent{MakeOKWith(event.transferred), event.callback});
}

void GenericStream::HandleWriteResult(const WriteResultEvent& event) {
  if (closed_) return;
  // A write that its time-out ended is still in flight: only the socket's own failure leaves it.
  const bool refused = !event.result.ok() && event.result.code() != SocketWriteTimeoutError.code &&
                       !DeadlinePassed();
  if (refused && (HoldsUnread() || BytesWaiting())) {
    // The peer answered, then went: its answer waits to be read, though nothing more goes out.
    logger().I("write async failed after the peer's answer:{}", event.result.ToString());
    answered_early_ = true;
    ChangeState(SocketStatus::kConnected);
  } else if (!event.result.ok()) {
    logger().I("write async failed:{}", event.result.ToString());
    MarkClosed();
  } else {
    logger().I("write async succeed. size:{}", *event.result);
    ChangeState(SocketStatus::kConnected);
  }
  if (event.callback) event.callback(event.result);
}

void GenericStream::ReadUntilAsync(const std::string& delimiter, const IoCallback& callback) {
  if (state() != SocketStatus::kConnected || closed_) {
    return PostCallback(callback, SocketCloseError());
  }
  Trigger(ReadRequestEvent{delimiter, 0, callback});
}

void GenericStream::ReadUntilAsync(EndFinder find_end, const IoCallback& callback) {
  if (state() != SocketStatus::kConnected || closed_) {
    return PostCallback(callback, SocketCloseError());
  }
  Trigger(ReadRequestEvent{.callback = callback, .find_end = find_end});
}

void GenericStream::ReadUntilAsync(size_t size, const IoCallback& callback) {
  if (state() != SocketStatus::kConnected || closed_) {
    return PostCallback(callback, SocketCloseError());
  }
  Trigger(ReadRequestEvent{{}, size, callback});
}

void GenericStream::DoReadAsync(const ReadRequestEvent& event) {
  read_callback_ = event.callback;
  std::shared_ptr<GenericStream> self = Self();
  auto done = [self, callback = event.callback](ErrorOr<size_t> result) {
    self->Trigger(ReadResultEvent{std::move(result), callback});
  };
  if (event.size > 0) {
    ReadCounted(event.size, event.size, std::move(done));
  } else {
    ReadDelimited(event.delimiter, event.find_end, 0, std::move(done));
  }
}

void GenericStream::ReadDelimited(std::string delimiter, EndFinder find_end, size_t searched,
                                  std::function<void(ErrorOr<size_t>)> done) {
  std::string_view held(static_cast<const char*>(buffer_->data().data()), buffer_->size());
  size_t end = std::string_view::npos;
  if (find_end != nullptr) {
    end = find_end(held, searched);
  } else if (size_t at = held.find(
                 delimiter, searched >= delimiter.size() ? searched - delimiter.size() + 1 : 0);
             at != std::string_view::npos) {
    end = at + delimiter.size();
  }
  if (end != std::string_view::npos) return done(MakeOKWith(end));
  if (held.size() >= limits::kMaxHttpHeadSize) return done(SocketReadLimitError());
  if (DeadlinePassed()) return done(RequestDeadlineError());
  std::shared_ptr<GenericStream> self = Self();
  size_t room = std::min(kReadChunk, limits::kMaxHttpHeadSize - held.size() + delimiter.size());
  ReadSomeAsyncImpl(buffer_->prepare(room), [self, delimiter = std::move(delimiter), find_end, done,
                                             searched = held.size()](const std::error_code& error,
                                                                     size_t n) mutable {
    if (self->closed_) return;  // answered: the buffer is its reader's again
    self->buffer_->commit(n);
    if (error) return done(self->ReadFailure(error));
    self->ReadDelimited(std::move(delimiter), find_end, searched, std::move(done));
  });
}

void GenericStream::ReadCounted(size_t left, size_t total,
                                std::function<void(ErrorOr<size_t>)> done) {
  if (left == 0) return done(MakeOKWith(total));
  if (DeadlinePassed()) return done(RequestDeadlineError());
  std::shared_ptr<GenericStream> self = Self();
  ReadSomeAsyncImpl(buffer_->prepare(std::min(left, limits::kMaxHttpReadBlock)),
                    [self, left, total, done](const std::error_code& error, size_t n) mutable {
                      if (self->closed_) return;  // answered: the buffer is its reader's again
                      self->buffer_->commit(n);
                      if (error) return done(self->ReadFailure(error));
                      self->ReadCounted(left - n, total, std::move(done));
                    });
}

ErrorRef GenericStream::ReadFailure(const std::error_code& error) {
  // The end that closing the stream brings about is not the peer's.
  if (closed_) return StdErrorCodeToError(error);
  // Over TLS only a close_notify ends the stream cleanly, and reads as eof; a TCP end without
  // one (stream_truncated) may be anybody's on the road, cutting the body short.
  if (error == asio::error::eof) at_end_ = true;
  return StdErrorCodeToError(error);
}

void GenericStream::HandleReadResult(const ReadResultEvent& event) {
  if (closed_) return;
  if (!event.result.ok()) {
    logger().I("read async failed:{}", event.result.ToString());
    MarkClosed();
  } else {
    logger().I("read async succeed. size:{}", *event.result);
    ChangeState(SocketStatus::kConnected);
  }
  if (event.callback) event.callback(event.result);
}

template <typename Form>
ErrorOr<size_t> GenericStream::BlockingRead(const Form& what) {
  auto result = std::make_shared<std::optional<ErrorOr<size_t>>>();
  std::shared_ptr<GenericStream> self = Self();
  // Started without the lock: the completion takes it, and may run under the machine's lock.
  ReadUntilAsync(what, [self, result](const ErrorOr<size_t>& got) {
    std::lock_guard inner(self->mutex_);
    *result = got;
    self->cv_.notify_all();
  });
  // The read's time-out and the deadline answer it, whatever the peer does.
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return result->has_value(); });
  return **result;
}

ErrorOr<size_t> GenericStream::ReadUntil(const std::string& delimiter) {
  return BlockingRead(delimiter);
}

ErrorOr<size_t> GenericStream::ReadUntil(size_t size) {
  // A read that hops to the io_context's threads and back for every arrival of bytes spends
  // more time waking threads than copying; over plain TCP the caller's thread waits on the
  // socket itself, holding the reading state as an asynchronous read does.
  if (ReadsDirectly()) return DirectRead(size);
  return BlockingRead(size);
}

ErrorOr<size_t> GenericStream::DirectRead(size_t size) {
  // Taken before the receive buffer is touched: while a read is in flight it owns the buffer.
  if (closed_ || !ChangeStateFrom(SocketStatus::kConnected, SocketStatus::kReading)) {
    return SocketCloseError();
  }
  ErrorConst cause = SocketReadTimeoutError;
  const auto end = ReadWaitEnd(&cause);
  ErrorOr<size_t> result = MakeOKWith(size);
  for (size_t left = size; left > 0 && !closed_;) {
    asio::mutable_buffer into = buffer_->prepare(std::min(left, limits::kMaxHttpReadBlock));
    const std::span<char> region(static_cast<char*>(into.data()), into.size());
    ErrorOr<size_t> read = ReceiveSome({&region, 1}, end, cause);
    if (!read.ok()) {
      result = std::move(read);
      break;
    }
    buffer_->commit(*read);
    left -= *read;
  }
  return EndDirectRead(std::move(result));
}

void GenericStream::SetDeadline(std::chrono::steady_clock::time_point deadline) {
  deadline_ = deadline;
  SocketMachine::SetDeadline(deadline);
}

ErrorRef GenericStream::TimedOut(ErrorConst own) const {
  return DeadlinePassed() ? RequestDeadlineError() : own();
}

bool GenericStream::DeadlinePassed() const {
  const auto deadline = deadline_.load();
  return deadline != std::chrono::steady_clock::time_point{} &&
         std::chrono::steady_clock::now() >= deadline;
}

std::chrono::steady_clock::time_point GenericStream::ReadWaitEnd(ErrorConst* cause) const {
  auto end = std::chrono::steady_clock::time_point::max();
  *cause = SocketReadTimeoutError;
  if (options_.read_timeout_ms > 0) {
    end = std::chrono::steady_clock::now() + Millis(options_.read_timeout_ms);
  }
  if (const auto deadline = deadline_.load();
      deadline != std::chrono::steady_clock::time_point{} && deadline < end) {
    end = deadline;
    *cause = RequestDeadlineError;
  }
  return end;
}

ErrorOr<size_t> GenericStream::ReadSome(std::span<const std::span<char>> into) {
  // The read takes the stream as an asynchronous one does, so that no other read or write can
  // start beside it, nor it beside one in flight.
  if (!ReadsDirectly() || closed_ ||
      !ChangeStateFrom(SocketStatus::kConnected, SocketStatus::kReading)) {
    return SocketCloseError();
  }
  ErrorConst cause = SocketReadTimeoutError;
  const auto end = ReadWaitEnd(&cause);
  return EndDirectRead(ReceiveSome(into, end, cause));
}

ErrorOr<size_t> GenericStream::EndDirectRead(ErrorOr<size_t> read) {
  // The reading state's guard (its time-out or the deadline) may have closed the stream while the
  // socket was waited on: what the wait then found is the closing's, not the peer's.
  if (closed_) return ErrorOr<size_t>(TimedOut(SocketReadTimeoutError));
  HandleReadResult(ReadResultEvent{read, nullptr});
  return read;
}

ErrorOr<size_t> GenericStream::ReceiveSome(std::span<const std::span<char>> into,
                                           std::chrono::steady_clock::time_point end,
                                           ErrorConst cause) {
  std::vector<iovec> regions;
  regions.reserve(into.size());
  for (std::span<char> region : into) regions.push_back({region.data(), region.size()});
  msghdr message{};
  message.msg_iov = regions.data();
  message.msg_iovlen = regions.size();
  const int fd = LowestLayer().native_handle();
  for (;;) {
    const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT);
    if (n > 0) return MakeOKWith(static_cast<size_t>(n));
    if (n == 0) return ReadFailure(asio::error::eof);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return ReadFailure(std::error_code(errno, std::system_category()));
    }
    int wait = -1;  // no end: wait for as long as it takes
    if (end != std::chrono::steady_clock::time_point::max()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return cause();
      wait = static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX));
    }
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&readable, 1, wait) < 0 && errno != EINTR) {
      return ReadFailure(std::error_code(errno, std::system_category()));
    }
  }
}

TcpSocket::TcpSocket(asio::io_context& io, const std::string& host, int port, SocketOptions options)
    : GenericStream(io, host, port, options), socket_(io) {}

void TcpSocket::HandShakeAsyncImpl(const ErrorCallback& callback) {
  LogLocalAddress();
  if (callback) callback(std::error_code());
}

void TcpSocket::WriteAsyncImpl(std::shared_ptr<asio::const_buffer> block,
                               const TransferCallback& callback) {
  asio::async_write(socket_, *block, callback);
}

void TcpSocket::ReadSomeAsyncImpl(asio::mutable_buffer into, const TransferCallback& callback) {
  socket_.async_read_some(into, callback);
}

SslSocket::SslSocket(asio::io_context& io, const std::string& host, int port, SocketOptions options)
    : GenericStream(io, host, port, options),
      tls_host_(host),
      context_(asio::ssl::context::tls_client),
      stream_(io, context_) {
  std::error_code ignored;
  context_.set_default_verify_paths(ignored);
  stream_.set_verify_mode(asio::ssl::verify_peer);
  stream_.set_verify_callback(asio::ssl::host_name_verification(tls_host_));
}

void SslSocket::HandShakeAsyncImpl(const ErrorCallback& callback) {
  LogLocalAddress();
  // Without the server's name the certificate cannot be checked against it: fail at once.
  if (int set = SSL_set_tlsext_host_name(stream_.native_handle(), tls_host_.c_str()); set != 1) {
    logger().E("set tls host name error:{}", set);
    if (callback) callback(asio::error::make_error_code(asio::error::invalid_argument));
    return;
  }
  stream_.async_handshake(asio::ssl::stream_base::client, callback);
}

bool SslSocket::HoldsUnread() const {
  // The records that the last read took from the socket beyond the data it asked for wait in
  // the TLS state; a peek decrypts the next one without taking it. The stream is idle, so no
  // operation of its own runs on that state meanwhile.
  SSL* ssl = const_cast<asio::ssl::stream<asio::ip::tcp::socket>&>(stream_).native_handle();
  char byte;
  const int n = SSL_peek(ssl, &byte, 1);
  const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
  ERR_clear_error();
  return n > 0 || error != SSL_ERROR_WANT_READ;
}

void SslSocket::WriteAsyncImpl(std::shared_ptr<asio::const_buffer> block,
                               const TransferCallback& callback) {
  asio::async_write(stream_, *block, callback);
}

void SslSocket::ReadSomeAsyncImpl(asio::mutable_buffer into, const TransferCallback& callback) {
  stream_.async_read_some(into, callback);
}

std::shared_ptr<ProtocolLayer> MakeStream(asio::io_context& io, const ConnectParam& param,
                                          const SocketOptions& options) {
  if (param.secure || param.port == 443) {
    return std::make_shared<SslSocket>(io, param.host, param.port, options);
  }
  return std::make_shared<TcpSocket>(io, param.host, param.port, options);
}

}  // namespace brevane::docs::core::network::http
