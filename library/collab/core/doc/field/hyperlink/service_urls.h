// The pages of the suite's own services that fields link to.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "collab/core/base/hosts/hosts.h"

namespace brevane::docs::core::doc::field {

// An https address in UTF-16, joined at compile time from an ASCII host and path.
class ServiceUrl {
 public:
  consteval ServiceUrl(std::string_view host, std::string_view path) {
    for (const std::string_view piece : {std::string_view("https://"), host, path}) {
      for (const char c : piece) units_[size_++] = static_cast<char16_t>(c);
    }
  }

  constexpr std::u16string_view text() const { return {units_.data(), size_}; }

 private:
  std::array<char16_t, 128> units_ = {};  // A longer address does not compile.
  size_t size_ = 0;
};

inline constexpr ServiceUrl kDocsPageUrl(hosts::kDocsHost, "/doc");

inline constexpr ServiceUrl kAddonServiceUrls[] = {
    {hosts::kDocsHost, "/mind-addon"},
    {hosts::kOstrelDocsHost, "/public/addon/mind"},
    {hosts::kDocsHost, "/flowchart-addon"},
};

}  // namespace brevane::docs::core::doc::field
