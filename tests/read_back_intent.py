"""What an edit means, worked out beside the program: the document's paragraphs (by story, and by the
table, row and cell that hold each), their letters and which of them are bold, which of them
share a style, and the letters that each bookmark, comment and tracked change covers, taken from
the model of the unedited document and edited here as an editor edits them (text typed and
deleted, a paragraph cut by Enter keeping its style and its tracked change of text cut at the
mark, runs made bold, paragraphs' styles and ranges set and deleted);
and the same read from a package by python-docx and by the program's own import (the ranges by
the import alone, the styles by python-docx alone).
An edit whose package reads otherwise than it meant is a finding, whatever model apply wrote
beside it.

python-docx reads the body (the headers, notes, comments and text boxes are the import's to read
here); a document whose unedited package python-docx reads otherwise than its model (a feature
that either leaves out) is compared through the import alone."""

import atexit
import copy
import json
import pathlib
import subprocess
import sys
import threading
import unicodedata

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from read_back_model import (  # noqa: E402
    CELL, MARKS, MATH_END, MATH_START, PARAGRAPH, ROW, SOUNDING_REPAIRS, STORY, SUB_BEGIN, SUB_END,
    TABLE_END, TABLE_START, text_of)
from read_back_places import structures  # noqa: E402
from read_back_reader import in_codes  # noqa: E402

# A character's boldness where the edit does not say it: text typed with no run properties takes
# whatever its place gives it.
UNSAID = "?"
LINE_BREAK = "\x0b"
# The ranges whose text an edit moves as an editor moves it: a range grows by what is typed inside
# it and shrinks by what is deleted of it, and one whose text is deleted whole goes (or stays,
# empty). What is typed at a range's start or end may fall inside it or outside; what is typed
# inside a tracked change may be of the change or not.
CHANGES = "revisionRange"
# The kinds of tracked change of text and of a paragraph's mark begin so.
RUN_CHANGE, PARAGRAPH_CHANGE = "STRevisionType_run", "STRevisionType_para"
TRACKED_RANGES = ("bookmarkRange", "commentRange", CHANGES)


def code_units(text):
    """`text` as the model counts it: a list of its UTF-16 code units, a character beyond the
    basic plane as its two halves."""
    encoded = text.encode("utf-16-le", "surrogatepass")
    return [chr(int.from_bytes(encoded[at:at + 2], "little")) for at in range(0, len(encoded), 2)]


def low_half(unit):
    """Whether `unit` is the second half of a character beyond the basic plane."""
    return "\udc00" <= unit <= "\udfff"


def shown(unit):
    """Whether a reader shows `unit` as text of a paragraph: no mark of structure, no control."""
    return unit not in MARKS and unicodedata.category(unit) != "Cc" and (
        unicodedata.category(unit)[0] in "LMNPSZ" or "\ud800" <= unit <= "\udfff")


def bold_of(run):
    """Whether the run properties `run` (the model's form) make their text bold: `b` on, its
    `val` true (an on/off value that says no `val` is off)."""
    value = run.get("b")
    return isinstance(value, dict) and value.get("val", False) is True


class Range:
    """A range of TRACKED_RANGES: its kind and id, where it stands, whether the edit made it plain
    which letters it covers (`sure`) and whether it may be gone (`may_go`)."""

    def __init__(self, mutation):
        self.kind, self.start, self.end = mutation["rt"], mutation["bi"], mutation["ei"]
        value = mutation.get("pr", {}).get(self.kind, {})
        self.id = mutation.get("id") or value.get("id")
        # Tracked changes of one type and author that meet are one to a reader.
        self.label = (self.kind, value.get("type", ""), value.get("author", ""))
        self.sure, self.may_go = True, False

    def insert(self, at, length):
        if at in (self.start, self.end) or self.kind == CHANGES and self.start < at < self.end:
            self.sure = False
        if at <= self.start:
            self.start += length
        if at <= self.end:
            self.end += length

    def piece(self, start, end, sure, change=None):
        """A range of this one's kind and author over [start, end), of the kind of change `change`
        where given."""
        made = copy.copy(self)
        made.start, made.end, made.sure = start, end, sure
        if change is not None:
            made.label = (self.kind, change, self.label[2])
        return made

    def cut(self, at, typed):
        """This range, where it is a tracked change of text that the paragraph marks of `typed`,
        typed inside it at `at`, cut (the package holds a change of text inside one paragraph):
        the pieces before, between and behind the marks, which stand where the text typed leaves
        them, and the change of each mark, which a mark typed inside an insertion is, as the text
        typed there is. Those that hold text typed are unsaid, as are the marks' changes of
        another change than an insertion. None where nothing is cut."""
        marks = [at + n for n, unit in enumerate(typed) if unit == PARAGRAPH]
        if not (marks and self.kind == CHANGES and self.start < at < self.end
                and self.label[1].startswith(RUN_CHANGE)):
            return None
        starts, ends = [self.start] + [mark + 1 for mark in marks], marks + [self.end + len(typed)]
        pieces = [self.piece(start, end, not any(at <= n < at + len(typed)
                                                 for n in range(start, end)))
                  for start, end in zip(starts, ends)]
        for piece in pieces[1:-1]:
            piece.may_go = piece.start == piece.end  # A change of no text is dropped.
        inserted = self.label[1] == RUN_CHANGE + "Ins"
        return pieces + [self.piece(mark, mark + 1, inserted, PARAGRAPH_CHANGE + "Ins")
                         for mark in marks]

    def delete(self, start, end):
        if start < end and (start <= self.start and self.end <= end if self.start < self.end
                            else start < self.start < end):
            self.may_go = True
        self.start, self.end = (at if at <= start else start if at <= end else at - (end - start)
                                for at in (self.start, self.end))


def ranges_of(model):
    """The ranges of TRACKED_RANGES of `model`."""
    return [Range(m) for m in model["commands"][0]["mutations"][1:]
            if m.get("ty") == "ir" and m.get("rt") in TRACKED_RANGES]


def mentions(mutation, found):
    """Whether `mutation` names the range `found` (its id, in the mutation or its properties)."""
    return mutation.get("rt") == found.kind and found.id in (
        mutation.get("id"), mutation.get("pr", {}).get(found.kind, {}).get("id"))


class Units:
    """The model's text, each code unit with whether it is bold (True, False or UNSAID) and whether
    it stands outside every equation, and each place between two units with whether text typed
    there is in an equation and whether a paragraph mark typed there is a line break (in a
    run-level control or an equation, as docs/word_commands.md says), edited as an editor edits
    it. Which text is a field's code follows from the text's marks (layout)."""

    def __init__(self, model):
        text = code_units(text_of(model))
        self.text = text
        self.bold = [False] * len(text)
        mutations = model["commands"][0]["mutations"][1:]
        for run in mutations:
            if run.get("ty") == "mp" and run.get("mt") == "run" and bold_of(
                    run.get("pr", {}).get("run", {})):
                self.bold[run["bi"]:run["ei"]] = [True] * (min(run["ei"], len(text)) - run["bi"])
        properties = {}
        for mutation in mutations:
            if mutation.get("ty") == "mp" and "ei" in mutation:
                properties.setdefault(mutation["ei"], []).append(mutation)
        # Places, by the unit behind them: place i stands between units i - 1 and i.
        self.in_equation, self.line_only = [False] * (len(text) + 1), [False] * (len(text) + 1)
        for found in structures(text, properties):
            start, end = found.marks[0], found.marks[-1]
            if text[start] == MATH_START:
                self.in_equation[start + 1:end + 1] = [True] * (end - start)
            if text[start] == MATH_START or found.kinds[0] == "run-level control":
                self.line_only[start + 1:end + 1] = [True] * (end - start)
        self.visible = [not self.in_equation[at + 1] for at in range(len(text))]
        self.ranges = ranges_of(model)
        # Of each paragraph mark, its paragraph's style (None where the edit leaves it unsaid).
        self.styles = [None] * len(text)
        for at, unit in enumerate(text):
            if unit == PARAGRAPH:
                self.styles[at] = style_of({})
        for mutation in mutations:
            if mutation.get("mt") == "paragraph" and mutation.get("bi", -1) in range(len(text)):
                self.styles[mutation["bi"]] = style_of(mutation.get("pr", {}).get("paragraph", {}))
        self.fresh = [False] * len(text)

    def insert(self, at, typed):
        """Types `typed` at `at`: a reader shows its text but in an equation, and a paragraph mark
        is a line break where the place cannot end a paragraph; its boldness is unsaid."""
        in_equation, line_only = self.in_equation[at], self.line_only[at]
        typed = code_units(typed.replace(PARAGRAPH, LINE_BREAK) if line_only else typed)
        # An equation typed whole, as a paste types one, is no text of its paragraph either.
        equation = range(typed.index(MATH_START), len(typed) - typed[::-1].index(MATH_END)) if (
            MATH_START in typed and MATH_END in typed) else range(0)
        # A paragraph cut by Enter keeps its style in both halves, but the new paragraph behind
        # its last letter, which an editor gives the style's next.
        behind = next((n for n in range(at, len(self.text)) if self.text[n] == PARAGRAPH), None)
        style = self.styles[behind] if behind is not None else None
        if behind == at and PARAGRAPH in typed:
            self.styles[at] = None
        self.styles[at:at] = [style if unit == PARAGRAPH else None for unit in typed]
        # A mark typed is given its paragraph's properties by the command, or takes them from the
        # paragraph it was typed in.
        self.fresh[at:at] = [unit == PARAGRAPH for unit in typed]
        self.text[at:at] = typed
        self.bold[at:at] = [UNSAID] * len(typed)
        self.visible[at:at] = [not in_equation and n not in equation for n in range(len(typed))]
        self.in_equation[at + 1:at + 1] = [in_equation or n in equation for n in range(len(typed))]
        self.line_only[at + 1:at + 1] = [line_only or n in equation for n in range(len(typed))]
        ranges = []
        for found in self.ranges:
            pieces = found.cut(at, typed)
            if pieces is None:
                found.insert(at, len(typed))
            ranges += pieces or [found]
        self.ranges = ranges

    def delete(self, start, end):
        if PARAGRAPH in self.text[start:end]:
            # Paragraphs joined: which style the joined one keeps is the editor's to choose.
            behind = next((n for n in range(end, len(self.text)) if self.text[n] == PARAGRAPH),
                          None)
            if behind is not None:
                self.styles[behind] = None
        del self.text[start:end], self.bold[start:end], self.visible[start:end]
        del self.styles[start:end], self.fresh[start:end]
        del self.in_equation[start + 1:end + 1], self.line_only[start + 1:end + 1]
        for found in self.ranges:
            found.delete(start, end)

    def format(self, start, end, run, replacing):
        """Sets the run properties `run` over [start, end): a patch, or in place of what is there."""
        if "b" in run or replacing:
            self.bold[start:end] = [bold_of(run)] * (min(end, len(self.text)) - start)

    def edit(self, mutations):
        """Makes the edit `mutations` (`is`, `ds` and `mp` of runs; what else it sends changes no
        paragraph's letters)."""
        for m in mutations:
            if not 0 <= m.get("bi", 0) <= m.get("ei", m.get("bi", 0)) <= len(self.text):
                raise ValueError(f"the mutation {m} does not fit the text")
            if m["ty"] == "is":
                self.insert(m["bi"], m["s"])
            elif m["ty"] == "ds":
                self.delete(m["bi"], m["ei"])
            elif m["ty"] == "mp" and m.get("mt") == "run":
                self.format(m["bi"], m["ei"], m.get("pr", {}).get("run", {}),
                            m.get("mm") == "insert")
            elif m["ty"] == "mp" and m.get("mt") == "paragraph" and m["bi"] < len(self.text):
                # A patch of the paragraph's properties (whatever its mode says), but the first
                # properties of a mark that the edit typed, which are its own whole.
                paragraph = m.get("pr", {}).get("paragraph", {})
                if "pStyle" in paragraph or "pStyleI" in paragraph or self.fresh[m["bi"]]:
                    self.styles[m["bi"]] = style_of(paragraph)
                self.fresh[m["bi"]] = False
            elif m["ty"] in ("ir", "dr") and m.get("rt") in TRACKED_RANGES:
                self.range_edit(m)
        return self

    def range_edit(self, mutation):
        """Puts the range `mutation` in place of those of its id (`ir`), or deletes them (`dr`);
        where it names none, every range of its kind is left to the edit to say."""
        named = [found for found in self.ranges if mentions(mutation, found)]
        if not named and (mutation["ty"] == "dr" or not Range(mutation).id):
            for found in self.ranges:
                if found.kind == mutation["rt"]:
                    found.sure, found.may_go = False, True
        self.ranges = [found for found in self.ranges if found not in named]
        if mutation["ty"] == "ir":
            self.ranges.append(Range(mutation))

    def letters(self, start, end, coded):
        """The letters that a reader shows of [start, end) (layout's `letters`), `coded` saying
        which units stand in a field's code."""
        return "".join(self.text[at] for at in range(start, min(end, len(self.text)))
                       if self.visible[at] and shown(self.text[at]) and not coded[at]).encode(
            "utf-16-le", "surrogatepass").decode("utf-16-le", "replace")

    def covered(self):
        """What each range of TRACKED_RANGES covers, tracked changes that meet joined: [(label,
        letters or None where the edit left them unsaid, whether it may be gone)]."""
        coded = list(in_codes(self.text))
        joined = []
        for found in sorted(self.ranges, key=lambda found: (found.start, found.end)):
            before = next((other for other in joined if other[0] == found.label
                           and other[2] == found.start and found.kind == CHANGES), None)
            if before is None:
                joined.append([found.label, found.start, found.end, found.sure, found.may_go])
            else:
                before[2:] = [found.end, before[3] and found.sure, before[4] and found.may_go]
        return [(label, self.letters(start, end, coded) if sure else None, may_go)
                for label, start, end, sure, may_go in joined]

    def paragraphs(self):
        """The paragraphs of the text (layout) as `Units` hold them."""
        return layout(self.text, self.bold, self.visible)

    def body_styles(self):
        """The style of each paragraph of the body (body()'s order), None where unsaid."""
        return self.paragraph_styles(body_only=True)

    def paragraph_styles(self, body_only=False):
        """The style of each paragraph (layout's order), of the body's alone with `body_only`,
        None where unsaid."""
        ends = []
        found = layout(self.text, self.bold, self.visible, ends)
        return [self.styles[end] for paragraph, end in zip(found, ends)
                if not body_only or paragraph[0] == (0,)]


def style_of(paragraph):
    """Which style the paragraph properties `paragraph` (the model's form) give: a key that is
    one for paragraphs of one style."""
    return json.dumps(paragraph.get("pStyle", {}).get("val", ""))


def layout(text, bold, visible, ends=None):
    """The paragraphs of a text of units: [(story, where, letters, bold)], where `story` is the
    number of the story (0 the body) and, inside a header, footer, note, comment or text box, the
    number of that sub-story in the order of the text; `where` the table, row and cell of each
    table about it, outermost first (tables numbered in the order of the text of their story);
    `letters` the text that a reader shows of the units that are `visible` (outside equations):
    no mark, nothing of a field's code (the innermost field decides); `bold` whether each of them
    is bold ("b", "-", or UNSAID). `ends`, where given, takes the place of each paragraph's mark."""
    found = []
    stories, subs, counter = [0], [], [0]
    tables, numbered = [[]], [0]
    letters, flags = [[]], [[]]
    # What each sub-story about the place holds of its own, the innermost last.
    levels = (tables, numbered, letters, flags)

    def close(at):
        if ends is not None:
            ends.append(at)
        where = tuple(tuple(level) for level in tables[-1])
        found.append((tuple(stories[-1:]) if not subs else (stories[0], subs[-1]), where,
                      "".join(letters[-1]), "".join(flags[-1])))
        letters[-1], flags[-1] = [], []

    for at, (unit, coded) in enumerate(zip(text, in_codes(text))):
        if unit == PARAGRAPH:
            close(at)
        elif unit == SUB_BEGIN:
            counter[0] += 1
            subs.append(counter[0])
            for level, first in zip(levels, ([], 0, [], [])):
                level.append(first)
        elif unit == SUB_END and subs:
            subs.pop()
            for level in levels:
                level.pop()
        elif unit == STORY and not subs:
            stories[0] += 1
            tables[-1], numbered[-1] = [], 0
        elif unit == TABLE_START:
            tables[-1].append([numbered[-1], 0, 0])
            numbered[-1] += 1
        elif unit == TABLE_END and tables[-1]:
            tables[-1].pop()
        elif unit == CELL and tables[-1]:
            tables[-1][-1][2] += 1
        elif unit == ROW and tables[-1]:
            tables[-1][-1][1] += 1
            tables[-1][-1][2] = 0
        elif low_half(unit) and letters[-1] and "\ud800" <= letters[-1][-1][-1] < "\udc00":
            # The second half of a character beyond the basic plane: one letter with the first.
            letters[-1][-1] = (letters[-1][-1] + unit).encode(
                "utf-16-le", "surrogatepass").decode("utf-16-le")
        elif visible[at] and shown(unit) and not coded:
            letters[-1].append(unit)
            flags[-1].append(UNSAID if bold[at] == UNSAID else "b" if bold[at] else "-")
    return found


def model_paragraphs(model):
    return Units(model).paragraphs()


def body(paragraphs):
    """The paragraphs of the body, as python-docx reads them: (where, letters, bold)."""
    return [paragraph[1:] for paragraph in paragraphs if paragraph[0] == (0,)]


def ranges_mismatch(read, meant):
    """How the ranges `read` ([(label, letters, _)] of the import) differ from those `meant`
    (Units.covered), or None: each range sure of its letters is read with them, one that may be
    gone is read empty or not at all, and what else is read stands for a range left unsaid."""
    for label in sorted({entry[0] for entry in read + meant}):
        kind = " ".join(filter(None, label))
        left = sorted(letters for found, letters, _ in read if found == label)
        wanted = [(letters, may_go) for found, letters, may_go in meant if found == label]
        for letters in sorted(letters for letters, may_go in wanted
                              if letters is not None and not (may_go and not letters)):
            if letters not in left:
                return (f"the import reads no {kind} over {letters!r}, where the edit meant one "
                        f"(read: {left!r})")
            left.remove(letters)
        unsaid = sum(letters is None for letters, _ in wanted)
        empty = sum(letters == "" and may_go for letters, may_go in wanted)
        if len([letters for letters in left if letters]) > unsaid or len(left) > unsaid + empty:
            return (f"the import reads {kind} over {left!r} beyond those the edit meant "
                    f"({sorted(str(letters) for letters, _ in wanted)!r})")
    return None


def mismatch(read, meant, reader):
    """How the paragraphs `read` (by `reader`) differ from those that the edit `meant`, or None.
    A letter whose boldness the edit did not say may be either."""
    for number, (got, wanted) in enumerate(zip(read, meant)):
        if got[:-1] != wanted[:-1] or len(got[-1]) != len(wanted[-1]) or any(
                a != b and UNSAID not in (a, b) for a, b in zip(got[-1], wanted[-1])):
            return (f"{reader} reads paragraph {number} as {got[:-1]!r}, bold {got[-1]!r}, where "
                    f"the edit meant {wanted[:-1]!r}, bold {wanted[-1]!r}")
    if len(read) != len(meant):
        return (f"{reader} reads {len(read)} paragraphs, where the edit meant {len(meant)} "
                f"(the first beyond: {(read[len(meant):] or meant[len(read):])[0]!r})")
    return None


# python-docx's reading of a package's body, run by the system's interpreter with -P, so that the
# fixtures' docx.py beside these tests does not stand in for python-docx. It reads one package's
# path a line and answers with one line of JSON: [[where, letters, bold, style], ...], or
# {"error": why}; `style` is the id of the paragraph's style, "" where it names none.
# Its letters are the text of runs (w:t, and w:delText of deleted ones) that python-docx reads of
# each paragraph, outside text boxes, other readers' forms of drawings, fields' codes and equations.
BODY_READER = r"""
import json, sys, unicodedata, warnings
warnings.simplefilter("ignore")
import docx
from docx.text.run import Run
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
M = "{http://schemas.openxmlformats.org/officeDocument/2006/math}"
MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
SKIPPED = {W + "txbxContent", MC + "Fallback", M + "oMath", M + "oMathPara", W + "instrText",
           W + "delInstrText", W + "sectPr", W + "pPr", W + "rPr", W + "sdtPr", W + "tblPr",
           W + "trPr", W + "tcPr"}
MARKS = set(sys.argv[1])
def shown(unit):
    return unit not in MARKS and unicodedata.category(unit)[0] in "LMNPSZ"
def read(path):
    found, tables, numbered = [], [], [0]
    def walk(element, paragraph):
        for child in element:
            tag = child.tag
            if not isinstance(tag, str) or tag in SKIPPED:
                continue
            if tag == W + "tbl":
                tables.append([numbered[0], -1, -1])
                numbered[0] += 1
                walk(child, paragraph)
                tables.pop()
            elif tag == W + "tr" and tables:
                tables[-1][1] += 1
                tables[-1][2] = -1
                walk(child, paragraph)
            elif tag == W + "tc" and tables:
                tables[-1][2] += 1
                walk(child, paragraph)
            elif tag == W + "p":
                mine = ([], [])
                walk(child, mine)
                found.append([[list(level) for level in tables], "".join(mine[0]),
                              "".join(mine[1]), child.style or ""])
            elif tag in (W + "t", W + "delText") and paragraph is not None:
                bold = Run(child.getparent(), None).bold
                for unit in child.text or "":
                    if shown(unit):
                        paragraph[0].append(unit)
                        paragraph[1].append("b" if bold else "-")
            else:
                walk(child, paragraph)
    walk(docx.Document(path).element.body, None)
    return found
for line in sys.stdin:
    try:
        answer = read(line.rstrip("\n"))
    except Exception as error:
        answer = {"error": f"{type(error).__name__}: {error}"}
    print(json.dumps(answer), flush=True)
"""

_readers = threading.local()


def _body_reader():
    reader = getattr(_readers, "process", None)
    if reader is None or reader.poll() is not None:
        reader = subprocess.Popen(
            ["/usr/bin/python3", "-P", "-c", BODY_READER, "".join(sorted(MARKS))],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        atexit.register(reader.kill)
        _readers.process = reader
    return reader


def docx_body(package):
    """python-docx's paragraphs of the body of `package` (body()'s form) and the style of each,
    or None and why it reads none."""
    reader = _body_reader()
    reader.stdin.write(str(package) + "\n")
    reader.stdin.flush()
    answer = reader.stdout.readline()
    if not answer:
        _readers.process = None
        return None, "python-docx ended without reading it"
    read = json.loads(answer)
    if isinstance(read, dict):
        return None, read["error"]
    return ([(tuple(tuple(level) for level in where), letters, bold)
             for where, letters, bold, _ in read], [style for *_, style in read]), None


def styles_mismatch(read, meant, reader="python-docx"):
    """How the styles `read` (by `reader`) of the paragraphs differ from those `meant`
    (paragraph_styles, of the same paragraphs), or None: paragraphs that the edit gave one style
    read with one. The package may name a style otherwise than the model, and the import names
    them anew, so styles are compared by which paragraphs share one."""
    first = {}
    for number, (got, wanted) in enumerate(zip(read, meant)):
        if wanted is None:
            continue
        other = first.setdefault(wanted, (number, got))
        if other[1] != got:
            return (f"{reader} reads paragraph {number} in the style {got!r} and paragraph "
                    f"{other[0]} in {other[1]!r}, where the edit gave both one style")
    return None


# What apply's message says of each edit that it repaired (docs/word_commands.md): a repair may
# make the document otherwise than the edit sent it, as its warning says.
REPAIRED = "W/Apply:"


class Intent:
    """An edit's meaning: the paragraphs of the unedited model with the edit made, against which
    the import's model of the package (all stories) and python-docx's body of it are read, the
    latter only where python-docx reads the unedited package as its model (`docx_agrees`). An
    everyday edit (`everyday`) is judged whatever apply says of it but for the repairs that give
    the document what its package needs; another only where apply repaired nothing."""

    def __init__(self, paragraphs, docx_agrees, everyday, ranges=(), styles=None,
                 every_style=None):
        self.paragraphs, self.docx_agrees, self.everyday = paragraphs, docx_agrees, everyday
        self.ranges, self.styles, self.every_style = list(ranges), styles, every_style

    def judged(self, message):
        if self.everyday:
            return not any(repair in message for repair in SOUNDING_REPAIRS)
        return REPAIRED not in message

    def differences(self, package, read):
        """How the package, and the import's model `read` of it, differ from the edit meant."""
        units = Units(read)
        found = mismatch(units.paragraphs(), self.paragraphs, "the import")
        if found is None:
            found = ranges_mismatch(units.covered(), self.ranges)
        if found is None and self.every_style is not None:
            found = styles_mismatch(units.paragraph_styles(), self.every_style, "the import")
        if found is None and self.docx_agrees:
            docx_read, failure = docx_body(package)
            found = (f"python-docx reads no body: {failure}" if docx_read is None
                     else mismatch(docx_read[0], body(self.paragraphs), "python-docx")
                     or self.styles is not None and styles_mismatch(docx_read[1], self.styles)
                     or None)
        return [found] if found else []


class Intents:
    """The intents of the edits of one unedited model, and whether python-docx reads the first of
    its unedited `packages` that it opens as the model (else its reading says nothing of an
    edit): the document given, or, where python-docx opens no template and no package that lacks
    a part that it looks for, apply's package of the model unedited."""

    def __init__(self, model, *packages):
        self.model = model
        read = next((found for found, _ in map(docx_body, packages) if found is not None), None)
        self.docx_agrees = read is not None and mismatch(
            read[0], body(model_paragraphs(model)), "python-docx") is None
        # Whether python-docx reads the paragraphs of one style in the model with one style.
        self.styles_agree = self.docx_agrees and styles_mismatch(
            read[1], Units(model).body_styles()) is None

    def of(self, mutations, everyday=True):
        """The intent of the mutations `mutations`, sent in their order, on the unedited model, in
        a list; none of mutations that do not fit the text, which apply refuses."""
        try:
            edited = Units(self.model).edit(mutations)
        except ValueError:
            return []
        return [Intent(edited.paragraphs(), self.docx_agrees, everyday, edited.covered(),
                       edited.body_styles() if self.styles_agree else None,
                       edited.paragraph_styles())]
