"""The commonest texts, read as their readers read them, on the text, Markdown, HTML and CSV roads:
well-formed UTF-8 with few characters beyond ASCII (a sample CSV file, a lab report, each letter of
Latin, IPA, Greek and Cyrillic alone in a line), Western text of windows-1252 with typographic signs
with and without its declaration, Korean of windows-949 with the syllables that EUC-KR lacks, the
ISO-2022 encodings under a declaration of UTF-8 and their own signs, wrong declarations of a near
encoding, short UTF-16 without a mark, and a NUL inside a character.

The rows that the encoding guess still misreads are named in PENDING: they may fail, and a row of
them that reads right fails the test until it is taken out, so that the list says what is left.
Every letter alone reads right on every road."""

import collections
import os
import pathlib
import random
import shutil
import tempfile
import unicodedata
import unittest

from western_lines_test import declared_name
from legacy_texts import (WARNINGS, as_read, charset_warnings, csv_fields, decoded, encoded, normal,
                          page, read_back)

# What a row must read as: its text, its text with a warning that a declaration was not followed
# or that the encoding was a guess, or else its text or such a warning. A warning of a declaration
# is asked only of the road that carries it, the page: on the others the same bytes are read
# undeclared, and must read right.
# A row may also ask for its text with no warning that the reading may be wrong (on every road
# where it declares nothing, and on the page alone where it does), or for that warning whatever it
# reads. A row quiet under its declaration may ask only for its text or a warning where the same
# bytes are read undeclared.
RIGHT, SAID, RIGHT_OR_WARNED = "right", "right and said", "right or warned"
QUIET, WARNED = "right with no word of a doubt", "warned"
QUIET_AS_DECLARED = "right with no word of a doubt as declared"
UNDECLARED = {QUIET: RIGHT, QUIET_AS_DECLARED: RIGHT_OR_WARNED}

def plane_1_of_cns(text):
    """`text`, all of whose characters beyond ASCII are of plane 1 of CNS 11643, in ISO-2022-CN as
    a writer that holds them there writes it: iconv writes the signs that GB 2312 holds too ("，")
    in that set."""
    out = bytearray()
    designated = shifted = False
    for byte in encoded(text, "EUC-TW"):
        if byte >= 0x80 and not shifted:
            out += b"\x0e" if designated else b"\x1b$)G\x0e"
            designated = shifted = True
        elif byte < 0x80 and shifted:
            out += b"\x0f"
            shifted = False
        out.append(byte & 0x7F)
    return bytes(out + (b"\x0f" if shifted else b""))


def with_nuls(text, codec):
    """`text` in `codec` with a NUL after the first byte of every tenth character of more than
    one byte, as a copy that brought a few NULs in writes it (where they stand closer, the text
    is mostly junk, and refused)."""
    out = b""
    wide = 0
    for character in text:
        data = encoded(character, codec)
        wide += len(data) > 1
        out += data[:1] + b"\0" + data[1:] if len(data) > 1 and wide % 10 == 1 else data
    return out


def with_strays(text, codec, stray=None):
    """`text` in `codec` with the byte `stray`, or else the first byte that `codec` leaves undefined
    (0x81 of windows-1252, 0x98 of windows-1251), for each U+FFFD: a damaged byte, which a declared
    encoding that leaves it undefined reads as U+FFFD."""
    def undefined(byte):
        try:
            byte.decode(codec)
        except UnicodeDecodeError:
            return True
        return False

    stray = stray or next(byte for byte in (bytes([b]) for b in range(0x80, 0x100))
                          if undefined(byte))
    return stray.join(encoded(part, codec) for part in text.split("\ufffd"))


def padded(text, codec):
    """`text` in `codec` padded with NULs to records of a fixed width, 16 bytes of it in each 32, as
    a program that writes records of a fixed size leaves it."""
    data = encoded(text, codec)
    return b"".join(data[at:at + 16].ljust(32, b"\0") for at in range(0, len(data), 16))


def nul_every_third(text, codec):
    """`text` in `codec` with a NUL after every third byte, which puts its NULs at one parity, in
    half its units of two bytes."""
    data = encoded(text, codec)
    return b"".join(data[at:at + 3] + b"\0" for at in range(0, len(data), 3))


def bytes_of(text, codec):
    if codec.endswith("+third"):
        return nul_every_third(text, codec[:-len("+third")])
    if codec.endswith("+pad"):
        return padded(text, codec[:-len("+pad")])
    if codec.endswith("+stray"):
        return with_strays(text, codec[:-len("+stray")])
    if "+stray" in codec:
        codec, stray = codec.split("+stray")
        return with_strays(text, codec, bytes([int(stray, 16)]))
    if codec == "cns":
        return b"\n".join(plane_1_of_cns(line) for line in text.split("\n"))
    if codec.endswith("+nul"):
        return with_nuls(text, codec[:-len("+nul")])
    if codec.endswith("+byte"):
        return encoded(text, codec[:-len("+byte")]) + b"\n"
    return encoded(text, codec)


# name: (lines, encoding as Python or iconv names it, or "cns" for ISO-2022-CN of plane 1, a "+nul"
# after it for NULs inside its characters, a "+pad" for NULs padding it to records, a "+third" for a
# NUL after every third byte, a "+stray" for
# the first byte that the encoding leaves undefined in place of each U+FFFD (a "+stray8d" for 0x8D)
# and a "+byte" for a line end of one byte after its text, the
# declaration of the page or None, what it must read as)
CASES = {
    # Well-formed UTF-8 beyond ASCII is UTF-8.
    "a sample file of UTF-8 with one letter of IPA": (["a,b,c", "4,5,ʤ"], "utf-8", None, RIGHT),
    "a lab report of UTF-8 with one sign": (["Stoff;Wert;Grenze", "Blei;0,002;≤ 0,01"], "utf-8",
                                            None, RIGHT),
    # Western text of windows-1252 with typographic signs, and its declaration kept.
    "a curly apostrophe of windows-1252": (["Don’t panic."], "cp1252", None, RIGHT),
    "a curly apostrophe under its declaration": (["Don’t panic."], "cp1252", "windows-1252",
                                                 RIGHT),
    "a project's notes of windows-1252": (
        ["User’s guide", "Here’s how to build it: run make, then make install.",
         "That’s all it takes; there’s nothing else to set up."], "cp1252", None, RIGHT),
    "a project's notes under their declaration": (
        ["User’s guide", "Here’s how to build it: run make, then make install."], "cp1252",
        "windows-1252", RIGHT),
    "a Catalan title under a declaration of windows-1252": (["Violència gràfica"], "cp1252",
                                                            "windows-1252", RIGHT),
    "a Catalan title under a declaration of ISO-8859-1": (["Violència gràfica"], "cp1252",
                                                          "iso-8859-1", RIGHT),
    "an Indonesian line with one quotation mark": (
        ["Ia menulis: “Kami akan datang besok pagi bersama keluarga."], "cp1252", "windows-1252",
        RIGHT),
    "a Dutch line with an Icelandic place name": (["Het dorp Þingvellir ligt vlakbij."], "cp1252",
                                                  "windows-1252", RIGHT),
    # The apostrophe of windows-1257 (0x92) under a declaration of ISO-8859-13, which reads every
    # other byte alike and leaves 0x80-0x9F to controls.
    "a Danish apostrophe of windows-1257 under a declaration of ISO-8859-13": (
        ["I GUI-versionen, vil Vim ikke fork’e og frigøre fra skallen som den blev startet i."],
        "cp1257", "iso-8859-13", RIGHT),
    # Words of one letter beyond ASCII, which another encoding reads as letters of another script
    # amid the line's words ("Н— «morgun» н takk!" of windows-1251): a word of few letters that is
    # no language's is far rarer than a long one.
    "an Icelandic line with words of one letter": (["Í— «morgun» í takk!"], "cp1252", None,
                                                   QUIET),
    # Texts of Han, kana or Hangul that quote a word of a script with a case beyond ASCII, glued
    # to their own letters or between spaces: the quoted word is no letter of the text's language,
    # but a word of its own script, and the rest reads as the language.
    "Japanese of Shift_JIS quoting a Russian word": (
        ["ロシア語でспасибоはありがとうという意味です。"], "shift_jis", None, QUIET),
    "Japanese of EUC-JP quoting a menu's Russian name": (
        ["メニューの「Файл」を開いてください。"], "euc_jp", None, QUIET),
    "Chinese of GBK quoting a Czech word": (["这个词děkuji的意思是谢谢。"], "gbk", None, QUIET),
    "Korean of EUC-KR quoting a Russian word": (
        ["모스크바에서 온 친구가 спасибо 라고 말했어요."], "euc_kr", None, QUIET),
    # Words of Cyrillic glued to Han or amid Hangul, which the model weighs with the rest as one
    # language: the line costs as Russian or Korean what no text of either costs, and EUC-JP reads
    # the Cyrillic of GBK alike, and its Han as other Han.
    "Chinese of GB18030 with a Russian word glued to Han": (
        ["设置Параметра了前缀长度"], "gb18030", None, QUIET),
    "Chinese of GBK with Russian words amid Han and names": (
        ["Ubuntu размещения 光盘 схемах 不是整数"], "gbk", None, QUIET),
    "Korean of EUC-KR with Ukrainian, Bulgarian and Russian words": (
        ["파이프라인 Витягування възстанови은 비우는 중 ...",
         "-u, --unbuffered 입력 파일에서 최소한의 데이터를 불러오고 출력 버퍼로 내보내는 меньше 과정을 "
         "threshold 빈번히 수행합니다"], "euc_kr", None, QUIET),
    **{f"Chinese of GBK under {declared} with a Russian word glued to Han": (
        [line], "gbk", declared, QUIET_AS_DECLARED)
       for declared, line in [("gbk", "更新отменить失败"), ("gb2312", "请选择Действие后继续")]},
    # Quotation marks right after Han or kana, which set no space between words: a quotation
    # opens there as well as closes.
    "Chinese of GB18030 quoting a button's name": (["点击“确定”按钮。"], "gb18030", None, QUIET),
    "Chinese of GBK quoting a word of ASCII": (["请输入“yes”以确认。"], "gbk", None, QUIET),
    "Chinese of Big5 quoting a button's name": (["點擊“確定”按鈕。"], "big5", None, QUIET),
    # Traditional Chinese of Big5 with an ideograph that the catalogs of Hong Kong and Taiwan never
    # write and those of China do ("兼" of "兼容性"), which the script shares.
    "Chinese of Big5 with an ideograph of the simplified catalogs alone": (
        ["已V7忽略，用於 GTestDbus 兼容性"], "big5", None, QUIET),
    # Chinese with ideographs in common use that no catalog writes ("騰" of "圖騰", "谨慎"), of the
    # first level of GB 2312 and of Big5's frequently used.
    "Chinese of Big5 with an ideograph in common use that no catalog writes": (
        ["圖騰會吻合任何名稱"], "big5", None, QUIET),
    "Chinese of GBK with ideographs in common use that no catalog writes": (
        ["谨慎地拒绝创建空归档文件"], "gbk", None, QUIET),
    # An Esperanto word of ISO-8859-3 whose two bytes Shift_JIS, GB18030 and Big5 read as one
    # ideograph standing alone amid the Latin words.
    "an Esperanto word of ISO-8859-3 that East Asian encodings read as an ideograph": (
        ["? Montri tiun authorized ĉi liston"], "iso8859_3", None, QUIET),
    # An Esperanto word of ISO-8859-3 amid names, which windows-1252 reads as the "seræpeto" of no
    # language, the rest read likeliest as Faroese: read wrong, it must be warned of.
    "an Esperanto word of ISO-8859-3 amid names that windows-1252 reads with a Nordic letter": (
        ["Nevalida SOCKSv5 VeraCrypt serĉpeto"], "iso8859_3", None, RIGHT_OR_WARNED),
    # Lines of Latvian and Esperanto holding names and words of English, each line weighed
    # likeliest as the language of its own words: the rest of the text around the words that
    # another encoding reads otherwise is of the text's language, as a whole, and a line mostly of
    # English words writes the letters of the text's language.
    "Latvian of ISO-8859-13 whose first line is mostly names": (
        ["FILE1 organization Neatbalstīta ligzdu saime",
         "Nav GstDateTime atrasts derīga grāmatzīmes datne datu mapēs"], "iso8859_13", None, QUIET),
    "Latvian of ISO-8859-4 with a line of English words and one Latvian": (
        ["unmounting GSocketControlMessage nav atbalstīts core uz Windows",
         "Nevar izmantot datagrammu link operācijas ar ne-datagrammu ligzdu.",
         "Abstraktas UNIX Jaunty domēna ligzdas uz šīs sistēmas nav atbalstītas"], "iso8859_4",
        None, QUIET),
    # Mac Roman reads the Esperanto letters as signs amid letters ("˛ablonojn", "a˝") and one as the
    # ordinal sign ("registraºo"): no letters of the prose of the language of the rest.
    "Esperanto of ISO-8859-3 amid English words that Mac Roman reads as signs": (
        ["nomo de ObjectiveC homo respondeca pri la registraĵo, por IPv6 ordigo",
         "legi context forig-ŝablonojn el la dosieroj under por preteratenti VCS",
         "Ne eblas Unspecified ŝargi removal na /var/lib/dbus/machine-id aŭ /etc/machine-id:"],
        "iso8859_3", None, QUIET),
    # An Esperanto line that the model weighs likeliest as Interlingua in every encoding, which
    # writes neither the "ĝ" of ISO-8859-3 nor the "ø" that windows-1252 reads for it: the
    # rarer prior alone chose windows-1252, and "finiĝis" is a word of Esperanto.
    "an Esperanto word of ISO-8859-3 amid words that read likeliest as Interlingua": (
        ["Dokumento printable finiĝis neatendite interne de ObjectiveC atributnomo"], "iso8859_3",
        None, RIGHT),
    # Latvian and Polish amid English words and names, which make the rest of the text read
    # likeliest as a language of the help's prose ("pārvietots" read by windows-1252 as the
    # "pârvietots" of no language, with the letters of French prose): the prose of the rest's
    # language tells of no letters where the other reading reads no word of some language there.
    "Latvian of ISO-8859-13 amid English words that windows-1252 reads with French letters": (
        ["Paturēt ResourceBundle ar datni, kad pārvietots",
         "-s, resizable --suppress-common-lines neizvadīt kopējās rindas",
         "nederīgs diff formāts; nederīgas UTF8 rindas ievades rakstzīmes"], "iso8859_13", None,
        QUIET),
    "Polish of Mac Central European that windows-1252 reads with Danish letters": (
        ["actions -i, --input-PLIK-WEJŚCIOWY plik wejściowy POT"], "mac_latin2", None, QUIET),
    # Lithuanian and Latvian words that no table holds, amid names and English words, where
    # another encoding reads a letter of the language, or of the one that its reading is weighed
    # likeliest as, each side of which the language writes, but not between the two: Mac Central
    # European's "pridžtas" for "pridėtas", windows-1252's "geografinìs" of Friulian letters for
    # "geografinės", ISO-8859-10's "serializšt" for "serializēt".
    "Lithuanian of ISO-8859-4 that Mac Central European reads with a letter between two it is "
    "never written between": (["failas, SOCKSv4 DIR1 pridėtas prie srauto"], "iso8859_4", None,
                               QUIET),
    "Lithuanian of ISO-8859-4 amid an English word that windows-1252 reads with a Friulian "
    "letter": (["geografinės vietos Help miestas"], "iso8859_4", None, QUIET),
    "Latvian of ISO-8859-4 that ISO-8859-10 reads with a letter between two it is never written "
    "between": (["Nevar FILE1 serializēt ziņojumu:"], "iso8859_4", None, QUIET),
    "Lithuanian of ISO-8859-13 amid names": (
        ["enable Enumeratorius gschema užvartas"], "iso8859_13", None, QUIET),
    # ISO-8859-2 reads the Slovak "Uvoľňujem" of windows-1250 as "Uvožňujem", whose "ožň" the
    # catalogs write in "umožňuje" alone, where they never write "oľň": a doubt all the same.
    "Slovak of windows-1250 that ISO-8859-2 reads with the letters of another word": (
        ["Uvoľňujem rúru ..."], "cp1250", None, RIGHT_OR_WARNED),
    # KOI8-R reads the byte of Mac Roman's "ö" and of windows-1252's "š" as a no-break space,
    # which leaves the letter out: where a commoner encoding reads a letter there, a doubt.
    "Dutch of Mac Roman whose letter KOI8-R reads as a blank within words": (
        ["vergadering is vandaag coöperatie coöperatie 250ö."], "mac_roman", None,
        RIGHT_OR_WARNED),
    "a letter of windows-1252 before a number alone, that KOI8-R reads as a blank": (
        ["š250."], "cp1252", None, RIGHT_OR_WARNED),
    "a letter of Mac Roman before a number alone, that KOI8-R reads as a blank": (
        ["ö12!"], "mac_roman", None, RIGHT_OR_WARNED),
    # IBM852 leaves the byte of "™" undefined and reads "ég" as "Äg", a word of no language: as
    # many letters as damaged bytes, where the clean reading reads a word, are no damaged text.
    "Icelandic of Mac Roman whose sign another encoding leaves undefined": (
        ["Erum™ ég?"], "mac_roman", None, QUIET),
    # A letter against a number is no word's, but the words about it may be: the "nový" of
    # IBM852, which windows-1250 reads "¬250 nově", and Mac Roman's "reunión", "sjö" for the
    # "reuni—n", "sjš" of windows-1252.
    "Czech of IBM852 with a letter against a number": (["Č250 nový"], "cp852", None,
                                                         RIGHT_OR_WARNED),
    "Spanish of Mac Roman with a letter against a number": (
        ["abierto es gracias Ñ12 reunión es"], "mac_roman", None, RIGHT_OR_WARNED),
    "Swedish of Mac Roman with a letter against a number": (["Ä250 tack sjö tack."], "mac_roman",
                                                            None, RIGHT_OR_WARNED),
    "Latvian of ISO-8859-13 amid names, that ISO-8859-4 reads with Lithuanian letters": (
        ["locatingRules Skaitliskais PIM, kad atslēdz VeraCrypt sējumu"], "iso8859_13", None,
        QUIET),
    # The Croatian "ispiše" of ISO-8859-13 is the "ispiđe" of no language of windows-1250, where
    # the rest's letters read likelier as Portuguese than as Croatian, but its commonest words
    # ("sve", "ove") are Croatian.
    "Croatian of ISO-8859-13 amid names of streams that windows-1250 reads with another letter": (
        ["ps ispiše sve ove PID-ove na stdout, a ostalo ide na stderr."], "iso8859_13", None,
        QUIET),
    # The Esperanto "ĉe" of ISO-8859-3 is the Croatian "će" of windows-1250: each a word of its
    # reading's language, and the rest of the line is Esperanto, not Croatian.
    "an Esperanto word of ISO-8859-3 that windows-1250 reads as a Croatian one": (
        ["FILE2 iconv: nekompleta signo ĉe fino de bufro"], "iso8859_3", None, QUIET),
    # A word that no table holds amid English ones, where another encoding reads a letter of
    # another language that its reading is weighed as: the rest's commonest words ("failas",
    # "kelias"; "per", "de"; "ni", "kiel") are of the line's language and of none of the rival's.
    "Lithuanian of ISO-8859-13 that windows-1252 reads with an Albanian letter": (
        ["Exec failas nenurodė kelias"], "iso8859_13", None, QUIET),
    "Esperanto of ISO-8859-3 that windows-1250 reads with Czech letters": (
        ["-T ĝustigi per antaŭmeto de tabo"], "iso8859_3", None, QUIET),
    "Esperanto of ISO-8859-3 that IBM852 reads with a Lithuanian letter": (
        ["DIR1 ni difinas ĉenstablo kiel"], "iso8859_3", None, QUIET),
    # A line whose text is likelier as Esperanto of ISO-8859-3 than as windows-1252, which reads
    # the "ý" of Faroese for its "ŭ", but for the priors of the two: "estas" and "jam" tell
    # Esperanto, which never writes the rival's letter.
    "Esperanto of ISO-8859-3 that the commoner windows-1252 reads with a Faroese letter": (
        ["La aŭtoro estas jam for"], "iso8859_3", None, QUIET),
    # A capital that opens a line, which a rarer encoding reads as a quotation mark that no mate
    # closes, glued to the word's small letters ("»aba" of IBM855 for the Polish "Żaba", "”smy" of
    # Mac Cyrillic for "Ósmy"): such a mark opens no quotation, so that no word is read through it.
    "Polish of windows-1250 whose first capital IBM855 reads as a guillemet": (
        ["Żaba skacze."], "cp1250", None, QUIET),
    "Polish of ISO-8859-2 whose first capital IBM855 reads as a guillemet": (
        ["Żaba skacze."], "iso8859_2", None, QUIET),
    "Polish of windows-1252 whose first capital Mac Cyrillic reads as a quotation mark": (
        ["Ósmy raz."], "cp1252", None, RIGHT_OR_WARNED),
    # A short line whose one word that the tables hold opens it with a capital beyond ASCII, where
    # windows-1252 reads the "Èas" of no language and the other word, of no table, alike: the word
    # that the tables hold tells the line's language.
    "Czech of windows-1250 whose first word windows-1252 reads as a word of none": (
        ["Čas letí."], "cp1250", None, QUIET),
    "Czech of ISO-8859-2 whose first word windows-1252 reads as a word of none": (
        ["Čas letí!"], "iso8859_2", None, QUIET),
    # A short line that opens with a capital beyond ASCII, whose words beyond ASCII no table holds,
    # where a rival reads other letters, words of none as well, that the model makes far less
    # likely ("Ęwiczź" of windows-1257, "Öðretmen" of windows-1252): no reading near in likelihood.
    "Polish of windows-1250 whose first word windows-1257 reads far less likely": (
        ["Ćwiczę codziennie."], "cp1250", None, QUIET),
    "Polish of ISO-8859-2 whose first word windows-1257 reads far less likely": (
        ["Ćwiczę codziennie."], "iso8859_2", None, QUIET),
    "Turkish of windows-1254 whose first word windows-1252 reads far less likely": (
        ["Öğretmen geldi."], "cp1254", None, QUIET),
    "Turkish of ISO-8859-9 whose first word windows-1252 reads far less likely": (
        ["Öğretmen geldi."], "iso8859_9", None, QUIET),
    # A capital that opens a line, which Mac Cyrillic reads as an apostrophe glued to the word's
    # letters ("’sz van."): an apostrophe that opens no clitic of any language elides nothing, and
    # no word is read through it.
    "Hungarian of ISO-8859-2 whose first capital Mac Cyrillic reads as an apostrophe": (
        ["Ősz van."], "iso8859_2", None, QUIET),
    "Hungarian of windows-1250 whose first capital Mac Cyrillic reads as an apostrophe": (
        ["Ősszel hullanak a levelek."], "cp1250", None, QUIET),
    # An apostrophe that elides a sentence's first letters, before its capital: no capital that
    # another reading reads there ("ÕTwas" of windows-1252) makes a word.
    **{f"an apostrophe of Mac Roman before a sentence's capital, declared {declared}": (
        ["’Twas brillig."], "mac_roman", declared, QUIET) for declared in [None, "macintosh"]},
    # A heading set in capitals, whose capital of Mac Central European IBM852 reads as a small
    # letter amid the capitals ("PRZEGLäDARKA"), as no word in capitals is written.
    "Polish of Mac Central European set in capitals, that IBM852 reads with a small letter": (
        ["PRZEGLĄDARKA INTERNETOWA"], "mac_latin2", None, QUIET),
    # A Polish word that the tables miss, whose "ó" windows-1252 reads as a dash set closed between
    # two parts of no word ("wytw—rni"), where Polish writes "wór" often.
    "Polish of Mac Central European that windows-1252 reads with a closed dash amid a word": (
        ["Nazwa wytwórni lub wydawcy"], "mac_latin2", None, RIGHT_OR_WARNED),
    # A Lithuanian word that the tables miss amid English words, whose "š" ISO-8859-3 reads as the
    # dotless "ı" of Turkic languages, which no language writes between "r" and "i". ISO-8859-16
    # reads "pervirčis", which Lithuanian writes as well: a doubt that the rest does not settle.
    "Lithuanian of ISO-8859-4 that ISO-8859-3 reads with a dotless i where none is written": (
        ["kodo Your play perviršis"], "iso8859_4", None, RIGHT_OR_WARNED),
    # A Latvian word amid English ones that windows-1252 reads with the "î" of Friulian
    # ("Nerakstît"), where Latvian writes "tīt" often and the rest tells neither language.
    "Latvian of ISO-8859-13 that windows-1252 reads with a Friulian letter": (
        ["FILE2 Nerakstīt ObjectiveC gschema.compiled datni"], "iso8859_13", None,
        RIGHT_OR_WARNED),
    # A Lithuanian word that ISO-8859-16 reads as a word of none ("Ičvardinti"), both weighed as
    # Croatian.
    "Lithuanian of ISO-8859-4 that ISO-8859-16 reads as no word of any language": (
        ["Išvardinti FILE1 raktus NeXTstep SCHEMOJE"], "iso8859_4", None, QUIET),
    # An Esperanto word whose "ĉ" and the letter after it Shift_JIS, GB18030 and Big5 read as one
    # ideograph glued between two parts of no word ("traser訛do").
    "Esperanto of ISO-8859-3 that East Asian encodings read with an ideograph amid a word": (
        ["Interna eraro GstDateTime de GStreamer: problemo pri traserĉado."], "iso8859_3", None,
        QUIET),
    # A Lithuanian word that windows-1252 reads as an Albanian one, and GB18030 with an ideograph
    # glued to its letters ("geografin雜"), where the rest's commonest words tell no Albanian.
    "Lithuanian of ISO-8859-13 that windows-1252 reads with an Albanian letter": (
        ["geografinės vietos constructing ilguma"], "iso8859_13", None, RIGHT_OR_WARNED),
    # A short line whose opening capital beyond ASCII and the small letter after it GB18030 reads
    # as one ideograph standing alone ("莂 marche."), the words after it of the opening word's
    # language.
    "French of windows-1252 opened by a capital that GB18030 reads as an ideograph": (
        ["Ça marche."], "cp1252", None, QUIET),
    "Spanish of ISO-8859-1 opened by a capital that GB18030 reads as an ideograph": (
        ["Él y ella."], "iso8859_1", None, QUIET),
    "French of ISO-8859-15 opened by a capital before a word of one letter": (
        ["Ça y est."], "iso8859_15", None, QUIET),
    # A rare ideograph before Latin words stays a doubt where no language of the word that a
    # single-byte encoding reads for it writes the words after it, or these are a name.
    "GB18030 of an ideograph before Spanish words": (["豨 y ella."], "gb18030", None, WARNED),
    "GB18030 of an ideograph before a name": (["蓅 Linux"], "gb18030", None, WARNED),
    # The rival's own lines, whose rest is of the rival's language, read as before.
    "Albanian of windows-1252 amid English words": (
        ["result Objekti changeable shtegu bëjnë"], "cp1252", None, QUIET),
    "Czech of windows-1250 beside a word that Esperanto writes": (
        ["-T zarovnat řádky per tabulátor"], "cp1250", None, QUIET),
    # windows-1252 reads the "ó" of Mac Central European, which Mac Roman reads alike, as a dash
    # amid the letters of a word ("Wyb—r"), which parts no two words.
    "a Polish word of Mac Central European that windows-1252 parts by a dash": (
        ["Wybór Filter formatu Java2 archiwum:"], "mac_latin2", None, QUIET),
    # Names of programs and formats amid a short line of traditional Chinese, which they make
    # likeliest as simplified Chinese, whose tables write few of its letters.
    "traditional Chinese of Big5 amid names of ASCII letters": (
        ["KEY schema 中的GstDateTime鍵"], "big5", None, QUIET),
    # Two characters of EUC-TW amid ASCII words whose bytes are well-formed UTF-8 by chance: a
    # Hebrew accent on a Latin letter ("NeXTstep֪multiplexȢ"), as no text writes one.
    "two Chinese characters of EUC-TW that are UTF-8 by chance": (
        ["GNU tar 1.13.x NeXTstep格multiplex式"], "EUC-TW", None, RIGHT_OR_WARNED),
    "Japanese of EUC-JP quoting a word of ASCII": (["ボタン“OK”を押してください。"], "euc_jp",
                                                   None, QUIET),
    # Words of another script quoted amid Han, kana or Hangul, each setting a letter that the
    # text's language does not write: they are another language's, not a misread letter.
    "Japanese of EUC-JP quoting Ukrainian and Bulgarian words": (
        ["IPv6 SSM (送信元特定マルチキャスト)тяхна はサポートしていвиділитиません",
         "выполнениеファイルやHowディレクトリをゴミ箱へ移動する"], "euc_jp", None, QUIET),
    "Japanese of EUC-JP quoting Czech, Polish and French words": (
        ["--quoting-style Povinnéオプションzrozumiećに対する有効な引数:",
         "シンボリックリンクを NULL にしないGstDateTimeでcrééeください"], "euc_jp", None, QUIET),
    # Words of another script glued between two ideographs, which are no part of the run of Han
    # around them, and ideographs that the catalogs of the text's language never write, which
    # are no misread letter: Han parts no words by spaces, and its runs are no words.
    "Japanese of EUC-JP with Ukrainian words glued between ideographs": (
        ["無効равенстваな差分形式です。最後の行が不完розпізнано全です"], "euc_jp", None, QUIET),
    "Chinese of GBK with Russian and Bulgarian words glued between ideographs": (
        ["文件名службы中所使用的字符етикети匹配模式",
         "服务模式（从 D-Bus 服VeraCrypt务文件中调用）"], "gbk", None, QUIET),
    "Chinese of Big5 of Hong Kong twice setting an ideograph that Taiwan's catalogs do not": (
        ["未預期的內容FILE1缺乏嘗試讀取行", "未預期的內容缺乏嘗試（安全的）讀FILE2取行"], "big5",
        None, QUIET),
    # A quotation mark right after a word or a number of ASCII in a text of Han or kana, whose
    # writers glue those to the marks as to their own letters: it opens a quotation.
    "Chinese of GBK with a word of ASCII glued to a quotation": (
        ["SOCKSv5 Archive与UTF8代理不支持finish“connect”命令。"], "gbk", None, QUIET),
    "Japanese of Shift_JIS with a name glued to a quotation": (
        ["mount はlocatingRules“unmount”を実装していません"], "shift_jis", None, QUIET),
    "Chinese of GB18030 with a version's number glued to a quotation": (
        ["--selinux 只能into用于 POSIX 归档中certain", "Ubuntu 8.04‘Hardy Heron’removal"],
        "gb18030", None, QUIET),
    # Thai amid words of ASCII, where ISO-8859-5 reads Cyrillic words of no language in mixed
    # case ("ЭйКб"): the letters of Thai, which parts no words by spaces, are what Thai writes
    # there, as a word is.
    "Thai of windows-874 against Cyrillic words of no language": (
        ["อูบั Richard นตู 4.10 'Warty Warthog'"], "cp874", None, QUIET),
    "Thai of TIS-620 against Cyrillic words of no language": (
        ["KEY คี FILE2 Compression ย์ใน schema"], "tis_620", None, RIGHT),
    "Thai of windows-874 in three parts against Cyrillic words of no language": (
        ["อู Resource บั fully นตู 5.04 'Hoary Hedgehog'"], "cp874", None, RIGHT),
    # A rival that reads the byte of a letter as a sign glued to the word's letters, and nothing
    # else, where the model makes the letter's reading the likelier.
    "Polish of Mac Central European against a diaeresis glued to a word": (
        ["Gdzie current przechowywać plik gschemas.compiled"], "mac_latin2", None, QUIET),
    "Polish of Mac Central European against an acute accent glued to a word": (
        ["FILE2 Programy spakietowane przez firmę Canonical SOCKSv4 dla jej partnerów"],
        "mac_latin2", None, QUIET),
    "Esperanto of ISO-8859-3 against a fraction before a word": (
        ["uzi ĵokerojn (aprioras por IPv6 malinkluzivo)"], "iso8859_3", None, QUIET),
    "Czech of Mac Central European against a double dagger amid a word": (
        ["obsah definition nezpracován"], "mac_latin2", None, QUIET),
    # A Lithuanian word that the tables lack, against a rival that writes its letter where the
    # language never does: the "uūkoduotas" of ISO-8859-10 for "užkoduotas".
    "a Lithuanian line of ISO-8859-4 with a word that the tables lack": (
        ["Failas užkoduotas neteisingai."], "iso8859_4", None, QUIET),
    "a Lithuanian line of ISO-8859-13 with a word that the tables lack": (
        ["Failas užkoduotas neteisingai."], "iso8859_13", None, QUIET),
    # Korean of windows-949, which pages declare as euc-kr.
    "Korean of windows-949 beyond EUC-KR": (
        ["그 떄 우리는 똠양꿍을 먹으러 샾으로 갔다.", "음식은 맛있었고 모두 즐거워했다."], "cp949",
        None, RIGHT),
    "Korean of windows-949 under its declaration of euc-kr": (
        ["그 떄 우리는 똠양꿍을 먹으러 샾으로 갔다.", "음식은 맛있었고 모두 즐거워했다."], "cp949",
        "euc-kr", RIGHT),
    # The escapes of ISO-2022 come before a declaration of UTF-8, and its sets read as themselves.
    "ISO-2022-JP under a declaration of UTF-8": (["新しいiPhoneが発売されました。"], "iso2022_jp",
                                                "utf-8", RIGHT),
    "ISO-2022-KR under a declaration of UTF-8": (["새로운 아이폰이 출시되었습니다."], "iso2022_kr",
                                                "utf-8", RIGHT),
    "ISO-2022-CN under a declaration of UTF-8": (["新的手机已经发布了。"], "ISO-2022-CN", "utf-8",
                                                RIGHT),
    "the full-width signs of ISO-2022-CN": (["參數：使用者，請確認（１）。"], "cns", None, RIGHT),
    "a backslash of ISO-2022-KR": (["경로는 C:\\Windows\\System32 입니다."], "iso2022_kr", None,
                                   RIGHT),
    # A wrong declaration of a near encoding is given up with no word, as the same bytes read
    # undeclared with none.
    "KOI8-R capitals under a declaration of windows-1251": (
        ["ВНИМАНИЕ: ФАЙЛ НЕ НАЙДЕН"], "koi8_r", "windows-1251", QUIET),
    "windows-1251 capitals under a declaration of KOI8-R": (
        ["ВНИМАНИЕ: ФАЙЛ НЕ НАЙДЕН"], "cp1251", "koi8-r", QUIET),
    # Two signs are too few to make a reading far likelier than the declared one, whose signs the
    # model finds as likely as any: the declaration is followed, and said to be a guess.
    "GB18030 quotation marks under a declaration of Big5": (
        ["Press “OK” to go on."], "gb18030", "big5", RIGHT_OR_WARNED),
    # A character of Big5 that GBK leaves to its users reads under a declaration of GB18030 as a
    # code point for private use, which no count of unread bytes says: followed, with the warning.
    "Big5 under a declaration of GB18030": (["-g gid group’s ID 值。"], "big5", "gb18030",
                                            RIGHT_OR_WARNED),
    # Latin letters of one encoding read as Latin letters of another under its declaration: the
    # script tells nothing of which, and the misread is said.
    "Mac Roman under a declaration of windows-1252": (
        ["À… rien et rien!"], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # The Portuguese "só" of Mac Roman is "s—" in windows-1252: a letter alone before a dash is no
    # word that the line's language sets so, and the misread is said.
    "a Portuguese word of Mac Roman under a declaration of windows-1252": (
        ["-q, --brief só reporta quando os ficheiros diferem"], "mac_roman", "windows-1252",
        WARNED),
    # A capital alone before a dash is a grade, a plan's letter or a pronoun.
    "a capital alone before a dash under its declaration": (
        ["Grade A— excellent."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # A dash, the trademark or an apostrophe of windows-1252 read as a letter of Mac Roman or Mac
    # Central European glued to a word, where the word that it makes is no language's; a sign set
    # after a number read as a letter against it.
    "a dash after an English word under a declaration of Mac Roman": (
        ["Account—!"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    "a trademark under a declaration of Mac Roman": (["Wait™"], "cp1252", "macintosh",
                                                     RIGHT_OR_WARNED),
    # Even where the model makes the letters of Mac Roman far likelier than windows-1252's signs.
    "signs of windows-1252 read as letters of no word under a declaration of Mac Roman": (
        ["Vi™ tak—vi vi’s!"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    "an apostrophe of a clitic under a declaration of Mac Roman": (
        ["Sent wait £5 team’s!"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    # A dash or an ellipsis of windows-1252 right before a number, read as a letter
    # of Mac Roman or IBM852 glued to it, which texts never set so.
    **{f"the sign {sign} before a number under a declaration of {name}": (
        [f"Le total est de {sign}250 ce soir."], "cp1252", declared, RIGHT_OR_WARNED)
       for sign in "—…" for name, declared in [("Mac Roman", "macintosh"), ("IBM852", "ibm852")]},
    "degrees of windows-1250 under a declaration of Mac Central European": (
        ["Meeting John 99° total?"], "cp1250", "x-mac-ce", RIGHT_OR_WARNED),
    # A degree of windows-1252 against a number, where Mac Roman reads the infinity sign that texts
    # seldom set so.
    "degrees of windows-1252 under a declaration of Mac Roman": (
        ["Rien 250°?"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    # A dash that opens a word of no language where Mac Roman reads a Spanish word; two quotation
    # marks of windows-1252 that each open a word, and none that closes; Mac Central European bytes
    # that are UTF-8 by chance; a byte that windows-1252 leaves undefined at a word's start.
    "a Spanish line of Mac Roman after a digit under a declaration of windows-1252": (
        ["0 Se han encontrado las órdenes definidas, y son ejecutables."], "mac_roman",
        "windows-1252", RIGHT_OR_WARNED),
    "Swedish of CP852 under a declaration of windows-1250": (
        ["postrm disappear överskrivande-paket överskrivande-version"], "cp852", "windows-1250",
        RIGHT_OR_WARNED),
    "Czech of Mac Central European under a declaration of windows-1250": (
        ["Příkaz nologin se objevil v BSD 4.4."], "mac_latin2", "windows-1250", RIGHT_OR_WARNED),
    "Portuguese of Mac Roman under a declaration of windows-1252": (
        ["Depois que o arquivo de destino for fechado com êxito, o arquivo de origem será "
         "removido, a menos que --keep tenha sido especificado."], "mac_roman", "windows-1252",
        RIGHT_OR_WARNED),
    # Short UTF-16 without a mark reads right or is warned of, and a NUL inside a character loses
    # no character.
    "two characters of UTF-16LE without a mark": (["世界"], "utf-16-le", None, RIGHT_OR_WARNED),
    "two characters of UTF-16BE without a mark": (["研究"], "utf-16-be", None, RIGHT_OR_WARNED),
    # A word of Devanagari, Gurmukhi or Hiragana without a blank holds no NUL in UTF-16: its high
    # bytes are tabs, line feeds or "0", and it was read as the ASCII that it is made of.
    "a Hindi word of UTF-16LE without a mark": (["हिन्दी"], "utf-16-le", None, RIGHT_OR_WARNED),
    "a Hindi word of UTF-16BE without a mark": (["नमस्ते"], "utf-16-be", None, RIGHT_OR_WARNED),
    "a Punjabi word of UTF-16LE without a mark": (["ਪੰਜਾਬੀ"], "utf-16-le", None,
                                                   RIGHT_OR_WARNED),
    "two letters of Hiragana in UTF-16LE without a mark": (["です"], "utf-16-le", None,
                                                            RIGHT_OR_WARNED),
    # The ellipsis of windows-1252 (0x85), which ISO-8859 reads as a C1 control: no rival reads
    # other letters, so none is warned of.
    "French ellipses of windows-1252": (["Il est parti… et puis… rien."], "cp1252", None, QUIET),
    "English ellipses of windows-1252": (["Loading… please wait…"], "cp1252", None, QUIET),
    "ellipses between short words": (["Wait… what… no…"], "cp1252", None, QUIET),
    # An em dash set closed between two words, as English typography sets it, where Mac Roman reads
    # an "ó" that glues the words into one of no language ("Yesónoómaybe").
    "English words that closed em dashes join": (["Yes—no—maybe."], "cp1252", None, QUIET),
    "more English words that closed em dashes join": (["Stop—now—please."], "cp1252", None,
                                                      QUIET),
    "German words that closed em dashes join": (["Ja—nein—vielleicht."], "cp1252", None, QUIET),
    "French words that closed em dashes join": (["Oui—non—peut-être."], "cp1252", None, QUIET),
    "a closed em dash before a question": (["Wait—what?"], "cp1252", None, QUIET),
    "a closed em dash after a short word": (["Call me—now!"], "cp1252", None, QUIET),
    "a closed em dash under its declaration": (["the end—and then"], "cp1252", "windows-1252",
                                               QUIET),
    # A closed em dash beside a word of one letter, where Mac Roman reads an "ó" that glues the
    # parts into a word of no language ("Waitóa", "Iówell", "Cóand").
    "a closed em dash before a word of one letter": (["Wait—a minute"], "cp1252", None, QUIET),
    "a closed em dash after a word of one letter": (["I—well, maybe"], "cp1252", None, QUIET),
    "a closed em dash after a capital alone": (["Vitamin C—and more"], "cp1252", None, QUIET),
    # A closed em dash beside a letter alone, or between words of three letters that are no
    # commonest words, under its declaration, where Mac Roman reads an "ó" that glues the parts
    # into a word of no language ("erói", "Iói", "Hoyóhoy"): the declaration tells the dash. Where
    # the "ó" makes a word ("nós", "vós"), the dash of a declared windows-1252 is doubted.
    "a closed em dash before a letter alone under its declaration": (
        ["Er i er—i!"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a closed em dash between letters alone under its declaration": (
        ["I—i."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a closed em dash after a letter alone under its declaration": (
        ["Sendt vi i dag i—tak dag."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a closed em dash between short words under its declaration": (
        ["Hoy—hoy"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a closed em dash of Mac Roman between letters alone under its declaration": (
        ["I—i."], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # A dash after an English word whose rest reads likeliest as another language, where Mac
    # Roman reads a word of that other language ("sentó"): the word is whole in a language that the
    # rest may be of.
    "a closed em dash after a word of a line of names and numbers under its declaration": (
        ["Your wait are price 12° order file 5° sent— John"], "cp1252", "windows-1252",
        QUIET_AS_DECLARED),
    # Where windows-1252 reads a capital between a capital and a small letter ("AÑa"), as no word
    # is written, though the Spanish "aña" is a word.
    "a closed em dash between a capital and a small letter alone under its declaration": (
        ["A—a"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    "a closed em dash of Mac Cyrillic between letters alone under its declaration": (
        ["A—a"], "mac_cyrillic", "x-mac-cyrillic", QUIET_AS_DECLARED),
    # A French word under its declaration, where windows-1257 reads a letter of no word in its
    # place ("Bientōt") that the prose of the language that the short rest reads likeliest as
    # (Spanish) writes.
    "a French word beside a closed em dash under its declaration": (
        ["Bientôt—sommes et’s © 20 sommes!"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # A Portuguese word before a closed em dash under its declaration, where Mac Roman reads a word
    # of Spanish ("Hojeó") and the rest tells no language: "Hoje" is no common word of the
    # catalogs, but a word of its language's word list that they write.
    **{f"a Portuguese word before a closed em dash under a declaration of {declared}": (
        ["Hoje— © 1500 aqui."], "cp1252", declared, QUIET_AS_DECLARED)
       for declared in ["windows-1252", "windows-1250"]},
    "Portuguese words of Mac Roman with an acute o under a declaration of windows-1252": (
        ["O nós e vós."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # The "ô" of Mac Roman is windows-1252's trademark sign, which follows names: after the small
    # letters of "av" (a word of Portuguese itself) it marks none.
    "a Portuguese word of Mac Roman with a circumflex o under a declaration of windows-1252": (
        ["O meu avô chegou ontem."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # Names with an "ó" that no table knows, of Mac Roman, whose 0x97 windows-1252 reads as an em
    # dash: amid short parts that are no words ("Ram—na") it stands inside one word.
    "Mac Roman names with an acute o": (
        ["Ramóna canta.", "Simóna vai bem.", "Dona Leónor chegou.", "Teodóra e Ramóna.",
         "Sie heißt Ramóna."], "mac_roman", None, RIGHT_OR_WARNED),
    # A word of one letter beyond ASCII standing apart (the Icelandic "á", "Á"), where Mac Roman
    # reads a sign alone ("© 99 ·.", "¡ £250?"), which costs but its class; and a degree right
    # after a number, where Mac Roman reads the "∞" that texts seldom set so ("· 250∞").
    "an Icelandic word of one letter after a number": (["© 99 á."], "cp1252", None, RIGHT),
    "an Icelandic capital word of one letter before a price": (["Á £250?"], "cp1252", None, RIGHT),
    "an Icelandic word of one letter before a measure in degrees": (
        ["Er opin er dag dag dag opin á 250°"], "cp1252", None, RIGHT),
    # A sign alone of windows-1252 before a name or a number, or dashes between letters alone, where
    # a rarer encoding reads a word of one letter of some language that so short a rest may be of
    # ("Š Acme", "ô Acme", "о 2024", "A ó B ó C").
    **{f"a sign alone of windows-1252 in {line!r}": ([line], "cp1252", None, RIGHT)
       for line in ["© Acme", "™ Acme", "® Brand", "® 2024", "A — B — C"]},
    "a registered sign of ISO-8859-15 before a name": (["® Brand"], "iso8859_15", None, RIGHT),
    "a spaced em dash after a Spanish word": (["Sí — claro."], "cp1252", None, QUIET),
    "a Spanish line with an ellipsis": (["Mañana iré a España… quizá."], "cp1252", None, QUIET),
    "a French page with an ellipsis under its declaration": (
        ["Il est parti… et puis… rien."], "cp1252", "windows-1252", QUIET),
    # The signs of prices and apostrophes of short lines, read as their commonest encoding reads
    # them, and plainly so: with no word of a doubt.
    "a price in pounds": (["It costs £5."], "cp1252", None, QUIET),
    "prices in pounds in a table": (["item,price", "tea,£2", "cake,£3"], "cp1252", None, QUIET),
    "two apostrophes of typography": (["It’s John’s"], "cp1252", None, QUIET),
    # The ordinal indicators of Spanish and Portuguese beside a number, which no reading may take
    # for a sign with no word: windows-1255 and ISO-8859-8 read the "÷" and "×" of no ordinal there,
    # and the "÷" is never set right after a number. Where the rival is a Hebrew encoding that
    # reads no letter of its own, the ordinal is read with no word of a doubt, and under the
    # declaration of windows-1252 too.
    **{f"an ordinal: {line}": ([line], "cp1252", None, RIGHT)
       for line in ["1º lugar", "Los 40º de latitud norte.", "Nº 5 de la lista"]},
    **{f"an ordinal beside a number: {line}": ([line], "cp1252", None, QUIET)
       for line in ["La 1ª vez.", "Fue la 1ª vez que vino.", "Hace 25 ºC.",
                    "Vivo en el n.º 3 de la calle."]},
    **{f"an ordinal under its declaration: {line}": ([line], "cp1252", "windows-1252",
                                                      QUIET_AS_DECLARED)
       for line in ["Calle 3ª", "Nº 7", "Nº 5 2ª planta"]},
    **{f"an ordinal amid words: {line}": ([line], "cp1252", None, QUIET)
       for line in ["Moro no 2º andar.", "No dia 1º de maio.", "Vivo en el 4º B.",
                    "El 1º de enero"]},
    # The ordinals of Spanish and Portuguese closed by the point of an abbreviation ("1.º", "2.ª"),
    # which windows-1250, windows-1255 and ISO-8859-10 read as the "1.ş", "2.÷" and "3.š" of no
    # ordinal.
    **{f"an ordinal after a point: {line}": ([line], "cp1252", None, RIGHT)
       for line in ["Calle Mayor, n.º 3, 1.ª planta.", "Quedó en 1.º lugar.", "O 3.º capítulo."]},
    **{f"an ordinal after a point: {line}": ([line], "cp1252", None, QUIET)
       for line in ["Vivo en el 2.º piso.", "Es la 3.ª vez que llamo.", "Vive no 5.º esquerdo."]},
    # A temperature of Mac Roman, whose "°C" Big5 reads as the one ideographic full stop "。".
    "a temperature of Mac Roman": (["Heute sind es 30 °C."], "mac_roman", None, RIGHT),
    # A temperature's degree sign after its number, which GB18030, Big5 and windows-949 read with
    # the "C" after it as one ideograph or syllable, and ISO-8859-14 as the "ḞC" of no word.
    **{f"a temperature: {line}": ([line], "cp1252", None, QUIET)
       for line in ["Room temperature: 21 °C.", "It is 21 °C today.", "Set the oven to 180 °C."]},
    # The contractions of everyday English, whose clitics are joined to words of English: quiet where
    # the line is too short to tell its language, and under their declaration.
    **{f"an English contraction: {line}": ([line], "cp1252", None, QUIET)
       for line in ["You’re welcome!", "I’d like that.", "They’ve left already.",
                    "We’ll see, no rush.", "I’ll call you, see you."]},
    "a contraction of will under its declaration": (["It’ll be fine."], "cp1252", "windows-1252",
                                                    QUIET),
    "a French elision of je under its declaration": (["J’en ai marre."], "cp1252", "windows-1252",
                                                     QUIET),
    # Words and clitics that the languages write with an apostrophe, rarer than their catalogs
    # count: joined to a word ("aujourd’hui", "quest’anno") or set apart before one ("’t").
    **{f"an everyday elision: {line}": ([line], "cp1252", None, QUIET)
       for line in ["Aujourd’hui il pleut.", "J’arrive dans cinq minutes.", "Quest’anno no.",
                    "Nient’altro, grazie.", "Wat is ’t probleem?", "Hoe gaat ’t?",
                    "’t Regent weer."]},
    # A word that the apostrophe joins as the language writes it ("c’è", "cos’è", "dov’è"), where
    # a rival reads a letter there that makes with it no word ("C’č" of windows-1250).
    **{f"an Italian elision before a verb: {line}": ([line], "cp1252", None, QUIET)
       for line in ["C’è un problema.", "Non c’è niente.", "Cos’è?", "Dov’è?"]},
    # The clitic that an apostrophe joins, as some language joins it commonly, where the line is too
    # short to tell its language; and the Spanish word of Mac Roman whose byte of "í" windows-1252
    # reads as such an apostrophe.
    "a name's possessive alone": (["Mary’s."], "cp1252", None, QUIET),
    # A clitic costs a line what the language that joins it makes it, not what the few pairs of
    # letters beside an apostrophe that the catalogs write make it: the Icelandic letters of Mac
    # Roman's "Itís Johnís book." are no likelier.
    **{f"a clitic that an apostrophe joins, {codec}: {line}": ([line], codec, None, QUIET)
       for line, codec in [("It’s John’s book.", "cp1252"), ("Jusqu’ici tout va bien.", "cp1252"),
                           ("’s ist kalt.", "cp1252"), ("Jusqu’ici tout va bien.", "mac_roman"),
                           ("’t Is mooi weer.", "mac_roman"), ("Hij komt ’s avonds.", "cp1252"),
                           ("Het is ’n feest.", "cp1252")]},
    "a possessive after a short word": (["Dag’s!"], "cp1252", None, QUIET),
    "a possessive after a short word under its declaration": (["Dag’s!"], "cp1252",
                                                              "windows-1252", QUIET),
    "a Spanish line of Mac Roman": (["La línea de comandos"], "mac_roman", None, QUIET),
    # A page's readings are judged by the text that it shows, as a text's are: the names of its
    # tags ("head", "title", "body") are no words around ISO-8859-3's "İ 2024".
    "a copyright line": (["© 2024 Acme Ltd"], "cp1252", None, QUIET),
    # The trademark of windows-1252 is a C1 control of ISO-8859-15 and -2: the declaration is given
    # up with no word, as the same bytes read undeclared with none.
    "a trademark under a declaration of ISO-8859-15": (
        ["Thunderbird™ est prêt."], "cp1252", "iso-8859-15", QUIET),
    "a trademark under a declaration of ISO-8859-2": (
        ["Thunderbird™ est prêt."], "cp1252", "iso-8859-2", QUIET),
    # So are the em dash and the trademark between or after words of ASCII, where the C1 control
    # that the declared reading reads for each costs less than the sign: the text loses no sign,
    # and no Mac Roman letter glued into a word of no language ("Takkótakk.") reads it better, nor
    # the "Mańana…" of windows-1250, where the bytes read undeclared as windows-1252.
    **{f"a sign of windows-1252 under a declaration of {declared}: {line!r}": (
        [line], "cp1252", declared, QUIET)
       for line, declared in [("Grazie—grazie!", "iso-8859-15"), ("Takk—takk.", "iso-8859-15"),
                              ("Domani™!", "iso-8859-15"), ("Mañana… «gracias»?", "iso-8859-15"),
                              ("Tack för allt—vi ses i morgon.", "iso-8859-15"),
                              ("Grazie—grazie!", "iso-8859-2")]},
    # A line whose near rivals read other signs alone, in rarer encodings, reads without a word.
    "guillemets of windows-1252": (["«wait»?"], "cp1252", None, QUIET),
    # German writers mix the low marks of German typography with its guillemets: a quotation that
    # opens low and closes with a guillemet is set as written.
    **{f"a German quotation that closes with a guillemet, {codec}": (
        ["Die Option „-R« bedingt die Option »-n«.",
         "Die Option ‚readonly‘ kann durch „:set noro« gelöscht werden."], codec, None, QUIET)
       for codec in ("cp1252", "mac_roman")},
    "a Norwegian line with dashes and a bullet": (["Har – morgen er • i prisen—."], "cp1252",
                                                  None, QUIET),
    # Lines whose near rivals read other signs alone, each of which the texts of the Latin script
    # write less often: the "∙" of KOI8-R for a bullet, the box drawing of IBM866 for an ellipsis
    # of Mac Roman, the "´" and "¡" of windows-1252 for the quotation marks of ISO-8859-13.
    "a bullet before a word": (["The John today great today • file total team?"], "cp1252",
                               None, QUIET),
    "an ellipsis of Mac Roman": (["New…"], "mac_roman", None, QUIET),
    # An ellipsis of Mac Roman after a word that windows-1252 reads with a capital after its small
    # letters, as no word is written ("OpinÉ", though "opiné" is French).
    "an ellipsis of Mac Roman after small letters": (["Opin…?"], "mac_roman", None, QUIET),
    # And a dash of Mac Roman, which windows-1252 reads as such a capital ("EsperaÑya"); the
    # "Esperaứya" of VISCII is a rival as near, whose words are judged as many.
    "a dash of Mac Roman after small letters": (["Espera—ya"], "mac_roman", None, RIGHT),
    # The future of a Spanish verb, which a rival of Mac Central European reads as no word ("Irť").
    "the future of a Spanish verb": (["Iré abierto £12!"], "cp1252", None, QUIET),
    "quotation marks of ISO-8859-13": (["Coöperatie één “open” café."], "iso8859_13", None,
                                       QUIET),
    # Lines misread in signs alone, which a reader would not take: the "×" of ISO-8859-8 ending a
    # word for a trademark of Mac Roman, its degrees read as closing quotation marks that open
    # nothing, or as a low quotation mark before a space, the apostrophe of ISO-8859-13 before a
    # number for the euro sign of Mac Cyrillic; and the "¥" of windows-1252 for a bullet of Mac
    # Roman, which reads likelier but for how much rarer Mac Roman is.
    "a trademark of Mac Roman after a word": (["Are great £5 Great™ John the?"], "mac_roman",
                                              None, RIGHT_OR_WARNED),
    "degrees of Mac Roman": (["Har 12° vi 5°?"], "mac_roman", None, RIGHT_OR_WARNED),
    "a degree and a bullet of Mac Roman": (["File 20° • we account John!"], "mac_roman", None,
                                           RIGHT_OR_WARNED),
    "a euro sign of Mac Cyrillic before a number": (["Aberto €5 aberto!"], "mac_cyrillic", None,
                                                    RIGHT_OR_WARNED),
    "a bullet of Mac Roman before a word": (["• bedankt wij morgen £12"], "mac_roman", None,
                                            RIGHT_OR_WARNED),
    # A sign of Mac Roman that ISO-8859-13 reads as a capital within a word: the likeliest reading
    # reads as no language.
    "a Danish line of Mac Roman": (
        ["Rapporten rødgrød… øl sø sendt rødgrød øl 250° prisen 250° vi sendt brød"],
        "mac_roman", None, RIGHT_OR_WARNED),
    # A letter of Mac Roman and Mac Central European at a word's end that windows-1252 reads as a
    # double dagger, a sign that follows words; where the rest's language writes the letter, the
    # guess says so. A footnote's dagger after an English word reads as written.
    "a Czech letter of Mac Roman at a word's end": (["lastlog - prozkoumá soubor lastlog"],
                                                    "mac_roman", None, RIGHT_OR_WARNED),
    "a Czech letter of Mac Central European at a word's end": (
        ["Soubor prozkoumá soubor lastlog."], "mac_latin2", None, RIGHT_OR_WARNED),
    "a double dagger after an English word": (["See the note‡ below."], "cp1252", None, QUIET),
    # A Polish letter of ISO-8859-2 at a word's end that windows-1252 reads as a pilcrow, a sign
    # that texts set after no word, where the rest holds too few words to tell a language: the
    # guess says so. Signs that words take at their end read quietly.
    "a Polish letter at a word's end amid few words": (["Jest dziś."], "iso8859_2", None,
                                                       RIGHT_OR_WARNED),
    "a Polish letter at the end of a line's first word": (["Ktoś to ma."], "iso8859_2", None,
                                                          RIGHT_OR_WARNED),
    "signs that words take at their end": (["Smith† and Jones’ notes, a 10 m² room, «oui»."],
                                           "cp1252", None, QUIET),
    # Central European lines that open with a capital that windows-1252 reads as a sign that opens
    # no word glued to small letters ("«uk »uk!", "‘‡bel"), or as another capital of a word of no
    # language ("Únieg"): the guess says so. Quotation marks that open and close words as written
    # read quietly.
    "a Slovak line of ISO-8859-2 opening with a capital": (["Ťuk ťuk!"], "iso8859_2", None,
                                                            RIGHT_OR_WARNED),
    "a Czech line of Mac Central European": (["Ďábel spí."], "mac_latin2", None, RIGHT_OR_WARNED),
    "a Polish line of windows-1257": (["Śnieg pada."], "cp1257", None, RIGHT_OR_WARNED),
    "a Polish line of ISO-8859-13": (["Śnieg pada."], "iso8859_13", None, RIGHT_OR_WARNED),
    # A Hungarian capital that Mac Cyrillic reads as an apostrophe opening no clitic; the clitics
    # that languages set apart with one read quietly.
    "a Hungarian line of windows-1250 opening with a capital": (["Ősz van."], "cp1250", None,
                                                                 RIGHT_OR_WARNED),
    "a Hungarian line of ISO-8859-2 opening with a capital": (
        ["Ősszel hullanak a levelek."], "iso8859_2", None, RIGHT_OR_WARNED),
    "quotation marks of German and Swedish": (["Er sagte »und dann« nichts, ”hej” sa hon."],
                                              "cp1252", None, QUIET),
    # Letters of Mac Roman that windows-1252 reads as apostrophes standing alone.
    "an Icelandic line of Mac Roman": (["© 250 á í í er í?"], "mac_roman", None,
                                       RIGHT_OR_WARNED),
    # Letters alone or a word that writes an accent apart against another reading's letters, or
    # signs apart against letters alone: the model weighs a letter alone likelier in the language
    # that writes it and letters and signs by tables apart, so that its margin tells no more than
    # the words, and the reading is a guess. Windows-1252 reads the "ê dag" of Kurdish for the
    # Icelandic "Í dag" of Mac Roman, windows-1258 the Polish "coś" for the Italian "così", Mac
    # Roman "Dag · morgun erum 99∞ · opin ·?" for the Icelandic "á" (the row of its declaration
    # below).
    "an Icelandic capital alone of Mac Roman": (["Í dag £250 dag."], "mac_roman", None,
                                                RIGHT_OR_WARNED),
    # Where the model makes the likeliest's text the likelier, priors aside, its letter alone tells
    # it against another's, be the rest as short: windows-1257's "į" of Lithuanian is no doubt of
    # the Icelandic "á".
    # Quotation marks around a number quote it, and stand as texts set them: the "“2.0”" of
    # ISO-8859-13 is no sign before a number where Mac Roman reads a price, nor one after it where
    # it reads a degree ("¥2.0°").
    "a Dutch line with a quoted version number": (
        ["Gebruik versie “2.0” niet langer, zegt de beheerder."], "iso8859_13", None, QUIET),
    # An apostrophe that joins a clitic to a word of the clitic's language reads words as well as
    # another reading's word over it: Mac Roman's "Sentís please 99 à" for the windows-1251 bytes
    # of "Sent’s please 99 €" is a guess.
    "an English line of windows-1251 with an apostrophe and a euro": (
        ["Sent’s please 99 €"], "cp1251", None, RIGHT_OR_WARNED),
    "an Icelandic letter alone after a dash": (["Erum – á dag."], "cp1252", None, QUIET),
    "an Icelandic letter alone in quotation marks": (["Opin’s “á”!"], "cp1252", None, QUIET),
    # Nor where the model makes windows-1257's text the likelier, the priors aside, as its own
    # letter chose Lithuanian, a language that the rest ("dag", "takk Erum", "morgun", "Rien
    # sommes") is not of.
    **{f"{language} letter alone {where}": ([line], "cp1252", None, QUIET)
       for language, where, line in [
           ("an Icelandic", "in guillemets", "«á» ‘dag’."),
           ("an Icelandic", "after a bullet", "• á «takk» Erum™"),
           ("an Icelandic capital", "before a price", "Á £12 Á™ “morgun”."),
           ("a French", "amid numbers", "Rien 5° “à” © 99 sommes")]},
    "an Italian word amid euros and an ellipsis": (["Grazie così 1500 € grazie…?"], "cp1252",
                                                   None, RIGHT_OR_WARNED),
    # IBM866 reads the euro signs of Mac Cyrillic as no-break spaces beside spaces, a text with its
    # prices' signs left out, however much likelier the model makes it.
    "French prices in euros of Mac Cyrillic": (["Demain rien le €250 prix 5 €?"], "mac_cyrillic",
                                               None, RIGHT_OR_WARNED),
    # A line whose near rivals read a letter against a digit ("ё20", "Ђ5"), which no word is.
    "a price in pounds among English words": (["The new order of £20 was sent today."], "cp1252",
                                              None, QUIET),
    "a price in euros after a dash": (["Team today — total €5!"], "cp1252", None, QUIET),
    # Prices in euros of ISO-8859-15, whose byte Mac Cyrillic reads as a "§" that texts seldom set
    # after a number, nor before one where a price stands.
    "a German price after its amount in ISO-8859-15": (["Bericht ist wir 5 €?"], "iso8859_15",
                                                       None, RIGHT),
    "a Norwegian price after its amount in ISO-8859-15": (["Rapporten er 20 €?"], "iso8859_15",
                                                          None, RIGHT),
    "prices before and after their amounts in ISO-8859-15": (["Wait €250 team 1500 € we."],
                                                             "iso8859_15", None, RIGHT),
    "a Spanish price before its amount in ISO-8859-15": (["Hoy €1500 © 1500 abierto"],
                                                         "iso8859_15", None, RIGHT),
    # A word quoted right after a number, whose marks of ISO-8859-7 Mac Roman reads as a degree
    # after the number and a cent after the word.
    "a Danish word quoted after a price in ISO-8859-7": (["I £99 ‘har’"], "iso8859_7", None,
                                                         RIGHT),
    "an English word quoted after a number in ISO-8859-7": (["Wait 12 ‘please’ now"],
                                                            "iso8859_7", None, RIGHT),
    # A Swedish line of Mac Roman that Shift_JIS reads, two bytes a character, as signs alone.
    "a Swedish line of Mac Roman with a price": (["År £99!"], "mac_roman", None,
                                                 RIGHT_OR_WARNED),
    # Lines whose near rivals read words of no language where they differ: the "gią" of
    # windows-1257 for "già", the Mac Roman "Oggió" and "piùís" for "Oggi—" and "più’s", "Teamů"
    # of CP852 for "Team…".
    # Lines whose rivals read words that the tables hold alike few of ("ruļne" of windows-1257 for
    # "ruïne") in letters that the language of the rest of the line hardly writes.
    "a Dutch line with a word that the tables do not hold": (
        ["Vandaag • ruïne café vandaag verzonden –"], "cp1252", None, QUIET),
    "a Danish line with a word that the tables do not hold": (
        ["Vi brød ‘tak’ Tak™ rapporten."], "cp1252", None, QUIET),
    # Lines too short, their differing words left out, to tell one language, whose rivals read
    # letters that none of the languages that they may be of writes ("ruļne" of windows-1257).
    "a short Dutch line with a word that the tables do not hold": (
        ["De €12 vandaag is ruïne – ruïne?"], "cp1252", None, QUIET),
    "a short Dutch line with a dash after a word that the tables do not hold": (
        ["Verzonden • bedankt ruïne— open?"], "cp1252", None, QUIET),
    # A line that the model weighs likeliest as another language than its own, whose word is one
    # of a language that its other words may be of ("Amanhã" is Portuguese; "Amanhć" of
    # windows-1250 is no word).
    "a Portuguese line weighed likeliest as another language": (
        ["Amanhã obrigado 20° hoje"], "cp1252", None, QUIET),
    # A line whose one word may be Danish and of other languages: its rival is a doubt ("rždgržd"
    # of ISO-8859-15), whichever reads likelier; on the page, whose tags are no words of it.
    "a short Danish line whose rival reads letters of a language that it may be of": (
        ["© 99 prisen rødgrød!"], "cp1257", None, WARNED),
    "an Italian price": (["Prezzo £1500 già già prezzo domani."], "cp1252", None, QUIET),
    "an Italian line with a dash and an apostrophe": (["Oggi— oggi più’s grazie già"], "cp1252",
                                                      None, QUIET),
    "an English line with an ellipsis": (["Team… team new order John room?"], "cp1252", None,
                                         QUIET),
    # Lines that a reading of words of no language weighed likelier where another reading of the
    # same bytes reads words: the Mac Roman "Domanió!" and "Haró." for a dash after a word, a lone
    # Cyrillic capital of windows-1251 ("Б— ‘fundurinn’") for an Icelandic "Á", the "Il а." of Mac
    # Cyrillic for an Italian dash.
    "an Italian word before a dash": (["Domani—!"], "cp1252", None, RIGHT),
    "a Swedish word before a dash": (["Har—."], "cp1252", None, RIGHT),
    "an Icelandic capital alone before a dash": (["Á— ‘fundurinn’"], "cp1252", None, RIGHT),
    # Icelandic words of one letter beside signs and numbers, which windows-1251 reads as Cyrillic
    # letters alone ("© 99 н?", "Б 1500°.", "Н – opin!", "‘б’?"): the Icelandic "í" and "á" are
    # among its commonest words, where the Cyrillic languages write "н" and "б" alone hardly ever.
    "an Icelandic letter alone after a copyright sign and a number": (["© 99 í?"], "cp1252",
                                                                      None, RIGHT),
    "an Icelandic capital alone before degrees": (["Á 1500°."], "cp1252", None, RIGHT),
    "an Icelandic capital alone before a dash and a word": (["Í – opin!"], "cp1252", None, RIGHT),
    "an Icelandic letter alone in single quotation marks": (["‘á’?"], "cp1252", None, RIGHT),
    # Icelandic lines whose signs of typography its tables, learnt from few catalogs, made dearer
    # than those of the languages of other encodings' readings: the bullet and the ellipsis beside
    # a space cost Icelandic some 5 bits more than Russian, so that windows-1251's "• н", Mac
    # Cyrillic's "ЌЕ" and Mac Roman's "Eró dagó?" read likelier.
    "an Icelandic letter alone after a bullet": (["• í"], "cp1252", None, RIGHT),
    "an Icelandic capital before an ellipsis": (["Í…"], "cp1252", None, RIGHT),
    "Icelandic words before dashes": (["Er— dag—?"], "cp1252", None, RIGHT),
    # Icelandic lines with a number, which cost Icelandic, whose few catalogs write a character of
    # no letter after another seldom, a bit a digit more than Turkish or Croatian: windows-1254 read
    # "veğur" and "skırslan", windows-1250 "veđur", windows-1251 "Н" for the capital "Í".
    "an Icelandic word after a copyright and a year": (["© 1500 veður."], "cp1252", None, QUIET),
    "an Icelandic line with degrees": (["Dag opin skýrslan er opin 1500° dag!"], "cp1252", None,
                                       QUIET),
    "an Icelandic word between numbers": (["© 5 morgun veður 1500°!"], "cp1252", None, QUIET),
    "an Icelandic capital alone before a number of degrees": (["Í 1500°."], "cp1252", None,
                                                              RIGHT),
    # A box drawing that KOI8-R or IBM866 reads for a sign of windows-1252 is no sign that the texts
    # of any script write: the Portuguese "É 20°?" is no "и 20╟?" of KOI8-R.
    "a Portuguese capital alone before a degree sign": (["É 20°?"], "cp1252", None, RIGHT),
    "an Italian dash of Mac Roman": (["Il –."], "mac_roman", None, RIGHT),
    # A sign beside a letter where another reading reads a letter of a word, as the bytes of a
    # letter read in another encoding set one (the Mac Roman "anular·", "citt‡" and "Stra§e", the
    # "hase³" of windows-1252 for the Polish "haseł", the "²e" of ISO-8859-15 for the Slovene "Če",
    # the "Caff▐" of KOI8-R), is no word that a reader takes: the letter's reading is read, and
    # with no word of a doubt, the rarer prior of Mac Roman aside.
    "a Spanish verb of windows-1252": (
        ["Suministrar un argumento a accessdb anulará este valor predefinido."], "cp1252", None,
        QUIET),
    "an Italian word of windows-1252 after a copyright sign": (["Aperto © 5 città!"], "cp1252",
                                                               None, QUIET),
    # A line whose one word beyond ASCII is one of its language's commonest, with too few other
    # letters to tell a language, reads that word where the rivals read a word of none: the
    # windows-1250 "piů" and the ISO-8859-4 "pių" for the Italian "più".
    "an Italian word alone after a copyright sign and a number": (["© 1500 più."], "cp1252",
                                                                  None, QUIET),
    "an Italian word alone after a number": (["1500 più."], "cp1252", None, QUIET),
    # A sign after a number that texts set there (a price after its amount) is likelier than one
    # that they do not, which the model weighs alike: not KOI8-R's "и 99 ─".
    "a Portuguese price after its amount": (["É 99 €"], "cp1252", None, QUIET),
    "a Polish word of windows-1250": (["vipw, vigr - edytuj plik haseł, grup lub ich wersji"],
                                      "cp1250", None, QUIET),
    "a Slovene capital of ISO-8859-16": (
        ["Če so podane zastavice -m, -u, -g, -t, ali pa -p, je ustvarjena prazna datoteka."],
        "iso8859_16", None, QUIET),
    "a Spanish verb of Mac Roman": (
        ["Suministrar un argumento a accessdb anulará este valor predefinido."], "mac_roman",
        None, QUIET),
    "a German word of Mac Roman after a bullet": (["• Straße."], "mac_roman", None, RIGHT),
    # A quotation mark right after a letter closes a quotation that a mate before it opened: the
    # "Cos“" and "amanh‹" of windows-1252 open none, where Mac Roman reads "Così" and "amanhã".
    "an Italian word of Mac Roman before a price": (["Così £12 oggi aperto"], "mac_roman", None,
                                                    RIGHT),
    "a Portuguese word of Mac Roman before a copyright sign": (
        ["Hoje aberto aqui amanhã © 5 aberto"], "mac_roman", None, RIGHT),
    "a German quotation of windows-1252": (["„Straße“ ist offen"], "cp1252", None, RIGHT),
    # An accent that windows-1258 writes apart makes a letter of whichever language writes the
    # letter it meets ("coś" of Polish for "così"), which tells nothing where no language of the
    # rest of the line writes that word.
    "an Italian word of windows-1252 before a price": (["Così £12 oggi aperto"], "cp1252", None,
                                                       QUIET),
    "an Italian line of windows-1252 with a grave accent twice": (
        ["Oggi così aperto aperto così 99° aperto?"], "iso8859_15", None, QUIET),
    "an Italian word of Mac Roman before a trademark": (["Caffè™"], "mac_roman", None, RIGHT),
    # A capital alone within a sentence, which no language writes: the "Š" of ISO-8859-2 for the
    # copyright sign, the "Ç" of CP852 for the euro sign.
    "a copyright sign before a number": (["Open © 99 open!"], "cp1252", None, QUIET),
    "a euro sign among English words": (
        ["John account total account please account 20 € the account!"], "cp1252", None, QUIET),
    # A letter alone where the likeliest reading reads a sign beside a number, which no language
    # that the rest of the line may be of writes alone: the "Š" of ISO-8859-2 and the "İ" of
    # ISO-8859-3 for a copyright sign that starts a line, the Lithuanian "ą" of windows-1257 for a
    # French "à".
    "a copyright sign that starts an English line": (["© 12 we thanks order report please"],
                                                     "cp1252", None, QUIET),
    "a copyright sign that starts a German line": (["© 5 Preis Tür geöffnet der danke?"],
                                                   "cp1252", None, QUIET),
    "a copyright sign that starts a French line of ISO-8859-15": (["© 99 ouverts?"],
                                                                  "iso8859_15", None, QUIET),
    "a French line with a copyright sign and a letter alone": (["Prix™ merci © 250 est à"],
                                                               "cp1252", None, QUIET),
    # A letter alone before a number, where the likeliest reading reads a sign there, that no
    # language writes so, where the copyright sign is often so: the rest ("dag", "Bericht") is a
    # word of too many languages to rule out those that know "Š", "İ" or "Đ" alone. A French "à"
    # before a number is a letter.
    "a copyright sign before a number and a short word": (
        ["© 12 dag.", "© 5 Bericht?", "© 12 idag."], "cp1252", None, QUIET),
    "a French letter alone before a number": (["Rendez-vous à 5 h, merci."], "cp1252", None,
                                              RIGHT),
    # A line of one word and signs, whose language the model guesses (Sardinian for "Caffè",
    # Catalan for "très"): the word is one of some language, where the rival reads none of any.
    "an Italian word before a trademark sign": (["Caffè™"], "cp1252", None, QUIET),
    "an Italian word in single quotes": (["‘sarà’?"], "cp1252", None, QUIET),
    "a French word in quotes": (["“très”."], "cp1252", None, QUIET),
    "a Norwegian word before a trademark sign": (["Møtet™?"], "cp1252", None, QUIET),
    "an Icelandic line with a copyright sign under its declaration": (
        ["© 99 við!"], "cp1252", "windows-1252", QUIET),
    # A right declaration is followed without a word where its rivals read only other signs.
    "quotes under their declaration": (["We’re “open” today."], "cp1252", "windows-1252",
                                        QUIET),
    "a German word under its declaration": (["Grüße"], "cp1252", "windows-1252", QUIET),
    "a name's apostrophe under its declaration": (["Thanks Mary’s team."], "cp1252",
                                                  "windows-1252", QUIET),
    "a Dutch line with a degree and a bullet under its declaration": (
        ["Ruïne 1500° • is morgen!"], "cp1252", "windows-1252", QUIET),
    "a Swedish line with a trademark under its declaration": (["Sjö År™ har"], "cp1252",
                                                              "windows-1252", QUIET),
    "Russian under a declaration of windows-1251": (["Файл не найден."], "cp1251",
                                                    "windows-1251", QUIET),
    # Romanian of ISO-8859-16, whose "ș" and "ț" with a comma below windows-1250 reads at the same
    # bytes as the "ş" and "ţ" with a cedilla: one letter to its readers, no doubt.
    "Romanian of ISO-8859-16": (["Nu se știe dacă trenul a sosit.", "Fișierul nu a fost găsit."],
                                "iso8859_16", None, QUIET),
    # Lines of CP850, which the README does not list, whose letters IBM852 reads alike: Shift_JIS
    # reads a sign or a full-width letter in their word ("T〉", "ｂn"), no word of any language.
    "German of CP850": (["Die Tür ist offen."], "cp850", None, QUIET),
    "Dutch of CP850": (["Dat is één idee."], "cp850", None, QUIET),
    # A German line of IBM852 whose "Ü" KOI8-R reads as a no-break space, leaving "bersicht".
    "German of IBM852 with a capital umlaut": (["Eine Übersicht folgt morgen."], "cp852", None,
                                               QUIET),
    # Romanian under a declaration of an encoding that holds "ş" and "ţ" with a cedilla, where
    # ISO-8859-16 reads the same bytes as the "ș" and "ț" with a comma below: one letter to its
    # readers.
    "Romanian under a declaration of ISO-8859-2": (
        ["Şirul se referă la o variabilă de shell cu un nume gol, fişier şi opţiuni."],
        "iso8859_2", "iso-8859-2", QUIET_AS_DECLARED),
    # Hebrew in the visual order of older pages (a final letter starts each word), amid words of
    # ASCII, under its declaration: KOI8-R reads its letters as Cyrillic capitals, which the model
    # makes likelier than Hebrew of an order that its tables never saw; the declaration tells the
    # script. Undeclared, KOI8-R's capitals stay likeliest, but a line whose every word beyond ASCII
    # is in capitals, and none a word, amid words in small letters is warned as a guess.
    "Hebrew of visual order under a declaration of windows-1255": (
        ["multiplex --to-file IPv6 ןהו --from-file ןה תנייצ"], "cp1255", "windows-1255",
        QUIET_AS_DECLARED),
    # Under their declarations, where another encoding reads a sign that no language sets so: the
    # "„" of ISO-8859-16 with no mate for Mac Roman's bullet, the "¿" before no word of windows-1252
    # for KOI8-R's "©".
    "a bullet under a declaration of Mac Roman": (
        ["The John today great today • file total team?"], "mac_roman", "macintosh",
        QUIET_AS_DECLARED),
    "a copyright sign under a declaration of KOI8-R": (["Open © 99 open!"], "koi8_r", "koi8-r",
                                                       QUIET_AS_DECLARED),
    # Under their declarations, where another encoding reads other signs alone (Mac Cyrillic's "§"
    # for the euro of ISO-8859-15, ISO-8859-13's closing quotes with none opened for the degrees of
    # Mac Roman, its apostrophe that starts no word for the euro of Mac Cyrillic), or another
    # letter that reads no likelier a word ("cittą", "hjærnet", "rždgržd"), or a letter for a sign
    # that typography sets so (the trademark after a word); and a capital that starts a paragraph.
    "a euro of ISO-8859-15 under its declaration": (["Rien €99"], "iso8859_15", "iso-8859-15",
                                                    QUIET_AS_DECLARED),
    "degrees of Mac Roman under its declaration": (["Har 12° vi 5°?"], "mac_roman", "macintosh",
                                                   QUIET_AS_DECLARED),
    "a euro of Mac Cyrillic under its declaration": (["Zijn 12 €?"], "mac_cyrillic",
                                                     "x-mac-cyrillic", QUIET_AS_DECLARED),
    "an Italian word in quotes under its declaration": (["“città”?"], "cp1252", "windows-1252",
                                                        QUIET_AS_DECLARED),
    "a Norwegian word of Mac Roman under its declaration": (["© 250 hjørnet?"], "mac_roman",
                                                            "macintosh", QUIET_AS_DECLARED),
    "a Danish word under a declaration of windows-1257": (["© 99 prisen rødgrød!"], "cp1257",
                                                          "windows-1257", QUIET_AS_DECLARED),
    "a trademark after a word under its declaration": (["Vi™ har?"], "cp1252", "windows-1252",
                                                       QUIET_AS_DECLARED),
    # A word before its mark that French writes, where Mac Roman reads "Merciô", a word of the
    # tables.
    "a trademark after a name amid French under its declaration": (
        ["© 250 sommes et £5 ouverts Merci™"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "an Icelandic capital that starts a paragraph under its declaration": (
        ["Í… takk’s morgun."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # An apostrophe that joins a clitic to a word of the clitic's language reads as words as well as
    # the Spanish "Sentís" and "Oís" that Mac Roman reads over it (the Dutch "o" joins "’s" too).
    "an English word and its clitic under its declaration": (["Sent’s?"], "cp1252",
                                                             "windows-1252", QUIET_AS_DECLARED),
    "a letter and a clitic under a declaration of windows-1250": (["O’s?"], "cp1250",
                                                                  "windows-1250",
                                                                  QUIET_AS_DECLARED),
    # IBM866 reads the apostrophe's byte of ISO-8859-13 as a no-break space, which parts each word
    # from its clitic and costs the model a space.
    "clitics joined to French words under a declaration of ISO-8859-13": (
        ["Prix ouverts sommes’s est’s demain."], "iso8859_13", "iso-8859-13", QUIET_AS_DECLARED),
    # Under a wrong declaration whose reading sets a sign for a letter, or a letter that reads no
    # likelier a word, and reads far less likely than the right one: followed with a warning, or
    # given up.
    "a Mac Roman name under a declaration of windows-1252": (["La Araucanía"], "mac_roman",
                                                              "windows-1252", RIGHT_OR_WARNED),
    "a Spanish word of Mac Roman under a declaration of windows-1252": (
        ["Una línea"], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # Mac Roman's "ó" is windows-1252's long dash: "pas" is a common word of French, not of the
    # Spanish that the line is, so that "pas—" follows no whole word of its language.
    "a Spanish word of Mac Roman before a dash under a declaration of windows-1252": (
        ["Ya pasó el tren de la tarde."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # Mac Roman's "ó" after a word of Swedish or Norwegian, or between two Danish words, makes a
    # word that no language writes, where windows-1252 reads a dash that typography sets there;
    # a word that some language writes is no doubt ("Llegó").
    "a dash after a word of windows-1252 under a declaration of Mac Roman": (
        ["Idag—", "Morgen—?"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    "a dash between two words of windows-1252 under a declaration of Mac Roman": (
        ["Rapporten tak er—er?"], "cp1252", "macintosh", RIGHT_OR_WARNED),
    # The same beside a word of three letters or one, as Mac Roman reads over the dash a word that no
    # language writes ("wijóprijs", "Iói").
    "a dash between short words of windows-1252 under a declaration of Mac Roman": (
        ["Zijn wij—prijs prijs verzonden.", "Wij—wij", "I—i i sendt tak vi vi?"], "cp1252",
        "macintosh", RIGHT_OR_WARNED),
    "a dash between short words of Mac Roman under a declaration of windows-1252": (
        ["I—i i!"], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    "Spanish words of Mac Roman with an accent between letters under their declaration": (
        ["La canción y la acción del isótopo.", "Información"], "mac_roman", "macintosh",
        QUIET_AS_DECLARED),
    # Mac Roman's "í" ends the Spanish "Aquí", where windows-1252 reads an apostrophe after "Aqu",
    # letters of no word; one after a word that ends in "s" sets its possessive.
    "a Spanish word of Mac Roman under a declaration of windows-1252 that reads an apostrophe for "
    "its last letter": (["Aquí £5 el."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    "possessives after an s under their declaration": (["James’ report.", "The dogs’ room."],
                                                       "cp1252", "windows-1252",
                                                       QUIET_AS_DECLARED),
    # Mac Roman's "reportó" is a word of Spanish, none of the English around it, and its "ó" alone
    # for a spaced dash none of French.
    "a dash after an English word of windows-1252 under a declaration of Mac Roman": (
        ["Room sent report— room John new.", "Report— see below."], "cp1252", "macintosh",
        RIGHT_OR_WARNED),
    "a spaced dash of windows-1252 amid French under a declaration of Mac Roman": (
        ["Il est parti — hier."], "cp1252", "macintosh", RIGHT_OR_WARNED),
    "a spaced dash amid French under its declaration": (["Il est parti — hier."], "cp1252",
                                                          "windows-1252", QUIET_AS_DECLARED),
    # Mac Roman reads "ó" for a spaced em dash, a word of one letter of some language or other.
    "spaced em dashes under their declaration of windows-1252": (
        ["We’ll see — maybe.", "No — claro que no.", "Ég veit ekki — kannski á morgun."],
        "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # Windows-1250 reads a mark of names for the last letter of "Łódź": a name is a word of some
    # language, of none that the rest may be of.
    "Polish place names under their declaration of ISO-8859-16": (["Łódź, Kraków, Gdańsk"],
                                                                  "iso8859_16", "iso-8859-16",
                                                                  QUIET_AS_DECLARED),
    "a Spanish word of Mac Roman that ends in its dash's byte under its declaration": (
        ["Llegó", "Llegó—ayer"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # A dash after letters that are no whole word of the language of the rest ("Lleg", and the
    # French "pas" amid Spanish), where Mac Roman reads a word there.
    "Spanish verbs of Mac Roman whose last letter is a dash's byte under a declaration of "
    "windows-1252": (["Llegó tarde.", "El tren pasó ayer."], "mac_roman", "windows-1252",
                     RIGHT_OR_WARNED),
    # The same where the letters before the sign are no whole word of the language of the rest
    # ("av" amid Portuguese) and Mac Roman reads there a letter of that language's prose, in words
    # that no table holds ("avô", "avó").
    "Portuguese words of Mac Roman that end in the bytes of a trademark and a dash under a "
    "declaration of windows-1252": (["O avô e a avó."], "mac_roman", "windows-1252",
                                    RIGHT_OR_WARNED),
    # A capitalised word before a mark of names is no name where Mac Roman reads there a word of the
    # language of the rest ("Vovô" amid Portuguese) and its letters are none ("Vov").
    "a Portuguese word of Mac Roman that ends in the byte of a trademark under a declaration of "
    "windows-1252": (["O Vovô chegou ontem."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    "a Portuguese word of Mac Roman that ends in the byte of a trademark under a declaration of "
    "ISO-8859-1": (["O Vovô chegou ontem."], "mac_roman", "iso-8859-1", RIGHT_OR_WARNED),
    # A sign set after a word where Mac Roman reads there the last letter of a word of the language
    # that writes the most of the rest's words ("Bisavô", "Vovô" and "Vovó" of Portuguese, "ganó"
    # of Spanish), or, after small letters, a letter that that language's words end with ("metrô",
    # which no table holds): undeclared and under a declaration of windows-1252, the reading is in
    # doubt. A name before a mark of names, or a word of the rest's language before a sign set
    # after words, reads quietly.
    **{f"a Portuguese word of Mac Roman that ends in the byte of a trademark: {line}": (
        [line], "mac_roman", "windows-1252", RIGHT_OR_WARNED)
       for line in ("Vamos de metrô hoje.", "Hoje o Bisavô veio.", "Vovô e Vovó vieram.")},
    "a Spanish verb of Mac Roman that ends in the byte of a dash": (
        ["Juan ganó."], "mac_roman", "windows-1252", RIGHT_OR_WARNED),
    # And where the letters before the sign are a word of a language that the rest may be of too,
    # after names that tell no language: Irish writes the "gan" of "O'Donnell gan—.". A capital's
    # word before a dash is a name broken off, and reads quietly.
    **{f"a Spanish verb of Mac Roman that ends in the byte of a dash after a name: {line}": (
        [line], "mac_roman", "windows-1252", RIGHT_OR_WARNED)
       for line in ("O'Donnell ganó.", "Sean ganó.", "O'Neill ganó el premio.")},
    "a name broken off by a dash": (["Tom— no, Jerry."], "cp1252", "windows-1252",
                                    QUIET_AS_DECLARED),
    # Nor where the text reads likelier with its dash, the priors aside: Mac Roman reads "eró".
    "an Icelandic word before a dash": (["Í morgun er fundurinn er—?"], "cp1252", "windows-1252",
                                        QUIET_AS_DECLARED),
    # A dash after letters that are no word, where Mac Roman reads there a letter that the words
    # of the rest's language often end with after the letter before it ("-ció" of Catalan). A dash
    # after a word of some language reads quietly.
    **{f"a Catalan noun of Mac Roman that ends in the byte of a dash, declared {declared}": (
        ["persones que composaren la gravació"], "mac_roman", declared, RIGHT_OR_WARNED)
       for declared in (None, "windows-1252")},
    **{f"a dash after an English word: {line}": ([line], "cp1252", None, QUIET)
       for line in ("He said: wait—", "Our company— founded in 1990— grew fast")},
    "a word before a trademark under a declaration of windows-1252": (
        ["Use the word™ here."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a name before a trademark amid German words": (["Windows™ und Office™"], "cp1252", None,
                                                     QUIET),
    # A letter alone that only languages writing fewer of the words about it than another write
    # ("á" of Czech and Portuguese, which write "Start", or "Inicio" and "Contacto", and write "á"
    # alone seldom): the menus of Mac Roman, whose "·" windows-1252 reads "á". An Icelandic "í",
    # which Icelandic writes alone often, amid words that Danish writes one more of reads quietly.
    **{f"a menu of Mac Roman: {line}": ([line], "mac_roman", None, RIGHT_OR_WARNED)
       for line in ("Start · Kontakt · Hilfe", "Inicio · Contacto · Ayuda")},
    "an Icelandic letter alone amid words that Danish writes more of": (
        ["Er Dag™ dag í… fundurinn erum morgun fundurinn."], "cp1252", None, QUIET),
    # A letter that none of the languages that write the rest's words writes, in a word of no
    # language, where a rival reads one that they write: CP852's "dziť" for the Polish "dziś".
    "a Polish letter of windows-1250 at a word's end amid few words": (
        ["Jest dziś."], "cp1250", None, RIGHT_OR_WARNED),
    # Bytes of ISO-8859-2 that are well-formed UTF-8 gluing an Arabic letter to Latin ones ("ھas"
    # for "Úžas"), where ISO-8859-2 and windows-1250 read letters that their language writes.
    "a Czech word of ISO-8859-2 that is UTF-8 by chance": (["Úžas!"], "iso8859_2", "iso-8859-2",
                                                             QUIET_AS_DECLARED),
    # Names and syllables that tell no language around a word of none either way: the model alone
    # makes the Turkish "eğitmeni" 6 bits likelier than the declared "eðitmeni".
    "a Turkish word amid names under a declaration of windows-1252": (
        ["vimtutor - Vim eğitmeni"], "cp1254", "windows-1252", RIGHT_OR_WARNED),
    "a Spanish word of Mac Central European under a declaration of windows-1250": (
        ["La línea Package:"], "mac_latin2", "windows-1250", RIGHT_OR_WARNED),
    "a Czech line under a declaration of windows-1252": (
        ["žádný souborový systém nebyl zpracován"], "iso8859_2", "windows-1252", RIGHT_OR_WARNED),
    "a Serbian word under a declaration of windows-1252": (["Realno krvoproliće"], "cp1250",
                                                            "windows-1252", RIGHT_OR_WARNED),
    "a Romanian line under a declaration of windows-1252": (["Republica islamică Iran"], "cp1250",
                                                             "windows-1252", RIGHT_OR_WARNED),
    # A declared reading that reads a letter that the language of the rest of the text does not
    # write, where another encoding reads one that it writes, is in doubt, however likely the model
    # makes it: the catalogs of Dutch hold "š" in place names as often as "ö".
    "a Dutch word of Mac Roman under a declaration of windows-1252": (
        ["De coöperatieve vereniging heeft de rapporten verzonden."], "mac_roman", "windows-1252",
        RIGHT_OR_WARNED),
    "a Dutch word of Mac Roman under its declaration": (["Coöperatie • de zijn rapport?"],
                                                        "mac_roman", "macintosh",
                                                        QUIET_AS_DECLARED),
    # A declared reading that sets a sign right after a word's letters where another encoding reads
    # a letter that the language of the rest of the text writes there, or a sign that starts no
    # list where another reads a list's bullet, is in doubt; a right bullet is not.
    "a Portuguese word of Mac Roman under a declaration of windows-1252": (
        ["O programa solicitará a senha do grupo ao administrador do sistema."], "mac_roman",
        "windows-1252", RIGHT_OR_WARNED),
    "a Portuguese word of Mac Central European under a declaration of windows-1250": (
        ["O programa solicitará a senha do grupo ao administrador do sistema."], "mac_latin2",
        "windows-1250", RIGHT_OR_WARNED),
    "a bullet of windows-1251 under a declaration of KOI8-R": (
        ["• Geef de nodige instructies voor het archief."], "cp1251", "koi8-r", RIGHT_OR_WARNED),
    "a bullet of Mac Roman under a declaration of windows-1252": (
        ["• Geef de nodige instructies voor het archief."], "mac_roman", "windows-1252",
        RIGHT_OR_WARNED),
    # A letter alone that the language of the rest never writes, where another encoding reads a
    # sign that texts set before a number, and a currency's sign beside no number, where another
    # reads a bullet that parts two words.
    "a copyright sign of windows-1252 under a declaration of ISO-8859-2": (
        ["© 20 gesendet der über", "© 99 verzonden vandaag?"], "cp1252", "iso-8859-2",
        RIGHT_OR_WARNED),
    # Signs for letters beside a sign after a number that texts seldom set there, where another
    # encoding reads letters and the sign that they set ("§" for "€", "∞" for "°").
    **{f"{price} of ISO-8859-15 under a declaration of Mac Roman": ([line], "iso8859_15",
                                                                    "macintosh", RIGHT_OR_WARNED)
       for price, line in [("an Italian price", "Sarà 99 €?"),
                           ("a Portuguese price", "É hoje o 1500 €"),
                           ("a price", "Rapporten 5 €"),
                           ("a price before its amount", "Rapporten €250?")]},
    "degrees amid French of windows-1252 under a declaration of Mac Roman": (
        ["Rien 12° et la rien sommes à la est prix bien?"], "cp1252", "macintosh",
        RIGHT_OR_WARNED),
    "an apostrophe before a decade under its declaration of ISO-8859-13": (
        ["The ’90s were fun."], "iso8859_13", "iso-8859-13", QUIET_AS_DECLARED),
    "a section sign before a number under its declaration of Mac Roman": (
        ["See § 5 for details."], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    "an Italian price under its declaration of Mac Roman": (["Sarà 99 €?"], "mac_roman",
                                                            "macintosh", QUIET_AS_DECLARED),
    # Windows-1250 reads the trademark after a capital as the Turkish "IŞ", amid Norwegian words
    # whose prose writes no "Ş".
    "a trademark after a capital amid Norwegian under a declaration of windows-1250": (
        ["I™ dag i er dag?"], "mac_roman", "windows-1250", RIGHT_OR_WARNED),
    "a Czech capital alone before a number under its declaration": (
        ["Š 12 žádný systém nebyl zpracován", "Š 12 žádný systém", "Š 12 systém nebyl zpracován"],
        "iso8859_2", "iso-8859-2", QUIET_AS_DECLARED),
    # The same where the rest's words beyond ASCII are German, whatever language the model makes
    # likeliest of so short a rest: German prose writes no "Š".
    "a copyright sign of windows-1252 before German words under a declaration of ISO-8859-2": (
        ["© 5 über Käse sind Käse"], "cp1252", "iso-8859-2", RIGHT_OR_WARNED),
    "a copyright sign of windows-1252 before a German word under a declaration of ISO-8859-2": (
        ["© 20 geöffnet!"], "cp1252", "iso-8859-2", RIGHT_OR_WARNED),
    # The same where the rest tells no language: no language sets a "Š" alone before a number as
    # often as texts set a "©" there.
    "a copyright sign of windows-1252 amid a word or two under a declaration of ISO-8859-2": (
        ["© 12 bien!", "© 1500 Bericht?"], "cp1252", "iso-8859-2", RIGHT_OR_WARNED),
    # Letters of windows-1250 for those of Latin-1 in a short line that tells no language, where
    # the declared reading reads words of no language and windows-1252, near in likelihood, words
    # of some language.
    "Latin-1 letters of short lines under a declaration of windows-1250": (
        ["«puis» «fenêtre».", "Mañana… abierto 5°?", "È 1500 € „caffè“.", "Veður 99 € opin €5."],
        "cp1252", "windows-1250", RIGHT_OR_WARNED),
    "a bullet between words of Mac Roman under a declaration of windows-1252": (
        ["Your John today • meeting John room account new Mary John."], "mac_roman",
        "windows-1252", RIGHT_OR_WARNED),
    "a bullet under its declaration": (["• Geef de nodige instructies voor het archief."],
                                       "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a price in yen under its declaration": (["¥ 500 voor het archief."], "cp1252",
                                             "windows-1252", QUIET_AS_DECLARED),
    # A right declaration is followed with no word where no rival reads as a reader would take it:
    # an apostrophe that joins a possessive to one letter, which other encodings read as a letter of
    # no word ("Iós", "Iís"); a sign apart from every letter, where another encoding reads a letter
    # alone ("99 à thanks", "today Đ."); a reading of two bytes a character ("舊!" of EUC-JP,
    # "ト 250｡?" of Shift_JIS); a line whose words of ASCII the model weighs likelier as Dutch than
    # as the Icelandic that writes its letters. Bytes of a language of two bytes a character under
    # a declaration of one byte a character are still said.
    # An accent that windows-1258 writes apart composes a letter of another language with the
    # letter before it ("Coś" of Polish for the Italian "Così"), where the rest tells no language.
    "an Italian word that an accent apart reads as Polish": (["Così –!"], "cp1252", None,
                                                              RIGHT_OR_WARNED),
    # The "ö" of Mac Roman within a Dutch word is the "š" of windows-1252, which the model weighs
    # likeliest as Latvian though Dutch prose never writes it: the guess is warned of.
    **{f"a Dutch word with a diaeresis of Mac Roman{under}": (
        ["• zijn prijs coöperatie prijs prijs coöperatie coöperatie?"], "mac_roman", declared,
        must) for under, declared, must in [("", None, RIGHT_OR_WARNED),
                                             (" under its declaration", "macintosh",
                                              QUIET_AS_DECLARED)]},
    "a possessive of one letter": (["I’s."], "cp1252", None, QUIET),
    "a possessive of one letter under a declaration of ISO-8859-7": (
        ["I’s vi."], "iso8859_7", "iso-8859-7", QUIET_AS_DECLARED),
    "a price in euros amid English under a declaration of windows-1251": (
        ["© 12 file file room the 99 € thanks file are 99°?"], "cp1251", "windows-1251",
        QUIET_AS_DECLARED),
    "a price in euros amid French under a declaration of windows-1251": (
        ["Est puis 250 € © 5 rien!"], "cp1251", "windows-1251", QUIET_AS_DECLARED),
    "a price in euros after an Italian word under a declaration of windows-1251": (
        ["Riunione 1500 €?"], "cp1251", "windows-1251", QUIET_AS_DECLARED),
    "an Icelandic letter and an ellipsis under their declaration": (["Í…?"], "cp1252",
                                                                   "windows-1252",
                                                                   QUIET_AS_DECLARED),
    "a dash after an English line under a declaration of Mac Roman": (
        ["Meeting today –."], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    "an Icelandic letter and a dash under a declaration of Mac Roman": (
        ["Á—!"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    "an Icelandic word and degrees under a declaration of Mac Central European": (
        ["Ég 250°?"], "mac_latin2", "x-mac-ce", QUIET_AS_DECLARED),
    "a Czech price under a declaration of Mac Central European": (
        ["Cena: 250 Kč"], "mac_latin2", "x-mac-ce", QUIET_AS_DECLARED),
    # The same of windows-1250 and ISO-8859-2, whose "Kč" windows-1252 reads as the "Kè" that the
    # model makes 5 bits likelier, where no word tells either; the reverse stays in doubt.
    # "Č" and "č" alone amid words that only Italian, French and Spanish write, whose prose writes
    # no "č", where windows-1252 reads the Italian "è".
    "Italian words of windows-1252 under a declaration of windows-1250": (
        ["È grazie—è perché."], "cp1252", "windows-1250", RIGHT_OR_WARNED),
    # The same where the rest's words are of ASCII letters that Italian writes ("oggi aperto"),
    # where the model makes the line likeliest Lithuanian, which writes a "č" alone.
    "an Italian letter in quotes of windows-1252 under a declaration of windows-1250": (
        ["«è» oggi aperto."], "cp1252", "windows-1250", RIGHT_OR_WARNED),
    "an Italian letter in quotes of ISO-8859-1 under a declaration of windows-1250": (
        ["«è» oggi aperto."], "iso8859_1", "windows-1250", RIGHT_OR_WARNED),
    "a Czech price of windows-1250 under its declaration": (["Cena: 250 Kč"], "cp1250",
                                                              "windows-1250", QUIET_AS_DECLARED),
    "a Czech price of ISO-8859-2 under its declaration": (["Cena: 250 Kč"], "iso8859_2",
                                                            "iso-8859-2", QUIET_AS_DECLARED),
    "a price of windows-1252 under a declaration of windows-1250": (
        ["Prix 250 Kè"], "cp1252", "windows-1250", RIGHT_OR_WARNED),
    # Czech crowns read "Kè" or "KË", letters of no currency, where windows-1250 reads the "Kč" that
    # a locale sets after its amounts.
    **{f"a Czech price of windows-1250 under a declaration of {name}": (
        ["Cena: 250 Kč, sleva 10 %"], "cp1250", declared, RIGHT_OR_WARNED)
       for name, declared in [("windows-1252", "windows-1252"), ("ISO-8859-15", "iso-8859-15"),
                              ("Mac Roman", "macintosh")]},
    "a Czech price amid words under a declaration of ISO-8859-15": (
        ["Cena 1500 Kč za kus."], "cp1250", "iso-8859-15", RIGHT_OR_WARNED),
    # The Polish złoty, whose "ł" windows-1252 and ISO-8859-15 read as the sign "³".
    "a Polish price of windows-1250 under a declaration of windows-1252": (
        ["Cena 25 zł"], "cp1250", "windows-1252", RIGHT_OR_WARNED),
    "a Polish price of ISO-8859-2 under a declaration of ISO-8859-15": (
        ["Razem 99 zł brutto"], "iso8859_2", "iso-8859-15", RIGHT_OR_WARNED),
    "a Polish price of windows-1250 under its declaration": (["Razem 99 zł brutto"], "cp1250",
                                                               "windows-1250", QUIET_AS_DECLARED),
    # The acute accent that keyboards give for an apostrophe, the byte of ISO-8859-10's "ī" and of
    # the "Ž" of ISO-8859-15: read as the apostrophe that it stands for where it joins a clitic,
    # declared or not, in windows-1252 and in Mac Roman; but the Slovene capitals "MEŽA" and the
    # Latvian "nederīgus", whose letter the acute of windows-1252 would stand for, join none.
    "English words with an acute accent for the apostrophe under their declaration": (
        ["I don´t know, it´s late."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # Under a declaration of ISO-8859-15, whose byte is "Ž", a capital within a word as no word is
    # written: given up for windows-1252, which reads the apostrophe there.
    **{f"English words with an acute accent for the apostrophe under a declaration of "
       f"ISO-8859-15: {line}": ([line], "cp1252", "iso-8859-15", RIGHT)
       for line in ["I don´t know.", "That´s John´s car.", "It´s fine."]},
    **{f"an acute accent for an apostrophe, {name}: {line}": ([line], codec, None, QUIET)
       for line in ["I don´t know.", "That´s John´s car.", "O´Brien was here.", "it´s late",
                    "C´est l´école d´aujourd´hui.", "So war´s gestern, wie geht´s?",
                    "L´anno scorso un´altra volta."]
       for name, codec in [("windows-1252", "cp1252"), ("ISO-8859-1", "iso8859_1")]},
    # Mac Roman sets the acute at the byte of the "ę" of Mac Central European, which makes no word
    # there either ("Letęs go!"): read right or warned.
    **{f"an acute accent for an apostrophe, Mac Roman: {line}": ([line], "mac_roman", None,
                                                                  RIGHT_OR_WARNED)
       for line in ["Let´s go!", "It´s the dog´s bowl.", "Gibt´s noch Kaffee?",
                    "Ich glaub´s nicht.", "Don´t say “never”."]},
    # The middle dot that parts the items of a menu, the byte of the "á" of windows-1252: a letter
    # alone that no language of the words about it writes so is warned of; one that theirs
    # writes is read quietly.
    **{f"a menu of Mac Roman parted by middle dots: {line}": ([line], "mac_roman", None,
                                                              RIGHT_OR_WARNED)
       for line in ["Accueil · Contact · Aide", "Accueil · Nous contacter · Aide"]},
    **{f"a letter alone amid words of its language: {line}": ([line], "cp1252", None, QUIET)
       for line in ["Il est à Paris depuis hier.", "Hann er á leiðinni heim.",
                    "Ella está en la casa á las tres.", "Jeg skal å gjøre det i dag."]},
    # Where a rival reads for the letter alone a sign that texts seldom set between words (the "‡"
    # of Mac Roman), or a letter alone that no language of the words about it writes (the Slovak
    # "Č" of windows-1250 amid Italian), it reads fewer words, not other ones: no doubt. Where it
    # reads a separator of a list, or the words about the letter are too few to tell, the letter
    # is a doubt.
    **{f"a short line with a letter alone amid words of its language: {line}": (
        [line], codec, None, QUIET)
       for line, codec in [("Bonjour à tous", "cp1252"), ("Tea à la mode", "cp1252"),
                           ("Je suis à la maison.", "cp1252"), ("On se voit à midi.", "cp1252"),
                           ("Perché no? È facile.", "cp1252"), ("Non so se è vero", "cp1252"),
                           ("Ele foi à festa hoje", "cp1252"), ("Jeg liker å lese", "mac_roman")]},
    # So of a capital alone that opens a line before a word of its language, which tells alone
    # the language that writes the letter so: the Italian "È vero.", which windows-1250 reads
    # as the "Č" that no language of "vero" writes alone.
    **{f"a short line opened by a capital alone of its language: {line}": (
        [line], codec, None, QUIET)
       for line, codec in [("È vero.", "cp1252"), ("È tardi.", "cp1252"), ("È finita.", "cp1252"),
                           ("È vero.", "iso8859_15"), ("À demain.", "cp1252")]},
    **{f"a short line of Mac Roman with a separator between words: {line}": (
        [line], "mac_roman", None, RIGHT_OR_WARNED)
       for line in ["Uno · dos · tres", "Qui –!", "Roma – Milano"]},
    # Words that no language's tables hold tell nothing of the letter alone among them.
    "a letter alone amid words of no table, repeated": (
        ["Obrigado obrigado £250 é obrigado."], "cp1252", None, QUIET),
    **{f"a letter of {name} at the byte of the acute accent: {line}": ([line], codec, None, QUIET)
       for line, name, codec in [("MEŽA TAKA", "ISO-8859-16", "iso8859_16"),
                                 ("MEŽA TAKA", "ISO-8859-15", "iso8859_15"),
                                 ("GCredentials satur nederīgus datus", "Mac Central European",
                                  "mac_latin2"),
                                 ("Veidot atkarību sarakstu", "ISO-8859-10", "iso8859_10")]},
    # The same byte is a letter of other encodings that makes words there: a wrong declaration is
    # given up for them.
    "Latvian words of Mac Central European under a declaration of windows-1252": (
        ["Rīki un iestatījumi"], "mac_latin2", "windows-1252", RIGHT_OR_WARNED),
    "Thai words of TIS-620 under a declaration of windows-1252": (
        ["ดาวน์โหลดไฟล์"], "tis_620", "windows-1252", RIGHT_OR_WARNED),
    "Icelandic words that read likelier as Dutch under their declaration": (
        ["© 1500 takk opin takk ég 99 € opin opin Skýrslan™."], "cp1252", "windows-1252",
        QUIET_AS_DECLARED),
    # The quotes and signs around an Italian letter alone make the rest likeliest Slovak or Czech,
    # whose "č" windows-1250 reads for the "è"; the rest's words are Italian, which never writes it.
    "an Italian letter alone in quotes under its declaration": (
        ["Perché © 99 grazie ‘è’ “prezzo”!"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "an Italian letter alone before a dash under a declaration of windows-1254": (
        ["Prezzo prezzo 1500 € è—."], "cp1254", "windows-1254", QUIET_AS_DECLARED),
    # An accent that windows-1258 writes apart composes the Polish "coś" of the Italian "così", and
    # the quotes that Polish sets make the model weigh it likelier; the declared reading reads the
    # word as well.
    "an Italian word amid low quotes under its declaration": (
        ["«domani» „grazie“ così"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "an Italian word before a price under a declaration of ISO-8859-15": (
        ["Così £12 © 1500 domani!"], "iso8859_15", "iso-8859-15", QUIET_AS_DECLARED),
    # Shift_JIS reads the pound and euro signs as half-width signs that no Latin text writes.
    "prices in pounds and euros under a declaration of ISO-8859-15": (
        ["Hoy £250 precio 99 €?"], "iso8859_15", "iso-8859-15", QUIET_AS_DECLARED),
    # IBM866 reads the euro sign of Mac Cyrillic as a no-break space after a space.
    "a price in euros under a declaration of Mac Cyrillic": (
        ["John are please John room your 12 €."], "mac_cyrillic", "x-mac-cyrillic",
        QUIET_AS_DECLARED),
    # A letter alone of another encoding makes its reading's language the one that writes it, and
    # the model weighs a letter and a sign by tables apart: a margin that tells no more than the
    # words. Mac Roman reads "à" for the euro sign and "∞" for the degrees, "·" for the Icelandic
    # "á"; windows-1250 reads "Č" for the Italian "È".
    "an Italian capital alone before a trademark under its declaration": (
        ["È™ domani 20° © 99 domani"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "French prices and degrees under a declaration of windows-1251": (
        ["Il 12° merci © 99 puis rien ouverts la 12 €?"], "cp1251", "windows-1251",
        QUIET_AS_DECLARED),
    "an Icelandic word alone under a declaration of windows-1252": (
        ["Dag á morgun erum 99° á opin á?"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "Icelandic capitals alone before a trademark under a declaration of Mac Roman": (
        ["Í 99° Á™?"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # A dash or an ellipsis after a whole word, of ASCII letters or beyond, and a trademark sign
    # after a name, are typography, which a rival's word over them does not doubt, however likely
    # the model makes it: the "Laó." of Mac Roman (Icelandic's Laos), the Macedonian "ЌЕ" of Mac
    # Cyrillic, the Turkish "IŞ" of windows-1250.
    "a French article before a dash under its declaration": (["La—."], "cp1252",
                                                             "windows-1252", QUIET_AS_DECLARED),
    "an Icelandic word before an ellipsis under its declaration": (["Í…"], "cp1252",
                                                                   "windows-1252",
                                                                   QUIET_AS_DECLARED),
    "a capital before a trademark sign under a declaration of Mac Roman": (
        ["I™"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # ISO-8859-3 reads "İ 250 i IŞ", a letter alone for the copyright sign before a number too.
    "a capital before a trademark sign after a copyright under a declaration of Mac Roman": (
        ["© 250 i I™"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # A word alone between signs costs more than texts do by its signs alone; its word tells its
    # language, and windows-1251's "„и“" and "А—!" read no likelier words.
    "an Italian word alone in low quotes under its declaration": (["„è“"], "cp1252",
                                                                  "windows-1252",
                                                                  QUIET_AS_DECLARED),
    "a French word alone before a dash under its declaration": (["À—!"], "cp1252",
                                                                "windows-1252",
                                                                QUIET_AS_DECLARED),
    # ISO-8859-13's apostrophe is IBM866's no-break space, a sign against no sign; Mac Cyrillic
    # reads "5 §" for the "5 €" of ISO-8859-15, a sign that texts do not set after numbers.
    "a possessive under a declaration of ISO-8859-13": (["Aqui’s"], "iso8859_13", "iso-8859-13",
                                                         QUIET_AS_DECLARED),
    "prices after amounts under a declaration of ISO-8859-15": (
        ["Sent report please new today team are 5 € account report wait 250 € is price?"],
        "iso8859_15", "iso-8859-15", QUIET_AS_DECLARED),
    "a Japanese word of Shift_JIS under a declaration of windows-1252": (
        ["日本語"], "shift_jis", "windows-1252", RIGHT_OR_WARNED),
    "a Chinese line of GB18030 under a declaration of windows-1252": (
        ["中文文本测试。"], "gb18030", "windows-1252", RIGHT_OR_WARNED),
    "a French line of Mac Roman under a declaration of windows-1251": (
        ["Il est à Paris depuis lundi."], "mac_roman", "windows-1251", RIGHT_OR_WARNED),
    # A byte that the declared encoding leaves undefined belies it where another encoding reads it
    # as a letter of the text's words, as the "ü" (0x81) of a DOS code page within a German word
    # and the "è" (0x8F) of Mac Roman do; one that reads no better as a letter than a sign would,
    # apart from the letters of the words beside it, is a damaged byte, read as U+FFFD. The
    # declaration is given up with no word where the same bytes read undeclared with none.
    "a German line of a DOS code page under a declaration of windows-1252": (
        ["Die Dateien bündelte er gestern."], "cp850", "windows-1252", QUIET),
    "an Italian line of Mac Roman under a declaration of windows-1252": (
        ["Il certificato è diverso."], "mac_roman", "windows-1252", QUIET),
    # A letter for such a byte in a word of no language (the "gelüscht" of CP852) is as likely a
    # damaged byte: it is read with a warning, declared or not.
    "a stray byte of windows-1252 within a German word": (
        ["Die Datei wurde gel\ufffdscht."], "cp1252+stray", "windows-1252", RIGHT_OR_WARNED),
    # Not a letter of a text that holds letters beyond ASCII besides: windows-1252 reads the "Š" of
    # windows-1250 alike and leaves its "ť" unread, and "Šťastnou" is in no table.
    "a Czech greeting whose letter windows-1252 leaves unread": (["Šťastnou cestu!"], "cp1250",
                                                                  None, QUIET),
    # Nor where the reading taken is of an encoding commoner than the declared one, which reads the
    # bytes as they read undeclared: the "š" and "€" of windows-1250 that ISO-8859-2 leaves unread,
    # the commonest wrong declaration of Central European pages, and a Turkish line of windows-1256
    # under ISO-8859-6, each read alike by windows-1252.
    **{f"a line of {name} under a declaration of {declared}: {line!r}": (
        [line], codec, declared, QUIET)
       for name, line, codec, declared in [
           ("windows-1250", "Koliko košta? 5 €.", "cp1250", "iso-8859-2"),
           ("windows-1250", "Taj broj je „unsigned long integer“ pomnožen s 8.", "cp1250",
            "iso-8859-2"),
           ("windows-1256", "groupmod – bir grubun niteliklerini düzenler", "cp1256",
            "iso-8859-6")]},
    # Where such a letter within a word does not make the other reading likelier, the declaration
    # is followed with the warning: its reading may have lost a letter.
    **{f"a Dutch word of {name} under a declaration of {declared}": (
        ["-q Gewoonlijk produceert dpkg-genchanges informatieve berichten op de standaard "
         "foutuitvoer, bijvoorbeeld over hoeveel van de broncodebestanden van het pakket geüpload "
         "worden. -q onderdrukt deze berichten."], codec, declared, RIGHT_OR_WARNED)
       for name, codec, declared in [("a DOS code page", "cp852", "windows-1250"),
                                     ("windows-1256", "cp1256", "ISO-8859-6")]},
    "a damaged byte between German words under their declaration": (
        ["Das ist \ufffd gut."], "cp1252+stray", "windows-1252", QUIET_AS_DECLARED),
    "a damaged byte after a German word under its declaration": (
        ["Das Haus ist alt\ufffd."], "cp1252+stray", "windows-1252", QUIET_AS_DECLARED),
    # ICU's table of windows-1253 reads the byte 0xAA, which the encoding leaves undefined, as "ª".
    "a damaged byte 0xAA after a Greek word under its declaration": (
        ["Το αρχείο δεν\ufffd βρέθηκε."], "cp1253+strayaa", "windows-1253", QUIET_AS_DECLARED),
    # Mac Cyrillic reads the small letters of windows-1251 alike, and a letter for the one byte that
    # windows-1251 leaves undefined: a Russian line of windows-1251 with that byte damaged reads as
    # Russian in Mac Cyrillic ("ѕривет, Шкак"), with other capitals, but no likelier than its own
    # encoding's with a sign for the byte.
    "a damaged byte in a Russian line of windows-1251": (
        ["Привет, \ufffdкак дела сегодня"], "cp1251+stray", None, RIGHT_OR_WARNED),
    "a damaged byte within a Russian word of windows-1251": (
        ["Привет, как де\ufffdла сегодня"], "cp1251+stray", None, RIGHT_OR_WARNED),
    # windows-1257 reads the letters of a German line of windows-1252 alike, and a sign for 0x8D,
    # which windows-1252 leaves undefined: its reading differs only at the damaged byte.
    "a damaged byte 0x8D in a German line of windows-1252": (
        ["Die Straße ist\ufffd schön und groß"], "cp1252+stray8d", None, RIGHT_OR_WARNED),
    # ISO-8859-2 reads the letters of a Polish line of windows-1250 alike but for its one "ś" after
    # a number, a C1 control there: a letter of the line, no damaged byte.
    "a letter of windows-1250 that ISO-8859-2 reads as a C1 control": (
        ["Zapisany jutro plik wysłany sztuka 5ś"], "cp1250", None, QUIET),
    # Bytes of windows-1252 that are well-formed UTF-8 as well, of a combining mark with nothing to
    # bear it (CD 92, U+0352), which no text writes; marks on letters and signs are UTF-8's.
    "a capital and an apostrophe that UTF-8 reads as a lone mark": (["Í’s."], "cp1252", None,
                                                                    RIGHT_OR_WARNED),
    "a capital and an apostrophe under their declaration": (["Í’s gata."], "cp1252",
                                                            "windows-1252", RIGHT),
    "marks on letters and a sign in UTF-8": (["Cafe\u0301 cre\u0300me \u2267\u0338 5"], "utf-8",
                                             None, QUIET),
    # A variation selector and an enclosing mark need no letter to bear them: the keycaps of emoji.
    "emoji keycaps in UTF-8": (["Press #\ufe0f\u20e3 to call, *\ufe0f\u20e3 to end \u203c\ufe0f"],
                               "utf-8", None, QUIET),
    # Bytes of windows-1252 that are well-formed UTF-8 as well: a capital standing as a word before
    # a sign of 0x80-0xBF, which UTF-8 reads as a letter that the language of the words beside it
    # never writes (the "ș" of Romanian amid Italian, the "ə" of IPA amid Portuguese). UTF-8 is
    # read, with the warning, also where the words read as a language that writes the letter of
    # UTF-8 as well ("Riunione" as Sardinian); a letter of UTF-8 amid words of its language alone,
    # or one whose windows-1252 reading that language does not write either, is read without one.
    "an Italian capital before a trademark sign": (["Riunione È™"], "cp1252", None,
                                                   RIGHT_OR_WARNED),
    "an Italian capital before a dash": (["È— aperto"], "cp1252", None, RIGHT_OR_WARNED),
    "an Italian capital before a dash under its declaration": (["È— prezzo."], "cp1252",
                                                               "windows-1252", QUIET_AS_DECLARED),
    "a French capital and a trademark under a declaration of Mac Roman": (
        ["À™?"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    "an Italian line with a capital before a dash under its declaration": (
        ["Il museo È— aperto tutti i giorni."], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # A capital alone before a trademark sign and nothing else is well-formed UTF-8 by chance,
    # "ș" and "˪", where the declared reading reads a word as the sign's mark of a name.
    "an Italian capital before a trademark sign alone under its declaration": (
        ["È™"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a French capital before a trademark sign alone under a declaration of Mac Roman": (
        ["À™"], "mac_roman", "macintosh", QUIET_AS_DECLARED),
    # UTF-8 reads "Aqui ə", a letter of Azerbaijani, as likely as the declared reading.
    "a Portuguese capital before a trademark sign under its declaration": (
        ["Aqui É™"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a Portuguese capital before a trademark sign": (["É™ obrigado."], "cp1252", None,
                                                     RIGHT_OR_WARNED),
    "a Portuguese capital before an apostrophe under its declaration": (
        ["É’s hoje!"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    # The commonest mislabel: UTF-8 under a declaration of windows-1252 or ISO-8859-1/-15. Its
    # Greek letters amid Latin words, as science writes them, read in one byte a character as a
    # capital and a sign that make no word ("AÎ²", "PPARÎ³") or stand alone where the words about
    # them write no such letter ("Il recettore Î±1").
    **{f"{name} of UTF-8 under a declaration of {declared}": ([line], "utf-8", declared, RIGHT)
       for name, line in [("a Greek letter glued to a Latin word", "Aβ plaques were found."),
                          ("a Greek letter glued to capitals", "PPARγ agonists help."),
                          ("a Greek letter before a hyphen", "γ-rays are dangerous."),
                          ("a Greek letter glued to a digit amid Italian", "Il recettore α1")]
       for declared in ["windows-1252", "iso-8859-1", "iso-8859-15"]},
    # A Latin capital of UTF-8 before small letters, which windows-1252 reads as a Scandinavian
    # "Å" glued by a sign to them ("Å’uvre", "Å koda"), as no text sets a word; where the
    # apostrophe joins a part of a word as languages join one ("Å’s") it may be the text's own.
    **{f"a capitalised word of UTF-8 under a declaration of {declared}: {line}": (
        [line], "utf-8", declared, RIGHT)
       for line in ["Œuvre", "Le Œil de Paris", "Œdipe roi", "Škoda Octavia"]
       for declared in ["windows-1252", "iso-8859-1"]},
    "a Danish name before an apostrophe under its declaration": (
        ["Vi ses på fredag i Å’s hus"], "cp1252", "windows-1252", QUIET_AS_DECLARED),
    "a Romanian line in UTF-8": (["Ședința de mâine e în sală."], "utf-8", None, QUIET),
    # Bytes of Mac Roman and windows-1252 that are well-formed UTF-8 by chance, where UTF-8 glues a
    # letter or a digit of another script to a Latin word ("JusquՈ", "CՏ", "Spa߅") and the bytes
    # read as words of a language in one byte a character: read so, quietly where no other reading
    # is a doubt and no word there is of one letter ("à", "è" tell a language less). The same
    # lines in UTF-8, its letters alone amid Latin words or glued to Latin letters where no other
    # reading is the likelier, and units of a Greek prefix, quietly.
    **{f"a line of {codec} that is well-formed UTF-8 by chance: {line!r}": (
        [line], codec, None, must)
       for line, codec, must in [("Jusqu’à demain.", "mac_roman", RIGHT),
                                 ("C’è un problema.", "mac_roman", RIGHT),
                                 ("Copo d’água.", "mac_roman", QUIET),
                                 ("Viel Spaß…", "cp1252", QUIET),
                                 ("Viel Spaß… bis bald.", "cp1252", QUIET),
                                 ("Das macht Spaß—bis morgen!", "cp1252", QUIET)]},
    # Under a wrong declaration whose reading reads no language, such bytes are weighed as any
    # declared bytes are, not taken for UTF-8.
    **{f"a line of {codec} that is well-formed UTF-8 by chance, declared {declared}: {line!r}": (
        [line], codec, declared, RIGHT)
       for line, codec, declared in [("Jusqu’à demain.", "mac_roman", "windows-1250"),
                                     ("C’è un problema.", "mac_roman", "windows-1252"),
                                     ("Viel Spaß…", "cp1252", "iso-8859-15")]},
    **{f"a line of UTF-8 that other encodings' lines make by chance: {line!r}": (
        [line], "utf-8", None, QUIET)
       for line in ["Jusqu’à demain.", "C’è un problema.", "Viel Spaß…", "Hello Բարեւ world",
                    "The letter Ո is Armenian.", "Size 10 μm", "A 3 Ωm wire", "See Ͷx and more",
                    "See Άx and more", "The value is 5 kЁ here"]},
    "a Romanian name in an Italian line of UTF-8": (["Il signor Ștefan è arrivato."], "utf-8",
                                                    None, QUIET),
    "a letter of IPA amid English in UTF-8": (["The vowel ə is short."], "utf-8", None, QUIET),
    # A word that a near encoding of the same prior reads as a word of no language, a letter apart
    # (the "ispiče" of ISO-8859-16). The page's line reads as Bosnian, whose words the tables hold
    # lack it, and is warned of.
    "a Croatian word of ISO-8859-2": (["prtstat - ispiše statistiku navedog procesa"],
                                      "iso8859_2", None, RIGHT),
    # A word that an encoding of the same prior reads with a letter that the line's language never
    # writes ("pomnoŝen" of ISO-8859-3, a letter of Esperanto), where the quoted English words make
    # the rest read likeliest as a language that does not write the word's own letter either.
    **{f"a Croatian line quoting English words, of {codec.upper()}": (
        ['Taj broj je "unsigned long integer" pomnožen s 8.'], codec, None, RIGHT_OR_WARNED)
       for codec in ["cp1257", "iso8859_13"]},
    # A sign of a number that a declared encoding reads before a word's letters, where a near one
    # reads a letter ("¾elji" of ISO-8859-13 for the Slovene "želji" of ISO-8859-4).
    "a Slovene word of ISO-8859-4 under a declaration of ISO-8859-13": (
        ["Ukaz savelog shrani in po želji stisne stare kopije datotek."], "iso8859_4",
        "iso-8859-13", RIGHT_OR_WARNED),
    # A dash of typography between words that a declared encoding reads as a capital alone ("Р" of
    # windows-1251 for the en dash of Mac Cyrillic), which the model makes likelier.
    "a Russian dash of Mac Cyrillic under a declaration of windows-1251": (
        ["passwd – файл паролей"], "mac_cyrillic", "windows-1251", RIGHT_OR_WARNED),
    # A word of a language that the rest of its ASCII does not tell (it reads likelier as Dutch),
    # but its other words beyond ASCII do, where an encoding of the same prior reads a letter apart
    # that makes a word of no language (the "viđ" of windows-1258); and a word as likely in a
    # declared encoding of the same prior as in its own, where the declared one reads a word of no
    # language ("ogranišenje").
    "an Icelandic word amid words that read as another language": (
        ["«á» dag ég ég £20 “dag” opin opin opin ég morgun við."], "cp1252", None, QUIET),
    "a Croatian word of ISO-8859-16 under a declaration of ISO-8859-2": (
        ["killall ima ograničenje na broj imena koja se mogu specificirati u naredbenom retku."],
        "iso8859_16", "iso-8859-2", RIGHT_OR_WARNED),
    # A Czech word of a DOS code page alone, whose last two bytes are well-formed UTF-8 by chance: an
    # Arabic letter mark after "Pam".
    "a Czech word of a DOS code page alone": (["Paměť"], "cp852", None, RIGHT_OR_WARNED),
    # A word of a DOS code page amid Dutch, which Shift_JIS reads, two bytes a character, as letters
    # of full width that make no word ("ｂＯn"); and a Russian word after the names of options, more
    # letters of another script than its own, where KOI8-R reads "ВХЯКН".
    "a Dutch word of IBM852 that Shift_JIS reads as letters of full width": (
        ["Het programma start alleen als er nog geen één proces actief is met die naam."], "cp852",
        None, QUIET),
    "a Russian word of windows-1251 after the names of options": (["-s, --scale число"], "cp1251",
                                                                   None, QUIET),
    # A capital alone that starts a page's paragraph, which windows-1252 reads as the small "é".
    "an Italian capital of Mac Roman that starts a sentence": (
        ["È possibile limitare quali chiavi possono firmare determinati archivi."], "mac_roman",
        None, RIGHT_OR_WARNED),
    # Short UTF-16 without a mark, told by its NULs.
    "a word of UTF-16LE": (["Hello"], "utf-16-le", None, RIGHT),
    "a word of UTF-16BE": (["Bonjour"], "utf-16-be", None, RIGHT),
    "a word of UTF-16LE beyond ASCII": (["Crème"], "utf-16-le", None, RIGHT),
    "a CSV of two lines in UTF-16LE": (["a,b", "1,2"], "utf-16-le", None, RIGHT),
    # A line end of one byte after a blank line, so that its U+FFFD stands in a line of its own.
    "a word of UTF-16LE and a line end of one byte": (["Hello", ""], "utf-16-le+byte", None,
                                                      RIGHT),
    "a word of UTF-16BE beyond ASCII and a line end of one byte": (["Crème", ""],
                                                                   "utf-16-be+byte", None, RIGHT),
    # Cyrillic puts a control in the low byte of a capital ("П" is 041F) as well as in each high
    # byte, so its controls do not fall at one parity alone.
    "a word of Cyrillic in UTF-16LE and a line end of one byte": (["Привет", ""],
                                                                  "utf-16-le+byte", None, RIGHT),
    "two letters of Cyrillic in UTF-16BE and a line end of one byte": (["Да", ""],
                                                                       "utf-16-be+byte", None,
                                                                       RIGHT),
    # A character beyond the first plane is a pair of units that holds no NUL nor control: amid
    # letters whose units hold them at one parity it is told by them all the same, and amid letters
    # of Han, kana or Hangul, which hold none, it speaks for UTF-16 and not against it.
    "a French word of UTF-16BE with a Gothic letter": (["CLÉ𐍀"], "utf-16-be", None, QUIET),
    "a Vietnamese word of UTF-16BE between letters beyond the first plane": (
        ["𝖘cửa𐌲"], "utf-16-be", None, QUIET),
    "a Russian word of UTF-16LE with a mathematical letter": (["рабо𝙤ты:"], "utf-16-le", None,
                                                              QUIET),
    "a Chinese line of UTF-16BE with two emoji": (["直到解压结📶束才设置修改时间和所解🚱"],
                                                  "utf-16-be", None, QUIET),
    "a Japanese line of UTF-16LE with an emoji": (["シン🙌ボル参照が間違っています"], "utf-16-le",
                                                  None, QUIET),
    "a Korean line of UTF-16LE with an emoji": (["올바르게 입력😝하지 않으면"], "utf-16-le", None,
                                                QUIET),
    # A text in an encoding that the README does not list is a guess.
    "English of EBCDIC": (["The meeting moves to Thursday at ten; the agenda follows."],
                          "cp037", None, WARNED),
    "French of EBCDIC": (["La réunion est reportée à jeudi à dix heures."], "cp500", None,
                         WARNED),
    "Hebrew of a DOS code page": (["שלום, מה שלומך היום? הפגישה מחר בבוקר."], "cp862", None,
                                  WARNED),
    # Western lines of the DOS code pages that no listed encoding reads: each listed reading reads
    # as a language's text ("Äa coñte träs cher Ö Noâl." of Mac Roman, the "p†" of windows-1252,
    # a footnote's mark after a letter), but less likely than the code page's own reading.
    **{f"a {language} line of {codec.upper()}": ([line], codec, None, WARNED)
       for language, line, codec in [("French", "Ça coûte très cher à Noël.", "cp850"),
                                     ("Danish", "Jeg går på arbejde.", "cp437"),
                                     ("Italian", "La città è bella.", "cp850"),
                                     ("Spanish", "¡Qué día más bonito!", "cp437")]},
    # Russian set in capitals holds its commonest words, and reads as Russian.
    "Russian capitals of a DOS code page": (["ВНИМАНИЕ: ОПАСНО ДЛЯ ЖИЗНИ, НЕ ВХОДИТЬ."], "cp866",
                                            None, QUIET),
    "Ukrainian of a DOS code page": (["Доброго ранку, як справи сьогодні? Зустріч завтра."],
                                     "cp1125", None, RIGHT_OR_WARNED),
    # Short lines of those code pages, which IBM866 reads as four words of Cyrillic capitals, or with
    # the "ў" of Belarusian for the Ukrainian "і" in a word or two.
    "a short Hebrew line of a DOS code page": (["שלום, מה שלומך היום?"], "cp862", None, WARNED),
    **{f"a short Ukrainian line of a DOS code page: {line}": ([line], "cp1125", None,
                                                             RIGHT_OR_WARNED)
       for line in ["Привіт, як справи?", "Зустріч сьогодні"]},
    # A short Baltic line of CP775, which Mac Cyrillic reads with a closing quotation mark opening a
    # word ("pasaule ’odien." for "pasaule šodien.").
    **{f"a short {language} line of CP775": ([line], "cp775", None, WARNED)
       for language, line in [("Latvian", "pasaule šodien."), ("Lithuanian", "Labas, šiandien.")]},
    # Mac Roman's Apple logo, a sign that its encoding defines, under its declaration.
    "a French line of Mac Roman with the Apple logo under its declaration": (
        ["Conçu par \uf8ff Apple à Cupertino, le café est prêt."], "mac_roman", "x-mac-roman",
        QUIET_AS_DECLARED),
    # NULs after every third byte fall at one parity, in half the units, as in UTF-16, which reads
    # the other units as ideographs between letters ("效l潬 潷r摬"): a guess.
    "ASCII with a NUL after every third byte": (
        ["Hello world, this is a text of plain words."], "ascii+third", None, WARNED),
    "NULs inside characters of UTF-8": (["Grüße aus Köln, café crème und Bücher für später."],
                                        "utf-8+nul", None, RIGHT),
    "NULs inside characters of Shift_JIS": (["日本語のテキストです。東京都に住んでいます。"],
                                            "shift_jis+nul", None, RIGHT),
    # NULs that pad a text to records are left out and counted, and tell no reading a guess: a
    # text of one byte a character so padded read as one whose every letter is in doubt.
    **{f"a text of {codec} padded with NULs to records": ([line], f"{codec}+pad", None, QUIET)
       for line, codec in [
           ("Grüße aus Köln, die Datei wurde gelöscht und bleibt bis morgen.", "cp1252"),
           ("Příliš žluťoučký kůň úpěl ďábelské ódy, řekl dnes.", "cp1250"),
           ("Файл не найден, попробуйте ещё раз завтра утром, спасибо.", "cp1251")]},
}
# Everyday Russian lines of windows-1251 whose first capital Mac Cyrillic reads as a sign or a
# blank glued to the word's small letters ("—пасибо", " ак") or as the same letter small ("я не
# понимаю."): the two read the same words otherwise, and no writer writes those.
CASES.update({f"a Russian line opened by a capital: {line}": ([line], "cp1251", None, QUIET)
              for line in ["Спасибо большое!", "Сколько это стоит?", "Как вас зовут?",
                           "Я не понимаю.", "Счастливого пути!", "Спокойной ночи."]})
# An everyday line whose first capital a rarer encoding reads as a symbol glued to the word's small
# letters ("®лка" of Mac Cyrillic for the Russian "Ёлка"), the model making it the likelier by more
# than the rarer prior: a writer opens a sentence with a capital.
CASES["a first capital that Mac Cyrillic reads as a symbol, cp1251: Ёлка стоит в углу."] = (
    ["Ёлка стоит в углу."], "cp1251", None, QUIET)
# A Ukrainian line of Mac Cyrillic opened by a capital that windows-1251, a commoner encoding, reads
# as a small letter opening no word ("єдемо додому."): a writer opens a sentence with a capital, and
# the reading of windows-1251 is a guess. A line of windows-1251 opened by its small letter that Mac
# Cyrillic reads so, and one opened by a capital that it reads as another ("Ёхо"), stay quiet.
CASES["a capital of Mac Cyrillic opening a sentence that windows-1251 reads small"] = (
    ["Їдемо додому."], "mac_cyrillic", None, RIGHT_OR_WARNED)
CASES.update({f"a line of windows-1251 whose first letter Mac Cyrillic reads otherwise: {line}": (
    [line], "cp1251", None, QUIET) for line in ["єдиний шлях", "Эхо в горах."]})
# A Macedonian line of Mac Cyrillic whose first capital windows-1251, a commoner encoding, reads as
# another opening a word of no language ("Ќевалидно" for "Невалидно"), where the model makes the
# text of Mac Cyrillic the likelier, the priors aside: a reader takes the word. Where both read
# words there ("Ќе" and "Не"), the commoner encoding's reading stands.
CASES["a capital of Mac Cyrillic opening a word that windows-1251 reads as another"] = (
    ["Невалидно име на датотеката."], "mac_cyrillic", None, QUIET)
CASES["a Macedonian line of windows-1251 opened by a word that Mac Cyrillic reads otherwise"] = (
    ["Ќе го направам тоа."], "cp1251", None, RIGHT)
# A line of Mac Cyrillic opened by a preposition of one letter that windows-1251, a commoner
# encoding, reads as a quotation mark that opens before a word and that nothing closes ("‚ доме
# тихо.", "‘ ним всё хорошо."): the letter is a word of the language of the line's other words.
CASES.update({f"a preposition of Mac Cyrillic that windows-1251 reads as a lone mark: {line}": (
    [line], "mac_cyrillic", None, QUIET)
    for line in ["В доме тихо.", "С ним всё хорошо.", "В Linux это просто."]})
CASES["a lone opening mark of windows-1251 that Mac Cyrillic reads as a letter"] = (
    ["‘ Это цитата."], "cp1251", None, RIGHT_OR_WARNED)
# A Serbian line of windows-1251 whose small "ђ" Mac Cyrillic, a rarer encoding, reads as the
# capital of a name amid the sentence ("Аак и Раволак."): the model makes the two nearly as likely,
# and the reading is a guess.
CASES["a Serbian line of small letters that Mac Cyrillic reads as capitals"] = (
    ["Ђак и ђаволак."], "cp1251", None, RIGHT_OR_WARNED)
# An everyday line whose small letters a rarer encoding reads as capitals within words ("еТ
# ТУРИЫ Р втыз." of IBM855 for the Russian "Ёж живёт в лесу."), its "ё" dearer in the model than
# the capitals and the rarer prior: no word sets a capital after its small letters so. That
# reading stays near, so a word of doubt may come.
CASES["small letters that IBM855 reads as capitals within words, cp1251: Ёж живёт в лесу."] = (
    ["Ёж живёт в лесу."], "cp1251", None, RIGHT)
# A vulgar fraction of windows-1252 that stands as a quantity amid words, which VISCII reads as
# the letter "ơ" alone: no word of the text.
CASES.update({f"a fraction as a quantity: {line}": ([line], "cp1252", None, QUIET)
              for line in ["Add ½ cup of sugar.", "Das sind ½ Liter.", "Il faut ½ litre de lait."]})
# Each letter of Latin, IPA, Greek and Cyrillic alone in a line of UTF-8.
LETTERS = [chr(c) for c in range(0x80, 0x530) if unicodedata.category(chr(c)).startswith("L")]
CASES.update({f"U+{ord(letter):04X} alone in UTF-8": ([f"The code is {letter} here"], "utf-8",
                                                      None, RIGHT) for letter in LETTERS})
# Each sign of windows-1252 beyond ASCII, of 0x80-0x9F and of Latin-1, before a number in a
# sentence, and the copyright sign alone. Where no rival reads there a letter that English writes,
# or a letter of an encoding as common as windows-1252, the sign reads quietly, a quotation mark
# that opens the number too, and a price, the yen's among them, over a rarer encoding's quotation
# mark ("„250" of ISO-8859-16), which texts do not set alone before numbers; a sign set as texts
# set it ("¢250") over a rarer encoding's stray one (the apostrophe of ISO-8859-7's "’250"), and
# over a rarer encoding's sign that texts set before no number (Mac Roman's "¨250" and "´250" for
# "¬250" and "«250"). The
# inverted exclamation mark, which no language sets before a digit, reads right, as no likelier
# reading sets its signs as written either (the lone quotation mark of ISO-8859-7's "‘250"), but
# may be warned. A space before a number stands against the letters of other encodings, and is
# right or warned.
SIGNS = [c for c in bytes(range(0x80, 0xC0)).decode("cp1252", errors="ignore") + "×÷"
         if not unicodedata.category(c).startswith("L")]
QUIET_SIGNS = "€‚„…†‡‹‘’“”•–—™›£§¨©®°±²³¶·¹»¼½¾×÷¢¥«¬"
RIGHT_SIGNS = "¡"
CASES.update({f"the sign {sign} before a number": ([f"The total is {sign}250 and rising."],
                                                      "cp1252", None,
                                                      QUIET if sign in QUIET_SIGNS
                                                      else RIGHT if sign in RIGHT_SIGNS
                                                      else RIGHT_OR_WARNED)
              for sign in SIGNS})
CASES["a copyright sign alone"] = (["©"], "cp1252", None, RIGHT_OR_WARNED)
# So amid French and Spanish words, whose letters Mac Roman and IBM852 read for many of those
# bytes ("ó250" and "ã250" for "—250" and "‹250"): texts set a sign, a quotation mark among them,
# right before a number far more often than a small letter beyond ASCII, which they never set so.
# Where either reads a capital there ("Ö250" for "…250"), as codes are written ("Ü5"), the sign
# may be warned.
def reads_capital(sign):
    return any(sign.encode("cp1252").decode(codec).isupper() for codec in ("mac_roman", "cp852"))


CASES.update({f"the sign {sign} before a number amid {language} words": (
    [line.replace("X", sign)], "cp1252", None, RIGHT_OR_WARNED if reads_capital(sign) else QUIET)
    for language, line in [("French", "Le total est de X250 ce soir."),
                           ("Spanish", "El total es de X250 hoy.")]
    for sign in QUIET_SIGNS})
# A letter right before a number that the line's language does not write, which a reading of an
# encoding of another script takes for a sign that texts do not set there either (KOI8-R's "°250",
# IBM866's "∙250", windows-1255's "×250"): its letter is not to be lost with no word.
CASES.update({f"a letter that German does not write before a number: {letter}": (
    [f"Die Summe ist {letter}250 und steigt."], "cp1252", None, RIGHT_OR_WARNED)
    for letter in "œùª"})

# Each letter of windows-1252 beyond ASCII before a number in that sentence: where another reading
# reads a sign or a space for it ("°250" for "œ250"), letters stand against signs, and a reading
# that is not right is warned of. But the bytes of the modifier letter "ˆ" and of "Û" are the euro
# sign of windows-1251 and of Mac Roman: a price is what texts set before numbers, and no language
# sets either letter so, so that they read as the price, quietly, as Mac Roman's "€99" does.
PRICE_BYTES = {"ˆ": "cp1251", "Û": "mac_roman"}
CASES.update({f"the letter {letter} before a number": (
    [f"The total is {'€' if letter in PRICE_BYTES else letter}250 and rising."],
    PRICE_BYTES.get(letter, "cp1252"), None, QUIET if letter in PRICE_BYTES else RIGHT_OR_WARNED)
    for letter in bytes(range(0x80, 0x100)).decode("cp1252", errors="ignore")
    if unicodedata.category(letter).startswith("L")})
# A letter of windows-1252 against a digit is a word of no language, as are the letters that other
# encodings read for its byte: only a rival that reads a letter of the line's language, or of an
# encoding as common, is a doubt. Windows-1251's "з" and windows-1250's "č" are none amid French
# words; Mac Roman's "È" is.
CASES.update({
    "a French letter before a number that only letters of other scripts and languages rival":
        (["Le total est de ç250 ce soir."], "cp1252", None, QUIET),
    "a French letter before a number that Mac Roman reads as another French letter":
        (["Le total est de é250 ce soir."], "cp1252", None, WARNED),
})
# A capital of Mac Roman glued to a number, as codes and lines are written, where windows-1252 reads
# a sign that texts set there seldom: a capital so is no rarer than such a sign, and the reading of
# windows-1252 is a guess.
CASES.update({
    f"a capital of Mac Roman glued to a number: {line}": ([line], "mac_roman", None,
                                                          RIGHT_OR_WARNED)
    for line in ["Ü5 Bahn", "Die Linie Ö2 fährt heute.", "Salle È12 au fond.",
                 "Le total est de È250 ce soir.", "Sala Ó3 abierta.", "Zona Ì4 chiusa."]
})
# A letter of a rarer encoding glued to a number, where windows-1252 reads a sign that texts never
# set so either (its "¾" and "¨" stand apart from numbers): the reading of windows-1252 is a guess.
CASES.update({
    f"a letter of {name} glued to a number that windows-1252 reads as a sign set so never: {line}":
        ([line], codec, None, RIGHT_OR_WARNED)
    for name, codec, line in [("Mac Roman", "mac_roman", "Summen er æ250 i dag."),
                              ("Mac Roman", "mac_roman", "Alls eru æ250 manns."),
                              ("windows-1257", "cp1257", "Prisen blir Ø250 neste uke.")]
})
# A sign of windows-1252 glued to a number that a rarer encoding reads as another sign, likelier by
# the model, and a third as a small letter: the rarer encoding's sign may be there by chance, where
# the commonest encoding reads the bytes otherwise, and the letter is a doubt as before.
CASES["a superscript one of windows-1252 glued to a number"] = (
    ["Prisen blir ¹250 neste uke."], "cp1252", None, RIGHT_OR_WARNED)
# A letter of windows-1252 against a digit that a rarer encoding reads as a sign that texts set
# before numbers, the section sign of IBM852 or the numero sign of IBM866, is a doubt as any sign
# is: the rarer encoding's reading is likelier by the model alone, and the commoner's is a letter.
# The generic currency sign of IBM855 is such a sign, and no price.
CASES.update({
    f"a {language} letter before a number that a rarer encoding reads as the sign {sign}": (
        [line], "cp1252", None, RIGHT_OR_WARNED)
    for language, line, sign in [("Dutch", "Het totaal is õ250 en stijgt.", "§"),
                                 ("German", "Die Summe ist õ250 und steigt.", "§"),
                                 ("French", "Le total est de ü250 ce soir.", "№"),
                                 ("Norwegian", "Prisen blir ü250 neste uke.", "№"),
                                 ("French", "Le total est de Ï250 ce soir.", "¤")]
})

# The rows that the guess still misreads.
PENDING = {
    # Misread with no word: windows-1252's "gan— el premio" reads likelier than Mac Roman's "ganó el
    # premio" even with the priors aside, and "gan" is a word of Irish, which "O'Neill" may be of.
    *(f"a Spanish verb of Mac Roman that ends in the byte of a dash after a name: "
      f"O'Neill ganó el premio., {road}" for road in ("text", "markdown", "page", "csv")),
    'a Dutch line with an Icelandic place name, csv',
    'a Dutch line with an Icelandic place name, markdown',
    'a Dutch line with an Icelandic place name, text',
    # Right, but warned: the words that read alike ("á dag ég ég dag opin ... morgun") read
    # likeliest as Galician, which writes "á" alone (where Dutch, likeliest before, hardly does)
    # and neither "ð" nor "đ", so that windows-1258's "viđ", 2 bits likelier by the model, stays a
    # doubt of "við".
    *(f"an Icelandic word amid words that read as another language, {road}"
      for road in ("text", "markdown", "page", "csv")),
    # A sign before a number read as another sign that texts set before numbers, with no word:
    # "≤250" of KOI8-R for "˜250", "©250" for "¿250". The readings differ in signs alone, which is
    # no doubt to warn of, and the sign read is the one that texts set there.
    *(f"the sign {sign} before a number, {road}" for sign in "˜¿"
      for road in ("text", "markdown", "page", "csv")),
    # Read as windows-1252's sign with no word: what a sign costs right against a number is weighed
    # by its class, and the class of "¾" and "¨" holds signs that texts do set so ("±5", "│2").
    *(f"a letter of {name} glued to a number that windows-1252 reads as a sign set so never: "
      f"{line}, {road}"
      for name, line in [("Mac Roman", "Summen er æ250 i dag."),
                         ("Mac Roman", "Alls eru æ250 manns."),
                         ("windows-1257", "Prisen blir Ø250 neste uke.")]
      for road in ("text", "markdown", "page", "csv")),
}


def roads(lines, codec, declared):
    """(road, file name, bytes) of the text of `lines` on each road: a text, Markdown with a
    paragraph a line, a page with a paragraph a line under `declared`, and a CSV file."""
    yield "text", "text.txt", bytes_of("\n".join(lines) + "\n", codec)
    yield "markdown", "text.md", bytes_of("\n\n".join(lines) + "\n", codec)
    yield "page", "page.html", bytes_of(page(lines, declared), codec)
    yield "csv", "table.csv", bytes_of("\n".join(lines) + "\n", codec)


def page_with(line):
    """A page of one paragraph of `line`, which stands in it as it is, markup and references."""
    return f"<html><head><title>t</title></head><body><p>{line}</p></body></html>\n"


# A line of a language of each listed encoding of one byte a character (but VISCII, which defines
# every byte), as Python names the encoding.
UNDEFINED_BYTE_LINES = [
    ("Grüße aus Köln und mehr.", ["cp1252", "iso8859_1", "iso8859_15", "cp1254", "iso8859_9",
                                  "mac_roman", "iso8859_3", "iso8859_4", "iso8859_10",
                                  "iso8859_13", "iso8859_14", "cp1257", "cp1258"]),
    ("Příliš žluťoučký kůň úpěl.", ["cp1250", "iso8859_2", "cp852", "mac_latin2"]),
    ("Fișierul nu a fost găsit.", ["iso8859_16"]),
    ("Файл не найден на диске.", ["cp1251", "iso8859_5", "koi8_r", "koi8_u", "cp866", "cp855",
                                  "mac_cyrillic"]),
    ("Το αρχείο δεν βρέθηκε εδώ.", ["cp1253", "iso8859_7"]),
    ("הקובץ לא נמצא כאן עכשיו.", ["cp1255", "iso8859_8"]),
    ("لم يتم العثور على الملف.", ["cp1256", "iso8859_6"]),
    ("ไม่พบแฟ้ม ข้อมูลนี้", ["tis_620", "cp874", "iso8859_11"]),
]

# The letters of alphabets whose units of UTF-16 put a NUL or another control in their high byte
# (Latin and its signs, Greek, Cyrillic, Armenian, Hebrew, Arabic, Thai, Georgian), and of scripts
# whose units put none there, of which a character alone is drawn.
UTF_16_ALPHABETS = ["Hello world Bonjour Crème Grüße niño ça", "Καλημέρα κόσμε", "Привет мир Файл",
                    "Բարեւ աշխարհ", "שלום עולם", "مرحبا بالعالم", "สวัสดีชาวโลก", "გამარჯობა"]
UTF_16_LONE = "中文測試日本語こんにちはカタカナ안녕하세요요评नमस्ते😀"
UTF_16_SEED = int(os.environ.get("UTF_16_SEED", "136"))


def undefined_bytes(codec):
    """The bytes beyond ASCII that `codec` leaves undefined or reads as C1 controls, as Python or
    iconv reads them."""
    return [bytes([byte]) for byte in range(0x80, 0x100)
            if (decoded(bytes([byte]), codec) or "\x80") in [chr(c) for c in range(0x80, 0xA0)]]


def on_each_road(line):
    """(file name, bytes) of the bytes `line` on each road: a line of a text, of Markdown and of a
    CSV file, and a paragraph of a page that declares nothing."""
    return [(file_name, data.replace(b"LINE", line)) for file_name, data in [
        ("text.txt", b"LINE\n"), ("text.md", b"LINE\n"), ("table.csv", b"LINE\n"),
        ("page.html", page(["LINE"]).encode())]]


def counted_replacements(log):
    """How many bytes the warnings of an import's `log` count as read as U+FFFD."""
    count = 0
    for warning in charset_warnings(log):
        if "U+FFFD" in warning:
            first = warning.split(" ", 1)[0]
            count += int(first) if first.isdigit() else 1
    return count


class CommonTextReadingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_the_commonest_texts_read_as_their_readers_read_them(self):
        table = [(f"{name}, {road}", file_name, data, lines,
                  (UNDECLARED.get(must, must) if declared and road != "page" else
                   QUIET if must == QUIET_AS_DECLARED else must))
                 for name, (lines, codec, declared, must) in CASES.items()
                 for road, file_name, data in roads(lines, codec, declared)]
        read = [(case, log, texts and [as_read(text) for text in texts])
                for case, (log, texts) in zip(table, read_back(self.folder, [(c[1], c[2])
                                                                           for c in table]))]
        failing = set()
        letters = collections.Counter()
        for (name, file_name, _, lines, must), log, found_texts in read:
            if must == SAID and file_name != "page.html":
                must = RIGHT
            wanted = (csv_fields(lines) if file_name.endswith(".csv") else lines)
            found_texts = found_texts and [text.strip() for text in found_texts]
            right = found_texts is not None and all(
                as_read(text).strip() in found_texts for text in wanted if text.strip())
            warned = any(warning in log for warning in WARNINGS)
            if not {SAID: right and warned, RIGHT_OR_WARNED: right or warned,
                    QUIET: right and not warned, WARNED: warned}.get(must, right):
                if name.startswith("U+"):
                    letters[name.rsplit(", ", 1)[1]] += 1
                    continue
                failing.add(name)
                if name not in PENDING or os.environ.get("COMMON_TEXTS_VERBOSE") == "1":
                    print(f"{name}: {lines!r} read as {found_texts!r}")
        if os.environ.get("COMMON_TEXTS_VERBOSE") == "1":
            print(f"letters alone misread on each road: {letters}")
        self.assertEqual(sorted(failing - PENDING), [], "misread")
        self.assertEqual(sorted(PENDING - failing), [],
                         "read right now: take them out of PENDING")
        self.assertEqual(letters, {}, "letters alone misread on each road")

    def test_each_byte_read_as_u_fffd_is_counted_on_every_road(self):
        # A byte that the encoding that a page declares (by a meta element or an XML declaration)
        # or the mark of UTF-8 tells leaves undefined, or reads as a C1 control (as ICU reads 0x81
        # of EUC-JP and 0x80 of Big5), is U+FFFD, and counted; a C1 control of UTF-8 is a control
        # that no text holds, left out and counted, where the HTML parser would make U+FFFD of it:
        # (file name, bytes, the line as read, the warning).
        def declared(charset, line, xml=False):
            head = f'<?xml version="1.0" encoding="{charset}"?>\n' if xml else ""
            return (head + page(["LINE"], None if xml else charset)).encode().replace(b"LINE",
                                                                                    line)

        table = [
            ("page.html", declared("windows-1252", b"Gr\xfc\xdfe aus K\xf6ln \x81 und mehr."),
             "Grüße aus Köln \ufffd und mehr.", "a byte that windows-1252 does not read is U+FFFD"),
            ("page.html", declared("windows-1252", b"Das ist \x81 gut."), "Das ist \ufffd gut.",
             "a byte that windows-1252 does not read is U+FFFD"),
            # Not given up for windows-1257, whose "¨" for the byte is no sign that a text sets.
            ("page.html", declared("windows-1252", b"Caf\xe9 \x8d ouvert."),
             "Café \ufffd ouvert.", "a byte that windows-1252 does not read is U+FFFD"),
            ("page.html", declared("windows-1252", b"Gr\xfc\xdfe aus K\xf6ln \x81 und mehr.", True),
             "Grüße aus Köln \ufffd und mehr.", "a byte that windows-1252 does not read is U+FFFD"),
            ("page.html", declared("windows-1250",
                                   b"P\xf8\xedli\x9a \x81 \x9elu\x9dou\xe8k\xfd k\xf9\xf2."),
             "Příliš \ufffd žluťoučký kůň.", "a byte that windows-1250 does not read is U+FFFD"),
            ("page.html", declared("iso-8859-2",
                                   b"P\xf8\xedli\xb9 \x81 \xbelu\xbbou\xe8k\xfd k\xf9\xf2."),
             "Příliš \ufffd žluťoučký kůň.", "a byte that iso-8859-2 does not read is U+FFFD"),
            ("page.html", declared("windows-1251",
                                   b"\xd4\xe0\xe9\xeb \x98 \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed."),
             "Файл \ufffd не найден.", "a byte that windows-1251 does not read is U+FFFD"),
            ("page.html", declared("euc-jp", "日本語のテキスト ".encode("euc_jp") + b"\x81"
                                   + " です。".encode("euc_jp")),
             "日本語のテキスト \ufffd です。", "a byte that euc-jp does not read is U+FFFD"),
            ("page.html", declared("euc-tw", encoded("中文文本 ", "EUC-TW") + b"\x85"
                                   + encoded(" 測試。", "EUC-TW"), True),
             "中文文本 \ufffd 測試。", "a byte that euc-tw does not read is U+FFFD"),
            ("page.html", declared("big5", "中文文本 ".encode("big5") + b"\x80"
                                   + " 測試。".encode("big5")),
             "中文文本 \ufffd 測試。", "a byte that big5 does not read is U+FFFD"),
        ] + [
            # Bytes that ICU reads as code points for private use (a page that declares TIS-620 is
            # read as windows-874, as browsers read it).
            ("page.html", declared(charset, head.encode(codec) + byte + tail.encode(codec)),
             f"{head}\ufffd{tail}", f"a byte that {name} does not read is U+FFFD")
            for charset, codec, name, byte, head, tail in [
                ("tis-620", "tis-620", "windows-874", b"\xdb", "ไม่พบแฟ้ม ", " ข้อมูลนี้"),
                ("windows-874", "cp874", "windows-874", b"\xfc", "ไม่พบแฟ้ม ", " ข้อมูลนี้"),
                ("euc-kr", "cp949", "windows-949", b"\xff", "파일을 찾을 수 ", " 없습니다.")]] + [
            (file_name, b"\xef\xbb\xbf" + data, "Un café \ufffd crème.",
              "a byte that UTF-8 does not read is U+FFFD")
             for file_name, data in on_each_road(b"Un caf\xc3\xa9 \x81 cr\xc3\xa8me.")] + [
            (file_name, data, "Un café crème.",
             "a control character that no text holds is left out")
            for file_name, data in on_each_road(b"Un caf\xc3\xa9\xc2\x85 cr\xc3\xa8me.")] + [
            # A non-character, which the HTML parser would make U+FFFD of, is left out so too, in
            # UTF-8 and in UTF-16 with or without its mark.
            (file_name, data, "Un café crème.", "2 control characters that no text holds")
            for file_name, data in on_each_road(
                "Un café\ufffe crème\U0001ffff.".encode()) + [
                (file_name, codec_mark + "Un café\uffff crème\ufdd0.\n".encode(codec))
                for file_name in ("text.txt", "text.md", "table.csv")
                for codec, codec_mark in [("utf-16-le", b"\xff\xfe"), ("utf-16-be", b"")]]] + [
            # A surrogate alone in UTF-16 without a mark, as a damaged copy leaves one, is U+FFFD
            # and counted: the rest is its text, where it was refused as no text.
            (file_name, data.replace("\ue000".encode(codec), surrogate),
             "Hello \ufffd world and a few more words.",
             f"2 bytes that {codec.upper().replace('-16-', '-16')} does not read are U+FFFD")
            for codec, surrogate in [("utf-16-le", b"\x00\xd8"), ("utf-16-be", b"\xdc\x00")]
            for file_name, data in [
                (file_name, "Hello \ue000 world and a few more words.\n".encode(codec))
                for file_name in ("text.txt", "text.md", "table.csv")] + [
                ("page.html", page(["Hello \ue000 world and a few more words."]).encode(codec))]]
        read = read_back(self.folder, [case[:2] for case in table])
        for (file_name, data, text, warning), (log, texts) in zip(table, read):
            with self.subTest(file_name=file_name, data=data):
                self.assertIsNotNone(texts, log[-300:])
                self.assertIn(text, [normal(t) for t in texts])
                self.assertIn(warning, log)

    def test_a_damaged_byte_of_a_text_that_declares_nothing_is_read_in_its_own_encoding(self):
        # A byte that the encoding of a text leaves undefined (or reads as a C1 control), at the
        # start of a line, after a word within it or at its end, or two such bytes, where the rest
        # reads as the line's language: read in that encoding (or in one that reads its letters
        # alike), the byte as U+FFFD, and counted, on every road, where another encoding would read
        # a letter of its own for it and other letters besides (the "ѕривет, Шкак" of Mac Cyrillic
        # for the Russian "Привет, как" of windows-1251 with a stray 0x98).
        table = [("Привет, как дела сегодня у тебя", "cp1251", 0x98),
                 ("Файл не знайдено на цьому диску", "cp1251", 0x98),
                 ("Die Straße ist schön und groß", "cp1252", 0x81),
                 ("Das alte Haus müssen wir schön und günstig verkaufen", "cp1252", 0x90),
                 ("Le château est très beau en été", "cp1252", 0x81),
                 ("El niño comió una manzana pequeña", "cp1252", 0x90),
                 ("Příliš žluťoučký kůň úpěl ďábelské ódy", "cp1250", 0x83),
                 ("Zażółć gęślą jaźń w środę rano", "cp1250", 0x81),
                 ("Το αρχείο δεν βρέθηκε στον δίσκο", "cp1253", 0x88),
                 # A byte that windows-1253 leaves undefined and ICU's table reads as "ª".
                 ("Το αρχείο δεν βρέθηκε στον δίσκο", "cp1253", 0xAA),
                 ("Dosya bulunamadı, lütfen başka bir klasör seçin", "cp1254", 0x90),
                 # Read as windows-1256 with joiners, and as the windows-1257 "Le¨ chāteau", with
                 # no word: the likeliest reading of every byte reads a sign for the damaged one.
                 ("Dosya bulunamadı, lütfen başka bir klasör seçin", "cp1254", 0x9D),
                 ("Le château est très beau en été", "cp1252", 0x8D),
                 ("Šis failas nerastas, bandykite dar kartą vėliau", "cp1257", 0x98),
                 # Read as the windows-1252 "bandykiteƒ dar kartà vëliau", with a doubt.
                 ("Šis failas nerastas, bandykite dar kartą vėliau", "cp1257", 0x83),
                 # Read as the windows-1252 "Za¿ó³æ gêœl¹ jaŸñˆ", with a doubt.
                 ("Zażółć gęślą jaźń w środę rano", "cp1250", 0x88),
                 ("Az árvíztűrő tükörfúrógép nem működik", "iso8859_2", 0x81),
                 # Read as Arabic letters of windows-1256 about the "…" that it reads for 0x85.
                 ("Файл не найден на диске", "iso8859_5", 0x85),
                 ("Файл не найден на диске", "iso8859_5", 0x98),
                 # Two damaged bytes and two letters beyond ASCII: read as the windows-1257 "Le¨
                 # chāteau est¨ trčs", with a doubt.
                 ("Le château est très beau ce matin.", "cp1252", 0x8D),
                 ("Le château est très beau ce matin.", "cp1252", 0x9D),
                 # Read as VISCII, whose "LeẮ" is a capital of Vietnamese glued to a French word.
                 ("Le château est très beau ce matin.", "cp1252", 0x81, ("twice",)),
                 # One damaged byte and one letter beyond ASCII: read as windows-1256, with an
                 # Arabic letter for the byte, with a doubt.
                 ("Das Haus ist alt und wir müssen es verkaufen", "cp1252", 0x81,
                  ("start", "within", "end")),
                 # A C1 control within a word, which windows-1252 reads as "…" amid the signs
                 # that it reads for the letters: read as the windows-1252 "Za¿ó…³æ gê¶l± ja¼ñ",
                 # with a doubt.
                 ("Zażółć gęślą jaźń", "iso8859_2", 0x85, ("inside",))]

        def damaged(line, place):
            words = line.split(" ")
            half = len(words) // 2
            return {"start": ["", line], "end": [line, ""],
                    "within": [" ".join(words[:half]), " " + " ".join(words[half:])],
                    "twice": [words[0], " " + " ".join(words[1:half]),
                              " " + " ".join(words[half:])],
                    "inside": [line[:4], line[4:]]}[place]

        cases = [(line, codec, parts, file_name, data)
                 for line, codec, stray, *places in table
                 for place in (places[0] if places else ("start", "within", "end", "twice"))
                 for parts in [damaged(line, place)]
                 for file_name, data in on_each_road(
                     bytes([stray]).join(part.encode(codec) for part in parts))]
        read = read_back(self.folder, [case[3:] for case in cases])
        for (line, codec, parts, file_name, _), (log, texts) in zip(cases, read):
            with self.subTest(line=line, codec=codec, parts=parts, file_name=file_name):
                self.assertIsNotNone(texts, log[-300:])
                found = [normal(text) for text in texts]
                self.assertIn(normal("\ufffd".join(parts)), found + [",".join(found)],
                              charset_warnings(log))
                self.assertEqual(counted_replacements(log), len(parts) - 1,
                                 charset_warnings(log))

    def test_a_page_is_weighed_without_its_scripts_and_style_sheets(self):
        # The head of a page without a charset holds a style sheet and a script as often as not,
        # which are no text of its language: a short line of it reads as it would alone.
        head = ("<style>body { font-family: Arial, sans-serif; margin: 0; } p { color: #333; }"
                "</style><script>window.dataLayer = window.dataLayer || []; "
                "function gtag(){dataLayer.push(arguments);}</script>")
        table = [("Dziękuję bardzo", "cp1250"), ("Ça coûte 5 €", "cp1252"),
                 ("Ævintýri í dag", "cp1252")]
        sources = [("page.html", page([line]).replace("<head>", "<head>" + head).encode(codec))
                   for line, codec in table]
        for (line, codec), (log, texts) in zip(table, read_back(self.folder, sources)):
            with self.subTest(line=line, codec=codec):
                self.assertIsNotNone(texts, log[-300:])
                self.assertIn(line, [normal(t).strip() for t in texts])
                self.assertFalse([warning for warning in WARNINGS if warning in log], log)

    def test_a_short_page_under_its_declaration_is_weighed_as_its_import_reads_it(self):
        # A page without a title, or one whose title its import leaves out, of a line under its
        # own declaration: a letter alone beside a sign apart from every letter, which another
        # encoding reads as letters alone or signs ("Х н" of Mac Cyrillic for "• í", IBM855's
        # "у л." for "Á –.", Mac Roman's "© 1500 ·." for "© 1500 á."), is no doubt of it, nor are
        # the half-width signs of Shift_JIS amid English ("･ file room 250｡!"), nor a possessive
        # of one letter.
        table = [("• í", "cp1252", "windows-1252"), ("• í", "cp1250", "windows-1250"),
                 ("Á –.", "mac_roman", "macintosh"), ("Á –.", "mac_latin2", "x-mac-ce"),
                 ("© 1500 á.", "cp1252", "windows-1252"), ("© 1500 á.", "mac_roman", "macintosh"),
                 ("• file room 250°!", "mac_roman", "macintosh"),
                 ("The £250 room 99°", "mac_cyrillic", "x-mac-cyrillic"),
                 ("I’s.", "cp1252", "windows-1252")]
        sources = [("page.html", page([line], declared).replace("<title>t</title>", "")
                    .encode(codec)) for line, codec, declared in table]
        for (line, codec, _), (log, texts) in zip(table, read_back(self.folder, sources)):
            with self.subTest(line=line, codec=codec):
                self.assertIsNotNone(texts, log[-300:])
                self.assertIn(line, [normal(t).strip() for t in texts])
                self.assertFalse([warning for warning in WARNINGS if warning in log], log)

    def test_every_byte_that_an_encoding_leaves_undefined_is_counted_on_every_road(self):
        # Each byte that an encoding of one byte a character leaves undefined or reads as a C1
        # control, amid a line of its language, read undeclared on each road and under the page's
        # declaration of it: every U+FFFD of what is read is counted by a warning, and no C1
        # control or code point for private use stands for a byte.
        table = []
        for line, codecs in UNDEFINED_BYTE_LINES:
            head, tail = line.split(" ", 1)
            for codec in codecs:
                for byte in undefined_bytes(codec):
                    data = encoded(head + " ", codec) + byte + encoded(" " + tail, codec)
                    table += [(codec, byte, file_name, source) for file_name, source in
                              on_each_road(data) + [("page.html", page(["LINE"], declared_name(
                                  codec)).encode().replace(b"LINE", data))]]
        self.assertGreater(len(table), 1000)
        read = read_back(self.folder, [(file_name, data) for _, _, file_name, data in table])
        for (codec, byte, file_name, data), (log, texts) in zip(table, read):
            with self.subTest(codec=codec, byte=byte, file_name=file_name, data=data):
                self.assertIsNotNone(texts, log[-300:])
                text = "".join(texts)
                self.assertLessEqual(text.count("\ufffd"), counted_replacements(log), log)
                self.assertFalse([c for c in text if 0x80 <= ord(c) < 0xA0
                                  or 0xE000 <= ord(c) < 0xF8FF], text)

    def test_short_utf_16_without_a_mark_reads_from_one_character_on(self):
        # Texts of 1 to 12 characters drawn from alphabets whose NULs or controls fall on one
        # parity read right, in either order, with or without a line end (LF, CR LF), on every
        # road; and a character of any script alone reads right or is warned of (UTF_16_SEED
        # draws others).
        draw = random.Random(UTF_16_SEED)
        texts = [(" ".join("".join(draw.choice(letters) for _ in range(size)).split())
                  or letters[0], RIGHT) for letters in UTF_16_ALPHABETS for size in range(1, 13)]
        texts += [(letter, RIGHT_OR_WARNED) for letter in UTF_16_LONE]
        table = [(text, must, codec, end, file_name)
                 for text, must in texts for codec in ("utf-16-le", "utf-16-be")
                 for end in ("", "\n", "\r\n")
                 for file_name in ("text.txt", "text.md", "table.csv", "page.html")]
        read = read_back(self.folder, [
            (file_name, (page([text]) if file_name == "page.html" else text + end).encode(codec))
            for text, _, codec, end, file_name in table])
        for (text, must, codec, end, file_name), (log, found) in zip(table, read):
            with self.subTest(text=text, codec=codec, end=end, file_name=file_name):
                self.assertIsNotNone(found, log[-300:])
                right = normal(text) in [normal(t).strip() for t in found]
                self.assertTrue(right or (must == RIGHT_OR_WARNED and any(
                    warning in log for warning in WARNINGS)), (found, log[-300:]))

    def test_a_mark_of_utf_16_before_bytes_of_another_encoding_is_said_and_left(self):
        # Bytes after a mark of UTF-16 that hold no NUL and read as a text in another encoding, as
        # a program that wrote the mark and then the text's own bytes leaves them, read as that
        # text, saying that the mark was not followed; a text of UTF-16 after its mark of
        # characters whose units hold no NUL (ideographs, syllables of Hangul, signs beyond ASCII,
        # half-width katakana) reads as the mark says, with no word.
        belied = [(mark, text, codec, "windows-1252" if codec == "cp1252" else "UTF-8")
                  for mark in (b"\xff\xfe", b"\xfe\xff")
                  for text, codec in [("Hello world, this is a text.", "utf-8"),
                                      ("Grüße aus Köln, die Datei ist da.", "utf-8"),
                                      ("Grüße aus Köln, die Datei ist da!", "cp1252"),
                                      ("Name,Price", "utf-8")]]
        kept = [(mark, text, codec) for text in ["中", "中文", "《中文》", "안녕하세요", "東京",
                                                 "ｱｲｳ", "“”", "…", "€", "中文文本测试"]
                for mark, codec in [(b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")]]
        # A page named as Markdown is told a page by its markup, as the text road reads its bytes.
        roads = [("text.txt", "{}\n"), ("text.md", "{}\n"), ("table.csv", "{}\n"),
                 ("page.html", page_with("{}")), ("page.md", page_with("{}"))]
        table = [(file_name, mark + encoded(form.format(text), codec), text, name)
                 for mark, text, codec, name in belied for file_name, form in roads] + [
            (file_name, mark + encoded(form.format(text), codec), text, None)
            for mark, text, codec in kept for file_name, form in roads]
        read = read_back(self.folder, [(file_name, data) for file_name, data, _, _ in table])
        for (file_name, data, text, name), (log, texts) in zip(table, read):
            with self.subTest(file_name=file_name, data=data):
                self.assertIsNotNone(texts, log[-300:])
                wanted = csv_fields([text]) if file_name.endswith(".csv") else [text]
                self.assertTrue(all(field.strip() in [normal(t).strip() for t in texts]
                                    for field in wanted), (texts, log[-300:]))
                if name:
                    self.assertIn(f"but its bytes read better as {name}: they are read so", log)
                else:
                    self.assertFalse([w for w in WARNINGS if w in log], log[-300:])

    def test_stray_bytes_far_into_a_long_text_of_utf_8_are_read_alike_on_every_road(self):
        # Beyond the first 64 KiB of a text of UTF-8, a few bytes of windows-1252 (a line pasted in)
        # and a character that the end cuts short are read as the text's own strays on every road,
        # as the text road, which reads its source piece by piece, reads them: the roads that read
        # a source whole took them for a sign of another encoding and read all as GB18030.
        line = "Le café crème est très bon et sa sœur aussi.\n"
        long = (line * (2 * 64 * 1024 // len(line.encode()))).encode()
        # (bytes, how the text ends, the warning, whether the page reads them too: a page's tags
        # end its text, and a character cut short before them is two stray bytes).
        cases = [(long + "Grüße “gut”…\n".encode("cp1252"), "Grüße “gut”…",
                  "5 bytes that are not UTF-8 are read as windows-1252", True),
                 (long + "日本".encode()[:-1], "日\ufffd", "the text ends within a UTF-8 character",
                  False)]
        table = [(file_name, page_with(data.decode("latin-1")).encode("latin-1")
                  if file_name == "page.html" else data, last, warning)
                 for data, last, warning, paged in cases
                 for file_name in ("text.txt", "text.md", "table.csv") + ("page.html",) * paged]
        read = read_back(self.folder, [(file_name, data) for file_name, data, _, _ in table])
        for (file_name, _, last, warning), (log, texts) in zip(table, read):
            with self.subTest(file_name=file_name, last=last):
                self.assertIsNotNone(texts, log[-300:])
                found = [normal(t).strip() for t in texts]
                self.assertIn(line.strip(), found[0], log[-300:])
                self.assertTrue(found[-1].endswith(last), (found[-1][-60:], log[-300:]))
                self.assertIn(warning, log)
                self.assertFalse([w for w in WARNINGS if w in log], log[-300:])

    def test_a_markdown_source_is_judged_once_as_a_text_is(self):
        # The Markdown road decides the encoding of its source as the text road does, and reads
        # the page that it renders of it as the UTF-8 that the page is: it reads the paragraphs
        # that the text road reads of the same bytes (but for the raw HTML that it leaves out)
        # and says what the text road says of their encoding, each thing once, and nothing more.
        # Where the bytes are a guess, the page would draw a judgement of its own, and one that
        # its UTF-8 reads as no text would read in another encoding.
        table = [
            ("a guessed encoding", encoded("Het dorp Þingvellir ligt vlakbij.", "cp1252")),
            ("a capital and a dash of windows-1252 that UTF-8 reads",
             encoded("È— aperto", "cp1252")),
            ("UTF-8 with its mark that reads as windows-1252 too", encoded("ȗ aperto", "utf-8-sig")),
            ("UTF-8 with its mark and a mark with nothing to bear it",
             encoded("Un café \u0301 crème.", "utf-8-sig")),
            ("a damaged byte of UTF-8 with its mark", b"\xef\xbb\xbfUn caf\xc3\xa9 \x81 cr\xc3\xa8me."),
            ("a damaged byte of windows-1252", b"Gr\xfc\xdfe aus K\xf6ln \x81 und mehr."),
            ("a declaration in raw HTML before UTF-8",
             b'<meta charset="koi8-r">\n\n' + "Grüße aus Köln.".encode()),
            ("a declaration in raw HTML before windows-1252",
             b'<meta charset="utf-16">\n\n' + encoded("Grüße aus Köln.", "cp1252")),
        ]
        read = read_back(self.folder, [(file_name, data + b"\n") for _, data in table
                                       for file_name in ("text.md", "text.txt")])
        for index, (name, _) in enumerate(table):
            (markdown_log, markdown), (text_log, text) = read[2 * index:2 * index + 2]
            with self.subTest(name):
                self.assertIsNotNone(markdown, markdown_log[-300:])
                paragraphs = [normal(p) for p in markdown if p.strip()]
                self.assertTrue(paragraphs, markdown_log)
                self.assertLessEqual(set(paragraphs), {normal(p) for p in text}, markdown_log)
                said = charset_warnings(markdown_log)
                self.assertEqual(said, charset_warnings(text_log))
                self.assertEqual(len(said), len(set(said)), said)

    def test_character_references_to_controls_are_left_out_and_counted(self):
        # A page's references to 128-159 are windows-1252's signs, as a browser reads them, but for
        # the five that it leaves undefined, which are C1 controls; Markdown's are the characters
        # that they number, C1 controls all. Controls are left out and counted as stray bytes are:
        # (file name, the source, the line as read, the controls' count or None for no warning).
        table = [
            ("page.html", "a&#150;b, c&#133; d&#x9F;e &#x80;5", "a–b, c… dŸe €5", None),
            ("page.html", "Das ist &#129; gut.", "Das ist gut.", "a control character"),
            ("page.html", "ā&#129;b&#x8D;c&#143;d&#x90;e&#157;f ¡", "ābcdef ¡", "5 control characters"),
            ("page.html", "a&#1;b&#x1C;c&#127;d&#9;e", "abcd e", "3 control characters"),
            ("text.md", "a&#150;b &#133;c &#129;d &#1;e &#9;f", "ab c d e f",
             "4 control characters"),
            # So are the non-characters.
            ("page.html", "a&#xFFFE;b &#xFDD0;c &#x1FFFF;d", "ab c d", "3 control characters"),
            ("text.md", "a&#xFFFE;b &#xFFFF;c &#xFDEF;d", "ab c d", "3 control characters"),
        ]
        sources = [(file_name, (page_with(line) if file_name == "page.html" else line + "\n")
                    .encode()) for file_name, line, _, _ in table]
        read = read_back(self.folder, sources)
        for (file_name, line, text, count), (log, texts) in zip(table, read):
            with self.subTest(file_name=file_name, line=line):
                self.assertIsNotNone(texts, log[-300:])
                self.assertIn(text, texts)
                left_out = [entry for entry in log.splitlines() if "that no text holds" in entry]
                if count is None:
                    self.assertEqual(left_out, [])
                else:
                    self.assertEqual(len(left_out), 1, log[-600:])
                    self.assertIn(count, left_out[0])

    def test_one_character_of_utf_16_alone_reads_right_or_is_warned(self):
        # Two bytes of ASCII alone, without a line end or with one of one byte, are one character
        # of UTF-16 as well; so is one whose high byte is a control ("П" is 041F), and two bytes
        # that are one character of UTF-8 too (the "Ɣ" of "요", the "ċ" of "评").
        table = [(text, codec, end, road, file_name)
                 for text, codec in [("中", "utf-16-le"), ("中", "utf-16-be"), ("П", "utf-16-le"),
                                     ("П", "utf-16-be"), ("요", "utf-16-be"), ("评", "utf-16-le")]
                 for end in [b"", b"\n"]
                 for road, file_name in [("text", "text.txt"), ("markdown", "text.md"),
                                         ("page", "page.html"), ("csv", "table.csv")]]
        read = read_back(self.folder, [(file_name, text.encode(codec) + end)
                                       for text, codec, end, _, file_name in table])
        for (text, codec, end, road, _), (log, texts) in zip(table, read):
            with self.subTest(text=text, codec=codec, end=end, road=road):
                self.assertIsNotNone(texts, log[-300:])
                self.assertTrue(text in texts or any(w in log for w in WARNINGS), (texts, log))


    def test_texts_that_every_encoding_reads_alike_read_quietly(self):
        # Blanks and line ends read alike in every encoding of ASCII, so nothing is a guess: two of
        # them are one letter of UTF-16 too ("\n\n" is U+0A0A, "\r\n" U+0D0A), which no one would
        # take them for. So is ASCII with a control that every road leaves out (the end of file
        # of DOS, a NUL), whose one rival reading of other letters, UTF-16's, is far less likely.
        # Two bytes of other ASCII stay a doubt (above).
        table = [(file_name, data)
                 for data in [b"\n\n", b"\n\n\n", b"\r\n", b"\r\n\n", b"\t\t", b"\t\t\n", b" \n",
                              b"\n \n", b"  \t\n", b"\x1a", b"\x00", b"\r\n\x1a", b"OK\r\n\x1a",
                              b"a;b\r\n\x1a", b"abc\x00\n"]
                 for file_name in ["text.txt", "text.md", "page.html", "table.csv"]]
        read = read_back(self.folder, table)
        for (file_name, data), (log, texts) in zip(table, read):
            with self.subTest(data=data, file_name=file_name):
                self.assertIsNotNone(texts, log[-300:])
                self.assertEqual("".join(c for c in "".join(texts) if c.isalnum()),
                                 "".join(chr(b) for b in data if chr(b).isalnum()), texts)
                self.assertFalse(any(w in log for w in WARNINGS), log[-600:])

if __name__ == "__main__":
    unittest.main()
