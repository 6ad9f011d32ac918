"""Packages of the corpus broken as damaged files are: each part taken out in turn, each
relationship, each relationship led to a part that is not there, each part's content emptied or
garbled, each XML part cut right after a whole element at several places and at a byte drawn at
random (inside a tag as often as not), each XML part given a root element of no kind's or another
part's bytes, each part's ZIP entry failing its checksum or with a byte of its deflated data
flipped at random, each part that is no XML typed as XML, and of each picture and its fallback (an
SVG picture and its raster rendition, the branches of an alternate content) the part that one of
them alone leads to taken out. Each broken package goes through an import, the export of its model, a w2w and,
for workbooks and decks, a streamed import, and each job either refuses it with a documented code
and a message in words, or answers 0 having kept every slide, sheet and story whose own part
remains, says in a warning what is missing (unless what it made is what the whole package makes),
and gives a model that exports. A warning names the part that it is about; of a part that ends
early, it says that its end is missing; and none calls a part left out whose slide, sheet or story
the output keeps. A refusal of a part that is there but damaged names it, and of a picture that
cannot be read none of the answer's lists of files names it. A part that the rest of the package
does without (the extended properties, a calculation chain, a theme, a chart and its style and
colours, a drawing, a worksheet's relationships, the rich values, a signature, a thumbnail),
damaged, an emptied worksheet, and a file of its own format (a picture, printer settings, an
embedded package) that the content types call XML refuse nothing. Of a picture and its fallback, the one that is left stays in
what each road writes, led to by its frame, where it does for the whole package; a warning names
the one that is gone, and none calls the one left left out. What a job writes opens in a reader
that is not the program's: python-docx, openpyxl, or an XML parser over every part of a deck; and
every chart that it writes has a chart type in its plot area, as the chart schema wants. Legacy
files of the corpus, cut at every tenth of their length, at random bytes and at random multiples of
512, and with a block of their main stream zeroed, go through a w2w: each is refused in words, or
what it makes opens in the reader and, where it lacks a sheet or a slide of the whole file's, a
tenth of the values of its cells or half of its words, a warning says that the file is damaged.

Run by hand, `python3 tests/broken_packages.py` sweeps every package of the corpus with every
breakage; BROKEN_PACKAGES_SEED=N draws the sample of the test instead (the test's own seed when N
is empty), of BROKEN_PACKAGES_PER_KIND packages of each kind and BROKEN_PACKAGES_PER_PACKAGE
breakages of each where they are given (and of each kind one more package that holds a picture and
its fallback), BROKEN_PACKAGES_KINDS=pptx,xlsx limits the kinds, and each fault is printed on a
line of its own with a count per kind at the end; BROKEN_PACKAGES_LEGACY=0 leaves legacy files
out."""

import base64
import collections
import concurrent.futures
import hashlib
import itertools
import os
import pathlib
import posixpath
import random
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import compound  # noqa: E402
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
# The sample that the test takes: so many packages of each kind, and of each so many breakages of
# each family (parts and relationships taken out, emptied or garbled; parts cut short; parts that
# the rest does without, damaged; one of a picture and its fallback taken out).
SEED = 115
PACKAGES_PER_KIND = 3
BREAKAGES_PER_PACKAGE = {"taken": 20, "cut": 6, "damaged": 10, "unneeded": 6, "pair": 4}
# And so many more packages of each kind that hold a picture with its fallback, few as they are.
PAIRED_PER_KIND = 1
# Where a part is cut: after the whole element that ends nearest each of these shares of its ends.
CUTS = (0.25, 0.5, 0.75)
ELEMENT_END = re.compile(rb"</[^<>]+>|/>")
# The relationship types, by their ends, of the parts that the rest of a package does without.
UNNEEDED = ("/extended-properties", "/calcChain", "/theme", "/chart", "/chartStyle",
            "/chartColorStyle", "/drawing", "/metadata/thumbnail", "/digital-signature/signature",
            "/digital-signature/origin")
# Of the rich values of cells, whose types are many.
RICH_VALUE = re.compile(r"/(rd)?(RichValue|richValue|SupportingPropertyBag|Array)\w*$")
WORKSHEET = "/worksheet"
PICTURES = (".png", ".jpeg", ".jpg", ".gif", ".bmp", ".tif", ".tiff", ".emf", ".wmf")
CONTENT_TYPES = "[Content_Types].xml"
# What a part is given in place of its own: a root element of no kind of part.
FOREIGN = b'<?xml version="1.0" encoding="UTF-8"?><foo xmlns="urn:x"/>'
# The breakages that leave the part in the package with its content damaged, and those of them
# that damage its ZIP entry: its checksum fails, or a byte of its deflated data is flipped.
DAMAGES = ("empty", "garbled", "cut", "torn", "foreign", "swapped", "checksum", "flipped",
           "typed")
ENTRY_DAMAGES = ("checksum", "flipped")
# A relationship led to a part that the package does not hold.
GONE = "gone/nothing.xml"
# A warning that says so of the part it names.
END_MISSING = re.compile(r"\bend(s)? (is missing|early)|\bits end\b")
# A warning that calls the part that it names left out; not one that says so of what an empty or
# missing part would hold.
LEFT_OUT = re.compile(r"(?<!what it holds is )(?<!what it would hold is )left out")
# A picture with its fallback: an SVG picture beside its raster rendition, and the branches of an
# alternate content, of which a reader takes one.
SVG_BLIP = "{http://schemas.microsoft.com/office/drawing/2016/SVG/main}svgBlip"
BLIP = "{http://schemas.openxmlformats.org/drawingml/2006/main}blip"
ALTERNATE = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
STREAMED_URLS = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}
# A streamed model names each stored file by the SHA-1 of its content.
STORED = re.compile(rb"https://store/(?:img|att)/([0-9A-F]{40})")
# Outputs are read by a reader outside the program in batches of so many.
READER_BATCH = 40
# Legacy files, by what the program converts them to: each cut at every tenth of its length, at
# bytes drawn at random and at multiples of 512 drawn at random (the size of a transfer's
# blocks), and with each block of its main stream zeroed in turn (the test draws so many of them).
LEGACY = {".doc": "docx", ".xls": "xlsx", ".ppt": "pptx"}
LEGACY_PER_KIND = 2
LEGACY_ZEROED_PER_FILE = 4
LEGACY_RANDOM_CUTS = 2
LEGACY_BLOCK = 512
# What a damaged legacy file's conversion may lack, of what the whole file's gives, before a
# warning must say that it is damaged: a sheet or a slide, a tenth of the cells' values, half of
# the words.
LEGACY_KEPT = {"cells": 0.9, "words": 0.5}
DRAWING = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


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


def part_types(files):
    """The relationship type of each part that a relationship of the package leads to."""
    types = {}
    for name in files:
        if name.endswith(".rels"):
            folder = posixpath.dirname(posixpath.dirname(name))
            source = posixpath.join(folder, posixpath.basename(name)[: -len(".rels")])
            for _, kind, path in relationships(files, "" if name == "_rels/.rels" else source):
                types.setdefault(path, kind)
    return types


def unneeded(name, types):
    """Whether the rest of the package does without the part `name`: by its type, or as the
    relationships of a worksheet."""
    kind = types.get(name, "")
    if kind.endswith(UNNEEDED) or RICH_VALUE.search(kind):
        return True
    if name.endswith(".rels") and "/_rels/" in name:
        folder = posixpath.dirname(posixpath.dirname(name))
        source = posixpath.join(folder, posixpath.basename(name)[: -len(".rels")])
        return types.get(source, "").endswith(WORKSHEET)
    return False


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
    """What a reader of the package finds of its slides, sheets and stories, each with the part
    that holds it: the slides of the list that lead to a part, the sheets of the workbook that do,
    and the text of the body and of each header and footer that the package holds."""
    main = main_part(files)
    root = xml(files, main) if main else None
    if root is None:
        return {}
    targets = {rid: path for rid, _, path in relationships(files, main)}
    rid = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
    found = {}
    if kind == "pptx":
        entries = root.find(f"{{{MAIN[kind]}}}sldIdLst")
        listed = [e for e in entries] if entries is not None else []
        present = [targets[e.get(rid)] for e in listed if targets.get(e.get(rid)) in files]
        found |= {f"slide {n}": path for n, path in enumerate(present, 1)}
    elif kind == "xlsx":
        for sheet in root.iter(f"{{{MAIN[kind]}}}sheet"):
            if targets.get(sheet.get(rid)) in files:
                found[f"sheet {sheet.get('name')}"] = targets[sheet.get(rid)]
    else:
        found["body: " + " ".join(texts(root, MAIN[kind]))] = main
        for _, relation, path in relationships(files, main):
            story = xml(files, path) if relation.endswith(("/header", "/footer")) else None
            if story is not None and texts(story, MAIN[kind]):
                found["story: " + " ".join(texts(story, MAIN[kind]))] = path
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


def reached(element):
    """The relationship ids that `element` and what it holds name."""
    return {value for node in element.iter() for key, value in node.attrib.items()
            if key.startswith(ID)}


def pairs(files):
    """Of each picture and its fallback, the part that one of them alone leads to and a part that
    the other leads to, as {part taken out: part left}: the SVG of an SVG picture and its raster
    rendition, both ways round, and a part that only one branch of an alternate content that
    holds a picture reaches, beside one that another branch reaches."""
    found = {}
    for name in sorted(files):
        if not name.endswith(".xml") or (b"svgBlip" not in files[name] and
                                         b"AlternateContent" not in files[name]):
            continue
        root = xml(files, name)
        if root is None:
            continue
        targets = {rid: path for rid, _, path in relationships(files, name) if path in files}
        for blip in root.iter(BLIP):
            raster = targets.get(blip.get(ID + "embed"))
            for svg in blip.iter(SVG_BLIP):
                vector = targets.get(svg.get(ID + "embed"))
                if raster and vector and raster != vector:
                    found.setdefault(vector, raster)
                    found.setdefault(raster, vector)
        for alternate in root.iter(ALTERNATE + "AlternateContent"):
            branches = [{targets[rid] for rid in reached(branch) if rid in targets}
                        for branch in alternate if branch.tag in (ALTERNATE + "Choice",
                                                                  ALTERNATE + "Fallback")]
            if not any(path.lower().endswith(PICTURES + (".svg",))
                       for branch in branches for path in branch):
                continue
            for at, branch in enumerate(branches):
                rest = set().union(*branches[:at], *branches[at + 1:])
                # The part left is a picture where another branch leads to one.
                left = sorted(rest, key=lambda path: (not path.lower().endswith(PICTURES), path))
                for taken in sorted(branch - rest) if left else ():
                    found.setdefault(taken, left[0])
    return found


# ---- Breaking a package ----

def cuts(data):
    """The places at which to cut the XML `data` right after a whole element: after each of
    several shares of the ends of elements but the root's."""
    try:
        ElementTree.fromstring(data)
    except ElementTree.ParseError:
        return []
    ends = [found.end() for found in ELEMENT_END.finditer(data)][:-1]
    return sorted({ends[int(share * len(ends))] for share in CUTS}) if ends else []


def torn_at(name, data):
    """A byte of the part `name` drawn at random, as its name seeds it, at which to cut it: inside
    a tag as often as not."""
    return random.Random(f"torn {name} {len(data)}").randrange(1, len(data)) if len(data) > 1 \
        else None


def swapped_with(files, name):
    """Another XML part of the package, of another root element, drawn at random as the name of
    `name` seeds it, whose bytes `name` is given."""
    root = xml(files, name)
    others = [other for other in sorted(files) if other != name and root is not None and
              other.endswith((".xml", ".rels")) and xml(files, other) is not None and
              xml(files, other).tag != root.tag]
    return random.Random(f"swapped {name}").choice(others) if others else None


def is_xml(files, name):
    return name.endswith((".xml", ".rels")) and xml(files, name) is not None


def breakages(files):
    """Every way to break the package, by family: of each, (what, name, id), the id being a
    relationship's, the place of a cut or of a flipped byte, or the part whose bytes it holds."""
    types = part_types(files)
    found = {"taken": [], "cut": [], "damaged": [], "unneeded": [],
             "pair": [("pair", taken, left) for taken, left in pairs(files).items()]}
    for name in sorted(files):
        cases = [("part", name, None)]
        if name.endswith(".rels"):
            try:
                rows = ElementTree.fromstring(files[name])
            except ElementTree.ParseError:
                rows = []
            cases += [("relationship", name, row.get("Id")) for row in rows]
            cases += [("retargeted", name, row.get("Id")) for row in rows
                      if row.get("TargetMode") != "External"]
        if files[name]:
            cases += [("empty", name, None), ("garbled", name, None)]
            cases += [("checksum", name, None), ("flipped", name, torn_at(name, files[name]))]
        cases += [("cut", name, at) for at in cuts(files[name])]
        if is_xml(files, name):
            if name != CONTENT_TYPES and torn_at(name, files[name]):
                cases.append(("torn", name, torn_at(name, files[name])))
            cases.append(("foreign", name, None))
            other = swapped_with(files, name)
            if other:
                cases.append(("swapped", name, other))
        elif name != CONTENT_TYPES and not name.endswith(".rels"):
            cases.append(("typed", name, None))
        for case in cases:
            what = case[0]
            if what in DAMAGES and (unneeded(name, types) or
                                    (what == "empty" and types.get(name, "").endswith(WORKSHEET))):
                found["unneeded"].append(case)
            elif what in ("cut", "torn"):
                found["cut"].append(case)
            elif what in DAMAGES and what not in ("empty", "garbled", "typed"):
                found["damaged"].append(case)
            else:
                found["taken"].append(case)
    return found


def typed_as_xml(types_part, name):
    """The content types part with the part `name` typed as XML."""
    override = f'<Override PartName="/{name}" ContentType="application/xml"/>'.encode()
    pattern = rb'<Override\b[^>]*\bPartName="/' + re.escape(name.encode()) + rb'"[^>]*/>'
    if re.search(pattern, types_part):
        return re.sub(pattern, override, types_part, count=1)
    return types_part.replace(b"</Types>", override + b"</Types>")


def broken(files, what, name, identifier):
    """A copy of the package's parts with one breakage."""
    copy = dict(files)
    if what in ("part", "pair"):
        del copy[name]
    elif what == "empty":
        copy[name] = b""
    elif what == "garbled":
        data = files[name]
        copy[name] = data[: len(data) // 2] + GARBAGE
    elif what in ("cut", "torn"):
        copy[name] = files[name][:identifier]
    elif what == "foreign":
        copy[name] = FOREIGN
    elif what == "swapped":
        copy[name] = files[identifier]
    elif what in ENTRY_DAMAGES:
        pass  # The entry is damaged as the package is written.
    elif what == "retargeted":
        pattern = rb'(<(?:\w+:)?Relationship\b[^>]*\bId="' + re.escape(identifier.encode()) + \
            rb'"[^>]*?\bTarget=")[^"]*'
        found = re.search(pattern, files[name], flags=re.S)
        if not found:
            pattern = rb'(<(?:\w+:)?Relationship\b[^>]*?\bTarget=")[^"]*(?="[^>]*\bId="' + \
                re.escape(identifier.encode()) + rb'")'
        copy[name] = re.sub(pattern, rb"\1/" + GONE.encode(), files[name], count=1, flags=re.S)
    elif what == "typed":
        copy[CONTENT_TYPES] = typed_as_xml(files[CONTENT_TYPES], name)
    else:
        pattern = rb'<(?:\w+:)?Relationship\b[^>]*\bId="' + re.escape(identifier.encode()) + \
            rb'"[^>]*?(?:/>|>.*?</(?:\w+:)?Relationship>)'
        copy[name] = re.sub(pattern, b"", files[name], count=1, flags=re.S)
    return copy


def named(what, name, identifier, files):
    """The names that a warning of this breakage may give: the part's; for a relationships part
    also the part whose relationships it holds and each of their targets; for one relationship
    its id, its target and the part that loses it."""
    names = {name, posixpath.basename(name)} if what not in ("relationship", "retargeted") \
        else {identifier, GONE}
    if what in DAMAGES and what not in ("empty", "garbled"):
        return names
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
        if what not in ("relationship", "retargeted") or rid == identifier:
            names |= {rid, path, posixpath.basename(path)}
    return names


# ---- Judging the jobs ----

def job(doc_type, command, folder, **flags):
    return program.respond({"doc_type": doc_type, "cmd_type": command,
                            "tmp_path": folder / "tmp", **flags})


def streamed(doc_type, package, folder):
    """A streamed import of `package`: the frame that failed it, else an answer of 0 with what
    the frames printed and the model that their chunks hold."""
    process = program.run({"doc_type": doc_type, "cmd_type": IMPORT, "async_switch": 1,
                           "out_type": program.JSON, "src_path": package,
                           "dst_path": folder / "unused", "tmp_path": folder / "streamed",
                           **STREAMED_URLS})
    frames = [program.answer(body) for body in program.frames(process.stdout)[0]]
    if process.returncode != 0 or not frames:
        raise AssertionError(f"exit status {process.returncode}, {len(frames)} frames: "
                             f"{process.stderr[-300:]!r}")
    failed = next((frame for frame in frames if frame["retCode"] != 0), None)
    return failed or {"retCode": 0, "retMsg": "".join(program.printed(f) for f in frames),
                      "model": b"".join(base64.b64decode(chunk) for frame in frames
                                        for chunk in frame.get("chunks", []))}


def stored(model):
    """The contents whose stored copies a streamed model names, by their SHA-1."""
    return set(STORED.findall(model))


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


def warnings(answer):
    """The lines of a job's warnings and errors, and its answer's own warning."""
    lines = program.printed(answer).splitlines()
    warning = str(answer.get("data", {}).get("warning", ""))
    return [line for line in lines if " W/" in line or " E/" in line] + [warning]


# A part named after one of these words, or before a colon, holds what a warning is about.
HOLDER = re.compile(r"\b(of|in|on|from|by|after|to)\s+$")


def names_as_subject(line, path):
    """Whether `line` names the part at `path` (with or without its leading slash) as what it is
    about, not as what holds what it is about ("a picture of P", "P: 2 references"). A round
    trip names a part by the package's scheme ("the rendition of pptx:/P")."""
    for found in re.finditer(r"(?<![\w./])/?" + re.escape(path) + r"(?![\w.])", line):
        before = re.sub(r"\b(?:docx|xlsx|pptx):$", "", line[: found.start()])
        if not HOLDER.search(before) and not line[found.end():].startswith(":"):
            return True
    return False


def warned(answer, names, words=None):
    return any(name and name in line and (words is None or words.search(line))
               for line in warnings(answer) for name in names)


def led_to(files, data):
    """Whether a part of the package holds `data` and a relationship that an XML or drawing part
    names leads to it."""
    for name, content in files.items():
        for rid, _, path in relationships(files, name):
            if files.get(path) == data and f'="{rid}"'.encode() in content:
                return True
    return False


def pair_faults(answer, taken, left, keeps, held):
    """What is wrong with an output whose package lost `taken` of a picture and its fallback: it
    must keep the part `left`, led to by a frame (`keeps` tells), where the output of the whole
    package keeps it (`held`); a warning must name the part that is gone, and none may call the
    part that is left left out."""
    faults = []
    if not warned(answer, {taken, posixpath.basename(taken)}):
        faults.append(f"no warning names {taken}, which is gone")
    faults += [f"calls {left} left out, which is left: {line.strip()[-200:]!r}"
               for line in warnings(answer) if LEFT_OUT.search(line) and
               names_as_subject(line, left)]
    if held and not keeps:
        faults.append(f"loses {left}, which is left, or leads nothing to it")
    return faults


def warning_faults(answer, kept):
    """The warnings that call a part left out whose slide, sheet or story the output keeps."""
    return [f"calls {path} left out, which it keeps: {line.strip()[-200:]!r}"
            for line in warnings(answer) if LEFT_OUT.search(line)
            for path in sorted(kept) if names_as_subject(line, path)]


def write(files, package, damaged=None):
    """Writes the parts `files` as the package `package`; of the part `damaged` gives, as
    (name, what, byte), the ZIP entry is deflated and its checksum made to fail, or a byte of its
    deflated data flipped."""
    name, what, at = damaged or (None, None, None)
    with zipfile.ZipFile(package, "w") as archive:
        for item, data in files.items():
            archive.writestr(item, data, zipfile.ZIP_DEFLATED if item == name else
                             zipfile.ZIP_STORED)
    if what not in ENTRY_DAMAGES:
        return
    data = bytearray(package.read_bytes())
    with zipfile.ZipFile(package) as archive:
        entry = archive.getinfo(name)
    local = entry.header_offset
    if what == "checksum":
        # The checksum of the entry's local header and of its row in the central directory.
        for at_crc in (local + 14, central_entry(data, name) + 16):
            data[at_crc] ^= 0x5A
    else:
        start = local + 30 + int.from_bytes(data[local + 26:local + 28], "little") + \
            int.from_bytes(data[local + 28:local + 30], "little")
        if entry.compress_size:
            data[start + (at or 0) % entry.compress_size] ^= 0xFF
    package.write_bytes(bytes(data))


def central_entry(data, name):
    """Where the central directory's entry of the part `name` starts in the archive `data`."""
    end = data.rfind(b"PK\x05\x06")
    at = int.from_bytes(data[end + 16:end + 20], "little")
    while data[at:at + 4] == b"PK\x01\x02":
        length = int.from_bytes(data[at + 28:at + 30], "little")
        if data[at + 46:at + 46 + length] == name.encode():
            return at
        at += 46 + length + int.from_bytes(data[at + 30:at + 32], "little") + \
            int.from_bytes(data[at + 32:at + 34], "little")
    raise KeyError(name)


def listed_files(answer):
    """The texts of an answer's lists of files (`data` and what it holds)."""
    found = []

    def walk(value):
        if isinstance(value, dict):
            for item in value.values():
                walk(item)
        elif isinstance(value, list):
            for item in value:
                walk(item)
        elif isinstance(value, str):
            found.append(value)
    walk(answer.get("data", {}))
    return found


def judge(source, kind, case, files, types, intact, codes, folder, kept_outputs, answers=None):
    """The faults of one broken package, as texts. The outputs that answer 0 are copied for the
    reader outside the program, into `kept_outputs` as (copy, what the case is); the answers of
    the roads go into `answers`, where it is given, by road."""
    what, name, identifier = case
    doc_type = KINDS[kind]
    package = folder / f"in.{kind}"
    damaged = broken(files, what, name, identifier)
    write(damaged, package, (name, what, identifier))
    case = f"{source.name}: {what} {name}" + (
        f", leaving {identifier}" if what == "pair" else f" {identifier}" if identifier else "")
    resources = dict.fromkeys(("img_uri_pattern", "att_uri_pattern"), folder / "res")
    model, exported, w2w = folder / "model.pb", folder / f"model.{kind}", folder / f"w2w.{kind}"
    faults = []
    try:
        imported = job(doc_type, IMPORT, folder, src_path=package, dst_path=model,
                       out_type=BYTES, **resources)
        trip = job(doc_type, W2W, folder, src_path=package, dst_path=w2w)
        stream = streamed(doc_type, package, folder) if kind != "docx" else None
    except AssertionError as error:
        return [f"{case}: no answer: {error}"]
    picture = what in ENTRY_DAMAGES and name.lower().endswith(PICTURES + (".svg",))
    if picture:
        # The first step of the road through res_path lists the copies that it makes in `data`.
        listing = job(doc_type, IMPORT, folder, src_path=package, dst_path=model, out_type=BYTES)
        if listing["retCode"] == 0:
            listed = [text for text in listed_files(listing) if name in text]
            if listed:
                faults.append(f"{case}: the import without URL patterns lists the picture that "
                              f"it cannot read: {listed[0][:200]!r}")
    if answers is not None:
        answers.update({"import": imported, "w2w": trip, "streamed import": stream})
    remaining = units(damaged, kind)
    if what == "flipped":
        # Past a flipped byte of its deflated data nothing of a part may inflate: what it holds
        # may go, with the warning that names it.
        remaining = {unit: path for unit, path in remaining.items() if path != name}
    # A file of its own format that the content types call XML is still what it is.
    spared = what == "typed" or what in DAMAGES and (
        unneeded(name, types) or (what == "empty" and types.get(name, "").endswith(WORKSHEET)))
    names = named(what, name, identifier, files)
    for road, answer, output in (("import", imported, model), ("w2w", trip, w2w),
                                 ("streamed import", stream, None)):
        if answer is None:
            continue
        if answer["retCode"] != 0:
            fault = refusal_fault(answer, codes)
            if fault:
                faults.append(f"{case}: {road} {fault}")
            elif spared:
                said = answer.get("retMsg", "").rpartition("Error:[")[2]
                faults.append(f"{case}: {road} refuses the package for a part that the rest "
                              f"does without ({answer['retCode']}): {said[:200]!r}")
            elif what in DAMAGES and not any(n in answer.get("retMsg", "") for n in names):
                said = answer.get("retMsg", "").rpartition("Error:[")[2]
                faults.append(f"{case}: {road} refuses the damaged part without naming it: "
                              f"{said[:200]!r}")
            continue
        if picture:
            listed = [text for text in listed_files(answer) if name in text]
            if listed:
                faults.append(f"{case}: {road} lists the picture that it cannot read: "
                              f"{listed[0][:200]!r}")
        if what == "pair" and output is None:
            digest = hashlib.sha1(files[identifier]).hexdigest().upper().encode()
            faults += [f"{case}: {road} {fault}" for fault in pair_faults(
                answer, name, identifier, digest in stored(answer["model"]),
                digest in intact["held"][road])]
        if output is None:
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
        made_units = units(made, kind)
        lost = (remaining.keys() & intact["units"]) - made_units.keys()
        if lost:
            faults.append(f"{case}: {road} answers 0 and loses {sorted(lost)[:3]}")
        # A part whose content is kept as the package gave it has lost nothing to the job.
        passed_on = what in DAMAGES and what not in ENTRY_DAMAGES + ("typed",) and \
            damaged[name] in made.values()
        if signature(made) != intact[road] and not passed_on:
            if not warned(answer, names):
                faults.append(f"{case}: {road} answers 0 and no warning names what is missing")
            elif what == "cut" and not warned(answer, names, END_MISSING):
                faults.append(f"{case}: {road} answers 0 and no warning says that the end of "
                              f"{name} is missing")
        kept = {remaining[unit] for unit in remaining.keys() & made_units.keys()}
        faults += [f"{case}: {road} {fault}" for fault in warning_faults(answer, kept)]
        if what == "pair":
            faults += [f"{case}: {road} {fault}" for fault in pair_faults(
                answer, name, identifier, led_to(made, files[identifier]),
                files[identifier] in intact["held"][road])]
        copy = folder / "outputs" / f"{len(kept_outputs)}.{kind}"
        copy.parent.mkdir(exist_ok=True)
        shutil.copyfile(output, copy)
        kept_outputs.append((copy, f"{case}: {road}"))
    codes_of = {road: answer["retCode"] == 0 for road, answer in
                (("import", imported), ("w2w", trip), ("streamed import", stream)) if answer}
    if len(set(codes_of.values())) > 1:
        faults.append(f"{case}: the import answers {imported['retCode']}, the w2w "
                      f"{trip['retCode']}" +
                      (f", the streamed import {stream['retCode']}" if stream else ""))
    return faults


# Run by the system's interpreter, where the readers are installed, in a folder of its own so
# that no module of the tests stands in for them. Prints each output that a reader cannot open.
READER = """
import sys, warnings, zipfile, xml.etree.ElementTree as ElementTree
warnings.simplefilter("ignore")
CHART = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
kind = sys.argv[1]
for path in sys.argv[2:]:
    try:
        if kind == "docx":
            import docx
            document = docx.Document(path)
            for section in document.sections:
                section.header.paragraphs, section.footer.paragraphs
            [table.rows for table in document.tables], document.paragraphs
        elif kind == "xlsx":
            import openpyxl
            for sheet in openpyxl.load_workbook(path).worksheets:
                for row in sheet.iter_rows(values_only=True):
                    pass
        else:
            with zipfile.ZipFile(path) as archive:
                for name in archive.namelist():
                    if name.endswith((".xml", ".rels")):
                        ElementTree.fromstring(archive.read(name))
        # The chart schema wants a chart type in every plot area, as chart readers do.
        with zipfile.ZipFile(path) as archive:
            for name in archive.namelist():
                if "/charts/chart" in name and name.endswith(".xml"):
                    for area in ElementTree.fromstring(archive.read(name)).iter(CHART + "plotArea"):
                        if not any(child.tag.endswith("Chart") for child in area):
                            raise ValueError(f"the plot area of {name} holds no chart type")
    except Exception as error:
        print(path, f"{type(error).__name__}: {error}"[:200].replace("\\n", " "), sep="\\t")
"""
READERS = {"docx": "python-docx", "xlsx": "openpyxl", "pptx": "an XML parser"}


def unreadable(kind, outputs, folder):
    """Of `outputs` (a copy and its case), those that the reader of their kind cannot open."""
    if not outputs:
        return []
    answer = subprocess.run(["/usr/bin/python3", "-W", "ignore", "-c", READER, kind,
                             *(str(copy) for copy, _ in outputs)],
                            capture_output=True, text=True, cwd=folder, check=True).stdout
    failed = dict(line.split("\t", 1) for line in answer.splitlines() if "\t" in line)
    return [f"{case}: {READERS[kind]} cannot open the output: {failed[str(copy)]}"
            for copy, case in outputs if str(copy) in failed]


def baseline(source, kind, folder):
    """What the whole package gives: the units that both roads keep of it, and the signature of
    each road's output; None when the program refuses the package whole, or when a reader
    outside the program cannot open what it makes of it."""
    doc_type = KINDS[kind]
    resources = dict.fromkeys(("img_uri_pattern", "att_uri_pattern"), folder / "res")
    model, exported, w2w = folder / "model.pb", folder / f"model.{kind}", folder / f"w2w.{kind}"
    answers = [job(doc_type, IMPORT, folder, src_path=source, dst_path=model, out_type=BYTES,
                   **resources)]
    if answers[0]["retCode"] == 0:
        answers.append(job(doc_type, EXPORT, folder, src_path=model, dst_path=exported,
                           **resources))
    answers.append(job(doc_type, W2W, folder, src_path=source, dst_path=w2w))
    if kind != "docx":
        answers.append(streamed(doc_type, source, folder))
    if any(answer["retCode"] != 0 for answer in answers):
        return None
    if unreadable(kind, [(exported, "import"), (w2w, "w2w")], folder):
        return None
    files = read(source)
    kept = units(files, kind).keys() & units(read(exported), kind).keys() & \
        units(read(w2w), kind).keys()
    made = {"import": read(exported), "w2w": read(w2w)}
    held = {road: set(files.values()) for road, files in made.items()}
    if kind != "docx":
        held["streamed import"] = stored(answers[-1]["model"])
    return {"units": kept, **{road: signature(files) for road, files in made.items()},
            "held": held}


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
    `per_package` breakages of each family (a number, or one by family) are drawn; without one,
    all of them."""
    codes = documented_codes()
    chance = random.Random(seed)
    work = []
    for kind, paths in packages(kinds).items():
        if seed is not None:
            drawn = chance.sample(paths, min(per_kind, len(paths)))
            paired = [path for path in paths if path not in drawn and pairs(read(path))]
            paths = sorted(drawn) + sorted(random.Random(f"{seed} {kind}").sample(
                paired, min(PAIRED_PER_KIND, len(paired))))
        for path in paths:
            work.append((kind, path))

    def one(kind, source):
        folder = pathlib.Path(tempfile.mkdtemp())
        try:
            intact = baseline(source, kind, folder)
            if intact is None:
                return []  # What the program refuses whole, no breakage can reach.
            files = read(source)
            types = part_types(files)
            families = breakages(files)
            if seed is not None:
                drawn = random.Random(f"{seed} {source.name}")
                families = {family: drawn.sample(cases, min(
                    per_package if isinstance(per_package, int) else per_package[family],
                    len(cases))) for family, cases in families.items()}
            faults, outputs = [], []
            for case in itertools.chain(*families.values()):
                faults += judge(source, kind, case, files, types, intact, codes, folder, outputs)
                if len(outputs) >= READER_BATCH:
                    faults += unreadable(kind, outputs, folder)
                    outputs.clear()
            return faults + unreadable(kind, outputs, folder)
        finally:
            shutil.rmtree(folder)

    found = {kind: [] for kind in kinds}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for (kind, _), faults in zip(work, pool.map(lambda w: one(*w), work)):
            found[kind] += faults
    return found


def cell_values(files):
    """The values of a workbook's cells, as (the sheet's place, the cell's reference, its value)
    with how often each is there."""
    space = "{" + MAIN["xlsx"] + "}"
    strings = [] if xml(files, "xl/sharedStrings.xml") is None else [
        "".join(t.text or "" for t in item.iter(space + "t"))
        for item in xml(files, "xl/sharedStrings.xml").iter(space + "si")]
    values = collections.Counter()
    for place, path in enumerate(units(files, "xlsx").values()):
        sheet = xml(files, path)
        for cell in sheet.iter(space + "c") if sheet is not None else ():
            value, inline = cell.find(space + "v"), cell.find(space + "is")
            text = "".join(t.text or "" for t in inline.iter(space + "t")) if inline is not None \
                else value.text if value is not None else None
            if text and cell.get("t") == "s" and text.isdigit():
                text = strings[int(text)] if int(text) < len(strings) else None
            if text:
                values[(place, cell.get("r"), text)] += 1
    return values


def legacy_measure(files, kind):
    """What a package converted from a legacy file holds: its sheets or slides, the values of its
    cells, and the words of its body or of its slides, each with how often it is there."""
    found = units(files, kind)
    measure = {"units": len(found)}
    if kind == "xlsx":
        measure["cells"] = cell_values(files)
    elif kind == "docx":
        measure["words"] = collections.Counter(
            word for unit in found if unit.startswith("body: ") for word in unit[6:].split())
    else:
        measure["words"] = collections.Counter(
            word for path in found.values() if xml(files, path) is not None
            for word in " ".join(t.text or "" for t in xml(files, path).iter(DRAWING + "t")).split())
    return measure


def legacy_loss(had, has, kind):
    """What the conversion of a damaged legacy file lacks of what the whole file's holds (`had`
    and `has` as legacy_measure gives them), beyond what a warning may leave unsaid."""
    lost = []
    if kind != "docx" and has["units"] < had["units"]:
        lost.append(f"{has['units']} of the {had['units']} "
                    f"{'sheets' if kind == 'xlsx' else 'slides'}")
    for what, share in LEGACY_KEPT.items():
        if what in had:
            kept, total = sum((had[what] & has[what]).values()), sum(had[what].values())
            if kept < total * share:
                lost.append(f"{kept} of the {total} {'values of cells' if what == 'cells' else what}")
    return lost


def legacy_cases(data, suffix, chance, zeroed_per_file):
    """The damaged copies of the legacy file `data`, as (what was done, its bytes): cut at every
    tenth, at bytes and at multiples of the block size that `chance` draws, and with blocks of its
    main stream zeroed (all of them, or so many drawn)."""
    cases = [(f"cut at {tenth}/10", data[:len(data) * tenth // 10]) for tenth in range(1, 10)]
    blocks = len(data) // LEGACY_BLOCK
    cuts = [chance.randrange(1, len(data)) for _ in range(LEGACY_RANDOM_CUTS)]
    cuts += [LEGACY_BLOCK * chance.randrange(1, blocks) for _ in range(LEGACY_RANDOM_CUTS)
             if blocks > 1]
    cases += [(f"cut at byte {at} of {len(data)}", data[:at]) for at in sorted(set(cuts))]
    stream = compound.MAIN_STREAMS[suffix]
    zeroed = list(range(len(compound.stream_blocks(data, stream)[0])))
    if zeroed_per_file is not None:
        zeroed = sorted(chance.sample(zeroed, min(zeroed_per_file, len(zeroed))))
    cases += [(f"block {block} of its main stream zeroed",
               compound.zeroed_block(data, stream, block)) for block in zeroed]
    return cases


def legacy_sweep(seed=None, per_kind=None, per_file=None, workers=WORKERS):
    """The faults of the sweep of legacy files, by kind: each cut or zeroed file goes through a
    w2w, which refuses it in words, or answers 0 with what it made readable and, where that lacks
    a sheet or a slide of the whole file's, a tenth of its cells' values or half of its words, a
    warning that says the file is damaged."""
    codes = documented_codes()
    chance = random.Random(seed)
    work = []
    for suffix in LEGACY:
        paths = sorted(path for path, password, _ in corpus.manifest("legacy")
                       if not password and path.suffix == suffix and path.exists()
                       and path.stat().st_size <= LARGEST)
        if seed is not None:
            paths = sorted(chance.sample(paths, min(per_kind, len(paths))))
        work += paths

    def one(source):
        kind = LEGACY[source.suffix]
        folder = pathlib.Path(tempfile.mkdtemp())
        try:
            whole_output = folder / f"whole.{kind}"
            whole = job(KINDS[kind], W2W, folder, src_path=source, dst_path=whole_output)
            if whole["retCode"] != 0:
                return []
            had = legacy_measure(read(whole_output), kind)
            cases = legacy_cases(source.read_bytes(), source.suffix,
                                 random.Random(f"{seed} {source.name}"),
                                 per_file if seed is not None else None)
            faults, outputs = [], []
            for number, (what, damaged) in enumerate(cases):
                case = f"{source.name}, {what}"
                broken_file = folder / f"{number}{source.suffix}"
                broken_file.write_bytes(damaged)
                output = folder / f"{number}.{kind}"
                answer = job(KINDS[kind], W2W, folder, src_path=broken_file, dst_path=output)
                if answer["retCode"] != 0:
                    fault = refusal_fault(answer, codes)
                    if fault:
                        faults.append(f"{case}: {fault}")
                    continue
                outputs.append((output, case))
                lost = legacy_loss(had, legacy_measure(read(output), kind), kind)
                if lost and not any("damaged" in line for line in warnings(answer)):
                    faults.append(f"{case}: answers 0 with {', '.join(lost)} of the whole "
                                  "file's, and no warning")
            return faults + unreadable(kind, outputs, folder)
        finally:
            shutil.rmtree(folder)

    found = {suffix: [] for suffix in LEGACY}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for source, faults in zip(work, pool.map(one, work)):
            found[source.suffix] += faults
    return found


if __name__ == "__main__":
    chosen_kinds = tuple(filter(None, os.environ.get("BROKEN_PACKAGES_KINDS", "").split(","))) \
        or tuple(KINDS)
    drawn = os.environ.get("BROKEN_PACKAGES_SEED")
    if drawn is None:
        result = sweep(kinds=chosen_kinds)
    else:
        given = os.environ.get("BROKEN_PACKAGES_PER_PACKAGE")
        result = sweep(int(drawn) if drawn else SEED, chosen_kinds,
                       int(os.environ.get("BROKEN_PACKAGES_PER_KIND", PACKAGES_PER_KIND)),
                       int(given) if given else BREAKAGES_PER_PACKAGE)
    if os.environ.get("BROKEN_PACKAGES_LEGACY", "1") != "0":
        result |= legacy_sweep(int(drawn) if drawn else SEED, LEGACY_PER_KIND,
                               LEGACY_ZEROED_PER_FILE) if drawn is not None else legacy_sweep()
    for kind_faults in result.values():
        for fault in kind_faults:
            print(fault)
    print({kind: len(kind_faults) for kind, kind_faults in result.items()})
