"""Pictures and embedded objects through the model and back, by URL patterns and by mapping files."""

import json
import pathlib
import posixpath
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import pptx
import program
from pictured import KINDS
from docx import Media
from program import EXPORT, IMPORT, JSON, W2W, WORD

SLIDE = 4

R = "{" + docx.RELATIONSHIPS + "}"
IMAGE_HOST, ATTACHMENT_HOST = "https://cdn.example/img", "https://cdn.example/att"


def picture(kind):
    """An image of its own bytes and size for each kind, so that a mix-up or a stale tail shows."""
    return Media(f"r{kind}", f"media/{kind}.png", "image", docx.PICTURE_BYTES + kind.encode() * 3)


def every_kind(path):
    """A package with one picture of each kind, in the body, a header and the numbering, an
    embedded object with its preview image and a chart with its workbook; and what each part
    refers to (see `referred`)."""
    media = {kind: picture(kind) for kind in ("inline", "group", "vml", "preview", "header", "bullet")}
    payload = Media("rOle", "embeddings/oleObject1.bin", "oleObject", b"\xd0\xcf\x11\xe0" + bytes(40))
    workbook = Media("rBook", "embeddings/Workbook1.xlsx", "package", b"PK\x03\x04 a workbook")
    numbering, item = docx.picture_bullets("rNumbering", media["bullet"])
    chart, chart_run = docx.chart("rChart", workbook)
    header = docx.header("rHeader", "top", body=f"<w:p>{docx.inline_picture('rheader')}</w:p>",
                         media=[media["header"]])
    body = ("<w:p>" + docx.inline_picture("rinline") + docx.grouped_picture("rgroup")
            + docx.vml_picture("rvml") + docx.embedded_object("rpreview", "rOle") + chart_run
            + "</w:p>" + item)
    docx.write(path, body, parts=[header, numbering, chart],
               media=[media[k] for k in ("inline", "group", "vml", "preview")] + [payload],
               section='<w:headerReference w:type="default" r:id="rHeader"/>')
    content = {kind: m.content for kind, m in media.items()}
    return {
        "word/document.xml": sorted([content["inline"], content["group"], content["vml"],
                                     content["preview"], payload.content]),
        "word/header1.xml": [content["header"]],
        "word/numbering.xml": [content["bullet"]],
        "word/charts/chart1.xml": [workbook.content],
    }


def settings_and_effects(path):
    """A package with pictures in the places that hold them outside the story: the theme's
    background fills, the HD photo layer of a picture with artistic effects, and the raster
    rendition beside an SVG picture; with an embedded binary workbook. Returns what each part
    refers to."""
    media = {kind: picture(kind) for kind in ("theme", "layered", "preview", "rendition")}
    layer = Media("rlayer", "media/hdphoto1.wdp", "hdphoto", b"II\xbc\x01 an HD photo")
    svg = Media("rsvg", "media/image9.svg", "image", b"<svg xmlns='http://www.w3.org/2000/svg'/>")
    binary = Media("rBinary", "embeddings/Worksheet1.xlsb", "package", b"PK\x03\x04 a binary book")
    body = ("<w:p>" + docx.layered_picture("rlayered", "rlayer")
            + docx.embedded_object("rpreview", "rBinary")
            + docx.svg_picture("rrendition", "rsvg") + "</w:p>")
    docx.write(path, body, parts=[docx.theme("rTheme", media["theme"])],
               media=[media["layered"], media["preview"], media["rendition"], layer, svg, binary])
    return {
        "word/document.xml": sorted([media["layered"].content, media["preview"].content,
                                     media["rendition"].content, svg.content, layer.content,
                                     binary.content]),
        "word/theme/theme1.xml": [media["theme"].content],
    }


def assert_clean(test, response):
    """A conversion that succeeds logs no error: an error line means an error."""
    test.assertEqual(response["retCode"], 0, response)
    test.assertEqual(program.error_lines(response), [])


def referred(package):
    """For each part that relates to binary parts: the bytes of those its elements refer to."""
    found = {}
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        for part in sorted(n for n in names if n.startswith("word/") and n.endswith(".xml")):
            folder, name = posixpath.split(part)
            relationships = posixpath.join(folder, "_rels", name + ".rels")
            if relationships not in names:
                continue
            targets = {r.get("Id"): r.get("Target")
                       for r in ElementTree.fromstring(archive.read(relationships))}
            for element in ElementTree.fromstring(archive.read(part)).iter():
                for rid in filter(None, (element.get(R + "embed"), element.get(R + "id"))):
                    target = posixpath.normpath(posixpath.join(folder, targets.get(rid, "missing")))
                    if not target.endswith(".xml"):
                        content = archive.read(target) if target in names else b"lost"
                        found.setdefault(part, []).append(content)
    return {part: sorted(contents) for part, contents in found.items()}


def dangling(package):
    """The relationship references of every part that name no relationship of that part, an empty
    one included."""
    found = []
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        for part in sorted(n for n in names if n.endswith(".xml")):
            folder, name = posixpath.split(part)
            relationships = posixpath.join(folder, "_rels", name + ".rels")
            ids = ({r.get("Id") for r in ElementTree.fromstring(archive.read(relationships))}
                   if relationships in names else set())
            for element in ElementTree.fromstring(archive.read(part)).iter():
                found += [f"{part} {element.tag} {key}={value!r}"
                          for key, value in element.attrib.items()
                          if key.startswith(R) and (not value or value not in ids)]
    return found


class UnfetchedPicturesTest(unittest.TestCase):
    """Pictures of HTML and Markdown are kept by address and never fetched or read from disk: a
    picture that has no file keeps its frame and loses only its reference, with a warning."""

    def test_pictures_without_files_keep_their_frames_without_references(self):
        folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        local = folder / "local.png"
        local.write_bytes(docx.PICTURE_BYTES + b"local bytes")
        remote = ["https://example.invalid/a.svg", "https://example.invalid/b.PNG"]
        addresses = remote + ["data:image/png;base64,iVBORw0KGgo=", "local.png", str(local)]
        sources = {
            "page.md": "".join(f"![{n}]({a})\n\n" for n, a in enumerate(addresses)),
            "page.html": "".join(f'<p><img src="{a}" alt="{n}"></p>'
                                 for n, a in enumerate(addresses)),
        }
        for name, text in sources.items():
            with self.subTest(source=name):
                source, model, output = folder / name, folder / "model.json", folder / "out.docx"
                source.write_text(text)
                job = {"doc_type": WORD, "src_path": source, "tmp_path": folder / "resources"}
                assert_clean(self, program.respond(
                    {**job, "cmd_type": IMPORT, "dst_path": model, "out_type": JSON}))
                response = program.respond(
                    {**job, "cmd_type": EXPORT, "src_path": model, "dst_path": output},
                    cwd=folder)
                assert_clean(self, response)
                # One line for them all, with how many and the first.
                self.assertIn(f" pictures have no image file and are left out, the first being "
                              f"{remote[0]}", response["retMsg"])
                self.assertEqual(dangling(output), [])
                with zipfile.ZipFile(output) as archive:
                    document = archive.read("word/document.xml").decode()
                    contents = [archive.read(n) for n in archive.namelist()]
                self.assertEqual(document.count("<pic:pic>"), len(addresses))
                self.assertNotIn("svgBlip", document)
                self.assertFalse([c for c in contents if b"local bytes" in c])


# The part of each kind's picture in pictured.KINDS, its relationships and the picture's own
# relationship id.
PICTURE_PARTS = {"docx": ("word/document.xml", "word/_rels/document.xml.rels", "rId7"),
                 "xlsx": ("xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels", "rId1"),
                 "pptx": ("ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels", "rIdM1")}
SVG_NAMESPACE = "http://schemas.microsoft.com/office/drawing/2016/SVG/main"


SVG_PICTURE = b"<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='4'/></svg>"


def svg_picture(kind, path, svg, name="lost.svg"):
    """Writes at `path` the package of `kind` whose picture is made an SVG picture, with its raster
    rendition as the embed, whose SVG is `svg` at ../media/`name` beside the picture's part (none
    for a missing part). Returns the SVG's location in the package."""
    part, rels, rid = PICTURE_PARTS[kind.extension]
    with zipfile.ZipFile(kind.write(path.with_name("plain." + kind.extension))) as archive:
        entries = {entry: archive.read(entry) for entry in archive.namelist()}
    blip = (f'<a:blip r:embed="{rid}"><a:extLst><a:ext '
            'uri="{96DAC541-7B7A-43D3-8B79-37D633B846F1}"><asvg:svgBlip '
            f'xmlns:asvg="{SVG_NAMESPACE}" r:embed="rIdSvg"/></a:ext></a:extLst></a:blip>')
    entries[part] = entries[part].replace(f'<a:blip r:embed="{rid}"/>'.encode(), blip.encode())
    assert b"rIdSvg" in entries[part]
    target = "media/" + name if kind.extension == "docx" else "../media/" + name
    entries[rels] = entries[rels].replace(b"</Relationships>", (
        '<Relationship Id="rIdSvg" Type="http://schemas.openxmlformats.org/'
        f'officeDocument/2006/relationships/image" Target="{target}"/></Relationships>').encode())
    location = posixpath.normpath(posixpath.join(posixpath.dirname("/" + part), target))
    if svg is not None:
        entries[location[1:]] = svg
        entries["[Content_Types].xml"] = entries["[Content_Types].xml"].replace(
            b"<Default ", b'<Default Extension="svg" ContentType="image/svg+xml"/><Default ', 1)
    with zipfile.ZipFile(path, "w") as archive:
        for entry, content in entries.items():
            archive.writestr(entry, content)
    return location


def svg_and_rendition(package):
    """The bytes of the SVG file and of the raster rendition that the package's one picture names;
    None for an SVG that it does not name. A reference that leads nowhere fails."""
    with zipfile.ZipFile(package) as archive:
        written = {name: archive.read(name) for name in archive.namelist()}
    (part,) = (name for name, data in written.items() if b":blip " in data and name.endswith(".xml"))
    root = ElementTree.fromstring(written[part])
    rels = ElementTree.fromstring(written[posixpath.join(
        posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")])
    targets = {r.get("Id"): r.get("Target") for r in rels}

    def file(rid):
        return written[posixpath.normpath(posixpath.join(posixpath.dirname(part), targets[rid]))]

    (blip,) = root.iter("{http://schemas.openxmlformats.org/drawingml/2006/main}blip")
    svgs = [svg.get(R + "embed") for svg in blip.iter("{" + SVG_NAMESPACE + "}svgBlip")]
    return (file(svgs[0]) if svgs else None), file(blip.get(R + "embed"))


class SvgFallbackTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_an_svg_picture_keeps_its_svg_and_its_raster_rendition(self):
        # In one step, through the model by a URL pattern, and in two passes with mapping files.
        for kind in KINDS:
            source = self.folder / f"svg.{kind.extension}"
            svg_picture(kind, source, SVG_PICTURE, "vector.svg")
            self.assertEqual(svg_and_rendition(source), (SVG_PICTURE, docx.PICTURE_BYTES))

            def job(command, src, dst, **flags):
                answer = program.respond({"doc_type": kind.doc_type, "cmd_type": command,
                                          "src_path": src, "dst_path": dst, **flags})
                self.assertEqual(answer["retCode"], 0, answer)
                return answer

            with self.subTest(kind=kind.extension, road="w2w"):
                target = self.folder / f"w2w.{kind.extension}"
                job(W2W, source, target)
                self.assertEqual(svg_and_rendition(target), (SVG_PICTURE, docx.PICTURE_BYTES))
            with self.subTest(kind=kind.extension, road="URL pattern"):
                flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                         "tmp_path": self.folder / f"pattern-{kind.extension}"}
                model, target = self.folder / "model.json", self.folder / f"url.{kind.extension}"
                job(IMPORT, source, model, out_type=JSON, **flags)
                job(EXPORT, model, target, **flags)
                self.assertEqual(svg_and_rendition(target), (SVG_PICTURE, docx.PICTURE_BYTES))
            with self.subTest(kind=kind.extension, road="mapping files"):
                resources = self.folder / f"mapped-{kind.extension}"
                model, target = self.folder / "mapped.json", self.folder / f"map.{kind.extension}"
                listed = job(IMPORT, source, model, out_type=JSON,
                             tmp_path=resources)["data"]["imageMappings"]
                self.assertEqual(sorted(pathlib.Path(m["from"]).read_bytes() for m in listed),
                                 sorted([SVG_PICTURE, docx.PICTURE_BYTES]))
                urls = [f"{IMAGE_HOST}/{pathlib.Path(m['from']).name}" for m in listed]
                imports, exports = self.folder / "imports.json", self.folder / "exports.json"
                imports.write_text(json.dumps({"imageMappings": [
                    {"from": m["from"], "to": url} for m, url in zip(listed, urls)]}))
                exports.write_text(json.dumps({"imageMappings": [
                    {"from": url, "to": m["from"]} for m, url in zip(listed, urls)]}))
                job(IMPORT, source, model, out_type=JSON, tmp_path=resources, res_path=imports)
                job(EXPORT, model, target, res_path=exports)
                self.assertEqual(svg_and_rendition(target), (SVG_PICTURE, docx.PICTURE_BYTES))

    def test_an_svg_picture_whose_svg_part_is_missing_or_damaged_keeps_its_raster_rendition(self):
        # Each kind's picture made an SVG picture whose SVG the package lacks, or holds as no
        # well-formed XML: the round trip keeps the raster rendition, says which part is missing
        # or damaged, and writes no reference to a missing one.
        damaged_svg = b"<svg xmlns='http://www.w3.org/2000/svg'><<</svg>"
        for kind, damaged in [(kind, svg) for kind in KINDS for svg in (None, damaged_svg)]:
            with self.subTest(kind=kind.extension, svg="damaged" if damaged else "missing"):
                source = self.folder / f"svg.{kind.extension}"
                lost = svg_picture(kind, source, damaged)
                target = self.folder / f"out.{kind.extension}"
                answer = program.respond({"doc_type": kind.doc_type, "cmd_type": W2W,
                                          "src_path": source, "dst_path": target})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn(f"part {lost} is read as far as it goes" if damaged else
                              f"the part {lost} is not in the package", program.printed(answer))
                self.assertNotIn("references to files that are not in the package",
                                 program.printed(answer))
                self.assertEqual(svg_and_rendition(target), (damaged, docx.PICTURE_BYTES))


class DamagedResourcesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_damaged_pictures_media_and_embedded_files_are_passed_on_and_named(self):
        # Files whose bytes are none of their format's: each is written again as it stands, and
        # a warning names it and says what it should have been.
        damaged = b"\x00 the bytes of no file"
        embedded = Media("rPayload", "embeddings/Book1.xlsx", "package", damaged)
        preview = Media("rPreview", "media/preview.png", "image", docx.PICTURE_BYTES)
        rows = [
            *[(kind.doc_type, kind.extension, lambda path, kind=kind: kind.write(path, damaged),
               f"the picture /{kind.entry} is damaged: it is no PNG image") for kind in KINDS],
            (WORD, "docx",
             lambda path: docx.write(path, "<w:p>" + docx.embedded_object("rPreview", "rPayload")
                                     + "</w:p>", media=[preview, embedded]),
             "the embedded file /word/embeddings/Book1.xlsx is damaged: it is no Office Open XML "
             "package"),
            (SLIDE, "pptx",
             lambda path: pptx.write(path, [[pptx.picture("rIdM1").replace(
                 "<p:nvPr/>", '<p:nvPr><a:audioFile r:link="rIdM2"/></p:nvPr>')]],
                 media=[("a.png", docx.PICTURE_BYTES), ("b.wav", damaged)]),
             "the medium /ppt/media/b.wav is damaged: it is no WAV sound"),
        ]
        for doc_type, extension, write, said in rows:
            with self.subTest(said=said):
                source = write(self.folder / f"damaged.{extension}")
                target = self.folder / f"out.{extension}"
                answer = program.respond({"doc_type": doc_type, "cmd_type": W2W,
                                          "src_path": source, "dst_path": target})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn(said + "; it is passed on as it stands", program.printed(answer))
                with zipfile.ZipFile(target) as archive:
                    self.assertIn(damaged, [archive.read(name) for name in archive.namelist()])

    def test_a_mail_merge_keeps_its_data_source_link_or_says_that_it_is_lost(self):
        # The data source is linked from outside the package: a link kept is written again, one
        # whose relationship the settings part lacks is left out, said so, and written as none.
        merge = ('<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/'
                 'main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                 'relationships"><w:mailMerge><w:mainDocumentType w:val="formLetters"/>'
                 '<w:dataType w:val="spreadsheet"/><w:dataSource r:id="rIdSource"/>'
                 "</w:mailMerge></w:settings>")
        address = "file:///C:/recipients.xlsx"
        rows = {"kept": ((Media("rIdSource", address, "mailMergeSource", None),), True),
                "lost": ((), False)}
        for case, (links, kept) in rows.items():
            with self.subTest(case=case):
                settings = docx.Part("settings.xml", "settings+xml", "settings", "rIdSettings",
                                     merge, links)
                source = docx.write(self.folder / f"{case}.docx", docx.paragraphs("Dear"),
                                    parts=[settings])
                target = self.folder / f"out-{case}.docx"
                answer = program.respond({"doc_type": WORD, "cmd_type": W2W,
                                          "src_path": source, "dst_path": target})
                self.assertEqual(answer["retCode"], 0, answer)
                said = ("the data source of the mail merge of /word/settings.xml names the "
                        'relationship "rIdSource", which the part lacks; the link to it is left out')
                self.assertEqual(said in program.printed(answer), not kept, answer)
                with zipfile.ZipFile(target) as archive:
                    names = archive.namelist()
                    written = archive.read("word/settings.xml").decode()
                    rels = (archive.read("word/_rels/settings.xml.rels").decode()
                            if "word/_rels/settings.xml.rels" in names else "")
                self.assertIn("<w:mailMerge>", written)
                self.assertEqual("<w:dataSource " in written, kept, written)
                self.assertEqual(f'Target="{address}"' in rels, kept, rels)
                self.assertNotIn("rIdSource", rels)

    def test_whole_files_are_not_told_as_damaged(self):
        # Of each kind, and a deck whose sound is shorter than the bytes that are judged.
        short = (SLIDE, "pptx", lambda path: pptx.write(
            path, [[pptx.picture("rIdM1").replace(
                "<p:nvPr/>", '<p:nvPr><a:audioFile r:link="rIdM2"/></p:nvPr>')]],
            media=[("a.png", docx.PICTURE_BYTES), ("b.wav", b"RIFF\x04\x00\x00\x00WAVE")]))
        for doc_type, extension, write in [*((k.doc_type, k.extension, k.write) for k in KINDS),
                                           short]:
            with self.subTest(kind=extension):
                source = write(self.folder / f"whole.{extension}")
                answer = program.respond({"doc_type": doc_type, "cmd_type": W2W,
                                          "src_path": source,
                                          "dst_path": self.folder / f"out.{extension}"})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertNotIn("damaged", program.printed(answer))


class PicturesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.source = self.folder / "in.docx"
        self.expected = every_kind(self.source)

    def job(self, command, source, target, **flags):
        return program.respond(
            {"doc_type": WORD, "cmd_type": command, "src_path": source, "dst_path": target, **flags})

    def test_the_fixture_refers_to_every_kind(self):
        self.assertEqual(referred(self.source), self.expected)

    def test_w2w_keeps_every_picture_and_object(self):
        output = self.folder / "out.docx"
        assert_clean(self, self.job(W2W, self.source, output))
        self.assertEqual(referred(output), self.expected)

    def test_theme_pictures_photo_layers_and_binary_workbooks_come_back_on_both_roads(self):
        source = self.folder / "settings.docx"
        expected = settings_and_effects(source)
        self.assertEqual(referred(source), expected)
        output = self.folder / "w2w.docx"
        assert_clean(self, self.job(W2W, source, output))
        self.assertEqual(referred(output), expected)
        flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                 "tmp_path": self.folder / "resources"}
        model, output = self.folder / "model.json", self.folder / "out.docx"
        assert_clean(self, self.job(IMPORT, source, model, out_type=JSON, **flags))
        assert_clean(self, self.job(EXPORT, model, output, **flags))
        self.assertEqual(referred(output), expected)

    def test_embedded_packages_keep_their_content_types(self):
        kinds = {"pptx": "application/vnd.openxmlformats-officedocument.presentationml.presentation",
                 "xlsx": "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                 "docx": "application/vnd.openxmlformats-officedocument.wordprocessingml.document"}
        previews = [picture(kind) for kind in kinds]
        payloads = [Media(f"rObject{kind}", f"embeddings/Object.{kind}", "package",
                          b"PK\x03\x04 a " + kind.encode()) for kind in kinds]
        body = "".join(docx.embedded_object(preview.rid, payload.rid)
                       for preview, payload in zip(previews, payloads))
        source = docx.write(self.folder / "objects.docx", f"<w:p>{body}</w:p>",
                            media=previews + payloads)
        flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                 "tmp_path": self.folder / "resources"}
        model = self.folder / "model.json"
        assert_clean(self, self.job(IMPORT, source, model, out_type=JSON, **flags))
        outputs = [self.folder / "w2w.docx", self.folder / "out.docx"]
        assert_clean(self, self.job(W2W, source, outputs[0]))
        assert_clean(self, self.job(EXPORT, model, outputs[1], **flags))
        for output in outputs:
            with zipfile.ZipFile(output) as archive:
                types = ElementTree.fromstring(archive.read("[Content_Types].xml"))
            written = {row.get("Extension"): row.get("ContentType")
                       for row in types if row.get("Extension") in kinds}
            self.assertEqual(written, kinds, output.name)

    def test_url_patterns_keep_every_picture_and_object(self):
        flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                 "tmp_path": self.folder / "resources"}
        model, output = self.folder / "model.json", self.folder / "out.docx"
        assert_clean(self, self.job(IMPORT, self.source, model, out_type=JSON, **flags))
        text = model.read_text()
        self.assertEqual(text.count(IMAGE_HOST), 6)
        self.assertEqual(text.count(ATTACHMENT_HOST), 2)
        assert_clean(self, self.job(EXPORT, model, output, **flags))
        self.assertEqual(referred(output), self.expected)

    def test_an_export_without_a_way_to_its_resources_says_what_it_leaves_out(self):
        flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                 "tmp_path": self.folder / "resources"}
        model, output = self.folder / "model.json", self.folder / "out.docx"
        assert_clean(self, self.job(IMPORT, self.source, model, out_type=JSON, **flags))
        response = self.job(EXPORT, model, output)
        self.assertEqual(response["retCode"], 0, response)
        self.assertIn("W/ResourceHandler:6 pictures and 2 attachments are left out: the export has "
                      "neither res_path nor img_uri_pattern and att_uri_pattern, which say where "
                      "the files of resources that the model names by URL are; the first is "
                      f"{IMAGE_HOST}/", program.printed(response))
        # The answer lists them too, which a caller reads without decoding the message.
        data = response["data"]
        self.assertEqual([len(data["imageMappings"]), len(data["attachmentMappings"])], [6, 2])
        for mapping in data["imageMappings"] + data["attachmentMappings"]:
            self.assertEqual(list(mapping), ["from"], mapping)
        self.assertTrue(data["imageMappings"][0]["from"].startswith(f"{IMAGE_HOST}/"), data)
        self.assertEqual(referred(output), {})
        self.assertEqual(dangling(output), [])
        # Given the way, it finds them all and says nothing of it.
        response = self.job(EXPORT, model, output, **flags)
        self.assertNotIn("ResourceHandler", program.printed(response))
        self.assertNotIn("data", response)
        self.assertEqual(referred(output), self.expected)

    def test_resources_whose_files_are_gone_are_left_out_with_a_warning_and_listed(self):
        flags = {"img_uri_pattern": IMAGE_HOST, "att_uri_pattern": ATTACHMENT_HOST,
                 "tmp_path": self.folder / "resources"}
        model, output = self.folder / "model.json", self.folder / "out.docx"
        self.assertEqual(self.job(IMPORT, self.source, model, out_type=JSON, **flags)["retCode"], 0)
        copies = sorted((self.folder / "resources").iterdir())
        text = model.read_text()
        # The model's URL of each copy, by kind: the export finds them by the patterns or, as the
        # caller maps them, by a mapping file.
        urls = {kind: {copy.name: f"{host}/{copy.name}" for copy in copies
                       if f"{host}/{copy.name}" in text}
                for kind, host in (("imageMappings", IMAGE_HOST),
                                   ("attachmentMappings", ATTACHMENT_HOST))}
        mappings = self.folder / "map.json"
        mappings.write_text(json.dumps({kind: [{"from": url, "to": str(self.folder / "resources" / name)}
                                               for name, url in named.items()]
                                        for kind, named in urls.items()}))
        ways = {"patterns": flags, "mappings": {"res_path": mappings}}
        # A mapping file that leads to one picture alone leaves out the others, which the answer
        # lists by their URLs.
        first, *others = sorted(urls["imageMappings"].items())
        some = self.folder / "some.json"
        some.write_text(json.dumps({"imageMappings": [
            {"from": first[1], "to": str(self.folder / "resources" / first[0])}]}))
        response = self.job(EXPORT, model, output, res_path=some)
        self.assertEqual(response["retCode"], 0, response)
        self.assertEqual({kind: sorted(m["from"] for m in response["data"].get(kind, []))
                          for kind in urls},
                         {"imageMappings": sorted(url for _, url in others),
                          "attachmentMappings": sorted(urls["attachmentMappings"].values())})
        self.assertEqual(dangling(output), [])
        # Some of the files are gone, then all.
        for gone in (copies[:1] + copies[-1:], copies):
            for file in gone:
                file.unlink(missing_ok=True)
            names = {file.name for file in gone}
            for way, way_flags in ways.items():
                with self.subTest(gone=len(gone), way=way):
                    response = self.job(EXPORT, model, output, **way_flags)
                    self.assertEqual(response["retCode"], 0, response)
                    # One line for them all, with how many and the first.
                    (line,) = [line for line in response["retMsg"].splitlines()
                               if "ExportAsset:" in line]
                    self.assertIn(f"ExportAsset: {len(gone)} files do not exist and are left out, "
                                  f"the first being file({self.folder / 'resources'}/", line)
                    # The answer lists every one by its URL, whichever they are.
                    self.assertEqual(
                        {kind: sorted(m["from"] for m in response["data"].get(kind, []))
                         for kind in urls},
                        {kind: sorted(url for name, url in named.items() if name in names)
                         for kind, named in urls.items()})
                    self.assertEqual(dangling(output), [])
        # Nothing refers to a part that is not there; the drawings stay, without their images.
        self.assertEqual(referred(output), {})
        with zipfile.ZipFile(output) as archive:
            self.assertFalse([n for n in archive.namelist() if "/media/" in n and n[-1] != "/"])

    def test_two_passes_with_mapping_files_keep_every_picture_and_object(self):
        model, output = self.folder / "model.json", self.folder / "out.docx"
        resources = self.folder / "resources"
        first = self.job(IMPORT, self.source, model, out_type=JSON, tmp_path=resources)
        self.assertEqual(first["retCode"], 0, first)
        self.assertFalse(model.exists())
        reported = first["data"]
        self.assertEqual([m["mediaType"] for m in reported["imageMappings"]], [0] * 6)
        self.assertEqual(len(reported["attachmentMappings"]), 2)

        # The caller uploads each copy and names its URL; the export maps the URLs back to files.
        def uploaded(kind, host):
            return [{"from": m["from"], "to": f"{host}/{pathlib.Path(m['from']).name}"}
                    for m in reported[kind]]

        to_urls = {"imageMappings": uploaded("imageMappings", IMAGE_HOST),
                   "attachmentMappings": uploaded("attachmentMappings", ATTACHMENT_HOST)}
        to_files = {kind: [{"from": m["to"], "to": m["from"]} for m in mappings]
                    for kind, mappings in to_urls.items()}
        imports, exports = self.folder / "import map.json", self.folder / "export map.json"
        imports.write_text(json.dumps(to_urls))
        exports.write_text(json.dumps(to_files))

        second = self.job(IMPORT, self.source, model, out_type=JSON, tmp_path=resources,
                          res_path=imports)
        self.assertEqual(second["retCode"], 0, second)
        self.assertNotIn("data", second)
        text = model.read_text()
        for mapping in to_urls["imageMappings"] + to_urls["attachmentMappings"]:
            self.assertIn(mapping["to"], text)
        self.assertEqual(self.job(EXPORT, model, output, res_path=exports)["retCode"], 0)
        self.assertEqual(referred(output), self.expected)


if __name__ == "__main__":
    unittest.main()
