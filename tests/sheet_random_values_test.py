"""Random doubles and random rectangles of data validations into the model and back out, through
the real program, judged by openpyxl against the values that were generated. The source package is
written here, so that every double stands in it as the shortest text that reads back exactly."""

import json
import math
import pathlib
import random
import shutil
import struct
import tempfile
import unittest
import zipfile

import program

COLUMNS, ROWS = 30, 100
RULES, AREA_ROWS, AREA_COLUMNS = 40, 1000, 52

PACKAGE = {
    "[Content_Types].xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>'),
    "_rels/.rels": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
    "xl/workbook.xml": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Numbers" sheetId="1" r:id="rId1"/></sheets></workbook>'),
    "xl/_rels/workbook.xml.rels": (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'),
}

READ = r"""
import json, sys, openpyxl
w = openpyxl.load_workbook(sys.argv[1])
s = w.active
numbers = {c.coordinate: float(c.value).hex() for r in s.iter_rows() for c in r
           if isinstance(c.value, (int, float)) and not isinstance(c.value, bool)}
rules = [[v.formula1, [[r.min_row, r.min_col, r.max_row, r.max_col] for r in v.sqref.ranges]]
         for v in s.data_validations.dataValidation]
print(json.dumps({"numbers": numbers, "rules": rules}))
"""


def column_name(column):
    name = ""
    while column:
        column, rest = divmod(column - 1, 26)
        name = chr(65 + rest) + name
    return name


def random_double(chance):
    kind = chance.randrange(6)
    if kind == 0:  # any finite bit pattern
        while True:
            value = struct.unpack("<d", chance.getrandbits(64).to_bytes(8, "little"))[0]
            if math.isfinite(value):
                return value
    if kind == 1:  # subnormal
        bits = chance.randrange(1, 1 << 52) | (chance.getrandbits(1) << 63)
        return struct.unpack("<d", bits.to_bytes(8, "little"))[0]
    if kind == 2:  # near the top of the range
        return chance.choice((1, -1)) * chance.uniform(1e307, 1.7976931348623157e308)
    if kind == 3:  # seventeen significant digits
        digits = chance.randrange(10**16, 10**17)
        return float(f"{chance.choice('+-')}{digits}e{chance.randrange(-30, 30)}")
    if kind == 4:  # integers that a double holds only in part
        return float(chance.randrange(-(2**64), 2**64))
    return chance.uniform(-1, 1) * 10.0 ** chance.randrange(-300, 300)


class RandomValuesComeBackAsGenerated(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="random-values-"))
        chance = random.Random(20261229)
        fixed = [1.7976931348623157e308, -1.7976931348623157e308, 5e-324, -5e-324,
                 2.2250738585072014e-308, 2.225073858507201e-308, 1e308, 0.1, -0.0]
        cls.numbers = fixed + [random_double(chance) for _ in range(COLUMNS * ROWS - len(fixed))]
        cls.rules = []
        for _ in range(RULES):
            top, left = chance.randrange(1, AREA_ROWS + 1), chance.randrange(1, AREA_COLUMNS + 1)
            bottom = min(AREA_ROWS, top + chance.randrange(0, 60))
            right = min(AREA_COLUMNS, left + chance.randrange(0, 8))
            cls.rules.append((top, left, bottom, right))
        rows = []
        for row in range(ROWS):
            values = cls.numbers[row * COLUMNS : (row + 1) * COLUMNS]
            cells = "".join(f'<c r="{column_name(column + 1)}{row + 1}"><v>{value!r}</v></c>'
                            for column, value in enumerate(values))
            rows.append(f'<row r="{row + 1}">{cells}</row>')
        validations = "".join(
            f'<dataValidation type="whole" operator="between" allowBlank="1" '
            f'sqref="{column_name(left)}{top}:{column_name(right)}{bottom}">'
            f"<formula1>{1000 + number}</formula1><formula2>{2000 + number}</formula2>"
            f"</dataValidation>"
            for number, (top, left, bottom, right) in enumerate(cls.rules))
        sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                 f'<sheetData>{"".join(rows)}</sheetData>'
                 f'<dataValidations count="{RULES}">{validations}</dataValidations></worksheet>')
        cls.source = cls.folder / "random.xlsx"
        with zipfile.ZipFile(cls.source, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, text in PACKAGE.items():
                archive.writestr(name, text)
            archive.writestr("xl/worksheets/sheet1.xml", sheet)
        exported = program.sheet_round_trip(cls.source, cls.folder)
        cls.found = json.loads(program.judge(READ, exported))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_every_double_keeps_its_bits(self):
        # The model keeps a zero without its sign.
        found = self.found["numbers"]
        expected = {f"{column_name(i % COLUMNS + 1)}{i // COLUMNS + 1}": (n if n else 0.0).hex()
                    for i, n in enumerate(self.numbers)}
        wrong = {cell: (value, found.get(cell)) for cell, value in expected.items()
                 if found.get(cell) != value}
        self.assertEqual(wrong, {})
        self.assertEqual(len(found), len(expected))

    def test_every_validated_cell_keeps_a_rule_that_covered_it(self):
        # A cell holds one rule: where two rectangles overlap, the cell keeps one of the two; every
        # other cell keeps its own rule, and no cell gains one.
        covering = {}
        for number, (top, left, bottom, right) in enumerate(self.rules):
            for row in range(top, bottom + 1):
                for column in range(left, right + 1):
                    covering.setdefault((row, column), set()).add(str(1000 + number))
        kept = {}
        for formula, ranges in self.found["rules"]:
            for top, left, bottom, right in ranges:
                for row in range(top, bottom + 1):
                    for column in range(left, right + 1):
                        self.assertNotIn((row, column), kept)
                        kept[(row, column)] = formula
        self.assertEqual(set(kept), set(covering))
        wrong = {cell: (rules, kept[cell]) for cell, rules in covering.items()
                 if kept[cell] not in rules}
        self.assertEqual(wrong, {})


if __name__ == "__main__":
    unittest.main()
