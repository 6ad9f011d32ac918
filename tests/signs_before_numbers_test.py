"""A sign or a letter before a number: each byte of 0x80-0xFF right before the number of a short
ASCII line of each Western language ("The total is X250 and rising."), undeclared, through two of
the text, Markdown, HTML and CSV roads in turn, compared with what the byte means in each
single-byte encoding that the README lists; each line reads alike on its two roads.

The bytes are the same in every encoding, and but one byte tells it, so that what the program
must hold is a rule, not a count: where windows-1252, the encoding of most such texts, reads a
letter of the Latin script there, no reading takes the letter for a sign or a space without a
warning; the signs of prices and measures that stand before numbers in everyday texts ("£", "€",
"¥", "$" with "©") read right with no warning. The test prints, for windows-1252 and for the
other encodings, how many readings are right, how many warned, and how many wrong with no word
(and of those, how many where the meaning or what is read for it is a letter, as against those
that read one sign for another), the share of the right readings warned of, and uchardet's right
readings of windows-1252 beside them; at most MOST_WARNED of the right windows-1252 readings may be
warned of, unless that is pending (PENDING_WARNINGS). SIGNS_BEFORE_NUMBERS_VERBOSE=1 names each
reading that is not right."""

import collections
import os
import pathlib
import shutil
import tempfile
import unicodedata
import unittest

from legacy_texts import MOST_WARNED, Detector, OnRoads, read_back, warned, warned_share
from western_lines_test import ENCODINGS, detected_right, page

# A short line of each language, ASCII but for the character X before its number.
LINES = {
    "English": "The total is X250 and rising.",
    "French": "Le total est de X250 ce soir.",
    "German": "Die Summe ist X250 und steigt.",
    "Spanish": "El total es de X250 hoy.",
    "Italian": "Il totale era X250 ieri.",
    "Dutch": "Het totaal is X250 en stijgt.",
    "Portuguese": "O total foi de X250 ontem.",
    "Swedish": "Summan var X250 i dag.",
    "Danish": "Summen er X250 i dag.",
    "Norwegian": "Prisen blir X250 neste uke.",
    "Icelandic": "Alls eru X250 manns.",
}
# The signs that stand before prices and years, which must read right and quietly in windows-1252.
EVERYDAY = "£€¥©"
# The signs of prices, which texts set before numbers most of all: where a reading reads one of them
# for a letter that no language sets before a number, it reads the likelier text. Another sign read
# for the letter with no word is a misread, be it one that texts set before numbers too ("§", "№",
# "¤"): every other encoding is rarer than windows-1252, and its sign is likelier by the model alone.
PRICES = "£€¥"
# Whether more right windows-1252 readings than MOST_WARNED are warned of: so they are, as the one
# byte tells no encoding, and where a rarer encoding that reads another letter there is near in
# likelihood, or the line does not read as its language, the warning stands. A pending rule that
# holds fails the test until it is taken out.
PENDING_WARNINGS = True

# road: file name, and the file's text of a line
ROADS = {"text": ("line.txt", lambda line: line + "\n"),
         "markdown": ("line.md", lambda line: line + "\n"),
         "page": ("page.html", page),
         "csv": ("line.csv", lambda line: line + "\n")}


def meant(byte, codec):
    """The character that `byte` is in `codec`, or None where it reads none that texts hold (a C1
    control, a byte left undefined, a no-break or soft hyphen that reads as a space)."""
    try:
        c = bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return None
    return c if unicodedata.category(c)[0] in "LNPS" else None


def is_letter(c):
    return c is not None and unicodedata.category(c).startswith("L")


def is_latin_letter(c):
    return unicodedata.category(c).startswith("L") and "LATIN" in unicodedata.name(c, "")


def read_at(texts, line, at):
    """The character that the reading `texts` of `line` reads at `at`, where it reads the rest of
    the line alike; None where it reads it otherwise."""
    for text in texts:
        if len(text) == len(line) and text[:at] == line[:at] and text[at + 1:] == line[at + 1:]:
            return text[at]
    return None


def normal(text):
    return unicodedata.normalize("NFC", text).strip()


class SignsBeforeNumbersTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_byte_before_a_number_reads_as_the_encodings_mean_it_or_is_warned(self):
        lines = [(language, byte) for language in LINES for byte in range(0x80, 0x100)]
        # Each line takes two roads, the next pair of roads for the next line.
        table_roads = {line: (list(ROADS) * 2)[turn % len(ROADS):][:2]
                       for turn, line in enumerate(lines)}
        table = [(language, road, byte) for language, byte in lines
                 for road in table_roads[language, byte]]
        read = iter(read_back(self.folder, [
            (ROADS[road][0], ROADS[road][1](LINES[language]).encode().replace(
                b"X", bytes([byte]))) for language, road, byte in table]))
        detector = Detector()
        verbose = os.environ.get("SIGNS_BEFORE_NUMBERS_VERBOSE") == "1"
        counts = collections.defaultdict(collections.Counter)
        readings = collections.defaultdict(list)  # encodings: (right, warned) of each reading
        failures = []
        on_roads = OnRoads()  # of each line and byte
        for language, road, byte in table:
            log, texts = next(read)
            texts = [normal(text) for text in texts or []]
            data = LINES[language].encode().replace(b"X", bytes([byte]))
            was_warned = warned(log)
            on_roads.add((language, byte), road, tuple(texts), was_warned)
            for codec in ENCODINGS:
                c = meant(byte, codec)
                if c is None:
                    continue
                line = LINES[language].replace("X", c)
                right = normal(line) in texts
                encodings = "windows-1252" if codec == "cp1252" else "others"
                figure = counts[encodings]
                readings[encodings].append((right, was_warned))
                figure["readings"] += 1
                figure["right"] += right
                figure["right and warned"] += right and was_warned
                figure["warned"] += not right and was_warned
                figure["wrong with no word"] += not right and not was_warned
                taken = read_at(texts, line, line.index(c))
                figure["of them where letters differ"] += (
                    not right and not was_warned and (is_letter(c) or is_letter(taken)))
                if codec != "cp1252":
                    continue
                if road == table_roads[language, byte][0]:  # once a line
                    figure["uchardet right"] += detected_right(detector.name(data), data, line)
                name = f"{language}, {road}: {line!r}"
                if not right and verbose:
                    print(f"{name} read as {texts}{', warned' if was_warned else ''}")
                if not right and not was_warned and is_latin_letter(c) and taken:
                    if is_letter(taken):
                        figure["letters read as other letters with no word"] += 1
                    elif taken not in PRICES:
                        failures.append(f"{name}: its letter read as a sign with no warning as "
                                        f"{texts}")
                if c in EVERYDAY and not (right and not was_warned):
                    failures.append(f"{name}: read as {texts}"
                                    f"{', warned' if was_warned else ''}")
        failures += [f"{language} {byte:#x}: read otherwise on its two roads: {readings}"
                     for (language, byte), readings in on_roads.apart()]
        right = [was_warned for was_right, was_warned in readings["windows-1252"] if was_right]
        too_many = sum(right) > MOST_WARNED * len(right)
        if too_many and not PENDING_WARNINGS:
            failures.append(f"{sum(right)} of {len(right)} right windows-1252 readings warned")
        if PENDING_WARNINGS and not too_many:
            failures.append("few right readings are warned of now: set PENDING_WARNINGS false")
        for encodings, figure in counts.items():
            print(f"\n{encodings}: " + ", ".join(f"{key} {n}" for key, n in figure.items())
                  + "; " + warned_share(readings[encodings]))
        if verbose:
            print("\n".join(failures))
        self.assertEqual(failures, [], f"{len(failures)} failures")


if __name__ == "__main__":
    unittest.main()
