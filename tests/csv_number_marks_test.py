"""Seeded CSV files of numbers in every spelling that offices write, each imported whole and
streamed and held to what LibreOffice's CSV import reads in the locale of the file's marks.

Each seed draws a separator (comma, semicolon or tab), the marks of a country (a decimal point or
comma, thousands parted by a comma, a dot, a space, a no-break space, a narrow no-break space or an
apostrophe, straight or curly, or not at all) and columns of numbers written with them: whole, with
decimals (one to four places, three among them), grouped, signed, in brackets, with a minus after
them, with the locale's currency before or after them, glued or spaced, signed, as percentages
glued or spaced, with an exponent glued or spaced (1,5E3, 1,5 E3), and with a unit before or after
them, glued or spaced: any code of ISO 4217 (from the iso-codes package), any currency sign of
Unicode, or a sign or unit that offices write beside amounts (kn, lei, руб., SFr., kg, m²); with
units of several words or with digits, on either side or both (1,5 Mio. €, ca. 1,5 kg, 75,50 m2),
signs around them (1,5 ± 0,1, ~1,5), and in free text; beside notes of lists of numbers, versions
and chapters (items 3,4, Kap. 3.2), whose lone mark tells less than a number alone does. Some
files also hold a field of dotted thousands (1.500.000), and some a number written with the other
decimal mark, as a file put together from two sources does. LibreOffice reads every file with the
separator and the locale of its marks. Every cell that the program reads as a number must be the
number that LibreOffice reads, and every other one the field's text. docs/program.md's rule says
which files write decimal points: in every other file no field with a dot may be a number, and in
those files every plain number must be one. A file parted by commas or tabs whose numbers tell
neither mark writes decimal points by that rule, so LibreOffice reads it in the locale of decimal
points whatever marks wrote it.

CSV_MARKS_SEEDS=N runs N seeds more, from CSV_MARKS_FIRST_SEED (1000) on. Without LibreOffice the
test is skipped.
"""

import datetime
import json
import math
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import unicodedata
import unittest
import warnings
from concurrent.futures import ThreadPoolExecutor

import openpyxl
from openpyxl.utils import get_column_letter

import streamed_import_test

SOFFICE = shutil.which("soffice")
FIXED_SEEDS = range(1, 31)
NBSP, NNBSP = "\u00a0", "\u202f"

# The marks of a country: its decimal mark, its thousands mark (None where it groups no digits),
# the locale that LibreOffice reads them in (its language id), and the currency that that locale
# reads.
MARKS = [
    (".", ",", 1033, "$"),
    (".", None, 1033, "$"),
    (".", " ", 1033, "$"),
    (".", "'", 2055, "CHF"),
    (".", "\u2019", 2055, "CHF"),
    (",", ".", 1031, "€"),
    (",", None, 1031, "€"),
    (",", "'", 1031, "€"),
    (",", " ", 1036, "€"),
    (",", NBSP, 1036, "€"),
    (",", NNBSP, 1036, "€"),
]
SEPARATORS = {",": 44, ";": 59, "\t": 9}
SPELLINGS = ["plain", "plain", "plain", "sign", "spaced sign", "brackets", "trailing minus",
             "currency before", "currency after", "signed currency", "percent", "exponent",
             "spaced exponent", "unit before", "unit after", "words", "free text"]
# The spellings whose numbers alone tell the decimal mark of a file of whole amounts.
TELLING = ["spaced exponent", "unit before", "unit after", "words"]
# Units of several words, units with digits, words on both sides and signs beside numbers, as
# offices write amounts and measures; {n} is the number, {c} the locale's currency, {m} a second
# number written with the same marks.
WORDED = ["{n} Mio. {c}", "{n} Mrd. EUR", "{n} F CFA", "{n} {c} netto", "{n} {c} inkl. MwSt.",
          "ca. {n} kg", "ab {n} {c}", "-{n} {c} (Gutschrift)", "{n} m2", "{n} {c}/m2",
          "{n} l/100km", "{n} kg CO2", "~{n}", "{n} ‰", "{n}″", "{n} ± {m}", "approx. {n} {c}",
          "{c} {n} per month"]
# Amounts in free text.
FREE_TEXTS = ["Preis ca. {n} {c} pro Stück", "Total: {n} {c} incl. VAT",
              "Lieferung ab {n} kg frei Haus", "Rabatt {n} % auf alles", "see note: {n} {c}"]
# Notes of lists of numbers, versions and chapters, whose mark parts numbers in every country:
# {a} and {b} are small whole numbers, {p} a comma or a dot.
NOTES = ["items {a}{p}{b}", "pp. {a}{p}{b}", "Apt {a}{p}{b}", "Kap. {a}{p}{b}",
         "Version {a}{p}{b}", "items {a}{p} {b}", "Nr. {a}{p}{b}{p}{a}"]
WORDS = ["Köln", "total", "N/A", "A-12", "2024 Q1", "+49 30 1234", "29.02.2024", "13:45",
         "x,y", "Box of 12", "0x1F", "CO2", "Room 12 of 30"]
# The units that offices write beside numbers, none taken from the program: the codes of ISO 4217,
# the currency signs of Unicode, and the local signs and units of measure that stand beside amounts.
ISO_4217 = pathlib.Path("/usr/share/iso-codes/json/iso_4217.json")
CODES = [entry["alpha_3"] for entry in json.loads(ISO_4217.read_text())["4217"]] \
    if ISO_4217.exists() else []
SIGNS = [chr(c) for c in range(0x110000) if unicodedata.category(chr(c)) == "Sc"]
LOCAL_UNITS = ["kn", "lei", "руб.", "р.", "SFr.", "Fr.", "kr.", "kr", "Kč", "zł", "Ft", "TL",
               "лв.", "ден.", "din.", "Lt", "Ls", "Bs.", "S/.", "R$", "US$", "kg", "m²", "km",
               "cm³", "°C", "µm", "Stk.", "h", "Std.", "l", "t"]
UNITS = [CODES, SIGNS, LOCAL_UNITS]
SHOWN_FAULTS = 6  # The faults of a seed that its failure shows.
EPOCH = datetime.datetime(1899, 12, 30)


def digits(value, decimals, decimal, thousands):
    """The digits of abs(`value`) with `decimals` places after the decimal mark and the integer
    part in groups of three parted by `thousands` where that is given; and the count of those
    marks."""
    whole, _, fraction = f"{abs(value):.{decimals}f}".partition(".")
    groups = []
    while thousands and len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    return thousands.join([whole] + groups) if thousands else whole, len(groups), fraction


def evidence(decimal, thousands, groups, decimals, letters=False):
    """The decimal mark that a number of these marks can only have been written with, by
    docs/program.md: "." or ",", or None where either could have written it (2.000, 1,234, 1 234,
    12); and whether it tells it beside words alone, as a number whose only mark is a decimal one
    does beside letters (Kap. 3.2, items 3,4, 1,5 kg)."""
    if decimals not in (0, 3) or (decimals == 3 and groups):
        return decimal, letters and not groups
    if decimals == 0 and groups >= 2 and thousands in (".", ","):
        return ("," if thousands == "." else "."), False
    return None, False


class Field:
    """One field: its text, whether it holds a number, the decimal marks that it shows alone and
    beside words, and whether it is a plain number (digits with at most a decimal point, a sign or
    brackets)."""

    def __init__(self, text, number=False, shows=(), plain=False, beside_words=()):
        self.text, self.number, self.plain = text, number, plain
        self.shows, self.beside_words = set(shows) - {None}, set(beside_words) - {None}


class DrawnFile:
    """The CSV file of a seed, as rows of fields, and whether docs/program.md's rule has it write
    decimal points."""

    def __init__(self, seed):
        chance = self.chance = random.Random(seed)
        self.separator = chance.choice(list(SEPARATORS))
        self.decimal, self.thousands, self.locale, self.currency = chance.choice(MARKS)
        columns = [chance.choice(SPELLINGS + ["word", "note"])
                   for _ in range(chance.randrange(2, 6))]
        # Whole amounts beside numbers with units or spaced exponents, which alone then tell the
        # file's decimal mark: a writer of decimal commas writes two thousand as 2.000.
        self.whole_amounts = chance.random() < 0.5
        if self.whole_amounts:
            columns[chance.randrange(len(columns))] = chance.choice(TELLING)
        rows = [[self.field(kind) for kind in columns] for _ in range(chance.randrange(2, 30))]
        extras = []
        if chance.random() < 0.4 and not self.whole_amounts:
            whole = chance.choice([1_500_000, 12_345_678, 2_000_000_000])
            text, groups, _ = digits(whole, 0, ",", ".")
            extras.append(Field(text, True, [evidence(",", ".", groups, 0)[0]]))
        if chance.random() < 0.3 and self.decimal == ".":
            # A number of a writer of decimal commas among those of decimal points. The other way
            # round the file would show only points, and nothing in it would tell it from one of
            # a writer of points.
            extras.append(self.field(chance.choice(SPELLINGS), ",",
                                     chance.choice([".", " ", NBSP, None])))
        for extra in extras:
            rows[chance.randrange(len(rows))][chance.randrange(len(columns))] = extra
        if chance.random() < 0.5:
            rows.insert(0, [Field(f"Spalte {n}") for n in range(len(columns))])
        self.rows = rows
        shown = set().union(*(field.shows for row in rows for field in row))
        beside_words = set().union(*(field.beside_words for row in rows for field in row))
        # Where no number alone tells, a decimal comma beside words keeps dots as text; a point
        # there makes no file of points that would not be one anyway.
        untold = not shown and "," not in beside_words and self.separator != ";"
        self.writes_points = shown == {"."} or untold
        if untold:
            # Nothing in the file tells its marks, which docs/program.md's rule then reads as
            # decimal points.
            self.locale = MARKS[0][2]

    def field(self, kind, decimal=None, thousands=False):
        chance = self.chance
        if kind == "word":
            return Field(chance.choice(WORDS))
        if kind == "note":
            mark = chance.choice(",.")
            a, b = chance.randrange(1, 30), chance.randrange(1, 100)
            text = chance.choice(NOTES).format(a=a, b=b, p=mark)
            lone = text.count(mark) == 1 and f"{mark} " not in text
            return Field(text, beside_words=[mark if lone else None])
        decimal = decimal or self.decimal
        thousands = self.thousands if thousands is False else thousands
        value = chance.choice([
            chance.randrange(0, 1000), chance.randrange(1000, 10**7),
            round(chance.uniform(0, 1), 3), round(chance.uniform(0, 10**6), 2),
            round(chance.uniform(0, 100), 4)])
        decimals = chance.choice([0, 1, 2, 3, 3, 4]) if value != int(value) or chance.random() < 0.3 \
            else 0
        if self.whole_amounts and kind not in TELLING:
            value, decimals = chance.choice([chance.randrange(0, 1000),
                                             chance.randrange(1000, 10**6)]), 0
        grouped = thousands is not None and "exponent" not in kind and chance.random() < 0.7
        number, groups, fraction = digits(value, decimals, decimal, thousands if grouped else None)
        if fraction:
            number += decimal + fraction
        unit = chance.choice(chance.choice(UNITS))
        worded = None
        if kind in ("words", "free text"):
            worded = chance.choice(WORDED if kind == "words" else FREE_TEXTS).format(
                n="{n}", m="{m}", c=self.currency)
        space = chance.choice([" ", NBSP, NNBSP]) if chance.random() < 0.5 else ""
        negative = kind in ("sign", "spaced sign", "brackets", "trailing minus",
                            "signed currency") and (kind != "sign" or chance.random() < 0.7)
        if kind == "sign":
            text = ("-" if negative else "+") + number
        elif kind == "spaced sign":
            text = "- " + number
        elif kind == "brackets":
            text = f"({number})"
        elif kind == "trailing minus":
            text = number + "-"
        elif kind == "currency before":
            text = self.currency + space + number
        elif kind == "currency after":
            text = number + space + self.currency
        elif kind == "signed currency":
            currency = self.currency
            text = chance.choice([f"-{currency}{space}{number}", f"{currency}-{number}",
                                  f"({currency}{space}{number})", f"-{number}{space}{currency}"])
        elif kind == "percent":
            text = number + space + "%"
        elif kind == "exponent":
            text = f"{number}{chance.choice('eE')}{chance.randrange(-3, 4)}"
        elif kind == "spaced exponent":
            text = f"{number} {chance.choice('eE')}{chance.choice(['', '+', '-'])}" \
                f"{chance.randrange(0, 4)}"
        elif kind == "unit before":
            text = unit + space + number
        elif kind == "unit after":
            text = number + space + unit
        elif worded:
            tolerance = f"0{decimal}{chance.randrange(1, 10)}"
            text = worded.replace("{n}", number).replace("{m}", tolerance)
        else:
            text = number
        # Letters beside the number, an exponent's apart.
        letters = "exponent" not in kind and any(
            char.isalpha() for char in text.replace(number, ""))
        shows, weak = evidence(decimal, thousands, groups, decimals, letters)
        if worded and "{m}" in worded:
            shows = shows or decimal
        plain = kind in ("plain", "sign", "spaced sign", "brackets") and not groups and (
            decimal == "." or not decimals)
        return Field(text, True, [] if weak else [shows], plain, [shows] if weak else [])

    def text(self):
        def quoted(text):
            if self.separator in text or '"' in text:
                return '"' + text.replace('"', '""') + '"'
            return text
        return "".join(self.separator.join(quoted(f.text) for f in row) + "\n"
                       for row in self.rows)

    def filter_options(self):
        """LibreOffice's CSV filter: the separator, quotes, UTF-8, from line 1, the locale, quoted
        fields read as any other, special numbers detected."""
        return f"{SEPARATORS[self.separator]},34,76,1,,{self.locale},false,true"


def libreoffice_cells(drawn, folder):
    """The values that LibreOffice reads from the files of `drawn` (seed: file), by seed and A1
    reference: a number (dates as their serial numbers) or a text. One run per filter, several at
    once, each with a profile of its own."""
    runs = {}
    for seed, file in drawn.items():
        runs.setdefault(file.filter_options(), []).append(seed)

    def convert(numbered):
        number, (options, seeds) = numbered
        out = folder / f"lo{number}"
        command = [SOFFICE, f"-env:UserInstallation={(folder / f'profile{number}').as_uri()}",
                   "--headless", f"--infilter=Text - txt - csv (StarCalc):{options}",
                   "--convert-to", "xlsx", "--outdir", str(out),
                   *(str(folder / f"{seed}.csv") for seed in seeds)]
        subprocess.run(command, capture_output=True, timeout=600, check=True)
        found = {}
        for seed in seeds:
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                sheet = openpyxl.load_workbook(out / f"{seed}.xlsx").active
            found[seed] = {cell.coordinate: as_number(cell.value) for row in sheet.iter_rows()
                           for cell in row if cell.value not in (None, "")}
        return found

    cells = {}
    with ThreadPoolExecutor(4) as pool:
        for found in pool.map(convert, enumerate(runs.items())):
            cells.update(found)
    return cells


def as_number(value):
    if isinstance(value, datetime.datetime):
        return (value - EPOCH) / datetime.timedelta(days=1)
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second) / 86400
    if isinstance(value, bool):
        return value
    return float(value) if isinstance(value, (int, float)) else value


def same(a, b):
    return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-12)


def faults(seed, drawn, theirs, folder):
    """What the program reads otherwise than it must in the file of `seed`."""
    work = folder / f"work{seed}"
    work.mkdir()
    whole, streamed = streamed_import_test.both_roads(work, folder / f"{seed}.csv")
    found = []
    for road, model in (("whole", whole), ("streamed", streamed)):
        if isinstance(model, int):
            return [f"the {road} import failed with {model}"]
        ours = model[0].get("sheet1", {})
        for r, row in enumerate(drawn.rows):
            for c, field in enumerate(row):
                at = f"{get_column_letter(c + 1)}{r + 1}"
                mine, lo = ours.get(at), theirs.get(at)
                number = isinstance(mine, (int, float)) and not isinstance(mine, bool)
                fault = None
                if number and not (isinstance(lo, float) and same(mine, lo)):
                    fault = f"{mine!r} where LibreOffice reads {lo!r}"
                elif not number and mine != field.text:
                    fault = f"{mine!r} for the text"
                elif number and "." in field.text and not drawn.writes_points:
                    fault = f"{mine!r} in a file that writes no decimal points"
                elif field.plain and drawn.writes_points and not number:
                    fault = f"{mine!r} where the file writes decimal points"
                if fault:
                    found.append(f"{road} {at} {field.text!r}: {fault}")
    return found[:SHOWN_FAULTS]


@unittest.skipUnless(SOFFICE, "LibreOffice is not installed")
class CsvNumberMarksTest(unittest.TestCase):
    def test_each_number_is_the_one_that_libreoffice_reads_or_text(self):
        extra = int(os.environ.get("CSV_MARKS_SEEDS", "0"))
        first = int(os.environ.get("CSV_MARKS_FIRST_SEED", "1000"))
        seeds = [*FIXED_SEEDS, *range(first, first + extra)]
        folder = pathlib.Path(tempfile.mkdtemp(prefix="csv-marks-"))
        self.addCleanup(shutil.rmtree, folder)
        drawn = {seed: DrawnFile(seed) for seed in seeds}
        for seed, file in drawn.items():
            (folder / f"{seed}.csv").write_text(file.text(), encoding="utf-8")
        theirs = libreoffice_cells(drawn, folder)
        failing = 0
        for seed in seeds:
            with self.subTest(seed=seed):
                found = faults(seed, drawn[seed], theirs[seed], folder)
                failing += bool(found)
                self.assertEqual(found, [])
        if extra:
            print(f"{failing} of {len(seeds)} seeds read a number otherwise")


if __name__ == "__main__":
    unittest.main()
