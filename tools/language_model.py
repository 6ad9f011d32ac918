#!/usr/bin/python3
"""Writes library/bedrock/charset/language_model_tables.inc, what the weighing of a text's readings
knows of languages: for each language of LANGUAGES, how often its texts write each letter and each
pair of symbols, learnt from the translated messages of the message catalogs that the system's
packages install (/usr/share/locale/LANGUAGE/LC_MESSAGES/*.mo), and what a sign of typography
costs beside its class, learnt from LibreOffice's translated help (HELP).

A text is read as a row of symbols: each letter or mark in lowercase, and each other character as
its class (a space, a digit, a sign of ASCII, a quotation mark, ...); the table of the classes of
all characters is written too, which language_model.cc, the junk rule and the weighing read alike,
the pages of the signs that the languages of each script write, and the priors of the encodings
(ENCODING_SHARES). A class of signs of typography costs no more than its share among the catalogs
of all the languages of its language's script makes it, LibreOffice's translated interface among
them (TYPOGRAPHY, LIBREOFFICE_UI), and a sign between two letters costs as seldom as the system's
catalogs write it so (WITHIN_WORDS); where two readings of a text differ in signs alone, each sign
beyond ASCII of those classes costs too as often as the texts of its script write it among its
class (signs_of_class_costs).
Each language keeps the letters seen at least MIN_COUNT times (MAX_LETTERS at most, the commonest)
and its MAX_PAIRS commonest pairs; every cost is -log2 of a probability in 1/SCALE bits. It keeps
too, as hashes, its commonest words that hold a letter beyond ASCII (MAX_WORDS) and the clitics that
an apostrophe joins to its words, by which the weighing and the judgement of a doubt tell a reading
of words ("città", "John’s") from one of none ("cittą", "Johnís"), and what a word of none of each
length costs, learnt from how often the help's words of as many letters are none of them; and how
often each clitic is joined to a word in the language that writes it most (clitic_costs); and
its commonest words of ASCII letters alone (MAX_ASCII_WORDS), by which a dash after a word ("La—")
is told from one for its last letter ("habl—" for "habló"), and a clitic joined to a word of its
language ("Sent’s") from one joined to letters of none ("l’nea" for "línea"). The words
of a language that has a word list (WORD_LISTS) are known beside: every word of its list that holds
a letter beyond ASCII ("øl", "blåbær", "ruïne", which the catalogs never write), and of a spell
dictionary every form that its affix rules make (AFFIXED_DICTIONARIES: "iré", "habló"), as a word of
the language but of no frequency.

Which corpus each table comes from: the letters, the pairs, the cases, the commonest words and how
often a letter or a sign stands alone before a number and a letter alone as a word from the
system's message catalogs, but those of the packages held out (HELD_OUT_PARTS); which signs stand before and after numbers from glibc's
locale sources, those catalogs, the help and the packages' documentation (LOCALE_SOURCES); the
clitics' costs from those and LibreOffice's translated help; the classes' costs of typography from
those catalogs and LibreOffice's interface, and the signs' costs from those and the help; the
letters that a language's prose writes and the cost of a word of no language from the help; the
known words beyond the catalogs' from the word lists and spell dictionaries. No test draws its texts
from the word lists, and the tests that draw texts from the system's catalogs draw them from the
packages held out.

    tools/language_model.py

Running it again on the same catalogs, help and word lists writes the same bytes; without the
help, LibreOffice's interface or one of the word lists it writes nothing. To add a language, name
its catalogs' folder in LANGUAGES (and its word list in WORD_LISTS) and run it again."""

import collections
import gettext
import gzip
import html.parser
import itertools
import math
import pathlib
import re
import sys
import unicodedata
import zlib

# The catalogs' folders of the languages, in the order of the tables. A language with no catalogs
# installed is left out, with a word on the standard error.
LANGUAGES = [
    "af", "am", "an", "ar", "as", "ast", "az", "be", "be@latin", "bg", "bn", "br", "bs", "ca",
    "crh", "cs", "cy", "da", "de", "dz", "el", "en_GB", "eo", "es", "et", "eu", "fa", "fi", "fo",
    "fr", "fur", "ga", "gd", "gl", "gu", "he", "hi", "hr", "hu", "hy", "ia", "id", "is", "it", "ja",
    "ka", "kk", "km", "kn", "ko", "ku", "ky", "lg", "li", "lt", "lv", "mai", "mk", "ml", "mn", "mr",
    "ms", "mt", "my", "nb", "nds", "ne", "nl", "nn", "nso", "oc", "or", "pa", "pl", "ps", "pt",
    "pt_BR", "ro", "ru", "rw", "sc", "si", "sk", "sl", "sq", "sr", "sr@latin", "sv", "ta", "te",
    "tg", "th", "tk", "tl", "tr", "tt", "ug", "uk", "uz", "vi", "wa", "xh", "yi", "zh_CN", "zh_HK",
    "zh_TW", "zu",
]
LOCALES = pathlib.Path("/usr/share/locale")
# The catalogs that the tables never learn from, so that the tests that draw texts from the catalogs
# read texts that the tables never saw: those of one package in HELD_OUT_PARTS, a package being
# told by the name of its catalogs up to the first character that is no letter (the "iso" of
# iso_3166 and iso_639-2, the "gtk" of gtk20 and gtk20-properties, the "wget" of wget-gnulib), and
# held out where the CRC-32 of that name is 0 modulo HELD_OUT_PARTS. That holds out about a ninth of
# the messages of the catalogs installed (diffutils, gettext, glib, gstreamer, man-db, python-apt,
# sed and tar among them). A language whose catalogs are all of packages held out would be learnt
# from none: its catalogs are learnt then, and no test draws from them.
HELD_OUT_PARTS = 8
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / (
    "library/bedrock/charset/language_model_tables.inc")

# How likely a text that is not UTF-8 is to be in each weighed encoding before its letters are
# weighed, as a share of the texts in the commonest. W3Techs' survey of the character encodings of
# web sites counts ISO-8859-1 and windows-1252 together (windows-1252 reads both, as browsers do)
# on several times as many sites as any other legacy encoding: they are taken four times as common
# as each of the others that it counts, the other encodings of one byte a character and the East
# Asian ones, on about a tenth to some tenths of a percent of sites each. The rarer ones (the Mac
# ones, CP852 and CP855, ISO-8859-3, -4, -10, -13, -14, KOI8-U, Windows-1257, Windows-874,
# VISCII, EUC-TW), on too few to count, are taken 64 times rarer than those, as are UTF-16
# without a mark or NULs, which a text seldom is. UTF-8 with stray bytes, a text of the commonest
# encoding of all that two programs edited, is as common as windows-1252 but weighed only where it
# is mostly UTF-8. The order is that of the tie: the commoner first.
WINDOWS_1252, COUNTED = 1, 1 / 4
RARE = COUNTED / 64
ENCODING_SHARES = [("windows-1252", WINDOWS_1252), ("UTF-8", WINDOWS_1252)] + [
    (name, COUNTED) for name in [
        "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1258", "iso-8859-15", "iso-8859-2", "iso-8859-16", "iso-8859-5",
        "iso-8859-7", "iso-8859-8", "iso-8859-6", "koi8-r", "ibm866", "shift_jis", "euc-jp",
        "gb18030", "big5", "windows-949"]] + [(name, RARE) for name in [
        "windows-1257", "iso-8859-13", "iso-8859-4", "iso-8859-3", "iso-8859-10", "iso-8859-14",
        "koi8-u", "ibm855", "ibm852", "mac-cyrillic", "macintosh", "mac-centraleurope",
        "windows-874", "viscii", "euc-tw", "UTF-16LE", "UTF-16BE"]]

# The translated help of LibreOffice (the Debian packages libreoffice-help-LANGUAGE, which
# tools/install_dependencies.sh installs): prose that writes the signs of typography and of
# commerce as documents do, which the catalogs hardly write ("£", "™" and "®" are never seen twice
# in them). Its folders of the languages of HELP_LANGUAGES (all that Debian translates of those of
# the short Western lines) must all be there. A sign that the help of every one of them writes
# costs its class alone: it belongs to what the pages are about (a price, a name, a degree) and
# comes with every translation. One that only some write (the "„" of German, the "¿" of Spanish,
# the "¤" that only the Spanish help writes, and none of the others) costs, beside its class, how
# much rarer it is there than the average sign of its class (SignCost in language_model.cc).
HELP = pathlib.Path("/usr/share/libreoffice/help")
HELP_LANGUAGES = ["da", "de", "en-US", "es", "fr", "it", "nl", "pt", "sv"]
# The help is prose of its language, where the catalogs hold lists of names of every land ("Nikšić"
# and "Vyškov" among the Dutch ones, which make "š" about as common a letter of Dutch as "ö"): the
# letters that a language writes are those that its help writes MIN_COUNT times more than the
# help of the language that writes each least, whose count is that of the examples and names that
# every translation copies (the characters of a code page, a name in its own script). The catalog
# name of each folder's language, where it is not the folder's.
HELP_CATALOG_NAMES = {"en-US": "en_GB"}

# LibreOffice's translations of its own interface (the Debian packages libreoffice-l10n-LANGUAGE,
# which tools/install_dependencies.sh installs), message catalogs of short texts as the system's
# are, whose translators set the ellipsis of a dialog's button, the quotation marks and dashes of
# typography, and the signs of its menus, much as a short everyday line is set. They count among
# the catalogs of their script where the share of each class of TYPOGRAPHY is taken, so that a
# class costs at most what the catalogs of the script that write the most such signs make it. They
# teach no letters or pairs: read as more catalogs of their eight languages, they made the tables
# of those read fewer short Western lines right. Those of LIBREOFFICE_UI_LANGUAGES (all that
# Debian translates of the languages of the short Western lines) must all be there.
LIBREOFFICE_UI = pathlib.Path("/usr/lib/libreoffice/program/resource")
LIBREOFFICE_UI_LANGUAGES = ["da", "de", "es", "fr", "it", "nl", "pt", "sv"]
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
LOCALE_SOURCES = pathlib.Path("/usr/share/i18n/locales")
# The code of ISO 4217 that a locale of no land's money names (the Special Drawing Rights of the
# IMF, a unit of account): the Esperanto and Syriac locales, which set the generic currency sign
# "¤", the sign that stands where a currency's own is not at hand.
NO_MONEY = "XDR"
DOCUMENTATION = pathlib.Path("/usr/share/doc")
SET_BESIDE_NUMBERS = 8

MIN_COUNT = 2
MAX_LETTERS = 4000
# The letters that a letter never seen may be, among which the chance of one never seen is spread:
# at least this many, and as many as the letters kept for each one kept (a language of many letters
# writes many more that it was not seen to write).
UNSEEN_LETTERS = 256
UNSEEN_PER_KEPT = 4
MAX_PAIRS = 1000
# The words of each language that hold a letter beyond ASCII, which alone read otherwise in the
# encodings of the Western languages: its MAX_WORDS commonest in its catalogs, each kept as
# 32 bits of its hash beside the number of its language, so that a word of no language is taken for
# one of a language of 100,000 words about once in 40,000 looks, and for one of any of them about
# once in 4,000.
MAX_WORDS = 3000
# The words of each language of ASCII letters alone: its MAX_ASCII_WORDS commonest in its catalogs,
# each kept as 32 bits of its hash beside the number of its language, so that a word of none is
# taken for one of some language about once in 40,000 looks. They tell a sign that typography sets
# after a whole word ("La—", "Report—") from one that stands for the last letter of a word whose
# other letters are of ASCII ("habl—" of windows-1252 for the "habló" of Mac Roman), which the
# words beyond ASCII cannot, and, by their languages, a clitic joined to a word of its own language
# ("Sent’s" of English) from one joined to letters of none ("l’nea" for the Spanish "línea").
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
# And the clitics that an apostrophe joins to its words, with the apostrophe ("’s" and "’t" of
# English, "l’" and "qu’" of French): those of at least ELISION_SHARE of its apostrophes between
# letters and seen MIN_ELISIONS times. The rarer ones are mostly names and the odd quoted word
# ("Araucan’a" reads as the "qu’a" of French or the "’a" of Occitan otherwise).
ELISION_SHARE = 0.01
MIN_ELISIONS = 5
# How often a language writes each clitic that an apostrophe joins, once in so many of its words,
# tells a clitic that its texts write ("’s" of Dutch and English, once in some hundreds of words;
# "l’" of French, once in 60) from one that joins names alone (the "’a" of Turkish after a name,
# once in 2,400): learnt from the catalogs and, for the languages of HELP_LANGUAGES, the help beside
# them, whose prose writes a language's clitics as documents do. The table keeps, for each clitic
# seen MIN_ELISIONS times in a language, its cost in the language that writes it most often.
SCALE = 16
# How many words the rate at which a letter beyond ASCII ends words anywhere counts as, beside the
# words that start with it, where the catalogs tell how often it stands alone (letters_alone); and
# how often they must write it alone for it to be likelier alone than that rate tells: a letter
# written alone once or twice is as often a slip of a catalog (the "»č," of a Lithuanian one for
# "x2,") as a word.
ALONE_WEIGHT = 2
MIN_ALONE = 5
# A sign beyond ASCII (a quotation mark, a dash, the euro sign) of a page of 256 code points in
# which the texts of the languages of a language's script (that of most of its letters) write fewer
# than MIN_COUNT signs costs, beside its class, what a letter that the language never writes does:
# the bytes of one encoding read in another read signs of pages that no text of the script writes
# (the "｣" of the half-width forms of Japanese for the "£" of windows-1252), as they read letters
# that none writes. A sign of a page that they write costs its class alone.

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

# What a message holds that no text writes: the place holders, markup and mnemonics of a program,
# and the separators of the fields of one (U+001C-U+001F, as gnupg's part its messages).
PLACE_HOLDERS = re.compile(r"%(?:\d+\$)?[-+ 0#']*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|L|z|j|t|q)?"
                           r"[a-zA-Z%]|\$\{[^}]*\}|\{[^}]*\}|<[^>]*>|&[a-zA-Z]+;|[_&](?=\w)|"
                           r"[\x1c-\x1f]")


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


def class_table():
    """The C++ lines of the classes of all characters, as runs: the first code point of each run
    and its class (0 for letters and marks), which language_model.cc, the junk rule of no_text.cc,
    the weighing and the text decoder read alike."""
    starts, classes = [], []
    for code_point in range(0x110000):
        c = table_class(chr(code_point))
        if not classes or classes[-1] != c:
            starts.append(code_point)
            classes.append(c)
    return ["constexpr char32_t kClassStarts[] = {", wrapped(f"0x{s:X}," for s in starts), "};",
            "constexpr uint8_t kClassOfRun[] = {", wrapped(f"{c}," for c in classes), "};"]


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


def ascii_words(texts):
    """The MAX_ASCII_WORDS commonest words of `texts` of ASCII letters alone, each as its row of
    symbols (in lowercase), of those seen MIN_COUNT times."""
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
    kept = [w for w, n in counts.items() if n >= MIN_COUNT]
    return sorted(kept, key=lambda w: (-counts[w], w))[:MAX_ASCII_WORDS]


def elisions(text):
    """The clitics of the words of `text` that an apostrophe joins, each as its row of symbols with
    the apostrophe's: the shorter of the two parts that it joins ("’s" of "John’s", "l’" of
    "l’été"), none where they are alike long."""
    found = []
    for i, c in enumerate(text):
        if character_class(c) != APOSTROPHE or not 0 < i < len(text) - 1:
            continue
        start, end = i, i + 1
        while start > 0 and character_class(text[start - 1]) == LETTER:
            start -= 1
        while end < len(text) and character_class(text[end]) == LETTER:
            end += 1
        before, after = i - start, end - i - 1
        if before and after and before != after:
            part = text[start:i + 1] if before < after else text[i:end]
            found.append(tuple(symbol(c) for c in part))
    return found


def word_count(text):
    """How many words (runs of letters) `text` holds."""
    count, within = 0, False
    for c in text:
        letter = character_class(c) == LETTER
        count += letter and not within
        within = letter
    return count


def clitic_costs(texts_of_language):
    """What each clitic that an apostrophe joins (elisions) costs a word, -log2 of how often it is
    joined to one, in the language of `texts_of_language` (its texts of each corpus) that writes it
    most often: the least over the languages of those seen MIN_ELISIONS times in it, by its hash."""
    least = {}
    for texts in texts_of_language:
        joined, words = collections.Counter(), 0
        for text in texts:
            joined.update(elisions(text))
            words += word_count(text)
        for clitic, n in joined.items():
            if n >= MIN_ELISIONS:
                h, c = word_hash(clitic), cost(n / words)
                least[h] = min(least[h], c) if h in least else c
    return least


def word_hash(word):
    """The hash of a row of symbols, as language_model.cc computes it: FNV-1a of 32 bits over the
    bytes of each symbol, lowest first."""
    h = 0x811C9DC5
    for s in word:
        for shift in (0, 8, 16, 24):
            h = ((h ^ ((s >> shift) & 0xFF)) * 0x01000193) & 0xFFFFFFFF
    return h


def listed_words(language):
    """The words beyond ASCII of the word list of `language` (WORD_LISTS), each as its row of
    symbols, sorted; None where the list is not installed, an empty list where it has none."""
    if language not in WORD_LISTS:
        return []
    path, encoding = WORD_LISTS[language]
    try:
        lines = pathlib.Path(path).read_text(encoding=encoding).splitlines()
        if path.endswith(".dic"):
            lines = [line.split("/")[0] for line in lines[1:]]
        if language in AFFIXED_DICTIONARIES:
            lines += affixed_forms(AFFIXED_DICTIONARIES[language])
    except OSError:
        return None
    return sorted({word for line in lines
                   for word in words_beyond_ascii(unicodedata.normalize("NFC", line))})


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


def sign_pages(text):
    """The pages of 256 code points of the signs of `text` beyond ASCII: its characters beyond it
    of the classes of characters that are no letters, but junk."""
    return [ord(c) >> 8 for c in text
            if ord(c) >= 0x80 and character_class(c) not in (LETTER, JUNK)]


def mojibake(text):
    """Whether `text` is UTF-8 that a translator read as windows-1252 ("geÃ¯nstalleerd")."""
    try:
        return text.encode("cp1252").decode("utf-8") != text
    except UnicodeError:
        return False


def package(path):
    """The package of the message catalog at `path`: its name up to the first character that is no
    letter, in lowercase ("iso" of iso_3166-1.mo, "linux" of Linux-PAM.mo)."""
    return re.match(r"[a-z]*", path.stem.lower()).group() or path.stem


def held_out(path):
    """Whether the message catalog at `path` is of a package that the tables never learn from."""
    return zlib.crc32(package(path).encode()) % HELD_OUT_PARTS == 0


def catalogs(language, locales=LOCALES):
    """The message catalogs of `language` under `locales` that the tables learn from, sorted: under
    the system's catalogs those of the packages not held out (held_out), or all of them where every
    one is of a package held out."""
    paths = sorted((locales / language / "LC_MESSAGES").glob("*.mo"))
    learnt = [path for path in paths if not held_out(path)] if locales == LOCALES else paths
    return learnt or paths


def messages(language, locales=LOCALES):
    """The translated messages of the catalogs of `language` under `locales` that the tables learn
    from (catalogs), each once, sorted. A message left as its source (an untranslated copy of the
    English) is left out, but where most are so, as in the catalogs of a variant of English."""
    translated, copies = set(), set()
    for path in catalogs(language, locales):
        try:
            with path.open("rb") as file:
                catalog = gettext.GNUTranslations(file)
        except (OSError, LookupError, UnicodeDecodeError, ValueError):
            continue
        for source, text in catalog._catalog.items():
            if not source or not isinstance(text, str) or mojibake(text):
                continue
            if isinstance(source, tuple):
                source = source[0]
            text = PLACE_HOLDERS.sub(" ", unicodedata.normalize("NFC", text))
            if text.strip():
                (copies if text == PLACE_HOLDERS.sub(" ", source) else translated).add(text)
    found = translated | copies if len(copies) > len(translated) else translated - copies
    return sorted(found)


class HelpText(html.parser.HTMLParser):
    """The text of a page of the help, without its scripts and styles."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts, self.skipped = [], 0

    def handle_starttag(self, tag, attributes):
        self.skipped += tag in ("script", "style")

    def handle_endtag(self, tag):
        self.skipped -= tag in ("script", "style")

    def handle_data(self, data):
        if not self.skipped:
            self.parts.append(data)


def help_texts():
    """The text of each page of the help of each of HELP_LANGUAGES, in its composed form, by
    language; None where the help of one of them is not installed."""
    texts = {}
    for language in HELP_LANGUAGES:
        pages = sorted((HELP / language).rglob("*.html"))
        if not pages:
            return None
        texts[language] = []
        for path in pages:
            page = HelpText()
            page.feed(path.read_text(encoding="utf-8", errors="replace"))
            texts[language].append(unicodedata.normalize("NFC", "".join(page.parts)))
    return texts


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


def currency_signs(before=True):
    """The signs beyond ASCII of the classes of TYPOGRAPHY that the currency sign of some locale of
    LOCALE_SOURCES holds where the locale sets it before its amounts (p_cs_precedes 1: the "£" of
    en_GB, the "€" of nl_NL and it_IT), or, not `before`, after them (p_cs_precedes 0: the "€" of
    de_DE and fr_FR, the "₽" of ru_RU). A sign of the wide forms of East Asian type is the sign
    that texts of one byte a character write for it too (its compatibility form): the "￥" of ja_JP
    and zh_CN is the "¥" of "¥250". A locale whose money is NO_MONEY names no currency of its own,
    and its sign is none that a price is written with."""
    signs = set()
    for path in sorted(LOCALE_SOURCES.glob("*")):
        try:
            text = path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        monetary = re.search(r"^LC_MONETARY$(.*?)^END LC_MONETARY$", text, re.M | re.S)
        if not monetary:
            continue
        symbol = re.search(r'^currency_symbol\s+"([^"]*)"', monetary.group(1), re.M)
        precedes = re.search(r"^p_cs_precedes\s+(\d)", monetary.group(1), re.M)
        money = re.search(r'^int_curr_symbol\s+"([^"]*)"', monetary.group(1), re.M)
        if money and money.group(1).strip() == NO_MONEY:
            continue
        if symbol and precedes and precedes.group(1) == ("1" if before else "0"):
            sign = re.sub(r"<U([0-9A-Fa-f]+)>", lambda m: chr(int(m.group(1), 16)),
                          symbol.group(1))
            sign += unicodedata.normalize("NFKC", sign)
            signs |= {c for c in sign if ord(c) >= 0x80 and character_class(c) in TYPOGRAPHY}
    return signs


def documentation_texts():
    """The plain texts of DOCUMENTATION in UTF-8, compressed or not, in the order of their paths:
    no page, no binary file."""
    for path in sorted(DOCUMENTATION.rglob("*")):
        if path.is_symlink() or not path.is_file():
            continue
        try:
            data = path.read_bytes()
            text = (gzip.decompress(data) if path.suffix == ".gz" else data).decode("utf-8")
        except (OSError, EOFError, gzip.BadGzipFile, zlib.error, UnicodeDecodeError):
            continue
        if "\0" not in text and "<html" not in text[:2048].lower():
            yield text


def signs_set_beside_numbers(texts_of, first, help_texts_of):
    """The signs beyond ASCII of the classes of TYPOGRAPHY that stand before numbers and those that
    stand after them (LOCALE_SOURCES), each sorted: before, but those of currency
    (currency_signs), those that the catalogs of the Latin script (`texts_of`, whose models are
    `first`), the help (`help_texts_of`) and the documentation set alone before a number (after a
    space or at the start of a line, with spaces or none and a digit after); after, those of
    currency that some locale sets after its amounts and those that those texts set right after a
    number, with spaces or none between ("20°", "5 ×", "1500 €"); each once in
    SET_BESIDE_NUMBERS times that they write it or more often, and at least MIN_COUNT times. Last,
    what each sign that those texts set right against a digit MIN_COUNT times or more costs there:
    -log2 of its share of the signs of those classes beyond ASCII that they set so, which tells
    the "20°" of a measure from the "20∞" that a text seldom writes, two signs that the model
    weighs alike by their class."""
    written, before, after = collections.Counter(), collections.Counter(), collections.Counter()
    against_digit = collections.Counter()
    texts = [t for t, model_of in zip(texts_of, first) if model_of[6] == "LATIN"]
    texts += list(help_texts_of.values())
    for text in itertools.chain(itertools.chain.from_iterable(texts), documentation_texts()):
        for i, c in enumerate(text):
            if ord(c) < 0x80 or character_class(c) not in TYPOGRAPHY:
                continue
            written[c] += 1
            after[c] += number_precedes(text, i)
            against_digit[c] += i > 0 and "0" <= text[i - 1] <= "9"
            before[c] += (not i or is_space(text[i - 1])) and number_follows(text, i)

    def set_so(counts):
        return {c for c, n in counts.items()
                if n >= MIN_COUNT and n * SET_BESIDE_NUMBERS >= written[c]}

    total_after = sum(against_digit.values())
    after_costs = {c: cost(n / total_after) for c, n in against_digit.items() if n >= MIN_COUNT}
    return (sorted(set_so(before)), sorted(set_so(after) | currency_signs(before=False)),
            after_costs)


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
    for *_, script, _, signs, total, _, _ in first:
        signs_of_script[script].update(signs)
        symbols_of_script[script] += total
    for *_, script, _, signs, total, _, _ in [model(texts) for texts in interface]:
        signs_of_script[script].update(signs)
        symbols_of_script[script] += total
        known_scripts.add(script)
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


def cost(probability):
    return round(-math.log2(probability) * SCALE)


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
])

# What model() counts in the texts of one language: symbols, pairs of symbols, pairs of cases, the
# signs of each page, the signs of BETWEEN_LETTERS between two letters, the words beyond ASCII and
# the elisions.
Counts = collections.namedtuple("Counts", "singles pairs cases pages within words elided")


def symbol_counts(texts):
    counts = Counts(*(collections.Counter() for _ in Counts._fields))
    for text in texts:
        counts.pages.update(sign_pages(text))
        counts.words.update(words_beyond_ascii(text))
        counts.elided.update(elisions(text))
        row = symbols(text)
        counts.within.update(b for a, b, c in zip(row, row[1:], row[2:])
                             if b in BETWEEN_LETTERS and a > JUNK and c > JUNK)
        counts.singles.update(row[1:])
        counts.pairs.update(zip(row, row[1:]))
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
    """What a symbol of the texts counted `counts` costs on average, as language_model.cc weighs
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


def common_words(words, elided):
    """The MAX_WORDS commonest of the words counted `words`, then the elisions counted `elided`
    that make ELISION_SHARE of all at least, and MIN_ELISIONS."""
    joins = sum(elided.values())
    return sorted(words, key=lambda w: (-words[w], w))[:MAX_WORDS] + sorted(
        e for e, n in elided.items() if n >= max(MIN_ELISIONS, ELISION_SHARE * joins))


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
                 within=counts.within, words=common_words(counts.words, counts.elided))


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


def word_tables(names, texts_of, models, help):
    """The C++ lines of the words known of the languages `names` (word_table): the commonest of
    their catalogs `texts_of`, which `models` keep, those words with the other form of their marks,
    and those of their word lists; of the commonest words of ASCII letters of each, by their hashes
    and the numbers of their languages; of each letter that the help of a language writes as the
    letter above the number of the language, sorted, and the numbers of the languages whose help
    there is; and of the clitics' costs of the catalogs and the help."""
    commonest = {(word_hash(w), index) for index, m in enumerate(models) for w in m.words}
    variants = {(word_hash(v), index) for index, m in enumerate(models)
                for v in mark_variants(m.words, m.letters)}
    listed = {(word_hash(w), index) for index, n in enumerate(names) for w in listed_words(n)}
    out = word_table(commonest | variants | listed, {h for h, _ in commonest}, help)
    out += ["constexpr AsciiWord kAsciiWords[] = {",
            wrapped(f"{{0x{h:X}, {index}}}," for h, index in
                    sorted({(word_hash(w), index) for index, texts in enumerate(texts_of)
                            for w in ascii_words(texts)})), "};"]
    prose = {names.index(language): letters for language, letters in prose_letters(help).items()
             if language in names}
    out += ["constexpr uint32_t kProseLetters[] = {",
            wrapped(f"0x{(s << 8) | index:X}," for s, index in
                    sorted((s, index) for index, letters in prose.items() for s in letters)), "};",
            "constexpr uint8_t kProseLanguages[] = {",
            wrapped(f"{index}," for index in sorted(prose)), "};"]
    help_of = {HELP_CATALOG_NAMES.get(language, language): pages
               for language, pages in help.items()}
    clitics = clitic_costs(texts + help_of.get(name, []) for name, texts in zip(names, texts_of))
    return out + ["constexpr CliticWeight kClitics[] = {",
                  wrapped(f"{{0x{h:X}, {n}}}," for h, n in sorted(clitics.items())), "};"]


def number_tables(texts_of, first, set_before, set_after, after_number_costs):
    """The C++ lines of what stands beside numbers: each letter that the catalogs `texts_of` of a
    language (whose first models are `first`) write alone before a number, by the letter and the
    number of the language, and each sign that those of the Latin script write so; each letter
    beyond ASCII that stands alone likelier or rarer than its pairs tell; the signs of currency
    that locales set before their amounts; the others that texts set before numbers (`set_before`);
    and those that stand after numbers (`set_after`), of currency or not, with their costs there
    (`after_number_costs`)."""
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
            "constexpr char32_t kSignsSetBeforeNumbers[] = {",
            wrapped(f"0x{ord(c):X}," for c in set_before), "};",
            "constexpr char32_t kSignsSetAfterNumbers[] = {",
            wrapped(f"0x{ord(c):X}," for c in set_after), "};",
            "constexpr SignCost kSignsAfterNumbers[] = {",
            wrapped(f"{{0x{ord(c):X}, {n}}}," for c, n in sorted(after_number_costs.items())),
            "};"]


def pair_table(models):
    """The C++ lines of each pair's delta in each language of `models` that keeps it."""
    by_pair = collections.defaultdict(list)
    for index, m in enumerate(models):
        for p, d in m.deltas.items():
            by_pair[p].append((index, d))
    return keyed_table("uint64_t", "kPairs", "kPairStarts", "kPairWeights", by_pair,
                       lambda p: f"0x{(p[0] << 21) | p[1]:X}")


def main():
    help, names, texts_of = sources()
    first = [model(texts) for texts in texts_of]
    typography, symbols_of_script, known_scripts = typography_shares(first)
    help_costs = help_sign_costs(help)
    set_before, set_after, after_number_costs = signs_set_beside_numbers(texts_of, first, help)
    known_signs, (class_costs, unwritten_class_costs) = written_signs(
        known_scripts, texts_of, first, help, set_before)
    # The scripts of the languages, in the order of the bits of kWrittenSignScripts.
    scripts = sorted(known_signs)
    assert len(scripts) <= 32, "a script is a bit of 32"
    models, within_costs = language_models(texts_of, first, typography, symbols_of_script)
    out = ["// Written by tools/language_model.py from the system's message catalogs, LibreOffice's",
           "// help and interface, glibc's locale sources, word lists and spell dictionaries; do not",
           "// edit. See language_model.h.", ""]
    out += language_rows(names, models, within_costs, scripts)
    out += sign_tables(known_signs, scripts, class_costs, unwritten_class_costs, help_costs)
    out += class_table()
    out += encoding_priors()
    out += letter_tables(models)
    out += word_tables(names, texts_of, models, help)
    out += number_tables(texts_of, first, set_before, set_after, after_number_costs)
    out += pair_table(models)
    OUTPUT.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
