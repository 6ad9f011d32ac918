"""The page order, layout bindings, sections, notes and resources that an import gives, against an
independent reading of the same package with zipfile and lxml, in transitional and Strict form."""

import hashlib
import json
import pathlib
import posixpath
import re
import shutil
import tempfile
import unittest
import zipfile

from lxml import etree

import pptx
import program
from program import B2J, BYTES, IMPORT

SLIDE = 4
P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main"
STRICT = {
    pptx.P: "http://purl.oclc.org/ooxml/presentationml/main",
    pptx.A: "http://purl.oclc.org/ooxml/drawingml/main",
    pptx.R: "http://purl.oclc.org/ooxml/officeDocument/relationships",
}
# Masters with their layouts, and slides with their layouts, in the order of their part names.
MASTERS = {"M1": ["L1a", "L1b", "L1c"], "M2": ["L2a", "L2b"]}
SLIDES = {"S1": "L1b", "S2": "L2a", "S3": "L1a", "S4": "L2b", "S5": "L1b"}
LISTED = ["S3", "S1", "S5", "S2", "S4"]  # presentation.xml's order, not the parts' order
SECTIONS = [("Intro", ["S3", "S1"]), ("Rest", ["S5", "S2", "S4"])]
NOTES = {"S1": "note of S1", "S5": "note of S5"}
MEDIA = {"a.png": b"\x89PNG\r\n\x1a\nfirst", "b.png": b"\x89PNG\r\n\x1a\nsecond"}
PICTURES = {"S2": "a.png", "S4": "a.png", "L1b": "b.png"}  # page to its picture


def relationships(entries):
    """`entries` are (id, type, target)."""
    body = "".join(f'<Relationship Id="{i}" Type="{pptx.TYPE}{t}" Target="{target}"/>'
                   for i, t, target in entries)
    return f'<Relationships xmlns="{pptx.REL}">{body}</Relationships>'


def tree(page):
    shapes = pptx.text_box([[f"text of {page}"]])
    if page in PICTURES:
        shapes += pptx.picture("rIdPicture")
    return f"<p:cSld name=\"{page}\"><p:spTree>{pptx.TREE_HEAD}{shapes}</p:spTree></p:cSld>"


def picture_relationship(page):
    if page not in PICTURES:
        return []
    return [("rIdPicture", "image", f"../media/{PICTURES[page]}")]


def write_deck(path, strict=False):
    """Two masters, five layouts, five slides listed out of part order in two sections, two with
    notes, and pictures on slides and a layout; with Strict namespaces when `strict`."""
    files = {}
    layouts = [layout for names in MASTERS.values() for layout in names]
    part = {name: f"ppt/slideMasters/slideMaster{i}.xml" for i, name in enumerate(MASTERS, 1)}
    part |= {name: f"ppt/slideLayouts/slideLayout{i}.xml" for i, name in enumerate(layouts, 1)}
    part |= {name: f"ppt/slides/slide{i}.xml" for i, name in enumerate(SLIDES, 1)}
    part |= {name + "n": f"ppt/notesSlides/notesSlide{i}.xml" for i, name in enumerate(NOTES, 1)}
    overrides = [("presentation.xml", "presentation.main+xml"),
                 ("notesMasters/notesMaster1.xml", "notesMaster+xml")]
    overrides += [(part[n][4:], "slideMaster+xml") for n in MASTERS]
    overrides += [(part[n][4:], "slideLayout+xml") for n in layouts]
    overrides += [(part[n][4:], "slide+xml") for n in SLIDES]
    overrides += [(part[n + "n"][4:], "notesSlide+xml") for n in NOTES]
    files["[Content_Types].xml"] = (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
        '<Default Extension="png" ContentType="image/png"/>'
        + "".join(f'<Override PartName="/ppt/{name}" ContentType="{pptx.CONTENT}{kind}"/>'
                  for name, kind in overrides)
        + '<Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.'
        'openxmlformats-officedocument.theme+xml"/></Types>')
    files["_rels/.rels"] = relationships([("rId1", "officeDocument", "ppt/presentation.xml")])
    # Relationship ids in the reverse of the listed order, so that neither decides alone.
    slide_ids = {name: f"rIdS{len(LISTED) - i}" for i, name in enumerate(LISTED)}
    numbers = {name: 256 + i for i, name in enumerate(SLIDES)}
    sections = "".join(
        f'<p14:section name="{title}" id="{{0000000{i}-0000-0000-0000-000000000000}}">'
        "<p14:sldIdLst>" + "".join(f'<p14:sldId id="{numbers[s]}"/>' for s in members)
        + "</p14:sldIdLst></p14:section>" for i, (title, members) in enumerate(SECTIONS))
    files["ppt/presentation.xml"] = (
        f'<p:presentation {pptx.NAMESPACES}><p:sldMasterIdLst>'
        + "".join(f'<p:sldMasterId id="{2147483648 + 100 * i}" r:id="rIdM{i}"/>'
                  for i, _ in enumerate(MASTERS))
        + '</p:sldMasterIdLst><p:notesMasterIdLst><p:notesMasterId r:id="rIdN"/>'
        "</p:notesMasterIdLst><p:sldIdLst>"
        + "".join(f'<p:sldId id="{numbers[s]}" r:id="{slide_ids[s]}"/>' for s in LISTED)
        + '</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" '
        'cy="9144000"/><p:extLst><p:ext uri="{521415D9-36F7-43E2-AB2F-B90AF26B5E84}">'
        f'<p14:sectionLst xmlns:p14="{P14}">{sections}</p14:sectionLst></p:ext></p:extLst>'
        "</p:presentation>")
    files["ppt/_rels/presentation.xml.rels"] = relationships(
        [(f"rIdM{i}", "slideMaster", part[n][4:]) for i, n in enumerate(MASTERS)]
        + [(slide_ids[s], "slide", part[s][4:]) for s in SLIDES]
        + [("rIdN", "notesMaster", "notesMasters/notesMaster1.xml"),
           ("rIdT", "theme", "theme/theme1.xml")])
    for master, names in MASTERS.items():
        base = 2147483648 + 100 * list(MASTERS).index(master)
        files[part[master]] = (
            f'<p:sldMaster {pptx.NAMESPACES}>{tree(master)}<p:clrMap bg1="lt1" tx1="dk1" '
            'bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" '
            'accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" '
            'folHlink="folHlink"/><p:sldLayoutIdLst>'
            + "".join(f'<p:sldLayoutId id="{base + i + 1}" r:id="rIdL{i}"/>'
                      for i, _ in enumerate(names))
            + "</p:sldLayoutIdLst></p:sldMaster>")
        files[rels_of(part[master])] = relationships(
            [(f"rIdL{i}", "slideLayout", "../" + part[n][4:]) for i, n in enumerate(names)]
            + [("rIdT", "theme", "../theme/theme1.xml")])
        for layout in names:
            files[part[layout]] = (
                f'<p:sldLayout {pptx.NAMESPACES}>{tree(layout)}<p:clrMapOvr>'
                "<a:masterClrMapping/></p:clrMapOvr></p:sldLayout>")
            files[rels_of(part[layout])] = relationships(
                [("rIdMaster", "slideMaster", "../" + part[master][4:])]
                + picture_relationship(layout))
    for slide, layout in SLIDES.items():
        files[part[slide]] = f"<p:sld {pptx.NAMESPACES}>{tree(slide)}</p:sld>"
        notes = [("rIdNotes", "notesSlide", "../" + part[slide + "n"][4:])] if slide in NOTES else []
        files[rels_of(part[slide])] = relationships(
            [("rIdLayout", "slideLayout", "../" + part[layout][4:])] + notes
            + picture_relationship(slide))
    for slide, text in NOTES.items():
        files[part[slide + "n"]] = (
            f'<p:notes {pptx.NAMESPACES}><p:cSld><p:spTree>{pptx.TREE_HEAD}'
            f"{pptx.text_box([[text]])}</p:spTree></p:cSld></p:notes>")
        files[rels_of(part[slide + "n"])] = relationships(
            [("rIdSlide", "slide", "../" + part[slide][4:]),
             ("rIdNM", "notesMaster", "../notesMasters/notesMaster1.xml")])
    files["ppt/notesMasters/notesMaster1.xml"] = (
        f'<p:notesMaster {pptx.NAMESPACES}><p:cSld><p:spTree>{pptx.TREE_HEAD}</p:spTree>'
        '</p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" '
        'accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" '
        'accent6="accent6" hlink="hlink" folHlink="folHlink"/></p:notesMaster>')
    files["ppt/notesMasters/_rels/notesMaster1.xml.rels"] = relationships(
        [("rIdT", "theme", "../theme/theme1.xml")])
    files["ppt/theme/theme1.xml"] = pptx.THEME
    for name, data in MEDIA.items():
        files[f"ppt/media/{name}"] = data
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in files.items():
            if strict and isinstance(content, str):
                for transitional, strict_uri in STRICT.items():
                    content = content.replace(f'"{transitional}"', f'"{strict_uri}"')
                    content = content.replace(f'"{transitional}/', f'"{strict_uri}/')
                content = content.replace("<p:presentation ", '<p:presentation conformance="strict" ')
            archive.writestr(name, content)
    return path


def rels_of(name):
    folder, file = posixpath.split(name)
    return posixpath.join(folder, "_rels", file + ".rels")


class Package:
    """The package as zipfile and lxml read it, knowing nothing of how it was written."""

    def __init__(self, path):
        self.archive = zipfile.ZipFile(path)
        root = self.related("", "officeDocument")[0]
        presentation = self.xml(root)
        listed = lambda tag: [self.target(root, self.rid(e))
                              for e in presentation.find(f"{{*}}{tag}Lst")]
        self.masters = [self.name(m) for m in listed("sldMasterId")]
        self.layouts = {self.name(m): [self.name(self.target(m, self.rid(e)))
                                       for e in self.xml(m).iter("{*}sldLayoutId")]
                        for m in listed("sldMasterId")}
        slides = listed("sldId")
        self.slides = [self.name(s) for s in slides]
        self.layout_of = {self.name(s): self.name(self.related(s, "slideLayout")[0]) for s in slides}
        self.notes = {self.name(s): self.texts(n[0]) for s in slides
                      if (n := self.related(s, "notesSlide"))}
        by_number = {e.get("id"): self.name(self.target(root, self.rid(e)))
                     for e in presentation.find("{*}sldIdLst")}
        self.sections = [(s.get("name"), [by_number[e.get("id")] for e in s.iter("{*}sldId")])
                         for s in presentation.iter(f"{{{P14}}}section")]
        pages = slides + listed("sldMasterId") + [
            self.target(m, self.rid(e)) for m in listed("sldMasterId")
            for e in self.xml(m).iter("{*}sldLayoutId")]
        self.media = sorted({hashlib.sha1(self.archive.read(target)).hexdigest()
                             for page in pages for target in self.related(page, "image")})

    def xml(self, name):
        return etree.fromstring(self.archive.read(name))

    def relations(self, name):
        folder, path = posixpath.dirname(name), rels_of(name)
        if path not in self.archive.namelist():
            return []
        return [(r.get("Id"), r.get("Type").rsplit("/", 1)[1],
                 posixpath.normpath(posixpath.join(folder, r.get("Target"))))
                for r in self.xml(path)]

    def related(self, name, kind):
        return [target for _, k, target in self.relations(name) if k == kind]

    def target(self, name, rid):
        return next(target for i, _, target in self.relations(name) if i == rid)

    @staticmethod
    def rid(element):
        return next((v for k, v in element.attrib.items() if etree.QName(k).localname == "id"
                     and etree.QName(k).namespace), None)

    def name(self, part):
        return self.xml(part).find("{*}cSld").get("name")

    def texts(self, part):
        # Only DrawingML has paragraphs named "p".
        return ["".join(t.text for t in p.iter("{*}t")) for p in self.xml(part).iter("{*}p")]


class Model:
    """The same facts from the mutations of a model file, as b2j dumps them."""

    def __init__(self, dump):
        mutations = [m for line in dump.splitlines()
                     for command in json.loads(line.partition(":")[2]).get("commands", [])
                     for m in command["mutations"]]
        pages, names, texts, starts, sources, layouts = [], {}, {}, [], [], {}
        for mutation in mutations:
            kind = mutation["type"]
            if kind == "Type_add_page":
                pages.append(mutation["addPage"])
            elif kind == "Type_set_page_properties":
                data = mutation["setPageProperties"]
                names[data["pageId"]] = data.get("pageProperties", {}).get("name")
                if "layoutId" in data.get("slideProperties", {}):
                    layouts[data["pageId"]] = data["slideProperties"]["layoutId"]
            elif kind == "Type_add_section":
                starts.append([mutation["addSection"]["name"], 0])
            elif kind == "Type_bind_section_to_slide":
                starts[-1][1] = mutation["bindSectionToSlide"].get("firstSlideIndex", 0)
            elif kind == "Type_update_resource_map":
                sources.append(mutation["updateResourceMap"]["imageDescriptor"]["src"])
            elif kind == "Type_set_text_data":
                data = mutation["setTextData"]
                texts.setdefault(data["pageId"], []).extend(data["text"].split("\r")[:-1])

        def of_type(kind):
            found = [p for p in pages if p["pageType"] == f"STPageType_{kind}"]
            return sorted(found, key=lambda p: p.get("index", 0))

        self.masters = [names[m["pageId"]] for m in of_type("slideMaster")]
        self.layouts = {names[m["pageId"]]: [names.get(l["pageId"], "") for l in of_type("slideLayout")
                                             if l["slideLayoutOptions"]["masterId"] == m["pageId"]]
                        for m in of_type("slideMaster")}
        slides = of_type("slide")
        # The properties of a slide may set its layout anew.
        self.slides = [names[s["pageId"]] for s in slides]
        self.layout_of = {names[s["pageId"]]: names[layouts.get(
            s["pageId"], s["slideOptions"]["layoutId"])] for s in slides}
        self.notes = {names[n["notesOptions"]["slideId"]]: texts.get(n["pageId"], [])
                      for n in of_type("notes")}
        ends = [start for _, start in starts[1:]] + [len(slides)]
        self.sections = [(name, self.slides[start:end]) for (name, start), end in zip(starts, ends)]
        self.media = sorted({hashlib.sha1(pathlib.Path(s).read_bytes()).hexdigest() for s in sources})


class SlidePackageReadingTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def changed(self, plain, changes):
        """A copy of the package `plain` whose parts named in `changes` are changed by its
        function, or left out for None."""
        source = self.folder / "in.pptx"
        with zipfile.ZipFile(plain) as original, zipfile.ZipFile(source, "w") as out:
            for item in original.namelist():
                data = original.read(item)
                if item not in changes:
                    out.writestr(item, data)
                elif changes[item] is not None:
                    out.writestr(item, changes[item](data.decode()))
        return source

    def import_dump(self, source, warnings=None, tag=" W/CT"):
        """The b2j dump of the import of `source`; the import's warnings whose lines match `tag`
        go into `warnings`."""
        model, dump = self.folder / "model.pb", self.folder / "dump.txt"
        resources = self.folder / "res"
        answer = program.respond({"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": source, "dst_path": model, "tmp_path": resources,
                                  "img_uri_pattern": resources, "att_uri_pattern": resources})
        self.assertEqual(answer["retCode"], 0, answer)
        if warnings is not None:
            warnings.extend(line for line in program.printed(answer).splitlines()
                            if re.search(tag, line))
        answer = program.respond({"doc_type": SLIDE, "cmd_type": B2J, "src_path": model,
                                  "dst_path": dump})
        self.assertEqual(answer["retCode"], 0, answer)
        return dump.read_text()

    def test_a_broken_link_keeps_what_it_can_and_says_what_it_lost(self):
        # S1 and S5 hold a title and a body; of the layouts only L1c has both.
        placeholders = (
            '<p:sp><p:nvSpPr><p:cNvPr id="7" name="Title"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/>'
            '</p:nvPr></p:nvSpPr><p:spPr/></p:sp><p:sp><p:nvSpPr><p:cNvPr id="8" name="Body"/>'
            '<p:cNvSpPr/><p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr><p:spPr/></p:sp>')
        with_placeholders = {
            f"ppt/{name}.xml": lambda xml: xml.replace("<p:grpSpPr/>", "<p:grpSpPr/>" + placeholders, 1)
            for name in ("slides/slide1", "slides/slide5", "slideLayouts/slideLayout3")}
        dropped = lambda relationship: lambda xml: re.sub(f'<Relationship Id="{relationship}"[^>]*/>',
                                                          "", xml)
        on_l1c = {"S1": "L1c", "S5": "L1c"}
        # Name: (changes, the slides, the layouts that change, the words of each warning).
        cases = {
            "an entry whose relationship is missing takes the slide the list does not name": (
                {"ppt/presentation.xml": lambda xml: xml.replace('r:id="rIdS4"', 'r:id="rIdGone"')},
                LISTED, {}, ['entry 2 of the slide list names the relationship "rIdGone", which leads '
                             "to no slide; it takes the slide /ppt/slides/slide1.xml"]),
            "an entry whose relationship is missing takes the slide that nothing relates": (
                {"ppt/_rels/presentation.xml.rels": dropped("rIdS4")},
                LISTED, {}, [
                    'entry 2 of the slide list names the relationship "rIdS4", which leads to no '
                    "slide; it takes the slide /ppt/slides/slide1.xml, which the package holds and "
                    "nothing relates"]),
            "the slide that nothing relates, not even notes, is taken and not left out": (
                {"ppt/_rels/presentation.xml.rels": dropped("rIdS2")},
                LISTED, {}, [
                    'entry 4 of the slide list names the relationship "rIdS2", which leads to no '
                    "slide; it takes the slide /ppt/slides/slide2.xml, which the package holds and "
                    "nothing relates"]),
            "an entry whose relationship and slide are missing is kept as an empty slide": (
                {"ppt/_rels/presentation.xml.rels": dropped("rIdS4"), "ppt/slides/slide1.xml": None},
                ["S3", "", "S5", "S2", "S4"], {}, [
                    'entry 2 of the slide list names the relationship "rIdS4", which leads to no '
                    "slide of the package; it is kept as an empty slide"]),
            "a slide part that the package lacks is kept as an empty slide": (
                {"ppt/slides/slide1.xml": None},
                ["S3", "", "S5", "S2", "S4"], {}, [
                    "slide 2 of the slide list, /ppt/slides/slide1.xml, is not in the package; it is "
                    "kept as an empty slide"]),
            "the slides of a layout that the package lacks go where their placeholders fit": (
                {"ppt/slideLayouts/slideLayout2.xml": None, **with_placeholders},
                LISTED, on_l1c, [
                    "the layout /ppt/slideLayouts/slideLayout2.xml that the master "
                    "/ppt/slideMasters/slideMaster1.xml lists is not in the package",
                    *[f"the slide /ppt/slides/slide{n}.xml: its layout "
                      "/ppt/slideLayouts/slideLayout2.xml cannot be used; it is put on the layout "
                      '/ppt/slideLayouts/slideLayout3.xml ("L1c")' for n in (1, 5)]]),
            "a slide that names no layout goes where its placeholders fit": (
                {"ppt/slides/_rels/slide1.xml.rels": dropped("rIdLayout"), **with_placeholders},
                LISTED, {"S1": "L1c"}, [
                    "the slide /ppt/slides/slide1.xml: it names no layout; it is put on the layout "
                    '/ppt/slideLayouts/slideLayout3.xml ("L1c")']),
        }
        plain = write_deck(self.folder / "plain.pptx")
        for name, (changes, slides, layouts, words) in cases.items():
            with self.subTest(name):
                printed = []
                model = Model(self.import_dump(self.changed(plain, changes), printed, tag=" W/"))
                warnings = [line for line in printed if " W/CT" in line]
                # A slide that an entry takes is read, and so not also left out.
                self.assertEqual([line for line in printed if "no relationship leads to" in line],
                                 [])
                self.assertEqual(model.slides, slides)
                expected = {slide: layout for slide, layout in SLIDES.items() if slide in slides}
                self.assertEqual({s: l for s, l in model.layout_of.items() if s},
                                 expected | layouts)
                self.assertEqual(len(warnings), len(words), warnings)
                for line, text in zip(warnings, words):
                    self.assertIn(text, line)

    def test_a_deck_that_lacks_a_theme_a_master_or_a_jumps_slide_keeps_the_rest(self):
        dropped = lambda relationship: lambda xml: re.sub(f'<Relationship Id="{relationship}"[^>]*/>',
                                                          "", xml)
        master = "/ppt/slideMasters/slideMaster1.xml"
        theme = "/ppt/theme/theme1.xml"
        # A click on the text of S1 that jumps to the target of the relationship rIdJump.
        jump = {"ppt/slides/slide1.xml": lambda xml: xml.replace(
            '<p:cNvPr id="2" name="TextBox 2"/>',
            '<p:cNvPr id="2" name="TextBox 2"><a:hlinkClick r:id="rIdJump" '
            'action="ppaction://hlinksldjump"/></p:cNvPr>')}

        def jumping_to(target, mode=""):
            row = f'<Relationship Id="rIdJump" Type="{pptx.TYPE}slide" Target="{target}"{mode}/>'
            return {**jump, "ppt/slides/_rels/slide1.xml.rels":
                    lambda xml: xml.replace("</Relationships>", row + "</Relationships>")}

        everything = (MASTERS, LISTED)
        on_the_second = ({"M2": MASTERS["M2"]}, LISTED)
        # Name: (changes, the masters with their layouts and the slides that the model keeps,
        # the jumps that it keeps, the words of each warning).
        cases = {
            "masters without their theme part take the Office theme": (
                {"ppt/theme/theme1.xml": None}, everything, 0,
                [f"the slide master {master}: its theme {theme} is not in the package; it takes "
                 "the Office theme",
                 f"the slide master /ppt/slideMasters/slideMaster2.xml: its theme {theme} is not "
                 "in the package",
                 f"the notes master /ppt/notesMasters/notesMaster1.xml: its theme {theme} is not "
                 "in the package"]),
            "a master that relates no theme takes the Office theme": (
                {"ppt/slideMasters/_rels/slideMaster1.xml.rels": dropped("rIdT")}, everything, 0,
                [f"the slide master {master}: it relates no theme; it takes the Office theme"]),
            "a notes master that relates no theme takes the Office theme": (
                {"ppt/notesMasters/_rels/notesMaster1.xml.rels": dropped("rIdT")}, everything, 0,
                ["the notes master /ppt/notesMasters/notesMaster1.xml: it relates no theme"]),
            "a master that the package lacks loses only its own layouts": (
                {"ppt/slideMasters/slideMaster1.xml": None}, on_the_second, 0,
                [f"the slide master {master} is not in the package"]
                + [f"the layout /ppt/slideLayouts/slideLayout{i}.xml is listed by no slide master"
                   for i in (1, 2, 3)]
                + ["it is put on the layout"] * 3),
            "a master without its relationships keeps its page but not its layouts": (
                {"ppt/slideMasters/_rels/slideMaster1.xml.rels": None},
                ({"M1": [""] * 3, "M2": MASTERS["M2"]}, LISTED), 0,
                [f"the slide master {master}: it relates no theme"]
                + [f'the master {master} lists the layout "rIdL{i}", which leads to no layout of '
                   "the package; it is kept as an empty layout" for i in range(3)]
                + ["it is put on the layout"] * 3),
            "a jump to a slide of the deck stays": (
                jumping_to("slide2.xml"), everything, 1, []),
            "a jump to a slide that the package lacks is left out": (
                jumping_to("slide9.xml"), everything, 0,
                ["a click on /ppt/slides/slide1.xml jumps to /ppt/slides/slide9.xml, which is no "
                 "slide of the presentation; the jump is left out"]),
            "a jump to an address is left out": (
                jumping_to("https://example.com/", ' TargetMode="External"'), everything, 0,
                ["a click on /ppt/slides/slide1.xml jumps to the address https://example.com/; "
                 "the jump is left out"]),
            "a jump whose relationship is missing is left out": (
                jump, everything, 0,
                ['a click on /ppt/slides/slide1.xml jumps to the relationship "rIdJump", which '
                 "the part lacks; the jump is left out"]),
        }
        plain = write_deck(self.folder / "plain.pptx")
        for name, (changes, (layouts, slides), jumps, words) in cases.items():
            with self.subTest(name):
                source = self.changed(plain, changes)
                warnings = []
                dump = self.import_dump(source, warnings, " W/(CT|importer)")
                model = Model(dump)
                self.assertEqual(model.layouts, layouts)
                self.assertEqual(model.slides, slides)
                self.assertEqual(dump.count("hlinksldjump"), jumps)
                self.assertEqual(len(warnings), len(words), warnings)
                for line, text in zip(warnings, words):
                    self.assertIn(text, line)
                exported = self.folder / "out.pptx"
                answer = program.respond({"doc_type": SLIDE, "cmd_type": program.EXPORT,
                                          "src_path": self.folder / "model.pb",
                                          "dst_path": exported})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(Package(exported).slides, slides)

    def test_extended_properties_that_end_early_are_read_as_far_as_they_go(self):
        # The application that they name decides how some parts are read: properties cut after a
        # whole element are read to there, with a warning that names them.
        types = "http://schemas.openxmlformats.org/officeDocument/2006/"
        source = self.changed(write_deck(self.folder / "plain.pptx"), {
            "[Content_Types].xml": lambda xml: xml.replace("</Types>", (
                '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxml'
                'formats-officedocument.extended-properties+xml"/></Types>')),
            "_rels/.rels": lambda xml: xml.replace("</Relationships>", (
                f'<Relationship Id="rIdApp" Type="{types}relationships/extended-properties" '
                'Target="docProps/app.xml"/></Relationships>'))})
        with zipfile.ZipFile(source, "a") as archive:
            archive.writestr("docProps/app.xml", (
                f'<Properties xmlns="{types}extended-properties"><Application>Microsoft Office '
                "PowerPoint</Application><Slides>5</Slides>"))
        answer = program.respond({"doc_type": SLIDE, "cmd_type": IMPORT, "src_path": source,
                                  "dst_path": self.folder / "model.pb", "out_type": BYTES})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn("part /docProps/app.xml is read as far as it goes: its end is missing",
                      program.printed(answer))

    def test_a_streamed_deck_that_cannot_be_imported_sends_one_frame_that_says_why(self):
        plain = write_deck(self.folder / "plain.pptx")
        masters = {f"ppt/slideMasters/slideMaster{i}.xml": None for i in (1, 2)}
        # Name: (changes, the codes of the frames, the words of the last).
        cases = {
            "a deck of no master that can be read": (masters, [14003], "no slide master"),
            "a deck without its theme": ({"ppt/theme/theme1.xml": None}, [0] * len(LISTED), ""),
        }
        for name, (changes, codes, words) in cases.items():
            with self.subTest(name):
                process = program.run({
                    "doc_type": SLIDE, "cmd_type": IMPORT, "async_switch": 1, "out_type": program.JSON,
                    "src_path": self.changed(plain, changes), "dst_path": self.folder / "unused",
                    "tmp_path": self.folder / "tmp", "img_uri_pattern": "https://store/img",
                    "att_uri_pattern": "https://store/att"})
                bodies, _ = program.frames(process.stdout)
                frames = [program.answer(body) for body in bodies]
                self.assertEqual([f["retCode"] for f in frames], codes, frames)
                self.assertIn(words, frames[-1]["retMsg"])

    def test_notes_find_their_slide(self):
        def back_link(target):
            return lambda xml: re.sub(r'(Id="rIdSlide"[^>]*Target=")[^"]*"', rf'\g<1>{target}"', xml)

        gone = lambda xml: re.sub(r'<Relationship Id="rIdSlide"[^>]*/>', "", xml)
        notes = [f"ppt/notesSlides/_rels/notesSlide{n}.xml.rels" for n in (1, 2)]
        # Name: (changes, the notes of each slide, the words of each warning). The notes of S5
        # are the second notes part, while S2 is the second slide part.
        cases = {
            "notes that do not name their slide belong to the slide that relates them": (
                dict.fromkeys(notes, gone), {"S1": ["note of S1"], "S5": ["note of S5"]}, []),
            "notes whose slide is not in the list are left out with a warning": (
                {notes[1]: back_link("../slides/slide9.xml")}, {"S1": ["note of S1"]},
                ["the notes of /ppt/notesSlides/notesSlide2.xml belong to no slide of the "
                 "presentation's list and are left out"]),
        }
        plain = write_deck(self.folder / "plain.pptx")
        for name, (changes, expected, words) in cases.items():
            with self.subTest(name):
                source = self.folder / "in.pptx"
                with zipfile.ZipFile(plain) as original, zipfile.ZipFile(source, "w") as out:
                    for item in original.namelist():
                        data = original.read(item)
                        out.writestr(item, changes[item](data.decode()) if item in changes else data)
                warnings = []
                self.assertEqual(Model(self.import_dump(source, warnings)).notes, expected)
                self.assertEqual(len(warnings), len(words), warnings)
                for line, text in zip(warnings, words):
                    self.assertIn(text, line)

    def test_the_model_holds_what_the_package_says(self):
        facts = ("masters", "layouts", "slides", "layout_of", "notes", "sections", "media")
        for strict in (False, True):
            with self.subTest(strict=strict):
                source = write_deck(self.folder / f"in {strict}.pptx", strict)
                package = Package(source)
                # The reading sees the deck as it was meant, so it can judge the import.
                self.assertEqual(package.slides, LISTED)
                self.assertEqual(package.layouts, MASTERS)
                self.assertEqual(package.sections, SECTIONS)
                self.assertEqual(package.notes, {s: [text] for s, text in NOTES.items()})
                self.assertEqual(len(package.media), len(MEDIA))
                model = Model(self.import_dump(source))
                for fact in facts:
                    self.assertEqual(getattr(model, fact), getattr(package, fact), fact)


if __name__ == "__main__":
    unittest.main()
