"""Spans copied, or cut, and pasted elsewhere, as an editor sends a copy or a cut and its paste:
the text of the span typed at another position of any kind, with the properties of its marks and
its runs, and the ranges that it holds; and what such an edit reaches."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from read_back_model import (  # noqa: E402
    CELL, COMMENT_REFERENCE, CONTROL_START, DRAWING, FIELD_BEGIN, MATH_START, NOTE_REFERENCE,
    OBJECT, PICTURE, SUB_BEGIN, TABLE_START)

# Of the spans pasted, the share that is cut rather than copied.
CUT = 0.5
# The ranges that a copy takes with it, each under an id of its own, and a comment's range under
# its comment's, which moves it with the copy: a comment of its own would need its story too,
# which new_comment() adds.
COPIED_RANGES = ("bookmarkRange", "revisionRange", "commentRange")
# What a pasted span holds, by the marks in its text and the ranges that go with it.
HELD_MARKS = {"field": FIELD_BEGIN, "control": CONTROL_START, "math": MATH_START,
              "note reference": NOTE_REFERENCE, "comment reference": COMMENT_REFERENCE,
              "drawing": DRAWING + PICTURE + OBJECT, "table or cell": TABLE_START + CELL,
              "whole story": SUB_BEGIN}


def shifted(mutations, shift):
    return [m | {"bi": m["bi"] + shift} | ({"ei": m["ei"] + shift} if "ei" in m else {})
            for m in mutations]


def held_ranges(places, start, end, cut, rng):
    """The ranges in [start, end) that go with the span: of a cut, those that its deletion takes
    (all but an empty one at its start), under their own ids; of a copy, its bookmarks and tracked
    changes, each under a new id, and its comments' ranges."""
    first = start if start == 0 else start + 1
    made = []
    for mutation in places.ranges:
        a, z = mutation["bi"], mutation["ei"]
        if cut and not (first <= a and z < end):
            continue
        if not cut and not (start <= a and z <= end and a < z and mutation["rt"] in COPIED_RANGES):
            continue
        made.append({name: value for name, value in mutation.items() if name != "bl"})
        if cut or mutation["rt"] == "commentRange":
            continue
        kind = mutation["rt"]
        name = (f"g{rng.randrange(1000, 2000)}" if kind == "bookmarkRange"
                else str(rng.randrange(1000, 2000)))
        value = mutation.get("pr", {}).get(kind, {}) | {"id": name}
        if kind == "bookmarkRange":
            value["name"] = name
        made[-1] |= {"id": name, "pr": {kind: value}}
    return made


def pasted(places, rng):
    """A span of any kind (Places.span: a whole structure, a stretch's inside, a few characters,
    from one position to another) copied, or cut, and pasted at a position of any kind: its text
    typed there with the properties of its marks and runs and the ranges that go with it
    (held_ranges); a cut deletes the span first. The mutations."""
    start, end = places.span(rng)
    at = places.position(rng)
    cut = rng.random() < CUT
    if start < at < end:
        at = rng.choice((start, end))
    ranges = held_ranges(places, start, end, cut, rng)
    if cut:
        # The paste lands where `at` stands once the span is gone.
        to = at if at <= start else at - (end - start)
        return ([{"ty": "ds", "bi": start, "ei": end}]
                + shifted(places.retyped(start, end) + ranges, to - start))
    return shifted(places.retyped(start, end) + ranges, at - start)


def paste_of(places, mutations):
    """Of the mutations of an edit, the index of the text that a paste typed, and whether it was
    cut: text of the model typed with properties of its marks or runs inside it, somewhere else
    than where it stood (a deletion typed back in its place is a retyping). None where no paste."""
    for index, m in enumerate(mutations):
        if m["ty"] != "is" or not m["s"] or m["s"] not in places.text:
            continue
        end = m["bi"] + len(m["s"])
        if not any(later["ty"] == "mp" and m["bi"] <= later["bi"] < later["ei"] <= end
                   for later in mutations[index + 1:]):
            continue
        deleted = mutations[index - 1] if index and mutations[index - 1]["ty"] == "ds" else None
        if deleted and places.text[deleted["bi"]:deleted["ei"]] == m["s"]:
            if deleted["bi"] != m["bi"]:
                return index, True
            continue
        return index, False
    return None


def paste_reach(places, mutations, index, cut):
    """What the paste of `mutations[index]` reaches: its kind, what the span holds
    (HELD_MARKS, and the ranges that went with it) and the kinds of the position pasted at."""
    typed = mutations[index]
    kind = "a span cut and pasted" if cut else "a span copied and pasted"
    found = {f"mutation: {kind}"}
    found.update(f"paste holding: {name}" for name, units in HELD_MARKS.items()
                 if any(unit in typed["s"] for unit in units))
    found.update(f"paste holding: {m['rt']}" for m in mutations[index + 1:] if m["ty"] == "ir")
    at = typed["bi"]
    deleted = mutations[index - 1]
    if cut and at > deleted["bi"]:
        at += deleted["ei"] - deleted["bi"]  # Where it stood before the cut.
    found.update("paste at: " + label for label in places.kinds_at(at))
    return found
