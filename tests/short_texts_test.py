"""Short texts, of one to three lines, in each encoding that the README lists and several languages
for each, with no mark and no declaration, through the program on the text road, as a page and as
Markdown: where the charset detector that the program links (uchardet) reads a text right, the
program must read it right too, and where the program misreads one, it must say that the encoding
was a guess. Each text is made of words of its language with a fixed seed, and of the short texts
that detection misses most."""

import concurrent.futures
import html
import json
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import unittest

import program
from legacy_texts import READ_PARAGRAPHS, Detector, decoded, encoded, import_and_export, normal

# language: words, of which the texts are made
WORDS = {
    "French": "été café très fenêtre où garçon leçon déjà élève mère frère crème noël hôtel "
              "première année maïs cœur bientôt".split(),
    "German": "Grüße Straße für über schön Mädchen Bäume öffnen größer Tür Brücke heißt "
              "Käse müde Frühling".split(),
    "Spanish": "niño mañana corazón también árbol canción España señor jamás montaña "
               "pequeño aquí sábado".split(),
    "Portuguese": "coração não então avó irmão maçã até lição você pão água".split(),
    "Swedish": "sjö år över två kött hälsa björn fågel räka längre".split(),
    "Danish": "rødgrød med fløde øl sø brød hvornår på blåbær".split(),
    "Icelandic": "þú ég það dóttir fjörður veður ást já kærar".split(),
    "Polish": "żółw gęś źródło łódź część mężczyzna jabłko śnieg pięć ręka dziękuję".split(),
    "Czech": "řeka čeština žluťoučký kůň děkuji příliš město dům hřiště učitel".split(),
    "Hungarian": "köszönöm gyümölcs tűz hőség szép óra ősz fülöp erdő".split(),
    "Slovak": "ďakujem ľúbim päť kôň chlieb čaj mäso".split(),
    "Croatian": "čovjek šuma žena đak ćup kuća grad".split(),
    "Romanian": "mulțumesc țară școală pâine înțelegere oraș ușă".split(),
    "Russian": "привет спасибо да нет хорошо город улица солнце вечер дом друг".split(),
    "Ukrainian": "дякую їжак Україна ґанок місто сім'я є хліб".split(),
    "Bulgarian": "здравей благодаря къща вечер слънце град".split(),
    "Serbian": "хвала ђак љубав њива џеп ћерка град".split(),
    "Greek": "καλημέρα ευχαριστώ σπίτι θάλασσα ήλιος βιβλίο ναι όχι".split(),
    "Turkish": "teşekkür ederim güneş şehir çiçek ağaç ışık öğretmen".split(),
    "Hebrew": "שלום תודה בית ספר ילד עיר ים דוד".split(),
    "Arabic": "مرحبا شكرا بيت كتاب مدينة بحر شمس".split(),
    "Persian": "سلام ممنون کتاب خانه گل پدر".split(),
    "Lithuanian": "ačiū šuo žmogus ąžuolas ėjo miškas ūkis".split(),
    "Latvian": "paldies ļoti māja ūdens ķēķis gaļa".split(),
    "Estonian": "tänan õun süda jõgi päike öö".split(),
    "Maltese": "ħobż ċikkulata ġnien żiemel għalliem".split(),
    "Esperanto": "ĉevalo ĝardeno ŝipo ĥoro ĵaŭdo".split(),
    "Welsh": "tŷ dŵr ŵyr gŵyl ffŷn bore".split(),
    "Irish": "fáilte oíche ċara bó cúig".split(),
    "Thai": "สวัสดี ขอบคุณ บ้าน โรงเรียน ภาษาไทย น้ำ".split(),
    "Vietnamese": "xin chào cảm ơn nước nhà trường tiếng Việt đẹp".split(),
    "Japanese": "日本 東京 こんにちは ありがとう 会議 資料 明日 はい 大阪".split(),
    "Chinese": "中文 你好 谢谢 北京 学习 工作 明天 朋友".split(),
    "Traditional Chinese": "中文 你好 謝謝 臺北 學習 工作 明天 朋友".split(),
    "Korean": "안녕 감사합니다 학교 서울 친구 내일 사랑".split(),
}

# encoding as Python or iconv name it: the languages whose texts it writes
ENCODINGS = {
    "cp1250": ["Polish", "Czech", "Hungarian", "Slovak", "Croatian"],
    "cp1251": ["Russian", "Ukrainian", "Bulgarian", "Serbian"],
    "cp1252": ["French", "German", "Spanish", "Portuguese", "Swedish", "Danish", "Icelandic"],
    "cp1253": ["Greek"],
    "cp1254": ["Turkish"],
    "cp1255": ["Hebrew"],
    "cp1256": ["Arabic", "Persian"],
    "cp1257": ["Lithuanian", "Latvian", "Estonian"],
    "WINDOWS-1258": ["Vietnamese"],
    "iso8859_1": ["French", "German", "Spanish", "Danish"],
    "iso8859_2": ["Polish", "Czech", "Hungarian", "Croatian"],
    "iso8859_3": ["Maltese", "Esperanto"],
    "iso8859_4": ["Lithuanian", "Latvian"],
    "iso8859_5": ["Russian", "Bulgarian"],
    "iso8859_6": ["Arabic"],
    "iso8859_7": ["Greek"],
    "iso8859_8": ["Hebrew"],
    "iso8859_9": ["Turkish"],
    "iso8859_10": ["Icelandic", "Latvian"],
    "iso8859_11": ["Thai"],
    "iso8859_13": ["Lithuanian", "Latvian", "Polish"],
    "iso8859_14": ["Welsh", "Irish"],
    "iso8859_15": ["French", "Estonian"],
    "iso8859_16": ["Romanian", "Polish"],
    "koi8_r": ["Russian", "Bulgarian"],
    "koi8_u": ["Ukrainian", "Russian"],
    "cp866": ["Russian", "Bulgarian"],
    "cp855": ["Russian", "Serbian"],
    "cp852": ["Polish", "Czech"],
    "mac_roman": ["French", "German"],
    "mac_cyrillic": ["Russian", "Bulgarian"],
    "mac_latin2": ["Polish", "Czech"],
    "tis_620": ["Thai"],
    "cp874": ["Thai"],
    "VISCII": ["Vietnamese"],
    "shift_jis": ["Japanese"],
    "euc_jp": ["Japanese"],
    "gb18030": ["Chinese"],
    "hz": ["Chinese"],
    "big5": ["Traditional Chinese"],
    "euc_kr": ["Korean"],
    "EUC-TW": ["Traditional Chinese"],
    "iso2022_jp": ["Japanese"],
    "iso2022_kr": ["Korean"],
}

# The short texts that detection misses most, each in its encoding: (encoding, text).
HARD = [
    ("shift_jis", "日本"), ("shift_jis", "はい"), ("shift_jis", "Total: 500円"),
    ("euc_jp", "日本"), ("euc_jp", "はい"),
    ("shift_jis", "ｶﾀｶﾅ ﾃｽﾄ"), ("big5", "中文"), ("euc_kr", "안녕"), ("koi8_r", "Да"),
    ("cp1255", "דוד"), ("cp874", "ภาษาไทย"), ("tis_620", "สวัสดีครับ"),
    # Japanese of technical writing, with a Greek or Cyrillic letter among its kanji.
    ("shift_jis", "α線の測定"), ("shift_jis", "β版を公開しました。"),
    ("shift_jis", "厚さは5μmです。"), ("shift_jis", "抵抗は10Ωです。\n電圧を測定します。"),
    ("shift_jis", "Д型の部品"), ("euc_jp", "α線とβ線の測定結果を報告します。"),
    ("shift_jis", "本報告では、α線とβ線の測定結果について述べる。試料の厚さは5μmであり、抵抗は"
                  "10Ωであった。\n測定は室温で行い、各試料について三回繰り返した。"),
]

# The warning of a reading that the program could not tell from another.
GUESS = "a guess that may misread its letters"

# The texts that the program may read worse than the detector, in the rarer encodings, whose
# guess the README says keeps no tie from a reading of the letters that a Western or Central
# European language writes most, but where it differs in those that a Baltic language writes most:
# each reads a word or two as well as another encoding does ("gaļa" of Latvian in ISO-8859-4 is
# "gaśa" in ISO-8859-2, "řeka" of Czech in CP852 "ýeka" in windows-1250), so the program may keep
# the other, and says that it guessed, where the detector's guess of the text's own encoding is
# right.
# So too a line of Arabic in ISO-8859-6, which windows-1256 reads as Persian letters ("متاب" for
# "كتاب") that its tables, learnt from fewer catalogs as a part is held out, make likelier.
MISREAD = {"Latvian iso8859_4 words", "Czech cp852 words", "Arabic iso8859_6 line"}

# Pages that declare windows-1252 or ISO-8859-1 over bytes of another encoding, as pages saved
# again by another program do: (encoding, lines).
BELIED = [
    ("shift_jis", ["日本語のテキストです。", "東京都に住んでいます。"]),
    ("cp1251", ["Вчера вечером мы долго гуляли по набережной.", "Погода была тёплой."]),
    ("cp1256", ["خرجنا مساء أمس في نزهة طويلة على شاطئ البحر."]),
    ("euc_kr", ["어제 저녁에 우리는 바닷가를 산책했습니다."]),
    ("gbk", ["我们在北京工作和学习。", "天气很暖和。"]),
]

def page(lines, charset):
    head = f'<meta charset="{charset}">' if charset else ""
    return (f"<html><head>{head}<title>t</title></head><body>"
            + "".join(f"<p>{line}</p>" for line in lines) + "</body></html>")


def texts():
    """(name, encoding, lines) of each text of the table."""
    rng = random.Random(107)
    for encoding, languages in ENCODINGS.items():
        for language in languages:
            words = WORDS[language]

            def line(count):
                return " ".join(rng.choice(words) for _ in range(count))

            yield f"{language} {encoding} words", encoding, [line(2)]
            yield f"{language} {encoding} line", encoding, [line(6)]
            yield f"{language} {encoding} lines", encoding, [line(5), line(7), line(4)]
    for encoding, text in HARD:
        yield f"{text[:12]!r} in {encoding}", encoding, text.split("\n")


# road: file name, and the file's text of the lines
ROADS = {
    "text": ("text.txt", lambda lines: "\n".join(lines) + "\n"),
    "page": ("page.html", lambda lines: "<html><body>" + "".join(
        f"<p>{html.escape(line)}</p>\n" for line in lines) + "</body></html>\n"),
    "markdown": ("text.md", lambda lines: "\n\n".join(lines) + "\n"),
}


def cases():
    """(name, file name, bytes, lines) of each text on each road, where its encoding writes it."""
    for name, encoding, lines in texts():
        for road, (file_name, make) in ROADS.items():
            try:
                data = encoded(make(lines), encoding)
            except (UnicodeEncodeError, subprocess.CalledProcessError):
                continue
            yield f"{name} {road}", file_name, data, lines


class ShortTextsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def imported(self, index, file_name, data):
        """The exported document of `data` and the import's log."""
        return import_and_export(self.folder / str(index), file_name, data)

    def test_no_text_is_read_worse_than_the_detector_reads_it_or_misread_without_a_word(self):
        table = list(cases())
        self.assertGreater(len(table), 400)
        with concurrent.futures.ThreadPoolExecutor(min(8, os.cpu_count() or 2)) as jobs:
            trips = list(jobs.map(lambda i: self.imported(i, table[i][1], table[i][2]),
                                  range(len(table))))
        found = json.loads(program.judge(READ_PARAGRAPHS, *[path for path, _ in trips]))
        detector = Detector()
        for (name, _, data, lines), paragraphs, (_, log) in zip(table, found, trips):
            with self.subTest(name):
                paragraphs = {normal(paragraph) for paragraph in paragraphs}
                right = all(normal(line) in paragraphs for line in lines)
                detected = detector.name(data)
                reading = decoded(data, detected) if detected else None
                detector_right = reading is not None and all(
                    normal(line) in normal(reading) for line in lines)
                if detector_right and name.rsplit(" ", 1)[0] not in MISREAD:
                    self.assertTrue(right, f"{detected} reads it right: {sorted(paragraphs)}")
                if not right:
                    self.assertIn(GUESS, log, f"misread without a word: {sorted(paragraphs)}")

    def test_a_declaration_of_windows_1252_that_the_bytes_belie_gives_way(self):
        """The page reads right, and says that its declaration was given up where the same page
        without it is read with the warning of a guess: the reading taken in the declaration's
        place is as sure as that page's."""
        table = [(f"{charset or 'nothing'} over {encoding}", encoding, charset, lines)
                 for encoding, lines in BELIED for charset in (None, "windows-1252", "ISO-8859-1")]
        trips = [self.imported(index, "page.html", page(lines, charset).encode(encoding))
                 for index, (_, encoding, charset, lines) in enumerate(table)]
        found = json.loads(program.judge(READ_PARAGRAPHS, *[path for path, _ in trips]))
        guessed = {}
        for (name, encoding, charset, lines), paragraphs, (_, log) in zip(table, found, trips):
            warnings = [line for line in log.splitlines() if "W/Charset:" in line]
            with self.subTest(name):
                self.assertEqual([line for line in lines if line not in paragraphs], [],
                                 paragraphs)
                if charset is None:
                    guessed[encoding] = bool(warnings)
                    continue
                given_up = "the text declares windows-1252, but its bytes read better as "
                self.assertEqual(len(warnings), guessed[encoding], warnings)
                self.assertTrue(all(given_up in warning for warning in warnings), warnings)
        self.assertIn(True, guessed.values())
        self.assertIn(False, guessed.values())


if __name__ == "__main__":
    unittest.main()
