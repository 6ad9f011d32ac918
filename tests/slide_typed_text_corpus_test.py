"""Text typed into and deleted from the presentations of the corpus, one later command at a time,
through the real program: at the start, inside and at the end of runs and paragraphs, into empty
paragraphs, cells and notes, an Enter among them, paragraph marks deleted, and text typed into new
shapes. Each export is held to the same edit made by
hand in the paragraphs of the unedited export, and to LibreOffice's reading; each edit exported with
its undo gives back the unedited deck. Pass a seed as the first argument to draw other positions."""

import json
import re
import shutil
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import program
from program import B2J, BYTES, EXPORT, IMPORT, protobuf_field
from slide_revisions import (A, ADD_SHAPE, DELETE_TABLE_COL, DELETE_TEXT, INSERT_TABLE_COL,
                             INSERT_TEXT, MARKS, P, SET_TEXT_DATA, CorpusDecksTest,
                             libreoffice_contents, new_shape, part_bytes, read_paragraphs,
                             revision, shown, table_cols, text_at, text_data)

SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
DECKS = 12

def body_paragraphs(text):
    """The paragraphs that a body of model text shows: one a U+000D, and text after the last."""
    paragraphs = shown(text).split("\r")
    return paragraphs if paragraphs[-1] else paragraphs[:-1]


def edited_by_hand(before, old, new):
    """Every way of making `before` (paragraphs by part) into the parts in which the paragraphs
    `old` of one text body, standing together, became `new`."""
    for name, paragraphs in before.items():
        for k in range(len(paragraphs) + 1 - len(old)):
            if paragraphs[k:k + len(old)] == old:
                yield {**before, name: paragraphs[:k] + new + paragraphs[k + len(old):]}


def libreoffice_paragraphs(packages, folder):
    """LibreOffice's reading of each package: the texts of the paragraphs of its drawing pages."""
    text = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
    return {package: ["".join(p.itertext()) for p in root.iter(text + "p")]
            for package, root in libreoffice_contents(packages, folder).items()}


class TypedTextTest(CorpusDecksTest):
    SEED, DECKS = SEED, DECKS
    # Whether the edits are made in the shapes that diagrams draw rather than in all others.
    DRAWN = False

    def model_of(self, deck, folder):
        """The model bytes of `deck`, and its text bodies and shape trees from its JSON dump."""
        model, dump = folder / "model.pb", folder / "model.txt"
        if self.job(cmd_type=IMPORT, out_type=BYTES, src_path=deck, dst_path=model)["retCode"]:
            return None, [], {}
        self.assertEqual(self.job(cmd_type=B2J, src_path=model, dst_path=dump)["retCode"], 0)
        bodies, trees, drawn, tables, shapes = [], {}, set(), {}, []
        for line in dump.read_text().splitlines():
            label, _, content = line.partition(":")
            if label != "page":
                continue
            for command in json.loads(content)["commands"]:
                for mutation in command.get("mutations", []):
                    if "setTextData" in mutation:
                        bodies.append(mutation["setTextData"])
                    if mutation.get("addShape", {}).get("shapeType") == "SHAPE_TYPE_SHAPE":
                        shapes.append(mutation["addShape"])
                    if "TABLE" in mutation.get("addShape", {}).get("shapeType", ""):
                        tables[mutation["addShape"]["shapeId"]] = mutation["addShape"]
                    if mutation.get("group", {}).get("isSmartArt"):
                        drawn.update(mutation["group"]["shapeIds"])
                    shape = mutation.get("transformShape", {})
                    if shape.get("shapeType") == "SHAPE_TYPE_GROUP_SHAPE" and "parentId" not in shape:
                        trees.setdefault(shape["pageId"], shape["shapeId"])
        # A shape without text, such as an empty placeholder of notes, has a body all the same.
        with_text = {b["shapeId"] for b in bodies}
        bodies += [{"pageId": s["pageId"], "shapeId": s["shapeId"], "text": ""} for s in shapes
                   if s["shapeId"] not in with_text]
        # The dump leaves out a row or column 0.
        for body in bodies:
            if body["shapeId"] in tables:
                body.setdefault("row", 0)
                body.setdefault("col", 0)
        self.tables = {} if self.DRAWN else tables
        return (model.read_bytes(), [b for b in bodies if (b["shapeId"] in drawn) == self.DRAWN],
                trees)

    def export(self, model, folder, name, *mutations, refusable=False):
        """The export of `model` after one command of `mutations`; None when one of them is left
        out, which only a command that may be refused may have."""
        source, target = folder / f"{name}.pb", folder / f"{name}.pptx"
        source.write_bytes(model + protobuf_field(3, revision(*mutations)))
        answer = self.job(cmd_type=EXPORT, src_path=source, dst_path=target)
        self.assertEqual(answer["retCode"], 0, answer)
        if "could not be applied" in program.printed(answer):
            self.assertTrue(refusable, program.printed(answer)[-2000:])
            return None
        return target

    def columns_undone(self, model, folder, bodies, before, failures):
        """Each table's column deleted, and brought back by its undo: the column inserted again and
        each of its cells filled again by set_text_data. Returns how many held."""
        held = 0
        for shape, table in self.tables.items():
            col = self.random.randrange(table.get("tableOptions", {}).get("colCount", 1))
            cells = [b for b in bodies if b["shapeId"] == shape and b["col"] == col
                     and not any(m in b.get("text", "") for m in MARKS)]
            page = table["pageId"]
            fills = [(SET_TEXT_DATA, text_data(page, shape, cell["row"], col, cell.get("text", "")))
                     for cell in cells if cell.get("text")]
            undone = self.export(model, folder, f"column {shape}",
                                 (DELETE_TABLE_COL, table_cols(page, shape, col, 1)),
                                 (INSERT_TABLE_COL, table_cols(page, shape, col, 1)), *fills,
                                 refusable=True)
            if undone is None:
                continue
            if read_paragraphs(undone) != before:
                failures.append(f"{shape}: column {col} comes back as {read_paragraphs(undone)}")
            else:
                held += 1
        return held

    def positions(self, text):
        """(index, what) of each kind of place in `text` that text may be typed at."""
        places = [(0, "start")]
        start = 0
        for end in [i for i, c in enumerate(text) if c == "\r"] + [len(text)]:
            paragraph = text[start:end]
            if end < len(text):
                places.append((end, "empty paragraph" if not paragraph else "paragraph end"))
            inner = [i for i in range(start + 1, end) if text[i - 1].isascii() and text[i].isascii()
                     and not any(m in text[start:i] for m in MARKS)]
            if inner:
                places.append((self.random.choice(inner), "inside"))
            start = end + 1
        places.append((len(text), "text end"))
        return places

    def deletions(self, text):
        """(index, count, what) of a piece inside a paragraph, a paragraph mark between two
        paragraphs and a whole paragraph's text, where `text` has them."""
        cuts, start = [], 0
        marks = [i for i, c in enumerate(text) if c == "\r"]
        for end in marks:
            paragraph = text[start:end]
            if paragraph and paragraph.isascii() and not any(m in paragraph for m in MARKS):
                cuts.append((start, end - start, "whole paragraph"))
                if len(paragraph) > 2:
                    first = self.random.randrange(start + 1, end - 1)
                    cuts.append((first, self.random.randrange(1, end - first), "inside"))
            if end + 1 < len(text) and text[end + 1].isascii():
                cuts.append((end, 1, "paragraph mark"))
            start = end + 1
        return self.random.sample(cuts, min(3, len(cuts)))

    def test_typed_text_is_written_where_it_was_typed_and_its_undo_restores_the_deck(self):
        failures, held, tried, readings = [], 0, 0, []
        for deck in self.decks:
            folder = self.folder / deck.stem
            folder.mkdir()
            model, bodies, trees = self.model_of(deck, folder)
            if model is None:
                continue
            plain = self.export(model, folder, "plain")
            before, plain_parts = read_paragraphs(plain), part_bytes(plain)
            cases = []
            for body in self.random.sample(bodies, min(6, len(bodies))):
                text = body.get("text", "")
                for index, where in self.positions(text):
                    cases.append((body, index, where, self.random.choice(["Zq", "\r"]), 0))
                for index, count, where in self.deletions(text):
                    cases.append((body, index, where, "", count))
            tried += len(cases)
            for n, (body, index, where, typed, count) in enumerate(cases):
                text = body.get("text", "")
                removed = text[index:index + count]
                label = f"{deck.name} {body['shapeId']} {where} at {index}: {typed or removed!r}"
                edited_text = text[:index] + typed + text[index + count:]
                edit, undo = (INSERT_TEXT, text_at(body, index, typed)), (
                    DELETE_TEXT, text_at(body, index, len(typed)))
                if count:
                    edit, undo = (DELETE_TEXT, text_at(body, index, count)), (
                        INSERT_TEXT, text_at(body, index, removed))
                edited = self.export(model, folder, f"edited {n}", edit)
                after = read_paragraphs(edited)
                ok = any(after == parts for parts in edited_by_hand(
                    before, body_paragraphs(text), body_paragraphs(edited_text)))
                undone = self.export(model, folder, f"undone {n}", edit, undo)
                # Typing deleted text again gives back the paragraphs; the look of the runs and
                # marks that it took with it comes back with the properties that an undo sends.
                if count and read_paragraphs(undone) != before:
                    failures.append(f"{label}: its undo does not give the paragraphs back")
                if not count and part_bytes(undone) != plain_parts:
                    failures.append(f"{label}: its undo does not give the deck back")
                if not ok:
                    failures.append(f"{label}: {body_paragraphs(text)} became {after}")
                else:
                    held += 1
                    # An Enter in a body that shows no text makes empty paragraphs, which
                    # readers show as the one they show already.
                    if typed and shown(text).strip("\r") and len(readings) < 12:
                        readings.append((edited, plain, typed))
            columns = self.columns_undone(model, folder, bodies, before, failures)
            held, tried = held + columns, tried + len(self.tables)
            page = next(iter(trees), None)
            if page is not None and not self.DRAWN:
                shaped = self.export(model, folder, "new shape",
                                     (ADD_SHAPE, new_shape(page, trees[page], "new-1", 0)),
                                     (INSERT_TEXT, text_at({"pageId": page, "shapeId": "new-1"}, 0,
                                                           "Zq one\rZq two")))
                self.assert_new_shape(shaped, deck.name, failures)
        print(f"seed {SEED}: {held} of {tried} edits held", file=sys.stderr)
        self.assertEqual(failures, [], f"{held} held:\n" + "\n".join(f[:300] for f in failures))
        self.assertGreater(held, 20)
        self.assert_libreoffice_reads(readings, failures)

    def assert_new_shape(self, package, deck, failures):
        with zipfile.ZipFile(package) as archive:
            for name in archive.namelist():
                if not re.fullmatch(r"ppt/slides/slide\d+\.xml", name):
                    continue
                for shape in ElementTree.fromstring(archive.read(name)).iter(P + "sp"):
                    names = [c.get("name") for c in shape.iter(P + "cNvPr")]
                    if names != ["Neue Form"]:
                        continue
                    geometry = [g.get("prst") for g in shape.iter(A + "prstGeom")]
                    texts = ["".join(t.text or "" for t in p.iter(A + "t"))
                             for p in shape.iter(A + "p")]
                    if geometry != ["ellipse"] or texts != ["Zq one", "Zq two"]:
                        failures.append(f"{deck}: the new shape is {geometry} {texts}")
                    return
        failures.append(f"{deck}: the new shape is not written")

    def assert_libreoffice_reads(self, readings, failures):
        if shutil.which("soffice") is None or not readings:
            return
        read = libreoffice_paragraphs([p for r in readings for p in r[:2]], self.folder)
        for edited, plain, typed in readings:
            if typed == "\r" and len(read[edited]) != len(read[plain]) + 1:
                failures.append(f"{edited}: LibreOffice reads {read[edited]} after an Enter")
            gained = [p for p in read[edited] if p not in read[plain]]
            if typed != "\r" and "Zq" not in "".join(gained):
                failures.append(f"{edited}: LibreOffice reads no typed text in {gained}")
        self.assertEqual(failures, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
