// Recognition of typed dates. The whole text must be one of these forms, tried in this order; no
// trimming, and month words are lower case:
//   with kZhCn only: 1月5日, 2023年1月, 2023年1月5日
//   jan 5, 2023   jan-5   5-jan-2023   jan 2023   5 jan
//   2023/1/5   1/5 (month first)   13/1 (day first)   2023/1   5/1/2023 (day first)   1/2023
//   1/5/2023 (month first)
// Separators are "-", "/" and, between two parts, a space; white space may stand around each. A
// year of one or two digits is 2000-2029 below 30 and 1930-1999 above; years must lie in 1900-9999,
// and forms without a year take the current local year. The value is the serial day of
// `date1904`'s system, a date before the system's first day is not taken.
#pragma once

#include <string>

#include "collab/core/sheet/recognizer/recognize_result.h"

namespace brevane::docs::core::sheet {

RecognizeResult RecognizeDateToNum(const std::string& text, Language language, bool date1904);

}  // namespace brevane::docs::core::sheet
