"""Seeded random CSV files as office programs write them, each imported whole and streamed.

Each seed draws a separator (comma, semicolon, tab or the bar, which no rule of the program takes
for one), now and then stray tabs in a file parted by commas or semicolons, the marks of decimals
and thousands that go with it, a quoting, line ends, an encoding with or without its byte-order
mark, columns of numbers, dates, amounts and texts that hold separators, quotes and line breaks,
blank lines and lines that lack their trailing fields, about the slices of 200 rows that a stream
sends. The two roads must give a client one end state, the stream framed as a workbook is; the
model's cells must hold the fields that Python's csv module reads with the separator that
docs/program.md's rule chooses, each a number where that rule reads one; and openpyxl must read
those values in the export. RANDOM_CSV_SEEDS=N runs N seeds more, from RANDOM_CSV_FIRST_SEED on.
"""

import base64
import csv
import io
import json
import random
import re
import unicodedata
import unittest
import warnings

import openpyxl
from openpyxl.utils import get_column_letter

import random_workbooks_test
import streamed_import_test

FIXED_SEEDS = range(1, 41)
SLICE = 200
# Sizes about the 16 lines that choose the separator and about the slices of a stream.
ROW_COUNTS = [0, 1, 2, 3, 15, 16, 17, 40, 199, 200, 201, 399, 401]
# Each file's texts are of one language, as the detection of a legacy encoding needs, with marks
# and codes that any language's may hold.
LANGUAGES = [
    ["Köln", "Straße", "Jürgen", "Größe", "Menge", "Bäckerei", "Müller", "schön", "Übersicht"],
    ["crème brûlée", "Hélène", "Besançon", "garçon", "fâché", "à côté", "Où est", "église"],
    ["São Paulo", "coração", "informação", "João", "não", "pão"],
    ["plain", "total", "North", "Widget", "note", "Box of 12", "Ann", "Bob's"],
]
MARKS = ["x", "  spaced  ", "2024 Q1", "A-12", "N/A", "-", "0x1F", "1e5", "5%", "$5", "€ 12",
         "#REF!", "TRUE", "=SUM(A1)", "(note)", "+49 30 1234", "'0012"]
# Texts that only the encodings of Unicode can hold.
WIDE_WORDS = ["中文", "日本語", "😀", "Ελλάδα", "Москва"]
ENCODINGS = ["utf-8", "utf-8-sig", "utf-16", "utf-16-be-mark", "utf-16-le", "cp1252"]
KINDS = ["integer", "decimal", "grouped", "signed", "code", "long", "text", "note", "date",
         "percent", "money", "empty", "mixed"]


def spelled(value, decimals, decimal, thousands):
    """A number as an office program writes it: `decimals` places after the decimal mark, the
    integer part in groups of three parted by `thousands` where that is given."""
    text = f"{abs(value):.{decimals}f}"
    whole, _, fraction = text.partition(".")
    if thousands:
        groups = []
        while len(whole) > 3:
            groups.insert(0, whole[-3:])
            whole = whole[:-3]
        whole = thousands.join([whole] + groups)
    return ("-" if value < 0 else "") + whole + (decimal + fraction if fraction else "")


class DrawnCsv:
    """One CSV file drawn by a seed: its text, the separator written, and its encoding."""

    def __init__(self, seed):
        chance = self.chance = random.Random(seed)
        self.separator = chance.choice([",", ",", ";", ";", "\t", "|"])
        # Offices that part fields with commas write decimal points, and quote a decimal comma.
        self.decimal = chance.choice([".", ","])
        self.thousands = chance.choice([None, None, "." if self.decimal == "," else ",", " "])
        self.quote_all = chance.random() < 0.25 and self.separator != "|"
        self.line_end = chance.choices(["\r\n", "\n", "\r"], [4, 4, 1])[0]
        self.encoding = chance.choice(ENCODINGS)
        self.words = chance.choice(LANGUAGES) + MARKS + (
            WIDE_WORDS if self.encoding != "cp1252" else [])
        # Drawn apart, so that the other draws of a seed stay as they were.
        strays = random.Random(-seed)
        self.stray_tabs = self.separator in ",;" and strays.random() < 0.3
        columns = chance.randrange(1, 9)
        self.kinds = [chance.choice(KINDS) for _ in range(columns)]
        rows = chance.choice(ROW_COUNTS)
        lines = [self.header()] if chance.random() < 0.7 and rows else []
        lines += [self.line() for _ in range(rows - len(lines))]
        # Blank lines, among the first ones at times.
        for _ in range(chance.choice([0, 0, 1, 3])):
            lines.insert(chance.randrange(len(lines) + 1), [])
        joined = [self.joined(fields) for fields in lines]
        if self.stray_tabs and joined:
            # A tab at the end of one of the first lines, and at times a last line of a tab.
            at = strays.randrange(min(len(joined), 16))
            joined[at] += "\t"
            if strays.random() < 0.5:
                joined.append("\t")
        text = self.line_end.join(joined)
        if lines and chance.random() < 0.8:
            text += self.line_end
        self.text = text

    def word(self):
        chance = self.chance
        return " ".join(chance.choice(self.words) for _ in range(chance.randrange(1, 3)))

    def header(self):
        names = ["Name", "Menge", "Preis, EUR", "Datum", "Notiz", "Summe (€)", "Anteil %",
                 "id", "Wert", "Beschreibung"]
        return [self.chance.choice(names) for _ in self.kinds]

    def number(self, kind):
        chance = self.chance
        if kind == "integer":
            return str(chance.choice([0, 7, 42, -3, 1999, 123456, chance.randrange(-10**6, 10**6)]))
        if kind == "decimal":
            return spelled(chance.uniform(-1000, 1000), chance.randrange(1, 4), self.decimal, None)
        if kind == "grouped":
            return spelled(chance.uniform(-10**7, 10**7), chance.choice([0, 2]), self.decimal,
                           self.thousands)
        if kind == "signed":
            return chance.choice(["+5", "-0", " 12 ", "(12)", "- 4", ".5", "5.", "0012", "-(3)",
                                  "+ 8"] + (["（7）"] if self.encoding != "cp1252" else []))
        if kind == "code":
            return chance.choice(["0012", "007", "00", "0"]) + str(chance.randrange(100))
        if kind == "long":
            return str(chance.randrange(10**14, 10**21))
        if kind == "date":
            return chance.choice(["2024-02-29", "29.02.2024", "02/29/2024", "29.02.24 13:45",
                                  "13:45:30", "2024-02-29T13:45:30"])
        if kind == "percent":
            return spelled(chance.uniform(0, 100), 1, self.decimal, None) + "%"
        if kind == "money":
            amount = spelled(chance.uniform(0, 5000), 2, self.decimal, self.thousands)
            return chance.choice([f"{amount} €", f"€{amount}", f"$ {amount}", f"{amount} EUR"])
        return None

    def field(self, kind):
        chance = self.chance
        if kind == "mixed":
            kind = chance.choice(KINDS[:-1])
        if kind == "empty" or chance.random() < 0.05:
            return ""
        if kind == "text":
            return self.word()
        if kind == "note":
            # A tab stands in the texts of a file parted by tabs alone: anywhere else it would
            # part the fields.
            pieces = [self.word(), self.separator, ",", ";", "'", " ", "|"]
            # Now and then a stray tab, which a file parted otherwise bears out nowhere else.
            if self.stray_tabs:
                pieces.append("\t")
            # Offices that part fields with bars quote nothing, so their texts hold no quotes
            # or line breaks.
            if self.separator != "|":
                pieces += ['"', '""', "\n", "\r\n"]
            return "".join(chance.choice(pieces) for _ in range(chance.randrange(1, 5)))
        return self.number(kind)

    def line(self):
        fields = [self.field(kind) for kind in self.kinds]
        # Exports drop the trailing empty fields of a line, and some lines run longer.
        if self.chance.random() < 0.1:
            fields = fields[:self.chance.randrange(1, len(fields) + 1)]
        elif self.chance.random() < 0.05:
            fields.append(self.word())
        return fields

    def joined(self, fields):
        def quoted(field):
            if self.separator == "|":
                return field
            needs = (self.quote_all and field != "") or any(
                mark in field for mark in (self.separator, '"', "\r", "\n")) or (
                field != field.strip(" ") and self.chance.random() < 0.5)
            return '"' + field.replace('"', '""') + '"' if needs else field
        return self.separator.join(quoted(field) for field in fields)

    def data(self):
        if self.encoding == "utf-16-be-mark":
            return ("\ufeff" + self.text).encode("utf-16-be")
        return self.text.encode(self.encoding)


# What docs/program.md says of the separator and of numbers.

def outside_quotes(text):
    """The lines of the text with what stands inside quotes left out, a quote opening a field where
    it is the field's first character, each line as (its text outside quotes, the whole line)."""
    lines, current, outside = [], [], []
    quoted, at_start, starts_quoted = False, True, False
    for char in text:
        if char == '"' and (at_start or starts_quoted):
            quoted = not quoted
            starts_quoted = True
            current.append(char)
            at_start = False
            continue
        at_start = False
        if quoted:
            current.append(char)
            continue
        if char in "\r\n":
            lines.append(("".join(outside), "".join(current)))
            outside, current = [], []
            at_start, starts_quoted = True, False
            continue
        current.append(char)
        if char != '"':
            outside.append(char)
        if char in "\t,;":
            at_start, starts_quoted = True, False
    lines.append(("".join(outside), "".join(current)))
    return lines


def decimal_commas(outside):
    """The places of the commas between two digits in a line's text outside quotes."""
    return {at for at in range(1, len(outside) - 1)
            if outside[at] == "," and outside[at - 1].isdigit() and outside[at + 1].isdigit()}


def chosen_separator(text):
    """The separator that the rule of docs/program.md chooses, or None where the first lines hold
    no tab, comma or semicolon (the first tab or comma further on parts the fields then)."""
    lines = [outside for outside, whole in outside_quotes(text) if whole != ""][:16]
    everything = "".join(lines)
    first_text_comma = None
    position = 0
    for outside in lines:
        decimals = decimal_commas(outside)
        for at, char in enumerate(outside):
            if char == "," and at not in decimals and first_text_comma is None:
                first_text_comma = position + at
        position += len(outside)
    first_tab = everything.find("\t")
    semicolons = [outside.count(";") for outside in lines]
    commas = [outside.count(",") for outside in lines]
    text_commas = [count - len(decimal_commas(outside)) for outside, count in zip(lines, commas)]
    holding_tabs = sum(1 for outside in lines if "\t" in outside)
    # A tab first decides only where as many lines hold one as hold a text comma or a semicolon,
    # and as many tabs stand on them as semicolons where those lines are as many.
    holding_semicolons = sum(1 for count in semicolons if count)
    borne_out = holding_tabs >= sum(1 for count in text_commas if count) and (
        holding_tabs > holding_semicolons or everything.count("\t") >= sum(semicolons))
    if first_tab >= 0 and (first_text_comma is None or first_tab < first_text_comma) and \
            borne_out:
        return "\t"
    if holding_tabs > sum(1 for count in text_commas if count) and \
            holding_tabs > holding_semicolons:
        return "\t"

    def even(counts):
        return all(count > 0 and count == counts[0] for count in counts)

    holding_semicolons = sum(1 for count in semicolons if count)
    holding_commas = sum(1 for count in text_commas if count)
    if holding_semicolons > holding_commas:
        return ";"
    if holding_semicolons and holding_semicolons == holding_commas and even(semicolons) and \
            not even(commas):
        return ";"
    if holding_commas:
        return ","
    if not any(commas):
        return None
    return "\t" if all(count <= 1 for count in commas) and not even(commas) else ","


def later_separator(text):
    """The first tab or comma outside quotes anywhere in the text, or None."""
    for outside, _ in outside_quotes(text):
        found = [outside.find(mark) for mark in "\t," if mark in outside]
        if found:
            return outside[min(found)]
    return None


def sign_and_digits(field):
    """A field's number part without the spaces around it, its sign or its brackets, and whether
    those make it negative; None where both a sign and brackets stand."""
    text = field.strip(" ")
    negative = False
    if text[:1] in ("+", "-"):
        negative, text = text[0] == "-", text[1:].lstrip(" ")
    for opening, closing in (("(", ")"), ("（", "）")):
        if text.startswith(opening) and text.endswith(closing) and len(text) > 1:
            if field.strip(" ")[:1] in ("+", "-"):
                return None
            negative, text = True, text[len(opening):-len(closing)]
    return text, negative


# A number as docs/program.md reads the marks of one: a sign, an opening bracket and a unit before
# its digits, the closing bracket, a percent sign, a unit and a minus after them, each at most once
# and parted from the next by spaces where it likes; digits in groups parted by one thousands mark,
# a decimal mark, an exponent, which spaces may part from them.
SPACES = " \u00a0\u202f"
AFFIXES = {"before": [["+", "-"], ["(", "（"]], "after": [[")", "）"], ["%"], ["-"]]}
THOUSANDS = ".,'’" + SPACES


def starts_unit(char):
    return unicodedata.category(char)[0] == "L" or unicodedata.category(char) == "Sc" or \
        char == "°"


def in_unit(char):
    return starts_unit(char) or unicodedata.category(char)[0] == "M" or char in "./²³"


def unit_length(text, back):
    """The length of the unit of letters and currency signs that `text` starts with (ends with,
    with `back`), 0 where none stands."""
    if not back:
        length = 0
        while length < len(text) and (in_unit(text[length]) if length else starts_unit(
                text[length])):
            length += 1
        return length
    length = taken = 0
    while length < len(text) and in_unit(text[-1 - length]):
        length += 1
        if starts_unit(text[-length]):
            taken = length
    return taken


def digits_of(field):
    """The digits and marks of a field's number, without what stands before and after them, and
    its unit; None where the brackets do not pair."""
    text, taken, unit = field.strip(SPACES), set(), ""
    for side in ("before", "after"):
        found = True
        while found:
            found = False
            for n, options in enumerate(AFFIXES[side]):
                kind = (side, n)
                if kind in taken or (side == "after" and n == 0 and ("before", 1) not in taken):
                    continue
                for option in options:
                    if text.startswith(option) if side == "before" else text.endswith(option):
                        text = text[len(option):] if side == "before" else text[:-len(option)]
                        text, found = text.strip(SPACES), True
                        taken.add(kind)
                        break
                if found:
                    break
                # The unit stands after the closing bracket and the percent sign, before the minus.
                if not unit and (side == "before" or n == 1):
                    length = unit_length(text, side == "after")
                    if length:
                        unit = text[:length] if side == "before" else text[-length:]
                        text = text[length:] if side == "before" else text[:-length]
                        text, found = text.strip(SPACES), True
                        break
    if (("before", 1) in taken) != (("after", 0) in taken):
        return None
    return re.sub(r"[" + SPACES + r"]*[eE][+-]?\d+$", "", text), unit


def marks_of_digits(digits):
    """The decimal marks that can have written digits in groups parted by marks, as a set."""
    if re.fullmatch(r"\d+", digits):
        return {".", ","}
    marks = set()
    # Every mark parts thousands: a dot leaves the comma for decimals, a comma the dot.
    grouped = re.fullmatch(r"\d+([" + THOUSANDS + r"])\d{3}(?:\1\d{3})*", digits)
    if grouped:
        marks |= {".": {","}, ",": {"."}}.get(grouped[1], {".", ","})
    # The last mark is the decimal one, alone or after the groups of another.
    if re.fullmatch(r"\d*[.,]\d+|\d+[.,]", digits):
        marks.add(re.search(r"[.,]", digits)[0])
    decimal = re.fullmatch(r"\d+([" + THOUSANDS + r"])\d{3}(?:\1\d{3})*([.,])\d+", digits)
    if decimal and decimal[1] != decimal[2]:
        marks.add(decimal[2])
    return marks


# Digits parted by marks, as a number's are; and a number among other text: digits that a decimal
# mark parts before digits, or another mark before a group of three.
NUMBER_SHAPE = re.compile(r"\d+|\d*(?:[" + THOUSANDS + r"]\d+)+|\d+[.,]")
NUMBER_IN_TEXT = re.compile(r"\d+(?:[.,]\d+|[" + THOUSANDS.replace(".,", "") + r"]\d{3}(?!\d))*")


def decimal_marks(field):
    """The decimal marks ("." and ",") that a field tells alone and those that its numbers beside
    words tell by their only mark, as two sets, each of at most one mark."""
    found = digits_of(field)
    letters = any(char.isalpha() for char in field)
    if found is not None and NUMBER_SHAPE.fullmatch(found[0]):
        digits, unit = found
        marks = marks_of_digits(digits)
        if len(marks) != 1:
            return set(), set()
        lone = sum(digits.count(mark) for mark in THOUSANDS) <= 1
        if any(char.isalpha() for char in unit) and lone:
            return set(), marks
        return marks, set()
    if not re.search(r"\d", field):
        return set(), set()
    # Every number of any other field tells, but digits glued to a letter before them (m2).
    alone, beside_words = set(), set()
    for number in NUMBER_IN_TEXT.finditer(field):
        if number.start() and field[number.start() - 1].isalpha():
            continue
        marks = marks_of_digits(number[0])
        lone = sum(number[0].count(mark) for mark in THOUSANDS) <= 1
        if len(marks) == 1:
            (beside_words if letters and lone else alone).update(marks)
    return (set() if len(alone) > 1 else alone), (set() if len(beside_words) > 1 else beside_words)


def writes_decimal_points(fields, separator):
    """Whether some field can only have been written with a decimal point and none only with a
    decimal comma, or none tells either, no number beside words tells a decimal comma and no
    semicolon parts the fields."""
    alone, beside_words = set(), set()
    for field in fields:
        marks, besides = decimal_marks(field)
        alone |= marks
        beside_words |= besides
    return alone == {"."} or (not alone and "," not in beside_words and separator != ";")


def number(field, points):
    """The number that a field reads as, or None for a text."""
    split = sign_and_digits(field)
    if not split:
        return None
    digits, negative = split
    if not re.fullmatch(r"\d*\.?\d*", digits) or not re.search(r"\d", digits):
        return None
    if not points and "." in digits:
        return None
    if len(digits) > (16 if "." in digits else 15):
        return None
    value = float(digits)
    return -value if negative and value else value + 0.0


def expected_cells(text):
    """The value of each cell that the rule gives the file's text, by A1 reference, and the count
    of its lines up to the last that holds text."""
    separator = chosen_separator(text) or later_separator(text)
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator or "\x1f",
                               strict=True))
    except csv.Error:
        # The rule takes another separator than the one written, which the file's quotes do
        # not fit.
        return None, None, separator
    fields = [field for row in rows for field in row]
    points = writes_decimal_points(fields, separator)
    cells = {}
    for r, row in enumerate(rows):
        for c, field in enumerate(row):
            if field == "":
                continue
            value = number(field, points)
            cells[f"{get_column_letter(c + 1)}{r + 1}"] = field if value is None else value
    # The blank lines after the last one with text make no rows.
    kept = max((r + 1 for r, row in enumerate(rows) if any(row)), default=0)
    return cells, kept, separator


def frame_faults(frames, rows):
    """What the frames of a CSV's stream lack of a workbook's: slices of 200 rows from chunk 0, the
    last closing the sheet, then an end frame."""
    *data, last = frames
    slices = [(start, min(start + SLICE, rows) - 1) for start in range(0, rows, SLICE)] or [(0, 0)]
    slices[-1] = (slices[-1][0], max(slices[-1][1], SLICE - 1))
    found = [[(chunk["startRow"], chunk["endRow"], chunk["isLastChunk"]) for chunk in (
        json.loads(base64.b64decode(text)) for text in frame["chunks"])] for frame in data]
    wanted = [[(*edges, n == len(slices) - 1)] for n, edges in enumerate(slices)]
    faults = []
    if [f["chunkIndex"] for f in data] != list(range(len(data))) or found != wanted:
        faults.append(f"the frames hold {found}, not {wanted}")
    if (last["retCode"], last["chunkIndex"], last["chunks"]) != (0, len(data), []) or \
            json.loads(last.get("info", "{}")) != {"isEnd": True}:
        faults.append(f"the end frame is {dict(last, retMsg='')}")
    return faults


def exported_cells(package):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        sheet = openpyxl.load_workbook(package).active
    return sheet.title, {cell.coordinate: cell.value for cell in sheet._cells.values()
                         if cell.value not in (None, "")}


def judge(seed, folder):
    """The faults that the CSV file of `seed` shows, as a list of texts, in the work folder
    `folder`."""
    drawn = DrawnCsv(seed)
    source = folder / "random.csv"
    source.write_bytes(drawn.data())
    frames = []
    whole, streamed = streamed_import_test.both_roads(folder, source, frames)
    if isinstance(whole, int) or isinstance(streamed, int):
        return [f"the import failed: whole {whole}, streamed {streamed}"[:300]]
    expected, rows, separator = expected_cells(drawn.text)
    faults = [] if streamed == whole else ["the streamed model differs from the whole one"]
    if expected is None:
        return faults
    faults += frame_faults(frames, rows)
    found = whole[0].get("sheet1", {})
    if found != expected:
        wrong = sorted(set(found) ^ set(expected) | {
            at for at in found if at in expected and found[at] != expected[at]})[:3]
        faults.append(f"the model's cells are not the fields (separator {separator!r}): " + ", ".join(
            f"{at} {found.get(at)!r} != {expected.get(at)!r}" for at in wrong))
    title, exported = exported_cells(folder / "whole.xlsx")
    if (title, exported) != ("sheet1", expected):
        wrong = sorted(set(exported) ^ set(expected) | {
            at for at in exported if at in expected and exported[at] != expected[at]})[:3]
        faults.append(f"openpyxl reads the export otherwise: {title} " + ", ".join(
            f"{at} {exported.get(at)!r} != {expected.get(at)!r}" for at in wrong))
    return faults


class RandomCsvTest(unittest.TestCase):
    def test_the_rule_of_the_separator_reads_files_as_offices_part_them(self):
        # The rule, as this test has it, against the separator written, for the files where an
        # office's own choice is plain.
        cases = [("a;b\n1;2,5\n", ";"), ("a,b\n1,2.5\n", ","), ("a\tb\n1\t2,5\n", "\t"),
                 ("Wert\n2,5\n3\n", "\t"), ("a|b\n1|2\n", None), ("a|b\n1,5|2,5\n", ","),
                 ('"x;y",z\n1,2\n', ","), ("\n\na;b;c\n", ";"),
                 ("Preis, EUR\tMenge\n2,5\t3\n", "\t"),
                 ("Name, Ort\tAlter\nAnn\t4\nBob\t5\nx;y\nz;w\nu,v\n", "\t")]
        for text, separator in cases:
            with self.subTest(text=text):
                self.assertEqual(chosen_separator(text), separator)

    def test_each_seed_gives_one_end_state_and_the_fields_that_python_reads(self):
        random_workbooks_test.judge_seeds(self, judge, FIXED_SEEDS, "CSV")


if __name__ == "__main__":
    unittest.main()
