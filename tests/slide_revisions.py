"""Later commands of a presentation's model file, as the protobuf bytes of a revision, and the
reading of what an export of them writes."""

import pathlib
import random
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import corpus
import program
from program import EXPORT, protobuf_field, protobuf_number

SLIDE = 4
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
NO_CELL = 0xFFFFFFFF
# Mutation kinds and the fields of their data in a MutationData.
ADD_SHAPE, GROUP, INSERT_TEXT, DELETE_TEXT = (7, 8), (11, 12), (34, 35), (35, 36)
INSERT_TABLE_COL, DELETE_TABLE_COL, SET_TEXT_DATA = (19, 20), (21, 22), (37, 38)
MOVE_SHAPE, ADD_PAGE, MOVE_PAGE = (10, 11), (3, 4), (5, 6)
MARKS = "\u0013\u0015"
# The parts that hold text bodies: slides, notes and the drawings of diagrams.
PARTS = r"ppt/(slides/slide|notesSlides/notesSlide|diagrams/drawing)\d+\.xml"


def string(number, text):
    return protobuf_field(number, text.encode())


def revision(*mutations):
    """A Revision of one command holding `mutations`, each (kind, data field, data)."""
    command = protobuf_number(1, 0)
    for (kind, data_field), data in mutations:
        command += protobuf_field(5, protobuf_number(1, kind)
                                  + protobuf_field(data_field, protobuf_number(1, kind) + data))
    return protobuf_field(1, command)


def text_at(body, index, count_or_text):
    """The data of an insert_text (a text) or delete_text (a count) on `body`."""
    data = string(3, body["pageId"]) + string(4, body["shapeId"]) + protobuf_number(5, index)
    data += (string(6, count_or_text) if isinstance(count_or_text, str)
             else protobuf_number(6, count_or_text))
    return data + protobuf_number(7, body.get("row", NO_CELL)) + protobuf_number(8, body.get(
        "col", NO_CELL))


def new_shape(page, tree, shape_id, index):
    """An add_shape of an ellipse named "Neue Form" at `index` of `tree` (each left out when
    None)."""
    geometry = protobuf_field(5, protobuf_number(3, 35))  # prst_geom {prst ellipse}
    data_of_shape = protobuf_field(1, geometry) + protobuf_field(3, protobuf_field(
        13, string(1, "Neue Form")))
    data = (string(3, page) + string(4, shape_id) + protobuf_number(5, 1)
            + protobuf_field(6, data_of_shape))
    if tree is not None:
        data += string(8, tree)
    if index is not None:
        data += protobuf_field(9, protobuf_number(1, index))
    return data


def new_slide(page, tree, layout, index=None):
    """An add_page of a slide of `layout`, at `index` of the slides (left out when None)."""
    data = string(3, page) + protobuf_number(5, 1) + string(6, tree)
    if index is not None:
        data += protobuf_field(4, protobuf_number(1, index))
    return data + protobuf_field(7, string(1, layout))


def move_slide(page, source, destination):
    """A move_page of the slide `page` from its place `source` to `destination`."""
    return (string(3, page) + protobuf_number(4, 1) + protobuf_number(6, source)
            + protobuf_number(8, destination))


def table_cols(page, shape, index, count):
    """The data of an insert_table_col or delete_table_col."""
    return (string(3, page) + string(4, shape) + protobuf_number(5, index)
            + protobuf_number(6, count))


def text_data(page, shape, row, col, text):
    """A set_text_data of `text` as an editor fills a cell: each paragraph mark with its paragraph
    properties and its place-holder run, and no run over the text."""
    data = (string(3, page) + string(4, shape) + protobuf_number(5, row) + protobuf_number(6, col)
            + string(7, text))
    for index in (i for i, c in enumerate(text) if c == "\r"):
        span = protobuf_number(1, index) + protobuf_number(2, 1)
        data += protobuf_field(8, span + protobuf_number(3, 2) + protobuf_field(4, b""))
        mark = protobuf_field(93, protobuf_number(1, 1))  # is_placeholder
        data += protobuf_field(8, span + protobuf_number(3, 1) + protobuf_field(5, mark))
    return data


def move_shape(page, shape, parent, source=None, destination=None, op_type=None):
    """A move_shape within `parent`, by places (each left out when None) or by a z-order step."""
    data = string(3, page) + string(4, shape) + string(7, parent) + string(8, parent)
    if op_type is not None:
        data += protobuf_number(5, op_type)
    for number, place in ((9, source), (10, destination)):
        if place is not None:
            data += protobuf_field(number, protobuf_number(1, place))
    return data


def group(page, group_id, shape_ids, parent, index):
    """A group of `shape_ids` under `parent` at `index`, without a computed transform."""
    data = string(3, page) + string(4, group_id) + b"".join(string(5, i) for i in shape_ids)
    return data + string(7, parent) + protobuf_field(8, protobuf_number(1, index))


def shown(text):
    """The text that a reader shows of a piece of model text: fields' marks are not shown."""
    return "".join(c for c in text if c not in MARKS)


def read_paragraphs(package):
    """Every paragraph of every slide and notes part, by part: the text of its runs and fields,
    a line break as U+000B."""
    parts = {}
    with zipfile.ZipFile(package) as archive:
        for name in archive.namelist():
            if not re.fullmatch(PARTS, name):
                continue
            root = ElementTree.fromstring(archive.read(name))
            paragraphs = []
            for paragraph in root.iter(A + "p"):
                text = ""
                for run in paragraph:
                    if run.tag == A + "br":
                        text += "\u000b"
                    elif run.tag in (A + "r", A + "fld"):
                        text += "".join(t.text or "" for t in run.iter(A + "t"))
                paragraphs.append(text)
            parts[name] = paragraphs
    return parts


def part_bytes(package):
    """The slide and notes parts, with the ids that each export gives fields anew left out."""
    with zipfile.ZipFile(package) as archive:
        return {name: re.sub(rb'<a:fld id="\{[0-9A-F-]+\}"', b"<a:fld", archive.read(name))
                for name in archive.namelist()
                if re.fullmatch(PARTS, name)}


def libreoffice_presentations(packages, folder):
    """Each package as LibreOffice writes it as an ODF presentation: the path of that file."""
    out, named = folder / "lo", folder / "lo-in"
    named.mkdir(exist_ok=True)
    copies = []
    for n, package in enumerate(packages):
        copies.append(named / f"{n}.pptx")
        shutil.copy(package, copies[-1])
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{folder}/lo-user",
                    "--convert-to", "odp", "--outdir", str(out), *map(str, copies)],
                   capture_output=True, check=True, timeout=600)
    return {package: out / (copy.stem + ".odp") for package, copy in zip(packages, copies)}


def libreoffice_contents(packages, folder):
    """The content of each package as LibreOffice reads it: the root of its content.xml when it
    writes the presentation as an ODF one."""
    contents = {}
    for package, written in libreoffice_presentations(packages, folder).items():
        with zipfile.ZipFile(written) as archive:
            contents[package] = ElementTree.fromstring(archive.read("content.xml"))
    return contents


class CorpusDecksTest(unittest.TestCase):
    """A test over `DECKS` presentations of the corpus drawn by `SEED`, each job run with a folder
    of its own for resources."""
    SEED, DECKS = 142, 12

    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp())
        cls.random = random.Random(cls.SEED)
        decks = sorted((corpus.CORPUS / "pptx").glob("*.pptx"))
        cls.decks = cls.random.sample(decks, min(cls.DECKS, len(decks)))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def job(self, **flags):
        resources = {name: self.folder / "res" for name in
                     ("tmp_path", "img_uri_pattern", "att_uri_pattern")}
        return program.respond({"doc_type": SLIDE, **resources, **flags})

    def export(self, model, folder, name, *mutations):
        """The package that `model` exports to with one revision of `mutations`, every one of
        which must be applied."""
        source, target = folder / f"{name}.pb", folder / f"{name}.pptx"
        source.write_bytes(model + protobuf_field(3, revision(*mutations)))
        answer = self.job(cmd_type=EXPORT, src_path=source, dst_path=target)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("could not be applied", program.printed(answer), name)
        return target
