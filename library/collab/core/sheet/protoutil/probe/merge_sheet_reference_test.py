"""SheetMerge against a reference merge over the JSON forms of random row, column, font and fill
patches. In JSON a wrapper or message that is set appears, an enum only when not 0, a bool only when
true and a list only when not empty."""

import json
import os
import pathlib
import subprocess


def is_array_op(key, value):
    return key.endswith("_op") and isinstance(value, dict) and set(value) <= {"op_type", "op_index"}


def is_tag(key, value):
    return key.endswith("_i") and isinstance(value, bool)


def merge(target, delta):
    for key, value in delta.items():
        if is_array_op(key, value):
            continue
        if is_tag(key, value):
            if value and key[:-2] not in delta:
                target.pop(key[:-2], None)
            continue
        if isinstance(value, dict) and not is_array_op(key, value):
            merge(target.setdefault(key, {}), value)
        else:
            target[key] = value  # A wrapper, an enum that is not 0, or a list: replaced.
    for key in [k for k, v in target.items() if isinstance(v, list) and k not in delta]:
        del target[key]  # A list that the patch leaves empty is emptied.
    for key in [k for k, v in target.items() if is_tag(k, v)]:
        del target[key]  # The target's own tags are cleared.
    return target


def main():
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_merge_probe"
    answer = subprocess.run([probe], check=True, capture_output=True, text=True)
    cases = [json.loads(line) for line in answer.stdout.splitlines()]
    assert len(cases) > 1000, len(cases)
    wrong = [c for c in cases if merge(c["target"], c["delta"]) != c["merged"]]
    assert not wrong, f"{len(wrong)} of {len(cases)} disagree, first {json.dumps(wrong[0])}"
    print(f"{len(cases)} merges agree")


main()
