/*
 * Finds the end of a response body as a state machine over the unread bytes. ForHead picks the
 * framing, which sets the first phase. The reader then repeats Next, drops the framing bytes it
 * reports, and either moves body bytes out and calls Took, or reads more. Next moves through chunk
 * lines by way of TakeLine, while Took moves on from the data of a chunk or of a body of known
 * length. CheckHead is separate, and ForHead does not call it.
 */
#include "collab/core/base/network/http/http_body_decoder.h"

#include <algorithm>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/network/http/socket_stream.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpResponse"};

constexpr int64_t kReadBlock = static_cast<int64_t>(limits::kMaxHttpReadBlock);

ErrorRef ChunkFault(std::string_view line) {
  kLogger.E("the chunk size({}) formatter error!", line);
  return MakeError(kChunkSizeFormatErrorCode, Format("the chunk size({}) formatter error!", line));
}

}  // namespace

HttpBodyDecoder::HttpBodyDecoder(Framing framing, int64_t length) : framing_(framing) {
  switch (framing) {
    case Framing::kNone:
      phase_ = Phase::kDone;
      break;
    case Framing::kContentLength:
      remaining_ = length;
      // A length of 0 is complete at once. In the data phase at least one byte is always left, so
      // Next never hands out an empty piece.
      phase_ = length > 0 ? Phase::kData : Phase::kDone;
      break;
    case Framing::kChunked:
      phase_ = Phase::kChunkSize;
      break;
    case Framing::kUntilClose:
      phase_ = Phase::kUntilClose;
      break;
  }
}

HttpBodyDecoder HttpBodyDecoder::ForHead(const HttpResponseHead& head, bool bodiless) {
  const int32_t status = head.status_code;
  // The status is looked at before any header: a 304 with Content-Length: 5 still has no body.
  if (bodiless || (status >= 100 && status < 200) || status == 204 || status == 304) {
    return HttpBodyDecoder(Framing::kNone, 0);
  }
  // Transfer-Encoding is tested before Content-Length, so it decides when a head has both.
  if (head.HasTransferEncoding()) {
    // Codings that do not end in chunked leave the end of the body to the end of the stream.
    return HttpBodyDecoder(head.IsChunked() ? Framing::kChunked : Framing::kUntilClose, 0);
  }
  if (head.content_length_seen)
    return HttpBodyDecoder(Framing::kContentLength, head.content_length);
  // Neither length nor chunks: the body runs to the end of the stream.
  return HttpBodyDecoder(Framing::kUntilClose, 0);
}

ErrorOr<void> HttpBodyDecoder::CheckHead(const HttpResponseHead& head) const {
  if (head.malformed) {
    kLogger.E("Response head is malformed");
    return HttpHeadMalformedError();
  }
  // A malformed head fails even without a body; the checks below only concern where a body ends.
  if (framing_ == Framing::kNone) return {};
  if (head.HasTransferEncoding()) {
    // With a transfer coding the length is not used, so an invalid Content-Length does not matter
    // here.
    if (head.TransferCodingDecodable()) return {};
    kLogger.E("Response transfer coding cannot be decoded: {}", head.GetHeader(kTransferEncoding));
    return HttpTransferCodingError();
  }
  if (!head.content_length_invalid) return {};
  kLogger.E("Response Content-Length is invalid: {}", head.GetHeader(kHeaderContentLength));
  return HttpContentLengthError();
}

bool HttpBodyDecoder::FramedOnce(const HttpResponseHead& head) {
  // A chunked HTTP/1.1 head without a length passes. Adding Content-Length, or making it HTTP/1.0,
  // turns the answer to false.
  return !head.HasTransferEncoding() || (!head.content_length_seen && head.version != "HTTP/1.0");
}

ErrorOr<HttpBodyDecoder::Step> HttpBodyDecoder::Next(std::string_view held, int64_t max) {
  // At least 1, so that a read asked for with `max` 0 or less still makes progress.
  const int64_t read = std::clamp<int64_t>(max, 1, kReadBlock);
  Step step;
  for (;;) {
    switch (phase_) {
      case Phase::kDone:
        step.need = Need::kEnd;
        return step;
      case Phase::kData:
        if (!held.empty()) {
          step.need = Need::kData;
          // The buffer may hold more than the body, such as the next chunk's framing; only the
          // body's share is offered. `remaining_` does not change until Took.
          step.count = std::min(static_cast<int64_t>(held.size()), remaining_);
        } else {
          step.need = Need::kBytes;
          step.count = std::min(remaining_, read);
        }
        return step;
      case Phase::kUntilClose:
        if (!held.empty()) {
          step.need = Need::kData;
          step.count = static_cast<int64_t>(held.size());
          return step;
        }
        // The end only counts once the buffer is empty, so bytes received before it are still
        // delivered.
        if (ended_) {
          phase_ = Phase::kDone;
          continue;
        }
        step.need = Need::kMore;
        step.count = read;
        return step;
      case Phase::kChunkSize:
      case Phase::kChunkEnd:
      case Phase::kTrailers: {
        const size_t end = held.find(kCRLF);
        if (end == std::string_view::npos) {
          step.need = Need::kLine;
          return step;
        }
        RETURN_IF_ERROR(TakeLine(held.substr(0, end)));
        // Adds up over several lines. With "5\r\nhello" held at a chunk size, framing becomes 3
        // and the next pass returns 5 body bytes. The phase has already moved on, so the reader
        // must drop these bytes before the next call, or they would be parsed again.
        step.framing += end + kCRLF.size();
        held.remove_prefix(end + kCRLF.size());
        continue;
      }
    }
  }
}

ErrorOr<void> HttpBodyDecoder::TakeLine(std::string_view line) {
  switch (phase_) {
    case Phase::kChunkEnd:
      // The data must be followed directly by CR LF. After "5\r\nhelloXX\r\n" the line here is
      // "XX", which fails.
      if (!line.empty()) return ChunkFault(line);
      phase_ = Phase::kChunkSize;
      return {};
    case Phase::kChunkSize: {
      ErrorOr<int64_t> size = ParseChunkSizeLine(line);
      if (!size.ok()) {
        kLogger.E("the chunk size({}) formatter error!", line);
        return size.error.Clone();
      }
      remaining_ = *size;
      kLogger.I("chunked start, size={}", remaining_);
      // Size 0 marks the last chunk, which has no data and leads straight to the trailers.
      phase_ = remaining_ == 0 ? Phase::kTrailers : Phase::kData;
      return {};
    }
    case Phase::kTrailers:
      // The trailer section is bounded as a head is, and holds no control character but HTAB.
      trailer_size_ += line.size() + kCRLF.size();
      if (trailer_size_ > limits::kMaxHttpHeadSize) {
        kLogger.E("Response trailer fields exceed {} bytes", limits::kMaxHttpHeadSize);
        return SocketReadLimitError();
      }
      if (!IsFieldText(line)) {
        kLogger.E("Response trailer field is malformed");
        return MakeError(kChunkSizeFormatErrorCode, "the chunked body's trailer is malformed");
      }
      if (line.empty()) phase_ = Phase::kDone;
      return {};
    default:
      return {};
  }
}

void HttpBodyDecoder::Took(int64_t n) {
  // Only counted data is tracked. A body that runs to the end of the stream has nothing to
  // subtract.
  if (phase_ != Phase::kData || n <= 0) return;
  remaining_ -= n;
  if (remaining_ > 0) return;
  // A finished chunk still owes its CR LF, whereas a body of known length is complete.
  phase_ = framing_ == Framing::kChunked ? Phase::kChunkEnd : Phase::kDone;
}

int64_t HttpBodyDecoder::DataAhead() const {
  switch (phase_) {
    case Phase::kData:
      return remaining_;
    case Phase::kUntilClose:
      return INT64_MAX;
    default:
      return 0;
  }
}

}  // namespace brevane::docs::core::network::http
