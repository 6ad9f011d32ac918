"""Texts and pages read as their readers read them, through the program: stray NULs and controls
left out with a warning, a declaration whose bytes read cleanly in it kept, a wrong one weighed and
said, East Asian text with Latin or Cyrillic words, ISO-2022-CN, short texts of one byte a
character, short UTF-16 without a mark and UTF-32 with one, short Baltic, Esperanto and Polish
texts that another encoding reads as well, and a reading that could be another warned of. Each
table holds cases that were misread, refused or misread without a word."""

import json
import pathlib
import shutil
import tempfile
import unicodedata
import unittest

import program
from legacy_texts import READ_PARAGRAPHS, WARNINGS, encoded, import_and_export, left_out

MAIL = ("Dear all,\n\nThe meeting moves to Thursday at ten; the agenda follows below.\n"
        "Please send your notes before Wednesday, so that they can be printed.\n\nRegards,\nAnn\n")
FRENCH = "Une journée d’été au bord de la mer.\nLe café était très bon, la crème aussi.\n"


def page(text, charset=None):
    head = f'<meta charset="{charset}">' if charset else ""
    return f"<html><head>{head}<title>t</title></head><body><p>{text}</p></body></html>\n"


def paragraphs(lines, charset=None):
    return page("</p><p>".join(lines), charset)


# Messages of the system's catalogs, and the German one with an Icelandic place name.
GERMAN = ["Vollständiges Schreiben zu Remote-Helper fehlgeschlagen.", "Tálknafjarðarhreppur"]
ICELANDIC = ["Tilbúin tungumál", "Tidung, norður", "Albanska, Arbëreshë"]
ARABIC = ["الإنجليزية (الولايات المتحدة، عالمية، بمفاتيح ميتة)", "اليمين لليسار، الأسفل للأعلى"]
BULGARIAN = ["нулева операция (за съвместимост с предишни версии)",
             "руска — многоезична, реакционeрска"]
HEBREW = ["צ׳כית (ארה״ב, דבוז׳אק, תמיכה ב־UCW)", "גיליון Pyspread"]
PORTUGUESE = "Separado de largura zero no 2º nível, espaço inseparável no 3º nível"
CHINESE_QUOTES = "这个“web-application”组件缺少一个“icon”标签来指定一个有效的图标。"
KOREAN_OPTIONS = "-e와 -i 옵션을 함께 활용할 수 없습니다"
OPTIONS = ["-aオプションは-sオプションと一緒には使用できません",
           "これはおそらくデータ破損があり、リカバリのために直前のバックアップを使用しなければならない"
           "ことを意味します。"]
CREOLE = ["créole anglais de l'ïle Sea", "Veuillez vous reconnecter pour finir la mise à jour."]
MONTENEGRIN = ["nije moguće prilagoditi veličinu datoteke arhive",
               "Crnogorski (ćirilica, Z i Ž zamjenjeni)"]
TAIWANESE = ["如設為定為‘TRUE’，GtkProgress 進入活動模式，代表他可以反應程序正處於進行狀態，"
             "但無法顯示已完成的進度。此模式通常在你無法測知全部的耗費時間時使用。",
             "-t, --time DAYS 僅顯示最近 DAYS 天的 lastlog 記錄"]
NO_BETTER = "the text declares windows-1252, which reads its bytes no better"
# A Norwegian message beside a Swedish name, whose "ø" is the "ű" of Hungarian in ISO-8859-16.
NORWEGIAN = ["Komponent som skal brukes som etikett for oppføringen", "Torbjörn Granlund"]
# A Swedish message beside a foreign name, and a Danish one, whose "å" is a Slovak "ĺ" in the
# encodings of Central Europe, and a German one beside a Mexican name.
SWEDISH = ["Lishán Didán", "kan inte låsa nytt arkiv"]
MIXTEC = ["Mixtek, Yucuañe", "Zerstörte Pipe"]
DANISH = ["Ubrydeligt mellemrumstegn (ZWNJ) på andet niveau", "Justér ikke data efter lige sider"]
BRETON = ["Yezhoù Atapaskanek", "N'eus ket a-walc'h a vemor da gargañ ar restr GIF"]
KURDISH = ["Çavkaniyên-berê nîşan bide", "Nirxê wêneyê PNG ê sarkirî sifire."]
KURDISH_CAPITAL = ["Bilidiya İkonê sifire", "Erêkirina Nasnameyê",
                   "Nikare bîrekê ji TGA re veqetîne"]
ALBANIAN = ["Republika e Indonezisë", "Gjuhë uakashe", "Figurë X window"]
ALBANIAN_LETTER_WORDS = ["Kujtesë e pamjaftueshme për të ngarkuar file PNG",
                         "Nëse duhet të shfaqet kollona"]
ALBANIAN_WORDS = ["Maskë bitmap për t'u përdorur me GdkImage ose GdkPixmap", "Etiketë menuje"]
ALBANIAN_ARTICLES = ["Emri i ikonës", "Etiketa e skedës"]
WALLOON = ["Schåle del fonte", "So les deus costés", "Creyoles et pidjines, båzés sol portuguès"]
WALLOON_DECLARED = ["Republike di Guinêye Ecwåtoriåle",
                    "Po decider si ciste etikete a èn efet sol grandeu del fonte"]
HUNGARIAN = ["Maximális érték", "Portugál (brazil, nincsenek halott billentyűk)",
             "Csatolási események figyelése"]
OCCITAN = ["Error al moment d'escriure lo fichièr d'imatge",
           "Color de rèire plan jos la forma d'un objècte GdkRGBA"]
SERBIAN = ["директоријум није изнет", "Учини ЗакљСлова додатним Хипером"]
CROATIAN_QUOTE = "Naredbe ljuske koja podudara riječ„"
CZECH_PLACE = ["Kann keinen Speicher für den Name-Record allozieren", "Pardubický kraj"]
ICELANDIC_PLACE = ["Suðurnesjabær", "Zuid-Savonië", "Hoog-Pyreneeën"]
BOSNIAN_ACUTE = ["lista se mora završavati sa ´:/ '", "Da li će se kartice prikazati ili ne"]
GUESS = "the encoding of the text is not recognised: it is read as {}"


def guessed(file_name, text, codec, encoding):
    """A row of one line, `text`, in `codec`: a page of it where `file_name` is a page's, else the
    line, which is read in `encoding` with the warning that the encoding was guessed."""
    data = page(text) if file_name.endswith(".html") else text + "\n"
    return (file_name, data.encode(codec), [text], GUESS.format(encoding))


GALICIAN = ["datos xeográficos KML comprimidos", "Dirham marroquí", "Sénoufo, Sìcìté"]
NYNORSK_HYPHENATED = ("Køyr polkit sitt eksempel\u00adprogram Frobnicate\n"
                      "Eit unikt namn på handlinga\nFargen som skal brukast på oddetalsrader")
ITALIAN_SERBIAN_PLACE = ["Nišavski okrug", "l'esecuzione remota dei programmi non è gestita"]
ITALIAN_RUSSIAN_PLACE = ["Oblast' di Voronež",
                         "non è stato possibile ottenere i dati dell'ora di commit"]
ITALIAN_MEXICAN_NAME = ["coatlán, Zapoteco",
                        "Indica se il separatore è disegnato o solo lasciato vuoto"]
SWEDISH_BESIDE_NAME = ("Quechua, Eastern Apurímac\n--qt Qt-läge: generera en Qt .qm-fil\n"
                       "Knuffa in tillståndsflaggor som styr indatafilshantering")
ITALIAN_BESIDE_NAME = ['È utile eseguire "apt --fix-broken install" per correggere ciò.',
                       "Mainfränkisch"]
# A log of 1,326 bytes in CP852 whose two words with letters beyond ASCII are well-formed UTF-8 by
# chance, each an Arabic letter mark after "mezipam".
CZECH_LOG = "".join(
    ["Aktualizovat mezipaměť\n"] + [f"Polozka {n}: zaznam byl ulozen do souboru data{n}.txt\n"
                                    for n in range(1, 13)] + ["Vyprazdnit mezipaměť\n"]
    + [f"Polozka {n}: zaznam byl ulozen do souboru data{n}.txt\n" for n in range(13, 26)])


# The tables: name: (file name, bytes, the lines to find, the start of a warning of the log, or
# None for none).
def on_every_road(cases):
    """Each of `cases`, name: (text, encoding, the bytes before and after it, the lines to find, the
    start of a warning or None), as the tables below hold it: as a text, as Markdown with a
    paragraph a line, and as a page with a paragraph a line, in `encoding`, between those bytes."""
    table = {}
    for name, (text, encoding, (before, after), lines, warning) in cases.items():
        forms = {"txt": text, "md": text.replace("\n", "\n\n"),
                 "html": paragraphs(text.rstrip("\n").split("\n"))}
        for road, form in forms.items():
            table[f"{name}, {road}"] = (
                f"source.{road}", before + encoded(form, encoding) + after, lines, warning)
    return table


# Twenty lines of a mail, each with eight NULs: a tenth of it junk, in every line.
LINES = [f"Line {n}: the meeting moves to Thursday at ten, and the agenda follows."
         for n in range(1, 21)]
RUN_IN_EACH = "".join(f"{line[:30]}{chr(0) * 8}{line[30:]}\n" for line in LINES)
STREWN_IN_EACH = "".join("".join(c + ("\0" if i % 9 == 4 else "") for i, c in enumerate(line[:72]))
                         + line[72:] + "\n" for line in LINES)
RECORD = 128
THAI_LINES = "แพกเกจที่ถูกตรึง:\nกาลิมันตันกลาง\nโอริยา อาทิวาสี\n"


def in_records(text, encoding):
    """Each line of `text` in `encoding`, padded with NULs to a record of RECORD bytes."""
    return b"".join(encoded(line + "\n", encoding).ljust(RECORD, b"\0")
                    for line in text.splitlines())


STRAY_CONTROLS = on_every_road({
    "a mail with three runs of junk": (
        MAIL.replace("ten;", "ten;\0\0\x01").replace("notes", "\x1f\0\0notes").replace(
            "Regards", "\0\0\0\0Regards"), "utf-8", (b"", b""),
        ["The meeting moves to Thursday at ten; the agenda follows below.", "Regards,"],
        left_out(10)),
    # As close as the runs of random bytes, and too few for them.
    "a short mail with three runs of junk": (
        "Dear all,\n\nThe meeting moves\0\0 to Thursday at ten;\x01\x02 the agenda\0\0\0"
        " follows.\n", "utf-8", (b"", b""),
        ["The meeting moves to Thursday at ten; the agenda follows."], left_out(7)),
    "a French text padded with NULs to its block": (
        FRENCH, "cp1252", (b"", b"\0" * 400), FRENCH.splitlines(), left_out(400)),
    "a text followed by four NULs": (
        "Un texte français ici.\n", "utf-8", (b"", b"\0" * 4), ["Un texte français ici."],
        left_out(4)),
    "two NULs in a row": (
        "A line\0\0 of text.\n", "utf-8", (b"", b""), ["A line of text."], left_out(2)),
    # Short lines with dense runs, most of which is text all the same.
    "a line of 41 bytes with a run of six controls": (
        "The meeting moves to\0\0\x01\x1f\x02\x03 Thursday at ten.\n", "utf-8", (b"", b""),
        ["The meeting moves to Thursday at ten."], left_out(6)),
    "a line of 41 bytes with two runs of junk": (
        "Total:\0\0\0 42 items\x01\x01\x01 shipped today.\n", "utf-8", (b"", b""),
        ["Total: 42 items shipped today."], left_out(6)),
    "a Shift_JIS line with a run of three controls": (
        "新しいiPhoneを買いました。\0\0\x01明日は雨が降るそうです。\n", "shift_jis", (b"", b""),
        ["新しいiPhoneを買いました。明日は雨が降るそうです。"], left_out(3)),
    "a block of NULs inside": (
        "Un texte fran\u00e7ais ici.\0\0\0\0\0\0\0\0 Et l\u00e0.\n", "utf-8", (b"", b""),
        ["Un texte français ici. Et là."], left_out(8)),
    "a mail of 20 lines with a run of eight NULs in each": (
        RUN_IN_EACH, "utf-8", (b"", b""), LINES, left_out(160)),
    "a mail of 20 lines with eight NULs strewn in each": (
        STREWN_IN_EACH, "utf-8", (b"", b""), LINES, left_out(160)),
    # Read as UTF-16 by the NULs that pad it, or by a few of them at one parity of place.
    "a French text padded with NULs to a block of 4096": (
        "impossible d'allouer de la mémoire\n", "cp1252", (b"", b"\0" * 4061),
        ["impossible d'allouer de la mémoire"], left_out(4061)),
    # Of an odd length, one NUL of the padding stands after the last byte of text, as the high
    # byte of a unit, and the rest read as Hangul.
    "a Ukrainian text of KOI8-U padded with NULs to a block of 4096": (
        "Як довго прискорюватися (у мілісекундах)\n", "koi8_u", (b"", b"\0" * 4055),
        ["Як довго прискорюватися (у мілісекундах)"], left_out(4055)),
    "lines of English with runs of NULs": (
        "control \0\0file contains invalid \0\0\x11checkpoint location\n"
        "no issuer found in \x08cert\0ificate\nDefault Screenshot URL\n", "ascii", (b"", b""),
        ["control file contains invalid checkpoint location", "no issuer found in certificate",
         "Default Screenshot URL"], left_out(7)),
    # Refused as no text: the stretches before and after the one run are no stretches between two.
    "a short Latvian line with a run of junk": (
        "Apaču va\0\0\x15lodas\n", "iso8859_13", (b"", b""), ["Apaču valodas"],
        left_out(3)),
    # Controls that split a word moved the weighing to another reading.
    "a French line of ISO-8859-1 with a run of controls in a word": (
        "Mauvaise phrase secr\x08\x1e\x01\x07ète\n", "iso8859_1", (b"", b""),
        ["Mauvaise phrase secrète"], left_out(4)),
    # GB18030 reads their pairs of bytes as Han, most of them common, and a fifth of them rare.
    "Thai lines of windows-874 with runs of controls, that gb18030 reads as Han": (
        THAI_LINES.replace("ที่", "ที\0\x01\0\x07่").replace("กา", "ก\x04า"), "cp874",
        (b"", b""), THAI_LINES.splitlines(), left_out(5)),
    "a Thai line of windows-874 with runs of controls in its words": (
        "ตัวเ\x01ลขหรือช\x1e\x04\x15ื่อผิดรูปแบบหลัง (?(\n", "cp874", (b"", b""),
        ["ตัวเลขหรือชื่อผิดรูปแบบหลัง (?("], left_out(4)),
    # The shifts of the encodings of seven bits a byte, SO and SI, among other stray controls in
    # a text of eight bits a byte, shift nothing: they moved the weighing to a guess.
    "a Latvian text of ISO-8859-13 with shifts among its stray controls": (
        "Di\x17\x1e\x0f\0enu skaits, cik i\0\x06\0\0lgi atcerēties nesen lietotās datnes\n"
        "Logdaļa, ko li\x0e\x17\x14kt kolonnas galvenes pogā\n", "iso8859_13", (b"", b""),
        ["Dienu skaits, cik ilgi atcerēties nesen lietotās datnes",
         "Logdaļa, ko likt kolonnas galvenes pogā"], left_out(11)),
    # The code pages of IBM read the control 0x1C as DEL, which became U+FFFD.
    "a Czech line of code page 852 with a control that IBM reads as DEL": (
        "Jestli umožn\0\0\0\x04it výběr v\0\x1c\0íc\0e souborů\n", "cp852", (b"", b""),
        ["Jestli umožnit výběr více souborů"], left_out(8)),
})
# Records of a fixed width, most of them NULs: the text of each line is what a reader shows.
RECORDS = {
    f"{name} padded with NULs to records of {RECORD} bytes, {road}": (
        f"records.{road}", data, text.splitlines(), left_out(data.count(b"\0")))
    for name, text, encoding in [
        ("an English mail", "\n".join(LINES[:8]), "ascii"), ("a French text", FRENCH, "cp1252"),
        ("a Japanese text", "新しいiPhoneを買いました。\n明日は雨が降るそうです。\n", "shift_jis")]
    for road, data in [("txt", in_records(text, encoding)),
                       ("md", in_records(text.replace("\n", "\n\n"), encoding))]}
# Catalog messages of Korean and Japanese with a word of a Ukrainian or Russian one in them: a line
# of Hangul or kana holds no Han.
KOREAN_UKRAINIAN = "CDX 파일에 звуку 체크섬이 없습니다"
JAPANESE_RUSSIAN = "エラーをペンディングできません: подробна"
RIGHT_DECLARATIONS = {
    # The "ce" of the charset's name is no French word of the text beside its "par".
    "x-mac-ce Latvian whose charset spells a word": (
        "page.html", page("Komentāri par programmu", "x-mac-ce").encode("mac_latin2"),
        ["Komentāri par programmu"], None),
    "euc-kr with a Ukrainian word": (
        "page.html", page(KOREAN_UKRAINIAN, "euc-kr").encode("euc_kr"), [KOREAN_UKRAINIAN], None),
    "euc-kr with Latin words": (
        "page.html", page("이 프로그램은 Windows와 Linux에서 실행됩니다.", "euc-kr").encode("euc_kr"),
        ["이 프로그램은 Windows와 Linux에서 실행됩니다."], None),
    "euc-kr with a name": (
        "page.html", page("그는 Google에서 일합니다.", "euc-kr").encode("euc_kr"),
        ["그는 Google에서 일합니다."], None),
    "gb18030 with Russian": (
        "page.html", page("中文和Русский混合文本", "gb18030").encode("gb18030"),
        ["中文和Русский混合文本"], None),
    "gb18030 with a Russian word": (
        "page.html", page("俄语的你好是Привет。", "gb18030").encode("gb18030"),
        ["俄语的你好是Привет。"], None),
    "iso-8859-2 Romanian with cedillas": (
        "page.html", page("Vă rog să închideţi uşa.", "iso-8859-2").encode("iso8859_2"),
        ["Vă rog să închideţi uşa."], None),
    "gb18030 with quoted Latin words": (
        "page.html", page(CHINESE_QUOTES, "gb18030").encode("gb18030"), [CHINESE_QUOTES], None),
    "euc-kr with particles after options": (
        "page.html", page(KOREAN_OPTIONS, "euc-kr").encode("euc_kr"), [KOREAN_OPTIONS], None),
    "gb18030 with a name of two capitals": (
        "page.html", page("在PC上运行", "gb18030").encode("gb18030"), ["在PC上运行"], None),
    "euc-jp with a particle after a name of two capitals": (
        "page.html", page("PCの電源を切ってください", "euc-jp").encode("euc_jp"),
        ["PCの電源を切ってください"], None),
    "windows-1254 Turkish with an abbreviation": (
        "page.html", paragraphs(["G/Ç olanaklı", "yeni dosyaları yok sayma"], "windows-1254")
        .encode("cp1254"), ["G/Ç olanaklı"], None),
    "iso-8859-10 Icelandic with an abbreviation": (
        "page.html", page("Franska, forn (842-u.þ.b. 1400)", "iso-8859-10").encode("iso8859_10"),
        ["Franska, forn (842-u.þ.b. 1400)"], None),
    "windows-1252 French with a lone à": (
        "page.html", paragraphs(["un symbole monétaire à la fin",
                                 "échec du chargement de l'index en bitmap (corruption ?)"],
                                "windows-1252").encode("cp1252"),
        ["un symbole monétaire à la fin"], None),
    "iso-8859-15 French with a numero sign": (
        "page.html", paragraphs(["nºligne symndx/paddr", "deux opérandes."], "iso-8859-15")
        .encode("iso8859_15"), ["nºligne symndx/paddr"], None),
    "iso-8859-10 Icelandic with an Albanian name": (
        "page.html", paragraphs(ICELANDIC, "iso-8859-10").encode("iso8859_10"), ICELANDIC, None),
    "iso-8859-6 Arabic with commas": (
        "page.html", paragraphs(ARABIC, "iso-8859-6").encode("iso8859_6"), ARABIC, None),
    # KOI8-R's "ки rien", a Cyrillic word amid French, raises the doubt; the warning names the
    # reading that a reader would take, Mac Roman's "À… rien".
    "mac roman French under a declaration of windows-1252, that koi8-r doubts": (
        "page.html", page("À… rien et rien!", "windows-1252").encode("mac_roman"),
        ["ËÉ rien et rien!"],
        "the text declares windows-1252, and its bytes read as well as macintosh"),
    "windows-1252 Spanish that the detector reads as iso-8859-10": (
        "page.html", page("El niño juega.", "windows-1252").encode("cp1252"), ["El niño juega."],
        "the text declares windows-1252, and its bytes read as well as iso-8859-10"),
    "x-mac-cyrillic Bulgarian with a Latin e": (
        "page.html", paragraphs(BULGARIAN, "x-mac-cyrillic").encode("mac_cyrillic"), BULGARIAN,
        None),
    "iso-8859-1 German with an Icelandic name": (
        "page.html", paragraphs(GERMAN, "iso-8859-1").encode("latin-1"), GERMAN,
        "the text declares windows-1252, which reads its bytes no better"),
    "windows-1252 Swedish beside a foreign name, that iso-8859-2 reads with a Slovak letter": (
        "page.html", paragraphs(SWEDISH, "windows-1252").encode("cp1252"), SWEDISH,
        "the text declares windows-1252, and its bytes read as well as iso-8859-2"),
    # The syllabic l of Slovak ends no word: the "på" of windows-1250 is no Slovak "pĺ".
    "windows-1252 Danish that windows-1250 reads with a Slovak letter at the end of a word": (
        "page.html", paragraphs(DANISH, "windows-1252").encode("cp1252"), DANISH, None),
    "iso-8859-1 German beside a Mexican name, that windows-874 reads with Thai digits": (
        "page.html", paragraphs(MIXTEC, "iso-8859-1").encode("latin-1"), MIXTEC,
        "the text declares windows-1252, which reads its bytes no better"),
    "iso-8859-1 Norwegian beside a Swedish name, that iso-8859-16 reads as Hungarian": (
        "page.html", paragraphs(NORWEGIAN, "iso-8859-1").encode("latin-1"), NORWEGIAN, NO_BETTER),
    "iso-8859-4 Latvian with a letter of a foreign name that no language here writes": (
        "page.html", page("Lepča (Rōng)", "iso-8859-4").encode("iso8859_4"), ["Lepča (Rōng)"],
        None),
    "windows-1252 French whose tâche iso-8859-13 reads as Latvian": (
        "page.html", page("traitement de la tâche", "windows-1252").encode("cp1252"),
        ["traitement de la tâche"], NO_BETTER),
    "windows-1252 German naming Arbëreshë, which iso-8859-13 reads as Lithuanian": (
        "page.html", page("Arbëreshë Albanisch", "windows-1252").encode("cp1252"),
        ["Arbëreshë Albanisch"], NO_BETTER),
    "iso-8859-1 French whose être windows-1250 reads with a Polish ę that starts a word": (
        "page.html", page("la valeur « x » doit être positive", "iso-8859-1").encode("latin-1"),
        ["la valeur « x » doit être positive"], NO_BETTER),
    "windows-1252 Portuguese with an eth that windows-1250 reads as Vietnamese": (
        "page.html", paragraphs(["O ficheiro não existe", "Teclado vietnamita (AÐERTY)"],
                                "windows-1252").encode("cp1252"),
        ["O ficheiro não existe", "Teclado vietnamita (AÐERTY)"],
        "the text declares windows-1252, and its bytes read as well as windows-1250"),
    # An abbreviation in capitals, which the detector's ISO-8859-3 reads as the lowercase "żżż" of
    # Maltese: no swap of cases, but another alphabet.
    "iso-8859-5 Ukrainian with an abbreviation that iso-8859-3 reads in lowercase": (
        "page.html", page("ППП Neo-Geo Pocket", "iso-8859-5").encode("iso8859_5"),
        ["ППП Neo-Geo Pocket"], None),
    # Code page 855 reads it so too, and ISO-8859-5 as a lowercase "ннн", which no text writes.
    "ibm855 Ukrainian with an abbreviation that iso-8859-5 reads in lowercase": (
        "page.html", page("ППП Nintendo", "ibm855").encode("cp855"), ["ППП Nintendo"], None),
    # A capital inside a word, which windows-1253 and windows-1255 read as Greek and Hebrew letters,
    # after a double dagger that starts a word, as no word starts: no reading reads it as well.
    "x-mac-cyrillic Serbian with a capital inside a word, that windows-1255 reads as Hebrew": (
        "page.html", paragraphs(SERBIAN, "x-mac-cyrillic").encode("mac_cyrillic"), SERBIAN, None),
    # A quotation that opens right after a word, which EUC-JP reads as a Han character.
    "iso-8859-16 Croatian with a quotation mark after a word, that euc-jp reads as Han": (
        "page.html", page(CROATIAN_QUOTE, "iso-8859-16").encode("iso8859_16"), [CROATIAN_QUOTE],
        "the text declares iso-8859-16, and its bytes read as well as euc-jp"),
    # A spacing acute accent as a quotation mark, which Mac Roman reads as a yen sign, and the "š"
    # and "ć" as an "ö" and an "Ê".
    "windows-1250 Bosnian with an acute accent apart, that mac roman reads": (
        "page.html", paragraphs(BOSNIAN_ACUTE, "windows-1250").encode("cp1250"), BOSNIAN_ACUTE,
        None),
    # Letters of one language that another reading reads as signs or letters of another script;
    # the warning names the detector's guess.
    **{f"{declared} {language} that {rival} reads {how}": (
        "page.html", paragraphs(lines, declared).encode(encoding), lines,
        f"the text declares windows-1252, and its bytes read as well as {guess}")
       for declared, encoding, language, rival, how, guess, lines in [
           ("iso-8859-1", "latin-1", "Norwegian", "ibm866", "with a degree sign for its ø",
            "ibm852", ["Pakkelagerfila er øydelagd"]),
           ("iso-8859-1", "latin-1", "Irish", "x-mac-cyrillic", "with an ellipsis for its É",
            "mac-centraleurope", ["Éigiptis (Cianaosta)"]),
           ("windows-1252", "cp1252", "Norwegian", "iso-8859-7", "with a Greek ε for its å",
            "iso-8859-7", ["Klarte ikke å starte «c-ares»-kanal"])]},
    "iso-8859-13 Estonian with an ending after capitals, that Mac Central European reads as "
    "quotation marks": (
        "page.html", page("Loo antud NIMEga ja TÜÜPi seadmefail.", "iso-8859-13")
        .encode("iso8859_13"), ["Loo antud NIMEga ja TÜÜPi seadmefail."], None),
    "iso-2022-jp-2 Korean under a declared iso-2022-jp": (
        "page.html", page("日本語と한국어のテキスト", "iso-2022-jp").encode("iso2022_jp_2"),
        ["日本語と한국어のテキスト"], None),
    "iso-2022-cn": (
        "page.html", encoded(page("请检查是否安装了软件包。", "iso-2022-cn"), "ISO-2022-CN"),
        ["请检查是否安装了软件包。"], None),
    # GB18030 reads them as Han that none of its texts writes commonly, and fits them better, as
    # the Latin letters glued to the katakana count against Shift_JIS.
    "shift_jis with options glued to katakana": (
        "page.html", paragraphs(OPTIONS, "shift_jis").encode("shift_jis"), OPTIONS, None),
    # VISCII reads nearly any bytes as Vietnamese letters, these flawlessly, where the declared
    # reading counts a letter against its language; but as words that are no syllables of
    # Vietnamese, so that it is no reading to doubt the declaration for.
    **{f"{declared} {language} that viscii reads as Vietnamese": (
        "page.html", paragraphs(lines, declared).encode(encoding), lines, None)
       for declared, encoding, language, lines in [
           ("iso-8859-15", "iso8859_15", "French", CREOLE),
           ("windows-1250", "cp1250", "Croatian", MONTENEGRIN)]},
}
DECLARED = "the text declares {}, but its bytes read better as {}: they are read so"
WRONG_DECLARATIONS = {
    "shift_jis under windows-1252": (
        "page.html", page("新しいiPhoneを買いました。", "windows-1252").encode("shift_jis"),
        ["新しいiPhoneを買いました。"], DECLARED.format("windows-1252", "shift_jis")),
    "euc-kr under windows-1252": (
        "page.html", page("Python과 Java를 배우고 있습니다.", "windows-1252").encode("euc_kr"),
        ["Python과 Java를 배우고 있습니다."], DECLARED.format("windows-1252", "windows-949")),
    "big5 under windows-1252": (
        "page.html", page("他在Apple公司上班。", "windows-1252").encode("big5"),
        ["他在Apple公司上班。"], DECLARED.format("windows-1252", "big5")),
    "gbk with a Latin word under windows-1252": (
        "page.html", page("我们使用Linux和Python开发软件。", "windows-1252").encode("gbk"),
        ["我们使用Linux和Python开发软件。"], DECLARED.format("windows-1252", "gb18030")),
    "euc-jp with Latin words under windows-1252": (
        "page.html", page("WindowsとLinuxで動きます。", "windows-1252").encode("euc_jp"),
        ["WindowsとLinuxで動きます。"], DECLARED.format("windows-1252", "euc-jp")),
    "koi8-r under windows-1251": (
        "page.html", page("Вчера вечером мы долго гуляли по набережной.", "windows-1251")
        .encode("koi8_r"), ["Вчера вечером мы долго гуляли по набережной."],
        DECLARED.format("windows-1251", "koi8-r")),
    "windows-1251 under koi8-r": (
        "page.html", page("Вчера вечером мы долго гуляли по набережной.", "koi8-r")
        .encode("cp1251"), ["Вчера вечером мы долго гуляли по набережной."],
        DECLARED.format("koi8-r", "windows-1251")),
    # Lowercase, as messages are written, each reads in the other as capitals, and a word in
    # capitals among them as one in lowercase.
    **{f"{case} {encoding} under {declared}": (
        "page.html", page(text, declared).encode(codec), [text],
        DECLARED.format(declared, encoding))
       for case, encoding, codec, declared, text in [
           ("lowercase", "koi8-r", "koi8_r", "windows-1251",
            "не удалось записать в стандартный выходной поток"),
           ("lowercase", "windows-1251", "cp1251", "koi8-r",
            "короткое описание содержимого данных"),
           ("lowercase with a word in capitals", "koi8-r", "koi8_r", "windows-1251",
            "резервно копие с това НОМЕРИРАНЕ Lev преди изтриване"),
           ("lowercase with a word in capitals", "windows-1251", "cp1251", "koi8-r",
            "файловете с разлики да са с контекст с такъв БРОЙ редове")]},
    "code page 852 under windows-1252": (
        "page.html", page("Rôttanak Kiri", "windows-1252").encode("cp852"), ["Rôttanak Kiri"],
        DECLARED.format("windows-1252", "ibm852")),
    "windows-1250 with one letter under windows-1252": (
        "page.html", page("Datoteka ključa PGP", "windows-1252").encode("cp1250"),
        ["Datoteka ključa PGP"], DECLARED.format("windows-1252", "windows-1250")),
    "big5 that the detector names gb18030 under windows-1252": (
        "page.html", paragraphs(TAIWANESE, "windows-1252").encode("big5"), TAIWANESE,
        DECLARED.format("windows-1252", "big5")),
    "koi8-u under windows-1252": (
        "page.html", page("Перевизначити каталог виведення піктограм", "windows-1252")
        .encode("koi8_u"), ["Перевизначити каталог виведення піктограм"],
        DECLARED.format("windows-1252", "koi8-u")),
    "x-mac-cyrillic under windows-1252": (
        "page.html", page("Потребителското име е твърде дълго за протокола SOCKSv4",
                          "windows-1252").encode("mac_cyrillic"),
        ["Потребителското име е твърде дълго за протокола SOCKSv4"],
        DECLARED.format("windows-1252", "mac-cyrillic")),
    # GB18030 reads its syllables as the commonest Han, about half of them common in Chinese.
    "euc-kr under gb18030": (
        "page.html", page("지정한 노트 오브젝트를 재사용하고 편집합니다", "gb18030").encode("euc_kr"),
        ["지정한 노트 오브젝트를 재사용하고 편집합니다"], DECLARED.format("gb18030", "windows-949")),
    "gb18030 under big5": (
        "page.html", page("我们在北京工作和学习。", "big5").encode("gb18030"),
        ["我们在北京工作和学习。"], DECLARED.format("big5", "gb18030")),
}
UNDECLARED = on_every_road({
    "euc-kr with a Latin word": (
        "이 프로그램은 Windows에서 실행됩니다.\n", "euc_kr", (b"", b""),
        ["이 프로그램은 Windows에서 실행됩니다."], None),
    "euc-kr with a name": (
        "우리는 Zoom을 사용합니다.\n", "euc_kr", (b"", b""), ["우리는 Zoom을 사용합니다."], None),
    "gb18030 with a Russian word": (
        "俄语的你好是Привет。\n", "gb18030", (b"", b""), ["俄语的你好是Привет。"], None),
    "gb18030 with Russian": (
        "中文和Русский混合文本\n", "gb18030", (b"", b""), ["中文和Русский混合文本"], None),
    "euc-kr with a Ukrainian word": (
        KOREAN_UKRAINIAN + "\n", "euc_kr", (b"", b""), [KOREAN_UKRAINIAN], None),
    "euc-jp of kana with a Russian word": (
        JAPANESE_RUSSIAN + "\n", "euc_jp", (b"", b""), [JAPANESE_RUSSIAN], None),
    "shift_jis with a Latin word": (
        "新しいiPhoneを買いました。\n", "shift_jis", (b"", b""), ["新しいiPhoneを買いました。"],
        None),
    "gb18030 with a quoted Latin letter": (
        "“s”命令的数值选项不能为零\n", "gb18030", (b"", b""), ["“s”命令的数值选项不能为零"], None),
    "tis-620 Thai with Latin words": (
        "โปรแกรมนี้ทำงานบน Windows และ Linux\n", "tis_620", (b"", b""),
        ["โปรแกรมนี้ทำงานบน Windows และ Linux"], None),
    # The detector names TIS-620; windows-1256 reads its letters as Arabic as well.
    "short tis-620 Thai": ("ภาษาไทย\n", "tis_620", (b"", b""), ["ภาษาไทย"], None),
    "gb18030 with quoted Latin words": (
        CHINESE_QUOTES + "\n", "gb18030", (b"", b""), [CHINESE_QUOTES], None),
    "euc-kr with particles after options": (
        KOREAN_OPTIONS + "\n", "euc_kr", (b"", b""), [KOREAN_OPTIONS], None),
    "gb18030 whose bytes are mostly well-formed UTF-8": (
        "rmtlseek 未停在记录边界处\n", "gb18030", (b"", b""), ["rmtlseek 未停在记录边界处"], None),
    "iso-2022-cn": (
        "请检查是否安装了软件包。\n", "ISO-2022-CN", (b"", b""), ["请检查是否安装了软件包。"], None),
    # Names of two capitals glued to Han, and particles in hiragana after them.
    "shift_jis with a particle after a name of two capitals": (
        "OSの設定\n", "shift_jis", (b"", b""), ["OSの設定"], None),
    "euc-jp with a particle after a name of two capitals": (
        "PCの電源を切ってください\n", "euc_jp", (b"", b""), ["PCの電源を切ってください"], None),
    "gb18030 with a name of two capitals": (
        "OS版本太旧\n", "gb18030", (b"", b""), ["OS版本太旧"], None),
    "big5 with a name of two capitals": (
        "請輸入ID號碼\n", "big5", (b"", b""), ["請輸入ID號碼"], None),
    # A word in katakana after a capital alone, which Windows-874 read as Thai.
    "euc-jp with katakana after a capital": (
        "Tシャツを買った\n", "euc_jp", (b"", b""), ["Tシャツを買った"], None),
    # Words of other languages with their letters beyond ASCII, which the letter rows write.
    "euc-kr with a Turkish word": (
        "quietly 파싱한 커밋이 hizalamalı 없습니다.\n", "euc_kr", (b"", b""),
        ["quietly 파싱한 커밋이 hizalamalı 없습니다."], None),
    "euc-kr with a Danish name": (
        "파일 Ærø 에서 찾을 수 없습니다\n", "euc_kr", (b"", b""), ["파일 Ærø 에서 찾을 수 없습니다"], None),
    "gb18030 with a Turkish word": (
        "uid günden用户帐号的新\n", "gb18030", (b"", b""), ["uid günden用户帐号的新"], None),
    "gb18030 with a French word": (
        "请选择 Café 的菜单\n", "gb18030", (b"", b""), ["请选择 Café 的菜单"], None),
    "euc-jp with a German word": (
        "Straßeの住所を入力してください\n", "euc_jp", (b"", b""), ["Straßeの住所を入力してください"],
        None),
    # Names whose accent stands right before their last letters, glued to Han.
    "gb18030 with a Spanish name glued to Han": (
        "请联系Martín先生\n", "gb18030", (b"", b""), ["请联系Martín先生"], None),
    "gb18030 with a Spanish place glued to Han": (
        "智利Valparaíso港口\n", "gb18030", (b"", b""), ["智利Valparaíso港口"], None),
    "euc-jp with a Spanish name glued to Han": (
        "Ramón氏の文書\n", "euc_jp", (b"", b""), ["Ramón氏の文書"], None),
    # Two Latin words joined by a conjunction.
    "gb18030 with a conjunction between two Latin words": (
        "我学习Python和Java编程\n", "gb18030", (b"", b""), ["我学习Python和Java编程"], None),
    "big5 with a conjunction between two Latin words": (
        "我學習Python和Java程式\n", "big5", (b"", b""), ["我學習Python和Java程式"], None),
    "iso-2022-jp-2 with Korean": (
        "日本語と한국어のテキスト\n", "iso2022_jp_2", (b"", b""), ["日本語と한국어のテキスト"], None),
    # Code page 855, which the detector seldom names for a short text: windows-1252 read it as
    # Latin letters and signs, GB18030 as Han, and Mac Cyrillic reads its letters as signs right
    # after letters ("и÷–Кг К" for "Уоліс і", "”Кге÷" for "Місто").
    **{f"ibm855 {language}": ("\n".join(lines) + "\n", "cp855", (b"", b""), lines, None)
       for language, lines in [
           ("Belarusian", ["Табліца тэгаў"]),
           ("Belarusian of a name", ["Вадзі-эль-Хаят", "спіс укладак старонкі"]),
           ("Bulgarian", ["Минимална дължина на ключа", "Грешка при запис в сваления файл."]),
           ("Macedonian", ["Намали ја јачината на звукот"]),
           ("Belarusian that mac-cyrillic reads with a division sign", ["Уоліс і Футуна"]),
           ("Ukrainian that mac-cyrillic reads with a division sign", ["Місто Юрмала"])]},
    # Windows-1251 read their "і" as a "ґ" after consonants, and their capitals before
    # consonants as letters of Serbian ("намґбґйська", "Ћбразец", "Љнопка").
    **{f"mac-cyrillic {language}": ("\n".join(lines) + "\n", "mac_cyrillic", (b"", b""), lines, None)
       for language, lines in [
           ("Ukrainian", ["намібійська мова жестів"]),
           ("Belarusian", ["прапушчана назва фільтра"]),
           ("Russian", ["Образец линии сетки", "Архив Parchive"]),
           ("Ukrainian with a capital", ["Кнопка руху назад"])]},
    # Code page 855 reads its "о" as a guillemet that closes no quotation ("ђсце«").
    "ibm866 Russian": ("Аудио Commodore 64\n", "cp866", (b"", b""), ["Аудио Commodore 64"], None),
})
SHORT = {
    **{f"windows-1254 Kurdish with the dotted capital of Turkish, {road}": (
        name, (paragraphs(KURDISH_CAPITAL) if name.endswith("html")
               else "\n".join(KURDISH_CAPITAL) + "\n").encode("cp1254"), KURDISH_CAPITAL, None)
       for road, name in [("text", "text.txt"), ("page", "page.html")]},
    "windows-1252 Portuguese with ordinals": (
        "text.txt", (PORTUGUESE + "\n").encode("cp1252"), [PORTUGUESE], None),
    "iso-8859-1 German with an Icelandic name": (
        "page.html", paragraphs(GERMAN).encode("latin-1"), GERMAN, GUESS.format("windows-1252")),
    "iso-8859-6 Arabic with commas": (
        "text.txt", ("\n".join(ARABIC) + "\n").encode("iso8859_6"), ARABIC, None),
    "mac-cyrillic Bulgarian with a dash": (
        "text.txt", ("\n".join(BULGARIAN) + "\n").encode("mac_cyrillic"), BULGARIAN,
        GUESS.format("mac-cyrillic")),
    # ISO-8859-13 reads their letters as those of Latvian or Lithuanian, beside a "ch" or an "sh"
    # that neither writes.
    "windows-1252 French whose tâche iso-8859-13 reads as Latvian": guessed(
        "text.txt", "traitement de la tâche", "cp1252", "windows-1252"),
    "windows-1252 German naming Arbëreshë, which iso-8859-13 reads as Lithuanian": guessed(
        "text.md", "Arbëreshë Albanisch", "cp1252", "windows-1252"),
    # Windows-1252 reads its "ő" as the "õ" that Portuguese writes before an "e" alone.
    "iso-8859-2 Hungarian whose ő windows-1252 reads as a Portuguese letter": guessed(
        "text.txt", "A helyi erőforrás-foglalás meghiúsult", "iso8859_2", "windows-1250"),
    # Windows-874 reads them as Thai vowels written before a consonant with none after them.
    "ibm855 Serbian that windows-874 reads as Thai": (
        "text.txt", "Сирова слика\n".encode("cp855"), ["Сирова слика"], None),
    "windows-1255 Hebrew with geresh and gershayim": (
        "text.txt", ("\n".join(HEBREW) + "\n").encode("cp1255"), HEBREW, None),
    # Their pairs of bytes read as Han in EUC-JP and Big5, few of them common.
    "tis-620 Thai of two words": guessed("text.txt", "สวัสดีครับ", "tis_620", "windows-874"),
    "tis-620 Thai of two words with a space": guessed(
        "page.html", "ผู้ใช้ รหัสผ่าน", "tis_620", "windows-874"),
    # GB18030 and EUC-JP read them so too, most of their Han common, but a fifth of them or more
    # rare, where a text of Han holds few rare ones.
    "windows-874 Thai lines that gb18030 reads as Han": (
        "text.txt", THAI_LINES.encode("cp874"), THAI_LINES.splitlines(),
        GUESS.format("windows-874")),
    "tis-620 Thai that gb18030 reads as Han": guessed(
        "page.html", "บรรทัดคำสั่ง", "tis_620", "windows-874"),
    "windows-874 Thai of a name that gb18030 reads as Han": guessed(
        "text.md", "นิวแฮมป์เชียร์", "cp874", "windows-874"),
    "windows-874 Thai that euc-jp reads as Han": guessed(
        "text.txt", "ต้นฉบับโปรแกรม", "cp874", "windows-874"),
    # ISO-8859-4 reads the "ē" of Latvian in ISO-8859-13 and windows-1257 as the "į" of
    # Lithuanian, which stands inside a word after the "e" of a prefix or before a "j", "s", "š",
    # "z" or "ž" alone ("Meklį pįc" for "Meklē pēc").
    **{f"{label} Latvian that iso-8859-4 reads with a Lithuanian į inside words": guessed(
        name, "Meklē pēc datnes", codec, "iso-8859-13")
       for label, codec, name in [("iso-8859-13", "iso8859_13", "text.txt"),
                                  ("windows-1257", "cp1257", "page.html")]},
    "iso-8859-13 Latvian of two lines that iso-8859-4 reads with a Lithuanian į inside words": (
        "text.md", "Ziemsvētku sala\n\nMeklē pēc datnes\n".encode("iso8859_13"),
        ["Ziemsvētku sala", "Meklē pēc datnes"], None),
    # Windows-1254 reads their "ŭ" after a vowel as the dotless i of Turkish, which stands after
    # none.
    "iso-8859-3 Esperanto of a name with a ŭ after a vowel": guessed(
        "text.txt", "Insuloj Kontraŭventaj", "iso8859_3", "iso-8859-3"),
    "iso-8859-3 Esperanto with a ŭ after a vowel": guessed(
        "page.html", "Vi devas elekti almenaŭ unu ŝlosilon.", "iso8859_3", "iso-8859-3"),
    # Windows-1252 reads their "ć" after a vowel as a Danish "æ", which Danish writes after none.
    "windows-1250 Croatian with a name": guessed(
        "text.txt", "Ivo Petrović", "cp1250", "windows-1250"),
    "iso-8859-2 Croatian with one letter": guessed(
        "page.html", "Hvala lijepa, vidimo se sutra ujutro kod kuće.", "iso8859_2", "windows-1250"),
    # Danish writes its "æ" at the start of a word before no vowel.
    "windows-1250 Croatian with a word that starts with its letter": guessed(
        "text.txt", "ćevapi", "cp1250", "windows-1250"),
    "iso-8859-2 Croatian with a word that starts with its letter": guessed(
        "page.html", "Jeli smo ćevapi u gradu.", "iso8859_2", "windows-1250"),
    # Croatian writes its "ć" after a "k" or a "p" too, where Polish, whose letters windows-1250
    # reads as well, writes it after neither; ISO-8859-3 reads them as Esperanto "kĉi" and "Opĉi".
    "iso-8859-2 Croatian whose letter follows a k": guessed(
        "text.txt", "Moja kći i njezina kćeri.", "iso8859_2", "windows-1250"),
    "iso-8859-2 Croatian whose letter follows a p": guessed(
        "page.html", "Opći podaci", "iso8859_2", "windows-1250"),
    "windows-1250 Slovenian with one letter": guessed(
        "text.txt", "Datoteka ključa PGP", "cp1250", "windows-1250"),
    # The detector names ISO-8859-3, Mac Central European and ISO-8859-10 for these, which read
    # them as Esperanto, Czech and Lithuanian letters in places where those languages write them.
    "windows-1252 Danish with an ae": guessed(
        "text.txt", "vis variablene der optræder i SKAL-FORMAT", "cp1252", "windows-1252"),
    "windows-1252 Italian with a final u": guessed(
        "text.md", "voce di menù di spunta", "cp1252", "windows-1252"),
    "windows-1252 Italian with a final i": guessed(
        "page.html", "impossibile gestire push così grandi", "cp1252", "windows-1252"),
    # German writes its "ä" and "ö" right after the prefixes "be" and "ge", Swedish right after the
    # "o" that negates a word; Mac Central European and CP852 read them as a Czech "š" and a Polish
    # "ń", which the detector names.
    "windows-1252 German with a prefix before its letter": guessed(
        "text.txt", "Die Datei wurde geändert.", "cp1252", "windows-1252"),
    "iso-8859-1 German with a prefix before its letter": (
        "page.html", page("Vererbung einer Partition kann nicht geändert werden", "iso-8859-1")
        .encode("latin-1"), ["Vererbung einer Partition kann nicht geändert werden"],
        "the text declares windows-1252, and its bytes read as well as mac-centraleurope"),
    "windows-1252 Swedish with a prefix before its letter": guessed(
        "text.md", "Oändlig loop upptäcktes", "cp1252", "windows-1252"),
    # The "før" and "på" of Norwegian and Swedish in Mac Roman, which windows-1250 and CP852 read
    # as "fżr" and "pî".
    "mac roman Norwegian whose words beyond ASCII name it, which windows-1250 reads as Polish": (
        "text.txt", "Pause før undermenyene i en menylinje vises\nantall sløyfer\n"
        .encode("mac_roman"), ["Pause før undermenyene i en menylinje vises", "antall sløyfer"],
        GUESS.format("macintosh")),
    "mac roman Swedish whose words beyond ASCII name it, which CP852 reads otherwise": guessed(
        "text.txt", "Utrymme som infogas vid kanterna på ikonvyn", "mac_roman", "macintosh"),
    # The "ú" of Spanish and Catalan in Mac Roman, which windows-1250 reads as a Polish "ś" after a
    # consonant or before one that Polish writes no "ś" beside ("Nśmero", "d'śs"); Mac Central
    # European reads it so too.
    **{f"mac roman {language} whose ú windows-1250 reads as a Polish ś {place}": (
        "text.txt", f"{line}\n".encode("mac_roman"), [line], GUESS.format("mac-centraleurope"))
       for language, place, line in [
           ("Spanish", "after an n", "Número de argumentos incorrecto"),
           ("Catalan", "before an s", "Forma d'ús: logoutd")]},
    # Polish in ISO-8859-13, whose "ś" and "ć" windows-1252 reads as a Spanish "ú" and a
    # Portuguese "ã"; and the "æ" of Faroese beside a "v", which Polish does not write.
    "iso-8859-13 Polish that windows-1252 reads as Portuguese": (
        "text.txt", "Wartość minimalna\nDomyślna wysokość okna\n".encode("iso8859_13"),
        ["Wartość minimalna", "Domyślna wysokość okna"], GUESS.format("iso-8859-13")),
    "windows-1252 Faroese that iso-8859-13 reads as Polish": guessed(
        "text.txt", "Glade verkætlan", "cp1252", "windows-1252"),
    # Breton writes "ñ" at the end of a word and "ù" in its "où" of the plural; ISO-8859-13 reads
    # them as the "ń" and "ł" of Polish.
    "windows-1252 Breton that iso-8859-13 reads as Polish": (
        "text.txt", ("\n".join(BRETON) + "\n").encode("cp1252"), BRETON,
        GUESS.format("windows-1252")),
    "iso-8859-14 Breton that iso-8859-13 reads as Polish": (
        "text.md", "Skrammañ dre ziouer\n\nYezhoù Frizek ar gwalarn\n".encode("iso8859_14"),
        ["Skrammañ dre ziouer", "Yezhoù Frizek ar gwalarn"], GUESS.format("windows-1252")),
    # Kurdish writes "ê" beside the "ş" of Turkish, which windows-1252 reads as a thorn and
    # windows-1256 as a mark of direction inside a word.
    "windows-1254 Kurdish that windows-1252 reads with a thorn": (
        "text.txt", ("\n".join(KURDISH) + "\n").encode("cp1254"), KURDISH, None),
    "iso-8859-9 Kurdish that windows-1256 reads with a mark of direction inside a word": (
        "page.html", paragraphs(["Nîşankirina ji rastê ber bi çepê ya RLM", "Rengê zemînê"])
        .encode("iso8859_9"), ["Nîşankirina ji rastê ber bi çepê ya RLM", "Rengê zemînê"], None),
    # Albanian writes "ë" where ISO-8859-13 reads the "ė" of Lithuanian, but Lithuanian writes no
    # "gj", "dh" or "ll" in a word.
    "windows-1250 Albanian that iso-8859-13 reads as Lithuanian": (
        "text.txt", ("\n".join(ALBANIAN) + "\n").encode("cp1250"), ALBANIAN,
        GUESS.format("windows-1252")),
    # Nor does it write the "me" ("with") and "ose" ("or") of Albanian.
    "iso-8859-1 Albanian declared whose words name it, which iso-8859-13 reads as Lithuanian": (
        "page.html", paragraphs(ALBANIAN_WORDS, "iso-8859-1").encode("iso8859_1"), ALBANIAN_WORDS,
        "the text declares windows-1252, and its bytes read as well as iso-8859-13"),
    # Its commonest words hold an "ë" ("të", "për", "nëse"), which ISO-8859-13 reads otherwise.
    "iso-8859-1 Albanian whose words beyond ASCII name it, which iso-8859-13 reads as Lithuanian": (
        "text.txt", ("\n".join(ALBANIAN_LETTER_WORDS) + "\n").encode("iso8859_1"),
        ALBANIAN_LETTER_WORDS, GUESS.format("windows-1252")),
    "iso-8859-1 Albanian declared whose words beyond ASCII name it": (
        "page.html", paragraphs(["Flag e debug të GTK+ për tu caktuar"], "iso-8859-1")
        .encode("iso8859_1"), ["Flag e debug të GTK+ për tu caktuar"],
        "the text declares windows-1252, and its bytes read as well as iso-8859-13"),
    # Nor does it write an "e" or "i" alone, where Albanian writes its articles.
    "iso-8859-1 Albanian whose articles iso-8859-13 reads beside Lithuanian letters": (
        "text.txt", ("\n".join(ALBANIAN_ARTICLES) + "\n").encode("iso8859_1"), ALBANIAN_ARTICLES,
        GUESS.format("windows-1252")),
    "iso-8859-1 Albanian declared whose article iso-8859-13 reads beside a Lithuanian letter": (
        "page.html", paragraphs(ALBANIAN_ARTICLES[:1], "iso-8859-1").encode("iso8859_1"),
        ALBANIAN_ARTICLES[:1], "the text declares windows-1252, and its bytes read as well as "
        "iso-8859-13"),
    "windows-1250 Albanian whose article iso-8859-13 reads beside a Lithuanian letter": guessed(
        "text.md", "Figurat e këtij lloji nuk suportohen", "cp1250", "windows-1252"),
    "iso-8859-1 Albanian declared that iso-8859-13 reads as Lithuanian": (
        "page.html", paragraphs(["Faqja aktuale në dokument", "Hollësitë e punës"], "iso-8859-1")
        .encode("iso8859_1"), ["Faqja aktuale në dokument", "Hollësitë e punës"], NO_BETTER),
    # Letters that two encodings read as two languages' letters alike, the "ê" of Afrikaans and
    # the "ę" of Polish, the "ñ" of Breton and the "ń" of Polish, the "ò" and "è" of Catalan and
    # the "ň" and "č" of Czech, where the words around them name the language.
    "windows-1252 Afrikaans that windows-1250 reads as Polish": (
        "text.txt", "Kon nie die lêer kies nie\nRou skyfbeeldlêer\n".encode("cp1252"),
        ["Kon nie die lêer kies nie", "Rou skyfbeeldlêer"], GUESS.format("windows-1252")),
    "iso-8859-1 Afrikaans declared that windows-1250 reads as Polish": (
        "page.html", paragraphs(["Kon nie die lêer kies nie", "Rou skyfbeeldlêer"], "iso-8859-1")
        .encode("iso8859_1"), ["Kon nie die lêer kies nie", "Rou skyfbeeldlêer"], NO_BETTER),
    "iso-8859-1 Breton declared that iso-8859-13 reads as Polish": (
        "page.html", paragraphs(["Fazi en ur zigeriñ ur restr padennek",
                                 "Kargañ molladoù GTK+ ouzhpenn"], "iso-8859-1").encode("iso8859_1"),
        ["Fazi en ur zigeriñ ur restr padennek", "Kargañ molladoù GTK+ ouzhpenn"],
        "the text declares windows-1252, and its bytes read as well as iso-8859-13"),
    # Occitan and Walloon write the "è" and "ò" of Catalan, the "å" of Swedish and the "î" and "ê"
    # of French beside each other, which windows-1250, ISO-8859-2 and CP852 read as the "č", "ň",
    # "ĺ" and "ţ" of other languages.
    "windows-1252 Walloon that iso-8859-2 reads as Slovak": (
        "text.txt", ("\n".join(WALLOON) + "\n").encode("cp1252"), WALLOON,
        GUESS.format("windows-1252")),
    # CP852 reads its "ê" as the syllabic "ŕ" of Slovak, which stands before no vowel
    # ("Guinŕye"), and reads it no longer as well.
    "iso-8859-1 Walloon declared that cp852 reads otherwise": (
        "page.html", paragraphs(WALLOON_DECLARED, "iso-8859-1").encode("iso8859_1"),
        WALLOON_DECLARED, None),
    "iso-8859-1 Occitan declared that windows-1250 reads as Czech": (
        "page.html", paragraphs(OCCITAN, "iso-8859-1").encode("iso8859_1"), OCCITAN,
        "the text declares windows-1252, and its bytes read as well as"),
    # Polish and Lithuanian write their nasal vowels, and Polish its "ń" and "ś", before no
    # vowel, where the "ê" of Afrikaans, which windows-1250 reads as an "ę", stands in many a word.
    "iso-8859-1 Afrikaans declared that windows-1250 reads with a nasal vowel before a vowel": (
        "page.html", paragraphs(["Ongeldige lêernaam"], "iso-8859-1").encode("iso8859_1"),
        ["Ongeldige lêernaam"], NO_BETTER),
    "windows-1252 Afrikaans that windows-1250 reads with a nasal vowel before a vowel": (
        "text.txt", "Tik 'n lêernaam\nAmiga-skyfbeeldlêer\n".encode("cp1252"),
        ["Tik 'n lêernaam", "Amiga-skyfbeeldlêer"], GUESS.format("windows-1252")),
    # Turkish writes its soft g before a vowel or a consonant of few, where the eth of Icelandic,
    # which windows-1254 reads as one, stands before any ("Lýðveldið", "Suðvestur").
    "windows-1252 Icelandic declared that windows-1254 reads with a soft g before a consonant": (
        "page.html", paragraphs(["Lýðveldið Mjanmar"], "windows-1252").encode("cp1252"),
        ["Lýðveldið Mjanmar"], None),
    "iso-8859-1 Icelandic declared that windows-1254 reads with a soft g before a consonant": (
        "page.html", paragraphs(["Suðvestur-Dinka", "upplýsingastika"], "iso-8859-1")
        .encode("iso8859_1"), ["Suðvestur-Dinka", "upplýsingastika"], None),
    # The syllabic l of Slovak stands between two consonants alone, where the "å" of Swedish, which
    # windows-1250 reads as one, ends many a word ("på"), beside the "í" of a foreign name that
    # Swedish does not write.
    "iso-8859-15 Swedish with a foreign name that windows-1250 reads as Slovak": (
        "text.txt", "läsfel på standard in vid konfigurationsfilsfrågan\nGuaraní, Western Bolivian\n"
        .encode("iso8859_15"), ["läsfel på standard in vid konfigurationsfilsfrågan",
                                "Guaraní, Western Bolivian"], GUESS.format("windows-1252")),
    # Windows-1251 reads the "è" of Mac Roman as the "Џ" of Serbian, which stands alone as no word.
    "mac roman Italian that windows-1251 reads with a letter of Serbian alone": (
        "text.txt", "Municipalità di Auce\nL'opzione --level non è utilizzabile senza --listed\n"
        .encode("mac_roman"),
        ["Municipalità di Auce", "L'opzione --level non è utilizzabile senza --listed"], None),
    "iso-8859-1 Catalan that windows-1250 reads as Czech": (
        "text.txt", "el número de versió no pot ser buit\npuja totes les referències\n"
        .encode("iso8859_1"), ["el número de versió no pot ser buit", "puja totes les referències"],
        GUESS.format("windows-1252")),
    # Letters that a language writes only in some places, where the language that writes most of
    # a reading's letters writes them, and no other: Czech writes its "ě" after no "c" or "s", nor
    # an "ř" before a "y", which windows-1250 reads of the "Sìcìté" of a name in a Galician text and
    # of the "nøyaktig" of Nynorsk; and a word of three letters or more holds a vowel, where Mac
    # Central European reads that name as "Sťnoufo, Sžcžtť".
    "iso-8859-1 Galician with a name that windows-1250 reads with a Czech ě after a c": (
        "text.txt", ("\n".join(GALICIAN) + "\n").encode("iso8859_1"), GALICIAN, None),
    "iso-8859-1 Galician declared with a name that windows-1250 reads with a Czech ě after a c": (
        "page.html", paragraphs(GALICIAN, "iso-8859-1").encode("iso8859_1"), GALICIAN, None),
    "windows-1252 name that mac-centraleurope reads as words without a vowel": (
        "text.txt", "Sénoufo, Sìcìté\n".encode("cp1252"), ["Sénoufo, Sìcìté"], None),
    "windows-1252 Nynorsk declared that windows-1250 reads with a Czech ř before a y": (
        "page.html", paragraphs(["--auto krev nøyaktig éin delfilparameter"], "windows-1252")
        .encode("cp1252"), ["--auto krev nøyaktig éin delfilparameter"], NO_BETTER),
    # The detector's reading of a letter that a language which writes most of its letters writes
    # where it stands: the "ò" and "è" that Italian writes at the end of a word alone, and Catalan
    # inside one, which windows-1250 reads as the "ň" and "č" of a Slovak "Mňdul de mčtodes".
    "iso-8859-1 Catalan that windows-1250 reads as Slovak where Italian places no letter so": guessed(
        "text.txt", "Mòdul de mètodes d'entrada predeterminat", "iso8859_1", "windows-1252"),
    # A page's tags bound its words as spaces do: windows-1250 reads the "È" that starts an Italian
    # paragraph as a "Č" alone, which is no word.
    "windows-1252 Italian page whose first word windows-1250 reads as a consonant alone": (
        "page.html", paragraphs(ITALIAN_BESIDE_NAME).encode("cp1252"), ITALIAN_BESIDE_NAME,
        GUESS.format("windows-1252")),
    # A soft hyphen between two parts of a word shows only where a line breaks: VISCII, which reads
    # its byte as a letter, read a Norwegian text as Vietnamese.
    "windows-1252 Nynorsk with a soft hyphen inside a word": (
        "text.txt", (NYNORSK_HYPHENATED + "\n").encode("cp1252"), NYNORSK_HYPHENATED.split("\n"),
        None),
    # Italian's commonest word, "è", names it beside the others ("non è"), and a middle dot between
    # two letters but the "l·l" of Catalan is of a wrong reading: Mac Roman and KOI8-R read a
    # declared page of Italian beside a name of another language with a lone "Ë" or "Х", the
    # Mac Roman one flawlessly but for its "·" for an "á".
    "windows-1252 Italian beside a Serbian name that mac roman reads with a lone capital": (
        "page.html", paragraphs(ITALIAN_SERBIAN_PLACE, "windows-1252").encode("cp1252"),
        ITALIAN_SERBIAN_PLACE, "the text declares windows-1252, and its bytes read as well as "
        "macintosh"),
    "windows-1252 Italian beside a Russian name that koi8-r reads with a lone capital": (
        "page.html", paragraphs(ITALIAN_RUSSIAN_PLACE, "windows-1252").encode("cp1252"),
        ITALIAN_RUSSIAN_PLACE, "the text declares windows-1252, and its bytes read as well as "
        "koi8-r"),
    "windows-1252 Italian beside a Mexican name that mac roman reads with a middle dot": (
        "page.html", paragraphs(ITALIAN_MEXICAN_NAME, "windows-1252").encode("cp1252"),
        ITALIAN_MEXICAN_NAME, None),
    # The "frå" of Nynorsk names it beside its "feil", which ISO-8859-3 reads as a Maltese "frċ".
    "windows-1252 Nynorsk whose frå iso-8859-3 reads as Maltese": (
        "page.html", page("Feil frå StartDoc", "windows-1252").encode("cp1252"),
        ["Feil frå StartDoc"], "the text declares windows-1252, and its bytes read as well as "
        "iso-8859-3"),
    # Windows-1250 reads the "å" of Swedish as the "ĺ" of Slovak, flawlessly beside a foreign name
    # that the detector's reading reads with a letter that Swedish does not write.
    "iso-8859-1 Swedish beside a Mexican name that windows-1250 reads as Slovak": (
        "text.txt", (SWEDISH_BESIDE_NAME + "\n").encode("latin-1"), SWEDISH_BESIDE_NAME.split("\n"),
        GUESS.format("windows-1252")),
}
# Texts that another reading reads as well: each is read right or warned of as a reading that may
# misread its letters.
WARNED = {
    # Without a declaration, Mac Roman reads the acute accent apart as a yen sign, flawlessly.
    **{f"windows-1250 Bosnian with an acute accent apart, {road}": (
        file_name, data.encode("cp1250"), BOSNIAN_ACUTE, None)
       for road, file_name, data in [
           ("text", "text.txt", "\n".join(BOSNIAN_ACUTE) + "\n"),
           ("page", "page.html", paragraphs(BOSNIAN_ACUTE))]},
    # Without a declaration, a reading that differs from another only in the letter of a name,
    # which neither reads as a German letter ("Pardubickı" of windows-1254), and one with a
    # Lithuanian "ė" after a vowel, which Lithuanian never writes there ("Pyreneeėn" of
    # ISO-8859-13), beside an Icelandic name whose "ð" Dutch does not write.
    **{f"iso-8859-15 {language} beside a foreign name, {road}": (
        file_name, data.encode("iso8859_15"), lines, None)
       for language, lines in [("German", CZECH_PLACE), ("Dutch", ICELANDIC_PLACE)]
       for road, file_name, data in [("text", "text.txt", "\n".join(lines) + "\n"),
                                     ("page", "page.html", paragraphs(lines))]},
    # A page of Mac Roman whose "ê" is no character of windows-1252 and whose "ñ" is no French
    # letter, which UTF-16BE reads as Han and signs.
    "mac roman French page that utf-16be reads": (
        "page.html", ("<html><head><title>t</title></head><body><p>e'ñapa Woromaipu</p>\n"
                      "<p>L'index du registre rotatif doit être une constante non négative</p>\n"
                      "<p>Nom du service sélectionné</p>\n</body></html>\n").encode("mac_roman"),
        ["e'ñapa Woromaipu", "L'index du registre rotatif doit être une constante non négative"],
        None),
    "windows-1258 Vietnamese page": (
        "page.html", encoded(page("registerrpc: tràn bộ nhớ"), "WINDOWS-1258"),
        ["registerrpc: tràn bộ nhớ"], None),
    "windows-1258 Vietnamese text": (
        "text.txt", encoded("Ký hiệu Bliss\n", "WINDOWS-1258"), ["Ký hiệu Bliss"], None),
    "windows-1250 under windows-1252": (
        "page.html", paragraphs(["Rychnov nad Kněžnou", "Rumuński (Niemcy, bez akcentów)",
                                 "linia zbyt długa"], "windows-1252").encode("cp1250"),
        ["Rychnov nad Kněžnou", "linia zbyt długa"], None),
    "iso-8859-3 with one letter under windows-1252": (
        "page.html", page("Alĝeria gestolingvo", "windows-1252").encode("iso8859_3"),
        ["Alĝeria gestolingvo"], None),
    "iso-8859-10 Icelandic with an Albanian name": (
        "text.txt", ("\n".join(ICELANDIC) + "\n").encode("iso8859_10"), ICELANDIC, None),
    # Hungarian writes the "x" of its loans beside its accents ("Maximális"), which ISO-8859-2 reads
    # as well, but for its "ű", as the "ř" of Czech.
    "iso-8859-16 Hungarian with a loan that iso-8859-2 reads as Czech": (
        "text.txt", ("\n".join(HUNGARIAN) + "\n").encode("iso8859_16"), HUNGARIAN, None),
    "utf-8 with as many stray bytes of windows-1252": (
        "text.txt", "naïve ".encode() + "café\n".encode("cp1252"), ["naïve café"], None),
    # Short texts of Shift_JIS that no encoding of one byte a character reads, and UTF-16 reads
    # as Han made of pairs of their bytes.
    **{f"shift_jis that utf-16 reads as han: {text}": (
        "text.txt", f"{text}\n".encode("shift_jis"), [text], None)
       for text in ["A社の製品", "Eメール", "Wi-Fi設定"]},
    # Bytes of VISCII that are well-formed UTF-8 by chance ("Đồ" is the Cyrillic "а"), or that a
    # rarer encoding reads as Latvian or Czech, Icelandic that windows-1250 reads as Vietnamese
    # letters, a Swedish "å" or "Å" that a Central European encoding reads as a Slovak "ĺ", German
    # whose "ö" and "ñ" windows-874 reads as Thai digits, German of Mac Roman whose "ã"
    # windows-1250 reads as a quotation mark, Croatian that ISO-8859-16 reads as Vietnamese,
    # Turkish whose "ş" windows-1252 reads as an Icelandic thorn before a consonant, or
    # ISO-8859-14 as a Welsh "ŷ" after a vowel, Serbian of code page 855 that GB18030 reads as Han, few of them common, German of Mac Roman beside a
    # Well-formed UTF-8 beyond ASCII is UTF-8, though the bytes of VISCII or CP852 make it up now
    # and then ("Paměť" of CP852): no row asks for those any longer.
    # Spanish name that CP852 reads as Slovak with an "ĺ", Croatian that windows-1252 reads as French
    # with an "æ", VISCII that ISO-8859-16 reads as Slovak with an "ä", and Bulgarian of Mac
    # Cyrillic that windows-1253 reads as Greek with a word that starts with a final sigma, and
    # Russian of code page 855 that windows-874 reads as Thai with a word that starts with a sara am;
    # texts beside a foreign name that another reading reads flawlessly, as letters of another
    # language, where the name is all that flaws their own; and Estonian whose letters inside a word
    # another reading reads as signs alone.
    **{f"{name}, {road}": (file_name, encoded(make(lines), encoding), lines, None)
       for name, encoding, lines in [
           ("viscii that iso-8859-10 reads as latvian", "VISCII", ["Lỗi trang lớn"]),
           ("viscii that mac central european reads as czech", "VISCII", ["thùng chứa html"]),
           ("iso-8859-10 icelandic that windows-1250 reads as vietnamese", "iso8859_10",
            ["Cakchiquel-Quiché blandað tungumál"]),
           ("swedish beside a foreign name that iso-8859-2 reads as slovak", "cp1252", SWEDISH),
           ("german beside a mexican name that windows-874 reads with thai digits", "latin-1",
            MIXTEC),
           ("croatian that iso-8859-16 reads as vietnamese", "cp1250",
            ["Nema pronađene PEM-kôdirane vjerodajnice", "Neočekivani dio sličice u animaciji"]),
           ("german of mac roman that windows-1250 reads with a quotation mark inside a word",
            "mac_roman", ["Auffüllen mittels --format hat Vorrang vor --padding",
                          "São Salvador do Mundo"]),
           ("irish naming åland that windows-1250 reads as slovak", "iso8859_14",
            ["Oileáin Åland"]),
           ("turkish beside a foreign name whose ş windows-1252 reads as a thorn before an m",
            "cp1254", ["Ajyíninka dili", "Dosya taşması"]),
           ("turkish beside a foreign name whose ş iso-8859-14 reads as a welsh ŷ after a vowel",
            "cp1254", ["Wichí Lhamtés Güisnay", "-W, --no-wait işlem bitene kadar bekleme"]),
           ("serbian of code page 855 that gb18030 reads as han mostly rare", "cp855",
            ["Веза одбијена"]),
           ("german of mac roman beside a spanish name that cp852 reads as slovak", "mac_roman",
            ["SelID liegt außerhalb des gültigen Bereichs", "Triqui, San Martín Itunyoso",
             "Kein gültiges r0l/r0h-Paar"]),
           ("croatian that windows-1252 reads as french with a danish letter", "cp1250",
            ["Wang 724 tipkovnica s Unikôdnim strelicama i matematičkim operatorima)",
             "Nije moguće učitati .desktop datoteku koja je povezana s ovom komponentom."]),
           ("viscii that iso-8859-16 reads as slovak", "VISCII",
            ["bị xóa bởi chúng ta:", "Bảng tính Excel"]),
           ("bulgarian of mac cyrillic that windows-1253 reads as greek", "mac_cyrillic",
            ["грешка, ако някой от тези ФАЙЛове не е в индекса"]),
           ("russian of code page 855 that windows-874 reads as thai", "cp855",
            ["Метрика шрифта TeX"]),
           ("bosnian beside a french name that windows-1252 reads as icelandic", "cp1250",
            ["Ne mogu da nađem ili napravim direktorijum za smeće", "Saint Barthélemy"]),
           ("italian beside a zapotec name that windows-1250 reads as slovak", "iso8859_15",
            ["È stato superato il numero di descrizioni che questo APT può gestire.",
             "Zapoteco aloápam",
             "il messaggio GSSAPI in uscita non utilizzerà la riservatezza"]),
           ("swedish beside a latvian name that windows-1252 reads with an è", "iso8859_10",
            ["64-bitarsfilformatet används utan esame-instruktion.",
             "Förbered patchar för insändning via e-post", "Inčukalns kommun"]),
           ("norwegian beside a swedish name that iso-8859-16 reads as hungarian", "latin-1",
            NORWEGIAN),
           ("estonian with an ending after capitals that mac central european reads as signs",
            "iso8859_13", ["Loo antud NIMEga ja TÜÜPi seadmefail."])]
       for road, (file_name, make) in {
           "text": ("text.txt", lambda lines: "\n".join(lines) + "\n"),
           "page": ("page.html", lambda lines: paragraphs(lines)),
           "page under windows-1252": ("page.html", lambda lines: paragraphs(lines, "windows-1252")),
           "markdown": ("text.md", lambda lines: "\n\n".join(lines) + "\n")}.items()},
}
# Pages under a wrong declaration of a near encoding, which reads their letters as those of its
# script but not all as its language's, as letters of several languages that no text writes
# together ("ćapgrando", "ţelon" and "Alřerio" of Polish, Romanian and Czech for an Esperanto text),
# or, where its reading is flawless, as letters that the language that the text's words name does
# not write (the "è" of "naèin" beside the "na", "ni" and "je" of Slovenian): each is read right or
# warned of.
NEAR_DECLARATIONS = {
    f"{language} {encoding} under {declared}": (
        "page.html", paragraphs(lines, declared).encode(encoding), lines, None)
    for language, encoding, declared, lines in [
        ("latvian", "cp1257", "iso-8859-4", ["Nevar atrast sākotnējo ceļu"]),
        ("lithuanian", "iso8859_13", "iso-8859-4", ["Darbo sričių pavadinimai"]),
        ("maltese", "iso8859_3", "iso-8859-2", ["Eġizzjan (Antik)", "Gżejjer Cook"]),
        ("turkish", "cp1254", "iso-8859-3", ["multi-pack-index yazılamadı"]),
        ("polish", "cp1250", "iso-8859-16", ["nie można odczytać zegara systemowego"]),
        ("esperanto", "iso8859_3", "iso-8859-2",
         ["ĉapgrando ne kongruas", "Ne eblas haltetigi salutan ŝelon", "Berbera (Alĝerio, Latina)"]),
        ("esperanto with two letters", "iso8859_3", "iso-8859-2",
         ["raporto de retpoŝta sistemo", "mankas sufiĉa memoro por objektnoma bufro"]),
        ("kurdish", "cp1254", "iso-8859-3",
         ["Nîşankirina ji rastê ber bi çepê ya RLM", "panela vebijêrkan", "Formata wêneya PNG"]),
        ("faroese", "iso8859_10", "iso-8859-4",
         ["Ein ókvantað D-BUS villa hendi", "Kaga eftir tænastusløgum"]),
        # ISO-8859-4 reads the "ó" of Faroese as a Latvian "ķ", which stands before no consonant,
        # ISO-8859-2 the "ŝ" of Esperanto as a Romanian "ţ", which neither does, and the "à" of
        # Italian as the syllabic "ŕ" of Slovak, which ends no word.
        ("faroese with an ó", "iso8859_10", "iso-8859-4", ["Ov nógvir lutir", "Ógildugt vertsnavn"]),
        ("esperanto with an ŝ", "iso8859_3", "iso-8859-2", ["La ŝlosilo ne estas skribebla"]),
        ("italian with an à", "iso8859_16", "iso-8859-2", ["Modalità dell'acceleratore"]),
        # Kurdish letters beside an "ŝ" of Esperanto in one word, and the "ā" of Latvian as the
        # "â" of Romanian, which ISO-8859-4 does not write.
        ("kurdish with an ş beside its letters", "cp1254", "iso-8859-3", ["Yên veşartî nîşan bide"]),
        ("latvian with an ā", "iso8859_13", "iso-8859-4", ["Nepareiza galvene animācijā"]),
        # Code page 852 reads the "č" of Slovenian as the "ő" of Hungarian, which stands after no
        # vowel.
        ("slovenian with a č after a vowel", "mac_latin2", "ibm852", ["ukaza ni mogoče najti"]),
        ("slovenian", "cp1250", "iso-8859-16",
         ["Skliči način na oddaljenem predmetu.", "ukaz ni določen"]),
        # ISO-8859-6 lacks some of the bytes, which the reading keeps as a text edited twice.
        ("arabic", "cp1256", "iso-8859-6", ARABIC),
        # Windows-1251 reads the capitals of Mac Cyrillic as signs and as the letters that Serbian
        # and Macedonian add: a Serbian "Ђ" among the Bulgarian words "на", "както" and "този", a
        # "џ" beside the Ukrainian "якщо", "то" and "може", a quotation opened and never closed,
        # and a euro sign and a bullet that start words of lowercase letters; and the "ť" that
        # ends a Slovak word in ISO-8859-2 as a closing guillemet.
        ("bulgarian", "mac_cyrillic", "windows-1251",
         ["Автоматично триене на временни файлове, както и тези в кошчето след този брой дни."]),
        ("ukrainian", "mac_cyrillic", "windows-1251",
         ["Якщо істинно, то користувач може збільшувати розмір вікна"]),
        ("russian", "mac_cyrillic", "windows-1251", ["Документ RAML"]),
        ("bulgarian with signs", "mac_cyrillic", "windows-1251", ["Изображение — XBM"]),
        ("macedonian", "mac_cyrillic", "windows-1251", ["Хардверскиот код на клуч на забрзувачот"]),
        # Windows-1251 reads the "і" of Mac Cyrillic as a "ґ" after consonants that Ukrainian
        # never writes it after ("намґбґйська", "фґльтра"), and the capitals that start words
        # before a consonant as letters that Serbian writes before vowels alone there
        # ("Ћбразец", "Љнопка").
        ("ukrainian of an і after consonants", "mac_cyrillic", "windows-1251",
         ["намібійська мова жестів"]),
        ("belarusian of an і after a consonant", "mac_cyrillic", "windows-1251",
         ["прапушчана назва фільтра"]),
        ("russian with capitals before consonants", "mac_cyrillic", "windows-1251",
         ["Образец линии сетки", "Архив Parchive"]),
        ("ukrainian with a capital before a consonant", "mac_cyrillic", "windows-1251",
         ["Кнопка руху назад"]),
        ("slovak", "iso8859_2", "windows-1250", ["Nepodarilo sa prepísať hlavičku"])]}
# Texts whose letters beyond ASCII another encoding reads as letters of another language as well,
# which the detector names right: as none that a Western language writes in most of its texts ("ā"
# as the "â" of French, "ž" as the "þ" of Icelandic), as letters that differ from those that a
# Baltic language or Maltese writes most ("ė" of Lithuanian as the "ě" of Czech, "ċ" of Maltese as
# the "å" of Swedish, "ĉ" of Esperanto as the "æ" of Danish), or as letters that stand where their
# language writes none (a Croatian "đ" before a consonant, a Czech "ý" after a vowel, an Italian
# "ù" or a German "ä" inside a word where the other reads a Czech "ý" or a Polish "ń", a French "à"
# inside a word, a Czech "ě" after an "l" and a Slovak "ň" before an "e", an inverted question mark
# or a dagger at the end of a word, a German "ä" after a vowel, a Croatian "đ" after a consonant),
# or in a rarer encoding whose language does not write the letters of ASCII of the words (the k and
# v of a Czech text that names a German, read as Welsh), or as Italian accents in words with the
# letters of ASCII that Italian writes in loans alone (a "k" and a "y" beside an "ì").
# Its reading is taken, with the warning that another reading fits as well; and a Croatian text
# that the detector reads as Lithuanian is read as Croatian.
RARER = {
    "latvian in windows-1257": guessed("text.txt", "digitāla grāmata", "cp1257", "iso-8859-13"),
    "latvian in iso-8859-13": guessed(
        "text.md", "Mūsu mājā ir divas istabas.", "iso8859_13", "iso-8859-13"),
    "latvian in iso-8859-4": guessed("text.txt", "Ūdens ir auksts.", "iso8859_4", "iso-8859-4"),
    "lithuanian in iso-8859-13": guessed(
        "page.html", "Mokykla uždaryta.", "iso8859_13", "iso-8859-13"),
    "esperanto in iso-8859-3": guessed(
        "text.txt", "La ŝipo alvenis hieraŭ.", "iso8859_3", "iso-8859-3"),
    "lithuanian in iso-8859-4 that iso-8859-2 reads as czech": guessed(
        "text.txt", "Šios programos reikmėms", "iso8859_4", "iso-8859-4"),
    "lithuanian in iso-8859-13 that windows-1250 reads with a croatian letter": guessed(
        "page.html", "Nepavyko išsaugoti failo.", "iso8859_13", "iso-8859-13"),
    "lithuanian in iso-8859-13 that windows-1250 reads with a croatian letter after a consonant": guessed(
        "text.txt", "Lygiuotas pagal dešinę", "iso8859_13", "iso-8859-13"),
    "latvian in windows-1257 that windows-1250 reads with a croatian letter after an n": guessed(
        "text.txt", "GnuCash finanšu dati", "cp1257", "iso-8859-13"),
    "latvian in iso-8859-13 that windows-1250 reads with a croatian letter after an ie": guessed(
        "text.md", "Čamiešu valodas", "iso8859_13", "iso-8859-13"),
    "lithuanian in iso-8859-13 that windows-1250 reads with a croatian letter first in words": (
        "text.txt", "Adreso šeima nepalaikoma protokolo\nLuara ir Šeras\n".encode("iso8859_13"),
        ["Adreso šeima nepalaikoma protokolo", "Luara ir Šeras"], GUESS.format("iso-8859-13")),
    "estonian in windows-1257 that windows-1250 reads with a croatian letter first in a word": guessed(
        "text.md", "vigased isikliku šifri eelistused", "cp1257", "iso-8859-13"),
    "vietnamese in windows-1258 whose d with a stroke starts a syllable": guessed(
        "text.txt", "Đe-va-na-ga-ri (Na-ga-ri)", "cp1258", "windows-1250"),
    "czech in mac central european that windows-1252 reads with a french letter after a k": guessed(
        "text.txt", "Americký dolar", "mac_latin2", "mac-centraleurope"),
    "czech in mac central european that windows-1252 reads with an italian letter after tn": guessed(
        "text.txt", "Byl nalezen neplatný parametr.", "mac_latin2", "mac-centraleurope"),
    "czech in cp852 that windows-1252 reads with an italian letter after ln": guessed(
        "text.md", "Jestli je widget viditelný", "cp852", "ibm852"),
    "czech in cp852 that windows-1252 reads with an italian letter after dn": guessed(
        "text.txt", "(žádný popis)", "cp852", "ibm852"),
    "slovenian in mac central european that windows-1252 reads with a german letter before i": guessed(
        "text.txt", "Neujemanje vsote razpršil", "mac_latin2", "mac-centraleurope"),
    "slovenian in mac central european that windows-1252 reads as german after a z": guessed(
        "text.md", "Je razširljiv", "mac_latin2", "mac-centraleurope"),
    "czech in mac central european that windows-1252 reads with an italian letter after a v": guessed(
        "text.txt", "Stavový styl vstupní metody GTK", "mac_latin2", "mac-centraleurope"),
    # A letter of loans beside those of a loan or name is no foreign letter of the language.
    "estonian in mac central european with a name of loan letters": (
        "text.txt",
        "Azerbaidžaani manat\nKahe kõrvuti oleva veeru vahele jäetava ruumi hulk\n".encode(
            "mac_latin2"),
        ["Azerbaidžaani manat", "Kahe kõrvuti oleva veeru vahele jäetava ruumi hulk"], None),
    "polish in mac central european that windows-1252 reads with a danish letter after a y": guessed(
        "text.txt", "wyświetlenie tego tekstu pomocy", "mac_latin2", "mac-centraleurope"),
    "polish in windows-1250 that windows-1252 reads with a danish letter after a y": guessed(
        "text.txt", "Certyfikat musi być w formacie X.509", "cp1250", "windows-1250"),
    "polish in mac central european that windows-1250 reads with a czech letter first": guessed(
        "text.md", "różnica", "mac_latin2", "mac-centraleurope"),
    "lithuanian in iso-8859-4 that windows-1252 reads with an italian letter beside a j": guessed(
        "text.txt", "Arabų, Irako judejų", "iso8859_4", "iso-8859-10"),
    "polish in cp852 that iso-8859-2 reads with a czech letter before a y": guessed(
        "text.txt", "Paleta używana w oknie wyboru koloru", "cp852", "ibm852"),
    "polish in cp852 that iso-8859-2 reads with a czech letter after a wy": guessed(
        "text.txt", "(( wyrażenie ))", "cp852", "ibm852"),
    "turkish in iso-8859-3 that iso-8859-2 reads with czech letters ending words after consonants": guessed(
        "text.txt", "Kaynak adını ayarla", "iso8859_3", "iso-8859-3"),
    "turkish in iso-8859-3 that windows-1252 reads with a superscript one after a letter": (
        "text.txt", "mükerrer gölge parola kaydı\n".encode("iso8859_3"),
        ["mükerrer gölge parola kaydı"], None),
    "polish in iso-8859-13 that windows-1250 reads with a czech letter before a vowel": guessed(
        "text.txt", "Maska rysowania tła", "iso8859_13", "iso-8859-13"),
    "polish in iso-8859-13 that windows-1252 reads with a danish letter before a z": guessed(
        "page.html", "etiopski język migowy", "iso8859_13", "iso-8859-13"),
    "polish in iso-8859-13 that windows-1252 reads with a spanish letter after a j": guessed(
        "text.txt", "Kontrola wyjścia:", "iso8859_13", "iso-8859-13"),
    "polish in iso-8859-13 that windows-1252 reads with a spanish letter after an o": guessed(
        "text.md", "Przekroczony limit wielkości pliku", "iso8859_13", "iso-8859-13"),
    "czech in windows-1250 that iso-8859-13 reads with a polish letter ending a word after a k":
        guessed("text.txt", "Rwandský frank", "cp1250", "windows-1250"),
    "lithuanian in iso-8859-4 whose letter czech writes before no y": guessed(
        "text.txt", "Windows žymeklis", "iso8859_4", "iso-8859-2"),
    "slovak in windows-1250 that iso-8859-4 reads as finnish": guessed(
        "text.txt", "Stĺpec rozbaľovacieho prvku", "cp1250", "windows-1250"),
    "italian in iso-8859-15 whose letter french writes only after an o": guessed(
        "text.txt", "visualizza più dettagli", "iso8859_15", "windows-1252"),
    "polish in mac central european that windows-1250 reads as czech": guessed(
        "text.md", "Starożytny Rzym", "mac_latin2", "iso-8859-13"),
    "maltese in iso-8859-3 that windows-1252 reads as swedish": guessed(
        "text.txt", "Ir-Repubblika Ċeka", "iso8859_3", "iso-8859-3"),
    "maltese in iso-8859-3 that iso-8859-16 reads as polish": guessed(
        "page.html", "Il-Gżira Franċiża", "iso8859_3", "iso-8859-3"),
    "esperanto in iso-8859-3 that windows-1252 reads as danish": guessed(
        "text.txt", "ĉeferar-eligujo alidirektiĝas al ĉefeligujo", "iso8859_3", "iso-8859-3"),
    "esperanto in iso-8859-3 that windows-1252 reads with a danish letter before a vowel": (
        "text.txt", ("La elemento ne realigas traktadon de tiu ĉi fluo.\nĈina, centra Fuĝjana\n"
                     ).encode("iso8859_3"),
        ["La elemento ne realigas traktadon de tiu ĉi fluo.", "Ĉina, centra Fuĝjana"],
        GUESS.format("iso-8859-3")),
    "esperanto in iso-8859-3 with a pet name that windows-1252 reads as danish": guessed(
        "text.txt", "Paĉjo kaj panjo ĉiam manĝas kune ĉe la granda tablo.",
        "iso8859_3", "iso-8859-3"),
    "czech in mac central european that windows-1252 reads as italian": guessed(
        "page.html", "Nepodporovaný typ výpisu, použije se Unixový parser.",
        "mac_latin2", "mac-centraleurope"),
    "polish in cp852 that windows-1252 reads as german": guessed(
        "text.md", "retoromański", "cp852", "ibm852"),
    "lithuanian in iso-8859-4 that the detector names iso-8859-10 and windows-1250 reads as czech": guessed(
        "text.txt", "ILBM paveikslėlis", "iso8859_4", "iso-8859-10"),
    "latvian in iso-8859-4 that windows-1252 reads with a french letter inside words": guessed(
        "page.html", "Otrā kursora krāsa", "iso8859_4", "iso-8859-10"),
    "latvian in iso-8859-13 that windows-1252 reads with a french letter before a consonant": (
        "page.html", paragraphs(["Marķējuma kolonna", "Noregulējums"]).encode("iso8859_13"),
        ["Marķējuma kolonna", "Noregulējums"], GUESS.format("iso-8859-13")),
    "latvian in iso-8859-13 that windows-1250 reads with a slovak letter before an e": guessed(
        "text.md", "Pieņemt fokusu", "iso8859_13", "iso-8859-13"),
    "maltese in iso-8859-3 that windows-1252 reads with inverted question marks": (
        "text.txt",
        "Irlandiż, Medjevali (900-1200)\nPapwa-Ginea Ġdida\nOlandiż, Medjevali\n".encode("iso8859_3"),
        ["Irlandiż, Medjevali (900-1200)", "Papwa-Ginea Ġdida", "Olandiż, Medjevali"],
        GUESS.format("iso-8859-3")),
    "czech in mac central european that windows-1252 reads with a german letter after a vowel": guessed(
        "text.txt", "Typ souboru se liší", "mac_latin2", "mac-centraleurope"),
    "polish in cp852 that windows-1252 reads with a german letter after a vowel": guessed(
        "text.md", "chiński mindong", "cp852", "ibm852"),
    "czech in cp852 that windows-1252 reads with low quotation marks after words": (
        "text.txt", "francouzština, stará (842-cca 1400)\nAnglické (Dvorak, levoruké)\n".encode(
            "cp852"), ["francouzština, stará (842-cca 1400)", "Anglické (Dvorak, levoruké)"], None),
    "vietnamese in viscii that windows-1252 reads with micro signs inside words": (
        "text.md", encoded("Cộng Hoà Xã hội Nhân Dân Tích Lan\n", "VISCII"),
        ["Cộng Hoà Xã hội Nhân Dân Tích Lan"], None),
    "utf-8 of a short text with a han character glued to a latin word": (
        "text.txt", "Tokyo日 is here\n".encode(), ["Tokyo日 is here"], None),
    "polish in cp852 that windows-1250 reads with daggers at the end of words": (
        "text.txt", "Nie można odczytać czasu uruchomienia systemu\n".encode("cp852"),
        ["Nie można odczytać czasu uruchomienia systemu"], None),
    "estonian in windows-1257 that windows-1250 reads with a croatian letter after a consonant": guessed(
        "text.txt", "tšaami keeled", "cp1257", "iso-8859-13"),
    "estonian in windows-1257 that windows-1252 reads with a german letter after a vowel": guessed(
        "text.txt", "ei saa määrata konteksti ja seda säilitada", "cp1257", "windows-1252"),
    "czech naming a german in iso-8859-2 that iso-8859-14 reads as welsh": (
        "text.txt", "Nepoužíváno, ignorovat\nNiels Möller\n".encode("iso8859_2"),
        ["Nepoužíváno, ignorovat", "Niels Möller"], GUESS.format("iso-8859-2")),
    "croatian in windows-1250 that the detector reads as lithuanian": guessed(
        "text.txt", "Ime neodređenog korisnika", "cp1250", "windows-1250"),
    "lithuanian in iso-8859-4 that windows-1252 reads with a french letter before a vowel": guessed(
        "text.txt", "netaisyklingas kabučių simbolis", "iso8859_4", "iso-8859-10"),
    "latvian in iso-8859-4 that windows-1252 reads with a portuguese letter inside words": guessed(
        "page.html", "paātrinātāja etiķete", "iso8859_4", "iso-8859-4"),
    "romanian in iso-8859-2 that windows-1252 reads with a portuguese letter before a consonant": (
        "text.txt", "Taiwaneză (indigeneză)\nSetează configurările tastaturii\n".encode("iso8859_2"),
        ["Taiwaneză (indigeneză)", "Setează configurările tastaturii"],
        GUESS.format("windows-1250")),
    "polish in mac central european that windows-1250 reads with a czech letter after a vowel": guessed(
        "text.txt", "steruj użyciem skryptów pre-merge-commit i commit-msg",
        "mac_latin2", "mac-centraleurope"),
    "lithuanian in iso-8859-13 that windows-1252 reads with an icelandic letter first in a word": (
        "text.txt", "Graikų gestų kalba\nAdobe šriftų metrika\n".encode("iso8859_13"),
        ["Graikų gestų kalba", "Adobe šriftų metrika"], None),
    "czech in cp852 that windows-1252 reads as italian beside a k and a y": guessed(
        "text.txt", "Zadaný symbolický odkaz je neplatný", "cp852", "ibm852"),
    "lithuanian in iso-8859-4 that windows-1252 reads as italian beside a j and a y": guessed(
        "text.md", "Zavijos savivaldybė", "iso8859_4", "iso-8859-10"),
    "lithuanian in iso-8859-13 that windows-1250 reads with a croatian letter before a consonant": guessed(
        "text.txt", "Pateiktas tuščias kelias.", "iso8859_13", "iso-8859-13"),
    "polish in cp852 that windows-1250 reads with a slovak letter before an e": guessed(
        "text.md", "spodziewano się wyrażenia", "cp852", "ibm852"),
    "czech in iso-8859-2 that windows-1250 reads with a slovak letter before an e": guessed(
        "page.html", "server obdržel signál", "iso8859_2", "iso-8859-2"),
    "lithuanian in iso-8859-4 that windows-1250 reads with a slovak letter before a y": guessed(
        "text.txt", "Mirksintis žymeklis", "iso8859_4", "iso-8859-2"),
    "croatian in windows-1250 whose words start with a d with a stroke": guessed(
        "text.txt", "Đurđevdan je sutra, Đuro.", "cp1250", "windows-1250"),
    "vietnamese in viscii that windows-1252 reads as norwegian with a letter of few words": (
        "text.txt", encoded("Phông chữ Speedo\n", "VISCII"), ["Phông chữ Speedo"],
        GUESS.format("viscii")),
    "vietnamese in viscii that iso-8859-16 reads as slovak with a letter of few words": (
        "text.md", encoded("Khoảng cách giá trị\n", "VISCII"), ["Khoảng cách giá trị"],
        GUESS.format("viscii")),
    "swedish in windows-1252 naming a guarani that the detector names viscii": (
        "text.txt", "kunde inte kasta ändringar i arbetskatalogen\nGuaraní, Paraguayan\n".encode(
            "cp1252"), ["kunde inte kasta ändringar i arbetskatalogen", "Guaraní, Paraguayan"],
        GUESS.format("windows-1252")),
    "maltese in iso-8859-3 that windows-1252 and windows-1250 read with a letter after a vowel":
        guessed("text.txt", "Eġizzjan (Antik)", "iso8859_3", "iso-8859-3"),
    "polish in mac central european that windows-1252 reads as danish": guessed(
        "text.md", "Wybór wyjścia ELF:", "mac_latin2", "mac-centraleurope"),
    "spanish in mac roman that windows-1250 reads with a polish letter after an m": guessed(
        "text.txt", "Apoya instrucciones múltiples", "mac_roman", "mac-centraleurope"),
    "nynorsk in iso-8859-10 with a soft hyphen that viscii reads as no syllables": guessed(
        "text.txt", "Køyr polkit sitt eksempel\u00adprogram Frobnicate", "iso8859_10",
        "iso-8859-15"),
    "hungarian in iso-8859-2 naming a czech place that windows-1252 reads as vietnamese": (
        "text.txt", "Nagyítás tényező\nČeský Krumlov\n".encode("iso8859_2"),
        ["Nagyítás tényező", "Český Krumlov"], GUESS.format("iso-8859-2")),
    "croatian in windows-1250 with a circumflex that iso-8859-16 reads as vietnamese": (
        "text.md", "Nema pronađene PEM-kôdirane vjerodajnice\n\nNeočekivani dio sličice\n".encode(
            "cp1250"), ["Nema pronađene PEM-kôdirane vjerodajnice", "Neočekivani dio sličice"],
        GUESS.format("windows-1250")),
    "icelandic in iso-8859-10 naming a quiché that windows-1250 reads as vietnamese": guessed(
        "text.txt", "Cakchiquel-Quiché blandað tungumál", "iso8859_10", "windows-1252"),
    "bosnian in windows-1250 with a d with a stroke after a j": (
        "text.txt", "suvišan objekat\nAzerbejđanski\n".encode("cp1250"),
        ["suvišan objekat", "Azerbejđanski"], None),
    "latvian in windows-1257 under windows-1252": (
        "page.html", page("vecā māja pie upes", "windows-1252").encode("cp1257"),
        ["vecā māja pie upes"], DECLARED.format("windows-1252", "iso-8859-13")),
    # The "ą" and "ę" that end many a Lithuanian word, which windows-1252 reads as an "à" after an
    # "s" that neither French nor Italian writes so and as a Danish "æ" after a "d"; the "ņ" of
    # Latvian after an "i", which windows-1250 reads as a Slovak "ň"; and the "š" that starts a
    # Lithuanian word, which windows-1252 reads as an "ä" before an "a".
    "lithuanian in windows-1257 that windows-1252 reads with a french letter after an s": guessed(
        "text.txt", "Spausdinti adresą", "cp1257", "iso-8859-13"),
    "lithuanian in windows-1257 that windows-1252 reads with a danish letter after a d": guessed(
        "text.md", "nominalus pralaidumas bitais per sekundę", "cp1257", "iso-8859-13"),
    "latvian in windows-1257 that windows-1250 reads with a slovak letter after an i": guessed(
        "page.html", "koplietots atmiņas objekts", "cp1257", "iso-8859-13"),
    "lithuanian in mac central european that windows-1252 reads with an ä first before an a": guessed(
        "text.txt", "OpenOffice Draw šablonas", "mac_latin2", "mac-centraleurope"),
    # The "š" of a Lithuanian or Latvian word that ends with an "s", which windows-1250 reads as
    # the "đ" of Croatian, whose words that hold it end with none.
    "lithuanian in windows-1257 that windows-1250 reads with a croatian letter in a word ending in s":
        guessed("text.md", "Gali keisti sparčiuosius klavišus", "cp1257", "iso-8859-13"),
    "latvian in iso-8859-13 that windows-1250 reads with a croatian letter in a word ending in s":
        guessed("page.html", "XLIFF tulkošanas datne", "iso8859_13", "iso-8859-13"),
}

WIDE = on_every_road({
    "short utf-16le with an emoji": ("Hi 😀\n", "utf-16-le", (b"", b""), ["Hi 😀"], None),
    "short utf-16be with an emoji": ("Привет 😀\n", "utf-16-be", (b"", b""), ["Привет 😀"], None),
    # Emoji alone have no NUL to tell UTF-16 by, but their surrogate pairs tell its order.
    "utf-16le of one emoji": ("😀\n", "utf-16-le", (b"", b""), ["😀"], None),
    # The low bytes of "각" and "정" are controls, as many as the NULs of the spaces.
    "short utf-16le of Korean without a mark": (
        "커밋의 시각을 지정합니다", "utf-16-le", (b"", b""), ["커밋의 시각을 지정합니다"], None),
    "utf-16be of one emoji": ("😀", "utf-16-be", (b"", b""), ["😀"], None),
    "utf-16le of two emoji": ("😀👍\n", "utf-16-le", (b"", b""), ["😀👍"], None),
    "utf-16be of two emoji": ("😀👍\n", "utf-16-be", (b"", b""), ["😀👍"], None),
    "utf-16le of ideographs and an emoji": ("日本😀\n", "utf-16-le", (b"", b""), ["日本😀"], None),
    "utf-16be of ideographs and an emoji": ("日本😀\n", "utf-16-be", (b"", b""), ["日本😀"], None),
    # Pairs of other characters than emoji, or too few to tell the order alone, among letters.
    "short utf-16be of katakana with a mathematical letter and an emoji": (
        "このパッケー𝞽ジキャ🙏ッシュファイル\n", "utf-16-be", (b"", b""),
        ["このパッケー𝞽ジキャ🙏ッシュファイル"], None),
    "short utf-16be of Han with an ideograph of the second plane": (
        "文件时𧔶出错\n", "utf-16-be", (b"", b""), ["文件时𧔶出错"], None),
    "short utf-16le of Greek with a mathematical letter and a Gothic one": (
        "πακέτ𝛾ου𐌽\n", "utf-16-le", (b"", b""), ["πακέτ𝛾ου𐌽"], None),
    "short utf-16be of an ideograph of the second plane and a Latin word": (
        "𨶓mot\n", "utf-16-be", (b"", b""), ["𨶓mot"], None),
    "short utf-16le of a Cyrillic letter among characters beyond the first plane": (
        "𧼪в𝕴\n", "utf-16-le", (b"", b""), ["𧼪в𝕴"], None),
    # Azerbaijani writes its soft g before a "v" too ("ləğv"), where Turkish never does.
    "short utf-16le of azerbaijani with a soft g before a v": (
        "Ləğv et\n", "utf-16-le", (b"", b""), ["Ləğv et"], None),
    "short utf-16be of azerbaijani with a soft g before a v": (
        "ləğv\n", "utf-16-be", (b"", b""), ["ləğv"], None),
    # Sequences of four bytes, which no text of one byte a character makes up by chance.
    "short utf-8 of a Cyrillic letter among characters beyond the first plane": (
        "𧼪в𝕴\n", "utf-8", (b"", b""), ["𧼪в𝕴"], None),
    "utf-32le with its mark": (
        "Grüße aus Köln\n", "utf-32-le", (b"\xff\xfe\0\0", b""), ["Grüße aus Köln"], None),
    "utf-32be with its mark": (
        "Grüße aus Köln\n", "utf-32-be", (b"\0\0\xfe\xff", b""), ["Grüße aus Köln"], None),
})


class TextReadingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    # The warnings of the weighing: a reading that may be another, a declaration not followed.
    MODEL_WARNINGS = WARNINGS + ("the encoding of the text is not recognised", "the text declares",
                                 "the text starts with the mark of")

    def check(self, table, must_be_right=False):
        """Each row of `table` read right with the warning that it names, if any, or, but where it
        `must_be_right`, misread with a warning that the reading may be another. Other warnings may
        come: the reading of a text is said to be a guess wherever another is nearly as likely
        (kFarLessLikely), which a short text often is."""
        trips = [import_and_export(self.folder / str(index), file_name, data)
                 for index, (file_name, data, _, _) in enumerate(table.values())]
        found = json.loads(program.judge(READ_PARAGRAPHS, *[path for path, _ in trips]))
        for (name, (_, _, lines, warning)), paragraphs, (_, log) in zip(table.items(), found,
                                                                       trips):
            with self.subTest(name):
                # Windows-1258 writes the tones of Vietnamese apart, as readers show them.
                paragraphs = [unicodedata.normalize("NFC", p) for p in paragraphs]
                misread = [line for line in lines
                           if unicodedata.normalize("NFC", line) not in paragraphs]
                if misread:
                    self.assertFalse(must_be_right, (paragraphs, log))
                    self.assertTrue(any(w in log for w in WARNINGS), (paragraphs, log))
                    continue
                warnings = [line.split("W/Charset:", 1)[1] for line in log.splitlines()
                            if "W/Charset:" in line]
                # Which reading the weighing found nearly as likely is its own: a row names the
                # warnings of other steps (controls left out, bytes not read) alone.
                if warning is not None and not any(w in warning for w in self.MODEL_WARNINGS):
                    self.assertTrue(any(w.startswith(warning) for w in warnings), warnings)

    def test_stray_controls_are_left_out_with_a_warning(self):
        self.check(STRAY_CONTROLS, must_be_right=True)

    def test_a_text_padded_with_nuls_to_records_reads_as_itself(self):
        self.check(RECORDS, must_be_right=True)

    def test_a_declaration_whose_bytes_read_cleanly_in_it_is_kept(self):
        self.check(RIGHT_DECLARATIONS, must_be_right=True)

    def test_a_wrong_declaration_gives_way_and_says_so(self):
        self.check(WRONG_DECLARATIONS)

    def test_east_asian_text_with_latin_or_cyrillic_words_reads_as_itself(self):
        self.check(UNDECLARED)

    def test_short_texts_of_one_byte_a_character_read_as_themselves(self):
        self.check(SHORT)

    def test_a_reading_that_another_reads_as_well_is_warned_of(self):
        self.check(WARNED)

    def test_a_wrong_declaration_of_a_near_encoding_is_warned_of(self):
        self.check(NEAR_DECLARATIONS)

    def test_short_rarer_texts_read_as_the_detector_names_them(self):
        self.check(RARER)

    def test_short_utf_16_with_an_emoji_and_utf_32_with_its_mark_read_as_themselves(self):
        self.check(WIDE, must_be_right=True)


if __name__ == "__main__":
    unittest.main()
