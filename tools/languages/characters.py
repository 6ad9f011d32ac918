"""The rows of symbols that the tables are learnt from and that language_model.cc weighs: the class
of each character that is no letter, the symbol of each character (a letter or mark in lowercase,
or the class of another), the kinds and cases by which pairs cost, and the words, clitics and signs
that a text holds, as rows of symbols and their hashes."""

import collections
import math
import unicodedata

# Every cost is -log2 of a probability in 1/SCALE bits (cost).
SCALE = 16

# How often a letter, a sign or a word must be seen to count as one that the texts write.
MIN_COUNT = 2

# The classes of the characters that are no letters, as language_model.h numbers them.
(SPACE, OTHER_SPACE, DIGIT, NUMBER, ASCII_SIGN, APOSTROPHE, QUOTE, PUNCTUATION, SYMBOL, FORMAT,
 JUNK) = range(1, 12)
# The classes of the signs of typography (the apostrophe and quotation marks, dashes, the ellipsis
# and bullet, the signs of currencies, trademarks, copyright and degrees). How often a text writes
# them is less a matter of its language than of the program that set it: the catalogs of a language
# whose translators wrote few (or whose catalogs are few) tell too little of them, so a class costs
# at most what its share among the catalogs of all the languages of the language's script makes
# it, LibreOffice's interface (LIBREOFFICE_UI) among them.
TYPOGRAPHY = (APOSTROPHE, QUOTE, PUNCTUATION, SYMBOL)
# Those of them that typography sets between words, whose pairs with a space or another sign cost
# a language at most what the texts of its script make them beside its own catalogs
# (sign_pair_shares_of_scripts): the dashes, the ellipsis and the bullet. A symbol (a currency, the
# degree, the copyright sign) stands beside a number mostly ("5 €", "© 2005"), which the tables of
# signs beside numbers weigh by each sign (alone_before_numbers), so neither the symbols nor the
# pairs with a digit or a number (NOT_BESIDE) are weighed so: which sign stands before a number is a
# matter of a language's prices and measures. Nor are the quotation marks and apostrophes, whose
# pairs with a space tell a lone mark from one that opens or closes a word (a lone "„" of
# ISO-8859-16 for the bullet of Mac Roman between two English words).
SET_BETWEEN_WORDS = (PUNCTUATION,)
NOT_BESIDE = (DIGIT, NUMBER, SYMBOL, JUNK)
# The classes of signs that a text seldom writes between two letters, without a space ("Zvo‹na" is
# the "Zvočna" of Mac Central European read in windows-1252): each costs, where it stands so, as
# seldom as the catalogs of all the languages of its script write it so. The apostrophe is none.
WITHIN_WORDS = (QUOTE, PUNCTUATION, SYMBOL)
# The classes of the signs that cost so where they stand between two letters: those of
# WITHIN_WORDS, and the format characters, which the texts of a script write there as seldom or as
# often as its catalogs do (the Persian zero-width non-joiner within words, where no text of the
# Latin script sets a left-to-right mark between two letters: the "sk\u200erslan" of windows-1255
# for the Icelandic "skýrslan" of windows-1252).
BETWEEN_LETTERS = WITHIN_WORDS + (FORMAT,)
# The cases of characters, as language_model.h numbers them: no letter, lowercase, a capital, a
# letter or mark without case.
NO_LETTER, LOWER, UPPER, UNCASED = range(4)
# The pairs of characters of a number of ASCII digits, its digits and the spaces around it, whose
# cases cost nothing: neither is a letter, and how often a digit follows a space or a digit the
# pairs of symbols tell already. A text writes numbers as what it tells asks (prices, dates,
# versions), whatever its language, where the catalogs of a language of short messages ("is",
# "en_GB") write a character of no letter after another half as often as most do: every digit of
# " 1500 " cost Icelandic a bit more than Turkish, so that a number told the two apart.
NUMBER_PAIRS = ((SPACE, DIGIT), (DIGIT, DIGIT), (DIGIT, SPACE))
# The spaces and line ends of ASCII. NEL (U+0085) is none: a text holds it only where bytes of
# windows-1252 ("…") are read in an encoding whose 0x85 is that C1 control; nor are the separators
# U+001C-U+001F, stray controls that a reader leaves out.
ASCII_SPACES = " \t\n\v\f\r"
LETTER = 0
# The classes of the controls that are no space, as language_model.h numbers them after JUNK: what
# a reader makes of each. The model weighs each of them as JUNK (character_class), and a reader
# leaves each out of the text that it shows; they differ in what else reads them. A terminal's
# bell, backspace and end of file (SUB) stand in the texts that a terminal writes, so that a text
# that holds them is still a text; ESC does too, and starts the escapes of the encodings that
# escapes switch, so that it is kept among the bytes until they are read; SO and SI shift the sets
# of the encodings of seven bits a byte, kept so in such a text, but stand in no text; every other
# control, DEL and the C1 controls among them, is a stray control that no text holds.
(TERMINAL_CONTROL, ESCAPE, SHIFT, STRAY_CONTROL) = range(JUNK + 1, JUNK + 5)
CONTROLS = {"\a": TERMINAL_CONTROL, "\b": TERMINAL_CONTROL, "\x1a": TERMINAL_CONTROL,
            "\x1b": ESCAPE, "\x0e": SHIFT, "\x0f": SHIFT}
# Two classes of what is junk to the model but of more to a reader, numbered after the controls.
# The non-characters (U+FDD0 to U+FDEF and the last two code points of each plane) Unicode keeps
# for a program's own use: no text exchanges them, XML cannot hold the two of plane 0, and HTML's
# parser reads each as U+FFFD, so that a reader leaves them out with the stray controls. The code
# points for private use mean what a program agrees on: a legacy encoding whose bytes read as one
# reads a byte that it leaves undefined, as IBM's tables give such bytes to glyphs of their own.
(NON_CHARACTER, PRIVATE_USE) = range(STRAY_CONTROL + 1, STRAY_CONTROL + 3)

# The signs that the judges of two readings tell from the other signs of their classes, by their
# names in Unicode, each set a table of its own. The bullets that start a list's item: that of
# typography and its white, triangular and hyphen forms, which fall in two classes (the white
# bullet is a geometric shape, of SYMBOL; the others are of PUNCTUATION).
BULLETS = ("BULLET", "WHITE BULLET", "TRIANGULAR BULLET", "HYPHEN BULLET")
# The signs that typography sets right after a name ("Thunderbird™"), of SYMBOL beside the
# currencies and the degree.
MARKS_OF_NAMES = ("TRADE MARK SIGN", "SERVICE MARK", "REGISTERED SIGN")
# The marks of the direction of the text that follows them, which a text sets beside a digit, a
# sign or a word of the other direction, not between two letters: Unicode's implicit marks of
# direction, of FORMAT beside the joiners and the soft hyphen.
DIRECTION_MARKS = ("LEFT-TO-RIGHT MARK", "RIGHT-TO-LEFT MARK", "ARABIC LETTER MARK")
# The low quotation marks, which open a quotation in German, Polish and their neighbours ("„so"),
# of QUOTE beside the marks that open or close one in other languages.
LOW_QUOTES = ("SINGLE LOW-9 QUOTATION MARK", "DOUBLE LOW-9 QUOTATION MARK")
# The inverted question and exclamation marks, which open a Spanish question or exclamation
# ("¿Qué?"), of PUNCTUATION beside the dashes and the ellipsis.
INVERTED_MARKS = ("INVERTED QUESTION MARK", "INVERTED EXCLAMATION MARK")
# The ellipsis of typography ("…"), which ends a sentence as the full stop does and is set after a
# word that trails off, of PUNCTUATION beside the dashes.
ELLIPSES = ("HORIZONTAL ELLIPSIS",)
# The dash that typography sets closed between two words ("Yes—no—maybe"), of PUNCTUATION beside
# the en dash, which it sets between spaces or numbers ("10–12").
CLOSED_DASHES = ("EM DASH",)


def cost(probability):
    return round(-math.log2(probability) * SCALE)


def symbol(c):
    """The symbol of the character `c`: a letter or mark in lowercase, as ICU's simple mapping
    gives it, or the class of another. Only a letter of ASCII is ASCII."""
    if character_class(c) != LETTER:
        return character_class(c)
    # A letter beyond ASCII whose lowercase is of ASCII ("İ", the Kelvin sign) is itself.
    lower = c.lower()
    return ord(c) if len(lower) != 1 or ord(lower) < 0x80 <= ord(c) else ord(lower)


def character_class(c):
    """The class of the character `c`, LETTER for a letter or mark. The C1 controls, U+FFFD,
    private use, surrogates and unassigned code points are junk, which no text holds."""
    category = unicodedata.category(c)
    if category[0] in "LM":
        return LETTER
    if c in ASCII_SPACES:
        return SPACE
    if category[0] == "Z":
        return OTHER_SPACE
    if category == "Nd" and ord(c) < 0x80:
        return DIGIT
    if category[0] == "N":
        return NUMBER
    if c in "'\u2019":
        return APOSTROPHE
    if category in ("Pi", "Pf") or c in "\"\u201a\u201e":
        return QUOTE
    if ord(c) < 0x80 and category[0] in "PS":
        return ASCII_SIGN
    if category[0] == "P":
        return PUNCTUATION
    if c == "\ufffd":
        return JUNK
    if category[0] == "S":
        return SYMBOL
    if category == "Cf":
        return FORMAT
    return JUNK


def is_space(c):
    """Whether `c` is of one of the classes of spaces, of ASCII or beyond it."""
    return character_class(c) in (SPACE, OTHER_SPACE)


def is_space_beside_number(c):
    """Whether `c` is a space that stands between a number and a sign or letter beside it: a space
    but a line end, after which a character stands with the line that it starts."""
    return is_space(c) and c.splitlines() == [c]


def number_follows(text, i):
    """Whether a number stands right after the character at `i` of `text`, with spaces or none
    between (is_space_beside_number)."""
    end = i + 1
    while end < len(text) and is_space_beside_number(text[end]):
        end += 1
    return end < len(text) and "0" <= text[end] <= "9"


def number_precedes(text, i):
    """Whether a number stands right before the character at `i` of `text`, with spaces or none
    between."""
    start = i
    while start and is_space_beside_number(text[start - 1]):
        start -= 1
    return start > 0 and "0" <= text[start - 1] <= "9"


def is_non_character(c):
    """Whether `c` is one of the 66 non-characters of Unicode, which its data list as unassigned."""
    return 0xFDD0 <= ord(c) <= 0xFDEF or ord(c) & 0xFFFE == 0xFFFE


def table_class(c):
    """The class of the character `c` in the one table of classes: character_class's, but for a
    control that is no space, which is of the class of what a reader makes of it (CONTROLS), a
    non-character and a code point for private use."""
    category = unicodedata.category(c)
    if category == "Cc" and c not in ASCII_SPACES:
        return CONTROLS.get(c, STRAY_CONTROL)
    if is_non_character(c):
        return NON_CHARACTER
    if category == "Co":
        return PRIVATE_USE
    return character_class(c)


def named_signs(names):
    """The code points of the signs of `names`, names in Unicode, in order."""
    return sorted(ord(unicodedata.lookup(name)) for name in names)


# The kinds of symbols by which a pair that is not kept costs: each class, a letter of ASCII, and a
# letter beyond it (a letter of another script beside one of ASCII is rare in most languages).
KINDS = JUNK + 2


def kind(s):
    return s - 1 if s <= JUNK else JUNK + (s >= 0x80)


def case(c):
    category = unicodedata.category(c)
    if category == "Ll":
        return LOWER
    if category in ("Lu", "Lt"):
        return UPPER
    return UNCASED if category[0] in "LM" else NO_LETTER


def symbols(text):
    """The symbols of `text` between two spaces, a run of spaces as one."""
    row = [SPACE]
    for c in text:
        s = symbol(c)
        if s != SPACE or row[-1] != SPACE:
            row.append(s)
    if row[-1] != SPACE:
        row.append(SPACE)
    return row


def words_beyond_ascii(text):
    """The words of `text` that hold a letter beyond ASCII, each as its row of symbols: its runs of
    letters and marks, in lowercase."""
    found, word = [], []
    for c in text + " ":
        if character_class(c) == LETTER:
            word.append(symbol(c))
        elif word:
            if max(word) >= 0x80:
                found.append(tuple(word))
            word = []
    return found


def joins(text):
    """The two parts of each word of `text` that an apostrophe between letters joins, each as its
    row of symbols with the apostrophe's: ("john’", "’s") of "John’s", ("l’", "’été") of "l’été"."""
    found = []
    for i, c in enumerate(text):
        if character_class(c) != APOSTROPHE or not 0 < i < len(text) - 1:
            continue
        start, end = i, i + 1
        while start > 0 and character_class(text[start - 1]) == LETTER:
            start -= 1
        while end < len(text) and character_class(text[end]) == LETTER:
            end += 1
        if start < i and i + 1 < end:
            found.append((tuple(symbol(c) for c in text[start:i + 1]),
                          tuple(symbol(c) for c in text[i:end])))
    return found


def elisions(joined):
    """The clitics of the joins counted `joined` (joins), each counted as often as it is joined:
    the shorter of the two parts ("’s" of "John’s", "l’" of "l’été"), and where they are alike long,
    the one that the same texts join as the shorter more often: the "’ll" of "we’ll", which
    "you’ll" and "they’ll" write; the "’d" of "I’d", the "i’" of "I’m", the "dell’" of "dell’anno";
    none where those are as many."""
    shorter = collections.Counter()
    for (leading, trailing), n in joined.items():
        if len(leading) != len(trailing):
            shorter[min(leading, trailing, key=len)] += n
    found = collections.Counter(shorter)
    for (leading, trailing), n in joined.items():
        if len(leading) == len(trailing) and shorter[leading] != shorter[trailing]:
            found[max(leading, trailing, key=lambda part: shorter[part])] += n
    return found


def word_count(text):
    """How many words (runs of letters) `text` holds."""
    count, within = 0, False
    for c in text:
        letter = character_class(c) == LETTER
        count += letter and not within
        within = letter
    return count


def word_hash(word):
    """The hash of a row of symbols, as language_model.cc computes it: FNV-1a of 32 bits over the
    bytes of each symbol, lowest first."""
    h = 0x811C9DC5
    for s in word:
        for shift in (0, 8, 16, 24):
            h = ((h ^ ((s >> shift) & 0xFF)) * 0x01000193) & 0xFFFFFFFF
    return h


def sign_pages(text):
    """The pages of 256 code points of the signs of `text` beyond ASCII: its characters beyond it
    of the classes of characters that are no letters, but junk."""
    return [ord(c) >> 8 for c in text
            if ord(c) >= 0x80 and character_class(c) not in (LETTER, JUNK)]
