#include "collab/core/base/network/http/http_response_head.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::network::http {
namespace {

// A whole, optionally signed number in `radix`, white space around it allowed.
template <typename T>
std::optional<T> ParseInteger(std::string_view text, int radix) {
  text = TrimAsciiWhitespace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (radix == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, radix);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls `visit` with each element of a comma-separated list, its parameters and the white space
// around it dropped; empty elements are skipped.
template <typename Visit>
void ForEachListItem(std::string_view list, Visit visit) {
  while (!list.empty()) {
    const size_t comma = std::min(list.find(','), list.size());
    std::string_view item = list.substr(0, comma);
    item = TrimBlanks(item.substr(0, item.find(';')));
    if (!item.empty()) visit(item);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
}

bool ListHas(std::string_view list, std::string_view token) {
  bool found = false;
  ForEachListItem(list,
                  [&](std::string_view item) { found = found || EqualsIgnoreCase(item, token); });
  return found;
}

// Fields whose lines, when a head repeats them, make one list (RFC 9110, 5.3).
bool IsListField(std::string_view name) {
  return EqualsIgnoreCase(name, kTransferEncoding) || EqualsIgnoreCase(name, kHeaderConnection);
}

struct TransferCoding {
  bool chunked = false;   // chunked is the last coding
  bool decodable = true;  // no coding other than chunked, once, and identity
};

TransferCoding ReadTransferCoding(std::string_view value) {
  TransferCoding coding;
  int chunked = 0;
  ForEachListItem(value, [&](std::string_view item) {
    if (EqualsIgnoreCase(item, "identity")) return;
    coding.chunked = EqualsIgnoreCase(item, kTransferEncodingChunked);
    if (coding.chunked) {
      ++chunked;
    } else {
      coding.decodable = false;
    }
  });
  coding.decodable = coding.decodable && chunked <= 1;
  return coding;
}

// The length of a Content-Length value: a decimal number, or a list of the same number, as a proxy
// that merged two fields writes it. Anything else, a sign included, is none.
std::optional<int64_t> ParseContentLength(std::string_view value) {
  std::optional<int64_t> length;
  for (size_t start = 0; start <= value.size();) {
    size_t comma = std::min(value.find(',', start), value.size());
    std::string_view item = TrimAsciiWhitespace(value.substr(start, comma - start));
    if (item.empty() || item.front() == '+' || item.front() == '-') return std::nullopt;
    std::optional<int64_t> parsed = ParseInteger<int64_t>(item, 10);
    if (!parsed || (length && *length != *parsed)) return std::nullopt;
    length = parsed;
    start = comma + 1;
  }
  return length;
}

}  // namespace

void HttpResponseHead::AddField(std::string_view name, std::string_view value) {
  if (EqualsIgnoreCase(name, kHeaderContentLength)) {
    std::optional<int64_t> length = ParseContentLength(value);
    if (!length || (content_length_seen && *length != content_length)) {
      content_length_invalid = true;
    } else {
      content_length = *length;
    }
    content_length_seen = true;
  }
  if (IsListField(name)) {
    if (std::string before = GetHeader(name); !before.empty() && !value.empty()) {
      return AddHeader(name, before.append(", ").append(value));
    }
  }
  AddHeader(name, value);
}

void HttpResponseHead::AddHeader(std::string_view name, std::string_view value) {
  (void)headers.Add({std::string(name), std::string(value)});
  if (!EqualsIgnoreCase(name, kHeaderSetCookie)) return;
  // name=value, then attributes, which are not cookies; a value may hold "=".
  std::string_view pair = value.substr(0, value.find(';'));
  size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  std::string_view cookie_name = TrimAsciiWhitespace(pair.substr(0, equals));
  if (cookie_name.empty()) return;
  cookies.emplace(std::string(cookie_name),
                  std::string(TrimAsciiWhitespace(pair.substr(equals + 1))));
}

std::string HttpResponseHead::GetHeader(std::string_view name) const {
  return headers.Find(std::string(name)).value;
}

bool HttpResponseHead::IsChunked() const {
  return ReadTransferCoding(GetHeader(kTransferEncoding)).chunked;
}

bool HttpResponseHead::TransferCodingDecodable() const {
  return ReadTransferCoding(GetHeader(kTransferEncoding)).decodable;
}

bool HttpResponseHead::KeepAlive() const {
  const std::string connection = GetHeader(kHeaderConnection);
  return ListHas(connection, kConnectionKeepAlive) && !ListHas(connection, kConnectionClose);
}

ErrorOr<std::chrono::seconds> HttpResponseHead::GetKeepAliveTime() const {
  const std::string lower = ToLowerAscii(GetHeader("keep-alive"));
  constexpr std::string_view kTimeout = "timeout=";
  for (size_t at = lower.find(kTimeout); at != std::string::npos;
       at = lower.find(kTimeout, at + 1)) {
    size_t start = at + kTimeout.size();
    size_t end = start;
    while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9') ++end;
    if (end == start) continue;
    std::optional<int32_t> seconds = ParseInteger<int32_t>(lower.substr(start, end - start), 10);
    if (!seconds) return InvalidArgumentError();
    return MakeOKWith(std::chrono::seconds(*seconds));
  }
  return NotFoundError();
}

std::string HttpResponseHead::GetCookieRaw() const {
  std::string out;
  for (const auto& [name, value] : cookies) {
    if (!out.empty()) out += "; ";
    out.append(name).append("=").append(value);
  }
  return out;
}

std::string HttpResponseHead::DumpHeader() const {
  return Format("{} {} {}{}", version, status_code, reason, kCRLF) + headers.ToString();
}

HttpResponseHead ParseResponseHead(std::string_view head) {
  HttpResponseHead result;
  size_t line_end = head.find('\n');
  std::string_view status_line = head.substr(0, line_end);
  head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 1);
  if (status_line.ends_with('\r')) status_line.remove_suffix(1);
  // version, a blank, the code, a blank and the reason phrase
  size_t first = status_line.find(' ');
  if (first == std::string_view::npos) return result;
  std::string_view rest = status_line.substr(first + 1);
  size_t code_end = std::min(rest.find(' '), rest.size());
  std::optional<int32_t> code = ParseInteger<int32_t>(rest.substr(0, code_end), 10);
  if (!code || *code <= 0) return result;
  result.version = std::string(status_line.substr(0, first));
  result.status_code = *code;
  result.reason = std::string(rest.substr(std::min(code_end + 1, rest.size())));

  // A field is stored once the line after it shows that no fold continues it.
  std::string name;
  std::string value;
  const auto store = [&] {
    if (name.empty()) return;
    result.AddField(name, TrimBlanks(value));
    name.clear();
  };
  while (!head.empty()) {
    line_end = head.find('\n');
    std::string_view line = head.substr(0, line_end);
    head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 1);
    if (line == "\r") break;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty() && IsBlank(line.front())) {
      // An obsolete fold reads as one blank; with no field before it, the line is dropped.
      if (!name.empty()) value.append(" ").append(TrimBlanks(line));
      continue;
    }
    store();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // White space before the colon is dropped, as a proxy must do before it forwards the field.
    const std::string_view field = TrimBlanks(line.substr(0, colon));
    if (!IsToken(field)) continue;
    name = std::string(field);
    value = std::string(TrimBlanks(line.substr(colon + 1)));
  }
  store();
  if (result.HasTransferEncoding()) {
    // Transfer-Encoding overrides Content-Length (RFC 9112, 6.3).
    result.content_length = 0;
    result.content_length_invalid = false;
  }
  return result;
}

ErrorOr<int64_t> ParseChunkSizeLine(std::string_view line) {
  std::string_view size = line.substr(0, line.find(';'));
  std::optional<int64_t> value = ParseInteger<int64_t>(size, 16);
  if (!value || *value < 0) {
    return MakeError(kChunkSizeFormatErrorCode,
                     Format("the chunk size({}) formatter error!", line));
  }
  return MakeOKWith(*value);
}

}  // namespace brevane::docs::core::network::http
