"""Real prose that nobody here wrote and that no table of the encoding guess was made from: the
translated manual pages that the system's packages install, rendered to plain text. Texts of one
line (a sentence), of three lines (three sentences in a row) and of a paragraph, each in every
encoding that the README lists and that holds it (UTF-8 and the legacy ones; the East Asian ones of
two bytes a character only for texts of the languages that they are written in, whose full-width
copies of Latin, Greek and Cyrillic letters and of kana no text of those is written in), on the
text, Markdown and HTML roads: without a declaration, as a page under its own declaration and as a
page under a wrong one of a near encoding, each held to the text that it was made from and to the
charset detector (uchardet) on the same bytes.

On every row (language and encoding) the program must read at least as many right as the detector
of the texts without a declaration (the detector reads none), read right every text under its own
declaration wherever its bytes decode in it, and say of every text that it misreads that its
encoding was a guess or that the page's declaration was not followed; of the right readings at
most MOST_WARNED may be warned of a doubt (a wrong declaration given up for the right reading must
be said). The rule holds on whatever the installed pages give to draw: every row is held, and the
figures are printed.

The texts are drawn with a fixed seed; MANUAL_TEXTS_SEED picks another, MANUAL_TEXTS_PER_KIND the
number of texts of each kind and language, MANUAL_TEXTS_TYPED_PER_KIND that of those written with
the signs of typography, and MANUAL_TEXTS_VERBOSE=1 prints each row's figures and
each failure. Another program is measured on the same draw by pointing BREVANE_BINARY_DIR at its
build."""

import collections
import ctypes
import ctypes.util
import functools
import gzip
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
from catalog_texts_test import as_markdown, mojibake, writes
from legacy_texts import (GIVEN_UP, MOST_WARNED, READ_PARAGRAPHS, Detector, charset_warnings,
                          decoded, doubted, encoded, imported_in_batches, judged, normal, page,
                          warned, warned_share)

SEED = int(os.environ.get("MANUAL_TEXTS_SEED", "129"))
PER_KIND = int(os.environ.get("MANUAL_TEXTS_PER_KIND", "3"))
TYPED_PER_KIND = int(os.environ.get("MANUAL_TEXTS_TYPED_PER_KIND", "2"))
VERBOSE = os.environ.get("MANUAL_TEXTS_VERBOSE") == "1"
PAGES = pathlib.Path("/usr/share/man")
LANGUAGES = ["cs", "da", "de", "es", "fi", "fr", "hr", "hu", "id", "it", "ja", "ko", "nl", "pl",
             "pt", "pt_BR", "ro", "ru", "sl", "sr", "sv", "tr", "uk", "zh_CN", "zh_TW"]

# The texts that the program still reads below the detector, with a warning, as a word of the
# language and the reading that it takes: the word's one letter beyond ASCII is a letter of a near
# language in another encoding, the likelier by more than the prior of the rarer encoding
# (windows-1250 beside windows-1257), where the rest of the text reads as that near language as
# well, and neither word is one of the commonest of a language. A text of that language holding
# that word, misread with a warning, counts in its row neither for the program nor for the
# detector; one read right on every road fails the test until it is taken out, so that the list
# says what is left.
PENDING = {}

# encoding as Python or iconv name it: its name in a declaration, and the wrong declaration of a
# near encoding that a page saved by another program may carry (one that reads some of its bytes
# otherwise; the names that mean another encoding on the web, as "iso-8859-1" means windows-1252,
# are not near ones).
ENCODINGS = {
    "utf-8": ("utf-8", "windows-1252"),
    "cp1250": ("windows-1250", "iso-8859-2"),
    "cp1251": ("windows-1251", "koi8-r"),
    "cp1252": ("windows-1252", "windows-1250"),
    "cp1253": ("windows-1253", "iso-8859-7"),
    "cp1254": ("windows-1254", "windows-1252"),
    "cp1255": ("windows-1255", "iso-8859-8"),
    "cp1256": ("windows-1256", "iso-8859-6"),
    "cp1257": ("windows-1257", "iso-8859-13"),
    "WINDOWS-1258": ("windows-1258", "windows-1252"),
    "iso8859_1": ("iso-8859-1", "iso-8859-2"),
    "iso8859_2": ("iso-8859-2", "windows-1250"),
    "iso8859_3": ("iso-8859-3", "iso-8859-2"),
    "iso8859_4": ("iso-8859-4", "iso-8859-13"),
    "iso8859_5": ("iso-8859-5", "windows-1251"),
    "iso8859_6": ("iso-8859-6", "windows-1256"),
    "iso8859_7": ("iso-8859-7", "windows-1253"),
    "iso8859_8": ("iso-8859-8", "windows-1255"),
    "iso8859_9": ("iso-8859-9", "windows-1252"),
    "iso8859_10": ("iso-8859-10", "iso-8859-4"),
    "iso8859_11": ("iso-8859-11", "windows-1252"),
    "iso8859_13": ("iso-8859-13", "windows-1257"),
    "iso8859_14": ("iso-8859-14", "windows-1252"),
    "iso8859_15": ("iso-8859-15", "windows-1252"),
    "iso8859_16": ("iso-8859-16", "iso-8859-2"),
    "koi8_r": ("koi8-r", "windows-1251"),
    "koi8_u": ("koi8-u", "koi8-r"),
    "cp866": ("ibm866", "windows-1251"),
    "cp855": ("ibm855", "ibm866"),
    "cp852": ("ibm852", "windows-1250"),
    "mac_roman": ("macintosh", "windows-1252"),
    "mac_cyrillic": ("x-mac-cyrillic", "windows-1251"),
    "mac_latin2": ("x-mac-ce", "windows-1250"),
    "tis_620": ("tis-620", "windows-1252"),
    "cp874": ("windows-874", "windows-1252"),
    "VISCII": ("viscii", "windows-1258"),
    "shift_jis": ("shift_jis", "euc-jp"),
    "euc_jp": ("euc-jp", "shift_jis"),
    "gb18030": ("gb18030", "big5"),
    "hz": ("hz-gb-2312", "gb18030"),
    "big5": ("big5", "gb18030"),
    "cp949": ("euc-kr", "gb18030"),
    "EUC-TW": ("euc-tw", "big5"),
    "iso2022_jp": ("iso-2022-jp", "shift_jis"),
    "iso2022_kr": ("iso-2022-kr", "euc-kr"),
    "ISO-2022-CN": ("iso-2022-cn", "gb18030"),
}
# The encodings of two bytes a character, which write the scripts of East Asia: the languages whose
# texts each is written in.
EAST_ASIAN = {"shift_jis": {"ja"}, "euc_jp": {"ja"}, "iso2022_jp": {"ja"},
              "gb18030": {"zh_CN", "zh_TW"}, "hz": {"zh_CN"}, "ISO-2022-CN": {"zh_CN", "zh_TW"},
              "big5": {"zh_TW"}, "EUC-TW": {"zh_TW"}, "cp949": {"ko"}, "iso2022_kr": {"ko"}}
EAST_ASIAN_LANGUAGES = set().union(*EAST_ASIAN.values())

# What prose must be to make a text: no characters that Markdown or HTML read as markup, no
# controls, and letters for the most part.
PROSE = re.compile(r"[^%$&_<>{}\[\]\\`~|#*=^@/\x00-\x1f\x7f]+")
# The end of a sentence, in the scripts that part words by spaces and in those that do not.
SENTENCE_END = re.compile(r"(?<=[.!?])\s+(?=[^\s\da-z])|(?<=[。！？])")
# A space between two characters of Chinese or Japanese, which write none: the Chinese of some pages
# sets one between every two characters.
CJK = r"\u3000-\u30ff\u3400-\u9fff\uff00-\uffef"
CJK_SPACE = re.compile(f"(?<=[{CJK}]) +(?=[{CJK}])")


def rendered(path):
    """The paragraphs of body text of the manual page at `path`, as groff sets them in lines as
    long as the paragraphs, each with its spaces made one."""
    source = gzip.decompress(path.read_bytes())
    process = subprocess.run(["groff", "-k", "-T", "utf8", "-man", "-rLL=20000n", "-P-cbou"],
                             input=source, capture_output=True, timeout=60)
    paragraphs = []
    for line in process.stdout.decode("utf-8", "replace").splitlines():
        # A paragraph of body text is indented by the page's margin alone; headings, lists,
        # examples and the lines of a synopsis stand elsewhere or are no prose.
        if line.startswith("       ") and not line.startswith("        "):
            paragraphs.append(CJK_SPACE.sub("", " ".join(line.split())))
    return paragraphs


# The bytes in windows-1252 of "Ã" or "Â" and a sign or letter of 0xA0-0xBF or 0x80-0x9F after
# it: a letter of UTF-8 that a translator read as windows-1252 ("sÃ³lo" for "sólo").
UTF8_READ_AS_WINDOWS_1252 = re.compile(rb"[\xC2\xC3][\x80-\xBF]")


def partly_mojibake(text):
    """Whether `text` holds letters of UTF-8 read as windows-1252 beside bytes that are no UTF-8,
    which mojibake misses: a page's "sÃ³lo" beside "especÃficamente", whose soft hyphen (the second
    byte of "í") the rendering leaves out."""
    try:
        return UTF8_READ_AS_WINDOWS_1252.search(text.encode("cp1252")) is not None
    except UnicodeError:
        return False


def prose(text):
    letters = sum(character.isalpha() for character in text)
    return (PROSE.fullmatch(text) is not None and letters >= 0.6 * len(text)
            and any(ord(character) >= 0x80 for character in text) and "\ufffd" not in text
            and not mojibake(text) and not partly_mojibake(text))


def page_texts(path):
    """(kind, lines) of each text that the manual page at `path` gives: each sentence of its
    paragraphs as a text of one line, three sentences in a row as one of three lines, and a whole
    paragraph as one."""
    found = []
    for paragraph in rendered(path):
        paragraph = unicodedata.normalize("NFC", paragraph)
        sentences = [s.strip() for s in SENTENCE_END.split(paragraph) if s.strip()]
        if 120 <= len(paragraph) <= 600 and len(sentences) > 1 and prose(paragraph):
            found.append(("paragraph", [paragraph]))
        good = [12 <= len(s) <= 160 and prose(s) for s in sentences]
        for index, sentence in enumerate(sentences):
            if good[index]:
                found.append(("line", [sentence]))
            if index >= 2 and all(good[index - 2:index + 1]):
                found.append(("three lines", sentences[index - 2:index + 1]))
    return found


@functools.cache
def quotation_marks(language):
    """The opening and closing quotation marks of `language`, and those of a quotation inside one,
    as the locale data of ICU (the Common Locale Data Repository's) gives them; None without it."""
    name = ctypes.util.find_library("icui18n")
    if not name:
        return None
    library = ctypes.CDLL(name)
    version = re.search(r"\.so\.(\d+)", name) or re.search(r"(\d+)", name)
    suffix = f"_{version.group(1)}" if version else ""
    open_data = getattr(library, f"ulocdata_open{suffix}")
    open_data.restype = ctypes.c_void_p
    open_data.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    delimiter = getattr(library, f"ulocdata_getDelimiter{suffix}")
    delimiter.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int,
                          ctypes.POINTER(ctypes.c_int)]
    close_data = getattr(library, f"ulocdata_close{suffix}")
    close_data.argtypes = [ctypes.c_void_p]
    status = ctypes.c_int(0)
    data = open_data(language.encode(), ctypes.byref(status))
    marks = []
    for kind in range(4):
        buffer = ctypes.create_string_buffer(32)
        length = delimiter(data, kind, buffer, 16, ctypes.byref(status))
        marks.append(buffer.raw[:2 * length].decode("utf-16-le"))
    close_data(data)
    return tuple(marks) if status.value <= 0 and all(marks) else None


# What a word processor's autocorrection makes of what is typed: a quotation in straight quotes, an
# apostrophe between letters, three full stops, a hyphen between spaces, and the signs typed as
# letters in brackets.
DOUBLE_QUOTED = re.compile(r'(?<![\w"])"([^"\s](?:[^"]*[^"\s])?)"(?![\w"])')
SINGLE_QUOTED = re.compile(r"(?<![\w'])'([^'\s](?:[^']*[^'\s])?)'(?![\w'])")
APOSTROPHE = re.compile(r"(?<=\w)'(?=\w)")
SPACED_HYPHEN = re.compile(r"(?<=\w )-(?= \w)")
TYPED_SIGNS = {"...": "\u2026", "(c)": "\u00a9", "(C)": "\u00a9", "(tm)": "\u2122",
               "(TM)": "\u2122", "(r)": "\u00ae", "(R)": "\u00ae"}
# French sets a no-break space inside its guillemets, as its autocorrection writes them.
INSIDE_GUILLEMETS = {"fr": "\u00a0"}


def autocorrected(line, language):
    """`line` as a word processor of `language` writes it as it is typed: the quotation marks of
    the language's convention, the apostrophe of typography, the ellipsis, the en dash and the
    signs; the line itself where nothing of it is typed so, or no convention is known."""
    marks = quotation_marks(language.split("_")[0] if language != "zh_TW" else language)
    if not marks:
        return line
    space = INSIDE_GUILLEMETS.get(language, "")
    line = APOSTROPHE.sub("\u2019", line)
    line = DOUBLE_QUOTED.sub(lambda m: f"{marks[0]}{space}{m.group(1)}{space}{marks[1]}", line)
    line = SINGLE_QUOTED.sub(lambda m: f"{marks[2]}{m.group(1)}{marks[3]}", line)
    line = SPACED_HYPHEN.sub("\u2013", line)
    for typed, sign in TYPED_SIGNS.items():
        line = line.replace(typed, sign)
    return line


def drawn_texts(rng, language):
    """PER_KIND texts of each kind of `language`, from its pages in the order that `rng` draws
    them, a text of each kind at most from each page; and TYPED_PER_KIND more of each kind as a
    word processor writes them, of those that it writes with signs of typography (the pages' prose
    as groff sets it seldom holds those signs)."""
    pages = sorted((PAGES / language).glob("man*/*.gz"))
    rng.shuffle(pages)
    wanted = {"line": PER_KIND, "three lines": PER_KIND, "paragraph": PER_KIND}
    typed = dict.fromkeys(wanted, TYPED_PER_KIND)
    texts = []
    for path in pages:
        if not any(wanted.values()) and not any(typed.values()):
            break
        found = page_texts(path)
        rng.shuffle(found)
        for kind in wanted:
            if wanted[kind] and (lines := next((t for k, t in found if k == kind), None)):
                texts.append(lines)
                wanted[kind] -= 1
            if typed[kind] and (written := next(
                    (w for k, t in found if k == kind
                     and (w := [autocorrected(line, language) for line in t]) != t), None)):
                texts.append(written)
                typed[kind] -= 1
    return texts


def holds(lines, encoding, language):
    """Whether `encoding` writes the text of `lines` as a text of `language` is written in it."""
    if encoding in EAST_ASIAN or language in EAST_ASIAN_LANGUAGES and encoding != "utf-8":
        if language not in EAST_ASIAN.get(encoding, ()):
            return False
    text = "\n".join(lines)
    if encoding == "gb18030":
        # GB18030 writes every character, the most of them in sequences of four bytes that map
        # Unicode; its own characters are those of GBK.
        return writes(text, "gbk")
    if encoding == "cp949":
        # What pages declare as euc-kr is Windows' code page 949, which writes every syllable.
        try:
            return text.encode("cp949").decode("cp949") == text
        except UnicodeError:
            return False
    return encoding == "utf-8" or writes(text, encoding)


# road: file name, and the file's text of the lines, the encoding's declared name and the near one
ROADS = {
    "text": ("text.txt", lambda lines, own, near: "\n".join(lines) + "\n"),
    "markdown": ("text.md", lambda lines, own, near: "\n\n".join(lines) + "\n"),
    "page": ("page.html", lambda lines, own, near: page(lines)),
    "declared page": ("page.html", lambda lines, own, near: page(lines, own)),
    "near declared page": ("page.html", lambda lines, own, near: page(lines, near)),
}


def cases(seed):
    """(row, road, file name, source text, bytes, lines as the road reads them) of each text in
    each encoding that holds it on each road. Each language draws with a generator of its own, so
    that a change of one changes no other."""
    for language in LANGUAGES:
        rng = random.Random(f"{seed} {language}")
        for lines in drawn_texts(rng, language):
            for encoding, (own, near) in ENCODINGS.items():
                if not holds(lines, encoding, language):
                    continue
                for road, (file_name, make) in ROADS.items():
                    source = make(lines, own, near)
                    read = [as_markdown(line) for line in lines] if road == "markdown" else lines
                    yield (f"{language} {encoding}", road, file_name, source,
                           encoded(source, encoding), read)


def pending_word(row, lines):
    """The word of PENDING that the text of `lines` of the row `row` holds, or None."""
    language = row.split()[0]
    return next((word for (pending, word) in PENDING
                 if pending == language and any(word in line.split() for line in lines)), None)


def measured(table, trips):
    """The texts read right, the figures of each row, [readings without their own declaration,
    read right by the program, by the detector, misread without a warning], the failures of the
    whole rule, and the figures of the right readings warned of (warnings)."""
    paths = [path for _, path in trips if path]
    found = iter(json.loads(program.judge(READ_PARAGRAPHS, *paths)) if paths else [])
    detector = Detector()
    figures = collections.defaultdict(lambda: [0, 0, 0, 0])
    failures = []
    total_right = 0
    readings = []
    # road and row: [read right, of those warned of a doubt, right after a declaration given up]
    shares = {"road": collections.defaultdict(lambda: [0, 0, 0]),
              "row": collections.defaultdict(lambda: [0, 0, 0])}
    # word of PENDING: whether a text that holds it was misread
    pending_misread = {}
    for (row, road, _, source, data, lines), (log, path) in zip(table, trips):
        name = f"{row} {road}: {lines!r}"
        if not path:
            failures.append(f"{name} not imported: {log[-200:]}")
        paragraphs = {normal(paragraph) for paragraph in next(found)} if path else set()
        right, silent, found_failures = judged(name, lines, paragraphs, log,
                                               road == "declared page")
        failures += found_failures
        total_right += right
        readings.append((right, warned(log)))
        if VERBOSE and right and warned(log):
            print(f"warned: {name}: {charset_warnings(log)}")
        for kind, key in (("road", road), ("row", row)):
            share = shares[kind][key]
            share[0] += right
            share[1] += right and doubted(log)
            share[2] += right and GIVEN_UP in log
        figures[row][3] += silent
        # A wrong declaration is followed unless its reading is far less likely than another, and
        # never given up for a reading that reads a sign as a letter (the apostrophe of typography
        # of windows-1252 is the "í" of Mac Roman and Mac Central European): it may be kept, with
        # the warning, where the detector, which reads no declaration, reads the bytes right. The
        # rows weigh the texts that the program reads as the detector does, undeclared.
        if road in ("declared page", "near declared page"):
            continue
        word = pending_word(row, lines)
        if word:
            pending_misread[word] = pending_misread.get(word, False) or not right
            if not right:
                continue
        figures[row][0] += 1
        figures[row][1] += right
        detected = detector.name(data)
        reading = decoded(data, detected) if detected else None
        figures[row][2] += reading is not None and normal(reading) == normal(source)
    for row, (count, right, detector_right, _) in sorted(figures.items()):
        if right < detector_right:
            failures.append(f"{row}: {right} of {count} right, the detector {detector_right}")
    failures += [f"the texts that hold {word!r} read right now: take it out of PENDING"
                 for word, misread in pending_misread.items() if not misread]
    doubts = sum(figures[1] for figures in shares["road"].values())
    if doubts > MOST_WARNED * total_right:
        failures.append(f"{doubts} of {total_right} right readings warned of a doubt")
    return total_right, figures, failures, warnings(readings, shares)


def warnings(readings, shares):
    """The figures of the right readings warned of: all, and those warned of a doubt by road and by
    row, the share of each. A wrong declaration given up for the right reading is said as it must
    be, and counted apart: it is no doubt of the reading."""
    def part(right, doubts, *_):
        return f"{doubts} of {right} ({100 * doubts / max(right, 1):.1f}%)"
    right = sum(figures[0] for figures in shares["road"].values())
    doubts = sum(figures[1] for figures in shares["road"].values())
    given_up = sum(figures[2] for figures in shares["road"].values())
    roads = ", ".join(f"{road} {part(*figures)}" for road, figures in shares["road"].items())
    rows = ", ".join(f"{row} {part(*figures)}" for row, figures in sorted(
        shares["row"].items(), key=lambda item: (-item[1][1], item[0])) if figures[1])
    return (f"{warned_share(readings)}; warned of a doubt {part(right, doubts)}: {roads}; "
            f"right readings that give a wrong declaration up, and say so: {given_up}\n"
            f"rows whose right readings are warned of a doubt: {rows or 'none'}")


class ManualPageTextsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_each_row_reads_as_many_right_as_the_detector_and_warns_of_each_misreading(self):
        self.assertTrue(shutil.which("groff"), "no groff to render the manual pages")
        self.assertTrue(list(PAGES.glob("de/man*/*.gz")), "no translated manual pages")
        table = list(cases(SEED))
        self.assertGreater(len({row.split()[0] for row, *_ in table}), 20,
                           "too few languages have manual pages")
        trips = imported_in_batches(self.folder, [(case[2], case[4]) for case in table])
        right, figures, failures, share = measured(table, trips)
        below = sum(row_right < detector for _, row_right, detector, _ in figures.values())
        compared = sum(count for count, *_ in figures.values())
        print(f"{len(table)} readings in {len(figures)} rows: {right} right; without their own "
              f"declaration {sum(r for _, r, _, _ in figures.values())} of {compared} right, "
              f"the detector {sum(d for _, _, d, _ in figures.values())}; {below} rows below the "
              f"detector, {sum('under its own declaration' in f for f in failures)} misread under "
              f"their own declaration, {sum(silent for *_, silent in figures.values())} misread "
              f"without a warning; {share}")
        if VERBOSE:
            for row, (count, row_right, detector, silent) in sorted(figures.items()):
                print(f"{row}: {count} readings, {row_right} right, uchardet {detector}, "
                      f"{silent} misread without a warning")
        self.assertEqual(failures, [], "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
