"""SheetReverse and SheetTransform judged over the JSON forms of random row, column, font, fill and
border patches by the reference merge: a patch merged and then its reverse gives the model back,
and two patches of one state, each rewritten against the other, give one state in either order,
the prevailing patch's values where both set one, outside the cases that the rewrite lists as
exceptions."""

import copy
import json
import os
import pathlib
import subprocess

from sheet_patches import is_array_op, is_tag, merge


def run_probe(mode):
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_merge_probe"
    answer = subprocess.run([probe, mode], check=True, capture_output=True, text=True)
    return [json.loads(line) for line in answer.stdout.splitlines()]


def merged(state, *patches):
    state = copy.deepcopy(state)
    for patch in patches:
        state = merge(state, copy.deepcopy(patch))
    return state


def has_list(patch):
    """Whether the patch holds a list or an array operation anywhere."""
    for key, value in patch.items():
        if isinstance(value, list) or is_array_op(key, value):
            return True
        if isinstance(value, dict) and has_list(value):
            return True
    return False


def clears_what_the_other_changes(prevailing, other):
    """Whether `other` clears a sub-message that `prevailing` changes part of, at any depth."""
    for key, value in prevailing.items():
        if not isinstance(value, dict) or is_array_op(key, value):
            continue
        if other.get(key + "_i") is True:
            return True
        if isinstance(other.get(key), dict) and clears_what_the_other_changes(value, other[key]):
            return True
    return False


def sets_bare_alone(a, b, bare):
    """Whether just one of the patches sets a bare tagged field, at the same place."""
    for key in set(a) | set(b):
        in_a, in_b = a.get(key), b.get(key)
        if key in bare and (in_a is None) != (in_b is None):
            return True
        if isinstance(in_a, dict) and isinstance(in_b, dict) and sets_bare_alone(in_a, in_b, bare):
            return True
        if isinstance(in_a, dict) != isinstance(in_b, dict):
            # A sub-message that only one patch has: a bare field inside it is set by that one.
            inside = in_a if isinstance(in_a, dict) else in_b
            if isinstance(inside, dict) and sets_bare_alone(inside, {}, bare):
                return True
    return False


def prevailing_values_hold(result, a, b):
    """Where both patches set one plain value, the result holds the prevailing patch's."""
    for key, value in a.items():
        if is_tag(key, value) or key not in b or is_array_op(key, value):
            continue
        if isinstance(value, dict) and isinstance(b[key], dict):
            if not prevailing_values_hold(result.get(key, {}), value, b[key]):
                return False
        elif not isinstance(value, (dict, list)) and result.get(key) != value:
            return False
    return True


def check_reverses():
    cases = run_probe("reverse")
    assert len(cases) >= 2000, len(cases)
    wrong = [c for c in cases if merged(c["model"], c["delta"], c["reverse"]) != c["model"]]
    assert not wrong, f"{len(wrong)} of {len(cases)} do not come back, first {json.dumps(wrong[0])}"
    print(f"{len(cases)} reverses give the model back")


def check_transforms():
    lines = run_probe("transform")
    bare = set(lines[0]["bare"])
    cases = lines[1:]
    judged = 0
    for case in cases:
        a, b = case["a"], case["b"]
        if has_list(a) or has_list(b) or clears_what_the_other_changes(a, b) or \
                sets_bare_alone(a, b, bare):
            continue
        judged += 1
        one = merged(case["state"], a, case["b_after_a"])
        other = merged(case["state"], b, case["a_after_b"])
        assert one == other, f"the orders differ: {json.dumps(case)}\n{one}\n{other}"
        assert prevailing_values_hold(one, a, b), f"the prevailing patch lost: {json.dumps(case)}"
    # Most random pairs touch a list or clear what the other sets: a few hundred remain.
    assert judged >= 200, f"{judged} of {len(cases)} judged"
    print(f"{judged} of {len(cases)} transformed pairs agree in either order")


check_reverses()
check_transforms()
