"""The C++ lines of language_model_tables.inc, and the priors of the encodings that they hold."""

import collections
import itertools

from .characters import (
    BULLETS, CLOSED_DASHES, DIRECTION_MARKS, ELLIPSES, INVERTED_MARKS, LOW_QUOTES, MARKS_OF_NAMES,
    MIN_COUNT, cost, named_signs, table_class, word_hash)
from .corpora import HELP_CATALOG_NAMES, currency_signs, currency_words_after_amounts
from .words import (
    DOCUMENTATION_LANGUAGE, ascii_words, clitic_costs, clitic_hosts, documentation_joins,
    joined_words, joins_of, letters_alone, letters_ending_words, listed_apostrophe_words,
    listed_ascii_words, listed_words, mark_variants, prose_letters, word_of_no_language_cost,
    word_of_no_language_costs)
from .models import OFTEN_TRIPLE, kept_clitics
from .signs import alone_before_numbers

# How likely a text that is not UTF-8 is to be in each weighed encoding before its letters are
# weighed, as a share of the texts in the commonest. The encodings fall in three tiers, in the order
# of W3Techs' survey of the character encodings of web sites: it counts ISO-8859-1 and windows-1252
# together (windows-1252 reads both, as browsers do) on several times as many sites as any other
# legacy encoding; the other encodings of one byte a character and the East Asian ones on about a
# tenth to some tenths of a percent of sites each; the rarer ones (the Mac ones, CP852 and CP855,
# ISO-8859-3, -4, -10, -13, -14, KOI8-U, Windows-1257, Windows-874, VISCII, EUC-TW) on too few to
# count. The ratios between the tiers are estimates, round powers of two chosen rather than
# measured: the survey counts sites, not texts, and counts nothing of the rare tier, and the
# corpora at hand are translations, which hold no encoding's share. COUNTED_BEHIND takes
# windows-1252 four times (2 bits) as common as each counted encoding, as "several times" as many
# sites; RARE_BEHIND takes each rare one 64 times (6 bits) rarer than those, as are UTF-16 without
# a mark or NULs, which a text seldom is. UTF-8 with stray bytes, a text of the commonest encoding
# of all that two programs edited, is as common as windows-1252 but weighed only where it is mostly
# UTF-8. The order is that of the tie: the commoner first.
COUNTED_BEHIND, RARE_BEHIND = 4, 64
WINDOWS_1252 = 1
COUNTED = WINDOWS_1252 / COUNTED_BEHIND
RARE = COUNTED / RARE_BEHIND
ENCODING_SHARES = [("windows-1252", WINDOWS_1252), ("UTF-8", WINDOWS_1252)] + [
    (name, COUNTED) for name in [
        "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1258", "iso-8859-15", "iso-8859-2", "iso-8859-16", "iso-8859-5",
        "iso-8859-7", "iso-8859-8", "iso-8859-6", "koi8-r", "ibm866", "shift_jis", "euc-jp",
        "gb18030", "big5", "windows-949"]] + [(name, RARE) for name in [
        "windows-1257", "iso-8859-13", "iso-8859-4", "iso-8859-3", "iso-8859-10", "iso-8859-14",
        "koi8-u", "ibm855", "ibm852", "mac-cyrillic", "macintosh", "mac-centraleurope",
        "windows-874", "viscii", "euc-tw", "UTF-16LE", "UTF-16BE"]]


def wrapped(items, indent="    "):
    lines, line = [], indent
    for item in items:
        if len(line) + len(item) + 1 > 100:
            lines.append(line.rstrip())
            line = indent
        line += item + " "
    if line.strip():
        lines.append(line.rstrip())
    return "\n".join(lines)


def keyed_table(key_type, keys_name, starts_name, weights_name, by_key, key_text):
    """The C++ lines of a table of sorted keys, the start of each key's weights, and the weights
    (language, cost) of every key in turn."""
    keys = sorted(by_key)
    starts, weights = [0], []
    for key in keys:
        weights += by_key[key]
        starts.append(len(weights))
    return [f"constexpr {key_type} {keys_name}[] = {{", wrapped(key_text(k) + "," for k in keys),
            "};", f"constexpr uint32_t {starts_name}[] = {{", wrapped(f"{n}," for n in starts),
            "};", f"constexpr Weight {weights_name}[] = {{",
            wrapped(f"{{{i}, {c}}}," for i, c in weights), "};"]


def class_table():
    """The C++ lines of the classes of all characters, as runs: the first code point of each run
    and its class (0 for letters and marks), which language_model.cc, the junk rule of no_text.cc,
    the weighing, the judges of the readings and the text decoder read alike."""
    starts, classes = [], []
    for code_point in range(0x110000):
        c = table_class(chr(code_point))
        if not classes or classes[-1] != c:
            starts.append(code_point)
            classes.append(c)
    return ["constexpr char32_t kClassStarts[] = {", wrapped(f"0x{s:X}," for s in starts), "};",
            "constexpr uint8_t kClassOfRun[] = {", wrapped(f"{c}," for c in classes), "};"]


def named_sign_tables():
    """The C++ lines of the signs that the judges of the readings tell from the other signs of
    their classes (BULLETS, MARKS_OF_NAMES, DIRECTION_MARKS, LOW_QUOTES, INVERTED_MARKS, ELLIPSES,
    CLOSED_DASHES), each set in order."""
    out = []
    for name, signs in (("kBullets", BULLETS), ("kMarksOfNames", MARKS_OF_NAMES),
                        ("kDirectionMarks", DIRECTION_MARKS), ("kLowQuotes", LOW_QUOTES),
                        ("kInvertedMarks", INVERTED_MARKS), ("kEllipses", ELLIPSES),
                        ("kClosedDashes", CLOSED_DASHES)):
        out += [f"constexpr char32_t {name}[] = {{",
                wrapped(f"0x{c:X}," for c in named_signs(signs)), "};"]
    return out


def language_rows(names, models, within_costs, scripts):
    """The C++ lines of kLanguageRows: for each language of `names`, its model's costs of an
    unknown letter and of a usual symbol, its backoffs, case costs and `within_costs`, and the
    number of its script among `scripts`."""
    out = ["constexpr LanguageRow kLanguageRows[] = {"]
    for n, m, within in zip(names, models, within_costs):
        out.append(wrapped([f'{{"{n}",', f"{m.unknown},", f"{m.usual},", "{"]
                           + [f"{c}," for c in m.backoffs] + ["},", "{"]
                           + [f"{c}," for c in m.case_costs] + ["},", "{"]
                           + [f"{c}," for c in within] + ["},", f"{m.unknown},",
                                                           f"{scripts.index(m.script)}}},"]))
    out.append("};")
    return out


def sign_tables(known_signs, scripts, class_costs, unwritten_class_costs, help_costs):
    """The C++ lines of each sign that the texts of some script write (`known_signs`), with a bit
    for each of `scripts` that does; of the costs of the signs among their classes
    (written_signs); and of the signs' costs that the help tells (help_sign_costs)."""
    signs = sorted(set().union(*known_signs.values()))
    return ["constexpr char32_t kWrittenSigns[] = {",
            wrapped(f"0x{c:X}," for c in signs), "};",
            "constexpr uint32_t kWrittenSignScripts[] = {",
            wrapped(f"0x{sum(1 << i for i, k in enumerate(scripts) if c in known_signs[k]):X},"
                    for c in signs), "};",
            f"constexpr size_t kScripts = {len(scripts)};",
            "constexpr SignCost kSignsOfClass[] = {",
            wrapped(f"{{0x{c:X}, {n}}}," for c, n in sorted(class_costs.items())), "};",
            "constexpr int16_t kUnwrittenOfClass[] = {",
            wrapped(f"{n}," for n in unwritten_class_costs), "};",
            "constexpr SignCost kSignCosts[] = {",
            wrapped(f"{{0x{c:X}, {n}}}," for c, n in sorted(help_costs.items())), "};"]


def encoding_priors():
    """The C++ lines of the prior of each encoding of ENCODING_SHARES, against the commonest."""
    most = max(share for _, share in ENCODING_SHARES)
    return ["constexpr EncodingPrior kEncodingPriors[] = {",
            wrapped(f'{{"{name}", {cost(share / most)}}},' for name, share in ENCODING_SHARES),
            "};"]


def letter_tables(models):
    """The C++ lines of each letter's cost in each language of `models` that keeps it, and of the
    pages of the signs that the texts of the languages of each script write MIN_COUNT times, with
    the languages of that script."""
    by_letter = collections.defaultdict(list)
    by_page = collections.defaultdict(list)
    pages_of_script = collections.defaultdict(collections.Counter)
    for m in models:
        pages_of_script[m.script].update(m.pages)
    for index, m in enumerate(models):
        for s, c in m.letters.items():
            by_letter[s].append((index, c))
        for page in {p for p, n in pages_of_script[m.script].items() if n >= MIN_COUNT}:
            by_page[page].append(index)
    pages = sorted(by_page)
    starts = [0]
    for page in pages:
        starts.append(starts[-1] + len(by_page[page]))
    return keyed_table("char32_t", "kLetters", "kLetterStarts", "kLetterWeights", by_letter,
                       lambda s: f"0x{s:X}") + [
        "constexpr char32_t kSignPages[] = {", wrapped(f"0x{p:X}," for p in pages), "};",
        "constexpr uint32_t kSignPageStarts[] = {", wrapped(f"{n}," for n in starts), "};",
        "constexpr uint8_t kSignPageLanguages[] = {",
        wrapped(f"{i}," for p in pages for i in by_page[p]), "};"]


def word_table(known_words, commonest, help):
    """The C++ lines of the words known, `known_words` being (hash, number of the language) each:
    sorted, each as the low 16 bits of its hash and its language, after where the words of each
    value of the hash's high 16 bits start; and the cost of a word of no language, of any length
    and of each, by how often the words of the help are none of the catalogs' commonest (the
    hashes `commonest`). The word lists
    are left out of that count: they are of the languages of the help alone, whose words they
    would make known as those of no other language are."""
    known_words = sorted(known_words)
    starts = [0] * ((1 << 16) + 1)
    for h, _ in known_words:
        starts[(h >> 16) + 1] += 1
    starts = list(itertools.accumulate(starts))
    return ["constexpr uint32_t kWordStarts[] = {", wrapped(f"{n}," for n in starts), "};",
            "constexpr uint16_t kWordLows[] = {",
            wrapped(f"0x{h & 0xFFFF:X}," for h, _ in known_words), "};",
            "constexpr uint8_t kWordLanguages[] = {", wrapped(f"{i}," for _, i in known_words),
            "};", "constexpr int16_t kWordOfNoLanguageCost = "
            f"{word_of_no_language_cost(help, commonest)};",
            "constexpr int16_t kWordOfNoLanguageCosts[] = {",
            wrapped(f"{n}," for n in word_of_no_language_costs(help, commonest)), "};"]


def word_tables(names, texts_of, models, help):
    """The C++ lines of the words known of the languages `names` (word_table): the commonest of
    their catalogs `texts_of`, which `models` keep, those words with the other form of their marks,
    and those of their word lists, with their words and clitics that hold an apostrophe
    (listed_apostrophe_words), and the words that their catalogs and help, and the documentation,
    write joined by an apostrophe often (joined_words); of the commonest words of ASCII letters of
    each, and apart those of its word list that its catalogs and help write (ascii_words), by their
    hashes and the numbers of their languages; of each letter that the help of a language writes as
    the letter above the number of the language, sorted, and the numbers of the languages whose help
    there is; of each letter that ends words of a language (letters_ending_words) so; and of the
    clitics' costs of the catalogs and the help. The clitics kept of the packages' documentation
    and the words that it joins to many of them (clitic_hosts) are words of
    DOCUMENTATION_LANGUAGE, and their costs count beside."""
    commonest = {(word_hash(w), index) for index, m in enumerate(models) for w in m.words}
    help_of = {HELP_CATALOG_NAMES.get(language, language): pages
               for language, pages in help.items()}
    joins = [joins_of(texts + help_of.get(name, [])) for name, texts in zip(names, texts_of)]
    hosts, joined_of = set(), list(enumerate(j for j, _ in joins))
    if DOCUMENTATION_LANGUAGE in names:
        english, joined = names.index(DOCUMENTATION_LANGUAGE), documentation_joins()[0]
        commonest |= {(word_hash(c), english) for c in kept_clitics(joined)}
        hosts = {(word_hash(w), english) for w in clitic_hosts(joined)}
        joined_of.append((english, joined))
    variants = {(word_hash(v), index) for index, m in enumerate(models)
                for v in mark_variants(m.words, m.letters)}
    listed = {(word_hash(w), index) for index, n in enumerate(names)
              for w in listed_words(n) + listed_apostrophe_words(n)}
    listed |= {(word_hash(w), index) for index, joined in joined_of for w in joined_words(joined)}
    out = word_table(commonest | variants | listed, {h for h, _ in commonest}, help)
    ascii = {(h, index, 1) for h, index in hosts}
    for index, (name, texts) in enumerate(zip(names, texts_of)):
        common, listed_written = ascii_words(texts, help_of.get(name, ()),
                                             listed_ascii_words(name))
        ascii |= {(word_hash(w), index, 1) for w in common}
        ascii |= {(word_hash(w), index, 0) for w in listed_written}
    ascii -= {(h, index, 0) for h, index, common in ascii if common}
    out += ["constexpr AsciiWord kAsciiWords[] = {",
            wrapped(f"{{0x{h:X}, {index}, {common}}}," for h, index, common in
                    sorted(ascii)), "};"]
    prose = {names.index(language): letters for language, letters in prose_letters(help).items()
             if language in names}
    out += ["constexpr uint32_t kProseLetters[] = {",
            wrapped(f"0x{(s << 8) | index:X}," for s, index in
                    sorted((s, index) for index, letters in prose.items() for s in letters)), "};",
            "constexpr uint8_t kProseLanguages[] = {",
            wrapped(f"{index}," for index in sorted(prose)), "};"]
    ending = letters_ending_words(names, texts_of)
    out += ["constexpr uint32_t kLettersEndingWords[] = {",
            wrapped(f"0x{(s << 8) | index:X}," for s, index in
                    sorted((s, index) for index, letters in ending.items() for s in letters)),
            "};"]
    joins_of_languages = list(enumerate(joins))
    if DOCUMENTATION_LANGUAGE in names:
        joins_of_languages.append((names.index(DOCUMENTATION_LANGUAGE), documentation_joins()))
    clitics = clitic_costs(joins_of_languages)
    return out + ["constexpr CliticWeight kClitics[] = {",
                  wrapped(f"{{0x{h:X}, {index}, {n}}}," for (h, index), n in
                          sorted(clitics.items())), "};"]


def number_tables(texts_of, first, set_before, set_after, after_number_costs, unset_after_cost,
                  glued):
    """The C++ lines of what stands beside numbers: each letter that the catalogs `texts_of` of a
    language (whose first models are `first`) write alone before a number, by the letter and the
    number of the language, and each sign that those of the Latin script write so; each letter
    beyond ASCII that stands alone likelier or rarer than its pairs tell; the signs of currency
    that locales set before their amounts, and the hashes (word_hash) of the words beyond ASCII of
    those that they set after them (currency_words_after_amounts: "Kč"); the others that texts set
    before numbers (`set_before`);
    and those that stand after numbers (`set_after`), of currency or not, with their costs right
    against a digit (`after_number_costs`) and that of a sign that texts seldom set so
    (`unset_after_cost`); and what a character of each kind costs at a word's start right against
    a number (`glued`, signs_set_beside_numbers)."""
    before_letters, before_signs = alone_before_numbers(texts_of, first)
    return ["constexpr LetterOfLanguageCost kLettersBeforeNumbers[] = {",
            wrapped(f"{{0x{s:X}, {index}, {n}}}," for (s, index), n in
                    sorted(before_letters.items())), "};",
            "constexpr SignCost kSignsBeforeNumbers[] = {",
            wrapped(f"{{0x{ord(c):X}, {n}}}," for c, n in sorted(before_signs.items())), "};",
            "constexpr LetterOfLanguageCost kLettersAlone[] = {",
            wrapped(f"{{0x{s:X}, {index}, {n}}}," for (s, index), n in
                    sorted(letters_alone(texts_of).items())), "};",
            "constexpr char32_t kCurrencySignsBeforeAmounts[] = {",
            wrapped(f"0x{ord(c):X}," for c in sorted(currency_signs())), "};",
            "constexpr uint32_t kCurrencyWordsAfterAmounts[] = {",
            wrapped(f"0x{h:X}," for h in sorted({word_hash(w) for w in
                                                  currency_words_after_amounts()})), "};",
            "constexpr char32_t kSignsSetBeforeNumbers[] = {",
            wrapped(f"0x{ord(c):X}," for c in set_before), "};",
            "constexpr char32_t kSignsSetAfterNumbers[] = {",
            wrapped(f"0x{ord(c):X}," for c in set_after), "};",
            "constexpr SignCost kSignsAfterNumbers[] = {",
            wrapped(f"{{0x{ord(c):X}, {n}}}," for c, n in sorted(after_number_costs.items())),
            "};",
            f"constexpr int16_t kUnsetAfterNumberCost = {unset_after_cost};",
            "constexpr int16_t kGluedBeforeNumbers[] = {", wrapped(f"{n}," for n in glued), "};"]


def triple_table(models):
    """The C++ lines of the threes of symbols about a letter that each language of `models` keeps,
    each as the hash of its symbols (word_hash) beside the number of the language and whether it
    was seen OFTEN_TRIPLE times, sorted."""
    rows = sorted((word_hash(t), index, int(n >= OFTEN_TRIPLE))
                  for index, m in enumerate(models) for t, n in m.triples.items())
    return ["constexpr LetterTriple kLetterTriples[] = {",
            wrapped(f"{{0x{h:X}, {index}, {often}}}," for h, index, often in rows), "};"]


def pair_table(models):
    """The C++ lines of each pair's delta in each language of `models` that keeps it."""
    by_pair = collections.defaultdict(list)
    for index, m in enumerate(models):
        for p, d in m.deltas.items():
            by_pair[p].append((index, d))
    return keyed_table("uint64_t", "kPairs", "kPairStarts", "kPairWeights", by_pair,
                       lambda p: f"0x{(p[0] << 21) | p[1]:X}")
