/*
 * Checks the body decoder against a simulated network. DecoderFor builds a decoder from header
 * fields, and Decode plays the reader: it feeds bytes in, drops framing, moves body bytes out and
 * sums up the result in one string. The main test runs each case with many read and take sizes and
 * expects the same string every time. The other covers answers that have no body whatever their
 * length header says.
 */
#include "collab/core/base/network/http/http_body_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::network::http {
namespace {

using Need = HttpBodyDecoder::Need;

HttpBodyDecoder DecoderFor(std::string_view fields) {
  return HttpBodyDecoder::ForHead(
      ParseResponseHead(Format("HTTP/1.1 200 OK\r\n{}\r\n\r\n", fields)), false);
}

// Feeds `wire` to the decoder as a network would, at most `piece` bytes per read, and moves out
// at most `take` body bytes at a time: the body, "cut" when the wire ends before the body does,
// or "failed: " and the code. What stays unread follows after " | ".
std::string Decode(HttpBodyDecoder decoder, std::string_view wire, size_t piece, int64_t take) {
  std::string held;
  std::string body;
  // The bound turns a decoder that makes no progress into "no end" instead of a test that hangs.
  for (int steps = 0; steps < 100000; ++steps) {
    ErrorOr<HttpBodyDecoder::Step> step = decoder.Next(held, take);
    if (!step.ok()) return Format("failed: {}", step.code());
    // Framing goes first, because the count that comes with it refers to the bytes behind it.
    held.erase(0, step->framing);
    switch (step->need) {
      case Need::kEnd:
        // Leftovers are joined from the buffer and the wire, so the result does not depend on how
        // far the reads went past the body.
        return body + " | " + held + std::string(wire);
      case Need::kData: {
        const int64_t n = std::min({step->count, take, decoder.DataAhead()});
        EXPECT_GT(n, 0);
        body.append(held, 0, n);
        held.erase(0, n);
        decoder.Took(n);
        break;
      }
      case Need::kLine:
      case Need::kBytes:
      case Need::kMore: {
        if (wire.empty()) {
          // Running dry is a proper end only for kMore; a missing line or missing counted bytes
          // mean the body was cut short.
          if (step->need != Need::kMore) return "cut";
          decoder.Ended();
          break;
        }
        size_t n = std::min(piece, wire.size());
        // A request for a line carries no count (it is 0), so only the piece size limits that
        // read.
        if (step->need != Need::kLine) n = std::min(n, static_cast<size_t>(step->count));
        held.append(wire.substr(0, n));
        wire.remove_prefix(n);
        break;
      }
    }
  }
  return "no end";
}

// Every split of the wire into reads, and every size of take, decodes alike.
TEST(HttpBodyDecoderTest, DecodesAlikeHoweverTheBytesArrive) {
  SetLogEnabled(false);
  const std::string kFault = Format("failed: {}", kChunkSizeFormatErrorCode);
  // Among the faults, "hello0" lacks the CR LF after its data, and the size of 17 hex digits does
  // not fit in 64 bits. The gzip case is read to the end of the stream because its coding is not
  // chunked; CheckHead is not called here.
  const struct {
    std::string_view fields;
    std::string_view wire;
    std::string outcome;
  } kCases[] = {
      {"Content-Length: 5", "helloNEXT", "hello | NEXT"},
      {"Content-Length: 0", "NEXT", " | NEXT"},
      {"Content-Length: 10", "hello", "cut"},
      {"", "to the end", "to the end | "},
      {"Transfer-Encoding: chunked",
       "5;a=\"x;y\"\r\nhello\r\n6\r\n world\r\n0\r\nX-T: 1\r\n\r\nNEXT", "hello world | NEXT"},
      {"Transfer-Encoding: chunked", "000A\r\n0123456789\r\n0\r\n\r\n", "0123456789 | "},
      {"Transfer-Encoding: chunked", "5\r\nhello\r\n0\r\n", "cut"},
      {"Transfer-Encoding: chunked", "5\r\nhel", "cut"},
      {"Transfer-Encoding: chunked", "5\r\nhelloXX\r\n0\r\n\r\n", kFault},
      {"Transfer-Encoding: chunked", "5\r\nhello0\r\n\r\n", kFault},
      {"Transfer-Encoding: chunked", "10000000000000000\r\n", kFault},
      {"Transfer-Encoding: chunked", "5\r\nhello\r\n0\r\nX: a\x01\r\n\r\n", kFault},
      {"Transfer-Encoding: gzip", "zipped", "zipped | "},
  };
  for (const auto& c : kCases) {
    // Goes from single bytes, which split every CR LF, to one more than the whole wire.
    for (size_t piece = 1; piece <= c.wire.size() + 1; ++piece) {
      // With a take of 3, "hello" leaves in pieces of at most 3, so Took is also called in the
      // middle of a chunk.
      for (const int64_t take : {1, 3, 1 << 20}) {
        EXPECT_EQ(Decode(DecoderFor(c.fields), c.wire, piece, take), c.outcome)
            << c.fields << " " << c.wire << " piece " << piece << " take " << take;
      }
    }
  }
}

TEST(HttpBodyDecoderTest, BodilessAnswers) {
  const auto framing = [](std::string_view status, bool bodiless) {
    return HttpBodyDecoder::ForHead(
               ParseResponseHead(Format("HTTP/1.1 {}\r\nContent-Length: 5\r\n\r\n", status)),
               bodiless)
        .framing();
  };
  using Framing = HttpBodyDecoder::Framing;
  // The same 200 head gives kNone here and kContentLength below; only the bodiless flag differs.
  EXPECT_EQ(framing("200 OK", true), Framing::kNone);
  EXPECT_EQ(framing("100 Continue", false), Framing::kNone);
  EXPECT_EQ(framing("204 No Content", false), Framing::kNone);
  EXPECT_EQ(framing("304 Not Modified", false), Framing::kNone);
  EXPECT_EQ(framing("200 OK", false), Framing::kContentLength);
  // A default decoder is complete from the start, so it reads nothing and leaves the wire as it
  // is.
  EXPECT_EQ(Decode(HttpBodyDecoder(), "stray", 1, 10), " | stray");
}

}  // namespace
}  // namespace brevane::docs::core::network::http
