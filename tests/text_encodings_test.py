"""Texts and pages in each encoding through the real program: each line a paragraph as Python
reads it, a page under its own declaration and without one, and the guess said of a text whose
encoding is not recognised."""

import unittest

import text_imports
from text_imports import TEXT

# Texts of other scripts, read as that one is.
LATIN = "Café crème, naïve “quoted” text – price €5.\nSecond line of français à la carte."
JAPANESE = "日本語のテキストです。これは試験です。\n東京都に住んでいます。"
CHINESE = "中文文本测试，这是一个测试。\n我们在北京工作和学习。"
RUSSIAN = ("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
           "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.")

# The encoding's name in Python and the bytes of the file.
ENCODED_TEXTS = [
    ("utf-8", TEXT.encode("utf-8")),
    ("utf-8-sig", TEXT.encode("utf-8-sig")),
    ("utf-16", b"\xff\xfe" + TEXT.encode("utf-16-le")),
    ("utf-16", b"\xfe\xff" + TEXT.encode("utf-16-be")),
    ("cp1252", LATIN.encode("cp1252")),
    ("shift_jis", JAPANESE.encode("shift_jis")),
    ("gb18030", CHINESE.encode("gb18030")),
    ("cp1252", "Café crème".encode("cp1252")),
    ("koi8_r", RUSSIAN.encode("koi8_r")),
    ("cp1251", RUSSIAN.encode("cp1251")),
    # More ASCII than the first read holds, then Russian.
    ("cp1251", ("id,name,count\n" * 6000 + RUSSIAN).encode("cp1251")),
    # Not UTF-8, and nothing that the detector places: read in the encoding of one byte a character
    # whose letters fit one alphabet best, windows-1251 here, every byte a character.
    ("cp1251", b"good\nbad \xff\xfe byte \xe2\x82 cut\ngood"),
]


class TextEncodingsTest(text_imports.TextImportTest):
    def test_each_line_of_each_encoding_is_a_paragraph(self):
        for name, data in ENCODED_TEXTS:
            with self.subTest(encoding=name):
                source = self.folder / "in.txt"
                source.write_bytes(data)
                expected = data.decode(name, "replace")
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual(paragraphs, expected.splitlines())

    def test_html_in_each_encoding_declared_and_undeclared(self):
        pages = [("utf-8", TEXT), ("utf-8-sig", TEXT), ("utf-16", TEXT), ("cp1252", LATIN),
                 ("shift_jis", JAPANESE), ("gb18030", CHINESE)]
        for encoding, text in pages:
            for declared in [True, False]:
                with self.subTest(encoding=encoding, declared=declared):
                    lines = [line for line in text.replace("\r", "\n").split("\n") if line]
                    body = "".join(f"<p>{line}</p>" for line in lines)
                    meta = f'<meta charset="{encoding}">' if declared else ""
                    source = self.folder / "page.html"
                    source.write_bytes(f"<html><head>{meta}</head><body>{body}</body></html>"
                                       .encode(encoding))
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertEqual(paragraphs, [" ".join(line.split()) for line in lines])

    def test_a_text_of_an_unread_encoding_says_its_guess(self):
        source = self.folder / "ebcdic.txt"
        source.write_bytes("Hello world, a text written in EBCDIC.\nSecond line.\n".encode("cp500"))
        response = self.import_file(source)
        self.assertEqual(response["retCode"], 0, response)
        self.assertIn("the encoding of the text is not recognised", response["retMsg"])
        # A text that is read says nothing of it.
        source.write_text("Plain words.\n", encoding="utf-8")
        self.assertNotIn("not recognised", self.import_file(source)["retMsg"])

    def test_a_short_japanese_text_reads_in_shift_jis_on_every_road(self):
        # Every character beyond ASCII: read as GB18030, their bytes make Han alone, which must not
        # weigh better than Japanese that writes the katakana middle dot, full-width letters and
        # the signs of its encoding's symbol rows.
        lines = ["上野７高橋Ａ横山・西村９桜井４野村）三浦３武田　加",
                 "※ユーザーテスト÷プログラム『サービス』ネットワーク"]
        for line in lines:
            for name, text in [("short.txt", line), ("short.html", f"<p>{line}</p>"),
                               ("short.md", line)]:
                with self.subTest(name=name, line=line):
                    source = self.folder / name
                    source.write_bytes(text.encode("shift_jis"))
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertEqual(paragraphs, [line])

    def test_a_short_japanese_text_close_to_another_reading_reads_right_or_says_its_guess(self):
        # Half-width katakana, each pair of whose bytes is a character of GB18030 or Big5 and each
        # byte a Thai or Cyrillic letter; and a line of Chinese whose bytes EUC-JP reads as five
        # common kanji. Each is read right, or the guess is said.
        for line, encoding in [("ｱｲｳｴｵｶｷｸｹｺ", "shift_jis"), ("ｺﾝﾋﾟｭｰﾀｰ ｿﾌﾄｳｪｱ", "shift_jis"),
                               ("请把门关上。", "gb18030")]:
            for name, text in [("half.txt", line), ("half.html", f"<p>{line}</p>"),
                               ("half.md", line)]:
                with self.subTest(name=name, line=line):
                    source = self.folder / name
                    source.write_bytes(text.encode(encoding))
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    if paragraphs != [line]:
                        self.assertIn("the encoding of the text is not recognised",
                                      response["retMsg"])
        # A short text reads right: kanji among the Greek and Russian letters of the encoding's
        # rows, which GB18030 reads as rare Han alone, among them. The guess may be said, where
        # the letters of another script are few.
        for line, encodings in [("氏名,住所\n鈴木一郎,横浜\n", ["shift_jis", "gb18030", "cp949"]),
                                ("문을 닫아 주세요.", ["shift_jis", "gb18030", "cp949"]),
                                ("α線とβ線の強さをΩで測る", ["shift_jis"]),
                                ("ロシア語のДобрый день", ["shift_jis"])]:
            for encoding in encodings:
                try:
                    data = line.encode(encoding)
                except UnicodeEncodeError:
                    continue
                with self.subTest(line=line, encoding=encoding):
                    source = self.folder / "short.txt"
                    source.write_bytes(data)
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertEqual(paragraphs, line.splitlines())


if __name__ == "__main__":
    unittest.main()
