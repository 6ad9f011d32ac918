"""Text typed into and deleted from the shapes that the diagrams of the corpus draw, as in the other
shapes: each export is held to the same edit made by hand in the paragraphs of the diagram's
drawing, its data to showing what the drawing shows, and to LibreOffice's reading; each edit
exported with its undo gives back the unedited deck. Each drawn shape filled is drawn filled.
Pass a seed as the first argument to draw other positions."""

import re
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import corpus
import slide_typed_text_corpus_test as typed
from program import protobuf_field, protobuf_number
from slide_revisions import A, string

SET_SHAPE, RED = (13, 14), "C00000"

DGM = "{http://schemas.openxmlformats.org/drawingml/2006/diagram}"
DSP = "{http://schemas.microsoft.com/office/drawing/2008/diagram}"


def texts(element):
    return ["".join(t.text or "" for t in p.iter(A + "t")) for p in element.iter(A + "p")]


def unshown_data(package):
    """Each drawn shape of a diagram whose paragraphs its data does not show: the shape's one
    point (by its presOf connection) holds them all, or several points one paragraph each."""
    faults = []
    with zipfile.ZipFile(package) as archive:
        for name in archive.namelist():
            match = re.fullmatch(r"ppt/diagrams/data(\d+)\.xml", name)
            if not match or f"ppt/diagrams/drawing{match[1]}.xml" not in archive.namelist():
                continue
            data = ElementTree.fromstring(archive.read(name))
            points = {p.get("modelId"): p for p in data.iter(DGM + "pt")}
            drawing = ElementTree.fromstring(archive.read(f"ppt/diagrams/drawing{match[1]}.xml"))
            for shape in drawing.iter(DSP + "sp"):
                sources = sorted((int(c.get("srcOrd", "0")), c.get("srcId"))
                                 for c in data.iter(DGM + "cxn")
                                 if c.get("type") == "presOf"
                                 and c.get("destId") == shape.get("modelId"))
                shown = [texts(points[s].find(DGM + "t")) for _, s in sources if s in points]
                drawn = texts(shape.find(DSP + "txBody")) if shape.find(DSP + "txBody") else [""]
                if len(shown) == 1 and shown[0] != drawn:
                    faults.append(f"{shape.get('modelId')} draws {drawn}, its point {shown[0]}")
                elif len(shown) > 1 and len(shown) == len(drawn) and [
                        p for point in shown for p in point] != drawn:
                    faults.append(f"{shape.get('modelId')} draws {drawn}, its points {shown}")
    return faults


def drawn_fills(package):
    """The colour of each drawn shape's own solid fill, in drawing order, None where it has none."""
    fills = []
    with zipfile.ZipFile(package) as archive:
        for name in sorted(archive.namelist()):
            if re.fullmatch(r"ppt/diagrams/drawing\d+\.xml", name):
                for shape in ElementTree.fromstring(archive.read(name)).iter(DSP + "sp"):
                    colour = shape.find(f"{DSP}spPr/{A}solidFill/{A}srgbClr")
                    fills.append(None if colour is None else colour.get("val"))
    return fills


def holds_diagram(deck):
    with zipfile.ZipFile(deck) as archive:
        return any(re.fullmatch(r"ppt/diagrams/drawing\d+\.xml", n) for n in archive.namelist())


class DiagramTextTest(typed.TypedTextTest):
    DRAWN = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.decks = [d for d in sorted((corpus.CORPUS / "pptx").glob("*.pptx"))
                     if holds_diagram(d)]

    def test_a_drawn_shape_filled_is_drawn_so(self):
        """Each drawn shape given a fill of its own, as a patch gives one: the drawing draws it,
        the other shapes as they were."""
        held = 0
        for deck in self.decks:
            folder = self.folder / f"{deck.stem} filled"
            folder.mkdir()
            model, bodies, _ = self.model_of(deck, folder)
            plain = drawn_fills(self.export(model, folder, "plain"))
            for n, body in enumerate(bodies):
                others = b"".join(protobuf_number(tag, 1) for tag in (12, 14, 16, 34, 36))
                colour = protobuf_field(1, protobuf_field(3, protobuf_field(3, string(1, RED))))
                fill = protobuf_field(5, protobuf_field(1, protobuf_field(9, colour) + others))
                edited = self.export(model, folder, f"filled {n}", (SET_SHAPE, string(
                    3, body["pageId"]) + string(4, body["shapeId"]) + fill))
                fills = drawn_fills(edited)
                changed = [i for i, (a, b) in enumerate(zip(plain, fills)) if a != b]
                self.assertEqual([fills[i] for i in changed], [RED], body["shapeId"])
                held += 1
        self.assertGreater(held, 5)

    def export(self, model, folder, name, *mutations, refusable=False):
        package = super().export(model, folder, name, *mutations, refusable=refusable)
        if package is not None:
            self.assertEqual(unshown_data(package), [], name)
        return package


if __name__ == "__main__":
    typed.SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
    DiagramTextTest.SEED = typed.SEED
    unittest.main(argv=sys.argv[:1])
