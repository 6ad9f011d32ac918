"""Packages of the corpus with one part cut right after a whole element or inside a tag, damaged,
given another kind's root element or another part's bytes, stored in a ZIP entry that fails its
checksum or does not inflate, or typed as what it is not. A part that ends early is refused,
naming it, or kept as far as it goes with a warning that names it and says that its end is
missing; a part that the rest of the package does without, damaged, and an emptied worksheet
refuse nothing; a chart cut before its axes leaves no chart that
a reader cannot open. Of a picture and its fallback, taking out one leaves the other in the
output, led to by its frame, with a warning that names the part that is gone. Each road (import and
export, w2w, and the streamed import of workbooks and decks) is judged as the sweep of broken
packages judges it, by readers outside the program. A main part of another kind is refused by
name; a picture whose entry cannot be read is left out with a warning that names it, and no list
of copies names it."""

import pathlib
import re
import shutil
import tempfile
import unittest
import zipfile

import broken_packages
import corpus

# What becomes of the package: kept, kept with every text that the part holds before its cut, or
# refused.
KEPT, TEXTS_KEPT, REFUSED = "kept", "texts kept", "refused"
TEXT = re.compile(rb"<(?:\w+:)?t(?:\s[^>]*)?>([^<]+)</(?:\w+:)?t>")
GARBLED, CUT, EMPTY, TYPED = "garbled", "cut", "empty", "typed"
TORN, FOREIGN, SWAPPED, CHECKSUM, FLIPPED = "torn", "foreign", "swapped", "checksum", "flipped"

# Of each row: the package, the breakage, the part, where a cut falls (right after the given
# occurrence of the end tag, counted from 1, and so many bytes back where a number follows), or
# the part whose bytes it is given, and what becomes of the package. A picture typed as
# XML is kept as the package holds it (a thumbnail is not carried by any output).
ROWS = {
    # A part that ends early.
    "shared strings cut after a string": (
        "xlsx/poi-DateFormatTests.xlsx", CUT, "xl/sharedStrings.xml", (b"</si>", 30), TEXTS_KEPT),
    "styles cut after a cell format": (
        "xlsx/poi-DateFormatTests.xlsx", CUT, "xl/styles.xml", (b"</xf>", 3), KEPT),
    "a worksheet cut after a row": (
        "xlsx/poi-DateFormatTests.xlsx", CUT, "xl/worksheets/sheet1.xml", (b"</row>", 2),
        REFUSED),
    "a slide cut after a shape": (
        "pptx/python-pptx-txt-text-frame.pptx", CUT, "ppt/slides/slide1.xml", (b"</p:sp>", 2),
        TEXTS_KEPT),
    "a slide master cut after its shapes": (
        "pptx/python-pptx-txt-text-frame.pptx", CUT, "ppt/slideMasters/slideMaster1.xml",
        (b"</p:cSld>", 1), REFUSED),
    "the content types cut after a type": (
        "pptx/python-pptx-txt-text-frame.pptx", CUT, "[Content_Types].xml", (b"/>", 4), REFUSED),
    "a header cut after a paragraph": (
        "docx/open-xml-sdk-Comment042.docx", CUT, "word/header1.xml", (b"</w:p>", 2), TEXTS_KEPT),
    "shared strings cut inside an end tag": (
        "xlsx/poi-DateFormatTests.xlsx", TORN, "xl/sharedStrings.xml", (b"</si>", 30, 2),
        TEXTS_KEPT),
    "a slide's relationships cut inside a tag": (
        "pptx/python-pptx-txt-text-frame.pptx", TORN, "ppt/slides/_rels/slide1.xml.rels",
        (b"/>", 1, 9), KEPT),
    "a document's relationships cut inside a tag": (
        "docx/open-xml-sdk-Comment042.docx", TORN, "word/_rels/document.xml.rels", (b"/>", 2, 9),
        REFUSED),
    # A part of another kind's root element, or another part's bytes.
    "a document of no office kind": (
        "docx/open-xml-sdk-Comment042.docx", FOREIGN, "word/document.xml", None, REFUSED),
    "a document that holds its settings": (
        "docx/open-xml-sdk-Comment042.docx", SWAPPED, "word/document.xml", "word/settings.xml",
        REFUSED),
    "a workbook that holds its styles": (
        "xlsx/poi-DateFormatTests.xlsx", SWAPPED, "xl/workbook.xml", "xl/styles.xml", REFUSED),
    "a presentation of no office kind": (
        "pptx/python-pptx-txt-text-frame.pptx", FOREIGN, "ppt/presentation.xml", None, REFUSED),
    "a slide master that holds a layout": (
        "pptx/python-pptx-txt-text-frame.pptx", SWAPPED, "ppt/slideMasters/slideMaster1.xml",
        "ppt/slideLayouts/slideLayout1.xml", REFUSED),
    "shared strings that hold the styles": (
        "xlsx/poi-DateFormatTests.xlsx", SWAPPED, "xl/sharedStrings.xml", "xl/styles.xml", KEPT),
    "extended properties of no office kind": (
        "docx/open-xml-sdk-Comment042.docx", FOREIGN, "docProps/app.xml", None, KEPT),
    "a header of no office kind": (
        "docx/open-xml-sdk-Comment042.docx", FOREIGN, "word/header1.xml", None, KEPT),
    "a slide that holds the theme": (
        "pptx/python-pptx-txt-text-frame.pptx", SWAPPED, "ppt/slides/slide2.xml",
        "ppt/theme/theme1.xml", KEPT),
    "an empty content types part": (
        "xlsx/poi-DateFormatTests.xlsx", EMPTY, "[Content_Types].xml", None, REFUSED),
    # A part whose ZIP entry fails its checksum or does not inflate.
    "a worksheet whose entry fails its checksum": (
        "xlsx/poi-DateFormatTests.xlsx", CHECKSUM, "xl/worksheets/sheet1.xml", None, REFUSED),
    "a header whose entry fails its checksum": (
        "docx/open-xml-sdk-Comment042.docx", CHECKSUM, "word/header1.xml", None, KEPT),
    "footnotes whose entry does not inflate": (
        "docx/open-xml-sdk-Comment042.docx", FLIPPED, "word/footnotes.xml", 40, KEPT),
    # A part that the rest does without.
    "half the extended properties": (
        "xlsx/poi-DateFormatTests.xlsx", GARBLED, "docProps/app.xml", None, KEPT),
    "a garbled calculation chain": (
        "xlsx/poi-DateFormatTests.xlsx", GARBLED, "xl/calcChain.xml", None, KEPT),
    "an emptied worksheet": (
        "xlsx/poi-DateFormatTests.xlsx", EMPTY, "xl/worksheets/sheet2.xml", None, KEPT),
    "a garbled theme of a workbook": (
        "xlsx/open-xml-sdk-basicspreadsheet.xlsx", GARBLED, "xl/theme/theme1.xml", None, KEPT),
    "a garbled drawing": (
        "xlsx/open-xml-sdk-basicspreadsheet.xlsx", GARBLED, "xl/drawings/drawing1.xml", None,
        KEPT),
    "a garbled chart of a workbook": (
        "xlsx/open-xml-sdk-basicspreadsheet.xlsx", GARBLED, "xl/charts/chart1.xml", None, KEPT),
    "garbled relationships of a worksheet": (
        "xlsx/xlsxwriter-chart_format31.xlsx", GARBLED, "xl/worksheets/_rels/sheet1.xml.rels",
        None, KEPT),
    "a thumbnail of a workbook typed as XML": (
        "xlsx/poi-60709.xlsx", TYPED, "docProps/thumbnail.jpeg", None, KEPT),
    "a picture of a workbook typed as XML": (
        "xlsx/xlsxwriter-image08.xlsx", TYPED, "xl/media/image1.png", None, KEPT),
    "a workbook's theme whose entry fails its checksum": (
        "xlsx/poi-DateFormatTests.xlsx", CHECKSUM, "xl/theme/theme1.xml", None, KEPT),
    "a workbook's calculation chain whose entry does not inflate": (
        "xlsx/poi-DateFormatTests.xlsx", FLIPPED, "xl/calcChain.xml", 20, KEPT),
    "a deck's theme whose entry fails its checksum": (
        "pptx/python-pptx-txt-text-frame.pptx", CHECKSUM, "ppt/theme/theme1.xml", None, KEPT),
    "a garbled theme of a deck": (
        "pptx/python-pptx-txt-text-frame.pptx", GARBLED, "ppt/theme/theme1.xml", None, KEPT),
    "half the extended properties of a deck": (
        "pptx/python-pptx-txt-text-frame.pptx", GARBLED, "docProps/app.xml", None, KEPT),
    "a thumbnail of a deck typed as XML": (
        "pptx/python-pptx-txt-text-frame.pptx", TYPED, "docProps/thumbnail.jpeg", None, KEPT),
    "printer settings of a workbook typed as XML": (
        "xlsx/open-xml-sdk-Photo_Formats_-_CGM-O12-XL-Pictures.xlsx", TYPED,
        "xl/printerSettings/printerSettings1.bin", None, KEPT),
    "an embedded workbook of a deck typed as XML": (
        "pptx/open-xml-sdk-Chart_3D_Column_Animation_Fly_Out_as_one_object.pptx", TYPED,
        "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx", None, KEPT),
    "a picture of a deck typed as XML": (
        "pptx/shapecrawler-010.pptx", TYPED, "ppt/media/image1.emf", None, KEPT),
    # A chart cut after its plot, before its axes.
    "a chart of a workbook cut before its axes": (
        "xlsx/open-xml-sdk-basicspreadsheet.xlsx", CUT, "xl/charts/chart1.xml",
        (re.compile(rb"</c:\w+Chart>"), 1), KEPT),
    "a chart of a deck cut inside its plot area": (
        "pptx/poi-pie-chart.pptx", CUT, "ppt/charts/chart1.xml", (b"<c:plotArea>", 1), KEPT),
    "a chart of a deck cut before its axes": (
        "pptx/poi-pie-chart.pptx", CUT, "ppt/charts/chart1.xml",
        (re.compile(rb"</c:\w+Chart>"), 1), KEPT),
}


# Of each row: the package, the part of a picture and its fallback that is taken out and the part
# that is left. Where the output of the whole package holds no copy of the part left (an extended
# chart of a document, an embedded object of a workbook), only the warnings are judged.
PAIRS = {
    "the SVG of a deck's SVG picture": (
        "pptx/shapecrawler-055_svg_with_text.pptx", "ppt/media/image2.svg", "ppt/media/image1.png"),
    "the raster rendition of a deck's SVG picture": (
        "pptx/shapecrawler-060_picture-transparency.pptx", "ppt/media/image1.png",
        "ppt/media/image2.svg"),
    "the extended chart of a document beside its picture": (
        "docx/open-xml-sdk-Of16-04.docx", "word/charts/chartEx1.xml", "word/media/image1.png"),
    "the picture of a document's extended chart": (
        "docx/open-xml-sdk-Of16-04.docx", "word/media/image1.png", "word/charts/chartEx1.xml"),
    "the picture of a deck's embedded object": (
        "pptx/shapecrawler-010.pptx", "ppt/media/image2.emf", "ppt/embeddings/oleObject2.bin"),
    "the picture of a workbook's embedded object": (
        "xlsx/tika-testWPSAttachment.xlsx", "xl/media/image1.emf", "xl/embeddings/oleObject1.bin"),
}


def cut_after(data, end, occurrence, back=0):
    """Where the `occurrence`th match of `end` (a byte string or a pattern) ends in `data`, less
    `back` bytes."""
    pattern = end if isinstance(end, re.Pattern) else re.compile(re.escape(end))
    return list(pattern.finditer(data))[occurrence - 1].end() - back


class DamagedPartsTest(unittest.TestCase):
    def judged(self, package, files, case):
        """Judges the package of the corpus, its parts `files`, broken as `case` says, as the sweep
        does, holding it to no fault; answers the folder of what the roads wrote and their
        answers, by road."""
        folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        source = corpus.CORPUS / package
        kind = source.suffix[1:]
        intact = broken_packages.baseline(source, kind, folder)
        self.assertIsNotNone(intact, "the whole package converts")
        outputs, answers = [], {}
        faults = broken_packages.judge(
            source, kind, case, files, broken_packages.part_types(files), intact,
            broken_packages.documented_codes(), folder, outputs, answers)
        faults += broken_packages.unreadable(kind, outputs, folder)
        self.assertEqual(faults, [])
        return folder, answers

    def test_a_damaged_part_is_refused_by_name_or_kept_as_far_as_it_goes(self):
        for name, (package, what, part, at, outcome) in ROWS.items():
            with self.subTest(name):
                files = broken_packages.read(corpus.CORPUS / package)
                identifier = cut_after(files[part], *at) if isinstance(at, tuple) else at
                folder, answers = self.judged(package, files, (what, part, identifier))
                for road, answer in answers.items():
                    if answer is None:
                        continue
                    if outcome == REFUSED:
                        self.assertNotEqual(answer["retCode"], 0, road)
                        self.assertIn(part, answer["retMsg"], road)
                        continue
                    self.assertEqual(answer["retCode"], 0, (road, answer.get("retMsg", "")[-300:]))
                    # A picture typed as XML is still read as one, and loses nothing.
                    if road == "streamed import" or what == TYPED:
                        continue
                    words = broken_packages.END_MISSING if what in (CUT, TORN) else None
                    self.assertTrue(broken_packages.warned(answer, {part}, words),
                                    (road, broken_packages.warnings(answer)))
                    # A part of another root, and a chart that breaks off, are left out, and told
                    # so once: not also as read as far as it goes, nor in other words.
                    if what in (FOREIGN, SWAPPED) or (what == CUT and "/charts/" in part):
                        told = [w for w in broken_packages.warnings(answer) if part in w]
                        self.assertEqual(len(told), 1, (road, told))
                kind = pathlib.PurePath(package).suffix[1:]
                with zipfile.ZipFile(folder / f"w2w.{kind}") as made:
                    parts = [made.read(n) for n in made.namelist()]
                if what == TYPED and "/media/" in part:
                    self.assertIn(files[part], parts)
                if outcome == TEXTS_KEPT:
                    written = b"".join(parts)
                    for text in TEXT.findall(files[part][:identifier]):
                        self.assertIn(text, written)

    def test_a_main_part_of_another_root_is_refused_naming_the_root_of_its_kind(self):
        # Of each kind's main part, the refusal names the root element that its content type
        # wants; a word document's main part that holds a workbook is no document.
        workbook = broken_packages.read(corpus.CORPUS / "xlsx/poi-DateFormatTests.xlsx")
        rows = {
            "docx/open-xml-sdk-Comment042.docx": ("word/document.xml", b'<foo xmlns="urn:x"/>',
                                                  "<foo> element, not a <document>"),
            "xlsx/poi-DateFormatTests.xlsx": ("xl/workbook.xml", b'<foo xmlns="urn:x"/>',
                                              "<foo> element, not a <workbook>"),
            "pptx/python-pptx-txt-text-frame.pptx": (
                "ppt/presentation.xml", b'<foo xmlns="urn:x"/>',
                "<foo> element, not a <presentation>"),
            "docx/open-xml-sdk-Of16-04.docx": ("word/document.xml", workbook["xl/workbook.xml"],
                                               "<workbook> element, not a <document>"),
        }
        for package, (part, held, said) in rows.items():
            with self.subTest(package):
                folder = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, folder)
                files = broken_packages.read(corpus.CORPUS / package)
                files[part] = held
                source = folder / pathlib.PurePath(package).name
                broken_packages.write(files, source)
                doc_type = {".docx": 0, ".xlsx": 1, ".pptx": 4}[source.suffix]
                answer = broken_packages.job(doc_type, broken_packages.IMPORT, folder,
                                             src_path=source, dst_path=folder / "model.pb",
                                             out_type=broken_packages.BYTES)
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertIn(part, answer["retMsg"])
                self.assertIn(said, answer["retMsg"])

    def test_a_picture_that_cannot_be_read_is_left_out_by_name_and_never_listed(self):
        for package, part in (("docx/open-xml-sdk-Of16-04.docx", "word/media/image1.png"),
                              ("pptx/shapecrawler-010.pptx", "ppt/media/image1.emf"),
                              ("xlsx/xlsxwriter-image08.xlsx", "xl/media/image1.png")):
            for what in (CHECKSUM, FLIPPED):
                with self.subTest(package=package, what=what):
                    files = broken_packages.read(corpus.CORPUS / package)
                    _, answers = self.judged(package, files, (what, part, 7))
                    for road, answer in answers.items():
                        if answer is None:
                            continue
                        self.assertEqual(answer["retCode"], 0, road)
                        if road != "streamed import":
                            self.assertTrue(broken_packages.warned(answer, {part}),
                                            (road, broken_packages.warnings(answer)))

    def test_one_of_a_picture_and_its_fallback_taken_out_leaves_the_other(self):
        for name, (package, taken, left) in PAIRS.items():
            with self.subTest(name):
                files = broken_packages.read(corpus.CORPUS / package)
                self.assertEqual(broken_packages.pairs(files).get(taken), left)
                _, answers = self.judged(package, files, ("pair", taken, left))
                for road, answer in answers.items():
                    if answer is not None:
                        self.assertEqual(answer["retCode"], 0, road)

if __name__ == "__main__":
    unittest.main()
