"""Generated pages and Markdown files holding what a reader sees of them: links inside the file
and the places they lead to, pictures held in data URIs, struck text, definition lists and table
header rows. Each file is imported and exported through the real program; the .docx is read with
python-docx beside what the source itself says (the page's DOM as the generator built it, the
Markdown as GitHub reads it) and beside pandoc's .docx of the same source, read the same way.
Ours must keep every element; where pandoc is here, ours keeps each kind at least as often.

PAGE_ELEMENTS_SEEDS=N draws N seeds more, from PAGE_ELEMENTS_FIRST_SEED (1000) on.
"""

import base64
import json
import os
import pathlib
import random
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import program
import text_imports
from program import EXPORT, IMPORT, JSON, WORD

FIXED_SEEDS = (143, 144, 145)
SEEDS = FIXED_SEEDS + tuple(range(int(os.environ.get("PAGE_ELEMENTS_FIRST_SEED", 1000)),
                                  int(os.environ.get("PAGE_ELEMENTS_FIRST_SEED", 1000)) +
                                  int(os.environ.get("PAGE_ELEMENTS_SEEDS", 0))))
WORDS = ["alpha", "beta", "Gamma", "délta", "Grüße", "日本語", "zeta", "theta", "Cello",
         "Violoncello", "naïve", "x-ray", "under_score", "C++", "what?", "v2.0"]
EMU_PER_PIXEL = 9525

# What a reader sees of a .docx, as JSON: the paragraphs of the body in order (tables' included),
# with their text, left indent and the text of their struck runs; the paragraph of each bookmark;
# the target and paragraph of each link to a bookmark; each picture's bytes, size and alt text;
# and whether each table's first row repeats as a header row.
READ = r"""
import base64, hashlib, json, sys, docx
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
WP = '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
document = docx.Document(sys.argv[1])
body = document.element.body
paragraphs, bookmarks, links, pictures = [], {}, [], []
for index, p in enumerate(body.iter(W + 'p')):
    text = ''.join(t.text or '' for t in p.iter(W + 't'))
    struck = ''
    for r in p.iter(W + 'r'):
        rpr = r.find(W + 'rPr')
        if rpr is None:
            continue
        mark = rpr.find(W + 'strike')
        if mark is None:
            mark = rpr.find(W + 'dstrike')
        if mark is not None and mark.get(W + 'val') not in ('0', 'false', 'off'):
            struck += ''.join(t.text or '' for t in r.iter(W + 't'))
    indent = 0
    ppr = p.find(W + 'pPr')
    if ppr is not None and ppr.find(W + 'ind') is not None:
        ind = ppr.find(W + 'ind')
        indent = int(ind.get(W + 'left') or ind.get(W + 'start') or 0)
    paragraphs.append({'text': text, 'indent': indent, 'struck': struck})
    for link in p.iter(W + 'hyperlink'):
        if link.get(W + 'anchor'):
            links.append([link.get(W + 'anchor'), index])
    code = ''.join(t.text or '' for t in p.iter(W + 'instrText'))
    words = code.split()
    for at, word in enumerate(words[:-2]):
        if word == 'HYPERLINK' and words[at + 1] == '\\l':
            links.append([words[at + 2].strip('"'), index])
    for inline in p.iter(WP + 'inline'):
        extent = inline.find(WP + 'extent')
        blip = next(inline.iter(A + 'blip'), None)
        data = b''
        if blip is not None and blip.get(R + 'embed'):
            data = document.part.related_parts[blip.get(R + 'embed')].blob
        described = inline.find(WP + 'docPr')
        pictures.append({'sha': hashlib.sha1(data).hexdigest(),
                         'size': [int(extent.get('cx')), int(extent.get('cy'))],
                         'alt': (described.get('descr') or described.get('title') or '')
                         if described is not None else ''})
# A bookmark between blocks marks the paragraph that follows it.
count = 0
for element in body.iter(W + 'p', W + 'bookmarkStart'):
    if element.tag == W + 'p':
        count += 1
        continue
    inside, parent = False, element.getparent()
    while parent is not None and not inside:
        inside, parent = parent.tag == W + 'p', parent.getparent()
    bookmarks.setdefault(element.get(W + 'name'), count - 1 if inside else count)
headers = []
for table in body.iter(W + 'tbl'):
    row = table.find(W + 'tr')
    trpr = row.find(W + 'trPr') if row is not None else None
    mark = trpr.find(W + 'tblHeader') if trpr is not None else None
    headers.append(mark is not None and mark.get(W + 'val') not in ('0', 'false', 'off'))
print(json.dumps({'paragraphs': paragraphs, 'bookmarks': bookmarks, 'links': links,
                  'pictures': pictures, 'headers': headers}))
"""


def png(width, height, seed):
    """A PNG of `width` by `height` pixels of one colour drawn from `seed`."""
    colour = bytes(random.Random(seed).randrange(256) for _ in range(3))
    raw = b"".join(b"\0" + colour * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                                                0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def github_slug(text, taken):
    """The id that GitHub gives a heading of `text`: lower case, every character but letters,
    digits, marks, connectors, '-' and spaces dropped, spaces made '-'; a repeat takes "-1", "-2"...
    as the count of its repeats goes."""
    import unicodedata
    kept = "".join(c for c in text.lower()
                   if c in "-_ " or unicodedata.category(c)[0] in "LNM" or
                   unicodedata.category(c) == "Pc")
    slug = base = kept.replace(" ", "-")
    while slug in taken:
        taken[base] += 1
        slug = f"{base}-{taken[base]}"
    taken[slug] = 0
    return slug


class Source:
    """A generated file and what its own structure says a reader must find in the .docx."""

    def __init__(self):
        self.parts = []
        self.targets = {}  # link target -> the text that the place it leads to starts with
        self.pictures = []  # (sha1 of bytes, size in EMU, alt text)
        self.struck = []  # struck texts
        self.terms = []  # (term or description text, whether it is a description)
        self.headers = []  # whether each table's first row is a header row
        self.unseen = []  # texts that a browser does not draw


def words(rng, low=1, high=4):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))


def picture(rng, source):
    import hashlib
    width, height = rng.randint(1, 40), rng.randint(1, 40)
    data = png(width, height, rng.random())
    alt = words(rng)
    source.pictures.append((hashlib.sha1(data).hexdigest(),
                            [width * EMU_PER_PIXEL, height * EMU_PER_PIXEL], alt))
    return base64.b64encode(data).decode(), alt


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def page(seed):
    """A page of every element, its places named by the ids of headings, paragraphs, list items,
    cells, sections and anchors, with a table of contents of links to them at its top."""
    rng = random.Random(seed)
    source = Source()
    body, count = [], 0

    def place():
        nonlocal count
        count += 1
        return f"{rng.choice(['sec', 'note', 'Part', 'x'])}-{count}"

    for _ in range(rng.randint(6, 12)):
        kind = rng.randrange(9)
        text = words(rng, 2, 5)
        name = place()
        if kind == 0:
            level = rng.randint(1, 4)
            body.append(f'<h{level} id="{name}">{escape(text)}</h{level}>')
        elif kind == 1:
            body.append(f'<p id="{name}">{escape(text)} <b>{escape(words(rng))}</b></p>')
        elif kind == 2:
            items = [words(rng) for _ in range(rng.randint(1, 3))]
            at = rng.randrange(len(items))
            body.append("<ul>" + "".join(
                f'<li id="{name}">{escape(item)}</li>' if i == at else f"<li>{escape(item)}</li>"
                for i, item in enumerate(items)) + "</ul>")
            text = items[at]
        elif kind == 3:
            how = rng.choice(['name', 'id'])
            body.append(f'<p><a {how}="{name}">{escape(text)}</a> {escape(words(rng))}</p>')
        elif kind == 4:
            body.append(f'<section id="{name}"><h3>{escape(text)}</h3><p>{escape(words(rng))}'
                        "</p></section>")
        elif kind == 5:
            struck = words(rng)
            tag = rng.choice(["strike", "s", "del"])
            body.append(f"<p id=\"{name}\">{escape(text)} <{tag}>{escape(struck)}</{tag}></p>")
            source.struck.append(struck)
        elif kind == 6:
            data, alt = picture(rng, source)
            body.append(f'<p id="{name}">{escape(text)} <img src="data:image/png;base64,{data}" '
                        f'alt="{escape(alt)}"></p>')
        elif kind == 7:
            rows = []
            for term in range(rng.randint(1, 2)):
                terms = [words(rng) for _ in range(rng.randint(1, 3))]
                descriptions = [words(rng, 2, 5) for _ in range(rng.randint(1, 2))]
                rows += [f"<dt>{escape(t)}</dt>" for t in terms]
                rows += [f"<dd>{escape(d)}</dd>" for d in descriptions]
                source.terms += [(t, False) for t in terms] + [(d, True) for d in descriptions]
            body.append(f'<p id="{name}">{escape(text)}</p><dl>' + "".join(rows) + "</dl>")
        else:
            head = [words(rng, 1, 2) for _ in range(rng.randint(1, 4))]
            cells = [[words(rng, 1, 2) for _ in head] for _ in range(rng.randint(1, 3))]
            text = cells[0][0]
            body.append("<table border=1><thead><tr>" +
                        "".join(f"<th>{escape(h)}</th>" for h in head) + "</tr></thead><tbody>" +
                        "".join("<tr>" + "".join(
                            f'<td id="{name}">{escape(c)}</td>' if (r, i) == (0, 0)
                            else f"<td>{escape(c)}</td>" for i, c in enumerate(row)) + "</tr>"
                            for r, row in enumerate(cells)) + "</tbody></table>")
            source.headers.append(True)
        source.targets[name] = text
        if rng.random() < 0.2:
            fallback = f"frames unsupported {len(source.unseen)}"
            source.unseen.append(fallback)
            body.append(f'<p>{escape(words(rng))}<iframe src="other.html">{fallback}</iframe></p>')
    links = list(source.targets)
    rng.shuffle(links)
    contents = "<ul>" + "".join(f'<li><a href="#{n}">to {n}</a></li>' for n in links) + "</ul>"
    source.parts = ["<!DOCTYPE html><html><head><meta charset=utf-8></head><body>", contents,
                    *body, "</body></html>"]
    return source


def markdown(seed):
    """A README: headings (repeated texts among them) that a table of contents links to by their
    GitHub ids, struck words, pictures in data URIs and pipe tables."""
    rng = random.Random(seed)
    source = Source()
    body, taken, texts = [], {}, []
    for _ in range(rng.randint(5, 10)):
        text = rng.choice(texts) if texts and rng.random() < 0.2 else words(rng, 1, 4)
        texts.append(text)
        slug = github_slug(text, taken)
        body.append(f"{'#' * rng.randint(1, 4)} {text}\n\n")
        source.targets[slug] = text
        kind = rng.randrange(3)
        if kind == 0:
            struck = words(rng)
            source.struck.append(struck)
            body.append(f"{words(rng)} ~~{struck}~~ {words(rng)}\n\n")
        elif kind == 1:
            data, alt = picture(rng, source)
            body.append(f"Look: ![{alt}](data:image/png;base64,{data})\n\n")
        else:
            head = [words(rng, 1, 2) for _ in range(rng.randint(1, 4))]
            rows = [[words(rng, 1, 2) for _ in head] for _ in range(rng.randint(1, 3))]
            body.append("| " + " | ".join(head) + " |\n|" + "---|" * len(head) + "\n" +
                        "".join("| " + " | ".join(row) + " |\n" for row in rows) + "\n")
            source.headers.append(True)
    links = list(source.targets)
    rng.shuffle(links)
    contents = "".join(f"- [to {slug}](#{slug})\n" for slug in links) + "\n"
    source.parts = [contents, *body]
    return source


def kept(reading, source):
    """How many elements of each kind of `source` the .docx `reading` keeps."""
    paragraphs = reading["paragraphs"]
    found = {}
    reached = 0
    for target, text in source.targets.items():
        at = reading["bookmarks"].get(target)
        led = any(anchor == target for anchor, _ in reading["links"])
        if led and at is not None and paragraphs[at]["text"].strip().startswith(text.strip()):
            reached += 1
    found["links reaching their targets"] = reached
    pictures = [(p["sha"], p["size"], p["alt"]) for p in reading["pictures"]]
    found["pictures"] = sum(1 for p in source.pictures if list(p) in map(list, pictures))
    struck = "".join(p["struck"] for p in paragraphs)
    found["struck texts"] = sum(1 for s in source.struck if s in struck)
    texts = [p["text"].strip() for p in paragraphs]
    terms = 0
    for text, indented in source.terms:
        at = next((i for i, t in enumerate(texts) if t == text), None)
        if at is not None and (paragraphs[at]["indent"] > 0) == indented:
            terms += 1
    found["definition terms and descriptions"] = terms
    found["header rows"] = sum(reading["headers"][:len(source.headers)])
    every = "\n".join(texts)
    found["undrawn texts left out"] = sum(1 for text in source.unseen if text not in every)
    return found


def expected(source):
    return {"links reaching their targets": len(source.targets),
            "pictures": len(source.pictures), "struck texts": len(source.struck),
            "definition terms and descriptions": len(source.terms),
            "header rows": len(source.headers), "undrawn texts left out": len(source.unseen)}


class PageElementsTest(text_imports.TextImportTest):
    def export(self, source):
        """The .docx of `source` through the model, its pictures in a folder of their own."""
        model, exported = self.folder / "model.json", self.folder / "out.docx"
        patterns = dict.fromkeys(("tmp_path", "img_uri_pattern", "att_uri_pattern"),
                                 self.folder / "resources")
        for command, flags in ((IMPORT, {"src_path": source, "dst_path": model, "out_type": JSON}),
                               (EXPORT, {"src_path": model, "dst_path": exported})):
            response = program.respond({"doc_type": WORD, "cmd_type": command, **flags,
                                        **patterns})
            self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
            self.assertEqual(program.error_lines(response), [])
        return exported

    def read(self, docx):
        return json.loads(program.judge(READ, docx))

    def pandoc(self, path, reader):
        if shutil.which("pandoc") is None:
            return None
        out = self.folder / (path.name + ".pandoc.docx")
        subprocess.run(["pandoc", "-f", reader, "-t", "docx", "-o", str(out), str(path)],
                       check=True, capture_output=True)
        return self.read(out)

    def check(self, name, source, reader):
        path = self.folder / name
        path.write_text("".join(source.parts), encoding="utf-8")
        ours = kept(self.read(self.export(path)), source)
        self.assertEqual(ours, expected(source), "".join(source.parts)[:2000])
        theirs = self.pandoc(path, reader)
        if theirs is not None:
            for kind, count in kept(theirs, source).items():
                self.assertGreaterEqual(ours[kind], count, kind)

    def test_pages(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                self.check(f"page-{seed}.html", page(seed), "html")

    def test_tables_nested_deeper_than_readers_open_are_written_as_their_content(self):
        levels = 100
        page = ("<html><body>" + "".join(f"<table><tr><td>level {i}" for i in range(levels)) +
                "</td></tr></table>" * levels + "</body></html>")
        source = self.folder / "nested.html"
        source.write_text(page)
        model = self.folder / "model.json"
        response = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                    "dst_path": model, "out_type": JSON})
        self.assertEqual(response["retCode"], 0)
        exported = self.folder / "nested.docx"
        response = program.respond({"doc_type": WORD, "cmd_type": EXPORT, "src_path": model,
                                    "dst_path": exported})
        self.assertEqual(response["retCode"], 0)
        self.assertIn("tables nested more than 64 deep", response["retMsg"])
        # python-docx reads no document deeper than 256 elements.
        texts = program.judge(
            "import sys, docx\nW = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'"
            "\nbody = docx.Document(sys.argv[1]).element.body\n"
            "depth = lambda e: 1 + max((depth(c) for c in e.iterchildren(W + 'tbl', W + 'tr', "
            "W + 'tc')), default=0)\n"
            "print(depth(body) // 3)\n"
            "print('\\n'.join(''.join(t.text for t in p.iter(W + 't')) for p in body.iter(W + 'p')))",
            exported).split("\n")
        self.assertEqual(int(texts[0]), 64)
        self.assertEqual([t for t in texts[1:] if t], [f"level {i}" for i in range(levels)])

    def test_markdown(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                self.check(f"readme-{seed}.md", markdown(seed), "gfm")


if __name__ == "__main__":
    unittest.main()
