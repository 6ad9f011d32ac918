// The measures of the Office Open XML schemas: a number with an optional two-letter unit.
#pragma once

#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::model::unit {

struct ValueUnit {
  double number = 0;      // 0 when not valid.
  std::string_view unit;  // Static text: pt, pi, pc, in, cm, mm, px, em, ex, or empty.
  bool valid = false;     // Whether the text before the unit is a number.
};

ValueUnit SplitValueUnit(std::string_view text);

// The length in English Metric Units or in twips, not rounded. A unit without a fixed length (em,
// ex, none, any unknown one) fails with InvalidArgumentError.
ErrorOr<double> ToEMU(double value, std::string_view unit);
ErrorOr<double> ToTwips(double value, std::string_view unit);

}  // namespace brevane::docs::model::unit
