"""Random edits of word models, drawn from the whole vocabulary of mutations that apply takes, and
the judgement of each by reading its package back: apply refuses the edit (1022), or the package
that it writes, imported again, holds the text and the ranges of the model that it wrote beside it
(`dst_path`.json), in every story. Everyday edits (text or Enter typed between letters, Backspace
between letters, a word made bold) are never refused.

Run by hand with any seed:

    python3 tests/read_back.py --seed 7 [--edits 20] [--corpus 12] [--keep FOLDER]
    python3 tests/read_back.py --everyday --all --seed 7 [--edits 1]

The second tries only everyday edits, each kind in every kind of place that each document holds
(its body, headers, footers, notes, comments and text boxes, in cells, controls, fields' results
and tracked changes), over every document of the corpus.

It prints each finding and, last, the counts of edits accepted, refused and failed. The tests run it
with the seed below (word_read_back_corpus_test.py)."""

import argparse
import concurrent.futures
import json
import os
import pathlib
import random
import shutil
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import corpus  # noqa: E402
import docx  # noqa: E402
import program  # noqa: E402
from program import APPLY, IMPORT, JSON, WORD  # noqa: E402

# The place-holders of a model's text (docs/program.md names them).
PARAGRAPH, FIELD_BEGIN, FIELD_SEPARATE, FIELD_END = "\r", "\x13", "\x14", "\x15"
CONTROL_START, CONTROL_END, MATH_START, MATH_END = "\x03", "\x04", "\x16", "\x17"
TABLE_START, TABLE_END, CELL, ROW = "\x1a", "\x1b", "\x07", "\x06"
SUB_BEGIN, SUB_END, SECTION, STORY = "\x1c", "\x1d", "\x0f", "\x1e"
NOTE_REFERENCE, COMMENT_REFERENCE, PICTURE, DRAWING = "\x02", "\x05", "\x12", "\x08"
MARKS = set(PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
            + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SUB_BEGIN + SUB_END
            + SECTION + STORY + NOTE_REFERENCE + COMMENT_REFERENCE + PICTURE + DRAWING
            + "\x01\x09\x0b\x0c\x0e\x10\x11\x18\x19\x1f")
# Marks that an editor may type alone, as a damaged client or a careless one does.
LONE = (PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
        + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SECTION + NOTE_REFERENCE
        + COMMENT_REFERENCE + PICTURE + DRAWING + "\x0b\x0c")
TEXTS = ("x", "word ", PARAGRAPH, "one\rtwo", "a\rb\r", "\x0b", "\t")

# The property lists whose entries are structure: their keys are compared after reading back.
STRUCTURE = {"paragraph", "section", "headerContent", "footerContent", "footnoteContent",
             "endnoteContent", "commentContent", "textboxContent", "story", "field", "commentRef",
             "footnoteRef", "endnoteRef", "drawing", "table", "tableRow", "tableCell", "picture",
             "math", "embeddedObject", "sdt"}
# Of each, a value that an editor may send with `mp`.
PROPERTIES = {
    "run": [{"run": {"b": {"val": True}}}, {"run": {"i": {"val": True}}},
            {"run": {"u": {"val": "STUnderline_single"}}}],
    "paragraph": [{"paragraph": {"jc": {"val": "STJcWml_center"}}}, {"paragraph": {}}],
    "field": [{"field": {"fldCharType": "STFldCharType_begin"}},
              {"field": {"fldCharType": "STFldCharType_separate"}},
              {"field": {"fldCharType": "STFldCharType_end"}}],
    "table": [{"table": {"tblPr": {"jc": {"val": "STJcTable_center"}}}}],
    "section": [{"section": {"pgSz": {"w": 12240, "h": 15840}}}],
}
BOLD = {"run": {"b": {"val": True}}}

SEED = int(os.environ.get("READ_BACK_SEED", "112"))
JOBS = int(os.environ.get("READ_BACK_JOBS", "3"))


# ---- Models ----

def resources(copies):
    """The flags that let a job find a document's pictures and attachments in `copies`: an import
    copies them there and names each by its copy's path (the pattern being the folder), so that
    apply, whose `tmp_path` it is, reads them, and an import of its package names them alike."""
    return {"tmp_path": copies, "img_uri_pattern": copies, "att_uri_pattern": copies}


def import_model(source, model, copies):
    """Imports `source` into the JSON model `model`, its resources copied to `copies`: the parsed
    model, or why there is none."""
    response = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                "src_path": source, "dst_path": model} | resources(copies))
    if response["retCode"] != 0:
        return None, f"the import answers {response['retCode']}: {response['retMsg'][-300:]}"
    if not pathlib.Path(model).exists():
        return None, "the import answers 0 and writes no model"
    return json.loads(pathlib.Path(model).read_text()), None


def text_of(model):
    return model["commands"][0]["mutations"][0]["s"]


def entries(model):
    """The model's structure: the keys of its structural property entries, by list, and its
    ranges, by kind, each list sorted."""
    found = {}
    for command in model["commands"]:
        for mutation in command["mutations"][1:]:
            kind = mutation.get("ty")
            if kind == "mp" and mutation.get("mt") in STRUCTURE:
                key = mutation["mt"]
            elif kind == "ir":
                key = "range " + mutation.get("rt", "")
            else:
                continue
            found.setdefault(key, []).append((mutation.get("bi", 0), mutation.get("ei", 0)))
    return {key: sorted(value) for key, value in found.items()}


def stories(text):
    """The text cut at its story breaks, each story with its number."""
    return list(enumerate(text.split(STORY)))


def differences(written, read):
    """How the model read back from the package differs from the one that apply wrote."""
    found = []
    text, again = text_of(written), text_of(read)
    if text != again:
        for (number, story), (_, other) in zip(stories(text), stories(again)):
            if story != other:
                at = next((i for i, (a, b) in enumerate(zip(story, other)) if a != b),
                          min(len(story), len(other)))
                found.append(f"story {number} reads {other[max(at - 12, 0):at + 12]!r} at {at} "
                             f"where the model has {story[max(at - 12, 0):at + 12]!r}")
                break
        else:
            found.append(f"{len(again.split(STORY))} stories read back, {len(text.split(STORY))} "
                         "written")
        return found
    mine, theirs = entries(written), entries(read)
    for key in sorted(set(mine) | set(theirs)):
        a, b = mine.get(key, []), theirs.get(key, [])
        if a != b:
            missing = sorted(set(a) - set(b))[:3]
            extra = sorted(set(b) - set(a))[:3]
            found.append(f"{key}: {len(a)} written, {len(b)} read back (missing {missing}, "
                         f"extra {extra})")
    return found


# ---- Positions ----

class Places:
    """The kinds of position of a model's text: every mark with its edges, the insides of fields'
    codes and results, of math arguments and controls, letters of every story."""

    def __init__(self, model):
        self.model = model
        self.text = text_of(model)
        text = self.text
        self.marks = [i for i, unit in enumerate(text) if unit in MARKS]
        self.letters = [i for i in range(1, len(text)) if text[i - 1].isalpha()
                        and text[i].isalpha()]
        # Letters inside a field, a math object or a run-level structure are no everyday place
        # for Enter: what it would split is not a paragraph's text.
        depth, inside = 0, set()
        for i, unit in enumerate(text):
            if unit == FIELD_BEGIN:
                depth += 1
            elif unit == FIELD_END and depth:
                depth -= 1
            if depth:
                inside.add(i)
        for start, end in self._math_ranges() + self._run_controls():
            inside.update(range(start + 1, end + 1))
        self.plain_letters = [i for i in self.letters if i not in inside]
        self.properties = {}
        for mutation in model["commands"][0]["mutations"][1:]:
            if mutation.get("ty") == "mp" and "ei" in mutation:
                self.properties.setdefault(mutation["ei"], []).append(mutation)
        self.ranges = [m for m in model["commands"][0]["mutations"][1:] if m.get("ty") == "ir"]

    def _math_ranges(self):
        ranges, starts = [], []
        for i, unit in enumerate(self.text):
            if unit == MATH_START:
                starts.append(i)
            elif unit == PARAGRAPH and starts:
                ranges.append((starts[0], i))
                starts = []
        return ranges

    def _run_controls(self):
        """Content controls that open and close inside one paragraph."""
        found, opened = [], []
        for i, unit in enumerate(self.text):
            if unit == CONTROL_START:
                opened.append(i)
            elif unit == CONTROL_END and opened:
                start = opened.pop()
                if PARAGRAPH not in self.text[start:i]:
                    found.append((start, i))
            elif unit == PARAGRAPH:
                opened = []
        return found

    def everyday_places(self):
        """The positions between two letters where an editor types, by where they stand: the
        kind of story (the body, or the header, footer, note, comment or text box that holds them)
        and whether in a table's cell, a block-level or a run-level control, a field's result, or
        a tracked change of text. Letters of a field's code or of a math object are left out: what
        stands there is no paragraph's text."""
        run_level = {start for start, _ in self._run_controls()}
        math = set()
        for start, end in self._math_ranges():
            math.update(range(start + 1, end + 1))
        kinds = {key - 1: mutation["mt"] for key, found in self.properties.items()
                 for mutation in found if mutation.get("mt", "").endswith("Content")}
        subs, tables, controls, fields = [], 0, [], []
        tracked = set()
        for mutation in self.ranges:
            kind = mutation.get("pr", {}).get("revisionRange", {}).get("type", "")
            if kind.startswith("STRevisionType_run"):
                tracked.update(range(mutation["bi"] + 1, mutation["ei"]))
        letters = set(self.letters)
        found = {}
        for i, unit in enumerate(self.text):
            if i in letters and i not in math and all(fields):
                where = [subs[-1].removesuffix("Content") if subs else "body"]
                where += ["cell"] * bool(tables) + controls[-1:] + ["field result"] * bool(fields)
                where += ["tracked change"] * (i in tracked)
                found.setdefault(", ".join(where), []).append(i)
            if unit == SUB_BEGIN:
                subs.append(kinds.get(i, "sub-story"))
            elif unit == SUB_END and subs:
                subs.pop()
            elif unit == TABLE_START:
                tables += 1
            elif unit == TABLE_END and tables:
                tables -= 1
            elif unit == CONTROL_START:
                controls.append("run-level control" if i in run_level else "block-level control")
            elif unit == CONTROL_END and controls:
                controls.pop()
            elif unit == FIELD_BEGIN:
                fields.append(False)
            elif unit == FIELD_SEPARATE and fields:
                fields[-1] = True
            elif unit == FIELD_END and fields:
                fields.pop()
            elif unit == STORY:
                subs, tables, controls, fields = [], 0, [], []
        return found

    def near_mark(self, rng):
        """A position at a mark, before it, behind it or one further."""
        if not self.marks:
            return self.anywhere(rng)
        mark = rng.choice(self.marks)
        return min(max(mark + rng.choice((-1, 0, 1, 2)), 0), len(self.text) - 1)

    def anywhere(self, rng):
        return rng.randrange(max(len(self.text) - 1, 1))

    def between_letters(self, rng, plain=False):
        pool = self.plain_letters if plain else self.letters
        return rng.choice(pool) if pool else None

    def word_at(self, at):
        start = at
        while start > 0 and self.text[start - 1].isalpha():
            start -= 1
        end = at
        while end < len(self.text) and self.text[end].isalpha():
            end += 1
        return start, end

    def span(self, rng):
        """A span from about one mark to about another, or a short one about a mark."""
        start = self.near_mark(rng)
        if rng.random() < 0.5:
            end = start + rng.choice((1, 2, 3))
        else:
            end = self.near_mark(rng) + rng.choice((0, 1))
        start, end = sorted((start, end))
        return start, max(min(end, len(self.text) - 1), start + 1)

    def retyped(self, start, end):
        """The mutations that type [start, end) back where it stood, with the properties of every
        character in it, as an editor sends a cut and paste."""
        made = [{"ty": "is", "bi": start, "s": self.text[start:end]}]
        for key in range(start + 1, end + 1):
            for mutation in self.properties.get(key, []):
                if mutation.get("mt") in ("run",) or mutation.get("bi", key - 1) != key - 1:
                    continue
                made.append({name: value for name, value in mutation.items() if name != "bl"})
        return made


# ---- Edits ----

EVERYDAY = ("text", "enter", "backspace", "bold")


def everyday(places, rng):
    """An edit that no judgement may refuse: text or Enter between letters, Backspace between
    letters, a word made bold."""
    at = places.between_letters(rng, plain=True)
    if at is None:
        return None
    return everyday_at(places, at, EVERYDAY[rng.randrange(4)], rng)


def everyday_at(places, at, kind, rng):
    """The everyday edit `kind` at `at`, between two letters: text or Enter typed there, a letter
    beside it deleted where letters stand on both its sides, or the word about it made bold."""
    text = places.text
    if kind == "text":
        return [{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", " "))}]
    if kind == "enter":
        return [{"ty": "is", "bi": at, "s": PARAGRAPH}]
    if kind == "backspace":
        if at + 1 < len(text) and text[at + 1].isalpha():
            return [{"ty": "ds", "bi": at, "ei": at + 1}]
        if at >= 2 and text[at - 2].isalpha():
            return [{"ty": "ds", "bi": at - 1, "ei": at}]
        kind = "bold"
    start, end = places.word_at(at)
    return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": BOLD}]


def everyday_edits(places, rng, count):
    """Every everyday edit in every kind of place of the model (everyday_places), each at
    `count` positions drawn there: each alone, typed text also a key at a time, and those of
    text also followed by their undo and redo, each a line of its own. A list of (where, lines)."""
    made = []
    for where, pool in sorted(places.everyday_places().items()):
        for kind in EVERYDAY:
            # A control that opens and closes within a paragraph holds no paragraph mark: the
            # package has no way to write one inside it, and apply refuses Enter there.
            if kind == "enter" and "run-level control" in where:
                continue
            for _ in range(count):
                at = rng.choice(pool)
                mutations = everyday_at(places, at, kind, rng)
                made.append((f"{where}: {kind}", [line(mutations)]))
                if kind == "text":
                    typed = mutations[0]["s"]
                    keys = [line([{"ty": "is", "bi": at + n, "s": key}])
                            for n, key in enumerate(typed)]
                    made.append((f"{where}: {kind} a key at a time", keys))
                undone = reverse(places, mutations)
                if undone is not None:
                    made.append((f"{where}: {kind}, undone and redone",
                                 [line(mutations), line(undone, "DocUndo"),
                                  line(mutations, "DocRedo")]))
    return made


def mutation(places, rng):
    """One mutation of any kind at any kind of position."""
    kind = rng.choice(("is", "is", "lone", "ds", "ds", "mp", "mp", "ir", "dr", "retype"))
    if kind == "is":
        return [{"ty": "is", "bi": places.near_mark(rng), "s": rng.choice(TEXTS)}]
    if kind == "lone":
        return [{"ty": "is", "bi": places.near_mark(rng), "s": rng.choice(LONE)}]
    if kind == "ds":
        start, end = places.span(rng)
        return [{"ty": "ds", "bi": start, "ei": end}]
    if kind == "retype":
        start, end = places.span(rng)
        return [{"ty": "ds", "bi": start, "ei": end}] + places.retyped(start, end)
    if kind == "mp":
        list_name = rng.choice(tuple(PROPERTIES))
        value = rng.choice(PROPERTIES[list_name])
        if list_name == "run":
            start, end = places.span(rng)
            return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": value}]
        # A property of one character is keyed behind it.
        at = places.near_mark(rng)
        return [{"ty": "mp", "mt": list_name, "bi": at, "ei": at + 1, "pr": value}]
    if kind == "ir":
        start, end = places.span(rng)
        name = f"g{rng.randrange(1000)}"
        return [{"ty": "ir", "rt": "bookmarkRange", "bi": start, "ei": end, "id": name,
                 "pr": {"bookmarkRange": {"id": name, "name": name}}}]
    if not places.ranges:
        return [{"ty": "is", "bi": places.anywhere(rng), "s": "x"}]
    chosen = rng.choice(places.ranges)
    return [{name: value for name, value in chosen.items() if name in ("rt", "id", "bi", "ei")}
            | {"ty": "dr"}]


def command(places, rng):
    """A command: an everyday edit, or one to three mutations of any kind. Several mutations are
    each drawn against the text that the model holds, so later ones may fall off it: what apply
    refuses for that is a refusal like any other."""
    if rng.random() < 0.2:
        made = everyday(places, rng)
        if made is not None:
            return made, True
    made = []
    for _ in range(rng.choice((1, 1, 2, 3))):
        made += mutation(places, rng)
    return made, False


def reverse(places, mutations):
    """The undo of a command of text edits alone, as an editor sends it: None for others."""
    undone = []
    for m in mutations:
        if m["ty"] == "is":
            undone.insert(0, {"ty": "ds", "bi": m["bi"], "ei": m["bi"] + len(m["s"])})
        elif m["ty"] == "ds":
            undone[0:0] = places.retyped(m["bi"], m["ei"])
        else:
            return None
    return undone


# ---- Jobs ----

def line(mutations, kind="DocInsertText"):
    return json.dumps({"commands": [{"type": kind, "mutations": mutations}]})


def apply(model_path, lines, folder, copies):
    """Applies the lines behind the model, whose resources are in `copies`; the response and the
    package, or its absence."""
    folder = pathlib.Path(folder)
    source = folder / "revisions.txt"
    source.write_text(pathlib.Path(model_path).read_text() + "\n" + "\n".join(lines) + "\n")
    target = folder / "applied.docx"
    target.unlink(missing_ok=True)
    response = program.respond({"doc_type": WORD, "cmd_type": APPLY, "src_path": source,
                                "dst_path": target, "tmp_path": copies})
    return response, target


def judge(model_path, lines, plain, folder, copies):
    """What apply makes of `lines`: "accepted", "refused" or a finding."""
    response, target = apply(model_path, lines, folder, copies)
    if response["retCode"] == 1022:
        if plain:
            return "an everyday edit is refused: " + response["retMsg"][-300:]
        return "refused"
    if response["retCode"] != 0:
        return f"answered {response['retCode']}: {response['retMsg'][-300:]}"
    written = json.loads(pathlib.Path(str(target) + ".json").read_text())
    read, failure = import_model(target, pathlib.Path(folder) / "read.json", copies)
    if read is None:
        return "the package cannot be imported again: " + failure
    found = differences(written, read)
    return "; ".join(found) if found else "accepted"


def edits(places, rng, count):
    """`count` edits: each a list of lines behind the model, and whether it is an everyday one.
    Some are followed by their undo and its redo, each a line of its own."""
    made = []
    for _ in range(count):
        mutations, plain = command(places, rng)
        lines = [line(mutations)]
        if rng.random() < 0.15:
            undone = reverse(places, mutations)
            if undone is not None:
                lines += [line(undone, "DocUndo"), line(mutations, "DocRedo")]
        made.append((lines, plain))
    return made


def run_document(name, model_path, seed, count, folder, copies, everyday_only=False):
    """The outcomes of `count` edits of one model, whose resources are in `copies`: a list of
    (lines, outcome), and whether the document was skipped. With `everyday_only`, the edits are
    every everyday edit in every kind of place, at `count` positions each (everyday_edits), and
    each outcome other than acceptance names its place and kind."""
    model = json.loads(pathlib.Path(model_path).read_text())
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    # A model that does not read back unedited says nothing of edits: it is a round trip's fault.
    baseline = judge(model_path, [], False, folder, copies)
    if baseline != "accepted":
        return [([], "unedited: " + baseline)], True
    places = Places(model)
    rng = random.Random(f"{seed}:{name}")
    if everyday_only:
        outcomes = []
        for where, lines in everyday_edits(places, rng, count):
            outcome = judge(model_path, lines, True, folder, copies)
            outcomes.append((lines, outcome if outcome == "accepted" else f"{where}: {outcome}"))
        return outcomes, False
    return [(lines, judge(model_path, lines, plain, folder, copies))
            for lines, plain in edits(places, rng, count)], False


# ---- Documents ----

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


def mrun(text):
    return f"<m:r><m:t>{text}</m:t></m:r>"


# Small documents of each structure: a body, the parts beside it and the section's references.
FIXTURES = {
    "letters": (P("Hello world", "second line here"), [], ""),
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
        '<w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r></w:p>'
        + f"<w:p><w:r><w:t>box </w:t></w:r>{docx.text_box('boxed words')}</w:p>" + P("end"),
        [docx.comments("rId3", ("7", "A", "0A1B2C3D", "said so")),
         docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                   f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                   + P("the note", "its end") + "</w:footnote></w:footnotes>"),
         docx.header("rId5", "head line", body=control(P("in header")))],
        '<w:headerReference w:type="default" r:id="rId5"/>'),
    "sections": (
        P("one") + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>end one</w:t></w:r></w:p>'
        + table(row(P("t"), P("u"))) + P("two words"), [], ""),
}

# Corpus documents of these features, a few of each.
FEATURES = ("sdt", "fields", "math", "comments", "footnotes", "textbox", "tables", "sections",
            "headers")
# Everyday edits are tried in tracked changes too.
EVERYDAY_FEATURES = FEATURES + ("revisions",)
SKIPPED = {"revisions", "truncated-or-bad-zip", "fuzzer", "altchunk", "password-verified",
           "password-unverified", "agile", "standard"}


def corpus_documents(count, everything=False, features=FEATURES):
    """Up to `count` documents of the corpus, chosen round `features`; with `everything`, every
    document that opens without a password, whatever its size or features."""
    by_feature = {feature: [] for feature in features}
    skipped = SKIPPED - set(features)
    try:
        rows = list(corpus.manifest("docx"))
    except FileNotFoundError:
        return []
    chosen = []
    for path, password, listed in rows:
        listed = set(listed.replace(";", ",").split(","))
        if password or path.suffix != ".docx" or not path.exists():
            continue
        if everything:
            chosen.append(path)
            continue
        if listed & skipped or path.stat().st_size > 400_000:
            continue  # Each edit reads and writes it twice: large ones belong to the bench.
        for feature in features:
            if feature in listed:
                by_feature[feature].append(path)
    while len(chosen) < count and any(by_feature.values()):
        for feature in features:
            while by_feature[feature] and by_feature[feature][0] in chosen:
                by_feature[feature].pop(0)
            if by_feature[feature] and len(chosen) < count:
                chosen.append(by_feature[feature].pop(0))
    return chosen


def documents(folder, corpus_count, everything=False, features=FEATURES):
    """(name, source) of every fixture, then of the corpus documents (corpus_documents)."""
    made = []
    for number, (name, (body, parts, section)) in enumerate(FIXTURES.items()):
        made.append((name, docx.write(folder / f"fixture{number}.docx", body, parts=parts,
                                      section=section)))
    made += [(path.name, path) for path in corpus_documents(corpus_count, everything, features)]
    return made


def run(seed, count, corpus_count, folder, everyday_only=False, everything=False):
    """Every document's outcomes: {name: (outcomes, skipped)}. A document that gives no model is
    skipped, with why as its one outcome."""
    folder = pathlib.Path(folder)

    def one(entry):
        number, (name, source) = entry
        model, copies = folder / f"model{number}.json", folder / f"copies{number}"
        failure = import_model(source, model, copies)[1]
        if failure is not None:
            return name, ([([], "no model: " + failure)], True)
        work = folder / f"work{number}"
        outcome = run_document(name, model, seed, count, work, copies, everyday_only)
        if everything:
            # Over the whole corpus the copies would fill the disk.
            for done in (work, copies):
                shutil.rmtree(done, ignore_errors=True)
            model.unlink(missing_ok=True)
        return name, outcome

    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        features = EVERYDAY_FEATURES if everyday_only else FEATURES
        chosen = documents(folder, corpus_count, everything, features)
        return dict(pool.map(one, enumerate(chosen)))


def summary(results):
    """Counts of outcomes, and the findings: (name, lines, finding)."""
    counts = {"accepted": 0, "refused": 0, "failed": 0, "everyday refused": 0,
              "skipped documents": 0}
    findings = []
    for name, (outcomes, skipped) in results.items():
        if skipped:
            counts["skipped documents"] += 1
            findings.append((name, [], outcomes[0][1]))
            continue
        for lines, outcome in outcomes:
            if outcome in ("accepted", "refused"):
                counts[outcome] += 1
            else:
                counts["failed"] += 1
                counts["everyday refused"] += "an everyday edit is refused" in outcome
                findings.append((name, lines, outcome))
    return counts, findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=SEED)
    parser.add_argument("--edits", type=int,
                        help="edits of each document (20), or with --everyday positions of each "
                        "kind of edit in each kind of place (1)")
    parser.add_argument("--corpus", type=int, default=12, help="corpus documents")
    parser.add_argument("--keep", help="a folder to work in and keep")
    parser.add_argument("--everyday", action="store_true",
                        help="only everyday edits, of each kind in every kind of place, at "
                        "--edits positions each")
    parser.add_argument("--all", action="store_true", help="every document of the corpus")
    options = parser.parse_args()
    if options.edits is None:
        options.edits = 1 if options.everyday else 20
    folder = pathlib.Path(options.keep or tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    try:
        counts, findings = summary(run(options.seed, options.edits, options.corpus, folder,
                                       options.everyday, options.all))
    finally:
        if not options.keep:
            shutil.rmtree(folder)
    for name, lines, finding in findings:
        print(f"{name}: {finding}")
        for text in lines:
            print("    " + text[:400])
    print(json.dumps({"seed": options.seed} | counts))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
