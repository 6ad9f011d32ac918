"""Real sentences that nobody here wrote, the translated messages of the message catalogs that the
system's packages install (of the packages that the language tables never learn from, as
tools/language_model.py holds them out), in each legacy encoding that the README lists and
languages that it writes, as texts of one to three lines: on the text road, as a page without a
declaration, under its own declaration and under a wrong one of windows-1252, and as Markdown
(where a message that starts as a list item does, with "- " or "3. ", reads as one), and one text
in CSV_TURN as a CSV file, read as its cells, each held to the charset detector (uchardet) on the
same bytes. On every row (language and encoding) the
program must read at least as many right as the detector does without a declaration, read right
every text under its own declaration, and say of every text that it misreads that its encoding
was a guess or that the page's declaration was not followed or may misread it; of the right
readings at most MOST_WARNED may be warned of.

The messages are drawn with a fixed seed; CATALOG_TEXTS_SEED picks another, CATALOG_TEXTS_PER_ROW
the number of texts of each row, and CATALOG_TEXTS_VERBOSE=1 prints each row's figures and each
right reading that is warned of, with its warnings. The share of right readings warned of is
printed for each road."""

import collections
import gettext
import os
import pathlib
import random
import re
import shutil
import subprocess
import tempfile
import unicodedata
import sys
import unittest

from legacy_texts import (CSV_TURN, MOST_WARNED, Detector, OnRoads, charset_warnings, csv_fields,
                          decoded, encoded, judged, markdown_file, normal, page, read_back,
                          text_file, warned, warned_share)

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools"))
from languages.corpora import catalogs, mojibake  # noqa: E402

SEED = int(os.environ.get("CATALOG_TEXTS_SEED", "114"))
PER_ROW = int(os.environ.get("CATALOG_TEXTS_PER_ROW", "4"))
VERBOSE = os.environ.get("CATALOG_TEXTS_VERBOSE") == "1"
LOCALES = pathlib.Path("/usr/share/locale")

# encoding as Python or iconv name it, its name in a declaration: the languages, as the catalogs'
# folders name them, whose texts it writes
ENCODINGS = {
    ("cp1250", "windows-1250"): ["pl", "cs", "hu", "sk", "hr", "sl"],
    ("cp1251", "windows-1251"): ["ru", "uk", "bg", "sr"],
    ("cp1252", "windows-1252"): ["fr", "de", "es", "pt", "sv", "da"],
    ("cp1253", "windows-1253"): ["el"],
    ("cp1254", "windows-1254"): ["tr"],
    ("cp1255", "windows-1255"): ["he"],
    ("cp1256", "windows-1256"): ["ar", "fa"],
    ("cp1257", "windows-1257"): ["lt", "lv", "et"],
    ("WINDOWS-1258", "windows-1258"): ["vi"],
    ("iso8859_1", "iso-8859-1"): ["fr", "de", "es"],
    ("iso8859_2", "iso-8859-2"): ["pl", "cs", "hu", "ro"],
    ("iso8859_3", "iso-8859-3"): ["mt", "eo"],
    ("iso8859_4", "iso-8859-4"): ["lt", "lv"],
    ("iso8859_5", "iso-8859-5"): ["ru", "bg"],
    ("iso8859_6", "iso-8859-6"): ["ar"],
    ("iso8859_7", "iso-8859-7"): ["el"],
    ("iso8859_8", "iso-8859-8"): ["he"],
    ("iso8859_9", "iso-8859-9"): ["tr"],
    ("iso8859_10", "iso-8859-10"): ["is"],
    ("iso8859_11", "iso-8859-11"): ["th"],
    ("iso8859_13", "iso-8859-13"): ["lt", "lv"],
    ("iso8859_14", "iso-8859-14"): ["cy", "ga"],
    ("iso8859_15", "iso-8859-15"): ["fr", "et"],
    ("iso8859_16", "iso-8859-16"): ["ro"],
    ("koi8_r", "koi8-r"): ["ru", "bg"],
    ("koi8_u", "koi8-u"): ["uk"],
    ("cp866", "ibm866"): ["ru"],
    ("cp855", "ibm855"): ["ru", "sr"],
    ("cp852", "ibm852"): ["pl", "cs"],
    ("mac_roman", "macintosh"): ["fr", "de"],
    ("mac_cyrillic", "x-mac-cyrillic"): ["ru", "bg"],
    ("mac_latin2", "x-mac-ce"): ["pl", "cs"],
    ("tis_620", "tis-620"): ["th"],
    ("cp874", "windows-874"): ["th"],
    ("VISCII", "viscii"): ["vi"],
    ("shift_jis", "shift_jis"): ["ja"],
    ("euc_jp", "euc-jp"): ["ja"],
    ("gb18030", "gb18030"): ["zh_CN"],
    ("hz", "hz-gb-2312"): ["zh_CN"],
    ("big5", "big5"): ["zh_TW"],
    ("euc_kr", "euc-kr"): ["ko"],
    ("EUC-TW", "euc-tw"): ["zh_TW"],
    ("iso2022_jp", "iso-2022-jp"): ["ja"],
    ("iso2022_kr", "iso-2022-kr"): ["ko"],
    ("ISO-2022-CN", "iso-2022-cn"): ["zh_CN"],
}
# More languages that these encodings write, each row drawn by a random generator of its own, so
# that the texts drawn for the rows above stayed as they were when these came, and adding a row
# here changes no other's. The rows of the languages of these encodings that the table leaves out
# read less well, as the README says.
MORE_LANGUAGES = {
    "cp1250": ["bs", "sq", "ro", "sr@latin"],
    "cp1251": ["be", "mk"],
    "cp1252": ["fi", "nb", "gl", "eu", "ga", "oc", "wa", "af", "it", "nn"],
    "cp1254": ["ku"],
    "cp1255": ["yi"],
    "iso8859_1": ["pt", "da", "it", "fi", "nb", "nn", "ga", "ast", "wa", "af", "gl"],
    "iso8859_2": ["sk", "sl", "bs", "sq", "sr@latin", "hr"],
    "iso8859_4": ["et"],
    "iso8859_9": ["ku"],
    "iso8859_5": ["be", "mk", "sr", "uk"],
    "iso8859_10": ["fo", "nb", "nn", "sv", "fi"],
    "iso8859_13": ["et"],
    "iso8859_14": ["br"],
    "iso8859_15": ["de", "es", "pt", "it", "nl", "ca", "fi", "da"],
    "iso8859_16": ["pl", "hr", "sl", "sq", "it", "hu"],
    "koi8_u": ["ru"],
    "cp855": ["bg", "mk", "be", "uk"],
    "cp852": ["hu", "ro"],
    "mac_roman": ["pt", "nl", "sv", "da", "nb", "fi", "ca", "es", "it"],
    "mac_cyrillic": ["uk", "be", "mk", "sr"],
    "mac_latin2": ["hu", "sl", "lt", "lv", "et"],
    "big5": ["zh_HK"],
    "EUC-TW": ["zh_HK"],
}
# The wrong declaration that pages saved again by another program carry.
WRONG = "windows-1252"

# What a message must be to make a line: a sentence or a phrase of words, without the place
# holders, markup, mnemonics and controls of a program's messages.
MESSAGE = re.compile(r"[^%$&_<>{}\[\]\\`~|#*=^\x00-\x1f\x7f]{12,90}")



def held_out_catalogs(language):
    """(the message catalogs of `language` that the language tables never learnt from, those that
    they learnt from), as tools/language_model.py holds them out."""
    paths = sorted((LOCALES / language / "LC_MESSAGES").glob("*.mo"))
    learnt = catalogs(language, LOCALES)
    return [path for path in paths if path not in learnt], learnt


def catalog_entries(paths):
    """(source, translation) of each message of the catalogs at `paths`."""
    for path in paths:
        try:
            with path.open("rb") as file:
                catalog = gettext.GNUTranslations(file)
        except (OSError, LookupError, UnicodeDecodeError, ValueError):
            continue
        yield from catalog._catalog.items()


def catalog_messages(language):
    """The translated messages of the catalogs of `language` that the language tables never learnt
    from, sorted, each once, but for those that are mojibake and those that a catalog that they
    learnt from writes too."""
    def found(paths):
        messages = set()
        for source, translated in catalog_entries(paths):
            if not source or not isinstance(translated, str):
                continue
            text = " ".join(translated.split())
            if (MESSAGE.fullmatch(text) and any(ord(c) >= 0x80 for c in text)
                    and not mojibake(text)):
                messages.add(unicodedata.normalize("NFC", text))
        return messages

    held_out, learnt = held_out_catalogs(language)
    return sorted(found(held_out) - found(learnt))


def writes(text, encoding):
    """Whether `encoding` writes every character of `text` and reads it back so, as the programs
    that write it do: the syllables of Hangul that EUC-KR lacks ("떄") Python writes as sequences
    of its letters, which other programs do not (iconv refuses them, and those of Windows write the
    codes of CP949 for them)."""
    try:
        data = encoded(text, encoding)
    except (UnicodeEncodeError, subprocess.CalledProcessError):
        return False
    return decoded(data, encoding) == text and (
        encoding != "euc_kr" or data == text.encode("cp949"))


def rows(rng):
    """(encoding, declared name, language, generator) of each row, in the order that its texts are
    drawn, with the random generator that draws them: `rng` for those of ENCODINGS, and for each of
    MORE_LANGUAGES one of its own, seeded by `rng`'s next number (which `rng` does not draw) and
    the row, so that its texts change with no row before or after it."""
    for (encoding, declared), languages in ENCODINGS.items():
        for language in languages:
            yield encoding, declared, language, rng
    copy = random.Random()
    copy.setstate(rng.getstate())
    seed = copy.getrandbits(64)
    declared_names = {encoding: declared for encoding, declared in ENCODINGS}
    for encoding, languages in MORE_LANGUAGES.items():
        for language in languages:
            yield (encoding, declared_names[encoding], language,
                   random.Random(f"{seed} {language} {encoding}"))


def texts(rng):
    """(row, encoding, declared name, lines) of each text: PER_ROW of each row, of one to three
    messages of the row's language that its encoding writes."""
    messages = {}
    for encoding, declared, language, generator in rows(rng):
        if language not in messages:
            messages[language] = catalog_messages(language)
        candidates = list(messages[language])
        generator.shuffle(candidates)
        drawn = []
        for message in candidates[:50 * PER_ROW]:
            if len(drawn) == 3 * PER_ROW:
                break
            if writes(message, encoding):
                drawn.append(message)
        if len(drawn) < 3 * PER_ROW:
            continue
        for index in range(PER_ROW):
            count = generator.randint(1, 3)
            yield f"{language} {encoding}", encoding, declared, drawn[3 * index:][:count]

# road: file name, and the file's text of the lines and the encoding's declared name
ROADS = {
    "text": ("text.txt", lambda lines, declared: text_file(lines)),
    "page": ("page.html", lambda lines, declared: page(lines)),
    "declared page": ("page.html", lambda lines, declared: page(lines, declared)),
    "wrongly declared page": ("page.html", lambda lines, declared: page(lines, WRONG)),
    "markdown": ("text.md", lambda lines, declared: markdown_file(lines)),
    "csv": ("table.csv", lambda lines, declared: text_file(lines)),
}


# The marker of a list item that starts a paragraph of Markdown ("- ", "+ ", "3. ", "2) "): the
# item's text is what follows it, and the marker the list's.
LIST_MARKER = re.compile(r"(?:[-+*]|[0-9]{1,9}[.)]) +(?=\S)")


def as_markdown(line):
    """The text that Markdown reads of a paragraph `line`: a list item's without its marker, or
    those of the lists in it that the item starts with ("- 1. Text")."""
    while marker := LIST_MARKER.match(line):
        line = line[marker.end():]
    return line


def cases(rng):
    """(row, road, file name, bytes, lines as the road reads them) of each text on each road."""
    for turn, (row, encoding, declared, lines) in enumerate(texts(rng)):
        for road, (file_name, make) in ROADS.items():
            if road == "wrongly declared page" and declared in ("windows-1252", "iso-8859-1"):
                continue
            if road == "csv" and (turn % CSV_TURN or csv_fields(lines) is None):
                continue
            read = ([as_markdown(line) for line in lines] if road == "markdown" else
                    csv_fields(lines) if road == "csv" else lines)
            yield row, road, file_name, encoded(make(lines, declared), encoding), read


class CatalogTextsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_each_row_reads_as_many_right_as_the_detector_and_warns_of_each_misreading(self):
        self.assertTrue(list(LOCALES.glob("*/LC_MESSAGES/*.mo")), "no message catalogs")
        table = list(cases(random.Random(SEED)))
        rows = {row for row, *_ in table}
        self.assertGreater(len(rows), 60, "too few languages have catalogs")
        read = read_back(self.folder, [(file_name, data) for _, _, file_name, data, _ in table])
        detector = Detector()
        # row: [texts, read right by the program, by the detector, misread without a warning]
        figures = collections.defaultdict(lambda: [0, 0, 0, 0])
        failures = []
        # (right, warned) of each reading, of each road's and of each row's
        readings = []
        by_road = collections.defaultdict(list)
        by_row = collections.defaultdict(list)
        on_roads = OnRoads()  # of each text's bytes as a text and as a CSV file
        for (row, road, _, data, lines), (log, texts) in zip(table, read):
            paragraphs = {normal(text) for text in texts or []}
            right, silent, found_failures = judged(f"{row} {road}: {lines!r}", lines, paragraphs,
                                                   log, road == "declared page")
            failures += found_failures
            for reading in readings, by_road[road], by_row[row]:
                reading.append((right, warned(log)))
            if road in ("text", "csv"):
                on_roads.add(data, road, right, warned(log))
            if VERBOSE and right and warned(log):
                print(f"{row} {road}: {lines!r} warned: {charset_warnings(log)}")
            figures[row][3] += silent
            if road == "declared page":
                continue
            # A wrong declaration is followed unless its reading is far less likely than another,
            # and never given up for a reading that reads the apostrophe of typography as a letter
            # (the "í" of Mac Roman and Mac Central European): it may be kept, with the warning,
            # where the detector, which reads no declaration, reads the bytes right.
            if road == "wrongly declared page":
                continue
            detected = detector.name(data)
            reading = decoded(data, detected) if detected else None
            detector_right = reading is not None and all(
                normal(line) in normal(reading) for line in lines)
            figures[row][0] += 1
            figures[row][1] += right
            figures[row][2] += detector_right
        failures += [f"{data!r}: right and warned as a text and as a CSV file {readings}"
                     for data, readings in on_roads.apart()]
        for row, (count, right, detector_right, silent) in sorted(figures.items()):
            if VERBOSE:
                print(f"{row}: {count} texts, {right} right, uchardet {detector_right}, "
                      f"{silent} misread without a warning; {warned_share(by_row[row])}")
            if right < detector_right:
                failures.append(f"{row}: {right} of {count} right, the detector {detector_right}")
        right_readings = [was_warned for was_right, was_warned in readings if was_right]
        if sum(right_readings) > MOST_WARNED * len(right_readings):
            failures.append(warned_share(readings))
        print(f"\n{len(table)} readings in {len(figures)} rows: "
              f"{sum(right for right, _ in readings)} right; undeclared "
              f"{sum(right for _, right, _, _ in figures.values())} of "
              f"{sum(count for count, *_ in figures.values())} right, the detector "
              f"{sum(detector for _, _, detector, _ in figures.values())}; "
              f"{sum(right < detector for _, right, detector, _ in figures.values())} rows below "
              f"the detector, {sum(silent for *_, silent in figures.values())} misread without a "
              f"warning; {warned_share(readings)}; by road, "
              + ", ".join(warned_share(by_road[road], road) for road in ROADS))
        self.assertEqual(failures, [], "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
