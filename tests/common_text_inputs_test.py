"""Common texts, pages and Markdown files drawn by seeds, each imported through the real program
into a model (as bytes), exported again and read back with python-docx beside an independent
reading of the source: Python's own decoding and line split for a plain text, html5lib's blocks
for a page, and html5lib's blocks of what cmark-gfm renders for Markdown. Every character of the
source must come back where the reader shows it, or its loss be said in a warning, as the README
says of the controls that texts do not hold. COMMON_TEXT_SEEDS=N draws N seeds more, from
COMMON_TEXT_FIRST_SEED on."""

import concurrent.futures
import csv
import io
import json
import os
import pathlib
import random
import re
import shutil
import subprocess
import tempfile
import unicodedata
import unittest

import program
from csv_import_test import READ_CELLS, SHEET
from program import BYTES, EXPORT, IMPORT, WORD

FIXED_SEEDS = range(1, 31)
WORKERS = 3

# The paragraphs of a .docx as python-docx reads them (a break of any kind is "\n"), those of
# table cells in their order among the rest, and how many of its breaks end a page.
READ_DOCUMENT = """
import sys, docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph
d = docx.Document(sys.argv[1])
# A picture is a character of its line.
for drawing in list(d.element.body.iter(qn("w:drawing"), qn("w:pict"))):
    shown = drawing.makeelement(qn("w:t"), {})
    shown.text = "\\ufffc"
    drawing.addprevious(shown)
    drawing.getparent().remove(drawing)
pages = sum(1 for br in d.element.body.iter(qn("w:br")) if br.get(qn("w:type")) == "page")
print(repr(([Paragraph(p, d).text for p in d.element.body.iter(qn("w:p"))], pages)))
"""

# The texts of the blocks of a page as html5lib reads them, white space collapsed but in pre: a
# block's text runs between the blocks it holds (a list item's words before its nested list) are
# blocks of their own, and so is each cell of a table.
BLOCKS = ["p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "pre", "blockquote", "address",
          "article", "aside", "details", "figcaption", "figure", "footer", "header", "main", "nav",
          "section", "summary", "ul", "ol", "dl", "dt", "dd", "table", "caption", "thead", "tbody",
          "tfoot", "tr", "td", "th", "hr", "center", "fieldset", "hgroup", "menu", "dir", "form",
          "legend", "noframes", "noscript"]
READ_BLOCKS = """
import re, sys, bs4
blocks = %r
soup = bs4.BeautifulSoup(open(sys.argv[1], encoding="utf-8").read(), "html5lib")
# As browsers draw them: a list that drops down shows its selected option, or else its first; a
# data list shows nothing; a ruby without parentheses of its own sets its annotations above the
# base, which a text writes in parentheses after it.
for select in soup.find_all("select"):
    options = select.find_all("option")
    shown = next((o for o in options if o.has_attr("selected")), options[0] if options else None)
    for option in options:
        if option is not shown:
            option.decompose()
for datalist in soup.find_all("datalist"):
    datalist.decompose()
# A quotation shows the marks of its language around it (the drawn pages name none: English's),
# the inner pair inside another quotation.
for q in soup.find_all("q"):
    inner = q.find_parent("q") is not None
    q.insert(0, "\u2018" if inner else "\u201c")
    q.append("\u2019" if inner else "\u201d")
# A check box of a task list shows whether it is checked, at the start of its item's paragraph.
for box in soup.find_all("input", type="checkbox"):
    shown = "\\u2612" if box.has_attr("checked") else "\\u2610"
    paragraph = box.find_next_sibling()
    if paragraph is not None and paragraph.name == "p":
        paragraph.insert(0, shown + " ")
        box.decompose()
    else:
        box.replace_with(shown)
# Markdown's code keeps its blanks, as its text writes them.
if sys.argv[2:] == ["code"]:
    for code in soup.find_all("code"):
        for text in code.find_all(string=True):
            text.replace_with(text.replace(" ", "\\ue000").replace("\\t", "\\ue001"))
for ruby in soup.find_all("ruby"):
    if not ruby.find("rp"):
        for annotation in ruby.find_all("rt"):
            annotation.insert(0, "(")
            annotation.append(")")
# A picture is a character of its line. A line break ends a line, and the blanks around it show
# nothing; one that ends a block shows no line after it.
for picture in soup.find_all("img"):
    picture.replace_with("\\ufffc")
for line_break in soup.find_all("br"):
    line_break.replace_with("\\ue002")
texts = []
def read(block, kept):
    run = []
    def end_run():
        text = "".join(run)
        run.clear()
        if not kept:
            text = re.sub(r"[ \\t\\n\\r\\f]+", " ", text).strip(" ")
        if not kept:
            text = text.removesuffix("\\ue002").removesuffix(" ")
        text = re.sub(" *\\ue002 *", "\\n", text)
        texts.append(text.replace("\\ue000", " ").replace("\\ue001", "\\t"))
    for child in block.children:
        if isinstance(child, bs4.Tag) and child.name in blocks:
            end_run()
            read(child, kept or child.name == "pre")
        elif isinstance(child, bs4.Tag):
            run.append(child.get_text())
        elif type(child) in (bs4.NavigableString, bs4.CData):
            run.append(str(child))
    end_run()
read(soup.body, False)
print(repr(texts))
""" % BLOCKS

# Lines of the scripts that texts are written in, and of the forms that trip readers.
LINES = [
    "Plain words of a line.", "Grüße aus Köln, naïve café", "Ελληνικά γράμματα και λέξεις",
    "Русский текст, ещё одна строка", "עברית מימין לשמאל", "العربية من اليمين", "हिन्दी पाठ",
    "ภาษาไทยไม่มีช่องว่าง", "中文的一行字", "日本語のテキストです", "한국어 문장입니다",
    "emoji 😀 and 🎉 beyond the plane", "e\u0301 combining a\u0308 marks", "   three spaces lead",
    "mark\ufeffinside", "line\u2028separator and\u2029paragraph",
    "trailing spaces   ", "a\tb\t\tc\t", "  x  y  ", "zero\u200bwidth and\u00a0no-break",
    # Words whose UTF-16 holds no NUL.
    "नमस्ते", "です",
]
LINE_ENDS = ["\n", "\r\n", "\r"]
ENCODINGS = ["utf-8", "utf-8", "utf-8-sig", "utf-16", "utf-16-be-mark", "utf-16-le", "utf-16-be",
             "utf-32", "utf-32-be-mark"]
# The controls that texts do not hold, which the import leaves out and counts.
STRAY_CONTROLS = ["\x00", "\x01", "\x1b", "\x7f", "\x85", "\x9b", "\ufffe", "\ufdd0",
                  "\U0001ffff"]


def encoded(text, encoding):
    if encoding.endswith("-be-mark"):
        return ("\ufeff" + text).encode(encoding[: -len("-mark")])
    return text.encode(encoding)


def between_characters(chance, line):
    """A place in `line` that splits no character from its marks (a mark with nothing to bear it
    makes a text read as no text of UTF-8, as the README says)."""
    places = [at for at in range(len(line) + 1)
              if at == len(line) or not unicodedata.category(line[at]).startswith("M")]
    return chance.choice(places)


def draw_text(seed):
    """A plain text: its bytes, the paragraphs that its lines make, its form feeds and the stray
    controls in it."""
    chance = random.Random(seed)
    encoding = chance.choice(ENCODINGS)
    mixed = chance.random() < 0.3
    end = chance.choice(LINE_ENDS)
    lines, paragraphs, pages, strays = [], [], 0, 0
    for _ in range(chance.choice([0, 1, 2, 5, 12])):
        line = chance.choice(LINES + [""]) if chance.random() < 0.95 else "x" * 20000
        shown = line
        if chance.random() < 0.15:
            # A form feed or a vertical tab: a break within the paragraph.
            at = between_characters(chance, line)
            mark = chance.choice("\f\v")
            pages += mark == "\f"
            line, shown = line[:at] + mark + line[at:], shown[:at] + "\n" + shown[at:]
        if encoding == "utf-8" and line and chance.random() < 0.15:
            at = between_characters(chance, line)
            line = line[:at] + chance.choice(STRAY_CONTROLS) + line[at:]
            strays += 1
        ending = chance.choice(LINE_ENDS) if mixed else end
        if lines and lines[-1].endswith("\r") and (line + ending).startswith("\n"):
            # A CR and the LF of an empty line after it would be one line end.
            ending = "\r"
        lines.append(line + ending)
        paragraphs.append(shown)
    if lines and chance.random() < 0.3:
        # The last line without its end; an empty one is then no line.
        lines[-1] = lines[-1].rstrip("\r\n")
        if not lines[-1]:
            paragraphs.pop()
    if not paragraphs:
        paragraphs = [""]
    return encoded("".join(lines), encoding), paragraphs, pages, strays


INLINE = ["<b>bold</b>", "<i>italic</i>", "<em>em</em>", "<strong>strong</strong>",
          "<span>span</span>", "<code>co de</code>", "<kbd>Ctrl</kbd>", "<a href='#x'>link</a>",
          "<sub>2</sub>", "<sup>3</sup>", "<q>quoted</q>", "x&amp;y", "a&nbsp;b", "&lt;tag&gt;",
          "&copy; &euro;", "&#x1F600;", "<b> spaced </b>", "<span>end </span>",
          "<i>\n in</i>", "<span></span>",
          "<select><option>One</option><option selected>Two</option></select>",
          "<select name='s'><optgroup label='g'><option>First</option></optgroup>"
          "<option>Other</option></select>",
          "<ruby>漢<rt>kan</rt>字<rt>ji</rt></ruby>",
          "<ruby>東京<rp>(</rp><rt>とうきょう</rt><rp>)</rp></ruby>",
          "<datalist id='d'><option>Hidden</option></datalist>",
          # Line breaks, and references of every form: named, numbered, of windows-1252's signs,
          # and the old names that need no semicolon.
          "one<br>two", "end<br>", "<br/>lead", "&eacute;&Auml;&szlig; &mdash; &hellip;",
          "&#233;&#xE9;&#X1F600;", "&#150;&#x80;&#153;", "&copy 2024 &amp co", "&quot;&apos;&#39;",
          "&notit; &notin;", "a &unknown; b", "<abbr title='t'>abbr</abbr>", "<u>under</u>",
          "<s>struck</s>", "<mark>marked</mark>", "<small>small</small>", "<a>no href</a>",
          "before <img src='x.png' alt='picture'> after", "<wbr>", "&#0;&#xD800;&#x110000;",
          "&#128;&#x9F;", "<font color='red'>font</font>", "<!-- comment -->c", "<nobr>nobr</nobr>",
          "a&ensp;&emsp;&thinsp;b", "x&#9;y&#10;z&#13;w", "<span> </span>", "<bdi>bdi</bdi>",
          "<dfn>term</dfn> <cite>cite</cite> <var>v</var> <samp>s</samp> <tt>tt</tt>",
          "<del>del</del><ins>ins</ins>", "<time datetime='2024'>2024</time>", "<data value='1'>one</data>",
          "<noscript>no script</noscript>", "<label>label</label>",
          "<q>quoted</q>", "he said <q>a <q>b</q> c</q>.", "<q><b>bold</b> q</q>"]
SECTIONS = ["div", "header", "nav", "main", "article", "section", "aside", "footer", "address"]


def draw_inline(chance):
    pieces = [chance.choice(LINES[:13] + INLINE) for _ in range(chance.randrange(1, 5))]
    return chance.choice([" ", "\n", "  "]).join(pieces)


def draw_nested_list(chance, depth):
    """A list whose items may hold words before and after a list of their own."""
    name = chance.choice(["ul", "ol"])
    items = []
    for _ in range(chance.randrange(1, 3)):
        inner = draw_inline(chance)
        if depth < 3 and chance.random() < 0.6:
            inner += draw_nested_list(chance, depth + 1)
            if chance.random() < 0.3:
                inner += draw_inline(chance)
        items.append(f"<li>{inner}</li>")
    return f"<{name}>{''.join(items)}</{name}>"


def draw_table(chance):
    """A table of header and data cells, some empty, some spanning, some holding paragraphs, with
    or without its caption, head and body."""
    columns = chance.randrange(1, 4)

    def row(cell):
        cells = []
        for _ in range(columns):
            content = chance.choice([draw_inline(chance), "", f"<p>{draw_inline(chance)}</p>"
                                     f"<p>{draw_inline(chance)}</p>"])
            span = chance.choice(["", "", "", " colspan='2'", " rowspan='2'"])
            cells.append(f"<{cell}{span}>{content}</{cell}>")
        return "<tr>" + "".join(cells) + "</tr>"

    caption = f"<caption>{draw_inline(chance)}</caption>" if chance.random() < 0.3 else ""
    head = row("th") if chance.random() < 0.5 else ""
    body = "".join(row("td") for _ in range(chance.randrange(1, 4)))
    if chance.random() < 0.5:
        head, body = (f"<thead>{head}</thead>" if head else ""), f"<tbody>{body}</tbody>"
    return f"<table>{caption}{head}{body}</table>"


def draw_page(seed):
    """A page of the commonest blocks, each holding inline content or blocks alone."""
    chance = random.Random(seed)
    blocks = []
    for _ in range(chance.randrange(1, 7)):
        kind = chance.choice(["p", "h1", "h2", "h", "section", "list", "nested", "terms",
                              "figure", "details", "pre", "blockquote", "table", "rule", "implied"])
        if kind == "section":
            name = chance.choice(SECTIONS)
            inner = draw_inline(chance) if chance.random() < 0.5 else "".join(
                f"<p>{draw_inline(chance)}</p>" for _ in range(chance.randrange(1, 3)))
            blocks.append(f"<{name}>{inner}</{name}>")
        elif kind == "list":
            name = chance.choice(["ul", "ol"])
            items = "".join(f"<li>{draw_inline(chance)}</li>" for _ in range(chance.randrange(1, 4)))
            blocks.append(f"<{name}>{items}</{name}>")
        elif kind == "figure":
            blocks.append(f"<figure><p>{draw_inline(chance)}</p>"
                          f"<figcaption>{draw_inline(chance)}</figcaption></figure>")
        elif kind == "details":
            blocks.append(f"<details><summary>{draw_inline(chance)}</summary>"
                          f"<p>{draw_inline(chance)}</p></details>")
        elif kind == "h":
            level = chance.randrange(3, 7)
            blocks.append(f"<h{level}>{draw_inline(chance)}</h{level}>")
        elif kind == "nested":
            blocks.append(draw_nested_list(chance, 1))
        elif kind == "terms":
            blocks.append("<dl>" + "".join(
                f"<dt>{draw_inline(chance)}</dt><dd>{draw_inline(chance)}</dd>"
                for _ in range(chance.randrange(1, 3))) + "</dl>")
        elif kind == "table":
            blocks.append(draw_table(chance))
        elif kind == "implied":
            # Ends that parsers imply, and text beside blocks.
            blocks.append(chance.choice([
                f"<p>{draw_inline(chance)}<p>{draw_inline(chance)}",
                f"<ul><li>{draw_inline(chance)}<li>{draw_inline(chance)}</ul>",
                f"<dl><dt>{draw_inline(chance)}<dd>{draw_inline(chance)}</dl>",
                f"<table><tr><td>{draw_inline(chance)}<td>{draw_inline(chance)}<tr><td>"
                f"{draw_inline(chance)}</table>",
                f"{draw_inline(chance)}<div>{draw_inline(chance)}</div>{draw_inline(chance)}",
                f"<center>{draw_inline(chance)}</center>",
                f"<table><tr><td><table><tr><td>{draw_inline(chance)}</td></tr></table>"
                f"{draw_inline(chance)}</td></tr></table>"]))
        elif kind == "rule":
            blocks.append(chance.choice(["<hr>", "<p>a</p><hr><p>b</p>"]))
        elif kind == "pre":
            lead = chance.choice(["", "\n", "\n\n"])
            inner = chance.choice(["", "<b>bold</b> &amp; &lt;x&gt; ", "a<br>b "])
            blocks.append(f"<pre>{lead}{inner}{chance.choice(LINES)}\n\t{chance.choice(LINES)}  "
                          "</pre>")
        else:
            blocks.append(f"<{kind}>{draw_inline(chance)}</{kind}>")
    separator = chance.choice(["", "\n", "\n  "])
    return ("<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>t</title></head><body>"
            + separator.join(blocks) + "</body></html>\n")


MARKDOWN_INLINE = ["**bold**", "*italic*", "`co de`", "~~struck~~", "<kbd>Ctrl</kbd>",
                   "<kbd>C</kbd>", "<span>raw</span>", "<b>b</b>", "[link](http://example.com)",
                   "&amp;", "&copy;", "\\*", "a_b_c",
                   # Emphasis of every mark, nested; links with titles, by reference and bare;
                   # code spans of two backticks; escapes; references of every form.
                   "_under_", "__strong__", "***both***", "**a *b* c**", "*a **b** c*",
                   "[titled](http://example.com \"Title\")", "[ref][r]", "[r]", "[r][]",
                   "<http://example.com/a>", "https://www.example.org/x", "www.example.net",
                   "mail@example.com", "``a ` b``", "` lead`", "\\# \\[x\\] \\_y\\_ \\`z\\`",
                   "\\<b\\>", "&eacute;&#233;&#x41;", "&nbsp;x", "&notin; &notit;", "&#0;",
                   "&unknown;", "![picture](x.png)", "a\\\\b", "2 * 3 * 4", "snake_case_word",
                   "~single~", "~~a~~b", "<mail@example.com>", "`&amp; in code`", "<!-- c -->",
                   "x<br>y", "a__b__c", "_a_b", "**", "\\", "&#x110000;", "[*em* link](/x)",
                   "[&amp; ref](</a b>)", "[empty]()", "`` ` ``", "\\\\", "***", "foo*bar*",
                   "*foo\nbar*", "[not a link]", "![](x.png)", "&#9;tab", "a&nbsp;&nbsp;b",
                   # Raw HTML left out at an edge of emphasis.
                   "*a <!-- c -->*", "*<!-- c --> a*", "**<i>b</i> c <span>d</span>**",
                   "_<kbd>k</kbd>_"]


def draw_markdown(seed):
    """A Markdown file of headings, paragraphs, lists, quotations and code, with inline HTML."""
    chance = random.Random(seed)

    def inline():
        return " ".join(chance.choice(LINES[:13] + MARKDOWN_INLINE)
                        for _ in range(chance.randrange(1, 5)))

    blocks = []
    for _ in range(chance.randrange(1, 7)):
        kind = chance.choice(["p", "p", "h", "list", "quote", "code", "indented", "break",
                              "setext", "rule", "table", "nested", "nested quote", "tasks",
                              "reference", "html", "loose", "closed", "numbered", "fence",
                              "mixed", "quoted code", "empty items"])
        if kind == "h":
            blocks.append("#" * chance.randrange(1, 4) + " " + inline())
        elif kind == "setext":
            blocks.append(inline() + "\n" + chance.choice(["===", "---"]))
        elif kind == "rule":
            blocks.append(chance.choice(["***", "---", "___"]))
        elif kind == "indented":
            blocks.append("    " + chance.choice(LINES) + "\n    " + chance.choice(LINES))
        elif kind == "break":
            # A hard line break: two blanks or a backslash at the end of the line.
            blocks.append(inline() + chance.choice(["  \n", "\\\n"]) + inline())
        elif kind == "list":
            mark = chance.choice(["-", "*", "+", "1.", "1)"])
            blocks.append("\n".join(f"{mark} {inline()}" for _ in range(chance.randrange(1, 4))))
        elif kind == "quote":
            blocks.append("> " + inline())
        elif kind == "fence":
            fence = chance.choice(["```", "~~~", "````"])
            info = chance.choice(["", "python", " c++ {.x}"])
            body = chance.choice(LINES) + "\n" + chance.choice(["", "  ", "\t"]) + chance.choice(LINES)
            item = chance.random() < 0.3
            lines = [fence + info, *body.split("\n"), fence]
            if item:
                blocks.append("- " + inline() + "\n\n" + "\n".join("  " + line for line in lines))
            else:
                blocks.append("\n".join(lines))
        elif kind == "mixed":
            blocks.append("1. " + inline() + "\n   - " + inline() + "\n     1) " + inline()
                          + "\n2. " + inline())
        elif kind == "quoted code":
            blocks.append("> " + inline() + "\n>\n>     code " + chance.choice(LINES) + "\n>\n> ```\n> "
                          + chance.choice(LINES) + "\n> ```")
        elif kind == "empty items":
            blocks.append(chance.choice(["-\n- " + inline(), "- " + inline() + "\n-", "1.\n2. x",
                                         "-\n  " + inline()]))
        elif kind == "html":
            # A file that opens with markup and holds a table's tag is a page, not Markdown.
            opens = not blocks or blocks[0].startswith("<")
            blocks.append(chance.choice(["<div>\nraw block\n</div>", "<!-- a comment -->"] + (
                [] if opens else ["<table><tr><td>raw</td></tr></table>"])))
        elif kind == "loose":
            blocks.append("- " + inline() + "\n\n  " + inline() + "\n\n      code " + inline()
                          + "\n- " + inline())
        elif kind == "closed":
            blocks.append("## " + inline() + " ##" + chance.choice(["", "#", " "]))
        elif kind == "numbered":
            start = chance.choice([0, 3, 10, 99])
            blocks.append("\n".join(f"{start + n}. {inline()}"
                                    for n in range(chance.randrange(1, 3))))
        elif kind == "nested quote":
            blocks.append("> " + inline() + "\n>\n> > " + inline() + "\n>\n> - " + inline())
        elif kind == "nested":
            lines, depth = [], 0
            for _ in range(chance.randrange(2, 6)):
                depth = chance.randrange(0, depth + 2) if lines else 0
                lines.append("  " * depth + chance.choice(["-", "*"]) + " " + inline())
            blocks.append("\n".join(lines))
        elif kind == "tasks":
            blocks.append("\n".join(f"- [{chance.choice(' x')}] {inline()}"
                                    for _ in range(chance.randrange(1, 4))))
        elif kind == "reference":
            blocks.append(inline() + "\n\n[r]: http://example.com/r " + chance.choice(
                ['"Title"', "", "'t'"]))
        elif kind == "table":
            columns = chance.randrange(1, 4)

            def cell():
                return chance.choice(["", "x \\| y", inline().replace("|", "\\|")])

            rows = [[cell() for _ in range(columns)]]
            rows.append([chance.choice(["---", ":--", "--:", ":-:"]) for _ in range(columns)])
            for _ in range(chance.randrange(0, 3)):
                rows.append([cell() for _ in range(chance.randrange(1, columns + 2))])
            edges = chance.choice([("| ", " |"), ("", "")])
            blocks.append("\n".join(edges[0] + " | ".join(row) + edges[1] for row in rows))
        elif kind == "code":
            blocks.append("```\n" + chance.choice(LINES) + "\n\t" + chance.choice(LINES) + "\n```")
        else:
            blocks.append(inline())
    return chance.choice(["\n\n", "\r\n\r\n"]).join(blocks) + "\n"


# Fields of the commonest CSV files: words, quotes, the separators and line ends within quotes,
# blanks at the edges, numbers, dates and times, and the texts that a sheet would take for
# something else.
CSV_FIELDS = [
    "plain", "Zoë Köln", "with, comma", 'say "hi"', '"', '""', "two\nlines", "cr\r\nlf",
    "old\rmac", "tab\there", "semi;colon", "", "", " lead", "trail ", "  ", "42", "-7", "0",
    "3.25", "-0.5", "1000000", "007", "2024-01-31", "31/01/2024", "12:30", "TRUE", "false",
    "=1+2", "'quoted", "#N/A", "名称", "Ελληνικά", "עברית", "emoji 😀", "zero\u200bwidth",
    "no\u00a0break", "e\u0301", "x" * 300, "a,b;c\td", "\\back", "end\n",
    "+5", ".5", "5.", "1e5", "1E-3", "0x1F", "١٢٣", "１２３", "Infinity", "NaN", "-", "12%", "$5",
    "5-", "1234567890123456", "0.1", "-0", "00", " 42 ", "\ufeffmark",
]
CSV_ENCODINGS = ["utf-8", "utf-8", "utf-8-sig", "utf-16", "utf-16-be-mark"]


def draw_csv(seed):
    """A CSV file as exporters write one: its bytes and the text that they encode. Each row has
    as many fields as the first, but where a row ends early as some exporters end it; a field is
    quoted where it holds a quote, a line end, a separator or a mark that could be taken for one,
    or wherever the file quotes every field."""
    chance = random.Random(seed)
    separator = chance.choice([",", ",", ";", "\t"])
    # People write a blank after each comma, and then quote nothing (a quote after the blank opens
    # no quoted field to Python's reader, where to others it does); some exporters end each line
    # with a separator.
    joint = ", " if separator == "," and chance.random() < 0.1 else separator
    trailing = separator if chance.random() < 0.1 else ""
    end = chance.choice(["\r\n", "\n"])
    every = chance.random() < 0.2
    columns = chance.randrange(2, 6)
    lines = []
    for _ in range(chance.randrange(1, 8)):
        if chance.random() < 0.05:
            lines.append("")
            continue
        fields = [chance.choice(CSV_FIELDS) for _ in range(columns)]
        if joint == ", ":
            fields = [f if not any(mark in f for mark in '",;\t\r\n') else "plain" for f in fields]
        if lines and chance.random() < 0.1:
            fields = fields[:chance.randrange(1, columns)]
        lines.append(joint.join(
            '"' + f.replace('"', '""') + '"'
            if (every and joint != ", ") or any(mark in f for mark in '",;\t\r\n') else f
            for f in fields) + trailing)
    text = end.join(lines) + (end if chance.random() < 0.8 else "")
    return encoded(text, chance.choice(CSV_ENCODINGS)), text, separator


def differing(read, expected):
    """The first paragraphs where two readings differ, as a fault's message shows them."""
    at = next((n for n, pair in enumerate(zip(read, expected)) if pair[0] != pair[1]),
              min(len(read), len(expected)))
    return f"reads {read[at:at + 2]}, not {expected[at:at + 2]}"


def collapsed(paragraphs):
    """The paragraphs that hold text. A page's zero width spaces, which editors write as fillers,
    are left out, as the README says."""
    return [p.replace("\u200b", "") for p in paragraphs if p.strip()]


class CommonTextInputsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def trip(self, name, data):
        """The import's warnings and python-docx's reading of the export of a source `name` that
        holds `data`, in a folder of its own."""
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        source, model, package = folder / name, folder / "model.pb", folder / "out.docx"
        source.write_bytes(data)
        imported = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                    "dst_path": model, "out_type": BYTES})
        if imported["retCode"] != 0:
            return f"the import answered {imported['retCode']}", None
        exported = program.respond({"doc_type": WORD, "cmd_type": EXPORT, "src_path": model,
                                    "dst_path": package})
        if exported["retCode"] != 0:
            return f"the export answered {exported['retCode']}", None
        warnings = [line.split(" W/", 1)[1] for line in imported["retMsg"].splitlines()
                    if " W/" in line and not line.rstrip("\x1b[39m").endswith("ms;")]
        return warnings, eval(program.judge(READ_DOCUMENT, package))

    def assert_read_quietly(self, name, cases):
        """Each source of `cases` named `name` reads its paragraphs with no warning."""
        for source, paragraphs in cases:
            with self.subTest(source=source):
                warnings, read = self.trip(name, source.encode())
                self.assertEqual((warnings, collapsed(read[0])), ([], paragraphs))

    def judge_seeds(self, judge):
        seeds = list(FIXED_SEEDS)
        more = int(os.environ.get("COMMON_TEXT_SEEDS", "0"))
        first = int(os.environ.get("COMMON_TEXT_FIRST_SEED", "1000"))
        seeds += range(first, first + more)
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as jobs:
            faults = [fault for found in jobs.map(judge, seeds) for fault in found]
        self.assertEqual(faults, [])

    def judge_text(self, seed):
        data, paragraphs, pages, strays = draw_text(seed)
        warnings, read = self.trip("drawn.txt", data)
        if read is None:
            return [f"seed {seed}: {warnings}"]
        faults = []
        if read != (paragraphs, pages):
            faults.append(f"seed {seed}: the text reads {str(read)[:300]}, not "
                          f"{str((paragraphs, pages))[:300]}")
        told = [w for w in warnings if "that no text holds" in w]
        count = {0: None, 1: "a control character"}.get(strays, f"{strays} control characters")
        if (count is None and told) or (count is not None and not any(
                w.startswith("Charset:" + count) for w in told)):
            faults.append(f"seed {seed}: {strays} stray controls, warned {told}")
        return faults

    def judge_csv(self, seed):
        data, text, separator = draw_csv(seed)
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        source, model, book = folder / "drawn.csv", folder / "model.pb", folder / "out.xlsx"
        source.write_bytes(data)
        flags = {"doc_type": SHEET, "tmp_path": folder / "tmp"}
        imported = program.respond({**flags, "cmd_type": IMPORT, "out_type": BYTES,
                                    "src_path": source, "dst_path": model})
        if imported["retCode"] != 0:
            return [f"seed {seed}: {text!r}: the import answered {imported['retCode']}"]
        exported = program.respond({**flags, "cmd_type": EXPORT, "src_path": model,
                                    "dst_path": book})
        if exported["retCode"] != 0:
            return [f"seed {seed}: {text!r}: the export answered {exported['retCode']}"]
        warnings = [line.split(" W/", 1)[1] for line in imported["retMsg"].splitlines()
                    if " W/" in line and not line.rstrip("\x1b[39m").endswith("ms;")]
        title, *cells = json.loads(program.judge(READ_CELLS, book))
        read = {(r, c): v for r, c, v in cells}
        # A mark of UTF-8 or UTF-16 at the start tells the encoding and is no text.
        text = data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8-sig")
        expected = {(r, c): v for r, row in enumerate(csv.reader(
            io.StringIO(text, newline=""), delimiter=separator)) for c, v in enumerate(row) if v}
        faults = []
        for at in sorted(set(read) | set(expected)):
            field, value = expected.get(at), read.get(at)
            # A plain number may be a number, a whole one of a few digits must be.
            number = field is not None and re.fullmatch(r"[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)",
                                                        field.strip())
            if isinstance(value, (int, float)) and not isinstance(value, bool):
                right = bool(number) and float(field) == value
            else:
                right = value == field and not (number and re.fullmatch(r"-?[1-9][0-9]{0,9}",
                                                                        field))
            if not right:
                faults.append(f"seed {seed}: {text!r}: cell {at} reads {value!r}, not {field!r}")
                break
        if title != "sheet1" or warnings:
            faults.append(f"seed {seed}: {text!r}: the sheet {title!r}, warned {warnings}")
        return faults

    def judge_page(self, seed):
        page = draw_page(seed)
        source = self.folder / f"page-{seed}.html"
        source.write_text(page, encoding="utf-8")
        expected = eval(program.judge(READ_BLOCKS, source))
        warnings, read = self.trip("drawn.html", page.encode())
        if read is None:
            return [f"seed {seed}: {warnings}"]
        if collapsed(read[0]) != collapsed(expected) or warnings:
            return [f"seed {seed}: {page!r} {differing(collapsed(read[0]), collapsed(expected))}"
                    f", warned {warnings}"]
        return []

    def judge_markdown(self, seed):
        markdown = draw_markdown(seed)
        rendered = self.folder / f"markdown-{seed}.html"
        html = subprocess.run(["cmark-gfm", "--extension", "table", "--extension",
                               "strikethrough", "--extension", "autolink", "--extension",
                               "tasklist"], input=markdown.encode(), capture_output=True,
                              check=True).stdout
        rendered.write_bytes(b"<meta charset='utf-8'>" + html)
        expected = eval(program.judge(READ_BLOCKS, rendered, "code"))
        warnings, read = self.trip("drawn.md", markdown.encode())
        if read is None:
            return [f"seed {seed}: {warnings}"]
        # A code block's last line end ends the block.
        expected = [text.removesuffix("\n") for text in expected]
        if len(markdown.rstrip("\r\n")) == 2:
            # Two bytes of ASCII may be one character of UTF-16, as the README says.
            warnings = [w for w in warnings if "a guess that may misread" not in w]
        if collapsed(read[0]) != collapsed(expected) or warnings:
            return [f"seed {seed}: {markdown!r} "
                    f"{differing(collapsed(read[0]), collapsed(expected))}, warned {warnings}"]
        return []

    def test_markdown_footnotes_come_through_as_plain_text(self):
        # As the README says: each reference where it stands, each definition after the rest, in
        # the order of the first references and then of the text.
        cases = [
            ("Text[^1] and[^note].\n\n[^1]: Note one.\n    more\n\n[^note]: Two *em*.\n",
             ["Text[^1] and[^note].", "[^1]: Note one. more", "[^note]: Two em."]),
            ("[^b]: Later.\n\nA[^a] b[^b] c[^a].\n\n> [^a]: In a quotation.\r\n",
             ["A[^a] b[^b] c[^a].", "[^a]: In a quotation.", "[^b]: Later."]),
            ("Lit [^none] here, and `[^1]: code`.\n", ["Lit [^none] here, and [^1]: code."]),
            # A reference stays as written where its definition's label differs in case.
            ("Say[^Note].\n\n[^note]: Case.\n", ["Say[^Note].", "[^note]: Case."]),
            # A definition that nothing refers to was lost with its text.
            ("Text.\n\n[^1]: Lost note.\n", ["Text.", "[^1]: Lost note."]),
            ("A[^b] c.\n\n[^a]: Unreferenced.\n\n[^b]: Second.\n\n```\n[^x]: code\n```\n\n"
             "[^c]: Third\n    more.\n",
             ["A[^b] c.", "[^x]: code", "[^b]: Second.", "[^a]: Unreferenced.", "[^c]: Third more."]),
        ]
        for markdown, paragraphs in cases:
            with self.subTest(markdown=markdown):
                warnings, read = self.trip("notes.md", markdown.encode())
                self.assertEqual((warnings, collapsed(read[0])), ([], paragraphs))

    def test_line_and_page_ends_of_pages_and_markdown_are_white_space(self):
        # A vertical tab ends a line as in a plain text, a form feed is HTML's white space, and
        # neither becomes U+FFFD; the other controls are left out and counted.
        told = ["Charset:a control character that no text holds is left out"]
        cases = [
            ("page.html", b"<p>a\x0bb\x0cc\x01d</p>", ["a b cd"], told),
            ("page.html", b"<pre>x\x0by</pre><p>\xc3\xa9\x0b\xc3\xa8</p>", ["x\ny", "\xe9 \xe8"], []),
            ("notes.md", b"a\x0bb\x0cc\x01d\n\n    co\x0bde\n", ["a b cd", "co\nde"], told),
        ]
        for name, data, paragraphs, warnings in cases:
            with self.subTest(data=data):
                warned, read = self.trip(name, data)
                self.assertEqual(([w.removesuffix("\x1b[39m") for w in warned],
                                  collapsed(read[0])), (warnings, paragraphs))

    def test_blanks_at_the_edges_of_inline_elements_collapse_and_empty_headings_vanish(self):
        # As html5lib's blocks read; a heading that shows nothing wrote a model that the export
        # refused (1022) after the import had answered 0.
        cases = [
            ("<p>a <b> b</b></p><p><span>a </span> b</p><p> lead and trail </p>"
             "<div> <b> bold</b> <i> it </i> </div><p>a<span> </span> b </p>"),
            "<h2><span></span></h2><h1><a name='top'></a></h1><p>x</p><h3> </h3>",
        ]
        for page in cases:
            with self.subTest(page=page):
                source = self.folder / "page.html"
                source.write_text(page, encoding="utf-8")
                expected = eval(program.judge(READ_BLOCKS, source))
                warnings, read = self.trip("page.html", page.encode())
                self.assertEqual((warnings, collapsed(read[0])), ([], collapsed(expected)))

    def test_blanks_of_markdown_collapse_but_in_code(self):
        # A run of blanks or a tab in a paragraph was kept as written, where its rendering shows
        # one blank; code keeps its blanks.
        markdown = "a  b and\ttab *x  y* `co  de`\n\n    co  de\n\n- item\n\n   x  y\n"
        warnings, read = self.trip("blanks.md", markdown.encode())
        self.assertEqual((warnings, collapsed(read[0])),
                         ([], ["a b and tab x y co  de", "co  de", "item", "x y"]))

    def test_raw_html_that_markdown_leaves_out_leaves_one_blank(self):
        # A tag of raw HTML is left out, and the blanks on its two sides were both kept, or both
        # lost beside an element: "a  b", "tco".
        self.assert_read_quietly("raw.md", [
            ("a <!-- c --> b and <span>x</span> y\n", ["a b and x y"]),
            ("[t](http://e.com) <!-- c --> `co` <i>z</i>\n", ["t co z"]),
            ("a <!-- c --> <!-- d --> b <!-- e -->\n\nc <!-- f -->\\\nd\n", ["a b", "c\nd"]),
            ("- [ ] <!-- c --> task\n* x <!-- c -->\n  - y\n", ["\u2610 task", "x", "y"]),
            # Nor does a blank that a reference writes open or end a line.
            ("&#9;tab and &#32;\n\n# &#32;head\n", ["tab and", "head"]),
            # Nor where the tag stood at an edge of emphasis, the blank beside it inside.
            ("*a <!-- c -->* b *<!-- d --> e* **f <!-- g -->**\n\n*<!-- h --> i*\n",
             ["a b e f", "i"]),
        ])

    def test_line_ends_that_open_preformatted_text_open_its_lines(self):
        # The first line end after "<pre>" is the markup's; a second one opens an empty line, and
        # was lost where an element followed it. Code that opens a Markdown line after a hard
        # break keeps its blanks.
        self.assert_read_quietly("page.html", [
            ("<pre>\n\n<b>x</b> y</pre><pre><b>a</b>\n\n<i>b</i>\n</pre>", ["\nx y", "a\n\nb"]),
            ("<pre>\n<b>x</b></pre><pre>\n\nx</pre>", ["x", "\nx"])])
        self.assert_read_quietly("code.md", [("a  \n`  lead`\n", ["a\n  lead"])])

    def test_a_quotation_shows_the_marks_of_its_language(self):
        # A q showed no marks, where a browser draws them: the quotation was lost.
        self.assert_read_quietly("page.html", [
            ("<p>a <q>b <q>c</q> e</q> <q lang='en-GB'></q></p>", ["a \u201cb \u2018c\u2019 e\u201d \u201c\u201d"]),
            ("<p lang='de'><q>b <q>c</q></q> <q lang='FR'>d</q> <q lang='x-none'>e</q></p>",
             ["\u201eb \u201ac\u2018\u201c \u00abd\u00bb \u201ce\u201d"]),
            ("<div lang='ja'><p><i><q>x</q></i></p></div>", ["\u300cx\u300d"]),
            # The marks the locale data give a language, and its region's; an underscore as a hyphen.
            ("<p><q lang='da'>a</q> <q lang='de-CH'><q>b</q></q> <q lang='pl'><q>c</q></q> "
             "<q lang='sv_SE'>d</q></p>",
             ["\u201ca\u201d \u201e\u201ab\u2018\u201c \u201e\u00abc\u00bb\u201d \u201dd\u201d"])])

    def test_what_a_browser_does_not_draw_joins_no_words(self):
        # The blanks beside a script, a style sheet, a comment or a data list, or beside a
        # picture or a control of a form, were dropped: "x y" read "xy".
        cases = [
            ("<p><span>x</span>\n<script>var a;</script>\n<span>y</span> <!-- c --> <b>z</b></p>",
             ["x y z"]),
            ("<p><i>a</i> <style>p {}</style> <datalist><option>o</option></datalist> <i>b</i></p>"
             "<p>Name: <input name='n'> <b>here</b></p>", ["a b", "Name: here"]),
        ]
        self.assert_read_quietly("page.html", cases)

    def test_a_list_box_shows_each_option_on_a_line(self):
        # A select that allows several choices or shows several rows shows every option; they ran
        # together as one word, as those of a list that drops down did.
        cases = [
            ("<p>Pick <select multiple><option>One</option><option>Two</option>"
             "<optgroup label='g'><option>Three</option></optgroup></select> now</p>",
             ["Pick One\nTwo\nThree now"]),
            ("<p><select size='2'><option>a</option><option selected>b</option></select></p>",
             ["a\nb"]),
            ("<p><select size='1'><option>a</option><option>b</option></select></p>", ["a"]),
        ]
        self.assert_read_quietly("page.html", cases)

    def test_every_line_of_a_text_comes_back_with_its_breaks(self):
        self.judge_seeds(self.judge_text)

    def test_every_field_of_a_csv_file_comes_back_as_pythons_csv_reads_it(self):
        self.judge_seeds(self.judge_csv)

    def test_every_block_of_a_page_comes_back_as_html5lib_reads_it(self):
        self.judge_seeds(self.judge_page)

    def test_every_block_of_markdown_comes_back_as_its_rendering_reads(self):
        self.judge_seeds(self.judge_markdown)


if __name__ == "__main__":
    unittest.main()
