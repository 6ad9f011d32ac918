"""Edits of the marks that hold equations, comments, text boxes and the fields that show document
properties, applied through the real program: apply refuses each with 1022, or the package that it
writes, imported again, is the model that it wrote beside it (`dst_path`.json), with the document
properties that the fields show."""

import json
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
import read_back
from kept_edits import (BLOCK_CONTROLLED, CELL_CONTROLLED, COMMENTS, KeptEditsCase, ROW_CONTROLLED,
                        behind, bookmark, delete, insert, tracked)

MATH = "http://schemas.openxmlformats.org/officeDocument/2006/math"
DC = "{http://purl.org/dc/elements/1.1/}"
CP = "{http://schemas.openxmlformats.org/package/2006/metadata/core-properties}"
APP = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"

COMMENT, DRAWING, PICTURE = "\x05", "\x08", "\x12"
SUB_BEGIN, SUB_END = "\x1c", "\x1d"
EQUATION = (f'<w:p><w:r><w:t>x</w:t></w:r><m:oMath xmlns:m="{MATH}"><m:f><m:num><m:r><m:t>ab'
            "</m:t></m:r></m:num><m:den><m:r><m:t>cd</m:t></m:r></m:den></m:f></m:oMath>"
            "<w:r><w:t>y</w:t></w:r></w:p>")
# The equation above displayed in a paragraph of its own, and alone in its paragraph.
DISPLAYED = (f'<w:p><m:oMathPara xmlns:m="{MATH}"><m:oMathParaPr><m:jc m:val="left"/>'
             "</m:oMathParaPr>" + EQUATION[len("<w:p><w:r><w:t>x</w:t></w:r>"):-len(
                 "<w:r><w:t>y</w:t></w:r></w:p>")] + "</m:oMathPara></w:p><w:p><w:r><w:t>after"
             "</w:t></w:r></w:p>")
FILLED = ("<w:p>" + EQUATION[len("<w:p><w:r><w:t>x</w:t></w:r>"):]
          .replace("<w:r><w:t>y</w:t></w:r>", ""))
# What apply says of Enter typed in an equation.
EQUATION_BREAK = "which cannot hold one: it is a line break of the equation"
# What apply says of a paragraph that it writes as a math paragraph no more.
MATH_PARAGRAPH_LOST = ("displays no equation as the package writes it: it loses the properties "
                       "of a math paragraph")
COMMENTED = ('<w:p><w:r><w:t>one </w:t></w:r><w:commentRangeStart w:id="7"/><w:r><w:t>two</w:t>'
             '</w:r><w:commentRangeEnd w:id="7"/><w:r><w:commentReference w:id="7"/></w:r>'
             "<w:r><w:t> three</w:t></w:r></w:p>")
BOXED = f"<w:p><w:r><w:t>before</w:t></w:r>{docx.text_box('boxed')}<w:r><w:t>after</w:t></w:r></w:p>"
MARKED = ('<w:p><w:bookmarkStart w:id="0" w:name="top"/><w:r><w:t>top</w:t></w:r>'
          '<w:bookmarkEnd w:id="0"/></w:p>')
FORM_IN_BOX = f"<w:p>{docx.text_box('Name: Date:')}<w:r><w:t>the form</w:t></w:r></w:p>"
NOTED = ('<w:p><w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
         "<w:r><w:t> here</w:t></w:r></w:p>")
NOTES = [docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                   f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                   + docx.paragraphs("the note") + "</w:footnote></w:footnotes>")]
# A note whose story opens with its reference mark, and the separator of the notes.
MARKED_NOTES = [docx.Part(
    "footnotes.xml", "footnotes+xml", "footnotes", "rId4",
    f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:type="separator" w:id="-1"><w:p><w:r>'
    '<w:separator/></w:r></w:p></w:footnote><w:footnote w:id="1"><w:p><w:r><w:footnoteRef/>'
    "</w:r><w:r><w:t>the note</w:t></w:r></w:p></w:footnote></w:footnotes>")]
SECTIONED = ('<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rId5"/></w:sectPr>'
             "</w:pPr><w:r><w:t>one</w:t></w:r></w:p>" + docx.paragraphs("two"))
HEADERS = [docx.header("rId5", "head line")]
# A table whose first cell begins with a table of its own.
NESTED_TABLE = (docx.paragraphs("before") + read_back.table(read_back.row(
    read_back.table(read_back.row(docx.paragraphs("a"), docx.paragraphs("b"))),
    docx.paragraphs("c"))) + docx.paragraphs("after"))
# A header and a block control that begin with a table.
OPENING_TABLE = read_back.table(read_back.row(docx.paragraphs("h1"), docx.paragraphs("h2")))
TABLE_HEADERS = [docx.header("rId5", body=OPENING_TABLE + docx.paragraphs("tail"))]
TABLE_CONTROLLED = (docx.paragraphs("before") + "<w:sdt><w:sdtPr/><w:sdtContent>" + OPENING_TABLE
                    + docx.paragraphs("in") + "</w:sdtContent></w:sdt>" + docx.paragraphs("after"))
ARRAY = (f'<w:p><m:oMath xmlns:m="{MATH}"><m:eqArr><m:e><m:r><m:t>a</m:t></m:r></m:e><m:e><m:r>'
         "<m:t>b</m:t></m:r></m:e><m:e><m:r><m:t>c</m:t></m:r></m:e></m:eqArr></m:oMath></w:p>")
SUM = (f'<w:p><m:oMath xmlns:m="{MATH}"><m:nary><m:sub><m:r><m:t>i</m:t></m:r></m:sub><m:sup><m:r>'
       "<m:t>n</m:t></m:r></m:sup><m:e><m:r><m:t>k</m:t></m:r></m:e></m:nary></m:oMath></w:p>")
NESTED_CONTROLLED = (docx.paragraphs("before") + "<w:sdt><w:sdtPr/><w:sdtContent><w:sdt>"
                     '<w:sdtPr><w:tag w:val="inner"/></w:sdtPr><w:sdtContent>'
                     + docx.paragraphs("one", "two") + "</w:sdtContent></w:sdt></w:sdtContent>"
                     "</w:sdt>" + docx.paragraphs("after"))
# What apply says of the repairs that let a control take what an edit left beside its marks.
CELL_TAKEN = "which holds its cell whole: the control takes them"
TAKEN_BEHIND = "the control takes it, its end mark moving in front of the paragraph's mark"
TAKEN_BEFORE = "the control takes it, its start mark moving to the paragraph's start"
CELL_START_TAKEN = "which holds its cell whole: the control takes it, its start mark moving"
CONTROLLED = ("<w:p><w:r><w:t>pre</w:t></w:r><w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>ctl</w:t>"
              "</w:r></w:sdtContent></w:sdt><w:r><w:t>post</w:t></w:r></w:p>")
# A text box anchored inside a block control, holding a control of its own: the package reads the
# text box where its drawing stands, and gives that control the second level.
BOXED_CONTROL = ("<w:sdt><w:sdtPr/><w:sdtContent><w:p><w:r><w:t>held</w:t></w:r>"
                 + docx.text_box("boxed").replace(
                     "</w:r></w:p></w:txbxContent>",
                     "</w:r><w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>ctl</w:t></w:r>"
                     "</w:sdtContent></w:sdt></w:p></w:txbxContent>")
                 + "</w:p></w:sdtContent></w:sdt>" + docx.paragraphs("after"))
# Block controls with run-level controls in the paragraphs beside them, which a control that takes
# such a paragraph holds one level deeper.
RUNS_BESIDE_BLOCK = ("<w:p><w:r><w:t>pre</w:t></w:r><w:sdt><w:sdtPr/><w:sdtContent><w:r>"
                     "<w:t>ctl</w:t></w:r></w:sdtContent></w:sdt></w:p><w:sdt><w:sdtPr/>"
                     "<w:sdtContent>" + docx.paragraphs("one", "two") + "</w:sdtContent></w:sdt>"
                     "<w:p><w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>in</w:t></w:r>"
                     "</w:sdtContent></w:sdt><w:r><w:t>post</w:t></w:r></w:p>")
# A paragraph with a text box that holds a control, in front of a block control.
BOX_BESIDE_BLOCK = (docx.text_box("boxed").replace(
                        "</w:r></w:p></w:txbxContent>",
                        "</w:r><w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>ctl</w:t></w:r>"
                        "</w:sdtContent></w:sdt></w:p></w:txbxContent>")
                    .join(("<w:p><w:r><w:t>held</w:t></w:r>", "</w:p>"))
                    + "<w:sdt><w:sdtPr/><w:sdtContent>" + docx.paragraphs("one", "two")
                    + "</w:sdtContent></w:sdt>" + docx.paragraphs("after"))
# An equation that holds a text box, which holds an equation of its own: the package counts the
# math objects around the text box's drawing for those in it, so that its equation is of the
# second level.
MATH_BOXED_IN_MATH = (f'<w:p><m:oMath xmlns:m="{MATH}"><m:r><m:t>q</m:t></m:r><m:r>'
                      + docx.text_box("boxed")[len("<w:r>"):-len("</w:r>")].replace(
                          "</w:r></w:p></w:txbxContent>",
                          "</w:r></w:p>" + EQUATION + "</w:txbxContent>")
                      + "</m:r></m:oMath></w:p>")
W14 = "http://schemas.microsoft.com/office/word/2010/wordml"
GLOW = {"glow": {"rad": 63500, "srgbClr": {"val": "FF0000"}}}
# Text with a glow, one of the text effects of Word 2010.
GLOWING = (f'<w:p><w:r><w:rPr><w14:glow xmlns:w14="{W14}" w14:rad="63500"><w14:srgbClr '
           'w14:val="FF0000"/></w14:glow></w:rPr><w:t>Hello glow</w:t></w:r></w:p>'
           + docx.paragraphs("plain"))
VML_BOXED = (f"<w:p><w:r><w:t>before</w:t></w:r><w:r>{docx.vml_text_box('boxed')}</w:r>"
             "<w:r><w:t>after</w:t></w:r></w:p>")


def field(code, result, inner=""):
    """A field of `code`, a field `inner` standing at its end, and `result`."""
    return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">'
            f'{code}</w:instrText></w:r>{inner}<w:r><w:fldChar w:fldCharType="separate"/></w:r>'
            f'<w:r><w:t>{result}</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>')


def field_around(code, result_xml):
    """A field of `code` whose result is the runs `result_xml`."""
    return ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">'
            f'{code}</w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>'
            f'{result_xml}<w:r><w:fldChar w:fldCharType="end"/></w:r>')


def shown(code, result, inner=""):
    return f"<w:p><w:r><w:t>see </w:t></w:r>{field(code, result, inner)}</w:p>"


# A field, and a field whose result holds text or a text box.
FIELD_AND_RESULT = (f"<w:p>{field(' AUTHOR ', 'Jane')}</w:p><w:p><w:r><w:t>see </w:t></w:r>"
                    + field_around(" QUOTE x ", "<w:r><w:t>xy</w:t></w:r>") + "</w:p>")
FIELD_AND_BOX_IN_RESULT = (f"<w:p>{field(' AUTHOR ', 'Jane')}</w:p><w:p><w:r><w:t>see </w:t></w:r>"
                           + field_around(" QUOTE x ", docx.text_box("boxed")) + "</w:p>")
FIELD_IN_RESULT = ("<w:p><w:r><w:t>see </w:t></w:r>"
                   + field_around(" QUOTE x ", field(" AUTHOR ", "Jane")) + "</w:p>")

# Tables with properties, as the tables of real documents have, which the import gives their
# levels: one in the body, and one whose first cell holds a text box.
TABLE_AND_TABLE = (read_back.table(read_back.row(docx.paragraphs("t1"), docx.paragraphs("t2")))
                   + docx.paragraphs("mid")
                   + read_back.table(read_back.row(
                       "<w:p><w:r><w:t>c</w:t></w:r>" + docx.text_box("boxed") + "</w:p>",
                       docx.paragraphs("d")))
                   + docx.paragraphs("after")).replace("<w:tbl>", "<w:tbl><w:tblPr/>")


# The definitions of a list, which no list names yet.
UNNAMED_LIST = [docx.Part(
    "numbering.xml", "numbering+xml", "numbering", "rId8",
    f'<w:numbering xmlns:w="{docx.MAIN}"><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0">'
    '<w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>'
    "</w:abstractNum></w:numbering>")]
WEB_SETTINGS_DROPPED = "the web settings sent are dropped: the package has no place for them"


def setting(part, value):
    """A change of the part of the whole document `part`."""
    return {"ty": "ms", "mt": part, "pr": {part: value}}


# ---- Where the edits go, in the model's text ----

def story_of(text, begin_at):
    """The span [begin mark, end mark + 1) of the sub-story whose begin mark follows `begin_at`."""
    start = text.index(SUB_BEGIN, begin_at)
    return start, text.index(SUB_END, start) + 1


def comment_story(text):
    return story_of(text, text.index("said") - 2)


def note_story(text):
    return story_of(text, text.index("the note") - 2)


def cut_and_pasted(start, end):
    """The deletion of [start, end) and the same typed back with its marks' properties, as an
    editor sends a cut and a paste: the test puts in what the model's properties say."""
    return [delete(start, end), {"typed back": (start, end)}]


def pasted(start, end, at):
    """[start, end) of the model's text typed again at `at`, with the properties of every character
    in it, as an editor sends a copy and paste."""
    return {"pasted": (start, end, at)}


def typed_back(model, mutations):
    places = read_back.Places(model)

    def made_of(m):
        if "typed back" in m:
            return places.retyped(*m["typed back"])
        if "pasted" in m:
            start, end, at = m["pasted"]
            return [m | {"bi": m["bi"] + at - start} | ({"ei": m["ei"] + at - start} if "ei" in m
                                                        else {})
                    for m in places.retyped(start, end)]
        return [m]

    return [made for m in mutations for made in made_of(m)]


def note_reference(at, note):
    """A footnote's reference typed at `at`, naming `note` and nothing more."""
    return [insert(at, "\x02"), {"ty": "mp", "mt": "footnoteRef", "bi": at, "ei": at + 1,
                                  "pr": {"footnoteRef": {"id": note}}}]


def box_story(text):
    return story_of(text, text.index("boxed") - 2)


def math_mark(at, level, kind="argE", begin=None):
    """The properties of a math mark at `at`: an argument's end of `level`, or an object's begin."""
    entry = {"nestingLevel": level, "type": "STOMathType_" + kind}
    if begin is not None:
        entry["isBegin"] = begin
    return {"ty": "mp", "mt": "math", "bi": at, "ei": at + 1, "pr": {"math": entry}}


def control_mark(at, level, begin=False):
    """The properties of a run-level control's mark at `at`, of nesting level `level`."""
    entry = {"type": {"val": "STSdtType_run"}, "nestingLevel": level} | (
        {"isBegin": True} if begin else {})
    return {"ty": "mp", "mt": "sdt", "bi": at, "ei": at + 1, "pr": {"sdt": entry}}


def cleared(start, end):
    """Run properties that replace those of [start, end), as clearing the formatting sends them."""
    return {"ty": "mp", "mt": "run", "bi": start, "ei": end, "mm": "insert",
            "pr": {"run": {"b": {"val": True}}}}


def mark_inserted(at):
    """A tracked insertion of the paragraph mark at `at`."""
    return {"ty": "ir", "rt": "revisionRange", "bi": at, "ei": at + 1, "id": "51",
            "pr": {"revisionRange": {"id": "51", "author": "B", "date": "1798761600000",
                                     "type": "STRevisionType_paraIns"}}}


def comment_range(text):
    """The deletion of the range over "two" that the comment's reference names."""
    return {"ty": "dr", "rt": "commentRange", "id": "000001", "bi": text.index("two"),
            "ei": behind(text, "two")}


# A drawing of a rectangle that holds no text box.
PLAIN_SHAPE = {"inlineKeyword": {
    "extent": {"cx": 9525, "cy": 9525}, "docPr": {"id": "000009", "name": "Shape 9"},
    "graphic": {"graphicData": {
        "wsp": {"cNvSpPr": {}, "spPr": {"prstGeom": {"prst": "STShapeType_rect"}}, "bodyPr": {}},
        "uri": "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"}}}}

# The same, its description cleared, as an undo sends it where the drawing had none.
CLEARING_SHAPE = {"inlineKeyword": PLAIN_SHAPE["inlineKeyword"]
                  | {"docPr": {"id": "000009", "name": "Shape 9", "descrI": True}}}


def redrawn(text, mode, drawing):
    """The properties `drawing` of the drawing in `text`, merged or put in the place of its own."""
    at = text.index(DRAWING)
    return {"ty": "mp", "mt": "drawing", "mm": mode, "bi": at, "ei": at + 1,
            "pr": {"drawing": drawing}}


# (name, body, parts, the command's mutations for the model's text, whether apply refuses it (or
# what it says of the repair that it makes), the document properties that the package holds:
# (part, element or custom name, value)).
CASES = [
    # A paragraph mark in an equation was written as "&#13;" in its math text; then it was
    # refused. Enter in an equation is a line break of the equation.
    ("a paragraph mark typed in a math argument", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\r")], EQUATION_BREAK, []),
    ("a paragraph mark typed behind a math argument's text", EQUATION, [],
     lambda t: [insert(behind(t, "ab"), "\r")], EQUATION_BREAK, []),
    ("text holding a paragraph mark typed in a math argument", EQUATION, [],
     lambda t: [insert(behind(t, "c"), "p\rq")], EQUATION_BREAK, []),
    ("a paragraph mark typed between the ends of two math objects", EQUATION, [],
     lambda t: [insert(behind(t, "cd\x17"), "\r")], EQUATION_BREAK, []),
    ("a paragraph mark typed between the starts of two math objects", EQUATION, [],
     lambda t: [insert(t.index("\x16") + 1, "\r")], EQUATION_BREAK, []),
    ("Enter between the letters of a displayed equation", DISPLAYED, [],
     lambda t: [insert(behind(t, "a"), "\r")], EQUATION_BREAK, []),
    ("Enter with the properties of a paragraph typed in an equation", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\r"),
                {"ty": "mp", "mt": "paragraph", "bi": behind(t, "a"), "ei": behind(t, "a") + 1,
                 "pr": {"paragraph": {"jc": {"val": "STJcWml_center"}}}}], EQUATION_BREAK, []),
    ("Enter typed with changes tracked in an equation", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\r"),
                tracked(behind(t, "a"), behind(t, "a") + 1, "paraIns")],
     "is a change of the line break", []),
    # A paragraph is written as a math paragraph where an equation stands in it and it says so,
    # or that equation fills it; the model kept the flag of one whose equation went, and gave none
    # to one that an equation came to fill; and the properties of a math paragraph that one
    # written so no more loses went without a word.
    ("a displayed equation deleted", DISPLAYED, [],
     lambda t: [delete(t.index("\x16"), behind(t, "cd\x17\x17"))], MATH_PARAGRAPH_LOST, []),
    ("the text beside an equation deleted", EQUATION, [],
     lambda t: [delete(t.index("y"), t.index("y") + 1), delete(0, 1)], False, []),
    ("a tracked insertion put around a displayed equation", DISPLAYED, [],
     lambda t: [tracked(t.index("\x16"), behind(t, "cd\x17\x17"))], MATH_PARAGRAPH_LOST, []),
    ("a tracked insertion put around an equation that fills its paragraph", FILLED, [],
     lambda t: [tracked(t.index("\x16"), behind(t, "cd\x17\x17"))], False, []),
    # Math text pasted into a sentence kept the properties of a math run, which the package
    # writes only in an equation.
    ("math text pasted in front of an equation", EQUATION, [],
     lambda t: [insert(0, "sin"), {"ty": "mp", "mt": "run", "mm": "insert", "bi": 0, "ei": 3,
                                   "pr": {"run": {"mRPr": {"sty": {"val": "STStyleShdM_p"}}}}}],
     "holds the properties of a math run: it loses them", []),
    ("math text pasted into an equation and beside it", EQUATION, [],
     lambda t: [insert(behind(t, "y"), "sin"), insert(behind(t, "a"), "sin")] + [
         {"ty": "mp", "mt": "run", "mm": "insert", "bi": at, "ei": at + 3,
          "pr": {"run": {"mRPr": {"sty": {"val": "STStyleShdM_p"}}}}}
         for at in (behind(t, "a"), behind(t, "y") + 3)],
     "holds the properties of a math run: it loses them", []),
    ("the properties of a math run given to a letter beside an equation", EQUATION, [],
     lambda t: [{"ty": "mp", "mt": "run", "bi": 0, "ei": 1,
                 "pr": {"run": {"mRPr": {"sty": {"val": "STStyleShdM_p"}}}}}],
     "holds the properties of a math run: it loses them", []),
    ("the properties of a math run given to an equation's letters", EQUATION, [],
     lambda t: [{"ty": "mp", "mt": "run", "bi": t.index("ab"), "ei": behind(t, "ab"),
                 "pr": {"run": {"mRPr": {"sty": {"val": "STStyleShdM_b"}}}}}], False, []),
    # A break or tab typed behind math text was written before it.
    ("a line break typed behind a math argument's text", EQUATION, [],
     lambda t: [insert(behind(t, "ab"), "\x0b")], False, []),
    ("a line break typed between math letters", EQUATION, [],
     lambda t: [insert(behind(t, "c"), "\x0b")], False, []),
    ("a tab and text typed behind math text", EQUATION, [],
     lambda t: [insert(behind(t, "cd"), "\tz")], False, []),
    ("a page break typed before math text", EQUATION, [],
     lambda t: [insert(t.index("ab"), "\x0c")], False, []),
    ("text typed in a math argument", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "zz")], False, []),
    # End marks of math arguments that end none of an object's arguments, or more or fewer
    # arguments than an object's element has, were left out of the package; an equation array
    # whose arguments' end marks were typed back with letters read back as plain text.
    ("an equation array's last arguments pasted over text typed in it, its start deleted", ARRAY,
     [], lambda t: [insert(4, "one\rtwo"), delete(4, 9), {"typed back": (4, 9)}, delete(1, 8),
                    insert(1, "x")], True, []),
    ("two arguments typed with letters behind an equation array's last", ARRAY, [],
     lambda t: [insert(behind(t, "b\x17"), "c\x17d\x17"), math_mark(behind(t, "b\x17") + 1, 2),
                math_mark(behind(t, "b\x17") + 3, 2)], False, []),
    ("an argument's end mark typed with letters in an equation array", ARRAY, [],
     lambda t: [insert(behind(t, "a"), "zz\x17"), math_mark(behind(t, "a") + 2, 2)], False, []),
    ("a third argument typed in a fraction", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "z\x17"), math_mark(behind(t, "a") + 1, 2)], True, []),
    ("a fourth argument typed in a sum", SUM, [],
     lambda t: [insert(behind(t, "k"), "\x17q"), math_mark(behind(t, "k"), 2)], True, []),
    ("a second end mark typed in an equation", EQUATION, [],
     lambda t: [insert(behind(t, "cd\x17"), "z\x17"),
                math_mark(behind(t, "cd\x17") + 1, 1, "oMath", False)], True, []),
    ("an argument's end mark typed outside any equation", EQUATION, [],
     lambda t: [insert(0, "z\x17"), math_mark(1, 2)], True, []),
    ("a superscript typed with one argument in a fraction", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\x16q\x17"), math_mark(behind(t, "a"), 3, "sSup", True),
                math_mark(behind(t, "a") + 2, 3)], True, []),
    ("a superscript typed whole in a fraction", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\x16q\x172\x17"),
                math_mark(behind(t, "a"), 3, "sSup", True), math_mark(behind(t, "a") + 2, 3),
                math_mark(behind(t, "a") + 4, 3, "argSup")], False, []),
    # A control typed whole with the level of another place kept it, and came back with the
    # level of where it stands.
    ("a control of the second level typed outside every control", CONTROLLED, [],
     lambda t: [insert(1, "\x03in\x04"), control_mark(1, 2, True), control_mark(4, 2)], False,
     []),
    ("a control of the first level typed inside a control", CONTROLLED, [],
     lambda t: [insert(behind(t, "\x03c"), "\x03in\x04"),
                control_mark(behind(t, "\x03c"), 1, True),
                control_mark(behind(t, "\x03c") + 3, 1)], False, []),
    # A control in a text box anchored inside a block control was given the first level, as if
    # the text box stood outside every control.
    ("a control in a text box anchored inside a control cut and pasted back", BOXED_CONTROL, [],
     lambda t: cut_and_pasted(t.index("\x03ctl"), behind(t, "ctl\x04")), False, []),
    ("a control of the first level typed in a text box anchored inside a control", BOXED_CONTROL,
     [], lambda t: [insert(behind(t, "boxed"), "\x03in\x04"),
                    control_mark(behind(t, "boxed"), 1, True),
                    control_mark(behind(t, "boxed") + 3, 1)], "stands 2 deep", []),
    # Properties of a control sent with the nesting level of another place were kept, and came
    # back with the level of where it stands.
    ("a control's properties set with the second level outside every control", CONTROLLED, [],
     lambda t: [control_mark(t.index("\x04"), 2)], "stands 1 deep", []),
    ("a control's properties set with the first level inside a control", BOXED_CONTROL, [],
     lambda t: [control_mark(t.index("ctl\x04") + 3, 1)], "stands 2 deep", []),
    # A run-level control in a paragraph that a block control took by a join kept its level, and
    # came back one level deeper.
    ("Backspace joining a paragraph with a run-level control to a block control's first",
     RUNS_BESIDE_BLOCK, [], lambda t: [delete(behind(t, "ctl\x04"), behind(t, "ctl\x04\r"))],
     "stands 2 deep", []),
    ("Backspace joining a paragraph with a run-level control to a block control's last",
     RUNS_BESIDE_BLOCK, [], lambda t: [delete(behind(t, "two\x04"), behind(t, "two\x04\r"))],
     "stands 2 deep", []),
    ("Backspace joining a paragraph with a text box's control to a block control's first",
     BOX_BESIDE_BLOCK, [], lambda t: [delete(t.index("\r\x03one"), t.index("\x03one"))],
     "stands 2 deep", []),
    # A control around which a control's marks were typed kept its level.
    ("a run-level control's marks typed around another", CONTROLLED, [],
     lambda t: [insert(behind(t, "ctl\x04"), "\x04"), insert(t.index("\x03"), "\x03"),
                control_mark(t.index("\x03"), 1, True), control_mark(behind(t, "ctl\x04") + 1, 1)],
     "stands 2 deep", []),
    # A field pasted into another's result, or into a text box that stands in one, kept the level
    # of where it was copied from.
    ("a field pasted into the result of another", FIELD_AND_RESULT, [],
     lambda t: [pasted(0, behind(t, "Jane\x15"), behind(t, "x"))], "stands 2 deep", []),
    ("a field pasted into a text box in the result of another", FIELD_AND_BOX_IN_RESULT, [],
     lambda t: [pasted(0, behind(t, "Jane\x15"), t.index("boxed"))], "stands 2 deep", []),
    ("a field copied from the result of another to outside every field", FIELD_IN_RESULT, [],
     lambda t: [pasted(t.index("\x13 AUTHOR"), behind(t, "Jane\x15"), 0)], "stands 1 deep", []),
    # A table pasted into a cell, or into a text box that stands in one, kept the level of where
    # it was copied from.
    ("a table pasted into a cell", TABLE_AND_TABLE, [],
     lambda t: [pasted(0, t.index("\x1b") + 1, t.index("c\x08"))], "stands 2 deep", []),
    ("a table pasted into a text box in a cell", TABLE_AND_TABLE, [],
     lambda t: [pasted(0, t.index("\x1b") + 1, t.index("boxed"))], "stands 2 deep", []),
    ("a row of a table in a cell pasted behind the row of the table around it", NESTED_TABLE, [],
     lambda t: [pasted(t.index("a"), t.index("\x06") + 1, t.rindex("\x06") + 1)],
     "stands 1 deep", []),
    # Any edit of an equation in a text box that stands in an equation was refused, as an equation
    # outside the first level; one typed there of the first level read back of the second, then
    # was refused: it takes the level of where it stands, and its objects with it.
    ("a letter typed in an equation in a text box that stands in an equation", MATH_BOXED_IN_MATH,
     [], lambda t: [insert(behind(t, "a"), "z")], False, []),
    ("an equation of the first level typed in a text box that stands in an equation",
     MATH_BOXED_IN_MATH, [], lambda t: [insert(t.index("boxed"), "\x16w\x17"),
                                        math_mark(t.index("boxed"), 1, "oMath", True),
                                        math_mark(t.index("boxed") + 2, 1, "oMath", False)],
     "came with the nesting level 1, and stands 2 deep", []),
    ("an equation holding a fraction, of the first level, typed in a text box in an equation",
     MATH_BOXED_IN_MATH, [], lambda t: [
         insert(t.index("boxed"), "\x16\x16a\x17b\x17\x17"),
         math_mark(t.index("boxed"), 1, "oMath", True),
         math_mark(t.index("boxed") + 1, 2, "f", True),
         math_mark(t.index("boxed") + 3, 2, "argNum"), math_mark(t.index("boxed") + 5, 2, "argDen"),
         math_mark(t.index("boxed") + 6, 1, "oMath", False)],
     "and its math objects with it", []),
    ("an equation of the second level typed in a text box that stands in an equation",
     MATH_BOXED_IN_MATH, [], lambda t: [insert(t.index("boxed"), "\x16w\x17"),
                                        math_mark(t.index("boxed"), 2, "oMath", True),
                                        math_mark(t.index("boxed") + 2, 2, "oMath", False)],
     False, []),
    # A bookmark in an equation emptied of its objects was left out of the package.
    ("a bookmark typed in an equation emptied of its fraction", EQUATION, [],
     lambda t: [delete(t.index("ab") - 1, behind(t, "cd") + 1), bookmark(t.index("ab") - 1)],
     False, []),
    ("a bookmark ending in an equation emptied of its fraction", EQUATION, [],
     lambda t: [delete(t.index("ab") - 1, behind(t, "cd") + 1), bookmark(0, t.index("ab") - 1)],
     False, []),
    # A comment whose only reference went stayed in the model and left the package.
    ("the only reference of a comment deleted", COMMENTED, COMMENTS,
     lambda t: [delete(t.index(COMMENT), t.index(COMMENT) + 1)], True, []),
    ("the commented text deleted with its reference", COMMENTED, COMMENTS,
     lambda t: [delete(t.index("two"), t.index(COMMENT) + 1)], True, []),
    ("a comment deleted with its reference, the story first", COMMENTED, COMMENTS,
     lambda t: [delete(*comment_story(t)), delete(t.index(COMMENT), t.index(COMMENT) + 1)],
     False, []),
    ("a comment deleted with its reference, the reference first", COMMENTED, COMMENTS,
     lambda t: [delete(t.index(COMMENT), t.index(COMMENT) + 1),
                delete(*(x - 1 for x in comment_story(t)))], False, []),
    # A comment or note deleted whole kept its reference's character in the model, which the
    # package left out; typed back, it lost its reference.
    ("a comment deleted whole, its reference kept", COMMENTED, COMMENTS,
     lambda t: [delete(*comment_story(t))], True, []),
    ("a comment deleted whole and typed back", COMMENTED, COMMENTS,
     lambda t: cut_and_pasted(*comment_story(t)), False, []),
    ("a footnote deleted whole, its reference kept", NOTED, NOTES,
     lambda t: [delete(*note_story(t))], True, []),
    ("a footnote deleted whole and typed back", NOTED, NOTES,
     lambda t: cut_and_pasted(*note_story(t)), False, []),
    # A note's reference typed without saying whether a custom mark follows it read back saying
    # none does; one that names no note of the document was written naming none of the package.
    ("a note's reference typed without saying whether a custom mark follows", NOTED, NOTES,
     lambda t: note_reference(behind(t, "not"), "000001"), False, []),
    ("a note's reference typed naming no note", NOTED, NOTES,
     lambda t: note_reference(behind(t, "not"), "00abcd"), True, []),
    # Run properties that replace a mark's, as clearing the formatting sends them, replaced what
    # said which mark its run is: the package read back without a note's separator or reference
    # mark.
    ("the formatting of a note's story cleared", NOTED, MARKED_NOTES,
     lambda t: [cleared(t.rindex(SUB_BEGIN) + 1, behind(t, "the note"))], False, []),
    ("the formatting of the notes' separator cleared", NOTED, MARKED_NOTES,
     lambda t: [cleared(t.index(SUB_BEGIN) + 1, t.index(SUB_BEGIN) + 3)], False, []),
    ("the formatting of every story cleared", NOTED, MARKED_NOTES,
     lambda t: [cleared(0, len(t))], False, []),
    ("the formatting of a note's reference cleared", NOTED, MARKED_NOTES,
     lambda t: [cleared(0, behind(t, "here"))], False, []),
    ("the formatting of a comment and its reference cleared", COMMENTED, COMMENTS,
     lambda t: [cleared(0, len(t))], False, []),
    ("the formatting of fields cleared", FIELD_AND_RESULT, [],
     lambda t: [cleared(0, len(t))], False, []),
    # The header of a section whose break was deleted stays in the model and in the package.
    ("the break of a section that names a header deleted", SECTIONED, HEADERS,
     lambda t: [delete(t.index("\x0f"), t.index("\x0f") + 1)], False, []),
    ("the break of a section deleted with its header", SECTIONED, HEADERS,
     lambda t: [delete(*story_of(t, t.index("head") - 2)),
                delete(t.index("\x0f"), t.index("\x0f") + 1)], False, []),
    # A paragraph behind the one that closes a cell's control came back inside the control; then
    # it was refused. The control takes it.
    ("Enter behind the end mark of a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "ger]\x04"), "\r")], CELL_TAKEN, []),
    ("text behind the paragraph that closes a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "ger]\x04\r"), "x\r")], CELL_TAKEN, []),
    # Of a control that holds an empty paragraph, the cell's range left out the end mark, and the
    # paragraph stayed behind it.
    ("Enter behind the end mark of an empty cell's control",
     CELL_CONTROLLED.replace(docx.paragraphs("[Manager]"), "<w:p/>"), [],
     lambda t: [insert(behind(t, "\x03\x04"), "\r")], CELL_TAKEN, []),
    ("Enter behind the end mark of a row's control", ROW_CONTROLLED, [],
     lambda t: [insert(behind(t, "r2\x04"), "\r")], "which holds its row whole", []),
    # A cell pasted behind the last of a row that a control holds: the control ended in front of
    # the row's new last cell, and the package, which writes it around the row, read it back
    # holding that cell too.
    ("a cell pasted behind the last of a row's control", ROW_CONTROLLED, [],
     lambda t: [pasted(behind(t, "\x03"), behind(t, "\x07"), behind(t, "r2\x04\r\x07"))], True,
     []),
    ("a cell pasted in front of the last of a row's control", ROW_CONTROLLED, [],
     lambda t: [pasted(behind(t, "\x03"), behind(t, "\x07"), behind(t, "\x07"))], False, []),
    # A cell's control typed at the start of the last cell of a row that a control holds, whose
    # end mark stands in front of the cell's last paragraph mark: the control took the text of its
    # paragraph but not the paragraphs behind it, as the row control's end mark stood in the way,
    # and the package read it back holding the cell whole. It takes them, its end mark moving in
    # front of the row control's.
    ("a cell's control typed at the start of a row control's last cell", ROW_CONTROLLED, [],
     lambda t: [insert(behind(t, "\x07r"), "\r"),
                insert(behind(t, "\x07"), "\x03\x04"),
                {"ty": "mp", "mt": "sdt", "bi": behind(t, "\x07"), "ei": behind(t, "\x07") + 1,
                 "pr": {"sdt": {"type": {"val": "STSdtType_cell"}, "isBegin": True,
                                "nestingLevel": 2}}},
                {"ty": "mp", "mt": "sdt", "bi": behind(t, "\x07") + 1, "ei": behind(t, "\x07") + 2,
                 "pr": {"sdt": {"sdtPr": {}, "type": {"val": "STSdtType_cell"},
                                "nestingLevel": 2}}}], CELL_TAKEN, []),
    ("text behind the end mark of a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "ger]\x04"), "x")], TAKEN_BEHIND, []),
    ("text typed in front of the start mark of a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "Name\r\x07"), "x")], CELL_START_TAKEN, []),
    ("Enter in front of the start mark of a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "Name\r\x07"), "\r")], CELL_START_TAKEN, []),
    ("text typed in front of the start mark of a row's control", ROW_CONTROLLED, [],
     lambda t: [insert(t.index("\x03"), "x")], "which holds its row whole: the control takes it", []),
    ("a table typed behind the paragraph that closes a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "ger]\x04\r"), "\x1a")], True, []),
    # Text behind a block control's end mark or in front of its start mark, in its paragraph, was
    # refused: the control takes it.
    ("text typed behind the end mark of a block control", BLOCK_CONTROLLED, [],
     lambda t: [insert(behind(t, "two\x04"), "x")], TAKEN_BEHIND, []),
    ("Backspace joining the paragraph behind a block control to its last", BLOCK_CONTROLLED, [],
     lambda t: [delete(behind(t, "two\x04"), behind(t, "two\x04\r"))], TAKEN_BEHIND, []),
    ("text typed in front of the start mark of a block control", BLOCK_CONTROLLED, [],
     lambda t: [insert(t.index("\x03"), "x")], TAKEN_BEFORE, []),
    # A comment reference's properties sent onto a start mark that the control moves were dropped
    # without a word.
    ("a comment reference's properties sent onto a start mark that the control moves",
     BLOCK_CONTROLLED, [], lambda t: [
         insert(t.index("\x03"), "x"),
         {"ty": "mp", "mt": "commentRef", "bi": t.index("\x03") + 1, "ei": t.index("\x03") + 2,
          "pr": {"commentRef": {"id": "000001"}}}],
     "the properties of a comment's reference sent onto the start mark of the content control at "
     "8 are dropped as the mark moves to 7", []),
    # A range that started where the control's start mark moved to took the mark in, and read
    # back one place on.
    ("a tracked insertion typed in front of the start mark of a block control", BLOCK_CONTROLLED,
     [], lambda t: [insert(t.index("\x03"), "xy"), tracked(t.index("\x03"), t.index("\x03") + 2)],
     TAKEN_BEFORE, []),
    ("a bookmark over text typed in front of the start mark of a block control", BLOCK_CONTROLLED,
     [], lambda t: [insert(t.index("\x03"), "xy"), bookmark(t.index("\x03"), t.index("\x03") + 2)],
     TAKEN_BEFORE, []),
    # A range that starts at the paragraph mark in front of which the end mark moves stays on the
    # mark, as the package reads a range that starts at the end of a control's last paragraph.
    ("a bookmark from the mark of a paragraph typed into behind a block control's end mark",
     BLOCK_CONTROLLED, [], lambda t: [insert(behind(t, "two\x04"), "x"),
                                      bookmark(behind(t, "two\x04") + 1, behind(t, "aft"))],
     TAKEN_BEHIND, []),
    ("a tracked insertion of the mark of a paragraph typed into behind a block control's end mark",
     BLOCK_CONTROLLED, [], lambda t: [insert(behind(t, "two\x04"), "x"),
                                      mark_inserted(behind(t, "two\x04") + 1)], TAKEN_BEHIND, []),
    # A range that starts behind the last letter of a block control and goes on behind it is
    # written at the end of the control's last paragraph, and read back behind the control's end
    # mark: it was kept in front of the mark, as a deletion of the letters behind its start leaves
    # it, and refused where it stood behind the mark.
    ("a bookmark from in front of a block control's end mark to the text behind it",
     BLOCK_CONTROLLED, [], lambda t: [bookmark(behind(t, "two"), behind(t, "aft"))],
     "its start moves behind the mark, where the package reads it", []),
    ("the letters behind the start of a bookmark deleted, up to a block control's end mark",
     BLOCK_CONTROLLED, [], lambda t: [bookmark(behind(t, "t"), behind(t, "aft")),
                                      delete(behind(t, "t"), behind(t, "two"))],
     "its start moves behind the mark, where the package reads it", []),
    ("a bookmark from behind a block control's end mark to the text behind it",
     BLOCK_CONTROLLED, [], lambda t: [bookmark(behind(t, "two\x04"), behind(t, "aft"))],
     False, []),
    ("Backspace joining a block control's first paragraph to the one before", BLOCK_CONTROLLED, [],
     lambda t: [delete(behind(t, "before"), behind(t, "before\r"))], TAKEN_BEFORE, []),
    ("Backspace joining the paragraphs of a block control", BLOCK_CONTROLLED, [],
     lambda t: [delete(behind(t, "one"), behind(t, "one\r"))], False, []),
    ("Backspace joining a nested block control's first paragraph to the one before",
     NESTED_CONTROLLED, [], lambda t: [delete(behind(t, "before"), behind(t, "before\r"))],
     TAKEN_BEFORE, []),
    ("Backspace joining the paragraph behind nested block controls to their last",
     NESTED_CONTROLLED, [], lambda t: [delete(behind(t, "two\x04\x04"), behind(t, "two\x04\x04\r"))],
     TAKEN_BEHIND, []),
    ("a table's end typed behind the end mark of a block control", BLOCK_CONTROLLED, [],
     lambda t: [insert(behind(t, "two\x04"), "x\x1by")], True, []),
    ("Enter between letters in a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "Man"), "\r")], False, []),
    ("text typed at the end of a cell's control", CELL_CONTROLLED, [],
     lambda t: [insert(behind(t, "ger]"), " here")], False, []),
    # A section left without a paragraph came back with one.
    ("the only paragraph of a document deleted with its mark", docx.paragraphs("Hello"), [],
     lambda t: [delete(0, behind(t, "Hello\r"))], True, []),
    ("the only paragraph's text deleted", docx.paragraphs("Hello"), [],
     lambda t: [delete(0, behind(t, "Hello"))], False, []),
    ("text around a comment's reference deleted", COMMENTED, COMMENTS,
     lambda t: [delete(t.index(COMMENT) + 1, t.index(COMMENT) + 3)], False, []),
    # A comment without its range came back with an empty one at its reference.
    ("a comment's range deleted, its reference kept", COMMENTED, COMMENTS,
     lambda t: [comment_range(t)], True, []),
    # A deletion from 0 took the empty range of a comment there, and the package read the comment,
    # whose reference stayed, with an empty range at that reference.
    ("the first letter deleted behind a comment's empty range", '<w:p><w:commentRangeStart '
     'w:id="7"/><w:commentRangeEnd w:id="7"/><w:r><w:t>one</w:t></w:r><w:r><w:commentReference '
     'w:id="7"/></w:r></w:p>', COMMENTS, lambda t: [delete(0, 1)],
     "given an empty range at the reference", []),
    # A carriage return came back as a line break; the warning counted one as "1 carriage returns".
    ("a carriage return typed between letters", COMMENTED, COMMENTS,
     lambda t: [insert(behind(t, "tw"), "\x10")], "1 carriage return typed at 6 is a line break",
     []),
    ("two carriage returns typed in a word", COMMENTED, COMMENTS,
     lambda t: [insert(behind(t, "tw"), "\x10a\x10")],
     "2 carriage returns typed at 6 are line breaks", []),
    ("a carriage return typed in a comment", COMMENTED, COMMENTS,
     lambda t: [insert(behind(t, "sa"), "\x10")], False, []),
    ("a carriage return typed in a math argument", EQUATION, [],
     lambda t: [insert(behind(t, "a"), "\x10")], False, []),
    # A paragraph mark typed into text with the text effects of Word 2010, or given them, kept them
    # in the model, while the package has no place for them in a mark's properties.
    ("Enter typed into text with a glow", GLOWING, [],
     lambda t: [insert(behind(t, "Hel"), "\r")], "loses the text effects of its run", []),
    ("a glow given to a paragraph and its mark", GLOWING, [],
     lambda t: [{"ty": "mp", "mt": "run", "bi": t.index("plain"), "ei": behind(t, "plain\r"),
                 "pr": {"run": {"egRPrTextEffects": GLOW}}}], "loses the text effects of its run",
     []),
    ("text typed into text with a glow", GLOWING, [],
     lambda t: [insert(behind(t, "Hel"), "lo")], False, []),
    # A text box whose drawing went stayed in the model and left the package.
    ("the drawing that holds a text box deleted", BOXED, [],
     lambda t: [delete(t.index(DRAWING), t.index(DRAWING) + 1)], True, []),
    ("the paragraph's text deleted with a text box's drawing", BOXED, [],
     lambda t: [delete(t.index("before"), behind(t, "after"))], True, []),
    ("the VML picture that holds a text box deleted", VML_BOXED, [],
     lambda t: [delete(t.index(PICTURE), t.index(PICTURE) + 1)], True, []),
    ("the first letters of a form that stands in a text box on its first character deleted",
     FORM_IN_BOX, [], lambda t: [delete(0, 3)], True, []),
    ("a text box deleted with its drawing", BOXED, [],
     lambda t: [delete(*box_story(t)), delete(t.index(DRAWING), t.index(DRAWING) + 1)],
     False, []),
    # A drawing changed so that it no longer holds its text box left the box's story in the
    # model alone.
    ("the drawing that holds a text box replaced by a shape without one", BOXED, [],
     lambda t: [redrawn(t, "insert", PLAIN_SHAPE)], True, []),
    ("the drawing that holds a text box made to name another", BOXED, [],
     lambda t: [redrawn(t, "merge", {"inlineKeyword": {"graphic": {"graphicData": {
         "wsp": {"txbx": {"contentId": "000077"}}}}}})], True, []),
    ("the drawing that holds a text box replaced, the text box deleted", BOXED, [],
     lambda t: [redrawn(t, "insert", PLAIN_SHAPE), delete(*box_story(t))], False, []),
    ("the drawing that holds a text box resized", BOXED, [],
     lambda t: [redrawn(t, "merge", {"inlineKeyword": {"extent": {"cx": 19050, "cy": 19050}}})],
     False, []),
    # A clear flag (`descrI`) of a drawing put in the place of its own, or of the first drawing
    # of its place, and of run properties put in the place of others, stayed in the model, which
    # the package cannot hold.
    ("a drawing put in the place of its own with a clear flag", MARKED, [],
     lambda t: [insert(behind(t, "top"), DRAWING),
                redrawn(t[:behind(t, "top")] + DRAWING, "merge", PLAIN_SHAPE),
                redrawn(t[:behind(t, "top")] + DRAWING, "insert", CLEARING_SHAPE)], False, []),
    ("a drawing typed with a clear flag", MARKED, [],
     lambda t: [insert(behind(t, "top"), DRAWING),
                redrawn(t[:behind(t, "top")] + DRAWING, "merge", CLEARING_SHAPE)], False, []),
    ("run properties put in the place of others with a clear flag", MARKED, [],
     lambda t: [{"ty": "mp", "mt": "run", "mm": "insert", "bi": 1, "ei": 3,
                 "pr": {"run": {"bI": True, "i": {"val": True}}}}], False, []),
    ("text beside a text box's drawing deleted", BOXED, [],
     lambda t: [delete(t.index(DRAWING) + 1, t.index(DRAWING) + 3)], False, []),
    # A range whose end is behind the last paragraph mark of a comment or a text box was refused;
    # where the document held a bookmark in the body, the export wrote such an end inside that
    # paragraph, and it came back in front of the mark.
    # A range's end between the start marks of a table and of the table that begins its first
    # cell was left out of the package, then refused: it is written in that cell, in front of the
    # inner table.
    ("a bookmark from between the starts of a table and of the one in its first cell",
     NESTED_TABLE, [], lambda t: [bookmark(t.index("\x1a") + 1, behind(t, "a"))], False, []),
    ("a bookmark to between the starts of a table and of the one in its first cell",
     NESTED_TABLE, [], lambda t: [bookmark(1, t.index("\x1a") + 1)], False, []),
    ("a bookmark empty between the starts of a table and of the one in its first cell",
     NESTED_TABLE, [], lambda t: [bookmark(t.index("\x1a") + 1)], False, []),
    ("a bookmark from a table's start mark over the one in its first cell", NESTED_TABLE, [],
     lambda t: [bookmark(t.index("\x1a"), behind(t, "a"))], False, []),
    # A range that starts on the start mark of a table that opens a header or a block control was
    # left out of the package: the package writes it in front of the table.
    ("a bookmark from the start mark of a table that opens a header", SECTIONED, TABLE_HEADERS,
     lambda t: [bookmark(t.index("\x1c\x1a") + 1, t.index("tail"))], False, []),
    ("a bookmark empty at the start mark of a table that opens a header", SECTIONED,
     TABLE_HEADERS, lambda t: [bookmark(t.index("\x1c\x1a") + 1)], False, []),
    ("a bookmark from the start mark of a table that opens a block control", TABLE_CONTROLLED,
     [], lambda t: [bookmark(t.index("\x03\x1a") + 1, t.index("in"))], False, []),
    ("a bookmark over a comment's last paragraph mark", MARKED + COMMENTED, COMMENTS,
     lambda t: [bookmark(behind(t, "said"), comment_story(t)[1] - 1)], False, []),
    ("a bookmark over a comment's whole text", MARKED + COMMENTED, COMMENTS,
     lambda t: [bookmark(comment_story(t)[0] + 1, comment_story(t)[1] - 1)], False, []),
    ("a bookmark over a text box's last paragraph mark", MARKED + BOXED, [],
     lambda t: [bookmark(behind(t, "boxed"), box_story(t)[1] - 1)], False, []),
    ("a bookmark over a text box's whole text", BOXED, [],
     lambda t: [bookmark(box_story(t)[0] + 1, box_story(t)[1] - 1)], False, []),
    # A name ended at a space, not at the backslash of a switch behind it.
    ("TITLE with a switch behind its name", shown("TITLE\\* Upper", "ANNUAL"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("core", DC + "title", "ANNUAL")]),
    ("DOCPROPERTY with a switch behind its name",
     shown(" DOCPROPERTY Budget\\* MERGEFORMAT ", "Big"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("custom", "Budget", "Big")]),
    ("DOCPROPERTY with a picture behind its name", shown(' DOCPROPERTY Amount\\#"0.00" ', "3.50"),
     [], lambda t: [insert(behind(t, "se"), "e")], False, [("custom", "Amount", "3.50")]),
    ("DOCPROPERTY with a picture of a decimal comma behind its name",
     shown(' DOCPROPERTY Amount\\#"0,00" ', "3,50"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("custom", "Amount", "3,50")]),
    ("TEMPLATE with \\p behind its name", shown(" TEMPLATE\\p ", "C:\\dot\\Letter.dotx"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("app", APP + "Template", "Letter.dotx")]),
    ("AUTHOR with a switch behind its name", shown(" AUTHOR\\* Upper ", "JANE"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("core", DC + "creator", "JANE")]),
    ("LASTSAVEDBY with a switch behind its name", shown(" LASTSAVEDBY\\* Lower ", "bob"), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("core", CP + "lastModifiedBy", "bob")]),
    # An argument that a field gives was left unread.
    ("AUTHOR whose argument is a field",
     shown(' AUTHOR "', "Jane Doe",
           field(' QUOTE "Jane Doe" ', "Jane Doe")
           + '<w:r><w:instrText xml:space="preserve">" </w:instrText></w:r>'), [],
     lambda t: [insert(behind(t, "se"), "e")], False, [("core", DC + "creator", "Jane Doe")]),
    # Web settings, which the package has no place for, were kept in the model alone.
    ("web settings changed", MARKED, [], lambda t: [setting("webSettings", {
        "optimizeForBrowser": {"val": True}})], WEB_SETTINGS_DROPPED, []),
    ("web settings changed with the settings and text typed", MARKED, [],
     lambda t: [insert(behind(t, "to"), "x"), {"ty": "ms", "mt": "settings", "pr": {
         "settings": {"zoom": {"percent": 150}}, "webSettings": {"allowPng": {"val": True}}}}],
     WEB_SETTINGS_DROPPED, []),
    ("web settings sent as the import gives them", MARKED, [],
     lambda t: [setting("webSettings", {})], False, []),
    # A page's VML background without a colour was left out of the package.
    ("a page's VML background set without a colour", MARKED, [],
     lambda t: [setting("background", {"background": [
         {"idSame": "_x0000_s1025", "fillcolor": "#5e9eff", "bwmode": "STBWMode_white"}]})],
     False, []),
    # A page's colour of a tint or a shade alone, as an editor sends back one member of the
    # page's colour, was kept in the model and left out of the package.
    ("a page's colour set to a tint alone", MARKED, [],
     lambda t: [setting("background", {"themeTint": "66"})], False, []),
    ("a page's colour set to a shade alone", MARKED, [],
     lambda t: [setting("background", {"themeShade": "BF"})], False, []),
    # The definitions of a list that no list names were left out of the package.
    ("a letter typed beside a list's definitions that no list names", MARKED, UNNAMED_LIST,
     lambda t: [insert(behind(t, "to"), "x")], False, []),
]


def properties(package):
    """(part, name, value) of the package's core, application and custom properties."""
    found = []
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        for part, name in (("core", "docProps/core.xml"), ("app", "docProps/app.xml")):
            if name in names:
                found += [(part, e.tag, e.text) for e in ElementTree.fromstring(archive.read(name))]
        if "docProps/custom.xml" in names:
            for element in ElementTree.fromstring(archive.read("docProps/custom.xml")):
                found += [("custom", element.get("name"), value.text) for value in element]
    return found


class KeptEditsTest(KeptEditsCase):
    def test_apply_refuses_an_edit_or_writes_the_model_it_keeps(self):
        for number, (name, body, parts, edit, refused, held) in enumerate(CASES):
            with self.subTest(name):
                folder = self.folder / str(number)
                folder.mkdir()
                source = docx.write(folder / "in.docx", body, parts=parts)
                copies = folder / "copies"
                model, failure = read_back.import_model(source, folder / "in.json", copies)
                self.assertIsNone(failure)
                line = read_back.line(typed_back(model, edit(read_back.text_of(model))))
                response, applied = read_back.apply(folder / "in.json", [line], folder, copies)
                if refused is True:
                    self.assertEqual(response["retCode"], 1022, response["retMsg"][-300:])
                    self.assertIn("line 2", response["retMsg"])
                    self.assertFalse(applied.exists())
                    continue
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                if isinstance(refused, str):
                    self.assertIn(refused, response["retMsg"])
                self.read_back(applied, folder, copies)
                for entry in held:
                    self.assertIn(entry, properties(applied))

    def test_a_setting_changed_where_the_model_holds_none_keeps_those_of_a_new_document(self):
        # A model without settings is written with those of a new document; a change of one of
        # them left the part holding that one alone, and the others (the tab stops, the zoom, the
        # compatibility options) lost. Its undo, or the change of a member that they hold, then
        # gives back a package of the new document's settings.
        changes = {"a member that they lack": ({"evenAndOddHeaders": {"val": True}},
                                               {"evenAndOddHeaders"}),
                   "a member that they hold": ({"defaultTabStop": {"val": 720}}, set())}
        folder, copies, _ = self.imported("unedited", MARKED)
        response, unedited = read_back.apply(folder / "in.json", [], folder, copies)
        self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
        new = settings_of(unedited)
        for name, (change, added) in changes.items():
            with self.subTest(name):
                folder, copies, _ = self.imported(name, MARKED)
                line = read_back.line([setting("settings", change)])
                response, applied = read_back.apply(folder / "in.json", [line], folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                self.read_back(applied, folder, copies)
                self.assertEqual(set(settings_of(applied)), set(new) | added)
                if "defaultTabStop" in change:
                    self.assertEqual(settings_of(applied)["defaultTabStop"], {W + "val": "720"})

    def test_return_gives_each_new_paragraph_the_properties_of_the_one_it_was_typed_in(self):
        # The paragraph typed in is centred, the one before it right-aligned. A control ending in
        # front of the paragraph's mark, or standing in the paragraph behind the place, gave the
        # new paragraph those of the paragraph before it (or none), and of several lines typed at
        # once the first took them.
        before = '<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>'
        centred = '<w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>ab</w:t></w:r>'
        inline = "<w:sdt><w:sdtContent><w:r><w:t>c</w:t></w:r></w:sdtContent></w:sdt>"
        cases = {
            "Return in front of a control within the paragraph":
                (f"<w:p>{centred}{inline}</w:p>", "\r"),
            "Return in a block control's last paragraph":
                (f"<w:sdt><w:sdtContent><w:p>{centred}</w:p></w:sdtContent></w:sdt>", "\r"),
            "lines typed as plain text": (f"<w:p>{centred}</w:p>", "x\ry\rz"),
        }
        for name, (body, typed) in cases.items():
            with self.subTest(name):
                folder, copies, model = self.imported(name, before + body + docx.paragraphs("end"))
                at = read_back.text_of(model).index("ab") + 1
                line = read_back.line([insert(at, typed)])
                response, applied = read_back.apply(folder / "in.json", [line], folder, copies)
                self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                written = self.read_back(applied, folder, copies)
                text = read_back.text_of(written)
                marks = [n for n in range(at, text.index("end")) if text[n] == "\r"]
                aligned = {m["ei"] - 1: m["pr"]["paragraph"].get("jc", {}).get("val")
                           for m in written["commands"][0]["mutations"][1:]
                           if m.get("mt") == "paragraph" and m["ei"] - 1 in marks}
                self.assertEqual(aligned, {mark: "STJcWml_center" for mark in marks})

    def test_an_on_off_value_that_says_no_val_is_off_in_the_package(self):
        # The model reads an on/off value without `val` (`keepNext: {}`) as off; the export wrote
        # it as an element without `w:val`, which a package reads as on. The members of every
        # kind of properties, sent by apply's changes and held by a model exported whole.
        body = (read_back.table(read_back.row(docx.paragraphs("cell")))
                + docx.paragraphs("one", "two"))
        members = {"paragraph": "keepNext", "run": "b", "tableRow": "cantSplit",
                   "tableCell": "noWrap", "table": "bidiVisual", "section": "titlePg"}
        for way in ("apply", "export"):
            with self.subTest(way):
                folder, copies, model = self.imported(way, body)
                mutations = model["commands"][0]["mutations"]
                changes = []
                for mutation in mutations:
                    kind = mutation.get("mt")
                    entry = mutation.get("pr", {}).get(kind)
                    if mutation["ty"] != "mp" or kind not in members or entry.get("isPlaceholder") \
                            or entry.get("isBegin") or entry.get("tblPr", {}).get("isBegin"):
                        continue
                    if kind == "table":
                        entry = entry["tblPr"]
                    if way == "export":
                        entry[members[kind]] = {}
                        continue
                    value = {members[kind]: {}}
                    changes.append({"ty": "mp", "mt": kind, "bi": mutation["bi"],
                                    "ei": mutation["ei"],
                                    "pr": {kind: {"tblPr": value} if kind == "table" else value}})
                changes.append(setting("settings", {"evenAndOddHeaders": {}}))
                if way == "export":
                    mutations.append(changes.pop())
                    (folder / "in.json").write_text(json.dumps(model))
                    applied = folder / "exported.docx"
                    response = program.respond(
                        {"doc_type": program.WORD, "cmd_type": program.EXPORT,
                         "src_path": folder / "in.json", "dst_path": applied, "tmp_path": copies})
                    self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                    read, failure = read_back.import_model(applied, folder / "again.json", copies)
                    self.assertIsNone(failure)
                    self.assertEqual(read_back.differences(model, read), [])
                else:
                    self.assertEqual({change["mt"] for change in changes},
                                     set(members) | {"settings"})
                    response, applied = read_back.apply(
                        folder / "in.json", [read_back.line(changes)], folder, copies)
                    self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
                    self.read_back(applied, folder, copies)
                self.assertEqual(python_docx_switches(applied),
                                 {"keep_with_next": [False, False], "bold": [False, False],
                                  "different_first_page": False, "odd_and_even_pages": False})


W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def settings_of(package):
    """{name: attributes} of the members of the package's settings."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read("word/settings.xml"))
    return {element.tag.removeprefix(W): element.attrib for element in root}


# python-docx's reading of the on/off values of a package that the tests above send: run by the
# system's interpreter with -P, so that the fixtures' docx.py beside these tests does not stand in
# for it.
SWITCHES_READER = r"""
import json, sys
import docx
document = docx.Document(sys.argv[1])
print(json.dumps({
    "keep_with_next": [p.paragraph_format.keep_with_next for p in document.paragraphs],
    "bold": [r.bold for p in document.paragraphs for r in p.runs],
    "different_first_page": document.sections[0].different_first_page_header_footer,
    "odd_and_even_pages": document.settings.odd_and_even_pages_header_footer}))
"""


def python_docx_switches(package):
    """What python-docx reads of the on/off values of `package` (SWITCHES_READER)."""
    answer = subprocess.run(["/usr/bin/python3", "-P", "-c", SWITCHES_READER, str(package)],
                            capture_output=True, text=True, check=True)
    return json.loads(answer.stdout)


if __name__ == "__main__":
    unittest.main()
