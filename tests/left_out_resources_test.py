"""What an import lists of the copies it makes and what an export says it leaves out, on the deck
and workbook roads: a deck's embedded fonts are listed with its attachments, so that a two-step
import maps them and the export writes them again; an export that finds no file for a picture, a
rendition, a font or a medium says so in words and lists what it left out in `data`. A picture or
a font that the package cannot give is left out by the import with a warning that names it, and
no road lists it, names it in a model or writes it."""

import json
import pathlib
import re
import shutil
import tempfile
import unittest
import zipfile

import broken_packages
import docx
import pptx
import program
from pictured import KINDS
from program import BYTES, EXPORT, IMPORT, W2W

SLIDE = 4
FONT = b"\x00\x01\x00\x00 the bytes of an embedded font"
# The head of an Embedded OpenType font, as PowerPoint embeds one: its sizes, its version, its
# face's classification, and its magic number at 34.
EOT = bytes.fromhex("947a0200ca79020002000200") + bytes(22) + b"LP the rest of a font"
STYLES = [f"{{{pptx.P}}}{style}" for style in ("regular", "bold", "italic", "boldItalic")]
PATTERNS = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}


def font_deck(path, fonts=(("Lato", FONT),)):
    """A deck of one picture whose presentation embeds each (typeface, bytes) of `fonts`, in its
    regular style."""
    plain = path.with_name("plain-" + path.name)
    names = [f"fonts/font{n}.fntdata" for n in range(1, len(fonts) + 1)]
    pptx.write(plain, [[pptx.picture("rIdM1")]], media=[("image1.png", docx.PICTURE_BYTES)],
               parts=[(f"ppt/{name}", data, "application/x-fontdata")
                      for name, (_, data) in zip(names, fonts)],
               presentation_relationships=[("font", name) for name in names])
    listed = "".join(f'<p:embeddedFont><p:font typeface="{typeface}"/><p:regular r:id="rId{n}"/>'
                     "</p:embeddedFont>" for n, (typeface, _) in enumerate(fonts, 3))
    return pptx.patched(plain, path, "ppt/presentation.xml", b"<p:notesSz cx=\"6858000\" "
                        b"cy=\"9144000\"/>", b"<p:notesSz cx=\"6858000\" cy=\"9144000\"/>"
                        + f"<p:embeddedFontLst>{listed}</p:embeddedFontLst>".encode())


def damaged(source, target, name, damage):
    """`source` written as `target` with its part `name` emptied ("empty"), taken out ("gone") or
    stored in an entry that fails its checksum ("checksum"); returns `target`."""
    files = broken_packages.read(source)
    if damage == "empty":
        files[name] = b""
    elif damage == "gone":
        del files[name]
    broken_packages.write(files, target, (name, damage, 3) if damage == "checksum" else None)
    return target


def audio_picture(poster, audio):
    """A p:pic that plays the audio of relationship `audio`, with the poster `poster`."""
    return pptx.picture(poster).replace("<p:nvPr/>", f'<p:nvPr><a:audioFile r:link="{audio}"/>'
                                                     "</p:nvPr>")


def entries(package):
    with zipfile.ZipFile(package) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def told_lost(printed):
    """The warnings of `printed` that tell of something left out."""
    return [line for line in printed.splitlines()
            if " W/" in line and ("left out" in line or "not exists" in line)]


class LeftOutResourcesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, doc_type, command, source, target, **flags):
        flags = {"doc_type": doc_type, "cmd_type": command, "src_path": source, "dst_path": target,
                 **flags}
        if command == IMPORT:
            flags["out_type"] = BYTES
        return program.respond(flags)

    def write_json(self, name, value):
        path = self.folder / name
        path.write_text(json.dumps(value))
        return path

    def test_a_two_step_import_lists_and_maps_a_decks_fonts(self):
        source, model = font_deck(self.folder / "fonts.pptx"), self.folder / "fonts.pb"
        store = self.folder / "store"
        first = self.job(SLIDE, IMPORT, source, model, tmp_path=store)
        self.assertEqual(first["retCode"], 0, first)
        listed = {kind: [pathlib.Path(m["from"]) for m in first["data"].get(kind, [])]
                  for kind in ("imageMappings", "attachmentMappings")}
        self.assertEqual([p.read_bytes() for p in listed["imageMappings"]], [docx.PICTURE_BYTES])
        self.assertEqual([p.read_bytes() for p in listed["attachmentMappings"]], [FONT])
        self.assertEqual(sorted(p.name for p in store.iterdir()),
                         sorted(p.name for ps in listed.values() for p in ps))
        urls = {kind: [f"https://store/{kind}/{n}{p.suffix}" for n, p in enumerate(paths)]
                for kind, paths in listed.items()}
        cases = {
            # Every copy mapped: the model names each by its URL, and the export writes each.
            "all mapped": (("imageMappings", "attachmentMappings"), []),
            # The font left unmapped is listed again, as an unmapped picture is.
            "font unmapped": (("imageMappings",), ["attachmentMappings"]),
        }
        for case, (mapped, unmapped) in cases.items():
            with self.subTest(case=case):
                mappings = self.write_json("map.json", {
                    kind: [{"from": str(p), "to": u} for p, u in zip(listed[kind], urls[kind])]
                    for kind in mapped})
                second = self.job(SLIDE, IMPORT, source, model, tmp_path=store, res_path=mappings)
                self.assertEqual(second["retCode"], 0, second)
                self.assertEqual({k: [pathlib.Path(m["from"]) for m in v]
                                  for k, v in second.get("data", {}).items() if v},
                                 {kind: listed[kind] for kind in unmapped})
                if unmapped:
                    self.assertIn("0 pictures and 1 attachment of the package are not mapped",
                                  program.printed(second))
                    continue
                files = self.write_json("files.json", {
                    kind: [{"from": u, "to": str(p)} for p, u in zip(listed[kind], urls[kind])]
                    for kind in listed})
                target = self.folder / "again.pptx"
                answer = self.job(SLIDE, EXPORT, model, target, res_path=files)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(program.error_lines(answer), [])
                written = entries(target)
                self.assertIn(FONT, written.values())
                self.assertIn(docx.PICTURE_BYTES, written.values())

    def test_an_export_without_a_way_to_its_files_says_what_it_leaves_out(self):
        # A deck and a workbook imported by the patterns, exported without them: the export
        # writes the document, says how many it left out and why, and lists them in data.
        for kind in KINDS[1:]:
            with self.subTest(kind=kind.extension):
                source = kind.write(self.folder / f"pictured.{kind.extension}")
                model = source.with_suffix(".pb")
                answer = self.job(kind.doc_type, IMPORT, source, model,
                                  tmp_path=self.folder / "store", **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                answer = self.job(kind.doc_type, EXPORT, model,
                                  self.folder / f"out.{kind.extension}")
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn("W/ResourceHandler:1 picture and 0 attachments are left out: the "
                              "export has neither res_path nor img_uri_pattern and "
                              "att_uri_pattern", program.printed(answer))
                (mapping,) = answer["data"]["imageMappings"]
                self.assertEqual(list(mapping), ["from"])
                self.assertTrue(mapping["from"].startswith(PATTERNS["img_uri_pattern"] + "/"))

    def test_an_export_lists_a_mapped_file_that_is_missing(self):
        # res_path maps the picture's URL to its copy, which is gone by the export: the export
        # writes the document without it, says so and lists the URL in data, on every road.
        for kind in KINDS:
            with self.subTest(kind=kind.extension):
                source = kind.write(self.folder / f"pictured.{kind.extension}")
                model, store = source.with_suffix(".pb"), self.folder / f"store-{kind.extension}"
                answer = self.job(kind.doc_type, IMPORT, source, model, tmp_path=store,
                                  **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                (copy,) = store.iterdir()
                url = f"{PATTERNS['img_uri_pattern']}/{copy.name}"
                files = self.write_json("files.json", {"imageMappings": [
                    {"from": url, "to": str(copy)}]})
                copy.unlink()
                answer = self.job(kind.doc_type, EXPORT, model,
                                  self.folder / f"out.{kind.extension}", res_path=files)
                self.assertEqual(answer["retCode"], 0, answer)
                # Told once, as a file not found, not again as a reference left out.
                self.assertEqual(len(told_lost(program.printed(answer))), 1, answer)
                self.assertEqual(answer.get("data", {}).get("imageMappings"), [{"from": url}],
                                 answer)

    def test_an_export_leaves_out_a_copy_of_another_format_than_its_name(self):
        # The caller's copy of a picture holds JPEG bytes under its ".png" name, or nothing, that
        # of a sound text under its ".wav" name, that of a font a page or nothing: each is left
        # out with one warning that says so and listed in data, on every road, rather than
        # written into the package under its name.
        jpeg = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00 the bytes of a photograph"
        another = "(no {}) holds another format than its name says and is left out".format
        empty = "is empty and is left out"
        rows = [(kind, lambda path, kind=kind: kind.write(path), ".png", held, said)
                for kind in KINDS
                for held, said in ((jpeg, another("PNG image")), (b"", empty))]
        rows.append((KINDS[2], lambda path: pptx.write(
            path, [[audio_picture("rIdM1", "rIdM2")]],
            media=[("a.png", docx.PICTURE_BYTES), ("b.wav", b"RIFF\x00\x00\x00\x00WAVE")]),
            ".wav", b"not a sound at all", another("WAV sound")))
        rows += [(KINDS[2], font_deck, ".fntdata", held, said)
                 for held, said in ((b"<html>not a font at all</html>", another("font")),
                                    (b"", empty))]
        for n, (kind, write, suffix, held, said) in enumerate(rows):
            with self.subTest(kind=kind.extension, suffix=suffix, said=said):
                folder = self.folder / f"{n}-{kind.extension}-{suffix[1:]}"
                folder.mkdir()
                source = write(folder / f"pictured.{kind.extension}")
                model, store = source.with_suffix(".pb"), folder / "store"
                answer = self.job(kind.doc_type, IMPORT, source, model, tmp_path=store,
                                  **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                mappings = [{"from": f"{PATTERNS[pattern]}/{copy.name}", "to": str(copy)}
                            for copy in store.iterdir()
                            for pattern in ("img_uri_pattern", "att_uri_pattern")]
                (changed,) = (copy for copy in store.iterdir() if copy.suffix == suffix)
                changed.write_bytes(held)
                files = self.write_json(f"files-{kind.extension}.json",
                                        {"imageMappings": mappings,
                                         "attachmentMappings": mappings})
                target = folder / f"out.{kind.extension}"
                answer = self.job(kind.doc_type, EXPORT, model, target, res_path=files)
                self.assertEqual(answer["retCode"], 0, answer)
                printed = program.printed(answer)
                self.assertIn(f"/{changed.name} {said}", printed)
                # Said once: not as a file missing, a font left out or a reference dropped too.
                self.assertEqual(told_lost(printed),
                                 [line for line in printed.splitlines() if said in line], printed)
                listed = [m["from"] for kind in ("imageMappings", "attachmentMappings")
                          for m in answer.get("data", {}).get(kind, [])]
                self.assertTrue(listed, answer)
                self.assertTrue(all(url.endswith("/" + changed.name) for url in listed), listed)
                self.assertNotIn(held, [data for name, data in entries(target).items()
                                        if not name.endswith("/")])

    def assert_fonts(self, package, kept):
        """That `package` writes the fonts `kept`, (typeface, bytes) each, and each style of the
        font list names a part that it holds."""
        written = entries(package)
        self.assertEqual(sorted(data for name, data in written.items()
                                if name.startswith("ppt/fonts/") and not name.endswith("/")),
                         sorted(data for _, data in kept))
        root = pptx.part(package, "ppt/presentation.xml")
        self.assertEqual([font.get("typeface") for font in root.iter(f"{{{pptx.P}}}font")],
                         [typeface for typeface, _ in kept])
        links = pptx.related(package, "ppt/presentation.xml")
        for style in (element for element in root.iter() if element.tag in STYLES):
            link = style.get(f"{{{pptx.R}}}id")
            self.assertIn(link, links, package)
            self.assertIn(f"ppt/{links[link][1]}", written)

    def test_a_font_that_the_package_cannot_give_is_left_out_on_every_road(self):
        # Of two embedded fonts, the second's part is empty, holds no font, is gone or fails its
        # checksum: the import leaves it out with a warning that names it and lists no copy of
        # it, and neither road writes its part or a style that names no part. The first stays.
        lost = "ppt/fonts/font2.fntdata"
        rows = {
            "empty": (FONT, "empty", "is empty"),
            "no font": (b"<html>a page</html>", None, "is damaged: it is no font; it is left out"),
            "gone": (FONT, "gone", "is not in the package"),
            "checksum": (FONT * 40, "checksum", "cannot be read"),
        }
        for case, (held, damage, said) in rows.items():
            with self.subTest(case=case):
                folder = self.folder / case.replace(" ", "-")
                folder.mkdir()
                plain = font_deck(folder / "plain.pptx", (("Lato", EOT), ("Gentium", held)))
                source = damaged(plain, folder / "deck.pptx", lost, damage)
                model, store = folder / "deck.pb", folder / "store"
                first = self.job(SLIDE, IMPORT, source, model, tmp_path=store)
                self.assertEqual(first["retCode"], 0, first)
                self.assertIn(f"/{lost} {said}", program.printed(first))
                listed = [pathlib.Path(m["from"]).read_bytes()
                          for m in first["data"].get("attachmentMappings", [])]
                self.assertEqual(listed, [EOT])
                outputs = {"w2w": folder / "w2w.pptx", "model": folder / "model.pptx"}
                answer = self.job(SLIDE, W2W, source, outputs["w2w"], tmp_path=folder / "w2w")
                self.assertEqual(answer["retCode"], 0, answer)
                answer = self.job(SLIDE, IMPORT, source, model, tmp_path=store, **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertFalse(lost.encode() in model.read_bytes(), "the model names the font")
                answer = self.job(SLIDE, EXPORT, model, outputs["model"], tmp_path=store,
                                  **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertNotIn("left out", program.printed(answer))
                for road, output in outputs.items():
                    with self.subTest(road=road):
                        self.assert_fonts(output, [("Lato", EOT)])

    def test_a_picture_that_cannot_be_read_is_named_by_no_model_nor_listed(self):
        # The picture's entry fails its checksum, or the package lacks it: the import warns of it
        # by name, lists no copy of it, and keeps no name of it in the model, whether the import
        # maps its copies by the URL patterns or leaves that to a second step, and in a streamed
        # import; the export of the model then misses no file, and a round trip says no more of
        # it. On every road.
        for kind in KINDS:
            for damage, said in (("checksum", "cannot be read"), ("gone", "is not in the package")):
                with self.subTest(kind=kind.extension, damage=damage):
                    folder = self.folder / f"{kind.extension}-{damage}"
                    folder.mkdir()
                    source = damaged(kind.write(folder / f"plain.{kind.extension}"),
                                     folder / f"pictured.{kind.extension}", kind.entry, damage)
                    for road, flags in (("patterns", PATTERNS), ("two steps", {})):
                        model, store = folder / f"{road}.pb", folder / f"store-{road}"
                        answer = self.job(kind.doc_type, IMPORT, source, model, tmp_path=store,
                                          **flags)
                        self.assertEqual(answer["retCode"], 0, (road, answer))
                        self.assertIn(f"/{kind.entry} {said}", program.printed(answer), road)
                        self.assertFalse(any(answer.get("data", {}).get(listing) for listing in
                                             ("imageMappings", "attachmentMappings")), answer)
                        self.assertFalse(kind.entry.encode() in model.read_bytes(),
                                         f"the model of the road by {road} names the picture")
                    answer = self.job(kind.doc_type, EXPORT, folder / "patterns.pb",
                                      folder / f"out.{kind.extension}", tmp_path=folder /
                                      "store-patterns", **PATTERNS)
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertNotIn("not exist", program.printed(answer))
                    self.assertEqual(answer.get("data", {}).get("imageMappings", []), [], answer)
                    if kind.doc_type != KINDS[0].doc_type:
                        streamed = broken_packages.streamed(kind.doc_type, source, folder)
                        self.assertEqual(streamed["retCode"], 0, streamed)
                        self.assertFalse(kind.entry.encode() in streamed["model"],
                                         "the streamed model names the picture")
                    # In one step, the import's warning is the only word of it.
                    answer = self.job(kind.doc_type, W2W, source, folder / f"w2w.{kind.extension}",
                                      tmp_path=folder / "w2w")
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertIn(f"/{kind.entry} {said}", program.printed(answer))
                    self.assertNotIn("not in the package left out", program.printed(answer))

    def test_a_deck_export_says_which_files_it_did_not_find(self):
        # Each row: the deck, the kind of file that the export's mappings leave out, and what its
        # warning says of it.
        store = self.folder / "store"
        svg = b"<svg xmlns='http://www.w3.org/2000/svg'/>"
        rows = {
            "an SVG picture's rendition": (
                lambda path: pptx.write(path, [[pptx.svg_picture("rIdM1", "rIdM2")]],
                                        media=[("a.png", b"\x89PNG\r\n\x1a\nrendition"),
                                               ("b.svg", svg)]),
                ".png", "W/exporter:picture https://store/img/"),
            "a medium": (
                lambda path: pptx.write(path, [[audio_picture("rIdM1", "rIdM2")]],
                                        media=[("a.png", docx.PICTURE_BYTES),
                                               ("b.wav", b"RIFF\x00\x00\x00\x00WAVE")]),
                ".wav", "is left out: the export has no file for https://store/att/"),
            "an embedded font": (font_deck, ".fntdata",
                                 "embedded font Lato (regular) is left out: the export has no "
                                 "file for it"),
        }
        for case, (write, gone, said) in rows.items():
            with self.subTest(case=case):
                source = write(self.folder / "deck.pptx")
                model = self.folder / "deck.pb"
                shutil.rmtree(store, ignore_errors=True)
                answer = self.job(SLIDE, IMPORT, source, model, tmp_path=store, **PATTERNS)
                self.assertEqual(answer["retCode"], 0, answer)
                found = [{"from": f"{PATTERNS['img_uri_pattern']}/{copy.name}", "to": str(copy)}
                         for copy in store.iterdir() if copy.suffix != gone]
                found += [{**m, "from": m["from"].replace("/img/", "/att/")} for m in found]
                files = self.write_json("files.json", {"imageMappings": found})
                answer = self.job(SLIDE, EXPORT, model, self.folder / "out.pptx", res_path=files)
                self.assertEqual(answer["retCode"], 0, answer)
                printed = program.printed(answer)
                self.assertIn(said, printed)
                self.assertNotIn("in the package", printed)
                # Once: the font's file is not told missing again when the package is written.
                self.assertEqual(len(told_lost(printed)), 1, printed)
                self.assertEqual(program.error_lines(answer), [])

    def test_a_deck_export_leaves_out_only_the_font_whose_file_is_missing(self):
        # Two embedded fonts, the file of the second not found: the first is written, with its
        # part, and the warning names the font that is lost.
        other = b"\x00\x01\x00\x00 the bytes of another font"
        source = font_deck(self.folder / "fonts.pptx", (("Lato", FONT), ("Gentium", other)))
        model, store = self.folder / "fonts.pb", self.folder / "store"
        answer = self.job(SLIDE, IMPORT, source, model, tmp_path=store, **PATTERNS)
        self.assertEqual(answer["retCode"], 0, answer)
        found = [{"from": f"{PATTERNS['att_uri_pattern']}/{copy.name}", "to": str(copy)}
                 for copy in store.iterdir() if copy.read_bytes() != other]
        (lost,) = (f"{PATTERNS['att_uri_pattern']}/{copy.name}" for copy in store.iterdir()
                   if copy.read_bytes() == other)
        found += [{**m, "from": m["from"].replace("/att/", "/img/")} for m in found]
        files = self.write_json("files.json", {"attachmentMappings": found})
        target = self.folder / "out.pptx"
        answer = self.job(SLIDE, EXPORT, model, target, res_path=files)
        self.assertEqual(answer["retCode"], 0, answer)
        printed = program.printed(answer)
        self.assertIn("embedded font Gentium (regular) is left out: the export has no file for it",
                      printed)
        self.assertNotIn("Lato", printed)
        self.assertEqual(answer["data"]["attachmentMappings"], [{"from": lost}])
        written = entries(target)
        self.assertIn(FONT, written.values())
        self.assertNotIn(other, written.values())
        presentation = written["ppt/presentation.xml"].decode()
        self.assertIn('typeface="Lato"', presentation)
        self.assertNotIn('typeface="Gentium"', presentation)
        rels = written["ppt/_rels/presentation.xml.rels"].decode()
        (target_name,) = (name for name, data in written.items() if data == FONT)
        self.assertIn(target_name.removeprefix("ppt/"), rels)

    def test_a_round_trip_names_a_file_by_its_place_in_the_package(self):
        # An SVG picture whose raster rendition is gone goes out as SVG alone: the round trip
        # says so, naming the picture by its part, not by the name that the model gave it.
        svg = b"<svg xmlns='http://www.w3.org/2000/svg'/>"
        plain = pptx.write(self.folder / "plain.pptx", [[pptx.svg_picture("rIdM1", "rIdM2")]],
                           media=[("a.png", b"\x89PNG\r\n\x1a\nrendition"), ("b.svg", svg)])
        source = damaged(plain, self.folder / "deck.pptx", "ppt/media/a.png", "gone")
        answer = self.job(SLIDE, W2W, source, self.folder / "out.pptx", tmp_path=self.folder / "t")
        self.assertEqual(answer["retCode"], 0, answer)
        printed = program.printed(answer)
        self.assertIn("picture the raster rendition of /ppt/media/b.svg has no image file and is "
                      "left out", printed)
        self.assertNotRegex(printed, r"(docx|xlsx|pptx):/")

    def test_a_workbook_picture_whose_relationship_is_gone_is_said_to_be_left_out(self):
        # The sheet road leaves such a picture out whole, and its warning says so; the drawing's
        # chart stays.
        kind = KINDS[1]
        files = broken_packages.read(kind.write(self.folder / "plain.xlsx"))
        rels = "xl/drawings/_rels/drawing1.xml.rels"
        files[rels] = re.sub(rb"<Relationship [^>]*/image\"[^>]*/>", b"", files[rels])
        source = self.folder / "lost.xlsx"
        broken_packages.write(files, source, None)
        output = self.folder / "out.xlsx"
        answer = self.job(kind.doc_type, W2W, source, output, tmp_path=self.folder / "t")
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn('a picture of /xl/drawings/drawing1.xml names the relationship "rId1", which '
                      "the part lacks; it is left out", program.printed(answer))
        drawing = entries(output)["xl/drawings/drawing1.xml"]
        self.assertNotIn(b"pic>", drawing)
        self.assertIn(b"graphicFrame>", drawing)

    def test_engine_lines_leave_room_for_the_count_of_what_is_left_out(self):
        # Many fonts and pictures without files: the message still carries the count.
        pictures = [(f"image{n}.png", docx.PICTURE_BYTES + bytes([n])) for n in range(1, 41)]
        source = pptx.write(self.folder / "many.pptx",
                            [[pptx.picture(f"rIdM{n}", shape_id=n + 2) for n in range(1, 41)]],
                            media=pictures)
        model = self.folder / "many.pb"
        answer = self.job(SLIDE, IMPORT, source, model, tmp_path=self.folder / "store", **PATTERNS)
        self.assertEqual(answer["retCode"], 0, answer)
        answer = self.job(SLIDE, EXPORT, model, self.folder / "out.pptx")
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(program.error_lines(answer), [])
        self.assertIn("40 pictures and 0 attachments are left out", program.printed(answer))
        self.assertEqual(len(answer["data"]["imageMappings"]), 40)


if __name__ == "__main__":
    unittest.main()
