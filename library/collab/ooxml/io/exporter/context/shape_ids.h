#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml::exporter {

// Renumbers the shapes of one part from a counter, such that connectors still name the shapes they
// named before, whichever of the two is written first.
class ShapeIds {
 public:
  // The old ids inside a drawing frame have nothing to do with those outside it.
  void EnterFrame() { frames_.emplace_back(); }
  void LeaveFrame();

  // No two shapes get the same number.
  uint32_t ForShape(std::string_view old_id, uint32_t& counter);
  uint32_t ForConnectorEnd(std::string_view old_id, uint32_t& counter);

 private:
  struct NewId {
    uint32_t number = 0;
    bool awaits_shape = false;
  };

  std::vector<StringMap<NewId>> frames_{1};  // The first is the part itself.
};

}  // namespace brevane::docs::ooxml::exporter
