"""Pages and shapes of the presentations of the corpus changed one later command at a time,
through the real program, in each form of the members of docs/slide_commands.md that places a page
or a shape: a slide added at a place and with none, a slide moved, a slide given another's layout,
a section added, the notes pages sized, a picture replaced (by another image of the deck, and by
the file of one uploaded as a new resource), a shape renamed, a paragraph made
bold, a shape moved by its places and by each z-order step, two grouped and three in nested
groups, a shape removed and a new one added at a place of the tree and with none, and a table's
row inserted or deleted and two of its cells merged. Each export is held to the same edit made by
hand in the unedited export's slides and shape trees, a sample to LibreOffice's count of pages and
shapes and to the paragraphs that it shows; each edit exported with its undo gives back the
unedited deck. Pass a seed as the first argument to draw other places."""

import json
import re
import shutil
import sys
import unittest
import zipfile
from collections import Counter
import xml.etree.ElementTree as ElementTree

import corpus
from program import B2J, BYTES, IMPORT, protobuf_field, protobuf_number
from slide_revisions import (A, ADD_PAGE, ADD_SHAPE, GROUP, MOVE_PAGE, MOVE_SHAPE, NO_CELL, P,
                             CorpusDecksTest, group, libreoffice_contents, move_shape, move_slide,
                             new_shape, new_slide, part_bytes, string)

SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
DECKS = 10
REMOVE_PAGE, REMOVE_SHAPE, UNGROUP, SET_PAGE = (4, 5), (8, 9), (12, 13), (6, 7)
SET_SHAPE, SET_TEXT = (13, 14), (36, 37)
ADD_SECTION, REMOVE_SECTION, BIND_SECTION = (14, 15), (15, 16), (17, 18)
P14 = "{http://schemas.microsoft.com/office/powerpoint/2010/main}"
INSERT_ROW, DELETE_ROW, MERGE, UNMERGE = (18, 19), (20, 21), (22, 23), (23, 24)
SET_NOTES_SIZE, UPDATE_RESOURCE_MAP = (44, 44), (46, 46)
PRESENTATION = "ppt/presentation.xml"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
# The children of a shape tree that are not shapes.
FRAMING = {"nvGrpSpPr", "grpSpPr", "extLst"}


def ungroup(page, group_id, members, tree, index):
    return (string(3, page) + string(4, group_id) + b"".join(string(5, m) for m in members)
            + string(6, tree) + protobuf_field(7, protobuf_number(1, index)))


def set_layout(page, layout):
    """A set_page_properties of the slide `page` that gives it the layout `layout`."""
    return string(3, page) + protobuf_number(4, 1) + protobuf_field(6, protobuf_field(
        1, string(1, layout)))


def remove_slide(page, index):
    return string(3, page) + protobuf_number(4, 1) + protobuf_number(6, index)


def remove_shape(page, shape, tree, index):
    return (string(3, page) + string(4, shape) + string(5, tree)
            + protobuf_field(6, protobuf_number(1, index)))


def notes_size(cx, cy):
    """A set_notes_size of `cx` by `cy` EMU."""
    return protobuf_field(3, protobuf_field(1, protobuf_number(1, cx))
                          + protobuf_field(3, protobuf_number(1, cy)))


def notes_sized(package):
    """The notes pages' size that the presentation part states, as (cx, cy)."""
    with zipfile.ZipFile(package) as archive:
        size = ElementTree.fromstring(archive.read(PRESENTATION)).find(P + "notesSz")
    return None if size is None else (int(size.get("cx")), int(size.get("cy")))


def presentation_part(package):
    """The presentation part, with the ids that each export gives sections anew left out."""
    with zipfile.ZipFile(package) as archive:
        return re.sub(rb'(<p14:section name="[^"]*") id="\{[0-9A-F-]+\}"', rb"\1",
                      archive.read(PRESENTATION))


def slide_parts(archive):
    """The part of each slide of the package, in the slides' order."""
    presentation = ElementTree.fromstring(archive.read("ppt/presentation.xml"))
    relations = ElementTree.fromstring(archive.read("ppt/_rels/presentation.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in relations}
    return ["ppt/" + targets[entry.get(R + "id")].lstrip("/").removeprefix("ppt/")
            for entry in presentation.iter(P + "sldId")]


def top_shapes(archive, name):
    """The top-level shapes of the tree of the slide part `name`, as elements."""
    tree = ElementTree.fromstring(archive.read(name)).find(f"{P}cSld/{P}spTree")
    return [child for child in tree if child.tag.split("}")[1] not in FRAMING]


def deck_reading(package):
    """The slides in their order, each the top-level shapes of its tree in their order, each its
    kind and the texts of its paragraphs."""
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        return [[shape_reading(shape) for shape in top_shapes(archive, name)]
                if name in names else None for name in slide_parts(archive)]


def slide_layouts(package):
    """The layout part of each slide, in the slides' order."""
    with zipfile.ZipFile(package) as archive:
        layouts = []
        for name in slide_parts(archive):
            folder, _, part = name.rpartition("/")
            rels = ElementTree.fromstring(archive.read(f"{folder}/_rels/{part}.rels"))
            layouts.append(next(r.get("Target") for r in rels
                                if r.get("Type", "").endswith("/slideLayout")))
        return layouts


def first_shapes(package):
    """The top-level shapes of the first slide's tree, as elements."""
    with zipfile.ZipFile(package) as archive:
        parts = slide_parts(archive)
        return top_shapes(archive, parts[0]) if parts else []


def pictured(package):
    """The bytes of the picture that each top-level shape of the first slide shows, or None."""
    with zipfile.ZipFile(package) as archive:
        part = slide_parts(archive)[0]
        folder, _, leaf = part.rpartition("/")
        relations = ElementTree.fromstring(archive.read(f"{folder}/_rels/{leaf}.rels"))
        targets = {r.get("Id"): r.get("Target") for r in relations}
        shown = []
        for shape in top_shapes(archive, part):
            blip = shape.find(f"{P}blipFill/{A}blip") if shape.tag == P + "pic" else None
            target = targets.get(blip.get(R + "embed")) if blip is not None else None
            if target is None:
                shown.append(None)
                continue
            name = (target.lstrip("/") if target.startswith("/")
                    else f"{folder}/{target}").split("/")
            while ".." in name:
                at = name.index("..")
                name = name[:at - 1] + name[at + 1:]
            shown.append(archive.read("/".join(name)))
        return shown


def shape_name(shape):
    return shape[0][0].get("name", "")


def sections(package):
    """The sections of the deck, each its name and the ids of its slides, and the ids of all the
    slides."""
    with zipfile.ZipFile(package) as archive:
        presentation = ElementTree.fromstring(archive.read("ppt/presentation.xml"))
    return ([(section.get("name"), [s.get("id") for s in section.iter(P14 + "sldId")])
             for section in presentation.iter(P14 + "section")],
            [entry.get("id") for entry in presentation.iter(P + "sldId")])


def sectioned(edited, name):
    """Why the deck is not one section of every slide, named `name`."""
    now, slides = sections(edited)
    return None if now == [(name, slides)] else f"sections {now} for slides {slides}"


def related(plain, edited, k):
    """Why the first slide does not relate the layout of slide `k`, the others theirs."""
    layouts = slide_layouts(plain)
    if slide_layouts(edited) != [layouts[k]] + layouts[1:]:
        return f"{layouts} became {slide_layouts(edited)}"
    return None


def renamed(plain, edited, index, name):
    """Why shape `index` of the first slide is not named `name`, the others as they were."""
    names = [shape_name(s) for s in first_shapes(plain)]
    names[index] = name
    now = [shape_name(s) for s in first_shapes(edited)]
    return None if now == names else f"named {now}, not {names}"


def bolded(edited, index):
    """Why a run of the first paragraph of shape `index` of the first slide is not bold."""
    first = next(first_shapes(edited)[index].iter(A + "p"))
    looks = [(r.find(A + "rPr") if r.find(A + "rPr") is not None else r).get("b")
             for r in first.iter(A + "r")]
    return None if looks and all(b in ("1", "true") for b in looks) else f"runs bold {looks}"


def shape_reading(shape):
    """The kind of a shape and the texts of its paragraphs; for a table, its rows of cells, each
    its paragraphs' texts and its spans and merge marks."""
    texts = lambda element: tuple("".join(t.text or "" for t in p.iter(A + "t"))  # noqa: E731
                                  for p in element.iter(A + "p"))
    table = shape.find(f".//{A}tbl")
    if table is not None:
        # A cell of no text body reads as one of an empty paragraph, "true" as "1".
        booleans = {"true": "1", "false": "0"}
        marks = lambda cell: tuple(booleans.get(cell.get(name), cell.get(name))  # noqa: E731
                                   for name in ("gridSpan", "rowSpan", "hMerge", "vMerge"))
        return ("table", tuple(tuple((texts(cell) or ("",), *marks(cell))
                                     for cell in row.iter(A + "tc"))
                               for row in table.iter(A + "tr")))
    return (shape.tag.split("}")[1], texts(shape))


def holds_table(deck):
    with zipfile.ZipFile(deck) as archive:
        return any(name.startswith("ppt/slides/slide") and b"<a:tbl>" in archive.read(name)
                   for name in archive.namelist())


def holds_pictures(deck):
    """Whether the first slide shows a picture and the deck holds another image."""
    try:
        shown = pictured(deck)
        with zipfile.ZipFile(deck) as archive:
            images = [n for n in archive.namelist() if n.startswith("ppt/media/image")]
    except (KeyError, IndexError, ElementTree.ParseError):
        return False
    return any(shown) and len(images) > 1


DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
NOTES = "{urn:oasis:names:tc:opendocument:xmlns:presentation:1.0}notes"


def said(text):
    """A paragraph's text as both readings can tell it: its spaces run together."""
    return " ".join(text.split())


def page_texts(element):
    """The paragraphs that a drawing page of LibreOffice's reading shows, its notes left out."""
    for child in element:
        if child.tag in (TEXT + "p", TEXT + "h"):
            yield said("".join(child.itertext()))
        elif child.tag != NOTES:
            yield from page_texts(child)


def slide_texts(slide):
    """The paragraphs of a slide of `deck_reading`, a table's cell by cell."""
    for kind, content in slide:
        if kind == "table":
            yield from (said(t) for row in content for cell in row for t in cell[0])
        else:
            yield from (said(t) for t in content)


def libreoffice_pages(packages, folder):
    """LibreOffice's reading of each package: for each of its drawing pages, how many shapes it
    draws at its top level and the paragraphs that it shows, by their texts."""
    return {package: [(sum(child.tag.startswith(DRAW) for child in page),
                       Counter(t for t in page_texts(page) if t))
                      for page in root.iter(DRAW + "page")]
            for package, root in libreoffice_contents(packages, folder).items()}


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
        slides, trees, children, others, self.tables = [], {}, {}, set(), []
        self.embeds, self.sources = {}, {}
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
                    if shape and "TABLE" in shape.get("shapeType", ""):
                        self.tables.append(shape)
                    if shape:
                        places = children.setdefault(shape.get("parentId", ""), [])
                        places.insert(shape.get("index", len(places)), shape["shapeId"])
                    picture = mutation.get("setShapeProperties", {}).get("shapeDelta", {}).get(
                        "picture", {}).get("blipFill", {}).get("blip", {})
                    if "embed" in picture:
                        self.embeds[mutation["setShapeProperties"]["shapeId"]] = picture["embed"]
                    if "group" in mutation:
                        others.add(mutation["group"].get("parentId", ""))
                    resource = mutation.get("updateResourceMap", {})
                    if "src" in resource.get("imageDescriptor", {}):
                        self.sources[resource["id"]] = resource["imageDescriptor"]["src"]
        if not slides:
            return model.read_bytes(), slides, None, []
        page = slides[0][0]
        tree = trees[page]
        shapes = children.get(tree, [])
        return model.read_bytes(), slides, tree, [] if tree in others else shapes

    def cases(self, slides, tree, shapes, before, plain, deck):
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
        # Shapes side by side that are not tables, whose reading in a group is their texts.
        untabled = lambda i: "table" not in before[0][i][0]  # noqa: E731
        pairs = [i for i in range(count - 1) if untabled(i) and untabled(i + 1)]
        if pairs:
            index = self.random.choice(pairs)
            members = shapes[index:index + 2]
            cases.append((f"shapes {index} and {index + 1} grouped",
                          (GROUP, group(page, "new-g", members, tree, index)),
                          (UNGROUP, ungroup(page, "new-g", members, tree, index)),
                          on_first(lambda s, i=index: s[:i] + [
                              ("grpSp", s[i][1] + s[i + 1][1])] + s[i + 2:])))
        # A group of three of them, two in a group of their own.
        triples = [i for i in pairs if i + 2 < count and untabled(i + 2)]
        if triples:
            index = self.random.choice(triples)
            inner, outer = shapes[index:index + 2], ["new-g", shapes[index + 2]]
            cases.append((f"shapes {index} and {index + 1} grouped in a group with {index + 2}",
                          [(GROUP, group(page, "new-g", inner, tree, index)),
                           (GROUP, group(page, "new-h", outer, tree, index))],
                          [(UNGROUP, ungroup(page, "new-h", outer, tree, index)),
                           (UNGROUP, ungroup(page, "new-g", inner, tree, index))],
                          on_first(lambda s, i=index: s[:i] + [
                              ("grpSp", s[i][1] + s[i + 1][1] + s[i + 2][1])] + s[i + 3:])))
        # The first slide given the layout of another slide, and its own back.
        others = [k for k, (_, other) in enumerate(slides) if other != layout]
        if others:
            k = self.random.choice(others)
            cases.append((f"slide 0 given the layout of slide {k}",
                          (SET_PAGE, set_layout(page, slides[k][1])),
                          (SET_PAGE, set_layout(page, layout)),
                          lambda deck: deck, lambda plain, edited, k=k: related(plain, edited, k)))
        cases += self.property_cases(page, shapes, plain, deck)
        # A deck of no sections given one from its first slide, and that section removed.
        if not sections(plain)[0]:
            cases.append(("a section of every slide added",
                          [(ADD_SECTION, string(3, "new-sec") + string(4, "Neue Sektion")),
                           (BIND_SECTION, string(3, "new-sec") + protobuf_number(4, 0))],
                          (REMOVE_SECTION, string(3, "new-sec")), lambda deck: deck,
                          lambda plain, edited: sectioned(edited, "Neue Sektion")))
        cases += self.table_cases(slides, before)
        # The notes pages given a size of their own, and their size back.
        size = notes_sized(plain)
        if size:
            wanted = (size[0] + 12700 * self.random.randint(1, 100), size[1] + 12700)
            cases.append((f"notes pages sized {wanted}", (SET_NOTES_SIZE, notes_size(*wanted)),
                          (SET_NOTES_SIZE, notes_size(*size)), lambda deck: deck,
                          lambda plain, edited, w=wanted: None if notes_sized(edited) == w
                          else f"the notes pages are {notes_sized(edited)}, not {w}",
                          lambda plain, undone: None if presentation_part(undone)
                          == presentation_part(plain) else "the presentation part differs"))
        ellipse = ("sp", ())
        at = self.random.randrange(count + 1)
        cases += [("shape added at the end", (ADD_SHAPE, new_shape(page, tree, "new-1", None)),
                   (REMOVE_SHAPE, remove_shape(page, "new-1", tree, count)),
                   on_first(lambda s: s + [ellipse])),
                  (f"shape added at {at}", (ADD_SHAPE, new_shape(page, tree, "new-1", at)),
                   (REMOVE_SHAPE, remove_shape(page, "new-1", tree, at)),
                   on_first(lambda s: s[:at] + [ellipse] + s[at:]))]
        return cases

    def property_cases(self, page, shapes, plain, deck):
        """A shape of the first slide renamed, with its name back as the undo, and the runs of a
        first paragraph made bold, which no command takes back (a look set cannot be unset)."""
        tops = first_shapes(plain)
        if len(tops) != len(shapes) or not shapes:
            return []
        index = self.random.randrange(len(shapes))
        name = lambda n: protobuf_field(3, protobuf_field(13, string(1, n)))  # noqa: E731
        rename = lambda n: string(3, page) + string(4, shapes[index]) + protobuf_field(  # noqa
            5, name(n))
        cases = self.picture_cases(page, shapes, plain, deck)
        cases += [(f"shape {index} renamed", (SET_SHAPE, rename("Neue Form")),
                  (SET_SHAPE, rename(shape_name(tops[index]))), lambda deck: deck,
                  lambda plain, edited, i=index: renamed(plain, edited, i, "Neue Form"))]
        # A first paragraph of runs alone, whose length the model counts as its text's.
        plain_runs = [i for i, top in enumerate(tops) if top.tag == P + "sp"
                      and (first := next(top.iter(A + "p"), None)) is not None
                      and all(c.tag in (A + "pPr", A + "r", A + "endParaRPr") for c in first)
                      and first.find(A + "r") is not None]
        if plain_runs:
            index = self.random.choice(plain_runs)
            first = next(tops[index].iter(A + "p"))
            # One span for each run, as an editor sends it: an entry is keyed by its span's end.
            ends, end = [], 0
            for run in first.iter(A + "r"):
                start, end = end, end + len((run.findtext(A + "t") or "").encode("utf-16-le")) // 2
                ends.append((start, end - start))
            bold = lambda start, count: (  # noqa: E731
                SET_TEXT, string(3, page) + string(4, shapes[index]) + protobuf_number(5, start)
                + protobuf_number(6, count)
                + protobuf_field(8, protobuf_field(53, protobuf_number(1, 1)))
                + protobuf_number(10, 1) + protobuf_number(11, NO_CELL)
                + protobuf_number(12, NO_CELL))
            cases.append((f"shape {index}'s first paragraph made bold",
                          [bold(start, count) for start, count in ends if count], None,
                          lambda deck: deck, lambda plain, edited, i=index: bolded(edited, i)))
            # The same look over all its runs at once, as a selection of them sends it.
            if end:
                cases.append((f"shape {index}'s first paragraph made bold in one span",
                              [bold(0, end)], None, lambda deck: deck,
                              lambda plain, edited, i=index: bolded(edited, i)))
        return cases

    def picture_cases(self, page, shapes, plain, deck):
        """A picture of the first slide given another image of the deck, and its own back."""
        shown = pictured(plain)
        pictures = [i for i, s in enumerate(shapes) if s in self.embeds and shown[i]]
        images = sorted(set(self.embeds.values()))
        pairs = [(i, image) for i in pictures for image in images
                 if image != self.embeds[shapes[i]] and image.startswith("pptx:/")]
        if not pairs:
            return []
        i, image = self.random.choice(pairs)
        # The resource names the part of the imported deck that it was read from.
        with zipfile.ZipFile(deck) as archive:
            want = archive.read(image.removeprefix("pptx:/").rpartition("/")[0])
        replace = lambda embed: (SET_SHAPE, string(3, page) + string(4, shapes[i]) + (  # noqa
            protobuf_field(5, protobuf_field(11, protobuf_field(1, protobuf_field(
                1, protobuf_field(37, string(1, embed))))))))
        shows = lambda plain, edited, i=i, want=want: (  # noqa: E731
            None if pictured(edited)[i] == want
            else f"picture {i} does not show the image it was given")
        cases = [(f"picture {i} replaced", replace(image), replace(self.embeds[shapes[i]]),
                  lambda deck: deck, shows)]
        # The file of that image uploaded as a resource of its own, as an editor inserts a new
        # one; a resource that no picture shows is not written.
        if image in self.sources:
            uploaded = (UPDATE_RESOURCE_MAP, string(3, "res-new") + protobuf_number(4, 1)
                        + protobuf_field(5, protobuf_field(1, string(1, self.sources[image]))))
            cases.append((f"picture {i} given an image uploaded", [uploaded, replace("res-new")],
                          replace(self.embeds[shapes[i]]), lambda deck: deck, shows))
        return cases

    def table_cases(self, slides, before):
        """A row of a table inserted and deleted, and two cells of a row merged, each with its
        undo but for the deletion."""
        places = {page: k for k, (page, _) in enumerate(slides)}
        cases = []
        for table in self.tables[:2]:
            page, shape = table["pageId"], table["shapeId"]
            if page not in places:
                continue
            cols = table.get("tableOptions", {}).get("colCount", 1)
            # The table's place among the slide's shapes: the tables of a slide are written in
            # the order of the model.
            k = places[page]
            mine = [t["shapeId"] for t in self.tables if t["pageId"] == page].index(shape)
            tables = [n for n, read in enumerate(before[k]) if read[0] == "table"]
            if len(tables) <= mine:
                continue
            n = tables[mine]

            def on_table(change, k=k, n=n):
                def edit(deck):
                    shapes = list(deck[k])
                    shapes[n] = ("table", change(shapes[n][1]))
                    return deck[:k] + [shapes] + deck[k + 1:]
                return edit

            lines = lambda index: (string(3, page) + string(4, shape)  # noqa: E731
                                   + protobuf_number(5, index) + protobuf_number(6, 1))
            # A row goes in where no merge runs across: a merge that it would split grows.
            read = before[k][n][1]
            at = self.random.choice([a for a in range(len(read) + 1)
                                     if a == len(read) or not any(c[4] for c in read[a])])
            empty = tuple(((("",), None, None, None, None),) * cols)
            cases.append((f"{shape}: row inserted at {at}", (INSERT_ROW, lines(at)),
                          (DELETE_ROW, lines(at)),
                          on_table(lambda r, a=at, e=empty: r[:a] + (e,) + r[a:])))
            # A row that no merge reaches is deleted.
            unmerged = [r for r, cells in enumerate(read) if not any(any(c[1:]) for c in cells)]
            if len(read) > 1 and unmerged:
                gone = self.random.choice(unmerged)
                cases.append((f"{shape}: row {gone} deleted", (DELETE_ROW, lines(gone)), None,
                              on_table(lambda r, g=gone: r[:g] + r[g + 1:])))
            # Two cells side by side that no merge covers.
            free = [(r, c) for r, cells in enumerate(read) for c in range(len(cells) - 1)
                    if not any(cells[c][1:] + cells[c + 1][1:])]
            if free:
                row, col = self.random.choice(free)
                span = (string(3, page) + string(4, shape) + protobuf_field(5, protobuf_number(
                    1, row) + protobuf_number(2, col) + protobuf_number(3, 1)
                    + protobuf_number(4, 2)))

                def merged(r, row=row, col=col):
                    cells = list(r[row])
                    cells[col] = cells[col][:1] + ("2",) + cells[col][2:]
                    cells[col + 1] = cells[col + 1][:3] + ("1",) + cells[col + 1][4:]
                    return r[:row] + (tuple(cells),) + r[row + 1:]
                cases.append((f"{shape}: cells {row},{col} and {row},{col + 1} merged",
                              (MERGE, span), (UNMERGE, span), on_table(merged)))
        return cases

    def test_pages_and_shapes_go_where_their_commands_place_them_and_undo(self):
        failures, held, tried, readings = [], 0, 0, []
        # Besides the decks drawn, a few that hold tables, for the tables' commands, and a few
        # whose first slide shows two pictures, for a picture replaced.
        others = [d for d in sorted((corpus.CORPUS / "pptx").glob("*.pptx"))
                  if d not in self.decks]
        tabled = [d for d in others if holds_table(d)]
        tabled = self.random.sample(tabled, min(3, len(tabled)))
        pictured = [d for d in others if d not in tabled and holds_pictures(d)]
        for deck in (self.decks + tabled
                     + self.random.sample(pictured, min(2, len(pictured)))):
            folder = self.folder / deck.stem
            folder.mkdir()
            model, slides, tree, shapes = self.model_of(deck, folder)
            if model is None or not slides:
                continue
            plain = self.export(model, folder, "plain")
            before, plain_parts = deck_reading(plain), part_bytes(plain)
            cases = self.cases(slides, tree, shapes, before, plain, deck)
            for n, (label, edit, undo, by_hand, *holds) in enumerate(cases):
                tried += 1
                label = f"{deck.name}: {label}"
                edit = edit if isinstance(edit, list) else [edit]
                edited = self.export(model, folder, f"edited {n}", *edit)
                after = deck_reading(edited)
                if after != by_hand(before):
                    failures.append(f"{label}: {before} became {after}")
                    continue
                # What the reading of shapes and texts does not tell.
                wrong = holds[0](plain, edited) if holds else None
                if wrong:
                    failures.append(f"{label}: {wrong}")
                    continue
                if undo is not None:
                    undo = undo if isinstance(undo, list) else [undo]
                    undone = self.export(model, folder, f"undone {n}", *edit, *undo)
                    if part_bytes(undone) != plain_parts:
                        failures.append(f"{label}: its undo does not give the deck back")
                        continue
                    wrong = holds[1](plain, undone) if len(holds) > 1 else None
                    if wrong:
                        failures.append(f"{label}: its undo: {wrong}")
                        continue
                held += 1
                if len(readings) < 10 and self.random.random() < 0.2:
                    readings.append((edited, plain, before, after))
        print(f"seed {SEED}: {held} of {tried} edits held, {len(readings)} read by LibreOffice",
              file=sys.stderr)
        self.assertEqual(failures, [], f"{held} held:\n" + "\n".join(f[:400] for f in failures))
        self.assertGreater(held, 20)
        self.assert_libreoffice_reads(readings)

    def assert_libreoffice_reads(self, readings):
        """LibreOffice reads as many pages more or fewer as the edit made, and, where the pages
        stay, as many shapes more or fewer on each; the paragraphs that it shows gained and lost
        are those that the edit gained and lost, on each page where the pages stay, else in all."""
        if shutil.which("soffice") is None or not readings:
            return
        read = libreoffice_pages([p for r in readings for p in r[:2]], self.folder)
        failures = []
        for edited, plain, before, after in readings:
            texts = lambda deck: [Counter(t for t in slide_texts(s) if t)  # noqa: E731
                                  for s in deck]
            if len(read[edited]) - len(read[plain]) != len(after) - len(before):
                failures.append(f"{edited}: LibreOffice reads {len(read[edited])} pages for "
                                f"{len(read[plain])}")
                continue
            if len(after) == len(before):
                gained = [len(a) - len(b) for a, b in zip(after, before)]
                shown = [e[0] - p[0] for e, p in zip(read[edited], read[plain])]
                if sorted(gained) != sorted(shown):
                    failures.append(f"{edited}: LibreOffice reads {shown} shapes more, not "
                                    f"{gained}")
                pairs = list(zip([e[1] for e in read[edited]], [p[1] for p in read[plain]],
                                 texts(after), texts(before)))
            else:
                total = lambda counters: sum(counters, Counter())  # noqa: E731
                pairs = [(total(e[1] for e in read[edited]), total(p[1] for p in read[plain]),
                          total(texts(after)), total(texts(before)))]
            for shown_now, shown_then, now, then in pairs:
                drawn = (shown_now - shown_then, shown_then - shown_now)
                written = (now - then, then - now)
                if drawn != written:
                    failures.append(f"{edited}: LibreOffice shows {drawn[0]} more and "
                                    f"{drawn[1]} fewer paragraphs, not {written}")
        self.assertEqual(failures, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
