"""Random edits at, around and between the marks of a word model's text, applied through the real
program, and the judgement of what it answers: apply refuses an edit (1022), or the package that it
writes opens in python-docx, holds the applied model's text, and is sound: every table holds rows,
every row cells, every cell ends with a paragraph, every field is balanced, and no paragraph mark
stands in the text of a paragraph."""

import json
import pathlib
import random
import subprocess
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from program import APPLY, IMPORT, JSON, WORD

W = "{" + docx.MAIN + "}"
M = "{http://schemas.openxmlformats.org/officeDocument/2006/math}"

# The marks of a word model's text, and the lone ones that an edit may type in.
MARKS = set("\r\x02\x03\x04\x05\x06\x07\x0f\x13\x14\x15\x16\x17\x1a\x1b\x1c\x1d\x1e")
LONE = "\r\x13\x14\x15\x07\x06\x0f\x03\x04\x16\x17\x02\x05\x1a\x1b\x1c\x1d"

# Opens a package as a reader holding to the schema would; prints nothing when it can.
OPEN = "import sys, docx; docx.Document(sys.argv[1])"


def import_model(source, model):
    """Imports `source` into the JSON model `model`; the model's text, or None when it fails."""
    # The copies of its resources go beside the model, never beside a source that is not ours.
    response = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                "src_path": source, "dst_path": model,
                                "tmp_path": pathlib.Path(model).parent / "copies"})
    # A document whose resources go elsewhere is written in pieces, not as one model.
    if response["retCode"] != 0 or not pathlib.Path(model).exists():
        return None
    return model_text(model)


def model_text(model):
    mutations = json.loads(pathlib.Path(model).read_text())["commands"][0]["mutations"]
    return mutations[0]["s"]


def edits(text, rng, count):
    """`count` random commands of one or two mutations, each at, around or between marks."""
    marks = [i for i, unit in enumerate(text) if unit in MARKS]
    made = []
    for _ in range(count):
        mark = rng.choice(marks)
        at = min(max(mark + rng.choice((-1, 0, 1, 2)), 0), len(text) - 1)
        kind = rng.randrange(6)
        if kind == 0:
            made.append([{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", "\r"))}])
        elif kind == 1:
            made.append([{"ty": "is", "bi": at, "s": rng.choice(LONE)}])
        elif kind == 2:
            made.append([{"ty": "ds", "bi": at, "ei": min(at + rng.choice((1, 2)), len(text))}])
        elif kind == 3:
            made.append([{"ty": "ds", "bi": max(at - 1, 0), "ei": at}])
        elif kind == 4:
            other = rng.choice(marks)
            start, end = sorted((mark, other))
            made.append([{"ty": "ds", "bi": start, "ei": max(end, start + 1)}])
        else:
            end = min(at + rng.choice((1, 2, 3)), len(text))
            made.append([{"ty": "ds", "bi": at, "ei": end}, {"ty": "is", "bi": at, "s": "new"}])
    return made


def _main_story(text):
    return text[:text.index("\x1e")] if "\x1e" in text else text


def _shown(text):
    """The letters and digits of a model's main story, field instructions left out."""
    return shown(_main_story(text))


def shown(text, keep=str.isalnum, results=True):
    """The characters of a model's text that `keep` takes (letters and digits), field instructions
    left out, and fields' results too unless `results`."""
    # The innermost field decides: the result of a field in another's instruction is shown.
    found, instructions = [], []
    for unit in text:
        if unit == "\x13":
            instructions.append(True)
        elif unit == "\x14" and instructions:
            instructions[-1] = False
        elif unit == "\x15" and instructions:
            instructions.pop()
        elif keep(unit) and not (instructions and (instructions[-1] or not results)):
            found.append(unit)
    return "".join(found)


def _written(document):
    """The letters and digits that the body's text runs show, text boxes left out."""
    shown = []

    def walk(element):
        if element.tag == f"{W}txbxContent":
            return
        if element.tag in (f"{W}t", f"{M}t") and element.text:
            shown.extend(unit for unit in element.text if unit.isalnum())
        for child in element:
            walk(child)

    walk(document)
    return "".join(shown)


def _ends_with_paragraph(element):
    """Whether the content of a cell, or of a block-level control in it, ends with a paragraph."""
    children = [child for child in element if child.tag not in (f"{W}tcPr", f"{W}sdtPr",
                                                                 f"{W}sdtEndPr")]
    if not children:
        return False
    last = children[-1]
    if last.tag == f"{W}sdt":
        content = last.find(f"{W}sdtContent")
        return content is not None and _ends_with_paragraph(content)
    return last.tag == f"{W}p"


def soundness(package, model):
    """What is wrong with the package that apply wrote for `model`: a list of findings."""
    found = []
    # -P keeps the folder that it runs in off its module path: a docx.py there, such as the one
    # beside these tests, would stand in for python-docx.
    opened = subprocess.run(["/usr/bin/python3", "-P", "-c", OPEN, str(package)],
                            capture_output=True, timeout=120)
    if opened.returncode != 0:
        found.append("python-docx cannot open it: " + opened.stderr.decode()[-300:])
    with zipfile.ZipFile(package) as archive:
        parts = {name: ElementTree.fromstring(archive.read(name)) for name in archive.namelist()
                 if name.startswith("word/") and name.endswith(".xml") and "/_rels/" not in name}
    for name, root in parts.items():
        for table in root.iter(f"{W}tbl"):
            if table.find(f"{W}tr") is None and table.find(f"{W}sdt") is None:
                found.append(f"{name}: a table without a row")
        for row in root.iter(f"{W}tr"):
            if row.find(f"{W}tc") is None and row.find(f"{W}sdt") is None:
                found.append(f"{name}: a row without a cell")
        for cell in root.iter(f"{W}tc"):
            if not _ends_with_paragraph(cell):
                found.append(f"{name}: a cell that does not end with a paragraph")
        if any("\r" in (text.text or "") for text in root.iter(f"{W}t")):
            found.append(f"{name}: a paragraph mark written as a character of the text")
        depth = 0
        for mark in root.iter(f"{W}fldChar"):
            depth += {"begin": 1, "end": -1}.get(mark.get(f"{W}fldCharType"), 0)
            if depth < 0:
                found.append(f"{name}: a field ends that never began")
                break
        if depth > 0:
            found.append(f"{name}: a field begins that never ends")
    written = _written(parts["word/document.xml"])
    shown = _shown(model_text(model))
    if written != shown:
        found.append(f"the body shows {written[:80]!r}, the model {shown[:80]!r}")
    return found


def judge(model, command, folder):
    """Applies `command` (its mutations) to `model`; None when apply refused it (1022) or wrote a
    sound package, else what went wrong."""
    folder = pathlib.Path(folder)
    revision = {"commands": [{"type": "DocInsertText", "mutations": command}]}
    source = folder / "revisions.txt"
    source.write_text(pathlib.Path(model).read_text() + "\n" + json.dumps(revision))
    target = folder / "applied.docx"
    target.unlink(missing_ok=True)
    response = program.respond({"doc_type": WORD, "cmd_type": APPLY, "src_path": source,
                                "dst_path": target})
    if response["retCode"] == 1022:
        return None
    if response["retCode"] != 0:
        return f"answered {response['retCode']}: {response['retMsg'][-300:]}"
    found = soundness(target, str(target) + ".json")
    return "; ".join(found) if found else None


def run(model, text, seed, count, folder):
    """The findings of `count` edits of seed `seed`: (command, what went wrong) pairs, and how
    many edits were accepted."""
    rng = random.Random(seed)
    findings, accepted = [], 0
    for command in edits(text, rng, count):
        finding = judge(model, command, folder)
        if finding is not None:
            findings.append((command, finding))
        if (pathlib.Path(folder) / "applied.docx").exists():
            accepted += 1
    return findings, accepted
