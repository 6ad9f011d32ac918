// What an import leaves out, counted so that one warning tells a whole kind: "N ... are left out,
// the first at ...".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::ooxml {

// Counts the things of one kind that an import leaves out, and keeps where the first lay.
class LeftOutCount {
 public:
  // `place` says where the thing lay, as the warning names it.
  void Add(std::string_view place) {
    if (count_++ == 0) first_ = place;
  }
  int64_t count() const { return count_; }
  // Empty while nothing was counted.
  const std::string& first() const { return first_; }

 private:
  int64_t count_ = 0;
  std::string first_;
};

}  // namespace brevane::docs::ooxml
