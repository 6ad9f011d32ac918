/*
 * Splits a link into scheme, host and path and exchanges it for a fixed sample when the host is
 * known, or for random characters otherwise. ConfuseUrl builds a short-lived UrlConfuser and calls
 * Confuse, which asks FindSample; an empty answer leads to ConfuseOriginUrl. Samples are built
 * without a scheme, and Confuse puts the link's own in front. The splitting and matching work on
 * UTF-8, while the length to keep is counted in the units of the caller's string.
 */
#include "collab/core/doc/masking/url_confuser.h"

#include <algorithm>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/hosts/hosts.h"
#include "collab/core/doc/masking/string_confuser.h"

namespace brevane::docs::core::doc {
namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr size_t kLongestScheme = std::string_view("https").size();
constexpr char kPadding = '#';

// One sample for each kind of document, which the first segment names.
constexpr std::string_view kDocumentSamples[] = {
    "/doc/w3_AMEA1QYhACoWHhctGN4R0un4vpy5H",   "/sheet/e3_AMEA1QYhACoZShJH5bDTZewOGIEpy",
    "/slide/p3_AMEA1QYhACovxrSsbzTQn0HJFEEKR", "/flowchart/f3_AMEA1QYhACosP6eXXDLR3eFKV7kbB",
    "/mind/m3_AMEA1QYhACoe2hpMLiJRBWom1TiHb",
};

// The path is appended to the host. Where embedded_path is set, the path must end where the second
// link's host begins, because the host and embedded_path are appended right after it.
struct ServiceSample {
  std::string_view host;
  std::string_view path;
  // For a sample that embeds a second link to the same host: the path of that link.
  std::string_view embedded_path = {};
};

constexpr ServiceSample kServiceSamples[] = {
    {hosts::kInterfaceDesignHost, "/embed?embed_host=share&url=https://",
     "/file/LKQ4FJ4bTnCSjedbRpk931/Sample-File"},
    {hosts::kVideoPlayerHost, "/player.html?bvid=BV1oe411p7K4"},
    {hosts::kDiagramHost, "/embed/61b9ef1e6376894782c2a235"},
    {hosts::kMusicHost, "/n2/m/outchain/player/index.html?songid=331839675"},
    {hosts::kNotesHost, "/fx/bc80b19d-7b30-488d-a529-f9a871500aec"},
    {hosts::kGraphicDesignHost, "/design/DAES42CcnRk/view?embed"},
    {hosts::kPrototypeHost, "/app/3a02b41be0e435e6fda9ddab0218a6611db41f7d/embed/v2"},
    {hosts::kSecondPrototypeHost, "/e/RXnLkKK3tNM"},
    {hosts::kCadViewerHost,
     "/model/#/viewSpaceBrevaneDocument/part/46eb17e3-6210-5f59-a1dd-2a2953daa5bc"},
};

}  // namespace

UrlConfuser::UrlConfuser(std::string_view link, size_t length) : length_(length) {
  if (const size_t end = link.find(kSchemeEnd); end <= kLongestScheme) {
    scheme_ = link.substr(0, end + kSchemeEnd.size());
    link.remove_prefix(scheme_.size());
  }
  host_ = link.substr(0, link.find('/'));
  path_ = link.substr(host_.size());
}

std::string UrlConfuser::Confuse(bool keep_length) const {
  const std::string sample = FindSample();
  if (sample.empty()) return ConfuseOriginUrl();
  std::string masked = std::string(scheme_).append(sample);
  if (!keep_length) return masked;
  if (masked.size() > length_) return ConfuseOriginUrl();
  // This can only lengthen the link, as longer samples have left above. A sample link of 45
  // characters for a length of 50 gets five '#', which fall into the URL's fragment and leave its
  // path and query alone.
  masked.resize(length_, kPadding);
  return masked;
}

std::string UrlConfuser::FindSample() const {
  if (host_ == hosts::kDocsHost || host_ == hosts::kOstrelDocsHost) return ReplaceZuDocUrl();
  if (host_ == hosts::kVideoHost) return ReplaceBrevaneVideoUrl();
  return ReplaceSupportedDomainUrl();
}

std::string UrlConfuser::ReplaceZuDocUrl() const {
  // The search starts at 1 to pass the leading slash. The closing slash stays in the segment, so
  // "/sheet/x" gives "/sheet/" and finds its sample, while "/do/" cannot match "/doc/".
  const size_t second_slash = path_.find('/', 1);
  if (second_slash == std::string_view::npos) return {};
  const std::string_view first_segment = path_.substr(0, second_slash + 1);
  for (const std::string_view sample : kDocumentSamples) {
    if (sample.starts_with(first_segment))
      return std::string(hosts::kOstrelDocsHost).append(sample);
  }
  return {};
}

std::string UrlConfuser::ReplaceBrevaneVideoUrl() const {
  // The path only chooses between two samples, so a link to this host is never without one.
  const bool is_cover = path_.find("/x/cover/") != std::string_view::npos;
  return std::string(hosts::kVideoHost)
      .append(is_cover
                  ? "/x/cover/cafr5o86d1enelb/u0332qj0dc9.html"
                  : "/bmv/iframe/player.html?vid=u0332qj0dc9&bullet=true&showBulletInput=false");
}

std::string UrlConfuser::ReplaceSupportedDomainUrl() const {
  // The whole host is compared, so a port or a further subdomain is enough to find no row.
  const auto* row = std::ranges::find(kServiceSamples, host_, &ServiceSample::host);
  if (row == std::end(kServiceSamples)) return {};
  std::string sample = std::string(host_).append(row->path);
  if (!row->embedded_path.empty()) sample.append(host_).append(row->embedded_path);
  return sample;
}

std::string UrlConfuser::ConfuseOriginUrl() const {
  const StringConfuser* confuser = GetStringConfuser();
  return std::string(scheme_)
      .append(confuser->ConfuseNormalString(host_))
      .append(confuser->ConfuseNormalString(path_));
}

std::u16string ConfuseUrl(std::u16string_view link, bool keep_length) {
  const std::string utf8 = lexconv::ToU8String(link);
  // The length passed is that of the UTF-16 link, not of utf8, so that a sample is measured
  // against what the caller must get back.
  std::u16string masked = lexconv::ToU16String(UrlConfuser(utf8, link.size()).Confuse(keep_length));
  // Samples are padded in bytes, which falls short when the scheme is not ASCII.
  if (keep_length && !masked.empty()) masked.resize(link.size(), kPadding);
  return masked;
}

std::string ConfuseUrl(std::string_view link, bool keep_length) {
  return UrlConfuser(link, link.size()).Confuse(keep_length);
}

}  // namespace brevane::docs::core::doc
