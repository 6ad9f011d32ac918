"""The shared corpus of real files, for the tests that are registered only where it exists."""

import os
import pathlib

from program import JSON, WORD, respond

CORPUS = pathlib.Path(os.environ.get("BREVANE_SHARED_DIR", "../shared")) / "corpus"


def manifest(folder):
    """The rows of the manifest for the files in `folder`: path, password, features."""
    with open(CORPUS / "manifest.tsv", encoding="utf-8") as rows:
        for row in rows:
            fields = row.rstrip("\n").split("\t")
            if fields[0].startswith(folder + "/"):
                yield CORPUS / fields[0], fields[3], fields[4]


def word_job(command, source, destination, work, password=None):
    """The result code of one word job of the program, in the work folder `work`."""
    flags = {
        "doc_type": WORD,
        "cmd_type": command,
        "out_type": JSON,
        "src_path": source,
        "dst_path": destination,
        "tmp_path": work,
    }
    if password is not None:
        flags["passwd"] = password
    return respond(flags)["retCode"]
