"""The display texts of number formats found in real workbooks agree with what LibreOffice shows
for them in an en-US CSV export, but for the differences listed below with their reasons."""

import csv
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "number_format_probe"
SOFFICE = shutil.which("soffice")

CODES = [
    'General', 'GENERAL', '0', '0.0', '0.00', '0.000', '#', '#,##0', '#,##0.0', '0%', '0.0%',
    '0.00"°"', '"$"#,##0', '"$"#,##0.00', '$#,##0.00', '0_ ', '0.0_ ', '0.00_ ',
    '0.00_ ;[Red]\\-0.00\\ ', '0.00_);[Red]\\(0.00\\)', '"$"#,##0.00_);[Red]\\("$"#,##0.00\\)',
    '#,##0;[Red]-#,##0', '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
    '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)',
    '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)',
    '_ * #,##0_ ;_ * \\-#,##0_ ;_ * "-"_ ;_ @_ ', '_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * "-"??_ ;_ @_ ',
    '_-[$£-809]* #,##0.00_-;\\-[$£-809]* #,##0.00_-;_-[$£-809]* "-"??_-;_-@_-',
    '0.00E+00', '0.00000000E+00', '# ?/?', '# ??/??', '?/?', 'mmm-yy;@', 'm/d/yyyy;@',
    '[$-409]d\\-mmm;@', 'dd\\-mmm\\-yyyy\\ hh:mm:ss.000', 'yyyy/m/d h:mm', 'd-mmm-yy', 'dddd',
    'mmmm d, yyyy', 'h:mm AM/PM', 'h:mm:ss', '[h]:mm:ss', 'mm:ss.0', '0.0,,', '"in "0" days"',
    '[>100]"big";[<0]"neg";"small"', '[Red]0.00;[Blue]-0.00', '@', '[DBNum1][$-804]0',
    '[DBNum2][$-804]0', '[$-804]yyyy"年"m"月"d"日"', '[$€-2]\\ #,##0.00', '[$-409]mmmm d', '#0.#',
]
VALUES = [1234.5678, -1234.5678, 0, 0.5, 44931.4375, 12, 1e-3]

# Where the two differ, and why.
KNOWN = {
    # A serial before 1 March 1900 is a day later here: spreadsheets count a 29 February 1900
    # that LibreOffice leaves out, so serial 0 is "January 0" and not 30 December 1899.
    "early date": lambda code, value: value < 61 and any(c in code for c in "dmy") and
    "0.00" not in code and code not in ("[h]:mm:ss", "h:mm:ss", "mm:ss.0", "h:mm AM/PM"),
    # Negative serials are no dates: spreadsheets show no text for them, LibreOffice counts back.
    "negative date": lambda code, value: value < 0 and any(c in code for c in "dmyhs") and
    "0.00" not in code and "#" not in code and '"' not in code,
    # A hidden fraction takes its space with it here; LibreOffice keeps spaces for alignment.
    "hidden fraction": lambda code, value: "?/?" in code and (value == int(value) or
                                                              abs(value) < 0.01),
    # A number that prints as zero in the first or second section is shown by the zero section
    # here, as a dash in accounting formats; LibreOffice chooses the section by the sign alone.
    "prints as zero": lambda code, value: 0 < abs(value) < 0.005 and code.count(";") >= 2,
    # Digit placeholders under [DBNum1] and [DBNum2] write one numeral for each digit here;
    # LibreOffice writes the number with its units (千, 百, 十).
    "DBNum digits": lambda code, value: "DBNum" in code and abs(value) >= 10,
    # "#0.#" keeps its point for a whole number, as spreadsheets write it.
    "lone point": lambda code, value: code == "#0.#" and round(value, 1) == int(value),
    # Seconds are rounded to the nearest here; LibreOffice cuts them.
    "rounded second": lambda code, value: code in ("h:mm:ss", "[h]:mm:ss") and value > 1,
}


def known(code, value):
    return [reason for reason, rule in KNOWN.items() if rule(code, value)]


def libreoffice_texts(directory):
    import openpyxl

    workbook = openpyxl.Workbook()
    sheet = workbook.active
    row = 1
    for code in CODES:
        for value in VALUES:
            cell = sheet.cell(row=row, column=1, value=value)
            cell.number_format = code
            row += 1
    source = pathlib.Path(directory) / "formats.xlsx"
    workbook.save(source)
    # Field separator, text delimiter, UTF-8, first line, no cell formats, en-US, no quoted-as-
    # text, no special numbers, and the contents as shown.
    # A profile of its own, as other runs of LibreOffice may hold the default one.
    profile = (pathlib.Path(directory) / "profile").as_uri()
    subprocess.run([SOFFICE, f"-env:UserInstallation={profile}", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,true",
                    "--outdir", directory, source], check=True, capture_output=True, timeout=300)
    with open(pathlib.Path(directory) / "formats.csv", encoding="utf-8", newline="") as file:
        return [row[0] if row else "" for row in csv.reader(file)]


def our_texts():
    requests = "".join(f"{code}\t{value!r}\n" for code in CODES for value in VALUES)
    output = subprocess.run([PROBE], input=requests, capture_output=True, text=True,
                            check=True).stdout
    texts = []
    for line in output.split("\n")[:-1]:
        if line.startswith("error"):
            texts.append(None)
        else:
            before_fill, _, after = line.split("\t")
            texts.append(before_fill + after)  # A CSV export writes no fill.
    return texts


@unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
class LibreOfficeTest(unittest.TestCase):
    def test_display_texts(self):
        with tempfile.TemporaryDirectory() as directory:
            theirs = libreoffice_texts(directory)
        ours = our_texts()
        pairs = [(code, value) for code in CODES for value in VALUES]
        self.assertEqual(len(theirs), len(pairs))
        self.assertEqual(len(ours), len(pairs))
        for (code, value), mine, reference in zip(pairs, ours, theirs):
            if known(code, value):
                continue
            with self.subTest(code=code, value=value):
                self.assertEqual(mine, reference)


if __name__ == "__main__":
    unittest.main()
