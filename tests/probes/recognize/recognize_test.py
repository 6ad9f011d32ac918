"""Generated texts of every typed form are recognised as the values that Python's datetime and
Decimal give for what was written: numbers, thousands, percentages, scientific notation, currency,
fractions, dates, times with and without morning and afternoon words, and dates with times."""

import datetime
import os
import pathlib
import random
import subprocess
import unittest
from decimal import Decimal

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "recognize_probe"
EPOCH = datetime.date(1899, 12, 30)  # Serial 0 of the 1900 system from 1 March 1900 on.
MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"]
LONG_MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august",
               "september", "october", "november", "december"]


def ask(requests):
    """The probe's answer to each (kind, text): (value, code), or None."""
    lines = "".join(f"{kind} {text}\n" for kind, text in requests)
    output = subprocess.run([PROBE], input=lines, capture_output=True, text=True,
                            check=True).stdout
    answers = []
    for line in output.split("\n")[:-1]:
        if line == "no":
            answers.append(None)
        else:
            value, code = line.split("\t")
            answers.append((float(value), code))
    assert len(answers) == len(requests)
    return answers


def serial(date):
    return float((date - EPOCH).days)


def day_fraction(hour, minute, second=0, millisecond=0):
    return float((Decimal(hour * 3600 + minute * 60 + second) + Decimal(millisecond) / 1000)
                 / 86400)


class RecognizerTest(unittest.TestCase):
    def check(self, cases):
        """`cases` holds (kind, text, value, code); a value of None: not recognised."""
        answers = ask([(kind, text) for kind, text, _, _ in cases])
        for (kind, text, value, code), answer in zip(cases, answers):
            with self.subTest(kind=kind, text=text):
                if value is None:
                    self.assertIsNone(answer)
                    continue
                self.assertIsNotNone(answer)
                # Times are sums of doubles, which may stand one unit in the last place away.
                self.assertAlmostEqual(answer[0], value, delta=abs(value) * 1e-15)
                self.assertEqual(answer[1], code)

    def test_numbers(self):
        rng = random.Random(7)
        cases = []
        for _ in range(2000):
            whole = rng.randint(0, 10**rng.randint(1, 12))
            places = rng.randint(0, 6)
            number = Decimal(whole) / (10**places) if places else Decimal(whole)
            plain = f"{number:.{places}f}"
            negative = rng.random() < 0.3
            value = float(-number if negative else number)
            zeros = "0" * places if places else "00"
            cases.append(("number", ("-" if negative else "") + plain,
                          value, f"0.{zeros}_);[Red](0.{zeros})"))
            cases.append(("number", f"({plain})", float(-number), f"0.{zeros}_);[Red](0.{zeros})"))
            grouped = f"{number:,.{places}f}"
            if "," in grouped:
                cases.append(("thousand", grouped, float(number),
                              "#,##0.00" if places else "#,##0"))
            percent_zeros = "0" * places
            cases.append(("percent", plain + "%", float(number) / 100,
                          f"0.{percent_zeros}%" if places else "0%"))
            mantissa = Decimal(rng.randint(1, 99999)) / 1000
            exponent = rng.randint(-300, 300)
            text = f"{mantissa}e{exponent:+d}" if rng.random() < 0.5 else f"{mantissa}E{exponent}"
            cases.append(("scientific", text, float(Decimal(text.replace("E", "e"))), "0.00E+00"))
            cases.append(("currency", f"${plain}", float(number), "\\$#,##0.00;[Red]\\$-#,##0.00"))
            numerator, denominator = rng.randint(0, 99999), rng.randint(1, 99999)
            cases.append(("fraction", f"{numerator}/{denominator}", numerator / denominator, ""))
        self.check(cases)

    def test_dates(self):
        rng = random.Random(11)
        cases = []
        for _ in range(2000):
            date = datetime.date(1900, 3, 1) + datetime.timedelta(days=rng.randint(0, 2900000))
            y, m, d = date.year, date.month, date.day
            value = serial(date)
            cases += [
                ("date", f"{y}/{m}/{d}", value, "yyyy/m/d"),
                ("date", f"{y}-{m:02d}-{d:02d}", value, "yyyy/m/d"),
                ("date", f"{y}年{m}月{d}日", value, 'yyyy"年"m"月"d"日"'),
                ("date", f"{MONTHS[m - 1]} {d}, {y}", value, "d-mmm-yy"),
                ("date", f"{d}-{LONG_MONTHS[m - 1]}-{y}", value, "d-mmm-yy"),
                ("date", f"{y}/{m}", serial(date.replace(day=1)), "mmm-yy"),
                ("date", f"{LONG_MONTHS[m - 1]} {y}", serial(date.replace(day=1)), "mmm-yy"),
            ]
            if d > 12:  # Day first: no month-first reading takes it.
                cases.append(("date", f"{d}/{m}/{y}", value, "yyyy/m/d"))
            # Two-digit years stand for 1930 to 2029.
            if 1930 <= y <= 2029:
                cases.append(("date", f"{y % 100}/{m}/{d}" if y % 100 > 31 else f"{y}/{m}/{d}",
                              value, "yyyy/m/d"))
        for text in ["2023/2/29", "1899/12/31", "Jan 5, 2023", " 2023/1/5", "2023/13/1"]:
            cases.append(("date", text, None, None))
        self.check(cases)

    def test_times(self):
        rng = random.Random(13)
        cases = []
        for _ in range(2000):
            h, m, s, ms = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59), rng.randint(0, 999)
            cases += [
                ("time", f"{h}:{m:02d}", day_fraction(h, m), "h:mm"),
                ("time", f"{h}:{m:02d}:{s:02d}", day_fraction(h, m, s), "h:mm:ss"),
                ("time", f"{h}:{m:02d}:{s:02d}.{ms:03d}", day_fraction(h, m, s, ms), "mm:ss.0"),
                ("time", f"{m}:{s:02d}.{ms:03d}", day_fraction(0, m, s, ms), "mm:ss.0"),
                ("time", f"{h}时{m}分", day_fraction(h, m), 'h"时"mm"分"'),
                ("time", f"{h}时{m}分{s}秒", day_fraction(h, m, s), 'h"时"mm"分"ss"秒"'),
            ]
            # A twelve-hour clock, as datetime reads it.
            clock = datetime.time(h, m, s)
            twelve = clock.strftime("%I").lstrip("0")
            word = clock.strftime("%p")
            for shown, chinese in ((word, False), (word.lower(), False), (word[0].lower(), False),
                                   ("上午" if word == "AM" else "下午", True)):
                cases.append(("time", f"{twelve}:{m:02d} {shown}", day_fraction(h, m),
                              "h:mm AM/PM"))
                cases.append(("time", f"{twelve}:{m:02d}:{s:02d} {shown}", day_fraction(h, m, s),
                              "h:mm:ss AM/PM"))
            if 1 <= h <= 12:
                word = "上午" if h < 12 else "下午"
                cases.append(("time", f"{word}{h}时{m}分", day_fraction(h % 12 + (12 if h == 12 else 0), m),
                              '上午/下午h"时"mm"分"'))
        self.check(cases)

    def test_twelve_hour_clock(self):
        # Text, then the time of day it stands for, or None. 12 am is midnight and 12 pm noon; an
        # afternoon word adds 12 to any other hour, but not to 13 or more, which would pass
        # midnight; a morning word leaves an hour as it is.
        table = ["12:00 am", "12:30 am", "1:00 am", "11:59 am", "12:00 pm", "12:30 pm", "1:15 pm",
                 "11:59 pm", "0:30 am", "13:00 pm", "13:00 am", "12:30 AM", "12:30 PM",
                 "12:30:15 pm", "12:30 a", "12:30 p", "00:00 pm"]
        cases = []
        for text in table:
            clock_text, word = text.split(" ")
            h, m, *rest = (int(part) for part in clock_text.split(":"))
            afternoon = word.lower().startswith("p")
            value = None
            if not (afternoon and h > 12):
                value = day_fraction((0 if h == 12 else h) + (12 if afternoon else 0), m, *rest)
            cases.append(("time", text, value, "h:mm:ss AM/PM" if rest else "h:mm AM/PM"))
        self.check(cases)

    def test_dates_with_times(self):
        rng = random.Random(17)
        cases = []
        for _ in range(1000):
            date = datetime.date(1900, 3, 1) + datetime.timedelta(days=rng.randint(0, 2900000))
            h, m = rng.randint(1, 12), rng.randint(0, 59)
            day = f"{date.year}/{date.month}/{date.day}"
            value = serial(date) + day_fraction(h, m)
            cases += [
                ("datetime", f"{day} {h}:{m:02d}", value, "yyyy/m/d h:mm"),
                ("datetime", f"{h}:{m:02d} {day}", value, "yyyy/m/d h:mm"),
                ("datetime", f"{day} {h % 12}:{m:02d} pm" if h != 12 else f"{day} 12:{m:02d} pm",
                 serial(date) + day_fraction(h % 12 + 12, m), "yyyy/m/d h:mm AM/PM"),
            ]
        cases.append(("datetime", "2023/1/5 10:30 pm x", None, None))
        self.check(cases)


if __name__ == "__main__":
    unittest.main()
