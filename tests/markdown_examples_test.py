"""Every example of the Markdown specification that the Debian package cmark-gfm ships (CommonMark
and the table, strikethrough, autolink and task-list extensions) through the real program: each
example is imported and exported, and the exported .docx, read with python-docx, must say what
html5lib reads from the example's expected HTML: the paragraph texts, the italic, bold, struck
and code texts, the list levels, the link targets and the table cells. Raw HTML is read as
omitted, since the import leaves it out."""

import gzip
import json
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

import html5lib

import program
from program import EXPORT, IMPORT, JSON, WORD

SPEC = pathlib.Path("/usr/share/doc/cmark-gfm/spec.txt.gz")
FENCE = "`" * 32 + " example"
# Requests of one caller process; the three processes run side by side.
WORKERS = 3

# Examples whose document differs from the expected HTML by a rule of the import, with the rule.
PAGE_BY_CONTENT = "a file that opens with an HTML table is read as a page: content tells the kind"
BLANK = "a link target's %20 is read as a blank"
NO_TARGET = "an empty link target makes no link"
BARE_ADDRESS = "the autolink extension links bare web and mail addresses"
EXPECTED_DIFFERENCES = {
    118: PAGE_BY_CONTENT, 119: PAGE_BY_CONTENT, 130: PAGE_BY_CONTENT, 159: PAGE_BY_CONTENT,
    160: PAGE_BY_CONTENT,
    164: BLANK, 498: BLANK, 511: BLANK,
    169: NO_TARGET, 495: NO_TARGET, 496: NO_TARGET, 575: NO_TARGET,
    610: BARE_ADDRESS, 614: BARE_ADDRESS, 616: BARE_ADDRESS, 619: BARE_ADDRESS,
    620: BARE_ADDRESS,
    653: "raw HTML is left out, also the tags that the extension would show as text",
}

ITALIC, BOLD, STRUCK, CODE = "italic", "bold", "struck", "code"
FLAGS = (ITALIC, BOLD, STRUCK, CODE)
INLINE_FLAGS = {"em": ITALIC, "i": ITALIC, "strong": BOLD, "b": BOLD, "del": STRUCK, "s": STRUCK,
                "strike": STRUCK, "code": CODE}
# The elements that the renderer writes; any other element of an expected page is raw HTML.
RENDERED = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "ul", "ol", "li", "pre", "code",
            "em", "strong", "del", "a", "img", "br", "hr", "table", "thead", "tbody", "tr", "th",
            "td", "input", "html", "head", "body"}
BLOCKS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "ul", "ol", "li", "pre", "hr",
          "table", "div"}
HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}
# Where text stands inside a block of its own; text elsewhere belongs to an HTML block.
TEXT_HOLDERS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "pre", "td", "th"}
PICTURE = "\ufffc"


def examples(text):
    """The examples of a specification text: (number, section, markdown, html)."""
    found, section, lines = [], "", iter(text.splitlines())
    for line in lines:
        if line.startswith("#"):
            section = line.lstrip("#").strip()
        elif line.startswith(FENCE):
            markdown, expected = [], []
            for inner in lines:
                if inner == ".":
                    break
                markdown.append(inner)
            for inner in lines:
                if inner.startswith("`" * 32):
                    break
                expected.append(inner)
            tab = lambda part: "".join(l + "\n" for l in part).replace("\u2192", "\t")
            found.append((len(found) + 1, section, tab(markdown), tab(expected)))
    return found


class Paragraph:
    """One paragraph read from either side: its characters, each with its formats and link."""

    def __init__(self, level=None):
        self.level, self.chars = level, []

    def add(self, text, flags, link):
        self.chars += [(c, flags, link) for c in text]

    def normalized(self):
        """The characters as a reader sees them: outside code, each run of white space is one
        space, and none stands at either end of a line."""
        chars = self.chars
        if chars and all(CODE in f for c, f, _ in chars if c != PICTURE):
            while chars and chars[-1][0] == "\n":
                chars = chars[:-1]
            return chars
        out = []
        for c, f, link in chars:
            if c in " \t\r\f":
                if out and out[-1][0] in " \n":
                    continue
                out.append((" ", f, link))
            elif c == "\n":
                while out and out[-1][0] == " ":
                    out.pop()
                out.append((c, f, link))
            else:
                out.append((c, f, link))
        while out and out[-1][0] in " \n":
            out.pop()
        while out and out[0][0] in " \n":
            out.pop(0)
        return out


def describe(paragraphs, tables):
    """What the comparison looks at, of paragraphs and tables read from one side."""
    description = {"paragraphs": [], "levels": [], "links": [], "tables": tables}
    description.update({flag: [] for flag in FLAGS})
    for paragraph in paragraphs:
        chars = paragraph.normalized()
        text = "".join(c for c, _, _ in chars)
        if not text and paragraph.level is None:
            continue
        description["paragraphs"].append(text)
        if paragraph.level is not None:
            description["levels"].append((paragraph.level, text))
        for flag in FLAGS:
            description[flag] += segments(chars, lambda f, _: flag in f)
        previous = None
        for _, _, link in chars:
            if link is not None and link != previous:
                description["links"].append(link)
            previous = link
    return description


def segments(chars, test):
    """The texts of the longest runs of characters that pass `test`, line by line, without their
    outer spaces."""
    found, current = [], None
    for c, flags, link in chars + [("\n", frozenset(), None)]:
        if c != "\n" and test(flags, link):
            current = (current or "") + c
        elif current is not None:
            found.append(current)
            current = None
    return [s.strip(" ") for s in found if s.strip(" ")]


def cell_text(paragraphs):
    return "\n".join("".join(c for c, _, _ in p.normalized()) for p in paragraphs).strip("\n")


# The expected page, read by html5lib.

def mark_raw_tags(page, markdown):
    """The page with each tag that the source holds as it stands (raw HTML) marked data-raw, and
    the raw sections that the parser would read as text dropped."""
    source = re.sub(r"\s", "", markdown)
    page = re.sub(r"<!\[CDATA\[.*?\]\]>", "", page, flags=re.S)

    def mark(match):
        tag = match.group(0)
        name = match.group(2).lower()
        if re.sub(r"\s", "", tag) not in source and name in RENDERED:
            return tag
        if match.group(1):
            # An end tag of p or br alone would stand for an element of its own.
            return "" if name in ("p", "br") else tag
        return f"{tag[:-1].rstrip('/')} data-raw=\"\">"

    return re.sub(r"<(/?)([A-Za-z][A-Za-z0-9-]*)\b[^<>]*>", mark, page)


class PageReader:
    """Reads the paragraphs and tables of a page as the import lays them out."""

    def __init__(self):
        self.paragraphs, self.tables = [], []
        self.current, self.depth, self.pending_level, self.preformatted = None, 0, None, 0

    def flush(self):
        """Ends the open paragraph; one of white space alone is none, and a list item's number
        waits for the item's next paragraph."""
        if self.current is not None:
            if any(c not in " \t\r\f\n" for c, _, _ in self.current.chars):
                self.paragraphs.append(self.current)
            elif self.current.level is not None:
                self.pending_level = self.current.level
        self.current = None

    def add(self, text, flags, link, holder, verbatim=False):
        """Adds text to the open paragraph; outside pre a line feed is white space."""
        if not text or not holder:
            return
        if not verbatim and not self.preformatted:
            text = text.replace("\n", " ")
        if self.current is None:
            self.current = Paragraph(self.pending_level)
            self.pending_level = None
        self.current.add(text, flags, link)

    def walk(self, element, flags=frozenset(), link=None, holder=False):
        """Reads `element` and its tail, in a block that holds text when `holder` is true."""
        name = element.tag if isinstance(element.tag, str) else None
        if name is None:  # A comment
            self.add(element.tail, flags, link, holder)
            return
        raw = "data-raw" in element.attrib
        inner_flags, inner_link, inner = flags, link, holder or name in TEXT_HOLDERS
        block = (name in BLOCKS and not raw) or (raw and not holder)
        if raw:
            # Inline raw HTML loses its tags only; an HTML block loses its text as well.
            inner = holder
        elif name in INLINE_FLAGS:
            inner_flags = flags | {INLINE_FLAGS[name]}
        elif name in HEADINGS:
            inner_flags = flags | {BOLD}  # A heading's text is bold.
        elif name == "a" and element.get("href") is not None:
            inner_link = element.get("href")
        if block:
            self.flush()
        listing = name in ("ul", "ol") and not raw
        if listing and self.pending_level is not None:
            # An item that opens with a list has an empty paragraph of its own.
            self.paragraphs.append(Paragraph(self.pending_level))
            self.pending_level = None
        self.depth += listing
        if name == "li" and not raw:
            self.pending_level = self.depth - 1
        if raw:
            self.add(element.text, flags, link, inner)
            for child in element:
                self.walk(child, flags, link, inner)
        elif name == "table":
            self.tables.append(self.table(element))
        elif name == "br":
            self.add("\n", flags, link, holder, verbatim=True)
        elif name == "img":
            self.add(PICTURE, flags, link, holder)
        elif name == "input" and element.get("type") == "checkbox":
            self.add("\u2612" if element.get("checked") is not None else "\u2610", flags, link,
                     holder)
        else:
            self.preformatted += name == "pre"
            self.add(element.text, inner_flags, inner_link, inner)
            for child in element:
                self.walk(child, inner_flags, inner_link, inner)
            self.preformatted -= name == "pre"
        self.depth -= listing
        if block:
            self.flush()
        if name == "li" and not raw and self.pending_level is not None:
            self.paragraphs.append(Paragraph(self.pending_level))
            self.pending_level = None
        self.add(element.tail, flags, link, holder)

    def table(self, element):
        rows = []
        for row in element.iter("tr"):
            cells = []
            for cell in row:
                if cell.tag in ("td", "th"):
                    reader = PageReader()
                    reader.walk(cell)
                    reader.flush()
                    cells.append(cell_text(reader.paragraphs))
            rows.append(cells)
        return rows


def read_page(page, markdown):
    root = html5lib.parse(mark_raw_tags(page, markdown), treebuilder="etree",
                          namespaceHTMLElements=False)
    reader = PageReader()
    for child in root.find("body"):
        reader.walk(child)
    reader.flush()
    return describe(reader.paragraphs, reader.tables)


# The exported documents, read with python-docx in the system's interpreter: for each, its
# paragraphs and its tables' cells, each paragraph its list level and its pieces of text with
# their formats and link targets.
READ_DOCUMENTS = r"""
import json, re, sys
import docx
from docx.oxml.ns import qn

MONOSPACE = {"Courier New", "Consolas", "Courier", "monospace"}
PICTURE = "\ufffc"


def run_flags(run):
    properties = run.find(qn("w:rPr"))
    flags = []
    if properties is None:
        return flags
    for tag, flag in (("w:i", "italic"), ("w:b", "bold"), ("w:strike", "struck"),
                      ("w:dstrike", "struck")):
        element = properties.find(qn(tag))
        if element is not None and element.get(qn("w:val")) not in ("0", "false", "off"):
            flags.append(flag)
    fonts = properties.find(qn("w:rFonts"))
    if fonts is not None and fonts.get(qn("w:ascii")) in MONOSPACE:
        flags.append("code")
    return flags


def field_target(instruction):
    # The target of a HYPERLINK field: its address, or "#" and the bookmark it names.
    words = [quoted or bare for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', instruction)]
    if not words or words[0].upper() != "HYPERLINK":
        return None
    target, rest = None, words[1:]
    while rest:
        word = rest.pop(0)
        if word.lower() == "\\l" and rest:
            target = (target or "") + "#" + rest.pop(0)
        elif word.lower() in ("\\o", "\\t", "\\m", "\\n"):
            if word.lower() in ("\\o", "\\t") and rest:
                rest.pop(0)
        elif target is None:
            target = word
    return target


def read_paragraph(element, part):
    level = None
    numbering = element.find(qn("w:pPr") + "/" + qn("w:numPr"))
    if numbering is not None:
        number, ilvl = numbering.find(qn("w:numId")), numbering.find(qn("w:ilvl"))
        if number is not None and number.get(qn("w:val")) != "0":
            level = int(ilvl.get(qn("w:val"))) if ilvl is not None else 0
    pieces, fields = [], []  # Per open field: its instruction, its target, past its separator

    def link_of(link):
        for _, target, shown in reversed(fields):
            if shown and target is not None:
                return target
        return link

    def run(element, link):
        flags = run_flags(element)
        for child in element:
            tag = child.tag
            if tag == qn("w:fldChar"):
                kind = child.get(qn("w:fldCharType"))
                if kind == "begin":
                    fields.append(["", None, False])
                elif kind == "separate" and fields:
                    fields[-1][1:] = [field_target(fields[-1][0].strip()), True]
                elif kind == "end" and fields:
                    fields.pop()
            elif tag == qn("w:instrText"):
                if fields:
                    fields[-1][0] += child.text or ""
            elif fields and not fields[-1][2]:
                continue
            elif tag == qn("w:t"):
                pieces.append([child.text or "", flags, link_of(link)])
            elif tag == qn("w:tab"):
                pieces.append(["\t", flags, link_of(link)])
            elif tag in (qn("w:br"), qn("w:cr")):
                pieces.append(["\n", flags, link_of(link)])
            elif tag in (qn("w:drawing"), qn("w:pict")):
                pieces.append([PICTURE, flags, link_of(link)])
            elif tag == qn("w:sym"):
                pieces.append([chr(int(child.get(qn("w:char")), 16)), flags, link_of(link)])

    def walk(node, link):
        for child in node:
            if child.tag == qn("w:r"):
                run(child, link)
            elif child.tag == qn("w:hyperlink"):
                target = None
                if child.get(qn("r:id")):
                    target = part.rels[child.get(qn("r:id"))].target_ref
                if child.get(qn("w:anchor")):
                    target = (target or "") + "#" + child.get(qn("w:anchor"))
                walk(child, link if target is None else target)
            elif child.tag == qn("w:fldSimple"):
                target = field_target(child.get(qn("w:instr"), "").strip())
                walk(child, link if target is None else target)
            elif child.tag in (qn("w:smartTag"), qn("w:ins")):
                walk(child, link)
            elif child.tag == qn("w:sdt") and child.find(qn("w:sdtContent")) is not None:
                walk(child.find(qn("w:sdtContent")), link)

    walk(element, None)
    return [level, pieces]


def read_document(path):
    document = docx.Document(path)
    part, paragraphs, tables = document.part, [], []

    def blocks(node):
        for child in node:
            if child.tag == qn("w:p"):
                paragraphs.append(read_paragraph(child, part))
            elif child.tag == qn("w:tbl"):
                tables.append([[[read_paragraph(p, part) for p in cell.iter(qn("w:p"))]
                                for cell in row.findall(qn("w:tc"))]
                               for row in child.findall(qn("w:tr"))])
            elif child.tag == qn("w:sdt") and child.find(qn("w:sdtContent")) is not None:
                blocks(child.find(qn("w:sdtContent")))

    blocks(document.element.body)
    return {"paragraphs": paragraphs, "tables": tables}


print(json.dumps([read_document(path) for path in sys.argv[1:]]))
"""


def paragraph_of(level, pieces):
    paragraph = Paragraph(level)
    for text, flags, link in pieces:
        paragraph.add(text, frozenset(flags), link)
    return paragraph


def read_documents(paths, folder):
    """The descriptions of exported documents."""
    process = subprocess.run(["/usr/bin/python3", "-W", "ignore", "-c", READ_DOCUMENTS,
                              *map(str, paths)], capture_output=True, text=True, cwd=folder)
    if process.returncode != 0:
        raise AssertionError(process.stderr[-3000:])
    return [describe([paragraph_of(*p) for p in read["paragraphs"]],
                     [[[cell_text([paragraph_of(*p) for p in cell]) for cell in row]
                       for row in table] for table in read["tables"]])
            for read in json.loads(process.stdout)]


def differences(expected, found):
    return {key: (expected[key], found[key]) for key in expected if expected[key] != found[key]}


@unittest.skipUnless(SPEC.exists(), f"{SPEC} is absent: install the Debian package cmark-gfm")
class MarkdownExamplesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp())
        cls.examples = examples(gzip.decompress(SPEC.read_bytes()).decode())
        cls.found = convert_all(cls.examples, cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_syntax_text_holds_its_examples(self):
        # CommonMark's examples and those of the four extensions.
        self.assertGreater(len(self.examples), 600)
        sections = {section for _, section, _, _ in self.examples}
        for section in ("Tables (extension)", "Strikethrough (extension)",
                        "Task list items (extension)", "Autolinks (extension)"):
            self.assertIn(section, sections)

    def test_each_example_reads_as_its_expected_html(self):
        agreeing, faults = 0, []
        for number, section, markdown, page in self.examples:
            expected = read_page(page, markdown)
            found = self.found[number]
            if isinstance(found, str):
                faults.append(f"example {number} ({section}): {found}")
                continue
            difference = differences(expected, found)
            if number in EXPECTED_DIFFERENCES:
                if not difference:
                    faults.append(f"example {number} ({section}) now agrees: drop its reason")
                continue
            if difference:
                faults.append(f"example {number} ({section}): {markdown!r}: {difference}")
            else:
                agreeing += 1
        print(f"{agreeing} of {len(self.examples)} examples agree, "
              f"{len(EXPECTED_DIFFERENCES)} differ by the import's rules")
        self.assertEqual(faults, [], "\n".join(faults))


def convert_all(all_examples, folder):
    """Imports and exports every example in a few caller processes; returns for each number its
    document's description, or what failed."""
    requests, results = [], {}
    for number, _, markdown, _ in all_examples:
        source, model, exported = (folder / f"{number}.md", folder / f"{number}.json",
                                   folder / f"{number}.docx")
        source.write_text(markdown, encoding="utf-8")
        work = folder / f"{number}.tmp"
        requests.append((number, [
            f"--doc_type={WORD} --cmd_type={IMPORT} --out_type={JSON} --src_path={source} "
            f"--dst_path={model} --tmp_path={work}",
            f"--doc_type={WORD} --cmd_type={EXPORT} --src_path={model} --dst_path={exported} "
            f"--tmp_path={work}"]))
    share = -(-len(requests) // WORKERS)
    batches = [requests[i:i + share] for i in range(0, len(requests), share)]
    processes = [subprocess.Popen([str(program.C_ENTRY_CALLER), "--once"] +
                                  [r for _, pair in batch for r in pair],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                 for batch in batches]
    for batch, process in zip(batches, processes):
        output, errors = process.communicate(timeout=600)
        lines = output.decode(errors="replace").splitlines()
        if process.returncode != 0 or len(lines) != 2 * len(batch):
            raise AssertionError(f"caller status {process.returncode}: {errors[-3000:]!r}")
        for index, (number, _) in enumerate(batch):
            codes = [program.answer(line.split(" ", 2)[2])["retCode"]
                     for line in lines[2 * index:2 * index + 2]]
            if codes != [0, 0]:
                results[number] = f"codes {codes}: {lines[2 * index][-500:]}"
    exported = [number for number, _, _, _ in all_examples if number not in results]
    read = read_documents([folder / f"{number}.docx" for number in exported], folder)
    results.update(zip(exported, read))
    return results


if __name__ == "__main__":
    unittest.main()
