"""Legacy files of the corpus with a block of their main stream zeroed, as a disk or a transfer may
lose one, through the program: a conversion that gives far less than the file's own records hold
is warned of with what was lost, and one that gives none of it is refused."""

import pathlib
import shutil
import tempfile
import unittest

import compound
import corpus
import program
from program import IMPORT, JSON

KINDS = {".doc": 0, ".xls": 1, ".ppt": 4}
LEGACY = corpus.CORPUS / "legacy"
LOST = "that its records hold, and the rest is lost"


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class ZeroedLegacyBlockTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def imported(self, name, block):
        source = LEGACY / name
        data = source.read_bytes()
        if block is not None:
            data = compound.zeroed_block(data, compound.MAIN_STREAMS[source.suffix], block)
        damaged = self.folder / name
        damaged.write_bytes(data)
        return program.respond({"doc_type": KINDS[source.suffix], "cmd_type": IMPORT,
                                "out_type": JSON, "src_path": damaged,
                                "dst_path": self.folder / "model"})

    def test_a_conversion_that_lost_most_of_the_file_is_told(self):
        cases = [
            # The globals' blocks that list the sheets: the converter gives one empty sheet.
            ("poi-FactDoubleFunctionTestCaseData.xls", 5, 14034,
             "1 of the 2 sheets and 0 of the 43 cells of a value"),
            ("poi-49581.xls", 10, 14034, "1 of the 3 sheets and 0 of the 52 cells of a value"),
            # A block of a sheet's rows: the converter gives the cells of the other sheets.
            ("poi-49581.xls", 50, 0, "28 of the 52 cells of a value"),
            ("poi-atp.xls", 2, 14034, "0 of the 14 cells of a value"),
            # The block that held a sheet's BOF record: its BOUNDSHEET record still lists it, and
            # its DBCELL record leads to its cells.
            ("poi-45129.xls", 13, 14034, "0 of the 4 cells of a value"),
            # The block of a document's text: the converter makes fields of the zeros.
            ("poi-Bug28627.doc", 4, 14034, "0 of the 182 characters of text"),
            # A block of a Word 95 document's text, which lies in one run.
            ("poi-TestMickey.doc", 1, 0, "306 of the 562 characters of text"),
            # The block that held the head of a deck's slide list.
            ("poi-PictureTypeZero.ppt", 4, 0, "11 of the 12 slides"),
            # Whole files convert as they did, with no such warning.
            ("poi-49581.xls", None, 0, None),
            ("poi-Bug33519.doc", None, 0, None),
            ("poi-hyperlink.doc", None, 0, None),
            ("poi-PictureTypeZero.ppt", None, 0, None),
        ]
        for name, block, code, lost in cases:
            with self.subTest(name=name, block=block):
                answer = self.imported(name, block)
                self.assertEqual(answer["retCode"], code, answer["retMsg"])
                if lost is None:
                    self.assertNotIn(LOST, answer["retMsg"])
                    continue
                self.assertIn(f"its conversion gives {lost} {LOST}", program.printed(answer))
                if code:
                    self.assertIn(f"{name} cannot be converted: it is damaged: its conversion "
                                  "gives none of what its records hold", answer["retMsg"])

    def test_records_that_read_as_zeros_are_told_where_the_counts_do_not_show_it(self):
        cases = [
            # The block of a sheet's last rows, with the DBCELL record that leads to them.
            ("poi-atp.xls", 8, "stream Workbook reads as zeros from byte 4098"),
            # The block of a deck's last edit, which leads to its slides' latest text.
            ("poi-38256.ppt", 14, "stream PowerPoint Document reads as zeros from byte 7532"),
        ]
        for name, block, said in cases:
            with self.subTest(name=name, block=block):
                answer = self.imported(name, block)
                self.assertEqual(answer["retCode"], 0, answer["retMsg"])
                self.assertIn(f"the file is damaged: its {said}, where its records go on",
                              program.printed(answer))


if __name__ == "__main__":
    unittest.main()
