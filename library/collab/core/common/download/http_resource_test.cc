/*
 * Checks the cache record both ways it comes about: from a real response and from JSON text. For
 * the first, the test server's echo path answers with the headers and status named in the query,
 * so the values pass through the HTTP client before HttpResource reads them. The JSON tests need
 * no server.
 */
#include "collab/core/common/download/http_resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/network/http/http_client.h"
#include "collab/core/common/download/testing/download_server.h"

namespace brevane::docs::core::network::download {
namespace {

constexpr int64_t kDay = 86'400'000;

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Percent-encodes each byte that is not a letter or digit, so that a '&' or '=' in a header value
// cannot split the query: "max-age=600" becomes "max%2Dage%3D600". The bytes are taken as unsigned
// because std::isalnum is undefined for negative values.
std::string Escape(std::string_view text) {
  std::string escaped;
  for (unsigned char c : text) {
    escaped += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : Format("%{:02X}", c);
  }
  return escaped;
}

class HttpResourceTest : public testing::ServedTest {
 protected:
  // The record of an answer with these headers.
  static HttpResource From(const std::vector<std::pair<std::string, std::string>>& headers,
                           int status = 200) {
    std::string query = Format("status={}", status);
    // Only the values are escaped; the names go in as they are and must be plain.
    for (const auto& [name, value] : headers) query += "&" + name + "=" + Escape(value);
    const UrlResource resource = server_->Resource("/echo?" + query, "key");
    http::HttpRequest request(resource.url, http::HttpMethod::kGet);
    // A part comes only when one is asked for.
    if (status == 206) request.AddHeader("Range", "bytes=0-");
    const ErrorOr<http::HttpResponse> response = client_->SendRequest(request);
    EXPECT_TRUE(response.ok()) << response.ToString();
    // EXPECT_TRUE does not end the function, so a failed request must return here before the
    // response is used.
    if (!response.ok()) return {};
    HttpResource record(resource, *response);
    // The record needs only the head; the body is read to its end and dropped.
    static_cast<void>((*response)->ReceiveBodyAsString());
    return record;
  }

  inline static const std::shared_ptr<http::HttpClient> client_ =
      std::make_shared<http::HttpClient>(http::HttpClientOptions{});
};

TEST_F(HttpResourceTest, FreshnessFromCacheControlAndExpires) {
  struct Case {
    std::string cache_control, expires;
    int64_t fresh_for;  // -1: the date given
    bool no_cache;
  };
  // The rows with something after the number get 30 days, because the rest of the header is parsed
  // along with it. The "private" row shows that Cache-Control outweighs an Expires date long past.
  const Case cases[] = {
      {"max-age=600", "", 600'000, false},
      {"public, max-age=600", "", 600'000, false},
      {"max-age=600, must-revalidate", "", 30 * kDay, false},
      {"max-age=0", "", 30 * kDay, false},
      {"max-age=-5", "", 30 * kDay, false},
      {"s-maxage=60", "", 60'000, false},
      {"s-maxage=60, max-age=30", "", 30 * kDay, false},
      {"No-Cache", "", kDay / 2, true},
      {"no-store", "", kDay / 2, true},
      {"no-cache, no-store", "", 30 * kDay, false},
      {"private", "Wed, 21 Oct 2015 07:28:00 GMT", 30 * kDay, false},
      {"", "Wed, 21 Oct 2099 07:28:00 GMT", -1, false},
      {"", "0", 30 * kDay, false},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (!c.cache_control.empty()) headers.emplace_back("Cache-Control", c.cache_control);
    if (!c.expires.empty()) headers.emplace_back("Expires", c.expires);
    // The record reads the clock itself at some moment between these two, so its expiry must lie
    // between `before` and `after`, each plus the freshness; an exact comparison would depend on
    // timing.
    const int64_t before = Now();
    const HttpResource record = From(headers);
    const int64_t after = Now();
    if (c.fresh_for < 0) {
      // 21 October 2099, 07:28:00 UTC, in milliseconds. It does not depend on the current time, so
      // it can be compared exactly.
      EXPECT_EQ(record.expires, 4096250880000) << c.expires;
    } else {
      EXPECT_GE(record.expires, before + c.fresh_for) << c.cache_control;
      EXPECT_LE(record.expires, after + c.fresh_for) << c.cache_control;
    }
    EXPECT_EQ(record.no_cache, c.no_cache) << c.cache_control;
  }
}

TEST_F(HttpResourceTest, SizeAndIdentity) {
  EXPECT_EQ(From({{"Content-Range", "bytes 0-9/1000"}}, 206).size, 1000);
  EXPECT_EQ(From({{"Content-Range", "bytes 0-9/*"}}, 206).size, 0);
  const HttpResource whole = From({{"Content-Type", "image/png"},
                                   {"Last-Modified", "yesterday"},
                                   {"Content-Encoding", "gzip"},
                                   {"ETag", "\"x\""}});
  // For a status other than 206 the size is the response's content length, here that of the echoed
  // body.
  EXPECT_EQ(whole.size, 10);
  EXPECT_EQ(whole.content_type, "image/png");
  EXPECT_EQ(whole.last_modify, "yesterday");
  EXPECT_EQ(whole.content_encoding, "gzip");
  EXPECT_EQ(whole.key, "key");

  HttpResource other = whole;
  // Changes the members that equality ignores all at once; after that, one that counts is changed
  // at a time, starting again from `whole`.
  other.url = "elsewhere";
  other.state = ResourceState::kCompleted;
  other.at = other.expires = 1;
  other.no_cache = true;
  EXPECT_TRUE(other == whole);
  other.content_type = "image/gif";
  EXPECT_FALSE(other == whole);
  other = whole;
  other.etag = "\"y\"";
  EXPECT_FALSE(other == whole);
}

TEST_F(HttpResourceTest, ExpiresStrictlyAfterItsInstant) {
  HttpResource record;
  // A minute ahead leaves room for a slow run, while one millisecond back is enough, as time only
  // moves on.
  record.expires = Now() + 60'000;
  EXPECT_FALSE(record.IsExpired());
  record.expires = Now() - 1;
  EXPECT_TRUE(record.IsExpired());
}

TEST(HttpResourceJsonTest, ReadsBackWhatItWrites) {
  HttpResource record;
  record.url = "http://x/é";
  record.key = "k";
  record.state = ResourceState::kDownloading;
  record.at = 5;
  record.size = 7;
  record.content_type = "t";
  record.last_modify = "m";
  record.content_encoding = "e";
  record.expires = 9;
  record.no_cache = true;
  const std::string text = record.ToString();
  // Compares the whole text, which pins the member names, their order and the unescaped "é". There
  // is no "etag" because the record has none.
  EXPECT_EQ(text, R"({"at":5,"content_encoding":"e","content_type":"t","expires":9,"key":"k",)"
                  R"("last_modify":"m","no_cache":true,"size":7,"state":1,"url":"http://x/é"})");
  const ErrorOr<HttpResource> read = ParseHttpResource(text);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(*read == record);
  // Equality skips these members, so each needs a check of its own.
  EXPECT_EQ(read->url, record.url);
  EXPECT_EQ(read->state, record.state);
  EXPECT_EQ(read->expires, 9);
  EXPECT_TRUE(read->no_cache);

  EXPECT_FALSE(ParseHttpResource("{}").ok());
  EXPECT_FALSE(ParseHttpResource("not json").ok());
  // "state" is required, so a string in place of its number fails the whole record.
  EXPECT_FALSE(ParseHttpResource(R"({"url":"u","key":"k","state":"1","at":1})").ok());
  const ErrorOr<HttpResource> lenient =
      ParseHttpResource(R"({"url":"u","key":"k","state":2.9,"at":1,"size":"5","no_cache":1})");
  ASSERT_TRUE(lenient.ok());
  EXPECT_EQ(lenient->state, ResourceState::kCompleted);
  EXPECT_EQ(lenient->size, 0);
  EXPECT_FALSE(lenient->no_cache);
  EXPECT_TRUE(lenient->IsExpired());
}

}  // namespace
}  // namespace brevane::docs::core::network::download
