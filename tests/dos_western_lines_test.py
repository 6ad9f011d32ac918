"""Short everyday Western lines in the DOS code pages of Western Europe (437, 850, 858, 860, 861,
863 and 865), which the README does not list: undeclared, on the text, Markdown, HTML and CSV
roads.

No listed encoding reads most of them as their writer meant, so each must read right (where a
listed encoding's letters are the same, as IBM852's are for many of the German letters) or be read
with the guess's warning: none may be misread with no word, and each road reads a line right or not
as the text road does. The figures of the program, uchardet and chardet are printed beside each
other, with the share of right readings warned of: as no listed encoding is theirs, the guess's
warning stands on a right reading only where a rival reads other letters as well, at most
MOST_WARNED of them (DOS_LINES_VERBOSE=1 names each line and its reading)."""

import collections
import os
import pathlib
import shutil
import tempfile
import unittest

import chardet

from legacy_texts import (MOST_WARNED, Detector, OnRoads, charset_warnings, csv_fields, page,
                          read_back, warned, warned_share)
from western_lines_test import detected_right, normal

CODE_PAGES = ["cp437", "cp850", "cp858", "cp860", "cp861", "cp863", "cp865"]

# language: short lines of everyday speech, written for this test
LINES = {
    "English": ["The café opened at nine.", "Señor Smith paid £5 for the naïve map."],
    "French": ["Ça coûte très cher à Noël.", "Où est la gare, s'il vous plaît ?",
               "Le garçon a déjà mangé.", "Bonne journée à vous, élève !",
               "Je préfère le thé au café.", "La fenêtre est fermée."],
    "German": ["Wir fahren morgen nach München.", "Die Tür ist offen.",
               "Schöne Grüße aus Köln.", "Das Mädchen läuft über die Straße.",
               "Für dich gibt es Kuchen.", "Er hat es nicht gewußt."],
    "Spanish": ["¿Dónde está la estación?", "Mañana iré a la playa con mi niño.",
                "¡Qué día más bonito!", "La reunión es el miércoles."],
    "Italian": ["Il caffè è già pronto.", "Perché non vieni più?", "La città è bella.",
                "Domani sarà così."],
    "Dutch": ["Wij gaan naar het café.", "Dat is één idee.", "De ruïne is oud."],
    "Portuguese": ["Amanhã não há aula.", "Você está no coração.", "A maçã é vermelha.",
                   "Obrigado pela informação."],
    "Swedish": ["Vi ses på måndag.", "Hon är född i år.", "Öppna dörren, tack.",
                "Det är kallt i Göteborg."],
    "Danish": ["Jeg går på arbejde.", "Han så en rød bil.", "Vi får øl og smørrebrød.",
               "Hvor er stationen på Østerbro?"],
    "Norwegian": ["Vi må dra nå.", "Hun bor på en gård.", "Det er kaldt på fjellet.",
                  "Får jeg låne blyanten din?"],
    "Icelandic": ["Hvað segir þú?", "Ég á heima í Reykjavík.", "Það er gott veður í dag."],
}

ROADS = [("text", "text.txt"), ("markdown", "text.md"), ("page", "page.html"),
         ("csv", "table.csv")]


def source(line, file_name):
    if file_name == "page.html":
        return page([line])
    return line + "\n"


def cases():
    """(language, code page, line, road, file name, bytes) of each line in each code page that
    holds it, on each road."""
    for language, lines in LINES.items():
        for line in lines:
            for code_page in CODE_PAGES:
                try:
                    line.encode(code_page)
                except UnicodeEncodeError:
                    continue
                for road, file_name in ROADS:
                    yield (language, code_page, line, road, file_name,
                           source(line, file_name).encode(code_page))


class DosWesternLinesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_western_lines_of_dos_code_pages_read_right_or_warned(self):
        table = list(cases())
        read = read_back(self.folder, [(case[4], case[5]) for case in table])
        detector = Detector()
        verbose = os.environ.get("DOS_LINES_VERBOSE") == "1"
        figures = collections.defaultdict(collections.Counter)
        readings = collections.defaultdict(list)  # code page: (right, warned) of each reading
        failures = []
        on_roads = OnRoads()  # of each line in each code page
        for (language, code_page, line, road, _, data), (log, texts) in zip(table, read):
            texts = [normal(text) for text in texts or []]
            wanted = csv_fields([line]) if road == "csv" else [line]
            right = all(normal(field) in texts for field in wanted)
            said = warned(log)
            on_roads.add((language, code_page, line), road, right, said)
            counts = figures[code_page]
            counts["of"] += 1
            counts["right"] += right
            counts["warned"] += not right and said
            counts["right, warned"] += right and said
            readings[code_page].append((right, said))
            name = f"{language} {code_page} {road} {line!r}"
            if not right and not said:
                counts["silent"] += 1
                failures.append(f"{name}: misread without a warning as {texts}")
            if verbose and (not right or said):
                print(f"{name}: read as {texts}: {' | '.join(charset_warnings(log))}")
            if road == "text":
                text = line.encode(code_page)
                counts["text road"] += 1
                counts["uchardet"] += detected_right(detector.name(text), text, line)
                counts["chardet"] += detected_right(chardet.detect(text)["encoding"], text, line)
        failures += [f"{language} {code_page} {line!r}: right and warned on each road {readings}"
                     for (language, code_page, line), readings in on_roads.apart()]
        print("\nDOS code pages: readings right, misread but warned, right but warned, misread "
              "silently, of; text road right by uchardet, chardet, of")
        for code_page, counts in figures.items():
            print(f"  {code_page}: {counts['right']}, {counts['warned']}, "
                  f"{counts['right, warned']}, {counts['silent']}, of {counts['of']}; "
                  f"{counts['uchardet']}, {counts['chardet']}, of {counts['text road']}; "
                  + warned_share(readings[code_page]))
        every = [reading for code_page in readings for reading in readings[code_page]]
        print("  " + warned_share(every))
        right = [said for was_right, said in every if was_right]
        if sum(right) > MOST_WARNED * len(right):
            failures.append(f"{sum(right)} of {len(right)} right readings warned")
        self.assertEqual(failures[:40], [], f"{len(failures)} failures")


if __name__ == "__main__":
    unittest.main()
