"""Packages of the corpus broken as damaged files are: each part taken out in turn, each
relationship, and each part's content emptied or garbled. Each broken package goes through an
import, the export of its model and a w2w, and each job either refuses it with a documented code
and a message in words, or answers 0 having kept every slide, sheet and story whose own part
remains, says in a warning what is missing (unless what it made is what the whole package
makes), and gives a model that exports.

Run by hand, `python3 tests/broken_packages.py` sweeps every package of the corpus with every
breakage; BROKEN_PACKAGES_SEED=N draws the sample of the test instead (the test's own seed when
N is empty), of BROKEN_PACKAGES_PER_KIND packages of each kind and BROKEN_PACKAGES_PER_PACKAGE
breakages of each where they are given, BROKEN_PACKAGES_KINDS=pptx,xlsx limits the kinds, and
each fault is printed on a line of its own with a count per kind at the end."""

import concurrent.futures
import os
import pathlib
import posixpath
import random
import re
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import corpus  # noqa: E402
import program  # noqa: E402
from program import BYTES, EXPORT, IMPORT, W2W  # noqa: E402

KINDS = {"docx": 0, "xlsx": 1, "pptx": 4}
REL = "http://schemas.openxmlformats.org/package/2006/relationships"
MAIN = {"docx": "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
        "xlsx": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
        "pptx": "http://schemas.openxmlformats.org/presentationml/2006/main"}
OFFICE_DOCUMENT = "/relationships/officeDocument"
# Larger packages take long to sweep and add no kind of part that the smaller ones lack.
LARGEST = 400_000
WORKERS = 3
GARBAGE = b"\x00\xff<<garbled &#xD800; </a:nothing>"
# The sample that the test takes: so many packages of each kind, so many breakages of each.
SEED = 115
PACKAGES_PER_KIND = 3
BREAKAGES_PER_PACKAGE = 20


def documented_codes():
    """The result codes that the program guide lists, singly or as ranges."""
    guide = pathlib.Path(__file__).parent.parent / "docs" / "program.md"
    codes = set()
    for line in guide.read_text().splitlines():
        cell = line.split("|")[1].strip() if line.startswith("| ") else ""
        for first, last in re.findall(r"(\d+)(?: to (\d+))?", cell):
            codes.update(range(int(first), int(last or first) + 1))
    return codes


# ---- Reading a package, knowing nothing of the program ----

def relationships_part(name):
    folder, base = posixpath.split(name)
    return posixpath.join(folder, "_rels", base + ".rels")


def relationships(files, name, external=False):
    """The relationships of the part `name` as (id, type, target part), external ones left out
    unless `external`, with their target as written."""
    data = files.get(relationships_part(name))
    if data is None:
        return []
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError:
        return []
    found = []
    for row in root:
        target = row.get("Target") or ""
        if row.get("TargetMode") == "External":
            if external:
                found.append((row.get("Id"), row.get("Type") or "", target))
            continue
        if not target:
            continue
        if target.startswith("/"):
            path = target[1:]
        else:
            path = posixpath.normpath(posixpath.join(posixpath.dirname(name), target))
        found.append((row.get("Id"), row.get("Type") or "", path))
    return found


def xml(files, name):
    try:
        return ElementTree.fromstring(files[name]) if name in files else None
    except ElementTree.ParseError:
        return None


def main_part(files):
    for _, kind, target in relationships(files, ""):
        if kind.endswith(OFFICE_DOCUMENT):
            return target
    return None


def texts(root, namespace):
    return " ".join("".join(t.text or "" for t in p.iter(f"{{{namespace}}}t"))
                    for p in root.iter(f"{{{namespace}}}p")).split()


def units(files, kind):
    """What a reader of the package finds of its slides, sheets and stories: the slides of the
    list that lead to a part, the sheets of the workbook that do, and the text of the body and of
    each header and footer that the package holds."""
    main = main_part(files)
    root = xml(files, main) if main else None
    if root is None:
        return set()
    targets = {rid: path for rid, _, path in relationships(files, main)}
    rid = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
    found = set()
    if kind == "pptx":
        entries = root.find(f"{{{MAIN[kind]}}}sldIdLst")
        listed = [e for e in entries] if entries is not None else []
        present = sum(1 for e in listed if targets.get(e.get(rid)) in files)
        found |= {f"slide {n}" for n in range(1, present + 1)}
    elif kind == "xlsx":
        for sheet in root.iter(f"{{{MAIN[kind]}}}sheet"):
            if targets.get(sheet.get(rid)) in files:
                found.add(f"sheet {sheet.get('name')}")
    else:
        found.add("body: " + " ".join(texts(root, MAIN[kind])))
        for _, relation, path in relationships(files, main):
            story = xml(files, path) if relation.endswith(("/header", "/footer")) else None
            if story is not None and texts(story, MAIN[kind]):
                found.add("story: " + " ".join(texts(story, MAIN[kind])))
    return found


def read(path):
    try:
        with zipfile.ZipFile(path) as archive:
            return {item.filename: archive.read(item) for item in archive.infolist()
                    if not item.is_dir()}
    except (zipfile.BadZipFile, OSError):
        return {}


def signature(files):
    """The parts of a package and their sizes: two of our own outputs with the same signature
    hold the same content, as ids have fixed lengths."""
    return sorted((name, len(data)) for name, data in files.items())


# ---- Breaking a package ----

def breakages(files):
    """Every way to break the package: (what, name, id), the id of a relationship only."""
    found = []
    for name in sorted(files):
        found.append(("part", name, None))
        if name.endswith(".rels"):
            try:
                rows = ElementTree.fromstring(files[name])
            except ElementTree.ParseError:
                rows = []
            found += [("relationship", name, row.get("Id")) for row in rows]
        if files[name]:
            found += [("empty", name, None), ("garbled", name, None)]
    return found


def broken(files, what, name, identifier):
    """A copy of the package's parts with one breakage."""
    copy = dict(files)
    if what == "part":
        del copy[name]
    elif what == "empty":
        copy[name] = b""
    elif what == "garbled":
        data = files[name]
        copy[name] = data[: len(data) // 2] + GARBAGE
    else:
        pattern = rb'<(?:\w+:)?Relationship\b[^>]*\bId="' + re.escape(identifier.encode()) + \
            rb'"[^>]*?(?:/>|>.*?</(?:\w+:)?Relationship>)'
        copy[name] = re.sub(pattern, b"", files[name], count=1, flags=re.S)
    return copy


def named(what, name, identifier, files):
    """The names that a warning of this breakage may give: the part's; for a relationships part
    also the part whose relationships it holds and each of their targets; for one relationship
    its id, its target and the part that loses it."""
    names = {name, posixpath.basename(name)} if what != "relationship" else {identifier}
    if not name.endswith(".rels"):
        return names
    folder = posixpath.dirname(posixpath.dirname(name))
    source = posixpath.join(folder, posixpath.basename(name)[: -len(".rels")])
    if name == "_rels/.rels":
        source = ""
    else:
        names |= {source, posixpath.basename(source)}
    # A link to an address, as a hyperlink's, is told of by its id.
    for rid, _, path in relationships(files, source, external=True):
        if what != "relationship" or rid == identifier:
            names |= {rid, path, posixpath.basename(path)}
    return names


# ---- Judging the jobs ----

def job(doc_type, command, folder, **flags):
    return program.respond({"doc_type": doc_type, "cmd_type": command,
                            "tmp_path": folder / "tmp", **flags})


def refusal_fault(answer, codes):
    """What is wrong with a job's refusal: a code the guide does not list, no words, a crash."""
    code, message = answer["retCode"], answer.get("retMsg", "")
    said = message.rpartition("Error:[")[2]
    if code not in codes:
        return f"refused with {code}, which the guide does not list: {said[:200]!r}"
    if "crash" in message.lower() or "signal" in said.lower():
        return f"crashed ({code}): {said[:200]!r}"
    if not re.search(r"[A-Za-z]{3,}.*[A-Za-z]{3,}", said):
        return f"refused with {code} and no words: {said[:200]!r}"
    return None


def warned(answer, names):
    lines = program.printed(answer).splitlines()
    warning = str(answer.get("data", {}).get("warning", ""))
    said = [line for line in lines if " W/" in line or " E/" in line] + [warning]
    return any(name and name in line for line in said for name in names)


def judge(source, kind, what, name, identifier, files, intact, codes, folder):
    """The faults of one broken package, as texts."""
    doc_type = KINDS[kind]
    package = folder / f"in.{kind}"
    with zipfile.ZipFile(package, "w") as archive:
        for item, data in broken(files, what, name, identifier).items():
            archive.writestr(item, data)
    case = f"{source.name}: {what} {name}" + (f" {identifier}" if identifier else "")
    resources = dict.fromkeys(("img_uri_pattern", "att_uri_pattern"), folder / "res")
    model, exported, w2w = folder / "model.pb", folder / f"model.{kind}", folder / f"w2w.{kind}"
    faults = []
    try:
        imported = job(doc_type, IMPORT, folder, src_path=package, dst_path=model,
                       out_type=BYTES, **resources)
        trip = job(doc_type, W2W, folder, src_path=package, dst_path=w2w)
    except AssertionError as error:
        return [f"{case}: no answer: {error}"]
    remaining = units(read(package), kind)
    outputs = []
    for road, answer, output in (("import", imported, model), ("w2w", trip, w2w)):
        if answer["retCode"] != 0:
            fault = refusal_fault(answer, codes)
            if fault:
                faults.append(f"{case}: {road} {fault}")
            continue
        if road == "import":
            again = job(doc_type, EXPORT, folder, src_path=model, dst_path=exported, **resources)
            if again["retCode"] != 0:
                said = again.get("retMsg", "").rpartition("Error:[")[2]
                faults.append(f"{case}: the model does not export: {again['retCode']} "
                              f"{said[:200]!r}")
                continue
            output = exported
        made = read(output)
        lost = (remaining & intact["units"]) - units(made, kind)
        if lost:
            faults.append(f"{case}: {road} answers 0 and loses {sorted(lost)[:3]}")
        # A part whose content is kept as the package gave it has lost nothing to the job.
        passed_on = what in ("empty", "garbled") and broken(files, what, name, None)[name] in \
            made.values()
        if signature(made) != intact[road] and not passed_on and \
                not warned(answer, named(what, name, identifier, files)):
            faults.append(f"{case}: {road} answers 0 and no warning names what is missing")
        outputs.append(road)
    if (imported["retCode"] == 0) != (trip["retCode"] == 0):
        faults.append(f"{case}: the import answers {imported['retCode']}, the w2w "
                      f"{trip['retCode']}")
    return faults


def baseline(source, kind, folder):
    """What the whole package gives: the units that both roads keep of it, and the signature of
    each road's output; None when the program refuses the package whole."""
    doc_type = KINDS[kind]
    resources = dict.fromkeys(("img_uri_pattern", "att_uri_pattern"), folder / "res")
    model, exported, w2w = folder / "model.pb", folder / f"model.{kind}", folder / f"w2w.{kind}"
    answers = [job(doc_type, IMPORT, folder, src_path=source, dst_path=model, out_type=BYTES,
                   **resources)]
    if answers[0]["retCode"] == 0:
        answers.append(job(doc_type, EXPORT, folder, src_path=model, dst_path=exported,
                           **resources))
    answers.append(job(doc_type, W2W, folder, src_path=source, dst_path=w2w))
    if any(answer["retCode"] != 0 for answer in answers):
        return None
    files = read(source)
    kept = units(files, kind) & units(read(exported), kind) & units(read(w2w), kind)
    return {"units": kept, "import": signature(read(exported)), "w2w": signature(read(w2w))}


def packages(kinds):
    """The packages of the corpus of each kind that a sweep takes: plain ones, not too large."""
    chosen = {}
    for kind in kinds:
        plain = [path for path, password, _ in corpus.manifest(kind)
                 if not password and path.suffix == f".{kind}" and path.exists()
                 and path.stat().st_size <= LARGEST]
        chosen[kind] = sorted(plain)
    return chosen


def sweep(seed=None, kinds=tuple(KINDS), per_kind=None, per_package=None, workers=WORKERS):
    """The faults of the sweep, by kind. With a `seed`, `per_kind` packages of each kind and
    `per_package` breakages of each are drawn; without one, all of them."""
    codes = documented_codes()
    chance = random.Random(seed)
    work = []
    for kind, paths in packages(kinds).items():
        if seed is not None:
            paths = sorted(chance.sample(paths, min(per_kind, len(paths))))
        for path in paths:
            work.append((kind, path))

    def one(kind, source):
        folder = pathlib.Path(tempfile.mkdtemp())
        try:
            intact = baseline(source, kind, folder)
            if intact is None:
                return []  # What the program refuses whole, no breakage can reach.
            files = read(source)
            cases = breakages(files)
            if seed is not None:
                cases = random.Random(f"{seed} {source.name}").sample(
                    cases, min(per_package, len(cases)))
            faults = []
            for what, name, identifier in cases:
                faults += judge(source, kind, what, name, identifier, files, intact, codes,
                                folder)
            return faults
        finally:
            shutil.rmtree(folder)

    found = {kind: [] for kind in kinds}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for (kind, _), faults in zip(work, pool.map(lambda w: one(*w), work)):
            found[kind] += faults
    return found


if __name__ == "__main__":
    chosen_kinds = tuple(filter(None, os.environ.get("BROKEN_PACKAGES_KINDS", "").split(","))) \
        or tuple(KINDS)
    drawn = os.environ.get("BROKEN_PACKAGES_SEED")
    if drawn is None:
        result = sweep(kinds=chosen_kinds)
    else:
        result = sweep(int(drawn) if drawn else SEED, chosen_kinds,
                       int(os.environ.get("BROKEN_PACKAGES_PER_KIND", PACKAGES_PER_KIND)),
                       int(os.environ.get("BROKEN_PACKAGES_PER_PACKAGE", BREAKAGES_PER_PACKAGE)))
    for kind_faults in result.values():
        for fault in kind_faults:
            print(fault)
    print({kind: len(kind_faults) for kind, kind_faults in result.items()})
