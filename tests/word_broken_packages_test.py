"""Word documents that lack a relationship, through the program: the import and the one-step trip
answer 0, keep the rest and warn, in words, of what each reference names that the package lacks.
A hyperlink's relationship to an address that does not say that it leads outside still leads
there."""

import pathlib
import re
import shutil
import tempfile
import unittest
import zipfile

import corpus
import docx
import program
from program import BYTES, IMPORT, W2W, WORD

WATERMARKED = corpus.CORPUS / "docx" / "open-xml-sdk-picture_watermark_with_scale_50_and_not_washout.docx"
EMPTY_RELATIONSHIPS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'relationships"/>')

# name: (the parts that change, each to its new text, and the warning that each job must give)
CASES = {
    "a template link whose relationship is gone": (
        {"word/settings.xml": lambda xml: xml.replace(
            "<w:defaultTabStop ", '<w:attachedTemplate r:id="rId9"/><w:defaultTabStop ', 1)},
        'the link of w:attachedTemplate of /word/settings.xml names the relationship "rId9", '
        "which the part lacks; the link is left out"),
    "a VML picture whose relationship is gone": (
        {"word/_rels/header2.xml.rels": lambda xml: EMPTY_RELATIONSHIPS},
        'a VML picture of /word/header2.xml names the relationship "rId1", which the part lacks; '
        "it is left out"),
}


class WordBrokenPackagesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def broken(self, changes):
        path = self.folder / "in.docx"
        with zipfile.ZipFile(WATERMARKED) as source, zipfile.ZipFile(path, "w") as target:
            for name in source.namelist():
                data = source.read(name)
                if name in changes:
                    data = changes[name](data.decode()).encode()
                target.writestr(name, data)
        return path

    def warnings(self, command, source, output, **flags):
        answer = program.respond({"doc_type": WORD, "cmd_type": command, "src_path": source,
                                  "dst_path": output, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)
        return re.findall(r" W/[^:]*:(.*?)(?:\x1b|$)", program.printed(answer), re.MULTILINE)

    def test_a_reference_whose_relationship_is_gone_is_warned_of_by_name(self):
        for name, (changes, warning) in CASES.items():
            with self.subTest(name):
                source = self.broken(changes)
                for command, output, flags in ((IMPORT, "model.pb", {"out_type": BYTES}),
                                               (W2W, "out.docx", {})):
                    warnings = [line.strip() for line in
                                self.warnings(command, source, self.folder / output, **flags)]
                    self.assertIn(warning, warnings, command)

    def test_a_hyperlink_to_an_address_without_its_target_mode_keeps_it(self):
        # Some writers leave TargetMode="External" out of a hyperlink's relationship: an address
        # with a scheme names no part, so the link keeps it, and nothing is said to be missing.
        addresses = ["https://example.com/a?b=1", "mailto:a@b.test", "file:///srv/a.docx",
                     "ftp://files.test/a"]
        links = "".join(f'<w:hyperlink r:id="rIdL{n}"><w:r><w:t>link {n}</w:t></w:r>'
                        "</w:hyperlink>" for n in range(len(addresses)))
        source = self.folder / "links.docx"
        with zipfile.ZipFile(docx.write(self.folder / "plain.docx", f"<w:p>{links}</w:p>")) as plain, \
                zipfile.ZipFile(source, "w") as target:
            for name in plain.namelist():
                target.writestr(name, plain.read(name))
            target.writestr("word/_rels/document.xml.rels", docx.relationships_xml(
                [(f"rIdL{n}", address, "hyperlink") for n, address in enumerate(addresses)]))
        output = self.folder / "out.docx"
        warnings = self.warnings(W2W, source, output)
        self.assertFalse([line for line in warnings if "in the package" in line], warnings)
        with zipfile.ZipFile(output) as written:
            document = written.read("word/document.xml").decode()
        for address in addresses:
            self.assertIn(f"HYPERLINK &quot;{address}&quot;", document.replace("&amp;", "&"))


if __name__ == "__main__":
    unittest.main()
