"""What an import lists of the copies it makes and what an export says it leaves out, on the deck
and workbook roads: a deck's embedded fonts are listed with its attachments, so that a two-step
import maps them and the export writes them again; an export that finds no file for a picture, a
rendition, a font or a medium says so in words and lists what it left out in `data`."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile

import docx
import pptx
import program
from pictured import KINDS
from program import BYTES, EXPORT, IMPORT

SLIDE = 4
FONT = b"\x00\x01\x00\x00 the bytes of an embedded font"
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


def audio_picture(poster, audio):
    """A p:pic that plays the audio of relationship `audio`, with the poster `poster`."""
    return pptx.picture(poster).replace("<p:nvPr/>", f'<p:nvPr><a:audioFile r:link="{audio}"/>'
                                                     "</p:nvPr>")


def entries(package):
    with zipfile.ZipFile(package) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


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
                self.assertIn("left out", program.printed(answer))
                self.assertEqual(answer.get("data", {}).get("imageMappings"), [{"from": url}],
                                 answer)

    def test_an_export_leaves_out_a_copy_of_another_format_than_its_name(self):
        # The caller's copy of a picture holds JPEG bytes under its ".png" name, and that of a
        # sound text under its ".wav" name: each is left out with a warning that says so and
        # listed in data, on every road, rather than written into the package under its name.
        jpeg = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00 the bytes of a photograph"
        rows = [(kind, lambda path, kind=kind: kind.write(path), ".png", jpeg, "PNG image")
                for kind in KINDS]
        rows.append((KINDS[2], lambda path: pptx.write(
            path, [[audio_picture("rIdM1", "rIdM2")]],
            media=[("a.png", docx.PICTURE_BYTES), ("b.wav", b"RIFF\x00\x00\x00\x00WAVE")]),
            ".wav", b"not a sound at all", "WAV sound"))
        for kind, write, suffix, held, format in rows:
            with self.subTest(kind=kind.extension, format=format):
                folder = self.folder / f"{kind.extension}-{suffix[1:]}"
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
                self.assertIn(f"/{changed.name} (no {format}) holds another format than its "
                              "name says and is left out", printed)
                self.assertNotIn("not exists", printed)
                listed = [m["from"] for kind in ("imageMappings", "attachmentMappings")
                          for m in answer.get("data", {}).get(kind, [])]
                self.assertTrue(listed, answer)
                self.assertTrue(all(url.endswith("/" + changed.name) for url in listed), listed)
                self.assertNotIn(held, entries(target).values())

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
            "an embedded font": (font_deck, ".fntdata", "ExportAsset: file(https://store/att/"),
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
                self.assertIn(said, program.printed(answer))
                self.assertNotIn("in the package", program.printed(answer))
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
