"""The texts that the tables learn from: the translated messages of the system's message catalogs
(but those of the packages held out), LibreOffice's translated help and interface, the currency
signs of glibc's locale sources and the plain texts of the packages' documentation."""

import gettext
import gzip
import html.parser
import pathlib
import re
import unicodedata
import zlib

from .characters import TYPOGRAPHY, character_class, words_beyond_ascii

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

# The translated help of LibreOffice (the Debian packages libreoffice-help-LANGUAGE, which
# tools/install_dependencies.sh installs): prose that writes the signs of typography and of
# commerce as documents do, which the catalogs hardly write ("£", "™" and "®" are never seen twice
# in them). Its folders of the languages of HELP_LANGUAGES (all that Debian translates of those of
# the short Western lines) must all be there. A sign that the help of every one of them writes
# costs its class alone: it belongs to what the pages are about (a price, a name, a degree) and
# comes with every translation. One that only some write (the "„" of German, the "¿" of Spanish,
# the "¤" that only the Spanish help writes, and none of the others) costs, beside its class, how
# much rarer it is there than the average sign of its class (SignCost in language_model_internal.h).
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

# glibc's locale sources (the Debian package locales), whose LC_MONETARY tells for each locale its
# currency's sign and whether it stands before the amount (p_cs_precedes).
LOCALE_SOURCES = pathlib.Path("/usr/share/i18n/locales")
# The code of ISO 4217 that a locale of no land's money names (the Special Drawing Rights of the
# IMF, a unit of account): the Esperanto and Syriac locales, which set the generic currency sign
# "¤", the sign that stands where a currency's own is not at hand.
NO_MONEY = "XDR"

# The packages' documentation (Debian's /usr/share/doc: READMEs, NEWS, changelogs), prose that
# writes measures, tolerances and years.
DOCUMENTATION = pathlib.Path("/usr/share/doc")

# What a message holds that no text writes: the place holders, markup and mnemonics of a program,
# and the separators of the fields of one (U+001C-U+001F, as gnupg's part its messages).
PLACE_HOLDERS = re.compile(r"%(?:\d+\$)?[-+ 0#']*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|L|z|j|t|q)?"
                           r"[a-zA-Z%]|\$\{[^}]*\}|\{[^}]*\}|<[^>]*>|&[a-zA-Z]+;|[_&](?=\w)|"
                           r"[\x1c-\x1f]")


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


def locale_currencies():
    """The currency symbol of each locale of LOCALE_SOURCES that names a land's money, in the order
    of their paths, with whether the locale sets it before its amounts (p_cs_precedes 1). A locale
    whose money is NO_MONEY names no currency of its own, and its sign is none that a price is
    written with."""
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
        if symbol and precedes:
            yield (re.sub(r"<U([0-9A-Fa-f]+)>", lambda m: chr(int(m.group(1), 16)),
                          symbol.group(1)), precedes.group(1) == "1")


def currency_signs(before=True):
    """The signs beyond ASCII of the classes of TYPOGRAPHY that the currency sign of some locale of
    LOCALE_SOURCES holds where the locale sets it before its amounts (p_cs_precedes 1: the "£" of
    en_GB, the "€" of nl_NL and it_IT), or, not `before`, after them (p_cs_precedes 0: the "€" of
    de_DE and fr_FR, the "₽" of ru_RU). A sign of the wide forms of East Asian type is the sign
    that texts of one byte a character write for it too (its compatibility form): the "￥" of ja_JP
    and zh_CN is the "¥" of "¥250"."""
    signs = set()
    for sign, precedes in locale_currencies():
        if precedes == before:
            sign += unicodedata.normalize("NFKC", sign)
            signs |= {c for c in sign if ord(c) >= 0x80 and character_class(c) in TYPOGRAPHY}
    return signs


def currency_words_after_amounts():
    """The words of letters that hold a letter beyond ASCII of the currency symbols that some
    locale of LOCALE_SOURCES sets after its amounts (p_cs_precedes 0), each as its row of symbols:
    the "Kč" of cs_CZ, the "zł" of pl_PL, the "ден" of mk_MK; sorted."""
    return sorted({word for sign, precedes in locale_currencies() if not precedes
                   for word in words_beyond_ascii(unicodedata.normalize("NFC", sign))})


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
