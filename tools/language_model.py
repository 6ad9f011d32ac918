#!/usr/bin/python3
"""Writes library/bedrock/charset/language_model_tables.inc, what the weighing of a text's readings
knows of languages: for each language of LANGUAGES, how often its texts write each letter and each
pair of symbols, learnt from the translated messages of the message catalogs that the system's
packages install (/usr/share/locale/LANGUAGE/LC_MESSAGES/*.mo), and what a sign of typography
costs beside its class, learnt from LibreOffice's translated help (HELP).

A text is read as a row of symbols: each letter or mark in lowercase, and each other character as
its class (a space, a digit, a sign of ASCII, a quotation mark, ...); the table of the classes of
all characters is written too, which language_model.cc, the junk rule and the weighing read alike,
with the signs that the judges of the readings tell from the other signs of their classes (the
bullets of BULLETS, the marks of names and of direction, the low quotation marks, the inverted
marks, the ellipsis and the dash set closed), the pages of the signs that the languages of each script write, and the priors of the
encodings (ENCODING_SHARES). A class of signs of typography costs no more than its share among the
catalogs of all the languages of its language's script makes it, LibreOffice's translated
interface among them (TYPOGRAPHY, LIBREOFFICE_UI), and a sign between two letters costs as seldom
as the system's catalogs write it so (WITHIN_WORDS); where two readings of a text differ in signs
alone, each sign beyond ASCII of those classes costs too as often as the texts of its script write
it among its class (signs_of_class_costs).
Each language keeps the letters seen at least MIN_COUNT times (MAX_LETTERS at most, the commonest)
and its MAX_PAIRS commonest pairs, and the threes of symbols about a letter beyond ASCII seen as
often (letter_triples); every cost is -log2 of a probability in 1/SCALE bits. It keeps
too, as hashes, its commonest words that hold a letter beyond ASCII (MAX_WORDS) and the clitics that
an apostrophe joins to its words, by which the weighing and the judgement of a doubt tell a reading
of words ("città", "John’s") from one of none ("cittą", "Johnís"), and what a word of none of each
length costs, learnt from how often the help's words of as many letters are none of them; and how
often each clitic is joined to a word in each language that writes it (clitic_costs); and
its commonest words of ASCII letters alone (MAX_ASCII_WORDS), and those of its word list that its
catalogs and help write ("hoje"), by which a dash after a word ("La—") is told from one for its last
letter ("habl—" for "habló"), and a clitic joined to a word of its language ("Sent’s") from one
joined to letters of none ("l’nea" for "línea"). The words of a language that has a word list
(WORD_LISTS) are known beside: every word of its list that holds a letter beyond ASCII ("øl",
"blåbær", "ruïne", which the catalogs never write) or an apostrophe ("aujourd'hui", "quest'anno",
and the clitics that it lists alone, "j'", "'t"), and of a spell dictionary every form that its
affix rules make (AFFIXED_DICTIONARIES: "iré", "habló"), as a word of the language but of no
frequency; so are the words that its texts write joined by an apostrophe often.

Which corpus each table comes from: the letters, the pairs and threes, the cases, the commonest
words and how often a letter or a sign stands alone before a number and a letter alone as a word
from the system's message catalogs, but those of the packages held out (HELD_OUT_PARTS); which signs
stand before and after numbers from glibc's locale sources, those catalogs, the help and the
packages' documentation (LOCALE_SOURCES), and the words of the currencies that stand after their
amounts ("250 Kč") from those locale sources; the clitics' costs from those and LibreOffice's translated
help, and English's clitics from the documentation too; the classes' costs of typography from those
catalogs and LibreOffice's interface, and the signs' costs from those and the help; the letters that
a language's prose writes and the cost of a word of no language from the help; the known words
beyond the catalogs' from the word lists and spell dictionaries; the letters that end a language's
words from its catalogs and its word list ("ô" of Portuguese, from "avô" and "robô" of the list).
No test draws its texts from the word lists, and the tests that draw texts from the system's
catalogs draw them from the packages held out.

    tools/language_model.py

What it learns lies beside it in languages/, a module a subject: characters (the classes and
symbols of characters, and the rows, words and hashes of a text), corpora (the catalogs, the help,
the interface, the locale sources and the documentation), models (each language's letters, pairs
and threes), words (the words, clitics and letters alone), signs (the signs of typography and those
beside numbers) and tables (the C++ lines and the priors of the encodings).

Running it again on the same catalogs, help and word lists writes the same bytes; without the
help, LibreOffice's interface or one of the word lists it writes nothing. To add a language, name
its catalogs' folder in LANGUAGES of languages/corpora.py (and its word list in WORD_LISTS of
languages/words.py) and run it again."""

import pathlib
import sys

from languages.corpora import (
    HELP, HELP_LANGUAGES, LANGUAGES, LIBREOFFICE_UI, LIBREOFFICE_UI_LANGUAGES, LOCALE_SOURCES,
    help_texts, messages)
from languages.words import AFFIXED_DICTIONARIES, WORD_LISTS, listed_words
from languages.models import language_models, model, shared_ideographs, typography_of_scripts
from languages.signs import help_sign_costs, signs_set_beside_numbers, written_signs
from languages.tables import (
    class_table, encoding_priors, language_rows, letter_tables, named_sign_tables, number_tables,
    pair_table, sign_tables, triple_table, word_tables)

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / (
    "library/bedrock/charset/language_model_tables.inc")


def sources():
    """(LibreOffice's help, the languages of LANGUAGES whose catalogs are installed, the texts of
    each); exits, writing no tables, where a source that the tables need is missing."""
    help = help_texts()
    if help is None:
        sys.exit(f"the help of {', '.join(HELP_LANGUAGES)} is not all under {HELP}: install "
                 "libreoffice-help-LANGUAGE (tools/install_dependencies.sh); no tables written")
    if not LOCALE_SOURCES.is_dir():
        sys.exit(f"no locale sources under {LOCALE_SOURCES}: install locales "
                 "(tools/install_dependencies.sh); no tables written")
    names, texts_of = [], []
    for language in LANGUAGES:
        texts = messages(language)
        if not texts:
            print(f"{language}: no catalogs, left out", file=sys.stderr)
            continue
        names.append(language)
        texts_of.append(texts)
    missing = [(AFFIXED_DICTIONARIES[n] + ".dic" if n in AFFIXED_DICTIONARIES else
                WORD_LISTS[n][0]) for n in names if listed_words(n) is None]
    if missing:
        sys.exit(f"the word lists {', '.join(missing)} are not installed: install them "
                 "(tools/install_dependencies.sh); no tables written")
    return help, names, texts_of


def typography_shares(first):
    """typography_of_scripts of the models `first`; exits, writing no tables, where LibreOffice's
    interface is missing."""
    shares = typography_of_scripts(first)
    if shares is None:
        sys.exit(f"LibreOffice's interface in {', '.join(LIBREOFFICE_UI_LANGUAGES)} is not all "
                 f"under {LIBREOFFICE_UI}: install libreoffice-l10n-LANGUAGE "
                 "(tools/install_dependencies.sh); no tables written")
    return shares


def main():
    help, names, texts_of = sources()
    first = [model(texts) for texts in texts_of]
    typography, symbols_of_script, known_scripts = typography_shares(first)
    help_costs = help_sign_costs(help)
    set_before, set_after, after_number_costs, unset_after_cost, glued = signs_set_beside_numbers(
        texts_of, first, help)
    known_signs, (class_costs, unwritten_class_costs) = written_signs(
        known_scripts, texts_of, first, help, set_before)
    # The scripts of the languages, in the order of the bits of kWrittenSignScripts.
    scripts = sorted(known_signs)
    assert len(scripts) <= 32, "a script is a bit of 32"
    models, within_costs = language_models(texts_of, first, typography, symbols_of_script)
    models = shared_ideographs(names, models)
    out = ["// Written by tools/language_model.py from the system's message catalogs, LibreOffice's",
           "// help and interface, glibc's locale sources, word lists and spell dictionaries; do not",
           "// edit. See language_model.h.", ""]
    out += language_rows(names, models, within_costs, scripts)
    out += sign_tables(known_signs, scripts, class_costs, unwritten_class_costs, help_costs)
    out += class_table()
    out += named_sign_tables()
    out += encoding_priors()
    out += letter_tables(models)
    out += word_tables(names, texts_of, models, help)
    out += number_tables(texts_of, first, set_before, set_after, after_number_costs,
                         unset_after_cost, glued)
    out += pair_table(models)
    out += triple_table(models)
    OUTPUT.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
