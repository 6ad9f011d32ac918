"""A reader outside the program: LibreOffice's text of each package that apply accepted, against
the text of the model that it wrote beside the package. Both are compared by their letters, as
LibreOffice writes list numbers, and the results of some fields, that the model's text does not
hold: the letters of the package must be those of the model's main story, or, where LibreOffice
reads the unedited document otherwise than its model (text boxes, notes or fields of its own),
change by an edit as the letters of the main story or of every story change."""

import atexit
import collections
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from edit_generator import shown  # noqa: E402
from read_back_model import (  # noqa: E402
    FIELD_BEGIN, FIELD_END, FIELD_SEPARATE, PARAGRAPH, STORY, TABLE_END, TABLE_START)
from read_back_places import structures  # noqa: E402

SOFFICE = shutil.which("soffice")
# The packages that one run of LibreOffice converts, and the seconds that it may take for them.
PACKAGES_PER_RUN = 200
SECONDS_PER_RUN = 600

# A profile of LibreOffice's own for each thread that runs it, made once and removed at the end:
# two runs at once cannot share one.
_profiles = threading.local()


def _profile():
    if getattr(_profiles, "folder", None) is None:
        _profiles.folder = tempfile.mkdtemp(prefix="read-back-office-")
        atexit.register(shutil.rmtree, _profiles.folder, True)
    return pathlib.Path(_profiles.folder).as_uri()


def office_texts(packages, folder):
    """LibreOffice's text of each of `packages`, {package: text}, None for one that it reads no
    text of; converted into `folder`."""
    folder = pathlib.Path(folder)
    read = {}
    for first in range(0, len(packages), PACKAGES_PER_RUN):
        chosen = packages[first:first + PACKAGES_PER_RUN]
        try:
            subprocess.run([SOFFICE, f"-env:UserInstallation={_profile()}", "--headless",
                            "--norestore", "--convert-to", "txt:Text", "--outdir", str(folder),
                            *map(str, chosen)], capture_output=True, timeout=SECONDS_PER_RUN)
        except subprocess.TimeoutExpired:
            pass
        for package in chosen:
            written = folder / (pathlib.Path(package).stem + ".txt")
            read[package] = (written.read_text(encoding="utf-8-sig", errors="replace")
                             if written.exists() else None)
    return read


def letters(text):
    return "".join(unit for unit in text if unit.isalpha())


def model_letters(model):
    """The letters that a reader shows of the model's text, fields' codes and equations left out
    (LibreOffice reads an equation as an object of its own): of its main story and of every story,
    with the results of fields and without them, as LibreOffice works out some fields anew, with
    the paragraphs of frames and without them (or without the first of each frame), as its text
    leaves a frame's out, with the text of controls bound to the document's data and without it,
    as it shows the data there, and with the tables that float on the page and without them, as
    its text leaves some of those out, and with the text of comments' ranges that begin at a
    block-level control and without it; and the letters of the fields' codes (codes)."""
    mutations = model["commands"][0]["mutations"]
    text = mutations[0]["s"]
    equations, frames, bound, floating = {}, {}, [], []
    for mutation in mutations[1:]:
        if mutation.get("ty") != "mp":
            continue
        kind, value = mutation.get("mt"), mutation.get("pr", {}).get(mutation.get("mt"), {})
        if kind == "math":
            equations.setdefault(mutation["ei"], []).append(mutation)
        elif kind == "paragraph" and "framePr" in value:
            start = text.rfind(PARAGRAPH, 0, mutation["ei"] - 1) + 1
            frames[start] = (mutation["ei"] - 1, json.dumps(value["framePr"], sort_keys=True))
        elif kind == "sdt" and "dataBinding" in value.get("sdtPr", {}):
            bound.append(mutation["ei"] - 1)
        elif kind == "table" and "tblpPr" in value.get("tblPr", {}) and text[
                mutation["ei"] - 1] == TABLE_END:
            floating.append(table_span(text, mutation["ei"] - 1))
    # The text of a comment's range that begins at a block-level control's start mark, which
    # LibreOffice's text leaves out with the control's paragraph (docx4j-invoice.docx).
    block_starts = {mutation["ei"] - 1 for mutation in mutations[1:] if mutation.get("mt") == "sdt"
                    and mutation.get("pr", {}).get("sdt", {}).get("type", {}).get("val")
                    == "STSdtType_block"}
    commented = [(mutation["bi"], mutation["ei"]) for mutation in mutations[1:]
                 if mutation.get("ty") == "ir" and mutation.get("rt") == "commentRange"
                 and mutation.get("bi") in block_starts]
    # Of paragraphs of one frame, one behind the other, LibreOffice's text leaves out the first
    # alone.
    frame_starts = [(start, end) for start, (end, held) in frames.items()
                    if start == 0 or frames.get(text.rfind(PARAGRAPH, 0, start - 1) + 1,
                                                (None, None))[1] != held]
    frames = [(start, end) for start, (end, _) in frames.items()]
    if bound:
        controls = {found.marks[-1]: found.marks[0] for found in structures(text, {
            m["ei"]: [m] for m in mutations[1:] if m.get("mt") == "sdt"})}
        bound = [(controls[end], end) for end in bound if end in controls]
    units = list(text)
    for found in structures(text, equations) if equations else ():
        units[found.marks[0]:found.marks[-1]] = " " * (found.marks[-1] - found.marks[0])
    variants = [units]
    for spans in (frames, frame_starts, bound, floating, commented):
        if spans:
            for kept in variants[:]:
                left = kept[:]
                for start, end in spans:
                    left[start:end] = " " * (end - start)
                variants.append(left)
    return tuple((stories[0], "".join(stories)) for stories in (
        [shown(story, str.isalpha, results) for story in "".join(kept).split(STORY)]
        for kept in variants for results in (True, False))), codes(text)


def table_span(text, end):
    """The span of the table whose end mark, which holds its properties, stands at `end`."""
    depth = 0
    for at in range(end, -1, -1):
        depth += (text[at] == TABLE_END) - (text[at] == TABLE_START)
        if depth == 0:
            return at, end + 1
    return 0, end + 1


def codes(text):
    """The letters of the codes of the fields of the model's text `text`."""
    return "".join(unit for unit, in_code in zip(text, in_codes(text))
                   if in_code and unit.isalpha())


def in_codes(text):
    """Whether each unit of `text` stands in a field's code (the innermost field decides)."""
    fields = []
    for unit in text:
        if unit == FIELD_BEGIN:
            fields.append(True)
        elif unit == FIELD_SEPARATE and fields:
            fields[-1] = False
        elif unit == FIELD_END and fields:
            fields.pop()
        yield bool(fields and fields[-1])


def change(before, after):
    """How many more of each letter `after` holds than `before`, of those that differ."""
    counted = collections.Counter(after)
    counted.subtract(before)
    return {letter: count for letter, count in counted.items() if count}


def excerpt(text, at):
    return repr(text[max(at - 20, 0):at + 20])


def difference(read, expected, unedited):
    """Why LibreOffice's letters `read` of a package are not those of its model, `expected`
    (model_letters), given the same of the unedited document, `unedited` (read, expected); None
    when they are. A field whose code an edit changed LibreOffice works out anew: such a package
    says nothing of the model's text."""
    if read is None:
        return "LibreOffice reads no text of the package"
    variants, written_codes = expected
    unedited_read, (unedited_variants, unedited_codes) = unedited
    mains = [main for main, _ in variants]
    if read in mains or written_codes != unedited_codes:
        return None
    made = change(unedited_read, read)
    if any(made == change(before, after)
           for was, now in zip(unedited_variants, variants) for before, after in zip(was, now)):
        return None
    main = mains[0]
    at = next((at for at, (a, b) in enumerate(zip(read, main)) if a != b), min(len(read),
                                                                                len(main)))
    return (f"LibreOffice reads the letters {excerpt(read, at)} at {at} of the package, where "
            f"the model's main story has {excerpt(main, at)}")


class Reader:
    """The packages that apply accepted for one document, each kept under a key with the letters
    of its model until all are read (findings); the unedited document's first, under None. Of a
    `share` below 1, only the packages of a share of the keys, the same on every run, are kept."""

    def __init__(self, folder, share=1):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.kept = {}
        self.lock = threading.Lock()
        self.every = max(round(1 / share), 1)

    def keep(self, key, package):
        """Keeps a copy of `package`, which apply wrote beside its model (`package`.json), where
        its key is one of the share read."""
        if key is not None and zlib.crc32(str(key).encode()) % self.every:
            return
        expected = model_letters(json.loads(pathlib.Path(str(package) + ".json").read_text()))
        with self.lock:
            copy = self.folder / f"{len(self.kept)}.docx"
            self.kept[key] = (copy, expected)
        shutil.copyfile(package, copy)
        # The model beside it, for a look at a finding (read_back.py --keep).
        shutil.copyfile(str(package) + ".json", str(copy) + ".json")

    def findings(self):
        """{key: why LibreOffice's text of its package is not its model's} of every package kept
        but the unedited one, which each is read against."""
        if SOFFICE is None or None not in self.kept:
            return {}
        read = office_texts([copy for copy, _ in self.kept.values()], self.folder / "text")
        letters_of = {copy: None if text is None else letters(text) for copy, text in read.items()}
        copy, expected = self.kept[None]
        unedited = (letters_of[copy], expected)
        if unedited[0] is None:
            # LibreOffice cannot read this document at all (a package of some features it does
            # not take), whatever the program writes: it says nothing of its edits.
            return {}
        found = {}
        for key, (copy, expected) in self.kept.items():
            if key is not None and (why := difference(letters_of[copy], expected, unedited)):
                found[key] = why
        return found
