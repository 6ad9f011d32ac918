"""Short everyday Western lines, the commonest legacy texts: one to twelve words of English, French,
German, Spanish, Italian, Dutch, Portuguese, Swedish, Danish, Norwegian or Icelandic, each with one
to three signs of typography that windows-1252 writes in 0x80-0x9F or Latin-1 above it (quotes,
apostrophes, dashes, one set closed between two words, an ellipsis, the euro, pound, trademark,
copyright and degree signs, a bullet), in every single-byte encoding that the README lists and that
holds the line.

Undeclared, the program must read as many of each language right as each of two independent
charset detectors (uchardet, which the program links, and chardet) does, and misread none without
a warning; under its page's own declaration every line must read right with no warning. Of the
right readings at most MOST_WARNED are warned. The undeclared readings take the text, Markdown, HTML
and CSV roads in turn, so that each road reads a quarter of the draw; WESTERN_LINES_EVERY_ROAD=1
reads each on every road and fails where a line reads otherwise on one road than on another. The
lines are drawn with a fixed seed; WESTERN_LINES_SEED draws others, WESTERN_LINES_VERBOSE=1 names
each line misread and each right reading warned of, with its warnings.

What the guess does not hold yet on the fixed seed is named in PENDING_BELOW_DETECTORS and
PENDING_WARNINGS: a pending rule that holds fails the test until it is taken out, so that they
say what is left."""

import collections
import os
import pathlib
import random
import shutil
import tempfile
import unicodedata
import unittest

import chardet

from legacy_texts import (MOST_WARNED, Detector, OnRoads, charset_warnings, csv_fields, decoded,
                          read_back, warned, warned_share)
from legacy_texts import page as page_of_lines

SEED = int(os.environ.get("WESTERN_LINES_SEED", "136"))
LINES_PER_LANGUAGE = 40
# The languages of the fixed seed of which the guess reads fewer lines right than a detector does,
# and whether more right readings than MOST_WARNED are warned of, or right declarations followed
# with a warning: neither, now.
PENDING_BELOW_DETECTORS = set()
PENDING_WARNINGS = False

# language: everyday words, of which the lines are made
WORDS = {
    "English": "the total is price order today please wait we are open new file "
               "meeting room report sent your account John Mary team great thanks".split(),
    "French": "il est parti et puis rien le prix la réunion demain très bien café déjà "
              "été fenêtre nous sommes ouverts merci à bientôt élève".split(),
    "German": "der Preis ist heute geöffnet wir sind Grüße für über schön Straße Tür "
              "Bericht gesendet danke Käse müde Brücke".split(),
    "Spanish": "el precio es hoy mañana iré a España quizá señor niño también canción "
               "gracias reunión abierto aquí".split(),
    "Italian": "il prezzo è oggi domani città perché più già caffè grazie riunione "
               "aperto qui sarà così".split(),
    "Dutch": "de prijs is vandaag morgen wij zijn open bedankt vergadering rapport "
             "verzonden één café coöperatie ruïne".split(),
    "Portuguese": "o preço é hoje amanhã não então coração você até obrigado reunião "
                  "aberto aqui maçã água".split(),
    "Swedish": "priset är idag i morgon vi har öppet tack mötet rapporten skickad "
               "sjö år över två hälsa".split(),
    "Danish": "prisen er i dag i morgen vi har åbent tak mødet rapporten sendt "
              "rødgrød øl sø brød blåbær".split(),
    "Norwegian": "prisen er i dag i morgen vi har åpent takk møtet rapporten sendt "
                 "smør brød på blåbær hjørnet".split(),
    "Icelandic": "verðið er í dag á morgun við erum opin takk fundurinn skýrslan "
                 "þú ég það veður".split(),
}

# The encodings of one byte a character that the README lists, as Python names them: all but
# ISO-8859-6 and -11, TIS-620 and VISCII, which hold none of the signs that each line holds.
ENCODINGS = [
    "cp1252", "cp1250", "cp1251", "cp1253", "cp1254", "cp1255", "cp1256", "cp1257", "cp1258",
    "iso8859_1", "iso8859_2", "iso8859_3", "iso8859_4", "iso8859_5", "iso8859_7", "iso8859_8",
    "iso8859_9", "iso8859_10", "iso8859_13", "iso8859_14", "iso8859_15", "iso8859_16", "koi8_r",
    "koi8_u", "cp866", "cp855", "cp852", "mac_roman", "mac_cyrillic", "mac_latin2", "cp874",
]
# The names by which a page declares each.
DECLARED = {"cp1252": "windows-1252", "iso8859_1": "iso-8859-1", "mac_roman": "macintosh",
            "mac_latin2": "x-mac-ce", "mac_cyrillic": "x-mac-cyrillic", "cp866": "ibm866",
            "cp855": "ibm855", "cp852": "ibm852", "cp874": "windows-874"}


def declared_name(codec):
    if codec in DECLARED:
        return DECLARED[codec]
    if codec.startswith("cp125"):
        return "windows-" + codec[2:]
    if codec.startswith("iso8859_"):
        return "iso-8859-" + codec[len("iso8859_"):]
    return codec.replace("_", "-")


def signed(rng, words):
    """`words` with one to three signs of typography set among them as writers set them, each at a
    word of its own."""
    drawn, words = words, list(words)
    for at in rng.sample(range(len(words)), min(rng.randint(1, 3), len(words))):
        word = words[at]
        sign = rng.choice(["apostrophe", "quotes", "low quotes", "guillemets", "single quotes",
                           "dash", "long dash", "closed dash", "ellipsis", "euro", "pound",
                           "trademark", "copyright", "degree", "bullet"])
        number = str(rng.choice([5, 12, 20, 99, 250, 1500]))
        other = rng.choice(drawn)
        words[at] = {
            "apostrophe": word + "’s",
            "quotes": f"“{word}”",
            "low quotes": f"„{word}“",
            "guillemets": f"«{word}»",
            "single quotes": f"‘{word}’",
            "dash": word + " –",
            "long dash": word + "—",
            "closed dash": f"{word}—{other}",
            "ellipsis": word + "…",
            "euro": f"{word} {number} €" if rng.random() < 0.5 else f"{word} €{number}",
            "pound": f"{word} £{number}",
            "trademark": word.capitalize() + "™",
            "copyright": f"© {number} {word}",
            "degree": f"{word} {number}°",
            "bullet": f"• {word}",
        }[sign]
    text = " ".join(words)
    return text[0].upper() + text[1:] + rng.choice([".", "", "!", "?"])


def lines(seed):
    """(language, line) of each line drawn with `seed`."""
    rng = random.Random(seed)
    for language, words in WORDS.items():
        for _ in range(LINES_PER_LANGUAGE):
            yield language, signed(rng, rng.choices(words, k=rng.randint(1, 12)))


def page(line, charset=None):
    return page_of_lines([line], charset)


# road: file name, and the file's text of a line
ROADS = {"text": ("text.txt", lambda line: line + "\n"),
         "markdown": ("text.md", lambda line: line + "\n"),
         "page": ("page.html", page),
         "csv": ("table.csv", lambda line: line + "\n")}


def cases(seed, every_road=False):
    """(language, codec, line, road, file name, bytes, draw) of each line in each encoding that
    holds it, undeclared on one road in turn (or on each, where `every_road`) and declared as a
    page; `draw` counts the lines in their encodings."""
    turn = 0
    for language, line in lines(seed):
        for codec in ENCODINGS:
            try:
                line.encode(codec)
            except UnicodeEncodeError:
                continue
            roads = list(ROADS) if every_road else [list(ROADS)[turn % len(ROADS)]]
            for road in roads:
                file_name, make = ROADS[road]
                yield language, codec, line, road, file_name, make(line).encode(codec), turn
            yield (language, codec, line, "declared page", "page.html",
                   page(line, declared_name(codec)).encode(codec), turn)
            turn += 1


def normal(text):
    return unicodedata.normalize("NFC", text).strip()


def detected_right(name, data, line):
    """Whether the encoding that a detector names `name` reads `data` as `line`."""
    reading = decoded(data, name) if name else None
    return reading is not None and normal(reading) == normal(line)


class WesternLinesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_short_western_lines_read_at_least_as_well_as_the_detectors_and_quietly(self):
        every_road = os.environ.get("WESTERN_LINES_EVERY_ROAD") == "1"
        table = list(cases(SEED, every_road))
        read = read_back(self.folder, [(case[4], case[5]) for case in table])
        detector = Detector()
        verbose = os.environ.get("WESTERN_LINES_VERBOSE") == "1"
        right = collections.Counter()
        uchardet_right = collections.Counter()
        chardet_right = collections.Counter()
        undeclared = collections.Counter()
        failures = []
        right_readings = warned_right = declared_warned = 0
        undeclared_readings = []  # (right, warned) of each
        by_road = collections.defaultdict(list)  # road: (right, warned) of each undeclared reading
        on_roads = OnRoads()  # of each draw
        for (language, codec, line, road, *_, draw), (log, texts) in zip(table, read):
            paragraphs = [normal(text) for text in texts or []]
            wanted = csv_fields([line]) if road == "csv" else [line]
            read_right = all(normal(field) in paragraphs for field in wanted)
            was_warned = warned(log)
            right_readings += read_right
            warned_right += read_right and was_warned
            name = f"{language} {codec} {road} {line!r}"
            if road == "declared page":
                if not read_right:
                    failures.append(f"{name} declared: read as {paragraphs}")
                declared_warned += was_warned
                if was_warned and verbose:
                    print(f"{name}: warned: {' | '.join(charset_warnings(log))}")
                continue
            undeclared_readings.append((read_right, was_warned))
            by_road[road].append((read_right, was_warned))
            if not read_right and not was_warned:
                failures.append(f"{name}: misread without a warning as {paragraphs}")
            elif not read_right and verbose:
                print(f"{name}: misread as {paragraphs}")
            elif was_warned and verbose:
                print(f"{name}: warned: {' | '.join(charset_warnings(log))}")
            on_roads.add(draw, road, read_right or tuple(paragraphs), was_warned)
            if len(on_roads.of[draw]) > 1:
                continue  # the languages' figures and the detectors' count each line once
            undeclared[language] += 1
            right[language] += read_right
            text = line.encode(codec)
            uchardet_right[language] += detected_right(detector.name(text), text, line)
            chardet_right[language] += detected_right(chardet.detect(text)["encoding"], text,
                                                      line)
        print(f"\nseed {SEED}: right undeclared readings of each language "
              "(program, uchardet, chardet, of)")
        below = set()
        for language in WORDS:
            print(f"  {language}: {right[language]}, {uchardet_right[language]}, "
                  f"{chardet_right[language]}, of {undeclared[language]}")
            if right[language] < max(uchardet_right[language], chardet_right[language]):
                below.add(language)
        print(f"  right readings warned: {warned_right} of {right_readings}, "
              f"right declarations warned: {declared_warned}; "
              + warned_share(undeclared_readings, "undeclared right readings warned"))
        print("  by road: " + ", ".join(warned_share(by_road[road], road) for road in ROADS))
        drawn = {draw: (language, codec, line) for (language, codec, line, *_, draw) in table}
        for draw, readings in on_roads.apart():
            language, codec, line = drawn[draw]
            failures.append(f"{language} {codec} {line!r} reads otherwise on one road than on "
                            f"another: {readings}")
        fixed = os.environ.get("WESTERN_LINES_SEED") is None
        pending = PENDING_BELOW_DETECTORS if fixed else set()
        failures += [f"{language} reads fewer right than a detector" for language in below - pending]
        failures += [f"{language} reads as many right as the detectors now: take it out of "
                     "PENDING_BELOW_DETECTORS" for language in pending - below]
        too_many = warned_right > MOST_WARNED * right_readings or declared_warned > 0
        if too_many and not (fixed and PENDING_WARNINGS):
            failures.append(f"{warned_right} of {right_readings} right readings warned, "
                            f"{declared_warned} right declarations")
        if fixed and PENDING_WARNINGS and not too_many:
            failures.append("few right readings are warned of now: set PENDING_WARNINGS false")
        if os.environ.get("WESTERN_LINES_VERBOSE") == "1":
            print("\n".join(failures))
        self.assertEqual(failures[:40], [], f"{len(failures)} failures")


if __name__ == "__main__":
    unittest.main()
