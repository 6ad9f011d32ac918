"""Pages and shapes of the presentations of the corpus changed one later command at a time,
through the real program, in each form of the members of docs/slide_commands.md that places a page
or a shape: a slide added at a place and with none, a slide moved, a shape moved by its places and
by each z-order step, a shape removed and a new one added at a place and with none. Each export is
held to the same edit made by hand in the unedited export's slides and shape trees; each edit
exported with its undo gives back the unedited deck. Pass a seed as the first argument to draw
other places."""

import json
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import program
from program import B2J, BYTES, EXPORT, IMPORT, protobuf_field, protobuf_number
from slide_revisions import (A, ADD_PAGE, ADD_SHAPE, GROUP, MOVE_PAGE, MOVE_SHAPE, P,
                             CorpusDecksTest, group, move_shape, move_slide, new_shape, new_slide,
                             part_bytes, revision, string)

SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
DECKS = 10
REMOVE_PAGE, REMOVE_SHAPE, UNGROUP = (4, 5), (8, 9), (12, 13)
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
# The children of a shape tree that are not shapes.
FRAMING = {"nvGrpSpPr", "grpSpPr", "extLst"}


def remove_slide(page, index):
    return string(3, page) + protobuf_number(4, 1) + protobuf_number(6, index)


def remove_shape(page, shape, tree, index):
    return (string(3, page) + string(4, shape) + string(5, tree)
            + protobuf_field(6, protobuf_number(1, index)))


def deck_reading(package):
    """The slides in their order, each the top-level shapes of its tree in their order, each its
    kind and the texts of its paragraphs."""
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        presentation = ElementTree.fromstring(archive.read("ppt/presentation.xml"))
        relations = ElementTree.fromstring(archive.read("ppt/_rels/presentation.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in relations}
        slides = []
        for entry in presentation.iter(P + "sldId"):
            name = "ppt/" + targets[entry.get(R + "id")].lstrip("/").removeprefix("ppt/")
            if name not in names:
                slides.append(None)
                continue
            tree = ElementTree.fromstring(archive.read(name)).find(f"{P}cSld/{P}spTree")
            slides.append([(child.tag.split("}")[1],
                            tuple("".join(t.text or "" for t in p.iter(A + "t"))
                                  for p in child.iter(A + "p")))
                           for child in tree if child.tag.split("}")[1] not in FRAMING])
        return slides


def moved(items, source, destination):
    items = list(items)
    items.insert(destination, items.pop(source))
    return items


def stepped(count, index, op_type):
    """Where a z-order step of `op_type` takes the child at `index` of `count`."""
    return [0, max(index - 1, 0), min(index + 1, count - 1), count - 1][op_type]


class StructureTest(CorpusDecksTest):
    SEED, DECKS = SEED, DECKS

    def model_of(self, deck, folder):
        """The model bytes of `deck`, its slides in order (page id, layout id) and the top-level
        children of the first slide's tree in their order, with the tree's id; no children when
        that tree holds one that an add_shape did not place."""
        model, dump = folder / "model.pb", folder / "model.txt"
        if self.job(cmd_type=IMPORT, out_type=BYTES, src_path=deck, dst_path=model)["retCode"]:
            return None, [], None, []
        self.assertEqual(self.job(cmd_type=B2J, src_path=model, dst_path=dump)["retCode"], 0)
        slides, trees, children, others = [], {}, {}, set()
        for line in dump.read_text().splitlines():
            label, _, content = line.partition(":")
            for command in json.loads(content)["commands"]:
                for mutation in command.get("mutations", []):
                    page = mutation.get("addPage", {})
                    if page.get("pageType") == "STPageType_slide":
                        slides.insert(page.get("index", 0),
                                      (page["pageId"], page["slideOptions"]["layoutId"]))
                        trees[page["pageId"]] = page["shapeTreeId"]
                    shape = mutation.get("addShape")
                    if shape:
                        places = children.setdefault(shape.get("parentId", ""), [])
                        places.insert(shape.get("index", len(places)), shape["shapeId"])
                    if "group" in mutation:
                        others.add(mutation["group"].get("parentId", ""))
        if not slides:
            return model.read_bytes(), slides, None, []
        page = slides[0][0]
        tree = trees[page]
        shapes = children.get(tree, [])
        return model.read_bytes(), slides, tree, [] if tree in others else shapes

    def export(self, model, folder, name, *mutations):
        source, target = folder / f"{name}.pb", folder / f"{name}.pptx"
        source.write_bytes(model + protobuf_field(3, revision(*mutations)))
        answer = self.job(cmd_type=EXPORT, src_path=source, dst_path=target)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("could not be applied", program.printed(answer), name)
        return target

    def cases(self, slides, tree, shapes):
        """(label, edit, undo or None, the edit made by hand on the deck's reading)."""
        page, layout = slides[0]
        cases = [("slide added at the end", (ADD_PAGE, new_slide("new-s", "new-t", layout)),
                  (REMOVE_PAGE, remove_slide("new-s", len(slides))),
                  lambda deck: deck + [[]]),
                 ("slide added first", (ADD_PAGE, new_slide("new-s", "new-t", layout, 0)),
                  (REMOVE_PAGE, remove_slide("new-s", 0)), lambda deck: [[]] + deck)]
        if len(slides) > 1:
            source, destination = self.random.sample(range(len(slides)), 2)
            cases.append((f"slide {source} moved to {destination}",
                          (MOVE_PAGE, move_slide(slides[source][0], source, destination)),
                          (MOVE_PAGE, move_slide(slides[source][0], destination, source)),
                          lambda deck, s=source, d=destination: moved(deck, s, d)))
        count = len(shapes)
        on_first = lambda change: lambda deck: [change(deck[0])] + deck[1:]  # noqa: E731
        if count > 1:
            source, destination = self.random.sample(range(count), 2)
            cases.append((f"shape {source} moved to {destination}",
                          (MOVE_SHAPE, move_shape(page, shapes[source], tree, source,
                                                  destination)),
                          (MOVE_SHAPE, move_shape(page, shapes[source], tree, destination, source)),
                          on_first(lambda s, f=source, t=destination: moved(s, f, t))))
            for op_type in range(4):
                index = self.random.randrange(count)
                to = stepped(count, index, op_type)
                cases.append((f"shape {index} stepped by {op_type}",
                              (MOVE_SHAPE, move_shape(page, shapes[index], tree, op_type=op_type)),
                              (MOVE_SHAPE, move_shape(page, shapes[index], tree, to, index)),
                              on_first(lambda s, i=index, t=to: moved(s, i, t))))
        if count:
            index = self.random.randrange(count)
            cases.append((f"shape {index} removed",
                          (REMOVE_SHAPE, remove_shape(page, shapes[index], tree, index)), None,
                          on_first(lambda s, i=index: s[:i] + s[i + 1:])))
        if count > 1:
            index = self.random.randrange(count - 1)
            members = shapes[index:index + 2]
            cases.append((f"shapes {index} and {index + 1} grouped",
                          (GROUP, group(page, "new-g", members, tree, index)),
                          (UNGROUP, string(3, page) + string(4, "new-g")
                           + b"".join(string(5, m) for m in members) + string(6, tree)
                           + protobuf_field(7, protobuf_number(1, index))),
                          on_first(lambda s, i=index: s[:i] + [
                              ("grpSp", s[i][1] + s[i + 1][1])] + s[i + 2:])))
        ellipse = ("sp", ())
        at = self.random.randrange(count + 1)
        cases += [("shape added at the end", (ADD_SHAPE, new_shape(page, tree, "new-1", None)),
                   (REMOVE_SHAPE, remove_shape(page, "new-1", tree, count)),
                   on_first(lambda s: s + [ellipse])),
                  (f"shape added at {at}", (ADD_SHAPE, new_shape(page, None, "new-1", at)),
                   (REMOVE_SHAPE, remove_shape(page, "new-1", tree, at)),
                   on_first(lambda s: s[:at] + [ellipse] + s[at:]))]
        return cases

    def test_pages_and_shapes_go_where_their_commands_place_them_and_undo(self):
        failures, held, tried = [], 0, 0
        for deck in self.decks:
            folder = self.folder / deck.stem
            folder.mkdir()
            model, slides, tree, shapes = self.model_of(deck, folder)
            if model is None or not slides:
                continue
            plain = self.export(model, folder, "plain")
            before, plain_parts = deck_reading(plain), part_bytes(plain)
            for n, (label, edit, undo, by_hand) in enumerate(self.cases(slides, tree, shapes)):
                tried += 1
                label = f"{deck.name}: {label}"
                after = deck_reading(self.export(model, folder, f"edited {n}", edit))
                if after != by_hand(before):
                    failures.append(f"{label}: {before} became {after}")
                    continue
                if undo is not None:
                    undone = self.export(model, folder, f"undone {n}", edit, undo)
                    if part_bytes(undone) != plain_parts:
                        failures.append(f"{label}: its undo does not give the deck back")
                        continue
                held += 1
        print(f"seed {SEED}: {held} of {tried} edits held", file=sys.stderr)
        self.assertEqual(failures, [], f"{held} held:\n" + "\n".join(f[:400] for f in failures))
        self.assertGreater(held, 20)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
