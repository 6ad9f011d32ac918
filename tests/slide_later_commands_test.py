"""Later commands of a presentation's model file, through the real program: what users type and add
is written as they made it, every form that the model holds is taken, and a mutation that cannot be
applied is left out with a warning that names it."""

import base64
import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile
import xml.etree.ElementTree as ElementTree

import pptx
import program
from program import (B2J, BYTES, EXPORT, IMPORT, JSON, protobuf_field, protobuf_fields,
                     protobuf_number)
from slide_revisions import (A, ADD_PAGE, ADD_SHAPE, DELETE_TEXT, GROUP, INSERT_TEXT, MOVE_PAGE,
                             MOVE_SHAPE, NO_CELL, P, SLIDE, group, move_shape, move_slide,
                             new_shape, new_slide, read_paragraphs, revision, string, text_at)

SET_TEXT_PROPERTIES = (36, 37)


def bold_over(body, index, count):
    """A set_text_properties that makes the span [index, index + count) of `body` bold."""
    return (SET_TEXT_PROPERTIES, string(3, body["pageId"]) + string(4, body["shapeId"])
            + protobuf_number(5, index) + protobuf_number(6, count)
            + protobuf_field(8, protobuf_field(53, protobuf_number(1, 1)))
            + protobuf_number(10, 1) + protobuf_number(11, NO_CELL) + protobuf_number(12, NO_CELL))


def looks(paragraph):
    """Each character of a paragraph, upper case where its run is bold."""
    shown = ""
    for run in paragraph.iter(A + "r"):
        properties = run.find(A + "rPr")
        bold = properties is not None and properties.get("b") in ("1", "true")
        shown += (run.findtext(A + "t") or "").upper() if bold else run.findtext(A + "t") or ""
    return shown


class LaterCommandsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        deck = self.deck = pptx.write(self.folder / "in.pptx", [[
            pptx.text_box([["Hello"], ["World"]]), pptx.text_box([["Other"]], shape_id=3)]])
        self.model = self.folder / "model.pb"
        self.assertEqual(self.job(cmd_type=IMPORT, out_type=BYTES, src_path=deck,
                                  dst_path=self.model)["retCode"], 0)
        dump = self.folder / "model.txt"
        self.assertEqual(self.job(cmd_type=B2J, src_path=self.model, dst_path=dump)["retCode"], 0)
        # The page, its tree and its two text boxes, in the order of the deck.
        self.boxes, self.tree, self.layout = [], None, None
        for line in dump.read_text().splitlines():
            if line.startswith("wb:"):
                for command in json.loads(line[3:])["commands"]:
                    for mutation in command["mutations"]:
                        options = mutation.get("addPage", {}).get("slideOptions")
                        if options:
                            self.layout = options["layoutId"]
            if line.startswith("page:"):
                for command in json.loads(line[5:])["commands"]:
                    for mutation in command["mutations"]:
                        if "setTextData" in mutation:
                            self.boxes.append(mutation["setTextData"])
                        shape = mutation.get("transformShape", {})
                        if shape.get("shapeType") == "SHAPE_TYPE_GROUP_SHAPE":
                            self.tree = shape["shapeId"]
        self.page = self.boxes[0]["pageId"]

    def job(self, **flags):
        resources = {name: self.folder / "res" for name in
                     ("tmp_path", "img_uri_pattern", "att_uri_pattern")}
        return program.respond({"doc_type": SLIDE, **resources, **flags})

    def export(self, *revisions):
        source, target = self.folder / "edited.pb", self.folder / "edited.pptx"
        target.unlink(missing_ok=True)
        source.write_bytes(self.model.read_bytes()
                           + b"".join(protobuf_field(3, r) for r in revisions))
        return self.job(cmd_type=EXPORT, src_path=source, dst_path=target), target

    def slide(self, package):
        with zipfile.ZipFile(package) as archive:
            return ElementTree.fromstring(archive.read("ppt/slides/slide1.xml"))

    def test_typed_text_and_enters_are_written_where_they_were_typed(self):
        hello = self.boxes[0]
        cases = [
            ((5, " there"), ["Hello there", "World", "Other"]),  # at a paragraph's end
            ((2, "\r"), ["He", "llo", "World", "Other"]),  # an Enter inside a run
            ((6, "\r"), ["Hello", "", "World", "Other"]),  # an Enter at a paragraph's start
            ((12, "!"), ["Hello", "World", "!", "Other"]),  # after the last mark
            ((12, "\r"), ["Hello", "World", "", "Other"]),  # an Enter at the text's end
        ]
        for (index, typed), paragraphs in cases:
            with self.subTest(index=index, typed=typed):
                answer, package = self.export(revision((INSERT_TEXT, text_at(hello, index, typed))))
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"], paragraphs)
                # Each paragraph has its properties, and no mark stands inside a run's text.
                for paragraph in self.slide(package).iter(A + "p"):
                    self.assertEqual(paragraph[0].tag, A + "pPr")
                for text in self.slide(package).iter(A + "t"):
                    self.assertNotIn("\r", text.text or "")

    def test_a_mutation_that_cannot_be_applied_is_left_out_with_a_warning(self):
        hello, other = self.boxes
        nowhere = {**hello, "shapeId": "no-such-shape"}
        no_page = {**hello, "pageId": "no-such-page"}
        cases = [
            ([revision((INSERT_TEXT, text_at(nowhere, 0, "x")))], "[13043]"),
            ([revision((INSERT_TEXT, text_at(no_page, 0, "x")))], "[13043]"),
            ([revision((INSERT_TEXT, text_at(hello, 13, "x")))],
             "[13028]Invalid text operation position"),
            ([revision((DELETE_TEXT, text_at(other, 4, 9)))],
             "[13028]Invalid text operation position"),
            # A count past what a text can hold: its own validity test refuses it.
            ([revision((DELETE_TEXT, text_at(other, 4, 0xFFFFFFFF)))],
             "(Type_delete_text): [13043]mutation invalid: shape not found, caused by [13002]count "
             "of none or past what a text can hold"),
            # A move whose source place holds another shape, or lies past the end, or whose
            # destination does; and one beside another shape, which names no place.
            ([revision((MOVE_SHAPE, move_shape(self.page, other["shapeId"], self.tree, 0, 1)))],
             "[13002]mutation arguments invalid. (shape_id is not at src_index)"),
            ([revision((MOVE_SHAPE, move_shape(self.page, other["shapeId"], self.tree, 5, 0)))],
             "(shape_id is not at src_index)"),
            ([revision((MOVE_SHAPE, move_shape(self.page, other["shapeId"], self.tree, 1, 2)))],
             "(dest_index past the end)"),
            ([revision((MOVE_SHAPE, move_shape(self.page, other["shapeId"], self.tree, 1)))],
             "[13002]mutation arguments invalid. (check fail), caused by [13002]a move by places "
             "names both parents and both indexes"),
            # A new shape in a parent that is not there, past the end of its parent, or at a
            # place with no parent, which ends the page's tree.
            ([revision((ADD_SHAPE, new_shape(self.page, None, "new-1", 0)))],
             "(Type_add_shape): [13002]mutation arguments invalid., caused by [13002]an index with "
             "no parent_id"),
            ([revision((ADD_SHAPE, new_shape(self.page, "no-such-group", "new-1", 0)))],
             "[13043]mutation invalid: shape not found (no such parent group)"),
            ([revision((ADD_SHAPE, new_shape(self.page, self.tree, "new-1", 3)))],
             "(index past the end)"),
            # A new slide past the end, and a move of a slide from a place that does not hold it.
            ([revision((ADD_PAGE, new_slide("slide-new", "tree-new", self.layout, 2)))],
             "[13006]page index out of range"),
            ([revision((MOVE_PAGE, move_slide(self.page, 1, 0)))],
             "[13006]page index out of range (page_id is not at src_index)"),
            # The slide removed as a master would leave the slides' list naming it; the page's
            # tree ungrouped would leave the page no tree.
            ([revision(((4, 5), string(3, self.page) + protobuf_number(4, 2)))],
             "[13003]page not found. (page_id is no page of page_type)"),
            ([revision(((12, 13), string(3, self.page) + string(4, self.tree) + string(6, self.tree)
                        + protobuf_field(7, protobuf_number(1, 0))))],
             "[13046]shape type not match (the page's shape tree is no group)"),
            # Page properties for a page of another kind, or with a clear flag that no property
            # takes back; a picture's image for a text box.
            ([revision(((6, 7), string(3, self.page) + protobuf_number(4, 4)
                        + protobuf_field(5, protobuf_field(1, string(1, "x")))))],
             "[13003]page not found. (page_id is no page of page_type)"),
            ([revision(((6, 7), string(3, self.page) + protobuf_number(4, 1)
                        + protobuf_field(5, protobuf_number(2, 1))))],
             "(a clear flag that the page's properties do not take)"),
            ([revision(((13, 14), string(3, self.page) + string(4, hello["shapeId"])
                        + protobuf_field(5, protobuf_field(11, protobuf_field(1, b"")))))],
             "[13046]shape type not match (the shape holds no picture)"),
            # A section bound after the last slide, where no slide starts it; a theme of no
            # schemes; a resource of no kind.
            ([revision(((14, 15), string(3, "sec-1") + string(4, "Part")),
                       ((17, 18), string(3, "sec-1") + protobuf_number(4, 1)))],
             "mutation 2 (Type_bind_section_to_slide): [13092]"),
            ([revision(((31, 32), string(3, "theme-new") + string(4, "New")))],
             "[13002]mutation arguments invalid. (no theme_elements)"),
            ([revision(((46, 46), string(3, "res-new") + protobuf_number(4, 7)))],
             "(resource_type is no kind)"),
            # A group under a parent that its members do not stand in, or of a taken id.
            ([revision((GROUP, group(self.page, "group-1", [other["shapeId"]], "no-such-group",
                                     0)))], "(no such parent group)"),
            ([revision((GROUP, group(self.page, hello["shapeId"], [other["shapeId"]], self.tree,
                                     0)))], "[13053]shape already exists"),
        ]
        for revisions, words in cases:
            with self.subTest(words=words):
                answer, package = self.export(*revisions)
                self.assertEqual(answer["retCode"], 0, answer)
                warning = program.printed(answer)
                self.assertIn("1 mutation of the revisions could not be applied and is left out: "
                              "revision 1, command 1, mutation ", warning)
                self.assertIn(words, warning)
                self.assertNotIn("info", warning)
                self.assertNotIn("shape not found, caused by [13043]", warning)
                self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                                 ["Hello", "World", "Other"])
        # The second revision's second mutation is left out and the others applied; the words
        # name it without the text that it types.
        typed = "a secret the user typed " * 20
        answer, package = self.export(
            revision((INSERT_TEXT, text_at(hello, 0, "a"))),
            revision((INSERT_TEXT, text_at(hello, 0, "b")),
                     (INSERT_TEXT, text_at(nowhere, 0, typed))))
        self.assertEqual(answer["retCode"], 0, answer)
        warning = program.printed(answer)
        self.assertIn("revision 2, command 1, mutation 2 (Type_insert_text): [13043]", warning)
        self.assertNotIn("a secret", warning)
        self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                         ["baHello", "World", "Other"])

    def test_a_member_that_the_shape_cannot_hold_is_left_out_and_the_rest_applied(self):
        hello, other = (box["shapeId"] for box in self.boxes)
        grouping = (GROUP, group(self.page, "group-1", [hello, other], self.tree, 0))
        renamed = protobuf_field(13, string(1, "Renamed"))
        locked = protobuf_field(21, protobuf_field(5, protobuf_number(1, 1)))  # no_crop
        style = protobuf_field(5, protobuf_field(1, protobuf_field(3, protobuf_number(1, 1))))
        background = protobuf_field(7, protobuf_field(3, protobuf_number(1, 1)))  # use_bg_fill
        no_text_edit = protobuf_field(21, protobuf_field(13, protobuf_number(1, 1)))
        cases = [
            # (the shape, the first mutations, the rest of the delta beside its name, the words)
            (hello, [], protobuf_field(3, renamed + locked),
             ["mutation 1 (Type_set_shape_properties): nv_pr.locking.no_crop, which a shape "
              "does not hold"]),
            (hello, [], protobuf_field(3, renamed + protobuf_field(25, protobuf_number(2, 1))),
             ["nv_pr.connector, which a shape does not hold"]),
            (hello, [], protobuf_field(3, renamed) + protobuf_field(7, protobuf_number(2, 1)),
             ["shape.tx_body_i, which no shape takes"]),
            ("group-1", [grouping], protobuf_field(3, renamed) + style,
             ["mutation 2 (Type_set_shape_properties): style, which a group does not hold"]),
            ("group-1", [grouping], protobuf_field(3, renamed + no_text_edit) + background,
             ["shape.use_bg_fill, which a group does not hold",
              "nv_pr.locking.no_text_edit, which a group does not hold"]),
        ]
        for shape, first, delta, words in cases:
            with self.subTest(words=words):
                answer, package = self.export(revision(*first, (
                    (13, 14), string(3, self.page) + string(4, shape) + protobuf_field(5, delta))))
                self.assertEqual(answer["retCode"], 0, answer)
                warning = program.printed(answer)
                count = f"{len(words)} member" + ("s" if len(words) > 1 else "")
                self.assertIn(f"{count} of the revisions' mutations could not be applied and "
                              f"{'are' if len(words) > 1 else 'is'} left out: revision 1, "
                              "command 1, mutation ", warning)
                for each in words:
                    self.assertIn(each, warning)
                self.assertNotIn("mutation of the revisions", warning)
                self.assertNotIn("Renamed", warning)
                names = [e.get("name") for e in self.slide(package).iter(P + "cNvPr")]
                self.assertIn("Renamed", names)
                self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                                 ["Hello", "World", "Other"])
        # A new shape's data is judged by the new shape's kind, the data of another kind among
        # it, for no check refuses an add_shape for it.
        table = protobuf_field(13, protobuf_field(19, string(1, "{0}")))  # table_style_id
        connector = (string(3, self.page) + string(4, "new-1") + protobuf_number(5, 3)
                     + protobuf_field(6, protobuf_field(3, renamed) + background + table)
                     + string(8, self.tree))
        answer, package = self.export(revision((ADD_SHAPE, connector)))
        self.assertEqual(answer["retCode"], 0, answer)
        warning = program.printed(answer)
        self.assertIn("2 members of the revisions' mutations could not be applied and are left "
                      "out: revision 1, command 1, mutation 1 (Type_add_shape): shape_data.table, "
                      "which a connector does not hold; revision 1, command 1, mutation 1 "
                      "(Type_add_shape): shape_data.shape.use_bg_fill, which a connector does "
                      "not hold", warning)
        self.assertIn("Renamed", [e.get("name") for e in self.slide(package).iter(P + "cNvPr")])
        # What the shape holds is applied without a word.
        answer, package = self.export(revision(((13, 14), string(3, self.page) + string(4, hello)
                                                + protobuf_field(5, protobuf_field(3, renamed)
                                                                 + style))))
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("left out", program.printed(answer))
        self.assertIsNotNone(self.slide(package).find(f".//{P}sp/{P}style"))

    def test_the_forms_without_places_go_where_users_expect(self):
        hello, other = (box["shapeId"] for box in self.boxes)
        cases = [
            # A new shape with no index goes to the end of its parent, the tree when it names none;
            # one with an index to that place of its parent.
            (revision((ADD_SHAPE, new_shape(self.page, self.tree, "new-1", None)),
                      (INSERT_TEXT, text_at({"pageId": self.page, "shapeId": "new-1"}, 0, "New"))),
             ["Hello", "World", "Other", "New"]),
            (revision((ADD_SHAPE, new_shape(self.page, None, "new-1", None)),
                      (INSERT_TEXT, text_at({"pageId": self.page, "shapeId": "new-1"}, 0, "New"))),
             ["Hello", "World", "Other", "New"]),
            (revision((ADD_SHAPE, new_shape(self.page, self.tree, "new-1", 0)),
                      (INSERT_TEXT, text_at({"pageId": self.page, "shapeId": "new-1"}, 0, "New"))),
             ["New", "Hello", "World", "Other"]),
            # A move by a z-order step alone: to the front (3), one place back (1).
            (revision((MOVE_SHAPE, move_shape(self.page, hello, self.tree, op_type=3))),
             ["Other", "Hello", "World"]),
            (revision((MOVE_SHAPE, move_shape(self.page, other, self.tree, op_type=1))),
             ["Other", "Hello", "World"]),
            (revision((MOVE_SHAPE, move_shape(self.page, other, self.tree, op_type=2))),
             ["Hello", "World", "Other"]),
        ]
        for edit, paragraphs in cases:
            with self.subTest(paragraphs=paragraphs):
                answer, package = self.export(edit)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertNotIn("left out", program.printed(answer))
                self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"], paragraphs)
        # A table goes to the end of the page's tree, whatever place it names.
        table = (string(3, self.page) + string(4, "table-1") + protobuf_number(5, 5)
                 + protobuf_field(7, protobuf_number(1, 2) + protobuf_number(2, 3))
                 + string(8, self.tree) + protobuf_field(9, protobuf_number(1, 1)))
        answer, package = self.export(revision((ADD_SHAPE, table)))
        self.assertEqual(answer["retCode"], 0, answer)
        tree = self.slide(package).find(f"{P}cSld/{P}spTree")
        drawn = [child.tag.split("}")[1] for child in tree if child.tag.split("}")[1] in
                 ("sp", "graphicFrame")]
        self.assertEqual(drawn, ["sp", "sp", "graphicFrame"])
        self.assertEqual(len(tree.find(P + "graphicFrame").findall(f".//{A}tr")), 2)
        # A slide with no index goes after the last.
        answer, package = self.export(revision(
            (ADD_PAGE, new_slide("slide-new", "tree-new", self.layout))))
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("left out", program.printed(answer))
        with zipfile.ZipFile(package) as archive:
            self.assertIn("ppt/slides/slide2.xml", archive.namelist())
        self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                         ["Hello", "World", "Other"])

    def test_a_look_over_several_runs_is_each_ones(self):
        deck = pptx.write(self.folder / "runs.pptx",
                          [[pptx.text_box([["ab", "cd", "ef"], ["gh"]])]])
        self.assertEqual(self.job(cmd_type=IMPORT, out_type=BYTES, src_path=deck,
                                  dst_path=self.model)["retCode"], 0)
        box = {**self.boxes[0]}
        cases = [
            ((0, 6), ["ABCDEF", "gh"]),  # every run of a paragraph
            ((1, 4), ["aBCDEf", "gh"]),  # runs cut at both edges
            ((3, 1), ["abcDef", "gh"]),  # inside one run
            ((4, 5), ["abcdEF", "GH"]),  # over a paragraph's mark into the next
        ]
        for (index, count), shown in cases:
            with self.subTest(index=index, count=count):
                answer, package = self.export(revision(bold_over(box, index, count)))
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertNotIn("left out", program.printed(answer))
                self.assertEqual([looks(p) for p in self.slide(package).iter(A + "p")], shown)

    def test_every_road_from_a_model_writes_what_was_typed(self):
        """The same typing exported from the model as bytes, as JSON and as the chunks of a
        streamed import gathered into one model, as their consumer keeps them."""
        hello = self.boxes[0]
        typed = revision((INSERT_TEXT, text_at(hello, 5, " there\rnew")))
        json_model = self.folder / "model.json"
        self.assertEqual(self.job(cmd_type=IMPORT, out_type=JSON, src_path=self.deck,
                                  dst_path=json_model)["retCode"], 0)
        stored = json.loads(json_model.read_text())
        stored["revisions"] = [base64.b64encode(typed).decode()]
        json_model.write_text(json.dumps(stored))
        streamed = program.run({"doc_type": SLIDE, "cmd_type": IMPORT, "async_switch": 1,
                                "src_path": self.deck, "dst_path": self.folder / "unused",
                                **{name: self.folder / "res" for name in
                                   ("tmp_path", "img_uri_pattern", "att_uri_pattern")}})
        bodies, _ = program.frames(streamed.stdout)
        gathered = b""
        for body in bodies:
            for chunk in program.answer(body).get("chunks", []):
                # Each chunk holds a part of the model; their fields merge as protobuf does.
                gathered += b"".join(v for n, v in protobuf_fields(base64.b64decode(chunk))
                                     if n == 1)
        chunked = self.folder / "chunked.pb"
        chunked.write_bytes(gathered + protobuf_field(3, typed))
        for road, model in (("bytes", None), ("json", json_model), ("chunks", chunked)):
            with self.subTest(road=road):
                if model is None:
                    answer, package = self.export(typed)
                else:
                    package = self.folder / f"{road}.pptx"
                    answer = self.job(cmd_type=EXPORT, src_path=model, dst_path=package)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                                 ["Hello there", "new", "World", "Other"])

    def test_a_shape_moved_by_its_places_moves(self):
        other = self.boxes[1]["shapeId"]
        answer, package = self.export(revision(
            (MOVE_SHAPE, move_shape(self.page, other, self.tree, 1, 0))))
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(read_paragraphs(package)["ppt/slides/slide1.xml"],
                         ["Other", "Hello", "World"])

    def test_a_new_shape_is_written_as_its_data_says_with_its_text(self):
        answer, package = self.export(revision(
            (ADD_SHAPE, new_shape(self.page, self.tree, "new-1", 2)),
            (INSERT_TEXT, text_at({"pageId": self.page, "shapeId": "new-1"}, 0, "one\rtwo"))))
        self.assertEqual(answer["retCode"], 0, answer)
        shapes = list(self.slide(package).iter(P + "sp"))
        self.assertEqual(len(shapes), 3)
        added = shapes[2]
        self.assertEqual(added.find(f"{P}nvSpPr/{P}cNvPr").get("name"), "Neue Form")
        self.assertEqual(added.find(f"{P}spPr/{A}prstGeom").get("prst"), "ellipse")
        self.assertEqual(["".join(t.text for t in p.iter(A + "t")) for p in added.iter(A + "p")],
                         ["one", "two"])

    def test_a_new_table_is_written_as_a_frame_with_what_was_typed_in_its_cells(self):
        table = (string(3, self.page) + string(4, "table-1") + protobuf_number(5, 5)
                 + protobuf_field(7, protobuf_number(1, 2) + protobuf_number(2, 2)))
        answer, package = self.export(revision(
            (ADD_SHAPE, table),
            (INSERT_TEXT, text_at({"pageId": self.page, "shapeId": "table-1", "row": 1, "col": 1},
                                  0, "typed"))))
        self.assertEqual(answer["retCode"], 0, answer)
        frame = self.slide(package).find(f"{P}cSld/{P}spTree/{P}graphicFrame")
        # A frame has its transform before its graphic, even one that was given none.
        self.assertEqual([child.tag for child in frame],
                         [P + "nvGraphicFramePr", P + "xfrm", A + "graphic"])
        cells = [["".join(t.text for t in cell.iter(A + "t")) for cell in row.iter(A + "tc")]
                 for row in frame.iter(A + "tr")]
        self.assertEqual(cells, [["", ""], ["", "typed"]])

    def test_a_group_without_a_computed_transform_frames_its_members(self):
        answer, package = self.export(revision((GROUP, group(
            self.page, "group-1", [b["shapeId"] for b in self.boxes], self.tree, 0))))
        self.assertEqual(answer["retCode"], 0, answer)
        groups = [g for g in self.slide(package).iter(P + "grpSp")]
        self.assertEqual(len(groups), 1)
        xfrm = groups[0].find(f"{P}grpSpPr/{A}xfrm")
        self.assertIsNotNone(xfrm)
        # Both boxes stand at (914400, 914400), 4572000 wide and 914400 high.
        for name, expected in (("off", {"x": "914400", "y": "914400"}),
                               ("chOff", {"x": "914400", "y": "914400"}),
                               ("ext", {"cx": "4572000", "cy": "914400"}),
                               ("chExt", {"cx": "4572000", "cy": "914400"})):
            self.assertEqual(xfrm.find(A + name).attrib, expected, name)
        self.assertEqual(len(list(groups[0].iter(P + "sp"))), 2)


if __name__ == "__main__":
    unittest.main()
