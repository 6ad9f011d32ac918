"""The properties of the pages, sections and themes of the presentations of the corpus changed one
later command at a time, through the real program, in the forms of the members of
docs/slide_commands.md: the first slide hidden, named and given a background, a notes page named
and given a background, a section renamed, a theme renamed by its name alone, a shape and a cell
of a table filled, a column and a row of it sized, the slides sized, a shape moved by its
transform, a text body anchored; the first slide's layout and master named and given a
background, the layout hiding the master's shapes, a theme added that no master shows (which is
not written), the master shown with a new theme (added with the schemes of its own), the slides
numbered from another number, the title slide showing no header and footer, the show looping and
the deck opening in the slide sorter; the table styles' default, the default text style, an
embedded font and a guide of the presentation, the header and footer and a guide of the layout
and of the master, the layout's colour map override and matching name, the master's colour map
and text styles.
Each export is held to the same edit made by hand in the unedited export's parts (and to its
shapes and texts, which stay), a sample to LibreOffice's reading (its pages, shapes and paragraphs,
a hidden slide hidden, a layout renamed as the name of its master page, a show looping as
endless); each edit exported with its undo gives back the unedited deck (for the layouts, masters,
themes and the presentation's properties, every part of it), where a command takes it back. Pass
a seed as the first argument to draw other decks."""

import json
import re
import shutil
import struct
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import slide_structure_corpus_test as structure
from program import protobuf_field, protobuf_fields, protobuf_number
from slide_revisions import A, P, libreoffice_contents, string
from slide_structure_corpus_test import SET_PAGE, SET_SHAPE, sections, slide_parts

SET_SECTION, SET_THEME, SET_CELL = (16, 17), (33, 34), (26, 27)
SET_SLIDE_SIZE, TRANSFORM, SET_BODY = (2, 3), (9, 10), (45, 45)
SET_WIDTHS, SET_HEIGHTS = (24, 25), (25, 26)
SET_PRESENTATION, ADD_THEME, REMOVE_THEME = (1, 2), (31, 32), (32, 33)
LAYOUT, MASTER = 3, 2
ANCHORS = {"t": 1, "ctr": 2, "b": 3, "just": 4, "dist": 5}
RED, NAME = "C00000", "Neue Seite"
DRAW = "{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}"
PRESENTATION = "{urn:oasis:names:tc:opendocument:xmlns:presentation:1.0}"
STYLE = "{urn:oasis:names:tc:opendocument:xmlns:style:1.0}"


def boolean(number, value):
    """A BoolValue of `value` as the field `number`."""
    return protobuf_field(number, protobuf_number(1, 1) if value else b"")


def solid(colour):
    """A solid fill of the RGB colour `colour`, as the solid_fill of a fill's choice."""
    return protobuf_field(1, protobuf_field(3, protobuf_field(3, string(1, colour))))


def offset(x, y):
    """A transform's offset to (x, y), each a DoubleValue."""
    double = lambda value: b"\x09" + struct.pack("<d", value)  # noqa: E731
    return protobuf_field(1, protobuf_field(1, double(x)) + protobuf_field(3, double(y)))


def extent_of(index, extent):
    """A WidthInfo or HeightInfo: the index of a column or row and its extent, a double."""
    return protobuf_number(1, index) + b"\x11" + struct.pack("<d", extent)


def slide_size(package):
    """The slides' size and kind that the presentation part states."""
    size = part(package, "ppt/presentation.xml").find(P + "sldSz")
    return None if size is None else (int(size.get("cx")), int(size.get("cy")), size.get("type"))


def page_properties(page, kind, common=b"", own=None):
    """A set_page_properties of `page` of `kind`, with its common properties and, for a slide,
    its own."""
    data = string(3, page) + protobuf_number(4, kind) + protobuf_field(5, common)
    return data if own is None else data + protobuf_field(6, own)


def background(colour):
    """The common properties of a page whose background is filled with `colour`."""
    return protobuf_field(3, protobuf_field(1, protobuf_field(3, solid(colour))))


def part(package, name):
    with zipfile.ZipFile(package) as archive:
        return ElementTree.fromstring(archive.read(name))


def related_part(package, name, kind):
    """The part that the part `name` relates by a relationship of `kind`, or None."""
    folder, _, file = name.rpartition("/")
    with zipfile.ZipFile(package) as archive:
        rels = f"{folder}/_rels/{file}.rels"
        if rels not in archive.namelist():
            return None
        for relation in ElementTree.fromstring(archive.read(rels)):
            if relation.get("Type", "").endswith("/" + kind):
                target = relation.get("Target")
                return (target.lstrip("/") if target.startswith("/") else
                        re.sub(r"[^/]+/\.\./", "", f"{folder}/{target}"))
    return None


def first_slide(package):
    with zipfile.ZipFile(package) as archive:
        return slide_parts(archive)[0]


def looks(package, name):
    """The hidden flag, the name and the background colour of the page of the part `name`."""
    root = part(package, name)
    colour = root.find(f"{P}cSld/{P}bg/{P}bgPr/{A}solidFill/{A}srgbClr")
    return (root.get("show") in ("0", "false"), root.find(P + "cSld").get("name", ""),
            None if colour is None else colour.get("val"))


def themes(package):
    """Each theme part's name and colour scheme, sorted."""
    with zipfile.ZipFile(package) as archive:
        found = []
        for name in archive.namelist():
            if re.fullmatch(r"ppt/theme/theme\d+\.xml", name):
                root = ElementTree.fromstring(archive.read(name))
                scheme = root.find(f"{A}themeElements/{A}clrScheme")
                found.append((root.get("name"), ElementTree.tostring(scheme)))
        return sorted(found)


def renamed_theme(plain, edited, old, new):
    """Why the theme named `old` is not named `new` with its schemes, the others as they were."""
    before = themes(plain)
    schemes = [s for n, s in before if n == old]
    wanted = sorted([(n, s) for n, s in before if n != old] + [(new, s) for s in schemes[:1]]
                    + [(old, s) for s in schemes[1:]])
    return None if themes(edited) == wanted else f"themes {themes(edited)}"


class PagePropertiesTest(structure.StructureTest):
    def model_of(self, deck, folder):
        found = super().model_of(deck, folder)
        # The notes pages by their slide, the sections and the themes, from the model's dump.
        self.notes, self.section_ids, self.theme_names = {}, [], {}
        self.masters, self.master_themes, self.theme_elements = {}, {}, {}
        if found[0] is None:
            return found
        for line in (folder / "model.txt").read_text().splitlines():
            for command in json.loads(line.partition(":")[2])["commands"]:
                for mutation in command.get("mutations", []):
                    page = mutation.get("addPage", {})
                    if page.get("pageType") == "STPageType_notes":
                        self.notes[page["notesOptions"]["slideId"]] = page["pageId"]
                    if "addSection" in mutation:
                        self.section_ids.append(mutation["addSection"]["sectionId"])
                    theme = mutation.get("addTheme", {})
                    if "themeId" in theme:
                        self.theme_names[theme["themeId"]] = theme.get("themeName", "")
                    if page.get("pageType") == "STPageType_slideLayout":
                        self.masters[page["pageId"]] = page["slideLayoutOptions"]["masterId"]
                    if page.get("pageType") == "STPageType_slideMaster":
                        self.master_themes[page["pageId"]] = page["slideMasterOptions"]["themeId"]
        self.model, self.theme_elements = found[0], theme_elements(found[0])
        return found

    def cases(self, slides, tree, shapes, before, plain, deck):
        page = slides[0][0]
        name = first_slide(plain)
        hidden, own_name, colour = looks(plain, name)
        stays = lambda deck: deck  # noqa: E731
        held_to = lambda part_of, wanted: lambda plain, edited: (  # noqa: E731
            None if looks(edited, part_of(edited)) == wanted
            else f"the page reads {looks(edited, part_of(edited))}, not {wanted}")
        on_slide = lambda package: first_slide(package)  # noqa: E731
        cases = [("slide 0 hidden",
                  (SET_PAGE, page_properties(page, 1, own=boolean(2, False))),
                  None if hidden else (SET_PAGE, page_properties(page, 1, own=boolean(2, True))),
                  stays, held_to(on_slide, (True, own_name, colour))),
                 ("slide 0 named",
                  (SET_PAGE, page_properties(page, 1, protobuf_field(1, string(1, NAME)))),
                  (SET_PAGE, page_properties(page, 1, protobuf_field(1, string(1, own_name)))),
                  stays, held_to(on_slide, (hidden, NAME, colour)))]
        # A background where the page has none of its own, which its removal takes back.
        if colour is None:
            cases.append(("slide 0 given a background",
                          (SET_PAGE, page_properties(page, 1, background(RED))),
                          (SET_PAGE, page_properties(page, 1, protobuf_number(4, 1))),
                          stays, held_to(on_slide, (hidden, own_name, RED))))
        # The notes page of a slide, named and given a background.
        noted = [k for k, (slide, _) in enumerate(slides) if slide in self.notes]
        if noted:
            k = self.random.choice(noted)
            notes = self.notes[slides[k][0]]

            def on_notes(package, k=k):
                with zipfile.ZipFile(package) as archive:
                    return related_part(package, slide_parts(archive)[k], "notesSlide")
            notes_hidden, notes_name, notes_colour = looks(plain, on_notes(plain))
            cases.append((f"the notes of slide {k} named",
                          (SET_PAGE, page_properties(notes, 4, protobuf_field(1, string(1, NAME)))),
                          (SET_PAGE, page_properties(notes, 4, protobuf_field(
                              1, string(1, notes_name)))),
                          stays, held_to(on_notes, (notes_hidden, NAME, notes_colour))))
            if notes_colour is None:
                cases.append((f"the notes of slide {k} given a background",
                              (SET_PAGE, page_properties(notes, 4, background(RED))),
                              (SET_PAGE, page_properties(notes, 4, protobuf_number(4, 1))),
                              stays, held_to(on_notes, (notes_hidden, notes_name, RED))))
        # A section renamed, and its name back.
        listed, _ = sections(plain)
        if self.section_ids and len(listed) == len(self.section_ids):
            i = self.random.randrange(len(listed))
            rename = lambda n: (SET_SECTION, string(3, self.section_ids[i])  # noqa: E731
                                + protobuf_field(4, string(1, n)))
            wanted = [(NAME if j == i else n, ids) for j, (n, ids) in enumerate(listed)]
            cases.append((f"section {i} renamed", rename(NAME), rename(listed[i][0]), stays,
                          lambda plain, edited, w=wanted: None if sections(edited)[0] == w
                          else f"sections {sections(edited)[0]}",
                          lambda plain, undone: None if sections(undone) == sections(plain)
                          else f"sections {sections(undone)[0]}"))
        # A theme renamed by its name alone keeps its schemes. Of the themes that the package
        # shows (one that no master shows is not written), those that their name tells apart.
        names = list(self.theme_names.values())
        shown = [(theme, name) for theme, name in sorted(self.theme_names.items())
                 if names.count(name) == 1 and name in [n for n, _ in themes(plain)]]
        if shown:
            theme, old = self.random.choice(shown)
            rename = lambda n: (SET_THEME, string(3, theme) + string(4, n))  # noqa: E731
            cases.append((f"theme {old!r} renamed", rename("Neues Thema"), rename(old), stays,
                          lambda plain, edited, o=old: renamed_theme(plain, edited, o,
                                                                     "Neues Thema"),
                          lambda plain, undone: None if themes(undone) == themes(plain)
                          else f"themes {themes(undone)}"))
        cases += self.cell_cases(slides, plain)
        cases += self.layout_and_master_cases(slides, plain)
        cases += presentation_cases(plain, self.model)
        cases += member_cases(plain, self.model, slides[0][1], self.masters.get(slides[0][1]))
        # The slides given a size of their own, sent as editors send it, and their size back;
        # a size of a named kind would need its kind sent too.
        size = slide_size(plain)
        if size is not None and size[2] is None:
            wanted = (size[0] + 12700 * self.random.randint(1, 50), size[1] + 12700, None)
            sized = lambda cx, cy: (SET_SLIDE_SIZE, structure.notes_size(cx, cy))  # noqa: E731
            cases.append((f"slides sized {wanted[:2]}", sized(*wanted[:2]), sized(*size[:2]),
                          stays, lambda plain, edited, w=wanted: None if slide_size(edited) == w
                          else f"the slides are {slide_size(edited)}",
                          lambda plain, undone: None if structure.presentation_part(undone)
                          == structure.presentation_part(plain) else "the presentation differs"))
        # A shape of the first slide moved by its transform, and moved back.
        tops = structure.first_shapes(plain)
        placed = [i for i, top in enumerate(tops) if len(tops) == len(shapes)
                  and top.tag == P + "sp" and top.find(f"{P}spPr/{A}xfrm/{A}off") is not None]
        if placed:
            index = self.random.choice(placed)
            at = tops[index].find(f"{P}spPr/{A}xfrm/{A}off")
            x, y = int(at.get("x")), int(at.get("y"))
            moved = lambda x, y: (TRANSFORM, string(3, page) + string(4, shapes[index])  # noqa
                                  + protobuf_number(5, 1) + protobuf_field(6, offset(x, y))
                                  + string(9, tree))

            def placed_at(plain, edited, i=index, wanted=(str(x + 12700), str(y - 12700))):
                off = structure.first_shapes(edited)[i].find(f"{P}spPr/{A}xfrm/{A}off")
                return None if (off.get("x"), off.get("y")) == wanted else f"it is at {off.attrib}"
            cases.append((f"shape {index} moved by its transform", moved(x + 12700, y - 12700),
                          moved(x, y), stays, placed_at))
        # A text body of the first slide anchored elsewhere, and back where it stated an anchor.
        bodied = [i for i, top in enumerate(tops) if len(tops) == len(shapes)
                  and top.find(f"{P}txBody/{A}bodyPr") is not None]
        if bodied:
            index = self.random.choice(bodied)
            held = tops[index].find(f"{P}txBody/{A}bodyPr").get("anchor")
            wanted = "b" if held == "ctr" else "ctr"
            anchored = lambda a: (SET_BODY, string(3, page) + string(4, shapes[index])  # noqa
                                  + protobuf_number(5, 0xFFFFFFFF) + protobuf_number(6, 0xFFFFFFFF)
                                  + protobuf_field(7, protobuf_number(43, ANCHORS[a])))

            def anchored_at(plain, edited, i=index, wanted=wanted):
                body = structure.first_shapes(edited)[i].find(f"{P}txBody/{A}bodyPr")
                return None if body.get("anchor") == wanted else f"it is anchored {body.attrib}"
            cases.append((f"shape {index}'s text anchored {wanted}", anchored(wanted),
                          anchored(held) if held in ANCHORS else None, stays, anchored_at))
        self.shown_by_libreoffice(deck, plain, cases)
        # A shape of the first slide filled, which no command takes back.
        tops = structure.first_shapes(plain)
        if shapes and len(tops) == len(shapes) and all(top.tag == P + "sp" for top in tops):
            index = self.random.randrange(len(shapes))
            # As a patch replaces one of a choice: the others' tags clear them.
            others = b"".join(protobuf_number(tag, 1) for tag in (12, 14, 16, 34, 36))
            fill = protobuf_field(5, protobuf_field(1, protobuf_field(9, solid(RED)) + others))
            cases.append((f"shape {index} filled",
                          (SET_SHAPE, string(3, page) + string(4, shapes[index]) + fill), None,
                          stays, lambda plain, edited, i=index: filled(edited, i)))
        return cases


    def layout_and_master_cases(self, slides, plain):
        """The first slide's layout and master named, given a background and the layout its
        master's shapes hidden, each back; the master shown with a new theme, which goes again
        with the master's own theme back."""
        layout, cases = slides[0][1], []
        master = self.masters.get(layout)
        on_layout = lambda package: related_part(package, first_slide(package),  # noqa: E731
                                                 "slideLayout")
        on_master = lambda package: related_part(package, on_layout(package),  # noqa: E731
                                                 "slideMaster")
        if on_layout(plain) is None or master is None or on_master(plain) is None:
            return cases
        for id_, kind, on, label in ((layout, LAYOUT, on_layout, "layout"),
                                     (master, MASTER, on_master, "master")):
            hidden, own_name, colour = looks(plain, on(plain))
            held_to = lambda wanted, on=on: lambda plain, edited: (  # noqa: E731
                None if looks(edited, on(edited)) == wanted
                else f"the {label} reads {looks(edited, on(edited))}, not {wanted}")
            named = lambda n, id_=id_, kind=kind: (SET_PAGE, page_properties(  # noqa: E731
                id_, kind, protobuf_field(1, string(1, n))))
            cases.append((f"the first slide's {label} named", named(NAME), named(own_name),
                          lambda deck: deck, held_to((hidden, NAME, colour)), as_it_was))
            # Where it has none of its own (a master's may be a reference to its theme's).
            if part(plain, on(plain)).find(f"{P}cSld/{P}bg") is None:
                cases.append((f"the first slide's {label} given a background",
                              (SET_PAGE, page_properties(id_, kind, background(RED))),
                              (SET_PAGE, page_properties(id_, kind, protobuf_number(4, 1))),
                              lambda deck: deck, held_to((hidden, own_name, RED)), as_it_was))
        # Its layout showing none of the master's shapes, and showing them again by the clear
        # flag; the shapes of the slide stay.
        if part(plain, on_layout(plain)).get("showMasterSp") in (None, "1", "true"):
            shown = lambda own: (SET_PAGE, page_properties(  # noqa: E731
                layout, LAYOUT, b"", None) + protobuf_field(7, own))

            def master_hidden(plain, edited):
                flag = part(edited, on_layout(edited)).get("showMasterSp")
                return None if flag in ("0", "false") else f"showMasterSp is {flag}"
            cases.append(("the first slide's layout hiding the master's shapes",
                          shown(boolean(5, False)), shown(protobuf_number(6, 1)),
                          lambda deck: deck, master_hidden, as_it_was))
        # A new theme, of the schemes of the master's own and another name, which only a master
        # that shows it writes; the master's own back and the new one removed.
        theme = self.master_themes.get(master)
        if theme in self.theme_elements:
            shows = lambda t: (SET_PAGE, page_properties(master, MASTER)  # noqa: E731
                               + protobuf_field(8, protobuf_field(1, string(1, t))))
            added = (ADD_THEME, string(3, "theme-new") + string(4, "Neues Thema")
                     + protobuf_field(5, self.theme_elements[theme]))

            def new_theme(plain, edited):
                mine, theirs = (part(p, related_part(p, on_master(p), "theme"))
                                for p in (edited, plain))
                scheme = lambda t: ElementTree.tostring(  # noqa: E731
                    t.find(f"{A}themeElements/{A}clrScheme"))
                return None if (mine.get("name"), scheme(mine)) == ("Neues Thema",
                                                                    scheme(theirs)) else (
                    f"the master shows the theme {mine.get('name')!r}")
            cases.append(("a theme added that no master shows", added,
                          (REMOVE_THEME, string(3, "theme-new")), lambda deck: deck,
                          as_it_was, as_it_was))
            cases.append(("the first slide's master shown with a new theme",
                          [added, shows("theme-new")],
                          [shows(theme), (REMOVE_THEME, string(3, "theme-new"))],
                          lambda deck: deck, new_theme, as_it_was))
        return cases

    def cell_cases(self, slides, plain):
        """A cell of a table filled, which no command takes back."""
        places = {page: k for k, (page, _) in enumerate(slides)}
        tables = [t for t in self.tables if t["pageId"] in places]
        if not tables:
            return []
        table = tables[0]
        k = places[table["pageId"]]
        # The tables of a slide are written in the order of the model.
        mine = [t["shapeId"] for t in tables if t["pageId"] == table["pageId"]].index(
            table["shapeId"])
        options = table.get("tableOptions", {})
        row = self.random.randrange(options.get("rowCount", 1))
        col = self.random.randrange(options.get("colCount", 1))
        others = b"".join(protobuf_number(tag, 1) for tag in (20, 22, 24, 48, 50))
        fill = protobuf_field(6, protobuf_field(17, solid(RED)) + others)
        cell = (string(3, table["pageId"]) + string(4, table["shapeId"])
                + protobuf_field(5, protobuf_number(1, row) + protobuf_number(2, col)
                                 + protobuf_number(3, 1) + protobuf_number(4, 1)) + fill)

        def filled_cell(plain, edited):
            with zipfile.ZipFile(edited) as archive:
                slide = ElementTree.fromstring(archive.read(slide_parts(archive)[k]))
            grid = list(slide.iter(A + "tbl"))[mine]
            tc = list(list(grid.iter(A + "tr"))[row].iter(A + "tc"))[col]
            colour = tc.find(f"{A}tcPr/{A}solidFill/{A}srgbClr")
            return None if colour is not None and colour.get("val") == RED else (
                f"cell {row},{col} is not red")
        cases = [(f"{table['shapeId']}: cell {row},{col} filled", (SET_CELL, cell), None,
                  lambda deck: deck, filled_cell)]
        # A column made wider and a row higher, and each back.
        with zipfile.ZipFile(plain) as archive:
            grid = list(ElementTree.fromstring(archive.read(slide_parts(archive)[k])).iter(
                A + "tbl"))[mine]
        widths = [int(c.get("w")) for c in grid.iter(A + "gridCol")]
        heights = [int(r.get("h")) for r in grid.iter(A + "tr")]
        for kind, extents, tag, attribute in ((SET_WIDTHS, widths, "gridCol", "w"),
                                              (SET_HEIGHTS, heights, "tr", "h")):
            if not extents:
                continue
            at = self.random.randrange(len(extents))
            sized = lambda extent, at=at, kind=kind: (kind, string(3, table["pageId"])  # noqa
                                                      + string(4, table["shapeId"])
                                                      + protobuf_field(5, extent_of(at, extent)))

            def sized_at(plain, edited, at=at, tag=tag, attribute=attribute,
                         wanted=str(extents[at] + 12700)):
                with zipfile.ZipFile(edited) as archive:
                    grid = list(ElementTree.fromstring(archive.read(
                        slide_parts(archive)[k])).iter(A + "tbl"))[mine]
                found = list(grid.iter(A + tag))[at].get(attribute)
                return None if found == wanted else f"its {tag} {at} is {found}, not {wanted}"
            cases.append((f"{table['shapeId']}: {tag} {at} sized", sized(extents[at] + 12700),
                          sized(extents[at]), lambda deck: deck, sized_at))
        return cases

    def shown_by_libreoffice(self, deck, plain, cases):
        """Keeps the first slide hidden, as the export of its case is named, for LibreOffice's
        reading. (LibreOffice names a page by its title where it has one, not always by the name
        that the slide part gives it, so names are held to the part alone.)"""
        for n, case in enumerate(cases):
            if case[0] == "slide 0 hidden" and len(self.samples) < 8:
                self.samples.append((self.folder / deck.stem / f"edited {n}.pptx", plain,
                                     case[0]))
            # LibreOffice names a master page of its own after each layout.
            if case[0] == "the first slide's layout named" and len(self.layouts) < 4:
                self.layouts.append(self.folder / deck.stem / f"edited {n}.pptx")
            if case[0] == "the show looping" and len(self.loops) < 2:
                self.loops.append(self.folder / deck.stem / f"edited {n}.pptx")

    def test_pages_and_shapes_go_where_their_commands_place_them_and_undo(self):
        self.samples, self.layouts, self.loops = [], [], []
        super().test_pages_and_shapes_go_where_their_commands_place_them_and_undo()
        if shutil.which("soffice") is None or not self.samples:
            return
        read = libreoffice_contents([p for s in self.samples for p in s[:2]] + self.layouts
                                    + self.loops, self.folder)
        failures = []
        for edited, plain, _ in self.samples:
            shown, then = (first_page_reading(read[p]) for p in (edited, plain))
            wanted = ("hidden", then[1])
            if shown != wanted:
                failures.append(f"{edited}: LibreOffice reads the first page as {shown}, "
                                f"not {wanted}")
        for edited in self.layouts:
            master = next(read[edited].iter(DRAW + "page")).get(DRAW + "master-page-name")
            if master.replace("_20_", " ") != NAME:
                failures.append(f"{edited}: LibreOffice shows the first page's layout as "
                                f"{master}, not {NAME}")
        for edited in self.loops:
            settings = read[edited].find(f".//{PRESENTATION}settings")
            if settings is None or settings.get(PRESENTATION + "endless") != "true":
                failures.append(f"{edited}: LibreOffice does not read the show as looping")
        self.assertEqual(failures, [], "\n".join(failures))


def whole_package(package):
    """Every part of the package, with the ids that each export gives sections and fields anew
    left out."""
    with zipfile.ZipFile(package) as archive:
        parts = {name: archive.read(name) for name in archive.namelist()}
    parts["ppt/presentation.xml"] = structure.presentation_part(package)
    # The time of the export, and of the deck's making where the deck gave none.
    parts["docProps/core.xml"] = re.sub(rb"<dcterms:(modified|created)[^<]*</dcterms:\1>", b"",
                                        parts.get("docProps/core.xml", b""))
    return {**parts, **structure.part_bytes(package)}


def as_it_was(plain, undone):
    """Why the package undone is not the unedited one, part for part."""
    mine, theirs = whole_package(undone), whole_package(plain)
    differ = sorted(n for n in mine.keys() | theirs.keys() if mine.get(n) != theirs.get(n))
    return f"its parts {differ} differ" if differ else None


def stored_data(model, kind):
    """The data of each mutation of `kind` that the model's presentation holds, as its fields."""
    found = []
    for number, presentation in protobuf_fields(model or b""):
        if number != 1:
            continue
        for _, command in (f for f in protobuf_fields(presentation) if f[0] == 1):
            for _, mutation in (f for f in protobuf_fields(command) if f[0] == 5):
                found += [dict(protobuf_fields(data)) for number, data
                          in protobuf_fields(mutation) if number == kind[1]]
    return found


def theme_elements(model):
    """The theme elements that the model's own add_theme mutations carry, by theme id."""
    return {fields[3].decode(): fields[5] for fields in stored_data(model, ADD_THEME)
            if 5 in fields}


def presentation_cases(plain, model):
    """The slides numbered from another number, the title slide showing no header and footer,
    the show looping until Esc and the deck opening in the slide sorter (their properties sent
    whole, as the import stated them, with the change among them); each back. A command sends
    the title slide's flag as it stands, for one that does not send it sets it false."""
    root = part(plain, "ppt/presentation.xml")
    first = int(root.get("firstSlideNum", "1"))
    shows = root.get("showSpecialPlsOnTitleSld") not in ("0", "false")
    properties = lambda number, shown: (SET_PRESENTATION, (  # noqa: E731
        boolean(8, True) if shown else b"") + protobuf_field(10, protobuf_number(1, number)))
    held_to = lambda number, shown: lambda plain, edited: (  # noqa: E731
        None if (edited_root := part(edited, "ppt/presentation.xml")).get(
            "firstSlideNum", "1") == str(number)
        and (edited_root.get("showSpecialPlsOnTitleSld") not in ("0", "false")) == shown
        else f"the presentation reads {edited_root.attrib}")
    cases = [(f"the slides numbered from {first + 4}", properties(first + 4, shows),
              properties(first, shows), lambda deck: deck, held_to(first + 4, shows), as_it_was)]
    if shows:
        cases.append(("the title slide showing no header and footer", properties(first, False),
                      properties(first, True), lambda deck: deck, held_to(first, False),
                      as_it_was))
    # A member of the properties sent whole as the import stated it, with one change: (label,
    # field, its part, the change, the element and attribute that show it, their value).
    stored = stored_data(model, SET_PRESENTATION)
    changes = [("the show looping", 3, "ppt/presProps.xml",
                protobuf_field(7, boolean(9, True)), P + "showPr", "loop", ("1", "true")),
               ("the deck opening in the slide sorter", 7, "ppt/viewProps.xml",
                protobuf_number(17, 7), None, "lastView", ("sldSorterView",))]
    for label, field, name, change, tag, attribute, values in changes:
        if len(stored) != 1 or name not in whole_package(plain):
            continue
        sent = lambda data, field=field: (SET_PRESENTATION, (  # noqa: E731
            boolean(8, True) if shows else b"") + protobuf_field(field, data))
        mine = stored[0].get(field, b"")

        def changed(plain, edited, name=name, tag=tag, attribute=attribute, values=values):
            now, then = part(edited, name), part(plain, name)
            shown = now if tag is None else now.find(tag)
            others = lambda root: [ElementTree.tostring(e) for e in root  # noqa: E731
                                   if e.tag != tag]
            if shown is None or shown.get(attribute) not in values:
                return f"{name} does not show it"
            return None if others(now) == others(then) else f"the rest of {name} differs"
        cases.append((label, sent(mine + change), sent(mine), lambda deck: deck, changed,
                      as_it_was))
    return cases


P15 = "{http://schemas.microsoft.com/office/powerpoint/2012/main}"
GUIDE = "4242"  # the id that a new guide is sent with; the export numbers guides anew
MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
GUIDES = {LAYOUT: "{DCECCB84-F9BA-43D5-87BE-67443E8EF086}",
          MASTER: "{27BBF7A9-308A-43DC-89C8-2F10F3537804}",
          None: "{EFAFB233-063F-42B5-8137-9DF3F51BA10A}"}
# The members of a colour mapping by their field, and the scheme's colours by their number.
MAPPINGS = {"bg1": 3, "tx1": 5, "bg2": 7, "tx2": 9, "accent1": 11, "accent2": 13,
            "accent3": 15, "accent4": 17, "accent5": 19, "accent6": 21, "hlink": 23,
            "folHlink": 25}
SCHEME_COLOURS = {"dk1": 1, "lt1": 2, "dk2": 3, "lt2": 4, "accent1": 5, "accent2": 6,
                  "accent3": 7, "accent4": 8, "accent5": 9, "accent6": 10, "hlink": 11,
                  "folHlink": 12}
# The children of each part that a member is written among, in their order.
ORDERS = {"sldLayout": ["cSld", "clrMapOvr", "transition", "timing", "hf", "extLst"],
          "sldMaster": ["cSld", "clrMap", "sldLayoutIdLst", "transition", "timing", "hf",
                        "txStyles", "extLst"],
          "presentation": ["sldMasterIdLst", "notesMasterIdLst", "handoutMasterIdLst",
                           "sldIdLst", "sldSz", "notesSz", "smartTags", "embeddedFontLst",
                           "custShowLst", "photoAlbum", "custDataLst", "kinsoku",
                           "defaultTextStyle", "modifyVerifier", "extLst"]}


def child_of(parent, tag, order=()):
    """The child `tag` of `parent`, made where its schema places it among `order` if it has
    none."""
    found = parent.find(tag)
    if found is not None:
        return found
    made, name = ElementTree.Element(tag), tag.rpartition("}")[2]
    later = order[order.index(name) + 1:] if name in order else []
    at = next((i for i, c in enumerate(parent) if c.tag.rpartition("}")[2] in later),
              len(parent))
    parent.insert(at, made)
    return made


def difference(mine, theirs, path=""):
    """Where two elements first say something different (their attributes, a flag spelt either
    way, in any order, their text, their children in their order), or None."""
    flag = {"true": "1", "false": "0"}
    attributes = lambda e: {k: flag.get(v, v) for k, v in e.attrib.items()}  # noqa: E731
    path = f"{path}/{mine.tag.rpartition('}')[2]}"
    if mine.tag != theirs.tag:
        return f"{path} in place of {theirs.tag}"
    if attributes(mine) != attributes(theirs) or (mine.text or "").strip() != (
            theirs.text or "").strip():
        return f"{path} reads {mine.attrib} {mine.text!r}, not {theirs.attrib} {theirs.text!r}"
    for child, wanted in zip(mine, theirs):
        if (found := difference(child, wanted, path)) is not None:
            return found
    if len(mine) != len(theirs):
        return f"{path} holds {[c.tag for c in mine]}, not {[c.tag for c in theirs]}"
    return None


def edited_by_hand(name, edit, numbered=None):
    """Why the package edited is not the unedited one with the part `name` edited by `edit`
    (a function of the part's root), every other part as it was. The elements `numbered` are
    those whose ids the export numbers anew: each an id of its own in its parent, whatever its
    number."""
    def check(plain, edited):
        mine, theirs = whole_package(edited), whole_package(plain)
        differ = sorted(n for n in mine.keys() | theirs.keys()
                        if n != name and mine.get(n) != theirs.get(n))
        if differ:
            return f"its parts {differ} differ"
        wanted, got = (ElementTree.fromstring(p[name]) for p in (theirs, mine))
        edit(wanted)
        for parent in (got.iter() if numbered else ()):
            ids = [c.attrib.pop("id", None) for c in parent if c.tag == numbered]
            if len(set(ids)) != len(ids) or None in ids:
                return f"{name}: the ids of its {numbered} are {ids}"
        for element in (wanted.iter(numbered) if numbered else ()):
            element.attrib.pop("id", None)
        found = difference(got, wanted)
        return None if found is None else f"{name}: {found}"
    return check


def guide_list(position):
    """A list of one horizontal guide at `position`."""
    return protobuf_field(1, protobuf_field(5, string(1, GUIDE)) + protobuf_number(9, 1)
                          + protobuf_field(11, b"\x09" + struct.pack("<d", position)))


def guides_added(uri, position):
    """The hand edit of a part given one guide more at `position`, in its extension `uri`."""
    def edit(root):
        extensions = child_of(root, P + "extLst", ORDERS[root.tag.rpartition("}")[2]])
        extension = next((e for e in extensions if e.get("uri") == uri), None)
        if extension is None:
            extension = ElementTree.SubElement(extensions, P + "ext", uri=uri)
            ElementTree.SubElement(extension, P15 + "sldGuideLst")
        ElementTree.SubElement(extension[0], P15 + "guide", id=GUIDE, orient="horz",
                               pos=str(position))
        # A reader that does not know the guides' namespace is told to pass them by.
        ignorable = root.get(MC + "Ignorable", "").split()
        root.set(MC + "Ignorable", " ".join(ignorable + ["p15"] * ("p15" not in ignorable)))
    return edit


def member_cases(plain, model, layout, master):
    """Each member of the presentation's, the first slide's layout's and its master's properties
    that the other cases do not draw, changed alone and back where a command takes it back: the
    table styles' default, the default text style, the embedded fonts and the guides of the
    presentation (each sent whole: the import's own with the change); the header and footer
    flags, the colour map (a layout's override of it) and the guides of the layout and the
    master, the layout's matching name and the master's text styles (each merged or replaced
    as docs/slide_commands.md says)."""
    cases, stays = [], lambda deck: deck  # noqa: E731
    root = part(plain, "ppt/presentation.xml")
    shows = root.get("showSpecialPlsOnTitleSld") not in ("0", "false")
    stored = stored_data(model, SET_PRESENTATION)
    sent = lambda field, data: (SET_PRESENTATION, (  # noqa: E731
        boolean(8, True) if shows else b"") + protobuf_field(field, data))
    mine = lambda field: stored[0].get(field, b"") if len(stored) == 1 else b""  # noqa: E731
    packaged = whole_package(plain)
    if "ppt/tableStyles.xml" in packaged and len(stored) == 1:
        held = ElementTree.fromstring(packaged["ppt/tableStyles.xml"]).get("def")
        # Two of the built-in table styles: the one that the deck does not take by default.
        styles = ("{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}",
                  "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}")
        wanted = styles[held == styles[0]]
        cases.append(("the table styles' default changed",
                      sent(6, mine(6) + protobuf_field(3, string(1, wanted))), sent(6, mine(6)),
                      stays,
                      edited_by_hand("ppt/tableStyles.xml",
                                     lambda r, w=wanted: r.set("def", w)), as_it_was))
    level = root.find(f"{P}defaultTextStyle/{A}lvl1pPr")
    if level is not None and len(stored) == 1:
        wanted = int(level.get("marL", "0")) + 12700
        cases.append(("the default text style's first level indented",
                      sent(4, mine(4) + protobuf_field(3, protobuf_field(
                          35, protobuf_number(1, wanted)))), sent(4, mine(4)), stays,
                      edited_by_hand("ppt/presentation.xml", lambda r, w=wanted: r.find(
                          f"{P}defaultTextStyle/{A}lvl1pPr").set("marL", str(w))), as_it_was))
    if len(stored) == 1:
        def font_added(r):
            fonts = child_of(r, P + "embeddedFontLst", ORDERS["presentation"])
            entry = ElementTree.SubElement(fonts, P + "embeddedFont")
            ElementTree.SubElement(entry, P + "font", typeface="Neue Schrift")
        cases.append(("an embedded font listed",
                      sent(12, mine(12) + protobuf_field(1, protobuf_field(1, protobuf_field(
                          1, string(1, "Neue Schrift"))))), sent(12, mine(12)), stays,
                      edited_by_hand("ppt/presentation.xml", font_added), as_it_was))
        # Its guides sent whole: its own (of none, an empty list, which removes them) and one.
        cases.append(("the presentation given a guide", sent(13, mine(13) + guide_list(1620)),
                      sent(13, mine(13)), stays,
                      edited_by_hand("ppt/presentation.xml", guides_added(GUIDES[None], 1620),
                                     P15 + "guide"),
                      as_it_was))
    on_layout = related_part(plain, first_slide(plain), "slideLayout")
    on_master = on_layout and related_part(plain, on_layout, "slideMaster")
    if on_master is None or master is None:
        return cases
    for id_, kind, name, field, label in ((layout, LAYOUT, on_layout, 7, "layout"),
                                          (master, MASTER, on_master, 8, "master")):
        own = lambda data, id_=id_, kind=kind, field=field: (SET_PAGE, page_properties(  # noqa
            id_, kind) + protobuf_field(field, data))
        page_root = part(plain, name)
        order = ORDERS[page_root.tag.rpartition("}")[2]]
        hf = page_root.find(P + "hf")
        number = hf is not None and hf.get("sldNum") in ("0", "false")
        hf_field = 3 if kind == LAYOUT else 2

        def numbered(r, order=order, number=number):
            child_of(r, P + "hf", order).set("sldNum", "1" if number else "0")
        # The flag back, or cleared where the part stated none.
        back = None if hf is None else own(protobuf_field(hf_field, protobuf_number(
            4, 1) if hf.get("sldNum") is None else boolean(3, not number)))
        cases.append((f"the first slide's {label} {'showing' if number else 'hiding'} the "
                       "slide number", own(protobuf_field(hf_field, boolean(3, number))),
                       back, stays, edited_by_hand(name, numbered), as_it_was))
        guides = 13 if kind == LAYOUT else 8
        if page_root.find(f"{P}extLst/{P}ext[@uri='{GUIDES[kind]}']") is None:
            cases.append((f"the first slide's {label} given a guide",
                          own(protobuf_field(guides, guide_list(2880))),
                          own(protobuf_field(guides, b"")), stays,
                          edited_by_hand(name, guides_added(GUIDES[kind], 2880), P15 + "guide"),
                          as_it_was))
    layout_root, master_root = part(plain, on_layout), part(plain, on_master)
    layout_own = lambda data: (SET_PAGE, page_properties(layout, LAYOUT)  # noqa: E731
                               + protobuf_field(7, data))
    master_own = lambda data: (SET_PAGE, page_properties(master, MASTER)  # noqa: E731
                               + protobuf_field(8, data))
    held = layout_root.get("matchingName")
    renamed = lambda n: layout_own(protobuf_field(11, string(1, n)))  # noqa: E731
    cases.append(("the first slide's layout given a matching name", renamed("Neues Layout"),
                  None if held is None else renamed(held), stays,
                  edited_by_hand(on_layout, lambda r: r.set("matchingName", "Neues Layout")),
                  as_it_was))
    mapping = master_root.find(P + "clrMap")
    if mapping is not None and set(mapping.attrib) == set(MAPPINGS):
        link = "accent1" if mapping.get("hlink") == "accent2" else "accent2"
        mapped = lambda colour: master_own(protobuf_field(4, protobuf_number(  # noqa: E731
            MAPPINGS["hlink"], SCHEME_COLOURS[colour])))
        cases.append((f"the first slide's master mapping its links to {link}", mapped(link),
                      mapped(mapping.get("hlink")), stays,
                      edited_by_hand(on_master, lambda r, l=link: r.find(P + "clrMap").set(
                          "hlink", l)), as_it_was))
        # The layout's own mapping in place of its master's, the master's back by its flag.
        if layout_root.find(f"{P}clrMapOvr/{A}masterClrMapping") is not None:
            swapped = {**mapping.attrib, "bg1": mapping.get("tx1"), "tx1": mapping.get("bg1")}
            override = b"".join(protobuf_number(MAPPINGS[k], SCHEME_COLOURS[v])
                                for k, v in swapped.items())

            def overridden(r, swapped=swapped):
                r.find(P + "clrMapOvr")[:] = [ElementTree.Element(A + "overrideClrMapping",
                                                                  swapped)]
            cases.append(("the first slide's layout mapping its colours over its master's",
                          layout_own(protobuf_field(9, protobuf_field(3, override)
                                                    + protobuf_number(2, 1))),
                          layout_own(protobuf_field(9, boolean(1, True) + protobuf_number(4, 1))),
                          stays, edited_by_hand(on_layout, overridden), as_it_was))
    title = master_root.find(f"{P}txStyles/{P}titleStyle/{A}lvl1pPr")
    if title is not None:
        held = title.get("marL")
        wanted = int(held or "0") + 12700
        indented = lambda data: master_own(protobuf_field(6, protobuf_field(  # noqa: E731
            1, protobuf_field(3, data))))
        cases.append(("the first slide's master indenting its titles",
                      indented(protobuf_field(35, protobuf_number(1, wanted))),
                      indented(protobuf_number(36, 1) if held is None
                               else protobuf_field(35, protobuf_number(1, int(held)))), stays,
                      edited_by_hand(on_master, lambda r, w=wanted: r.find(
                          f"{P}txStyles/{P}titleStyle/{A}lvl1pPr").set("marL", str(w))),
                      as_it_was))
    return cases


def first_page_reading(content):
    """LibreOffice's reading of the first page: its visibility, which its page style says, and
    its name."""
    page = next(content.iter(DRAW + "page"))
    visibility = None
    for style in content.iter(STYLE + "style"):
        if style.get(STYLE + "name") == page.get(DRAW + "style-name"):
            properties = style.find(STYLE + "drawing-page-properties")
            if properties is not None:
                visibility = properties.get(PRESENTATION + "visibility")
    return visibility, page.get(DRAW + "name")


def filled(edited, index):
    """Why shape `index` of the first slide is not filled with the colour sent."""
    shape = structure.first_shapes(edited)[index]
    colour = shape.find(f"{P}spPr/{A}solidFill/{A}srgbClr")
    return None if colour is not None and colour.get("val") == RED else "its fill is not red"


if __name__ == "__main__":
    structure.SEED = PagePropertiesTest.SEED = int(sys.argv[1]) if len(sys.argv) > 1 else 142
    unittest.main(argv=sys.argv[:1])
