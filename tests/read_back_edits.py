"""The random edits of read_back.py, drawn from the whole vocabulary of mutations that apply takes,
at every kind of position of a model (read_back_places.py): everyday edits, mutations of any
kind, commands of several, their undo and redo; and what each edit reaches, the kinds of its
mutations and positions."""

import bisect
import json
import pathlib
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import read_back_settings  # noqa: E402
import read_back_values  # noqa: E402

from read_back_model import (  # noqa: E402
    CELL, COMMENT_REFERENCE, CONTROL_END, CONTROL_START, DRAWING, FIELD_BEGIN, FIELD_END,
    FIELD_SEPARATE, MARKS, MATH_END, MATH_START, NOTE_REFERENCE, OBJECT, PARAGRAPH, PICTURE, ROW,
    SECTION, STORY, SUB_BEGIN, SUB_END, TABLE_END, TABLE_START, letter, line)
from read_back_paste import paste_of, paste_reach, pasted, shifted  # noqa: E402

# Marks that an editor may type alone, as a damaged client or a careless one does.
LONE = (PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
        + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SECTION + NOTE_REFERENCE
        + COMMENT_REFERENCE + PICTURE + DRAWING + OBJECT + "\x0b\x0c")
TEXTS = ("x", "word ", PARAGRAPH, "one\rtwo", "a\rb\r", "\x0b", "\t")
# Characters of every other class, now and then typed alone or inside a word: the marks that no
# command above types (a column break, a carriage return inside a paragraph, a sub-story's marks,
# a story break, a run's empty element, a line feed), and what a model's text may not hold or a
# package cannot write (a NUL, the controls that mark nothing, U+FFFE and U+FFFF, halves of a
# surrogate pair alone); beside them what plain text holds beyond ASCII (a delete, a C1 control, a
# line separator, a byte order mark, a character beyond the basic plane).
ODD = ("\x0e", "\x10", SUB_BEGIN, SUB_END, STORY, "\x1f", "\n", "\x00", "\x01", "\x18", "\x19",
       "\ufffe", "\uffff", "\ud800", "\udc00", "\x7f", "\x85", "\u2028", "\ufeff",
       "\ud83d\ude00")
# The share of typed characters drawn from ODD.
ODD_SHARE = 0.08


def typed_text(rng, choices):
    """What an editor types: one of `choices`, or now and then one of ODD, alone or inside a
    word."""
    if rng.random() >= ODD_SHARE:
        return rng.choice(choices)
    odd = rng.choice(ODD)
    return odd if rng.random() < 0.5 else "a" + odd + "b"

# Of each, a value that an editor may send with `mp`.
FIELD_MARKS = FIELD_BEGIN + FIELD_SEPARATE + FIELD_END
PROPERTIES = {
    "run": [{"run": {"b": {"val": True}}}, {"run": {"i": {"val": True}}},
            {"run": {"u": {"val": "STUnderline_single"}}}],
    "paragraph": [{"paragraph": {"jc": {"val": "STJcWml_center"}}}, {"paragraph": {}}],
    "field": [{"field": {"fldCharType": "STFldCharType_begin"}},
              {"field": {"fldCharType": "STFldCharType_separate"}},
              {"field": {"fldCharType": "STFldCharType_end"}}],
    "table": [{"table": {"tblPr": {"jc": {"val": "STJcTable_center"}}}}],
    "tableRow": [{"tableRow": {"cantSplit": {"val": True}}}],
    "tableCell": [{"tableCell": {"vAlign": {"val": "STVerticalJc_center"}}}],
    "section": [{"section": {"pgSz": {"w": 12240, "h": 15840}}}],
    "sdt": [{"sdt": {"sdtPr": {"alias": {"val": "Alias"}}}}],
    "math": [{"math": {"argPr": {"argSz": {"val": 1}}}}],
    "drawing": [{"drawing": {"inlineKeyword": {"extent": {"cx": 9525, "cy": 9525}}}}],
    "picture": [{"picture": {"shape": [{"style": "width:9pt;height:9pt"}]}}],
    "embeddedObject": [{"embeddedObject": {"shape": [{"style": "width:9pt;height:9pt"}]}}],
    "commentRef": [{"commentRef": {"id": "000001"}}],
    "footnoteRef": [{"footnoteRef": {"id": "000001"}}],
    "endnoteRef": [{"endnoteRef": {"id": "000001"}}],
    "story": [{"story": {"storyType": "STStoryType_mainDocument"}}],
}
# The lists of a header's, footer's, note's, comment's and text box's marks.
SUB_STORY_LISTS = ("headerContent", "footerContent", "footnoteContent", "endnoteContent",
                   "commentContent", "textboxContent")
PROPERTIES |= {name: [{name: {"id": "000001", "isBegin": True}}] for name in SUB_STORY_LISTS}
# The lists of the properties of anchors, references, story breaks and the marks of sub-stories,
# and the marks that each belongs on. Each is of a few characters of a document, drawn where the
# model holds an entry of it.
ANCHORED_ON = {"drawing": DRAWING, "picture": PICTURE, "embeddedObject": OBJECT,
               "commentRef": COMMENT_REFERENCE, "footnoteRef": NOTE_REFERENCE,
               "endnoteRef": NOTE_REFERENCE, "story": STORY} | {
                   name: SUB_BEGIN + SUB_END for name in SUB_STORY_LISTS}
STORY_KINDS = ("mainDocument", "headerContent", "footerContent", "footnoteContent",
               "endnoteContent", "commentContent", "textboxContent")
# What an editor changes of a control's properties, which its end mark carries, and of a math
# object's: a fraction's kind, or the size of an argument.
CONTROL_CHANGES = ({"alias": {"val": "Alias"}}, {"tag": {"val": "tag1"}},
                   {"lock": {"val": "STLock_sdtLocked"}}, {"showingPlcHdr": None})
FRACTION_KINDS = ("STFType_lin", "STFType_skw", "STFType_noBar")
ARGUMENT_SIZES = (-1, 1, 2)
# What an editor changes of a section, as a patch of the entry that its break holds: its pages'
# size and margins, its columns, how it starts, its page numbers, its text's place on the page,
# and a first page of its own.
SECTION_CHANGES = ({"pgSz": {"w": 12240, "h": 15840}},
                   {"pgSz": {"w": 16838, "h": 11906, "orient": "STPageOrientation_landscape"}},
                   {"pgMar": {"top": 1440, "right": 1800, "bottom": 1440, "left": 1800,
                              "header": 720, "footer": 720, "gutter": 0}},
                   {"cols": {"num": 2, "space": 720}},
                   {"type": {"val": "STSectionMark_continuous"}},
                   {"pgNumType": {"start": 3}}, {"vAlign": {"val": "STVerticalJc_center"}},
                   {"titlePg": {"val": True}})
# The kinds of a section's references to its headers and footers.
REFERENCE_KINDS = ("STHdrFtr_default", "STHdrFtr_first", "STHdrFtr_even")
# Of the commands drawn, the share whose mutations carry the length of the text that each meets
# (`bl`), as an editor's client stamps them, and of those (but everyday edits) the share made
# against another length, which apply refuses.
STAMPED, MISSTAMPED = 0.3, 0.1
# How much more often a property list of anchors, references and the marks of sub-stories is drawn
# than another of the model's, as a document holds few of their marks; and how many of the kinds
# of mutation (of 13 others) are one of these lists drawn first, where the model holds them.
ANCHORED_WEIGHT = 3
ANCHORED_DRAWS = 3
# Of those lists, how much more often each of a few entries in most documents is drawn than a
# sub-story's marks, of which a note or comment has two and every document a few.
SCARCE = {"footnoteRef": 3, "endnoteRef": 3, "commentRef": 2, "picture": 2, "embeddedObject": 3}
# The kinds of tracked change.
RUN_CHANGES = ("runIns", "runDel", "runMoveFrom", "runMoveTo")
PARAGRAPH_CHANGES = ("paraIns", "paraDel", "paraMoveFrom", "paraMoveTo")
MOVE_RANGES = ("moveFromRange", "moveToRange")
# The kinds of range that `ir` inserts, and how often of each: tracked changes, of many kinds,
# twice as often as a bookmark, and comments (a new one, or one's range moved) three times, of a
# model that holds one; ranges that the package has no place for, and comment ranges of a model
# that holds no comment, half as often, as each is refused.
RANGE_KINDS = {"bookmarkRange": 1, "revisionRange": 2, "commentRange": 3, "permissionRange": 0.5,
               "quoteRange": 0.5}
REFUSED_KIND = 0.5
# The shares of commands followed by their undo and redo, of pastes and of others.
UNDONE, UNDONE_PASTES = 0.25, 0.5
# What takes back each run property above, as an editor's undo sends it.
RUN_UNDONE = {"b": {"val": False}, "i": {"val": False}, "u": {"val": "STUnderline_none"}}
BOLD = {"run": {"b": {"val": True}}}


def everyday(places, rng, where=None):
    """An edit that no judgement may refuse, between letters of any story and structure, a
    field's code and a math argument among them: text typed, Enter, Backspace, a word made bold.
    With `where`, between the letters of that kind of structure."""
    kind = rng.randrange(4)

    def allowed(at):
        return kind != 2 or at + 1 < len(places.text) and letter(places.text[at + 1])

    # Of a kind of structure drawn first, the kinds of fewer places more often (as position()
    # draws), so that small ones are reached more often than the body.
    kinds = ("letters",) + tuple(places.letters_in)
    if where is None:
        where = rng.choices(kinds, [max(len(places.letters_in.get(kind, places.letters)), 1) ** -0.5
                                    for kind in kinds])[0]
    pool = [at for at in places.letters_in.get(where, places.letters) if allowed(at)]
    if not pool:
        pool = [at for at in places.letters if allowed(at)]
    if not pool:
        return None
    at = rng.choice(pool)
    if kind == 0:
        return [{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", " "))}]
    if kind == 1:
        return [{"ty": "is", "bi": at, "s": PARAGRAPH}]
    if kind == 2:
        return [{"ty": "ds", "bi": at, "ei": at + 1}]
    start, end = places.word_at(at)
    return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": BOLD}]


# The everyday edits at a place between two letters, by the name that a finding gives them and
# the one that the reach gives them.
EVERYDAY = {"text": "text", "enter": "Enter", "backspace": "Backspace", "bold": "bold",
            "backspace across a paragraph mark": "Backspace across a paragraph mark",
            "delete across a paragraph mark": "Delete across a paragraph mark",
            "a word typed over": "a word typed over", "a paragraph pasted": "a paragraph pasted"}
# Those of a table's rows and cells, each tried on the rows and cells of every kind of place.
EVERYDAY_TABLE = {"a table row deleted": "a table row deleted",
                  "a cell's text deleted": "a cell's text deleted",
                  "a cell pasted in front of it": "a cell pasted in front of a cell",
                  "a cell pasted behind it": "a cell pasted behind a cell"}


def joinable(text, at):
    """Whether deleting the paragraph mark at `at` joins two paragraphs, as Backspace at the start
    of the second or Delete at the end of the first does: text stands on both its sides, or the end
    mark of a control behind the first paragraph's text, as a control ends in front of the mark of
    its last paragraph."""
    if not 0 < at < len(text) - 1 or text[at] != PARAGRAPH or text[at + 1] in MARKS:
        return False
    return text[at - 1] not in MARKS or text[at - 1] == CONTROL_END and text[at - 2] not in MARKS


def everyday_at(places, at, kind, rng):
    """The everyday edit `kind` at `at`, between two letters: text or Enter typed there, a letter
    beside it deleted where letters stand on both its sides, the word about it made bold or typed
    over, the paragraph mark that ends its paragraph deleted (Delete at its end) or the one before
    it (Backspace at its start) where that joins two paragraphs, or a paragraph of plain text
    copied and pasted there. None where the edit has no place there."""
    text = places.text
    if kind == "text":
        return [{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", " "))}]
    if kind == "enter":
        return [{"ty": "is", "bi": at, "s": PARAGRAPH}]
    if kind == "backspace":
        if at + 1 < len(text) and letter(text[at + 1]):
            return [{"ty": "ds", "bi": at, "ei": at + 1}]
        if at >= 2 and letter(text[at - 2]):
            return [{"ty": "ds", "bi": at - 1, "ei": at}]
        return None
    if kind == "delete across a paragraph mark":
        mark = text.find(PARAGRAPH, at)
        return [{"ty": "ds", "bi": mark, "ei": mark + 1}] if joinable(text, mark) else None
    if kind == "backspace across a paragraph mark":
        mark = text.rfind(PARAGRAPH, 0, at)
        return [{"ty": "ds", "bi": mark, "ei": mark + 1}] if joinable(text, mark) else None
    if kind == "a paragraph pasted":
        if places.plain_paragraph is None:
            return None
        start, end = places.plain_paragraph
        return shifted(places.retyped(start, end), at - start)
    start, end = places.word_at(at)
    if kind == "a word typed over":
        return [{"ty": "ds", "bi": start, "ei": end}, {"ty": "is", "bi": start, "s": "new"}]
    return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": BOLD}]


def copied_cell(places, cell):
    """The cell [start, end) as an editor copies it, without the marks of the controls about it
    that hold more than the cell: the span, or None where the cell holds a mark of such a control
    (a row's control that starts or ends in it), which no editor copies with one cell."""
    text, (start, end) = places.text, cell
    starts = {end_mark: start_mark for start_mark, end_mark in places.control_ends.items()}
    while text[start] == CONTROL_START and places.control_ends.get(start, end) >= end:
        start += 1
    while text[end - 1] == CONTROL_END and starts.get(end - 1, start) < start:
        end -= 1
    if text[end - 1] != CELL or any(
            unit == CONTROL_START and not places.control_ends.get(start + n, end) < end
            or unit == CONTROL_END and not starts.get(start + n, -1) >= start
            for n, unit in enumerate(text[start:end])):
        return None
    return start, end


def everyday_table_edit(places, kind, cell, row):
    """The everyday edit `kind` of a table: deleting the row [start, end), marks and all, or the
    text of the cell [start, end) but its last paragraph mark, inside the controls that start or
    end about it, as an editor selects it, or the cell copied (copied_cell) and pasted in front of
    itself or behind itself, its text typed there with the properties of its marks and runs. None
    where the cell holds no text, or ends with no paragraph mark, or is none to copy."""
    if kind == "a table row deleted":
        return [{"ty": "ds", "bi": row[0], "ei": row[1]}]
    if kind.startswith("a cell pasted"):
        copied = copied_cell(places, cell)
        if copied is None:
            return None
        at = copied[0] if kind == "a cell pasted in front of it" else copied[1]
        return shifted(places.retyped(*copied), at - copied[0])
    text, start, end = places.text, cell[0], cell[1] - 2
    if text[end] != PARAGRAPH:
        return None  # A cell that a nested table ends, as no editor's cell does: no text to take.
    starts = {end_mark: start_mark for start_mark, end_mark in places.control_ends.items()}
    while start < end and text[start] == CONTROL_START and places.control_ends.get(
            start, end) >= end - 1:
        start += 1
    while start < end and text[end - 1] == CONTROL_END and starts.get(end - 1, start) < start:
        end -= 1
    return [{"ty": "ds", "bi": start, "ei": end}] if start < end else None


def with_undo(places, where, mutations):
    """An everyday edit's lines as an editor sends it: alone, followed by its undo, and followed by
    its undo and redo; (where, lines, whether the lines give the document back as it was, the
    mutations whose edit of the document the lines make). The undo of bold sends the run's bold
    as off, which the document did not say before."""
    undone = [line(mutations), line(reverse(places, mutations), "DocUndo")]
    return [(where, [line(mutations)], False, mutations),
            (f"{where}, undone", undone, not formats(mutations), []),
            (f"{where}, undone and redone", undone + [line(mutations, "DocRedo")], False,
             mutations)]


def formats(mutations):
    """Whether `mutations` set run properties, whose undo sends them as off."""
    return any(m["ty"] == "mp" and m["mt"] == "run" for m in mutations)


# Everyday edits of places that are not between letters: text typed between the end marks of two
# controls, one nested in the other, as a click behind the inner control's text types there.
EVERYDAY_BETWEEN = {"text between end marks": "text typed between end marks"}


def everyday_edits(places, rng, count):
    """Every everyday edit in every kind of place of the model (everyday_places), each at
    `count` positions drawn there, and of the rows and cells of every kind of place of its tables
    (Places.table_places), `count` of each, and text typed between nested end marks: each alone,
    typed text also a key at a time, and each also followed by its undo, and by its undo and redo,
    each a line of its own. A list of (where, lines, kind, whether the lines give the document back
    as it was, the mutations whose edit the lines make)."""
    made = []

    def add(where, kind, mutations):
        made.extend((place, lines, kind, restores, meant) for place, lines, restores, meant in
                    with_undo(places, f"{where}: {kind}", mutations))

    for where, pool in sorted(places.everyday_places().items()):
        for kind in EVERYDAY:
            for _ in range(count):
                at = rng.choice(pool)
                mutations = everyday_at(places, at, kind, rng)
                if mutations is None:
                    continue
                add(where, kind, mutations)
                if kind == "text":
                    typed = mutations[0]["s"]
                    keys = [[{"ty": "is", "bi": at + n, "s": key}] for n, key in enumerate(typed)]
                    made.append((f"{where}: {kind} a key at a time", list(map(line, keys)), kind,
                                 False, [m for key in keys for m in key]))
    for where, pool in sorted(places.table_places().items()):
        for kind in EVERYDAY_TABLE:
            for _ in range(count):
                mutations = everyday_table_edit(places, kind, *rng.choice(pool))
                if mutations is not None:
                    add(where, kind, mutations)
    between = [at for at in range(1, len(places.text))
               if places.text[at - 1] == places.text[at] == CONTROL_END]
    for _ in range(count if between else 0):
        add("body", "text between end marks",
            [{"ty": "is", "bi": rng.choice(between), "s": rng.choice(("x", "word "))}])
    return made


# The mark that each kind of property keyed behind one character belongs on.
KEYED_ON = {"paragraph": PARAGRAPH, "field": FIELD_BEGIN + FIELD_SEPARATE + FIELD_END,
            "table": TABLE_START + TABLE_END, "tableRow": ROW, "tableCell": CELL,
            "section": SECTION, "sdt": CONTROL_START + CONTROL_END, "math": MATH_START + MATH_END
            } | ANCHORED_ON


def mutation(places, rng):
    """One mutation, or a deletion and what is typed in its place, of any kind at any kind of
    position."""
    kind = rng.choice(("is", "is", "lone", "ds", "ds", "replace", "retype", "mp", "mp", "mp",
                       "ir", "dr", "ms", "paste", "paste") + ("anchored",) * ANCHORED_DRAWS)
    if kind == "paste":
        return pasted(places, rng)
    anchored = [name for name in ANCHORED_ON if name != "story" and places.keyed.get(name)]
    if kind == "anchored" and anchored:
        # The properties of an anchor, a reference or a sub-story's mark, of a list drawn first
        # among those that the model holds: few documents hold many of their marks.
        list_name = rng.choices(anchored, [SCARCE.get(name, 1) for name in anchored])[0]
        return on_its_mark(places, list_name, rng)
    if kind == "anchored":
        kind = "mp"
    if kind == "ms":
        return setting_mutation(places, rng)
    if kind == "is":
        return [{"ty": "is", "bi": places.position(rng), "s": typed_text(rng, TEXTS)}]
    if kind == "lone":
        return [{"ty": "is", "bi": places.position(rng), "s": typed_text(rng, LONE)}]
    if kind in ("ds", "replace", "retype"):
        start, end = places.span(rng)
        deleted = [{"ty": "ds", "bi": start, "ei": end}]
        if kind == "replace":
            return deleted + [{"ty": "is", "bi": start, "s": typed_text(rng, TEXTS)}]
        return deleted + (places.retyped(start, end) if kind == "retype" else [])
    if kind == "mp":
        # A property of one character is keyed behind it: mostly on a mark that it belongs on, of
        # a kind that the text holds, and of a field's mark mostly the kind that it is; of an
        # anchor, a reference, a story break or a sub-story's mark, on one that holds its entry.
        keyed = rng.random() < 0.7 and held_lists(places)
        names = keyed or tuple(PROPERTIES)
        list_name = rng.choices(names, [ANCHORED_WEIGHT if name in ANCHORED_ON and name != "story"
                                        else 1 for name in names])[0]
        value = rng.choice(PROPERTIES[list_name])
        if list_name == "run":
            # For one span in four the properties replace those of the span, as clearing the
            # formatting sends them (chosen by the span, which leaves the draws behind as they are).
            # Else, now and then, those of another run of the model, as a format painter sends them.
            start, end = places.span(rng)
            value = read_back_values.run_value(places, rng) or value
            return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": value}
                    | ({"mm": "insert"} if (start + end) % 4 == 0 else {})]
        if keyed:
            return on_its_mark(places, list_name, rng, value)
        at = places.position(rng)
        return [{"ty": "mp", "mt": list_name, "bi": at, "ei": at + 1, "pr": value}]
    if kind == "ir":
        return range_mutation(places, rng)
    if not places.ranges:
        return [{"ty": "is", "bi": places.position(rng), "s": "x"}]
    return deleted_range(places, rng)


def setting_mutation(places, rng, part=None):
    """A part of the whole document changed (read_back_settings.change), of `part` where given,
    its undo kept for reverse()."""
    part, change, undo = read_back_settings.change(places.parts, rng, part)
    made = {"ty": "ms", "mt": part, "pr": {part: change}}
    places.setting_undo[json.dumps(made, sort_keys=True)] = {"ty": "ms", "mt": part,
                                                             "pr": {part: undo}}
    return [made]


def deleted_range(places, rng, list_name=None, whole=0.5):
    """A range of the model deleted, of the list `list_name` where given; a comment's, at the
    share `whole`, with its story and reference (its range alone is refused)."""
    # Of a kind drawn first (range_kind), the kinds of few ranges more often, as position() draws
    # positions, so that the one tracked change of a document full of bookmarks is deleted too.
    kinds = sorted(kind for kind, found in places.ranges_by_kind.items()
                   if list_name in (None, found[0]["rt"]))
    kind = rng.choices(kinds, [len(places.ranges_by_kind[kind]) ** -0.5 for kind in kinds])[0]
    chosen = rng.choice(places.ranges_by_kind[kind])
    if kind == "commentRange" and rng.random() < whole and (
            made := deleted_comment(places, chosen["id"])) is not None:
        return made
    return [{name: value for name, value in chosen.items() if name in ("rt", "id", "bi", "ei")}
            | {"ty": "dr"}]


def held_lists(places):
    """The lists of properties keyed behind one character whose marks the text holds: of an
    anchor, a reference, a story break or a sub-story's mark, those where the model holds an
    entry."""
    return [name for name, units in KEYED_ON.items()
            if (places.keyed.get(name) if name in ANCHORED_ON else places.mark_units & set(units))]


def on_its_mark(places, list_name, rng, value=None):
    """A change of the properties of `list_name` on a mark that they belong on (held_lists): of
    an anchor, a reference, a story break or a sub-story's mark, the entry that the model holds
    there, changed (anchored_entry), a sub-story's sent onto both its marks mostly; of a field's
    mark, mostly the kind that it is; of a section, a change of its layout or its references; of
    a control or a math object, its entry with one change; of a table, a row or a cell, its entry
    changed or another's copied onto it, and of a paragraph now and then another's properties
    (read_back_values); else `value`, or one of PROPERTIES."""
    if list_name in ANCHORED_ON:
        made = anchored_entry(places, rng.choice(places.keyed[list_name]), list_name, rng)
        if list_name in SUB_STORY_LISTS and rng.random() < 0.75:
            # The same change of a sub-story sent onto both its marks, as an editor sends it.
            return [made] + partner_entry(places, made)
        return [made]
    value = value or rng.choice(PROPERTIES[list_name])
    at = places.mark_of(rng, KEYED_ON[list_name])
    if list_name == "field" and rng.random() < 0.85:
        value = PROPERTIES["field"][FIELD_MARKS.index(places.text[at])]
    elif list_name == "section":
        value = {"section": section_change(places, at, rng)}
    elif list_name in read_back_values.TABLE_CHANGES:
        # A table's own properties mostly on its end mark, where the model holds them.
        if list_name == "table" and rng.random() < 0.8:
            at = read_back_values.table_end(places.text, at)
        value = read_back_values.table_value(places, at, list_name, rng)
    elif list_name == "paragraph":
        value = read_back_values.paragraph_value(places, at, rng) or value
    elif list_name in ("sdt", "math"):
        # A control's own properties go with its end mark, where the model holds them.
        if list_name == "sdt" and at in places.control_ends and rng.random() < 0.7:
            at = places.control_ends[at]
        value = changed_entry(places, at, list_name, rng)
    return [{"ty": "mp", "mt": list_name, "bi": at, "ei": at + 1, "pr": value}]


def partner_entry(places, made):
    """The entry of the other mark of the sub-story whose mark `made` changes, changed alike: its
    own side and ids, and what `made` sends of the rest. Empty where the model holds no partner."""
    list_name, entry = made["mt"], made["pr"][made["mt"]]
    for key in places.keyed.get(list_name, []):
        for m in places.properties[key + 1]:
            other = m["pr"].get(list_name, {}) if m.get("mt") == list_name else {}
            if key != made["bi"] and other.get("id") == entry.get("id") and (
                    other.get("isBegin") != entry.get("isBegin")):
                value = other | {name: found for name, found in entry.items()
                                 if name not in ("isBegin", "id", "parentId")}
                return [{"ty": "mp", "mt": list_name, "bi": key, "ei": key + 1,
                         "pr": {list_name: value}}]
    return []


def section_change(places, at, rng):
    """A change of the section whose break is at `at`, as a patch of its entry (SECTION_CHANGES),
    or of its references to headers and footers: one pointed at another header or footer of the
    model (now and then at one of the other kind, as a careless editor does), a new one for a
    first page with the title page set, one removed, or all of a kind replaced by none; or the
    layout of another section of the model copied onto it (read_back_values.section_layout)."""
    entry = next((m["pr"]["section"] for m in places.properties.get(at + 1, [])
                  if m.get("mt") == "section"), {})
    way = rng.randrange(3)
    if way == 0 and (copied := read_back_values.section_layout(places, at, rng)) is not None:
        return copied
    if way == 0:
        return rng.choice(SECTION_CHANGES)
    kind = rng.choice(("headerReference", "footerReference"))
    own = "headerContent" if kind == "headerReference" else "footerContent"
    if rng.random() < 0.15:
        own = "footerContent" if own == "headerContent" else "headerContent"
    ids = sorted({m["pr"][own]["id"] for key in places.keyed.get(own, [])
                  for m in places.properties[key + 1] if m.get("mt") == own})
    held = sorted(entry.get(kind, {}))
    if way == 1 and ids:
        which = rng.choice(held or REFERENCE_KINDS)
        patch = {kind: {which: {"id": rng.choice(ids), "type": which}}}
        return patch | ({"titlePg": {"val": True}} if which == "STHdrFtr_first" else {})
    if held and rng.random() < 0.7:
        return {f"{kind}MapOp": {"opType": "Delete", "opKey": rng.choice(held)}}
    return {kind: {}, f"{kind}MapOp": {"opType": "Set"}}


def changed_entry(places, at, list_name, rng):
    """The properties of the control or math object whose mark is at `at`, as the model holds
    them there, with one changed as an editor changes it: a control's alias, tag, lock or showing
    of its placeholder, a fraction's kind or an argument's size."""
    entry = next((m["pr"][list_name] for m in places.properties.get(at + 1, [])
                  if m.get("mt") == list_name), {})
    entry = json.loads(json.dumps(entry))
    if list_name == "sdt":
        own = entry.setdefault("sdtPr", {})
        for name, value in rng.choice(CONTROL_CHANGES).items():
            if value is None:
                own[name] = {"val": not own.get(name, {}).get("val", False)}
            else:
                own[name] = value
    elif entry.get("type") == "STOMathType_f":
        entry["fPr"] = {"type": {"val": rng.choice(FRACTION_KINDS)}}
    elif entry.get("type", "").startswith("STOMathType_arg"):
        entry["argPr"] = {"argSz": {"val": rng.choice(ARGUMENT_SIZES)}}
    return {list_name: entry}


# The lists whose entries are patches of lists, added to those that the entry holds unless the
# patch says otherwise ("shapeOp" of "shape").
LISTED = ("picture", "embeddedObject")


def replacing(entry):
    """`entry` as a patch that replaces each of the lists that it holds."""
    return entry | {f"{name}Op": {"opType": "Set"} for name, value in entry.items()
                    if isinstance(value, list)}


def anchored_entry(places, at, list_name, rng):
    """The properties that the model holds on the anchor, reference, story break or mark of a
    sub-story at `at`, mostly changed as an editor changes them: a drawing resized, moved or
    described (sent whole, or as a patch of what changes), a VML picture's or an object's shape
    resized, a reference pointed at another comment or note of its kind or its mark made a custom
    one, a comment's author changed, a story break given another story's kind; else sent back as
    they stand, as an undo sends them. The `mp` mutation."""
    entry = next(m["pr"][list_name] for m in places.properties[at + 1]
                 if m.get("mt") == list_name)
    entry = json.loads(json.dumps(entry))
    made = {"ty": "mp", "mt": list_name, "bi": at, "ei": at + 1, "pr": {list_name: entry}}
    if rng.random() < 0.2:
        # A picture's or an object's shapes sent as they stand are added to those it holds,
        # unless the patch says that they replace them.
        if list_name in LISTED and rng.random() < 0.5:
            made["pr"] = {list_name: replacing(entry)}
        return made
    if list_name == "drawing":
        form = next((name for name in ("inlineKeyword", "anchor") if name in entry), None)
        if form is None:
            return made
        own, way = entry[form], rng.randrange(3)
        if way == 0 and "extent" in own:
            patch = {"extent": {name: 2 * size for name, size in own["extent"].items()}}
        elif way == 1 and "positionH" in own:
            patch = {"positionH": own["positionH"] | {"posOffset": 12700}}
            patch["positionH"].pop("align", None)
        else:
            patch = {"docPr": own.get("docPr", {}) | {"descr": "described"}}
        own.update(patch)
        if rng.random() < 0.5:
            return made | {"pr": {list_name: {form: patch}}}
        return made | {"mm": "insert"}
    shapes = next((name for name, value in entry.items() if isinstance(value, list) and value
                   and isinstance(value[0], dict) and "style" in value[0]), None)
    if list_name in LISTED and shapes:
        # Its first shape (a shape, a rectangle, an oval ...) resized: the shape changed in its
        # place, or every list sent anew.
        if rng.random() < 0.5:
            return made | {"pr": {list_name: {
                shapes: [{"style": "width:18pt;height:18pt"}],
                f"{shapes}Op": {"opType": "Modify", "opIndex": 0}}}}
        entry[shapes][0]["style"] = "width:18pt;height:18pt"
        made["pr"] = {list_name: replacing(entry)}
    elif list_name in ("commentRef", "footnoteRef", "endnoteRef") and rng.random() < 0.5:
        stories = {"commentRef": "commentContent", "footnoteRef": "footnoteContent",
                   "endnoteRef": "endnoteContent"}[list_name]
        names = sorted({m["pr"][stories].get("id") for key in places.keyed.get(stories, [])
                        for m in places.properties[key + 1] if m.get("mt") == stories})
        if list_name != "commentRef" and rng.random() < 0.5 or not names:
            entry["customMarkFollows"] = not entry.get("customMarkFollows", False)
        else:
            entry["id"] = rng.choice(names)
    elif list_name == "commentContent":
        entry |= {"author": "B", "initials": "B"}
    elif list_name == "story" and rng.random() < 0.25:
        entry["storyType"] = "STStoryType_" + rng.choice(STORY_KINDS)
    return made


def range_mutation(places, rng):
    """A range inserted as an editor inserts one: a bookmark, a tracked change of text or of a
    paragraph mark (with its author and date), a move's range, a comment's range moved or a new
    comment whole, or a range of a kind that the package has no place for. Of a kind drawn first
    (RANGE_KINDS), those that the model holds few of more often, as position() draws positions:
    a new comment beside a document's one comment more often than a bookmark among its many."""
    weights = [weight * max(places.range_counts[kind], 1) ** -0.5
               for kind, weight in RANGE_KINDS.items()]
    if not places.range_counts["commentRange"]:
        weights[list(RANGE_KINDS).index("commentRange")] = REFUSED_KIND
    kind = rng.choices(list(RANGE_KINDS), weights)[0]
    start, end = places.span(rng)
    if kind == "bookmarkRange":
        name = f"g{rng.randrange(1000)}"
        if (moved := read_back_values.moved_bookmark(places, start, end, rng)) is not None:
            return moved
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: {"id": name, "name": name}}}]
    if kind == "revisionRange":
        change = rng.choice(RUN_CHANGES * 2 + PARAGRAPH_CHANGES + MOVE_RANGES)
        name = str(rng.randrange(100, 1000))
        if change in PARAGRAPH_CHANGES and (mark := places.mark_of(rng, PARAGRAPH)) is not None:
            start, end = mark, mark + 1
        value = {"id": name, "author": "B", "date": "1798761600000",
                 "type": f"STRevisionType_{change}"}
        if change in MOVE_RANGES:
            value["name"] = f"move{name}"
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: value}}]
    if kind == "commentRange":
        comments = [r for r in places.ranges if r.get("rt") == kind]
        if comments and rng.random() < 1 / 3:
            # A comment's range moved, a third of the time, to end at its reference or anywhere;
            # else a new comment.
            name = rng.choice(comments)["id"]
            reference = next((key - 1 for key, found in sorted(places.properties.items())
                              for m in found if m.get("mt") == "commentRef"
                              and m["pr"]["commentRef"].get("id") == name), None)
            if reference is not None and rng.random() < 0.5:
                start, end = min(start, reference), reference
            return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                     "pr": {kind: {"id": name}}}]
        made = new_comment(places, rng)
        if made is not None:
            return made
        name = f"{rng.randrange(900000, 1000000)}"
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: {"id": name}}}]
    name = f"{kind[0]}{rng.randrange(1000)}"
    value = {"id": name} | ({"edGrp": "STEdGrp_everyone"} if kind == "permissionRange" else {})
    return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name, "pr": {kind: value}}]


def deleted_comment(places, name):
    """The comment `name` deleted whole, as an editor deletes one: its range, its story and its
    reference, the later first. None where the model lacks its story or its reference."""
    def position(kind, begins):
        return next((key - 1 for key, found in sorted(places.properties.items()) for m in found
                     if m.get("mt") == kind and m["pr"][kind].get("id") == name
                     and m["pr"][kind].get("isBegin", True) == begins), None)

    reference, begin = position("commentRef", True), position("commentContent", True)
    story = next((found.whole() for found in places.structures
                  if found.kinds == ["comment"] and found.marks[0] == begin), None)
    if reference is None or story is None:
        return None
    chosen = next(r for r in places.ranges if r["rt"] == "commentRange" and r["id"] == name)
    return [{"ty": "dr", "rt": "commentRange", "id": name, "bi": chosen["bi"], "ei": chosen["ei"]},
            {"ty": "ds", "bi": story[0], "ei": story[1]},
            {"ty": "ds", "bi": reference, "ei": reference + 1}]


def new_comment(places, rng):
    """A comment added whole, as an editor adds one: its story typed behind that of a comment of
    the model, with the properties of its marks and runs and its own id, its reference typed
    behind a word of the body, and its range over that word. None where the model has no comment
    or its body no word."""
    stories = [found.whole() for found in places.structures if found.kinds == ["comment"]]
    body_end = places.text.find(STORY)
    words = [at for at in places.letters if at < body_end]
    if not stories or not words:
        return None
    name = f"{rng.randrange(900000, 1000000)}"
    begin, end = rng.choice(stories)
    story = places.retyped(begin, end)
    for m in story:
        m["bi"] += end - begin
        if "ei" in m:
            m["ei"] += end - begin
        content = m.get("pr", {}).get("commentContent")
        if content is not None:
            # A new entry: the model's own, which the edits drawn later read, stays as it is.
            content = {key: value for key, value in content.items() if key != "parentId"}
            m["pr"] = m["pr"] | {"commentContent": content | {"id": name}
                                 | ({"refId": name} if "refId" in content else {})}
    start, reference = places.word_at(rng.choice(words))
    return story + [
        {"ty": "is", "bi": reference, "s": COMMENT_REFERENCE},
        {"ty": "mp", "mt": "run", "bi": reference, "ei": reference + 1,
         "pr": {"run": {"isPlaceholder": True}}, "mm": "insert"},
        {"ty": "mp", "mt": "commentRef", "bi": reference, "ei": reference + 1,
         "pr": {"commentRef": {"id": name}}},
        {"ty": "ir", "rt": "commentRange", "bi": start, "ei": reference, "id": name,
         "pr": {"commentRange": {"id": name}}}]


def adds_comment(mutations):
    """Whether `mutations` add a comment whole, as new_comment() does: its reference typed with
    its properties, and its range last."""
    return (mutations[-1].get("rt") == "commentRange" and mutations[-1]["ty"] == "ir"
            and any(m.get("s") == COMMENT_REFERENCE for m in mutations)
            and any(m.get("mt") == "commentRef" for m in mutations))


def extent(mutations):
    """The span of the text that a group of mutations touches."""
    starts = [m["bi"] for m in mutations if "bi" in m]
    if not starts:
        return 0, 0  # A setting of the whole document.
    return min(starts), max(m.get("ei", m["bi"]) for m in mutations if "bi" in m)


# The share of a document's commands that are of one edit of a kind that few positions of a
# document reach (scarce), of SCARCE_EDITS edits or fewer, and the weight there of each list whose
# marks few documents hold (and of a section, whose layout one change of three is) and of each
# kind of structure whose letters few hold. Of more edits, whose other commands reach these kinds
# as well, the share falls as the square of their number: a quarter of it for twice as many.
SCARCE_SHARE, SCARCE_EDITS = 0.3, 20
RARE = {"math": 4, "sdt": 3, "picture": 3, "section": 3, "table": 2, "tableRow": 2,
        "tableCell": 2, "embeddedObject": 2, "field": 2, "commentContent": 2, "endnoteRef": 2,
        "field code": 5, "math argument": 5}


def scarce(places, rng):
    """A command of one edit of a kind that few positions of a document reach, alone, so that no
    other edit of the command is what apply refuses: the properties of a list on a mark that they
    belong on (a table's, a picture's, a section's; held_lists), a part of the whole document
    changed, a range of each list deleted, one inserted, or an everyday edit between the letters
    of a kind of structure (a field's code, a math argument). A document's scarce commands go
    through these kinds in an order drawn once, the kinds of RARE mostly first, so that its few
    such commands reach its rarest kinds. (mutations, whether everyday), or None where the
    edit drawn finds no place."""
    if places.scarce is None:
        kinds = ([(RARE.get(name, 1), lambda name=name: (on_its_mark(places, name, rng), False))
                  for name in held_lists(places)]
                 + [(0.5, lambda part=part: (setting_mutation(places, rng, part), False))
                    for part in read_back_settings.PARTS]
                 + [(2, lambda name=name: (deleted_range(places, rng, name, 0.9), False))
                    for name in sorted(places.range_counts)]
                 + [(1, lambda: (range_mutation(places, rng), False))]
                 + [(RARE.get(kind, 1), lambda kind=kind: (everyday(places, rng, kind), True))
                    for kind in sorted(places.letters_in) if places.letters_in[kind]])
        # A draw of an order weighted by RARE: each kind keyed by a draw raised to one over its
        # weight, the greatest first.
        places.scarce = [made for _, made in sorted(
            ((rng.random() ** (1 / weight), made) for weight, made in kinds),
            key=lambda keyed: -keyed[0])]
        places.scarce_drawn = 0
    made = places.scarce[places.scarce_drawn % len(places.scarce)]()
    places.scarce_drawn += 1
    return None if made[0] is None else made


def command(places, rng, pasting=0, scarce_share=0):
    """A command: an everyday edit, or one to three groups of mutations of any kind. Groups that
    do not overlap are sent from the last in the text to the first, as an editor sends several
    changes in one command, so that each stands where it was drawn; half the time overlapping
    ones stay too, in the order drawn, and the later may fall off the text that the earlier
    left: what apply refuses for that is a refusal like any other. A share `pasting` of the
    commands are a span pasted alone (pasted()), and a share `scarce_share` one edit of a kind
    that few positions reach (scarce())."""
    if pasting and rng.random() < pasting:
        return pasted(places, rng), False
    if rng.random() < 0.2:
        made = everyday(places, rng)
        if made is not None:
            return made, True
    if rng.random() < scarce_share and (made := scarce(places, rng)) is not None:
        return made
    groups = [mutation(places, rng) for _ in range(rng.choice((1, 1, 2, 3)))]
    # A comment is added or deleted whole in a command of its own.
    whole = [group for group in groups if adds_comment(group)
             or group[0]["ty"] == "dr" and group[0]["rt"] == "commentRange" and len(group) > 1]
    groups = whole[:1] or groups
    if len(groups) > 1 and rng.random() < 0.5:
        kept = []
        for group in sorted(groups, key=lambda group: extent(group)[0], reverse=True):
            if not kept or extent(group)[1] <= extent(kept[-1])[0]:
                kept.append(group)
        groups = kept
    return [m for group in groups for m in group], False


def restored_ranges(ranges, references, start, end):
    """What deleting [start, end) does to `ranges`, the range insertions that the text holds, and
    what the program's own undo puts back once the text is back: (the mutations that put them
    back, the ranges left). Each range that it moves is taken from where it left it and inserted
    where it was; each that it takes, inserted where it was: a range within it, the empty ranges
    at 0, which a deletion from 0 takes, and the range of each comment whose references (its
    positions in `references`) all went."""
    first = start if start == 0 else start + 1

    def moved(point):
        return first <= point <= end

    def after(point):
        return point if point < first else start if moved(point) else point - (end - start)

    made, left = [], []
    for mutation in ranges:
        a, z = mutation["bi"], mutation["ei"]
        at = references.get(mutation["id"]) if mutation["rt"] == "commentRange" else None
        empty_at_start = start == 0 < end and a == z == 0
        if empty_at_start or any(moved(p) and p != start for p in (a, z)):
            taken = empty_at_start or first <= a and z < end
        elif at and all(start <= p < end for p in at):
            taken = True
        else:
            left.append(mutation | {"bi": after(a), "ei": after(z)})
            continue
        if not taken:
            made.append({"ty": "dr", "rt": mutation["rt"], "id": mutation["id"], "bi": after(a),
                         "ei": after(z)})
            left.append(mutation | {"bi": after(a), "ei": after(z)})
        made.append({name: value for name, value in mutation.items() if name != "bl"})
    return made, left


def comment_references(places, origin):
    """The positions of the references of each comment of the model in the text as the
    mutations so far leave it (`origin`, the position in the model of each of its units)."""
    now = {held: at for at, held in enumerate(origin) if held is not None}
    references = {}
    for key, found in places.properties.items():
        for entry in found:
            if entry.get("mt") == "commentRef" and key - 1 in now:
                references.setdefault(entry["pr"]["commentRef"].get("id"), []).append(
                    now[key - 1])
    return references


def reverse(places, mutations):
    """The undo of a command, as an editor sends it (undo_of)."""
    return undo_of(places, mutations)[0]


def undo_of(places, mutations):
    """The undo of a command, as the program's own undo makes it: the inverse of each of its
    mutations, from the last, each made against the document as the mutations before it left it.
    A property of a mark set back to the entry that the model holds there (an empty one where it
    holds none), what the change set beyond it cleared (cleared), a run property to what each run
    held (runs_undone); a range inserted deleted by its id, a range deleted inserted back as the
    text then held it; text deleted typed back, each piece of the model with its properties and
    each piece that the command typed as it typed it, then the ranges that the deletion moved or
    took, where they stood. And whether the undo is exact: a property of a span that takes text
    typed by the command, or text that an earlier mutation cut apart, is taken back as though it
    stood where the model held it, which says nothing of the document as it was."""
    undone, exact = [], True
    # The position in the model of each unit of the text as the mutations so far leave it, None
    # for a unit that they typed.
    origin = list(range(len(places.text) + 1))

    # The text as the mutations so far leave it, and the ranges that it holds there.
    text = list(places.text)
    ranges = list(places.ranges)

    def in_model(start, end):
        """Where [start, end) of the text as it stands now stood in the model, whole: its start
        there, or None."""
        found = origin[start:end]
        if found and None not in found and found[-1] - found[0] == end - start - 1:
            return found[0]
        return None

    def typed_back(start, end):
        """What types [start, end) of the text as it stands now back, where it holds text that
        the command typed or pieces of the model that an earlier mutation cut apart: each piece of
        the model with its properties, each piece typed as it was typed (an undo deletes it again,
        properties and all), from the first; None off the text."""
        if not 0 <= start <= end <= len(text):
            return None  # Off the text: apply refuses it.
        made, at = [], start
        while at < end:
            first = origin[at]
            stop = at + 1
            while stop < end and (origin[stop] is None if first is None
                                  else origin[stop] == first + stop - at):
                stop += 1
            if first is None:
                made.append({"ty": "is", "bi": at, "s": "".join(text[at:stop])})
            else:
                made += shifted(places.retyped(first, first + stop - at), at - first)
            at = stop
        return made

    for m in mutations:
        start = m.get("bi", 0)
        end = m.get("ei", start + 1)
        own = origin[start:end] if m.get("mt") == "run" else origin[end - 1:end]
        if m["ty"] == "mp" and own and all(at is None for at in own):
            continue  # A property of what the command typed goes with it.
        held = in_model(start, end) if m["ty"] in ("ds", "mp") else start
        if m["ty"] == "ds":
            back = (shifted(places.retyped(held, end - start + held), start - held)
                    if held is not None else typed_back(start, end))
            if back is None:
                exact = False
            else:
                # The text first, then the ranges that it moved or took, where they stood.
                put, ranges = restored_ranges(ranges, comment_references(places, origin),
                                              start, end)
                undone[0:0] = back + put
        elif m["ty"] == "mp":
            if held is None:
                # Text that the command typed or cut apart: taken back as the model held it.
                held, exact = start, False
            shift = start - held
            made = reversed_property(places, {**m, "bi": held, "ei": held + end - start})
            undone[0:0] = [piece | {"bi": piece["bi"] + shift, "ei": piece["ei"] + shift}
                           for piece in made]
        elif m["ty"] == "ms":
            undone.insert(0, places.setting_undo[json.dumps(m, sort_keys=True)])
        elif m["ty"] == "is":
            undone.insert(0, {"ty": "ds", "bi": start, "ei": start + len(m["s"])})
        elif m["ty"] == "ir":
            undone.insert(0, {"ty": "dr", "rt": m["rt"], "id": m["id"], "bi": start, "ei": end})
            ranges = ranges + [{name: value for name, value in m.items() if name != "bl"}]
        elif m["ty"] == "dr":
            # Put back where the text typed and deleted before it in the command moved it.
            chosen = next((r for r in ranges if r["id"] == m["id"] and r["rt"] == m["rt"]), None)
            if chosen is None:
                exact = False  # Not in the text: apply refuses it.
            else:
                undone.insert(0, {name: value for name, value in chosen.items() if name != "bl"})
                ranges = [r for r in ranges if r is not chosen]
        if m["ty"] == "is":
            origin[start:start] = [None] * len(m["s"])
            text[start:start] = m["s"]
            ranges = [r | {"bi": moved_by(r["bi"], [m]), "ei": moved_by(r["ei"], [m])}
                      for r in ranges]
        elif m["ty"] == "ds":
            del origin[start:end], text[start:end]
    return undone, exact


def reversed_property(places, m):
    """The undo of the property `m` of the model's text, as undo_of() makes it."""
    if m["mt"] == "run" and (m.get("mm") == "insert"
                             or not set(m["pr"]["run"]) <= set(RUN_UNDONE)):
        # Formatting copied from another run, or put in the place of what was there: the runs that
        # it covered, each as it was.
        return read_back_values.runs_restored(places, m["bi"], m["ei"])
    if m["mt"] == "run":
        return runs_undone(places, m)
    value = next((entry["pr"] for entry in places.properties.get(m["ei"], [])
                  if entry.get("mt") == m["mt"]), {m["mt"]: {}})
    # A picture and an object take back the whole of what they were, not a patch over their
    # change, and a drawing what it was in its place, what the change set beyond it marked
    # cleared, as the program's own undo marks it; of another mark, the patch clears what the
    # change set.
    if m["mt"] in LISTED:
        value = {m["mt"]: replacing(value[m["mt"]])}
    elif m["mt"] == "drawing":
        value = {m["mt"]: cleared(m["pr"].get(m["mt"], {}), value[m["mt"]])}
    else:
        value = {m["mt"]: cleared(m["pr"].get(m["mt"], {}),
                                  read_back_settings.replacing_lists(value[m["mt"]]))}
    return [{"ty": "mp", "mt": m["mt"], "bi": m["bi"], "ei": m["ei"], "pr": value}
            | ({"mm": "insert"} if m["mt"] == "drawing" else {})]


def moved_by(point, changes):
    """Where the text typed and deleted by `changes`, in their order, moves the position `point`
    of the text before them: behind text typed in front of it, and to the start of a deletion
    that takes it."""
    for m in changes:
        if m["ty"] == "is" and m["bi"] < point:
            point += len(m["s"])
        elif m["ty"] == "ds" and m["bi"] < point:
            point = max(m["bi"], point - (m["ei"] - m["bi"]))
    return point


def runs_undone(places, m):
    """The undo of the run properties of RUN_UNDONE that `m` sets, as the program's own undo
    builds it: over each run of the model that `m` covers, the run's own value of each, where it
    has one, else its opposite (RUN_UNDONE)."""
    made, at = [], bisect.bisect_right(places.run_ends, m["bi"])
    pieces = []  # (start, end, value) of each run that `m` covers, in the order of the text.
    while at < len(places.runs) and places.runs[at]["bi"] < m["ei"]:
        run = places.runs[at]
        pieces.append((max(run["bi"], m["bi"]), min(run["ei"], m["ei"]),
                       run.get("pr", {}).get("run", {})))
        at += 1
    start = m["bi"]
    for a, z, _ in pieces + [(m["ei"], m["ei"], {})]:
        if start < a:  # Text of no run.
            pieces.append((start, a, {}))
        start = max(start, z)
    for a, z, own in sorted(pieces):
        value = {name: own.get(name, RUN_UNDONE[name]) for name in m["pr"]["run"]}
        if made and made[-1]["ei"] == a and made[-1]["pr"]["run"] == value:
            made[-1]["ei"] = z
        else:
            made.append({"ty": "mp", "mt": "run", "bi": a, "ei": z, "pr": {"run": value}})
    return made


# The members of the properties of marks that are maps, keyed by a kind: a section's references
# to its headers and footers.
MAPS = {"headerReference", "footerReference"}


def cleared(change, entry):
    """The patch that takes the patch `change` of a mark's entry `entry` back, as the program's
    own undo builds it: `entry`, each member that `change` sets and `entry` lacks marked cleared
    by its companion (`jcI` of `jc`), at every depth, and each list and map that `change` sets
    given back whole (its lists marked as replacing, read_back_settings.replacing_lists)."""
    made = dict(entry)
    for name, value in change.items():
        if isinstance(value, list) and not name.endswith("Op"):
            # A list goes back whole, empty where the entry holds none.
            made.setdefault(name, [])
            made[name + "Op"] = {"opType": "Set"}
            continue
        if name in MAPS:
            # So does a map.
            made.setdefault(name, {})
            made[name + "MapOp"] = {"opType": "Set"}
            continue
        if name.endswith("Op"):
            continue  # An operation on a list or a map has no companion.
        if name not in entry:
            made[name + "I"] = True
        elif isinstance(value, dict) and isinstance(entry[name], dict):
            made[name] = cleared(value, entry[name])
    return made


# Where a range's id stands, as the table of members in docs/word_commands.md allows it: on the
# mutation (`id`), in the properties of its range, or in both.
ID_FORMS = ("both", "mutation", "properties")


def id_form(mutations, rng):
    """`mutations` with the id of each range inserted or deleted in one of ID_FORMS, drawn for
    each; a deletion that names its range by its properties alone carries them with that id."""
    made = []
    for m in mutations:
        if m["ty"] not in ("ir", "dr") or not m.get("id"):
            made.append(m)
            continue
        form, m = rng.choice(ID_FORMS), dict(m)
        if form == "mutation" and "pr" in m:
            m["pr"] = {kind: {name: value for name, value in entry.items() if name != "id"}
                       for kind, entry in m["pr"].items()}
        elif form == "properties":
            name = m.pop("id")
            m["pr"] = {kind: entry | {"id": name}
                       for kind, entry in m.get("pr", {m["rt"]: {}}).items()}
        made.append(m)
    return made


def id_place(mutation):
    """Where the range mutation `mutation` carries its id (ID_FORMS)."""
    in_properties = any("id" in entry for entry in mutation.get("pr", {}).values()
                        if isinstance(entry, dict))
    return {(True, True): "both", (True, False): "mutation",
            (False, True): "properties"}.get(("id" in mutation, in_properties), "nowhere")


def mode_form(mutations, rng):
    """`mutations` with the mode of each patch of run properties or of a drawing that says none
    drawn as the table of members in docs/word_commands.md allows it: left out, or `merge`, the
    default, said."""
    return [m | {"mm": "merge"} if m["ty"] == "mp" and m.get("mt") in ("run", "drawing")
            and "mm" not in m and rng.random() < 0.5 else m for m in mutations]


def edits(places, rng, count, pasting=0):
    """`count` edits: each a list of lines behind the model, whether it is an everyday one, whether
    the lines give the document back as it was, the mutations whose edit the lines make (None
    where that is not known), and why apply must refuse it, where it must (None elsewhere). Some
    are followed by their undo and its redo, each a line of its own (UNDONE, of pastes
    UNDONE_PASTES, as many are refused and their undo then comes to nothing), and each is drawn
    followed by its undo alone too. A share `pasting` of them paste a span alone (command()), and a
    few are of one edit of a kind that few positions reach (SCARCE_SHARE); some are stamped with
    another length than the text's (MISSTAMPED), and some carry a range that its mutation
    disagrees with (disagreeing), which apply must refuse."""
    made, share = [], SCARCE_SHARE * min(1, (SCARCE_EDITS / max(count, 1)) ** 2)
    for _ in range(count):
        mutations, plain = command(places, rng, pasting, share)
        commands = [(mutations, "DocInsertText")]
        if rng.random() < (UNDONE_PASTES if paste_of(places, mutations) else UNDONE):
            commands += [(reverse(places, mutations), "DocUndo"), (mutations, "DocRedo")]
        commands = [(mode_form(id_form(sent, rng), rng), kind) for sent, kind in commands]
        refusal = None
        if len(commands) == 1 and (changed := disagreeing(commands[0][0])) is not None:
            commands[0], refusal = (changed[0], commands[0][1]), changed[1]
        if rng.random() < STAMPED:
            # An everyday edit is stamped right: it is never refused.
            length, wrong = len(places.text), not plain and rng.random() < MISSTAMPED
            for number, (sent, kind) in enumerate(commands):
                sent, length = stamped(sent, length)
                if wrong and number == 0:
                    sent[0]["bl"] += rng.choice((-1, 1))
                    refusal = "it is stamped with another length than the text's"
                commands[number] = (sent[:1] + unstamped(sent[1:]), kind)
        lines = [line(sent, kind) for sent, kind in commands]
        made.append((lines, plain, False, mutations, refusal))
        if refusal is not None:
            continue  # Its undo undoes nothing.
        undo, exact = undo_of(places, mutations)
        undone = lines[:2] if len(lines) > 1 else [lines[0], line(undo, "DocUndo")]
        # An undo that types back what the model held where a mutation stood, not what it took
        # from the text that an earlier one left, says nothing of the document as it was.
        made.append((undone, plain, exact and not formats(mutations), [] if exact else None,
                     None))
    return made


# Of the commands that insert a range with an id and send no undo, the share whose range
# insertion is made to disagree with the range that it carries, in its id or in its kind, which
# apply refuses (docs/word_commands.md); chosen by the command's text, which leaves the draws
# behind as they are.
DISAGREEING = 0.3


def disagreeing(mutations):
    """`mutations`, at the share DISAGREEING, with its first range mutation that carries its range
    made to disagree with it: another id in the range than the mutation's own, where both carry
    one, or another kind named in `rt`, or, of an insertion, its range left out, the id on the
    mutation; and why apply must refuse it. None for the others."""
    key = zlib.crc32(json.dumps(mutations, sort_keys=True).encode())
    number = next((n for n, m in enumerate(mutations) if m["ty"] in ("ir", "dr")
                   and m["rt"] in m.get("pr", {})), None)
    if number is None or key % 1000 >= DISAGREEING * 1000:
        return None
    m = mutations[number]
    name = m.get("id") or m["pr"][m["rt"]].get("id")
    if m["ty"] == "ir" and name and key % 3 == 0:
        made = {member: value for member, value in m.items() if member != "pr"} | {"id": name}
        why = "it carries no range in its properties"
    elif key % 2 or id_place(m) != "both":
        named = next(kind for kind in RANGE_KINDS if kind != m["rt"])
        made, why = m | {"rt": named}, f"its kind {named!r} is not that of the range it carries"
    else:
        value = m["pr"][m["rt"]] | {"id": m["id"] + "0"}
        made, why = m | {"pr": {m["rt"]: value}}, "its id is not that of the range it carries"
    return mutations[:number] + [made] + mutations[number + 1:], why


# Of the mutations of a stamped command but its first, the share sent without their length, as
# `bl` is the mutation's own and may be left out of any; chosen by each mutation's text, which leaves
# the draws behind as they are.
UNSTAMPED = 0.25


def unstamped(mutations):
    """`mutations`, a share UNSTAMPED of them without their `bl`."""
    return [{name: value for name, value in m.items() if name != "bl"}
            if zlib.crc32(json.dumps(m, sort_keys=True).encode()) % 100 < UNSTAMPED * 100 else m
            for m in mutations]


def stamped(mutations, length):
    """`mutations` each with the length of the text that it meets (`bl`), the first meeting a text
    of `length`, as an editor's client stamps them; and the length that they leave."""
    made = []
    for m in mutations:
        made.append(m | {"bl": length})
        if m["ty"] == "is":
            length += len(m["s"])
        elif m["ty"] == "ds":
            length -= m["ei"] - m["bi"]
    return made, length


# The kinds of structure whose edges and insides the fixtures hold.
STRUCTURE_KINDS = ("run-level control", "block-level control", "row-level control",
                   "cell-level control", "field code", "field result", "math argument", "cell",
                   "header", "footer", "footnote", "endnote", "comment", "text box")
# What edits on the fixtures alone reach, each accepted at least once with the seed of the tests:
# a kind that no accepted edit reaches is one that the run proves nothing of.
REACH = (
    [f"mutation: {kind}" for kind in (
        "is text", "is a lone mark", "ds", "ds and the same typed back", "mp run",
        "ir bookmarkRange", "ir revisionRange", "ir commentRange", "a new comment",
        "dr bookmarkRange", "dr revisionRange", "dr commentRange", "several in one command",
        "undo and redo", "bl", "mp section layout", "mp section references",
        "a span copied and pasted", "a span cut and pasted", "mm merge said", "mm insert")]
    + [f"mutation: range id {form}" for form in ID_FORMS]
    + [f"mutation: ms {part}" for part in read_back_settings.PARTS]
    + [f"mutation: mp {name} on its mark" for name in KEYED_ON]
    + [f"position: {kind}: {where}" for kind in STRUCTURE_KINDS for where in ("edge", "inside")]
    # An edit of a model that an accepted edit of the chain wrote (read_back.run_chain).
    + ["chain: an edit of a model that an edit wrote"])
# What the everyday edits alone reach, each accepted at least once: the run of --everyday tries
# each kind of them in every kind of place that everyday_places() gives, so that none is reached
# by chance alone.
EVERYDAY_REACH = ([f"everyday: {kind}"
                   for kind in (EVERYDAY | EVERYDAY_TABLE | EVERYDAY_BETWEEN).values()]
                  + [f"everyday in: {kind}" for kind in STRUCTURE_KINDS])


def reach(places, lines, plain, everyday_kind=None):
    """What an edit reaches: the kinds of its mutations ("mutation: mp field") and of the positions
    that they name in the text ("position: field code: edge"), against the model's text; of an
    everyday edit of `everyday_kind` (a key of EVERYDAY or EVERYDAY_TABLE), that kind."""
    mutations = json.loads(lines[0])["commands"][0]["mutations"]
    found = {"mutation: several in one command"} if len(mutations) > 1 else set()
    if "bl" in mutations[0]:
        found.add("mutation: bl" if mutations[0]["bl"] == len(places.text)
                  else "mutation: bl of another length")
    if len(lines) > 1:
        found.add("mutation: undo and redo")
    if everyday_kind is not None:
        found.add("everyday: " + (EVERYDAY | EVERYDAY_TABLE | EVERYDAY_BETWEEN)[everyday_kind])
    elif plain:
        kind = mutations[0]["ty"]
        found.add("everyday: " + {"is": "Enter" if mutations[0].get("s") == PARAGRAPH else "text",
                                  "ds": "Backspace", "mp": "bold"}[kind])
    if plain:
        found.update("everyday in: " + label.split(":")[0]
                     for label in places.kinds_at(mutations[0]["bi"]))
    if adds_comment(mutations):
        # A comment added whole: what it reaches is where its range stands.
        found.update(("mutation: a new comment", "mutation: ir commentRange"))
        added = mutations[-1]
        found.update("position: " + label for position in (added["bi"], added["ei"])
                     for label in places.kinds_at(position))
        return found
    typed_back, paste = None, paste_of(places, mutations)
    if paste is not None:
        found.update(paste_reach(places, mutations, *paste))
        # What the paste typed, with its properties and ranges, is the paste's own.
        typed = mutations[paste[0]]
        pasted_span = (typed["bi"], typed["bi"] + len(typed["s"]))
    for number, m in enumerate(mutations):
        if paste is not None and number >= paste[0] and (
                number == paste[0] or pasted_span[0] <= m.get("bi", -1)
                and m.get("ei", m.get("bi", -1)) <= pasted_span[1] and m["ty"] in ("mp", "ir")):
            continue
        kind, at = m["ty"], []
        if kind == "is":
            at = [m["bi"]]
            if typed_back and (m["bi"], m["s"]) == (typed_back[0], places.text[slice(*typed_back)]):
                kind = "ds and the same typed back"
            elif len(m["s"]) == 1 and m["s"] in MARKS:
                kind = "is a lone mark"
            else:
                kind = "is text"
            found.update("typed: " + " ".join(f"U+{ord(unit):04X}" for unit in odd)
                         for odd in ODD if odd in m["s"])
        elif kind == "ms":
            kind += " " + m["mt"]
        elif kind == "mp":
            if typed_back and typed_back[0] <= m["bi"] < m["ei"] <= typed_back[1] and (
                    m["mt"] != "run" or m.get("mm") == "insert"):
                continue  # The properties of what is typed back go with it.
            kind = "mp " + m["mt"]
            # What several pastes in one command type may stand beyond the model's text.
            mark = places.text[m["ei"] - 1] if m["ei"] <= len(places.text) else ""
            if m["mt"] == "section" and mark and mark in KEYED_ON["section"]:
                references = {"headerReference", "footerReference", "headerReferenceMapOp",
                              "footerReferenceMapOp"} & set(m["pr"]["section"])
                found.add("mutation: mp section " + ("references" if references else "layout"))
            if m["mt"] == "run":
                at = [m["bi"], m["ei"]]
            else:
                at = [m["ei"] - 1]
                kind += " on its mark" if mark and mark in KEYED_ON[m["mt"]] else " elsewhere"
        else:
            at = [m["bi"], m["ei"]]
            if kind in ("ir", "dr"):
                kind += " " + m["rt"]
                found.add("mutation: range id " + id_place(m))
        if m.get("mm") in ("merge", "insert"):
            found.add("mutation: mm " + {"merge": "merge said", "insert": "insert"}[m["mm"]])
        if m["ty"] == "ds":
            typed_back = (m["bi"], m["ei"])
        found.add("mutation: " + kind)
        found.update("position: " + label for position in at for label in places.kinds_at(position))
    return found
