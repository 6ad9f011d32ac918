#include "collab/core/base/network/http/http_response.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "collab/core/base/network/http/http_connection.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpResponse"};

std::string_view View(const asio::streambuf& buffer) {
  return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

}  // namespace

HttpResponseImpl::~HttpResponseImpl() {
  if (data_usage_recorder_) data_usage_recorder_->RecordReadDataUsage(received_size_);
}

void HttpResponseImpl::ReceiveHeaderAsync(const std::function<void(ErrorOr<void>)>& callback) {
  stream_->ReadUntilAsync(&FindHeadEnd, [callback](const ErrorOr<size_t>& result) {
    if (callback) callback(ErrorOr<void>(result.error.Clone()));
  });
}

void HttpResponseImpl::ParseHeader(bool bodiless) {
  std::shared_ptr<asio::streambuf> buffer = stream_->GetReceiveBuffer();
  std::string_view held = View(*buffer);
  const size_t end = FindHeadEnd(held);
  const size_t head_size = end == std::string_view::npos ? held.size() : end;
  head_ = ParseResponseHead(held.substr(0, head_size));
  buffer->consume(head_size);

  const int32_t status = head_.status_code;
  if (bodiless || (status >= 100 && status < 200) || status == 204 || status == 304) {
    mode_ = BodyMode::kNone;
  } else if (head_.HasTransferEncoding()) {
    // Codings that do not end in chunked leave the end of the body to the end of the stream.
    mode_ = IsChunked() ? BodyMode::kChunked : BodyMode::kUntilClose;
  } else if (head_.content_length_seen) {
    mode_ = BodyMode::kContentLength;
    remaining_size_ = head_.content_length;
  } else {
    // Neither length nor chunks: the body runs to the end of the stream.
    mode_ = BodyMode::kUntilClose;
  }
}

ErrorOr<void> HttpResponseImpl::CheckFraming() const {
  if (head_.malformed) {
    kLogger.E("Response head is malformed");
    return HttpHeadMalformedError();
  }
  if (mode_ == BodyMode::kNone) return {};
  if (head_.HasTransferEncoding()) {
    if (head_.TransferCodingDecodable()) return {};
    kLogger.E("Response transfer coding cannot be decoded: {}", head_.GetHeader(kTransferEncoding));
    return HttpTransferCodingError();
  }
  if (!head_.content_length_invalid) return {};
  kLogger.E("Response Content-Length is invalid: {}", head_.GetHeader(kHeaderContentLength));
  return HttpContentLengthError();
}

std::string HttpResponseImpl::GetCookie(const std::string& name) const {
  auto it = head_.cookies.find(name);
  return it == head_.cookies.end() ? std::string() : it->second;
}

bool HttpResponseImpl::HttpContentCompleted() const {
  switch (mode_) {
    case BodyMode::kNone:
      return true;
    case BodyMode::kContentLength:
      return remaining_size_ <= 0;
    case BodyMode::kChunked:
      return chunked_exhausted_ && remaining_size_ <= 0;
    case BodyMode::kUntilClose:
      return ended_ && Buffered() == 0;
  }
  return true;
}

size_t HttpResponseImpl::Buffered() const { return stream_->GetReceiveBuffer()->size(); }

ErrorOr<void> HttpResponseImpl::CheckBodyLimit() const {
  const bool declared =
      mode_ == BodyMode::kContentLength && remaining_size_ + received_size_ > max_body_size_;
  if (!declared && received_size_ <= max_body_size_) return {};
  kLogger.E("Response body exceeds the limit of {} bytes: declared {}, received {}", max_body_size_,
            head_.content_length, received_size_);
  return HttpBodyLimitError();
}

ErrorOr<long long> HttpResponseImpl::Read(nio::Buffer buffer, long long max) {
  if (failure_ != nullptr) return failure_.Clone();
  RETURN_IF_ERROR(Remember(CheckBodyLimit()));
  // One byte past the limit is how a body without a length is found to be too long.
  ErrorOr<long long> read =
      Remember(ReadWithin(buffer, std::min(max, max_body_size_ - received_size_ + 1)));
  RETURN_IF_ERROR(read);
  RETURN_IF_ERROR(Remember(CheckBodyLimit()));
  return read;
}

ErrorOr<long long> HttpResponseImpl::ReadWithin(nio::Buffer buffer, long long max) {
  // Waiting for each arrival of bytes on the io_context's threads costs more in waking threads
  // than the copy; over plain TCP the caller's thread takes a Content-Length body straight from
  // the socket, whose own buffer goes on receiving while the caller has the block.
  if (mode_ == BodyMode::kContentLength && stream_->ReadsDirectly() && Buffered() == 0 &&
      remaining_size_ > 0 && max > 0) {
    if (http_context_) http_context_->CheckDeadlock();
    return ReadDirectly(buffer, max);
  }
  RETURN_IF_ERROR(DoReceiveBody(max));
  return MakeOKWith(FlushToBuffer(buffer, max));
}

ErrorOr<long long> HttpResponseImpl::ReadDirectly(nio::Buffer buffer, long long max) {
  const long long wanted = std::min({max, remaining_size_, kBlockSize});
  std::vector<std::span<char>> regions;
  for (const nio::ByteSink& sink : buffer.GetByteSinks(wanted)) {
    regions.emplace_back(sink.data, static_cast<size_t>(sink.size));
  }
  if (regions.empty()) return MakeOKWith(0LL);
  ErrorOr<size_t> read = stream_->ReadSome(regions);
  if (!read.ok()) {
    kLogger.I("Response read body failed, error={})", read.ToString());
    return read.error.Clone();
  }
  const auto n = static_cast<long long>(*read);
  buffer.Commit(n);
  remaining_size_ -= n;
  received_size_ += n;
  if (data_usage_recorder_) data_usage_recorder_->RecordReadDataBuffer(n);
  if (remaining_size_ == 0) UpdateReuse();
  return MakeOKWith(n);
}

ErrorOr<long long> HttpResponseImpl::ReceiveBody(long long max) {
  if (failure_ != nullptr) return failure_.Clone();
  return Remember(DoReceiveBody(max));
}

ErrorOr<long long> HttpResponseImpl::DoReceiveBody(long long max) {
  if (http_context_) http_context_->CheckDeadlock();
  switch (mode_) {
    case BodyMode::kNone:
      return MakeOKWith(0LL);
    case BodyMode::kContentLength:
      return ReceiveContentLengthBody(max);
    case BodyMode::kChunked:
      return ReceiveChunkedBody(max);
    case BodyMode::kUntilClose:
      return ReceiveUntilCloseBody(max);
  }
  return MakeOKWith(0LL);
}

ErrorOr<long long> HttpResponseImpl::ReceiveContentLengthBody(long long max) {
  auto held = static_cast<long long>(Buffered());
  if (remaining_size_ <= 0) return MakeOKWith(0LL);
  if (held >= remaining_size_ || held >= max) return MakeOKWith(remaining_size_);
  long long n = std::min({remaining_size_ - held, max - held, kBlockSize});
  ErrorOr<size_t> read = stream_->ReadUntil(static_cast<size_t>(n));
  if (!read.ok()) {
    kLogger.I("Response read body failed, error={})", read.ToString());
    return read.error.Clone();
  }
  return MakeOKWith(remaining_size_);
}

ErrorOr<std::string> HttpResponseImpl::ReadLine() {
  ErrorOr<size_t> read = stream_->ReadUntil(std::string(kCRLF));
  if (!read.ok()) {
    kLogger.E("Response read chunked body failed, error={})", read.ToString());
    return read.error.Clone();
  }
  std::shared_ptr<asio::streambuf> buffer = stream_->GetReceiveBuffer();
  std::string line(View(*buffer).substr(0, *read - kCRLF.size()));
  buffer->consume(*read);
  return line;
}

ErrorOr<bool> HttpResponseImpl::TakeTrailerLine(std::string_view line) {
  trailer_size_ += line.size() + kCRLF.size();
  if (trailer_size_ > limits::kMaxHttpHeadSize) {
    kLogger.E("Response trailer fields exceed {} bytes", limits::kMaxHttpHeadSize);
    return SocketReadLimitError();
  }
  if (!IsFieldText(line)) {
    kLogger.E("Response trailer field is malformed");
    return MakeError(kChunkSizeFormatErrorCode, "the chunked body's trailer is malformed");
  }
  return line.empty();
}

ErrorOr<long long> HttpResponseImpl::ReceiveChunkedBody(long long max) {
  if (chunked_exhausted_) return MakeOKWith(remaining_size_);
  if (remaining_size_ == 0) {
    if (chunk_end_pending_) {
      ErrorOr<std::string> end = ReadLine();
      RETURN_IF_ERROR(end);
      if (!end->empty()) {
        return MakeError(kChunkSizeFormatErrorCode,
                         Format("the chunk size({}) formatter error!", *end));
      }
      chunk_end_pending_ = false;
    }
    ErrorOr<std::string> line = ReadLine();
    RETURN_IF_ERROR(line);
    ErrorOr<int64_t> size = ParseChunkSizeLine(*line);
    if (!size.ok()) {
      kLogger.E("the chunk size({}) formatter error!", *line);
      return size.error.Clone();
    }
    remaining_size_ = *size;
    kLogger.I("chunked start, size={}", remaining_size_);
    if (remaining_size_ == 0) {
      // The trailer fields, if any, up to the empty line.
      for (;;) {
        ErrorOr<std::string> trailer = ReadLine();
        RETURN_IF_ERROR(trailer);
        ErrorOr<bool> last = TakeTrailerLine(*trailer);
        RETURN_IF_ERROR(last);
        if (*last) break;
      }
      chunked_exhausted_ = true;
      UpdateReuse();
      return MakeOKWith(0LL);
    }
  }
  auto held = static_cast<long long>(Buffered());
  if (held == 0) {
    long long n = std::min({remaining_size_, max, kBlockSize});
    ErrorOr<size_t> read = stream_->ReadUntil(static_cast<size_t>(n));
    if (!read.ok()) {
      kLogger.E("Response read chunked body failed, error={})", read.ToString());
      return read.error.Clone();
    }
  }
  return MakeOKWith(remaining_size_);
}

ErrorOr<long long> HttpResponseImpl::ReceiveUntilCloseBody(long long max) {
  if (ended_ || Buffered() > 0) return MakeOKWith(0LL);
  ErrorOr<size_t> read = stream_->ReadUntil(static_cast<size_t>(std::min(max, kBlockSize)));
  if (!read.ok()) {
    if (stream_->AtEnd()) {
      ended_ = true;
      return MakeOKWith(0LL);
    }
    kLogger.I("Response read body failed, error={})", read.ToString());
    return read.error.Clone();
  }
  return MakeOKWith(0LL);
}

long long HttpResponseImpl::FlushToBuffer(nio::Buffer buffer, long long max) {
  std::shared_ptr<asio::streambuf> received = stream_->GetReceiveBuffer();
  auto held = static_cast<long long>(received->size());
  long long n = std::min(max, held);
  if (mode_ == BodyMode::kNone) n = 0;
  if (mode_ == BodyMode::kContentLength || mode_ == BodyMode::kChunked) {
    n = std::min<long long>(n, remaining_size_);
  }
  n = std::max(n, 0LL);
  if (n > 0) {
    buffer.Write(received->data().data(), n);
    received->consume(static_cast<size_t>(n));
  }
  if (mode_ == BodyMode::kContentLength || mode_ == BodyMode::kChunked) remaining_size_ -= n;
  if (mode_ == BodyMode::kChunked && remaining_size_ == 0 && n > 0) chunk_end_pending_ = true;
  if (mode_ == BodyMode::kContentLength && remaining_size_ == 0 && n > 0) UpdateReuse();
  received_size_ += n;
  if (data_usage_recorder_ && n > 0) data_usage_recorder_->RecordReadDataBuffer(n);
  return n;
}

bool HttpResponseImpl::Reusable() const {
  // Bytes behind the body belong to no request of ours: the stream is out of step. A head with
  // both a length and a transfer coding may have been meant to be read the other way by someone
  // on the road (RFC 9112, 6.3), so the stream is not trusted either.
  // So is an HTTP/1.0 head with a transfer coding, which that version does not know (RFC
  // 9112, 6.1).
  const bool framed_twice =
      head_.HasTransferEncoding() && (head_.content_length_seen || head_.version == "HTTP/1.0");
  return KeepAlive() && HttpContentCompleted() && Buffered() == 0 && !framed_twice;
}

void HttpResponseImpl::UpdateReuse() {
  if (!connection_) return;
  connection_->keep_alive_.exchange(connection_->redirect_times_ == 0 && Reusable());
  // The body is over: the connection may serve the next request while this response lives on.
  connection_.reset();
}

nio::Source HttpResponseImpl::GetContentSource() {
  if (connection_) connection_->keep_alive_.exchange(false);
  return nio::Source(std::make_shared<HttpInputDevice>(shared_from_this()));
}

ErrorOr<std::string> HttpResponseImpl::ReceiveBodyAsString() {
  if (!body_.empty()) return body_;
  nio::Buffer buffer;
  for (;;) {
    ErrorOr<long long> read = Read(buffer, kBlockSize);
    if (!read.ok()) {
      kLogger.I("ReceiveBodyAsString error={})", read.ToString());
      return read.error.Clone();
    }
    if (*read <= 0) break;
  }
  body_ = buffer.ReadUtf8();
  kLogger.D("ReceiveBodyAsString length:{}", body_.size());
  return body_;
}

ErrorOr<int64_t> HttpInputDevice::Read(nio::Buffer buffer, int64_t count) {
  ErrorOr<long long> read = response_->Read(buffer, count);
  RETURN_IF_ERROR(read);
  if (*read <= 0) return EndOfFileError();
  return MakeOKWith(static_cast<int64_t>(*read));
}

}  // namespace brevane::docs::core::network::http
