// Recognition of typed times of day, and of a date with a time. No trimming; hours, minutes and
// seconds are not held to the clock, so "25:61" is more than a day.
#pragma once

#include <string>

#include "collab/core/sheet/recognizer/recognize_result.h"

namespace brevane::docs::core::sheet {

// The forms, in the order tried (every number 1 to 4 digits; white space may stand around ":"):
//   10时30分   10时30分15秒   10:30 上午   10:30:15 下午   30:15.5 下午   1:30:15.5 上午
//   上午10时30分   下午10时30分15秒
//   10:30   30:15.5 (minutes and seconds)   1:30:15.5   10:30:15
//   10:30 pm   10:30:15 am   30:15.5 pm   1:30:15.5 am   (am, a, AM, pm, p, PM)
// A morning or afternoon word reads the hour on a twelve-hour clock: 12 am is midnight and 12 pm
// noon. An afternoon word adds 12 to any other hour and takes none above 12; a morning word takes
// any hour, so '0:30 am' is half past midnight and '13:00 am' one in the afternoon.
RecognizeResult RecognizeTimeToNum(const std::string& text);

// A date and a time separated by one space, in either order, the time possibly ending in its
// morning or afternoon word: "2023/1/5 10:30", "10:30 pm 2023/1/5". The code is the date's code,
// a space and the time's.
RecognizeResult RecognizeDateTimeToNum(const std::string& text, Language language, bool date1904);

// The milliseconds of the digits after a point: the first three count, the rest are dropped.
int FixMills(const std::string& digits);

}  // namespace brevane::docs::core::sheet
