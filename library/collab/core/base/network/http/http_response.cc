/*
 * Takes a response off the connection's stream: the head is parsed out of the receive buffer, then
 * the body is moved to the caller while the decoder tells body bytes from framing. ParseHeader has
 * to run after the head has arrived and before any body read, because it sets up the decoder. Read
 * goes through ReadWithin either to the socket directly or to DoReceiveBody followed by
 * FlushToBuffer, and both ways count their bytes in Took. When the body is over, UpdateReuse
 * leaves its verdict on the connection and releases it. The first failure stays in `failure_` and
 * answers later reads.
 */
#include "collab/core/base/network/http/http_response.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "collab/core/base/network/http/http_connection.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpResponse"};

// The view points into the buffer and holds only until the buffer is next consumed or filled.
std::string_view View(const asio::streambuf& buffer) {
  return {static_cast<const char*>(buffer.data().data()), buffer.size()};
}

}  // namespace

HttpResponseImpl::~HttpResponseImpl() {
  // Reports the total once per response, whether or not the body was read to its end.
  if (data_usage_recorder_) data_usage_recorder_->RecordReadDataUsage(received_size_);
}

void HttpResponseImpl::ReceiveHeaderAsync(const std::function<void(ErrorOr<void>)>& callback) {
  // Only the error is passed on. The size found is dropped, since ParseHeader looks for the end of
  // the head again.
  stream_->ReadUntilAsync(&FindHeadEnd, [callback](const ErrorOr<size_t>& result) {
    if (callback) callback(ErrorOr<void>(result.error.Clone()));
  });
}

void HttpResponseImpl::ParseHeader(bool bodiless) {
  std::shared_ptr<asio::streambuf> buffer = stream_->GetReceiveBuffer();
  std::string_view held = View(*buffer);
  const size_t end = FindHeadEnd(held);
  // If no end of the head is found, everything held is parsed as the head.
  const size_t head_size = end == std::string_view::npos ? held.size() : end;
  head_ = ParseResponseHead(held.substr(0, head_size));
  // Comes after parsing because `held` points into this buffer. What stays behind is the start of
  // the body.
  buffer->consume(head_size);
  decoder_ = HttpBodyDecoder::ForHead(head_, bodiless);
}

std::string HttpResponseImpl::GetCookie(const std::string& name) const {
  auto it = head_.cookies.find(name);
  return it == head_.cookies.end() ? std::string() : it->second;
}

bool HttpResponseImpl::HttpContentCompleted() const { return decoder_.Complete(Buffered()); }

size_t HttpResponseImpl::Buffered() const { return stream_->GetReceiveBuffer()->size(); }

ErrorOr<void> HttpResponseImpl::CheckBodyLimit() const {
  // Bytes still to come plus bytes already moved give the whole declared length, so with a limit
  // of 100 a Content-Length of 150 fails before the first body byte is read. A body of exactly the
  // limit passes.
  const bool declared = BodyLengthKnown() && decoder_.remaining() + received_size_ > max_body_size_;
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
  // With a limit of 100 and 100 bytes received, the read above asks for 1 more; if it arrives, the
  // count is 101 and the read fails here, although the byte is already in `buffer`.
  RETURN_IF_ERROR(Remember(CheckBodyLimit()));
  return read;
}

ErrorOr<long long> HttpResponseImpl::ReadWithin(nio::Buffer buffer, long long max) {
  // Waiting for each arrival of bytes on the io_context's threads costs more in waking threads
  // than the copy; over plain TCP the caller's thread takes body bytes of a known length straight
  // from the socket, whose own buffer goes on receiving while the caller has the block.
  if (stream_->ReadsDirectly() && Buffered() == 0 && decoder_.KnownDataLeft() > 0 && max > 0) {
    if (http_context_) http_context_->CheckDeadlock();
    return ReadDirectly(buffer, max);
  }
  // The count is not used: FlushToBuffer works out for itself how much can be moved, and gives 0
  // at the end of the body.
  RETURN_IF_ERROR(DoReceiveBody(max));
  return MakeOKWith(FlushToBuffer(buffer, max));
}

ErrorOr<long long> HttpResponseImpl::ReadDirectly(nio::Buffer buffer, long long max) {
  // Bounded by what is left of the known length, so that bytes behind it stay on the socket
  // instead of landing in the caller's buffer.
  const long long wanted = std::min<long long>({max, decoder_.KnownDataLeft(), kBlockSize});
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
  // Commits what arrived and no more, as the sinks may cover a larger range.
  buffer.Commit(n);
  Took(n);
  return MakeOKWith(n);
}

ErrorOr<long long> HttpResponseImpl::ReceiveBody(long long max) {
  if (failure_ != nullptr) return failure_.Clone();
  return Remember(DoReceiveBody(max));
}

ErrorOr<long long> HttpResponseImpl::DoReceiveBody(long long max) {
  if (http_context_) http_context_->CheckDeadlock();
  // Every turn asks the decoder anew over what has arrived, until it reports data, the end or a
  // failure.
  for (;;) {
    ErrorOr<Step> step = NextStep(max);
    RETURN_IF_ERROR(step);
    switch (step->need) {
      case HttpBodyDecoder::Need::kData:
        return MakeOKWith(static_cast<long long>(step->count));
      case HttpBodyDecoder::Need::kEnd:
        return MakeOKWith(0LL);
      case HttpBodyDecoder::Need::kLine:
        RETURN_IF_ERROR(Received(stream_->ReadUntil(std::string(kCRLF)), *step));
        break;
      case HttpBodyDecoder::Need::kBytes:
      case HttpBodyDecoder::Need::kMore:
        // Both needs wait alike; they differ in Received, which accepts the end of the stream for
        // kMore alone.
        RETURN_IF_ERROR(Received(stream_->ReadUntil(static_cast<size_t>(step->count)), *step));
        break;
    }
  }
}

ErrorOr<HttpBodyDecoder::Step> HttpResponseImpl::NextStep(long long max) {
  std::shared_ptr<asio::streambuf> buffer = stream_->GetReceiveBuffer();
  ErrorOr<Step> step = decoder_.Next(View(*buffer), max);
  RETURN_IF_ERROR(step);
  // Dropping the framing here puts body bytes at the front of the buffer, where FlushToBuffer
  // expects them.
  buffer->consume(step->framing);
  if (step->need == HttpBodyDecoder::Need::kEnd) {
    kLogger.I("Response body has exhausted.");
    // Needed besides the call in Took for bodies whose end shows without moving bytes, such as an
    // empty one.
    UpdateReuse();
  }
  return step;
}

ErrorOr<void> HttpResponseImpl::Received(const ErrorOr<size_t>& read, const Step& step) {
  if (read.ok()) return {};
  if (step.need == HttpBodyDecoder::Need::kMore && stream_->AtEnd()) {
    // The end of the stream is the end of the body, after what came before it.
    decoder_.Ended();
    // Success sends the caller back to the decoder, which now knows that the stream has ended.
    return {};
  }
  if (decoder_.framing() == HttpBodyDecoder::Framing::kChunked) {
    kLogger.E("Response read chunked body failed, error={})", read.ToString());
  } else {
    kLogger.I("Response read body failed, error={})", read.ToString());
  }
  return read.error.Clone();
}

long long HttpResponseImpl::FlushToBuffer(nio::Buffer buffer, long long max) {
  std::shared_ptr<asio::streambuf> received = stream_->GetReceiveBuffer();
  // The smallest bound wins: with `max` 10, 8 bytes held and 5 of them body data, 5 are moved and
  // the rest is left for the decoder. The outer max keeps a negative `max` from giving a negative
  // count.
  const long long n = std::max(
      std::min<long long>({max, static_cast<long long>(received->size()), decoder_.DataAhead()}),
      0LL);
  if (n > 0) {
    buffer.Write(received->data().data(), n);
    received->consume(static_cast<size_t>(n));
  }
  Took(n);
  return n;
}

void HttpResponseImpl::Took(long long n) {
  if (n <= 0) return;
  // The decoder must hear of the bytes first, because HttpContentCompleted below asks it whether
  // any are left.
  decoder_.Took(n);
  received_size_ += n;
  if (data_usage_recorder_) data_usage_recorder_->RecordReadDataBuffer(n);
  if (HttpContentCompleted()) UpdateReuse();
}

bool HttpResponseImpl::Reusable() const {
  // Bytes behind the body belong to no request of ours: the stream is out of step.
  return KeepAlive() && HttpContentCompleted() && Buffered() == 0 &&
         HttpBodyDecoder::FramedOnce(head_);
}

void HttpResponseImpl::UpdateReuse() {
  // The end may be noticed both in Took and in NextStep; the first call releases the connection
  // and later ones do nothing.
  if (!connection_) return;
  connection_->keep_alive_.exchange(connection_->redirect_times_ == 0 && Reusable());
  // The body is over: the connection may serve the next request while this response lives on.
  connection_.reset();
}

nio::Source HttpResponseImpl::GetContentSource() {
  // Starts from no reuse. While the connection is still held, UpdateReuse overwrites this once the
  // body has been read to its end.
  if (connection_) connection_->keep_alive_.exchange(false);
  return nio::Source(std::make_shared<HttpInputDevice>(shared_from_this()));
}

ErrorOr<std::string> HttpResponseImpl::ReceiveBodyAsString() {
  // An empty body looks the same as one not yet read, so the loop runs again. Only what earlier
  // reads have left is collected.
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
