"""The model of each language: what each letter and each pair of symbols costs, learnt from its
catalogs, with the classes of typography and the pairs of signs set between words capped at what
the texts of its script make them."""

import collections
import unicodedata

from .characters import (
    BETWEEN_LETTERS, JUNK, KINDS, MIN_COUNT, NOT_BESIDE, NUMBER_PAIRS, SET_BETWEEN_WORDS, SPACE,
    TYPOGRAPHY, case, character_class, cost, elisions, joins, kind, sign_pages, symbols,
    words_beyond_ascii)
from .corpora import LIBREOFFICE_UI, LIBREOFFICE_UI_LANGUAGES, messages

# Each language keeps the letters seen at least MIN_COUNT times, MAX_LETTERS at most (the
# commonest), and its MAX_PAIRS commonest pairs whose second symbol it keeps.
MAX_LETTERS = 4000
# The letters that a letter never seen may be, among which the chance of one never seen is spread:
# at least this many, and as many as the letters kept for each one kept (a language of many letters
# writes many more that it was not seen to write).
UNSEEN_LETTERS = 256
UNSEEN_PER_KEPT = 4
MAX_PAIRS = 1000
# The languages that write the ideographs of Chinese, by the encoding that their texts are written
# in beside Unicode: a text of one writes the ideographs that the catalogs of another write, where
# its own encoding writes them, the forms that the traditional and the simplified script share
# above all ("兼" of "兼容性", which the small catalogs of Hong Kong and Taiwan never write). Each
# keeps those of the others' letters, at what a letter never seen costs it (shared_ideographs).
CHINESE_ENCODINGS = {"zh_CN": "gb2312", "zh_HK": "big5", "zh_TW": "big5"}
# The ideographs that each of those encodings sets apart as the ones in common use, by the codes
# that its standard gives them: the first level of GB 2312, its 3,755 commonest (0xB0A1 to
# 0xD7F9), and the 5,401 "frequently used" of Big5 (0xA440 to 0xC67E). A text of the language
# writes any of them, where the catalogs hold a few thousand ("谨慎", "胚騰"); each is kept as the
# others' are (shared_ideographs).
COMMON_IDEOGRAPHS = {"gb2312": (0xB0A1, 0xD7F9), "big5": (0xA440, 0xC67E)}
# And the threes of symbols about a letter beyond ASCII seen MIN_COUNT times (letter_triples): the
# letters of the scripts that part no words by spaces, by the first words of their names, which the
# tables keep no threes about, stand beside any other of their thousands, where in a word of the
# others a letter is told by the two beside it.
PARTING_NO_WORDS = ("CJK ", "HIRAGANA", "KATAKANA", "THAI", "LAO ", "KHMER", "MYANMAR")
# How often a three must be seen for the letter amid it to be written so often there that a
# reading of it is told by the three alone: one seen a few times may be the letters of one word
# and its forms ("ožň" of the Slovak "umožňuje", three times), which tell no more of where the
# language writes the letter than that word does, and the letter of another reading of the same
# bytes in a word that the catalogs never wrote ("oľň" of "Uvoľňujem") may be as much its own.
OFTEN_TRIPLE = 8

# The words of each language that hold a letter beyond ASCII, which alone read otherwise in the
# encodings of the Western languages: its MAX_WORDS commonest in its catalogs, each kept as
# 32 bits of its hash beside the number of its language, so that a word of no language is taken for
# one of a language of 100,000 words about once in 40,000 looks, and for one of any of them about
# once in 4,000.
MAX_WORDS = 3000
# And the clitics that an apostrophe joins to its words, with the apostrophe ("’s" and "’t" of
# English, "l’" and "qu’" of French): those of at least ELISION_SHARE of its apostrophes between
# letters and seen MIN_ELISIONS times. The rarer ones are mostly names and the odd quoted word
# ("Araucan’a" reads as the "qu’a" of French or the "’a" of Occitan otherwise). Where "’t" and
# "’s" make nine in ten of a language's joins, as in the packages' English documentation, its
# other clitics make half a percent each or more ("’ll", "’ve"), and the names' "o’" and "’o" less.
ELISION_SHARE = 0.005
MIN_ELISIONS = 5

# A sign beyond ASCII (a quotation mark, a dash, the euro sign) of a page of 256 code points in
# which the texts of the languages of a language's script (that of most of its letters) write fewer
# than MIN_COUNT signs costs, beside its class, what a letter that the language never writes does:
# the bytes of one encoding read in another read signs of pages that no text of the script writes
# (the "｣" of the half-width forms of Japanese for the "£" of windows-1252), as they read letters
# that none writes. A sign of a page that they write costs its class alone.

# What model() learns of the texts of one language.
Model = collections.namedtuple("Model", [
    "letters",  # the cost of each symbol kept
    "deltas",  # what each pair kept costs beside its second symbol and its backoff
    "unknown",  # the cost of a letter never seen
    "backoffs",  # of each pair of kinds, KINDS by KINDS
    "case_costs",  # of each case after each case, 4 by 4
    "usual",  # what a symbol of the texts costs on average
    "script",  # of their letters
    "pages",  # the count of the signs of each page of 256 code points
    "signs",  # the count of the signs of each class of TYPOGRAPHY and BETWEEN_LETTERS
    "total",  # the count of all symbols
    "within",  # the count of the signs of each class of BETWEEN_LETTERS between two letters
    "words",  # the words and clitics kept
    "triples",  # how often each three of symbols about a letter (letter_triples) seen MIN_COUNT
                # times is seen
])

# What model() counts in the texts of one language: symbols, pairs of symbols, pairs of cases, the
# signs of each page, the signs of BETWEEN_LETTERS between two letters, the words beyond ASCII, the
# parts that apostrophes join (joins) and the threes of symbols about a letter beyond ASCII
# (letter_triples).
Counts = collections.namedtuple("Counts", "singles pairs cases pages within words joined triples")


def letter_triples(row):
    """The threes of symbols of `row` whose middle one is a letter beyond ASCII of a script that
    parts its words by spaces (PARTING_NO_WORDS): where in a word, and between which symbols, a
    language writes each letter, which the pairs tell each side apart alone ("dė" and "ėt" of the
    Lithuanian "pridėtas", as common as the "dž" and "žt" of Mac Central European's "pridžtas",
    where "dėt" is written and "džt" never)."""
    return ((a, b, c) for a, b, c in zip(row, row[1:], row[2:])
            if b >= 0x80 and not unicodedata.name(chr(b), "").startswith(PARTING_NO_WORDS))


def symbol_counts(texts):
    counts = Counts(*(collections.Counter() for _ in Counts._fields))
    for text in texts:
        counts.pages.update(sign_pages(text))
        counts.words.update(words_beyond_ascii(text))
        counts.joined.update(joins(text))
        row = symbols(text)
        counts.within.update(b for a, b, c in zip(row, row[1:], row[2:])
                             if b in BETWEEN_LETTERS and a > JUNK and c > JUNK)
        counts.singles.update(row[1:])
        counts.pairs.update(zip(row, row[1:]))
        counts.triples.update(letter_triples(row))
        spaced = " " + " ".join(text.split()) + " "
        row = [case(c) for c in spaced]
        counts.cases.update((row[i], row[i + 1]) for i in range(len(row) - 1)
                            if (character_class(spaced[i]), character_class(spaced[i + 1]))
                            not in NUMBER_PAIRS)
    return counts


def letter_costs(singles, total, signs_of_script):
    """(the cost of each symbol kept, the cost of a letter never seen) of symbols counted
    `singles`, `total` in all: the MAX_LETTERS commonest letters seen MIN_COUNT times, and every
    class, one of TYPOGRAPHY at most what its share `signs_of_script` of its script makes it."""
    kept = sorted((s for s, n in singles.items() if n >= MIN_COUNT and s > JUNK),
                  key=lambda s: (-singles[s], s))[:MAX_LETTERS]
    # A letter never seen is one of many that a text of the language may hold by chance: the chance
    # of one is that of a letter seen once (Good and Turing's estimate), spread over
    # UNSEEN_LETTERS of them. Every class is kept, one that was never seen as if seen half a time.
    once = sum(1 for s, n in singles.items() if n == 1 and s > JUNK)
    unknown = cost(max(once, 1) / total / max(UNSEEN_LETTERS, UNSEEN_PER_KEPT * len(kept)))
    letters = {s: cost(singles[s] / total) for s in kept}
    # Junk, which a catalog holds by mistake, is weighed as never seen.
    for s in range(SPACE, JUNK + 1):
        share = (0.5 if s == JUNK else max(singles[s], 0.5)) / total
        letters[s] = cost(max(share, (signs_of_script or {}).get(s, 0)))
    return letters, unknown


def pair_costs(counts, total, letters):
    """(how often each symbol starts a pair, the backoff of each pair of kinds, the delta of each
    pair kept) of the texts counted `counts`, whose symbols kept cost `letters`: the MAX_PAIRS
    commonest pairs whose second symbol is kept."""
    singles, pairs = counts.singles, counts.pairs
    firsts = collections.Counter()
    for (a, _), n in pairs.items():
        firsts[a] += n
    top = sorted((p for p in pairs if p[1] in letters and JUNK not in p),
                 key=lambda p: (-pairs[p], p))[:MAX_PAIRS]
    top_set = set(top)
    # The backoff of each kind of pair: how much likelier a pair not kept is than its second symbol
    # alone makes it, over every pair not kept of those kinds, seen or not.
    rest = collections.Counter()
    for p, n in pairs.items():
        if p not in top_set:
            rest[kind(p[0]), kind(p[1])] += n
    kind_shares = collections.Counter()
    for b, n in singles.items():
        kind_shares[kind(b)] += n / total
    kept_after = collections.Counter()
    for a, b in top:
        kept_after[a, kind(b)] += singles[b] / total
    expected = collections.Counter()
    for a, n in firsts.items():
        for k in range(KINDS):
            expected[kind(a), k] += n * max(kind_shares[k] - kept_after[a, k], 0)
    backoffs = [cost((rest[ka, kb] + 0.5) / (expected[ka, kb] + 0.5))
                for ka in range(KINDS) for kb in range(KINDS)]
    deltas = {}
    for a, b in top:
        delta = cost(pairs[a, b] / firsts[a]) - letters[b] - backoffs[kind(a) * KINDS + kind(b)]
        if delta:
            deltas[a, b] = delta
    return firsts, backoffs, deltas


def cap_sign_pairs(deltas, pairs, firsts, letters, backoffs, sign_pairs_of_script):
    """Caps in `deltas` the pairs of `sign_pairs_of_script` (sign_pair_shares_of_scripts) of texts
    whose pairs are `pairs`, starting `firsts` of them: a pair of a sign of typography set between
    words and a class beside it costs at most what the share that the texts of the language's
    script give it makes it beside the language's own count, that share counted as its weight of
    pairs, as a class of TYPOGRAPHY costs at most its script's share; kept among the pairs where
    that is less."""
    for (a, b), (share, weight) in (sign_pairs_of_script or {}).items():
        backoff = backoffs[kind(a) * KINDS + kind(b)]
        most = cost((pairs[a, b] + weight * share) / (firsts[a] + weight)) if weight else None
        if most is not None and most < letters[b] + backoff + deltas.get((a, b), 0):
            deltas[a, b] = most - letters[b] - backoff


def case_costs_of(cases):
    """What a letter's case costs after the case of the character before it, of pairs of cases
    counted `cases`."""
    case_costs = []
    for before in range(4):
        seen = sum(cases[before, after] for after in range(4))
        case_costs += [cost((cases[before, after] + 0.5) / (seen + 2)) for after in range(4)]
    return case_costs


def usual_cost(counts, total, letters, unknown, backoffs, deltas, case_costs):
    """What a symbol of the texts counted `counts` costs on average, as language_weighing.cc weighs
    them."""
    spent = 0
    for (a, b), n in counts.pairs.items():
        spent += n * (letters.get(b, unknown) + backoffs[kind(a) * KINDS + kind(b)] +
                      deltas.get((a, b), 0))
    for (a, b), n in counts.cases.items():
        spent += n * case_costs[a * 4 + b]
    return round(spent / total)


def script_of_letters(singles):
    """The script of most of the letters counted `singles`: the first word of a letter's name
    ("LATIN", "CYRILLIC", "HIRAGANA")."""
    script = collections.Counter()
    for s, n in singles.items():
        if s > JUNK:
            script[unicodedata.name(chr(s), "").split(" ")[0]] += n
    return script.most_common(1)[0][0]


def kept_clitics(joined):
    """The clitics of the joins counted `joined` (elisions) that make ELISION_SHARE of all at
    least, and MIN_ELISIONS, sorted."""
    elided = elisions(joined)
    joins = sum(elided.values())
    return sorted(e for e, n in elided.items() if n >= max(MIN_ELISIONS, ELISION_SHARE * joins))


def common_words(words, joined):
    """The MAX_WORDS commonest of the words counted `words`, then the clitics kept of the joins
    counted `joined` (kept_clitics)."""
    return sorted(words, key=lambda w: (-words[w], w))[:MAX_WORDS] + kept_clitics(joined)


def model(texts, signs_of_script=None, sign_pairs_of_script=None):
    """The Model of `texts`. A class of TYPOGRAPHY costs at most what its share of the symbols of
    `signs_of_script` makes it. A pair (a, b) not kept costs its second symbol's cost and the
    backoff of the kinds of a and b; a kept one costs that and its delta, so that it costs
    -log2 P(b | a) in all; a pair of `sign_pairs_of_script` at most what its script's share makes
    it (cap_sign_pairs). Each character's case costs beside, after the case of the one before it
    (a capital after a lowercase letter is rare), but within a number (NUMBER_PAIRS)."""
    counts = symbol_counts(texts)
    total = sum(counts.singles.values())
    letters, unknown = letter_costs(counts.singles, total, signs_of_script)
    firsts, backoffs, deltas = pair_costs(counts, total, letters)
    cap_sign_pairs(deltas, counts.pairs, firsts, letters, backoffs, sign_pairs_of_script)
    case_costs = case_costs_of(counts.cases)
    return Model(letters=letters, deltas=deltas, unknown=unknown, backoffs=backoffs,
                 case_costs=case_costs,
                 usual=usual_cost(counts, total, letters, unknown, backoffs, deltas, case_costs),
                 script=script_of_letters(counts.singles), pages=counts.pages,
                 signs={s: counts.singles[s] for s in BETWEEN_LETTERS + TYPOGRAPHY}, total=total,
                 within=counts.within, words=common_words(counts.words, counts.joined),
                 triples={t: n for t, n in counts.triples.items() if n >= MIN_COUNT})


def shared_ideographs(names, models):
    """`models` of the languages `names`, each of CHINESE_ENCODINGS keeping too the ideographs that
    its own encoding sets apart as in common use (COMMON_IDEOGRAPHS) and those that another of them
    keeps and its own encoding writes, at its cost of a letter never seen: how likely its texts are
    stays as it was, and those letters are its own."""
    def writes(letter, encoding):
        try:
            letter.encode(encoding)
        except UnicodeEncodeError:
            return False
        return True

    def in_common_use(letter, encoding):
        first, last = COMMON_IDEOGRAPHS[encoding]
        try:
            code = int.from_bytes(letter.encode(encoding), "big")
        except UnicodeEncodeError:
            return False
        return first <= code <= last

    shared = []
    for name, m in zip(names, models):
        letters = dict(m.letters)
        if name in CHINESE_ENCODINGS:
            for s in range(0x4E00, 0xA000):
                if s not in letters and in_common_use(chr(s), CHINESE_ENCODINGS[name]):
                    letters[s] = m.unknown
        for other, o in zip(names, models):
            if name not in CHINESE_ENCODINGS or other not in CHINESE_ENCODINGS or other == name:
                continue
            for s in o.letters:
                letter = chr(s)
                if (s > JUNK and s not in letters and unicodedata.name(letter, "").startswith("CJK ")
                        and writes(letter, CHINESE_ENCODINGS[name])):
                    letters[s] = m.unknown
        shared.append(m._replace(letters=letters))
    return shared


def typography_of_scripts(first):
    """(the count of the signs of each class of TYPOGRAPHY and BETWEEN_LETTERS, the count of all
    symbols) of the
    catalogs of each script: the system's, whose models are `first`, and LibreOffice's interface
    of each language of LIBREOFFICE_UI_LANGUAGES, by the script of its letters; and the scripts of
    that interface. None where one of those is not installed."""
    signs_of_script = collections.defaultdict(collections.Counter)
    symbols_of_script = collections.Counter()
    interface = [messages(language, LIBREOFFICE_UI) for language in LIBREOFFICE_UI_LANGUAGES]
    if not all(interface):
        return None
    known_scripts = set()
    for m in first:
        signs_of_script[m.script].update(m.signs)
        symbols_of_script[m.script] += m.total
    for m in [model(texts) for texts in interface]:
        signs_of_script[m.script].update(m.signs)
        symbols_of_script[m.script] += m.total
        known_scripts.add(m.script)
    return signs_of_script, symbols_of_script, known_scripts


def sign_pairs(texts):
    """(the count of each pair of symbols of `texts` of a sign of SET_BETWEEN_WORDS and a class
    beside it that is none of NOT_BESIDE, the count of the pairs after each class) of the rows of
    `texts` (symbols)."""
    pairs, firsts = collections.Counter(), collections.Counter()
    for text in texts:
        row = symbols(text)
        for a, b in zip(row, row[1:]):
            if a <= JUNK:
                firsts[a] += 1
                if (a in SET_BETWEEN_WORDS or b in SET_BETWEEN_WORDS) and a not in NOT_BESIDE and \
                        b not in NOT_BESIDE and b <= JUNK:
                    pairs[a, b] += 1
    return pairs, firsts


def sign_pair_shares_of_scripts(texts_of, first):
    """How often the texts of each script write each pair of a sign of typography set between words
    and a class beside it (a space, another sign: sign_pairs), and how many pairs after its first
    symbol a language's own count of the pair weighs against that: {script: {(first symbol,
    second symbol): (share, weight)}}. The share is how often the catalogs of all the script's
    languages (`texts_of`, whose models `first` name their script) and, of the Latin script,
    LibreOffice's interface (LIBREOFFICE_UI) write the second after the first, of the pairs seen
    MIN_COUNT times; the weight is how many pairs the catalogs of the median language (of all the
    languages) start with the first symbol. A language's pair costs at most what its own count and
    the script's share counted as that many pairs beside make it (model): where a dash, an ellipsis
    or a bullet stands beside a space or a full stop is a matter of the program that set it as
    much as of the language, so that a language of few catalogs ("is", of 22) costs no more than
    about what its script's catalogs tell, and one of many about what its own do."""
    pooled = collections.defaultdict(lambda: (collections.Counter(), collections.Counter()))
    of_languages = collections.defaultdict(list)
    interface = [(messages(language, LIBREOFFICE_UI), "LATIN")
                 for language in LIBREOFFICE_UI_LANGUAGES]
    for index, (texts, script) in enumerate(
            [(t, m[6]) for t, m in zip(texts_of, first)] + interface):
        pairs, firsts = sign_pairs(texts)
        pooled[script][0].update(pairs)
        pooled[script][1].update(firsts)
        if index < len(texts_of):
            for a in range(SPACE, JUNK):
                of_languages[a].append(firsts[a])
    weights = {a: sorted(counts)[len(counts) // 2] for a, counts in of_languages.items()}
    return {script: {p: (n / firsts[p[0]], weights[p[0]]) for p, n in pairs.items()
                     if n >= MIN_COUNT}
            for script, (pairs, firsts) in pooled.items()}


def language_models(texts_of, first, typography, symbols_of_script):
    """(the Model of each language's texts `texts_of`, what a sign of each class of BETWEEN_LETTERS
    costs in each beside its own cost where it stands between two letters). The first models
    `first` tell the signs of typography that the texts of the languages of each script write, as
    a share of all their symbols (`typography` of `symbols_of_script`, typography_of_scripts), at
    which the models cap their classes. A class that the script's texts never write between two
    letters costs as if they wrote it so half a time."""
    signs_of_script = collections.defaultdict(collections.Counter)
    within_of_script = collections.defaultdict(collections.Counter)
    for m in first:
        signs_of_script[m.script].update(m.signs)
        within_of_script[m.script].update(m.within)
    sign_pair_shares = sign_pair_shares_of_scripts(texts_of, first)
    models, within_costs = [], []
    for texts, m in zip(texts_of, first):
        script = m.script
        models.append(model(texts, {s: n / symbols_of_script[script]
                                    for s, n in typography[script].items() if s in TYPOGRAPHY},
                            sign_pair_shares.get(script)))
        within_costs.append([cost(max(within_of_script[script][s], 0.5) /
                                  max(signs_of_script[script][s], 1)) for s in BETWEEN_LETTERS])
    return models, within_costs
