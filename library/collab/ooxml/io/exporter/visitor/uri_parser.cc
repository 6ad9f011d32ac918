/*
 * Cuts a link from left to right: the constructor takes scheme, authority, path, query and
 * fragment off the front of one shrinking view, so the order of the steps matters. GetAdjustUrl
 * joins the pieces again.
 */
#include "collab/ooxml/io/exporter/visitor/uri_parser.h"

#include <algorithm>

#include "bedrock/strings/ascii.h"

namespace brevane::docs::ooxml::exporter {
namespace {

// Takes what precedes `delimiter`, and the delimiter, off `text`.
std::string_view TakeUntil(std::string_view& text, char delimiter) {
  const std::string_view taken = text.substr(0, text.find(delimiter));
  // Without the delimiter all of `text` is taken, and the minimum keeps the extra 1 from running
  // past its end.
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

}  // namespace

UriParser::UriParser(std::string_view uri) {
  // A dot before the colon makes it the colon of "host.example:8080".
  const size_t colon = uri.find_first_of(":.");
  if (colon != std::string_view::npos && colon > 0 && uri[colon] == ':') {
    scheme = ToLowerAscii(TakeUntil(uri, ':'));
  }
  const bool is_local = scheme.empty() ? uri.starts_with('/') || uri.starts_with('.')
                                       : scheme == kDriveSchema || scheme == kFileSchema;
  if (!is_local) {
    // The search starts after the leading slashes: "//host/a" gives "//host" and leaves "/a".
    authority = uri.substr(0, uri.find('/', uri.find_first_not_of('/')));
    uri.remove_prefix(authority.size());
  }
  path = TakeUntil(uri, '?');
  query = TakeUntil(uri, '#');
  fragment = uri;
}

std::string UriParser::GetAdjustUrl() const {
  std::string url;
  if (!scheme.empty()) {
    url = scheme + ":";
  } else if (!authority.empty()) {
    url = "http://";
  }
  url.append(authority).append(path);
  if (!query.empty()) url.append("?").append(query);
  if (!fragment.empty()) url.append("#").append(fragment);
  return url;
}

}  // namespace brevane::docs::ooxml::exporter
