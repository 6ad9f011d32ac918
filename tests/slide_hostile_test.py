"""Presentations made to hurt: each job ends within 20 s of CPU time and 1 GB with one JSON
response, a model and a package that open again, or an error code that is not a crash."""

import pathlib
import shutil
import tempfile
import unittest
import zipfile

import pptx
from hostile_test import CRASHES, SLOWDOWN, job
from program import BYTES, EXPORT, IMPORT, W2W

SLIDE = 4
SECONDS = 20 * SLOWDOWN
BYTES_BUDGET = 1 << 30
DEPTH = 100_000
GROUP_LIMIT = 128  # Groups of shapes inside one another on a slide, as the README gives it.
PICTURE = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8ffff3f0005fe02fea7d6a4e10000000049454e44ae426082")


def slide(shapes, declarations=""):
    return (f'{declarations}<p:sld {pptx.NAMESPACES}><p:cSld><p:spTree>{pptx.TREE_HEAD}{shapes}'
            "</p:spTree></p:cSld></p:sld>")


def group(inner, depth):
    opening = ('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="9" name="g"/><p:cNvGrpSpPr/><p:nvPr/>'
               "</p:nvGrpSpPr><p:grpSpPr/>")
    return opening * depth + inner + "</p:grpSp>" * depth


def huge_table():
    """A table whose one cell claims 2^31 - 1 rows and columns."""
    return (
        '<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="5" name="T"/><p:cNvGraphicFramePr/>'
        "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/>"
        '</p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/'
        'table"><a:tbl><a:tblGrid><a:gridCol w="2147483647"/></a:tblGrid><a:tr h="2147483647">'
        '<a:tc rowSpan="2147483647" gridSpan="2147483647"><a:txBody><a:bodyPr/><a:p/></a:txBody>'
        "</a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>")


def rewrite(source, target, changes, extra=()):
    """A copy of the package `source` with the parts of `changes` (name to text, or None to leave
    the part out) and the `extra` (name, bytes) entries added."""
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for name in original.namelist():
            if name not in changes:
                out.writestr(name, original.read(name))
        for name, text in changes.items():
            if text is not None:
                out.writestr(name, text)
        for name, data in extra:
            out.writestr(name, data)
    return target


class SlideHostileTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.tmp = self.folder / "tmp"
        self.tmp.mkdir()
        self.base = pptx.write(self.folder / "base.pptx", [[pptx.text_box([["a"]])]])

    def round_trip(self, source):
        """Imports `source` and, when that gives a model, exports it; checks both jobs."""
        model, out = self.folder / "model.pb", self.folder / "out.pptx"
        model.unlink(missing_ok=True)
        out.unlink(missing_ok=True)
        flags = {"doc_type": SLIDE, "tmp_path": self.tmp, "img_uri_pattern": self.tmp,
                 "att_uri_pattern": self.tmp}
        response = self.checked(
            {**flags, "cmd_type": IMPORT, "out_type": BYTES, "src_path": source, "dst_path": model})
        if response["retCode"] != 0:
            return response
        self.assertTrue(model.exists())
        response = self.checked({**flags, "cmd_type": EXPORT, "src_path": model, "dst_path": out})
        if response["retCode"] == 0:
            self.assertIsNone(zipfile.ZipFile(out).testzip())
        return response

    def checked(self, flags):
        response, peak, _ = job(flags, seconds=SECONDS)
        self.assertNotIn(response["retCode"], CRASHES, response["retMsg"][-2000:])
        self.assertLess(peak, BYTES_BUDGET)
        return response

    def test_parts_that_cost_too_much_end_in_time(self):
        laughs = "".join(f'<!ENTITY l{i} "{f"&l{i - 1};" * 10}">' for i in range(1, 10))
        cases = {
            "entity bomb": slide(pptx.text_box([["&l9;"]]).replace("&amp;l9;", "&l9;"),
                                 f'<!DOCTYPE p:sld [<!ENTITY l0 "lol">{laughs}]>'),
            "nested groups": slide(group(pptx.text_box([["deep"]]), DEPTH)),
            "a table of 2^31 rows and columns": slide(huge_table()),
        }
        for name, xml in cases.items():
            with self.subTest(name):
                self.round_trip(rewrite(self.base, self.folder / "in.pptx",
                                        {"ppt/slides/slide1.xml": xml}))

    def test_groups_nest_as_deep_as_the_limit_and_no_deeper(self):
        def nested(depth):
            opening = "".join(
                f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{100 + level}" name="g{level}"/>'
                '<p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="1" y="1"/>'
                '<a:ext cx="9" cy="9"/><a:chOff x="0" y="0"/><a:chExt cx="9" cy="9"/></a:xfrm>'
                "</p:grpSpPr>" for level in range(depth))
            return opening + pptx.text_box([["deep"]]) + "</p:grpSp>" * depth

        # Depth to the code of the import; a deck that the model holds keeps every level.
        cases = {1: 0, GROUP_LIMIT: 0, GROUP_LIMIT + 1: 14005, GROUP_LIMIT + 50: 14005}
        for depth, code in cases.items():
            with self.subTest(depth=depth):
                source = rewrite(self.base, self.folder / "in.pptx",
                                 {"ppt/slides/slide1.xml": slide(nested(depth))})
                model, out = self.folder / "model.pb", self.folder / "out.pptx"
                response = self.checked({"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": BYTES,
                                         "src_path": source, "dst_path": model,
                                         "tmp_path": self.tmp})
                self.assertEqual(response["retCode"], code, response["retMsg"][-2000:])
                if code:
                    message = response["retMsg"].rpartition("Error:")[2]
                    for words in ("/ppt/slides/slide1.xml", "cannot be read: groups of shapes are "
                                  f"nested more than {GROUP_LIMIT} deep"):
                        self.assertIn(words, message)
                    self.assertNotIn("ignore empty group", response["retMsg"])
                    continue
                response = self.checked({"doc_type": SLIDE, "cmd_type": W2W, "src_path": source,
                                         "dst_path": out, "tmp_path": self.tmp})
                self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
                names, node = [], pptx.part(out, "ppt/slides/slide1.xml").find(
                    f".//{{{pptx.P}}}spTree")
                while (node := node.find(f"{{{pptx.P}}}grpSp")) is not None:
                    names.append(node.find(f"{{{pptx.P}}}nvGrpSpPr/{{{pptx.P}}}cNvPr").get("name"))
                    self.assertIsNotNone(node.find(f"{{{pptx.P}}}grpSpPr/{{{pptx.A}}}xfrm"))
                self.assertEqual(names, [f"g{level}" for level in range(depth)])
                self.assertEqual(pptx.paragraphs(out), ["deep"])

    def test_missing_and_circular_parts(self):
        own = pptx.rels(("slideLayout", "slide1.xml"), ("slide", "slide1.xml"))
        cases = {
            "no layout": {"ppt/slideLayouts/slideLayout1.xml": None},
            "a slide that is its own layout": {"ppt/slides/_rels/slide1.xml.rels": own},
            "a layout whose master is the slide": {
                "ppt/slideLayouts/_rels/slideLayout1.xml.rels":
                    pptx.rels(("slideMaster", "../slides/slide1.xml"))},
        }
        for name, changes in cases.items():
            with self.subTest(name):
                self.round_trip(rewrite(self.base, self.folder / "in.pptx", changes))

    def test_a_main_relationship_to_a_relationships_part_is_refused(self):
        for target in ("_rels/.rels", "ppt/_rels/presentation.xml.rels"):
            with self.subTest(target=target):
                root = pptx.rels(("officeDocument", target)).replace('Target="', 'Target="/')
                response = self.round_trip(
                    rewrite(self.base, self.folder / "in.pptx", {"_rels/.rels": root}))
                self.assertEqual(response["retCode"], 14003, response["retMsg"][-2000:])

    def test_a_deck_that_leads_to_no_presentation_or_master_is_refused(self):
        # Each imported with code 0, a presentation of nothing or one that its export refused.
        cases = {
            "a main relationship to the theme": {"_rels/.rels": pptx.rels(
                ("officeDocument", "/ppt/theme/theme1.xml"))},
            "a main relationship to a slide": {"_rels/.rels": pptx.rels(
                ("officeDocument", "/ppt/slides/slide1.xml"))},
            "no master": {"ppt/slideMasters/slideMaster1.xml": None},
        }
        for name, changes in cases.items():
            with self.subTest(name):
                response = self.round_trip(rewrite(self.base, self.folder / "in.pptx", changes))
                self.assertEqual(response["retCode"], 14003, response["retMsg"][-2000:])
                self.assertIn("leads to no office document: ", response["retMsg"])

    def test_a_picture_of_no_bytes_and_a_slide_listed_a_hundred_thousand_times(self):
        empty = pptx.write(self.folder / "empty.pptx", [[pptx.picture("rIdM1")]],
                           media=[("image1.png", b"")])
        self.round_trip(empty)
        listing = "".join(f'<p:sldId id="{256 + i}" r:id="rId2"/>' for i in range(DEPTH))
        with zipfile.ZipFile(self.base) as original:
            presentation = original.read("ppt/presentation.xml").decode()
        start, end = presentation.index("<p:sldIdLst>"), presentation.index("</p:sldIdLst>")
        many = presentation[:start] + f"<p:sldIdLst>{listing}" + presentation[end:]
        self.round_trip(rewrite(self.base, self.folder / "many.pptx", {"ppt/presentation.xml": many}))

    def test_a_zip_bomb_is_refused(self):
        source = self.folder / "bomb.pptx"
        with zipfile.ZipFile(self.base) as original, \
                zipfile.ZipFile(source, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as out:
            for name in original.namelist():
                if name != "ppt/slides/slide1.xml":
                    out.writestr(name, original.read(name))
            head, tail = slide("").split("</p:spTree>")
            with out.open("ppt/slides/slide1.xml", "w", force_zip64=True) as entry:
                entry.write(head.encode())
                blanks = b" " * (1 << 24)
                for _ in range(2 << 6):
                    entry.write(blanks)
                entry.write(("</p:spTree>" + tail).encode())
        self.assertNotEqual(self.round_trip(source)["retCode"], 0)


if __name__ == "__main__":
    unittest.main()
