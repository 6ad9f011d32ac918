"""Fails when an include or a .proto import points at a higher layer.

Usage: check_layers.py LIBRARY_FOLDER
"""

import pathlib
import re
import sys

# Lowest first, as in docs/architecture.md. A file belongs to the longest folder that holds it.
LAYERS = [
    ("bedrock", ["bedrock"]),
    ("patch operations", ["collab/ooxml/custompb"]),
    ("base", ["collab/core/base"]),
    ("mirror messages", ["collab/ooxml/pb"]),
    ("resources", ["collab/core/common"]),
    ("document models", ["collab/api", "collab/core/doc", "collab/core/sheet", "collab/core/slide"]),
    ("package and XML", ["collab/ooxml"]),
    ("mapping", ["collab/ooxml/rio"]),
    ("import and export frameworks", ["collab/ooxml/io", "collab/ooxml/io/html/tree"]),
    ("observers", ["collab/ooxml/observe"]),
    (
        "importers and exporters",
        [
            "collab/ooxml/io/html",
            "collab/ooxml/io/presentation",
            "collab/ooxml/io/spreadsheet",
            "collab/ooxml/io/wordprocessing",
        ],
    ),
    ("converter", ["converter"]),
]

RANKS = {folder: rank for rank, (_, folders) in enumerate(LAYERS) for folder in folders}
REFERENCE = re.compile(r'\s*(?:#\s*include|import(?:\s+public)?)\s*["<]([^">]+)[">]')
SUFFIXES = {".cc", ".h", ".inc", ".proto"}


def rank_of(path):
    """Returns the index in LAYERS of a path below library/, or None for a path in no layer."""
    folders = map(str, pathlib.PurePosixPath(path).parents)
    return next((RANKS[folder] for folder in folders if folder in RANKS), None)


def check_file(path, text):
    """Yields a message for each fault of the file at `path` below library/."""
    rank = rank_of(path)
    if rank is None:
        yield f"{path}:1: lies in no layer; add its folder to LAYERS"
        return
    for number, line in enumerate(text.splitlines(), 1):
        match = REFERENCE.match(line)
        if not match:
            continue
        used = match[1]
        used_rank = rank_of(used)
        if ".." in used.split("/"):
            yield f"{path}:{number}: {used} is not relative to library/"
        elif used_rank is not None and used_rank > rank:
            own, higher = LAYERS[rank][0], LAYERS[used_rank][0]
            yield f"{path}:{number}: '{own}' may not use {used} of the higher layer '{higher}'"


def main(library):
    faults = [
        f"{library}/{fault}"
        for file in sorted(library.rglob("*"))
        if file.suffix in SUFFIXES
        for fault in check_file(file.relative_to(library), file.read_text(errors="replace"))
    ]
    return "\n".join(faults) or None


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])) if len(sys.argv) == 2 else __doc__)
