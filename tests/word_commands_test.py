"""The word commands that work on model files, through the real program."""

import itertools
import json
import pathlib
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
import read_back
from program import APPLY, ATT, B2J, CONVERT_OOXML, EXPORT, IMPORT, J2B, JSON, QUERY, W2W, WORD

# The model of the README's query and att examples.
FIELDS = pathlib.Path(__file__).parent.parent / "examples" / "fields.json"

HELLO = {"commands": [{"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 0, "s": "Hello"}]}]}
WORLD = {"commands": [{"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 5, "s": " 世界"}]}]}


W = "{" + docx.MAIN + "}"
R = "{" + docx.RELATIONSHIPS + "}"


def job(command, **flags):
    return program.respond({"doc_type": WORD, "cmd_type": command, **flags})


def failure(response):
    """The message of a failed job: what follows "Error:"."""
    return response["retMsg"].rpartition("Error:")[2]


def header_part(number, text):
    return docx.Part(f"header{number}.xml", "header+xml", "header", f"rHeader{number}",
                     f'<w:hdr xmlns:w="{docx.MAIN}">{docx.paragraphs(text)}</w:hdr>')


def section(headers="", first_page=False):
    """Section properties: header references of (kind, number) and titlePg."""
    references = "".join(f'<w:headerReference w:type="{kind}" r:id="rHeader{number}"/>'
                         for kind, number in headers)
    return references + ("<w:titlePg/>" if first_page else "")


def shown_headers(package):
    """For each section of the package and each kind of header that its pages show (the first
    page's with titlePg), the header part that they show: the section's own, or that of the
    section before it. None where a page shows no header."""
    with zipfile.ZipFile(package) as archive:
        document = ElementTree.fromstring(archive.read("word/document.xml"))
        rels = ElementTree.fromstring(archive.read("word/_rels/document.xml.rels"))
        targets = {row.get("Id"): row.get("Target") for row in rels}
        shown, inherited = [], {}
        for properties in document.iter(f"{W}sectPr"):
            for reference in properties.findall(f"{W}headerReference"):
                part = "word/" + targets[reference.get(f"{R}id")].lstrip("/").removeprefix("word/")
                inherited[reference.get(f"{W}type")] = archive.read(part).decode()
            kinds = ["default"] + (["first"] if properties.find(f"{W}titlePg") is not None else [])
            shown.append({kind: inherited.get(kind) for kind in kinds})
        return shown


class WordCommandsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, content):
        path = self.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content if isinstance(content, bytes) else content.encode())
        return path

    def test_json_to_bytes_to_json_keeps_the_revision(self):
        for name in ("plain", "with space", "colon:and 中文"):
            with self.subTest(folder=name):
                source = self.write(f"{name}/model.json", json.dumps(HELLO))
                source.write_text("\ufeff  " + json.dumps(HELLO), encoding="utf-8")
                as_bytes = source.with_name("model.pb")
                self.assertEqual(job(J2B, src_path=source, dst_path=as_bytes)["retCode"], 0)
                again = source.with_name("again.json")
                self.assertEqual(job(B2J, src_path=as_bytes, dst_path=again)["retCode"], 0)
                self.assertEqual(json.loads(again.read_text()), HELLO)

    def test_relative_paths_are_taken_from_the_working_folder(self):
        self.write("in/model.json", json.dumps(HELLO))
        flags = {"doc_type": WORD, "cmd_type": J2B, "src_path": "in/model.json", "dst_path": "m.pb"}
        self.assertEqual(program.respond(flags, cwd=self.folder)["retCode"], 0)
        self.assertTrue((self.folder / "m.pb").exists())

    def test_errors_that_callers_meet(self):
        missing = self.folder / "missing.json"
        empty = self.write("empty.json", "")
        unknown = self.write("unknown.json", '{"commands": [], "extra": 1}')
        broken = self.write("broken.pb", b"\xff\xff\xff")
        no_commands = self.write("none.json", "{}")
        model = self.write("model.json", json.dumps(HELLO))
        no_folder = self.folder / "no" / "such" / "out"
        cases = [
            (J2B, {}, 1053, "src_path empty"),
            (J2B, {"src_path": model}, 1054, "dst_path empty"),
            (QUERY, {}, 1053, "src_path empty"),
            (J2B, {"src_path": missing, "dst_path": "x"}, 1005, "read pb json fail"),
            (B2J, {"src_path": missing, "dst_path": "x"}, 1004, "read pb bytes fail"),
            (J2B, {"src_path": unknown, "dst_path": "x"}, 1001, "Cannot find field"),
            (B2J, {"src_path": broken, "dst_path": "x"}, 1003, ""),
            (QUERY, {"src_path": missing}, 1007, ""),
            (QUERY, {"src_path": empty}, 1085, ""),
            (ATT, {"src_path": unknown}, 1001, "Cannot find field"),
            (J2B, {"src_path": model, "dst_path": no_folder}, 1008, "write pb bytes fail"),
            (APPLY, {"src_path": missing, "dst_path": "x"}, 1005, ""),
            (CONVERT_OOXML, {"src_path": model, "dst_path": "x"}, 1075, "unknown file type: 0"),
        ]
        for command, flags, code, message in cases:
            with self.subTest(command=command, flags=flags):
                response = job(command, **flags)
                self.assertEqual(response["retCode"], code)
                self.assertIn(message, response["retMsg"])
        # A revision without commands writes nothing, and says so.
        target = self.folder / "nothing.pb"
        response = job(J2B, src_path=no_commands, dst_path=target)
        self.assertEqual(response["retCode"], 0)
        self.assertIn("read json file size: empty", response["retMsg"])
        self.assertFalse(target.exists())

    def test_query_and_att_report_what_the_model_refers_to(self):
        model = FIELDS
        attachments = job(ATT, src_path=model)["data"]["attachmentMappings"]
        self.assertEqual([mapping["from"] for mapping in attachments], ["abc", "def"])
        for switch, count in ((0, 2), (1, 1)):
            with self.subTest(res_filter_switch=switch):
                data = job(QUERY, src_path=model, res_filter_switch=switch)["data"]
                self.assertEqual(
                    [mapping["from"] for mapping in data["imageMappings"]],
                    ["https://host/a.png"] * count,
                )

    def test_a_job_meeting_an_empty_deletion_still_answers_one_line_of_json(self):
        # The note on the deletion is printed while the job runs; it belongs in the message.
        package = self.folder / "hello.docx"
        docx.write(package, "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>")
        source = self.folder / "empty_deletion.json"
        self.assertEqual(job(IMPORT, src_path=package, dst_path=source, out_type=JSON)["retCode"], 0)
        revision = json.loads(source.read_text())
        revision["commands"][0]["mutations"].insert(1, {"ty": "ds", "bi": 2, "ei": 2})
        source.write_text(json.dumps(revision))
        as_bytes = self.folder / "empty_deletion.pb"
        self.assertEqual(job(J2B, src_path=source, dst_path=as_bytes)["retCode"], 0)
        for model in (source, as_bytes):
            for command, flags in ((EXPORT, {"dst_path": self.folder / "out.docx"}), (QUERY, {})):
                with self.subTest(model=model.name, command=command):
                    response = job(command, src_path=model, **flags)
                    self.assertEqual(response["retCode"], 0)
                    self.assertIn("error delete mutation data:2\n", response["retMsg"])

    def test_apply_replays_lines_onto_one_document(self):
        # The first line is a whole document, so that the package can be written too.
        model = self.folder / "hello.json"
        docx.write(self.folder / "hello.docx", docx.paragraphs("Hello"))
        job(IMPORT, src_path=self.folder / "hello.docx", dst_path=model, out_type=JSON)
        lines = "prefix," + model.read_text() + "\n\n" + json.dumps(WORLD) + "\n"
        source = self.write("revisions.txt", lines)
        target = self.folder / "applied.docx"
        self.assertEqual(job(APPLY, src_path=source, dst_path=target)["retCode"], 0)
        snapshot = json.loads(target.with_name("applied.docx.json").read_text())
        [command] = snapshot["commands"]
        self.assertTrue(command["mutations"][0]["s"].startswith("Hello 世界\r"))
        with zipfile.ZipFile(target) as package:
            self.assertIn("Hello 世界", package.read("word/document.xml").decode())

    def test_a_watermark_marks_every_header_that_a_page_shows(self):
        one, two, three = header_part(1, "One"), header_part(2, "Two"), header_part(3, "Three")

        def body(*sections):
            return "".join(f"<w:p><w:pPr><w:sectPr>{properties}</w:sectPr></w:pPr>"
                           f"<w:r><w:t>part {i}</w:t></w:r></w:p>"
                           for i, properties in enumerate(sections))

        # name: (parts, the properties of each section but the last, the last's)
        cases = {
            "each section its own": ([one, two, three],
                                     [section([("default", 1)]), section([("default", 2)])],
                                     section([("default", 3)])),
            "a section without one shows the one before": (
                [one, three], [section([("default", 1)]), section()], section([("default", 3)])),
            "a first page that only a later section shows": (
                [one, two], [section([("default", 1)])],
                section([("default", 2)], first_page=True)),
            "no headers anywhere": ([], [section()], section(first_page=True)),
            # A header part that several sections, or kinds, show is marked once.
            "two sections share one": ([one], [section([("default", 1)])],
                                       section([("default", 1)])),
            "the first page shows the default": (
                [one], [section()], section([("default", 1), ("first", 1)], first_page=True)),
        }
        marks = self.write("wm.json", json.dumps({"text": "Confidential", "show": 1}))
        model, output = self.folder / "sections.json", self.folder / "marked.docx"
        # w2w stamps the watermark as the export of its model does.
        jobs = {"export": lambda source: [
                    job(IMPORT, src_path=source, dst_path=model, out_type=JSON),
                    job(EXPORT, src_path=model, dst_path=output, wm_path=marks)],
                "w2w": lambda source: [job(W2W, src_path=source, dst_path=output, wm_path=marks)]}
        for (name, (parts, sections, last)), (road, run) in itertools.product(cases.items(),
                                                                              jobs.items()):
            with self.subTest(name, road=road):
                source = docx.write(self.folder / "sections.docx", body(*sections), parts=parts,
                                    section=last)
                for response in run(source):
                    self.assertEqual(response["retCode"], 0, response)
                shown = shown_headers(output)
                self.assertEqual(len(shown), len(sections) + 1)
                for number, kinds in enumerate(shown):
                    for kind, header in kinds.items():
                        self.assertIsNotNone(header, (number, kind))
                        self.assertEqual(header.count('string="Confidential"'), 1, (number, kind))
                # The headers keep what they held.
                texts = " ".join(header for kinds in shown for header in kinds.values())
                for part in parts:
                    self.assertIn(re.search(r"<w:t>(\w+)</w:t>", part.xml)[0], texts)

    def test_the_authors_of_a_move_are_renamed_as_those_of_its_changes(self):
        when = 'w:author="u1" w:date="2024-05-01T10:00:00Z"'
        body = (f'<w:p><w:moveFromRangeStart w:id="1" {when} w:name="move1"/>'
                f'<w:moveFrom w:id="2" {when}><w:r><w:t>moved</w:t></w:r></w:moveFrom>'
                '<w:moveFromRangeEnd w:id="1"/></w:p>'
                f'<w:p><w:moveToRangeStart w:id="3" {when} w:name="move1"/>'
                f'<w:moveTo w:id="4" {when}><w:r><w:t>moved</w:t></w:r></w:moveTo>'
                '<w:moveToRangeEnd w:id="3"/></w:p>'
                f'<w:p><w:ins w:id="5" w:author="u2"><w:r><w:t>kept</w:t></w:r></w:ins></w:p>')
        source = docx.write(self.folder / "move.docx", body)
        model, output = self.folder / "move.json", self.folder / "named.docx"
        self.assertEqual(job(IMPORT, src_path=source, dst_path=model, out_type=JSON)["retCode"], 0)
        names = self.write("uids.json", json.dumps({"uidMaps": {"u1": "Ann"}}))
        # w2w names them as the export of its model does.
        for command, source_path in ((EXPORT, model), (W2W, source)):
            with self.subTest(command=command):
                response = job(command, src_path=source_path, dst_path=output, uid_path=names)
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(output) as archive:
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                authors = {element.tag.removeprefix(W): element.get(f"{W}author")
                           for element in document.iter() if element.get(f"{W}author")}
                self.assertEqual(authors, {"moveFromRangeStart": "Ann", "moveFrom": "Ann",
                                           "moveToRangeStart": "Ann", "moveTo": "Ann",
                                           "ins": "u2"})

    def table_model(self):
        """A model of a paragraph, a table of two rows of two cells, and a paragraph, laid out as
        "before¶", the table's start mark at 7, "a¶" and its cell break at 10, "b¶" 13, the row
        break at 14, "c¶" 17, "d¶" 20, the row break at 21, the table's end mark at 22, "after¶"."""
        cells = "".join(f"<w:tr><w:tc>{docx.paragraphs(a)}</w:tc><w:tc>{docx.paragraphs(b)}"
                        "</w:tc></w:tr>" for a, b in (("a", "b"), ("c", "d")))
        grid = '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
        body = docx.paragraphs("before") + f"<w:tbl>{grid}{cells}</w:tbl>" + docx.paragraphs("after")
        source = docx.write(self.folder / "table.docx", body)
        model = self.folder / "table.json"
        self.assertEqual(job(IMPORT, src_path=source, dst_path=model, out_type=JSON)["retCode"], 0)
        text = json.loads(model.read_text())["commands"][0]["mutations"][0]["s"]
        self.assertEqual(text[:29], "before\r\x1aa\r\x07b\r\x07\x06c\r\x07d\r\x07\x06\x1bafter\r")
        return model

    def apply(self, model, *mutations):
        """Applies one command of `mutations` to the model; the response and the package."""
        revision = {"commands": [{"type": "DocDeleteText", "mutations": list(mutations)}]}
        source = self.write("revisions.txt", model.read_text() + "\n" + json.dumps(revision))
        target = self.folder / "applied.docx"
        target.unlink(missing_ok=True)
        return job(APPLY, src_path=source, dst_path=target), target

    def test_apply_refuses_a_deletion_that_cuts_into_a_table(self):
        model = self.table_model()
        refused = {
            "from the paragraph before into the first cell": (3, 9, "the start mark of the table"),
            "the table's end mark alone": (22, 23, "the end mark of the table"),
            "from the last cell into the paragraph after": (18, 25, "the end mark of the table"),
            "one cell mark": (10, 11, "the cell break of the cell at [8, 11) but not the whole cell"),
            "a cell and the row break behind it": (11, 15,
                                                   "the row break of the row at [8, 15) but not the "
                                                   "whole row"),
        }
        for name, (start, end, why) in refused.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 1022)
                self.assertIn(f"line 2 of {self.folder / 'revisions.txt'}: command 0 cannot be "
                              f'executed: mutation 0 ("ds"): delete range [{start}, {end}) cuts '
                              f"into a table: it takes {why}", failure(response))
                self.assertFalse(target.exists())
        # What keeps the marks paired goes, and everything behind it stays.
        kept = {"the whole table": (7, 23, [], 0), "a row": (8, 15, ["c", "d"], 2),
                "a cell": (8, 11, ["b", "c", "d"], 3), "text in a cell": (8, 9, ["b", "c", "d"], 4)}
        for name, (start, end, cells, count) in kept.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                self.assertEqual(written.count("<w:tc>"), count)
                self.assertEqual(re.findall(r"<w:t>(\w+)</w:t>", written),
                                 ["before"] + cells + ["after"])

    def marks_model(self):
        """A model of a paragraph holding a field, a content control, a commented text with its
        reference and a footnote's, the end of a first section, a paragraph, a table of one cell and
        a last paragraph; with where its marks lie in the text."""
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}"><w:comment w:id="7" w:author="A">'
                             f'{docx.paragraphs("said")}</w:comment></w:comments>')
        notes = docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                          f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                          f'{docx.paragraphs("noted")}</w:footnote></w:footnotes>')
        run = "<w:r>{}</w:r>".format
        field = "".join(run(part) for part in (
            '<w:fldChar w:fldCharType="begin"/>', "<w:instrText> PAGE </w:instrText>",
            '<w:fldChar w:fldCharType="separate"/>', "<w:t>1</w:t>",
            '<w:fldChar w:fldCharType="end"/>'))
        body = (f'<w:p>{run("<w:t>field</w:t>")}{field}</w:p>'
                '<w:sdt><w:sdtPr/><w:sdtContent>' + docx.paragraphs("control") + "</w:sdtContent>"
                '</w:sdt><w:p><w:commentRangeStart w:id="7"/>' + run("<w:t>commented</w:t>") +
                '<w:commentRangeEnd w:id="7"/>' + run('<w:commentReference w:id="7"/>') +
                run('<w:footnoteReference w:id="1"/>') + "</w:p>"
                '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>'
                + docx.paragraphs("second") + '<w:tbl><w:tblGrid><w:gridCol w:w="3000"/>'
                "</w:tblGrid><w:tr><w:tc>" + docx.paragraphs("cell") + "</w:tc></w:tr></w:tbl>"
                + docx.paragraphs("last"))
        source = docx.write(self.folder / "marks.docx", body, parts=[comments, notes])
        model = self.folder / "marks.json"
        self.assertEqual(job(IMPORT, src_path=source, dst_path=model, out_type=JSON)["retCode"], 0)
        text = json.loads(model.read_text())["commands"][0]["mutations"][0]["s"]
        sections = [i for i, unit in enumerate(text) if unit == "\x0f"]
        at = {"begin": text.index("\x13"), "separator": text.index("\x14"),
              "end": text.index("\x15"), "control": text.index("\x03"),
              "control end": text.index("\x04"), "commented": text.index("commented"),
              "reference": text.index("\x05"), "section": sections[0], "last section": sections[1],
              "table": text.index("\x1a"), "cell": text.index("\x07"),
              "last": text.index("last"), "story": text.index("\x1e"),
              "comment": text.index("\x1csaid"), "note end": text.index("noted\r\x1d") + 6,
              "note reference": text.index("\x02")}
        return model, at

    def test_apply_refuses_a_deletion_that_takes_a_mark_without_what_it_belongs_to(self):
        model, at = self.marks_model()
        field = f"the field at [{at['begin']}, {at['end'] + 1})"
        control = f"the content control at [{at['control']}, {at['control end'] + 1})"
        last_section = (f"takes the section break at {at['last section']}, which ends the "
                        "document's last section")
        refused = {
            "the last section's break": (at["last section"], at["last section"] + 1, last_section),
            "the last paragraph and section break": (at["last"], at["last section"] + 1,
                                                     last_section),
            "a field's begin mark and code": (at["begin"], at["separator"],
                                              f"cuts into a field: it takes the begin mark of {field}"
                                              " but not the whole field; delete whole fields"),
            "its separator, result and end mark": (at["separator"], at["end"] + 1,
                                                   f"cuts into a field: it takes the separator of "
                                                   f"{field}"),
            "its end mark": (at["end"], at["end"] + 1,
                             f"cuts into a field: it takes the end mark of {field}"),
            "a content control's start mark": (at["control"], at["control"] + 1,
                                               "cuts into a content control: it takes the start "
                                               f"mark of {control}"),
            "its end mark and the paragraph after": (at["control end"], at["control end"] + 5,
                                                     "cuts into a content control: it takes the "
                                                     f"end mark of {control}"),
            "a comment's start mark": (at["comment"], at["comment"] + 1,
                                       "cuts into a comment: it takes the start mark of the "
                                       f"comment at [{at['comment']}, {at['comment'] + 7})"),
            "a footnote's end mark": (at["note end"], at["note end"] + 1,
                                      "cuts into a footnote: it takes the end mark of the footnote"),
            "a story's break": (at["story"], at["story"] + 1,
                                f"takes the story break at {at['story']}, which ends a story"),
        }
        # What stands before a mark is judged by what the whole command leaves, at the mark's
        # place once the command has run.
        left = {
            "the paragraph mark before a table": (at["table"] - 1, at["table"],
                                                  f"leaves the table at {at['table'] - 1} without "
                                                  "the paragraph mark that it needs before it"),
            "the paragraph mark before a section break": (
                at["section"] - 1, at["section"],
                f"leaves the section break at {at['section'] - 1} without the paragraph mark"),
            "the end of the paragraph before a table": (
                at["table"] - 3, at["table"],
                f"leaves the table at {at['table'] - 3} without the paragraph mark"),
            "the last paragraph mark of a cell": (at["cell"] - 1, at["cell"],
                                                  f"leaves the cell break at {at['cell'] - 1} "
                                                  "without"),
        }
        for name, (start, end, why) in {**refused, **left}.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 1022, response)
                said = why if name in left else f"delete range [{start}, {end}) {why}"
                self.assertIn(f"line 2 of {self.folder / 'revisions.txt'}: command 0 cannot be "
                              f'executed: mutation 0 ("ds"): {said}', failure(response))
                self.assertFalse(target.exists())

    def test_apply_refuses_a_deletion_that_cuts_into_a_math_object(self):
        # "x", a math zone at 1 holding a fraction at 2, whose numerator ends at 4 and denominator
        # at 6; the zone's one argument ends at 7.
        math = "http://schemas.openxmlformats.org/officeDocument/2006/math"
        body = (f'<w:p><w:r><w:t>x</w:t></w:r><m:oMath xmlns:m="{math}"><m:f><m:num><m:r><m:t>1'
                "</m:t></m:r></m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f></m:oMath>"
                "<w:r><w:t>y</w:t></w:r></w:p>")
        source = docx.write(self.folder / "math.docx", body)
        model = self.folder / "math.json"
        self.assertEqual(job(IMPORT, src_path=source, dst_path=model, out_type=JSON)["retCode"], 0)
        text = json.loads(model.read_text())["commands"][0]["mutations"][0]["s"]
        self.assertEqual(text[:9], "x\x16\x161\x172\x17\x17y")
        refused = {"the zone's start mark": (1, 2, "start mark of the math object at [1, 8)"),
                   "the numerator's end mark": (4, 5, "end mark of an argument of the math object "
                                                      "at [2, 7)"),
                   "the numerator whole": (3, 5, "end mark of an argument of the math object "
                                                 "at [2, 7)")}
        for name, (start, end, why) in refused.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 1022, response)
                self.assertIn(f"delete range [{start}, {end}) cuts into a math object: it takes "
                              f"the {why} but not the whole math object", failure(response))
                self.assertFalse(target.exists())
        for start, end, shown in ((2, 7, []), (3, 4, ["2"])):
            with self.subTest(kept=(start, end)):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                self.assertEqual(re.findall(r"<m:t>(\w+)</m:t>", written), shown)

    def test_apply_deletes_whole_structures_and_a_comment_with_its_marks(self):
        model, at = self.marks_model()
        texts = ["field", "1", "control", "commented", "first", "second", "cell", "last"]
        kept = {
            "a middle section break": (at["section"], at["section"] + 1, texts, 1, 3),
            "a whole field": (at["begin"], at["end"] + 1, ["field"] + texts[2:], 2, 0),
            "a whole content control": (at["control"], at["control end"] + 1,
                                        texts[:2] + texts[3:], 2, 3),
            "the paragraph before a table whole": (at["table"] - 7, at["table"],
                                                   texts[:5] + texts[6:], 2, 3),
            "the paragraph between a table and the last section break": (
                at["last"], at["last section"], texts[:-1], 2, 3),
        }
        for name, (start, end, shown, sections, fields) in kept.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                self.assertEqual(re.findall(r"<w:t>(\w+)</w:t>", written), shown)
                self.assertEqual(len(re.findall("<w:sectPr[ />]", written)), sections)
                self.assertEqual(written.count("<w:fldChar "), fields)
        # The comment's text and its reference go: so do its range marks, once the command takes
        # the comment from the comments' story too, which no package could write without them.
        for name, start in {"the text and the reference": at["commented"],
                            "the reference alone": at["reference"]}.items():
            reference = {"ty": "ds", "bi": start, "ei": at["reference"] + 1}
            with self.subTest(name):
                response, target = self.apply(model, reference)
                self.assertEqual(response["retCode"], 1022, response)
                self.assertIn('("ds"): leaves the comment "000001" without a reference, though the '
                              "comments' story holds it", failure(response))
                self.assertFalse(target.exists())
            with self.subTest(name, comment="deleted too"):
                gone = at["comment"] - (at["reference"] + 1 - start)
                response, target = self.apply(model, reference,
                                              {"ty": "ds", "bi": gone, "ei": gone + 7})
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                    self.assertNotIn("word/comments.xml", package.namelist())
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertNotIn(tag, written)
        # A footnote deleted whole while its reference stays is refused, as the reference would
        # stay in the model's text and name nothing in the package; deleted with its reference,
        # none is written, and the paragraph keeps its text.
        note = {"ty": "ds", "bi": at["note end"] - 7, "ei": at["note end"] + 1}
        response, target = self.apply(model, note)
        self.assertEqual(response["retCode"], 1022, response)
        self.assertIn('("ds"): leaves the reference of the footnote "000002" at '
                      f'{at["note reference"]}, though the note is gone', failure(response))
        response, target = self.apply(model, note, {"ty": "ds", "bi": at["note reference"],
                                                    "ei": at["note reference"] + 1})
        self.assertEqual(response["retCode"], 0, response)
        with zipfile.ZipFile(target) as package:
            written = package.read("word/document.xml").decode()
        self.assertNotIn("footnoteReference", written)
        self.assertEqual(re.findall(r"<w:t>(\w+)</w:t>", written), texts)

    def test_apply_deletes_a_whole_comment_with_its_reference_and_marks(self):
        # The comment goes from the comments' story with its reference: the marks of the text that
        # it comments go with them, while the body keeps its text; part of its text takes none.
        # Without its reference it is refused, as the reference would stay in the model's text and
        # name nothing in the package.
        model, at = self.marks_model()
        texts = ["field", "1", "control", "commented", "first", "second", "cell", "last"]
        comment = {"ty": "ds", "bi": at["comment"], "ei": at["comment"] + 7}
        response, target = self.apply(model, comment)
        self.assertEqual(response["retCode"], 1022, response)
        self.assertIn(f'("ds"): leaves the reference of the comment "000001" at {at["reference"]}, '
                      "though the comment is gone from the comments' story", failure(response))
        reference = {"ty": "ds", "bi": at["reference"], "ei": at["reference"] + 1}
        cases = {"the comment whole with its reference": ([comment, reference], False),
                 "its text": ([{"ty": "ds", "bi": at["comment"] + 1, "ei": at["comment"] + 5}],
                              True)}
        for name, (mutations, kept) in cases.items():
            with self.subTest(name):
                response, target = self.apply(model, *mutations)
                self.assertEqual(response["retCode"], 0, response)
                self.assertNotIn("Invalid Comment", response["retMsg"])
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertEqual(tag in written, kept, tag)
                self.assertEqual(re.findall(r"<w:t>(\w+)</w:t>", written), texts)
                snapshot = json.loads(target.with_name("applied.docx.json").read_text())
                kinds = {m.get("mt", m.get("rt")) for m in snapshot["commands"][0]["mutations"]}
                self.assertEqual({"commentRef", "commentRange"} <= kinds, kept)

    def test_apply_empties_the_document_and_passes_over_blank_lines(self):
        model = self.folder / "hello.json"
        docx.write(self.folder / "hello.docx", docx.paragraphs("Hello"))
        job(IMPORT, src_path=self.folder / "hello.docx", dst_path=model, out_type=JSON)
        whole = model.read_text().strip()
        length = len(json.loads(whole)["commands"][0]["mutations"][0]["s"])
        everything = json.dumps({"commands": [{"type": "DocDeleteText", "mutations": [
            {"ty": "ds", "bi": 0, "ei": length, "bl": length}]}]})
        world = json.dumps(WORLD)
        cases = {
            "the whole text deleted": ([whole, everything], "\n", []),
            "and a later line making the document anew": ([whole, everything, whole], "\n",
                                                          ["Hello"]),
            "a blank line of a file of CR LF lines": ([whole, "", world], "\r\n", ["Hello 世界"]),
            "a line of spaces and tabs": ([whole, " \t ", world], "\n", ["Hello 世界"]),
        }
        for name, (lines, end, shown) in cases.items():
            with self.subTest(name):
                source = self.write("revisions.txt", end.join(lines) + end)
                target = self.folder / "applied.docx"
                response = job(APPLY, src_path=source, dst_path=target)
                self.assertEqual(response["retCode"], 0, response)
                with zipfile.ZipFile(target) as package:
                    written = package.read("word/document.xml").decode()
                self.assertEqual(re.findall(r"<w:t>([^<]+)</w:t>", written), shown)
                self.assertRegex(written, "<w:p[ >/].*<w:sectPr[ >/]")
                # The model beside the package is a document that the export writes as well.
                again = self.folder / "again.docx"
                exported = job(EXPORT, src_path=target.with_name("applied.docx.json"),
                               dst_path=again)
                self.assertEqual(exported["retCode"], 0, exported)

    def test_apply_says_where_an_insertion_lies_past_the_end(self):
        model = self.table_model()
        response, _ = self.apply(model, {"ty": "is", "bi": 5, "s": "x"},
                                 {"ty": "is", "bi": 999, "s": "x"})
        self.assertEqual(response["retCode"], 1022)
        self.assertIn(f"line 2 of {self.folder / 'revisions.txt'}: command 0 cannot be executed: "
                      'mutation 1 ("is"): insert pos is invalid: 999 is past the end of the text, '
                      "38 long", failure(response))

    def structures_model(self):
        """A model of block-level content controls in the body, a table cell, a header and a
        footnote, each between two paragraphs; a table whose first column merges its first two
        cells, and whose last cell holds a nested table and then "tail"; a field; and where their
        marks lie in the text, by the text of each control ("body", "cell", "header", "note")."""
        control = ('<w:sdt><w:sdtPr/><w:sdtContent>' + docx.paragraphs("{}") + "</w:sdtContent>"
                   "</w:sdt>").format
        header = docx.header("rId5", "head", body=control("in header") + docx.paragraphs("hend"))
        section = '<w:headerReference w:type="default" r:id="rId5"/>'
        notes = docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                          f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                          + docx.paragraphs("nfirst") + control("in note") + docx.paragraphs("nend")
                          + "</w:footnote></w:footnotes>")
        merged = '<w:tcPr><w:vMerge w:val="restart"/></w:tcPr>', "<w:tcPr><w:vMerge/></w:tcPr>", ""
        grid = '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
        nested = ('<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc>'
                  + docx.paragraphs("inner") + "</w:tc></w:tr></w:tbl>")
        seconds = (docx.paragraphs("r1"), control("in cell") + docx.paragraphs("r2"),
                   nested + docx.paragraphs("tail"))
        rows = "".join(f"<w:tr><w:tc>{merged[i]}{docx.paragraphs(f'm{i}')}</w:tc><w:tc>"
                       f"{seconds[i]}</w:tc></w:tr>" for i in range(3))
        field = "".join(f"<w:r>{part}</w:r>" for part in (
            '<w:fldChar w:fldCharType="begin"/>', "<w:instrText> PAGE </w:instrText>",
            '<w:fldChar w:fldCharType="separate"/>', "<w:t>1</w:t>",
            '<w:fldChar w:fldCharType="end"/>'))
        body = (docx.paragraphs("before") + control("in body") + docx.paragraphs("after")
                + f"<w:tbl>{grid}{rows}</w:tbl>"
                + f'<w:p><w:r><w:t>see</w:t></w:r>{field}<w:r><w:footnoteReference w:id="1"/>'
                "</w:r></w:p>" + docx.paragraphs("last"))
        source = docx.write(self.folder / "structures.docx", body, parts=[header, notes],
                            section=section)
        model = self.folder / "structures.json"
        self.assertEqual(job(IMPORT, src_path=source, dst_path=model, out_type=JSON)["retCode"], 0)
        text = json.loads(model.read_text())["commands"][0]["mutations"][0]["s"]
        controls = {}
        for place in ("body", "cell", "header", "note"):
            inside = text.index("in " + place)
            controls[place] = (text.rindex("\x03", 0, inside), text.index("\x04", inside))
        return model, text, controls

    def test_apply_lets_a_block_control_take_the_text_beside_its_marks_in_its_paragraphs(self):
        # Each was refused: the export would write the text inside the control, or the control
        # inside a paragraph.
        model, text, controls = self.structures_model()
        for place, (start, end) in controls.items():
            edits = {
                "backspace at the start of its first paragraph": (
                    {"ty": "ds", "bi": start - 1, "ei": start}, "its start mark moving"),
                "text typed just before its start mark": (
                    {"ty": "is", "bi": start, "s": "x"}, "its start mark moving"),
                # The end mark stands before the mark of the control's last paragraph.
                "the paragraph mark just behind its end mark": (
                    {"ty": "ds", "bi": end + 1, "ei": end + 2}, "its end mark moving"),
                "text typed between its end mark and that paragraph mark": (
                    {"ty": "is", "bi": end + 1, "s": "x"}, "its end mark moving"),
            }
            for name, (edit, said) in edits.items():
                if place == "cell" and name.startswith("backspace"):
                    continue  # That takes the cell break in front of it, and the cell.
                with self.subTest(place=place, edit=name):
                    response, target = self.apply(model, edit)
                    self.assertEqual(response["retCode"], 0, (text[start - 3:end + 4], response))
                    self.assertIn(f"the control takes it, {said}", response["retMsg"])
                    written = json.loads(pathlib.Path(f"{target}.json").read_text())
                    read, problem = read_back.import_model(target, self.folder / "again.json",
                                                           self.folder / "copies")
                    self.assertIsNone(problem)
                    self.assertEqual(read_back.differences(written, read), [])

    def test_apply_refuses_tables_rows_and_lone_marks_that_the_export_cannot_write(self):
        model, text, _ = self.structures_model()
        table, table_end = text.index("\x1a"), text.index("\x1bsee") + 1
        first_row = text.index("\x06", table) + 1
        begin, end = text.index("\x13"), text.index("\x15") + 1
        see = text.index("see")
        refused = {
            "every row of a table, not its marks": ([{"ty": "ds", "bi": table + 1,
                                                      "ei": table_end - 1}],
                                                    f"leaves the table at [{table}, {table + 2}) "
                                                    "without a row"),
            "every cell of a row, not its break": ([{"ty": "ds", "bi": table + 1,
                                                     "ei": first_row - 1}], "leaves the row break"),
            "a lone field begin": ([{"ty": "is", "bi": see, "s": "\x13"}],
                                   "leaves a lone begin mark of a field"),
            "a lone cell break": ([{"ty": "is", "bi": see, "s": "\x07"}], "leaves a lone cell break"),
            "a lone section break": ([{"ty": "is", "bi": see, "s": "\x0f"}],
                                     "leaves a lone section break"),
            "a lone control start": ([{"ty": "is", "bi": see, "s": "\x03"}],
                                     "leaves a lone start mark of a content control"),
            "a lone math start": ([{"ty": "is", "bi": see, "s": "\x16"}],
                                  "leaves a lone start mark of a math object"),
            "a lone note reference": ([{"ty": "is", "bi": see, "s": "\x02"}],
                                      "leaves a lone note reference"),
            "a lone comment reference": ([{"ty": "is", "bi": see, "s": "\x05"}],
                                         "leaves a lone comment reference"),
            "a lone story start": ([{"ty": "is", "bi": see, "s": "\x1c"}],
                                   "leaves a lone start mark of a sub-story"),
            "a lone table start": ([{"ty": "is", "bi": see, "s": "\x1a"}],
                                   "leaves a lone start mark of a table"),
            "a deleted field's characters typed back": (
                [{"ty": "ds", "bi": begin, "ei": end}, {"ty": "is", "bi": begin,
                                                        "s": text[begin:end]}],
                "mutation 1 (\"is\"): leaves a lone begin mark of a field"),
        }
        for name, (mutations, why) in refused.items():
            with self.subTest(name):
                response, target = self.apply(model, *mutations)
                self.assertEqual(response["retCode"], 1022, response)
                self.assertIn(why, failure(response))
                self.assertFalse(target.exists())

    def test_apply_repairs_a_merge_and_a_cell_that_plainly_need_it(self):
        model, text, _ = self.structures_model()
        table = text.index("\x1a")
        first_row = text.index("\x06", table) + 1
        tail = text.index("tail")
        repairs = {
            "the row that starts a vertical merge": (table + 1, first_row, "starts the merge now"),
            "the paragraph behind a nested table in a cell": (tail, tail + 5,
                                                              "a paragraph is added behind"),
        }
        for name, (start, end, said) in repairs.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "ds", "bi": start, "ei": end})
                self.assertEqual(response["retCode"], 0, response)
                self.assertIn(said, response["retMsg"])
                with zipfile.ZipFile(target) as package:
                    document = ElementTree.fromstring(package.read("word/document.xml"))
                outer = document.find(f"{W}body/{W}tbl")
                for cell in outer.iter(f"{W}tc"):
                    self.assertEqual(list(cell)[-1].tag, f"{W}p")
                first = outer.find(f"{W}tr/{W}tc/{W}tcPr/{W}vMerge")
                self.assertEqual(first.get(f"{W}val"), "restart")

    def test_apply_gives_a_return_typed_bare_the_properties_of_its_paragraph(self):
        # Typed without paragraph properties, a Return was written as a carriage return inside the
        # text of one paragraph, while the model held two.
        model = self.table_model()
        cases = {"inside a paragraph of the body": (3, ["bef", "ore"]),
                 "at the start of a cell": (8, ["", "a"]),
                 "at the end of a cell's paragraph": (9, ["a", ""]),
                 "at the end of the text": (29, ["after", ""])}
        for name, (at, paragraphs) in cases.items():
            with self.subTest(name):
                response, target = self.apply(model, {"ty": "is", "bi": at, "s": "\r"})
                self.assertEqual(response["retCode"], 0, response)
                # Nothing is lost, so it says nothing.
                self.assertNotIn("came without the properties of a paragraph", response["retMsg"])
                with zipfile.ZipFile(target) as package:
                    xml = package.read("word/document.xml").decode()
                self.assertNotIn("&#13;", xml)
                found = ["".join(t.text or "" for t in p.iter(f"{W}t"))
                         for p in ElementTree.fromstring(xml).iter(f"{W}p")]
                self.assertTrue(any(found[i:i + 2] == paragraphs for i in range(len(found))),
                                found)

    def test_an_export_fails_rather_than_leave_out_what_follows_a_broken_table(self):
        model = self.table_model()
        revision = json.loads(model.read_text())
        mutations = revision["commands"][0]["mutations"]
        # The properties of the table's start mark, or of its end mark, are gone.
        for start in (7, 22):
            with self.subTest(mark=start):
                broken = self.write("broken.json", json.dumps({"commands": [{
                    **revision["commands"][0],
                    "mutations": [m for m in mutations
                                  if not (m.get("mt") == "table" and m["bi"] == start)]}]}))
                target = self.folder / "broken.docx"
                response = job(EXPORT, src_path=broken, dst_path=target)
                self.assertEqual(response["retCode"], 15011, response)
                self.assertIn("the document cannot be written: the ", failure(response))
                self.assertFalse(target.exists())


if __name__ == "__main__":
    unittest.main()
