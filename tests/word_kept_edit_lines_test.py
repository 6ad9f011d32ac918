"""Edits over several lines applied through the real program: text typed beside the marks that
a control takes, its undo and redo, the keys typed after it and the ranges put over it land
where the editor's text puts them, and the package that apply writes, imported again, is the
model that it wrote beside it."""

import json
import pathlib
import unittest

import docx
import program
import read_back
from kept_edits import (BLOCK_CONTROLLED, CELL_CONTROLLED, COMMENTS, KeptEditsCase, ROW_CONTROLLED,
                        behind, bookmark, delete, insert, tracked)
from word_edit_judgement_test import typed_field

# Text typed beside the marks of a block, cell or row control, which the control takes, its mark
# moving over the text: (name, body, the typing, a mutation for the model's text). The editor that
# sends the lines keeps its own text, where the typing stands beside the mark, and sends its undo,
# redo and next keys in that text's positions. The moved mark shifted the typing by one place, so
# that the undo deleted the mark and was refused, and a second key went in front of the first.
TYPED_BESIDE_MARKS = [
    ("text typed behind the end mark of a block control", BLOCK_CONTROLLED,
     lambda t: insert(behind(t, "two\x04"), "xy")),
    ("text typed in front of the start mark of a block control", BLOCK_CONTROLLED,
     lambda t: insert(t.index("\x03"), "xy")),
    ("text typed behind the end mark of a cell's control", CELL_CONTROLLED,
     lambda t: insert(behind(t, "ger]\x04"), "xy")),
    ("Enter behind the end mark of a cell's control", CELL_CONTROLLED,
     lambda t: insert(behind(t, "ger]\x04"), "\r")),
    ("text typed in front of the start mark of a cell's control", CELL_CONTROLLED,
     lambda t: insert(behind(t, "Name\r\x07"), "xy")),
    ("text typed in front of the start mark of a row's control", ROW_CONTROLLED,
     lambda t: insert(t.index("\x03"), "xy")),
]

# Text typed beside the marks of a block control, which the control takes, then a deletion in the
# editor's text that reaches into the typed text from beside it and takes a paragraph mark but not
# the control's mark, or takes the control and the typed text whole: (name, body, the typing, the
# deletion's span in the editor's text; the typing may come with ranges over it). Carried past the
# moved mark, the first took the mark too, the second left it, and each was refused with 1022.
DELETED_BESIDE_MOVED_MARKS = [
    ("from inside text typed behind an end mark through the next paragraph mark",
     BLOCK_CONTROLLED, lambda t: insert(behind(t, "two\x04"), "xy"),
     lambda t: (t.index("xy") + 1, behind(t, "xy\r"))),
    ("from the paragraph in front into text typed in front of a start mark",
     BLOCK_CONTROLLED, lambda t: insert(t.index("\x03"), "xy"),
     lambda t: (t.index("xy") - 2, t.index("xy") + 1)),
    # The control deleted whole with the text that it took: the moved mark goes too.
    ("a control with the text typed behind its end mark", BLOCK_CONTROLLED,
     lambda t: insert(behind(t, "two\x04"), "xy"), lambda t: (t.index("\x03"), behind(t, "xy"))),
    ("a control with the text typed in front of its start mark", BLOCK_CONTROLLED,
     lambda t: insert(t.index("\x03"), "xy"), lambda t: (t.index("xy"), behind(t, "two\x04"))),
    # The control deleted whole without the text that it took, which stays: the moved mark goes
    # too, where the deletion was refused, taking one mark of the control.
    ("a control without the text typed behind its end mark", BLOCK_CONTROLLED,
     lambda t: insert(behind(t, "two\x04"), "xy"),
     lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    ("a control without the text typed in front of its start mark", BLOCK_CONTROLLED,
     lambda t: insert(t.index("\x03"), "xy"), lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    # The same where that text holds a mark or a range, which was refused.
    ("a control without the text typed behind its end mark, a line break among it",
     BLOCK_CONTROLLED, lambda t: insert(behind(t, "two\x04"), "x\x0by"),
     lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    ("a control without the text typed in front of its start mark, a line break among it",
     BLOCK_CONTROLLED, lambda t: insert(t.index("\x03"), "x\x0by"),
     lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    ("a control without a field typed in front of its start mark", BLOCK_CONTROLLED,
     lambda t: typed_field(t.index("\x03")), lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    ("a control without the text typed in front of its start mark, a bookmark over it",
     BLOCK_CONTROLLED,
     lambda t: [insert(t.index("\x03"), "xy"), bookmark(t.index("\x03"), t.index("\x03") + 2)],
     lambda t: (t.index("\x03"), behind(t, "two\x04"))),
    # Part of a control with its start mark, which the control keeps, as it is not deleted whole.
    ("text typed in front of a start mark, the mark and the text behind it", BLOCK_CONTROLLED,
     lambda t: insert(t.index("\x03"), "xy"), lambda t: (t.index("xy"), behind(t, "\x03one"))),
]

# Text typed beside the marks of a block or cell control, which the control takes, and a range
# over it put in by the next line, in the editor's positions: (name, body, where the text is typed,
# the range over [start, end)). The range was carried past the moved start mark as text inserted
# at its start, which it took in: a bookmark took the mark in, and a tracked insertion was refused.
RANGES_OVER_TAKEN_TEXT = [
    ("a bookmark over text typed in front of the start mark of a block control", BLOCK_CONTROLLED,
     lambda t: t.index("\x03"), bookmark),
    ("a tracked insertion of text typed in front of the start mark of a block control",
     BLOCK_CONTROLLED, lambda t: t.index("\x03"), tracked),
    ("a bookmark over text typed in front of the start mark of a cell's control", CELL_CONTROLLED,
     lambda t: behind(t, "Name\r\x07"), bookmark),
    ("a bookmark over text typed behind the end mark of a block control", BLOCK_CONTROLLED,
     lambda t: behind(t, "two\x04"), bookmark),
    ("a tracked insertion of text typed behind the end mark of a block control", BLOCK_CONTROLLED,
     lambda t: behind(t, "two\x04"), tracked),
]

# A paragraph deleted behind a table that ends a cell or a section, which apply adds again, as the
# package ends each with a paragraph: (name, body, the paragraph's text in the model's text, text
# typed in the same command beside a control's mark, which the control takes, or None). The added
# paragraph shifted what stands behind it by one place, and the editor, which holds the table
# without it, typed its next key one place short of where it meant; its undo gave the table its
# paragraph back beside the one added.
ENDED_IN_CELL = read_back.table(read_back.row(read_back.table(read_back.row(
    docx.paragraphs("n1"), docx.paragraphs("n2"))) + docx.paragraphs("tail"),
    docx.paragraphs("c"))) + docx.paragraphs("after")
ENDED_BY_TABLES = [
    ("the paragraph behind a nested table that ends a cell", ENDED_IN_CELL,
     lambda t: (t.index("tail"), behind(t, "tail\r")), None),
    ("the paragraph between a table and a section's break",
     docx.paragraphs("before") + read_back.table(read_back.row(
         docx.paragraphs("a"), docx.paragraphs("b")))
     + '<w:p><w:pPr><w:sectPr/></w:pPr></w:p>' + docx.paragraphs("after"),
     lambda t: (t.index("\x1b\r\x0f") + 1, t.index("\x1b\r\x0f") + 2), None),
    ("the paragraph behind a nested table, and text behind a block control's end mark",
     "<w:sdt><w:sdtPr/><w:sdtContent>" + docx.paragraphs("one", "two")
     + "</w:sdtContent></w:sdt>" + ENDED_IN_CELL,
     lambda t: (t.index("tail"), behind(t, "tail\r")), lambda t: (behind(t, "two\x04"), "xy")),
    ("the paragraph behind a nested table, and text in front of a block control's start mark",
     ENDED_IN_CELL + "<w:sdt><w:sdtPr/><w:sdtContent>" + docx.paragraphs("one", "two")
     + "</w:sdtContent></w:sdt>" + docx.paragraphs("end"),
     lambda t: (t.index("tail"), behind(t, "tail\r")), lambda t: (t.index("\x03"), "xy")),
]

# Block controls, nested in one another, and the paragraph mark between their end marks and the
# paragraph behind them, or between the paragraph in front of them and their start marks, that
# Backspace or Delete takes: the paragraph joins the control's last paragraph or its first, the
# marks moving over its text: (name, body, the paragraph mark deleted, what the join reads).
# The undo, which types the paragraph mark back beside the marks as the editor holds them, put
# back the end mark of one control alone, no nested ones and no start mark: the paragraph stayed in
# the controls.
CONTROL = "<w:sdt><w:sdtPr/><w:sdtContent>{}</w:sdtContent></w:sdt>"
AFTER = docx.paragraphs("after", "end")
JOINED_TO_CONTROLS = [
    ("behind one control", CONTROL.format(docx.paragraphs("one", "two")) + AFTER,
     lambda t: t.index("after") - 1, "twoafter\x04"),
    ("behind two controls, one inside the other's last paragraph",
     CONTROL.format(docx.paragraphs("one") + CONTROL.format(docx.paragraphs("two"))) + AFTER,
     lambda t: t.index("after") - 1, "twoafter\x04\x04"),
    ("behind three controls about one paragraph",
     CONTROL.format(CONTROL.format(CONTROL.format(docx.paragraphs("two")))) + AFTER,
     lambda t: t.index("after") - 1, "twoafter\x04\x04\x04"),
    ("in front of one control", docx.paragraphs("before") + CONTROL.format(
        docx.paragraphs("one", "two")) + AFTER, lambda t: behind(t, "before"), "\x03beforeone"),
    ("in front of two controls, one inside the other's first paragraph",
     docx.paragraphs("before") + CONTROL.format(CONTROL.format(docx.paragraphs("one"))
                                                + docx.paragraphs("two")) + AFTER,
     lambda t: behind(t, "before"), "\x03\x03beforeone"),
]


class KeptEditLinesTest(KeptEditsCase):
    def test_a_paragraph_joined_to_controls_is_given_back_by_the_undo_of_the_join(self):
        for number, (name, body, mark, joined) in enumerate(JOINED_TO_CONTROLS):
            with self.subTest(name):
                folder, copies, model = self.imported(str(number), body)
                at = mark(read_back.text_of(model))
                join = read_back.line([delete(at, at + 1)])
                undo = read_back.line([insert(at, "\r")], "DocUndo")
                written = {}
                for kind, sent in {"joined": [join], "undone": [join, undo],
                                   "redone": [join, undo, read_back.line([delete(at, at + 1)],
                                                                         "DocRedo")]}.items():
                    response, applied = read_back.apply(folder / "in.json", sent, folder, copies)
                    self.assertEqual(response["retCode"], 0, f"{kind}: {response['retMsg'][-300:]}")
                    written[kind] = self.read_back(applied, folder, copies, kind)
                self.assertIn(joined, read_back.text_of(written["joined"]))
                self.assertEqual(read_back.differences(model, written["undone"]), [])
                self.assertEqual(read_back.text_of(written["redone"]),
                                 read_back.text_of(written["joined"]))

    def test_typing_that_a_control_takes_is_undone_and_redone_where_the_editor_typed_it(self):
        for number, (name, body, typing) in enumerate(TYPED_BESIDE_MARKS):
            with self.subTest(name):
                folder, copies, model = self.imported(str(number), body)
                typed = typing(read_back.text_of(model))
                at, text = typed["bi"], typed["s"]
                undo = read_back.line([delete(at, at + len(text))], "DocUndo")
                keys = [read_back.line([insert(at + n, key)]) for n, key in enumerate(text)]
                typed_line = read_back.line([typed])
                lines = {"typed": [typed_line], "undone": [typed_line, undo],
                         "redone": [typed_line, undo, read_back.line([typed], "DocRedo")],
                         "a key at a time": keys}
                written = {}
                for kind, sent in lines.items():
                    response, applied = read_back.apply(folder / "in.json", sent, folder, copies)
                    self.assertEqual(response["retCode"], 0, f"{kind}: {response['retMsg'][-300:]}")
                    written[kind] = self.read_back(applied, folder, copies, kind)
                text_of = read_back.text_of
                self.assertEqual(text_of(written["undone"]), text_of(model))
                self.assertEqual(text_of(written["redone"]), text_of(written["typed"]))
                self.assertEqual(text_of(written["a key at a time"]), text_of(written["typed"]))

    def test_a_deletion_beside_a_moved_mark_leaves_the_mark_as_the_editor_does(self):
        marks = str.maketrans("", "", "\x03\x04")
        for number, (name, body, typing, deletion) in enumerate(DELETED_BESIDE_MOVED_MARKS):
            with self.subTest(name):
                folder, copies, model = self.imported(f"beside{number}", body)
                text = read_back.text_of(model)
                made = typing(text)
                typed, *beside = made if isinstance(made, list) else [made]
                held = text[:typed["bi"]] + typed["s"] + text[typed["bi"]:]
                start, end = deletion(held)
                held = held[:start] + held[end:]
                lines = [read_back.line([typed] + beside), read_back.line([delete(start, end)])]
                response, applied = read_back.apply(folder / "in.json", lines, folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                written = json.loads(pathlib.Path(str(applied) + ".json").read_text())
                # The control keeps its two marks about what the editor's text holds, and a
                # range typed over the text holds it still.
                for over in (m for m in beside if m["ty"] == "ir"):
                    [(bi, ei)] = [(m["bi"], m["ei"]) for m in written["commands"][0]["mutations"]
                                  if m.get("id") == over["id"]]
                    self.assertEqual(read_back.text_of(written)[bi:ei], typed["s"])
                self.assertEqual(read_back.text_of(written).translate(marks), held.translate(marks))
                self.assertEqual(read_back.text_of(written).count("\x04"), held.count("\x04"))
                read, failure = read_back.import_model(applied, folder / "again.json", copies)
                self.assertIsNone(failure)
                self.assertEqual(read_back.differences(written, read), [])

    def test_a_range_of_the_next_line_over_text_that_a_control_takes_holds_that_text(self):
        for number, (name, body, typed_at, over) in enumerate(RANGES_OVER_TAKEN_TEXT):
            with self.subTest(name):
                folder, copies, model = self.imported(f"ranged{number}", body)
                at = typed_at(read_back.text_of(model))
                range_line = over(at, at + 2)
                lines = [read_back.line([insert(at, "xy")]), read_back.line([range_line])]
                response, applied = read_back.apply(folder / "in.json", lines, folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                written = self.read_back(applied, folder, copies)
                [(start, end)] = [(m["bi"], m["ei"]) for c in written["commands"]
                                  for m in c["mutations"]
                                  if m["ty"] == "ir" and m["id"] == range_line["id"]]
                self.assertEqual(read_back.text_of(written)[start:end], "xy")

    def test_keys_typed_behind_a_paragraph_that_apply_adds_land_where_the_editor_typed_them(self):
        for number, (name, body, paragraph, typing) in enumerate(ENDED_BY_TABLES):
            with self.subTest(name):
                folder, copies, model = self.imported(f"ended{number}", body)
                text = read_back.text_of(model)
                start, end = paragraph(text)
                deleted = text[:start] + text[end:]
                edit, undo = [delete(start, end)], [insert(start, text[start:end])]
                if typing is not None:
                    at, typed = typing(deleted)
                    deleted = deleted[:at] + typed + deleted[at:]
                    edit.append(insert(at, typed))
                    undo.insert(0, delete(at, at + len(typed)))
                redo = read_back.line(edit, "DocRedo")
                edit, undo = read_back.line(edit), read_back.line(undo, "DocUndo")
                # The lines sent, and the editor's text behind them.
                for kind, sent, held in (("deleted", [edit], deleted),
                                         ("undone", [edit, undo], text),
                                         ("redone", [edit, undo, redo], deleted)):
                    keys = [read_back.line([insert(held.index("after"), "X")])]
                    if typing is not None and kind != "undone":
                        # A key behind the typed text, which a moved mark and an added paragraph
                        # both shifted.
                        keyed = held.replace("after", "Xafter", 1)
                        keys.append(read_back.line([insert(keyed.index("xy") + 2, "Z")]))
                    response, applied = read_back.apply(folder / "in.json", sent + keys, folder,
                                                        copies)
                    self.assertEqual(response["retCode"], 0, f"{kind}: {response['retMsg'][-300:]}")
                    said = program.printed(response)
                    self.assertIn("a paragraph is added behind the table", said)
                    written = json.loads(pathlib.Path(str(applied) + ".json").read_text())
                    self.assertIn("Xafter", read_back.text_of(written), kind)
                    if len(keys) == 2:
                        self.assertIn("xyZ", read_back.text_of(written), kind)
                    if kind == "undone":
                        # The undo gives the table its paragraph back: the one added goes again.
                        keyed = held.replace("after", "Xafter", 1)
                        self.assertEqual(read_back.text_of(written), keyed)
                        self.assertIn("added behind a table at", said)
                    read, failure = read_back.import_model(applied, folder / "again.json", copies)
                    self.assertIsNone(failure)
                    self.assertEqual(read_back.differences(written, read), [], kind)

    def test_a_tracked_deletion_of_paragraph_marks_undone_and_redone_is_as_the_editor_shows(self):
        # Apply cuts the deletion at the marks, and the mark behind the typed one is left to a
        # deletion of that mark under an id of its own, which the undo of the first id left, so
        # that the paragraphs stood to be joined though the editor showed no deletion. Redone, the
        # deletion was cut again, and the mark held the same deletion twice. A deletion that goes
        # on over the text behind the last mark leaves that text a piece of its own, which the
        # undo takes too.
        folder, copies, model = self.imported("redone", docx.paragraphs("one", "two"))
        at = read_back.text_of(model).index("\r")
        deleted, mark = "STRevisionType_runDel", "STRevisionType_paraDel"
        for over, made in ((5, [deleted, mark, mark]), (7, [deleted, mark, mark, deleted])):
            with self.subTest(over=over):
                edit = read_back.line([insert(at, "a\rb\r"), tracked(at + 2, at + over, "runDel")])
                undo = read_back.line([{"ty": "dr", "rt": "revisionRange", "id": "50",
                                        "bi": at + 2, "ei": at + over}, delete(at, at + 4)],
                                      "DocUndo")
                redo = read_back.line([insert(at, "a\rb\r"),
                                       tracked(at + 2, at + over, "runDel")], "DocRedo")
                changes = {}
                for kind, sent in (("made", [edit]), ("undone", [edit, undo]),
                                   ("redone", [edit, undo, redo])):
                    response, applied = read_back.apply(folder / "in.json", sent, folder, copies)
                    self.assertEqual(response["retCode"], 0,
                                     f"{kind}: {response['retMsg'][-300:]}")
                    written = self.read_back(applied, folder, copies, kind)
                    changes[kind] = sorted((m["bi"], m["ei"], m["pr"]["revisionRange"]["type"])
                                           for c in written["commands"] for m in c["mutations"]
                                           if m["ty"] == "ir" and m["rt"] == "revisionRange")
                self.assertEqual(changes["undone"], [])
                self.assertEqual(changes["redone"], changes["made"])
                # The deletion sent over both marks deletes each: the package writes a deletion
                # of a mark in its paragraph's properties. The first came back kept.
                self.assertEqual([kind for _, _, kind in changes["made"]], made)

    def test_the_undo_of_a_deletion_that_the_read_back_test_draws_puts_its_ranges_back(self):
        # The undo drawn for a deletion typed the text back and left the ranges that the deletion
        # moved where it left them: a comment's range over the text's start stayed empty at 0,
        # and a bookmark kept the start or end that the deletion had moved to its edge.
        def ranges(model):
            return sorted((m["rt"], m["bi"], m["ei"]) for c in model["commands"]
                          for m in c["mutations"] if m.get("ty") == "ir")
        documents = {
            "commented at the start": ('<w:p><w:commentRangeStart w:id="7"/><w:commentRangeEnd '
                                       'w:id="7"/><w:r><w:t>one</w:t></w:r><w:r>'
                                       '<w:commentReference w:id="7"/></w:r></w:p>'),
            "commented": ('<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>one</w:t></w:r>'
                          '<w:commentRangeEnd w:id="7"/><w:r><w:t> two</w:t></w:r><w:r>'
                          '<w:commentReference w:id="7"/></w:r></w:p>'),
            "marked": ('<w:p><w:r><w:t>one </w:t></w:r><w:bookmarkStart w:id="0" w:name="top"/>'
                       '<w:r><w:t>two</w:t></w:r><w:bookmarkEnd w:id="0"/><w:r><w:t> three</w:t>'
                       "</w:r></w:p>"),
            "marked at the start": ('<w:p><w:bookmarkStart w:id="0" w:name="top"/><w:r><w:t>one'
                                    '</w:t></w:r><w:bookmarkEnd w:id="0"/><w:r><w:t> two</w:t>'
                                    "</w:r></w:p>")}
        for name, document, start, end in [
                ("a comment's whole range deleted from the start", "commented", 0, 3),
                ("a comment's range deleted into from inside it", "commented", 2, 6),
                # Apply gave the comment an empty range at its reference, which the range that
                # the undo put back was not inserted beside.
                ("a comment's whole range deleted with the text behind it", "commented", 0, 5),
                ("the first letter deleted behind a comment's empty range",
                 "commented at the start", 0, 1),
                ("a bookmark's start deleted from the text's start", "marked", 0, 5),
                ("a bookmark's end deleted", "marked", 5, 9),
                # The deletion left the bookmark empty, which the range put back took the place
                # of: it was dropped as one of an id already held.
                ("a bookmark's whole text deleted", "marked", 4, 7),
                ("a bookmark's whole text deleted from the start", "marked at the start", 0, 3)]:
            with self.subTest(name):
                folder = self.folder / name.replace(" ", "_").replace("'", "")
                folder.mkdir()
                copies = folder / "copies"
                source = docx.write(folder / "in.docx", documents[document],
                                    parts=COMMENTS if "commented" in document else [])
                model, failure = read_back.import_model(source, folder / "in.json", copies)
                self.assertIsNone(failure)
                edit = [delete(start, end)]
                undo = read_back.reverse(read_back.Places(model), edit)
                response, applied = read_back.apply(
                    folder / "in.json", [read_back.line(edit), read_back.line(undo, "DocUndo")],
                    folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                written = self.read_back(applied, folder, copies)
                self.assertEqual(read_back.text_of(written), read_back.text_of(model))
                self.assertEqual(ranges(written), ranges(model))

    def test_the_undo_of_a_range_that_took_an_empty_ones_place_gives_the_empty_one_back(self):
        # A range sent of an id whose range is empty takes its place; its undo, the deletion of
        # the id, took the range whole, where the document had held it empty.
        def ranges(model):
            return sorted((m["rt"], m["id"], m["bi"], m["ei"]) for c in model["commands"]
                          for m in c["mutations"] if m.get("ty") == "ir")
        marked = ('<w:p><w:r><w:t>one </w:t></w:r><w:bookmarkStart w:id="0" w:name="top"/>'
                  '<w:r><w:t>two</w:t></w:r><w:bookmarkEnd w:id="0"/><w:r><w:t> three</w:t>'
                  "</w:r></w:p>")
        empty = ('<w:p><w:r><w:t>one </w:t></w:r><w:bookmarkStart w:id="0" w:name="top"/>'
                 '<w:bookmarkEnd w:id="0"/><w:r><w:t>two three</w:t></w:r></w:p>')
        for name, document in (("an empty bookmark sent over text and undone", empty),
                               ("the deletion of its text undone and redone", marked)):
            with self.subTest(name):
                folder = self.folder / name.replace(" ", "_")
                folder.mkdir()
                copies = folder / "copies"
                source = docx.write(folder / "in.docx", document)
                model, failure = read_back.import_model(source, folder / "in.json", copies)
                self.assertIsNone(failure)
                if document is marked:
                    # Its undo types the text back and sends the bookmark over it again, after a
                    # deletion of the empty one: its redo is exact already.
                    first = read_back.line([delete(4, 7)])
                    edit = read_back.reverse(read_back.Places(model), [delete(4, 7)])
                    kind = "DocUndo"
                else:
                    bookmark = next(m for m in model["commands"][0]["mutations"]
                                    if m.get("rt") == "bookmarkRange")
                    first, edit, kind = None, [bookmark | {"bi": 4, "ei": 7}], "DocInsertText"
                before = [first] if first else []
                response, applied = read_back.apply(folder / "in.json", before, folder, copies)
                held = json.loads(pathlib.Path(f"{applied}.json").read_text()) if first else model
                undo = read_back.reverse(read_back.Places(held), edit)
                lines = before + [read_back.line(edit, kind), read_back.line(
                    undo, "DocRedo" if kind == "DocUndo" else "DocUndo")]
                response, applied = read_back.apply(folder / "in.json", lines, folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                written = self.read_back(applied, folder, copies)
                self.assertEqual(read_back.text_of(written), read_back.text_of(held))
                self.assertEqual(ranges(written), ranges(held))


if __name__ == "__main__":
    unittest.main()
