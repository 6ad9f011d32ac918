"""The documents that read_back.py edits: small ones of each structure, written here, and those of
the corpus, chosen round their features."""

import fnmatch
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import corpus  # noqa: E402
import docx  # noqa: E402

MATH = "http://schemas.openxmlformats.org/officeDocument/2006/math"
P = docx.paragraphs


def control(content, level=""):
    return f"<w:sdt><w:sdtPr>{level}</w:sdtPr><w:sdtContent>{content}</w:sdtContent></w:sdt>"


def table(*rows):
    grid = '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
    return f"<w:tbl>{grid}{''.join(rows)}</w:tbl>"


def row(*cells):
    return "<w:tr>" + "".join(f"<w:tc>{cell}</w:tc>" for cell in cells) + "</w:tr>"


def field(code, result, inner=""):
    runs = ('<w:fldChar w:fldCharType="begin"/>', f"<w:instrText>{code}</w:instrText>", inner,
            '<w:fldChar w:fldCharType="separate"/>', f"<w:t>{result}</w:t>",
            '<w:fldChar w:fldCharType="end"/>')
    return "".join(f"<w:r>{run}</w:r>" if run and not run.startswith("<w:r>") else run
                   for run in runs)


def run_control(runs):
    return f"<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>{runs}</w:sdtContent></w:sdt>"


def footer(rid, body):
    return docx.Part("footer1.xml", "footer+xml", "footer", rid,
                     f'<w:ftr xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}">{body}</w:ftr>')


def math(content):
    return f'<m:oMath xmlns:m="{MATH}">{content}</m:oMath>'


def vml_box(kind, text):
    return (f'<v:{kind} xmlns:v="{docx.VML}" style="width:9pt;height:9pt"><v:textbox>'
            f"<w:txbxContent>{P(text)}</w:txbxContent></v:textbox></v:{kind}>")


def mrun(text):
    return f"<m:r><m:t>{text}</m:t></m:r>"


# The author and date of a fixture's tracked changes.
CHANGED = 'w:author="A" w:date="2027-01-01T00:00:00Z"'

# Small documents of each structure: a body, the parts beside it and the section's references.
FIXTURES = {
    "letters and a bookmark": (
        '<w:p><w:bookmarkStart w:id="0" w:name="mark"/><w:r><w:t>Hello world</w:t></w:r>'
        '<w:bookmarkEnd w:id="0"/></w:p>' + P("second line here")
        # Tracked changes of runs and of a paragraph's mark.
        + '<w:p><w:pPr><w:rPr><w:ins w:id="3" w:author="A" w:date="2027-01-01T00:00:00Z"/>'
        '</w:rPr></w:pPr><w:ins w:id="1" w:author="A" w:date="2027-01-01T00:00:00Z"><w:r><w:t>'
        'inserted</w:t></w:r></w:ins><w:r><w:t> plain </w:t></w:r><w:del w:id="2" w:author="A" '
        'w:date="2027-01-01T00:00:00Z"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>'
        + P("last"), [], ""),
    "run-level controls": (
        "<w:p><w:r><w:t>Name: </w:t></w:r>" + run_control("<w:r><w:t>[Your Name]</w:t></w:r>")
        + "<w:r><w:t> end</w:t></w:r></w:p>" + "<w:p>" + run_control(
            "<w:r><w:t>whole</w:t></w:r>") + "</w:p>" + P("after"),
        [footer("rId6", "<w:p><w:r><w:t>Page </w:t></w:r>" + run_control(field(" PAGE ", "1"))
                + "</w:p>")],
        '<w:footerReference w:type="default" r:id="rId6"/>'),
    "block-level controls and tables": (
        control(P("block one") + P("block two")) + P("between")
        + table(row(P("a1"), P("a2")), row(P("b1"), control(P("in cell"))))
        + P("last"), [], ""),
    "row and cell controls": (
        P("before") + table(control(row(P("row one"), P("row two"))),
                            "<w:tr>" + control(f"<w:tc>{P('cell one', 'cell two')}</w:tc>")
                            + f"<w:tc>{P('next cell')}</w:tc></w:tr>")
        + P("after"), [], ""),
    "fields": (
        "<w:p><w:r><w:t>see </w:t></w:r>" + field(" IF 1 = 1 ", "yes", field(" PAGE ", "1"))
        + "<w:r><w:t> and </w:t></w:r>" + field(" NUMPAGES ", "2") + "</w:p>"
        + "<w:p>" + field(" TITLE ", "Title here") + "</w:p>" + P("after"), [], ""),
    "math": (
        "<w:p><w:r><w:t>x is </w:t></w:r>" + math(
            f"<m:f><m:num>{mrun('ab')}</m:num><m:den>{mrun('cd')}</m:den></m:f>")
        + "<w:r><w:t> done</w:t></w:r></w:p>"
        + "<w:p>" + math(f"<m:sSup><m:e>{mrun('x')}</m:e><m:sup>{mrun('2')}</m:sup></m:sSup>")
        + "</w:p>" + P("end"), [], ""),
    "notes, comments, a text box and a header": (
        '<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>commented</w:t></w:r>'
        '<w:commentRangeEnd w:id="7"/><w:r><w:commentReference w:id="7"/></w:r>'
        '<w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
        '<w:r><w:t>and at the end</w:t></w:r><w:r><w:endnoteReference w:id="1"/></w:r></w:p>'
        + f"<w:p><w:r><w:t>box </w:t></w:r>{docx.text_box('boxed words')}</w:p>" + P("end"),
        [docx.comments("rId3", ("7", "A", "0A1B2C3D", "said so")),
         docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                   f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                   + P("the note") + '<w:p><w:r><w:t>its </w:t></w:r><w:ins w:id="4" '
                   'w:author="A" w:date="2027-01-01T00:00:00Z"><w:r><w:t>own</w:t></w:r></w:ins>'
                   "<w:r><w:t> end</w:t></w:r></w:p></w:footnote></w:footnotes>"),
         docx.Part("endnotes.xml", "endnotes+xml", "endnotes", "rId7",
                   f'<w:endnotes xmlns:w="{docx.MAIN}"><w:endnote w:id="1">'
                   + P("the endnote") + "</w:endnote></w:endnotes>"),
         docx.header("rId5", "head line", body=control(P("in header")))],
        '<w:headerReference w:type="default" r:id="rId5"/>'),
    # The edges of a text box and of a footer, of few positions in any document, drawn in one of
    # their own too.
    "a text box and a footer": (
        P("before") + f"<w:p><w:r><w:t>a box </w:t></w:r>{docx.text_box('boxed words')}</w:p>"
        + P("after"), [footer("rId6", P("page footer"))],
        '<w:footerReference w:type="default" r:id="rId6"/>'),
    # Text boxes in the VML shapes of an embedded object and of a picture.
    "text boxes of an object and a picture": (
        P("before") + '<w:p><w:r><w:t>an object </w:t></w:r><w:r><w:object w:dxaOrig="180" '
        f'w:dyaOrig="180">{vml_box("shape", "object words")}</w:object></w:r></w:p>'
        + f"<w:p><w:r><w:pict>{vml_box('rect', 'picture words')}</w:pict></w:r></w:p>"
        + P("after"), [], ""),
    "sections": (
        P("one") + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>end one</w:t></w:r></w:p>'
        + table(row(P("t"), P("u"))) + P("two words"), [], ""),
    # Tracked changes of several kinds in several structures (a move, a paragraph mark's
    # deletion, an insertion in a cell, a deletion in a header): most documents hold one or two.
    "tracked changes": (
        f'<w:p><w:moveFromRangeStart w:id="11" {CHANGED} w:name="move1"/>'
        f'<w:moveFrom w:id="12" {CHANGED}><w:r><w:t>moved words</w:t></w:r></w:moveFrom>'
        '<w:moveFromRangeEnd w:id="11"/><w:r><w:t> stay here</w:t></w:r></w:p>'
        f'<w:p><w:pPr><w:rPr><w:del w:id="13" {CHANGED}/></w:rPr></w:pPr><w:r><w:t>joined</w:t>'
        "</w:r></w:p>" + P("next line")
        + table(row(f'<w:p><w:ins w:id="14" {CHANGED}><w:r><w:t>cell words</w:t></w:r></w:ins>'
                    "</w:p>", P("plain cell")))
        + f'<w:p><w:moveToRangeStart w:id="15" {CHANGED} w:name="move1"/>'
        f'<w:moveTo w:id="16" {CHANGED}><w:r><w:t>moved words</w:t></w:r></w:moveTo>'
        '<w:moveToRangeEnd w:id="15"/></w:p>' + P("the end"),
        [docx.header("rId5", body=f'<w:p><w:r><w:t>head </w:t></w:r><w:del w:id="17" {CHANGED}>'
                     "<w:r><w:delText>gone</w:delText></w:r></w:del></w:p>")],
        '<w:headerReference w:type="default" r:id="rId5"/>'),
}

# Tables in cells, holding controls of every level, and a control three tables deep: a form's
# layout, as templates lay out their fields.
FIXTURES["nested tables and controls"] = (
    table(row(P("outer one")
              + table(row(P("inner one"), P("inner two")),
                      "<w:tr>" + control(f"<w:tc>{P('in a cell control')}</w:tc>")
                      + f"<w:tc>{P('inner four')}</w:tc></w:tr>",
                      control(row(P("row control one"), P("row control two"))))
              + P("after the inner table"), control(P("block in a cell"))),
          row(P("outer three"),
              table(row(table(row(control(P("three deep")), P("deep two")),
                              row(P("deep three"), P("deep four"))), P("middle two")),
                    row(P("middle three"), P("middle four"))) + P("after the middle")))
    + P("after the tables"), [], "")
# Tables that block controls wrap, one of them in a cell.
FIXTURES["tables in block controls"] = (
    P("before") + control(table(row(P("first one"), P("first two")),
                                row(P("last one"), P("last two"))))
    + P("between") + table(row(control(table(row(P("in one"), P("in two")),
                                             row(P("in three"), P("in four"))))
                               + P("below"), P("beside")),
                           row(P("under one"), P("under two")))
    + P("after"), [], "")

# Letters that a mark combines with (an accent, Arabic, Thai and Devanagari vowel signs, a Hebrew
# point), in the body, a cell and a text box: every boundary between their code points is a place.
COMBINED = "ba\u064bb cafe\u0301 \u0e01\u0e34n \u0915\u093fx \u05d0\u05b8\u05d1"
FIXTURES["combining marks"] = (
    P(COMBINED) + table(row(P(COMBINED), P("e\u0301e\u0301")))
    + f"<w:p><w:r><w:t>box </w:t></w:r>{docx.text_box(COMBINED)}</w:p>" + P("the end"), [], "")
# Text boxes whose shapes lack their non-visual properties, which the schema requires: one in the
# line, one anchored to its paragraph.
BARE_BOX = docx.text_box("bare words").replace('<wps:cNvSpPr txBox="1"/>', "")
FIXTURES["text boxes of bare shapes"] = (
    P("before") + f"<w:p><w:r><w:t>in line </w:t></w:r>{BARE_BOX}</w:p>"
    + f"<w:p>{docx.anchored(BARE_BOX)}<w:r><w:t>anchored</w:t></w:r></w:p>" + P("after"), [], "")
# Block controls nested in one another, their end marks side by side, one pair about a table.
FIXTURES["nested block controls"] = (
    control(P("outer words") + control(P("inner words"))) + P("between")
    + control(control(table(row(P("first one"), P("first two")),
                            row(P("last one"), P("last two")))))
    + P("after"), [], "")

# Two vertical merges in the first column, one under the other, and a row of no merge below.
RESTART = '<w:tcPr><w:vMerge w:val="restart"/></w:tcPr>'
CONTINUE = "<w:tcPr><w:vMerge/></w:tcPr>"
FIXTURES["vertical merges"] = (
    P("before") + table(row(RESTART + P("first merge"), P("one")), row(CONTINUE + P(""), P("two")),
                        row(RESTART + P("second merge"), P("three")),
                        row(CONTINUE + P(""), P("four")), row(P("none"), P("five")))
    + P("after"), [], "")

# The image and the payload that the fixture of pictures and objects shows.
PICTURE = docx.Media("rId7", "media/image1.png", "image", docx.PICTURE_BYTES)
PAYLOAD = docx.Media("rOle", "embeddings/oleObject1.bin", "oleObject",
                     b"\xd0\xcf\x11\xe0" + bytes(40))
# Of each kind of anchor one, whose properties an editor changes: a picture that stands in the
# line and one anchored to its paragraph, a VML picture and an embedded object.
FIXTURES["pictures and objects"] = (
    "<w:p><w:r><w:t>a picture </w:t></w:r>" + docx.inline_picture(PICTURE.rid)
    + "<w:r><w:t> and a shape </w:t></w:r>" + docx.vml_picture(PICTURE.rid) + "</w:p>"
    + "<w:p><w:r><w:t>an object </w:t></w:r>" + docx.embedded_object(PICTURE.rid, PAYLOAD.rid)
    + "<w:r><w:t> here</w:t></w:r></w:p>"
    + "<w:p>" + docx.anchored(docx.inline_picture(PICTURE.rid)) + "<w:r><w:t>beside it</w:t>"
    "</w:r></w:p>" + P("the end"), [], "", [PICTURE, PAYLOAD])

# Corpus documents of these features, a few of each, tracked changes among them.
FEATURES = ("sdt", "fields", "math", "comments", "footnotes", "textbox", "tables", "sections",
            "headers", "revisions")
# Documents, templates and both with macros: the editor opens each as a document.
SUFFIXES = (".docx", ".dotx", ".docm", ".dotm")
SKIPPED = {"truncated-or-bad-zip", "fuzzer", "altchunk", "password-verified",
           "password-unverified", "agile", "standard"}


def named(name, names):
    """Whether one of `names` names the document `name` (a corpus document's with or without its
    suffix), or is a pattern of the shell that it matches ("powertools-RP*")."""
    stem = pathlib.PurePath(name).stem
    return any(fnmatch.fnmatchcase(name, pattern) or fnmatch.fnmatchcase(stem, pattern)
               for pattern in names)


def corpus_documents(count, everything=False, names=None):
    """Up to `count` documents of the corpus, chosen round FEATURES, those of 100 kB or less of
    each first; with `everything`, every document that opens without a password, whatever its
    size or features; with `names`, every such document that they name (named)."""
    by_feature = {feature: [] for feature in FEATURES}
    try:
        rows = list(corpus.manifest("docx"))
    except FileNotFoundError:
        return []
    chosen = []
    for path, password, listed in rows:
        listed = set(listed.replace(";", ",").split(","))
        if password or path.suffix not in SUFFIXES or not path.exists():
            continue
        if everything or names is not None:
            if names is None or named(path.name, names):
                chosen.append(path)
            continue
        if listed & SKIPPED or path.stat().st_size > 400_000:
            continue  # Each edit reads and writes it twice: large ones belong to the bench.
        for feature in FEATURES:
            if feature in listed:
                by_feature[feature].append(path)
    # The small first, so that the few that a run takes are quick to edit.
    for found in by_feature.values():
        found.sort(key=lambda path: path.stat().st_size > 100_000)
    while len(chosen) < count and any(by_feature.values()):
        for feature in FEATURES:
            while by_feature[feature] and by_feature[feature][0] in chosen:
                by_feature[feature].pop(0)
            if by_feature[feature] and len(chosen) < count:
                chosen.append(by_feature[feature].pop(0))
    return chosen


def documents(folder, corpus_count, everything=False, names=None):
    """(name, source) of every fixture, then of the corpus documents (corpus_documents); with
    `names`, of those alone that they name."""
    made = []
    for number, (name, (body, parts, section, *media)) in enumerate(FIXTURES.items()):
        if names is None or named(name, names):
            made.append((name, docx.write(folder / f"fixture{number}.docx", body, parts=parts,
                                          section=section, media=media[0] if media else ())))
    made += [(path.name, path) for path in corpus_documents(corpus_count, everything, names)]
    return made


def unnamed(names):
    """Those of `names` that name no fixture and no document of the corpus."""
    found = list(FIXTURES) + [path.name for path in corpus_documents(0, names=names)]
    return [name for name in names if not any(named(document, [name]) for document in found)]
