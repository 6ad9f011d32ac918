"""What the tables know of signs beyond ASCII: what a sign of typography costs among its class and
beside it, which signs stand before and after numbers and what each costs there, and which signs
the texts of each script write."""

import collections
import itertools
import math

from .characters import (
    DIGIT, JUNK, KINDS, LETTER, MIN_COUNT, OTHER_SPACE, SCALE, SPACE, TYPOGRAPHY, WITHIN_WORDS,
    character_class, cost, is_space, is_space_beside_number, kind, number_follows, number_precedes,
    symbol)
from .corpora import (
    HELP_LANGUAGES, LIBREOFFICE_UI, LIBREOFFICE_UI_LANGUAGES, currency_signs, documentation_texts,
    messages)

# In the script of those languages, whose signs three corpora tell (the system's catalogs,
# LibreOffice's interface and its help), a sign beyond ASCII of the classes of WITHIN_WORDS that
# they write fewer than MIN_COUNT times costs, beside its class, what a letter that the language
# never writes does, as a sign of a page that no text of a script writes does (below): the "√"
# that KOI8-R reads for the "–" of windows-1252, the "₪" of windows-1255 for the "€" of
# ISO-8859-15. The catalogs of another script alone write too few signs to tell one that its texts
# never write from one that they seldom do, so that its texts write every sign that the catalogs of
# any script, the interface and the help write (those of typography and commerce come with every
# translation) and the currency sign of every locale; those of every script write the signs that
# stand before numbers ("±"; written_signs). A sign that none of them writes, as the box drawings
# that KOI8-R and IBM866 read for the degree sign and the dashes of windows-1252 ("É 20°?" read as
# "и 20╟?"), costs so in every language.

# Which signs stand before numbers, as prices, measures and years do ("£5", "±5 mm", "© 2005",
# "≤ 10"), and which after them ("1500 €", "20°", "3 ×"), where the texts above write few prices
# (the catalogs never set "£" before a digit): glibc's locale sources (the Debian package locales),
# whose LC_MONETARY tells for each locale its currency's sign and whether it stands before the
# amount (p_cs_precedes), and the plain texts of the packages' documentation (Debian's
# /usr/share/doc: READMEs, NEWS, changelogs), prose that writes measures, tolerances and years,
# beside the catalogs of the Latin script and the help. A sign stands before numbers where some
# locale sets it before its amounts (a price), or where those texts set it alone before a number at
# least once in SET_BESIDE_NUMBERS of the times they write it; after numbers where some locale sets
# it after its amounts, or where those texts set it right after a number, with spaces or none
# between (is_space_beside_number), as often.
SET_BESIDE_NUMBERS = 8


def help_sign_costs(texts):
    """What each sign beyond ASCII of the classes of WITHIN_WORDS that the help of some but not all
    of HELP_LANGUAGES writes costs beside its class: -log2 of its share among the signs of its
    class beyond ASCII, less the average of that over the class, pooled over all the help's `texts`
    (help_texts)."""
    signs, classes = collections.Counter(), collections.Counter()
    writers = collections.defaultdict(set)
    for language, pages in texts.items():
        for text in pages:
            for c in text:
                k = character_class(c)
                if k in WITHIN_WORDS and ord(c) >= 0x80:
                    classes[k] += 1
                    signs[c] += 1
                    writers[c].add(language)
    average = collections.Counter()
    for c, n in signs.items():
        share = n / classes[character_class(c)]
        average[character_class(c)] += share * -math.log2(share) * SCALE
    return {ord(c): cost(n / classes[character_class(c)]) - round(average[character_class(c)])
            for c, n in signs.items() if len(writers[c]) < len(HELP_LANGUAGES)}


def alone_before_numbers(texts_of, first):
    """(how often each letter beyond ASCII stands alone before a number in the catalogs of each
    language, how often each sign beyond ASCII of a class of TYPOGRAPHY does in those of the
    languages of the Latin script) of the catalogs `texts_of`, whose models `first` name their
    script: {(symbol, number of the language): cost} and {sign: cost}, -log2 of its share of the
    words (runs between spaces) of the language, or of the Latin ones, of those seen MIN_COUNT
    times. Alone is after a space or at the start of a line, with spaces and a digit after: the
    "à" of "à 5 h", the "©" of "© 2005"."""
    letters, signs, latin_words = {}, collections.Counter(), 0
    for index, (texts, model_of) in enumerate(zip(texts_of, first)):
        found, words = collections.Counter(), 0
        latin = model_of[6] == "LATIN"
        for text in texts:
            words += len(text.split())
            for i, c in enumerate(text):
                if ord(c) < 0x80 or (i and not is_space(text[i - 1])):
                    continue
                if (i + 1 == len(text) or not is_space_beside_number(text[i + 1]) or
                        not number_follows(text, i)):
                    continue
                if character_class(c) == LETTER:
                    found[symbol(c)] += 1
                elif latin and character_class(c) in TYPOGRAPHY:
                    signs[c] += 1
        latin_words += words if latin else 0
        letters.update({(s, index): cost(n / words) for s, n in found.items()
                        if n >= MIN_COUNT})
    return letters, {c: cost(n / latin_words) for c, n in signs.items() if n >= MIN_COUNT}


# A kind of character that the texts of the Latin script never set at a word's start right against
# a number counts as set so half a time (signs_set_beside_numbers): rarer than one seen once.
UNSEEN_GLUED = 0.5


def signs_set_beside_numbers(texts_of, first, help_texts_of):
    """The signs beyond ASCII of the classes of TYPOGRAPHY that stand before numbers and those that
    stand after them (LOCALE_SOURCES), each sorted: before, but those of currency
    (currency_signs), those that the catalogs of the Latin script (`texts_of`, whose models are
    `first`), the help (`help_texts_of`) and the documentation set alone before a number (after a
    space or at the start of a line, with spaces or none and a digit after); after, those of
    currency that some locale sets after its amounts and those that those texts set right after a
    number, with spaces or none between ("20°", "5 ×", "1500 €"), and the letters beyond ASCII
    that those texts but the documentation, which is of every script, set so (the ordinal
    indicators of "1º", "2ª"), which the model weighs there as signs; each once in
    SET_BESIDE_NUMBERS times that they write it or more often, and at least MIN_COUNT times. Then
    what each sign that those texts set right against a digit MIN_COUNT times or more costs there:
    -log2 of its share of the signs of those classes beyond ASCII that they set so, which tells
    the "20°" of a measure from the "20∞" that a text seldom writes, two signs that the model
    weighs alike by their class, and what one that they set so fewer times costs there, as if
    set half a time. And what a character of each kind (`kind` of its symbol: its class, a letter
    of ASCII or one beyond ASCII) costs standing at a word's start right against the digits of a
    number: -log2 of how often one of that kind stands so among the words of those texts, in
    1/SCALE bits, KINDS costs; 0 for a space, a digit and junk, which start no such word.
    A word starts a line or follows a character that is no letter nor digit: the "£" of "£250" and
    "(£250", the "A" of "A4". The pairs of symbols weigh what follows a character alone, the same
    after a sign as after a letter; these tell which of the two texts set before a number: a sign
    of ASCII, a quotation mark or a price often, a letter beyond ASCII ("ž250") hardly ever."""
    written, before, after = collections.Counter(), collections.Counter(), collections.Counter()
    against_digit, glued, words = collections.Counter(), collections.Counter(), 0
    letters_written, letters_after = collections.Counter(), collections.Counter()
    texts = [t for t, model_of in zip(texts_of, first) if model_of[6] == "LATIN"]
    texts += list(help_texts_of.values())
    # The documentation is of every script: only the others tell the letters of the Latin script.
    tagged = itertools.chain(((True, t) for t in itertools.chain.from_iterable(texts)),
                             ((False, t) for t in documentation_texts()))
    for of_latin, text in tagged:
        words += len(text.split())
        for i, c in enumerate(text):
            if (i + 1 < len(text) and "0" <= text[i + 1] <= "9" and
                    (not i or character_class(text[i - 1]) not in (LETTER, DIGIT))):
                glued[kind(symbol(c))] += 1
            if ord(c) < 0x80:
                continue
            if of_latin and character_class(c) == LETTER:
                letters_written[c] += 1
                letters_after[c] += number_precedes(text, i)
            if character_class(c) not in TYPOGRAPHY:
                continue
            written[c] += 1
            after[c] += number_precedes(text, i)
            against_digit[c] += i > 0 and "0" <= text[i - 1] <= "9"
            before[c] += (not i or is_space(text[i - 1])) and number_follows(text, i)

    def set_so(counts, of=written):
        return {c for c, n in counts.items()
                if n >= MIN_COUNT and n * SET_BESIDE_NUMBERS >= of[c]}

    total_after = sum(against_digit.values())
    after_costs = {c: cost(n / total_after) for c, n in against_digit.items() if n >= MIN_COUNT}
    starting_none = {kind(s) for s in (SPACE, OTHER_SPACE, DIGIT, JUNK)}
    glued_costs = [0 if k in starting_none else cost((glued[k] or UNSEEN_GLUED) / words)
                   for k in range(KINDS)]
    after_numbers = set_so(after) | set_so(letters_after, letters_written)
    return (sorted(set_so(before)), sorted(after_numbers | currency_signs(before=False)),
            after_costs, cost(0.5 / max(total_after, 1)), glued_costs)


def written_signs(scripts, texts_of, first, help_texts_of, before_numbers):
    """(the signs beyond ASCII of the classes of WITHIN_WORDS that the texts of each script write,
    by the script, what each sign beyond ASCII of a class of TYPOGRAPHY costs among the signs of
    its class that the texts of `scripts` write) of the catalogs of the languages (`texts_of`,
    whose models are `first`), LibreOffice's interface and its help (`help_texts_of`). The texts of
    `scripts` write a sign where those of their script write it at least MIN_COUNT times; those
    of another script where the catalogs of any script and the interface and help, whose signs of
    typography and of commerce come with every translation, do, or where the currency sign of some
    locale holds it (currency_signs: the "₪" of Hebrew, which the catalogs never write twice). The
    texts of every script write the signs that stand before numbers (`before_numbers`: "±")."""
    def counted(texts):
        return collections.Counter(c for text in itertools.chain.from_iterable(texts)
                                   for c in text if character_class(c) in TYPOGRAPHY)
    shared = counted([messages(language, LIBREOFFICE_UI) for language in LIBREOFFICE_UI_LANGUAGES]
                     + list(help_texts_of.values()))
    of_script = collections.defaultdict(collections.Counter)
    for language_texts, m in zip(texts_of, first):
        of_script[m[6]].update(counted([language_texts]))
    every_script = sum(of_script.values(), collections.Counter()) + shared
    currencies = currency_signs(True) | currency_signs(False)
    written = {}
    for script in of_script:
        if script in scripts:
            signs = {c for c, n in (of_script[script] + shared).items() if n >= MIN_COUNT}
        else:
            signs = {c for c, n in every_script.items() if n >= MIN_COUNT} | currencies
        written[script] = {ord(c) for c in signs | set(before_numbers)
                           if ord(c) >= 0x80 and character_class(c) in WITHIN_WORDS}
    known = sum((of_script[script] for script in scripts), collections.Counter()) + shared
    return written, signs_of_class_costs(known)


def signs_of_class_costs(counts):
    """What each sign beyond ASCII of `counts` (the count of each sign of the classes of TYPOGRAPHY
    that the texts of a script write, ASCII's among them) costs among the signs of its class, -log2
    of its share of them, where two readings of a text differ in signs alone (SignOfClassCost in
    language_model.cc); and what one that they write fewer than MIN_COUNT times costs, as if
    written half a time, for each class of TYPOGRAPHY in turn."""
    of_class = collections.Counter()
    for c, n in counts.items():
        of_class[character_class(c)] += n
    return ({ord(c): cost(n / of_class[character_class(c)]) for c, n in counts.items()
             if n >= MIN_COUNT and ord(c) >= 0x80},
            [cost(0.5 / max(of_class[k], 1)) for k in TYPOGRAPHY])
