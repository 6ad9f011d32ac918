"""What the tests of texts in legacy encodings share: their bytes in the encodings that Python or
iconv write, the charset detector that the program links (uchardet), its reading of them, and a
text through the program's import and export."""

import concurrent.futures
import csv
import ctypes
import ctypes.util
import html
import io
import json
import os
import pathlib
import re
import subprocess
import unicodedata
from collections import Counter, defaultdict

import program
from program import BYTES, EXPORT, IMPORT, JSON, WORD

SHEET = 1

# Python has no codec of these; iconv writes and reads them.
ICONV_ONLY = {"WINDOWS-1258", "VISCII", "EUC-TW", "ISO-2022-CN"}

# The warning of a reading that the program could not tell from another: a guess, or a declaration
# followed that may misread.
DOUBT = "may misread its letters"
# That of a declaration that the program did not follow, as its bytes read better in another
# encoding.
GIVEN_UP = "but its bytes read better as"
# The warnings of a reading that may be wrong.
WARNINGS = (DOUBT, GIVEN_UP)
# The share of right readings that may carry a warning that the reading may be wrong.
MOST_WARNED = 0.02


def warned(log):
    """Whether an import's `log` holds one of WARNINGS."""
    return any(warning in log for warning in WARNINGS)


def charset_warnings(log):
    """The warnings of an import's `log` about its text's encoding and bytes, in their order."""
    return [line.split("W/Charset:", 1)[1].split("\x1b", 1)[0] for line in log.splitlines()
            if "W/Charset:" in line]


def doubted(log):
    """Whether an import's `log` says that its reading may misread the text (DOUBT)."""
    return DOUBT in log


def warned_share(readings, label="right readings warned"):
    """The figure of the right readings warned of, from (right, warned) of each reading, named
    `label`."""
    right = [was_warned for was_right, was_warned in readings if was_right]
    share = f" ({100 * sum(right) / len(right):.1f}%)" if right else ""
    return f"{label}: {sum(right)} of {len(right)}{share}"


# The paragraphs of each exported document named on the command line, as python-docx reads them.
READ_PARAGRAPHS = """
import json, sys, docx
print(json.dumps([[p.text for p in docx.Document(path).paragraphs] for path in sys.argv[1:]]))
"""


# The cells of each workbook named on the command line, as openpyxl reads them.
READ_CELLS = """
import json, openpyxl, sys
print(json.dumps([[str(c.value) for row in openpyxl.load_workbook(path).active.iter_rows()
                   for c in row if c.value is not None] for path in sys.argv[1:]]))
"""


DIGITS = "0123456789"


def csv_separator(text):
    """The separator that the CSV importer takes for `text`, by its rule: from the first 16 lines
    that hold anything, outside quotes, a tab where more lines hold one than hold commas that stand
    between no two digits or semicolons (or where it comes before every such comma and the lines
    bear it out), a semicolon where more lines hold one than hold such commas (or as many, each
    line holding as many semicolons and not as many commas), else a comma where some line holds
    one, a tab for a column of decimal commas; with none, the first tab or comma outside quotes."""
    lines, first = [Counter()], None
    quoted, at_start, starts_quoted = False, True, False
    for i, char in enumerate(text):
        if len(lines) > 16:
            break
        if char == '"' and (at_start or starts_quoted):
            quoted, starts_quoted = not quoted, True
        at_start = False
        if quoted or char == '"':
            lines[-1]["filled"] = 1
            continue
        line = lines[-1]
        if char not in "\r\n":
            line["filled"] = 1
        at_start = char in "\t,;\r\n"
        if at_start:
            starts_quoted = False
        if char == "\t":
            line["tabs"] += 1
            first = first or char
        elif char == ",":
            line["commas"] += 1
            if not (0 < i < len(text) - 1 and text[i - 1] in DIGITS and text[i + 1] in DIGITS):
                line["text_commas"] += 1
                first = first or char
        elif char == ";":
            line["semicolons"] += 1
        elif char in "\r\n" and line["filled"]:
            lines.append(Counter())
    lines = [line for line in lines if line["filled"]]
    holding = lambda key: sum(1 for line in lines if line[key])
    even = lambda key: all(line[key] and line[key] == lines[0][key] for line in lines)
    total = lambda key: sum(line[key] for line in lines)
    tabs, commas, semicolons = holding("tabs"), holding("text_commas"), holding("semicolons")
    borne_out = tabs >= commas and (tabs > semicolons or (
        tabs == semicolons and total("tabs") >= total("semicolons")))
    if (first == "\t" and borne_out) or (tabs > commas and tabs > semicolons):
        return "\t"
    if semicolons > commas or (semicolons and semicolons == commas and even("semicolons")
                               and not even("commas")):
        return ";"
    if commas:
        return ","
    if holding("commas"):
        return "\t" if all(line["commas"] <= 1 for line in lines) and not even("commas") else ","
    quoted = False
    for char in text:
        quoted = quoted != (char == '"')
        if not quoted and char in "\t,":
            return char
    return ","


def page(lines, charset=None):
    """The text of a page of `lines`, a paragraph each, that declares the encoding `charset`."""
    head = f'<meta charset="{charset}">' if charset else ""
    return (f"<html><head>{head}<title>t</title></head><body>"
            + "".join(f"<p>{html.escape(line, quote=False)}</p>\n" for line in lines)
            + "</body></html>\n")


# The CSV road reads one text in CSV_TURN whose quotes make a well-formed CSV file, its fields as
# cells (csv_fields); the other roads read every text.
CSV_TURN = 4


def text_file(lines):
    """The text of a plain-text or CSV file of `lines`, each ended by a line feed."""
    return "\n".join(lines) + "\n"


def markdown_file(lines):
    """The text of a Markdown file of `lines`, a paragraph each."""
    return "\n\n".join(lines) + "\n"


def roads_apart(readings):
    """Whether `readings`, {road: (reading, warned)} of one text on several roads, read it otherwise
    on one road than on another, or warn otherwise on two roads that read the text's bytes alone: a
    page's markup is more of its bytes, which may tell its encoding where the text alone does not
    ("‘i’", four bytes, is as well two characters of UTF-16)."""
    return (len({reading for reading, _ in readings.values()}) > 1 or
            len({said for road, (_, said) in readings.items() if road != "page"}) > 1)


class OnRoads:
    """The reading of each text on each road and whether it was warned, which every road must read
    alike (roads_apart)."""

    def __init__(self):
        self.of = defaultdict(dict)  # text: road: (reading, warned)

    def add(self, text, road, reading, said):
        self.of[text][road] = (reading, said)

    def apart(self):
        """(text, {road: (reading, warned)}) of each text that reads otherwise on one road than on
        another, in the order of their first readings."""
        return [(text, readings) for text, readings in self.of.items() if roads_apart(readings)]


# The brackets about a number that make it negative: "(12)", "（12）".
NEGATIVE_BRACKETS = [("(", ")"), ("\uff08", "\uff09")]
# How many bytes a number of a CSV file may hold, without decimals and with them.
MOST_INTEGER_BYTES, MOST_DECIMAL_BYTES = 15, 16


def csv_number(field):
    """The number that the CSV importer reads a field of a CSV file as, or None where it reads text:
    spaces about it, a sign as its first character or brackets about it that make it negative
    (NEGATIVE_BRACKETS; not both), ASCII digits with at most one point among or about them ("5.",
    ".5"), no thousands separator, and no more bytes than MOST_INTEGER_BYTES without decimals or
    MOST_DECIMAL_BYTES with them. A percentage, an exponent or a currency sign makes it text."""
    number, negative = field.strip(" "), False
    signed = field[:1] in ("-", "+")
    if signed:
        number, negative = number[1:].strip(" "), field[0] == "-"
    for opening, closing in NEGATIVE_BRACKETS:
        closed = (number.endswith(closing) if opening == "(" else
                  number.find(closing) == len(number) - len(closing))
        if len(number) >= 2 and number.startswith(opening) and closed:
            if signed:
                return None
            number, negative = number[len(opening):-len(closing)], True
            break
    if not re.fullmatch(r"[0-9]*\.?[0-9]*", number) or not any(c.isdigit() for c in number):
        return None
    decimals = len(number) - number.index(".") - 1 if "." in number else 0
    if len(number) > (MOST_DECIMAL_BYTES if decimals else MOST_INTEGER_BYTES):
        return None
    return -float(number) if negative else float(number)


def csv_cell(field):
    """The text of the cell that a field of a CSV file makes, as a workbook reader reads it: a
    number where the importer reads one (csv_number), whole without a point."""
    number = csv_number(field)
    if number is None:
        return field
    return str(int(number)) if number.is_integer() else str(number)


def csv_fields(lines):
    """The cells of `lines` read as a CSV file, parted as the CSV importer parts them, but the
    empty ones; None where the quotes of the lines make no well-formed CSV file."""
    text = "\n".join(lines)
    try:
        rows = list(csv.reader(io.StringIO(text), delimiter=csv_separator(text), strict=True))
    except csv.Error:
        return None
    return [csv_cell(field) for row in rows for field in row if field]


def encoded(text, encoding):
    """`text` in `encoding`, as Python or iconv names it."""
    if encoding not in ICONV_ONLY:
        return text.encode(encoding)
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", encoding], input=text.encode(),
                          capture_output=True, check=True).stdout


def decoded(data, name):
    """`data` read in the encoding that Python, iconv or uchardet names `name`, or None where
    neither Python nor iconv reads it so."""
    codec = {"uhc": "cp949", "mac-centraleurope": "mac_latin2", "hz-gb-2312": "hz"}.get(
        name.lower(), name)
    if codec not in ICONV_ONLY:
        try:
            return data.decode(codec)
        except (LookupError, UnicodeDecodeError):
            pass
    process = subprocess.run(["iconv", "-f", name, "-t", "UTF-8"], input=data, capture_output=True)
    return process.stdout.decode() if process.returncode == 0 else None


class Detector:
    """uchardet, as the program links it."""

    def __init__(self):
        self.library = ctypes.CDLL(ctypes.util.find_library("uchardet") or "libuchardet.so.0")
        self.library.uchardet_new.restype = ctypes.c_void_p
        self.library.uchardet_handle_data.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                                      ctypes.c_size_t]
        self.library.uchardet_data_end.argtypes = [ctypes.c_void_p]
        self.library.uchardet_get_charset.argtypes = [ctypes.c_void_p]
        self.library.uchardet_get_charset.restype = ctypes.c_char_p
        self.library.uchardet_delete.argtypes = [ctypes.c_void_p]

    def name(self, data):
        detector = self.library.uchardet_new()
        self.library.uchardet_handle_data(detector, data, len(data))
        self.library.uchardet_data_end(detector)
        name = self.library.uchardet_get_charset(detector).decode()
        self.library.uchardet_delete(detector)
        return name


def normal(text):
    """`text` in Unicode's composed form (NFC), in which the tests compare texts."""
    return unicodedata.normalize("NFC", text)


# Romanian's letters with a comma below and the letters with a cedilla that its texts were written
# with before the former were encoded: one letter to a Romanian reader. ISO-8859-16 holds the comma
# at the bytes where windows-1250 and ISO-8859-2 hold the cedilla, so that the bytes tell neither.
COMMA_BELOW_AS_CEDILLA = str.maketrans("\u0218\u0219\u021a\u021b", "\u015e\u015f\u0162\u0163")


def as_read(text):
    """`text` as its reader takes it (normal), Romanian's letters with a comma below as those with a
    cedilla."""
    return normal(text).translate(COMMA_BELOW_AS_CEDILLA)


def judged(name, lines, paragraphs, log, declared):
    """Whether the `paragraphs` that the program read of a text hold each of its `lines` as a reader
    takes them (as_read), whether it misread them without a warning in its `log`, and the failures
    of that reading, named `name`: a misreading without a warning, and any misreading of a page
    under its own declaration (where `declared`)."""
    read = {as_read(paragraph) for paragraph in paragraphs}
    right = all(as_read(line) in read for line in lines)
    silent = not right and not warned(log)
    failures = [f"{name} misread without a warning as {sorted(paragraphs)}"] if silent else []
    if declared and not right:
        failures.append(f"{name} misread under its own declaration")
    return right, silent, failures


def import_and_export(folder, file_name, data):
    """`data` as the file `file_name` in the new folder `folder`, imported to a word model and
    exported again: the exported document and the import's log. Fails unless both jobs answer 0."""
    folder = pathlib.Path(folder)
    folder.mkdir()
    source = folder / file_name
    source.write_bytes(data)
    imported = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                "src_path": source, "dst_path": folder / "model.json"})
    if imported["retCode"] != 0:
        raise AssertionError(f"{file_name} is not imported: {imported['retMsg'][-300:]}")
    exported = program.respond({"doc_type": WORD, "cmd_type": EXPORT,
                                "src_path": folder / "model.json", "dst_path": folder / "out.docx"})
    if exported["retCode"] != 0:
        raise AssertionError(f"{file_name} is not exported: {exported['retMsg'][-300:]}")
    return folder / "out.docx", imported["retMsg"]


def imported_in_batches(folder, sources, sheet=False):
    """(log, exported document or None) of each (file name, bytes) of `sources`, each imported to a
    word model (or a sheet's, where `sheet`) and exported again (.docx or .xlsx), in batches run
    through the C entry point, so that a process starts for each batch rather than for each text.
    The folder `folder` holds a folder for each."""
    folder = pathlib.Path(folder)
    for index, (file_name, data) in enumerate(sources):
        (folder / str(index)).mkdir(parents=True)
        (folder / str(index) / file_name).write_bytes(data)
    kind = ({"doc_type": SHEET, "out_type": BYTES, "tmp_path": folder / "tmp"}, "model.pb",
            "out.xlsx") if sheet else ({"doc_type": WORD, "out_type": JSON}, "model.json",
                                      "out.docx")
    flags, model, exported = kind

    def batch(indices):
        imports = program.respond_in_one_process([
            {**flags, "cmd_type": IMPORT, "src_path": folder / str(i) / sources[i][0],
             "dst_path": folder / str(i) / model} for i in indices])
        done = [i for i, answer in zip(indices, imports) if answer and answer["retCode"] == 0]
        exports = dict(zip(done, program.respond_in_one_process([
            {"doc_type": flags["doc_type"], "cmd_type": EXPORT, "src_path": folder / str(i) / model,
             "dst_path": folder / str(i) / exported} for i in done])))
        return [((answer or {}).get("retMsg", "unanswered"),
                 folder / str(i) / exported if exports.get(i) and exports[i]["retCode"] == 0
                 else None) for i, answer in zip(indices, imports)]

    size = 64
    batches = [list(range(start, min(start + size, len(sources))))
               for start in range(0, len(sources), size)]
    with concurrent.futures.ThreadPoolExecutor(min(8, os.cpu_count() or 2)) as jobs:
        return [trip for trips in jobs.map(batch, batches) for trip in trips]


def read_back(folder, sources):
    """(log, texts or None where the import or export failed) of each (file name, bytes) of
    `sources` through the program, in their order: the paragraphs of a text, Markdown file or page,
    exported as a document, and the cells of a CSV file, exported as a workbook."""
    read = {}
    for sheet, script in [(False, READ_PARAGRAPHS), (True, READ_CELLS)]:
        indices = [i for i, (name, _) in enumerate(sources) if name.endswith(".csv") == sheet]
        trips = imported_in_batches(folder / str(sheet), [sources[i] for i in indices],
                                    sheet=sheet)
        found = iter(json.loads(program.judge(script, *[p for _, p in trips if p])))
        read.update({i: (log, next(found) if path else None)
                     for i, (log, path) in zip(indices, trips)})
    return [read[i] for i in range(len(sources))]


def left_out(count):
    """The warning of a text of which `count` control characters that no text holds are left out."""
    if count == 1:
        return "a control character that no text holds is left out"
    return f"{count} control characters that no text holds are left out"
