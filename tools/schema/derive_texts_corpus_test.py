"""The committed texts are what derive_texts.py makes of the published schemas."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
COMMITTED = TOOLS.parents[1] / "library/collab/ooxml/pb"


class DeriveTextsTest(unittest.TestCase):
    def test_committed_texts_are_up_to_date(self):
        output = Path(self.enterContext(tempfile.TemporaryDirectory()))
        schemas = Path(os.environ["BREVANE_SHARED_DIR"]) / "schemas"
        subprocess.run([sys.executable, "-B", TOOLS / "derive_texts.py", schemas, output],
                       check=True)
        derived = [path.relative_to(output) for path in output.glob("*/*")]
        self.assertEqual(len(derived), 59)
        stale = [path for path in derived
                 if (output / path).read_bytes() != (COMMITTED / path).read_bytes()]
        self.assertEqual(stale, [])


if __name__ == "__main__":
    unittest.main()
