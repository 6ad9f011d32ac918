/*
 * Splits a measure into number and unit, and scales a number to EMU or twips without rounding.
 * Both jobs use the table kUnits, so a unit recognised by SplitValueUnit() may still be refused by
 * Scale() when its factor is 0.
 */
#include "collab/core/base/measure/unit.h"

#include <algorithm>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::model::unit {
namespace {

constexpr size_t kUnitLength = 2;

// The factors are 0 for the units that depend on a font.
struct Unit {
  std::string_view name;
  double emu;
  double twips;
};

constexpr Unit kUnits[] = {
    {"pt", 12700, 20},
    {"pi", 152400, 240},
    {"pc", 152400, 240},
    {"in", 914400, 1440},
    {"cm", 360000, 1440 / 2.54},
    {"mm", 36000, 144 / 2.54},
    {"px", 9525, 15},
    {"em", 0, 0},
    {"ex", 0, 0},
};

const Unit* FindUnit(std::string_view name) {
  const Unit* unit = std::ranges::find(kUnits, name, &Unit::name);
  return unit == std::end(kUnits) ? nullptr : unit;
}

// The member pointer picks the column of the table to multiply by, so both conversions share one
// lookup and one failure rule.
ErrorOr<double> Scale(double value, std::string_view name, double Unit::* factor) {
  const Unit* unit = FindUnit(name);
  if (unit == nullptr || unit->*factor == 0) return InvalidArgumentError();
  return value * unit->*factor;
}

}  // namespace

ValueUnit SplitValueUnit(std::string_view text) {
  ValueUnit result;
  // A unit needs at least one character before it: "pt" alone stays whole and then fails to parse
  // as a number.
  if (text.size() > kUnitLength) {
    if (const Unit* unit = FindUnit(text.substr(text.size() - kUnitLength))) {
      // Taken from the table, not from `text`, so the result does not depend on the caller's
      // buffer.
      result.unit = unit->name;
      text.remove_suffix(kUnitLength);
    }
  }
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  result.number = number.GetOr(0);
  result.valid = number.ok();
  return result;
}

ErrorOr<double> ToEMU(double value, std::string_view unit) {
  return Scale(value, unit, &Unit::emu);
}

ErrorOr<double> ToTwips(double value, std::string_view unit) {
  return Scale(value, unit, &Unit::twips);
}

}  // namespace brevane::docs::model::unit
