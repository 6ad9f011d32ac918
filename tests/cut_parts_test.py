"""Parts of a word document that break off inside a paragraph: what the part completed is kept, the
result is a whole package, and the log says how far the part was read."""

import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import docx
import program
from program import BYTES, EXPORT, IMPORT, W2W, WORD

NAMESPACES = f'xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}"'
CUT = "<w:p><w:r><w:t>tru"
BODY = "<w:p><w:r><w:t>main</w:t></w:r></w:p>"


def part(name, content_type, relationship, root, content):
    return docx.Part(name, content_type, relationship, "rId20",
                     f"<w:{root} {NAMESPACES}>{content}{CUT}")


# Of each case: the parts, the body, the section's references, and the texts the result keeps.
CASES = {
    "header": ([part("header1.xml", "header+xml", "header", "hdr", docx.paragraphs("head"))],
               BODY, '<w:headerReference w:type="default" r:id="rId20"/>', ["head", "main"]),
    "footer": ([part("footer1.xml", "footer+xml", "footer", "ftr", docx.paragraphs("foot"))],
               BODY, '<w:footerReference w:type="default" r:id="rId20"/>', ["foot", "main"]),
    "footnotes": ([part("footnotes.xml", "footnotes+xml", "footnotes", "footnotes",
                        '<w:footnote w:id="1">' + docx.paragraphs("first note", "second")
                        + '</w:footnote><w:footnote w:id="2">' + docx.paragraphs("kept"))],
                  '<w:p><w:r><w:t>main</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
                  '<w:r><w:footnoteReference w:id="2"/></w:r></w:p>', "",
                  ["first note", "second", "kept", "main"]),
    "comments": ([part("comments.xml", "comments+xml", "comments", "comments",
                       '<w:comment w:id="0" w:author="a">' + docx.paragraphs("said"))],
                 '<w:p><w:commentRangeStart w:id="0"/><w:r><w:t>main</w:t></w:r>'
                 '<w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r></w:p>',
                 "", ["said", "main"]),
}


OPEN_ALL = """
import sys, docx
for path in sys.argv[1:]:
    document = docx.Document(path)
    for section in document.sections:
        section.header.paragraphs, section.footer.paragraphs
"""


def unresolved_ids(path):
    """The r:id values of the package's XML parts that their relationships do not name."""
    missing = []
    with zipfile.ZipFile(path) as package:
        names = set(package.namelist())
        for name in names:
            if not name.endswith(".xml") or name.startswith("["):
                continue
            folder, base = name.rsplit("/", 1) if "/" in name else ("", name)
            rels = f"{folder}/_rels/{base}.rels" if folder else f"_rels/{base}.rels"
            ids = set(re.findall(r'Id="([^"]+)"', package.read(rels).decode())) \
                if rels in names else set()
            for used in re.findall(r'\br:(?:id|embed|link)="([^"]*)"', package.read(name).decode()):
                if used not in ids:
                    missing.append((name, used))
            # A reference without its id is as broken as one whose id names nothing.
            for tag in re.findall(r"<w:(?:header|footer)Reference\b[^>]*>",
                                  package.read(name).decode()):
                if "r:id=" not in tag:
                    missing.append((name, tag))
    return missing


def texts(path):
    with zipfile.ZipFile(path) as package:
        return "".join(package.read(n).decode() for n in package.namelist()
                       if n.startswith("word/") and n.endswith(".xml"))


class CutPartsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def results(self, source):
        """The export after an import, and the one-step trip, of `source`, with their messages."""
        model, exported, tripped = (self.folder / f"{source.stem}{s}"
                                    for s in (".pb", "-export.docx", "-trip.docx"))
        imported = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": BYTES,
                                    "src_path": source, "dst_path": model})
        self.assertEqual(imported["retCode"], 0, imported)
        export = program.respond({"doc_type": WORD, "cmd_type": EXPORT, "src_path": model,
                                  "dst_path": exported})
        trip = program.respond({"doc_type": WORD, "cmd_type": W2W, "src_path": source,
                                "dst_path": tripped})
        return [(exported, imported["retMsg"] + export["retMsg"], export),
                (tripped, trip["retMsg"], trip)]

    def test_a_story_part_cut_in_a_paragraph_keeps_what_it_completed(self):
        outputs = []
        for name, (parts, body, section, kept) in CASES.items():
            with self.subTest(part=name):
                source = docx.write(self.folder / f"{name}.docx", body, parts=parts,
                                    section=section)
                for output, messages, answer in self.results(source):
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertEqual(program.error_lines(answer), [])
                    self.assertIn(f"part /word/{parts[0].name} is read as far as it goes",
                                  messages)
                    self.assertEqual(unresolved_ids(output), [])
                    for text in kept:
                        self.assertIn(f">{text}<", texts(output))
                    self.assertNotIn("tru", texts(output))
                    outputs.append(output)
        # Every output opens in python-docx, and in LibreOffice.
        program.judge(OPEN_ALL, *outputs)
        if shutil.which("soffice"):
            profile = (self.folder / "profile").as_uri()
            subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless",
                            "--convert-to", "pdf", "--outdir", self.folder, *outputs],
                           capture_output=True, timeout=300, check=True)
            for output in outputs:
                self.assertTrue(output.with_suffix(".pdf").exists(), output)

    def test_a_main_document_cut_in_a_paragraph_fails_the_job(self):
        source = self.folder / "main.docx"
        docx.write(source, BODY)
        with zipfile.ZipFile(source) as package:
            items = {n: package.read(n) for n in package.namelist()}
        items["word/document.xml"] = f"<w:document {NAMESPACES}><w:body>{BODY}{CUT}".encode()
        with zipfile.ZipFile(source, "w") as package:
            for item, content in items.items():
                package.writestr(item, content)
        for command in (IMPORT, W2W):
            with self.subTest(command=command):
                target = self.folder / f"main-{command}.out"
                answer = program.respond({"doc_type": WORD, "cmd_type": command,
                                          "out_type": BYTES, "src_path": source,
                                          "dst_path": target})
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertIn("location: /word/document.xml", answer["retMsg"])
                self.assertFalse(target.exists())

if __name__ == "__main__":
    unittest.main()
