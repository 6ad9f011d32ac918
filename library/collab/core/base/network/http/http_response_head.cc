#include "collab/core/base/network/http/http_response_head.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::network::http {
namespace {

// A decimal number of digits alone.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || !std::ranges::all_of(text, IsAsciiDigit<char>) || error != std::errc() ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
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
    std::optional<int64_t> parsed =
        ParseDecimal<int64_t>(TrimBlanks(value.substr(start, comma - start)));
    if (!parsed || (length && *length != *parsed)) return std::nullopt;
    length = parsed;
    start = comma + 1;
  }
  return length;
}

struct StatusLine {
  std::string_view version;
  int32_t code = 0;
  std::string_view reason;
};

// "HTTP/1." and a digit, a blank, three digits, and a reason phrase after a blank (RFC 9112,
// 4). A later minor version reads as 1.1 (RFC 9110, 2.5); another major version, such as an
// HTTP/2 text, or an answer with no status line at all, as HTTP/0.9 sends, is none.
std::optional<StatusLine> ParseStatusLine(std::string_view line) {
  constexpr std::string_view kVersion = "HTTP/1.";
  constexpr size_t kCodeAt = kVersion.size() + 2;
  if (line.size() < kCodeAt + 3 || !line.starts_with(kVersion) ||
      !IsAsciiDigit(line[kVersion.size()]) || line[kVersion.size() + 1] != ' ') {
    return std::nullopt;
  }
  const std::string_view code = line.substr(kCodeAt, 3);
  if (!std::ranges::all_of(code, IsAsciiDigit<char>) || code.front() == '0') return std::nullopt;
  std::string_view reason = line.substr(kCodeAt + 3);
  if (!reason.empty() && reason.front() != ' ') return std::nullopt;
  if (!reason.empty()) reason.remove_prefix(1);
  if (!IsFieldText(reason)) return std::nullopt;
  return StatusLine{.version = line.substr(0, kVersion.size() + 1),
                    .code = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'),
                    .reason = reason};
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
    std::optional<int32_t> seconds = ParseDecimal<int32_t>(lower.substr(start, end - start));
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

size_t FindHeadEnd(std::string_view held, size_t searched) {
  // The empty line is a LF after a LF, a CR between them or not; the search goes back far enough
  // to find one that straddles the bytes already searched.
  for (size_t at = held.find('\n', searched >= 2 ? searched - 2 : 0); at != std::string_view::npos;
       at = held.find('\n', at + 1)) {
    if (at + 1 < held.size() && held[at + 1] == '\n') return at + 2;
    if (at + 2 < held.size() && held[at + 1] == '\r' && held[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

HttpResponseHead ParseResponseHead(std::string_view head) {
  HttpResponseHead result;
  // Lines end in LF, one CR before it dropped (RFC 9112, 2.2).
  const auto take_line = [&head] {
    const size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
  };
  std::optional<StatusLine> status = ParseStatusLine(take_line());
  if (!status) return result;
  result.version = std::string(status->version);
  result.status_code = status->code;
  result.reason = std::string(status->reason);

  // A field is stored once the line after it shows that no fold continues it.
  std::string name;
  std::string value;
  const auto store = [&] {
    if (name.empty()) return;
    result.AddField(name, TrimBlanks(value));
    name.clear();
  };
  while (!head.empty()) {
    const std::string_view line = take_line();
    if (line.empty()) break;
    // A CR that ends no line, or a NUL, is read one way by one reader and another way by the
    // next (RFC 9110, 5.5; RFC 9112, 2.2).
    if (std::ranges::any_of(line, [](char c) { return c == '\r' || c == '\0'; })) {
      result.malformed = true;
    }
    if (IsBlank(line.front())) {
      // An obsolete fold reads as one blank; with no field before it, the line is dropped.
      if (!name.empty()) value.append(" ").append(TrimBlanks(line));
      continue;
    }
    store();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view field = line.substr(0, colon);
    // White space between the name and the colon has let readers disagree on which field a line
    // is (RFC 9112, 5.1).
    if (!field.empty() && IsBlank(field.back())) result.malformed = true;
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
  const auto fault = [line] {
    return MakeError(kChunkSizeFormatErrorCode,
                     Format("the chunk size({}) formatter error!", line));
  };
  std::string_view rest = line;
  if (rest.ends_with('\r')) rest.remove_suffix(1);
  // 1*HEXDIG, then extensions after ";" (RFC 9112, 7.1.1), which are ignored.
  const size_t digits = std::min(rest.find_first_not_of("0123456789abcdefABCDEF"), rest.size());
  uint64_t size = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + digits, size, 16);
  if (digits == 0 || error != std::errc() ||
      size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return fault();
  }
  rest.remove_prefix(digits);
  rest = TrimBlanks(rest);
  if (!rest.empty() && rest.front() != ';') return fault();
  if (!IsFieldText(rest)) return fault();
  return MakeOKWith(static_cast<int64_t>(size));
}

bool IsFieldText(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
  });
}

}  // namespace brevane::docs::core::network::http
