"""The exports of each text road, opened again by LibreOffice and checked for the faults that a
reader may refuse or repair."""

import shutil
import subprocess
import unittest

import program
import text_imports
from text_imports import READ_PARAGRAPHS, TEXT, PAGE, TABLE_PAGE

# Faults of a .docx that a reader may refuse or repair: a grid column without a positive width, a
# list level outside 0-8 or one that its numbering does not define, an extent or offset outside its
# field's range, a relationship id that its part does not have.
CHECK_FIELDS = """
import sys, zipfile
from xml.etree import ElementTree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
COORDINATE = 27273042316900
faults = []
for path in sys.argv[1:]:
    package = zipfile.ZipFile(path)
    defined = {}  # numbering instance: the levels its abstract numbering defines
    if "word/numbering.xml" in package.namelist():
        numbering = ElementTree.fromstring(package.read("word/numbering.xml"))
        abstract = {a.get(W + "abstractNumId"): {l.get(W + "ilvl") for l in a.iter(W + "lvl")}
                    for a in numbering.iter(W + "abstractNum")}
        defined = {n.get(W + "numId"): abstract.get(n.find(W + "abstractNumId").get(W + "val"),
                                                    set())
                   for n in numbering.iter(W + "num")}
    for number in ElementTree.fromstring(package.read("word/document.xml")).iter(W + "numPr"):
        num, ilvl = number.find(W + "numId"), number.find(W + "ilvl")
        if num is not None and num.get(W + "val") != "0" and (ilvl is None or ilvl.get(
                W + "val") not in defined.get(num.get(W + "val"), set())):
            faults.append(f"{path.rsplit('/', 1)[-1]} level {ElementTree.tostring(number)}")
    parts = [n for n in package.namelist() if n.startswith("word/") and n.endswith(".xml")]
    for name in parts:
        folder, base = name.rsplit("/", 1)
        rels = f"{folder}/_rels/{base}.rels"
        ids = ({r.get("Id") for r in ElementTree.fromstring(package.read(rels))}
               if rels in package.namelist() else set())
        for e in ElementTree.fromstring(package.read(name)).iter():
            where = f"{path.rsplit('/', 1)[-1]} {name} {e.tag.rsplit('}', 1)[-1]}"
            faults += [f"{where} {key}={value!r}" for key, value in e.attrib.items()
                       if key.startswith(R) and (not value or value not in ids)]
            if e.tag == W + "gridCol" and not int(e.get(W + "w", "0")) > 0:
                faults.append(f"{where} {e.get(W + 'w')}")
            elif e.tag == W + "ilvl" and not 0 <= int(e.get(W + "val")) <= 8:
                faults.append(f"{where} {e.get(W + 'val')}")
            elif e.tag == W + "lvl" and not 0 <= int(e.get(W + "ilvl")) <= 8:
                faults.append(f"{where} {e.get(W + 'ilvl')}")
            elif e.tag in (WP + "extent", A + "ext", A + "chExt") and not all(
                    0 <= int(e.get(a)) <= COORDINATE for a in ("cx", "cy")):
                faults.append(f"{where} {e.attrib}")
            elif e.tag in (A + "off", A + "chOff") and not all(
                    abs(int(e.get(a))) <= COORDINATE for a in ("x", "y")):
                faults.append(f"{where} {e.attrib}")
            elif e.tag == WP + "docPr" and not 0 <= int(e.get("id")) < 2**32:
                faults.append(f"{where} {e.get('id')}")
print(repr(faults))
"""

# Picture addresses that the import keeps but never fetches: remote ones of each kind, inline data
# and names of local files.
UNFETCHED = ["https://example.invalid/a.svg", "https://example.invalid/b.png",
             "data:image/png;base64,iVBORw0KGgo=", "picture.png", "/etc/hostname"]

# Sources of each road for a reader to open again: lists nested beyond nine levels, spans and
# lengths out of every range, pictures with such sizes, and Markdown of each extension.
REOPENED = {
    "text.txt": TEXT,
    "page.html": PAGE,
    "table.html": TABLE_PAGE,
    "spans.html": '<table border="1"><tr><td colspan="2147483647" rowspan="2147483647" '
                  'width="1e30px" style="border:1e30px solid">a</td><td>b</td></tr>'
                  '<tr><td style="width:-5px">c</td></tr></table>',
    "nested.html": "<ul><li>x" * 20 + "<ol><li>y</li></ol>",
    "levels.html": "<html><head><style>@list l0:level1{mso-level-number-format:bullet}\n"
                   "@list l0:level12{mso-level-number-format:bullet}</style></head><body>"
                   "<p style='mso-list:l0 level12 lfo1'>deep</p>"
                   "<p style='mso-list:l0 level1 lfo1'>top</p></body></html>",
    "pictures.html": '<p>a<img src="https://example.org/a.png" width="1e30px" height="99999999999">'
                     '<img src="https://example.org/b.png" style="width:-5px;height:1e30px">'
                     '<img src="https://example.org/c.png" width="0" height="0"></p>',
    "notes.md": "# Title\n\nSome *italic*, **bold**, `code`, ~~struck~~, https://example.com and "
                "[a link](other.md).\n\n" + "".join("  " * i + "- level\n" for i in range(12)) +
                "\n- [x] done\n- [ ] open\n\n> quoted\n\n```\ncode\nblock\n```\n\n"
                "| a | b |\n|---|:-:|\n| 1 | 2 |\n\n![picture](https://example.org/p.png)\n",
    "unfetched.md": "".join(f"![{n}]({a}) " for n, a in enumerate(UNFETCHED)),
    "unfetched.html": "".join(f'<p><img src="{a}" alt="{n}"></p>' for n, a in enumerate(UNFETCHED)),
}


class TextReopenedTest(text_imports.TextImportTest):
    @unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
    def test_libreoffice_reopens_every_export(self):
        exported = []
        for name, text in REOPENED.items():
            source = self.folder / name
            source.write_text(text, encoding="utf-8")
            # Each export of the folder overwrites the last one, so each is moved aside.
            exported.append(self.export(source).rename(self.folder / f"{source.stem}.docx"))
        self.assertEqual(eval(program.judge(CHECK_FIELDS, *exported)), [])
        converted = self.folder / "converted"
        subprocess.run(["soffice", f"-env:UserInstallation=file://{self.folder}/profile",
                        "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                        converted, *exported], capture_output=True, timeout=240, check=False)
        for package in exported:
            with self.subTest(package=package.name):
                text = (converted / f"{package.stem}.txt").read_text(encoding="utf-8-sig")
                for paragraph in eval(program.judge(READ_PARAGRAPHS, package)):
                    self.assertIn(paragraph.strip(), text)


if __name__ == "__main__":
    unittest.main()
