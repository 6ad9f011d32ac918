"""What the tables know of words: the commonest words of ASCII letters of each language, the words
of its word list and spell dictionary, the clitics that an apostrophe joins and what each costs,
the letters that its prose writes, what a word of no language costs, and how often each letter
beyond ASCII stands alone as a word."""

import collections
import functools
import pathlib
import re
import unicodedata

from .characters import (
    APOSTROPHE, DIGIT, LETTER, MIN_COUNT, NUMBER, QUOTE, SPACE, character_class, cost, elisions,
    joins, symbol, symbols, word_count, word_hash, words_beyond_ascii)
from .corpora import HELP_CATALOG_NAMES, documentation_texts
from .models import MIN_ELISIONS, kept_clitics

# The words of each language of ASCII letters alone: its MAX_ASCII_WORDS commonest in its catalogs,
# and every word of ASCII letters of its word list (WORD_LISTS) that its catalogs and its help write
# MIN_COUNT times, however rare among them (the commonest miss everyday words: "hoje" is about the
# 4,400th of the Portuguese catalogs; the list tells a word of the language from the English of a
# message left untranslated and from a name), each kept as 32 bits of its hash beside the number of
# its language, so that a word of none is taken for one of some language about once in 60,000
# looks. They tell a sign that typography sets after a whole word ("La—", "Report—", "Hoje—") from
# one that stands for the last letter of a word whose other letters are of ASCII ("habl—" of
# windows-1252 for the "habló" of Mac Roman), which the words beyond ASCII cannot, and, by their
# languages, a clitic joined to a word of its own language ("Sent’s" of English) from one joined to
# letters of none ("l’nea" for the Spanish "línea"). The other words of ASCII letters of the lists
# (3.5 million, the forms of every word, rare and learned ones) are left out: they would grow the
# tables by 10 MB.
MAX_ASCII_WORDS = 1000

# The words of no language that stand apart from numbers are weighed by their length up to this
# many letters, and those of more letters alike (word_of_no_language_costs).
LONGEST_WORD_APART = 7

# The word lists of the languages that Debian has one of (the packages that
# tools/install_dependencies.sh installs: wdanish, wngerman, wspanish, ...), one word a line, by
# the catalogs' folder of their language, with the encoding each is written in. Icelandic's is the
# stems of its spell dictionary (hunspell-is), a word and its flags after a "/" a line, below a line
# of their count. Every word of a list is kept, each once: a list tells no frequency.
WORD_LISTS = {
    "da": ("/usr/share/dict/danish", "utf-8"),
    "de": ("/usr/share/dict/ngerman", "utf-8"),
    "es": ("/usr/share/dict/spanish", "utf-8"),
    "fr": ("/usr/share/dict/french", "utf-8"),
    "is": ("/usr/share/hunspell/is_IS.dic", "utf-8"),
    "it": ("/usr/share/dict/italian", "utf-8"),
    "nb": ("/usr/share/dict/bokmaal", "latin-1"),
    "nl": ("/usr/share/dict/dutch", "utf-8"),
    "nn": ("/usr/share/dict/nynorsk", "latin-1"),
    "pt": ("/usr/share/dict/portuguese", "utf-8"),
    "pt_BR": ("/usr/share/dict/brazilian", "utf-8"),
    "sv": ("/usr/share/dict/swedish", "latin-1"),
}
# The spell dictionaries whose words are known with every form that the rules of their affix files
# make of them, beside a language's list (its .dic and .aff by the path without their suffix):
# Spanish's list holds a verb in its infinitive alone ("ir", "hablar"), where its spell dictionary
# (hunspell-es) gives "hablar" the rules that make "hablaré" and "habló" of it, and lists "iré".
AFFIXED_DICTIONARIES = {"es": "/usr/share/hunspell/es_ES"}

# How many words the rate at which a letter beyond ASCII ends words anywhere counts as, beside the
# words that start with it, where the catalogs tell how often it stands alone (letters_alone); and
# how often they must write it alone for it to be likelier alone than that rate tells: a letter
# written alone once or twice is as often a slip of a catalog (the "»č," of a Lithuanian one for
# "x2,") as a word.
ALONE_WEIGHT = 2
MIN_ALONE = 5


def ascii_word_counts(texts):
    """How often `texts` write each word of ASCII letters alone, by its row of symbols (in
    lowercase)."""
    counts = collections.Counter()
    for text in texts:
        word = []
        for c in text + " ":
            if character_class(c) == LETTER:
                word.append(symbol(c))
            elif word:
                if max(word) < 0x80:
                    counts[tuple(word)] += 1
                word = []
    return counts


def ascii_words(texts, prose=(), listed=frozenset()):
    """The MAX_ASCII_WORDS commonest words of `texts` of ASCII letters alone, and apart every other
    word of `listed` (the words of ASCII letters of the language's word list, listed_ascii_words)
    that `texts` and `prose` write, each as its row of symbols (in lowercase), of those seen
    MIN_COUNT times."""
    counts = ascii_word_counts(texts)
    kept = [w for w, n in counts.items() if n >= MIN_COUNT]
    commonest = sorted(kept, key=lambda w: (-counts[w], w))[:MAX_ASCII_WORDS]
    counts.update(ascii_word_counts(prose))
    return commonest, sorted({w for w in listed if counts[w] >= MIN_COUNT} - set(commonest))


# How often a language writes each clitic that an apostrophe joins, once in so many of its words,
# tells a clitic that its texts write ("’s" of Dutch and English, once in some hundreds of words;
# "l’" of French, once in 60) from one that joins names alone (the "’a" of Turkish after a name,
# once in 2,400): learnt from the catalogs and, for the languages of HELP_LANGUAGES, the help beside
# them, whose prose writes a language's clitics as documents do, and from the documentation of the
# packages (DOCUMENTATION_LANGUAGE). The table keeps, for each clitic seen MIN_ELISIONS times in a
# language, its cost in that language, and in the language that writes it most often the cost of
# the clitic as a part of a word of any.
def joins_of(texts):
    """(the joins of `texts` counted, the count of their words)."""
    joined, words = collections.Counter(), 0
    for text in texts:
        joined.update(joins(text))
        words += word_count(text)
    return joined, words


def clitic_costs(joins_of_languages):
    """What each clitic that an apostrophe joins (elisions) costs a word in each language of
    `joins_of_languages` ((the number of the language, (the joins counted, the count of words) of
    its texts, joins_of), a language's texts of several sources given apart) that writes it
    MIN_ELISIONS times in one source: -log2 of how often it is joined to one there, the least of
    its sources, by its hash and the number of the language."""
    least = {}
    for language, (joined, words) in joins_of_languages:
        for clitic, n in elisions(joined).items():
            if n >= MIN_ELISIONS:
                key, c = (word_hash(clitic), language), cost(n / words)
                least[key] = min(least[key], c) if key in least else c
    return least


# A word that a language's texts write joined by an apostrophe MIN_ELISIONS times or more is one of
# its words as it stands, though neither part is a clitic kept: the "j’ai", "lorsqu’il" and
# "aujourd’hui" of French, the "quest’ultimo" and "cos’è" of Italian, the "zo’n" of Dutch.
def joined_words(joined):
    """The words that the joins counted `joined` (joins) join MIN_ELISIONS times or more, each as
    its row of symbols with the apostrophe, sorted."""
    return sorted(leading + trailing[1:] for (leading, trailing), n in joined.items()
                  if n >= MIN_ELISIONS)


# The messages of the catalogs of English are those that its variant writes otherwise than the
# programs' own English, and hardly any holds a clitic but "’s" and "’t"; the packages'
# documentation (READMEs, NEWS, changelogs), English prose of some 30 million words, writes those of
# everyday English too ("we’ll", "you’re", "I’d", "we’ve", "I’m"). Its clitics are counted as those
# of the language of this catalog name.
DOCUMENTATION_LANGUAGE = "en_GB"


@functools.cache
def documentation_joins():
    """joins_of the packages' documentation, read once."""
    return joins_of(documentation_texts())


# The words that a language joins many of its clitics to are its pronouns ("we’re", "we’ll",
# "we’ve", "we’d"), which its commonest words of ASCII letters miss where its catalogs are few, as
# English's are; a noun or a name takes the possessive alone, and a verb of programs the "’d" of
# its past beside ("malloc’d"): the words of ASCII letters joined to HOST_CLITICS of the clitics
# kept or more, each MIN_COUNT times, count among the commonest.
HOST_CLITICS = 3


def clitic_hosts(joined):
    """The words of ASCII letters that the joins counted `joined` join to HOST_CLITICS of their
    clitics kept (kept_clitics) or more, each as its row of symbols, sorted."""
    kept = set(kept_clitics(joined))
    clitics_of = collections.defaultdict(set)
    for (leading, trailing), n in joined.items():
        if n < MIN_COUNT:
            continue
        for clitic, host in ((leading, trailing[1:]), (trailing, leading[:-1])):
            if clitic in kept and max(host) < 0x80:
                clitics_of[host].add(clitic)
    return sorted(h for h, clitics in clitics_of.items() if len(clitics) >= HOST_CLITICS)


@functools.cache
def listed_lines(language):
    """The words of the word list of `language` (WORD_LISTS), a line each, in their composed form,
    and of its spell dictionary every form that its affix rules make (AFFIXED_DICTIONARIES); None
    where the list is not installed, none where the language has none."""
    if language not in WORD_LISTS:
        return ()
    path, encoding = WORD_LISTS[language]
    try:
        lines = pathlib.Path(path).read_text(encoding=encoding).splitlines()
        if path.endswith(".dic"):
            lines = [line.split("/")[0] for line in lines[1:]]
        if language in AFFIXED_DICTIONARIES:
            lines += affixed_forms(AFFIXED_DICTIONARIES[language])
    except OSError:
        return None
    return tuple(unicodedata.normalize("NFC", line) for line in lines)


def listed_words(language):
    """The words beyond ASCII of the word list of `language` (listed_lines), each as its row of
    symbols, sorted; None where the list is not installed, an empty list where it has none."""
    lines = listed_lines(language)
    if lines is None:
        return None
    return sorted({word for line in lines for word in words_beyond_ascii(line)})


# A word list writes the words that hold an apostrophe as its language writes them: joined to a
# clitic ("aujourd'hui", "quelqu'un" of French, "quest'anno", "c'è", "nient'altro" of Italian,
# "auto's" of Dutch), and a clitic alone that the language joins to words or sets apart before one
# ("j'", "m'", "c'" of French, "'s" and "'t" of Dutch, which writes "'s avonds" and "'t is"). The
# catalogs write the rarer of these too seldom to count ("j’" 8 times in French's 410,000 words),
# and a list tells no frequency: each such word of the list is a known word of its language, with
# its apostrophe, and a clitic alone among its words is one of the language's clitics: an elided
# article or pronoun of at most CLITIC_LETTERS letters. A longer word before an apostrophe is a
# possessive of a name or a noun ending in "s" ("Andreas'" of Dutch, "hus'" of Danish), no clitic.
CLITIC_LETTERS = 2


def listed_apostrophe_words(language):
    """The words of the word list of `language` (listed_lines) that hold an apostrophe between
    letters, and the clitics that it writes alone (letters and an apostrophe before or after them,
    set apart by spaces), each as its row of symbols; none where it has none or is not installed."""
    found = set()
    for line in listed_lines(language) or ():
        for part in line.split():
            classes = [character_class(c) for c in part]
            if (len(part) < 2 or APOSTROPHE not in classes or
                    any(k not in (LETTER, APOSTROPHE) for k in classes)):
                continue
            ends = (classes[0] == APOSTROPHE, classes[-1] == APOSTROPHE)
            clitic = classes.count(APOSTROPHE) == 1 and len(part) <= CLITIC_LETTERS + 1
            if clitic or not any(ends):
                found.add(tuple(symbol(c) for c in part))
    return sorted(found)


def listed_ascii_words(language):
    """The words of ASCII letters alone of the word list of `language` (listed_lines), each as its
    row of symbols (in lowercase); none where it has none or is not installed."""
    return set(ascii_word_counts(listed_lines(language) or ()))


def affixed_forms(stem):
    """Every word of the spell dictionary `stem`.dic (UTF-8, a flag a character) with every form
    that the rules of `stem`.aff make of it: each suffix whose flag the word bears and whose
    condition its end meets, then the suffixes that a suffix's rule names after its "/" on what it
    made, and each prefix on the word and, where both allow it, on what a suffix made."""
    rules = collections.defaultdict(list)
    cross = {}
    for line in pathlib.Path(stem + ".aff").read_text(encoding="utf-8").splitlines():
        fields = line.split()
        if len(fields) < 4 or fields[0] not in ("SFX", "PFX"):
            continue
        kind, flag = fields[0], fields[1]
        if len(fields) == 4 and fields[2] in "YN" and fields[3].isdigit():
            cross[flag] = fields[2] == "Y"
            continue
        strip = "" if fields[2] == "0" else fields[2]
        add, _, then = fields[3].partition("/")
        condition = fields[4] if len(fields) > 4 else "."
        rules[flag].append((kind, strip, "" if add == "0" else add, then,
                            re.compile(condition + "$" if kind == "SFX" else "^" + condition)))

    def suffixed(word, flags):
        for flag in flags:
            for kind, strip, add, then, condition in rules.get(flag, ()):
                if kind == "SFX" and word.endswith(strip) and condition.search(word):
                    yield flag, word[:len(word) - len(strip)] + add, then

    forms = []
    lines = pathlib.Path(stem + ".dic").read_text(encoding="utf-8").splitlines()[1:]
    for line in lines:
        word, _, flags = line.strip().partition("/")
        flags = flags.split()[0] if flags else ""
        made = list(suffixed(word, flags))
        forms.append(word)
        for _, form, then in made:
            forms.append(form)
            forms += [again for _, again, _ in suffixed(form, then)]
        for flag in flags:
            for kind, strip, add, _, condition in rules.get(flag, ()):
                if kind != "PFX":
                    continue
                bases = [word] + [form for suffix, form, _ in made
                                  if cross.get(suffix) and cross.get(flag)]
                forms += [add + base[len(strip):] for base in bases
                          if base.startswith(strip) and condition.search(base)]
    return forms


# The letters that Unicode wrote with a cedilla before it gave them a comma below (3.0), "ş" and
# "ș", "ţ" and "ț": a language whose texts write both of a pair writes its words with either, as
# Romanian's do, whose legacy encodings hold only one of the two (windows-1250 the cedilla,
# ISO-8859-16 the comma).
MARK_VARIANTS = {0x15F: 0x219, 0x219: 0x15F, 0x163: 0x21B, 0x21B: 0x163}


def mark_variants(words, letters):
    """The forms of `words` (rows of symbols) with each letter of MARK_VARIANTS that they hold
    written with its other mark, where `letters` (those that their language keeps) holds both of
    its pair; a word is known in either form."""
    both = {a: b for a, b in MARK_VARIANTS.items() if a in letters and b in letters}
    return sorted({tuple(both.get(s, s) for s in word) for word in words
                   if any(s in both for s in word)})


def prose_letters(texts):
    """The letters beyond ASCII, as symbols, that the help's `texts` (help_texts) of each language
    write, by the catalog name of the language (HELP)."""
    counts = {language: collections.Counter(s for text in pages for s in map(symbol, text)
                                            if s >= 0x80)
              for language, pages in texts.items()}
    copied = {s: min(count[s] for count in counts.values())
              for s in set().union(*counts.values())}
    return {HELP_CATALOG_NAMES.get(language, language):
            {s for s, n in count.items() if n - copied[s] >= MIN_COUNT}
            for language, count in counts.items()}


def word_of_no_language_cost(texts, known_words):
    """What a word beyond ASCII that none of `known_words` (the hashes of the words that the tables
    keep, without their languages) is costs a reading that reads it where another reading of the
    same bytes reads a word: -log2 of the share of such words among those of all the help's
    `texts`, prose of another corpus than the catalogs, so that a right reading's word is as often
    none of the tables' as the help's words are (about one in seven)."""
    words = unknown = 0
    for pages in texts.values():
        for text in pages:
            for word in words_beyond_ascii(text):
                words += 1
                unknown += word_hash(word) not in known_words
    return cost(unknown / words)


def word_of_no_language_costs(texts, known_words):
    """What a word beyond ASCII of each length that none of `known_words` is costs, as
    word_of_no_language_cost weighs one, where it stands apart from numbers: -log2 of the share of
    such words among those of as many letters of the help's `texts`, for words of one letter to
    LONGEST_WORD_APART letters and, last, of more. The tables keep the commonest words, which are
    short: one of three letters or fewer is none of theirs about once in a hundred, one of more
    letters than LONGEST_WORD_APART about once in five. A run of marks alone (the variation
    selector after a symbol) is no word."""
    words, unknown = [0] * (LONGEST_WORD_APART + 1), [0] * (LONGEST_WORD_APART + 1)
    for pages in texts.values():
        for text in pages:
            for word in words_beyond_ascii(text):
                if all(unicodedata.category(chr(s))[0] == "M" for s in word):
                    continue
                length = min(len(word), LONGEST_WORD_APART + 1) - 1
                words[length] += 1
                unknown[length] += word_hash(word) not in known_words
    return [cost(max(n, 0.5) / max(total, 1)) for n, total in zip(unknown, words)]


def letters_alone(texts_of):
    """How much likelier or rarer than the pairs of symbols make it each letter beyond ASCII is in
    the catalogs of each language where it stands alone: a word of one letter, after a space, the
    start of a line or a quotation mark ("«è»") and before a character that is no letter nor digit
    (the Icelandic "á" and "í", among its commonest words; the Bulgarian "н", which starts and ends
    many words and stands alone in none). {(symbol, number of the language): cost}, in 1/SCALE bits
    beside the cost of its pairs. The pairs weigh the letter after what stands before it and the
    sign after the letter each by itself, as though a word that starts with it ended after it as
    often as the letter ends words anywhere; the cost is -log2 of how often the words that start
    with it are it alone, over how often the letter is followed by what ends such a word, that rate
    counted as ALONE_WEIGHT words beside those seen, so that a letter that seldom starts a word
    costs as the pairs tell; a letter written alone fewer than MIN_ALONE times costs no less than
    they tell. Those of less than 1/SCALE bits are left out."""
    found = {}
    for index, texts in enumerate(texts_of):
        seen, ending, starting, alone = (collections.Counter() for _ in range(4))
        for text in texts:
            row = symbols(text)
            for before, s, after in zip(row, row[1:], row[2:]):
                if s < 0x80:
                    continue
                seen[s] += 1
                ends = after < 0x20 and after not in (DIGIT, NUMBER)
                ending[s] += ends
                if before in (SPACE, QUOTE):
                    starting[s] += 1
                    alone[s] += ends
        for s, n in seen.items():
            if n < MIN_COUNT or not ending[s]:
                continue
            rate = ending[s] / n
            c = cost((alone[s] + ALONE_WEIGHT * rate) / (starting[s] + ALONE_WEIGHT) / rate)
            if c > 0 or (c < 0 and alone[s] >= MIN_ALONE):
                found[s, index] = c
    return found


# How often a letter beyond ASCII must end the words of a language's catalogs, or how many words of
# its word list it must end, for the language to be one that ends words with it. Measured on the
# catalogs: most letters that end words of the language's own end 1 in 2,000 of their words or
# more (the Portuguese "à" 1 in 990, the Slovak "ď" 1 in 860, the Croatian "š" 1 in 1,720, the
# Latvian "ļ" 1 in 1,890), and the letters of the names and words of other languages that a
# catalog quotes 1 in 3,000 or fewer (the "ê", "ô" and "ā" of the Icelandic catalogs, 1 in 5,250
# each); between the two lie a few of either kind (the Czech "ď" of "teď" 1 in 2,250, left out).
# Below the share lie also letters of everyday prose that messages of programs seldom write at a
# word's end (the "ú" of the Spanish "tú", 1 in 3,400; the Portuguese "avô", "metrô" and "robô"
# are in none of them): the word lists tell those. A list tells no frequency, but ten words of it
# that end with the letter are no foreign word nor slip ("allô" of French is one of five).
ENDING_SHARE = 1 / 2000
ENDING_LISTED = 10


def letters_ending_words(names, texts_of):
    """The letters beyond ASCII that end words of each language of `names` (whose catalogs are
    `texts_of`): ENDING_SHARE of the words of its catalogs, or ENDING_LISTED words of its word list
    (listed_words). {number of the language: set of symbols}."""
    found = {}
    for index, (name, texts) in enumerate(zip(names, texts_of)):
        ending, words = collections.Counter(), 0
        for text in texts:
            row = symbols(text)
            for s, after in zip(row, row[1:]):
                if s >= 0x80 and after < 0x20:
                    ending[s] += 1
            words += word_count(text)
        listed = collections.Counter(word[-1] for word in listed_words(name) or ())
        letters = {s for s, n in ending.items() if n >= ENDING_SHARE * max(words, 1)}
        letters |= {s for s, n in listed.items() if s >= 0x80 and n >= ENDING_LISTED}
        if letters:
            found[index] = letters
    return found
