// Where a response's body ends, said once for every reader. The decoder is chosen from the head
// and then fed the unread bytes of the receive buffer: it tells which of them are framing (chunk
// sizes, the line end after a chunk's data, trailers), which are body bytes, and what must be
// read before it can say more. It reads nothing itself, so the blocking and the asynchronous
// reception differ only in how they wait for the bytes it asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/http/http_response_head.h"

namespace brevane::docs::core::network::http {

// A response whose Content-Length is no length, or two that differ: where its body ends is unknown.
inline constexpr ErrorConst HttpContentLengthError{17528, "http content length is invalid"};
// A response whose Transfer-Encoding names a coding other than chunked and identity, or chunked
// twice: its body cannot be decoded.
inline constexpr ErrorConst HttpTransferCodingError{17529, "http transfer coding is not supported"};
// A response head with a field line that readers may take apart in different ways: white space
// before a colon, a CR that ends no line, or a NUL.
inline constexpr ErrorConst HttpHeadMalformedError{17530, "http response head is malformed"};

class HttpBodyDecoder {
 public:
  enum class Framing {
    kNone,           // no body: HEAD, 1xx, 204, 304
    kContentLength,  // as many bytes as Content-Length says
    kChunked,        // chunks up to the last one and its trailer fields
    kUntilClose,     // up to the clean end of the stream
  };
  // What the decoder asks of its reader after a step.
  enum class Need {
    kData,   // `count` body bytes wait at the front of the buffer, after the framing taken
    kEnd,    // the body is complete
    kLine,   // more bytes, up to a CR LF
    kBytes,  // `count` more bytes; an end of the stream before them cuts the body short
    kMore,   // up to `count` more bytes; a clean end of the stream ends the body (Ended)
  };
  struct Step {
    Need need = Need::kEnd;
    size_t framing = 0;  // bytes at the front of the buffer taken as framing: the reader drops them
    int64_t count = 0;
  };

  // A decoder for no body.
  HttpBodyDecoder() = default;
  // The framing of the body that follows `head`. `bodiless`: the answer to a HEAD request, which
  // has none whatever its head announces.
  static HttpBodyDecoder ForHead(const HttpResponseHead& head, bool bodiless);
  // Whether `head` is one to trust, HttpHeadMalformedError when it is not, and says where its body
  // ends: HttpTransferCodingError or HttpContentLengthError when it does not (an answer without a
  // body passes these two).
  ErrorOr<void> CheckHead(const HttpResponseHead& head) const;
  // Whether the stream may carry another exchange once this body is read: a head that frames its
  // body both by a length and a coding may have been read the other way by someone on the road
  // (RFC 9112, 6.3), and HTTP/1.0 knows no transfer coding (RFC 9112, 6.1).
  static bool FramedOnce(const HttpResponseHead& head);

  // Reads `held`, the unread bytes, from their front. Framing it can take whole it takes, and says
  // how much; then it asks for what comes next. A read it asks for is of at most `max` bytes (at
  // least 1) and 512 KiB. Faults of the chunk framing are code 17521; trailers past the head's
  // limit, SocketReadLimitError. Once it has failed, the body is no longer to be trusted: its
  // reader fails every later read.
  ErrorOr<Step> Next(std::string_view held, int64_t max);
  // `n` body bytes, no more than DataAhead, were moved out of the buffer.
  void Took(int64_t n);
  // The stream ended cleanly while a kMore read waited.
  void Ended() { ended_ = true; }

  // The most body bytes that may stand at the front of the buffer now, with no framing between.
  int64_t DataAhead() const;
  // Body bytes of a known length still to come before the next framing: those of the body or of
  // the current chunk.
  int64_t KnownDataLeft() const { return phase_ == Phase::kData ? remaining_ : 0; }
  // No body byte is left to read, `held` being the unread bytes.
  bool Complete(size_t held) const {
    return phase_ == Phase::kDone || (phase_ == Phase::kUntilClose && ended_ && held == 0);
  }
  Framing framing() const { return framing_; }
  // Content-Length: bytes of the body not yet taken; chunked: of the current chunk.
  int64_t remaining() const { return remaining_; }

 private:
  enum class Phase {
    kData,        // body bytes, `remaining_` of them
    kChunkSize,   // a chunk-size line
    kChunkEnd,    // the CR LF after a chunk's data
    kTrailers,    // trailer lines up to the empty one
    kUntilClose,  // body bytes up to the end of the stream
    kDone,
  };
  HttpBodyDecoder(Framing framing, int64_t length);
  // Takes one line of the chunk framing, its CR LF removed.
  ErrorOr<void> TakeLine(std::string_view line);

  Framing framing_ = Framing::kNone;
  Phase phase_ = Phase::kDone;
  int64_t remaining_ = 0;
  size_t trailer_size_ = 0;  // bytes of trailer lines taken
  bool ended_ = false;
};

}  // namespace brevane::docs::core::network::http
