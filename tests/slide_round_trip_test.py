"""A presentation into the model and back out, through the real program."""

import pathlib
import posixpath
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import pptx
import program
from program import BYTES, EXPORT, IMPORT, JSON, W2W

SLIDE = 4


class SlideRoundTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def run_job(self, command, source, target, **flags):
        return program.respond(
            {"doc_type": SLIDE, "cmd_type": command, "src_path": source, "dst_path": target,
             "tmp_path": self.folder / "work", **flags}
        )

    def test_a_text_box_comes_back_in_both_model_forms(self):
        texts = [["Hello ", "world"], ["Ünïcödé 中文 😀"]]
        source = pptx.write(self.folder / "in.pptx", [[pptx.text_box(texts)]])
        packages = []
        for out_type in (JSON, BYTES):
            with self.subTest(out_type=out_type):
                model = self.folder / f"model.{out_type}"
                answer = self.run_job(IMPORT, source, model, out_type=out_type)
                self.assertEqual(answer["retCode"], 0, answer)
                package = self.folder / f"out {out_type}.pptx"
                answer = self.run_job(EXPORT, model, package)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(pptx.paragraphs(package), ["Hello world", "Ünïcödé 中文 😀"])
                packages.append(package)
        with zipfile.ZipFile(packages[0]) as first, zipfile.ZipFile(packages[1]) as second:
            self.assertEqual(first.read("ppt/slides/slide1.xml"), second.read("ppt/slides/slide1.xml"))

    def test_every_relationship_of_the_export_names_a_part(self):
        source = pptx.write(self.folder / "in.pptx", [[pptx.text_box([["a"]])], []])
        model = self.folder / "model.pb"
        self.assertEqual(self.run_job(IMPORT, source, model, out_type=BYTES)["retCode"], 0)
        package = self.folder / "out.pptx"
        self.assertEqual(self.run_job(EXPORT, model, package)["retCode"], 0)
        with zipfile.ZipFile(package) as archive:
            names = set(archive.namelist())
            self.assertIn("ppt/slides/slide2.xml", names)
            for name in names:
                if not name.endswith(".rels"):
                    continue
                base = posixpath.dirname(posixpath.dirname(name))
                for relation in ElementTree.fromstring(archive.read(name)):
                    if relation.get("TargetMode") == "External":
                        continue
                    target = posixpath.normpath(posixpath.join(base, relation.get("Target")))
                    self.assertIn(target.lstrip("/"), names, name)

    def test_w2w_keeps_the_pictures_and_leaves_nothing_beside_the_source(self):
        image = b"\x89PNG\r\n\x1a\nnot really a picture"
        folder = self.folder / "job"
        folder.mkdir()
        source = pptx.write(folder / "in.pptx", [[pptx.picture("rIdM1")]], media=[("a.png", image)])
        target = self.folder / "out.pptx"
        answer = program.respond({"doc_type": SLIDE, "cmd_type": W2W, "src_path": source,
                                  "dst_path": target})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["in.pptx"])
        with zipfile.ZipFile(target) as archive:
            slide = ElementTree.fromstring(archive.read("ppt/slides/slide1.xml"))
            embed = next(slide.iter(f"{{{pptx.A}}}blip")).get(f"{{{pptx.R}}}embed")
            relations = ElementTree.fromstring(archive.read("ppt/slides/_rels/slide1.xml.rels"))
            target_of = {r.get("Id"): r.get("Target") for r in relations}
            self.assertIn(embed, target_of)
            name = posixpath.normpath(posixpath.join("ppt/slides", target_of[embed]))
            self.assertEqual(archive.read(name), image)

    def through_model(self, source, target, **flags):
        """Imports `source` with its resources below URL patterns, then exports the model."""
        resources = {"tmp_path": self.folder / "res", "img_uri_pattern": self.folder / "res",
                     "att_uri_pattern": self.folder / "res", **flags}
        model = self.folder / "model.pb"
        answer = self.run_job(IMPORT, source, model, out_type=BYTES, **resources)
        self.assertEqual(answer["retCode"], 0, answer)
        return resources

    def test_an_svg_picture_keeps_its_raster_rendition(self):
        raster, svg = b"\x89PNG\r\n\x1a\nthe rendition", b"<svg xmlns='http://www.w3.org/2000/svg'/>"
        source = pptx.write(self.folder / "in.pptx", [[pptx.svg_picture("rIdM1", "rIdM2")]],
                            media=[("a.png", raster), ("b.svg", svg)])
        for road in ("model", "w2w"):
            with self.subTest(road=road):
                target = self.folder / f"{road}.pptx"
                if road == "w2w":
                    answer = program.respond({"doc_type": SLIDE, "cmd_type": W2W,
                                              "src_path": source, "dst_path": target})
                else:
                    resources = self.through_model(source, target)
                    answer = self.run_job(EXPORT, self.folder / "model.pb", target, **resources)
                self.assertEqual(answer["retCode"], 0, answer)
                with zipfile.ZipFile(target) as archive:
                    slide = ElementTree.fromstring(archive.read("ppt/slides/slide1.xml"))
                    relations = ElementTree.fromstring(
                        archive.read("ppt/slides/_rels/slide1.xml.rels"))
                    target_of = {r.get("Id"): r.get("Target") for r in relations}

                    def bytes_of(element):
                        name = target_of[element.get(f"{{{pptx.R}}}embed")]
                        return archive.read(posixpath.normpath(posixpath.join("ppt/slides", name)))

                    blip = next(slide.iter(f"{{{pptx.A}}}blip"))
                    self.assertEqual(bytes_of(blip), raster)
                    self.assertEqual(bytes_of(next(blip.iter(f"{{{pptx.SVG}}}svgBlip"))), svg)

    def test_a_click_to_an_address_without_its_target_mode_keeps_it(self):
        # The hyperlink's relationship leaves TargetMode="External" out: its address with a
        # scheme names no part, so the click keeps it, and nothing is said to be missing.
        plain = pptx.write(self.folder / "plain.pptx", [[pptx.picture("rIdM1")]],
                           media=[("image1.png", b"\x89PNG\r\n\x1a\npicture")])
        slide, rels = "ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"
        source = self.folder / "click.pptx"
        with zipfile.ZipFile(plain) as read, zipfile.ZipFile(source, "w") as write:
            for name in read.namelist():
                data = read.read(name)
                if name == slide:
                    data = re.sub(rb'(<p:cNvPr id="3" name="[^"]*")/>',
                                  rb'\1><a:hlinkClick r:id="rIdH"/></p:cNvPr>', data)
                elif name == rels:
                    data = data.replace(b"</Relationships>", pptx.relationship(
                        "rIdH", "hyperlink", "https://example.com/x").encode()
                        + b"</Relationships>")
                write.writestr(name, data)
        target = self.folder / "out.pptx"
        answer = self.run_job(W2W, source, target)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("in the package", program.printed(answer))
        links = pptx.related(target, slide)
        click = next(pptx.part(target, slide).iter(f"{{{pptx.A}}}hlinkClick"))
        self.assertEqual(links[click.get(f"{{{pptx.R}}}id")],
                         ("hyperlink", "https://example.com/x", True))

    def test_pictures_whose_files_are_gone_are_left_out_with_one_warning(self):
        # So many that a line for each would take the message past the length at which it is
        # given as Base64.
        count = 120
        source = pptx.write(
            self.folder / "in.pptx",
            [[pptx.picture(f"rIdM{i + 1}", i + 3) for i in range(count)]],
            media=[(f"p{i}.png", b"\x89PNG\r\n\x1a\npicture %d" % i) for i in range(count)])
        target = self.folder / "out.pptx"
        resources = self.through_model(source, target)
        gone = sorted((self.folder / "res").iterdir())
        self.assertEqual(len(gone), count)
        for file in gone:
            file.unlink()
        answer = self.run_job(EXPORT, self.folder / "model.pb", target, **resources)
        self.assertEqual(answer["retCode"], 0, answer)
        (line,) = [line for line in answer["retMsg"].splitlines() if "ExportAsset:" in line]
        first = re.search(r"the first being file\((.*)\)", line)
        self.assertIn(f"ExportAsset: {count} files do not exist and are left out", line)
        self.assertIn(pathlib.Path(first.group(1)), gone)
        # The references to them are dropped without a word more.
        self.assertNotIn("references to", answer["retMsg"])
        with zipfile.ZipFile(target) as archive:
            self.assertFalse([n for n in archive.namelist() if "/media/" in n and n[-1] != "/"])
            self.assertNotIn(b"image", archive.read("ppt/slides/_rels/slide1.xml.rels"))
            slide = ElementTree.fromstring(archive.read("ppt/slides/slide1.xml"))
            # The picture keeps its place and size, without an image or a reference to one.
            self.assertNotIn(f"{{{pptx.R}}}embed", next(slide.iter(f"{{{pptx.A}}}blip")).attrib)

    @unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
    def test_libreoffice_reads_the_export(self):
        source = pptx.write(self.folder / "in.pptx", [[pptx.text_box([["Hello"]])]])
        model = self.folder / "model.pb"
        self.assertEqual(self.run_job(IMPORT, source, model, out_type=BYTES)["retCode"], 0)
        package = self.folder / "out.pptx"
        self.assertEqual(self.run_job(EXPORT, model, package)["retCode"], 0)
        converted = subprocess.run(
            ["soffice", f"-env:UserInstallation=file://{self.folder}/profile", "--headless",
             "--convert-to", "pdf", "--outdir", self.folder, package],
            capture_output=True, timeout=240, check=False,
        )
        self.assertTrue((self.folder / "out.pdf").exists(), converted.stderr)


if __name__ == "__main__":
    unittest.main()
