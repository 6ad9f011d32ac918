// Masking of links. A link of a known embeddable service becomes a sample link of that service, so
// that a masked document still shows the same kind of content; any other is masked as a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevane::docs::core::doc {

// One link taken apart. It borrows the link, which must outlive it.
class UrlConfuser {
 public:
  // `length` is the length that the masked link must have.
  UrlConfuser(std::string_view link, size_t length);

  // With `keep_length` a sample link is padded with '#', and one that does not fit is not used.
  std::string Confuse(bool keep_length) const;

  // Each returns a sample link without a scheme, or the empty text when it has none for this link.
  std::string ReplaceZuDocUrl() const;
  std::string ReplaceBrevaneVideoUrl() const;
  std::string ReplaceSupportedDomainUrl() const;

  // The link masked character by character; only the scheme stays.
  std::string ConfuseOriginUrl() const;

 private:
  std::string FindSample() const;

  std::string_view scheme_;  // With its "://".
  std::string_view host_;    // With any user name and port.
  std::string_view path_;    // With the query and the fragment.
  size_t length_;
};

// `keep_length` keeps the number of code units. Malformed text masks to nothing.
std::u16string ConfuseUrl(std::u16string_view link, bool keep_length);
std::string ConfuseUrl(std::string_view link, bool keep_length);

}  // namespace brevane::docs::core::doc
