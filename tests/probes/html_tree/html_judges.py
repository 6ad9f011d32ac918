"""What the judges of the HTML tree share: html5lib's reading of a page, and the probe's."""

import os
import pathlib
import re
import subprocess

import html5lib

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "html_tree_probe"
BLANKS = " \t\n\f\r"
# Gumbo reads control characters as U+FFFD, as HTML once said; html5lib keeps them.
CONTROLS = {c: "\ufffd" for c in [*range(1, 9), 11, *range(14, 32), *range(127, 160)]}
# The probe escapes a text's backslashes and line feeds; read both in one pass, so that an
# escaped backslash before "n" stays a backslash and an "n".
ESCAPE = re.compile(r"\\(.)")


def reference_tree(data):
    """Elements and texts of html5lib's tree in document order, as the probe prints them: without
    the head, and without templates and their content, which the importer leaves out."""
    dom = html5lib.parse(data.decode("utf-8", "replace"), treebuilder="dom")
    dom.normalize()
    lines = []

    def visit(node, depth):
        for child in node.childNodes:
            if child.nodeType == child.ELEMENT_NODE:
                name = child.tagName.lower()
                if name in ("head", "template"):
                    continue
                lines.append("E %d %s" % (depth, name))
                visit(child, depth + 1)
            elif child.nodeType == child.TEXT_NODE:
                value = child.data
                if value.strip(BLANKS) == "":
                    continue
                lines.append("T %d %s" % (depth, value.translate(CONTROLS).strip(BLANKS)))

    visit(dom, 1)
    return lines


def probe(mode, path, stdin=None):
    answer = subprocess.run([PROBE, mode, path], input=stdin, check=True, capture_output=True)
    return answer.stdout.decode("utf-8")


def probe_tree(path):
    """The probe's tree, its texts without blanks at either end: the parsers differ in where a
    blank run goes beside a reconstructed formatting element. The blanks that the tree keeps
    between inline content leave no line, as in the reference."""
    lines = []
    # Lines end at line feeds alone: a text may hold a carriage return, from "&#13;".
    for line in probe("tree", path).split("\n")[:-1]:
        if line[0] == "T":
            cut = line.index(" ", 2) + 1
            text = ESCAPE.sub(lambda m: "\n" if m[1] == "n" else m[1], line[cut:])
            if text.strip(BLANKS) == "":
                continue
            line = line[:cut] + text.strip(BLANKS)
        lines.append(line)
    return lines


def first_difference(tree, expected):
    """None, or the first line where the two trees differ, with both lines."""
    if tree == expected:
        return None
    at = next(i for i, (a, b) in enumerate(zip(tree + [""], expected + [""])) if a != b)
    return at, (tree + [""])[at], (expected + [""])[at]
