// Lengths in whole twips, of which an inch has 1440. Results are cut toward zero; those beyond 64
// bits saturate, and NaN gives 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brevane::docs::core::measure {

int64_t CmToTwips(double value);
int64_t MmToTwips(double value);
int64_t InchToTwips(double value);
int64_t PtToTwips(double value);
int64_t PcToTwips(double value);
int64_t PxToTwips(double value);
int64_t EmToTwips(double value);  // An em counts as 12 points.

// The units are cm, mm, in, pt, pc, pi, px and em, in lower case; none means twips. Any other
// gives 0, or nothing from the second form.
int64_t TwipsFromUnitValue(double value, std::string_view unit);
std::optional<int64_t> MeasuredTwips(double value, std::string_view unit);

// Reads a number and its unit, such as "2.5cm" or "12 pt". Text that is no such length gives 0.
int64_t UniverseMeasureToTwips(std::string_view text);

}  // namespace brevane::docs::core::measure
