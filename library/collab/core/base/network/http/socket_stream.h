// The byte streams under the HTTP client. A stream is bound to one host and port: it resolves the
// host, connects, hand-shakes (TLS, or nothing for plain TCP), then carries one write or read at a
// time through its socket state machine, each network wait under its own time-out. Any failure or
// time-out closes it for good; its owner makes a new one.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/streambuf.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/network/fsm/fsm_impl.h"
#include "collab/core/base/network/http/http_records.h"

namespace brevane::docs::core::network::http {

inline constexpr ErrorConst DnsResolveTimeoutError{17501, "dns resolve timeout"};
inline constexpr ErrorConst ConnectTimeoutError{17503, "socket connect timeout"};
inline constexpr ErrorConst SocketReadTimeoutError{17505, "socket read timeout"};
inline constexpr ErrorConst SocketReadError{17506, "socket read error"};
inline constexpr ErrorConst SocketWriteTimeoutError{17507, "socket write timeout"};
inline constexpr ErrorConst SSLHandShakeTimeoutError{17510, "ssl handshake timeout"};
inline constexpr ErrorConst SocketCloseError{17520, "socket close error"};
// A delimited read (a response head, a chunk-size line) that found no delimiter within
// limits::kMaxHttpHeadSize bytes.
inline constexpr ErrorConst SocketReadLimitError{17522, "socket read exceeds the head limit"};

// The request's whole time, its head and its body, ran out (SetDeadline).
inline constexpr ErrorConst RequestDeadlineError{17526, "request deadline exceeded"};

using ConnectCallback = std::function<void(const ErrorOr<void>&)>;
using IoCallback = std::function<void(const ErrorOr<size_t>&)>;
// Where a delimited read ends: the count through the end in `held`, or npos when `held` holds
// none; the first `searched` bytes are known to hold none.
using EndFinder = size_t (*)(std::string_view held, size_t searched);

// What the HTTP client reads and writes through. Callbacks run on the stream's io_context, never
// inside the call that started them; an empty one is not called. One operation at a time.
class ProtocolLayer {
 public:
  virtual ~ProtocolLayer() = default;
  // Connected, not failed, and the socket open.
  virtual bool IsOpen() const = 0;
  // Whether the peer has closed, or sent bytes nobody asked for, while the stream was idle: either
  // way the stream is out of step with the requests.
  virtual bool PeerClosed() const = 0;
  // Whether the peer ended the stream cleanly: the last read met its end, over TLS with the
  // peer's close_notify.
  virtual bool AtEnd() const = 0;
  // Whether a write failed because the peer had gone after it began to answer, as a server that
  // refuses a request body does before it has read it all. The stream then reads what the peer
  // sent and writes no more, and is not open for another exchange.
  virtual bool AnsweredEarly() const = 0;
  // Every read appends here; readers consume what they have parsed.
  virtual std::shared_ptr<asio::streambuf> GetReceiveBuffer() = 0;
  // Success at once (posted) when already open.
  virtual void ConnectAsync(const ConnectCallback& callback) = 0;
  virtual void WriteAsync(const std::shared_ptr<std::string>& data, const IoCallback& callback) = 0;
  // Until the buffer holds `delimiter`: the count up to and including its first occurrence.
  virtual void ReadUntilAsync(const std::string& delimiter, const IoCallback& callback) = 0;
  // Until `find_end` finds the end in the buffer: the count through it.
  virtual void ReadUntilAsync(EndFinder find_end, const IoCallback& callback) = 0;
  // Exactly `size` more bytes, whatever is buffered.
  virtual void ReadUntilAsync(size_t size, const IoCallback& callback) = 0;
  // Blocking forms; never on a thread of the stream's io_context.
  virtual ErrorOr<size_t> ReadUntil(const std::string& delimiter) = 0;
  virtual ErrorOr<size_t> ReadUntil(size_t size) = 0;
  // Whether ReadSome works: the transport adds no framing of its own (plain TCP).
  virtual bool ReadsDirectly() const = 0;
  // Blocking: at least one byte from the network straight into the regions of `into`, filled in
  // order, bypassing the receive buffer, which must be empty. A read like the others: it takes
  // the stream from idle to reading and back, under the read time-out. The end of the stream
  // fails.
  virtual ErrorOr<size_t> ReadSome(std::span<const std::span<char>> into) = 0;
  // Every wait that starts from now on, of the connect phases, reads and writes alike, ends at
  // `deadline` at the latest: whatever is pending then fails with RequestDeadlineError, and the
  // stream closes. An idle stream stays open. A default-made time point sets none.
  virtual void SetDeadline(std::chrono::steady_clock::time_point deadline) = 0;
};

enum class SocketStatus : int32_t {
  kInit,
  kResolving,
  kConnecting,
  kHandShaking,
  kConnected,
  kWriting,
  kReading,
  kClosed,
};

struct StartEvent {
  ConnectCallback callback;
};
struct CloseEvent {};
struct ResolveResultEvent {
  ErrorOr<asio::ip::tcp::resolver::results_type> result;
};
struct ConnectResultEvent {
  ErrorOr<asio::ip::tcp::endpoint> result;
};
struct HandShakeResultEvent {
  ErrorOr<void> result;
};
struct WriteRequestEvent {
  std::shared_ptr<std::string> data;
  IoCallback callback;
  size_t offset = 0;
};
struct ReadRequestEvent {
  std::string delimiter;
  size_t size = 0;  // 0: a delimited read
  IoCallback callback;
  EndFinder find_end = nullptr;  // in place of `delimiter`
};
struct WriteBlockResulEvent {
  std::shared_ptr<std::string> data;
  IoCallback callback;
  size_t offset = 0;
  std::error_code error;
  size_t transferred = 0;
};
struct WriteResultEvent {
  ErrorOr<size_t> result;
  IoCallback callback;
};
struct ReadResultEvent {
  ErrorOr<size_t> result;
  IoCallback callback;
};

class GenericStream;
using SocketMachine =
    fsm::StateMachine<SocketStatus, GenericStream, StartEvent, CloseEvent, ResolveResultEvent,
                      ConnectResultEvent, HandShakeResultEvent, WriteRequestEvent, ReadRequestEvent,
                      WriteBlockResulEvent, WriteResultEvent, ReadResultEvent>;

// Everything the two transports share. Always owned by a shared pointer.
class GenericStream : public ProtocolLayer, public SocketMachine {
 public:
  // The most written by one transport write.
  static constexpr size_t kWriteBlockSize = 131072;

  GenericStream(asio::io_context& io, const std::string& host, int port, SocketOptions options);
  ~GenericStream() override;

  bool IsOpen() const override;
  bool PeerClosed() const override;
  bool AtEnd() const override { return at_end_; }
  bool AnsweredEarly() const override { return answered_early_; }
  std::shared_ptr<asio::streambuf> GetReceiveBuffer() override { return buffer_; }
  void ConnectAsync(const ConnectCallback& callback) override;
  void WriteAsync(const std::shared_ptr<std::string>& data, const IoCallback& callback) override;
  void ReadUntilAsync(const std::string& delimiter, const IoCallback& callback) override;
  void ReadUntilAsync(EndFinder find_end, const IoCallback& callback) override;
  void ReadUntilAsync(size_t size, const IoCallback& callback) override;
  ErrorOr<size_t> ReadUntil(const std::string& delimiter) override;
  ErrorOr<size_t> ReadUntil(size_t size) override;
  ErrorOr<size_t> ReadSome(std::span<const std::span<char>> into) override;
  void SetDeadline(std::chrono::steady_clock::time_point deadline) override;

  const std::string& host() const { return host_; }
  int port() const { return port_; }

 protected:
  using ErrorCallback = std::function<void(const std::error_code&)>;
  using TransferCallback = std::function<void(const std::error_code&, size_t)>;

  // The transport: its TCP socket, its hand-shake, whole-block writes and partial reads.
  virtual asio::ip::tcp::socket& LowestLayer() = 0;
  virtual const asio::ip::tcp::socket& LowestLayer() const = 0;
  virtual void HandShakeAsyncImpl(const ErrorCallback& callback) = 0;
  virtual void WriteAsyncImpl(std::shared_ptr<asio::const_buffer> block,
                              const TransferCallback& callback) = 0;
  virtual void ReadSomeAsyncImpl(asio::mutable_buffer into, const TransferCallback& callback) = 0;
  // Whether the transport holds what the socket no longer shows: over TLS, records already taken
  // from the socket, of data or of the peer's close. Asked of an idle stream only.
  virtual bool HoldsUnread() const = 0;

  // Logs "socket local address: {}:{}" before a hand-shake.
  void LogLocalAddress();

  Logger logger() const { return Logger{name_}; }

 private:
  std::shared_ptr<GenericStream> Self();
  void DescribeStates();

  void HandleStart(const StartEvent& event);
  void ResolveAsync();
  void DoConnect();
  void DoHandShake();
  void FailConnect(const ErrorRef& error);
  void HandleResolveResult(const ResolveResultEvent& event);
  void HandleConnectResult(const ConnectResultEvent& event);
  void HandleHandShakeResult(const HandShakeResultEvent& event);
  void DoWriteAsync(const WriteRequestEvent& event);
  void HandleWriteBlockResult(const WriteBlockResulEvent& event);
  void HandleWriteResult(const WriteResultEvent& event);
  void DoReadAsync(const ReadRequestEvent& event);
  void HandleReadResult(const ReadResultEvent& event);
  // The two read loops over ReadSomeAsyncImpl; `done` gets the result.
  void ReadDelimited(std::string delimiter, EndFinder find_end, size_t searched,
                     std::function<void(ErrorOr<size_t>)> done);
  void ReadCounted(size_t left, size_t total, std::function<void(ErrorOr<size_t>)> done);
  ErrorRef ReadFailure(const std::error_code& error);
  void PostCallback(const IoCallback& callback, ErrorRef error);
  bool MarkClosed();
  // Whether bytes from the peer wait on the socket, unread.
  bool BytesWaiting() const;
  template <typename Form>
  ErrorOr<size_t> BlockingRead(const Form& what);
  // Exactly `size` more bytes from the socket into the receive buffer, waiting on the socket here.
  ErrorOr<size_t> DirectRead(size_t size);
  // At least one byte into `into`, waiting on the socket until `end`, when it fails with `cause`.
  ErrorOr<size_t> ReceiveSome(std::span<const std::span<char>> into,
                              std::chrono::steady_clock::time_point end, ErrorConst cause);
  // Hands the stream back to idle, or closes it, as the result of any read does.
  ErrorOr<size_t> EndDirectRead(ErrorOr<size_t> read);
  // When a read that starts now must end: at its read time-out (none when 0 or less) or at the
  // deadline, whichever comes first; `cause` is the error of that one.
  std::chrono::steady_clock::time_point ReadWaitEnd(ErrorConst* cause) const;
  bool DeadlinePassed() const;
  // What a state's guard answers: RequestDeadlineError once the deadline has passed, else `own`.
  ErrorRef TimedOut(ErrorConst own) const;

  asio::io_context& io_;
  const std::string host_;
  const int port_;
  const SocketOptions options_;
  asio::ip::tcp::resolver resolver_;
  std::string name_;
  std::shared_ptr<asio::streambuf> buffer_;
  ConnectCallback connect_callback_;
  IoCallback write_callback_;
  IoCallback read_callback_;
  asio::ip::tcp::resolver::results_type endpoints_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> closed_ = false;
  std::atomic<bool> at_end_ = false;
  std::atomic<bool> answered_early_ = false;
  std::atomic<std::chrono::steady_clock::time_point> deadline_{};
  // The socket's descriptor once it is connected, for closing; -1 before.
  std::atomic<int> connected_fd_ = -1;
};

class TcpSocket final : public GenericStream {
 public:
  TcpSocket(asio::io_context& io, const std::string& host, int port, SocketOptions options);

 protected:
  asio::ip::tcp::socket& LowestLayer() override { return socket_; }
  const asio::ip::tcp::socket& LowestLayer() const override { return socket_; }
  void HandShakeAsyncImpl(const ErrorCallback& callback) override;
  void WriteAsyncImpl(std::shared_ptr<asio::const_buffer> block,
                      const TransferCallback& callback) override;
  void ReadSomeAsyncImpl(asio::mutable_buffer into, const TransferCallback& callback) override;
  bool HoldsUnread() const override { return false; }
  bool ReadsDirectly() const override { return true; }

 private:
  asio::ip::tcp::socket socket_;
};

// TLS verified against the platform's trust store (which SSL_CERT_FILE and SSL_CERT_DIR can
// replace), the server's name checked by RFC 2818 rules and sent by SNI.
class SslSocket final : public GenericStream {
 public:
  SslSocket(asio::io_context& io, const std::string& host, int port, SocketOptions options);

 protected:
  asio::ip::tcp::socket& LowestLayer() override { return stream_.next_layer(); }
  const asio::ip::tcp::socket& LowestLayer() const override { return stream_.next_layer(); }
  void HandShakeAsyncImpl(const ErrorCallback& callback) override;
  void WriteAsyncImpl(std::shared_ptr<asio::const_buffer> block,
                      const TransferCallback& callback) override;
  void ReadSomeAsyncImpl(asio::mutable_buffer into, const TransferCallback& callback) override;
  bool HoldsUnread() const override;
  bool ReadsDirectly() const override { return false; }

 private:
  std::string tls_host_;
  asio::ssl::context context_;
  asio::ssl::stream<asio::ip::tcp::socket> stream_;
};

// A TLS stream for "https" URLs and for port 443, a plain one otherwise.
std::shared_ptr<ProtocolLayer> MakeStream(asio::io_context& io, const ConnectParam& param,
                                          const SocketOptions& options);

}  // namespace brevane::docs::core::network::http
