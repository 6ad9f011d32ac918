// The response side of one exchange: the head as received and parsed, and the body read from the
// connection's stream with a Content-Length, in chunks, or up to the end of the stream, blocking
// or asynchronously. The body passes through buffers of bounded size; each byte is copied once,
// into the caller's buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bedrock/error/error_or.h"
#include "bedrock/limits/limits.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/device.h"
#include "collab/core/base/network/fsm/fsm_impl.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/http/http_response_head.h"
#include "collab/core/base/network/http/socket_stream.h"

namespace brevane::docs::core::network::http {

class HttpConnectionImpl;

// A body that declares or brings more bytes than the client's limit (max_body_size).
inline constexpr ErrorConst HttpBodyLimitError{17527, "http body exceeds the limit"};
// A response whose Content-Length is no length, or two that differ: where its body ends is unknown.
inline constexpr ErrorConst HttpContentLengthError{17528, "http content length is invalid"};
// A response whose Transfer-Encoding names a coding other than chunked and identity, or chunked
// twice: its body cannot be decoded.
inline constexpr ErrorConst HttpTransferCodingError{17529, "http transfer coding is not supported"};
// A response head with a field line that readers may take apart in different ways: white space
// before a colon, a CR that ends no line, or a NUL.
inline constexpr ErrorConst HttpHeadMalformedError{17530, "http response head is malformed"};

// The states of a whole-body reception.
enum class RecvStatus : int32_t {
  kReady = 0,       // before the first piece, and between two pieces
  kFetching = 1,    // one piece is being made available and moved into the buffer
  kDelivering = 2,  // the outcome is handed to the caller
  kDone = 3,        // reaching it closes the machine
};

struct RecvRequestEvent {
  std::function<void(ErrorOr<std::string>)> callback;
  std::shared_ptr<nio::Buffer> buffer;  // collects the body
};

struct RecvResultEvent {
  std::function<void(ErrorOr<std::string>)> callback;
  std::shared_ptr<nio::Buffer> buffer;
  ErrorOr<long long> result;  // a failure, or a count below 1: the body is complete
};

using RecvMachine = fsm::StateMachine<RecvStatus, void, RecvRequestEvent, RecvResultEvent>;

// A piece's outcome: a count of at least 1 when body bytes wait to be moved out with
// FlushToBuffer, below 1 when the body is complete, or a failure.
using PieceCallback = std::function<void(ErrorOr<long long>)>;

class HttpResponseImpl : public std::enable_shared_from_this<HttpResponseImpl> {
 public:
  // The most one blocking body read asks of the network.
  static constexpr long long kBlockSize = 524288;

  explicit HttpResponseImpl(std::shared_ptr<ProtocolLayer> stream) : stream_(std::move(stream)) {}
  ~HttpResponseImpl();

  // Reads until the receive buffer holds the whole head, which stays there for ParseHeader.
  void ReceiveHeaderAsync(const std::function<void(ErrorOr<void>)>& callback);
  // Consumes the head from the receive buffer. `bodiless`: the answer to a HEAD request, which
  // has no body whatever its head announces.
  void ParseHeader(bool bodiless = false);

  const HttpResponseHead& head() const { return head_; }
  int32_t status_code() const { return head_.status_code; }
  std::string GetHeader(const std::string& name) const { return head_.GetHeader(name); }
  std::string GetCookie(const std::string& name) const;
  std::string GetCookieRaw() const { return head_.GetCookieRaw(); }
  bool IsChunked() const { return head_.IsChunked(); }
  bool KeepAlive() const { return head_.KeepAlive(); }
  ErrorOr<std::chrono::seconds> GetKeepAliveTime() const { return head_.GetKeepAliveTime(); }
  int64_t content_length() const { return head_.content_length; }
  int64_t received_size() const { return received_size_; }
  // No body bytes are left to read.
  bool HttpContentCompleted() const;
  // The body has been read whole, keep-alive was asked, nothing follows it on the stream and its
  // head framed it one way only.
  bool Reusable() const;
  // Whether the head is one to trust, HttpHeadMalformedError when it is not, and says where the
  // body ends: HttpTransferCodingError or HttpContentLengthError when it does not (a response
  // without a body passes these two).
  ErrorOr<void> CheckFraming() const;
  // The body's end is given by its Content-Length, rather than by chunks or the end of the stream.
  bool BodyLengthKnown() const { return mode_ == BodyMode::kContentLength; }

  // Blocking: moves at most `max` body bytes into `buffer`; 0 at the end of the body. Over plain
  // TCP, a Content-Length body goes from the socket straight into `buffer`. A body past the limit
  // fails with HttpBodyLimitError, at once when its length says so. Once a read of the body has
  // failed, every later one fails the same way, blocking or not: what follows a fault in the
  // framing is no part of the body.
  ErrorOr<long long> Read(nio::Buffer buffer, long long max);
  // Blocking: the receive step of Read, without moving bytes.
  ErrorOr<long long> ReceiveBody(long long max);
  // Moves body bytes already received into `buffer`; never blocks.
  long long FlushToBuffer(nio::Buffer buffer, long long max);
  // A source over the body. The connection is not reused unless the body is read to its end.
  nio::Source GetContentSource();
  // Blocking: the whole body, cached.
  ErrorOr<std::string> ReceiveBodyAsString();

  // Asynchronous reception. Callbacks run on a thread of the HTTP context's io_context, never
  // inside the call, at most once; an empty one is never called. One reception at a time: the
  // next call only after the previous one has called back. The response must be owned by a
  // shared pointer, and must have an HTTP context.
  //
  // One piece of at most `size` bytes of the body, whatever its framing; HttpBodyLimitError
  // once the body has declared or brought more than the limit.
  void ReceiveBodyAsync(long long size, const PieceCallback& callback);
  void ReceiveContentLengthBodyAsync(long long size, const PieceCallback& callback);
  void ReceiveChunkedBodyAsync(long long size, const PieceCallback& callback);
  // Finishes a chunked piece once data has been read or found buffered: passes a read failure
  // on, reports the rest of the current chunk, or reads the lines that end a chunk and start the
  // next one (or end the body, trailers included).
  void HandleChunkedBodyReadResult(const ErrorOr<unsigned long>& read_result,
                                   const PieceCallback& callback);
  // The whole body as one text, exactly once; answered from the cache once it has been read.
  void ReceiveBodyAsync(const std::function<void(ErrorOr<std::string>)>& callback);

  std::string DumpHeader() const { return head_.DumpHeader(); }
  void DumpHeader(std::stringstream& out) const { out << DumpHeader(); }
  std::string Dump() const { return DumpHeader() + std::string(kCRLF); }

  void SetDataUsageRecorder(std::shared_ptr<HttpDataUsageRecorder> recorder) {
    data_usage_recorder_ = std::move(recorder);
  }
  void SetConnection(std::shared_ptr<HttpConnectionImpl> connection) {
    connection_ = std::move(connection);
  }
  void SetHttpContext(std::shared_ptr<HttpContext> context) { http_context_ = std::move(context); }
  // The most body bytes this response takes; limits::kMaxHttpBodySize until set.
  void SetBodyLimit(int64_t max_body_size) { max_body_size_ = max_body_size; }
  // HttpBodyLimitError once the body has declared or brought more than the limit.
  ErrorOr<void> CheckBodyLimit() const;

 private:
  enum class BodyMode { kNone, kContentLength, kChunked, kUntilClose };

  ErrorOr<long long> ReadWithin(nio::Buffer buffer, long long max);
  ErrorOr<long long> DoReceiveBody(long long max);
  // Keeps the first failure of the body, and passes `result` on.
  template <typename T>
  ErrorOr<T> Remember(ErrorOr<T> result) {
    if (!result.ok() && failure_ == nullptr) failure_ = result.error.Clone();
    return result;
  }
  ErrorOr<long long> ReceiveContentLengthBody(long long max);
  // Reads straight from the network into the caller's buffer: the receive buffer is empty and
  // the transport allows it.
  ErrorOr<long long> ReadDirectly(nio::Buffer buffer, long long max);
  ErrorOr<long long> ReceiveChunkedBody(long long max);
  ErrorOr<long long> ReceiveUntilCloseBody(long long max);
  // Reads the next line ending in CR LF and consumes it, returning it without its CR LF.
  ErrorOr<std::string> ReadLine();
  // Takes one line of the trailer section after the last chunk: true at its empty last line.
  // The section is bounded as a head is, and holds no control character but HTAB.
  ErrorOr<bool> TakeTrailerLine(std::string_view line);
  size_t Buffered() const;
  // Runs `job` on the HTTP context's io_context.
  void Post(std::function<void()> job);
  // A stream callback that hands the result on to `then` outside the stream's machine, so that
  // what follows (returning the connection to its pool) runs under no lock of the stream.
  IoCallback OffStream(std::function<void(const ErrorOr<size_t>&)> then);
  void ReceiveUntilCloseBodyAsync(long long size, const PieceCallback& callback);
  // The body bytes of a chunk: reported at once when some are buffered, else read first.
  void ReceiveChunkDataAsync(long long size, const PieceCallback& callback);
  void ReadLineAsync(std::function<void(ErrorOr<std::string>)> callback);
  void ReadChunkSizeAsync(long long size, const PieceCallback& callback);
  void ReadTrailersAsync(const PieceCallback& callback);
  // The connection may be reused: no redirect, keep-alive asked, and no stray bytes behind it.
  void UpdateReuse();

  // First, so that it goes last: the stream and the connection run on its io_context, which a
  // response that outlives its client keeps alive through it.
  std::shared_ptr<HttpContext> http_context_;
  std::shared_ptr<ProtocolLayer> stream_;
  HttpResponseHead head_;
  BodyMode mode_ = BodyMode::kNone;
  long long remaining_size_ = 0;
  long long received_size_ = 0;
  int64_t max_body_size_ = limits::kMaxHttpBodySize;
  bool chunked_exhausted_ = false;
  bool chunk_end_pending_ = false;  // the CR LF after a chunk's data is still to be read
  bool ended_ = false;              // kUntilClose: the stream ended
  size_t trailer_size_ = 0;         // bytes of trailer lines taken
  ErrorRef failure_;                // the first failure of a body read
  std::string body_;
  std::shared_ptr<HttpConnectionImpl> connection_;
  std::shared_ptr<HttpDataUsageRecorder> data_usage_recorder_;
};

// A copyable handle; copies share one response.
class HttpResponse {
 public:
  explicit HttpResponse(std::shared_ptr<ProtocolLayer> stream)
      : impl_(std::make_shared<HttpResponseImpl>(std::move(stream))) {}
  HttpResponseImpl* operator->() const { return impl_.get(); }
  HttpResponseImpl& operator*() const { return *impl_; }
  const std::shared_ptr<HttpResponseImpl>& impl() const { return impl_; }

 private:
  std::shared_ptr<HttpResponseImpl> impl_;
};

class HttpInputDevice final : public nio::SyncInputDevice {
 public:
  explicit HttpInputDevice(std::shared_ptr<HttpResponseImpl> response)
      : response_(std::move(response)) {}
  ErrorOr<void> Close() override { return {}; }
  // The end of the body is EndOfFileError.
  ErrorOr<int64_t> Read(nio::Buffer buffer, int64_t count) override;

 private:
  std::shared_ptr<HttpResponseImpl> response_;
};

}  // namespace brevane::docs::core::network::http
