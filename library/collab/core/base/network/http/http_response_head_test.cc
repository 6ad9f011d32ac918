/*
 * Runs the response-head parser, the search for a head's end and the chunk-size line parser on
 * byte strings held in memory, with no connection. Rows of field lines are placed between a fixed
 * status line and the closing empty line, parsed, and compared with the fields and flags left in
 * the head. Each row's text is streamed into its checks, so a failure names the row that broke.
 * Error codes and the chunk-size message are compared as literals, so changing them in the parser
 * fails here.
 */
#include "collab/core/base/network/http/http_response_head.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::network::http {
namespace {

TEST(ParseResponseHeadTest, StatusLineAndFields) {
  HttpResponseHead head = ParseResponseHead(
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: Keep-Alive\r\n"
      "Keep-Alive: timeout=5, max=100\r\n\r\nbody");
  EXPECT_EQ(head.version, "HTTP/1.1");
  EXPECT_EQ(head.status_code, 200);
  EXPECT_EQ(head.reason, "OK");
  EXPECT_EQ(head.content_length, 5);
  // The field says "Keep-Alive": list items are matched without regard to case.
  EXPECT_TRUE(head.KeepAlive());
  EXPECT_FALSE(head.IsChunked());
  // The digit scan stops at the comma, so "max=100" does not disturb the 5.
  EXPECT_EQ(*head.GetKeepAliveTime(), std::chrono::seconds(5));
  // Connection is expected before Content-Length although it arrived after it: the dump does not
  // follow the order of arrival.
  EXPECT_EQ(head.DumpHeader(),
            "HTTP/1.1 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 5\r\n"
            "Keep-Alive: timeout=5, max=100\r\n");

  // A code that is not three digits ends the parse before the field loop, so the well-formed "A:
  // b" is not stored either.
  EXPECT_EQ(ParseResponseHead("HTTP/1.1 abc OK\r\nA: b\r\n\r\n").status_code, 0);
  EXPECT_TRUE(ParseResponseHead("HTTP/1.1 abc OK\r\nA: b\r\n\r\n").headers.empty());
  EXPECT_EQ(ParseResponseHead("HTTP/1.1 404 Not Found\r\n\r\n").reason, "Not Found");
  // Code 2 is the not-found error, for a head with no keep-alive field; 22 below is the
  // invalid-argument error, for digits that overflow int32_t.
  EXPECT_EQ(ParseResponseHead("HTTP/1.1 200 OK\r\n\r\n").GetKeepAliveTime().code(), 2);
  EXPECT_EQ(ParseResponseHead("HTTP/1.1 200 OK\r\nKeep-Alive: timeout=99999999999\r\n\r\n")
                .GetKeepAliveTime()
                .code(),
            22);
}

TEST(ParseResponseHeadTest, ContentLengthIsSixtyFourBitAndOneNumber) {
  struct Case {
    std::string_view lines;
    int64_t length;
    bool stored;
    bool invalid;
  };
  // The two large lengths do not fit 32 bits. "-1" fails on the digit check, since from_chars
  // alone would accept a minus for a signed type. In the last row the 6 only sets the invalid
  // flag, so the length stays 5.
  const Case kCases[] = {
      {"Content-Length:12", 12, true, false},
      {"Content-Length: 12 \t", 12, true, false},
      {"content-length: 3000000000", 3000000000, true, false},
      {"Content-Length: 10737418240", 10737418240, true, false},
      {"Content-Length: 7, 7", 7, true, false},
      {"Content-Length: 5\r\nContent-Length: 5", 5, true, false},
      {"Content-Length: abc", 0, true, true},
      {"Content-Length: 5x", 0, true, true},
      {"Content-Length: -1", 0, true, true},
      {"Content-Length: +5", 0, true, true},
      {"Content-Length: 5, 6", 0, true, true},
      {"Content-Length: 5\r\nContent-Length: 6", 5, true, true},
  };
  for (const Case& c : kCases) {
    HttpResponseHead head = ParseResponseHead(Format("HTTP/1.1 200 OK\r\n{}\r\n\r\n", c.lines));
    EXPECT_EQ(head.content_length, c.length) << c.lines;
    // A field whose length is unusable is still stored: AddField sets the flag and then adds the
    // header all the same.
    EXPECT_EQ(head.headers.empty(), !c.stored) << c.lines;
    EXPECT_EQ(head.content_length_invalid, c.invalid) << c.lines;
  }
}

// Each head's fields as stored, and how its body is framed.
TEST(ParseResponseHeadTest, FieldsAndFraming) {
  struct Case {
    std::string_view lines;
    std::string_view dump;  // the fields as stored
    bool chunked = false;
    bool decodable = true;
    int64_t length = 0;
    bool keep_alive = false;
  };
  // "chunked, identity" stays chunked because identity is skipped before the flag is touched,
  // while the gzip in "chunked, gzip" resets it. With lengths 5 and 3 the conflict is flagged
  // first, then Transfer-Encoding clears both the flag and the length; the dump keeps the later 3.
  const Case kCases[] = {
      {"Transfer-Encoding:chunked", "Transfer-Encoding: chunked\r\n", true},
      {"Transfer-Encoding: chunked \t", "Transfer-Encoding: chunked\r\n", true},
      {"transfer-encoding: CHUNKED", "transfer-encoding: CHUNKED\r\n", true},
      {"Transfer-Encoding: identity, chunked", "Transfer-Encoding: identity, chunked\r\n", true},
      {"Transfer-Encoding: chunked, identity", "Transfer-Encoding: chunked, identity\r\n", true},
      {"Transfer-Encoding: identity\r\nTransfer-Encoding: chunked",
       "Transfer-Encoding: identity, chunked\r\n", true},
      // An obsolete fold is one blank.
      {"Transfer-Encoding: identity,\r\n \t chunked", "Transfer-Encoding: identity, chunked\r\n",
       true},
      {"X-Long: a\r\n\tb\r\n c ", "X-Long: a b c\r\n"},
      {"Transfer-Encoding: gzip, chunked", "Transfer-Encoding: gzip, chunked\r\n", true, false},
      {"Transfer-Encoding: chunked, gzip", "Transfer-Encoding: chunked, gzip\r\n", false, false},
      {"Transfer-Encoding: chunked, chunked", "Transfer-Encoding: chunked, chunked\r\n", true,
       false},
      {"Transfer-Encoding: identity", "Transfer-Encoding: identity\r\n"},
      // Transfer-Encoding frames the body, whatever Content-Length says.
      {"Content-Length: 5\r\nTransfer-Encoding:chunked",
       "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", true},
      {"Content-Length: 5\r\nContent-Length: 3\r\nTransfer-Encoding: chunked",
       "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", true},
      {"Content-Length:0", "Content-Length: 0\r\n"},
      {"Connection:keep-alive", "Connection: keep-alive\r\n", false, true, 0, true},
      {"Connection: Upgrade, Keep-Alive", "Connection: Upgrade, Keep-Alive\r\n", false, true, 0,
       true},
      {"Connection: keep-alive\r\nConnection: close", "Connection: keep-alive, close\r\n"},
      // Lines that are no field: a fold with nothing before it, a name that is no token, no colon.
      {" folded: x\r\nBad Name: x\r\n: x\r\nno colon\r\nA:\r\nB: b", "B: b\r\n"},
  };
  for (const Case& c : kCases) {
    HttpResponseHead head = ParseResponseHead(Format("HTTP/1.1 200 OK\r\n{}\r\n\r\n", c.lines));
    EXPECT_EQ(head.headers.ToString(), c.dump) << c.lines;
    EXPECT_EQ(head.IsChunked(), c.chunked) << c.lines;
    EXPECT_EQ(head.TransferCodingDecodable(), c.decodable) << c.lines;
    EXPECT_EQ(head.content_length, c.length) << c.lines;
    EXPECT_FALSE(head.content_length_invalid) << c.lines;
    EXPECT_EQ(head.KeepAlive(), c.keep_alive) << c.lines;
    // "Bad Name" is skipped without a mark, because its blank is inside the name and not just
    // before the colon.
    EXPECT_FALSE(head.malformed) << c.lines;
  }
}

// Lines that readers may take apart in different ways, and the ends of heads as a reader that
// takes a bare LF for a line's end finds them.
TEST(ParseResponseHeadTest, MalformedLinesAndHeadEnds) {
  // The explicit length carries the view past the embedded NUL, where construction from a plain
  // literal would stop. In the last row one CR goes with the LF and two remain in the line.
  const std::string_view kMalformed[] = {"Content-Length : 7", "X-A\t: 1",
                                         std::string_view("X-A: a\0b", 9), "X-A: a\rb",
                                         "X-A: a\r\r"};
  for (std::string_view lines : kMalformed) {
    EXPECT_TRUE(ParseResponseHead(Format("HTTP/1.1 200 OK\r\n{}\r\n\r\n", lines)).malformed)
        << lines;
  }
  // In the first row the LF at 16 is followed by a CR and the LF at 18, so the head's size is 19.
  const struct {
    std::string_view held;
    size_t end;
  } kEnds[] = {
      {"HTTP/1.1 200 OK\r\n\r\nbody", 19},
      {"HTTP/1.1 200 OK\n\nbody", 17},
      {"HTTP/1.1 200 OK\r\n\n", 18},
      {"HTTP/1.1 200 OK\n\r\n", 18},
      {"HTTP/1.1 200 OK\r\n\r", std::string_view::npos},
      {"HTTP/1.1 200 OK\r\rA: b\r\n", std::string_view::npos},
  };
  for (const auto& c : kEnds) {
    EXPECT_EQ(FindHeadEnd(c.held), c.end) << c.held;
    // However the bytes arrive, the end found is the same.
    for (size_t searched = 0; searched < c.held.size(); ++searched) {
      // `searched` may only cover bytes that hold no end; once a prefix holds one, so does every
      // longer prefix.
      if (FindHeadEnd(c.held.substr(0, searched)) != std::string_view::npos) break;
      // With 18 bytes of the first row searched, the search steps back to 16, the first LF of the
      // pair, and still returns 19.
      EXPECT_EQ(FindHeadEnd(c.held, searched), c.end) << c.held << " " << searched;
    }
  }
}

TEST(ParseResponseHeadTest, CookiesKeepTheirFirstPair) {
  HttpResponseHead head = ParseResponseHead(
      "HTTP/1.1 200 OK\r\nSet-Cookie: token=a=b==; Path=/; Max-Age=60; HttpOnly\r\n\r\n");
  EXPECT_EQ(head.GetCookieRaw(), "token=a=b==");
  // The first value of a name stays, since emplace does not overwrite it; the field name matches
  // in lower case too.
  head.AddHeader("set-cookie", "token=second");
  head.AddHeader("Set-Cookie", "id=7; Domain=x");
  // The map orders cookies by name, so id comes before token although it was added last.
  EXPECT_EQ(head.GetCookieRaw(), "id=7; token=a=b==");
}

TEST(ParseChunkSizeLineTest, SizesExtensionsAndFaults) {
  EXPECT_EQ(*ParseChunkSizeLine("1a\r"), 26);
  EXPECT_EQ(*ParseChunkSizeLine("0"), 0);
  EXPECT_EQ(*ParseChunkSizeLine("10;name=value\r"), 16);
  // Sixteen digits can still fit: the limit is the value, up to INT64_MAX, not the digit count.
  EXPECT_EQ(*ParseChunkSizeLine("4000000000000000"), int64_t{1} << 62);
  EXPECT_EQ(*ParseChunkSizeLine("7fffffffffffffff"), INT64_MAX);
  EXPECT_EQ(*ParseChunkSizeLine("5 \t;a=\"b;c\"\r"), 5);
  // Eighteen f digits overflow the 64-bit parse itself, while "8000000000000000" parses and then
  // exceeds INT64_MAX by one. "0x5" reads as size 0 followed by "x5", which does not start with
  // ";".
  for (std::string_view bad : {"-1\r", "zz", "", "ffffffffffffffffff", "8000000000000000", "+5",
                               "0x5", " 5", "5 5", "5;\x7f"}) {
    ErrorOr<int64_t> size = ParseChunkSizeLine(bad);
    EXPECT_EQ(size.code(), 17521) << bad;
    // The message quotes the line as passed in, so the "-1" row keeps its CR there.
    EXPECT_EQ(size.error->message, Format("the chunk size({}) formatter error!", bad));
  }
}

}  // namespace
}  // namespace brevane::docs::core::network::http
