#include "collab/core/base/network/detect/network_detector.h"

#include <mutex>
#include <utility>

#include "collab/core/base/network/detect/http_detector_impl.h"

namespace brevane::docs::core::network {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

bool IsSpace(char c) { return kWhiteSpace.find(c) != std::string_view::npos; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches `literal` (lower case) at `at`, ignoring ASCII case; advances `at` past it.
bool Literal(std::string_view text, size_t& at, std::string_view literal) {
  if (text.size() - at < literal.size()) return false;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (Lower(text[at + i]) != literal[i]) return false;
  }
  at += literal.size();
  return true;
}

// White space from `at`: at least `least` characters. Advances past all of it.
bool Spaces(std::string_view text, size_t& at, size_t least) {
  const size_t start = at;
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at - start >= least;
}

// <meta\s+http-equiv='refresh'\s+content='\d;\s*url=\S+> at `at`. Each step takes all the white
// space there is, which is what any match must take, since the next step starts with none.
bool MetaRefreshAt(std::string_view text, size_t at) {
  if (!Literal(text, at, "<meta") || !Spaces(text, at, 1) ||
      !Literal(text, at, "http-equiv='refresh'") || !Spaces(text, at, 1) ||
      !Literal(text, at, "content='")) {
    return false;
  }
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
  ++at;
  if (!Literal(text, at, ";")) return false;
  Spaces(text, at, 0);
  if (!Literal(text, at, "url=")) return false;
  // \S+> : a '>' after at least one character, with no white space up to it.
  if (at >= text.size() || IsSpace(text[at])) return false;
  for (size_t i = at + 1; i < text.size() && !IsSpace(text[i]); ++i) {
    if (text[i] == '>') return true;
  }
  return false;
}

std::mutex default_url_mutex;
std::string& DefaultProbeUrl() {
  static std::string* url = new std::string();
  return *url;
}

}  // namespace

bool IsCaptivePortal(std::string_view content_type, std::string_view body) {
  if (content_type.find(kPortalContentType) == std::string_view::npos) return false;
  for (size_t at = 0; at < body.size(); ++at) {
    if (body[at] == '<' && MetaRefreshAt(body, at)) return true;
  }
  return false;
}

NetworkDetector::NetworkDetector(const std::string& probe_url, DetectOptions options)
    : impl_(std::make_shared<HttpDetectorImpl>(probe_url, options)) {}

int32_t NetworkDetector::AddObserver(NetworkStatusObserver observer) {
  return impl_->AddObserver(std::move(observer));
}
void NetworkDetector::RemoveObserver(int32_t id) { impl_->RemoveObserver(id); }
void NetworkDetector::Start() { impl_->Start(); }
void NetworkDetector::Stop() { impl_->Stop(); }
void NetworkDetector::ResetNetworkStatus(NetworkStatus status) {
  impl_->ResetNetworkStatus(status);
}
NetworkStatus NetworkDetector::GetNetworkStatus() const { return impl_->GetNetworkStatus(); }

void SetDefaultProbeUrl(std::string url) {
  const std::lock_guard lock(default_url_mutex);
  DefaultProbeUrl() = std::move(url);
}

NetworkDetector GetDefaultNetworkDetector() {
  static const NetworkDetector* detector = [] {
    const std::lock_guard lock(default_url_mutex);
    return new NetworkDetector(DefaultProbeUrl(), DetectOptions{.interval_seconds = 10});
  }();
  return *detector;
}

}  // namespace brevane::docs::core::network
