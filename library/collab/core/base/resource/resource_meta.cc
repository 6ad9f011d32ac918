/*
 * Sorts resource ids into remote URLs, package references and bare unique ids, and derives a file
 * extension from each. BuildResourceMeta tries the three forms and fills the record; the extension
 * comes from the path or, on the known image hosts, from a MIME type in the query. The forms are
 * matched by plain scans with a bounded look ahead, without a regular expression engine.
 */
#include "collab/core/base/resource/resource_meta.h"

#include <algorithm>

#include "bedrock/strings/ascii.h"
#include "collab/core/base/hosts/hosts.h"
#include "collab/core/base/network/url/percent_encoding.h"
#include "collab/core/base/network/url/url.h"

namespace brevane::docs::core {
namespace {

constexpr size_t kNone = std::string_view::npos;

// Searched in this order.
constexpr std::pair<std::u16string_view, std::string_view> kImageExtensions[] = {
    {u"image/apng", ".apng"}, {u"image/avif", ".avif"}, {u"image/gif", ".gif"},
    {u"image/jpeg", ".jpeg"}, {u"image/png", ".png"},   {u"image/svg+xml", ".svg"},
    {u"image/webp", ".webp"},
};

constexpr std::pair<std::string_view, std::string_view> kProgIdExtensions[] = {
    {"Word.Document", ".doc"},    {"Word.Document.8", ".doc"},   {"Word.Document.12", ".docx"},
    {"Excel.Sheet", ".xls"},      {"Excel.Sheet.8", ".xls"},     {"Excel.Sheet.12", ".xlsx"},
    {"PowerPoint.Show", ".ppt"},  {"PowerPoint.Show.8", ".ppt"}, {"PowerPoint.Show.12", ".pptx"},
    {"Visio.Drawing.11", ".vsd"}, {"Visio.Drawing.15", ".vsdx"},
};

constexpr bool IsAlnumOr(char c, std::string_view others) {
  return IsAsciiAlnum(c) || others.find(c) != kNone;
}

bool IsOneLine(std::string_view text) { return text.find_first_of("\r\n") == kNone; }

// Whether `text` starts with [a-zA-Z0-9()]{1,6}\b.
bool StartsWithTopLevelDomain(std::string_view text) {
  const auto is_word = [text](size_t i) { return i < text.size() && IsAlnumOr(text[i], "_"); };
  for (size_t i = 0; i < std::min<size_t>(text.size(), 6) && IsAlnumOr(text[i], "()"); ++i) {
    // A word boundary lies where a word character meets another kind or the end, for which is_word
    // is false. In "com/" it follows the m; "abcdefg" has none within six characters and fails.
    if (is_word(i) != is_word(i + 1)) return true;
  }
  return false;
}

// Whether `text` starts with [-a-zA-Z0-9@:%._+~#=]{1,256}, a dot and a top-level domain.
bool StartsWithDomain(std::string_view text) {
  // A dot is itself an allowed character, so the scan goes on past one that no top-level domain
  // follows: a._.com matches at its second dot.
  for (size_t i = 1; i <= 256 && i < text.size() && IsAlnumOr(text[i - 1], "-@:%._+~#="); ++i) {
    if (text[i] == '.' && StartsWithTopLevelDomain(text.substr(i + 1))) return true;
  }
  return false;
}

// Removes one of `schemes`, in any letter case, and `separator`. Returns whether they were there.
bool ConsumeScheme(std::string_view& text, const std::set<std::string_view>& schemes,
                   std::string_view separator) {
  for (const std::string_view scheme : schemes) {
    if (StartsWithIgnoreCase(text, scheme) && text.substr(scheme.size()).starts_with(separator)) {
      text.remove_prefix(scheme.size() + separator.size());
      return true;
    }
  }
  return false;
}

std::string ExtensionOf(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == kNone) return {};
  // The extension ends at the next slash, if there is one: abc123.v1/x gives .v1. Without a slash
  // the count is larger than the rest, and substr stops at the end.
  return ToLowerAscii(path.substr(dot, path.find('/', dot) - dot));
}

bool IsOstrelDocImageHost(std::string_view host) {
  return std::ranges::any_of(hosts::kOstrelImageHosts, [host](std::string_view known) {
    return EqualsIgnoreCase(host, known);
  });
}

std::string_view GetOstrelDocImageExtension(std::string_view query) {
  // A query that fails to decode becomes empty and so names no type. The rest is put in lower case
  // because the table is.
  const std::u16string decoded = ToLowerAscii(stringutil::UrlDecodeToU16(query).GetOr(u""));
  for (const auto& [mime_type, extension] : kImageExtensions) {
    if (decoded.find(mime_type) != kNone) return extension;
  }
  return {};
}

}  // namespace

bool IsHttpUrl(std::string_view text) {
  if (!ConsumeScheme(text, GetRemoteResourcePrefix(), "://")) return false;
  const bool has_domain = StartsWithDomain(text) ||
                          (StartsWithIgnoreCase(text, "www.") && StartsWithDomain(text.substr(4)));
  return has_domain &&
         std::ranges::all_of(text, [](char c) { return IsAlnumOr(c, "-()@:%_+.~#?&/="); });
}

bool IsZipUrl(std::string_view text) {
  // Whatever follows the colon is accepted, even nothing, as long as it holds no line break.
  return ConsumeScheme(text, GetZipResourcePrefix(), ":") && IsOneLine(text);
}

bool IsUniqueId(std::string_view text) {
  constexpr size_t kMinLength = 6;
  // Only the part before the first dot must be alphanumeric; without a dot that is the whole text.
  const std::string_view stem = text.substr(0, text.find('.'));
  return stem.size() >= kMinLength && std::ranges::all_of(stem, IsAsciiAlnum<char>) &&
         IsOneLine(text);
}

const std::set<std::string_view>& GetZipResourcePrefix() {
  // Never deleted, so the returned reference stays valid even while other statics are destroyed at
  // exit.
  static const auto* const kPrefixes = new std::set<std::string_view>{"docx", "xlsx", "pptx"};
  return *kPrefixes;
}

const std::set<std::string_view>& GetRemoteResourcePrefix() {
  static const auto* const kPrefixes = new std::set<std::string_view>{"http", "https"};
  return *kPrefixes;
}

ErrorOr<ResourceMeta> BuildResourceMeta(std::string_view id, DocsResourceType type,
                                        ServiceType service) {
  ResourceMeta meta{.type = type, .id = std::string(id), .service_type = service};
  // No id has two of these forms: the colon after a scheme rules out a unique id. The order of the
  // tests therefore does not affect the result.
  if (IsHttpUrl(id)) {
    meta.location = ResourceLocation::kRemote;
  } else if (IsZipUrl(id)) {
    meta.location = ResourceLocation::kPackage;
  } else if (!IsUniqueId(id)) {
    return NotSupportedError();
  }
  if (meta.location != ResourceLocation::kLocal) meta.url = id;
  meta.ext = GetResourceExtension(id);
  return meta;
}

std::string GetResourceExtension(std::string_view id) {
  if (!IsHttpUrl(id) && !IsZipUrl(id)) return ExtensionOf(id);
  const network::http::Url url(id);
  std::string extension = ExtensionOf(url.path());
  // The query counts only when the path has no extension; other hosts then get an empty one.
  if (extension.empty() && IsOstrelDocImageHost(url.host())) {
    extension = GetOstrelDocImageExtension(url.query());
  }
  return extension;
}

std::string_view GetFileExtByProgID(std::string_view prog_id) {
  for (const auto& [known, extension] : kProgIdExtensions) {
    if (known == prog_id) return extension;
  }
  return {};
}

}  // namespace brevane::docs::core
