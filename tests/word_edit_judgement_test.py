"""Edits that apply judges down to the runs of a paragraph, through the real program: each is refused
(1022, naming the line, the command, the mutation and what it leaves), or its package, imported
again, holds the text and the structure of the model that apply wrote beside it."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile

import docx
import program
import read_back
from read_back import field, footer, run_control

FORM = ("<w:p><w:r><w:t>Name: </w:t></w:r>" + run_control("<w:r><w:t>[Your Name]</w:t></w:r>")
        + "<w:r><w:t> end</w:t></w:r></w:p>"
        + "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>"
        # Tracked changes of runs, which the package writes inside one paragraph.
        + '<w:p><w:ins w:id="9" w:author="A" w:date="2027-01-01T00:00:00Z"><w:r><w:t>inserted'
        '</w:t></w:r></w:ins><w:r><w:t> plain </w:t></w:r><w:del w:id="10" w:author="A" '
        'w:date="2027-01-01T00:00:00Z"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>'
        # An equation that holds a fraction.
        + "<w:p>" + read_back.math(read_back.mrun("1+") + "<m:f><m:num>" + read_back.mrun("x")
                                   + "</m:num><m:den>" + read_back.mrun("2") + "</m:den></m:f>")
        + "</w:p>"
        # A VML shape, a picture anchor in a run of its own.
        + f'<w:p><w:r><w:t>shape</w:t></w:r><w:r><w:pict><v:rect xmlns:v="{docx.VML}" '
        'style="width:9pt;height:9pt"/></w:pict></w:r><w:r><w:t> behind</w:t></w:r></w:p>'
        + "<w:p><w:r><w:t>see </w:t></w:r>" + field(" NUMPAGES ", "2") + "</w:p>"
        + read_back.P("before")
        + read_back.table(read_back.row(read_back.P("a1"), read_back.P("a2")))
        + read_back.P("after")
        # Two sections that the package ends with a paragraph of their own, the second behind a
        # table: a section's break is written in its last paragraph's properties.
        + read_back.P("closing") + '<w:p><w:pPr><w:sectPr><w:footerReference w:type="default" '
        'r:id="rId7"/></w:sectPr></w:pPr></w:p>'
        + read_back.table(read_back.row(read_back.P("c1"), read_back.P("c2")))
        + "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + read_back.P("last")
        # The body ends with a table, behind which the import reads a paragraph.
        + read_back.table(read_back.row(read_back.P("d1"), read_back.P("d2"))))
PAGE_FOOTER = footer("rId6", "<w:p><w:r><w:t>Page </w:t></w:r>" + run_control(field(" PAGE ", "1"))
                     + "</w:p>")
# The first section's own footer, behind the page footer in the package's order.
CLOSING_FOOTER = docx.Part("footer2.xml", "footer+xml", "footer", "rId7",
                           f'<w:ftr xmlns:w="{docx.MAIN}">' + docx.paragraphs("closing footer")
                           + "</w:ftr>")


def between(text, before, after=""):
    """The position behind the first `before` (at the start of `after` behind it, if given)."""
    at = text.index(before) + len(before)
    return text.index(after, at) if after else at


def field_span(text, code):
    """The field whose code holds `code`: [its begin mark, behind its end mark)."""
    inside = text.index(code)
    return text.rindex("\x13", 0, inside), text.index("\x15", inside) + 1


def control_span(text, words):
    inside = text.index(words)
    return text.rindex("\x03", 0, inside), text.index("\x04", inside) + 1


def bookmark(start, end, name="b1"):
    return {"ty": "ir", "rt": "bookmarkRange", "bi": start, "ei": end, "id": name,
            "pr": {"bookmarkRange": {"id": name, "name": name}}}


# A drawing of a rectangle whose inline form lacks the extent that a reader needs.
SHAPE_WITHOUT_EXTENT = {"inlineKeyword": {"docPr": {"id": "000009", "name": "Shape 9"}, "graphic": {
    "graphicData": {"wsp": {"cNvSpPr": {}, "spPr": {}, "bodyPr": {}},
                    "uri": "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"}}}}


def typed_drawing(at, drawing):
    """A drawing's anchor typed at `at` with the properties `drawing`."""
    return [{"ty": "is", "bi": at, "s": "\x08"},
            {"ty": "mp", "mt": "drawing", "bi": at, "ei": at + 1, "pr": {"drawing": drawing}}]


class Repaired(str):
    """What apply says of a repair that it makes, writing a package that reads back as its
    model."""


LINE_BREAK = Repaired("which lies within a paragraph and cannot hold one: it is a line break")


def retyped(model, start, end):
    """A deletion of [start, end) and the same text typed back with the properties of its marks,
    as an editor sends a cut and a paste."""
    return [{"ty": "ds", "bi": start, "ei": end}] + read_back.Places(model).retyped(start, end)


def pasted_at(model, start, end, at):
    """The text at [start, end) copied and pasted at `at`, with the properties of its marks."""
    return [mutation | {"bi": mutation["bi"] + at - start}
            | ({"ei": mutation["ei"] + at - start} if "ei" in mutation else {})
            for mutation in read_back.Places(model).retyped(start, end)]


def typed_field(at, code=" PAGE ", result="1"):
    """A field typed whole at `at`, with the properties of its three marks, as an editor pastes
    one."""
    typed = "\x13" + code + "\x14" + result + "\x15"
    marks = ((at, "begin"), (at + 1 + len(code), "separate"), (at + len(typed) - 1, "end"))
    return [{"ty": "is", "bi": at, "s": typed}] + [
        {"ty": "mp", "mt": "field", "bi": mark, "ei": mark + 1,
         "pr": {"field": {"fldCharType": f"STFldCharType_{kind}"}}} for mark, kind in marks]


def tracked(start, end, kind="runIns", name="50"):
    """A tracked change of text inserted over [start, end), as an editor that tracks changes sends
    it."""
    return {"ty": "ir", "rt": "revisionRange", "bi": start, "ei": end, "id": name,
            "pr": {"revisionRange": {"id": name, "author": "B", "date": "1798761600000",
                                     "type": f"STRevisionType_{kind}"}}}


def changed(model, at, kind, **changes):
    """The properties of the mark at `at` of `kind` (a content control's or a math object's) as
    the model holds them, with `changes`, as an editor sends a change of them."""
    entry = next(m["pr"][kind] for m in read_back.Places(model).properties[at + 1]
                 if m.get("mt") == kind)
    return {"ty": "mp", "mt": kind, "bi": at, "ei": at + 1, "pr": {kind: entry | changes}}


def table_changed(model, at, **changes):
    """The properties of the table mark at `at` as the model holds them, with `changes` of the
    table's own (`tblPr`)."""
    made = changed(model, at, "table")
    table = made["pr"]["table"]
    table["tblPr"] = table.get("tblPr", {}) | changes
    return made


def other_range(kind, start, end, name="r1"):
    return {"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
            "pr": {kind: {"id": name}}}


def on_letter(text, kind, value):
    """The properties `value` of a `kind` of entry keyed on the "e" of "Hello"."""
    at = text.index("Hello") + 1
    return [[{"ty": "mp", "mt": kind, "bi": at, "ei": at + 1, "pr": {kind: value}}]]


def on_break(text, mark, value):
    """Paragraph properties `value` keyed on the first `mark` of `text`, a section or story
    break."""
    at = text.index(mark)
    return [{"ty": "mp", "mt": "paragraph", "bi": at, "ei": at + 1, "pr": {"paragraph": value}}]


def section_footer(text, name):
    """The first section's default footer pointed at the footer `name`, as a patch."""
    at = text.index("\x0f")
    return {"ty": "mp", "mt": "section", "bi": at, "ei": at + 1, "pr": {"section": {
        "footerReference": {"STHdrFtr_default": {"id": name, "type": "STHdrFtr_default"}}}}}


def fraction(text):
    """The start mark of the equation's fraction."""
    return text.index("\x16", text.index("1+"))


def split_control(model, start, end):
    """A deletion of the control at [start, end) and the control typed back with the properties
    of its marks, a paragraph mark (with a paragraph's properties) in the middle of its text."""
    typed = retyped(model, start, end)
    middle = (start + end) // 2
    typed[1]["s"] = typed[1]["s"][:middle - start] + "\r" + typed[1]["s"][middle - start:]
    for mutation in typed[2:]:
        if mutation["bi"] >= middle:
            mutation["bi"], mutation["ei"] = mutation["bi"] + 1, mutation["ei"] + 1
    return typed + [{"ty": "mp", "mt": "paragraph", "bi": middle, "ei": middle + 1,
                     "pr": {"paragraph": {}}}]


def pasted_apart(text, model, start, end, middle):
    """The structure at [start, end) cut and pasted in two pieces: [start, middle) one place in
    front of where it was, and the rest one place behind, so that the two characters beside it
    come inside it."""
    typed = retyped(model, start, end)
    shifts = ((start, middle, -1), (middle, end, 1))
    moved = [{"ty": "is", "bi": first + shift, "s": text[first:last]}
             for first, last, shift in shifts]
    for mutation in typed[2:]:
        for first, last, shift in shifts:
            bi, ei = max(mutation["bi"], first), min(mutation["ei"], last)
            if bi < ei:
                moved.append(mutation | {"bi": bi + shift, "ei": ei + shift})
    return [typed[0]] + moved


# Each case: a name, the lines behind the model (a function of its text and model), and what apply
# says: a substring of the refusal of the last line, None when it writes a package that reads back
# as its model, or the repair that it says it makes to write one.
CASES = [
    # A paragraph mark inside a control within a paragraph was written inside its text, and the
    # control's rest a second time; then it was refused. It is a line break there.
    ("Enter inside a run-level control's placeholder",
     lambda text, model: [[{"ty": "is", "bi": between(text, "[Y"), "s": "\r"}]], LINE_BREAK),
    ("two paragraphs typed at a run-level control's end",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Name]"), "s": "one\rtwo"}]],
     LINE_BREAK),
    ("Enter inside a footer's control that holds a PAGE field",
     lambda text, model: [[{"ty": "is", "bi": field_span(text, " PAGE ")[0], "s": "\r"}]],
     LINE_BREAK),
    ("Enter inside a footer's control, in front of its PAGE field's result",
     lambda text, model: [[{"ty": "is", "bi": between(text, " PAGE \x14"), "s": "\r"}]],
     LINE_BREAK),
    # Typed with changes tracked, the mark's insertion stayed on the line break, and was lost.
    ("Enter typed with changes tracked inside a run-level control's placeholder",
     lambda text, model: [[{"ty": "is", "bi": between(text, "[Y"), "s": "\r"},
                           tracked(between(text, "[Y"), between(text, "[Y") + 1, "paraIns")]],
     Repaired("the tracked change \"50\" of the paragraph mark at")),
    ("a run-level control typed back whole over two paragraphs",
     lambda text, model: [split_control(model, *control_span(text, "[Your"))], LINE_BREAK),
    # The paragraph properties reached the line break that Enter had made, and the job failed.
    ("Enter inside a run-level control's placeholder, its paragraph then centred",
     lambda text, model: [[{"ty": "is", "bi": between(text, "[Y"), "s": "\r"}],
                          [{"ty": "mp", "mt": "paragraph", "bi": between(text, "[Y"),
                            "ei": between(text, "[Y") + 1,
                            "pr": {"paragraph": {"jc": {"val": "STJcWml_center"}}}}]],
     Repaired("the paragraph properties sent onto the line break at 9 inside the content control "
              "at [6, 20) are dropped: it ends no paragraph of the package")),
    ("Enter inside an equation, its paragraph then centred",
     lambda text, model: [[{"ty": "is", "bi": between(text, "1"), "s": "\r"}],
                          [{"ty": "mp", "mt": "paragraph", "bi": between(text, "1"),
                            "ei": between(text, "1") + 1,
                            "pr": {"paragraph": {"jc": {"val": "STJcWml_center"}}}}]],
     Repaired("inside the equation at [50, 60) are dropped: it ends no paragraph of the package")),
    ("Enter inside a run-level control, undone and redone",
     lambda text, model: [[{"ty": "is", "bi": between(text, "[Y"), "s": "\r"}],
                          [{"ty": "ds", "bi": between(text, "[Y"), "ei": between(text, "[Y") + 1}],
                          [{"ty": "is", "bi": between(text, "[Y"), "s": "\r"}]], LINE_BREAK),
    ("paragraph properties on a letter",
     lambda text, model: [[{"ty": "mp", "mt": "paragraph", "bi": 1 + text.index("Hello"),
                            "ei": 2 + text.index("Hello"),
                            "pr": {"paragraph": {"jc": {"val": "STJcWml_center"}}}}]],
     "mutation 0 (\"mp\"): leaves paragraph properties on text at"),
    # The refusal named a break by the name of its code ("the LineBreak at 27").
    ("paragraph properties on a line break typed between letters",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x0b"},
                           {"ty": "mp", "mt": "paragraph", "bi": between(text, "Hel"),
                            "ei": between(text, "Hel") + 1, "pr": {"paragraph": {}}}]],
     "mutation 1 (\"mp\"): leaves paragraph properties on the line break at 27, which is not a "
     "paragraph mark"),
    ("paragraph properties on a field's begin mark",
     lambda text, model: [[{"ty": "mp", "mt": "paragraph", "bi": field_span(text, "NUMPAGES")[0],
                            "ei": field_span(text, "NUMPAGES")[0] + 1,
                            "pr": {"paragraph": {}}}]],
     "leaves paragraph properties on the begin mark of a field"),
    ("paragraph properties on a field's end mark",
     lambda text, model: [[{"ty": "mp", "mt": "paragraph", "bi": field_span(text, "NUMPAGES")[1] - 1,
                            "ei": field_span(text, "NUMPAGES")[1],
                            "pr": {"paragraph": {}}}]],
     "leaves paragraph properties on the end mark of a field"),
    # A section's or a story's break holds a paragraph entry that the package has no place for:
    # properties sent onto it are dropped, with a warning, and the rest of the command applied.
    ("paragraph properties on a section break",
     lambda text, model: [on_break(text, "\x0f", {"jc": {"val": "STJcWml_center"}})],
     Repaired("the paragraph properties sent onto the section break at 126 are dropped: it ends "
              "no paragraph of the package")),
    ("paragraph properties on a story break",
     lambda text, model: [on_break(text, "\x1e", {"ind": {"left": "720"}})],
     Repaired("the paragraph properties sent onto the story break at 158 are dropped")),
    # So do the marks of tables, rows and cells and of headers, footers, notes, comments and text
    # boxes, which the warning named none of.
    ("paragraph properties on a cell break",
     lambda text, model: [on_break(text, "\x07", {"jc": {"val": "STJcWml_center"}})],
     Repaired("the paragraph properties sent onto the cell break at 104 are dropped")),
    ("paragraph properties on a table's start mark",
     lambda text, model: [on_break(text, "\x1a", {"jc": {"val": "STJcWml_center"}})],
     Repaired("the paragraph properties sent onto the start mark of a table at 100 are dropped")),
    ("paragraph properties on a footer's start mark",
     lambda text, model: [on_break(text, "\x1c", {"ind": {"left": "720"}})],
     Repaired("the paragraph properties sent onto the start mark of a sub-story at 160 are "
              "dropped")),
    # The whole text deleted and typed back without its last story break was accepted, and its
    # package read back with the break that the export writes for each kind of story.
    ("the whole text typed back one story break short",
     lambda text, model: [[{"ty": "ds", "bi": 0, "ei": len(text)}]
                          + read_back.Places(model).retyped(0, len(text) - 1)],
     "leaves the text with 6 story breaks, without that of the story of the text boxes"),
    # The entry as the import made it, as an undo or a paste sends it back, changes nothing.
    ("a section break's own paragraph entry sent back",
     lambda text, model: [on_break(text, "\x0f", {"isPlaceholder": True})], None),
    # Properties of a row or a cell on another character were kept in the model and lost.
    ("row properties on a letter of a cell",
     lambda text, model: [[{"ty": "mp", "mt": "tableRow", "bi": text.index("a1"),
                            "ei": text.index("a1") + 1,
                            "pr": {"tableRow": {"cantSplit": {"val": True}}}}]],
     "mutation 0 (\"mp\"): leaves row properties on text at"),
    ("cell properties on a paragraph mark",
     lambda text, model: [[{"ty": "mp", "mt": "tableCell", "bi": text.index("\r"),
                            "ei": text.index("\r") + 1,
                            "pr": {"tableCell": {"vAlign": {"val": "STVerticalJc_center"}}}}]],
     "mutation 0 (\"mp\"): leaves cell properties on the paragraph mark at"),
    # The properties of an anchored object, a reference, a story or a sub-story on a letter were
    # kept in the model and lost.
    ("a drawing's properties on a letter", lambda text, model: on_letter(text, "drawing", {}),
     "leaves the properties of a drawing on text at"),
    ("a picture's properties on a letter", lambda text, model: on_letter(text, "picture", {}),
     "leaves the properties of a picture on text at"),
    ("an embedded object's properties on a letter",
     lambda text, model: on_letter(text, "embeddedObject", {}),
     "which is not the anchor of an embedded object: the export would lose them"),
    ("a comment reference's properties on a letter",
     lambda text, model: on_letter(text, "commentRef", {"id": "7"}),
     "leaves the properties of a comment's reference on text at"),
    ("a footnote reference's properties on a letter",
     lambda text, model: on_letter(text, "footnoteRef", {"id": "1"}),
     "leaves the properties of a footnote's reference on text at"),
    ("a header's properties on a letter", lambda text, model: on_letter(text, "headerContent", {}),
     "leaves the properties of a header on text at"),
    ("a text box's properties on a letter",
     lambda text, model: on_letter(text, "textboxContent", {}),
     "leaves the properties of a text box on text at"),
    ("a story's properties on a letter", lambda text, model: on_letter(text, "story", {}),
     "leaves the properties of a story on text at"),
    ("row and cell properties on their breaks",
     lambda text, model: [[{"ty": "mp", "mt": "tableRow", "bi": text.index("\x06"),
                            "ei": text.index("\x06") + 1,
                            "pr": {"tableRow": {"cantSplit": {"val": True}}}},
                           {"ty": "mp", "mt": "tableCell", "bi": text.index("\x07"),
                            "ei": text.index("\x07") + 1,
                            "pr": {"tableCell": {"vAlign": {"val": "STVerticalJc_center"}}}}]],
     None),
    ("a field deleted and typed back with its marks' properties",
     lambda text, model: [retyped(model, *field_span(text, "NUMPAGES"))], None),
    # Inside a tracked change the field's marks were written as nothing, and its code as text. Its
    # marks, sent without a level, were said to come with the level 0.
    ("a field typed whole inside a tracked insertion",
     lambda text, model: [typed_field(between(text, "inse"))],
     Repaired("came without a nesting level, and stands 1 deep: it takes the level of where it "
              "stands")),
    ("a field typed whole inside a tracked deletion",
     lambda text, model: [typed_field(between(text, "go"))], None),
    ("a run-level control deleted and typed back whole",
     lambda text, model: [retyped(model, *control_span(text, "[Your"))], None),
    ("a second separator typed into a field's result, with its properties",
     lambda text, model: [[{"ty": "is", "bi": field_span(text, "NUMPAGES")[1] - 1, "s": "\x14"},
                           {"ty": "mp", "mt": "field", "bi": field_span(text, "NUMPAGES")[1] - 1,
                            "ei": field_span(text, "NUMPAGES")[1],
                            "pr": {"field": {"fldCharType": "STFldCharType_separate"}}}]],
     "mutation 1 (\"mp\"): leaves the field at"),
    ("a second separator typed bare",
     lambda text, model: [[{"ty": "is", "bi": field_span(text, "NUMPAGES")[1] - 1,
                            "s": "\x14"}]],
     "mutation 0 (\"is\"): leaves a lone separator of a field"),
    # Behind Enter typed in the field's code, the walk of the result's paragraph met no begin mark
    # of the field, and took the second separator, which the package writes as it stands.
    ("a second separator typed into a field's result behind a paragraph mark in its code",
     lambda text, model: [[{"ty": "is", "bi": text.index("PAGES"), "s": "\r"}],
                          [{"ty": "is", "bi": field_span(text, "NUMPAGES")[1], "s": "\x14"},
                           {"ty": "mp", "mt": "field", "bi": field_span(text, "NUMPAGES")[1],
                            "ei": field_span(text, "NUMPAGES")[1] + 1,
                            "pr": {"field": {"fldCharType": "STFldCharType_separate"}}}]],
     "mutation 1 (\"mp\"): leaves the field at"),
    ("the paragraph mark before a table deleted and typed back in one command",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\x1a") - 3, "ei": text.index("\x1a")},
                           {"ty": "is", "bi": text.index("\x1a") - 3, "s": "x\r"}]], None),
    ("the paragraph mark before a table deleted alone",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\x1a") - 1, "ei": text.index("\x1a")}]],
     "mutation 0 (\"ds\"): leaves"),
    ("a bookmark over the last paragraph mark of a footer",
     lambda text, model: [[{"ty": "ir", "rt": "bookmarkRange", "bi": text.index("\r\x1d"),
                            "ei": text.index("\r\x1d") + 1, "id": "b1",
                            "pr": {"bookmarkRange": {"id": "b1", "name": "b1"}}}]],
     None),
    # An end between a section's last paragraph mark and its break came back behind the break.
    ("a bookmark over the last paragraph mark of a section",
     lambda text, model: [[bookmark(text.index("closing"), text.index("\r\x0f") + 1)]],
     "between the last paragraph mark of a section and its break"),
    ("a bookmark over a section's last paragraph mark, in a command that retypes a word",
     lambda text, model: [[{"ty": "ds", "bi": text.index("last"), "ei": between(text, "last")},
                           {"ty": "is", "bi": text.index("last"), "s": "last"},
                           bookmark(text.index("closing"), text.index("\r\x0f") + 1)]],
     "mutation 2 (\"ir\"): leaves the range \"b1\""),
    ("a bookmark's end left before a section's break by deleting the paragraph behind it",
     lambda text, model: [[bookmark(text.index("closing"), text.index("\r\x0f"))],
                          [{"ty": "ds", "bi": text.index("\r\x0f"),
                            "ei": text.index("\r\x0f") + 1}]],
     "mutation 0 (\"ds\"): leaves the range \"b1\""),
    ("a bookmark ending at a section's break behind a table",
     lambda text, model: [[bookmark(text.index("c1"), text.index("\x1b\r\x0f") + 1)]], None),
    # The package wrote a paragraph between a table and the break of the section that it ended.
    ("the paragraph between a table and a section's break deleted",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\x1b\r\x0f") + 1,
                            "ei": text.index("\x1b\r\x0f") + 2}]],
     Repaired("ended with a table: a paragraph is added behind the table")),
    ("the paragraph behind the document's last table deleted",
     lambda text, model: [[{"ty": "ds", "bi": text.rindex("\x1b\r\x0f") + 1,
                            "ei": text.rindex("\x1b\r\x0f") + 2}]],
     Repaired("ended with a table: a paragraph is added behind the table")),
    # A section left without a paragraph at the start of the text came back with one.
    ("the whole text of the first section deleted, its break kept",
     lambda text, model: [[{"ty": "ds", "bi": 0, "ei": text.index("\x0f")}]],
     "mutation 0 (\"ds\"): leaves the section break at 0 without the paragraph mark"),
    # In a document with controls the judgement of the package as exported, with a control's marks
    # placed, named a mark beside the edit that the edit had not touched ("a lone end mark of a
    # sub-story" for a tab typed behind the footer).
    ("a tab typed behind a footer's end mark",
     lambda text, model: [[{"ty": "is", "bi": between(text, "\r\x1d"), "s": "\t"}]],
     "mutation 0 (\"is\"): leaves text at"),
    ("a note reference typed behind a footer's end mark",
     lambda text, model: [[{"ty": "is", "bi": between(text, "\r\x1d"), "s": "\x02"}]],
     "mutation 0 (\"is\"): leaves a lone note reference at"),
    ("Enter typed between letters",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\r"}]], None),
    # Run properties sent onto the breaks of sections and stories and onto the marks of footers,
    # which the package writes in no run, stayed in the model alone.
    ("the whole text from a paragraph to the end made bold",
     lambda text, model: [[{"ty": "mp", "mt": "run", "bi": text.index("closing"),
                            "ei": len(text), "pr": {"run": {"b": {"val": True}}}}]],
     Repaired("marks that the package writes in no run, the first at")),
    ("a footer made italic with its marks",
     lambda text, model: [[{"ty": "mp", "mt": "run", "bi": text.rindex("\x1c", 0, text.index(
         "Page ")), "ei": text.index("\x1d", text.index("Page ")) + 1,
                            "mm": "insert", "pr": {"run": {"i": {"val": True}}}}]],
     Repaired("are dropped")),
    # The warning of a single mark counted it as "1 marks".
    ("a section's break alone made bold",
     lambda text, model: [[{"ty": "mp", "mt": "run", "bi": text.index("\x0f"),
                            "ei": text.index("\x0f") + 1, "pr": {"run": {"b": {"val": True}}}}]],
     Repaired("the run properties sent onto the mark at")),
    # A section's break typed behind bold text took its bold in the model, as typed text takes
    # that of the text before it, and the package has no run to write it in.
    ("a section's break cut and pasted back behind bold text, with its marks' properties alone",
     lambda text, model: [[{"ty": "mp", "mt": "run", "bi": text.index("closing"),
                            "ei": between(text, "closing"), "pr": {"run": {"b": {"val": True}}}}],
                          [mutation for mutation in retyped(
                              model, between(text, "clos"),
                              text.index("\x0f", text.index("closing")) + 1)
                           if mutation.get("mt") != "run"]],
     Repaired("the run properties sent onto the mark at")),
    # The new paragraph mark took the bold of the text in the model, and the package wrote it
    # with its paragraph's run properties alone.
    ("Enter typed inside bold text",
     lambda text, model: [[{"ty": "mp", "mt": "run", "bi": text.index("Hello"),
                            "ei": text.index("Hello") + 5, "pr": {"run": {"b": {"val": True}}}}],
                          [{"ty": "is", "bi": between(text, "Hel"), "s": "\r"}]], None),
    ("a lone cell break",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x07"}]],
     "mutation 0 (\"is\"): leaves a lone cell break"),
    # A footer that no section named any more was left out of the package.
    ("the break of a section with a footer of its own deleted",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\r\x0f") + 1,
                            "ei": text.index("\r\x0f") + 2}]], None),
    # The end of a range whose text at the start of the document went was written before its start,
    # and the range left the package.
    ("the text of a bookmark at the start of the document deleted",
     lambda text, model: [[bookmark(0, 3)], [{"ty": "ds", "bi": 0, "ei": 3}]], None),
    # A math object typed back whole inside an equation, in one run with the text before it, was
    # written as that text.
    ("a fraction cut and pasted inside an equation",
     lambda text, model: [retyped(model, text.index("1+"), between(text, "1+\x16x\x172\x17"))],
     None),
    # A picture typed back in one run with the text behind it was written as that text.
    ("a picture cut and pasted with the text behind it",
     lambda text, model: [retyped(model, text.index("\x12"), between(text, "\x12 beh"))], None),
    # A footer deleted whole while its section named it was written as an empty footer.
    ("a footer deleted whole, its section's reference kept",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\x1cPage"),
                            "ei": text.index("\x1d", text.index("\x1cPage")) + 1}]],
     "mutation 0 (\"ds\"): leaves the footer \"000002\" that the section ending at"),
    # A section's reference pointed at no footer of the document was written as an empty footer,
    # which read back as a story that the model lacks.
    ("a section's footer pointed at a footer that the document does not hold",
     lambda text, model: [[section_footer(text, "000099")]],
     "mutation 0 (\"mp\"): leaves the section ending at 126 naming the footer \"000099\", which "
     "the document does not hold: the export would write an empty footer for it"),
    ("a section's footer pointed at the other section's footer",
     lambda text, model: [[section_footer(text, "000002")]], None),
    ("a section's footer removed",
     lambda text, model: [[{"ty": "mp", "mt": "section", "bi": text.index("\x0f"),
                            "ei": text.index("\x0f") + 1, "pr": {"section": {
                                "footerReferenceMapOp": {"opType": "Delete",
                                                         "opKey": "STHdrFtr_default"}}}}]], None),
    ("a footer's text deleted, its last paragraph kept",
     lambda text, model: [[{"ty": "ds", "bi": text.index("\x1cPage") + 1,
                            "ei": text.index("\r\x1d", text.index("\x1cPage"))}]], None),
    # A NUL in a run was kept in the model and left out of the package.
    ("a NUL typed between letters",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "a\x00b"}]],
     "mutation 0 (\"is\"): leaves the character U+0000 at"),
    ("a lone picture anchor",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x12"}]],
     "leaves a lone anchor of a picture at"),
    # Ranges that the package has no place for were kept in the model and lost.
    ("a permission range",
     lambda text, model: [[other_range("permissionRange", 0, 4)]],
     "mutation 0 (\"ir\"): leaves the permission range \"r1\" at [0, 4)"),
    ("a quote",
     lambda text, model: [[other_range("quoteRange", 0, 4)]],
     "mutation 0 (\"ir\"): leaves the quote \"r1\" at [0, 4)"),
    ("a comment's range that no reference names",
     lambda text, model: [[other_range("commentRange", 0, 4)]],
     "of a comment that no reference names"),
    # A range insertion that carries no range, a bookmark of no name, and a tracked change of no id
    # or of no type, were accepted and written nowhere, or without the name or the id that the
    # package requires.
    ("a bookmark's range named, with no properties",
     lambda text, model: [[{"ty": "ir", "rt": "bookmarkRange", "bi": 0, "ei": 4, "id": "r1"}]],
     "range is invalid: it carries no range of its kind \"bookmarkRange\" in its properties"),
    ("a bookmark of no name",
     lambda text, model: [[{"ty": "ir", "rt": "bookmarkRange", "bi": 0, "ei": 4, "id": "q",
                            "pr": {"bookmarkRange": {"id": "q"}}}]],
     "range is invalid: it carries a bookmark of no name, which the package writes only with its "
     "name"),
    ("a range of no kind, with empty properties",
     lambda text, model: [[{"ty": "ir", "bi": 0, "ei": 4, "id": "r1", "pr": {}}]],
     "range is invalid: it carries no range in its properties"),
    ("a tracked change of no id",
     lambda text, model: [[{name: value for name, value in tracked(0, 4).items() if name != "id"}
                           | {"pr": {"revisionRange": {"author": "B",
                                                       "type": "STRevisionType_runIns"}}}]],
     "leaves a tracked change of no id at [0, 4), which the package writes only with its id"),
    ("a tracked change of no type",
     lambda text, model: [[tracked(0, 4) | {"pr": {"revisionRange": {"id": "50", "author": "B"}}}]],
     "leaves the tracked change \"50\" at [0, 4) of no type, which the package writes only as an "
     "insertion, a deletion or a move"),
    # A reference typed with its range, naming no comment of the comments' story, was kept in the
    # model and left out of the package.
    ("a comment's reference and range, of no comment",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x05"},
                           {"ty": "mp", "mt": "run", "bi": between(text, "Hel"),
                            "ei": between(text, "Hel") + 1, "pr": {"run": {"isPlaceholder": True}},
                            "mm": "insert"},
                           {"ty": "mp", "mt": "commentRef", "bi": between(text, "Hel"),
                            "ei": between(text, "Hel") + 1, "pr": {"commentRef": {"id": "r1"}}},
                           other_range("commentRange", 0, between(text, "Hel"))]],
     "leaves a lone comment reference at"),
    # Properties set on the mark that the package does not write them with were lost.
    ("a control's properties on its end mark",
     lambda text, model: [[changed(model, control_span(text, "[Your")[1] - 1, "sdt",
                                   sdtPr={"alias": {"val": "Name"}})]], None),
    # The export wrote the control by its end mark's type, and failed the job.
    ("a row control's type on the end mark of a control within a paragraph",
     lambda text, model: [[changed(model, control_span(text, "[Your")[1] - 1, "sdt",
                                   type={"val": "STSdtType_row"})]],
     "mutation 0 (\"mp\"): leaves the content control at [6, 19) with the type of a row-level "
     "control on its end mark, where its start mark has that of a control within a paragraph"),
    ("a control's properties on its start mark",
     lambda text, model: [[changed(model, control_span(text, "[Your")[0], "sdt",
                                   sdtPr={"alias": {"val": "Name"}})]],
     "mutation 0 (\"mp\"): leaves the properties of a content control on its start mark"),
    # A table's own properties are written with its end mark: on its start mark the model kept
    # them, and the package read back a table without them.
    ("a table's alignment on its end mark",
     lambda text, model: [[table_changed(model, text.index("\x07\x06\x1b", text.index("a2")) + 2,
                                         jc={"val": "STJcTable_center"})]], None),
    ("a table's alignment on its start mark",
     lambda text, model: [[table_changed(model, text.rindex("\x1a", 0, text.index("a1")),
                                         jc={"val": "STJcTable_center"})]],
     "mutation 0 (\"mp\"): leaves table properties on the start mark of the table at"),
    ("a fraction's kind on its start mark",
     lambda text, model: [[changed(model, fraction(text), "math",
                                   fPr={"type": {"val": "STFType_lin"}})]], None),
    ("an argument's size on its end mark",
     lambda text, model: [[changed(model, fraction(text) + 2, "math",
                                   argPr={"argSz": {"val": 1}})]], None),
    ("an argument's size on a math object's start mark",
     lambda text, model: [[changed(model, fraction(text), "math",
                                   argPr={"argSz": {"val": 1}})]],
     "leaves the properties of an argument on the start mark of a math object"),
    ("an argument's size on the end mark of an equation",
     lambda text, model: [[changed(model, between(text, "1+\x16x\x172\x17"), "math",
                                   argPr={"argSz": {"val": 1}})]],
     "on the end mark of the equation at"),
    # The package read back the kind of argument of the mark's place.
    ("an argument's kind on the end mark of another kind of argument",
     lambda text, model: [[changed(model, fraction(text) + 2, "math",
                                   type="STOMathType_argDen", argPr={"argSz": {"val": 1}})]],
     "with the kind \"den\" where it ends the argument \"num\" of the math object at"),
    # The package read back the kind of the argument's place, whatever type its end mark held,
    # and an equation's on the equation's end.
    ("an object's type on the end mark of an argument",
     lambda text, model: [[changed(model, fraction(text) + 2, "math", type="STOMathType_sSub")]],
     "with the type \"sSub\" of no argument where it ends the argument \"num\" of the math "
     "object at"),
    ("an equation's type and an argument's size on the end mark of an argument",
     lambda text, model: [[changed(model, fraction(text) + 2, "math", type="STOMathType_oMath",
                                   argPr={"argSz": {"val": 1}})]],
     "with the type \"oMath\" of no argument where it ends the argument \"num\""),
    ("an argument's kind on the end mark of an equation",
     lambda text, model: [[changed(model, between(text, "1+\x16x\x172\x17"), "math",
                                   type="STOMathType_argE")]],
     "leaves the end mark of the equation at [50, 59) with the kind \"e\": the package would read "
     "it back as an equation's"),
    # An end mark says that it begins nothing as the package reads it back: the model kept the
    # flag sent false on an argument's end, and none on an equation's, which reads back false.
    ("an argument's end mark sent with the flag of no begin",
     lambda text, model: [[changed(model, fraction(text) + 2, "math", isBegin=False)]], None),
    ("an equation typed whole, its end mark's flag unsaid",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x16w\x17"}] + [
         {"ty": "mp", "mt": "math", "bi": at, "ei": at + 1, "pr": {"math": {
             "nestingLevel": 1, "type": "STOMathType_oMath"} | flag}}
         for at, flag in ((between(text, "Hel"), {"isBegin": True}),
                          (between(text, "Hel") + 2, {}))]], None),
    ("a fraction's kind on an argument's end mark",
     lambda text, model: [[changed(model, fraction(text) + 2, "math",
                                   fPr={"type": {"val": "STFType_lin"}})]],
     "leaves the properties of a math object on the end mark of an argument"),
    # A bookmark left between the two marks of a control emptied of its text was not written.
    ("a bookmark over a control's text, the text deleted",
     lambda text, model: [[bookmark(control_span(text, "[Your")[0] + 1,
                                    control_span(text, "[Your")[1] - 1),
                           {"ty": "ds", "bi": control_span(text, "[Your")[0] + 1,
                            "ei": control_span(text, "[Your")[1] - 1}]], None),
    ("a lone drawing anchor",
     lambda text, model: [[{"ty": "is", "bi": between(text, "Hel"), "s": "\x08"}]],
     "leaves a lone anchor of a drawing at"),
    # A drawing anchor typed with a drawing that the export leaves out was kept in the model.
    ("a drawing anchor typed with an empty drawing",
     lambda text, model: [typed_drawing(between(text, "Hel"), {})],
     "mutation 1 (\"mp\"): leaves the drawing at"),
    ("a drawing anchor typed with a drawing whose inline form has no extent",
     lambda text, model: [typed_drawing(between(text, "Hel"), SHAPE_WITHOUT_EXTENT)],
     "with an inline form without an extent, which a reader cannot show"),
]
# The characters that XML cannot hold, as it holds no NUL, were kept in the model and left out of
# the package: the control characters that mark nothing, U+FFFE and U+FFFF.
CASES += [(f"U+{ord(unit):04X} typed between letters",
           lambda text, model, unit=unit: [[{"ty": "is", "bi": between(text, "Hel"),
                                             "s": f"a{unit}b"}]],
           f"mutation 0 (\"is\"): leaves the character U+{ord(unit):04X} at 28 in a run of the "
           "paragraph at [24, 33): a run writes no such character")
          for unit in "\x01\x18\x19\ufffe\uffff"] + [
    ("U+0001 typed in an equation",
     lambda text, model: [[{"ty": "is", "bi": between(text, "1+\x16x"), "s": "\x01"}]],
     "mutation 0 (\"is\"): leaves the character U+0001 at"),
    ("U+0019 typed in a field's code",
     lambda text, model: [[{"ty": "is", "bi": between(text, "NUMP"), "s": "\x19"}]],
     "mutation 0 (\"is\"): leaves the character U+0019 at")]

# Run properties sent over no text change none: at the end of the text they took the place of those
# of the last story's break, which lost its mark as a structure's, and the package read them back
# otherwise than the model.
CASES += [(f"run properties sent over no text {place}",
           lambda text, model, at=at: [[{"ty": "mp", "mt": "run", "bi": at(text), "ei": at(text),
                                         "mm": mode, "pr": {"run": {"b": {"val": True}}}}]],
           None)
          for place, at in (("at the end of the text", len), ("between letters",
                                                             lambda t: between(t, "Hel")))
          for mode in ("merge", "insert")]

# The cases whose command the first line makes behind the model's own.
FIRST_LINE = ("a lone cell break", "Enter inside a run-level control's placeholder",
              "a lone picture anchor", "Enter typed between letters")

class JudgedEdits(unittest.TestCase):
    """Edits applied to models written in a folder of their own, and how apply answers them."""

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.copies = self.folder / "copies"

    def assertRefused(self, response, line, command, why):
        self.assertEqual(response["retCode"], 1022, response)
        self.assertRegex(response["retMsg"], f"line {line} of [^ ]*revisions.txt: command {command} "
                         "cannot be executed: mutation [0-9]+ \\(")
        self.assertIn(why, response["retMsg"])

    def assertOutcome(self, response, target, line, command, said):
        """That apply refused the command with `said`, or wrote a package that reads back as the
        model beside it, saying the repair `said` where that is one."""
        if said is not None and not isinstance(said, Repaired):
            self.assertRefused(response, line, command, said)
            self.assertFalse(target.exists())
            return
        self.assertEqual(response["retCode"], 0, response)
        if said is not None:
            self.assertIn(said, program.printed(response))
        written = json.loads(pathlib.Path(str(target) + ".json").read_text())
        read, failure = read_back.import_model(target, self.folder / "read.json", self.copies)
        self.assertIsNone(failure)
        self.assertEqual(read_back.differences(written, read), [])

    def fixture(self, name, file):
        """The model of the read-back fixture `name`, written as `file`: its path and its text."""
        body, parts, section, *media = read_back.FIXTURES[name]
        model_path, model = self.imported(file, body, parts=parts, section=section,
                                          media=media[0] if media else ())
        return model_path, read_back.text_of(model)

    def imported(self, name, body, **parts):
        """The model of a document of `body` written as `name`: its path and the model."""
        source = docx.write(self.folder / f"{name}.docx", body, **parts)
        model_path = self.folder / f"{name}.json"
        model, failure = read_back.import_model(source, model_path, self.copies)
        self.assertIsNone(failure)
        return model_path, model


class FormEdits(JudgedEdits):
    """Edits of the model of FORM, with its footers."""

    def setUp(self):
        super().setUp()
        self.model_path, self.model = self.imported(
            "form", FORM, parts=[PAGE_FOOTER, CLOSING_FOOTER],
            section='<w:footerReference w:type="default" r:id="rId6"/>')

    def apply(self, lines):
        return read_back.apply(self.model_path, [read_back.line(mutations) for mutations in lines],
                               self.folder, self.copies)

    def assertCases(self, cases):
        """That apply answers each of `cases`, rows of the form of CASES, as the row says."""
        text = read_back.text_of(self.model)
        for name, make, said in cases:
            with self.subTest(name):
                lines = make(text, self.model)
                response, target = self.apply(lines)
                self.assertOutcome(response, target, 1 + len(lines), 0, said)


class EditJudgementTest(FormEdits):
    def test_each_edit_is_refused_or_written_as_its_model(self):
        self.assertCases(CASES)

    def test_a_selection_over_a_section_break_is_formatted_but_for_the_break(self):
        # Centring a selection formats each paragraph entry in it, the section break's among them.
        text = read_back.text_of(self.model)
        centred = {"jc": {"val": "STJcWml_center"}}
        mark = text.index("\r", text.index("Hello"))
        command = [{"ty": "mp", "mt": "paragraph", "bi": mark, "ei": mark + 1,
                    "pr": {"paragraph": centred}}] + on_break(text, "\x0f", centred)
        response, target = self.apply([command])
        self.assertOutcome(response, target, 2, 0, Repaired(
            "the paragraph properties sent onto the section break at 126 are dropped"))
        with zipfile.ZipFile(target) as package:
            self.assertIn('<w:jc w:val="center"/>', package.read("word/document.xml").decode())

    def test_a_range_takes_an_id_that_its_kind_holds_only_from_an_empty_range(self):
        # A second range of a held id was accepted and dropped, and the undo of its insertion (the
        # deletion of that id) then took the first. A range that a deletion left empty is given
        # its extent back by one of its id, as the undo of that deletion sends it.
        text = read_back.text_of(self.model)
        hello = text.index("Hello")
        held = "range is invalid: its id \"{}\" is that of the {} at [{}, {}), which holds text"
        for name, lines, said, left in [
                ("a second bookmark in the command",
                 [[bookmark(hello, hello + 2), bookmark(hello + 3, hello + 5)]],
                 held.format("b1", "bookmarkRange", hello, hello + 2), None),
                ("a second bookmark in the next command",
                 [[bookmark(hello, hello + 2)], [bookmark(hello, hello + 5)]],
                 held.format("b1", "bookmarkRange", hello, hello + 2), None),
                ("a second tracked change in the next command",
                 [[tracked(hello, hello + 2)], [tracked(hello + 3, hello + 5)]],
                 held.format("50", "revisionRange", hello, hello + 2), None),
                ("a bookmark over the text of the empty one of its id",
                 [[bookmark(hello, hello)], [bookmark(hello, hello + 5)]], None,
                 [("b1", hello, hello + 5)]),
                ("a bookmark whose text was deleted, given it back",
                 [[bookmark(hello, hello + 5)], [{"ty": "ds", "bi": hello, "ei": hello + 5}],
                  [{"ty": "is", "bi": hello, "s": "Hello"}, bookmark(hello, hello + 5)]], None,
                 [("b1", hello, hello + 5)])]:
            with self.subTest(name):
                response, target = self.apply(lines)
                self.assertOutcome(response, target, 1 + len(lines), 0, said)
                if left is not None:
                    written = json.loads(pathlib.Path(str(target) + ".json").read_text())
                    self.assertEqual([(m["id"], m["bi"], m["ei"]) for c in written["commands"]
                                      for m in c["mutations"]
                                      if m.get("rt") == "bookmarkRange"], left)

    def test_a_deletion_of_a_range_that_nothing_holds_is_said(self):
        text = read_back.text_of(self.model)
        hello = text.index("Hello")
        for name, deletion, said in [
                ("an id that nothing holds", {"ty": "dr", "rt": "bookmarkRange", "id": "zz",
                                             "bi": hello, "ei": hello + 2},
                 "the deletion of the range \"zz\" sent is dropped: no range of the document has "
                 "that id"),
                ("no id", {"ty": "dr", "rt": "bookmarkRange", "bi": hello, "ei": hello + 2},
                 "the deletion of a range of no id sent is dropped: a range is deleted by its id"),
                ("an id held", {"ty": "dr", "rt": "bookmarkRange", "id": "b1", "bi": hello,
                                "ei": hello + 2}, None)]:
            with self.subTest(name):
                response, target = self.apply([[bookmark(hello, hello + 2)], [deletion]])
                self.assertOutcome(response, target, 3, 0, said and Repaired(said))
                if said is None:
                    self.assertNotIn("is dropped", response["retMsg"])
        # A tracked change that apply dropped, as it held no text, is said dropped once.
        with self.subTest("a tracked change that apply dropped"):
            response, target = self.apply([[tracked(hello, hello)], [
                {"ty": "dr", "rt": "revisionRange", "id": "50", "bi": hello, "ei": hello}]])
            self.assertEqual(response["retCode"], 0, response)
            self.assertEqual(response["retMsg"].count('"50"'), 1, response["retMsg"][-600:])

    def test_a_field_typed_back_with_its_marks_is_written_as_a_field(self):
        start, end = field_span(read_back.text_of(self.model), "NUMPAGES")
        response, target = self.apply([retyped(self.model, start, end)])
        self.assertEqual(response["retCode"], 0, response)
        with zipfile.ZipFile(target) as package:
            xml = package.read("word/document.xml").decode()
        self.assertEqual(xml.count("<w:fldChar "), 3, xml)
        self.assertIn("NUMPAGES", xml.split('w:fldCharType="separate"')[0])

    def test_a_row_whose_first_cell_is_deleted_reads_back_with_its_grid_counts(self):
        # The export builds a table's grid from the edges of all its rows' cells, and counts each
        # cell's span and the columns that a row leaves out after its last cell in that grid. A
        # row's first cell deleted gives edges that the grid did not have: the package counted the
        # other row's width after its cells as two columns, where the model kept one.
        cell = ('<w:tc><w:tcPr><w:tcW w:w="{}" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>{}</w:t>'
                '</w:r></w:p></w:tc>')
        after = '<w:trPr><w:gridAfter w:val="1"/><w:wAfter w:w="3000" w:type="dxa"/></w:trPr>'
        rows = "".join(f"<w:tr>{after}" + "".join(cell.format(width, f"{row}{width}")
                                                   for width in (1000, 2000, 3000)) + "</w:tr>"
                       for row in "ab")
        grid = "".join(f'<w:gridCol w:w="{width}"/>' for width in (1000, 2000, 3000, 3000))
        model_path, model = self.imported("ragged", f"<w:tbl><w:tblGrid>{grid}</w:tblGrid>{rows}"
                                          "</w:tbl>" + read_back.P("after"))
        text = read_back.text_of(model)
        deleted = {"ty": "ds", "bi": text.index("b1000"), "ei": text.index("b2000")}
        response, target = read_back.apply(model_path, [read_back.line([deleted])], self.folder,
                                           self.copies)
        self.assertOutcome(response, target, 2, 0, None)
        with zipfile.ZipFile(target) as package:
            xml = package.read("word/document.xml").decode()
        self.assertEqual(xml.count("<w:gridCol "), 7, xml)
        self.assertIn('<w:gridAfter w:val="2"/>', xml)

    def test_the_text_behind_a_drawing_that_the_export_leaves_out_is_written(self):
        # A model that holds such a drawing in a run of text, as apply kept one: the export left
        # out the drawing and the text behind it in its run.
        model = json.loads(self.model_path.read_text())
        [mutations] = [command["mutations"] for command in model["commands"]]
        at = mutations[0]["s"].index("Hello") + 2
        mutations[0]["s"] = mutations[0]["s"][:at] + "\x08" + mutations[0]["s"][at:]
        # The properties behind the text, made against its length, move with it.
        for mutation in mutations[1:]:
            mutation["bl"] += 1
            if mutation.get("bi", -1) >= at:
                mutation["bi"] += 1
            if mutation.get("ei", -1) > at:
                mutation["ei"] += 1
        mutations.append({"ty": "mp", "mt": "drawing", "bi": at, "ei": at + 1,
                          "pr": {"drawing": SHAPE_WITHOUT_EXTENT}, "bl": mutations[1]["bl"]})
        source = self.folder / "drawn.json"
        source.write_text(json.dumps(model))
        target = self.folder / "drawn.docx"
        response = program.respond({"doc_type": program.WORD, "cmd_type": program.EXPORT,
                                    "src_path": source, "dst_path": target,
                                    "tmp_path": self.copies})
        self.assertEqual(response["retCode"], 0, response)
        with zipfile.ZipFile(target) as package:
            xml = package.read("word/document.xml").decode()
        self.assertNotIn("<w:drawing>", xml)
        self.assertIn("<w:t>llo</w:t>", xml)

    def test_a_range_from_a_sections_end_into_the_next_takes_everyday_edits(self):
        # As a table of contents leaves one: from the end of a section's last paragraph to the start
        # of the next section. Its end, behind the section's break, was judged to lie in no section.
        model_path, model = self.imported("contents", (
            '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>first</w:t></w:r>'
            '<w:bookmarkStart w:id="0" w:name="_Toc1"/></w:p>'
            '<w:p><w:bookmarkEnd w:id="0"/><w:r><w:t>second</w:t></w:r></w:p>'))
        text = read_back.text_of(model)
        at = between(text, "first")
        for name, mutations in [("a letter", [{"ty": "is", "bi": at, "s": "x"}]),
                                ("Enter", [{"ty": "is", "bi": at, "s": "\r"}]),
                                ("Backspace", [{"ty": "ds", "bi": at - 1, "ei": at}]),
                                ("a letter in front of the next section's text",
                                 [{"ty": "is", "bi": text.index("second"), "s": "x"}])]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)

    def test_the_commands_of_a_model_behind_its_first_are_judged_on_every_road(self):
        # An export, or a query, of a model whose later commands nothing had judged wrote what
        # apply refuses or repairs: Enter typed in a run-level control as a carriage return in its
        # text ("[Y&#13;our Name]"), and a paragraph's properties on the "e" of "Hello" as a
        # paragraph "H" and a paragraph "llo", the "e" lost.
        text = read_back.text_of(self.model)
        revision = json.loads(self.model_path.read_text())
        hello = text.index("Hello")
        for name, mutations, said in [
                ("Enter inside a run-level control's placeholder",
                 [{"ty": "is", "bi": between(text, "[Y"), "s": "\r"}], LINE_BREAK),
                ("paragraph properties on a letter",
                 [{"ty": "mp", "mt": "paragraph", "bi": hello + 1, "ei": hello + 2,
                   "pr": {"paragraph": {"jc": {"val": "STJcWml_center"}}}}],
                 "command 1 cannot be executed: mutation 0 (\"mp\"): leaves paragraph properties "
                 "on text at 25, which is not a paragraph mark")]:
            source = self.folder / "edited.json"
            source.write_text(json.dumps(revision | {"commands": revision["commands"] + [
                {"type": "DocInsertText", "mutations": mutations}]}))
            stored = self.folder / "edited.pb"
            converted = program.respond({"doc_type": program.WORD, "cmd_type": program.J2B,
                                         "src_path": source, "dst_path": stored})
            self.assertEqual(converted["retCode"], 0, converted)
            for form, model in (("JSON", source), ("bytes", stored)):
                for road in (program.EXPORT, program.QUERY):
                    with self.subTest(name, form=form, road=road):
                        target = self.folder / "edited.docx"
                        target.unlink(missing_ok=True)
                        written = ({"dst_path": target, "tmp_path": self.copies}
                                   if road == program.EXPORT
                                   else {"uid_path": self.folder / "users.txt"})
                        response = program.respond({"doc_type": program.WORD, "cmd_type": road,
                                                    "src_path": model} | written)
                        if not isinstance(said, Repaired):
                            self.assertEqual(response["retCode"], 1022, response)
                            self.assertIn(said, response["retMsg"])
                            self.assertFalse(target.exists())
                            continue
                        self.assertEqual(response["retCode"], 0, response)
                        if road != program.EXPORT:
                            continue
                        self.assertIn(said, response["retMsg"])
                        with zipfile.ZipFile(target) as package:
                            xml = package.read("word/document.xml").decode()
                        self.assertNotIn("&#13;", xml)
                        self.assertIn('<w:t>[Y</w:t><w:br w:type="textWrapping"/>'
                                      "<w:t>our Name]</w:t>", xml)

    def test_a_property_string_holds_only_what_xml_holds(self):
        # Such a character in a string of properties was kept in the model and left out of the
        # package, with code 0; in text it is refused already.
        text = read_back.text_of(self.model)
        end = control_span(text, "[Your")[1] - 1
        hello = text.index("Hello")
        for name, mutations, field, unit in [
                ("a bookmark's name", [bookmark(hello, hello + 5) | {"pr": {"bookmarkRange": {
                    "id": "b1", "name": "mark\x01"}}}], "bookmarkRange.name", "0001"),
                ("a font's name", [{"ty": "mp", "mt": "run", "bi": hello, "ei": hello + 5,
                                    "pr": {"run": {"rFonts": {"ascii": "Ari\x1fal"}}}}],
                 "run.rFonts.ascii", "001F"),
                ("a control's alias", [changed(self.model, end, "sdt",
                                               sdtPr={"alias": {"val": "Name\ufffe"}})],
                 "sdt.sdtPr.alias.val", "FFFE"),
                ("a control's tag", [changed(self.model, end, "sdt",
                                             sdtPr={"tag": {"val": "\x00tag"}})],
                 "sdt.sdtPr.tag.val", "0000")]:
            with self.subTest(name):
                response, target = self.apply([mutations])
                self.assertOutcome(response, target, 2, 0,
                                   f"leaves the character U+{unit} in the property \"{field}\": "
                                   "XML holds no such character, and the export would leave it out")
        # A tab, a line feed and a carriage return XML holds.
        response, target = self.apply([[changed(self.model, end, "sdt",
                                                sdtPr={"alias": {"val": "Na\tme"}})]])
        self.assertOutcome(response, target, 2, 0, None)
        model_path, text = self.fixture("notes, comments, a text box and a header", "notes")
        marks = [m for m in json.loads(model_path.read_text())["commands"][0]["mutations"]
                 if m.get("mt") == "commentContent"]
        for author, said in (("B\x0b", "leaves the character U+000B in the property "
                                        "\"commentContent.author\""), ("B", None)):
            with self.subTest("a comment's author", author=author):
                changes = [mark | {"pr": {"commentContent": dict(
                    mark["pr"]["commentContent"], author=author)}} for mark in marks[:2]]
                response, target = read_back.apply(model_path, [read_back.line(changes)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_the_marks_and_references_of_notes_and_comments_keep_their_own(self):
        model_path, text = self.fixture("notes, comments, a text box and a header", "notes")
        own = {m["mt"]: m for m in json.loads(model_path.read_text())["commands"][0]["mutations"]
               if m.get("ty") == "mp" and m["pr"].get(m.get("mt"), {}).get("isBegin", True)}
        end = {m["mt"]: m for m in json.loads(model_path.read_text())["commands"][0]["mutations"]
               if m.get("ty") == "mp" and m["pr"].get(m.get("mt"), {}).get("isBegin") is False}

        def on(kind, value):
            mark = own[kind]
            return {"ty": "mp", "mt": kind, "bi": mark["bi"], "ei": mark["ei"], "pr": value}

        # The model kept both kinds on the mark, and the package wrote it as one.
        for name, change, said in [
                ("a comment's properties on a footnote's start mark",
                 on("footnoteContent", {"commentContent": {"id": "000009", "isBegin": True}})
                 | {"mt": "commentContent"},
                 "leaves the properties of a footnote and the properties of a comment on the "
                 "start mark of a sub-story at"),
                ("an endnote's reference on a footnote's",
                 on("footnoteRef", {"endnoteRef": own["endnoteRef"]["pr"]["endnoteRef"]})
                 | {"mt": "endnoteRef"},
                 "leaves the properties of a footnote's reference and the properties of an "
                 "endnote's reference on the note reference at"),
                # The package wrote the comment under the new id, and lost its reference.
                ("a comment's start mark given another id",
                 on("commentContent", {"commentContent": {"id": "000009", "isBegin": True}}),
                 "leaves the properties of a comment on the start mark of a sub-story at"),
                ("a footnote's own properties sent back",
                 on("footnoteContent", own["footnoteContent"]["pr"]), None),
                # The package wrote the comment with its end mark's author.
                ("a comment's author changed on its start mark alone", on("commentContent", {
                    "commentContent": dict(own["commentContent"]["pr"]["commentContent"],
                                           author="B")}),
                 "leaves the properties of a comment on the start mark of a sub-story at 109 "
                 "unlike those on its end mark at 118: the export writes the sub-story with its "
                 "end mark's and would lose the others"),
                ("a comment's author changed on both its marks", [on("commentContent", {
                    "commentContent": dict(mark["pr"]["commentContent"], author="B")})
                    | {"bi": mark["bi"], "ei": mark["ei"]} for mark in (
                        own["commentContent"], end["commentContent"])], None)]:
            with self.subTest(name):
                changes = change if isinstance(change, list) else [change]
                response, target = read_back.apply(model_path, [read_back.line(changes)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_every_command_of_the_first_line_is_judged(self):
        # The model's own command makes the document; one behind it on the same line is an edit,
        # judged as one on a later line is.
        text = read_back.text_of(self.model)
        revision = json.loads(self.model_path.read_text())
        for name, make, said in CASES:
            if name not in FIRST_LINE:
                continue
            with self.subTest(name):
                [mutations] = make(text, self.model)
                first = self.folder / "first.json"
                first.write_text(json.dumps(revision | {"commands": revision["commands"] + [
                    {"type": "DocInsertText", "mutations": mutations}]}))
                response, target = read_back.apply(first, [], self.folder, self.copies)
                self.assertOutcome(response, target, 1, 1, said)


if __name__ == "__main__":
    unittest.main()
