"""CSV files through the program, judged by Python's csv module reading the same text decoded by
Python, and by openpyxl reading the workbook that the imported model exports to."""

import csv
import io
import json
import pathlib
import random
import shutil
import tempfile
import unittest

import program
import streamed_import_test
from program import EXPORT, IMPORT

SHEET = 1

READ_CELLS = r"""
import json, openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([s.title] + [[c.row - 1, c.column - 1, c.value] for row in s.iter_rows()
                              for c in row if c.value not in (None, "")]))
"""

ROWS = [
    ["name", "city", "note"],
    ["Zoë", "Köln", "says \"hi\", twice"],
    ["José", "São Paulo", "two\nlines"],
    ["", "Paris", "tab\there"],
]
CHINESE = [["名称", "城市", "备注"], ["张三", "北京市", "这是一个测试，包含逗号"],
           ["李四", "上海市", "第二行的说明文字"], ["王五", "广州市", "最后一行数据内容"]]
JAPANESE = [["名前", "都市", "メモ"], ["山田太郎", "東京都", "これはテストです、読点"],
            ["佐藤花子", "大阪府", "二行目の説明文です"], ["鈴木一郎", "京都府", "最後の行のデータ"]]
WESTERN = [["Prénom", "Ville", "Remarque"],
           ["Hélène", "Besançon", "Elle a acheté une crème brûlée à la pâtisserie près de l'église."],
           ["François", "Orléans", "Le garçon était très fâché après la fête, mais il s'est excusé."],
           ["Zoé", "Nîmes", "Où est le château ? Il se trouve derrière la forêt, à côté du lac."],
           ["Jérôme", "Besançon", "« Ça coûte 12 € », a-t-il déclaré d'une voix légèrement tremblée."]]

# Amounts with euro signs before their digits and few letters beyond ASCII, one of them after two
# capitals, as a generated key glued to a name writes it.
EUROS = [["Name", "Wert", "Notiz"], ["0x1FHélène", "€4070,65", "crème brûlée"],
         ["à côté", "€2214,13", "12 €"]] + [[f"k{i}", f"€{i}48,44", "€"] for i in range(12)]


def as_csv(rows, line_end, delimiter=","):
    text = io.StringIO()
    csv.writer(text, lineterminator=line_end, delimiter=delimiter).writerows(rows)
    return text.getvalue()


class CsvImportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def cells(self, data):
        """(title, {(row, column): value}) of a CSV file's bytes after import and export."""
        source, model, package = (self.folder / n for n in ("in.csv", "m.pb", "out.xlsx"))
        source.write_bytes(data)
        flags = {"doc_type": SHEET, "tmp_path": self.folder / "tmp"}
        answer = program.respond({**flags, "cmd_type": IMPORT, "out_type": 2,
                                  "src_path": source, "dst_path": model})
        self.assertEqual(answer["retCode"], 0, answer)
        self.imported = answer
        answer = program.respond({**flags, "cmd_type": EXPORT, "src_path": model,
                                  "dst_path": package})
        self.assertEqual(answer["retCode"], 0, answer)
        title, *cells = json.loads(program.judge(READ_CELLS, package))
        return title, {(r, c): v for r, c, v in cells}

    def expected(self, text):
        return {(r, c): v for r, row in enumerate(csv.reader(io.StringIO(text, newline="")))
                for c, v in enumerate(row) if v != ""}

    def test_every_encoding_and_line_end_gives_the_cells_that_python_reads(self):
        cases = [("utf-8", ROWS, False), ("utf-8", ROWS, True), ("utf-16-le", ROWS, True),
                 ("utf-16-be", ROWS, True), ("cp1252", WESTERN, False), ("cp1252", EUROS, False),
                 ("gb18030", CHINESE, False), ("shift_jis", JAPANESE, False)]
        for encoding, rows, mark in cases:
            for line_end in ("\n", "\r\n", "\r"):
                with self.subTest(encoding=encoding, mark=mark, line_end=repr(line_end)):
                    text = as_csv(rows, line_end)
                    data = ("\ufeff" + text if mark else text).encode(encoding)
                    title, cells = self.cells(data)
                    self.assertEqual(title, "sheet1")
                    expected = self.expected(text)
                    # A line break inside a quoted field is kept as the file wrote it.
                    self.assertEqual(cells, expected)

    def test_numbers_become_numbers_and_bad_bytes_are_replaced(self):
        _, cells = self.cells(b"7,-2.5,0012,12345678901234567890\nok,\xff\xfe\xfd,end\n")
        self.assertEqual(cells[(0, 0)], 7)
        self.assertEqual(cells[(0, 1)], -2.5)
        self.assertEqual(cells[(0, 3)], "12345678901234567890")
        self.assertEqual(cells[(1, 0)], "ok")
        self.assertEqual(cells[(1, 2)], "end")
        # Not UTF-8: the bytes read in the charset that the detector picks or that fits them, none
        # of them lost (three letters of windows-1251 fit as one alphabet's, those of windows-1252
        # as none).
        self.assertIn(cells[(1, 1)], ("\xff\xfe\xfd", "яюэ", "\ufffd" * 3))
        self.assertNotIn("\ufeff", "".join(str(v) for v in cells.values()))

    def test_cyrillic_legacy_encodings_keep_their_letters(self):
        rows = [["Город", "Заметка"], ["Москва", "Съешь же ещё этих мягких французских булок"],
                ["Казань", "Широкая электрификация южных губерний"]]
        ascii_start = [["id", "name", "count"]] * 6000  # More than the first 64 KiB of the file.
        for encoding, start in [("koi8_r", []), ("cp1251", []), ("cp1251", ascii_start)]:
            with self.subTest(encoding=encoding, ascii_rows=len(start)):
                text = as_csv(start + rows, "\n")
                self.assertEqual(self.cells(text.encode(encoding))[1], self.expected(text))

    def test_the_separator_is_the_one_that_the_first_lines_show(self):
        cases = [
            ("a;b;c\n", ";"),
            ("1;2,5;x\n3;4,25;y\n", ";"),
            ("name;price\nTee;2,50\nMug;12,00\n", ";"),
            ("\"a;b\";c\nd;e\n", ";"),
            ("a,b;c\nd,e;f;g\n", ","),
            ("a,b,c\nd;e,f\n", ","),
            ("x\ty;z\n1\t2;3\n", "\t"),
            # A text comma before the first tab, on fewer lines than hold a tab.
            ("Preis, EUR\tMenge\n2,5\t3\n4,75\t6\n", "\t"),
            ("Name, Ort\tAlter\nAnn\t4\nBob\t5\n", "\t"),
            # Lines with a tab outnumber those with a text comma and those with a semicolon, each
            # taken alone, though not the two together.
            ("Name, Ort\tAlter\nAnn\t4\nBob\t5\nx;y\nz;w\nu,v\n", "\t"),
            ("a,b\tc\n1,2\n3,4\n", ","),
            ("x, y\tz\n1, 2\t3\n", ","),
            # Exports drop trailing empty fields, so the lines of a semicolon file may differ.
            ("one;two\nthree\n", ";"),
            ("a;b;c\n1;2,5\n3;4;5;6\n", ";"),
            ("Preis, EUR;Menge\n2,5;3\n4,75;6\n", ";"),
            ("Name;Beschreibung\nApfel;rot, süß\nBirne;grün, weich\n", ";"),
            (as_csv([["Artikel", "Preis", "Notiz"], ["Tee", "2,50"], ["Kanne", "12,00", "a;b"],
                     ["Tasse"]], "\r\n", delimiter=";"), ";"),
            # A column of decimal numbers is one column; a grid of whole numbers is not.
            ("Wert\n2,5\n3\n4,25\n", "\t"),
            ("2,5\t3,5\n1\t4,25\n", "\t"),
            ("1,2\n3,4\n", ","),
            ("1,2,3\n4,5\n", ","),
            ("name,note\nx,a;b\ny,c;d\n", ","),
            # A stray tab in a field, at a line's end or on a line of its own decides nothing.
            ("Name;Ort;Menge\nMüller\tGmbH;Köln;12\nSchmidt;Bonn;7\n", ";"),
            ("Müller\tGmbH;Köln;12\n", ";"),
            ("a;b;c\t\n1;2;3\n4;5;6\n", ";"),
            ("a;b;c\n1;2;3\n\t\n", ";"),
            ("Name,Ort\nMüller\tGmbH,Köln\nSchmidt,Bonn\n", ","),
            ("id,te;xt\n1,a;b\n2,c;d\n", ","),
        ]
        for text, separator in cases:
            with self.subTest(text=text):
                rows = csv.reader(io.StringIO(text, newline=""), delimiter=separator)
                expected = {(r, c): v for r, row in enumerate(rows)
                            for c, v in enumerate(row) if v != ""}
                cells = self.cells(text.encode())[1]
                self.assertEqual({k: str(v) for k, v in cells.items()}, expected)

    def test_a_dot_is_a_decimal_point_only_in_a_file_that_writes_decimal_points(self):
        # (file, cells that differ from the text): a field with a dot is a number only where some
        # field can only have been written with a decimal point and none only with a decimal
        # comma, in any spelling of a number, or where none tells and no semicolon parts the
        # fields; elsewhere it stays text, as those with a comma do.
        nbsp, nnbsp = "\u00a0", "\u202f"
        cases = [
            ("Menge;Preis;Summe\n2.000;1,50;1.234,56\n1.250;2,5;1.500.000\n", {}),
            ("a;b\n2.000;3\n" + "x;1\n" * 20 + "y;2,5\n", {(1, 1): 3, **{
                (r, 1): 1 for r in range(2, 22)}}),
            ("a\tb\n2.000\t-4,5\n7\t8\n", {(2, 0): 7, (2, 1): 8}),
            ('a;b\n"1.250";"0,75"\n', {}),
            ("Wert\n2,5\n2.000\n", {}),
            # Decimal commas in every spelling of a number.
            *((f"Menge;Anteil\n2.000;{spelled}\n3;x\n", {(2, 0): 3}) for spelled in (
                "5,5%", "-1,5%", "5,5 %", "1,50\u20ac", "1,50 \u20ac", "\u20ac1,50", "$1,50",
                "2,5-", "(2,5)", "1,5e3", f"1{nbsp}234,56", f"1{nnbsp}234,56", "1 234,56",
                "CHF 1'234,50", f"1{nnbsp}234,56{nbsp}\u20ac", "-\u20ac 12,50")),
            ("Menge\tAnteil\n1.250\t12,5 %\n", {}),
            # A field that can only be a number of dotted thousands.
            ("Menge;Summe\n2.000;1.500.000\n7;x\n", {(2, 0): 7}),
            ("a,b\n2.000,12.345.678\n", {}),
            # A comma that parts fields, or a quoted decimal comma, in a file parted by commas.
            ("a,b\n2.000,\"1,5\"\n", {}),
            ('a,b\n2.000,"1,234.5"\n', {(1, 0): 2}),
            # Decimal points: a dot before other than three digits, or after the groups of
            # thousands, in any spelling.
            ("a;b\n2.000;1.5\n3;x,y\n", {(1, 0): 2, (1, 1): 1.5, (2, 0): 3}),
            ("a,b\n2.000,1.5\n", {(1, 0): 2, (1, 1): 1.5}),
            ("a;b\n2.5;Preis 2,5x\n", {(1, 0): 2.5}),
            *((f"a;b\n2.000;{spelled}\n", {(1, 0): 2}) for spelled in (
                "5.5%", "$1.50", "2.5-", "1.5e3", "1.5 E3", "1,234,567", "1'234.50",
                "CHF 1'234.50", "1,234.56 BRL", "\u20ab1.50")),
            # A lone decimal point beside letters tells nothing: versions and chapters are
            # written so everywhere.
            ("a;b\n2.000;Version 2.5\n3;Kap. 3.2\n4;1.50 USD\n", {(2, 0): 3, (3, 0): 4}),
            # Nor does a comma beside words where a number alone tells: it may part a list.
            ("a\tb\n1.5\titems 3,4\n2.25\tpp. 12,13\n3\tApt 4,5\n",
             {(1, 0): 1.5, (2, 0): 2.25, (3, 0): 3}),
            ("a,b\n1.5,\"items 3,4\"\n2.25,Kap. 3.2\n", {(1, 0): 1.5, (2, 0): 2.25}),
            ("a;b\n1,5;Kap. 3.2\n2.000;7\n", {(2, 1): 7}),
            # Nothing tells the dot: parted by semicolons, as the offices of decimal commas part
            # their files, it may part thousands; parted otherwise, it is a decimal point.
            ("a;b\n2.000;3\n", {(1, 1): 3}),
            ("a;b\n412.345;0.500\n", {}),
            ('a,b\n1.250,7\n0.500,"1,234"\n', {(1, 0): 1.25, (1, 1): 7, (2, 0): 0.5}),
            ("a,b\n412.345,1.234\n7,8\n", {(1, 0): 412.345, (1, 1): 1.234, (2, 0): 7, (2, 1): 8}),
            ("a\tb\n2.000\t1 234\n", {(1, 0): 2}),
            ("Wert\n0.125\n1.000\n", {(1, 0): 0.125, (2, 0): 1}),
        ]
        for text, numbers in cases:
            with self.subTest(text=text):
                separator = ("\t" if "\t" in text else ";" if ";" in text else
                             "," if text.startswith("a,") else "\t")
                rows = csv.reader(io.StringIO(text, newline=""), delimiter=separator)
                expected = {(r, c): v for r, row in enumerate(rows)
                            for c, v in enumerate(row) if v != ""}
                expected.update(numbers)
                self.assertEqual(self.cells(text.encode())[1], expected)

    def both_roads(self, text):
        """The cells of the model of a CSV text imported whole, by A1 reference, after checking
        that the streamed import gives the same; and the rows that the cell elements of each
        road's export stand on."""
        source = self.folder / "roads.csv"
        source.write_text(text, encoding="utf-8")
        work = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        whole, streamed = streamed_import_test.both_roads(work, source)
        self.assertNotIsInstance(whole, int)
        self.assertEqual(streamed, whole)
        rows = {int("".join(c for c in at if c.isdigit())) for at in whole[3]["sheet1"]}
        return whole[0]["sheet1"], rows

    def test_a_unit_or_a_spaced_exponent_tells_a_decimal_comma_on_both_roads(self):
        # Whatever the letters or the currency sign beside a number spell, glued or spaced, before
        # or after it, a decimal comma with them tells the file's decimal mark, as one alone does,
        # and so does an exponent parted by a space: the dot of 2.000 then parts thousands.
        # Every number of a field tells, whatever words, units or signs stand around it.
        for spelled in ("1,50 RON", "1,50 BRL", "1,50 INR", "1,50 TL", "kn 1,50", "1,50 lei",
                        "1,50 руб.", "1,50 ₫", "SFr. 1,50", "1,50RON", "S/.1,50", "12,5 m²",
                        "1,5 kg", "1,5 E3", "1,5 e-3", "1,5 Mio. €", "1,5 Mrd. EUR",
                        "1,50 F CFA", "1,50 € netto", "1,50 € inkl. MwSt.", "ca. 1,5 kg",
                        "ab 1,50 €", "-1,50 € (Gutschrift)", "75,50 m2", "12,50 €/m2",
                        "1,5 l/100km", "1,50 kg CO2", "1.234,56 m2", "1,5 ± 0,1", "~1,5",
                        "1,5 ‰", "1,50″", "Preis ca. 1,50 € pro Stück"):
            for separator in ("\t", ","):
                text = as_csv([["Menge", "Preis"], ["2.000", spelled], ["7", "8"]], "\n",
                              delimiter=separator)
                with self.subTest(text=text):
                    cells, _ = self.both_roads(text)
                    self.assertEqual(cells, {"A1": "Menge", "B1": "Preis", "A2": "2.000",
                                             "B2": spelled, "A3": 7, "B3": 8})

    def test_blank_lines_at_the_end_make_no_rows_on_both_roads(self):
        # Lines of empty fields, as a sheet with formatted empty rows exports, and empty lines:
        # after the last line with text they are nothing; between lines they keep their rows.
        for tail in (";;\n" * 500, "\n" * 500, ";;\r\n\r\n" * 250, '"";""\n' * 300):
            with self.subTest(tail=tail[:8]):
                cells, rows = self.both_roads("a;b\n;;\n1;2,5\n" + tail)
                self.assertEqual(cells, {"A1": "a", "B1": "b", "A3": 1, "B3": "2,5"})
                self.assertEqual(rows, {1, 2, 3})

    def test_an_unclosed_quote_is_warned_of_by_its_line(self):
        _, cells = self.cells(b'a,b\nc,"d\ne,f\ng\n')
        self.assertEqual(cells[(1, 1)], '"d\ne,f\ng\n')
        warnings = [line for line in self.imported["retMsg"].splitlines() if "] W/" in line]
        self.assertTrue(any("line 2" in line for line in warnings), warnings)
        self.cells(b'a,"b\nc",d\n')
        self.assertNotIn("never closed", self.imported["retMsg"])

    def test_two_imports_of_a_file_give_the_same_model(self):
        source = self.folder / "in.csv"
        source.write_bytes(as_csv(ROWS, "\n").encode())
        models = []
        for n in range(2):
            model = self.folder / f"m{n}.pb"
            answer = program.respond({"doc_type": SHEET, "cmd_type": IMPORT, "out_type": 2,
                                      "src_path": source, "dst_path": model,
                                      "tmp_path": self.folder / "tmp"})
            self.assertEqual(answer["retCode"], 0, answer)
            models.append(model.read_bytes())
        self.assertEqual(models[0], models[1])

    def test_bytes_that_no_encoding_reads_are_refused(self):
        # Random bytes, and the first 16 bytes of a picture.
        source, model = self.folder / "noise.csv", self.folder / "m.pb"
        for data in [random.Random(59).randbytes(3000), bytes.fromhex(
                "89504e470d0a1a0a0000000d49484452")]:
            with self.subTest(data=data[:16]):
                source.write_bytes(data)
                answer = program.respond({"doc_type": SHEET, "cmd_type": IMPORT, "out_type": 2,
                                          "src_path": source, "dst_path": model,
                                          "tmp_path": self.folder / "tmp"})
                self.assertEqual(answer["retCode"], 32003, answer)
                self.assertFalse(model.exists())

    def test_a_file_past_the_byte_budget_is_refused(self):
        source = self.folder / "big.csv"
        with open(source, "wb") as out:
            out.truncate((256 << 20) + 1)
        answer = program.respond({"doc_type": SHEET, "cmd_type": IMPORT, "out_type": 2,
                                  "src_path": source, "dst_path": self.folder / "m.pb",
                                  "tmp_path": self.folder / "tmp"})
        self.assertNotEqual(answer["retCode"], 0)
        self.assertFalse((self.folder / "m.pb").exists())


if __name__ == "__main__":
    unittest.main()
