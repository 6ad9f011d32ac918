"""Texts, pages and CSVs in the legacy encodings that the README lists, with no mark and no
declaration, through the program: each is imported and exported again, and every line of the text
must be a paragraph of the .docx that python-docx reads, every field of the CSV a cell of the
workbook that openpyxl reads. Short texts are where detection fails, so each language has a few
lines of prose, one sentence and a CSV of a few names and cities, besides a few pages of prose."""

import concurrent.futures
import csv
import io
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import program
from program import EXPORT, IMPORT, JSON, WORD

SHEET = 1

# language: (its encodings as Python names them, lines of prose, one sentence, rows of a CSV)
TABLE = {
    "Russian": (
        ["cp1251", "koi8_r", "cp866", "iso8859_5", "mac_cyrillic"],
        ["Вчера вечером мы долго гуляли по набережной и говорили о планах на лето.",
         "Погода была тёплой, а над рекой медленно садилось солнце.",
         "Домой мы вернулись поздно, уставшие, но очень довольные."],
        "Мы встретимся завтра утром у входа в библиотеку.",
        [["Имя", "Город"], ["Иван Петров", "Москва"], ["Анна Смирнова", "Санкт-Петербург"],
         ["Сергей Козлов", "Новосибирск"]]),
    "Bulgarian": (
        ["cp1251"],
        ["Вчера следобед отидохме на разходка в планината край София.",
         "Времето беше слънчево, а въздухът беше свеж и чист.",
         "Вечерта се прибрахме уморени, но щастливи."],
        "Утре ще пътуваме с влак до Пловдив.",
        [["Име", "Град"], ["Георги Иванов", "София"], ["Мария Петрова", "Пловдив"],
         ["Николай Димитров", "Варна"]]),
    "Polish": (
        ["cp1250", "iso8859_2"],
        ["Wczoraj wieczorem poszliśmy na długi spacer brzegiem Wisły.",
         "Było ciepło, a nad rzeką powoli zachodziło słońce.",
         "Wróciliśmy późno, zmęczeni, ale bardzo zadowoleni."],
        "Jutro rano spotkamy się przed dworcem w Łodzi.",
        [["Imię", "Miasto"], ["Łukasz Wójcik", "Kraków"], ["Zofia Kowalczyk", "Gdańsk"],
         ["Michał Żak", "Łódź"]]),
    "Czech": (
        ["cp1250", "iso8859_2"],
        ["Včera večer jsme se dlouho procházeli po nábřeží Vltavy.",
         "Bylo teplo a nad řekou pomalu zapadalo slunce.",
         "Domů jsme se vrátili pozdě, unavení, ale spokojení."],
        "Zítra ráno se potkáme před nádražím v Brně.",
        [["Jméno", "Město"], ["Jiří Novák", "Praha"], ["Kateřina Dvořáková", "Brno"],
         ["Tomáš Černý", "Plzeň"]]),
    "Romanian": (
        ["iso8859_16"],
        ["Duminică dimineața am urcat pe munte până la cabana din Bucegi.",
         "Aerul era rece, iar soarele strălucea deasupra brazilor.",
         "Ne-am întors seara, obosiți, dar foarte mulțumiți."],
        "Vă rog să închideți ușa.",
        [["Nume", "Oraș"], ["Ștefan Popescu", "Iași"], ["Ioana Țăranu", "Brașov"],
         ["Mihai Dumitrescu", "Constanța"]]),
    "Greek": (
        ["cp1253", "iso8859_7"],
        ["Χθες το βράδυ περπατήσαμε για ώρες δίπλα στη θάλασσα.",
         "Ο καιρός ήταν ζεστός και ο ήλιος έδυε αργά πίσω από τα βουνά.",
         "Γυρίσαμε σπίτι αργά, κουρασμένοι αλλά πολύ ευχαριστημένοι."],
        "Αύριο το πρωί θα συναντηθούμε στον σταθμό.",
        [["Όνομα", "Πόλη"], ["Γιώργος Παπαδόπουλος", "Αθήνα"], ["Μαρία Νικολάου", "Θεσσαλονίκη"],
         ["Νίκος Δημητρίου", "Πάτρα"]]),
    "Hebrew": (
        ["cp1255"],
        ["אתמול בערב טיילנו שעות לאורך חוף הים.",
         "מזג האוויר היה חם והשמש שקעה לאט מאחורי ההרים.",
         "חזרנו הביתה מאוחר, עייפים אבל מרוצים מאוד."],
        "מחר בבוקר ניפגש ליד תחנת הרכבת.",
        [["שם", "עיר"], ["דוד כהן", "ירושלים"], ["שרה לוי", "תל אביב"], ["יוסי מזרחי", "חיפה"]]),
    "Arabic": (
        ["cp1256"],
        ["خرجنا مساء أمس في نزهة طويلة على شاطئ البحر.",
         "كان الجو دافئا والشمس تغرب ببطء خلف الجبال.",
         "عدنا إلى البيت متأخرين، متعبين ولكن سعداء جدا."],
        "سنلتقي غدا صباحا أمام محطة القطار.",
        [["الاسم", "المدينة"], ["أحمد حسن", "القاهرة"], ["فاطمة علي", "بيروت"],
         ["محمد سعيد", "عمان"]]),
    "Turkish": (
        ["cp1254"],
        ["Dün akşam deniz kenarında saatlerce yürüyüş yaptık.",
         "Hava sıcaktı ve güneş dağların arkasında yavaşça batıyordu.",
         "Eve geç döndük, yorgunduk ama çok mutluyduk."],
        "Yarın sabah tren istasyonunun önünde buluşacağız.",
        [["Ad", "Şehir"], ["Ayşe Yılmaz", "İstanbul"], ["Mehmet Öztürk", "İzmir"],
         ["Çağla Şahin", "Muğla"]]),
    "Thai": (
        ["tis_620"],
        ["เมื่อวานตอนเย็นเราเดินเล่นริมทะเลเป็นเวลานาน",
         "อากาศอบอุ่นและดวงอาทิตย์ค่อยๆ ตกหลังภูเขา",
         "เรากลับบ้านดึก เหนื่อยแต่มีความสุขมาก"],
        "พรุ่งนี้เช้าเราจะพบกันที่สถานีรถไฟ",
        [["ชื่อ", "เมือง"], ["สมชาย ใจดี", "กรุงเทพ"], ["สมหญิง รักไทย", "เชียงใหม่"],
         ["ประยุทธ์ ศรีสุข", "ภูเก็ต"]]),
    "Japanese": (
        ["shift_jis", "euc_jp"],
        ["昨日の夕方、私たちは海辺を長い時間散歩しました。",
         "天気は暖かく、太陽がゆっくりと山の向こうに沈んでいきました。",
         "家に帰ったのは遅かったですが、とても満足していました。"],
        "明日の朝、駅の前で会いましょう。",
        [["名前", "都市"], ["山田太郎", "東京"], ["佐藤花子", "大阪"]]),
    "Chinese": (
        ["gb18030"],
        ["昨天傍晚，我们在海边散步了很长时间。",
         "天气很暖和，太阳慢慢地落到了山的后面。",
         "我们很晚才回家，虽然很累，但是非常开心。"],
        "明天早上我们在火车站门口见面。",
        [["姓名", "城市"], ["张伟", "北京"], ["李娜", "上海"], ["王芳", "广州"]]),
    "Traditional Chinese": (
        ["big5"],
        ["昨天傍晚，我們在海邊散步了很長時間。",
         "天氣很暖和，太陽慢慢地落到了山的後面。",
         "我們很晚才回家，雖然很累，但是非常開心。"],
        "明天早上我們在火車站門口見面。",
        [["姓名", "城市"], ["陳大文", "臺北"], ["林美玲", "高雄"]]),
    "Korean": (
        ["euc_kr"],
        ["어제 저녁에 우리는 바닷가를 오랫동안 산책했습니다.",
         "날씨가 따뜻했고 해가 천천히 산 뒤로 졌습니다.",
         "우리는 늦게 집에 돌아왔지만 아주 행복했습니다."],
        "내일 아침 기차역 앞에서 만납시다.",
        [["이름", "도시"], ["김민준", "서울"], ["이서연", "부산"], ["박지훈", "대구"]]),
}
# What passed before: Western text in windows-1252, with its curly quotes, euro sign and dashes,
# and names of many languages, which must stay windows-1252.
TABLE["Western"] = (
    ["cp1252"],
    ["“We’ll meet at the café at 5 — don’t be late,” wrote Zoë.",
     "The bill came to €42.50 – service included – for crème brûlée and two espressos.",
     "Jürgen, Søren and Núria paid; François said «merci» and left…"],
    "Señor Ibáñez’s résumé arrived on Tuesday.",
    [["Name", "City"], ["Zoë Brontë", "Søborg"], ["Jürgen Weiß", "Malmö"],
     ["Ægir Þórsson", "Reykjavík"], ["Iñigo Muñoz", "Besançon"]])
# Texts of any language in UTF-16 without a mark.
UTF16_LANGUAGES = ["Russian", "Greek", "Turkish", "Thai", "Japanese", "Chinese", "Korean",
                   "Western"]

# UTF-8 that another program edited, writing a few letters in windows-1252: each keeps its letter,
# and one warning counts those bytes.
EDITED_LINES = ["Une idée naïve, déjà vue à Noël.", "Ils étaient très émus, même à l’arrivée.",
                "Le garçon a commandé un café crème."]
EDITED_FIELDS = [["Nom", "Ville"], ["René Lévesque", "Montréal"], ["Hélène Dupré", "Besançon"],
                 ["José Núñez", "Málaga"]]
STRAYS = {"café": b"caf\xe9", "crème": b"cr\xe8me", "Málaga": b"M\xe1laga"}


def edited(text):
    data = text.encode()
    for word, stray in STRAYS.items():
        data = data.replace(word.encode(), stray)
    return data


def as_csv(rows):
    text = io.StringIO()
    csv.writer(text, lineterminator="\n").writerows(rows)
    return text.getvalue()


# A mark or a declaration that the bytes belie: (name, file name, bytes, the lines or fields to
# find, the start of the one warning of the charset, or None for none). Each text is read in the
# encoding that fits its bytes; it says that the declaration was given up where that reading would
# be a guess without it, where a form of the bytes tells it (UTF-8, HZ) and the declared reading
# reads as a language's text too, and for the mark of UTF-8, which no other encoding's text starts
# with. Greek reads alike in
# windows-1253 and ISO-8859-7.
FRENCH = ["Une journée d’été au bord de la mer.", "Le café était très bon, la crème aussi."]
GREEK = ["Το πρωί πήγαμε για ψάρεμα στο λιμάνι.", "Το απόγευμα κοιμηθήκαμε στη σκιά."]
JAPANESE = ["朝は市場で新鮮な魚を買いました。", "午後は友達と公園を散歩しました。"]
CHINESE = ["我们在北京工作和学习。", "天气很暖和。"]
MACEDONIAN = ["Не можам да го запишам заглавието"]
CHINESE_WITH_TAG_START = "记住要设置权限或者掩码来阻止其它用户对未加密文件的读取。"


def page(lines, head="", meta=""):
    return (f"{head}<html><head>{meta}<title>t</title></head><body>"
            + "".join(f"<p>{line}</p>" for line in lines) + "</body></html>")


def meta(charset):
    return f'<meta charset="{charset}">'


MARKED_STRAY = b"\xef\xbb\xbf" + "\n".join(FRENCH).encode().replace("café".encode(), b"caf\xe9")
DECLARED_STRAY = page(FRENCH, meta=meta("utf-8")).encode().replace("café".encode(), b"caf\xe9")
BELIED = [
    ("utf-8 declared, windows-1253 bytes", "page.html",
     page(GREEK, meta=meta("utf-8")).encode("cp1253"), GREEK, None),
    ("iso-8859-1 declared, utf-8 bytes", "page.html",
     page(FRENCH, meta=meta("iso-8859-1")).encode(), FRENCH, None),
    ("shift_jis declared, windows-1253 bytes", "page.html",
     page(GREEK, meta=meta("Shift_JIS")).encode("cp1253"), GREEK, None),
    # A line that reads as Macedonian in Mac Cyrillic as well ("Ќе можам", "I will be able").
    ("windows-1252 declared, windows-1251 bytes that read as Mac Cyrillic too", "page.html",
     page(MACEDONIAN, meta=meta("windows-1252")).encode("cp1251"), MACEDONIAN,
     "the text declares windows-1252, but its bytes read better as windows-1251: they are read so"),
    ("windows-1252 declared, iso-2022-jp bytes", "page.html",
     page(JAPANESE, meta=meta("windows-1252")).encode("iso2022_jp"), JAPANESE, None),
    # HZ's bytes are ASCII, which the declared windows-1252 reads as no language's text, where HZ
    # reads Chinese: given up with no doubt, as the bytes of ISO-2022-JP are.
    ("windows-1252 declared, hz bytes", "page.html",
     page(CHINESE, meta=meta("windows-1252")).encode("hz"), CHINESE, None),
    # HZ's bytes of "记住" hold a "<", which the declared reading would read as the start of a tag.
    ("gb18030 declared, hz bytes that hold a tag's start", "page.html",
     page([CHINESE_WITH_TAG_START], meta=meta("gb18030")).encode("hz"), [CHINESE_WITH_TAG_START],
     None),
    ("gb2312 declared by http-equiv, utf-8 bytes", "page.html",
     page(JAPANESE, meta='<meta http-equiv="content-type" content="text/html; charset=gb2312">')
     .encode(), JAPANESE, None),
    ("the mark of utf-8, windows-1253 bytes", "text.txt",
     b"\xef\xbb\xbf" + "\n".join(GREEK).encode("cp1253"), GREEK,
     "the text starts with the mark of UTF-8, but its bytes read better as "),
    # Bytes that windows-1252 reads as well as an encoding of the detector's, after the mark of
    # UTF-8, read as UTF-8's stray bytes.
    ("the mark of utf-8, windows-1252 bytes in a csv", "names.csv",
     b"\xef\xbb\xbf" + as_csv([["Prénom", "Ville"], ["Hélène", "Orléans"]]).encode("cp1252"),
     ["Prénom", "Ville", "Hélène", "Orléans"],
     "4 bytes that are not UTF-8 are read as windows-1252, the first at offset 5"),
    # A mark or a declaration that the bytes bear out but for a few stray bytes, as a text that
    # two programs edited holds, keeps the letters of those too.
    ("the mark of utf-8, a stray windows-1252 byte", "text.txt", MARKED_STRAY, FRENCH,
     "a byte that is not UTF-8 is read as windows-1252, at offset "
     f"{MARKED_STRAY.index(b'caf') + 3}"),
    ("utf-8 declared, a stray windows-1252 byte", "page.html", DECLARED_STRAY, FRENCH,
     "a byte that is not UTF-8 is read as windows-1252, at offset "
     f"{DECLARED_STRAY.index(b'caf') + 3}"),
    # An XML declaration names the encoding of a page that has no meta element.
    ("windows-1253 declared by an xml declaration", "page.html",
     page(GREEK, head='<?xml version="1.0" encoding="windows-1253"?>\n').encode("cp1253"), GREEK,
     None),
    # Bytes that the declared encoding does not read, where no other reads the text better, are
    # U+FFFD, and counted.
    ("shift_jis declared, two bytes it does not read", "page.html",
     page(JAPANESE, meta=meta("shift_jis")).encode("shift_jis").replace(b"</body>",
                                                                          b"\x85\x40</body>"),
     JAPANESE, "2 bytes that shift_jis does not read are U+FFFD, the first at offset"),
]


# Texts in the rarer encodings, each read in it only where it reads them better than every other,
# and short texts whose one or two letters beyond ASCII read as two languages' letters alike:
# (name, encoding, file name, text, the lines or fields to find).
UKRAINIAN = ["Навесні в селі цвітуть вишні, і повітря пахне медом.",
             "Діти бігають по подвір'ю, а бабуся пече пиріжки з яблуками."]
UKRAINIAN_FIELDS = [["Ім'я", "Місто"], ["Ярослава Ґудзь", "Львів"], ["Євген Їжакевич", "Житомир"]]
FRENCH_MAC = ["Le marché du samedi s'installe dès l'aube sur la place de l'église.",
              "On y trouve des pêches mûres, du fromage affiné et des crêpes sucrées."]
MALTESE = ["Fis-sajf immorru l-baħar kull filgħodu qabel ma jisħon wisq.",
           "Filgħaxija nimxu fil-pjazza taż-żgħażagħ."]
WELSH_FIELDS = [["Enw", "Tref"], ["Dafydd ap Gŵyn", "Llŷn"], ["Siân Ŵen", "Aberystwyth"]]
VIETNAMESE = ["Mùa hè chúng tôi về quê thăm ông bà ở ven sông.",
              "Buổi sáng chúng tôi đi câu cá, buổi chiều thả diều trên đồng.",
              "Tối đến cả nhà quây quần bên mâm cơm nóng hổi."]
# Names of three languages, which read as no one language's text in any encoding.
CENTRAL_FIELDS = [["Name", "City"], ["Józef Żółć", "Łódź"], ["Jiřina Bártová", "Brno"],
                  ["Ferenc Szűcs", "Győr"]]
RARER = [
    ("Ukrainian in KOI8-U", "koi8_u", "text.txt", "\n".join(UKRAINIAN) + "\n", UKRAINIAN),
    ("Ukrainian names in KOI8-U", "koi8_u", "names.csv", as_csv(UKRAINIAN_FIELDS),
     [field for row in UKRAINIAN_FIELDS for field in row]),
    ("French in Mac Roman", "mac_roman", "text.txt", "\n".join(FRENCH_MAC) + "\n", FRENCH_MAC),
    ("Maltese in ISO-8859-3", "iso8859_3", "text.txt", "\n".join(MALTESE) + "\n", MALTESE),
    ("Welsh names in ISO-8859-14", "iso8859_14", "names.csv", as_csv(WELSH_FIELDS),
     [field for row in WELSH_FIELDS for field in row]),
    ("a Lithuanian greeting in ISO-8859-4", "iso8859_4", "text.txt", "Ačiū, Žydrūnai\n",
     ["Ačiū, Žydrūnai"]),
    # "Š" and "ū" of ISO-8859-4 are "©" and "þ" of windows-1252, and "©" starts no word.
    ("a Lithuanian name in ASCII lines in ISO-8859-4", "iso8859_4", "notes.txt",
     "# config\nport = 8080\nFix merged by Šarūnas\nretries = 3\n", ["Fix merged by Šarūnas"]),
    ("a Polish greeting in ISO-8859-13", "iso8859_13", "text.txt", "Cześć Łucja\n",
     ["Cześć Łucja"]),
    # "ş" and "ı" of windows-1254 are "þ" and "ý" of windows-1252, whose language writes no "c".
    ("a Turkish name in windows-1254", "cp1254", "text.txt", "Ayşe Kılıç\n", ["Ayşe Kılıç"]),
    ("a Turkish line in windows-1254", "cp1254", "text.txt", "Yaşlı amcası geldi.\n",
     ["Yaşlı amcası geldi."]),
    ("Central European names in windows-1250", "cp1250", "names.csv", as_csv(CENTRAL_FIELDS),
     [field for row in CENTRAL_FIELDS for field in row]),
    ("Central European names in ISO-8859-2", "iso8859_2", "names.csv", as_csv(CENTRAL_FIELDS),
     [field for row in CENTRAL_FIELDS for field in row]),
    ("Vietnamese in VISCII", "viscii", "text.txt", "\n".join(VIETNAMESE) + "\n", VIETNAMESE),
    # "ü" and "ö" of Mac Roman are "÷" and a no-break space of KOI8-R, which no word holds.
    ("a German line in Mac Roman", "mac_roman", "text.txt",
     "Wir treffen uns übermorgen vor dem Rathaus in Köln.\n",
     ["Wir treffen uns übermorgen vor dem Rathaus in Köln."]),
]


def encoded(text, encoding):
    """`text` in `encoding`; Python has no codec of VISCII, which iconv writes."""
    if encoding != "viscii":
        return text.encode(encoding)
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "VISCII"], input=text.encode(),
                          capture_output=True, check=True).stdout


READ_PARAGRAPHS = """
import json, sys, docx
print(json.dumps([[p.text for p in docx.Document(path).paragraphs] for path in sys.argv[1:]]))
"""

READ_FIELDS = """
import json, sys, openpyxl
print(json.dumps([[c.value for row in openpyxl.load_workbook(path).active.iter_rows() for c in row
                   if c.value is not None] for path in sys.argv[1:]]))
"""


def sources():
    """(name, file name, bytes, the lines or fields to find) of each text of the table."""
    rows = [(language, encoding) for language, (encodings, *_) in TABLE.items()
            for encoding in encodings]
    rows += [(language, encoding) for language in UTF16_LANGUAGES
             for encoding in ("utf-16-le", "utf-16-be")]
    for language, encoding in rows:
        _, prose, sentence, fields = TABLE[language]
        page = "<html><body>" + "".join(f"<p>{line}</p>\n" for line in prose) + "</body></html>\n"
        # Longer texts must be as safe as short ones.
        lines = [f"{i + 1}. {prose[i % len(prose)]}" for i in range(60)]
        texts = [("prose", "text.txt", "\n".join(prose) + "\n", prose),
                 ("pages", "pages.txt", "\n".join(lines) + "\n", lines),
                 ("sentence", "sentence.txt", sentence, [sentence]),
                 ("page", "page.html", page, prose),
                 ("csv", "names.csv", as_csv(fields), [f for row in fields for f in row])]
        for kind, file_name, text, expected in texts:
            yield f"{language} {encoding} {kind}", file_name, text.encode(encoding), expected


class LegacyEncodingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def round_trip(self, index, file_name, data):
        """The exported document or workbook of `data`, and the answers of both jobs."""
        folder = self.folder / str(index)
        folder.mkdir()
        source = folder / file_name
        source.write_bytes(data)
        if file_name.endswith(".csv"):
            flags, exported = {"doc_type": SHEET, "tmp_path": folder / "tmp"}, "out.xlsx"
        else:
            flags, exported = {"doc_type": WORD}, "out.docx"
        imported = program.respond({**flags, "cmd_type": IMPORT, "out_type": JSON,
                                    "src_path": source, "dst_path": folder / "model.json"})
        (folder / "import.log").write_text(imported["retMsg"])
        if imported["retCode"] != 0:
            return None, imported
        return folder / exported, program.respond({**flags, "cmd_type": EXPORT,
                                                   "src_path": folder / "model.json",
                                                   "dst_path": folder / exported})

    def test_every_line_and_field_keeps_its_letters(self):
        cases = list(sources())
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as jobs:
            trips = list(jobs.map(lambda i: self.round_trip(i, cases[i][1], cases[i][2]),
                                  range(len(cases))))
        documents = [path for path, answer in trips if path and path.suffix == ".docx"
                     and answer["retCode"] == 0]
        workbooks = [path for path, answer in trips if path and path.suffix == ".xlsx"
                     and answer["retCode"] == 0]
        found = dict(zip(documents, json.loads(program.judge(READ_PARAGRAPHS, *documents))))
        found.update(zip(workbooks, json.loads(program.judge(READ_FIELDS, *workbooks))))
        for (name, _, _, expected), (path, answer) in zip(cases, trips):
            with self.subTest(name):
                self.assertEqual(answer["retCode"], 0, answer["retMsg"][-300:])
                self.assertEqual(program.error_lines(answer), [])
                missing = [line for line in expected if line not in found[path]]
                self.assertEqual(missing, [], found[path])

    def charset_warnings(self, index, file_name, data, expected):
        """The charset's warnings of the import of `data`, once every line or field of `expected`
        is found in its exported document or workbook."""
        path, answer = self.round_trip(index, file_name, data)
        self.assertEqual(answer["retCode"], 0, answer["retMsg"][-300:])
        script = READ_FIELDS if file_name.endswith(".csv") else READ_PARAGRAPHS
        found = json.loads(program.judge(script, path))[0]
        self.assertEqual([line for line in expected if line not in found], [], found)
        imported = (path.parent / "import.log").read_text()
        return [line for line in imported.splitlines() if "W/Charset:" in line]

    def test_stray_windows_1252_bytes_in_utf8_keep_their_letters_and_warn(self):
        page = "<html><body>" + "".join(f"<p>{line}</p>" for line in EDITED_LINES) + "</body></html>"
        cases = [("text.txt", "\n".join(EDITED_LINES) + "\n", EDITED_LINES, 2),
                 ("page.html", page, EDITED_LINES, 2),
                 ("names.csv", as_csv(EDITED_FIELDS), [f for row in EDITED_FIELDS for f in row], 1)]
        for index, (file_name, text, expected, strays) in enumerate(cases):
            with self.subTest(file_name):
                data = edited(text)
                warnings = self.charset_warnings(index, file_name, data, expected)
                try:
                    data.decode()
                except UnicodeDecodeError as error:
                    first = error.start
                warning = (f"a byte that is not UTF-8 is read as windows-1252, at offset {first}"
                           if strays == 1 else f"{strays} bytes that are not UTF-8 are read as "
                           f"windows-1252, the first at offset {first}")
                self.assertEqual(len(warnings), 1, warnings)
                self.assertIn(warning, warnings[0])

    def test_a_mark_or_declaration_that_the_bytes_belie_gives_way(self):
        for index, (name, file_name, data, expected, warning) in enumerate(BELIED):
            with self.subTest(name):
                warnings = self.charset_warnings(index, file_name, data, expected)
                self.assertEqual(len(warnings), 0 if warning is None else 1, warnings)
                if warning is not None:
                    self.assertIn(warning, warnings[0])

    def test_rarer_encodings_and_ties_keep_their_letters_or_say_the_guess(self):
        # A short text whose bytes another encoding reads nearly as likely may be read in that one,
        # but never without the warning of a guess.
        for index, (name, encoding, file_name, text, expected) in enumerate(RARER):
            with self.subTest(name):
                path, answer = self.round_trip(index, file_name, encoded(text, encoding))
                self.assertEqual(answer["retCode"], 0, answer["retMsg"][-300:])
                script = READ_FIELDS if file_name.endswith(".csv") else READ_PARAGRAPHS
                found = json.loads(program.judge(script, path))[0]
                if [line for line in expected if line not in found]:
                    self.assertIn("a guess that may misread its letters",
                                  (path.parent / "import.log").read_text(), found)


if __name__ == "__main__":
    unittest.main()
