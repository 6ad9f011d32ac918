"""What the tests of plain text, HTML and Markdown imports share: each file is imported
through the real program, exported again, and the .docx read with python-docx or its
parts, beside an independent reading of the source."""

import pathlib
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import program
from program import EXPORT, IMPORT, JSON, WORD

READ_PARAGRAPHS = """
import sys, docx
print(repr([p.text for p in docx.Document(sys.argv[1]).paragraphs]))
"""

# Python's own decoding and line split of a text file.
TEXT = "Grüße, 日本語 and 中文\ttab\nsecond line\r\nthird\rfourth\n\nlast"

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Page</title></head>
<body>
<h1>Title of the page</h1>
<p>First <b>bold</b> and <i>italic</i> words, x&nbsp;y.</p>
<ul><li>one</li><li>two</li></ul>
<ol><li>first</li><li>second</li></ol>
<p>A <a href="https://example.com/">link</a> inside.</p>
<pre>code line 1
code line 2</pre>
<blockquote>quoted text</blockquote>
<div>Grüße, 日本語</div>
</body></html>
"""

TABLE_PAGE = """<html><body><p>Before <b>bold</b> and <i>italic</i>.</p>
<table border="1"><tr><th>h1</th><th>h2</th></tr><tr><td>a</td><td>b</td></tr>
<tr><td>c</td><td>d</td></tr></table>
<ol><li>one</li><li>two</li><li>three</li></ol></body></html>
"""

W_MAIN = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


class TextImportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_file(self, source):
        """The response of importing `source` into the folder's model file."""
        return program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                "dst_path": self.folder / "model.json", "out_type": JSON})

    def export_model(self):
        """The .docx exported from the folder's model file."""
        exported = self.folder / "out.docx"
        flags = {"doc_type": WORD, "cmd_type": EXPORT, "src_path": self.folder / "model.json",
                 "dst_path": exported}
        self.assertEqual(program.respond(flags)["retCode"], 0)
        return exported

    def read_page(self, page, script):
        """What `script` prints of the .docx of the HTML `page`; it has the package as `z` and the
        main namespace as `W`."""
        source = self.folder / "page.html"
        source.write_text(page)
        return program.judge(
            "import sys, zipfile\nfrom xml.etree import ElementTree\n"
            "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
            "z = zipfile.ZipFile(sys.argv[1])\n" + script, self.export(source))

    def export(self, source):
        """The .docx of `source`, imported and exported again; both must succeed."""
        response = self.import_file(source)
        self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
        self.assertEqual(program.error_lines(response), [])
        return self.export_model()

    def export_text(self, name, text):
        """The .docx of a source named `name` that holds `text`."""
        source = self.folder / name
        source.write_text(text, encoding="utf-8")
        return self.export(source)

    def exported_parts(self, name, text, *parts):
        """The parsed parts of the .docx of a source named `name` that holds `text`."""
        with zipfile.ZipFile(self.export_text(name, text)) as package:
            return [ElementTree.fromstring(package.read(part)) for part in parts]

    def round_trip(self, source):
        """The response of the import and the paragraph texts of the exported .docx."""
        response = self.import_file(source)
        if response["retCode"] != 0:
            return response, None
        self.assertEqual(program.error_lines(response), [])
        return response, eval(program.judge(READ_PARAGRAPHS, self.export_model()))
