"""SheetMerge against a reference merge over the JSON forms of random row, column, font and fill
patches."""

import json
import os
import pathlib
import subprocess

from sheet_patches import merge


def main():
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_merge_probe"
    answer = subprocess.run([probe], check=True, capture_output=True, text=True)
    cases = [json.loads(line) for line in answer.stdout.splitlines()]
    assert len(cases) > 1000, len(cases)
    wrong = [c for c in cases if merge(c["target"], c["delta"]) != c["merged"]]
    assert not wrong, f"{len(wrong)} of {len(cases)} disagree, first {json.dumps(wrong[0])}"
    print(f"{len(cases)} merges agree")


main()
