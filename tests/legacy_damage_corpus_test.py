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
                self.assertIn(f"its conversion gives {lost} {LOST}", answer["retMsg"])
                if code:
                    self.assertIn(f"{name} cannot be converted: it is damaged: its conversion "
                                  "gives none of what its records hold", answer["retMsg"])


if __name__ == "__main__":
    unittest.main()
