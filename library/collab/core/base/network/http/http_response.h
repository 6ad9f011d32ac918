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
#include "collab/core/base/network/http/http_body_decoder.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/http/http_response_head.h"
#include "collab/core/base/network/http/socket_stream.h"

namespace brevane::docs::core::network::http {

class HttpConnectionImpl;

// A body that declares or brings more bytes than the client's limit (max_body_size).
inline constexpr ErrorConst HttpBodyLimitError{17527, "http body exceeds the limit"};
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
  ErrorOr<void> CheckFraming() const { return decoder_.CheckHead(head_); }
  // The body's end is given by its Content-Length, rather than by chunks or the end of the stream.
  bool BodyLengthKnown() const {
    return decoder_.framing() == HttpBodyDecoder::Framing::kContentLength;
  }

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
  using Step = HttpBodyDecoder::Step;

  ErrorOr<long long> ReadWithin(nio::Buffer buffer, long long max);
  ErrorOr<long long> DoReceiveBody(long long max);
  // Keeps the first failure of the body, and passes `result` on.
  template <typename T>
  ErrorOr<T> Remember(ErrorOr<T> result) {
    if (!result.ok() && failure_ == nullptr) failure_ = result.error.Clone();
    return result;
  }
  // Reads straight from the network into the caller's buffer: the receive buffer is empty, the
  // body's next bytes have a known length and the transport allows it.
  ErrorOr<long long> ReadDirectly(nio::Buffer buffer, long long max);
  // The decoder's next step over the receive buffer, whose framing it drops. Both receptions go
  // through here and through Received, and differ only in how they wait for what it asks.
  ErrorOr<Step> NextStep(long long max);
  // Takes in the outcome of a read that `step` asked for: a clean end of the stream ends a body
  // that runs to it, any other failure is the body's.
  ErrorOr<void> Received(const ErrorOr<size_t>& read, const Step& step);
  // Counts `n` body bytes moved out, and lets the connection go once the body is over.
  void Took(long long n);
  size_t Buffered() const;
  // Runs `job` on the HTTP context's io_context.
  void Post(std::function<void()> job);
  // A stream callback that hands the result on to `then` outside the stream's machine, so that
  // what follows (returning the connection to its pool) runs under no lock of the stream.
  IoCallback OffStream(std::function<void(const ErrorOr<size_t>&)> then);
  // One asynchronous piece from the decoder's next step on; runs on the io_context.
  void ContinueAsync(long long size, const PieceCallback& callback);
  // The connection may be reused: no redirect, keep-alive asked, and no stray bytes behind it.
  void UpdateReuse();

  // First, so that it goes last: the stream and the connection run on its io_context, which a
  // response that outlives its client keeps alive through it.
  std::shared_ptr<HttpContext> http_context_;
  std::shared_ptr<ProtocolLayer> stream_;
  HttpResponseHead head_;
  HttpBodyDecoder decoder_;
  long long received_size_ = 0;
  int64_t max_body_size_ = limits::kMaxHttpBodySize;
  ErrorRef failure_;  // the first failure of a body read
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
