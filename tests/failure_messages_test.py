"""A failure tells a person what went wrong: its code and the response's form are the service's,
and its message, after them, is not empty and names the file involved."""

import pathlib
import tempfile
import unittest

import program
from program import IMPORT, JSON, WORD

NOT_A_PACKAGE = b"plain words, not a package"
# The start of a package whose end, with its directory, is cut off.
TRUNCATED = b"PK\x03\x04" + bytes(26) + b"word/document.xml" + bytes(64)

# The source's name and bytes (None: no such file), the code, and whether the message names it.
CASES = [
    ("missing.docx", None, 14002),
    ("words.docx", NOT_A_PACKAGE, 10019),
    ("cut.docx", TRUNCATED, 10019),
]


class FailureMessageTest(unittest.TestCase):
    def test_each_failure_says_what_went_wrong(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, content, code in CASES:
                with self.subTest(source=name):
                    source = pathlib.Path(folder, name)
                    if content is not None:
                        source.write_bytes(content)
                    response = program.respond({
                        "doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                        "src_path": source, "dst_path": pathlib.Path(folder, "model.json")})
                    self.assertEqual(list(response), ["retCode", "retMsg"])
                    self.assertEqual(response["retCode"], code)
                    message = response["retMsg"].rpartition("Error:[")[2]
                    self.assertTrue(message.rstrip("]").strip(), response["retMsg"])
                    self.assertIn(str(source), message)

    def test_a_model_that_cannot_be_written_says_where_and_why(self):
        with tempfile.TemporaryDirectory() as folder:
            for doc_type, name, text in [(WORD, "page.html", "<p>Words</p>"), (1, "t.csv", "a,1\n")]:
                with self.subTest(source=name):
                    source = pathlib.Path(folder, name)
                    source.write_text(text)
                    model = pathlib.Path(folder, "no", "model.json")
                    response = program.respond({
                        "doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON,
                        "src_path": source, "dst_path": model})
                    self.assertEqual(list(response), ["retCode", "retMsg"])
                    self.assertEqual(response["retCode"], 1009)
                    self.assertIn(f"Error:[{model} cannot be written: No such file or directory]",
                                  response["retMsg"])


if __name__ == "__main__":
    unittest.main()
