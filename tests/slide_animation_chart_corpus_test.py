"""Animations and charts of the presentations of the corpus changed one later command at a time,
through the real program, in each form of the animation and chart members of
docs/slide_commands.md: an effect removed, and the shape of one, an effect added at a place (a copy
of another, or alone, with no properties yet), moved within its sequence, into a sequence of a
trigger shape and on into another's, given another effect's time node or an empty one, and an
interactive sequence added; an effect added to a deck of none; a sub-chart added at a place (with a
plot or alone), removed, exchanged with another, given a plot with its axes kept or cleared, or its
axes alone; the chart space's style set and its text cleared, its chart's legend cleared and its
title marked deleted, its plot area given a look and its layout cleared. Each export is held to the
same edit made by hand in the unedited export's p:timing (the effects of each sequence in their
order, and the build list) or chart part (its plots in their order, its axes and its other
members), the rest of the package as it was; a sample to LibreOffice's reading (the effects that it
reads on each slide, the series of the charts); each edit exported with its undo gives back the
unedited deck. Pass a seed as the first argument to draw other places."""

import json
import random
import re
import shutil
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import corpus
import program
from program import B2J, BYTES, EXPORT, IMPORT, protobuf_field, protobuf_fields, protobuf_number
from slide_revisions import CorpusDecksTest, libreoffice_presentations, revision, string
from slide_structure_corpus_test import PRESENTATION, presentation_part, slide_parts, top_shapes

SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
# Mutation kinds and the fields of their data in a MutationData.
ADD_ANIMATION, REMOVE_ANIMATION = (27, 28), (28, 29)
SET_ANIMATION, MOVE_ANIMATION = (29, 30), (30, 31)
SET_CHART_SPACE, ADD_SUB_CHART, SET_SUB_CHART = (38, 39), (39, 40), (40, 43)
REMOVE_SUB_CHART, MOVE_SUB_CHART = (41, 41), (42, 42)
REMOVE_SHAPE = (8, 9)
# The main sequence's trigger, and the kinds of sequence (STTLTimeNodeType).
MAIN, MAIN_SEQUENCE, INTERACTIVE = "kDefaultTriggerId", 4, 5
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
C = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
EFFECT_KINDS = {"clickEffect", "withEffect", "afterEffect"}
AXES = {C + name for name in ("valAx", "catAx", "dateAx", "serAx")}
# A plot of a pie chart of no series that varies its colours (EGPlot.pie_chart.vary_colors), as
# `<c:pieChart><c:varyColors/></c:pieChart>`; and the chart that a plot area of none writes.
PIE = protobuf_field(15, protobuf_field(1, protobuf_field(1, protobuf_number(1, 1))))
PIE_XML = f'<c:pieChart xmlns:c="{C[1:-1]}"><c:varyColors/></c:pieChart>'
NO_PLOT = f'<c:pieChart xmlns:c="{C[1:-1]}"/>'
TIMING = re.compile(rb"<p:timing>.*</p:timing>", re.S)
DECKS = 4


def fields(data):
    """The fields of protobuf bytes by number, the last of each."""
    return dict(protobuf_fields(data))


def string_of(data_fields, number):
    """A string field of a mutation's data, or "" where it has none."""
    value = data_fields.get(number)
    return value.decode() if isinstance(value, bytes) else ""


def effect(page, shape, index, trigger=MAIN, kind=MAIN_SEQUENCE):
    """The data of an add, remove or set of the effect of `shape` at `index` of a sequence."""
    return (string(3, page) + string(4, shape) + string(5, trigger) + protobuf_number(6, kind)
            + protobuf_number(7, index))


def move(page, shape, source, destination, trigger=MAIN, to=MAIN, kinds=(MAIN_SEQUENCE,) * 2):
    """The data of a move of the effect of `shape` from `source` of the sequence of `trigger` to
    `destination` of that of `to`, the sequences of `kinds`."""
    return (string(3, page) + string(4, shape) + string(6, trigger) + string(7, to)
            + protobuf_number(8, kinds[0]) + protobuf_number(9, kinds[1])
            + protobuf_number(10, source) + protobuf_number(11, destination))


def sub_chart(page, shape, index, second=None):
    """The data of a sub-chart's command: its index, and a move's second index."""
    return (string(3, page) + string(4, shape) + protobuf_number(5, index)
            + (b"" if second is None else protobuf_number(6, second)))


def replaced(data, number, value):
    """Protobuf bytes with the varint field `number` set to `value`."""
    kept = b"".join(protobuf_field(n, v) if isinstance(v, bytes) else protobuf_number(n, v)
                    for n, v in protobuf_fields(data) if n != number)
    return kept + protobuf_number(number, value)


def canonical(element):
    """An element as text, with the numbers that each export gives time nodes anew left out."""
    element = ElementTree.fromstring(ElementTree.tostring(element))
    for node in element.iter():
        if node.tag == P + "cTn":
            node.attrib.pop("id", None)
        if node.tag == P + "tn":
            node.attrib.pop("val", None)
    return ElementTree.tostring(element, encoding="unicode")


def spid_of(effect):
    found = re.search(r'spid="([^"]+)"', effect)
    return found and found.group(1)


def group_of(effect):
    found = re.search(r'grpId="([^"]+)"', effect)
    return found and found.group(1)


def timing_reading(package, part):
    """The sequences of the p:timing of the slide `part`, each its trigger ("main", or the spid of
    its trigger shape) and its effects in their order, and the build list's entries."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    timing = root.find(P + "timing")
    if timing is None:
        return [], []
    sequences = []
    for seq in timing.iter(P + "seq"):
        c_tn = seq.find(P + "cTn")
        trigger = "main"
        if c_tn.get("nodeType") == "interactiveSeq":
            trigger = c_tn.find(f"{P}stCondLst/{P}cond/{P}tgtEl/{P}spTgt").get("spid")
        effects = [canonical(par) for par in seq.iter(P + "par")
                   if par.find(P + "cTn").get("nodeType") in EFFECT_KINDS]
        sequences.append((trigger, effects))
    build = timing.find(P + "bldLst")
    return sequences, [] if build is None else [canonical(entry) for entry in build]


def effects_reading(package, part):
    """The sequences of the slide `part`'s timing, each its trigger and its effects."""
    return timing_reading(package, part)[0]


def ranked_effects_reading(package, part, gone=None):
    """The sequences of `effects_reading`, each shape that they name by its place among the
    slide's shapes, the shape `gone` left out (and its effects, and a sequence of its click): the
    export numbers the shapes in their order, so that those after a shape removed are written with
    other ids."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    ids = [drawing.get("id") for drawing in root.iter(P + "cNvPr") if drawing.get("id") != gone]
    place = {shape: f"#{n}" for n, shape in enumerate(ids)}
    rank = lambda text: re.sub(r'spid="([^"]+)"',  # noqa: E731
                               lambda found: f'spid="{place.get(found.group(1))}"', text)
    return [(place.get(trigger, trigger), kept) for trigger, effects in
            effects_reading(package, part) if trigger != gone
            for kept in [[rank(e) for e in effects if spid_of(e) != gone]] if kept]


def without_timing(package):
    """Every part of the package but its properties, the slides' timing cut out."""
    return {name: TIMING.sub(b"", data) for name, data in every_part(package).items()}


def every_part(package):
    """Every part of the package but its properties, which carry the time of the export, with
    the ids that each export gives sections anew left out."""
    with zipfile.ZipFile(package) as archive:
        parts = {name: archive.read(name) for name in archive.namelist()
                 if not name.startswith("docProps/")}
    if PRESENTATION in parts:
        parts[PRESENTATION] = presentation_part(package)
    return parts


def chart_reading(package, part):
    """The plots of a chart part in their order, its axes, and its other members (the chart space
    with its plots and axes left out), each as text."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    area = root.find(f"{C}chart/{C}plotArea")
    plots = [child for child in area if child.tag.endswith("Chart")]
    axes = [child for child in area if child.tag in AXES]
    text = lambda element: ElementTree.tostring(element, encoding="unicode")  # noqa: E731
    plot_texts, axis_texts = [text(p) for p in plots], [text(a) for a in axes]
    for child in plots + axes:
        area.remove(child)
    return plot_texts, axis_texts, text(root)


def axis_ids(plot):
    return re.findall(r':axId val="(-?\d+)"', plot)


def plotted(plots):
    """The plots that a plot area writes: a chart of no series where it holds none, as its schema
    asks for one."""
    return plots or [with_plot(NO_PLOT, "")]


def used_axes(plots, axes):
    """The axes that one of the plots names."""
    named = {i for plot in plots for i in axis_ids(plot)}
    return [a for a in axes if re.search(r':axId val="(-?\d+)"', a).group(1) in named]


def with_plot(plot, own):
    """`plot` as a sub-chart that has the axes of the plot `own` writes it."""
    element = ElementTree.fromstring(plot)
    for axis in element.findall(C + "axId"):
        element.remove(axis)
    for number in axis_ids(own):
        ElementTree.SubElement(element, C + "axId", val=number)
    return ElementTree.tostring(element, encoding="unicode")


def member_set(text, member, parent=None, tag=None):
    """The text of a chart space with the members `tag` (by default the tag of `member`) of
    `parent` (the chart space when None) replaced by `member`, or left out when it is None."""
    root = ElementTree.fromstring(text)
    holder = root if parent is None else next(root.iter(parent))
    for child in holder.findall(tag or member.tag):
        holder.remove(child)
    if member is not None:
        holder.append(member)
    return ElementTree.tostring(root, encoding="unicode")


def restyled(text, style):
    """The text of a chart space given `style`: the style of its own, which a chart that states a
    newer style beside it writes as the fallback of that one."""
    root = ElementTree.fromstring(text)
    found = next(root.iter(C + "style"), None)
    if found is None:
        found = ElementTree.SubElement(root, C + "style")
    found.set("val", style)
    return ElementTree.tostring(root, encoding="unicode")


def ordered(reading):
    """A chart's reading whose other members are compared in no order."""
    plots, axes, other = reading
    root = ElementTree.fromstring(other)

    def sort(element):
        for child in element:
            sort(child)
        element[:] = sorted(element, key=lambda e: (e.tag, ElementTree.tostring(e)))
    sort(root)
    return plots, axes, ElementTree.tostring(root, encoding="unicode")


def difference(wanted, got):
    """Where two readings part: the first member that differs, from the first character that
    does."""
    if isinstance(wanted, (list, tuple)) and isinstance(got, (list, tuple)):
        if len(wanted) != len(got):
            return f"{len(wanted)} members wanted, {len(got)} read: {str(got)[:300]}"
        for n, (a, b) in enumerate(zip(wanted, got)):
            if a != b:
                return f"[{n}] {difference(a, b)}"
    a, b = str(wanted), str(got)
    at = next((n for n, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return f"wanted ...{a[max(at - 60, 0):at + 140]}... read ...{b[max(at - 60, 0):at + 140]}..."


def rotated(items, source, destination):
    items = list(items)
    items.insert(destination, items.pop(source))
    return items


class AnimationsAndChartsTest(CorpusDecksTest):
    SEED, DECKS = SEED, DECKS

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        decks = sorted((corpus.CORPUS / "pptx").glob("*.pptx"))
        timed = [d for d in decks if cls.animated(d)]
        charted = [d for d in decks if d not in timed and cls.charted(d)]
        others = [d for d in cls.decks if d not in timed and d not in charted]
        # Every deck that holds animations, charts drawn by the seed, and decks of neither for an
        # effect added where there is none.
        cls.decks = (timed + cls.random.sample(charted, min(DECKS, len(charted)))
                     + others[:2])

    @staticmethod
    def animated(deck):
        with zipfile.ZipFile(deck) as archive:
            return any(re.fullmatch(r"ppt/slides/slide\d+\.xml", n)
                       and b"nodeType=\"clickEffect\"" in archive.read(n)
                       for n in archive.namelist())

    @staticmethod
    def charted(deck):
        with zipfile.ZipFile(deck) as archive:
            return any(re.fullmatch(r"ppt/charts/chart\d+\.xml", n) for n in archive.namelist())

    def model_of(self, deck, folder):
        """The model bytes of `deck`, its slides' page ids in order, and the stored mutations of
        each page, each (kind, its data's fields by number, its data)."""
        model, dump = folder / "model.pb", folder / "model.txt"
        if self.job(cmd_type=IMPORT, out_type=BYTES, src_path=deck, dst_path=model)["retCode"]:
            return None, [], {}
        self.assertEqual(self.job(cmd_type=B2J, src_path=model, dst_path=dump)["retCode"], 0)
        slides = []
        for line in dump.read_text().splitlines():
            for command in json.loads(line.partition(":")[2])["commands"]:
                for mutation in command.get("mutations", []):
                    page = mutation.get("addPage", {})
                    if page.get("pageType") == "STPageType_slide":
                        slides.insert(page.get("index", 0), page["pageId"])
        data = model.read_bytes()
        stored = {}
        for number, value in protobuf_fields(data):
            if number != 2:
                continue
            page = fields(value)
            for n, command in protobuf_fields(page.get(2, b"")):
                for f, entry in protobuf_fields(command):
                    if n != 1 or f != 5:
                        continue
                    entry = protobuf_fields(entry)
                    kind = dict(entry)[1]
                    for field, payload in entry:
                        if field != 1:
                            stored.setdefault(page[1].decode(), []).append(
                                (kind, fields(payload), payload))
        return data, slides, stored

    # Animations.

    def animation_cases(self, page, part, stored, plain):
        """(label, edit, undo, the edit made by hand on the slide's timing reading)."""
        # The import adds each effect and sets it: the data of its add and of its set, in the
        # main sequence's order.
        adds = [d for kind, f, d in stored if kind == ADD_ANIMATION[0] and string_of(f, 5) == MAIN]
        sets = [d for kind, f, d in stored if kind == SET_ANIMATION[0] and string_of(f, 5) == MAIN]
        main = list(zip(adds, sets))
        sequences, _ = timing_reading(plain, part)
        effects = dict(sequences).get("main", [])
        if len(main) != len(effects):
            return []
        def shape_of(data):
            return fields(data)[4].decode()

        def node_of(data):
            return fields(data).get(8, b"")

        def with_node(data, node):
            return data + protobuf_field(8, node)

        def on_main(change):
            # A sequence left with no effect is not written.
            def edit(reading):
                changed = [(t, change(e) if t == "main" else e) for t, e in reading]
                return [(t, e) for t, e in changed if e]
            return edit

        n = len(main)
        cases = []
        if n:
            i = self.random.randrange(n)
            shape, add, own = shape_of(main[i][0]), main[i][0], main[i][1]
            # The shape removed: its effects go with it, and the others stay. No undo: a shape
            # added back is another command's.
            placed = next((f for kind, f, _ in stored if kind == 7 and string_of(f, 4) == shape),
                          None)
            if placed is not None and 8 in placed:
                removal = (string(3, page) + string(4, shape) + string(5, string_of(placed, 8))
                           + protobuf_field(6, placed.get(9, protobuf_number(1, 0))))
                cases.append((f"the shape of effect {i} removed", (REMOVE_SHAPE, removal), None,
                              lambda reading, gone=spid_of(effects[i]): ranked_effects_reading(
                                  plain, part, gone)))
            cases.append((f"effect {i} removed",
                          (REMOVE_ANIMATION, effect(page, shape, i)),
                          [(ADD_ANIMATION, replaced(add, 7, i)),
                           (SET_ANIMATION, replaced(own, 7, i))],
                          on_main(lambda e, i=i: e[:i] + e[i + 1:])))
            j, at = self.random.randrange(n), self.random.randrange(n + 1)
            copy = shape_of(main[j][0])
            cases.append((f"effect {j} copied to {at}",
                          [(ADD_ANIMATION, effect(page, copy, at)),
                           (SET_ANIMATION, with_node(effect(page, copy, at),
                                                     node_of(main[j][1])))],
                          (REMOVE_ANIMATION, effect(page, copy, at)),
                          on_main(lambda e, j=j, at=at: e[:at] + [effects[j]] + e[at:])))
            cases.append((f"effect added at {at} with no properties",
                          (ADD_ANIMATION, effect(page, copy, at)),
                          (REMOVE_ANIMATION, effect(page, copy, at)),
                          lambda reading: reading))
            cases.append((f"effect {i} emptied", (SET_ANIMATION, effect(page, shape, i)),
                          (SET_ANIMATION, own), on_main(lambda e, i=i: e[:i] + e[i + 1:])))
            # Into a new sequence started by a click on the effect's own shape, and back.
            spid = spid_of(effects[i])

            def clicked(reading, i=i, spid=spid, on_main=on_main):
                moved = on_main(lambda e: e[:i] + e[i + 1:])(reading)
                return moved + [(spid, [effects[i]])]
            into = move(page, shape, i, 0, MAIN, shape, (MAIN_SEQUENCE, INTERACTIVE))
            back = move(page, shape, 0, i, shape, MAIN, (INTERACTIVE, MAIN_SEQUENCE))
            if not any(t == spid for t, _ in sequences):
                cases.append((f"effect {i} moved to a click on its shape", (MOVE_ANIMATION, into),
                              (MOVE_ANIMATION, back), clicked))
                cases.append((f"effect {j} copied to a click on its shape",
                              [(ADD_ANIMATION, effect(page, copy, 0, copy, INTERACTIVE)),
                               (SET_ANIMATION, with_node(effect(page, copy, 0, copy, INTERACTIVE),
                                                         node_of(main[j][1])))],
                              (REMOVE_ANIMATION, effect(page, copy, 0, copy, INTERACTIVE)),
                              lambda reading, j=j: reading + [(spid_of(effects[j]),
                                                               [effects[j]])]))
        if n > 1:
            i, j = self.random.sample(range(n), 2)
            shape, other = shape_of(main[i][0]), shape_of(main[j][0])
            triggers = {t for t, _ in sequences}
            if other != shape and not {spid_of(effects[i]), spid_of(effects[j])} & triggers:
                # On from the sequence of a click on its shape to that of a click on another,
                # the first left with none; and back into the main sequence.
                to_click = move(page, shape, i, 0, MAIN, shape, (MAIN_SEQUENCE, INTERACTIVE))
                on = move(page, shape, 0, 0, shape, other, (INTERACTIVE, INTERACTIVE))
                back = move(page, shape, 0, i, other, MAIN, (INTERACTIVE, MAIN_SEQUENCE))

                def passed_on(reading, i=i, j=j, on_main=on_main):
                    moved = on_main(lambda e: e[:i] + e[i + 1:])(reading)
                    return moved + [(spid_of(effects[j]), [effects[i]])]
                cases.append((f"effect {i} moved to a click on {j}'s shape by way of its own",
                              [(MOVE_ANIMATION, to_click), (MOVE_ANIMATION, on)],
                              (MOVE_ANIMATION, back), passed_on))
            shape = shape_of(main[i][0])
            cases.append((f"effect {i} moved to {j}", (MOVE_ANIMATION, move(page, shape, i, j)),
                          (MOVE_ANIMATION, move(page, shape, j, i)),
                          on_main(lambda e, i=i, j=j: rotated(e, i, j))))
            # Another effect's time node on this effect's shape, where their ids are alike.
            other = shape_of(main[j][0])
            if len(other) == len(shape) and other != shape:
                node = node_of(main[j][1]).replace(other.encode(), shape.encode())
                mine, theirs = spid_of(effects[i]), spid_of(effects[j])
                cases.append((f"effect {i} given effect {j}'s time node",
                              (SET_ANIMATION, with_node(effect(page, shape, i), node)),
                              (SET_ANIMATION, main[i][1]),
                              on_main(lambda e, i=i, j=j, mine=mine, theirs=theirs: e[:i] + [
                                  effects[j].replace(f'spid="{theirs}"', f'spid="{mine}"')]
                                  + e[i + 1:])))
        return cases

    def added_effect_cases(self, page, shapes, library):
        """An effect of the library added to the first slide's first shape, in a deck of none."""
        if library is None or not shapes:
            return []
        shape, spid = shapes[0]
        source, text, node = library
        if len(source) != len(shape):
            return []
        written = text.replace(f'spid="{spid_of(text)}"', f'spid="{spid}"')
        data = effect(page, shape, 0)
        node = protobuf_field(8, node.replace(source.encode(), shape.encode()))
        return [("an effect added to a slide of none",
                 [(ADD_ANIMATION, data), (SET_ANIMATION, data + node)], (REMOVE_ANIMATION, data),
                 lambda reading: [("main", [written])])]

    # Charts.

    def chart_cases(self, page, shape, stored, plain, part):
        """(label, edit, undo, the edit made by hand on the chart part's reading)."""
        mine = [(kind, f, d) for kind, f, d in stored if string_of(f, 4) == shape]
        kinds = [f.get(6, 0) for kind, f, d in mine if kind == ADD_SUB_CHART[0]]
        sets = [d for kind, f, d in mine if kind == SET_SUB_CHART[0]]
        space = next((f.get(5, b"") for kind, f, d in mine if kind == SET_CHART_SPACE[0]), b"")
        plots, axes, other = chart_reading(plain, part)
        if len(kinds) != len(plots) or len(sets) != len(plots):
            return []
        head = string(3, page) + string(4, shape)
        add = lambda i, kind: (ADD_SUB_CHART, head + protobuf_number(5, i)  # noqa: E731
                               + protobuf_number(6, kind))
        own = lambda i, at: (SET_SUB_CHART, replaced(sets[i], 5, at))  # noqa: E731
        remove = lambda i: (REMOVE_SUB_CHART, sub_chart(page, shape, i))  # noqa: E731
        exchange = lambda i, j: (MOVE_SUB_CHART, sub_chart(page, shape, i, j))  # noqa: E731
        sub_set = lambda i, *data: (SET_SUB_CHART, head + protobuf_number(5, i)  # noqa: E731
                                    + b"".join(data))
        n = len(plots)
        i, j, at = self.random.randrange(n), self.random.randrange(n), self.random.randrange(n + 1)
        pie = with_plot(PIE_XML, "")
        cases = [
            (f"sub-chart {j} copied to {at}", [add(at, kinds[j]), own(j, at)], remove(at),
             lambda r, j=j, at=at: (r[0][:at] + [r[0][j]] + r[0][at:], r[1], r[2])),
            (f"sub-chart added at {at} with no plot", add(at, 8), remove(at), lambda r: r),
            (f"sub-chart {i} removed", remove(i), [add(i, kinds[i]), own(i, i)],
             lambda r, i=i: (plotted(r[0][:i] + r[0][i + 1:]),
                             used_axes(r[0][:i] + r[0][i + 1:], r[1]), r[2])),
            # A pie of no series put at the end and exchanged with the first.
            ("a pie exchanged with sub-chart 0",
             [add(n, 8), sub_set(n, protobuf_field(6, PIE)), exchange(0, n)],
             [exchange(0, n), remove(n)], lambda r: ([pie] + r[0][1:] + [r[0][0]], r[1], r[2])),
            (f"sub-chart {i} made a pie, its axes kept", sub_set(i, protobuf_field(6, PIE)),
             own(i, i), lambda r, i=i: (r[0][:i] + [pie] + r[0][i + 1:], r[1], r[2])),
            (f"sub-chart {i} made a pie, its axes cleared",
             sub_set(i, protobuf_field(6, PIE), protobuf_number(8, 1)), own(i, i),
             lambda r, i=i: (r[0][:i] + [pie] + r[0][i + 1:],
                             used_axes(r[0][:i] + r[0][i + 1:], r[1]), r[2])),
            (f"sub-chart {i}'s axes sent empty",
             sub_set(i, protobuf_field(7, protobuf_number(3, 5))), own(i, i),
             lambda r, i=i: (r[0][:i] + [with_plot(r[0][i], "")] + r[0][i + 1:],
                             used_axes(r[0][:i] + r[0][i + 1:], r[1]), r[2])),
            (f"sub-chart {i} sent nothing", sub_set(i), own(i, i), lambda r: r),
        ]
        if n > 1:
            i, j = self.random.sample(range(n), 2)
            cases.append((f"sub-charts {i} and {j} exchanged", exchange(i, j), exchange(j, i),
                          lambda r, i=i, j=j: (self.swapped(r[0], i, j), r[1], r[2])))
        cases += self.chart_space_cases(head, space, other)
        return cases

    @staticmethod
    def swapped(items, i, j):
        items = list(items)
        items[i], items[j] = items[j], items[i]
        return items

    def chart_space_cases(self, head, space, other):
        """The chart space's style set, its text and its chart's legend cleared, and its plot area
        given no fill; each undone by what the import sent, or by its flag where it sent none."""
        sent = fields(space)
        chart = fields(sent.get(1, b""))
        plot_area = fields(chart.get(1, b""))
        back = lambda got, number, wrap: wrap(  # noqa: E731
            protobuf_field(number, got[number]) if number in got
            else protobuf_number(number + 1, 1))
        space_set = lambda data: (SET_CHART_SPACE, head + protobuf_field(5, data))  # noqa: E731
        in_chart = lambda data: protobuf_field(1, data)  # noqa: E731
        in_area = lambda data: protobuf_field(1, protobuf_field(1, data))  # noqa: E731
        same = lambda data: data  # noqa: E731
        style = protobuf_field(27, protobuf_field(1, protobuf_number(1, 26)))
        no_fill = protobuf_field(5, protobuf_field(33, protobuf_number(1, 1)))
        unfilled = ElementTree.Element(C + "spPr")
        ElementTree.SubElement(unfilled, A + "noFill")
        cases = [("the chart space given style 26", space_set(style),
                  space_set(back(sent, 27, same)),
                  lambda r: (r[0], r[1], restyled(r[2], "26"))),
                 ("the plot area given no fill", space_set(in_area(no_fill)),
                  space_set(in_area(back(plot_area, 5, same))),
                  lambda r: (r[0], r[1], member_set(r[2], unfilled, C + "plotArea")))]
        if 5 in chart:
            cases.append(("the chart's legend cleared", space_set(in_chart(protobuf_number(6, 1))),
                          space_set(in_chart(back(chart, 5, same))),
                          lambda r: (r[0], r[1], member_set(r[2], None, C + "chart",
                                                            C + "legend"))))
        if 5 in sent:
            cases.append(("the chart space's text cleared", space_set(protobuf_number(6, 1)),
                          space_set(back(sent, 5, same)),
                          lambda r: (r[0], r[1], member_set(r[2], None, tag=C + "txPr"))))
        if 1 in plot_area:
            cases.append(("the plot area's layout cleared",
                          space_set(in_area(protobuf_number(2, 1))),
                          space_set(in_area(back(plot_area, 1, same))),
                          lambda r: (r[0], r[1], member_set(r[2], None, C + "plotArea",
                                                            C + "layout"))))
        # A title marked deleted (true, which is written as the attribute's default).
        deleted = ElementTree.Element(C + "autoTitleDeleted")
        marked = protobuf_field(7, protobuf_field(1, protobuf_number(1, 1)))
        cases.append(("the chart's title marked deleted", space_set(in_chart(marked)),
                      space_set(in_chart(back(chart, 7, same))),
                      lambda r: (r[0], r[1], member_set(r[2], deleted, C + "chart"))))
        return cases


    # The run.

    def first_shapes(self, page, stored, plain, part):
        """The first slide's top-level shapes that are p:sp, each its model id and the id that the
        export writes; none where a group stands in the tree, which reorders it."""
        adds = [f for kind, f, d in stored if kind == 7]
        if not adds or any(kind == 11 for kind, f, d in stored):
            return []
        tree, children = adds[0].get(8), []
        for add in adds:
            if add.get(8) == tree:
                index = fields(add[9]).get(1, 0) if 9 in add else len(children)
                children.insert(index, string_of(add, 4))
        with zipfile.ZipFile(plain) as archive:
            written = top_shapes(archive, part)
        if len(written) != len(children):
            return []
        return [(shape, element[0][0].get("id")) for shape, element in zip(children, written)
                if element.tag == P + "sp"]

    def chart_part(self, plain, part):
        """The chart part that the slide part relates, where it relates exactly one."""
        folder, _, leaf = part.rpartition("/")
        with zipfile.ZipFile(plain) as archive:
            relations = ElementTree.fromstring(archive.read(f"{folder}/_rels/{leaf}.rels"))
        charts = [r.get("Target") for r in relations if r.get("Type", "").endswith("/chart")]
        if len(charts) != 1:
            return None
        name = charts[0]
        return name.lstrip("/") if name.startswith("/") else "ppt/" + name.removeprefix("../")

    def cases_of(self, model, slides, stored, plain):
        """Each case with its reading: (label, edit, undo, by hand, read, the part it reads)."""
        with zipfile.ZipFile(plain) as archive:
            parts = slide_parts(archive)
        cases = []
        timed = [k for k, page in enumerate(slides)
                 if any(kind == ADD_ANIMATION[0] for kind, _, _ in stored.get(page, []))]
        for k in timed[:2]:
            found = self.animation_cases(slides[k], parts[k], stored[slides[k]], plain)
            cases += [case + (effects_reading if case[2] is not None else ranked_effects_reading,
                              parts[k]) for case in found]
            if found and self.library is None:
                main = [d for kind, f, d in stored[slides[k]] if kind == SET_ANIMATION[0]]
                node = fields(main[0]).get(8, b"")
                effects = dict(timing_reading(plain, parts[k])[0])["main"]
                self.library = (fields(main[0])[4].decode(), effects[0], node)
        if not timed and slides:
            page = slides[0]
            shapes = self.first_shapes(page, stored.get(page, []), plain, parts[0])
            cases += [case + (effects_reading, parts[0])
                      for case in self.added_effect_cases(page, shapes, self.library)]
        for k, page in enumerate(slides):
            charts = [string_of(f, 4) for kind, f, d in stored.get(page, [])
                      if kind == 7 and f.get(5) == 6]
            chart = self.chart_part(plain, parts[k])
            if len(charts) == 1 and chart:
                read = lambda p, c: ordered(chart_reading(p, c))  # noqa: E731
                cases += [(label, edit, undo, lambda r, b=by_hand: ordered(b(r)), read, chart)
                          for label, edit, undo, by_hand in self.chart_cases(
                              page, charts[0], stored[page], plain, chart)]
                break
        return cases

    def test_animations_and_charts_change_as_their_commands_say_and_undo(self):
        AnimationsAndChartsTest.library = None
        failures, held, tried, readings = [], 0, 0, []
        # The sample that LibreOffice reads is drawn apart, so that the edits drawn do not hang on
        # which of them held.
        sampler = random.Random(SEED)
        for deck in self.decks:
            folder = self.folder / deck.stem
            folder.mkdir()
            model, slides, stored = self.model_of(deck, folder)
            if model is None:
                continue
            plain = self.export(model, folder, "plain")
            plain_parts = every_part(plain)
            for n, (label, edit, undo, by_hand, read, part) in enumerate(
                    self.cases_of(model, slides, stored, plain)):
                tried += 1
                label = f"{deck.name}: {label}"
                edit = edit if isinstance(edit, list) else [edit]
                edited = self.export(model, folder, f"edited {n}", *edit)
                wanted, got = by_hand(read(plain, part)), read(edited, part)
                if got != wanted:
                    failures.append(f"{label}: {difference(wanted, got)}")
                    continue
                # A shape removed changes its slide's tree besides its timing.
                wrong = self.elsewhere(plain, edited, part, read, undo is not None)
                if wrong:
                    failures.append(f"{label}: {wrong}")
                    continue
                undo = [] if undo is None else undo if isinstance(undo, list) else [undo]
                undone = self.export(model, folder, f"undone {n}", *edit, *undo)
                if undo and every_part(undone) != plain_parts:
                    changed = sorted(name for name, data in every_part(undone).items()
                                     if plain_parts.get(name) != data)
                    failures.append(f"{label}: its undo does not give the deck back: {changed}")
                    continue
                held += 1
                if len(readings) < 8 and sampler.random() < 0.3:
                    readings.append((edited, plain, read(plain, part), got))
        print(f"seed {SEED}: {held} of {tried} edits held, {len(readings)} read by LibreOffice",
              file=sys.stderr)
        self.assertEqual(failures, [], f"{held} held:\n" + "\n".join(f[:600] for f in failures))
        self.assertGreater(held, 20)
        self.assert_libreoffice_reads(readings)

    def test_commands_that_cannot_be_applied_are_left_out_with_a_warning(self):
        """On a deck of one slide whose chart is animated, each animation or chart command that
        names what is not there, or a place past the end, or a form that changes nothing of
        what it names, is left out with the warning that names it and its fault, and the deck
        is written as it was."""
        deck = (corpus.CORPUS / "pptx"
                / "open-xml-sdk-Chart_3D_Column_Animation_Fly_Out_as_one_object.pptx")
        if not deck.exists():
            self.skipTest("no deck of an animated chart")
        folder = self.folder / "refused"
        folder.mkdir()
        model, slides, stored = self.model_of(deck, folder)
        page = slides[0]
        chart = next(string_of(f, 4) for kind, f, _ in stored[page] if kind == 7 and f.get(5) == 6)
        other = next(string_of(f, 4) for kind, f, _ in stored[page]
                     if kind == 7 and string_of(f, 4) != chart)
        node = next(f[8] for kind, f, _ in stored[page] if kind == SET_ANIMATION[0])
        on = lambda index, trigger=MAIN, kind=MAIN_SEQUENCE, shape=chart: effect(  # noqa: E731
            page, shape, index, trigger, kind)
        head = string(3, page) + string(4, chart)
        space = lambda properties: head + protobuf_field(5, properties)  # noqa: E731
        # The chart's effect, one of the main sequence; its chart, of one sub-chart.
        cases = [
            ((ADD_ANIMATION, on(2)), "[13083]"),
            ((ADD_ANIMATION, on(0, "no-such-shape", INTERACTIVE)), "[13043]"),
            ((ADD_ANIMATION, on(0, shape="no-such-shape")), "[13043]"),
            ((REMOVE_ANIMATION, on(1)), "[13083]"),
            ((REMOVE_ANIMATION, on(0, "no-such-sequence")), "[13083]"),
            ((REMOVE_ANIMATION, on(0, shape=other)), "[13084]"),
            ((SET_ANIMATION, on(1) + protobuf_field(8, node)), "[13083]"),
            # A time node of another shape, which would animate that shape instead.
            ((SET_ANIMATION, on(0) + protobuf_field(8, node.replace(
                chart.encode(), other.encode()))), "[13086]"),
            ((MOVE_ANIMATION, move(page, chart, 0, 1)), "[13083]"),
            ((MOVE_ANIMATION, move(page, chart, 0, 0, "no-such-sequence")), "(src seq not found)"),
            ((MOVE_ANIMATION, move(page, other, 0, 0)), "[13085]"),
            ((ADD_SUB_CHART, sub_chart(page, chart, 2)), "[13061]subchart index out of bounds"),
            ((REMOVE_SUB_CHART, sub_chart(page, chart, 1)), "[13061]"),
            ((MOVE_SUB_CHART, sub_chart(page, chart, 0, 1)), "[13061]"),
            ((SET_SUB_CHART, sub_chart(page, chart, 1)), "[13061]"),
            ((SET_SUB_CHART, sub_chart(page, chart, 0xFFFFFFFF)), "[13061]"),
            ((REMOVE_SUB_CHART, sub_chart(page, other, 0)), "[13043]"),
            ((SET_CHART_SPACE, head), "[13043]"),
            ((SET_CHART_SPACE, space(protobuf_number(2, 1))), "does not support chart_i"),
            # The plot area cannot be removed, and what is sent beside its flag is not taken.
            ((SET_CHART_SPACE, space(protobuf_field(1, protobuf_field(1, protobuf_field(
                5, protobuf_field(33, protobuf_number(1, 1)))) + protobuf_number(2, 1)))),
             "does not support plot_area_i"),
        ]
        plain = every_part(self.export(model, folder, "plain"))
        for n, (mutation, words) in enumerate(cases):
            with self.subTest(mutation=mutation[0], words=words):
                source, target = folder / f"{n}.pb", folder / f"{n}.pptx"
                source.write_bytes(model + protobuf_field(3, revision(mutation)))
                answer = self.job(cmd_type=EXPORT, src_path=source, dst_path=target)
                self.assertEqual(answer["retCode"], 0, answer)
                warning = program.printed(answer)
                self.assertIn("1 mutation of the revisions could not be applied and is left out: "
                              "revision 1, command 1, mutation 1 (Type_", warning)
                self.assertIn(words, warning)
                self.assertEqual(every_part(target), plain)

    @staticmethod
    def elsewhere(plain, edited, part, read, tree_kept=True):
        """Why the edit changed more than the timing of its slide or its chart part; of a shape
        removed (not `tree_kept`), whose parts and the names of the parts after them go with it,
        only why its build list is wrong."""
        if read in (effects_reading, ranked_effects_reading):
            sequences, build = timing_reading(edited, part)
            animated = {(spid_of(e), group_of(e)) for _, effects in sequences for e in effects}
            pairs = lambda entries: {(spid_of(e), group_of(e)) for e in entries}  # noqa: E731
            if not pairs(build) <= animated:
                return f"the build list {build} names what no effect animates"
            kept = [e for e in timing_reading(plain, part)[1] if pairs([e]) <= animated]
            if not set(kept) <= set(build):
                return f"the build list lost {set(kept) - set(build)}"
            if not tree_kept:
                return None
            now, then = without_timing(edited), without_timing(plain)
        else:
            now, then = every_part(edited), every_part(plain)
            now.pop(part, None)
            then.pop(part, None)
        changed = sorted(name for name in now.keys() | then.keys()
                         if now.get(name) != then.get(name))
        return f"{changed} changed too" if changed else None

    def assert_libreoffice_reads(self, readings):
        """LibreOffice reads as many effects more or fewer on the slide as the edit made, and as
        many series more or fewer in the deck's charts."""
        if shutil.which("soffice") is None or not readings:
            return
        read = libreoffice_presentations([p for r in readings for p in r[:2]], self.folder)
        failures = []
        for edited, plain, before, after in readings:
            if isinstance(before, list):  # the effects of a slide, not a chart
                wanted = sum(len(e) for _, e in after) - sum(len(e) for _, e in before)
                shown = libreoffice_effects(read[edited]) - libreoffice_effects(read[plain])
                what = "effects"
            else:
                wanted = (sum(len(re.findall(r"<\w+:ser>", p)) for p in after[0])
                          - sum(len(re.findall(r"<\w+:ser>", p)) for p in before[0]))
                shown = libreoffice_series(read[edited]) - libreoffice_series(read[plain])
                what = "series"
            if shown != wanted:
                failures.append(f"{edited}: LibreOffice reads {shown} {what} more, not {wanted}")
        self.assertEqual(failures, [])


ANIM = "{urn:oasis:names:tc:opendocument:xmlns:animation:1.0}"
NODE_TYPE = "{urn:oasis:names:tc:opendocument:xmlns:presentation:1.0}node-type"
CHART_SERIES = "{urn:oasis:names:tc:opendocument:xmlns:chart:1.0}series"


def libreoffice_effects(presentation):
    """How many effects LibreOffice reads in all the slides of an ODF presentation."""
    with zipfile.ZipFile(presentation) as archive:
        root = ElementTree.fromstring(archive.read("content.xml"))
    return sum(par.get(NODE_TYPE) in ("on-click", "with-previous", "after-previous")
               for par in root.iter(ANIM + "par"))


def libreoffice_series(presentation):
    """How many series LibreOffice reads in all the charts of an ODF presentation."""
    with zipfile.ZipFile(presentation) as archive:
        return sum(sum(1 for _ in ElementTree.fromstring(archive.read(name)).iter(CHART_SERIES))
                   for name in archive.namelist()
                   if name.endswith("/content.xml") and name.startswith("Object"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
