"""Tracked changes of text that apply judges down to the runs of a paragraph, through the real
program: changes put in across the edges of controls, fields and other changes, and text, paragraph
marks and structures typed or pasted in and beside them. Each is refused (1022, naming the line,
the command, the mutation and what it leaves), or its package, imported again, holds the text and
the changes of the model that apply wrote beside it, saying the repair that it makes."""

import json
import pathlib
import unittest

import read_back
from word_edit_judgement_test import (FormEdits, Repaired, between, control_span, pasted_apart,
                                      pasted_at, retyped, tracked)


def typed_result(text):
    """"12" typed at the start of the NUMPAGES field's result, as a tracked insertion."""
    at = between(text, "NUMPAGES \x14")
    return [{"ty": "is", "bi": at, "s": "12"}, tracked(at, at + 2)]


def straddling_control(text, model, behind=False):
    """A tracked insertion over the text before the run-level control, then the control cut and
    pasted with its start typed inside the change and its end behind it; or, `behind`, one over
    the text behind the control, which the control pasted so holds the start of."""
    start, end = control_span(text, "[Your")
    # The start and "[Your" before the space that ends the change, the rest behind the next one.
    middle = text.index(" ", start)
    return [[tracked(end, end + 3) if behind else tracked(0, start)],
            pasted_apart(text, model, start, end, middle)]


# Each case: a name, the lines behind the model of FORM (a function of its text and model), and
# what apply says, as in CASES of word_edit_judgement_test.py.
CASES = [
    # A move across the edge of another change was written in two pieces, which read back as two
    # moves.
    ("a tracked move over the start of a tracked deletion",
     lambda text, model: [[tracked(between(text, "pla"), between(text, "go"), "runMoveFrom")]],
     "across the start of the tracked change \"10\" at ["),
    ("a tracked move over the end of a tracked insertion",
     lambda text, model: [[tracked(between(text, "inse"), between(text, " pl"), "runMoveFrom")]],
     "across the end of the tracked change \"9\" at ["),
    ("a tracked move inside a tracked deletion",
     lambda text, model: [[tracked(between(text, "g"), between(text, "gon"), "runMoveFrom")]], None),
    # A field's result typed as a tracked insertion, then a deletion of the field's separator and
    # the start of that insertion: the insertion read back in two pieces.
    ("a tracked deletion over a field's separator and the start of its inserted result",
     lambda text, model: [typed_result(text), [tracked(between(text, "NUMPAGES "),
                                                       between(text, "NUMPAGES \x14") + 1,
                                                       "runDel", "51")]],
     "across the start of the tracked change \"50\" at ["),
    ("a tracked deletion over a field's separator and its whole inserted result",
     lambda text, model: [typed_result(text), [tracked(between(text, "NUMPAGES "),
                                                       between(text, "NUMPAGES \x14") + 2,
                                                       "runDel", "51")]], None),
    # The control was written as plain text, or came back with a change of its own inside it.
    ("a tracked insertion over a run-level control's start",
     lambda text, model: [[tracked(control_span(text, "[Your")[0] - 2,
                                   control_span(text, "[Your")[0] + 3)]],
     "mutation 0 (\"ir\"): leaves the tracked change \"50\" at ["),
    ("a tracked insertion from inside a run-level control to behind it",
     lambda text, model: [[tracked(control_span(text, "[Your")[1] - 3,
                                   control_span(text, "[Your")[1] + 2)]],
     "across the edge of the content control at"),
    ("a tracked insertion over a whole run-level control",
     lambda text, model: [[tracked(control_span(text, "[Your")[0] - 1,
                                   control_span(text, "[Your")[1] + 1)]], None),
    ("a tracked deletion over a whole run-level control",
     lambda text, model: [[tracked(*control_span(text, "[Your"), kind="runDel")]], None),
    # The export wrote a control that starts inside a tracked change and ends behind it as the
    # runs that the change holds, and lost it.
    ("a run-level control pasted across the end of a tracked insertion",
     straddling_control, "reaching past the end of the tracked change that holds its start"),
    # The change was written in two pieces, inside the control and behind it, which read back as
    # two changes.
    ("a run-level control pasted across the start of a tracked insertion",
     lambda text, model: straddling_control(text, model, behind=True),
     "leaves the tracked change \"50\" at [12, 22) across the edge of the content control at "
     "[5, 20)"),
    # A change over a paragraph mark came back as two, one on each side of it.
    ("a tracked insertion over a paragraph mark",
     lambda text, model: [[tracked(text.index("Hello") + 2, text.index("Hello") + 8)]],
     Repaired("the tracked change \"50\" at [")),
    # A tracked change that took the mark in came back as two, one on each side of it; the mark
    # typed inside an insertion, which is inserted too, stayed outside every change.
    ("Enter typed inside a tracked insertion",
     lambda text, model: [[{"ty": "is", "bi": between(text, "inse"), "s": "\r"}]],
     Repaired("the tracked change \"9\" at [30, 39) held the paragraph mark at 34, which the "
              "package writes only inside a paragraph: it is cut into the text before the mark "
              "and that behind it, and the mark takes the change \"2\" of a paragraph's mark")),
    # The insertion took the mark typed at its start in, as text typed at a range's start, and
    # gave it a change of its own; the mark, a paragraph of its own in front of the change, stays
    # out of it.
    ("Enter typed at the start of a tracked insertion",
     lambda text, model: [[{"ty": "is", "bi": text.index("inserted"), "s": "\r"}]],
     Repaired("the text typed at 30 holds the paragraph mark at 30: it stays out of the tracked "
              "change \"9\" that starts there")),
    ("a paragraph typed at the start of a tracked insertion",
     lambda text, model: [[{"ty": "is", "bi": text.index("inserted"), "s": "one\rtwo"}]],
     Repaired("the text typed at 30 holds the paragraph mark at 33: it stays out of the tracked "
              "change \"9\"")),
    ("two paragraphs typed inside a tracked deletion",
     lambda text, model: [[{"ty": "is", "bi": between(text, "go"), "s": "one\rtwo"}]],
     Repaired("the tracked change \"10\" at [")),
    ("Enter typed inside a tracked insertion, undone and redone",
     lambda text, model: [[{"ty": "is", "bi": between(text, "inse"), "s": "\r"}],
                          [{"ty": "ds", "bi": between(text, "inse"),
                            "ei": between(text, "inse") + 1}],
                          [{"ty": "is", "bi": between(text, "inse"), "s": "\r"}]],
     Repaired("the tracked change \"")),
    # A change of text that held a paragraph mark at its end, or that mark alone, lost it; one
    # whose text went, or inserted over none, stayed in the model alone.
    ("a tracked insertion ending with a paragraph mark",
     lambda text, model: [[tracked(text.index("Hello"), between(text, "Hello\r"))]],
     Repaired("held the paragraph mark at")),
    # Enter typed inside a change that ended with a paragraph mark cut it there, and the piece
    # behind, with an id of its own, kept that mark.
    ("Enter typed inside a tracked deletion ending with a paragraph mark",
     lambda text, model: [[tracked(text.index("Hello"), between(text, "Hello\r"), "runDel"),
                           {"ty": "is", "bi": between(text, "He"), "s": "\r"}]],
     Repaired("held the paragraph mark at")),
    ("a tracked insertion of a paragraph mark alone",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"))]],
     Repaired("held the paragraph mark alone")),
    ("a tracked deletion of a paragraph mark alone",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "runDel")]],
     Repaired("held the paragraph mark alone")),
    ("the whole text of a tracked insertion deleted",
     lambda text, model: [[{"ty": "ds", "bi": text.index("inserted"),
                            "ei": between(text, "inserted")}]],
     Repaired("holds no text, which the package cannot write")),
    ("a tracked insertion over no text",
     lambda text, model: [[tracked(between(text, "Hel"), between(text, "Hel"))]],
     Repaired("holds no text, which the package cannot write")),
    ("a tracked insertion over a cell break",
     lambda text, model: [[tracked(text.index("a1"), between(text, "a1\r\x07a"))]],
     "mutation 0 (\"ir\"): leaves the tracked change \"50\" at ["),
    # A cell's text cut and pasted back in front of a tracked deletion in the next cell, which
    # the cut left starting where it is pasted: the deletion took it in, cell break and all, and
    # it was refused.
    ("a cell's text pasted back in front of a tracked deletion",
     lambda text, model: [[tracked(text.index("a2"), between(text, "a2"), "runDel")],
                          retyped(model, text.index("a1"), text.index("a2"))],
     Repaired("the text typed at 101 holds the cell break at 104: it stays out of the tracked "
              "change \"50\" that starts there")),

    # A row pasted in front of a row whose first cell begins with a tracked insertion, as an
    # editor inserts a row above it: the insertion took the row in, and it was refused.
    ("a row pasted in front of a row that begins with a tracked insertion",
     lambda text, model: [[tracked(text.index("a1"), between(text, "a1"))],
                          pasted_at(model, text.index("a1"), between(text, "a2\r\x07\x06"),
                                    text.index("a1"))],
     Repaired("the text typed at 101 holds the cell break at 104: it stays out of the tracked "
              "change \"50\" that starts there")),
    # Pasted inside the deletion, the cut at its paragraph mark left the piece behind starting
    # on the cell break, which the package cannot hold in a change of text.
    ("a cell's text pasted inside a tracked deletion",
     lambda text, model: [[tracked(text.index("a2"), between(text, "a2"), "runDel")],
                          pasted_at(model, text.index("a1"), text.index("a2"),
                                    between(text, "a2") - 1)],
     "leaves the tracked change \"50\" at [105, 111) over the cell break at 109"),
    ("a change of a paragraph's mark over letters",
     lambda text, model: [[tracked(text.index("Hello"), between(text, "Hello"), "paraIns")]],
     "leaves the tracked change \"50\" of a paragraph's mark at ["),
    # The change took in the text typed in front of its mark, and came back on the mark alone.
    ("text typed in front of a paragraph mark whose insertion is tracked",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns")],
                          [{"ty": "ds", "bi": text.index("Hello"), "ei": between(text, "Hello")},
                           {"ty": "is", "bi": text.index("Hello"), "s": "a\rb"}]],
     Repaired("of a paragraph's mark took in the text at [")),
    ("a change of a paragraph's mark on its mark",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns")]],
     None),
    # The package holds one change of each kind of a paragraph's mark: the model kept both, and
    # one read back.
    ("two insertions of one paragraph mark",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns"),
                           tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns",
                                   "51")]],
     "leaves the tracked changes \"50\" and \"51\" of one kind on the paragraph mark at"),
    ("an insertion of text over a paragraph mark whose insertion is tracked",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns")],
                          [tracked(between(text, "Hello"), between(text, "Hello\r"), "runIns",
                                   "51")]],
     "leaves the tracked changes \"50\" and \"51\" of one kind on the paragraph mark at"),
    # A deletion of text ending with two paragraph marks is cut at the first, and the second,
    # alone behind it, made the mark's deletion: it went beside the one the mark had already.
    ("a deletion of text over two paragraph marks, the second deleted already",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hello"), "s": "\r"},
                           tracked(between(text, "Hello") + 1, between(text, "Hello") + 2,
                                   "paraDel", "51")],
                          [tracked(text.index("Hello"), between(text, "Hello") + 2, "runDel")]],
     "leaves the tracked changes \"50\" and \"51\" of one kind on the paragraph mark at"),
    ("an insertion and a deletion of one paragraph mark",
     lambda text, model: [[tracked(between(text, "Hello"), between(text, "Hello\r"), "paraIns"),
                           tracked(between(text, "Hello"), between(text, "Hello\r"), "paraDel",
                                   "51")]],
     None),
]


# A table of two rows, the second's first cell beginning with a tracked insertion.
ROWS = (read_back.P("before")
        + read_back.table(read_back.row(read_back.P("one"), read_back.P("two")),
                          read_back.row('<w:p><w:ins w:id="5" w:author="A" '
                                        'w:date="2027-01-01T00:00:00Z"><w:r><w:t>new</w:t></w:r>'
                                        "</w:ins><w:r><w:t> old</w:t></w:r></w:p>",
                                        read_back.P("four")))
        + read_back.P("after"))


class TrackedEditJudgementTest(FormEdits):
    def test_a_row_deleted_in_front_of_a_tracked_insertion_is_undone(self):
        # The undo types the row back where the insertion starts once the row is gone: with the
        # insertion put back where it stood, as the program's own undo does, or without it, as a
        # sender that leaves the ranges to the text sends it. It was refused ("leaves the tracked
        # change "5" at [8, 22) over the cell break at 12").
        model_path, model = self.imported("rows", ROWS)
        places = read_back.Places(model)
        first = read_back.text_of(model).index("one")
        deleted = [{"ty": "ds", "bi": first, "ei": first + len("one\r\x07two\r\x07\x06")}]
        undo = read_back.reverse(places, deleted)
        unedited = self.folder / "unedited"
        unedited.mkdir()
        self.assertEqual(read_back.judge(model_path, [], False, unedited, self.copies), "accepted")
        for name, sent in (("ranges put back", undo),
                           ("text alone", [m for m in undo if m["ty"] not in ("dr", "ir")])):
            with self.subTest(name):
                work = self.folder / name
                work.mkdir()
                lines = [read_back.line(deleted), read_back.line(sent, "DocUndo")]
                self.assertEqual(read_back.judge(model_path, lines, True, work, self.copies,
                                                 [read_back.Unedited(unedited / "read.json")]),
                                 "accepted")

    def test_each_edit_is_refused_or_written_as_its_model(self):
        self.assertCases(CASES)

    def test_enter_typed_inside_a_tracked_insertion_and_undone_gives_the_insertion_back(self):
        # The cut at the mark gave the text behind it an id of its own, which the undo left: the
        # insertion came back as two ("9" and "1"), where its sender holds one, and the change
        # that the cut gave the mark was said to be dropped. Twice Enter, and both undone, give it
        # back too.
        text = read_back.text_of(self.model)
        start, end = text.index("inserted"), between(text, "inserted")
        for name, typed in (("once", [start + 4]), ("twice", [start + 4, start + 7])):
            with self.subTest(name):
                lines = [[{"ty": "is", "bi": at, "s": "\r"}] for at in typed]
                lines += [[{"ty": "ds", "bi": at, "ei": at + 1}] for at in reversed(typed)]
                response, target = self.apply(lines)
                self.assertOutcome(response, target, 1 + len(lines), 0, None)
                # The change of each mark typed, which the cut made, goes with it unsaid.
                self.assertNotIn("holds no text", response["retMsg"])
                written = read_back.Places(
                    json.loads(pathlib.Path(str(target) + ".json").read_text()))
                self.assertEqual([(r["id"], r["bi"], r["ei"]) for r in written.ranges
                                  if start <= r["bi"] < end], [("9", start, end)])

    def test_a_change_that_the_command_puts_back_stands_where_it_is_put(self):
        # The cut and paste above with the deletion put back where it stood, as the undo of the
        # cut sends it: the change stands as sent, and no repair is said.
        text = read_back.text_of(self.model)
        a1, a2, end = text.index("a1"), text.index("a2"), between(text, "a2")
        lines = [[tracked(a2, end, "runDel")],
                 retyped(self.model, a1, a2) + [{"ty": "dr", "rt": "revisionRange", "id": "50",
                                                 "bi": a1, "ei": a1 + 2},
                                                tracked(a2, end, "runDel")]]
        response, target = self.apply(lines)
        self.assertOutcome(response, target, 3, 0, None)
        self.assertNotIn("stays out", response["retMsg"])
        written = read_back.Places(json.loads(pathlib.Path(str(target) + ".json").read_text()))
        self.assertIn((a2, end), [(r["bi"], r["ei"]) for r in written.ranges if r["id"] == "50"])


if __name__ == "__main__":
    unittest.main()
