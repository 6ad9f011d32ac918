"""Custom XML data (the items of a data store, each with its properties) through the program, for
every document kind: no model holds it, so the import leaves each item out unread, with a warning
that names it, and an item that is not well formed fails nothing."""

import pathlib
import posixpath
import shutil
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import docx
import program
from pictured import KINDS, WORD, Kind, entries
from program import BYTES, EXPORT, IMPORT, W2W

PACKAGE_RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships"
CUSTOM_XML = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml"
COVER_PAGE = "http://schemas.microsoft.com/office/2006/coverPageProps"
# The store of a cover page's publish date and abstract, by Word's fixed item id.
ITEM_ID = "{55AF091B-3C7A-41E3-B477-F2FDAA23CFDA}"

WELL_FORMED = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               f'<CoverPageProperties xmlns="{COVER_PAGE}"><PublishDate>2026-12-31</PublishDate>'
               "<Abstract>Our year</Abstract></CoverPageProperties>").encode()
ITEMS = {
    "well formed": WELL_FORMED,
    "not well formed": b"<CoverPageProperties><PublishDate></CoverPageProperties>",
    "not XML": b"\x00\x01PK not xml",
}
PROPERTIES = (
    '<ds:datastoreItem ds:itemID="' + ITEM_ID + '" xmlns:ds="http://schemas.openxmlformats.org/'
    f'officeDocument/2006/customXml"><ds:schemaRefs><ds:schemaRef ds:uri="{COVER_PAGE}"/>'
    "</ds:schemaRefs></ds:datastoreItem>").encode()
ITEM_RELATIONSHIPS = (
    f'<Relationships xmlns="{PACKAGE_RELATIONSHIPS}"><Relationship Id="rId1" Type="http://schemas.'
    'openxmlformats.org/officeDocument/2006/relationships/customXmlProps" '
    'Target="itemProps1.xml"/></Relationships>').encode()
MAIN_RELATIONSHIPS = {"docx": "word/_rels/document.xml.rels", "xlsx": "xl/_rels/workbook.xml.rels",
                      "pptx": "ppt/_rels/presentation.xml.rels"}

# A cover page's abstract, bound to the item: its reader fills it from the store when it finds one.
BOUND_CONTROL = (
    f'<w:sdt><w:sdtPr><w:dataBinding w:prefixMappings="xmlns:ns0=\'{COVER_PAGE}\'" '
    f'w:xpath="/ns0:CoverPageProperties[1]/ns0:Abstract[1]" w:storeItemID="{ITEM_ID}"/>'
    f"<w:text/></w:sdtPr><w:sdtContent>{docx.paragraphs('Our year')}</w:sdtContent></w:sdt>")
BOUND = Kind(WORD, "docx",
             lambda path: docx.write(path, "<w:p>" + docx.inline_picture("rId7") + "</w:p>"
                                     + BOUND_CONTROL, picture=True), "word/media/image1.png")
W = f"{{{docx.MAIN}}}"


def with_item(kind, path, item):
    """The package of `kind` at `path`, its main part relating customXml/item1.xml (`item`) with
    its properties."""
    kind.write(path)
    with zipfile.ZipFile(path) as archive:
        files = {name: archive.read(name) for name in archive.namelist()}
    main = MAIN_RELATIONSHIPS[kind.extension]
    files[main] = files[main].replace(b"</Relationships>", (
        f'<Relationship Id="rIdX1" Type="{CUSTOM_XML}" Target="../customXml/item1.xml"/>'
        "</Relationships>").encode())
    files["[Content_Types].xml"] = files["[Content_Types].xml"].replace(b"</Types>", (
        '<Override PartName="/customXml/item1.xml" ContentType="application/xml"/>'
        '<Override PartName="/customXml/itemProps1.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.customXmlProperties+xml"/></Types>').encode())
    files["customXml/item1.xml"] = item
    files["customXml/itemProps1.xml"] = PROPERTIES
    files["customXml/_rels/item1.xml.rels"] = ITEM_RELATIONSHIPS
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in files.items():
            archive.writestr(name, content)
    return path


def missing_targets(package):
    """The internal targets of the package's relationships that it does not hold."""
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        missing = []
        for name in names:
            if not name.endswith(".rels"):
                continue
            folder = posixpath.dirname(posixpath.dirname(name))
            for relationship in ElementTree.fromstring(archive.read(name)):
                target = relationship.get("Target")
                if relationship.get("TargetMode") == "External":
                    continue
                path = posixpath.normpath(target[1:] if target.startswith("/")
                                          else posixpath.join(folder, target))
                if path not in names:
                    missing.append(path)
        return missing


class CustomXmlDataTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, kind, command, source, target, **flags):
        # The model's pictures lie in a folder of their own, named as their references.
        resources = dict.fromkeys(("tmp_path", "img_uri_pattern", "att_uri_pattern"),
                                  self.folder / "resources")
        answer = program.respond({"doc_type": kind.doc_type, "cmd_type": command,
                                  "src_path": source, "dst_path": target, **resources, **flags})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(program.error_lines(answer), [])
        return answer

    def test_an_item_is_left_out_with_a_warning_and_fails_nothing(self):
        warning = "custom XML part /customXml/item1.xml is left out"
        cases = [(kind, form, item) for kind in KINDS for form, item in ITEMS.items()]
        cases.append((BOUND, "bound by a content control", WELL_FORMED))
        for kind, form, item in cases:
            with self.subTest(kind=kind.extension, item=form):
                source = with_item(kind, self.folder / f"in.{kind.extension}", item)
                model = self.folder / "model.pb"
                outputs = [self.folder / f"out.{kind.extension}",
                           self.folder / f"w2w.{kind.extension}"]
                imported = self.job(kind, IMPORT, source, model, out_type=BYTES)
                self.assertEqual(imported["retMsg"].count(warning), 1, imported["retMsg"])
                self.job(kind, EXPORT, model, outputs[0])
                self.assertIn(warning, self.job(kind, W2W, source, outputs[1])["retMsg"])
                for output in outputs:
                    self.assertIn(docx.PICTURE_BYTES, entries(output), output.name)
                    self.assertEqual(missing_targets(output), [], output.name)
                    if kind is not BOUND:
                        continue
                    # The control keeps its text, and its binding for a store put back later.
                    with zipfile.ZipFile(output) as archive:
                        [control] = ElementTree.fromstring(
                            archive.read("word/document.xml")).iter(W + "sdt")
                    binding = control.find(f"{W}sdtPr/{W}dataBinding")
                    self.assertEqual(binding.get(W + "storeItemID"), ITEM_ID, output.name)
                    self.assertEqual("".join(control.find(W + "sdtContent").itertext()),
                                     "Our year", output.name)


if __name__ == "__main__":
    unittest.main()
