"""Texts drawn at random from the translated messages of the message catalogs that the system's
packages install (as catalog_texts_test draws them, from the packages that the language tables
never learn from), through the program, for what real texts and pages hold: stray NULs and other controls in texts of many encodings, on the text, Markdown and
HTML roads, and sources that are mostly no text; East Asian, Thai and other texts holding words of
another script (drawn from other catalogs: common words, names of products and formats, accented
words) under their own declaration by any of the names that pages give it, under a wrong one and
without one (on the text, Markdown and HTML roads, and one in CSV_TURN as a CSV file too); short UTF-16 without a byte order mark holding characters beyond the first plane,
UTF-16 as the tools of Windows write it, and UTF-32 with its mark. The cases are drawn, not
chosen, so that they reach what no table of cases names. Of the right readings of each test, at
most MOST_WARNED may be warned of a doubt (a guess, or a declaration followed that may misread); a
wrong declaration given up must be said, and is none.

The texts are drawn with a fixed seed; DRAWN_TEXTS_SEED picks another, and DRAWN_TEXTS_VERBOSE=1
prints each item's figures."""

import collections
import concurrent.futures
import html
import json
import os
import pathlib
import random
import re
import shutil
import tempfile
import unicodedata
import unittest

import program
from catalog_texts_test import (ENCODINGS, LOCALES, MESSAGE, as_markdown, catalog_entries,
                                catalog_messages, held_out_catalogs, writes)
from legacy_texts import (CSV_TURN, DOUBT, MOST_WARNED, READ_PARAGRAPHS, WARNINGS, Detector,
                          OnRoads, charset_warnings, csv_fields, decoded, doubted, encoded,
                          left_out, markdown_file, normal, read_back, text_file, warned_share)
from legacy_texts import warned as warned_of_doubt
from program import EXPORT, IMPORT, JSON, WORD

SEED = int(os.environ.get("DRAWN_TEXTS_SEED", "114"))
VERBOSE = os.environ.get("DRAWN_TEXTS_VERBOSE") == "1"

# The controls that a reader leaves out of a text: every C0 control but tab, the line and page
# ends and ESC, which starts the shifts of the ISO-2022 encodings.
CONTROLS = [chr(c) for c in range(0x20) if not 0x09 <= c <= 0x0D and c != 0x1B]
NOT_TEXT = 31003
# The warnings of a misreading: of an encoding guessed, of a declaration not followed, and of
# bytes that the encoding does not read.
SAID = WARNINGS + ("does not read are U+FFFD",)
# Encodings that shift between character sets by escapes or tokens, in which a control cannot
# stand at any place.
SHIFTING = {"hz", "iso2022_jp", "iso2022_kr", "ISO-2022-CN"}

# East Asian encodings, their declared names and the catalogs' languages that they write.
EAST_ASIAN = [("shift_jis", "shift_jis", "ja"), ("euc_jp", "euc-jp", "ja"),
              ("gb18030", "gb18030", "zh_CN"), ("gbk", "gbk", "zh_CN"),
              ("big5", "big5", "zh_TW"), ("big5", "big5", "zh_HK"), ("euc_kr", "euc-kr", "ko"),
              ("EUC-TW", "euc-tw", "zh_TW")]
EAST_ASIAN_LANGUAGES = {language for _, _, language in EAST_ASIAN}
# The other rows of the catalogs' table, but those of the shifting encodings.
ONE_BYTE = [(encoding, declared, language) for (encoding, declared), languages in ENCODINGS.items()
            if encoding not in SHIFTING | {encoding for encoding, _, _ in EAST_ASIAN}
            for language in languages]
# Wrong declarations that pages carry: the declared name over the bytes of the encoding.
WRONG_OVER = [(entry, wrong) for entry in EAST_ASIAN
              for wrong in ("windows-1252", "iso-8859-1")] + [
    (("koi8_r", "koi8-r", "ru"), "windows-1251"), (("koi8_r", "koi8-r", "bg"), "windows-1251"),
    (("cp1251", "windows-1251", "ru"), "koi8-r"), (("cp1251", "windows-1251", "uk"), "koi8-r"),
    (("cp1251", "windows-1251", "bg"), "koi8-r"), (("gb18030", "gb18030", "zh_CN"), "big5")]
# The rows of the encodings of seven bits a byte.
SEVEN_BIT = [(encoding, declared, language) for (encoding, declared), languages in ENCODINGS.items()
             if encoding in SHIFTING for language in languages]
# Rows read without a declaration: the East Asian ones, and those of the rarer encodings and the
# escapes of ISO-2022-CN, with words of another script.
UNDECLARED = EAST_ASIAN + [
    ("iso8859_3", "iso-8859-3", "mt"), ("iso8859_3", "iso-8859-3", "eo"),
    ("iso8859_4", "iso-8859-4", "lt"), ("iso8859_4", "iso-8859-4", "lv"),
    ("iso8859_13", "iso-8859-13", "lt"), ("iso8859_13", "iso-8859-13", "lv"),
    ("mac_latin2", "x-mac-ce", "pl"), ("mac_latin2", "x-mac-ce", "cs"),
    ("tis_620", "tis-620", "th"), ("cp874", "windows-874", "th"),
    ("iso8859_11", "iso-8859-11", "th"), ("ISO-2022-CN", "iso-2022-cn", "zh_CN"),
    ("iso2022_jp", "iso-2022-jp", "ja"), ("iso2022_kr", "iso-2022-kr", "ko")]
# The rows that the README says read fewer right than the detector in some draws, whose misreadings
# are held to their warnings alone.
FEWER_RIGHT = {"mt iso8859_3", "lt iso8859_4", "lv iso8859_4", "lt iso8859_13", "lv iso8859_13",
               "pl mac_latin2", "cs mac_latin2"}
# Characters beyond the first plane, by blocks that Unicode assigned long ago: emoji, pictographs,
# ideographs of the second plane, mathematical letters, Gothic.
ASTRAL = [(0x1F600, 0x1F64F), (0x1F680, 0x1F6C5), (0x1F300, 0x1F5FF), (0x20000, 0x2A6D6),
          (0x1D400, 0x1D7FF), (0x10330, 0x1034A)]
# The languages whose words the short wide texts hold.
WIDE_LANGUAGES = ["de", "fr", "pl", "ru", "el", "he", "ar", "ja", "zh_CN", "ko", "th", "vi"]

# Other names that pages declare an encoding by, which name it or a wider one: the names of
# Windows and of older pages.
LABELS = {"gbk": ["gb2312", "GBK", "x-gbk"], "euc-kr": ["ks_c_5601-1987", "EUC-KR"],
          "shift_jis": ["Shift_JIS", "x-sjis", "windows-31j"], "euc-jp": ["EUC-JP"],
          "tis-620": ["TIS-620", "windows-874"], "windows-874": ["tis-620", "iso-8859-11"],
          "iso-8859-1": ["latin1", "ISO-8859-1"], "windows-1251": ["cp1251"],
          "iso-8859-9": ["latin5"]}
# Korean particles, which follow a word written in Latin letters without a space ("Linux에서").
PARTICLES = ["은", "는", "이", "가", "을", "를", "와", "과", "에서", "의", "로", "에", "도"]
# Chinese conjunctions, which join two words written in Latin letters without spaces
# ("Python和Java").
CONJUNCTIONS = {"zh_CN": ["和", "与", "或"], "zh_TW": ["和", "與", "或"], "zh_HK": ["和", "與", "或"]}

# A declaration of a page's encoding, as pages write it.
DECLARATIONS = [
    lambda name: f'<html><head><meta charset="{name}">',
    lambda name: ('<html><head><meta http-equiv="Content-Type" '
                  f'content="text/html; charset={name}">'),
    lambda name: f'<?xml version="1.0" encoding="{name}"?>\n<html><head>']


def page(lines, declaration=None):
    start = declaration or "<html><head>"
    return (f"{start}<title>t</title></head><body>"
            + "".join(f"<p>{html.escape(line, quote=False)}</p>\n" for line in lines)
            + "</body></html>\n")


# road: file name, and the file's text of the lines
ROADS = {"text": ("text.txt", text_file), "markdown": ("text.md", markdown_file),
         "page": ("page.html", page)}


def read_as(road, lines):
    return [as_markdown(line) for line in lines] if road == "markdown" else lines


# The vowels of Thai written before the consonant that they follow, and the ones written after it
# that are no marks.
THAI_BEFORE = "เแโใไ"
THAI_AFTER = "ะาำๅ"


def in_word(character):
    """Whether `character` is a letter or digit of a script that parts its words by spaces."""
    return character.isalnum() and ord(character) < 0x0E00


def in_katakana(character):
    """Whether `character` is one of a word of katakana: a letter of it or the mark that lengthens
    a vowel, not the dot that parts two words of it."""
    return "\u30A1" <= character <= "\u30FF" and character != "\u30FB"


class Catalogs:
    """The messages of each language, read once; words of the Latin and Cyrillic scripts drawn
    from them; and English sentences, the catalogs' sources."""

    # The names of products and formats, as technical writing has them, are of mixed case or
    # hold digits ("GnuPG", "iPod", "IPv6", "MP3").
    # Whole words alone, none cut at its twelfth letter.
    WORD = {"latin": re.compile(r"\b(?:[A-Za-z][a-z]{2,11}|[A-Z]{2,6})\b"),
            "name": re.compile(r"\b(?:[a-z]+[A-Z]|[A-Z][a-z]+[A-Z]|[A-Z][A-Za-z]*[0-9])[A-Za-z0-9]*\b"),
            "accented": re.compile(r"\w*[À-ɏ]\w*"), "cyrillic": re.compile(r"\b[Ѐ-ӿ]{3,12}\b")}
    LANGUAGES = {"latin": ["fr"], "name": ["fr"], "accented": ["de", "fr", "pl", "cs", "tr"],
                 "cyrillic": ["ru", "uk", "bg"]}

    def __init__(self):
        self.messages = {}
        self.words = {}

    def of(self, language):
        if language not in self.messages:
            self.messages[language] = catalog_messages(language)
        return self.messages[language]

    def english(self):
        """The sources of the messages of the French catalogs that the language tables never
        learnt from: English sentences written by others, but those that the catalogs that they
        learnt from write too."""
        def found(paths):
            sources = (" ".join(source.split()) if isinstance(source, str) else ""
                       for source, _ in catalog_entries(paths))
            return {text for text in sources
                    if MESSAGE.fullmatch(text) and text.isascii() and " " in text}

        if "en" not in self.messages:
            held_out, learnt = held_out_catalogs("fr")
            self.messages["en"] = sorted(found(held_out) - found(learnt))
        return self.messages["en"]

    def word(self, rng, kind):
        if kind not in self.words:
            words = set()
            for language in self.LANGUAGES[kind]:
                for message in (self.english() if kind in ("latin", "name")
                                else self.of(language)):
                    words.update(self.WORD[kind].findall(message))
            self.words[kind] = sorted(word for word in words if len(word) <= 14)
        return rng.choice(self.words[kind])

    def draw(self, rng, language, encoding, count):
        """`count` messages of `language` that `encoding` writes, or fewer where it writes fewer."""
        messages = self.english() if language == "en" else self.of(language)
        drawn = []
        for message in rng.sample(messages, min(len(messages), 40 * count)):
            if writes(message, encoding):
                drawn.append(message)
                if len(drawn) == count:
                    break
        return drawn

    def mixed_lines(self, rng, language, encoding):
        """One to three messages of `language` with words of another script in them (mixed), or
        None where `encoding` does not write them all."""
        lines = [self.mixed(rng, line, encoding, language)
                 for line in self.draw(rng, language, encoding, rng.randint(1, 3))]
        return lines if lines and all(writes(line, encoding) for line in lines) else None

    def mixed(self, rng, line, encoding, language):
        """`line` with one or two words of another script that `encoding` writes in it (in Chinese
        a quarter of the time two words of Latin letters and a conjunction between them, as in
        "Python和Java"): where a word starts (in Korean half the time with a particle after it, as
        in "Linux에서"), between two characters of a language that writes no spaces but next to
        no word of another script and inside no word of katakana, and in Thai between spaces
        where a syllable ends."""
        # Big5 writes Cyrillic only in an extension that its readers read otherwise.
        kinds = (["latin", "name", "accented"] + (["cyrillic"] if encoding != "big5" else [])
                 if language in EAST_ASIAN_LANGUAGES else ["latin", "name"])
        for _ in range(rng.randint(1, 2)):
            for _ in range(8):
                word = self.word(rng, rng.choice(kinds))
                if writes(word, encoding):
                    break
            else:
                continue
            if language in CONJUNCTIONS and word.isascii() and rng.random() < 0.25:
                word += rng.choice(CONJUNCTIONS[language]) + self.word(rng, rng.choice(["latin",
                                                                                        "name"]))
            if language in ("ja", "zh_CN", "zh_TW", "zh_HK"):
                # Between two characters of the script, as writers glue a word of another to
                # them; not right next to a word of a script that parts its words by spaces,
                # which no writer glues another word to, nor inside a word of katakana.
                places = [i for i in range(len(line) + 1) if not (
                    (0 < i and in_word(line[i - 1])) or (i < len(line) and in_word(line[i]))
                    or (0 < i < len(line) and in_katakana(line[i - 1]) and in_katakana(line[i])))]
                if not places:
                    continue
                at = rng.choice(places)
                line = line[:at] + word + line[at:]
            elif language == "th":
                # Between spaces where a syllable ends: not after a vowel written before its
                # consonant, nor before a vowel or tone written after or over one.
                at = rng.choice([i for i in range(len(line) + 1) if not (
                    (0 < i and (line[i - 1] in THAI_BEFORE or in_word(line[i - 1])))
                    or (i < len(line) and (unicodedata.category(line[i]) == "Mn"
                                           or line[i] in THAI_AFTER or in_word(line[i]))))])
                line = line[:at] + " " + word + " " + line[at:]
            else:
                spaces = [0] + [m.end() for m in re.finditer(" ", line)]
                at = rng.choice(spaces)
                if language == "ko" and rng.random() < 0.5:
                    word += rng.choice(PARTICLES)
                line = line[:at] + word + " " + line[at:]
        return " ".join(line.split())


def with_controls(rng, line, runs):
    """`line` with `runs` runs of one to four stray controls at random places (NULs half of
    them), and how many it holds."""
    count = 0
    for _ in range(runs):
        run = "".join("\0" if rng.random() < 0.5 else rng.choice(CONTROLS)
                      for _ in range(rng.randint(1, 4)))
        at = rng.randint(1, max(1, len(line) - 1))
        line, count = line[:at] + run + line[at:], count + len(run)
    return line, count


# The tables of the items: name: (file name, bytes, expectation), each expectation a tuple whose
# first element says its kind.
def stray_controls(rng, catalogs, count):
    """Texts of many encodings with runs of stray controls in them, padded with NULs to a block,
    and English pages with runs of junk: each must read as the same text without them, with a
    warning that counts them. Each case expects ("same", the bytes without the controls, the
    number of controls, the lines as the road reads them)."""
    table = {}
    # VISCII writes six letters of Vietnamese in the bytes of controls.
    rows = [row for row in ONE_BYTE if row[0] != "VISCII"] + [
        entry for entry in EAST_ASIAN if entry[0] != "EUC-TW"] + [
        ("utf-8", "utf-8", language) for language in ("fr", "de", "ru", "ja", "el", "ar")]
    while len(table) < count:
        form = rng.choice(["runs", "runs", "block", "english"])
        encoding, declared, language = rng.choice(rows)
        if form == "english":
            encoding, declared, language = "ascii", "us-ascii", "en"
        lines = catalogs.draw(rng, language, encoding,
                              rng.randint(3, 8) if form == "english" else rng.randint(1, 3))
        if not lines:
            continue
        road = rng.choice(list(ROADS) + ["declared page"])
        file_name, make = ROADS["page" if road == "declared page" else road]
        declaration = rng.choice(DECLARATIONS)(declared) if road == "declared page" else None
        clean = encoded(make(lines, declaration) if road.endswith("page") else make(lines),
                        encoding)
        if form == "block":
            block = rng.choice([128, 512, 4096])
            padding = block - len(clean) % block
            table[f"{language} {encoding} {road} padded to {block}: {lines!r}"] = (
                file_name, clean + b"\0" * padding, ("same", clean, padding, read_as(road, lines)))
            continue
        strewn, controls = [], 0
        for index, line in enumerate(lines):
            # A run in 30 characters or so at most, and one in the text at least.
            line, added = with_controls(rng, line, rng.randint(
                0 if index else 1, 1 + len(line) // 30))
            strewn.append(line)
            controls += added
        if not controls:
            continue
        text = make(strewn, declaration) if road.endswith("page") else make(strewn)
        table[f"{language} {encoding} {road} with {controls} controls: {strewn!r}"] = (
            file_name, encoded(text, encoding),
            ("same", clean, controls, read_as("page" if road.endswith("page") else road, lines)))
    return table


def no_text(rng, catalogs, count):
    """Random bytes, and a message with junk after each of its characters: mostly no text. The
    message is refused as such on every road; random bytes are refused, or read with the guess's
    warning where an encoding that gives most bytes a letter (VISCII) reads them as few controls
    and no language (a text that no encoding reads as a language is read with that warning), but
    never read silently."""
    table = {}
    while len(table) < count:
        file_name = rng.choice(["source.txt", "source.md", "source.html"])
        if rng.random() < 0.5:
            data = rng.randbytes(rng.randint(256, 4096))
            table[f"{len(data)} random bytes as {file_name} ({data[:12]!r})"] = (
                file_name, data, ("refused", "or guessed"))
            continue
        # Bits of a text between runs of junk longer than they are, as the strings of a program.
        line, junk = rng.choice(catalogs.english()), ""
        while line:
            cut = rng.randint(1, 6)
            junk += line[:cut] + "".join(rng.choice(CONTROLS) for _ in range(rng.randint(7, 12)))
            line = line[cut:]
        table[f"{junk!r} as {file_name}"] = (file_name, junk.encode(), ("refused",))
    return table


def declared(rng, catalogs, count, wrong):
    """East Asian texts and those of other encodings holding words of another script, each as a
    page under a declaration: its own (expecting ("right",)), or, with `wrong`, a wrong one that
    pages carry (expecting ("right or warned",))."""
    table = {}
    while len(table) < count:
        if wrong:
            (encoding, own, language), name = rng.choice(WRONG_OVER)
        else:
            encoding, own, language = rng.choice(EAST_ASIAN + EAST_ASIAN + ONE_BYTE + SEVEN_BIT)
            name = rng.choice([own] + LABELS.get(own, []))
        lines = catalogs.mixed_lines(rng, language, encoding)
        if lines is None:
            continue
        declaration = rng.choice(DECLARATIONS)
        table[f"{language} {encoding} under {name}: {lines!r}"] = (
            "page.html", encoded(page(lines, declaration(name)), encoding),
            ("right or warned" if wrong else "right", lines))
    return table


def undeclared(rng, catalogs, per_row):
    """Texts of East Asian and rarer encodings holding words of another script, without a
    declaration, on each road: each expects ("row", row, the lines), which the row's texts hold to
    the detector."""
    table = {}
    for encoding, _, language in UNDECLARED:
        drawn = 0
        for _ in range(4 * per_row):
            if drawn == per_row:
                break
            lines = catalogs.mixed_lines(rng, language, encoding)
            if lines is None:
                continue
            drawn += 1
            for road, (file_name, make) in ROADS.items():
                table[f"{language} {encoding} {road}: {lines!r}"] = (
                    file_name, encoded(make(lines), encoding),
                    ("row", f"{language} {encoding}", read_as(road, lines)))
            if drawn % CSV_TURN == 1 and csv_fields(lines) is not None:
                table[f"{language} {encoding} csv: {lines!r}"] = (
                    "table.csv", encoded(text_file(lines), encoding),
                    ("row", f"{language} {encoding}", csv_fields(lines)))
    return table


def astral(rng):
    while True:
        start, end = rng.choice(ASTRAL)
        character = chr(rng.randint(start, end))
        if unicodedata.category(character) != "Cn":
            return character


def wide(rng, catalogs, count):
    """Short UTF-16 of either order without a mark holding characters beyond the first plane,
    UTF-32 of either order with its mark, and texts as the tools of Windows write them, in UTF-16
    of little-endian order with lines ended by CR LF, with its mark or, for the languages whose
    texts hold spaces, without one, on each road: each expects ("right", the lines)."""
    table = {}
    while len(table) < count:
        form = rng.choice(["utf-16-le", "utf-16-be", "utf-32-le", "utf-32-be", "windows"])
        language = rng.choice(WIDE_LANGUAGES)
        marked = rng.random() < 0.5 or language in ("ja", "zh_CN", "th")
        if form == "windows":
            lines = catalogs.draw(rng, language, "utf-8", rng.randint(1, 3))
        elif form.startswith("utf-16"):
            if rng.random() < 0.25:
                # Without a letter of the first plane, only emoji among them tell UTF-16.
                lines = ["".join(chr(rng.randint(0x1F600, 0x1F64F))
                                 for _ in range(rng.randint(1, 3)))]
            else:
                words = rng.choice(catalogs.of(language)).split()
                start = rng.randrange(len(words))
                line = " ".join(words[start:start + rng.randint(1, 3)])[:16]
                for _ in range(rng.randint(1, 2)):
                    at = rng.randint(0, len(line))
                    line = line[:at] + astral(rng) + line[at:]
                lines = [" ".join(line.split())]
        else:
            lines = catalogs.draw(rng, language, "utf-8", rng.randint(1, 3))
            if rng.random() < 0.5:
                lines[0] += " " + astral(rng)
        road = rng.choice(list(ROADS))
        file_name, make = ROADS[road]
        text = make(lines)
        if road == "text" and rng.random() < 0.5:
            text = text.rstrip("\n")
        mark = {"utf-32-le": b"\xff\xfe\0\0", "utf-32-be": b"\0\0\xfe\xff"}.get(form, b"")
        if form == "windows":
            text = text.replace("\n", "\r\n")
            form, mark = "utf-16-le", b"\xff\xfe" if marked else b""
            name = f"{'marked' if marked else 'unmarked'} windows {road}"
        else:
            name = f"{form} {road}"
        table[f"{name}: {lines!r}"] = (file_name, mark + text.encode(form),
                                       ("right", read_as(road, lines)))
    return table


class DrawnTextReadingsTest(unittest.TestCase):
    catalogs = Catalogs()

    def setUp(self):
        self.assertTrue(list(LOCALES.glob("*/LC_MESSAGES/*.mo")), "no message catalogs")
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        # Each item draws with a generator of its own, so that a change of one changes no other.
        self.rng = random.Random(f"{SEED} {self.id().rsplit('.', 1)[-1]}")

    def trip(self, index, file_name, data):
        """The code of the import of `data` as `file_name`, its log, and the paragraphs of the
        document that its model exports, or None where it is refused."""
        folder = self.folder / str(index)
        folder.mkdir()
        (folder / file_name).write_bytes(data)
        imported = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                    "src_path": folder / file_name,
                                    "dst_path": folder / "model.json"})
        if imported["retCode"] != 0:
            return imported["retCode"], imported["retMsg"], None
        exported = program.respond({"doc_type": WORD, "cmd_type": EXPORT,
                                    "src_path": folder / "model.json",
                                    "dst_path": folder / "out.docx"})
        self.assertEqual(exported["retCode"], 0, exported)
        return 0, imported["retMsg"], folder / "out.docx"

    def read(self, sources):
        """(code, log, paragraphs or None) of each (file name, bytes) of `sources`; of a CSV file,
        (0 or None where it is refused, log, cells or None)."""
        tables = [i for i, (file_name, _) in enumerate(sources) if file_name.endswith(".csv")]
        cells = dict(zip(tables, read_back(self.folder / "tables", [sources[i] for i in tables])))
        with concurrent.futures.ThreadPoolExecutor(min(8, os.cpu_count() or 2)) as jobs:
            trips = dict(zip(
                [i for i in range(len(sources)) if i not in cells],
                jobs.map(lambda i: self.trip(i, *sources[i]),
                         [i for i in range(len(sources)) if i not in cells])))
        paths = [path for _, _, path in trips.values() if path]
        found = iter(json.loads(program.judge(READ_PARAGRAPHS, *paths)) if paths else [])
        read = {i: (code, log, [normal(p) for p in next(found)] if path else None)
                for i, (code, log, path) in trips.items()}
        read.update({i: (None if texts is None else 0, log,
                         None if texts is None else [normal(text) for text in texts])
                     for i, (log, texts) in cells.items()})
        return [read[i] for i in range(len(sources))]

    def check(self, table):
        """The failures of the cases of `table`, and prints the item's figures."""
        names = list(table)
        sources = [table[name][:2] for name in names]
        references = [(table[name][0], table[name][2][1]) for name in names
                      if table[name][2][0] == "same"]
        results = self.read(sources + references)
        cleans = dict(zip([name for name in names if table[name][2][0] == "same"],
                          results[len(sources):]))
        detector = Detector()
        failures = []
        figures = collections.Counter()
        rows = collections.defaultdict(lambda: [0, 0, 0])
        doubts = []
        doubted_right = 0
        on_roads = OnRoads()  # of each row's bytes as a text and as a CSV file
        for name, (code, log, paragraphs) in zip(names, results):
            kind, *expected = table[name][2]
            warned = any(warning in log for warning in SAID)
            if kind == "refused":
                guessed = code == 0 and expected == ["or guessed"] and DOUBT in log
                figures["refused" if code == NOT_TEXT else "guessed" if guessed else "read"] += 1
                if code != NOT_TEXT and not guessed:
                    failures.append(f"{name}: answered {code}, not {NOT_TEXT}"
                                    + (", and read with no guess's warning" if code == 0 else ""))
                continue
            if paragraphs is None:
                failures.append(f"{name}: refused, {code}: {log[-200:]}")
                continue
            if kind == "same":
                _, _, clean = cleans[name]
                count = expected[1]
                said = left_out(count) in log
                # A text that reads wrong without them too is held to its warning.
                lines = [normal(line) for line in expected[2]]
                same = paragraphs == clean or all(line in paragraphs for line in lines) or (
                    clean is not None and not all(line in clean for line in lines) and warned)
                figures["same" if same else "changed"] += 1
                figures["said" if said else "unsaid"] += 1
                if not same:
                    failures.append(f"{name}: read as {paragraphs}, without them as {clean}")
                if not said:
                    failures.append(f"{name}: no warning of {count} controls left out")
                continue
            lines = [normal(line) for line in expected[-1]]
            right = all(line in paragraphs for line in lines)
            figures["right" if right else "warned" if warned else "silent"] += 1
            doubts.append((right, warned_of_doubt(log)))
            doubted_right += right and doubted(log)
            if VERBOSE and right and warned_of_doubt(log):
                print(f"right but warned: {name}: {charset_warnings(log)}")
            if kind == "right" and not right:
                failures.append(f"{name}: read as {paragraphs}")
            elif not right and not warned:
                failures.append(f"{name}: misread without a warning as {paragraphs}")
            if kind == "row":
                file_name, data, _ = table[name]
                # A CSV file reads as the same bytes do as a text, and is warned alike.
                if file_name in ("text.txt", "table.csv"):
                    on_roads.add(data, file_name, right, warned)
                detected = detector.name(data)
                reading = decoded(data, detected) if detected else None
                row = rows[expected[0]]
                row[0] += 1
                row[1] += right
                row[2] += reading is not None and all(line in normal(reading) for line in lines)
        failures += [f"{data!r}: right and warned as a text and as a CSV file {readings}"
                     for data, readings in on_roads.apart()]
        for row, (texts, right, detector_right) in sorted(rows.items()):
            if VERBOSE:
                print(f"{row}: {texts} texts, {right} right, uchardet {detector_right}")
            if right < detector_right and row not in FEWER_RIGHT:
                failures.append(f"{row}: {right} of {texts} right, the detector {detector_right}")
        if figures["right"]:
            print(f"{self.id()}: {warned_share(doubts)}")
        if doubted_right > MOST_WARNED * figures["right"]:
            failures.append(f"{doubted_right} of {figures['right']} right readings warned of a "
                            "doubt")
        if VERBOSE:
            print(f"{self.id()}: {len(table)} cases, {dict(figures)}, {len(failures)} failures")
        return failures

    def test_stray_controls_are_left_out_and_no_text_refused(self):
        failures = self.check({**stray_controls(self.rng, self.catalogs, 90),
                               **no_text(self.rng, self.catalogs, 16)})
        self.assertEqual(failures, [], "\n".join(failures))

    def test_a_right_declaration_is_kept_over_words_of_another_script(self):
        failures = self.check(declared(self.rng, self.catalogs, 70, wrong=False))
        self.assertEqual(failures, [], "\n".join(failures))

    def test_a_wrong_declaration_is_read_through_or_said(self):
        failures = self.check(declared(self.rng, self.catalogs, 60, wrong=True))
        self.assertEqual(failures, [], "\n".join(failures))

    def test_undeclared_texts_with_words_of_another_script_read_as_well_as_the_detector(self):
        failures = self.check(undeclared(self.rng, self.catalogs, 4))
        self.assertEqual(failures, [], "\n".join(failures))

    def test_short_utf_16_and_marked_utf_32_with_astral_characters_read_right(self):
        failures = self.check(wide(self.rng, self.catalogs, 60))
        self.assertEqual(failures, [], "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
